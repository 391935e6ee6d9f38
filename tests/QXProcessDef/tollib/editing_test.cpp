// Editing the library: the clipboard (cut, copy, paste, insert), copied ids
// and frames, the default class, delete and the sheets the commands open.
#include <cstdint>
#include <string>
#include <vector>

#include "sheets/part/CPartDialog.h"
#include "tollib/TolLibSheets.h"
#include "tollib_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

// Runs the editing commands of the library window on one prepared library and checks document,
// tree and clipboard after each. Command sends a menu id to the item at a path; Cut and Copy fill
// the clipboard, and Paste and Insert take from it. SetUp builds the groups before the window
// opens, so the first fill sees them all. Sheets open for real unless a test installs its own
// opener, which TearDown takes out again.
class TolLibEditTest : public TolLibTest {
 protected:
  void SetUp() override {
    TolLibTest::SetUp();
    IAPNode* root = lib->root();
    holes = lib->Part(root, "Holes");
    // The frame has to exist before M6's position tolerance can cite it. This reference from a
    // class to its group's frame is what the copy test follows.
    datumA = lib->Datum(holes, "A", {});
    frame = lib->Drf(holes, "A", {datumA});
    m6 = lib->Hole(holes, "M6", {0, 0, 0}, {0, 0, 1}, 3.2, 10);
    lib->SizeTolerance(m6, "Size", 6.4, 6.6);
    lib->GdtTolerance(m6, "Position", 10, 0.2, frame);
    MakeClass(m6, 1, true);
    m8 = lib->Hole(holes, "M8", {0, 0, 0}, {0, 0, 1}, 4.2, 10);
    MakeClass(m8, 2);
    pins = lib->Part(root, "Pins");
    dowel = lib->Pin(pins, "Dowel", {0, 0, 0}, {0, 0, 1}, 2, 5);
    MakeClass(dowel, 1);
    holePattern = lib->Pattern(pins, "Hole row", 2);
    Open();
    d = Show();
    ASSERT_TRUE(d);
    // Boxes from opening the window must not count in tests that expect an exact number of them.
    Agent().ClearShown();
  }
  void TearDown() override {
    // The openers installed by tests capture local variables by reference. Left in place, one
    // would be called in a later test after those variables are gone.
    SetTolLibSheetOpener(nullptr);
    TolLibTest::TearDown();
  }
  std::vector<qx::afx::ShownEvent> Boxes() const {
    std::vector<qx::afx::ShownEvent> out;
    for (const auto& e : Agent().Shown())
      if (e.kind == ShownKind::MessageBox) out.push_back(e);
    return out;
  }
  // Reads the order from the document, not from the tree, so that tests can compare the two.
  std::vector<std::string> ChildNames(IAPNode* node) {
    std::vector<std::string> names;
    int n = 0;
    node->GetNumChildren(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> c;
      node->GetChild(i, &c);
      names.push_back(qxtest::NameOf(c));
    }
    return names;
  }
  // The pointer returned owns a reference; where a caller takes .p from the result directly, it
  // stays valid until the end of that statement.
  CComPtr<IAPNode> ChildOf(IAPNode* node, int index) {
    CComPtr<IAPNode> c;
    node->GetChild(index, &c);
    return c;
  }

  CTolLibDialog* d = nullptr;
  CComPtr<IAPNode> holes, m6, m8, pins, dowel, holePattern;
  CComPtr<IAPDatum> datumA;
  CComPtr<IAPDrf> frame;
};

TEST_F(TolLibEditTest, CutGroupPastesOnTheRootLastWithAFreeName) {
  Command(d, "Tolerance Library/Holes", 33044);  // copy first: a second "Holes" to come
  Command(d, "Tolerance Library", 33045);
  ASSERT_EQ(ChildNames(lib->root()), (std::vector<std::string>{"Holes", "Pins", "Holes_1"}));
  Command(d, "Tolerance Library/Holes", 33053);
  // The clipboard holds the cut node itself and not a copy, so the pointers are equal.
  EXPECT_EQ(d->ClipboardNode(), holes.p);
  EXPECT_EQ(Item(d, "Tolerance Library/Holes"), nullptr);
  Command(d, "Tolerance Library", 33045);
  // Paste on the root appends. The cut group gets its old name back because the copy is called
  // Holes_1 and nothing else uses Holes any more.
  EXPECT_EQ(ChildNames(lib->root()), (std::vector<std::string>{"Pins", "Holes_1", "Holes"}));
  // A cut node can be pasted once; the clipboard is empty afterwards.
  EXPECT_EQ(d->ClipboardNode(), nullptr);
  EXPECT_NE(Item(d, "Tolerance Library/Holes/M6/Position"), nullptr);
}

TEST_F(TolLibEditTest, PasteOfAGroupOnAGroupIsRefusedAndTheNodeStaysHeld) {
  Command(d, "Tolerance Library/Holes", 33053);
  Command(d, "Tolerance Library/Pins", 33045);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Warning");
  // The message uses the word Part for a group, both for what is pasted and for what it is pasted
  // on.
  EXPECT_EQ(Boxes()[0].text, "Cannot add Holes. A Part cannot be a child of a Part ");
  EXPECT_EQ(d->ClipboardNode(), holes.p);
  // The refused group is in no library at this point and the clipboard is what still holds it, so
  // a second try at a permitted place has to bring it back.
  Command(d, "Tolerance Library", 33045);
  EXPECT_EQ(ChildNames(lib->root()), (std::vector<std::string>{"Pins", "Holes"}));
}

// The clipboard takes the node only after it left its parent.
TEST_F(TolLibEditTest, AFailedCutLeavesTheNodeAttachedAndTheClipboardAsItWas) {
  // The removal from the document is made to fail, which is the step that has to succeed before
  // the clipboard may change.
  qx::procmodel::InjectFault("IAPDocument::RemoveChild", 1, E_FAIL);
  Command(d, "Tolerance Library/Holes", 33053);
  qx::procmodel::ClearFaults();
  EXPECT_EQ(d->ClipboardNode(), nullptr);
  EXPECT_NE(Item(d, "Tolerance Library/Holes"), nullptr);
  EXPECT_EQ(ChildNames(lib->root()), (std::vector<std::string>{"Holes", "Pins"}));
}

// answer is the button given if a box appears, asked whether one has to, and secondHeld whether
// the clipboard ends up with a node other than the first.
struct SecondTakeCase {
  const char* name;
  UINT firstCommand;
  UINT secondCommand;
  int answer;
  bool asked;
  bool secondHeld;
};

class SecondTake : public TolLibEditTest, public ::testing::WithParamInterface<SecondTakeCase> {};

// A held cut node is never dropped unasked, by a second Cut or by a Copy.
TEST_P(SecondTake, AsksBeforeDroppingAHeldNode) {
  const SecondTakeCase c = GetParam();
  Command(d, "Tolerance Library/Holes", c.firstCommand);
  // Holding a reference keeps the first node alive even when the clipboard drops it, so its
  // address cannot be reused and the comparison at the end stays meaningful.
  CComPtr<IAPNode> first = d->ClipboardNode();
  Agent().AnswerMessageBox(c.answer);
  Command(d, "Tolerance Library/Pins", c.secondCommand);
  EXPECT_EQ(Boxes().size(), c.asked ? 1u : 0u);
  if (c.asked) {
    EXPECT_EQ(Boxes()[0].caption, "Second Cut Before Paste");
    EXPECT_EQ(Boxes()[0].text, "Continuing with this operation will cause \nloss of the previously cut item.");
  }
  if (c.secondHeld) {
    EXPECT_NE(d->ClipboardNode(), first.p);
  } else {
    EXPECT_EQ(d->ClipboardNode(), first.p);
  }
}

// A cut node has left the library, so replacing it would lose it: the user is asked, and Cancel
// keeps it held. After a Copy the original is still in its place, so the following Cut goes ahead
// unasked and the answer in that row is not used.
INSTANTIATE_TEST_SUITE_P(Takes, SecondTake,
                         ::testing::Values(SecondTakeCase{"CutCutCancel", 33053, 33053, IDCANCEL, true, false},
                                           SecondTakeCase{"CutCutOk", 33053, 33053, IDOK, true, true},
                                           SecondTakeCase{"CutCopyCancel", 33053, 33044, IDCANCEL, true, false},
                                           SecondTakeCase{"CutCopyOk", 33053, 33044, IDOK, true, true},
                                           SecondTakeCase{"CopyCut", 33044, 33053, IDCANCEL, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(TolLibEditTest, CopiedClassesTakeNewIdsAndNoDefaultMark) {
  std::uint32_t holeCounter = 0;
  // Sets the count to the highest hole id in use, so the two copied holes take 3 and 4 in the
  // order they stand in the group.
  d->SetClassCounter(51, 2);
  Command(d, "Tolerance Library/Holes", 33044);
  Command(d, "Tolerance Library", 33045);
  CComPtr<IAPNode> copy = ChildOf(lib->root(), 2);
  EXPECT_EQ(LinkOf(ChildOf(copy, 0)), (std::pair<long, int>{0, 3}));
  EXPECT_EQ(LinkOf(ChildOf(copy, 1)), (std::pair<long, int>{0, 4}));
  // Starts at 1 so that the check passes only if the call really writes 0.
  long mark = 1;
  qxtest::As<IAPFeature3>(ChildOf(copy, 0).p)->GetLibraryDefault(&mark);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(LinkOf(m6), (std::pair<long, int>{0, 1}));
  ASSERT_TRUE(d->GetClassCounter(51, &holeCounter));
  EXPECT_EQ(holeCounter, 4u);
  // The first and the last match being at the same place means the copy of M6 did not bring a
  // second bold default.
  EXPECT_EQ(TreeText(d).find("M6 (default)"), TreeText(d).rfind("M6 (default)")) << TreeText(d);
  // A cut node keeps its ids.
  Command(d, "Tolerance Library/Pins", 33053);
  Command(d, "Tolerance Library", 33045);
  EXPECT_EQ(LinkOf(dowel), (std::pair<long, int>{0, 1}));
}

TEST_F(TolLibEditTest, ACopiedGroupsTolerancesReferToItsOwnFrames) {
  // M6's position a composite one whose lower segment cites A too.
  {
    CComPtr<IAPTolerance> position;
    // Tolerances are numbered in the order they were added, so index 1 is the position and index 0
    // the size.
    qxtest::As<IAPFeature>(m6.p)->GetTolerance(1, &position);
    CComPtr<IAPGdtTolerance2> composite = qxtest::As<IAPGdtTolerance2>(position.p);
    ASSERT_EQ(S_OK, composite->SetCompositeType(2));
    ASSERT_EQ(S_OK, composite->SetLowerDrf(frame));
  }
  Command(d, "Tolerance Library/Holes", 33044);
  Command(d, "Tolerance Library", 33045);
  CComPtr<IAPNode> copy = ChildOf(lib->root(), 2);
  CComPtr<IAPDrf> copiedFrame;
  qxtest::As<IAPPart>(copy.p)->GetDrf(0, &copiedFrame);
  ASSERT_TRUE(copiedFrame);
  // The copied group has a frame of its own; without this check the comparisons below would also
  // pass if both groups shared one frame.
  ASSERT_NE(qxtest::As<IUnknown>(copiedFrame.p).p, qxtest::As<IUnknown>(frame.p).p);
  CComPtr<IAPTolerance> position;
  qxtest::As<IAPFeature>(ChildOf(copy, 0).p)->GetTolerance(1, &position);
  CComPtr<IAPDrf> used;
  qxtest::As<IAPGdtTolerance>(position.p)->GetDrf(&used);
  EXPECT_EQ(qxtest::As<IUnknown>(used.p).p, qxtest::As<IUnknown>(copiedFrame.p).p);
  CComPtr<IAPDrf> lower;
  qxtest::As<IAPGdtTolerance2>(position.p)->GetLowerDrf(&lower);
  // The lower segment holds a separate reference to the frame, which has to be moved to the copy
  // just like the main one.
  EXPECT_EQ(qxtest::As<IUnknown>(lower.p).p, qxtest::As<IUnknown>(copiedFrame.p).p);
  // The source still refers to its own.
  CComPtr<IAPTolerance> source;
  qxtest::As<IAPFeature>(m6.p)->GetTolerance(1, &source);
  CComPtr<IAPDrf> sourceFrame;
  qxtest::As<IAPGdtTolerance>(source.p)->GetDrf(&sourceFrame);
  EXPECT_EQ(qxtest::As<IUnknown>(sourceFrame.p).p, qxtest::As<IUnknown>(frame.p).p);
}

struct InsertCase {
  const char* target;
  UINT command;
  std::vector<std::string> order;
};

class InsertPlaces : public TolLibEditTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertPlaces, PutTheHeldNodeNextToTheItemInTreeAndDocument) {
  // Added while the window is open, so the document's event has to create the tree item before the
  // Cut can find it by path. It then stands last, after Holes and Pins.
  lib->Part(lib->root(), "Slots");
  Command(d, "Tolerance Library/Slots", 33053);
  Command(d, GetParam().target, GetParam().command);
  EXPECT_EQ(ChildNames(lib->root()), GetParam().order);
  std::vector<std::string> shown;
  // Walks the items under the root from sibling to sibling, giving the tree's order to set against
  // the document's.
  for (HTREEITEM i = d->Tree()->GetChildItem(d->RootItem()); i; i = d->Tree()->GetNextSiblingItem(i))
    shown.emplace_back(d->Tree()->GetItemText(i));
  EXPECT_EQ(shown, GetParam().order);
}

// With Slots cut, Holes and Pins remain. After Holes and before Pins name the same gap and have to
// give the same order, while before Holes and after Pins cover the two ends.
INSTANTIATE_TEST_SUITE_P(
    Places, InsertPlaces,
    ::testing::Values(InsertCase{"Tolerance Library/Holes", 33068, {"Slots", "Holes", "Pins"}},
                      InsertCase{"Tolerance Library/Holes", 33069, {"Holes", "Slots", "Pins"}},
                      InsertCase{"Tolerance Library/Pins", 33068, {"Holes", "Slots", "Pins"}},
                      InsertCase{"Tolerance Library/Pins", 33069, {"Holes", "Pins", "Slots"}}));

TEST_F(TolLibEditTest, InsertBeforeTheFirstClassPutsItsItemFirst) {
  Command(d, "Tolerance Library/Holes/M8", 33044);
  // A tree control inserts an item after a given sibling, and before the first class there is no
  // such sibling, so this place is a case of its own. The copy is called M8_1 since M8 still
  // stands in the group.
  Command(d, "Tolerance Library/Holes/M6", 33068);
  EXPECT_EQ(ChildNames(holes), (std::vector<std::string>{"M8_1", "M6", "M8"}));
  HTREEITEM group = Item(d, "Tolerance Library/Holes");
  EXPECT_EQ(std::string(d->Tree()->GetItemText(d->Tree()->GetChildItem(group))), "M8_1");
}

TEST_F(TolLibEditTest, SetAsDefaultHandsTheBoldOverAndTellsBothDocumentsOnce) {
  // Recording is switched on around this one command, so the list compared below holds nothing
  // from building the library.
  qx::procmodel::Journal::Enable(true);
  qx::procmodel::Journal::Clear();
  Command(d, "Tolerance Library/Holes/M8", 33059);
  const std::string calls = qxtest::Calls({"IAPDocument2::SetDefaultFeature", "IAPDocument2::SetLibraryDefaultFeature",
                                           "IAPFeature3::SetLibraryDefault"});
  qx::procmodel::Journal::Enable(false);
  // The old default loses its mark before the new one gets it, so at no point do two hole classes
  // carry it. The documents are told after both marks are right.
  EXPECT_EQ(calls,
            "IAPFeature3::SetLibraryDefault(0)\n"
            "IAPFeature3::SetLibraryDefault(1)\n"
            "IAPDocument2::SetDefaultFeature(\"M8\")\n"
            "IAPDocument2::SetLibraryDefaultFeature(\"M8\")\n");
  EXPECT_EQ(TreeText(d).find("M6 (default)"), std::string::npos);
  EXPECT_NE(TreeText(d).find("M8 (default)"), std::string::npos);
  long mark = 1;
  qxtest::As<IAPFeature3>(m6.p)->GetLibraryDefault(&mark);
  EXPECT_EQ(mark, 0);
  // The window's own record of the default has to follow too, not just the marks on the classes.
  EXPECT_EQ(qxtest::As<IUnknown>(d->DefaultClass(51)).p, qxtest::As<IUnknown>(m8.p).p);
  // Another kind's default is untouched.
  Command(d, "Tolerance Library/Pins/Dowel", 33059);
  EXPECT_NE(TreeText(d).find("M8 (default)"), std::string::npos);
  EXPECT_NE(TreeText(d).find("Dowel (default)"), std::string::npos);
}

TEST_F(TolLibEditTest, DeleteTakesTheGroupWithItsItems) {
  Command(d, "Tolerance Library/Holes", 33057);
  EXPECT_EQ(ChildNames(lib->root()), (std::vector<std::string>{"Pins"}));
  // The fixture still holds M6, so the pointer is valid; what has to be gone is the window's
  // record for it.
  EXPECT_EQ(d->FindItem(51, qxtest::As<IAPElement>(m6.p)), nullptr);
  EXPECT_TRUE(d->LibraryDiffers());
}

TEST_F(TolLibEditTest, SheetsOpenByTheKindTheyEdit) {
  std::vector<TolLibSheetRequest> opened;
  // Records each request and opens no window, so the test sees what would be edited without any
  // sheet being built.
  SetTolLibSheetOpener([&](const TolLibSheetRequest& r) {
    opened.push_back(r);
    return nullptr;
  });
  Command(d, "Tolerance Library/Holes/M6/Size", 33061);       // a tolerance: its class's sheet
  Command(d, "Tolerance Library/Holes", 33067);               // the group at its datums
  Command(d, "Tolerance Library/Holes", 33047);               // a new hole class
  Command(d, "Tolerance Library", 33061);                     // the root has none
  // Four commands give three requests, because Properties on the root asks for no sheet.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].itemType, 51);
  EXPECT_EQ(opened[0].element, qxtest::As<IAPElement>(m6.p).p);
  EXPECT_EQ(opened[0].parent, qxtest::As<IAPElement>(holes.p).p);
  // Mode 0 edits an existing element. A new class has mode 1 and no element, as the third request
  // shows.
  EXPECT_EQ(opened[0].mode, 0);
  EXPECT_EQ(opened[1].itemType, 91);
  EXPECT_TRUE(opened[1].datumsPage);
  EXPECT_EQ(opened[2].itemType, 51);
  EXPECT_EQ(opened[2].element, nullptr);
  EXPECT_EQ(opened[2].mode, 1);
  EXPECT_EQ(opened[2].dialog, d);
}

struct SheetsOnCase {
  const char* name;
  const char* path;
  UINT command;
  bool classSheet, groupSheet, newClassSheet;  // still open afterwards
};

class SheetsOn : public TolLibEditTest, public ::testing::WithParamInterface<SheetsOnCase> {};

// Sheets on what a Cut or a Delete takes out of the library close first, as
// their Cancel would (what was typed there is stored nowhere); the others
// stay open.
TEST_P(SheetsOn, ACutOrDeleteClosesTheSheetsOnWhatLeavesTheLibrary) {
  const SheetsOnCase c = GetParam();
  Command(d, "Tolerance Library/Holes/M6", 33061);
  HWND classSheet = qx::afx::FindWindowByCaption("Hole Feature Properties");
  ASSERT_TRUE(classSheet);
  // Control 201 is the name field. The text is typed but never confirmed, so the class must still
  // be called M6 at the end, whether its sheet was closed or not.
  ASSERT_TRUE(qx::afx::SetControlText(classSheet, 201, "Typed, not confirmed"));
  Command(d, "Tolerance Library/Holes", 33061);
  HWND groupSheet = qx::afx::FindWindowByCaption("Part Properties");
  ASSERT_TRUE(groupSheet);
  // This sheet is for a pin class that does not exist yet, so what ties it to the library is the
  // group it would be added to.
  Command(d, "Tolerance Library/Pins", 33046);
  HWND newClassSheet = qx::afx::FindWindowByCaption("Pin Feature Properties");
  ASSERT_TRUE(newClassSheet);
  Command(d, c.path, c.command);
  EXPECT_EQ(c.classSheet, ::IsWindow(classSheet) != FALSE);
  EXPECT_EQ(c.groupSheet, ::IsWindow(groupSheet) != FALSE);
  EXPECT_EQ(c.newClassSheet, ::IsWindow(newClassSheet) != FALSE);
  EXPECT_EQ("M6", qxtest::NameOf(m6));
  // Sheets that stayed open are cancelled so that a later test does not find them by the same
  // caption.
  for (HWND w : {classSheet, groupSheet, newClassSheet})
    if (::IsWindow(w)) qx::afx::PressButton(w, IDCANCEL);
}

// Cutting or deleting Holes closes the sheets on the group and on its class M6. Deleting M6 closes
// its own sheet and leaves the group's open, and deleting M8 closes none. Deleting Pins closes the
// sheet of the new pin, whose group has gone.
INSTANTIATE_TEST_SUITE_P(
    Commands, SheetsOn,
    ::testing::Values(SheetsOnCase{"CutTheGroup", "Tolerance Library/Holes", 33053, false, false, true},
                      SheetsOnCase{"DeleteTheGroup", "Tolerance Library/Holes", 33057, false, false, true},
                      SheetsOnCase{"DeleteTheClass", "Tolerance Library/Holes/M6", 33057, false, true, true},
                      SheetsOnCase{"DeleteAnotherClass", "Tolerance Library/Holes/M8", 33057, true, true, true},
                      SheetsOnCase{"DeleteTheNewClassesGroup", "Tolerance Library/Pins", 33057, true, true, false}),
    [](const auto& info) { return info.param.name; });

// Without a stand-in road the class opens in its feature sheet; a class
// made there takes the next id of its kind on OK.
TEST_F(TolLibEditTest, ANewClassFromItsSheetTakesTheNextIdOfItsKind) {
  std::uint32_t before = 0;
  ASSERT_TRUE(d->GetClassCounter(51, &before));
  // New classes start from the default class: M8 carries no frames.
  Command(d, "Tolerance Library/Holes/M8", 33059);
  Command(d, "Tolerance Library/Holes", 33047);
  HWND sheet = qx::afx::FindWindowByCaption("Hole Feature Properties");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(qx::afx::SetControlText(sheet, 201, "M10"));
  ASSERT_TRUE(qx::afx::PressButton(sheet, IDOK));
  EXPECT_FALSE(qx::afx::FindWindowByCaption("Hole Feature Properties"));
  const std::vector<std::string> names = ChildNames(holes);
  // A class made in a sheet is appended to its group, so it is the last child.
  ASSERT_EQ(names.back(), "M10");
  std::uint32_t after = 0;
  ASSERT_TRUE(d->GetClassCounter(51, &after));
  EXPECT_EQ(after, before + 1);
  // The class carries the id the counter now stands at, which shows that the one step of the
  // counter went to this class.
  EXPECT_EQ(LinkOf(ChildOf(holes, static_cast<int>(names.size()) - 1)),
            (std::pair<long, int>{0, static_cast<int>(after)}));
}

// A link holds the id as int: the last such id goes to one more class, and
// past it OK refuses a new class with the reason before storing anything;
// the sheet stays open and Cancel leaves the library as it was.
TEST_F(TolLibEditTest, ANewClassPastTheLastIdALinkHoldsIsRefusedBeforeItIsStored) {
  Command(d, "Tolerance Library/Holes/M8", 33059);  // a template without frames
  struct Case {
    std::uint32_t counter;
    bool stored;
  };
  // 2147483647 is the largest int. From 2147483646 the next id just fits; from 2147483647 it would
  // be 2147483648, which an int cannot hold. The counter itself is unsigned and could go on, so
  // the refusal has to come from the link's range and not from the counter's end.
  const Case cases[] = {{2147483646u, true}, {2147483647u, false}, {4000000000u, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    ASSERT_TRUE(d->SetClassCounter(51, c.counter));
    // Read again in each round, because the first round adds a class that the later ones have to
    // find unchanged.
    const std::vector<std::string> before = ChildNames(holes);
    Agent().ClearShown();
    Command(d, "Tolerance Library/Holes", 33047);
    HWND sheet = qx::afx::FindWindowByCaption("Hole Feature Properties");
    ASSERT_TRUE(sheet);
    // The counter in the name makes it different in each round, so the unique-name rule does not
    // come into play.
    ASSERT_TRUE(qx::afx::SetControlText(sheet, 201, ("New " + std::to_string(c.counter)).c_str()));
    ASSERT_TRUE(qx::afx::PressButton(sheet, IDOK));
    std::uint32_t after = 0;
    ASSERT_TRUE(d->GetClassCounter(51, &after));
    if (c.stored) {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_FALSE(qx::afx::FindWindowByCaption("Hole Feature Properties"));
      ASSERT_EQ(ChildNames(holes).size(), before.size() + 1);
      EXPECT_EQ(LinkOf(ChildOf(holes, static_cast<int>(before.size()))), (std::pair<long, int>{0, 2147483647}));
      EXPECT_EQ(after, 2147483647u);
      continue;
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The class cannot be added: the tolerance library has no id left for a new class of "
                               "this kind (its counter stands at " +
                                   std::to_string(c.counter) + ").");
    EXPECT_EQ(ChildNames(holes), before);
    // A refused class uses up no id: the counter stays exactly where it was set.
    EXPECT_EQ(after, c.counter);
    ASSERT_TRUE(qx::afx::FindWindowByCaption("Hole Feature Properties"));
    ASSERT_TRUE(qx::afx::PressButton(sheet, IDCANCEL));
    EXPECT_EQ(ChildNames(holes), before);
  }
}

// A group opens in the part sheet with its JT link locked; OK stores it in
// the library document, where it lives.
TEST_F(TolLibEditTest, AGroupOpensInThePartSheetAndStoresIntoTheLibrary) {
  Agent().ClearShown();
  Command(d, "Tolerance Library/Holes", 33061);
  EXPECT_TRUE(Boxes().empty());
  HWND sheet = qx::afx::FindWindowByCaption("Part Properties");
  ASSERT_TRUE(sheet);
  // FromHandle returns the dialog's own object for a window that MFC created on this thread, which
  // is what makes the cast valid. For a handle MFC does not know, it would return a temporary CWnd
  // instead.
  auto* part = static_cast<CPartDialog*>(CWnd::FromHandle(sheet));
  EXPECT_EQ(1, part->m_pData->m_bInLibrary);
  EXPECT_FALSE(part->m_infoPage.GetDlgItem(458)->IsWindowEnabled());
  EXPECT_FALSE(part->m_infoPage.GetDlgItem(457)->IsWindowEnabled());
  ASSERT_TRUE(qx::afx::SetControlText(sheet, 202, "clearance holes"));
  ASSERT_TRUE(qx::afx::PressButton(sheet, IDOK));
  EXPECT_FALSE(::IsWindow(sheet));
  EXPECT_TRUE(Boxes().empty());
  char text[256] = {};
  qxtest::As<IAPElement>(holes.p)->GetDescription(text, sizeof text);
  EXPECT_STREQ("clearance holes", text);
  // Storing changes the group in place; a third name here would mean that OK had added a new one.
  EXPECT_EQ(ChildNames(lib->root()), (std::vector<std::string>{"Holes", "Pins"}));
}

TEST_F(TolLibEditTest, APatternTakesOnlySheetsOfItsMemberKind) {
  std::vector<TolLibSheetRequest> opened;
  SetTolLibSheetOpener([&](const TolLibSheetRequest& r) {
    opened.push_back(r);
    return nullptr;
  });
  CComPtr<IAPElement> pattern = qxtest::As<IAPElement>(holePattern.p);
  // The pattern takes holes (51), so a sheet for a new pin (50) is refused with a box before the
  // opener is called.
  EXPECT_FALSE(d->OpenElementSheet(nullptr, 50, pattern, 1, FALSE));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Cannot add pin features to this pattern.");
  EXPECT_EQ(Boxes()[0].caption, "Error");
  // True means that the sheet was allowed and the request passed on; the opener here returns no
  // window at all.
  EXPECT_TRUE(d->OpenElementSheet(nullptr, 51, pattern, 1, FALSE));
  // A plain group has no member kind, so the same pin sheet that the pattern refused is accepted
  // under Pins.
  EXPECT_TRUE(d->OpenElementSheet(nullptr, 50, qxtest::As<IAPElement>(pins.p), 1, FALSE));
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
