// What `controls` prints of each kind of control, typed back: each entry
// by its printed text to choose and its index to select, an edit's text to
// set, a box's state to check, a slider's position to select; a control
// marked read-only or disabled refuses, naming the mark.
#include <functional>
#include <regex>
#include <sstream>

#include "afx_fixture.h"

namespace test_typed_back {

namespace {

using namespace qx::afx;

constexpr UINT IDD_ALL = 820, IDB_SYMBOLS = 821;

// The template leaves out the images, the list view rows, the tabs, the slider's range and the
// checks, so SetUp adds them by code. The fixture is built anew for a test, so one test's actions
// don't reach the other.
class TypedBackTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ResourceSet set;
    DialogTemplate t;
    t.caption = "All";
    // The quotes, the backslash, the '#' and the ';' in these texts only come back whole if they
    // are printed quoted and escaped; plain words would not show that. The seventh value disables
    // a control (803 and 816), and the braces after it hold the entries.
    t.controls = {{"EDIT", 801, "say \"hi\" \\ there", 0, {}},
                  {"EDIT", 802, "kept", ES_READONLY, {}},
                  {"EDIT", 803, "off", 0, {}, false, true},
                  {"COMBOBOX", 804, "", CBS_DROPDOWN, {}, false, false, {"Pin", "Hole #2", "a;b"}},
                  {"COMBOBOX", 805, "", CBS_DROPDOWNLIST, {}, false, false, {"A", "Say \"B\""}},
                  {"ComboBoxEx32", 806, "", CBS_DROPDOWNLIST, {}},
                  {"LISTBOX", 807, "", LBS_NOTIFY, {}, false, false, {"first", "second"}},
                  {"LISTBOX", 808, "", LBS_NOTIFY | LBS_MULTIPLESEL, {}, false, false, {"x", "y"}},
                  {"SysListView32", 809, "", LVS_REPORT | LVS_SINGLESEL, {}},
                  {"msctls_trackbar32", 811, "", TBS_HORZ, {}},
                  {"BUTTON", 812, "Box", BS_AUTOCHECKBOX, {}},
                  {"BUTTON", 813, "Three", BS_AUTO3STATE, {}},
                  {"BUTTON", 814, "One", BS_AUTORADIOBUTTON | WS_GROUP, {}},
                  {"BUTTON", 815, "Two", BS_AUTORADIOBUTTON, {}},
                  {"COMBOBOX", 816, "", CBS_DROPDOWNLIST, {}, false, true, {"gray"}}};
    set.dialogs[IDD_ALL] = t;
    set.bitmaps[IDB_SYMBOLS] = ImageTemplate{"IDB_SYMBOLS", 48, 16, {"(blank)", "Flatness", "(M)"}};
    // Create finds the template and the bitmap by number, so both must be in place before it.
    UseResources(set);
    ASSERT_TRUE(dlg.Create(IDD_ALL));
    // An image combo of named symbols, and one image past the names.
    ASSERT_TRUE(symbols.Create(IDB_SYMBOLS, 16, 2, RGB(255, 255, 255)));
    // The casts here check nothing: the number must stay that of a control whose class in the
    // template fits the type.
    auto* images = static_cast<CComboBoxEx*>(dlg.GetDlgItem(806));
    images->SetImageList(&symbols);
    // 48 pixels at 16 each make three images, 0 to 2, with a name apiece; item 3 points one past
    // them.
    for (int image : {0, 1, 2, 3}) {
      COMBOBOXEXITEM item;
      // An item gets an image and no text, so its printed name has to come from the image.
      item.mask = CBEIF_IMAGE;
      item.iImage = image;
      images->InsertItem(&item);
    }
    auto* rows = static_cast<CListCtrl*>(dlg.GetDlgItem(809));
    rows->InsertColumn(0, "Label");
    rows->InsertColumn(1, "Feature");
    for (int r = 0; r < 2; ++r) {
      rows->InsertItem(r, r ? "B" : "A");
      rows->SetItemText(r, 1, r ? "Bore" : "Base Face");
    }
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 20}, &dlg, 810));
    for (const char* page : {"Geometry", "Size"}) tabs.InsertItem(tabs.GetItemCount(), page);
    static_cast<CSliderCtrl*>(dlg.GetDlgItem(811))->SetRange(0, 10);
    static_cast<CSliderCtrl*>(dlg.GetDlgItem(811))->SetPos(4);
    static_cast<CButton*>(dlg.GetDlgItem(812))->SetCheck(1);
    static_cast<CButton*>(dlg.GetDlgItem(813))->SetCheck(2);
    // 815 has to be the checked one: an unchecked radio button would give the word 0, and a click
    // never clears a radio button.
    static_cast<CButton*>(dlg.GetDlgItem(815))->SetCheck(1);
  }

  // The lines `controls` prints of one control: its own, then its entries.
  std::vector<std::string> Printed(int id) const {
    std::vector<std::string> lines;
    std::istringstream all(DescribeControls(dlg.m_hWnd));
    // The blank after the number keeps control 80 from matching the line of 801.
    const std::string head = "  " + std::to_string(id) + " ";
    bool in = false;
    for (std::string line; std::getline(all, line);) {
      // Two blanks and then something else start a control's line and decide whether what follows
      // is wanted. Entry lines are indented further, so they leave `in` as it is and go with the
      // control above them.
      if (line.rfind("  ", 0) == 0 && line[2] != ' ') in = line.rfind(head, 0) == 0;
      if (in) lines.push_back(line);
    }
    return lines;
  }

  CDialog dlg;
  CImageList symbols;
  CTabCtrl tabs;
};

// A backslash takes the next character along, so in "Say \"B\"" the match runs to the last quote.
// The inner group captures nothing, so patterns that embed this can count their own groups.
const std::string kQuoted = R"("(?:[^"\\]|\\.)*")";

// A word a line types back for the verb, as `controls` printed it, and
// whether the control's lines show it again after the line.
struct Typed {
  std::string word;
  std::function<bool(const std::vector<std::string>&)> shown;
};

// For choose and select the words come from the entry lines; for set, check and a slider's select,
// from the control's own line. Where nothing fits the verb the list is empty.
std::vector<Typed> WordsFor(const std::string& verb, const std::vector<std::string>& printed) {
  std::vector<Typed> words;
  if (printed.empty()) return words;
  std::smatch m;
  // An entry such as `    * 1 "Hole #2"` gives 1 for select and "Hole #2", quotes included, for
  // choose.
  const std::regex entry("^    [* ] ([0-9]+) (" + kQuoted + ")$");
  for (std::size_t i = 1; i < printed.size(); ++i)
    if (std::regex_match(printed[i], m, entry) && (verb == "choose" || verb == "select")) {
      // After the action the same entry must carry the star. The blank after the index keeps entry
      // 1 from passing for entry 10.
      const std::string marked = "    * " + m[1].str() + " ";
      words.push_back({verb == "choose" ? m[2].str() : m[1].str(), [i, marked](const std::vector<std::string>& now) {
                         return i < now.size() && now[i].rfind(marked, 0) == 0;
                       }});
    }
  // What the control's own line shows (a text, a state, a position) shows
  // the same again.
  const std::string own = printed[0];
  // The whole line is compared, so a mark that changed along with the value fails too.
  const auto same = [own](const std::vector<std::string>& now) { return !now.empty() && now[0] == own; };
  if (verb == "set" && std::regex_search(own, m, std::regex("^  [0-9]+ [a-z ]+? (" + kQuoted + ")")))
    words.push_back({m[1].str(), same});
  // A slider's line ending in " at 4" gives the word 4.
  if (verb == "select" && std::regex_search(own, m, std::regex(" at ([0-9]+)$"))) words.push_back({m[1].str(), same});
  // The blank in front keeps " checked" from being found within "unchecked".
  static const std::pair<const char*, const char*> kStates[] = {
      {" unchecked", "0"}, {" checked", "1"}, {" indeterminate", "2"}};
  for (const auto& [state, number] : kStates)
    if (verb == "check" && std::regex_search(own, std::regex(std::string(state) + "( |$)")))
      words.push_back({number, same});
  return words;
}

TEST_F(TypedBackTest, WhatControlsPrintsIsTakenBackByTheActionsThatSetIt) {
  const struct {
    const char* what;
    int id;
    const char* verb;
    const char* first;    // actions that move the control off what was printed
    const char* refused;  // the mark `controls` prints and the reason gives, or null
  } cases[] = {
      {"edit", 801, "set", "set 801 \"other\"", nullptr},
      {"read-only edit", 802, "set", "", "read-only"},
      {"disabled edit", 803, "set", "", "disabled"},
      {"drop-down combo: its text", 804, "set", "set 804 \"other\"", nullptr},
      {"drop-down combo", 804, "choose", "", nullptr},
      {"drop-down combo", 804, "select", "", nullptr},
      {"drop-down list", 805, "choose", "", nullptr},
      {"drop-down list", 805, "select", "", nullptr},
      {"image combo", 806, "choose", "", nullptr},
      {"image combo", 806, "select", "", nullptr},
      {"list", 807, "choose", "", nullptr},
      {"list", 807, "select", "", nullptr},
      {"multiple-selection list", 808, "choose", "", nullptr},
      {"list view", 809, "choose", "", nullptr},
      {"list view", 809, "select", "", nullptr},
      {"tabs", 810, "choose", "", nullptr},
      {"tabs", 810, "select", "", nullptr},
      {"slider", 811, "select", "select 811 9", nullptr},
      {"check box", 812, "check", "check 812 0", nullptr},
      {"three-state box", 813, "check", "check 813 0", nullptr},
      {"radio", 815, "check", "check 814 1", nullptr},
      {"disabled drop-down list", 816, "choose", "", "disabled"},
  };
  // The cases share one dialog and start from what earlier ones left, so the printed lines are
  // read anew for each.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.verb);
    const std::vector<std::string> before = Printed(c.id);
    ASSERT_FALSE(before.empty());
    if (c.refused) {
      EXPECT_NE(before[0].find(std::string(" ") + c.refused), std::string::npos) << before[0];
    }
    const std::vector<Typed> words = WordsFor(c.verb, before);
    // Without this, a printed form that no longer fits the patterns would pass with nothing tried.
    ASSERT_FALSE(words.empty()) << before[0];
    for (const Typed& typed : words) {
      std::string error;
      // Run again before each word. Without it, typing back a value the control already has would
      // pass even if the verb did nothing: the slider goes from 4 to 9 so that `select 811 4` has
      // something to undo.
      if (*c.first) {
        ASSERT_TRUE(Agent().Command(std::string("window \"All\" ") + c.first, &error)) << error;
      }
      const std::string line = "window \"All\" " + std::string(c.verb) + " " + std::to_string(c.id) + " " + typed.word;
      const bool taken = Agent().Command(line, &error);
      // The reason must name the mark the control's line shows, as in "is read-only".
      if (c.refused) {
        EXPECT_FALSE(taken) << line;
        EXPECT_NE(error.find(std::string("is ") + c.refused), std::string::npos) << line << ": " << error;
        continue;
      }
      ASSERT_TRUE(taken) << line << ": " << error;
      EXPECT_TRUE(typed.shown(Printed(c.id))) << line << " left:\n" << DescribeControls(dlg.m_hWnd);
    }
  }
}

// The entries `items` prints (ListItems) are the ones `controls` lists.
TEST_F(TypedBackTest, ItemsListsTheEntriesControlsPrints) {
  for (int id : {804, 805, 806, 807, 809, 810}) {
    std::vector<std::string> listed;
    // ListItems gives bare text, so NamePrinter adds the quotes and escapes that the words from
    // `controls` carry.
    for (const std::string& item : ListItems(FindControl(dlg.m_hWnd, id))) listed.push_back(NamePrinter::Text(item));
    std::vector<std::string> printed;
    for (const Typed& t : WordsFor("choose", Printed(id))) printed.push_back(t.word);
    EXPECT_EQ(printed, listed) << id;
  }
  // Pins the names themselves, as the comparison above would also hold for two lists wrong in the
  // same way.
  EXPECT_EQ((std::vector<std::string>{"(blank)", "Flatness", "(M)", "[image 3]"}),
            ListItems(FindControl(dlg.m_hWnd, 806)));
}

}  // namespace

}  // namespace test_typed_back
