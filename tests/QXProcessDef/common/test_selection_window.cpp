// The selection window as the person at the screen uses it, and the
// wildcard test behind its "&Match".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/imagelist.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "common/MatchWildcard.h"
#include "common/SelectionWindowDialog.h"

namespace {

using qx::afx::DialogAction;
using namespace qx::common;

// The guards text names the rule a row protects and is printed when that row fails.
struct WildcardCase {
  const char* name;
  const char* pattern;
  int expected;
  const char* guards;
};

// A star may match nothing, yet an empty name or an empty pattern gives 0 even against a lone
// star. For "abcbc" and "*bc", stopping at the first "bc" leaves "bc" unread, so the star has to
// grow from "a" to "abc" before the whole name is covered.
TEST(MatchWildcard, MatchesWholeNamesCaseSensitively) {
  const WildcardCase cases[] = {
      {"Hole1", "H*1", 1, "star inside"},
      {"Hole1", "Hole?", 1, "question mark is one character"},
      {"Hole1", "Hole@", 1, "at sign is one character"},
      {"Hole1", "*", 1, "lone star"},
      {"Hole1", "Hole1", 1, "equal texts"},
      {"Hole1", "h*", 0, "case counts"},
      {"Hole1", "", 0, "empty pattern"},
      {"", "*", 0, "empty name"},
      {"Hole12", "Hole?", 0, "pattern covers the whole name"},
      {"Hole", "Hole?", 0, "question mark needs a character"},
      {"abcbc", "*bc", 1, "star backtracks"},
      {"ab", "a*b*", 1, "trailing star matches none"},
      {"abc", "a*d", 0, "no match after the star"},
      {"pin3", "pin*", 1, "prefix"},
      {"xpin3", "pin*", 0, "prefix is anchored"},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(MatchWildcard(c.name, c.pattern), c.expected) << c.guards << ": '" << c.name << "' ~ '" << c.pattern << "'";
}

// The window works on the fixture's own arrays: ticks land in selected and kinds, and the tests
// read them back there after the run.
class SelectionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::afx::ResourceSet set;
    AddSelectionWindowResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::afx::Agent().Reset();
  }
  void TearDown() override {
    qx::afx::Agent().Reset();
    qx::afx::DestroyAllWindows();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }
  // Runs f while the window is open, before the script's actions.
  void WhileOpen(std::function<void(HWND)> f) {
    qx::afx::Agent().SetPrompt([f](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Selection Window") f(e.hwnd);
    });
  }
  INT_PTR Run(std::vector<DialogAction> actions) {
    // The script must be in place before DoModal blocks. If the actions run out without a closing
    // button, the run ends with IDCANCEL.
    qx::afx::Agent().ScriptDialog({"Selection Window", std::move(actions)});
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return dialog.DoModal();
  }
  // For a kind, 1 opens its box ticked, 0 opens it unticked and -1 disables it.
  void Offer(int kind0 = 1, int kind1 = 1, int kind2 = 1) {
    kinds[0] = kind0;
    kinds[1] = kind1;
    kinds[2] = kind2;
    dialog.SetReportOptions(4, names, descriptions, selected, 3, kindNames, kinds);
  }
  // The icon each item shows, 'x' ticked, '.' not.
  std::string Icons() const {
    // Gives one character per image in list order, so the result lines up with States, and a
    // mismatch between icon and stored state is easy to see.
    std::string out;
    for (const std::string& n : dialog.Images().ImageNames())
      out += n == "ItemChecked" ? 'x' : '.';
    return out;
  }
  std::string States() const {
    std::string out;
    for (BYTE b : selected) out += b ? 'x' : '.';
    return out;
  }

  // Two names start with "pin" and two end in "1", so the patterns below pick different pairs. The
  // arrays are declared before the dialog and so outlive it, as members are destroyed in reverse
  // order.
  const char* names[4] = {"pin1", "Hole1", "pin2", "Gap"};
  const char* descriptions[4] = {"first pin", "a hole", "second pin", "the gap"};
  BYTE selected[4] = {1, 1, 0, 0};
  const char* kindNames[3] = {"Histogram", "Process", "HLM analysis"};
  int kinds[3] = {1, 1, 1};
  CSelectionWindowDialog dialog;
};

TEST_F(SelectionWindowTest, OpensWithItemsKindsAndOutputChoices) {
  Offer(1, 0, -1);
  std::vector<std::string> items;
  std::string icons;
  bool thirdEnabled = true;
  std::string firstLabel;
  int print = -1, save = -1;
  WhileOpen([&](HWND) {
    for (int i = 0; i < dialog.m_list.GetItemCount(); ++i) items.emplace_back(dialog.m_list.GetItemText(i, 0));
    icons = Icons();
    thirdEnabled = dialog.m_options[2].IsWindowEnabled();
    CString text;
    dialog.m_options[0].GetWindowText(text);
    firstLabel = text.GetString();
    print = dialog.m_printBox.GetCheck();
    save = dialog.m_saveBox.GetCheck();
  });
  // The person ticks the second kind; the third cannot be ticked.
  EXPECT_EQ(Run({{DialogAction::SetCheck, IDC_OPTION2, "", 1}, {DialogAction::Press, IDOK}}), IDOK);
  EXPECT_EQ(items, (std::vector<std::string>{"pin1", "Hole1", "pin2", "Gap"}));
  EXPECT_EQ(icons, "xx..");
  EXPECT_FALSE(thirdEnabled);
  EXPECT_EQ(firstLabel, "Histogram");
  EXPECT_EQ(print, 1);
  EXPECT_EQ(save, 0);
  // OK writes the boxes back: the first stays 1, the second turns from 0 to 1 through the tick,
  // and the disabled third turns from -1 to 0.
  EXPECT_EQ((std::vector<int>{kinds[0], kinds[1], kinds[2]}), (std::vector<int>{1, 1, 0}));
  int saveToFile = -1, printed = -1;
  // The first two results are not wanted here, so null is passed for them.
  dialog.GetResult(nullptr, nullptr, &saveToFile, &printed);
  EXPECT_EQ(saveToFile, 0);
  EXPECT_EQ(printed, 1);
}

TEST_F(SelectionWindowTest, ClickingAnItemFlipsItAndShowsItsDescription) {
  Offer();
  // Item 2 starts unticked, so one click turns "xx.." into "xxx.". The run ends with IDCANCEL and
  // the tick still stands, because the click writes the state at once.
  EXPECT_EQ(Run({{DialogAction::SelectIndex, IDC_ITEM_LIST, "", 2}}), IDCANCEL);
  EXPECT_EQ(States(), "xxx.");
  EXPECT_EQ(Icons(), "xxx.");
  EXPECT_EQ(dialog.m_descriptionText.GetString(), std::string("second pin"));
}

TEST_F(SelectionWindowTest, ClickingTwiceLeavesStateAndIcon) {
  Offer();
  // Item 3 goes from 0 to 1 and back to 0. Its description stays on show, as it follows the last
  // click and not the tick.
  Run({{DialogAction::SelectIndex, IDC_ITEM_LIST, "", 3}, {DialogAction::SelectIndex, IDC_ITEM_LIST, "", 3}});
  EXPECT_EQ(States(), "xx..");
  EXPECT_EQ(Icons(), "xx..");
  EXPECT_EQ(dialog.m_descriptionText.GetString(), std::string("the gap"));
}

// The before and after texts hold one character per item in the order of names, 'x' for ticked.
struct MatchCase {
  const char* pattern;
  const char* before;
  const char* after;
  const char* guards;
};

// A leading plus or minus picks the direction and is not part of the pattern. "-pin*" on "xxxx"
// clears pin1 and pin2, items 0 and 2, and gives ".x.x"; items that do not match keep their state.
TEST_F(SelectionWindowTest, MatchTicksOrUnticksByPattern) {
  const MatchCase cases[] = {
      {"pin*", "....", "x.x.", "plain pattern ticks"},
      {"+pin*", "....", "x.x.", "leading plus ticks"},
      {"-pin*", "xxxx", ".x.x", "leading minus unticks"},
      {"pin*", "xxxx", "xxxx", "select never unticks"},
      {"-", "x.x.", "x.x.", "a lone minus changes nothing"},
      {"+", "x.x.", "x.x.", "a lone plus changes nothing"},
      {"", "x.x.", "x.x.", "empty pattern"},
      {"*1", "....", "xx..", "suffix"},
  };
  for (const MatchCase& c : cases) {
    // SetUp runs once for the whole table, so each round clears the agent and the windows itself
    // and uses a new dialog, keeping a row free of what the one before it left.
    qx::afx::Agent().Reset();
    qx::afx::DestroyAllWindows();
    for (int i = 0; i < 4; ++i) selected[i] = c.before[i] == 'x';
    CSelectionWindowDialog d;
    d.SetReportOptions(4, names, descriptions, selected, 3, kindNames, kinds);
    qx::afx::Agent().ScriptDialog({"Selection Window",
                                   {{DialogAction::SetText, IDC_MATCH_PATTERN, c.pattern},
                                    {DialogAction::Press, IDC_MATCH},
                                    {DialogAction::Press, IDOK}}});
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    d.DoModal();
    EXPECT_EQ(States(), c.after) << c.guards;
  }
}

// Select all writes the item states straight away, so Cancel does not take them back. The kinds
// are written only on OK, so the first stays 1 although its box was unticked.
TEST_F(SelectionWindowTest, CancelAfterSelectAllKeepsTheStatesButNotTheKinds) {
  Offer(1, 0, 1);
  EXPECT_EQ(Run({{DialogAction::SetCheck, IDC_OPTION1, "", 0}, {DialogAction::Press, IDC_SELECT_ALL},
                 {DialogAction::Press, IDCANCEL}}),
            IDCANCEL);
  EXPECT_EQ(States(), "xxxx");
  EXPECT_EQ((std::vector<int>{kinds[0], kinds[1], kinds[2]}), (std::vector<int>{1, 0, 1}));
}

TEST_F(SelectionWindowTest, NoneUnticksEveryItem) {
  Offer();
  Run({{DialogAction::Press, IDC_NONE}, {DialogAction::Press, IDOK}});
  EXPECT_EQ(States(), "....");
  EXPECT_EQ(Icons(), "....");
}

TEST_F(SelectionWindowTest, WithoutItemsTheTemplateLabelsStayAndOkWritesNoKind) {
  dialog.SetReportOptions(0, names, descriptions, selected, 3, kindNames, kinds);
  // A tick box would write 0 or 1, so a 7 that survives proves that OK did not touch the kinds
  // when there are no items.
  kinds[0] = 7;
  std::string label;
  int rows = -1;
  WhileOpen([&](HWND) {
    CString text;
    dialog.m_options[0].GetWindowText(text);
    label = text.GetString();
    rows = dialog.m_list.GetItemCount();
  });
  EXPECT_EQ(Run({{DialogAction::Press, IDOK}}), IDOK);
  // The label still comes from the dialog template; with items present it would read "Histogram".
  EXPECT_EQ(label, "Option&1");
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(kinds[0], 7);
}

}  // namespace
