/*
 * Exercises property sheets in two ways: modally, where an agent's script is queued and DoModal
 * then runs it to the end, and modelessly, where the test presses buttons and sets fields on a
 * live ToolSheet. Pages append their callbacks to one shared log, so a test can compare the order
 * of events across pages. A page's number moves between its edit control and m_value through data
 * exchange, whose range check decides whether the page may be left. Modeless sheets free
 * themselves, so those tests keep a window handle and a flag to look at afterwards.
 */
#include "afx_fixture.h"

namespace test_propsheet {

namespace {

using namespace qx::afx;

constexpr UINT IDD_P1 = 601, IDD_P2 = 602;
constexpr int IDC_VALUE = 1101, IDC_OTHER = 1201;

// Shared by both pages of a sheet so that their relative order shows. SetUp empties it, because
// tests compare the whole list.
std::vector<std::string> g_log;

class Page : public CPropertyPage {
 public:
  Page(UINT id, std::string name, int control) : CPropertyPage(id), m_name(std::move(name)), m_control(control) {}
  int m_value = 5;
  bool refuseApply = false;

 protected:
  BOOL OnInitDialog() override {
    g_log.push_back(m_name + " init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    g_log.push_back(m_name + " active");
    return CPropertyPage::OnSetActive();
  }
  // The base call comes first because its result picks the log text. It reads the control through
  // DoDataExchange, so an entry of 500 fails the range check and the page stays active.
  BOOL OnKillActive() override {
    BOOL ok = CPropertyPage::OnKillActive();
    g_log.push_back(m_name + (ok ? " kill" : " kill refused"));
    return ok;
  }
  void OnCancel() override { g_log.push_back(m_name + " cancel"); }
  // Logged before the refusal is decided, so a refused attempt still counts as one apply.
  BOOL OnApply() override {
    g_log.push_back(m_name + " apply");
    return refuseApply ? FALSE : CPropertyPage::OnApply();
  }
  // The range check must directly follow the transfer for the same control: it tests the value
  // just read, and a failure is reported against that control.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, m_control, m_value);
    DDV_MinMaxInt(dx, m_value, 0, 100);
  }
  std::string m_name;
  int m_control;
};

// A modeless sheet that owns its pages and deletes itself.
// It keeps its button row unless told not to.
class ToolSheet : public CPropertySheet {
 public:
  // The pages are members, so they are already constructed when the body runs and their addresses
  // stay valid for the sheet's whole life.
  explicit ToolSheet(bool* deleted, bool keepButtons = true)
      : CPropertySheet("Tools"), m_keepButtons(keepButtons), m_deleted(deleted) {
    AddPage(&m_one);
    AddPage(&m_two);
  }
  // The flag belongs to the test and must outlive the sheet, since it is written during
  // destruction.
  ~ToolSheet() override { *m_deleted = true; }
  // The base start-up drops the button row when it sees a modeless sheet. Clearing the flag just
  // for that call keeps the row; setting it again afterwards lets the sheet close as a modeless
  // one.
  BOOL OnInitDialog() override {
    if (m_keepButtons) m_bModeless = FALSE;
    BOOL result = CPropertySheet::OnInitDialog();
    m_bModeless = TRUE;
    return result;
  }
  // The index is read before the base handles the message, so it shows which page was active at
  // the moment the notification arrived.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (nm && nm->code == TCN_SELCHANGE) tabChanges.push_back(GetActiveIndex());
    return CPropertySheet::OnNotify(wParam, lParam, result);
  }
  bool RunDefaultOK() { return DefaultOK(); }
  Page m_one{IDD_P1, "one", IDC_VALUE};
  Page m_two{IDD_P2, "two", IDC_OTHER};
  std::vector<int> tabChanges;  // the active page at each TCN_SELCHANGE

 protected:
  // Requires a sheet made with new. Once its window is destroyed the pointer is dead, so callers
  // may use only what they copied earlier.
  void PostNcDestroy() override { delete this; }
  bool m_keepButtons;

 private:
  bool* m_deleted;
};

// One page is the tallest (260) and the other the widest (420), so a sheet sized from a single
// page would fail the size test.
ResourceSet SheetResources() {
  ResourceSet set;
  DialogTemplate p1;
  p1.caption = "General";
  p1.controls = {{"EDIT", IDC_VALUE, "", 0, {}}};
  p1.rect = RECT{0, 0, 300, 260};
  DialogTemplate p2;
  p2.caption = "Display";
  p2.rect = RECT{0, 0, 420, 150};
  p2.controls = {{"EDIT", IDC_OTHER, "", 0, {}}};
  set.dialogs[IDD_P1] = p1;
  set.dialogs[IDD_P2] = p2;
  return set;
}

class SheetTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    UseResources(SheetResources());
    g_log.clear();
  }
};

TEST_F(SheetTest, PagesAreCreatedWhenFirstShownAndAppliedInOrder) {
  Page one(IDD_P1, "one", IDC_VALUE), two(IDD_P2, "two", IDC_OTHER);
  CPropertySheet sheet("Preferences");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  std::string err;
  // Queued before DoModal, which does not return until the sheet has closed.
  ASSERT_TRUE(Agent().Command("dialog \"Preferences\" set 1101 12; page 1; set 1201 34; press IDOK", &err)) << err;
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(one.m_value, 12);
  EXPECT_EQ(two.m_value, 34);
  // "two init" follows "one kill", so the second page is built only when shown. OK first takes
  // leave of the active page, then applies both in the order they were added.
  EXPECT_EQ(g_log, (std::vector<std::string>{"one init", "one active", "one kill", "two init", "two active",
                                             "two kill", "one apply", "two apply"}));
}

TEST_F(SheetTest, APageWithBadInputCannotBeLeft) {
  Page one(IDD_P1, "one", IDC_VALUE), two(IDD_P2, "two", IDC_OTHER);
  CPropertySheet sheet("Preferences");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  // 500 lies outside 0 to 100, so the switch to page 1 fails and the second page never gets a
  // window.
  Agent().ScriptDialog({"Preferences",
                        {{DialogAction::SetText, IDC_VALUE, "500"},
                         {DialogAction::Page, 0, "", 1},
                         {DialogAction::Press, IDOK}}});
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(two.m_hWnd, nullptr);
  // The refused page switch ends the script: OK is not pressed after it.
  auto boxes = ShownOf(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter an integer between 0 and 100.");
  EXPECT_EQ(Agent().TakeScriptFailure(), "\"Preferences\": page 1: the sheet refused to leave its page");
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "two init"), 0);
}

TEST_F(SheetTest, ARefusedApplyKeepsTheSheetOpenOnThatPage) {
  Page one(IDD_P1, "one", IDC_VALUE), two(IDD_P2, "two", IDC_OTHER);
  two.refuseApply = true;
  // Starts on the second page. The script then visits the first, so both pages exist when OK is
  // pressed and the refusal has to bring the second one back.
  CPropertySheet sheet("Preferences", nullptr, 1);
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  Agent().ScriptDialog({"Preferences", {{DialogAction::Page, 0, "", 0}, {DialogAction::Press, IDOK}}});
  // No page has index -1, so a final value of 1 also proves that the closing event arrived.
  int activeAfter = -1;
  Agent().SetListener([&](const ShownEvent& e) {
    if (e.kind == ShownKind::DialogClosed) activeAfter = sheet.GetActiveIndex();
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(activeAfter, 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "two apply"), 1);
  // The agent's Cancel resets both created pages.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "one cancel"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "two cancel"), 1);
}

TEST_F(SheetTest, ModifiedPagesEnableApplyAndApplyKeepsTheSheetOpen) {
  bool deleted = false;
  auto* sheet = new ToolSheet(&deleted);
  ASSERT_TRUE(sheet->Create());
  // Copied now because Cancel deletes the sheet; later checks may use only this handle and the
  // flag.
  HWND h = sheet->m_hWnd;
  EXPECT_FALSE(IsEnabled(FindControl(h, ID_APPLY_NOW)));
  sheet->m_one.SetModified();
  EXPECT_TRUE(IsEnabled(FindControl(h, ID_APPLY_NOW)));
  ASSERT_TRUE(SetControlText(h, IDC_VALUE, "77"));
  ASSERT_TRUE(PressButton(h, ID_APPLY_NOW));
  EXPECT_EQ(sheet->m_one.m_value, 77);
  EXPECT_FALSE(IsEnabled(FindControl(h, ID_APPLY_NOW)));
  EXPECT_TRUE(IsWindow(h));
  ASSERT_TRUE(PressButton(h, IDCANCEL));
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(SheetTest, ModelessSheetDeletesItselfWhenClosedWithOKOrDestroyed) {
  struct Case {
    const char* how;
  };
  for (const Case c : {Case{"ok"}, Case{"destroy"}, Case{"close"}}) {
    bool deleted = false;
    auto* sheet = new ToolSheet(&deleted);
    ASSERT_TRUE(sheet->Create());
    EXPECT_TRUE(sheet->m_bModeless);
    HWND h = sheet->m_hWnd;
    ASSERT_EQ(FindWindowByCaption("Tools"), h);
    // Made a std::string so that the comparisons below look at the text rather than at pointers.
    std::string how = c.how;
    if (how == "ok")
      ASSERT_TRUE(Agent().Command("window \"Tools\" set 1101 9; press IDOK"));
    else if (how == "destroy")
      sheet->DestroyWindow();
    else
      ::SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted) << c.how;
    EXPECT_FALSE(IsWindow(h)) << c.how;
  }
  auto closed = ShownOf(ShownKind::DialogClosed);
  ASSERT_EQ(closed.size(), 2u);  // OK and close end the sheet; a plain destroy is silent
  // The cases run as ok, destroy, close. The destroy adds no event, so the second entry belongs to
  // close.
  EXPECT_EQ(closed[0].result, IDOK);
  EXPECT_EQ(closed[1].result, IDCANCEL);
}

TEST_F(SheetTest, ASheetFitsItsLargestPageAndAModelessStartUpDropsTheButtonRow) {
  // Widest page 420, tallest 260: the pages' room, the tab margins, the row.
  for (bool keep : {true, false}) {
    bool deleted = false;
    auto* sheet = new ToolSheet(&deleted, keep);
    ASSERT_TRUE(sheet->Create());
    HWND h = sheet->m_hWnd;
    RECT r;
    sheet->GetWindowRect(&r);
    // Gives 434 wide, and 297 high before any button row.
    EXPECT_EQ(r.right - r.left, 420 + 14) << keep;
    EXPECT_EQ(r.bottom - r.top, 30 + 260 + 7 + (keep ? QX_SHEET_BUTTON_ROW : 0)) << keep;
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW}) EXPECT_EQ(FindControl(h, id) != nullptr, keep) << id;
    sheet->DestroyWindow();
    EXPECT_TRUE(deleted);
  }
}

TEST_F(SheetTest, ClickingATabSwitchesFirstThenNotifiesTheSheet) {
  bool deleted = false;
  auto* sheet = new ToolSheet(&deleted);
  ASSERT_TRUE(sheet->Create());
  ASSERT_TRUE(Agent().Command("window \"Tools\" page 1"));
  // An entry of 1 proves the order: a notification sent before the switch would have recorded 0.
  EXPECT_EQ(sheet->tabChanges, std::vector<int>{1});
  // A page that refuses to be left: no switch, no notification.
  ASSERT_TRUE(SetControlText(sheet->m_hWnd, IDC_OTHER, "500"));
  EXPECT_FALSE(sheet->ClickTab(0));
  EXPECT_EQ(sheet->tabChanges, std::vector<int>{1});
  sheet->DestroyWindow();
}

TEST_F(SheetTest, TheDefaultOkProcessingAppliesThePagesWithoutClosing) {
  bool deleted = false;
  auto* sheet = new ToolSheet(&deleted);
  ASSERT_TRUE(sheet->Create());
  HWND h = sheet->m_hWnd;
  ASSERT_TRUE(SetControlText(h, IDC_VALUE, "42"));
  EXPECT_TRUE(sheet->RunDefaultOK());
  EXPECT_EQ(sheet->m_one.m_value, 42);
  EXPECT_TRUE(IsWindow(h));
  // 42 was accepted, but 420 exceeds the limit of 100, so the processing reports failure and the
  // sheet stays open.
  ASSERT_TRUE(SetControlText(h, IDC_VALUE, "420"));
  EXPECT_FALSE(sheet->RunDefaultOK());
  EXPECT_TRUE(IsWindow(h));
  sheet->DestroyWindow();
  EXPECT_TRUE(deleted);
}

}  // namespace

}  // namespace test_propsheet
