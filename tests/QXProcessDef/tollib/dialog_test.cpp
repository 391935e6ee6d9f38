// The library window's tree: filling in document order, the unique-name and
// child rules, the document's events, the changed flag and the menus.
#include <cstring>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "tollib/TolLibSheets.h"
#include "tollib_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

// Drives the library window over a model document and reads back what the user would see. A test
// builds its library through lib, calls Open and then Show, and addresses items by their path of
// labels. Edits go in as menu commands or straight through the document, whose events have to
// bring the tree up to date. Message boxes and menus are not displayed for a person but logged by
// the Agent, so a test clears that log before the step it wants to examine.
class TolLibDialogTest : public TolLibTest {
 protected:
  // Two groups; holes with a size and a position tolerance; a pattern of
  // pins with a member and a point.
  void BuildLibrary() {
    // The second argument of MakeClass is the class id and the third marks the default. Holes
    // therefore use ids 1 and 2, with M6 as their default, while the pin has id 1 and no mark. The
    // id and default tests below count on these numbers.
    IAPNode* root = lib->root();
    holes = lib->Part(root, "Holes");
    m6 = lib->Hole(holes, "M6", {0, 0, 0}, {0, 0, 1}, 3.2, 10);
    lib->SizeTolerance(m6, "Size", 6.4, 6.6);
    lib->GdtTolerance(m6, "Position", 10, 0.2);
    MakeClass(m6, 1, true);
    m8 = lib->Hole(holes, "M8", {0, 0, 0}, {0, 0, 1}, 4.2, 10);
    MakeClass(m8, 2);
    pins = lib->Part(root, "Pins");
    pattern = lib->Pattern(pins, "Row", 1);
    member = lib->Pin(pattern, "Member", {0, 0, 0}, {0, 0, 1}, 2, 5);
    MakeClass(member, 1);
    lib->Point(pattern, "Tip", {0, 0, 0}, {0, 0, 1});
  }
  // The log keeps entries since the last ClearShown, in the order shown, so the caller has to
  // clear it first if earlier boxes must not count.
  std::vector<qx::afx::ShownEvent> Shown(ShownKind kind) const {
    std::vector<qx::afx::ShownEvent> out;
    for (const auto& e : Agent().Shown())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // The menu an item shows, dismissed.
  std::vector<std::string> MenuOf(CTolLibDialog* d, const std::string& path) {
    // Cleared first because the loop below returns the first popup menu in the log, which has to
    // be the one from this click.
    Agent().ClearShown();
    Agent().ChoosePopupCommand(0);
    HTREEITEM item = Item(d, path);
    EXPECT_TRUE(item) << path;
    // A missing item and a failed click both give an empty list, which StateOf then reports as
    // "absent" for whatever id is asked.
    if (!item || !qx::afx::ClickTreeItem(d->Tree()->m_hWnd, item, true)) return {};
    for (const auto& e : Agent().Shown())
      if (e.kind == ShownKind::PopupMenu) return e.lines;
    return {};
  }

  CComPtr<IAPNode> holes, m6, m8, pins, pattern, member;
};

// Finds the first menu line carrying the command id in square brackets and returns the word in
// parentheses after it. "Paste [33045] (grayed)" gives "grayed", "Paste [33045]" without
// parentheses gives "enabled", and an id found on no line gives "absent".
std::string StateOf(const std::vector<std::string>& lines, UINT id) {
  const std::string tag = "[" + std::to_string(id) + "]";
  for (const std::string& l : lines) {
    size_t at = l.find(tag);
    if (at == std::string::npos) continue;
    size_t open = l.find('(', at);
    return open == std::string::npos ? "enabled" : l.substr(open + 1, l.find(')', open) - open - 1);
  }
  return "absent";
}

TEST_F(TolLibDialogTest, FillsTheTreeInDocumentOrderWithTolerancesAndTheDefaultBold) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_EQ(TreeText(d),
            "Tolerance Library\n"
            "  Holes\n"
            "    M6 (default)\n"
            "      Size\n"
            "      Position\n"
            "    M8\n"
            "  Pins\n"
            "    Row\n"
            "      Member\n"
            "      Tip\n");
  CComPtr<IAPFeature> m6Feature = qxtest::As<IAPFeature>(m6.p);
  // Both sides are taken to IUnknown because COM promises one pointer per object for that
  // interface alone; pointers to two other interfaces of the same object may differ.
  EXPECT_EQ(qxtest::As<IUnknown>(d->DefaultClass(51)).p, qxtest::As<IUnknown>(m6Feature.p).p);
  // The pin class was made without the default mark, so its kind has no default even though a
  // class of that kind exists.
  EXPECT_EQ(d->DefaultClass(50), nullptr);
  // Every item carries state image 1; a group its part image.
  HTREEITEM group = Item(d, "Tolerance Library/Holes");
  EXPECT_EQ(d->Tree()->GetItemState(group, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  int image = -1, selected = -1;
  d->Tree()->GetItemImage(group, image, selected);
  EXPECT_EQ(image, 3);
  // Only the root shows: the dialog expands nothing itself.
  EXPECT_FALSE(d->Tree()->GetItemState(Item(d, "Tolerance Library"), TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(TolLibDialogTest, AFixtureGroupShowsTheFixtureImage) {
  lib->Fixture(lib->root(), "Jig");
  Open();
  CTolLibDialog* d = Show();
  int image = -1, selected = -1;
  d->Tree()->GetItemImage(Item(d, "Tolerance Library/Jig"), image, selected);
  EXPECT_EQ(image, 2);
  EXPECT_EQ(selected, 2);
}

// Ids of a library already in the document when the dialog starts are not
// handed out again, whatever the counters said.
TEST_F(TolLibDialogTest, TheFirstFillRaisesTheCountersPastTheIdsItFinds) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  std::uint32_t id = 0;
  // The highest hole id in the library is 2, so 3 comes next. The pins stand at 1 and give 2, and
  // kind 54 has no class here and starts at 1.
  ASSERT_TRUE(d->NextClassId(51, &id));
  EXPECT_EQ(id, 3u);
  ASSERT_TRUE(d->NextClassId(50, &id));
  EXPECT_EQ(id, 2u);
  ASSERT_TRUE(d->NextClassId(54, &id));
  EXPECT_EQ(id, 1u);
  // Later additions leave the counters to their owners.
  CComPtr<IAPNode> late = lib->Hole(holes, "Late", {0, 0, 0}, {0, 0, 1}, 1, 1);
  // The hole got its id after the window had already seen it arrive. Taking it out and adding it
  // again makes it come in as a class that carries id 90.
  MakeClass(late, 90);
  library->RemoveChild(holes, late);
  library->AddChild(holes, late);
  // A class id in use is never drawn again, however it came.
  ASSERT_TRUE(d->NextClassId(51, &id));
  // The last hole id drawn was 3, so plain counting would give 4. The draw has to go past the 90
  // now in the library.
  EXPECT_EQ(id, 91u);
}

// A library closed without saving forgets its counters, but the process
// features linked to its classes keep their ids: the next library draws
// above every linked id of every open process document.
struct LinkCase {
  const char* name;
  long flag;               // of the link
  int id;                  // of the link
  bool otherView;          // the linked feature is in a second open document
  std::uint32_t hole, pin;  // the ids then drawn
};

class TolLibIdsTest : public TolLibDialogTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(TolLibIdsTest, NewIdsAreDrawnAboveEveryLinkOfTheOpenProcessDocuments) {
  const LinkCase& c = GetParam();
  qx::procmodel::Builder other("Other");
  // The second builder exists in every case, but its document counts as open only once OpenView is
  // called for it below. Otherwise the linked feature goes into the fixture's own process
  // document.
  qx::procmodel::Builder& holder = c.otherView ? other : *process;
  CComPtr<IAPNode> part = holder.Part(nullptr, "Plate");
  LinkFeature(holder.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 2, 5), c.flag, c.id);
  if (c.otherView) {
    documents.emplace_back(other.document());
    // The library window is opened after this, so the second document is already among the open
    // ones when the ids are drawn.
    host->OpenView(other.document(), NewLibraryDocument(), {});
  }
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  std::uint32_t hole = 0, pin = 0, counter = 0;
  ASSERT_TRUE(d->NextClassId(51, &hole));
  ASSERT_TRUE(d->NextClassId(50, &pin));
  EXPECT_EQ(c.hole, hole);
  EXPECT_EQ(c.pin, pin);
  // What the file then saves as the hole count covers the id drawn.
  ASSERT_TRUE(d->GetClassCounter(51, &counter));
  EXPECT_EQ(hole, counter);
}

// The library holds no classes here, so the links alone decide. A hole linked to id 7 makes the
// next hole id 8, and one linked to 12 in the other document makes it 13. With flag 0 the id 9 is
// ignored and counting starts at 1. The pin id is 1 in all three cases, since a hole's link must
// not move the pin counter.
INSTANTIATE_TEST_SUITE_P(Links, TolLibIdsTest,
                         ::testing::Values(LinkCase{"own", 1, 7, false, 8, 1}, LinkCase{"other", 1, 12, true, 13, 1},
                                           LinkCase{"unlinked", 0, 9, false, 1, 1}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(TolLibDialogTest, MakesTheRootOfALibraryWithout) {
  // The library without a root has to be in place before Open, since the window makes the missing
  // root while it starts.
  library = NewLibraryDocument(false);
  lib.reset();
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_EQ(TreeText(d), "Tolerance Library\n");
  CComPtr<IAPPointerList> roots;
  QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                      reinterpret_cast<void**>(&roots));
  // The document itself is asked for its roots, because a root that existed in the tree alone
  // would look the same in TreeText.
  library->GetRoots(roots);
  int count = 0;
  roots->GetLength(&count);
  EXPECT_EQ(count, 1) << "the new root is the document's, so what is added under it is saved";
  EXPECT_EQ(StateOf(MenuOf(d, "Tolerance Library"), 33037), "enabled");
}

TEST_F(TolLibDialogTest, AConstructionThatStopsStillOpensEmpty) {
  // MFC looks up dialog templates in the current module state, so the state is switched to this
  // module before Create loads the dialog's resource.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* d = new CTolLibDialog(nullptr, nullptr, nullptr);
  ASSERT_TRUE(d->Create(CTolLibDialog::IDD, nullptr));
  EXPECT_EQ(d->LibraryDocument(), nullptr);
  EXPECT_EQ(TreeText(d), "");
  // The Add Group command is sent with no item and no document behind the window; it has to return
  // without touching either.
  d->DispatchCommand(nullptr, 33037);
  d->DestroyWindow();
}

TEST_F(TolLibDialogTest, AddGroupNamesOnTheNameAsGiven) {
  Open();
  CTolLibDialog* d = Show();
  // The first group takes the plain name, the second finds it used and takes _1, and the third
  // takes _2.
  for (int i = 0; i < 3; ++i) Command(d, "Tolerance Library", 33037);
  EXPECT_EQ(TreeText(d), "Tolerance Library\n  Feature Group\n  Feature Group_1\n  Feature Group_2\n");
  // A renamed first group frees its name for the next one.
  CComPtr<IAPElement> first = qxtest::As<IAPElement>(d->ItemData(Item(d, "Tolerance Library/Feature Group"))->element);
  first->SetName("Bolts");
  Command(d, "Tolerance Library", 33037);
  EXPECT_EQ(TreeText(d), "Tolerance Library\n  Bolts\n  Feature Group_1\n  Feature Group_2\n  Feature Group\n");
  Command(d, "Tolerance Library", 33037);
  // With the plain name, _1 and _2 all in use again, the next free suffix is 3.
  EXPECT_NE(Item(d, "Tolerance Library/Feature Group_3"), nullptr);
}

// siblings are the groups already under the root, name is the one asked for and unique is what the
// rule has to turn it into.
struct NameCase {
  std::vector<const char*> siblings;
  const char* name;
  const char* unique;
};

class UniqueNames : public TolLibDialogTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(UniqueNames, TakeTheLowestFreeSuffixOnTheWholeName) {
  for (const char* s : GetParam().siblings) lib->Part(lib->root(), s);
  Open();
  CTolLibDialog* d = Show();
  std::string name = GetParam().name;
  // The name is changed in place, and the call succeeds as well when the name was free and stays
  // as it was.
  ASSERT_TRUE(d->MakeUniqueName(Item(d, "Tolerance Library"), &name));
  EXPECT_EQ(name, GetParam().unique);
}

// NameCase stores bare character pointers, so the strings behind them have to live as long as the
// test table. The suffixed name is 302 characters long and has to come back whole.
const std::string kLong(300, 'x');
const std::string kLongSuffixed = kLong + "_1";
// A gap is filled first: with A and A_2 taken, A becomes A_1. A suffix already in the name is not
// counted up but treated as part of it, so a second A_1 becomes A_1_1 and not A_2. Case matters,
// so a sibling "a" leaves "A" free.
INSTANTIATE_TEST_SUITE_P(
    Names, UniqueNames,
    ::testing::Values(NameCase{{}, "A", "A"}, NameCase{{"A"}, "A", "A_1"}, NameCase{{"A", "A_1"}, "A", "A_2"},
                      NameCase{{"A", "A_2"}, "A", "A_1"}, NameCase{{"A_1"}, "A_1", "A_1_1"},
                      NameCase{{"a"}, "A", "A"}, NameCase{{kLong.c_str()}, kLong.c_str(), kLongSuffixed.c_str()}));

TEST_F(TolLibDialogTest, RefusesAClassUnderTheRootNamingBothKindsAndKeepsTheNewName) {
  BuildLibrary();
  // The hole has two problems at once: its name is that of the group, and its kind may not stand
  // under the root. The name is settled first, which is why the message speaks of Holes_1.
  lib->Hole(lib->root(), "Holes", {0, 0, 0}, {0, 0, 1}, 1, 1);
  // Must come before Open, because the box appears while the tree is being filled.
  Agent().ClearShown();
  Open();
  CTolLibDialog* d = Show();
  std::vector<qx::afx::ShownEvent> boxes = Shown(ShownKind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Cannot add Holes_1. A Feature cannot be a child of a Tolerance Library ");
  EXPECT_EQ(boxes[0].flags, 0x2030u);
  EXPECT_EQ(Item(d, "Tolerance Library/Holes_1"), nullptr);
  // The refused element keeps the name the rule gave it.
  CComPtr<IAPNode> stray;
  // Index 2 is the hole, after the groups Holes and Pins; being refused a tree item did not remove
  // it from the document.
  lib->root()->GetChild(2, &stray);
  EXPECT_EQ(qxtest::NameOf(stray), "Holes_1");
}

TEST_F(TolLibDialogTest, RelabelsOnlyOnAChangeOfTheElementsOwnData) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  CComPtr<IAPElement> element = qxtest::As<IAPElement>(m8.p);
  element->SetName("M8 coarse");
  EXPECT_NE(Item(d, "Tolerance Library/Holes/M8 coarse"), nullptr);
  // A name changed behind the tree's back shows only with the IAPElement event.
  element->SetName("M8 fine");
  d->Notify(1, element, sizeof(IID), reinterpret_cast<const unsigned char*>(&IID_IAPFeature));
  EXPECT_NE(Item(d, "Tolerance Library/Holes/M8 fine"), nullptr);
  HTREEITEM item = Item(d, "Tolerance Library/Holes/M8 fine");
  // A label planted by hand shows whether an event relabels: it survives an event that is ignored
  // and is overwritten by one that counts. The three calls below each miss one condition: the
  // interface id is another one, the data is 8 bytes instead of a whole IID, or the event code is
  // 2 instead of 1.
  d->Tree()->SetItemText(item, "stale");
  d->Notify(1, element, sizeof(IID), reinterpret_cast<const unsigned char*>(&IID_IAPFeature));
  d->Notify(1, element, 8, reinterpret_cast<const unsigned char*>(&IID_IAPElement));
  d->Notify(2, element, sizeof(IID), reinterpret_cast<const unsigned char*>(&IID_IAPElement));
  EXPECT_EQ(std::string(d->Tree()->GetItemText(item)), "stale");
  d->Notify(1, element, sizeof(IID), reinterpret_cast<const unsigned char*>(&IID_IAPElement));
  EXPECT_EQ(std::string(d->Tree()->GetItemText(item)), "M8 fine");
}

TEST_F(TolLibDialogTest, RemovalEventsTakeTheSubtreeWithItsRecordsAndReferences) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  ASSERT_NE(d->FindItem(51, qxtest::As<IAPElement>(m6.p)), nullptr);
  // Release returns the count that remains, so an AddRef and Release pair reads the number of
  // references without changing it.
  m6->AddRef();
  const ULONG before = m6->Release();
  // Deleting the group has to clear the records of what lies below it too. The fixture's own
  // pointers keep the nodes alive, so the lookup and the count afterwards still work on valid
  // objects.
  library->DeleteNodeFromProcess(holes);
  EXPECT_EQ(TreeText(d), "Tolerance Library\n  Pins\n    Row\n      Member\n      Tip\n");
  EXPECT_EQ(d->FindItem(51, qxtest::As<IAPElement>(m6.p)), nullptr);
  m6->AddRef();
  EXPECT_LT(m6->Release(), before) << "the item's reference on the class is released";
  // An added subtree comes under its parent's item, whole.
  library->AddChild(lib->root(), holes);
  EXPECT_NE(Item(d, "Tolerance Library/Holes/M6/Position"), nullptr);
}

// The library differs from its file when what a save writes does: an edit
// made through the document as one made by a command, and an edit undone
// no longer. Opening a sheet, and a paste of nothing, change nothing.
TEST_F(TolLibDialogTest, TheLibraryDiffersWhenWhatASaveWritesDoes) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  EXPECT_FALSE(d->LibraryDiffers()) << "the library the window opened on is its file's";
  qxtest::As<IAPElement>(m8.p)->SetName("Renamed");
  EXPECT_TRUE(d->LibraryDiffers());
  qxtest::As<IAPElement>(m8.p)->SetName("M8");
  EXPECT_FALSE(d->LibraryDiffers()) << "an edit undone";
  Command(d, "Tolerance Library", 33045);  // paste of nothing
  SetTolLibSheetOpener([](const TolLibSheetRequest&) { return nullptr; });
  Command(d, "Tolerance Library/Holes/M6", 33061);
  SetTolLibSheetOpener(nullptr);
  EXPECT_FALSE(d->LibraryDiffers()) << "a sheet opened changes nothing";
  library->RemoveChild(pins, pattern);
  EXPECT_TRUE(d->LibraryDiffers());
}

TEST_F(TolLibDialogTest, PasteAndInsertAreGrayedWithAnEmptyClipboard) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  for (const char* path : {"Tolerance Library", "Tolerance Library/Holes", "Tolerance Library/Holes/M6"}) {
    const std::vector<std::string> lines = MenuOf(d, path);
    // Paste, Insert Before and Insert After. "absent" is accepted because the root's menu has no
    // Insert and a class's menu has no Paste.
    for (UINT id : {33045u, 33068u, 33069u}) {
      const std::string state = StateOf(lines, id);
      EXPECT_TRUE(state == "grayed" || state == "absent") << path << " " << id << " " << state;
    }
  }
  // Copy fills the clipboard, after which the same commands have to be enabled. A tolerance offers
  // Properties whatever the clipboard holds.
  Command(d, "Tolerance Library/Holes", 33044);
  EXPECT_EQ(StateOf(MenuOf(d, "Tolerance Library"), 33045), "enabled");
  EXPECT_EQ(StateOf(MenuOf(d, "Tolerance Library/Holes/M6"), 33068), "enabled");
  EXPECT_EQ(StateOf(MenuOf(d, "Tolerance Library/Holes/M6/Size"), 33061), "enabled");
}

struct MenuTextCase {
  const char* path;
  std::vector<std::string> lines;
};

class MenuTexts : public TolLibDialogTest, public ::testing::WithParamInterface<MenuTextCase> {};

TEST_P(MenuTexts, ShowTheItemsOfTheItemsKind) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  // Paste and Insert follow whether something is held, not whether it would fit: the root's menu
  // shows Paste enabled although a class cannot stand under the root.
  Command(d, "Tolerance Library/Holes/M8", 33044);  // something to paste: nothing grayed
  EXPECT_EQ(MenuOf(d, GetParam().path), GetParam().lines);
}

// Each line is the label with its command id in brackets; two leading spaces mark an entry of the
// submenu named above, and "----" is a separator. The whole list is compared, so a changed order
// or a lost separator fails as well.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuTexts,
    ::testing::Values(
        MenuTextCase{"Tolerance Library",
                     {"Paste [33045]", "----", "Add Group [33037]", "----", "Open [33073]", "Save [33076]",
                      "Save As [33075]", "----", "Import [33074]", "Export [33038]", "----"}},
        MenuTextCase{"Tolerance Library/Holes",
                     {"Cut [33053]", "Copy [33044]", "Paste [33045]", "Insert", "  Before [33068]", "  After [33069]",
                      "Delete [33057]", "----", "Add", "  Pin [33046]", "  Hole [33047]", "  Plane [33048]",
                      "  Point [33049]", "  Tab [33050]", "  Slot [33051]", "----", "Create/Edit Datums [33067]",
                      "----", "Properties ... [33061]"}},
        MenuTextCase{"Tolerance Library/Holes/M6",
                     {"Copy [33044]", "Insert", "  Before [33068]", "  After [33069]", "Delete [33057]", "----",
                      "Set as Default [33059]", "----", "Properties ... [33061]"}},
        MenuTextCase{"Tolerance Library/Holes/M6/Size", {"Properties ... [33061]"}}));

TEST_F(TolLibDialogTest, ARightClickSelectsItsItemAndBesideItShowsNothing) {
  BuildLibrary();
  Open();
  CTolLibDialog* d = Show();
  // Called for its right click alone; the returned menu is not needed.
  MenuOf(d, "Tolerance Library/Holes");
  EXPECT_EQ(d->Tree()->GetSelectedItem(), Item(d, "Tolerance Library/Holes"));
  Agent().ClearShown();
  // The indentation of the group's row.
  RECT row{};
  // FALSE asks for the rectangle of the whole row rather than of the label, so two pixels in from
  // its left edge lies in the indentation, beside the text.
  d->Tree()->GetItemRect(Item(d, "Tolerance Library/Holes"), &row, FALSE);
  qx::afx::RightClick(d->Tree()->m_hWnd, row.left + 2, row.top + 2);
  EXPECT_TRUE(Shown(ShownKind::PopupMenu).empty());
}

}  // namespace
