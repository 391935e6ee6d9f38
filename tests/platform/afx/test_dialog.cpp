/*
 * Runs dialogs without a person: a scripted agent types, checks and presses, and the tests then
 * read the members, the return code and the recorded events. EntryDialog's DoDataExchange carries
 * the data both ways, from members to controls at start and back when OK is pressed. DialogTest
 * installs the dialog's resources before each test, and a test that needs other controls installs
 * a changed set before creating its dialog. A script for a modal dialog must be queued before
 * DoModal, which returns only once the dialog has ended. Further tests check how typed numbers are
 * read, first alone and then through a dialog item and the exchange.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "afx_fixture.h"

namespace {

using namespace qx::afx;

constexpr UINT IDD_ENTRY = 500;
enum { IDC_NAME = 1001, IDC_COUNT = 1002, IDC_SCALE = 1003, IDC_FLAG = 1004, IDC_R1 = 1005, IDC_R2 = 1006,
       IDC_R3 = 1007, IDC_KIND = 1008 };

// Builds the template the tests share. The order of the controls matters: tests change the name
// field as controls[0], the count field as controls[1] and Cancel as controls.back(). WS_GROUP on
// the first radio button opens the group and WS_GROUP on the combo box closes it, so the group is
// exactly the three radio buttons.
ResourceSet EntryResources() {
  ResourceSet set;
  DialogTemplate t;
  t.caption = "Entry";
  t.rect = RECT{0, 0, 200, 120};
  t.controls = {
      {"EDIT", IDC_NAME, "", 0, {}},
      {"EDIT", IDC_COUNT, "", 0, {}},
      {"EDIT", IDC_SCALE, "", 0, {}},
      {"BUTTON", IDC_FLAG, "Flag", BS_AUTOCHECKBOX, {}},
      {"BUTTON", IDC_R1, "One", BS_AUTORADIOBUTTON | WS_GROUP, {}},
      {"BUTTON", IDC_R2, "Two", BS_AUTORADIOBUTTON, {}},
      {"BUTTON", IDC_R3, "Three", BS_AUTORADIOBUTTON, {}},
      {"COMBOBOX", IDC_KIND, "", CBS_DROPDOWNLIST | WS_GROUP, {}},
      {"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, {}},
      {"BUTTON", IDCANCEL, "Cancel", 0, {}},
  };
  set.dialogs[IDD_ENTRY] = t;
  return set;
}

// A dialog with one member for each kind of exchange. The starting values are distinct enough for
// a test to tell a member that was read back from one left alone, for example m_count 3 against a
// typed 7.
class EntryDialog : public CDialog {
 public:
  EntryDialog() : CDialog(IDD_ENTRY) {}
  CString m_name = "start";
  int m_count = 3;
  double m_scale = 1.5;
  int m_flag = 0;
  // Zero-based position within the radio group, not a control id: 1 stands for IDC_R2.
  int m_radio = 1;
  int m_kind = 0;
  int inits = 0;

 protected:
  // The combo box gets its entries before the base call, because the base call runs the exchange
  // that selects entry m_kind. With an empty list there would be nothing to select.
  BOOL OnInitDialog() override {
    ++inits;
    m_kindBox.SubclassDlgItem(IDC_KIND, this);
    m_kindBox.AddString("Pin");
    m_kindBox.AddString("Hole");
    m_kindBox.AddString("Slot");
    return CDialog::OnInitDialog();
  }
  // Runs in both directions, with dx telling which. The range check stands directly after the
  // DDX_Text of the same member, so it sees the value just read: a typed 11 is stored in m_count
  // first and refused afterwards.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_NAME, m_name);
    DDX_Text(dx, IDC_COUNT, m_count);
    DDV_MinMaxInt(dx, m_count, 0, 10);
    DDX_Text(dx, IDC_SCALE, m_scale);
    DDX_Check(dx, IDC_FLAG, m_flag);
    DDX_Radio(dx, IDC_R1, m_radio);
    DDX_CBIndex(dx, IDC_KIND, m_kind);
  }
  CComboBox m_kindBox;
};

class DialogTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    // A later UseResources call in a test body takes the place of this set for dialogs created
    // after it.
    UseResources(EntryResources());
  }
};

TEST_F(DialogTest, ModalDialogShowsTheMembersAndReadsBackWhatTheAgentEntered) {
  Agent().ScriptDialog({"Entry",
                        {{DialogAction::SetText, IDC_NAME, "abc"},
                         {DialogAction::SetText, IDC_COUNT, " 7 "},
                         {DialogAction::SetText, IDC_SCALE, "2.25"},
                         {DialogAction::SetCheck, IDC_FLAG, "", 1},
                         {DialogAction::SetCheck, IDC_R3, "", 1},
                         {DialogAction::SelectIndex, IDC_KIND, "", 2},
                         {DialogAction::Press, IDOK}}});
  EntryDialog dlg;
  std::string shownCount, shownRadio;
  // The listener runs while the dialog is up and before the script's edits, so it sees the initial
  // values. They have to be copied out here, since the window no longer exists when DoModal
  // returns.
  Agent().SetListener([&](const ShownEvent& e) {
    if (e.kind != ShownKind::Dialog) return;
    HWND h = e.hwnd;
    shownCount = WindowText(FindControl(h, IDC_COUNT));
    shownRadio = std::to_string(::SendMessage(FindControl(h, IDC_R2), BM_GETCHECK, 0, 0));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shownCount, "3");  // members went into the controls at start
  EXPECT_EQ(shownRadio, "1");
  EXPECT_STREQ(dlg.m_name, "abc");
  EXPECT_EQ(dlg.m_count, 7);
  EXPECT_DOUBLE_EQ(dlg.m_scale, 2.25);
  EXPECT_EQ(dlg.m_flag, 1);
  // IDC_R3 was checked, the third button of the group, hence index 2.
  EXPECT_EQ(dlg.m_radio, 2);
  EXPECT_EQ(dlg.m_kind, 2);
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  auto closed = ShownOf(ShownKind::DialogClosed);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].result, IDOK);
  // The script was used up by this dialog, so none of it is left to act on a later one.
  EXPECT_EQ(Agent().PendingAnswers(), 0u);
}

// A real shows 15 digits: untouched it gives back the value itself, bit for
// bit; typed, what was typed, the text shown typed again included.
TEST_F(DialogTest, ARealGivesBackWhatItShowedOrWhatWasTyped) {
  const double computed = 0.1 + 0.2;  // 0.30000000000000004, shown "0.3"
  struct Case {
    const char* typed;  // null: untouched
    double read;
  } cases[] = {{nullptr, computed}, {"0.3", 0.3}, {"0.30000000000000004", computed}, {" +2.5e-1 ", 0.25}};
  for (const Case& c : cases) {
    Agent().Reset();
    std::vector<DialogAction> actions;
    if (c.typed) actions.push_back({DialogAction::SetText, IDC_SCALE, c.typed});
    actions.push_back({DialogAction::Press, IDOK});
    Agent().ScriptDialog({"Entry", actions});
    EntryDialog dlg;
    dlg.m_scale = computed;
    std::string shown;
    Agent().SetListener([&](const ShownEvent& e) {
      if (e.kind == ShownKind::Dialog) shown = WindowText(FindControl(e.hwnd, IDC_SCALE));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK) << (c.typed ? c.typed : "untouched");
    EXPECT_EQ("0.3", shown);
    // Exact equality is needed here. 0.1 + 0.2 and 0.3 are neighbouring doubles, and
    // EXPECT_DOUBLE_EQ, which allows 4 units in the last place, would take either for the other.
    EXPECT_EQ(c.read, dlg.m_scale) << (c.typed ? c.typed : "untouched");
  }
}

// Pressing OK runs the exchange, which shows one message box and keeps the dialog open. The script
// has then run out, so the dialog ends as cancelled. IDCANCEL therefore shows that OK did not
// close it.
TEST_F(DialogTest, BadInputIsRefusedWithTheMessageAndTheDialogStaysOpen) {
  struct Case {
    int control;
    const char* text;
    const char* message;
    bool parsed;  // a number that fails only the range check is already stored
  };
  // 99999999999 consists of digits only but exceeds the int maximum of 2147483647, so it gets the
  // integer message and not the range message. 11 is a valid int and fails only the limit of 10.
  const Case cases[] = {
      {IDC_COUNT, "abc", "Please enter an integer.", false},
      {IDC_COUNT, "3x", "Please enter an integer.", false},
      {IDC_COUNT, "99999999999", "Please enter an integer.", false},
      {IDC_COUNT, "11", "Please enter an integer between 0 and 10.", true},
      {IDC_SCALE, "1.5.2", "Please enter a number.", false},
      {IDC_SCALE, "", "Please enter a number.", false},
      {IDC_SCALE, "0,02", "Please enter a number.", false},
      {IDC_SCALE, "1e999", "Please enter a number.", false},
  };
  for (const auto& c : cases) {
    // Clears the events of the previous case; otherwise the count of one message box below would
    // fail from the second case on.
    Agent().Reset();
    Agent().ScriptDialog({"Entry", {{DialogAction::SetText, c.control, c.text}, {DialogAction::Press, IDOK}}});
    EntryDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.text;  // the agent's default ends it
    auto boxes = ShownOf(ShownKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].flags, MB_ICONEXCLAMATION);
    // In the scale cases the count field still shows 3, so m_count reads back as 3 there too.
    if (!c.parsed) {
      EXPECT_EQ(dlg.m_count, 3) << c.text;
    }
    EXPECT_EQ(CWnd::GetFocus(), nullptr) << "the dialog is gone";
  }
}

// The one reading of a typed number, which the exchange and every page's
// own field use: the whole text or nothing.
TEST(TypedNumber, TakesTheWholeTextOrNothing) {
  // Each text goes through both readers, and nullopt means refused, which keeps a refusal apart
  // from a typed zero. The two can differ: "1e3" is the number 1000 but no integer, and twenty
  // nines exceed the long long range while the double reader gives 1e20.
  const struct {
    const char* text;
    std::optional<double> number;
    std::optional<long long> integer;
  } cases[] = {
      {"0.02", 0.02, std::nullopt},
      {" 12\t", 12.0, 12},
      {"+3", 3.0, 3},
      {"-7", -7.0, -7},
      {"1e3", 1000.0, std::nullopt},
      {"0,02", std::nullopt, std::nullopt},  // a decimal comma is no point
      {"50,030", std::nullopt, std::nullopt},
      {"1x", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},  // beyond the double range
      {"1e-400", std::nullopt, std::nullopt},  // too small to tell from 0
      {"99999999999999999999", 1e20, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"\n5", std::nullopt, std::nullopt},  // only blanks and tabs may stand around it
      {"", std::nullopt, std::nullopt},
      {"  ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.number, TypedNumber(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(c.integer, TypedInteger(c.text)) << '"' << c.text << '"';
  }
}

// A control's text read as a whole number reads as a typed field does, and
// one outside the int (signed) or UINT range is no number, never wrapped.
TEST_F(DialogTest, ADialogItemReadsAsAWholeNumberOfItsRange) {
  CWnd window;
  ASSERT_TRUE(window.Create(nullptr, "W", WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 10), &window, 201));
  // The value is expected as a UINT even for signed reads, so -7 appears as 4294967289.
  // 18446744073709551615 is there because cutting it to 32 bits would give 4294967295, a plausible
  // but wrong answer.
  const struct {
    const char* text;
    BOOL isSigned;
    std::optional<UINT> value;
  } cases[] = {
      {" 12\t", TRUE, 12u},
      {"-7", TRUE, static_cast<UINT>(-7)},
      {"2147483647", TRUE, 2147483647u},
      {"2147483648", TRUE, std::nullopt},
      {"-2147483649", TRUE, std::nullopt},
      {"4294967295", FALSE, 4294967295u},
      {"4294967296", FALSE, std::nullopt},
      {"-1", FALSE, std::nullopt},
      {"18446744073709551615", FALSE, std::nullopt},
      {"12x", TRUE, std::nullopt},
      {"0x10", FALSE, std::nullopt},
      {"", TRUE, std::nullopt},
  };
  for (const auto& c : cases) {
    window.SetDlgItemText(201, c.text);
    // Starts as neither TRUE nor FALSE, so a call that leaves the flag unset fails the check.
    BOOL translated = -1;
    const UINT value = window.GetDlgItemInt(201, &translated, c.isSigned);
    EXPECT_EQ(translated, c.value ? TRUE : FALSE) << '"' << c.text << '"';
    // A refused text reads as 0, the same as a typed 0; only the translated flag separates them.
    EXPECT_EQ(value, c.value.value_or(0)) << '"' << c.text << '"';
  }
}

// What a page may ask without a message is what the exchange then takes:
// the value shown while the text stands (a derived one in a field the
// person cannot type into, even when it is no number), else the text.
TEST_F(DialogTest, TheExchangedNumberIsWhatTheExchangeTakes) {
  const double computed = 0.1 + 0.2;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double member;
    bool disabled;
    const char* text;  // null: as shown
    std::optional<double> taken;
  } cases[] = {
      {computed, false, nullptr, computed},
      {nan, false, nullptr, std::nullopt},
      {nan, true, nullptr, nan},
      {computed, false, "2.5", 2.5},
      {computed, false, "1x", std::nullopt},
      {computed, true, "1x", std::nullopt},  // put there by the program, no longer what was shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.member) + (c.disabled ? " disabled " : " ") + (c.text ? c.text : "as shown"));
    Agent().Reset();
    EntryDialog dlg;
    // Set before Create, because creating the dialog runs the exchange that shows the member in
    // the field.
    dlg.m_scale = c.member;
    ASSERT_TRUE(dlg.Create(IDD_ENTRY));
    CWnd* field = dlg.GetDlgItem(IDC_SCALE);
    ASSERT_TRUE(field);
    // The field is disabled only after it has been filled, so the case tests reading a disabled
    // field and not showing one.
    if (c.disabled) field->EnableWindow(FALSE);
    if (c.text) field->SetWindowText(c.text);
    // The question is put first and the real exchange follows on the same untouched field, so the
    // two answers can be compared for agreement.
    const std::optional<double> asked = ExchangedNumber(field->m_hWnd);
    // Has to stop the test on a mismatch, since asked is dereferenced below whenever c.taken has a
    // value.
    ASSERT_EQ(c.taken.has_value(), asked.has_value());
    EXPECT_EQ(c.taken.has_value(), dlg.UpdateData(TRUE) == TRUE);
    // NaN is unequal to itself, so an equality check would fail even for the right result.
    if (c.taken && std::isnan(*c.taken)) {
      EXPECT_TRUE(std::isnan(*asked));
      EXPECT_TRUE(std::isnan(dlg.m_scale));
    } else if (c.taken) {
      EXPECT_EQ(*c.taken, *asked);
      EXPECT_EQ(*c.taken, dlg.m_scale);
    }
    dlg.DestroyWindow();
  }
}

// With no script queued the agent cancels, and the members keep their starting values. The
// description ends in "(default)", which marks an answer no script gave.
TEST_F(DialogTest, UnscriptedDialogIsCancelledAndRecorded) {
  EntryDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(ShownOf(ShownKind::Dialog).size(), 1u);
  EXPECT_EQ(ShownOf(ShownKind::Dialog)[0].caption, "Entry");
  EXPECT_NE(ShownOf(ShownKind::Dialog)[0].lines[0].find("EDIT 1001"), std::string::npos);
  EXPECT_STREQ(dlg.m_name, "start");
  EXPECT_EQ(UserAgent::Describe(ShownOf(ShownKind::DialogClosed)[0]), "dialog \"Entry\" closed -> IDCANCEL (default)");
}

TEST_F(DialogTest, ADialogWithoutAUsableCancelButtonIsEscapedFrom) {
  ResourceSet set = EntryResources();
  set.dialogs[IDD_ENTRY].controls.back().hidden = true;  // Cancel
  set.dialogs[IDD_ENTRY].controls.back().disabled = true;
  UseResources(set);
  // Counts the calls to show that the escape goes through the virtual OnCancel, exactly once, even
  // though there is no button to press.
  struct Counting : EntryDialog {
    int cancels = 0;
    void OnCancel() override {
      ++cancels;
      EntryDialog::OnCancel();
    }
  } dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.cancels, 1);
}

TEST_F(DialogTest, ADialogEndedWhileInitialisingLeavesTheScriptForTheNextOne) {
  struct Quick : EntryDialog {
    BOOL OnInitDialog() override {
      EntryDialog::OnInitDialog();
      // Ends the dialog before any answer is taken. The script stays pending although its caption
      // matches, and the next dialog with that caption uses it.
      EndDialog(IDOK);
      return TRUE;
    }
  } quick;
  Agent().ScriptDialog({"Entry", {{DialogAction::SetText, IDC_NAME, "second"}, {DialogAction::Press, IDOK}}});
  EXPECT_EQ(quick.DoModal(), IDOK);
  EXPECT_EQ(Agent().PendingAnswers(), 1u);
  EntryDialog next;
  EXPECT_EQ(next.DoModal(), IDOK);
  EXPECT_STREQ(next.m_name, "second");
}

TEST_F(DialogTest, MissingTemplateFailsWithoutAWindow) {
  CDialog dlg(9999);
  // A dialog that could not be created returns -1, which a caller can tell from IDCANCEL.
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_FALSE(dlg.Create(9999));
  EXPECT_TRUE(TopLevelWindows().empty());
}

TEST_F(DialogTest, ModelessDialogStaysUntilDestroyedAndCanBeDrivenByCaption) {
  EntryDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ENTRY));
  EXPECT_TRUE(dlg.IsWindowVisible());
  std::string error;
  // Acts at once on the window that is already open, found by its caption, and the members are
  // updated by the time the call returns.
  EXPECT_TRUE(Agent().Command("window \"Entry\" set 1001 \"typed\"; set 1002 4; press IDOK", &error)) << error;
  EXPECT_STREQ(dlg.m_name, "typed");
  EXPECT_EQ(dlg.m_count, 4);
  EXPECT_FALSE(dlg.IsWindowVisible());  // OK on a modeless dialog hides it
  EXPECT_TRUE(IsWindow(dlg.m_hWnd));
  // Hiding left the window in existence, so it has to be destroyed explicitly, which also clears
  // m_hWnd.
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, ReadOnlyAndHiddenControlsCannotBeTypedInto) {
  ResourceSet set = EntryResources();
  set.dialogs[IDD_ENTRY].controls[0].style |= ES_READONLY;
  set.dialogs[IDD_ENTRY].controls[1].hidden = true;
  UseResources(set);
  EntryDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_ENTRY));
  EXPECT_FALSE(SetControlText(dlg.m_hWnd, IDC_NAME, "x"));
  EXPECT_FALSE(SetControlText(dlg.m_hWnd, IDC_COUNT, "1"));
  // The plain edit of the same dialog accepts text, so the two refusals above come from the
  // read-only style and the hidden state.
  EXPECT_TRUE(SetControlText(dlg.m_hWnd, IDC_SCALE, "4"));
  EXPECT_FALSE(SetControlCheck(dlg.m_hWnd, IDC_R1, 0));  // a radio cannot be clicked off
  dlg.DestroyWindow();
}

// A modal dialog's controls, listed by its script as they stand; an id the
// dialog does not have is refused with the ids it has.
TEST_F(DialogTest, AScriptListsTheControlsAndAMistypedIdNamesThoseThereAre) {
  std::string error;
  // Only queues the steps; they run once a dialog captioned "Entry" opens in DoModal. A mistyped
  // id is therefore not reported here, and Command still succeeds.
  ASSERT_TRUE(Agent().Command("dialog \"Entry\" set 1001 \"abc\"; controls; set 201 \"x\"; press IDOK", &error))
      << error;
  EntryDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // the script stopped at 201
  const auto listed = ShownOf(ShownKind::Controls);
  ASSERT_EQ(listed.size(), 1u);
  const std::string text = UserAgent::Describe(listed[0]);
  EXPECT_EQ(text.substr(0, text.find('\n')), "controls of \"Entry\":");
  EXPECT_NE(text.find("\n  1001 edit \"abc\"\n"), std::string::npos) << text;
  // The asterisk marks the selected entry, which is entry 0 because m_kind starts at 0.
  EXPECT_NE(text.find("\n  1008 combo \"Pin\", 3 entries\n    * 0 \"Pin\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  1 button \"OK\"\n"), std::string::npos) << text;
  // The ids come in ascending order, not template order: OK (1) and Cancel (2) stand last in the
  // template but first here.
  EXPECT_EQ(Agent().TakeScriptFailure(),
            "\"Entry\": set 201 \"x\": no control 201; controls: 1 2 1001 1002 1003 1004 1005 1006 1007 1008");
}

// A button that shows a picture is listed by it, not by the text it hides.
TEST_F(DialogTest, APictureButtonIsListedByItsPicture) {
  constexpr UINT IDD_PICK = 501, IDB_ARROW = 600;
  ResourceSet set;
  DialogTemplate t;
  t.caption = "Pick";
  // Three variants: 370 is given a bitmap below, 371 has the bitmap style but never gets one and
  // is listed by its empty text, and 372 is an ordinary text button.
  t.controls = {{"BUTTON", 370, "-->", BS_PUSHBUTTON | BS_BITMAP, {}},
                {"BUTTON", 371, "", BS_PUSHBUTTON | BS_BITMAP, {}},
                {"BUTTON", 372, "Plain", BS_PUSHBUTTON, {}}};
  set.dialogs[IDD_PICK] = t;
  set.bitmaps[IDB_ARROW] = {"pick arrow", 16, 16};
  UseResources(set);
  CDialog dlg(IDD_PICK);
  ASSERT_TRUE(dlg.Create(IDD_PICK));
  CBitmap arrow;
  ASSERT_TRUE(arrow.LoadBitmap(IDB_ARROW));
  static_cast<CButton*>(dlg.GetDlgItem(370))->SetBitmap(static_cast<HBITMAP>(arrow.GetSafeHandle()));
  // The name comes from the bitmap's resource entry, not from the button's "-->" text.
  EXPECT_EQ(ReadControl(FindControl(dlg.m_hWnd, 370)).picture, "pick arrow");
  EXPECT_EQ(DescribeControls(dlg.m_hWnd),
            "controls of \"Pick\":\n"
            "  370 button picture \"pick arrow\"\n"
            "  371 button \"\"\n"
            "  372 button \"Plain\"\n");
  // Locals are destroyed in reverse order, so arrow would go before dlg; destroying the window
  // here removes the button while its bitmap still exists.
  dlg.DestroyWindow();
}

}  // namespace
