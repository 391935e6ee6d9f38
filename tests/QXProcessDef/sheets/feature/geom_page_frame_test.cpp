// The geometry pages' library frame as the person at the screen meets it:
// groups and classes from the document's tolerance library, a linked
// class found by id in the page's own type, the lock, and what each choice
// hands to the owning sheet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/FrameResources.h"
#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxtest/procmodel.h"
#include "sheets/feature/CFeatHoleGeomPage.h"
#include "sheets/feature/FeaturePageResources.h"

namespace {

using namespace qx::sheets;
using qxtest::NameOf;

// A hole page whose owner is the test: it says whether the choice is
// locked and which class the feature links, and keeps what it is handed.
class OwnedHolePage : public CFeatHoleGeomPage {
 public:
  // Both settings are plain members read through the const overrides below, so a test sets them on
  // the page before Show, and the page sees them when it opens.
  bool locked = false;
  // The two numbers go out together through OwnerLibraryLink: 1 and 7 mean the feature is linked
  // to the class with id 7, 0 and 0 that it is not linked.
  int linked = 0;
  int libraryId = 0;
  std::vector<std::string> handed;  // names of the classes handed over; "(none)" for null

 protected:
  // The name is taken at the moment of the call and kept as text, not as a pointer, so a class
  // renamed later still appears here under the name it had when it was handed over.
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override {
    handed.push_back(NameOf(libraryClass));
    // Writes the page's members back over its controls. Text typed but not yet read into the
    // members would be lost here, and the typing test at the end relies on that to catch a page
    // that hands the class over too early.
    UpdateData(FALSE);  // as the sheet ends its library-entry operation
    return true;
  }
  bool OwnerLocksLibrary() const override { return locked; }
  bool OwnerLibraryLink(int* flag, int* id) const override {
    *flag = linked;
    *id = libraryId;
    return true;
  }
};

class GeomPageFrameTest : public ::testing::Test {
 protected:
  // Runs before a fixture object exists, so the classes are registered by the time the builders b
  // and lib are constructed as members. SetUp would come too late for them.
  static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses())); }
  // The page member is already constructed when this runs. The templates registered here are
  // therefore in place for the windows that Show creates, not for the page's constructor.
  void SetUp() override {
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    qx::afx::Agent().Reset();
  }
  // Made under the module's state, where its templates are.
  static std::unique_ptr<OwnedHolePage> NewPage() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return std::make_unique<OwnedHolePage>();
  }
  void TearDown() override {
    // The sheet's window goes first: it shows the page.
    if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
    // The sheet object still holds the raw pointer given to AddPage, so it goes while the page is
    // alive. The resources are unregistered last, under the same instance handle as in SetUp, when
    // no window made from them is left.
    sheet.reset();
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }

  // A class of the library under a group.
  CComPtr<IAPNode> HoleClass(IAPNode* group, const char* name, int id) {
    // An ordinary hole becomes a library class once the id is put on it. That id is what the page
    // compares with the feature's link, and what GetLibraryLink gives back for the node.
    auto node = lib.Hole(group, name, {0, 0, 0}, {0, 0, 1}, 1, 5);
    lib.LibraryClass(node, id);
    return node;
  }
  // The same as HoleClass but with a pin, so that a test can place a node of the wrong type under
  // an id or a name that a hole class also has.
  CComPtr<IAPNode> PinClass(IAPNode* group, const char* name, int id) {
    auto node = lib.Pin(group, name, {0, 0, 0}, {0, 0, 1}, 1, 5);
    lib.LibraryClass(node, id);
    return node;
  }
  // Shows the page in a sheet of its own, over a view with or without the
  // library document.
  void Show(bool withLibrary = true) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The page needs its view before Create, because opening it fills the lists from the view's
    // library. Without the library the view gets a null second document, which is the last row of
    // the opening test.
    ULONG handle = host.OpenView(b.document(), withLibrary ? lib.document() : nullptr);
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&page->m_spView));
    sheet = std::make_unique<CPropertySheet>("Hole Feature Properties");
    // AddPage takes a plain pointer and the fixture keeps ownership of the page, which is why the
    // page has to outlive the sheet.
    sheet->AddPage(page.get());
    ASSERT_TRUE(sheet->Create());
  }
  // The control's window must exist, so this helper and those below it work only between Show and
  // the destruction of the sheet.
  std::vector<std::string> Items(int id) { return qx::afx::ListItems(page->GetDlgItem(id)->GetSafeHwnd()); }
  std::string Text(int id) { return qx::afx::WindowText(page->GetDlgItem(id)->GetSafeHwnd()); }
  int Check(int id) { return static_cast<int>(page->IsDlgButtonChecked(id)); }
  bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  bool Choose(int id, const char* text) { return qx::afx::SelectControlString(*page, id, text); }

  qx::procmodel::Builder b;
  qx::procmodel::Builder lib{"Library"};
  qx::host::Host host;
  // Declared before the sheet, so that when the fixture is destroyed the sheet, which points at
  // the page, is destroyed first.
  std::unique_ptr<OwnedHolePage> page = NewPage();
  std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(GeomPageFrameTest, ALinkedHoleShowsItsGroupAndClassAmongTheHoleClasses) {
  auto g1 = lib.Part(nullptr, "Group 1", "g1.jt");
  auto g2 = lib.Part(nullptr, "Group 2", "g2.jt");
  PinClass(g1, "Pin seven", 7);  // same id, other type: never the hole's class
  HoleClass(g1, "Hole six", 6);
  auto seven = HoleClass(g1, "Hole seven", 7);
  // A third node with id 7, again a hole but in a later group. Group 1 is expected, so the first
  // hole class in library order wins when an id occurs twice.
  HoleClass(g2, "Elsewhere", 7);
  page->linked = 1;
  page->libraryId = 7;
  Show();
  EXPECT_EQ((std::vector<std::string>{"Group 1", "Group 2"}), Items(IDC_LIB_GROUP));
  EXPECT_EQ("Group 1", Text(IDC_LIB_GROUP));
  EXPECT_EQ((std::vector<std::string>{"Hole six", "Hole seven"}), Items(IDC_LIB_CLASS)) << "hole classes only";
  EXPECT_EQ("Hole seven", Text(IDC_LIB_CLASS));
  EXPECT_EQ(1, Check(IDC_LIB_USE));
  CComPtr<IUnknown> entry;
  EXPECT_EQ(S_OK, page->GetLibraryEntry(&entry));
  EXPECT_EQ("Hole seven", NameOf(entry));
  EXPECT_TRUE(page->handed.empty()) << "opening tells the sheet nothing";
}

TEST_F(GeomPageFrameTest, OpeningShowsWhatTheLinkAndTheLockAllow) {
  struct Case {
    int linked, libraryId;
    bool locked, library;
    // What the group combo should list. It is empty for the locked row although that row has a
    // library, so a locked page does not fill its lists.
    std::vector<std::string> groups;
    // The two radio buttons are given separately because both may be off, as in the locked row;
    // one value could not express that.
    int use, doNotUse;
    bool enabled;
    std::string groupText, classText;
    const char* edge;
  };
  // The page starts each row with the texts "given" and "given class". An empty expected text
  // therefore means that the page cleared it, as in the first three rows for the group, while the
  // last row shows that without a library both are left alone.
  const Case cases[] = {
      {1, 9, false, true, {"Zeta", "Alpha"}, 1, 0, true, "", "(class 9 is not in the library)",
       "an id only a pin class has: the link is said to be unresolved, the radio as given"},
      {0, 0, false, true, {"Zeta", "Alpha"}, 0, 1, true, "", "", "not linked: groups listed, Do Not Use"},
      {1, 7, true, true, {}, 0, 0, false, "", "", "a library class or pattern member: all locked"},
      {1, 7, false, false, {}, 1, 0, true, "given", "given class", "no library document: empty lists, the rest as given"},
  };
  for (const Case& c : cases) {
    // The old window and sheet must go before NewPage replaces the page they point to, in the same
    // order as in TearDown.
    if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
    sheet.reset();
    page = NewPage();
    // A fresh library for each row; otherwise the second row would already list Zeta and Alpha
    // twice.
    lib = qx::procmodel::Builder{"Library"};
    auto zeta = lib.Part(nullptr, "Zeta", "z.jt");  // kept in library order despite the sorted combo
    lib.Part(nullptr, "Alpha", "a.jt");
    HoleClass(zeta, "Hole seven", 7);
    PinClass(zeta, "Pin nine", 9);
    page->linked = c.linked;
    page->libraryId = c.libraryId;
    page->locked = c.locked;
    page->m_strGroup = "given";
    page->m_strClass = "given class";
    // Choice 0 is the Use button and 1 is Do Not Use. Starting from 0 shows that the page itself
    // moves the unlinked row to Do Not Use, while the unresolved link keeps Use as it was given.
    page->m_nLibraryChoice = 0;
    Show(c.library);
    EXPECT_EQ(c.groups, Items(IDC_LIB_GROUP)) << c.edge;
    EXPECT_TRUE(Items(IDC_LIB_CLASS).empty()) << c.edge;
    EXPECT_EQ(c.use, Check(IDC_LIB_USE)) << c.edge;
    EXPECT_EQ(c.doNotUse, Check(IDC_LIB_DO_NOT_USE)) << c.edge;
    EXPECT_EQ(c.groupText, page->m_strGroup.str()) << c.edge;
    EXPECT_EQ(c.classText, page->m_strClass.str()) << c.edge;
    for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS, IDC_LIB_USE, IDC_LIB_DO_NOT_USE})
      EXPECT_EQ(c.enabled, Enabled(id)) << c.edge << " control " << id;
    CComPtr<IUnknown> entry;
    // The return value is left aside because no row resolves to a class; what matters is that the
    // pointer stays null, also for the link to id 9, which the pin class alone has.
    page->GetLibraryEntry(&entry);
    EXPECT_EQ(nullptr, entry.p) << c.edge;
  }
}

TEST_F(GeomPageFrameTest, ChoosingAGroupListsItsClassesWithoutTellingTheSheet) {
  auto g1 = lib.Part(nullptr, "Twin", "t1.jt");
  auto g2 = lib.Part(nullptr, "Other", "o.jt");
  auto g3 = lib.Part(nullptr, "Twin", "t2.jt");
  HoleClass(g1, "First twin's", 1);
  HoleClass(g2, "B", 2);
  // Added after "B", so that library order and alphabetical order give different lists.
  HoleClass(g2, "A", 3);
  HoleClass(g3, "Second twin's", 4);
  Show();
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "Other"));
  EXPECT_EQ((std::vector<std::string>{"B", "A"}), Items(IDC_LIB_CLASS)) << "in library order";
  EXPECT_EQ(1, Check(IDC_LIB_DO_NOT_USE));
  EXPECT_EQ("", Text(IDC_LIB_CLASS));
  EXPECT_TRUE(page->handed.empty());
  // Picked by index because both groups are called "Twin" and a choice by text could not reach the
  // second. Index 2 is g3, yet the page looks the group up by its name and so finds g1.
  ASSERT_TRUE(qx::afx::SelectControlIndex(*page, IDC_LIB_GROUP, 2));
  EXPECT_EQ((std::vector<std::string>{"First twin's"}), Items(IDC_LIB_CLASS))
      << "of two groups with one name, the first gives the classes";
}

TEST_F(GeomPageFrameTest, ChoosingAClassHandsTheHoleClassOfThatNameToTheSheet) {
  auto g = lib.Part(nullptr, "Shared", "s.jt");
  PinClass(g, "Same name", 1);  // first in the group, but no hole class
  HoleClass(g, "Same name", 2);
  HoleClass(g, "Other", 3);
  Show();
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "Shared"));
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "Same name"));
  // The pin class would have left the same name here, so this line alone cannot tell which node
  // was handed over. The type and the id 2 checked below settle it.
  EXPECT_EQ((std::vector<std::string>{"Same name"}), page->handed);
  EXPECT_EQ(1, Check(IDC_LIB_USE));
  CComPtr<IUnknown> entry;
  page->GetLibraryEntry(&entry);
  EXPECT_TRUE(qxtest::As<IAPHoleFeature>(entry.p)) << "the hole class, not the pin class listed before it";
  CComPtr<IAPFeature3> f = qxtest::As<IAPFeature3>(entry.p);
  long flag = 0;
  int id = 0;
  f->GetLibraryLink(&flag, &id);
  EXPECT_EQ(2, id);
}

TEST_F(GeomPageFrameTest, ANameWithoutAClassOfThePageTypeHandsOnNothing) {
  auto g = lib.Part(nullptr, "G", "g.jt");
  HoleClass(g, "Kept", 1);
  auto gone = HoleClass(g, "Renamed", 2);
  Show();
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "G"));
  // A valid choice comes first, so that there is an earlier class the page could wrongly keep when
  // the next choice finds nothing.
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "Kept"));
  // The library changes under the open page: the listed name is no hole
  // class any more.
  qxtest::As<IAPElement>(gone.p)->SetName("Something else");
  // No messages are pumped after the renaming, so the combo still offers the old name and the page
  // has to notice the miss when it looks the class up.
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "Renamed"));
  EXPECT_EQ((std::vector<std::string>{"Kept"}), page->handed) << "the sheet is not told";
  CComPtr<IUnknown> entry;
  page->GetLibraryEntry(&entry);
  EXPECT_EQ(nullptr, entry.p) << "the earlier class is not handed on";
  EXPECT_EQ(1, Check(IDC_LIB_DO_NOT_USE));
}

// The library changes under the open page (another file opened, a class
// renamed or deleted): once the change is over the lists show the library
// as it is, and a chosen class that left it is chosen no longer, as after
// the choice of another group; the sheet is not told.
TEST_F(GeomPageFrameTest, TheListsFollowTheLibraryAndAChosenClassThatLeftItIsChosenNoLonger) {
  auto kept = lib.Part(nullptr, "Kept", "k.jt");
  auto going = lib.Part(nullptr, "Going", "g.jt");
  HoleClass(kept, "K", 1);
  auto chosen = HoleClass(going, "Chosen", 2);
  HoleClass(going, "Other", 3);
  Show();
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "Going"));
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "Chosen"));
  ASSERT_EQ((std::vector<std::string>{"Chosen"}), page->handed);
  // The steps act on one open page, one after the other, so each row's expectation includes the
  // changes of the rows before it.
  IAPDocument* library = lib.document();
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> groups;
    std::string group;
    std::vector<std::string> classes;
    std::string cls;
    int use;
    // The name of the entry the page should give, or "(none)", which is NameOf's text for a null
    // pointer.
    const char* entry;
  };
  // In the second step the entry follows the renamed node, so the page holds the class itself and
  // not the name it was chosen by. The third step takes the class but keeps the group "Going"
  // chosen, with "Other" still listed; the fourth takes the group and empties the class list with
  // it.
  const Step steps[] = {
      {"a group added", [&] { lib.Part(nullptr, "Added", "a.jt"); }, {"Kept", "Going", "Added"}, "Going",
       {"Chosen", "Other"}, "Chosen", 1, "Chosen"},
      {"the chosen class renamed", [&] { qxtest::As<IAPElement>(chosen.p)->SetName("Renamed"); },
       {"Kept", "Going", "Added"}, "Going", {"Renamed", "Other"}, "Renamed", 1, "Renamed"},
      {"the chosen class deleted", [&] { library->DeleteNodeFromProcess(chosen); }, {"Kept", "Going", "Added"},
       "Going", {"Other"}, "", 0, "(none)"},
      {"its group deleted", [&] { library->DeleteNodeFromProcess(going); }, {"Kept", "Added"}, "", {}, "", 0,
       "(none)"},
  };
  for (const Step& s : steps) {
    s.change();
    // The lists are brought up to date through a message, not inside the change itself, so they
    // can be compared only after the queue has run.
    qx::afx::PumpMessages();
    EXPECT_EQ(s.groups, Items(IDC_LIB_GROUP)) << s.what;
    EXPECT_EQ(s.group, Text(IDC_LIB_GROUP)) << s.what;
    EXPECT_EQ(s.classes, Items(IDC_LIB_CLASS)) << s.what;
    EXPECT_EQ(s.cls, Text(IDC_LIB_CLASS)) << s.what;
    EXPECT_EQ(s.use, Check(IDC_LIB_USE)) << s.what;
    // Exactly one button is on after each step: a use of 1 asks for 0 here, and 0 asks for 1.
    EXPECT_EQ(1 - s.use, Check(IDC_LIB_DO_NOT_USE)) << s.what;
    CComPtr<IUnknown> entry;
    page->GetLibraryEntry(&entry);
    EXPECT_EQ(s.entry, NameOf(entry)) << s.what;
    EXPECT_EQ((std::vector<std::string>{"Chosen"}), page->handed) << s.what << ": the sheet is not told";
  }
}

// A choice made before the lists caught up with the library: a group or
// class that left it is refused with the reason, and the lists follow.
TEST_F(GeomPageFrameTest, AGroupOrClassThatLeftTheLibraryIsRefusedWithTheReason) {
  auto kept = lib.Part(nullptr, "Kept", "k.jt");
  auto cut = lib.Part(nullptr, "Cut", "c.jt");
  HoleClass(kept, "K", 1);
  HoleClass(cut, "Held", 2);
  Show();
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "Cut"));
  CComPtr<IAPNode> root;
  // The parent is fetched while the group still has one; it is needed below to put the group back.
  lib.document()->GetParent(cut, 0, &root);
  ASSERT_EQ(S_OK, lib.document()->RemoveChild(root, cut));
  // The answer is queued before the choice, because the warning opens inside the choice and has to
  // be answered there.
  qx::afx::Agent().AnswerMessageBox(IDOK);
  // Chosen without pumping messages first, so the class combo still offers "Held" although its
  // group has left the document.
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "Held"));
  ASSERT_FALSE(qx::afx::Agent().Shown().empty());
  EXPECT_EQ("Warning", qx::afx::Agent().Shown().back().caption);
  EXPECT_EQ("The class \"Held\" is no longer in the tolerance library.", qx::afx::Agent().Shown().back().text);
  EXPECT_TRUE(page->handed.empty());
  // The group list is already right without a pump: the refusal itself refreshes the lists.
  EXPECT_EQ((std::vector<std::string>{"Kept"}), Items(IDC_LIB_GROUP));
  CComPtr<IUnknown> entry;
  page->GetLibraryEntry(&entry);
  EXPECT_EQ(nullptr, entry.p);

  // The group is put back and the queue run, so that the second half starts from matching lists.
  // Then the group is deleted and chosen before the lists can follow.
  ASSERT_EQ(S_OK, lib.document()->AddChild(root, cut));
  qx::afx::PumpMessages();
  ASSERT_EQ((std::vector<std::string>{"Kept", "Cut"}), Items(IDC_LIB_GROUP));
  ASSERT_EQ(S_OK, lib.document()->DeleteNodeFromProcess(cut));
  // Without this the check for a shown box could pass on the first half's warning.
  qx::afx::Agent().ClearShown();
  qx::afx::Agent().AnswerMessageBox(IDOK);
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "Cut"));
  ASSERT_FALSE(qx::afx::Agent().Shown().empty());
  EXPECT_EQ("The group \"Cut\" is no longer in the tolerance library.", qx::afx::Agent().Shown().back().text);
  EXPECT_EQ((std::vector<std::string>{"Kept"}), Items(IDC_LIB_GROUP));
  EXPECT_TRUE(Items(IDC_LIB_CLASS).empty());
  EXPECT_TRUE(page->handed.empty());
}

TEST_F(GeomPageFrameTest, UseNeedsAGroupAndAClassAndDoNotUseGivesTheClassUp) {
  auto g = lib.Part(nullptr, "G", "g.jt");
  HoleClass(g, "C", 1);
  Show();
  qx::afx::Agent().AnswerMessageBox(IDOK);
  // Nothing is chosen yet, so the page warns and puts the radio back to Do Not Use.
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_LIB_USE, 1));
  ASSERT_FALSE(qx::afx::Agent().Shown().empty());
  const auto& box = qx::afx::Agent().Shown().back();
  EXPECT_EQ("Warning", box.caption);
  EXPECT_EQ("Please choose Group and Class first.\nThen this button will be automatically checked.", box.text);
  EXPECT_EQ(1, Check(IDC_LIB_DO_NOT_USE));

  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "G"));
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "C"));
  ASSERT_TRUE(qx::afx::SetControlCheck(*page, IDC_LIB_DO_NOT_USE, 1));
  // Giving the class up reaches the owner as a second call with a null pointer, recorded as
  // "(none)".
  EXPECT_EQ((std::vector<std::string>{"C", "(none)"}), page->handed);
  EXPECT_EQ("", Text(IDC_LIB_GROUP));
  EXPECT_TRUE(Items(IDC_LIB_CLASS).empty());
  EXPECT_EQ(1, page->m_nLibraryChoice);
  CComPtr<IUnknown> entry;
  page->GetLibraryEntry(&entry);
  EXPECT_EQ("C", NameOf(entry)) << "the class stays with the page; the radio says it is not used";
}

TEST_F(GeomPageFrameTest, TypingIntoTheCombosIsUndoneAtOnceAndTheOtherFieldsKeepTheirs) {
  auto g = lib.Part(nullptr, "G", "g.jt");
  HoleClass(g, "C", 1);
  page->m_strName = "Hole 1";
  Show();
  ASSERT_TRUE(Choose(IDC_LIB_GROUP, "G"));
  // Typed before the combos are disturbed: undoing the text in a combo must not write old member
  // values over this field.
  ASSERT_TRUE(qx::afx::SetControlText(*page, IDC_GEOM_NAME, "Renamed"));
  // A combo goes back to the last real choice: the group to "G", and the class to an empty text,
  // since no class is chosen yet.
  ASSERT_TRUE(qx::afx::SetControlText(*page, IDC_LIB_GROUP, "typed"));
  EXPECT_EQ("G", Text(IDC_LIB_GROUP));
  ASSERT_TRUE(qx::afx::SetControlText(*page, IDC_LIB_CLASS, "typed"));
  EXPECT_EQ("", Text(IDC_LIB_CLASS));
  EXPECT_EQ("Renamed", Text(IDC_GEOM_NAME));
  ASSERT_TRUE(qx::afx::SetControlText(*page, IDC_GEOM_DESCRIPTION, "typed before the class"));
  // The owner answers this choice with UpdateData(FALSE). The description survives only if the
  // page reads its controls into its members before it hands the class over.
  ASSERT_TRUE(Choose(IDC_LIB_CLASS, "C"));
  EXPECT_EQ("typed before the class", Text(IDC_GEOM_DESCRIPTION)) << "the sheet shows the members again";
  EXPECT_EQ("Renamed", page->m_strName.str());
}

TEST_F(GeomPageFrameTest, LongNamesAreReadWhole) {
  // Both names are longer than 256 characters, so a reader with a fixed buffer of that size would
  // cut them.
  const std::string group(300, 'g');
  const std::string name(400, 'c');
  auto g = lib.Part(nullptr, group.c_str(), "g.jt");
  HoleClass(g, name.c_str(), 5);
  page->linked = 1;
  page->libraryId = 5;
  Show();
  EXPECT_EQ(group, Text(IDC_LIB_GROUP));
  EXPECT_EQ(name, Text(IDC_LIB_CLASS));
  CComboBox* combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_LIB_CLASS));
  // At least six pixels for each of the 400 characters, which makes 2400.
  EXPECT_GE(combo->GetDroppedWidth(), 400 * 6) << "the drop-down fits the name";
}

}  // namespace
