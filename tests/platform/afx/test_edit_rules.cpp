// What a person's typing does in an upper-case or limited edit, the length
// limit the data exchange puts on display, and the list-box string exchange
// leaving the selection alone when nothing matches.
#include "afx_fixture.h"

namespace test_edit_rules {

namespace {

using namespace qx::afx;

constexpr UINT IDD_RULES = 510;
enum { IDC_UPPER = 1101, IDC_PLAIN = 1102, IDC_LIST = 1103 };

class RulesDialog : public CDialog {
 public:
  RulesDialog() : CDialog(IDD_RULES) {}
  CString m_upper;
  CString m_plain = "ab";
  CString m_pick;

 protected:
  // The list is filled before the base call, whose exchange looks m_pick up among the entries.
  BOOL OnInitDialog() override {
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_list.AddString("A");
    m_list.AddString("B");
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_UPPER, m_upper);
    DDX_Text(dx, IDC_PLAIN, m_plain);
    // When the members are shown, this limits the edit to 2 characters, so typing "xyz" later
    // leaves "xy".
    DDV_MaxChars(dx, m_plain, 2);
    DDX_LBString(dx, IDC_LIST, m_pick);
  }
  CListBox m_list;
};

class EditRulesTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ResourceSet set;
    DialogTemplate t;
    t.caption = "Rules";
    t.rect = RECT{0, 0, 200, 120};
    t.controls = {{"EDIT", IDC_UPPER, "", ES_UPPERCASE, {}},
                  {"EDIT", IDC_PLAIN, "", 0, {}},
                  {"LISTBOX", IDC_LIST, "", 0, {}},
                  {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, {}}};
    set.dialogs[IDD_RULES] = t;
    UseResources(set);
  }
};

// SetControlText stands for a person typing and obeys the style and the limit, while SetWindowText
// is the program's own write: "ab1c" becomes "AB1C", but "low" stays in lower case.
TEST_F(EditRulesTest, TypedTextFollowsTheEditsStyleAndLimit) {
  RulesDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_RULES));
  ASSERT_TRUE(SetControlText(dlg.m_hWnd, IDC_UPPER, "ab1c"));
  ASSERT_TRUE(SetControlText(dlg.m_hWnd, IDC_PLAIN, "xyz"));
  CString upper, plain;
  dlg.GetDlgItem(IDC_UPPER)->GetWindowText(upper);
  dlg.GetDlgItem(IDC_PLAIN)->GetWindowText(plain);
  EXPECT_EQ("AB1C", upper.str());
  EXPECT_EQ("xy", plain.str()) << "the display exchange limited the edit";
  // The program's own writes are not typing.
  dlg.GetDlgItem(IDC_UPPER)->SetWindowText("low");
  dlg.GetDlgItem(IDC_UPPER)->GetWindowText(upper);
  EXPECT_EQ("low", upper.str());
  dlg.DestroyWindow();
}

TEST_F(EditRulesTest, ListStringWriteKeepsTheSelectionWithoutAMatch) {
  RulesDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_RULES));
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_LIST));
  // Selects "B" first, so that a lost selection (-1) and a jump to the first entry (0) would both
  // show up.
  list->SetCurSel(1);
  // Neither text names an entry; the empty one must not count as matching the first.
  const char* keep[] = {"", "Z"};
  for (const char* text : keep) {
    dlg.m_pick = text;
    dlg.UpdateData(FALSE);
    EXPECT_EQ(1, list->GetCurSel()) << text;
  }
  // A text that does match moves the selection from 1 to 0, which proves that the exchange writes
  // to the list at all and that the checks above are not passing for lack of any effect.
  dlg.m_pick = "A";
  dlg.UpdateData(FALSE);
  EXPECT_EQ(0, list->GetCurSel());
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace test_edit_rules
