// Linked process features and the library: Update and the severing of Open.
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "qxtest/paths.h"
#include "tollib_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

// Features are linked to library classes by kind and id, and each test reads back two things: the
// size tolerance, which shows whether a class was copied, and the link, which shows whether it was
// severed. Tests add their features and extra classes first, then call Open and Show, then run
// Update or call the dialog directly.
class TolLibSyncTest : public TolLibTest {
 protected:
  void SetUp() override {
    TolLibTest::SetUp();
    // Library: hole class 1 (6.4..6.6), hole class 2, pin class 1 (4.0..4.1).
    CComPtr<IAPNode> group = lib->Part(lib->root(), "Classes");
    hole1 = lib->Hole(group, "Hole one", {0, 0, 0}, {0, 0, 1}, 3.2, 10);
    lib->SizeTolerance(hole1, "Size", 6.4, 6.6);
    MakeClass(hole1, 1);
    hole2 = lib->Hole(group, "Hole two", {0, 0, 0}, {0, 0, 1}, 4.2, 10);
    lib->SizeTolerance(hole2, "Size", 8.4, 8.6);
    MakeClass(hole2, 2);
    // Shares id 1 with hole1 on purpose: an id is unique only within its kind, so a lookup by id
    // alone would give a pin the hole's 6.4..6.6.
    pin1 = lib->Pin(group, "Pin one", {0, 0, 0}, {0, 0, 1}, 2, 5);
    lib->SizeTolerance(pin1, "Size", 4.0, 4.1);
    MakeClass(pin1, 1);
    // Process: features of a part.
    block = process->Part(process->root(), "Block");
  }
  // The own size of 1.0..2.0 equals no size in the library, so SizeOf tells an untouched feature
  // from an updated one. The flag and id given here are what LinkOf returns as a pair, {1, 7} for
  // a feature linked to class 7.
  CComPtr<IAPNode> Hole(const char* name, long flag, int id) {
    CComPtr<IAPNode> h = process->Hole(block, name, {0, 0, 0}, {0, 0, 1}, 3, 10);
    process->SizeTolerance(h, "Own size", 1.0, 2.0);
    LinkFeature(h, flag, id);
    return h;
  }
  CComPtr<IAPNode> hole1, hole2, pin1, block;
};

TEST_F(TolLibSyncTest, UpdateCopiesEachLinkedFeaturesClassAndAsksNothingWhenAllArePresent) {
  CComPtr<IAPNode> a = Hole("A", 1, 1), b = Hole("B", 1, 1), c = Hole("C", 1, 2);
  CComPtr<IAPNode> p = process->Pin(block, "P", {0, 0, 0}, {0, 0, 1}, 2, 5);
  LinkFeature(p, 1, 1);
  Open();
  Show();
  // Drops what Open and Show may have put up, so that the count below covers the Update alone.
  Agent().ClearShown();
  Tree().OnUpdateFromToleranceLibrary();
  EXPECT_EQ(SeveranceShown(), 0);
  // Two features of one class both take it; a pin and a hole of one id
  // follow their own kind's class.
  EXPECT_EQ(SizeOf(a), (std::pair<double, double>{6.4, 6.6}));
  EXPECT_EQ(SizeOf(b), (std::pair<double, double>{6.4, 6.6}));
  EXPECT_EQ(SizeOf(c), (std::pair<double, double>{8.4, 8.6}));
  EXPECT_EQ(SizeOf(p), (std::pair<double, double>{4.0, 4.1}));
  // Copying a class leaves the link in place, so a later Update can apply the class again.
  EXPECT_EQ(LinkOf(a), (std::pair<long, int>{1, 1}));
}

// A view's close whose Save As is cancelled leaves the view open, and
// Update applies the library as it would have before.
TEST_F(TolLibSyncTest, UpdateAfterAViewsCloseThatDidNotHappen) {
  CComPtr<IAPNode> a = Hole("A", 1, 1);
  Open();
  Show();
  // Both answers are queued before CloseView, which asks while it runs: Yes to the message box,
  // then no file name from the dialog.
  Agent().AnswerMessageBox(IDYES);
  Agent().AnswerFileDialog(std::nullopt);
  ASSERT_FALSE(host->CloseView(viewHandle));
  Agent().ClearShown();
  Tree().OnUpdateFromToleranceLibrary();
  EXPECT_EQ(SizeOf(a), (std::pair<double, double>{6.4, 6.6}));
}

// The manager's close leaves the tree a library object without a window:
// Update is not offered then, and Show makes the library anew, read from
// the file the document records, which Update then applies as before.
TEST_F(TolLibSyncTest, AfterTheManagersCloseShowMakesTheLibraryAnewAndUpdateAppliesIt) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const fs::path folder = fs::temp_directory_path() / ("tollib_reshow_" + std::to_string(::getpid()));
  fs::create_directories(folder / "Program" / "ZurEru");
  fs::copy_file(qxtest::DataPath("tl_standard.dtd"), folder / "Program" / "ZurEru" / "tl_standard.dtd",
                fs::copy_options::overwrite_existing);
  const qxtest::ScopedEnv install("QOR_INSTALL", folder.c_str());
  CComPtr<IAPNode> a = Hole("A", 1, 1);
  Open();
  CTolLibDialog* first = Show();
  ASSERT_TRUE(first);
  EXPECT_TRUE(UpdateOffered());
  // The visible rows, one text to a line, taken now because the window is gone after the close.
  // The same walk over the new window must give the same string; rows under a collapsed item are
  // in neither.
  const std::string shown = [&] {
    std::string text;
    for (HTREEITEM i = first->Tree()->GetRootItem(); i; i = first->Tree()->GetNextItem(i, TVGN_NEXTVISIBLE))
      text += std::string(first->Tree()->GetItemText(i)) + "\n";
    return text;
  }();
  // Has to come before the close: the library is then read anew from this file, and the comparison
  // with the first window's rows needs its content there.
  ASSERT_TRUE(first->SaveLibraryTo((folder / "library.xml").c_str()));
  CComPtr<IQXProcessDefMgr6> mgr6;
  ASSERT_EQ(mgr->QueryInterface(IID_IQXProcessDefMgr6, reinterpret_cast<void**>(&mgr6)), S_OK);
  ASSERT_EQ(mgr6->CloseTolLibDialog(), S_OK);
  ASSERT_EQ(Window(), nullptr);
  EXPECT_FALSE(UpdateOffered()) << "offered with no library to update from";
  Agent().ClearShown();
  CTolLibDialog* again = Show();
  ASSERT_TRUE(again) << "Show showed no library";
  EXPECT_TRUE(qx::afx::IsVisible(again->m_hWnd));
  EXPECT_TRUE(Tree().IsTolLibChecked());
  EXPECT_TRUE(UpdateOffered());
  std::string reread;
  for (HTREEITEM i = again->Tree()->GetRootItem(); i; i = again->Tree()->GetNextItem(i, TVGN_NEXTVISIBLE))
    reread += std::string(again->Tree()->GetItemText(i)) + "\n";
  EXPECT_EQ(reread, shown);
  // Covers only the second Show, since the record was cleared just before it. The streamed front()
  // is evaluated only when the check fails, that is when there is at least one box.
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
  Tree().OnUpdateFromToleranceLibrary();
  EXPECT_EQ(SizeOf(a), (std::pair<double, double>{6.4, 6.6}));
  mgr6 = nullptr;
  fs::remove_all(folder);
}

// Two classes of one kind and id: the first the library walk meets is the
// one copied.
TEST_F(TolLibSyncTest, OfTwoClassesOfOneKindAndIdTheFirstIsCopied) {
  // Same kind and id as hole1 but 7.4..7.6, in a part added after "Classes". The walk reaches
  // hole1 first, so the feature must end with 6.4..6.6.
  CComPtr<IAPNode> again = lib->Hole(lib->Part(lib->root(), "More classes"), "Hole one again", {0, 0, 0}, {0, 0, 1},
                                     3.2, 10);
  lib->SizeTolerance(again, "Size", 7.4, 7.6);
  MakeClass(again, 1);
  CComPtr<IAPNode> a = Hole("A", 1, 1);
  Open();
  Show();
  Tree().OnUpdateFromToleranceLibrary();
  EXPECT_EQ(SizeOf(a), (std::pair<double, double>{6.4, 6.6}));
}

// Each stored feature leaves its part and comes back to its place: the
// process tree keeps the model's order.
TEST_F(TolLibSyncTest, StoredFeaturesKeepTheirPlacesInTheProcessTree) {
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back("Bore " + std::to_string(i));
    // Ids alternate: Bore 0 takes class 1, Bore 1 class 2, Bore 2 class 1. Neighbours thus take
    // different classes, and all six are stored in one Update. The block keeps the nodes, so the
    // returned pointer is not needed.
    Hole(names.back().c_str(), 1, i % 2 + 1);
  }
  Open();
  Show();
  Tree().OnUpdateFromToleranceLibrary();
  HTREEITEM part = qx::afx::FindTreeItem(Tree().m_hWnd, TreePath("Process/Block"));
  ASSERT_TRUE(part);
  std::vector<std::string> shown;
  for (HTREEITEM i = Tree().GetChildItem(part); i; i = Tree().GetNextSiblingItem(i))
    shown.emplace_back(Tree().GetItemText(i));
  EXPECT_EQ(shown, names);
  CComPtr<IAPNode> third;
  // Index 2 counts from zero, so this is Bore 2 with id 2 % 2 + 1 = 1, hence hole one's size. It
  // checks the order in the model itself, where the loop above checked the tree.
  block->GetChild(2, &third);
  EXPECT_EQ(SizeOf(third), (std::pair<double, double>{6.4, 6.6}));
}

// Two ways to be passed over: a hole whose id 1 exists but whose flag is 0, and a tapered hole
// whose flag is 1 but whose kind takes no part. Both keep their size and link, and neither raises
// a question.
TEST_F(TolLibSyncTest, UnlinkedAndUnsynchronisedKindsAreLeftAlone) {
  CComPtr<IAPNode> unlinked = Hole("Unlinked", 0, 1);
  CComPtr<IAPNode> tapered = process->TaperedHole(block, "Tapered", {0, 0, 0}, {0, 0, 1}, 3, 10, 0.1, 5);
  process->SizeTolerance(tapered, "Own size", 1.0, 2.0);
  // No class has id 99, so if tapered holes were synchronised this one would be listed for
  // severing and the count below would not be 0.
  LinkFeature(tapered, 1, 99);
  Open();
  Show();
  Agent().ClearShown();
  Tree().OnUpdateFromToleranceLibrary();
  EXPECT_EQ(SeveranceShown(), 0);
  EXPECT_EQ(SizeOf(unlinked), (std::pair<double, double>{1.0, 2.0}));
  EXPECT_EQ(LinkOf(unlinked), (std::pair<long, int>{0, 1}));
  EXPECT_EQ(SizeOf(tapered), (std::pair<double, double>{1.0, 2.0}));
  EXPECT_EQ(LinkOf(tapered), (std::pair<long, int>{1, 99}));
}

// One answer to the severance question, and whether the features whose class is gone lose their
// links by it.
struct GoneCase {
  const char* name;
  int answer;
  bool severed;
};

class ClassGone : public TolLibSyncTest, public ::testing::WithParamInterface<GoneCase> {};

// Id 7 is in no hole class. Zeta is made before Alpha, so the expected list shows sorting and not
// the order of creation. Cancel refuses only the severing: the call still returns true and Kept
// still gets its class's size.
TEST_P(ClassGone, ListsItsFeaturesSortedAndUpdatesTheOthersWhateverTheAnswer) {
  CComPtr<IAPNode> zeta = Hole("Zeta", 1, 7), alpha = Hole("Alpha", 1, 7), kept = Hole("Kept", 1, 1);
  Open();
  CTolLibDialog* d = Show();
  AnswerSeverance(GetParam().answer);
  EXPECT_TRUE(d->SynchronizeWithPDoc(TRUE, TRUE));
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Zeta"}));
  // Severing clears both the flag and the id, giving {0, 0}; after Cancel the pair stays {1, 7}.
  const std::pair<long, int> gone = GetParam().severed ? std::pair<long, int>{0, 0} : std::pair<long, int>{1, 7};
  EXPECT_EQ(LinkOf(zeta), gone);
  EXPECT_EQ(LinkOf(alpha), gone);
  EXPECT_EQ(SizeOf(zeta), (std::pair<double, double>{1.0, 2.0}));
  EXPECT_EQ(SizeOf(kept), (std::pair<double, double>{6.4, 6.6}));
}

// The name field becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, so new cases need names without spaces.
INSTANTIATE_TEST_SUITE_P(Answers, ClassGone,
                         ::testing::Values(GoneCase{"Ok", IDOK, true}, GoneCase{"Cancel", IDCANCEL, false}),
                         [](const auto& info) { return info.param.name; });

// A write that fails part-way through the Update (the second severing, the
// second feature's store) leaves every feature as it was: the severed
// keep their links, the stored their own tolerances, and the call answers
// false.
struct FailedWrite {
  const char* name;
  const char* method;
  // Counts from 1: with 2 the first write succeeds and the next fails, so there is something to
  // undo.
  int call;
  // GoogleTest prints parameters through this; without it the struct would be shown as raw bytes,
  // pointers included.
  friend void PrintTo(const FailedWrite& w, std::ostream* out) { *out << w.name; }
};
class UpdateFailsPartWay : public TolLibSyncTest, public ::testing::WithParamInterface<FailedWrite> {};

// Two features have lost their class and two still have one, so both the severing and the storing
// reach a second write. Whichever fails, all four sizes and the links checked must be as before.
TEST_P(UpdateFailsPartWay, LeavesEveryFeatureAsItWas) {
  CComPtr<IAPNode> first = Hole("First", 1, 7), second = Hole("Second", 1, 8);
  CComPtr<IAPNode> a = Hole("A", 1, 1), b = Hole("B", 1, 2);
  Open();
  CTolLibDialog* d = Show();
  AnswerSeverance(IDOK);
  // Set only now, after the features are built and linked, so that the count starts with the
  // Update's own writes.
  qx::procmodel::InjectFault(GetParam().method, GetParam().call, E_FAIL);
  EXPECT_FALSE(d->SynchronizeWithPDoc(TRUE, TRUE));
  // Cleared at once, so that the fault cannot reach later calls or the next test.
  qx::procmodel::ClearFaults();
  EXPECT_EQ(listed, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(LinkOf(first), (std::pair<long, int>{1, 7}));
  EXPECT_EQ(LinkOf(second), (std::pair<long, int>{1, 8}));
  EXPECT_EQ(LinkOf(a), (std::pair<long, int>{1, 1}));
  for (IAPNode* feature : {first.p, second.p, a.p, b.p})
    EXPECT_EQ(SizeOf(feature), (std::pair<double, double>{1.0, 2.0})) << qxtest::NameOf(qxtest::As<IAPElement>(feature));
}

INSTANTIATE_TEST_SUITE_P(Writes, UpdateFailsPartWay,
                         ::testing::Values(FailedWrite{"SecondSevering", "IAPFeature3::SetLibraryLink", 2},
                                           FailedWrite{"SecondStore", "IAPSizeTolerance::SetMaxValue", 2}),
                         [](const auto& info) { return info.param.name; });

// The model keeps ids in an int: the highest ids match bit for bit.
TEST_F(TolLibSyncTest, IdsBeyondTheIntRangeMatchBitForBit) {
  // As an int, 4294967295 is stored as -1, yet the dialog must report it as the long 4294967295,
  // after 1 and 2. Extending the sign instead would list -1. The expected value needs a long of 64
  // bits.
  CComPtr<IAPNode> group = lib->Part(lib->root(), "High");
  CComPtr<IAPNode> high = lib->Hole(group, "High", {0, 0, 0}, {0, 0, 1}, 1, 1);
  lib->SizeTolerance(high, "Size", 3.0, 3.5);
  MakeClass(high, static_cast<int>(4294967295u));
  CComPtr<IAPNode> a = Hole("A", 1, static_cast<int>(4294967295u));
  Open();
  CTolLibDialog* d = Show();
  std::vector<long> holeIds, pinIds, slotIds, tabIds, planeIds, pointIds;
  ASSERT_TRUE(d->GetLibraryClassIds(&holeIds, &pinIds, &slotIds, &tabIds, &planeIds, &pointIds));
  EXPECT_EQ(holeIds, (std::vector<long>{1, 2, 4294967295L}));
  EXPECT_EQ(pinIds, (std::vector<long>{1}));
  EXPECT_TRUE(d->SynchronizeWithPDoc(TRUE, TRUE));
  EXPECT_EQ(SizeOf(a), (std::pair<double, double>{3.0, 3.5}));
}

TEST_F(TolLibSyncTest, ALibraryWithoutClassesOfTheSixKindsChangesNothing) {
  library = NewLibraryDocument();
  // The builder is bound to one document, so it is made anew for the new library; the old one
  // would go on writing to the library built in SetUp.
  lib = std::make_unique<qx::procmodel::Builder>(library.p);
  CComPtr<IAPNode> group = lib->Part(lib->root(), "Surfaces");
  CComPtr<IAPNode> tapered = lib->TaperedPin(group, "T", {0, 0, 0}, {0, 0, 1}, 1, 1, 0.1, 1);
  MakeClass(tapered, 7);
  CComPtr<IAPNode> a = Hole("A", 1, 7);
  Open();
  CTolLibDialog* d = Show();
  Agent().ClearShown();
  // In ClassGone a hole linked to the absent id 7 is listed for severing. Here the library has no
  // class of the six kinds at all, so nothing is asked, the link stays, and SeverAllLibraryLinks
  // still reports approval.
  EXPECT_TRUE(d->SynchronizeWithPDoc(TRUE, TRUE));
  int approved = 0;
  EXPECT_TRUE(d->SeverAllLibraryLinks(&approved));
  EXPECT_EQ(approved, 1);
  EXPECT_EQ(SeveranceShown(), 0);
  EXPECT_EQ(LinkOf(a), (std::pair<long, int>{1, 7}));
}

// Unlike the Update, this lists features whose class is present as well. Starting approved at 5,
// neither 0 nor 1, shows that the call sets it on Cancel too. The second round runs on the same
// window and links, which the Cancel left untouched.
TEST_F(TolLibSyncTest, SeverAllListsEveryLinkedFeatureAndSeversOnlyOnOk) {
  CComPtr<IAPNode> present = Hole("Present", 1, 1), gone = Hole("Gone", 1, 7);
  Open();
  CTolLibDialog* d = Show();
  int approved = 5;
  AnswerSeverance(IDCANCEL);
  EXPECT_TRUE(d->SeverAllLibraryLinks(&approved));
  EXPECT_EQ(approved, 0);
  EXPECT_EQ(listed, (std::vector<std::string>{"Gone", "Present"}));
  EXPECT_EQ(LinkOf(present), (std::pair<long, int>{1, 1}));
  AnswerSeverance(IDOK);
  EXPECT_TRUE(d->SeverAllLibraryLinks(&approved));
  EXPECT_EQ(approved, 1);
  EXPECT_EQ(LinkOf(present), (std::pair<long, int>{0, 0}));
  EXPECT_EQ(LinkOf(gone), (std::pair<long, int>{0, 0}));
  EXPECT_EQ(SizeOf(present), (std::pair<double, double>{1.0, 2.0})) << "severing copies nothing";
}

// The severing before another library's Open is whole too: a write that
// fails leaves every link as it was.
TEST_F(TolLibSyncTest, SeverAllThatFailsPartWayKeepsEveryLink) {
  CComPtr<IAPNode> present = Hole("Present", 1, 1), gone = Hole("Gone", 1, 7);
  Open();
  CTolLibDialog* d = Show();
  int approved = 5;
  AnswerSeverance(IDOK);
  qx::procmodel::InjectFault("IAPFeature3::SetLibraryLink", 2, E_FAIL);
  EXPECT_FALSE(d->SeverAllLibraryLinks(&approved));
  qx::procmodel::ClearFaults();
  // Approval records the user's OK, not success: it is 1 although the call returned false. A
  // caller has to check the return value as well before going on.
  EXPECT_EQ(approved, 1);
  EXPECT_EQ(LinkOf(present), (std::pair<long, int>{1, 1}));
  EXPECT_EQ(LinkOf(gone), (std::pair<long, int>{1, 7}));
}

}  // namespace
