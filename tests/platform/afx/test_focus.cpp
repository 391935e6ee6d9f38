// Focus notifications of edits, moving on with WM_NEXTDLGCTL, and Enter in
// an edit.
#include <string>

#include "afx_fixture.h"

namespace {

using namespace qx::afx;

constexpr UINT IDD_FOCUS = 510;
enum { IDC_A = 1101, IDC_B = 1102, IDC_C = 1103, IDC_NOTES = 1104, IDC_OFF = 1105 };

// The order of the controls in the template is the tab order that the tests walk: A, the disabled
// edit, the label, B, the notes edit, C, OK.
ResourceSet FocusResources() {
  ResourceSet set;
  DialogTemplate t;
  t.caption = "Focus";
  t.rect = RECT{0, 0, 200, 120};
  ControlTemplate off{"EDIT", IDC_OFF, "", WS_TABSTOP, {}};
  off.disabled = true;
  t.controls = {
      {"EDIT", IDC_A, "", WS_TABSTOP, {}},
      off,  // skipped: disabled
      {"STATIC", -1, "label", 0, {}},
      {"EDIT", IDC_B, "", WS_TABSTOP, {}},
      {"EDIT", IDC_NOTES, "", ES_MULTILINE | 0x1000 | WS_TABSTOP, {}},  // wants return
      {"EDIT", IDC_C, "", WS_TABSTOP, {}},
      {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
  };
  set.dialogs[IDD_FOCUS] = t;
  return set;
}

class FocusDialog : public CDialog {
 public:
  FocusDialog() : CDialog(IDD_FOCUS) {}
  // The handlers append their marks to this one string, so a single comparison checks both which
  // calls came and in what order.
  std::string log;

 protected:
  void OnSetA() { log += "+A"; }
  void OnKillA() { log += "-A"; }
  void OnSetB() { log += "+B"; }
  void OnKillB() { log += "-B"; }
  // The base handler is not called, so pressing OK leaves the dialog open and its focus can still
  // be queried afterwards.
  void OnOK() override { log += "OK"; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FocusDialog, CDialog)
ON_EN_SETFOCUS(IDC_A, OnSetA)
ON_EN_KILLFOCUS(IDC_A, OnKillA)
ON_EN_SETFOCUS(IDC_B, OnSetB)
ON_EN_KILLFOCUS(IDC_B, OnKillB)
END_MESSAGE_MAP()

class FocusTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    UseResources(FocusResources());
    ASSERT_TRUE(dialog.Create(IDD_FOCUS, nullptr));
  }
  // The focus window is dereferenced without a check, so call this only while some window holds
  // the focus.
  int FocusedId() { return ControlId(CWnd::GetFocus()->m_hWnd); }
  FocusDialog dialog;
};

TEST_F(FocusTest, EditsReportLosingTheFocusBeforeTheOtherGainsIt) {
  ASSERT_TRUE(FocusControl(dialog.m_hWnd, IDC_A));
  ASSERT_TRUE(FocusControl(dialog.m_hWnd, IDC_A));  // already there: nothing
  ASSERT_TRUE(FocusControl(dialog.m_hWnd, IDC_B));
  ASSERT_TRUE(PressButton(dialog.m_hWnd, IDOK));  // a click takes the focus
  // Focusing A gives "+A" and repeating it adds nothing. Moving to B gives "-A+B", and the click
  // on OK gives "-B" before the command itself logs "OK".
  EXPECT_EQ("+A-A+B-BOK", dialog.log);
  EXPECT_FALSE(FocusControl(dialog.m_hWnd, IDC_OFF));
}

TEST_F(FocusTest, NextDialogControlSkipsWhatCannotTakeTheFocusAndWraps) {
  ASSERT_TRUE(FocusControl(dialog.m_hWnd, IDC_A));
  const int order[] = {IDC_B, IDC_NOTES, IDC_C, IDOK, IDC_A};
  for (int expected : order) {
    dialog.SendMessage(WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(expected, FocusedId());
  }
  // With a nonzero first argument the step goes to the previous control, so from A, the first one,
  // it wraps round to OK, the last.
  dialog.SendMessage(WM_NEXTDLGCTL, 1, 0);  // backwards
  EXPECT_EQ(IDOK, FocusedId());
}

TEST_F(FocusTest, EnterPressesTheDefaultButtonUnlessTheEditWantsReturn) {
  ASSERT_TRUE(FocusControl(dialog.m_hWnd, IDC_NOTES));
  ASSERT_TRUE(PressEnter(dialog.m_hWnd, IDC_NOTES));
  // The notes edit and C have no focus entries in the message map, so the log stays empty until
  // OnOK runs.
  EXPECT_EQ("", dialog.log);
  EXPECT_EQ("\r\n", WindowText(dialog.GetDlgItem(IDC_NOTES)->m_hWnd));
  ASSERT_TRUE(FocusControl(dialog.m_hWnd, IDC_C));
  ASSERT_TRUE(PressEnter(dialog.m_hWnd, IDC_C));
  EXPECT_EQ("OK", dialog.log);
  // Unlike the click in the first test, Enter presses the button without taking the focus from the
  // edit.
  EXPECT_EQ(IDC_C, FocusedId());
}

}  // namespace
