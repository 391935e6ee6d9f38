// Deleting from the process tree: the reference search, the confirmation
// list and what a delete leaves behind; multiple deletion; the reset of the
// tolerance simulation mode; normals and datum annotations.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "procmodel/journal.h"
#include "procmodel/references.h"
#include "qxtest/file_text.h"

namespace {

using qx::afx::DialogAction;
using qx::procmodel::Builder;

// The interface id comes from the template argument, so the id asked for and the pointer type
// cannot disagree. A null source, or an object without the interface, gives an empty pointer. The
// result owns one reference; used as a temporary, as in As<IAPPart>(cover.p)->GetNumDrfs(&drfs),
// it is released at the end of that statement. Nothing here checks for an empty result, so call
// through it directly just where the object is known to have the interface.
template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

// Works in stages. SetUp builds the document without opening a view, a test may then add to it
// through b, and Open shows it and fills mgr and impl. Tree, Find and Image go through impl and so
// need Open first. WatchConfirmations and AnswerConfirmation come before the delete, because the
// dialog runs inside it.
class TreeDeleteTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    // Process
    //   Base (Bottom [datum A], Hole), Cover (Mating, Pin, Free Point)
    //   Sub (Inner (Inner Face), Deeper (Deep Part))
    //   Mount: Mating on Bottom, Pin in Hole
    base = b.Part(nullptr, "Base", "base.jt");
    bottom = b.Plane(base, "Bottom", {0, 0, 0}, {0, 0, -1}, 10, 10);
    hole = b.Hole(base, "Hole", {1, 1, 0}, {0, 0, -1}, 1, 5);
    // A reference from within the same part. Deleting Bottom leaves the datum behind, so it is
    // listed as Process:Base:A; deleting Base takes the datum along, so it is not.
    datumA = b.Datum(base, "A", {bottom});
    cover = b.Part(nullptr, "Cover", "cover.jt");
    mating = b.Plane(cover, "Mating", {0, 0, 10}, {0, 0, -1}, 10, 10);
    pin = b.Pin(cover, "Pin", {1, 1, 10}, {0, 0, -1}, 1, 5);
    freePoint = b.Point(cover, "Free Point", {2, 2, 12}, {0, 0, 1});
    sub = b.Assembly(nullptr, "Sub");
    inner = b.Part(sub, "Inner", "inner.jt");
    b.Plane(inner, "Inner Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
    deeper = b.Assembly(sub, "Deeper");
    b.Part(deeper, "Deep Part", "deep.jt");
    mount = b.AssemblyOperation(nullptr, "Mount");
    // Both constraints of Mount name a feature of Base, so a search for Base meets the same
    // operation twice and must list it once. The order matters too: DeleteAnswers reads the plane
    // constraint at index 0 and the pin constraint at index 1.
    b.Constraint(mount, 1, {mating}, {bottom});
    b.Constraint(mount, 2, {pin}, {hole});
  }
  // Injected faults live outside the fixture object, so one left by a test that stopped at a
  // failed ASSERT would reach the calls that follow. They are cleared first, then the manager
  // reference goes before the base class tears down the rest.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // Call it once the document is complete for the case at hand. impl is a plain pointer to the
  // object that mgr holds: it adds no reference and is valid as long as mgr is set. The static
  // casts work because the manager behind the interface really is this class.
  void Open() {
    CComPtr<IAPDocument> doc = b.document();
    documents.emplace_back(doc);
    view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  // Gives null for a path that is not in the tree, and the tests use that as their check that an
  // item is gone. Paths here use slashes; the compound names of the model and of the confirmation
  // list use colons.
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  // The lines of the confirmation list, read while it is open, and the
  // button pressed then.
  void AnswerConfirmation(int button) {
    // Queues one answer per call, so a case that expects several questions calls it several times.
    // An answer that no dialog takes stays queued, which is why tests that may see no question
    // call DropAnswers afterwards.
    qx::afx::Agent().ScriptDialog({"Are you sure?", {{DialogAction::Press, button}}});
  }
  // One entry per question shown, so its size tells how often the user was asked. The lines inside
  // an entry are sorted, which lets a case state what is listed without depending on the order.
  std::vector<std::vector<std::string>> confirmations;
  void WatchConfirmations() {
    // The list box exists just while the dialog is open, so its lines are copied from inside the
    // prompt callback. The callback captures this fixture, and setting another prompt replaces it.
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind != qx::afx::ShownKind::Dialog || e.caption != "Are you sure?") return;
      std::vector<std::string> lines;
      // The dialog's own list box, bound by its data exchange.
      auto* box = static_cast<CListBox*>(CWnd::FromHandle(qx::afx::FindControl(e.hwnd, 412)));
      CString text;
      for (int i = 0; i < box->GetCount(); ++i) {
        box->GetText(i, text);
        lines.emplace_back(text.GetString());
      }
      // Stored before the sort below, as this copy is the one that keeps the order the user saw.
      shownInOrder.push_back(lines);
      std::sort(lines.begin(), lines.end());
      confirmations.push_back(lines);
    });
  }
  std::vector<std::vector<std::string>> shownInOrder;  // as listed
  // Asks for the direct parent and needs both a successful call and a parent that is not null. A
  // node taken out of the tree fails this even though the object still exists through a pointer of
  // the fixture.
  bool InDocument(IAPNode* node) {
    CComPtr<IAPNode> parent;
    return SUCCEEDED(b.document()->GetParent(node, 0, &parent)) && parent;
  }
  static int Count(HRESULT (IAPConstraint::*get)(int*), IAPConstraint* c) {
    // Starts at -1 so that a getter that fails without writing cannot pass for a count of 0.
    int n = -1;
    (c->*get)(&n);
    return n;
  }
  // The reference taken here is released on return, so the result is borrowed. Once a node has
  // been deleted, the fixture's own pointer to it, such as freePoint, is what keeps the object
  // alive for a later E call.
  IAPElement* E(IAPNode* n) {
    CComPtr<IAPElement> e;
    n->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
    return e.p;  // the document holds it
  }
  int Image(const std::string& path) {
    int image = -1, selected = -1;
    Tree().GetItemImage(Find(path), image, selected);
    return image;
  }

  Builder b;
  // Counted references taken when the document is built. They let a test go on asking about a node
  // after its delete, both in the model and in the view's display state.
  CComPtr<IAPNode> base, bottom, hole, cover, mating, pin, freePoint, sub, inner, deeper, mount;
  CComPtr<IAPDatum> datumA;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

TEST_F(TreeDeleteTest, FeatureNothingRefersTo_GoesWithoutQuestionWithItsNormalAndDatumAnnotation) {
  Open();
  WatchConfirmations();
  ASSERT_TRUE(Tree().ShowNormal(E(freePoint)));
  ASSERT_TRUE(Tree().ShowDatumAnnotations(Find("Process/Cover"), TRUE));
  // Checks that the normal is really shown before the delete; without this the later check that it
  // is gone would pass even if it had never appeared.
  ASSERT_TRUE(host->View(view)->Display(E(freePoint)).normal);
  EXPECT_EQ(Tree().OnDelete(Find("Process/Cover/Free Point")), S_OK);
  EXPECT_TRUE(confirmations.empty());
  EXPECT_FALSE(InDocument(freePoint));
  EXPECT_FALSE(Find("Process/Cover/Free Point"));
  EXPECT_FALSE(host->View(view)->Display(E(freePoint)).normal);
  EXPECT_FALSE(host->View(view)->Display(E(freePoint)).datumAnnotation);
}

// One row of the delete table. An empty list means that no question is expected, and the button is
// then left unused.
struct DeleteCase {
  const char* name;
  const char* path;
  int button;                       // pressed in the confirmation
  std::vector<std::string> listed;  // sorted
  bool deleted;
};

class DeleteAnswers : public TreeDeleteTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAnswers, ListEveryReferrerOnceAndDeleteOnlyWhenAccepted) {
  const DeleteCase& c = GetParam();
  Open();
  WatchConfirmations();
  AnswerConfirmation(c.button);
  // Fetched before the delete, because afterwards the operation may have dropped them and the
  // index would reach another constraint or none.
  CComPtr<IAPConstraint> planeMate, pinInHole;
  CComPtr<IAPOperation> op;
  mount->QueryInterface(IID_IAPOperation, reinterpret_cast<void**>(&op));
  op->GetConstraint(0, &planeMate);
  op->GetConstraint(1, &pinInHole);
  std::string path = c.path;
  // Any path other than the two named here stands for Sub. A new row with a fourth path needs its
  // own branch, or the test would check the wrong node.
  IAPNode* target = path == "Process/Base/Bottom" ? bottom.p : path == "Process/Base" ? base.p : sub.p;

  Tree().OnDelete(Find(path));

  // An ASSERT, since the comparison below reads entry 0.
  ASSERT_EQ(confirmations.size(), c.listed.empty() ? 0u : 1u) << c.name;
  if (!c.listed.empty()) {
    EXPECT_EQ(confirmations[0], c.listed) << c.name;
  }
  EXPECT_EQ(InDocument(target), !c.deleted) << c.name;
  EXPECT_EQ(Find(path) != nullptr, !c.deleted) << c.name;
  int datumFeatures = -1;
  datumA->GetNumFeatures(&datumFeatures);
  // Sub is left to the other branch although it is deleted: nothing in Mount or datum A refers
  // into it, so the same checks apply as after a Cancel, with one target feature per constraint
  // and one datum feature.
  if (c.deleted && path != "Process/Sub") {
    // Nothing refers to what is gone: the datum (of the same part) drops
    // its feature, the operation the constraints that named it.
    if (path == "Process/Base/Bottom") {
      // Checked for Bottom alone, where the datum outlives its feature. With Base deleted the
      // datum has gone too.
      EXPECT_EQ(datumFeatures, 0) << c.name;
    }
    int left = -1;
    CComPtr<IAPOperation> mountOp;
    mount->QueryInterface(IID_IAPOperation, reinterpret_cast<void**>(&mountOp));
    mountOp->GetNumConstraints(&left);
    // Mount starts with two constraints. Deleting Base removes the targets of both and leaves 0;
    // deleting Bottom removes the target of the plane constraint and leaves 1.
    EXPECT_EQ(left, path == "Process/Base" ? 0 : 1) << c.name;
  } else {
    EXPECT_EQ(Count(&IAPConstraint::GetNumTargetFeatures, planeMate), 1) << c.name;
    EXPECT_EQ(Count(&IAPConstraint::GetNumTargetFeatures, pinInHole), 1) << c.name;
    EXPECT_EQ(datumFeatures, 1) << c.name;
  }
}

// The Sub row scripts Cancel and still expects the delete, which shows that no question was asked.
// Tests are named by index because GoogleTest does not accept spaces and punctuation in a test
// name.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteAnswers,
    ::testing::Values(
        DeleteCase{"datum feature: operation and datum listed, OK deletes", "Process/Base/Bottom", IDOK,
                   {"Process:Base:A", "Process:Mount"}, true},
        DeleteCase{"datum feature: Cancel keeps all", "Process/Base/Bottom", IDCANCEL, {"Process:Base:A", "Process:Mount"},
                   false},
        DeleteCase{"part: two constraints list the operation once, no datum", "Process/Base", IDOK,
                   {"Process:Mount"}, true},
        DeleteCase{"part: Cancel keeps the references", "Process/Base", IDCANCEL, {"Process:Mount"}, false},
        DeleteCase{"assembly nothing outside refers to", "Process/Sub", IDCANCEL, {}, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(TreeDeleteTest, DeleteRefusedWhileASelectionModeIsOn) {
  Open();
  Tree().OnSelectIndividualElements();
  // Cleared after the mode is switched on, so that the one box counted below is the one the delete
  // shows.
  qx::afx::Agent().ClearShown();
  // A refusal returns 1, the same value as a declined confirmation; the Error box is what tells
  // the two apart.
  EXPECT_EQ(Tree().OnDelete(Find("Process/Cover/Free Point")), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error");
  EXPECT_TRUE(InDocument(freePoint));
}

TEST_F(TreeDeleteTest, FailedSearchWarnsAndDeletesNothing) {
  Open();
  qx::afx::Agent().ClearShown();
  qx::procmodel::InjectFault("IAPElement::GetNumDependents", 1, E_FAIL);
  // A failed search returns 0, and S_OK is 0 as well. The return value alone therefore cannot tell
  // a failure from a successful delete; the box and the node still in the document do.
  EXPECT_EQ(Tree().OnDelete(Find("Process/Cover/Free Point")), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Validation failure on data to be deleted.\nThe dependents of \"Free Point\" cannot be read (error "
            "0x80004005).");
  EXPECT_TRUE(InDocument(freePoint));
}

// Each model call a Delete makes up to its question, failing in turn: the
// delete says why, asks nothing and changes nothing; a failure is never
// taken for the user's Cancel. (The names the list shows, and their order,
// are read for display only: one that fails shows the list all the same.)
TEST_F(TreeDeleteTest, EveryFailingCallOfTheSearchIsToldAndChangesNothing) {
  Open();
  const std::string path = testing::TempDir() + "delete_search_faults.pdo";
  // Saves the whole document and returns the file's content, so a comparison with the first save
  // finds any change the format records, not just one at the target.
  auto saved = [&] {
    qx::procmodel::UnobservedCalls quiet;
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    return qxtest::ReadFile(path);
  };
  const std::string before = saved();
  // For each target the loop first records the model calls of an undisturbed run, then repeats the
  // delete once per recorded call with that call failing. The first two targets lead to a
  // question, the third does not.
  for (const char* target : {"Process/Base/Bottom", "Process/Base", "Process/Sub"}) {
    // The search's calls, asked of the search itself ...
    qx::procmodel::Journal::Enable(true);
    qx::procmodel::Journal::Clear();
    {
      QXReferenceMap found;
      bool none = false;
      CComPtr<IAPElement> element = Tree().ItemData(Find(target))->element;
      ASSERT_TRUE(Tree().FindAffectedElements(element, &found, &none)) << target;
    }
    const size_t searched = qx::procmodel::Journal::Entries().size();
    // ... and the delete's, up to its question: the search's first.
    size_t asked = 0;
    qx::procmodel::Journal::Clear();
    // Notes how many calls the journal holds at the moment the question opens. Calls made after
    // that belong to the answer and are not part of this test.
    qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Are you sure?")
        asked = qx::procmodel::Journal::Entries().size();
    });
    AnswerConfirmation(IDCANCEL);
    const HRESULT declined = Tree().OnDelete(Find(target));
    std::vector<qx::procmodel::JournalEntry> calls = qx::procmodel::Journal::Entries();
    qx::procmodel::Journal::Enable(false);
    qx::afx::Agent().SetPrompt(nullptr);
    if (std::string(target) == "Process/Sub") {
      // Nothing refers into it: deleted at once, and put back for the faults.
      ASSERT_EQ(declined, S_OK);
      // No dialog opened, so the prompt did not set the count and it is still 0. The length of the
      // bare search stands in for it.
      asked = searched;
      // The undisturbed run really removed Sub, and the fault runs need it again. Comparing the
      // save with the first one checks that it is back in its old place between Cover and Mount,
      // as another order would be saved differently.
      ASSERT_EQ(S_OK, b.document()->InsertChild(b.root(), sub, 1));
      ASSERT_EQ(saved(), before);
    } else {
      ASSERT_EQ(declined, 1) << target;
      // The delete makes the calls of the search and may add reads for the display of the list, so
      // its count can be higher but not lower.
      ASSERT_GE(asked, searched) << target;
    }
    ASSERT_GT(asked, 0u) << target;
    // Cuts off what was recorded after the question.
    calls.resize(asked);
    std::map<std::string, int> nth;
    int told = 0;
    for (const auto& call : calls) {
      // A fault is addressed by method name and occurrence, so the occurrences are counted per
      // method. Calls A, B, A become the faults A #1, B #1 and A #2.
      const int n = ++nth[call.method];
      const std::string what = std::string(target) + ", " + call.method + " #" + std::to_string(n);
      qx::afx::Agent().ClearShown();
      // Scripted for each run, because a fault in a display read still brings up the list. Cancel
      // keeps the document unchanged in that case, and an answer that goes unused is dropped
      // below.
      AnswerConfirmation(IDCANCEL);
      qx::procmodel::InjectFault(call.method, n, E_FAIL);
      const HRESULT hr = Tree().OnDelete(Find(target));
      // Must come before the save and the tree checks, which would otherwise run with the fault
      // still armed.
      qx::procmodel::ClearFaults();
      const bool shownList = std::any_of(qx::afx::Agent().Shown().begin(), qx::afx::Agent().Shown().end(),
                                         [](const auto& e) { return e.caption == "Are you sure?"; });
      qx::afx::Agent().DropAnswers();
      // Either the search failed, and said so, or the call was one of the
      // list's display reads, and the list was shown: never silence.
      if (shownList) {
        EXPECT_EQ(hr, 1) << what;
        EXPECT_TRUE(Boxes().empty()) << what;
      } else {
        ++told;
        EXPECT_EQ(hr, 0) << what;
        ASSERT_EQ(Boxes().size(), 1u) << what;
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // prefix.
        EXPECT_EQ(Boxes()[0].text.rfind("Validation failure on data to be deleted.\n", 0), 0u) << what;
        EXPECT_NE(Boxes()[0].text.find("cannot be read"), std::string::npos) << what << ": " << Boxes()[0].text;
        EXPECT_EQ(Boxes()[0].caption, "Warning") << what;
      }
      EXPECT_EQ(saved(), before) << what;
      EXPECT_TRUE(Find(target)) << what;
    }
    // Guards against a run in which nearly all faults land in the display branch: at least four of
    // them must have been reported as a failed search.
    EXPECT_GT(told, 3) << target;
  }
}

// --- Multiple deletion ---

struct MultiCase {
  const char* name;
  // The number of buttons is also the number of questions expected. The table uses 376 for No and
  // 377 for Yes To All.
  std::vector<int> buttons;        // the confirmations' answers, in order
  std::vector<std::string> kept;   // marked paths still in the tree afterwards
};

class MultiDelete : public TreeDeleteTest, public ::testing::WithParamInterface<MultiCase> {};

// Marked: Pin and Hole (the Mount's constraint names both), Free Point
// (nothing refers to it), Sub and Inner inside it: one question for all.
TEST_P(MultiDelete, AsksOnceForAllAndEndsIdle) {
  const MultiCase& c = GetParam();
  Open();
  WatchConfirmations();
  Tree().OnSelectIndividualElements();
  // Includes a container together with something inside it, so the delete must cope with an
  // element that another marked element would take along.
  const std::vector<std::string> marked = {"Process/Sub", "Process/Sub/Inner", "Process/Cover/Free Point",
                                           "Process/Base/Hole", "Process/Cover/Pin"};
  for (const std::string& path : marked) Tree().AddToMultipleSelection(Find(path));
  // Establishes that the marked icon was set, so that the later check on kept items shows it was
  // really taken back.
  for (const std::string& path : marked) EXPECT_EQ(Image(path), qxitem::kImageMarked) << path;
  for (int button : c.buttons) AnswerConfirmation(button);
  qx::afx::Agent().ClearShown();

  // TRUE is expected for all answers, No and Cancel included: a declined delete is a normal end of
  // the command.
  EXPECT_EQ(Tree().OnDeleteMultipleSelection(), TRUE) << c.name;

  EXPECT_TRUE(Boxes().empty()) << c.name << ": " << (Boxes().empty() ? "" : Boxes()[0].text);
  ASSERT_EQ(confirmations.size(), c.buttons.size()) << c.name;
  if (!confirmations.empty()) {
    // Pin and Hole are both named by the second constraint of Mount, and the operation is still
    // listed once.
    EXPECT_EQ(confirmations[0], std::vector<std::string>{"Process:Mount"}) << c.name;
  }
  for (const std::string& path : marked) {
    const bool kept = std::find(c.kept.begin(), c.kept.end(), path) != c.kept.end();
    EXPECT_EQ(Find(path) != nullptr, kept) << c.name << ": " << path;
    if (kept) {
      EXPECT_NE(Image(path), qxitem::kImageMarked) << c.name << ": " << path;
    }
  }
  // Whatever the answer, the command must leave no mode on, no marks and no remembered answer. An
  // answer that stayed set could decide the next multiple deletion without asking.
  EXPECT_FALSE(Tree().m_individualSelectionMode);
  EXPECT_FALSE(Tree().m_multipleSelectionMode);
  EXPECT_TRUE(Tree().IndividualSelection().empty());
  EXPECT_EQ(Tree().MultipleDeleteAnswer(), 0);
}

// No keeps Pin and Hole, which Mount refers into, and lets Free Point, Sub and Inner go. Cancel
// keeps all five.
INSTANTIATE_TEST_SUITE_P(
    Table, MultiDelete,
    ::testing::Values(MultiCase{"Yes", {IDOK}, {}}, MultiCase{"Yes To All", {377}, {}},
                      MultiCase{"No keeps what the Mount refers into", {376}, {"Process/Cover/Pin", "Process/Base/Hole"}},
                      MultiCase{"Cancel keeps all", {IDCANCEL},
                                {"Process/Cover/Pin", "Process/Base/Hole", "Process/Cover/Free Point",
                                 "Process/Sub/Inner", "Process/Sub"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// No keeps what something staying refers into, and so also what only a
// kept node referred into: nothing kept is left naming what went.
TEST_F(TreeDeleteTest, NoKeepsWhatAKeptNodeRefersInto) {
  CComPtr<IAPNode> innerFace;
  b.document()->GetNodeWithCompoundName("Process:Sub:Inner:Inner Face", &innerFace);
  // Sets up a chain. Outer stays and names Inner Face, so No keeps Sub. Sub Mount inside Sub names
  // Free Point, so that must be kept as well, although nothing outside the marked elements refers
  // to it.
  b.Constraint(b.AssemblyOperation(sub, "Sub Mount"), 1, {freePoint}, {innerFace});
  b.Constraint(b.AssemblyOperation(nullptr, "Outer"), 1, {innerFace}, {bottom});
  Open();
  WatchConfirmations();
  Tree().OnSelectIndividualElements();
  for (const char* path : {"Process/Sub", "Process/Cover/Free Point"}) Tree().AddToMultipleSelection(Find(path));
  AnswerConfirmation(376);
  EXPECT_EQ(Tree().OnDeleteMultipleSelection(), TRUE);
  ASSERT_EQ(confirmations.size(), 1u);
  // Sub Mount is not listed, since it lies inside the marked Sub.
  EXPECT_EQ(confirmations[0], std::vector<std::string>{"Process:Outer"});
  EXPECT_TRUE(InDocument(sub));
  EXPECT_TRUE(InDocument(freePoint));
  EXPECT_TRUE(qx::procmodel::FindOutsideReferences(b.document()).empty());
}

// Tolerances of other parts may cite the deleted part's DRFs (a feature
// copied across keeps them): they are listed, and kept without datums.
TEST_F(TreeDeleteTest, TolerancesCitingADeletedPartsDrfsAreListedAndLoseTheirDatums) {
  CComPtr<IAPDrf> drfA = b.Drf(base, "A", {datumA});
  // Sits on a feature of Base and goes with it, so it must not appear in the list.
  b.GdtTolerance(bottom, "Own Flatness", 6, 0.1, drfA);
  CComPtr<IAPTolerance> position = b.GdtTolerance(pin, "Pin Position", 10, 0.2, drfA);
  // Created without a DRF of its own; it cites Base just through the lower segment set below. This
  // makes the search and the clean-up cover that second place too.
  CComPtr<IAPTolerance> lower = b.GdtTolerance(mating, "Mating Profile", 9, 0.3);
  ASSERT_EQ(S_OK, As<IAPGdtTolerance2>(lower.p)->SetLowerDrf(drfA));
  Open();
  WatchConfirmations();
  AnswerConfirmation(IDCANCEL);
  EXPECT_EQ(Tree().OnDelete(Find("Process/Base")), 1);
  ASSERT_EQ(confirmations.size(), 1u);
  EXPECT_EQ(confirmations[0], (std::vector<std::string>{"Process:Cover:Mating:Mating Profile",
                                                        "Process:Cover:Pin:Pin Position", "Process:Mount"}));
  EXPECT_TRUE(InDocument(base));
  // Reads the DRF of the upper or the lower segment. It returns a counted pointer, so the DRF can
  // still be compared after the model has changed.
  auto drfOf = [](IAPTolerance* t, bool lowerSegment) {
    CComPtr<IAPDrf> drf;
    if (lowerSegment)
      As<IAPGdtTolerance2>(t)->GetLowerDrf(&drf);
    else
      As<IAPGdtTolerance>(t)->GetDrf(&drf);
    return drf;
  };
  EXPECT_EQ(drfOf(position, false), drfA) << "declined: unchanged";

  AnswerConfirmation(IDOK);
  EXPECT_EQ(Tree().OnDelete(Find("Process/Base")), S_OK);
  EXPECT_FALSE(InDocument(base));
  // Both point at one empty DRF of the cover; the tolerances stay.
  CComPtr<IAPDrf> empty = drfOf(position, false);
  ASSERT_TRUE(empty);
  // The same object for both tolerances: one empty DRF is shared rather than one made per
  // tolerance.
  EXPECT_EQ(drfOf(lower, true), empty);
  // Starting from -1 keeps failed getters from passing: three calls that write nothing would add
  // up to -3, not 0.
  int levels[3] = {-1, -1, -1};
  empty->GetNumPrimaryDatums(&levels[0]);
  empty->GetNumSecondaryDatums(&levels[1]);
  empty->GetNumTertiaryDatums(&levels[2]);
  EXPECT_EQ(levels[0] + levels[1] + levels[2], 0);
  int drfs = 0;
  As<IAPPart>(cover.p)->GetNumDrfs(&drfs);
  ASSERT_EQ(drfs, 1);
  CComPtr<IAPDrf> coverDrf;
  As<IAPPart>(cover.p)->GetDrf(0, &coverDrf);
  EXPECT_EQ(coverDrf, empty);
  int tolerances = 0;
  As<IAPFeature>(pin.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(tolerances, 1);
  EXPECT_TRUE(qx::procmodel::FindOutsideReferences(b.document()).empty());
}

// The list reads in the order of the document, not in the order the
// search meets the referrers (the Hole's after the Bottom's) nor in any
// order of where they lie in memory.
TEST_F(TreeDeleteTest, ReferrersAreListedInDocumentOrder) {
  // Cover precedes the operations in the document, so its tolerance comes first, then Mount from
  // SetUp, then First and Second. Second refers to Bottom and First to Hole, so a list in search
  // order would put Second before First.
  CComPtr<IAPDrf> drfA = b.Drf(base, "A", {datumA});
  b.GdtTolerance(pin, "Pin Position", 10, 0.2, drfA);
  CComPtr<IAPNode> first = b.AssemblyOperation(nullptr, "First");
  b.Constraint(first, 2, {pin}, {hole});
  CComPtr<IAPNode> second = b.AssemblyOperation(nullptr, "Second");
  b.Constraint(second, 1, {mating}, {bottom});
  Open();
  WatchConfirmations();
  AnswerConfirmation(IDCANCEL);
  EXPECT_EQ(Tree().OnDelete(Find("Process/Base")), 1);
  ASSERT_EQ(shownInOrder.size(), 1u);
  // Compares the unsorted copy. Sorted by name, Process:First would come before Process:Mount,
  // which is not the document's order.
  EXPECT_EQ(shownInOrder[0],
            (std::vector<std::string>{"Process:Cover:Pin:Pin Position", "Process:Mount", "Process:First",
                                      "Process:Second"}));
}

TEST_F(TreeDeleteTest, MarkedElementInsideAnAlreadyDeletedContainerIsSkipped) {
  Open();
  Tree().OnSelectIndividualElements();
  // The outer assembly is filed first, so it goes first and takes the
  // inner one with it.
  Tree().AddToMultipleSelection(Find("Process/Sub"));
  Tree().AddToMultipleSelection(Find("Process/Sub/Deeper"));
  qx::afx::Agent().ClearShown();
  qx::procmodel::Journal::Enable(true);
  qx::procmodel::Journal::Clear();
  EXPECT_EQ(Tree().OnDeleteMultipleSelection(), TRUE);
  // Counts single and batch delete calls alike. Exactly one in total shows that Deeper was skipped
  // once Sub had taken it away.
  int deletes = 0;
  for (const auto& e : qx::procmodel::Journal::Entries())
    deletes += e.method == "IAPDocument::DeleteNodeFromProcess" || e.method == "IAPDocument3::DeleteNodesFromProcess";
  qx::procmodel::Journal::Enable(false);
  EXPECT_EQ(deletes, 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(InDocument(sub));
  EXPECT_FALSE(Find("Process/Sub"));
}

// --- What the confirmation lists ---

// Each kind of referrer, named as a path names it, and only what stays
// behind: a delete of one element, or of several marked at once.
struct LineCase {
  const char* name;
  // Adds to the fixture's document before the view opens (may be null).
  void (*prepare)(TreeDeleteTest&);
  // Run with the view open, before the delete (a Copy, a Cut).
  void (*before)(TreeDeleteTest&);
  std::vector<std::string> deleted;  // one: OnDelete; more: marked and deleted at once
  std::vector<std::string> listed;   // sorted; none: no question
};

// The using declarations make these protected members public, so that the plain functions in the
// table can reach them. Those functions take the base type because LineCase is declared before
// this class, and they cast back to it; that holds because the test below passes itself.
class ConfirmationLines : public TreeDeleteTest, public ::testing::WithParamInterface<LineCase> {
 public:
  using TreeDeleteTest::b;
  using TreeDeleteTest::Find;
  using TreeDeleteTest::Tree;
  // Makes a new DRF on Base that names datum A. A tolerance elsewhere that cites it therefore
  // refers into Base.
  CComPtr<IAPDrf> Frame() { return b.Drf(base, "A", {datumA}); }
  IAPNode* Node(const std::string& compound) {
    CComPtr<IAPNode> node;
    b.document()->GetNodeWithCompoundName(compound.c_str(), &node);
    return node.p;  // the document holds it
  }
};

TEST_P(ConfirmationLines, NameEachReferrerThatStaysByItsPath) {
  const LineCase& c = GetParam();
  // The order is fixed: additions go in before the view opens, a Copy or Cut needs the open tree,
  // and watching starts after that so that just the dialogs of the delete are recorded.
  if (c.prepare) c.prepare(*this);
  Open();
  if (c.before) c.before(*this);
  WatchConfirmations();
  // Cancel leaves the elements in place when a question comes, so a row with lines also expects
  // its paths to survive. A row without lines expects them gone, since nobody was asked.
  AnswerConfirmation(IDCANCEL);
  if (c.deleted.size() == 1) {
    Tree().OnDelete(Find(c.deleted[0]));
  } else {
    Tree().OnSelectIndividualElements();
    for (const std::string& path : c.deleted) ASSERT_TRUE(Tree().AddToMultipleSelection(Find(path))) << path;
    Tree().OnDeleteMultipleSelection();
  }
  qx::afx::Agent().DropAnswers();
  if (c.listed.empty()) {
    EXPECT_TRUE(confirmations.empty()) << c.name;
    for (const std::string& path : c.deleted) EXPECT_FALSE(Find(path)) << c.name << ": " << path;
  } else {
    ASSERT_EQ(confirmations.size(), 1u) << c.name;
    EXPECT_EQ(confirmations[0], c.listed) << c.name;
    for (const std::string& path : c.deleted) EXPECT_TRUE(Find(path)) << c.name << ": " << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmationLines,
    ::testing::Values(
        LineCase{"a datum by its part, an operation by its path", nullptr, nullptr, {"Process/Base/Bottom"},
                 {"Process:Base:A", "Process:Mount"}},
        LineCase{"a named tolerance by its feature, an unnamed one by its kind",
                 [](TreeDeleteTest& t) {
                   auto& f = static_cast<ConfirmationLines&>(t);
                   CComPtr<IAPDrf> frame = f.Frame();
                   f.b.GdtTolerance(f.Node("Process:Cover:Pin"), "Pin Position", 3, 0.2, frame);
                   // With an empty name the list falls back to the kind of the tolerance, here
                   // Flatness.
                   f.b.GdtTolerance(f.Node("Process:Cover:Mating"), "", 6, 0.1, frame);
                 },
                 nullptr,
                 {"Process/Base"},
                 {"Process:Cover:Mating:Flatness", "Process:Cover:Pin:Pin Position", "Process:Mount"}},
        LineCase{"a copied point's unnamed tolerance, in the slot",
                 [](TreeDeleteTest& t) {
                   auto& f = static_cast<ConfirmationLines&>(t);
                   f.b.GdtTolerance(f.Node("Process:Cover:Free Point"), "", 6, 0.1, f.Frame());
                 },
                 [](TreeDeleteTest& t) {
                   auto& f = static_cast<ConfirmationLines&>(t);
                   // The copy in the slot cites the same DRF as the original, so two lines are
                   // expected: the original by its full path, and the copy by a name without the
                   // process, since it has no place in the tree yet.
                   ASSERT_TRUE(f.Tree().OnCopy(f.Find("Process/Cover/Free Point")));
                 },
                 {"Process/Base"},
                 {"Free Point:Flatness (copied, not yet pasted)", "Process:Cover:Free Point:Flatness",
                  "Process:Mount"}},
        LineCase{"a cut part's tolerance and operation, in the slot",
                 [](TreeDeleteTest& t) {
                   auto& f = static_cast<ConfirmationLines&>(t);
                   f.b.GdtTolerance(f.Node("Process:Cover:Pin"), "Pin Position", 3, 0.2, f.Frame());
                 },
                 [](TreeDeleteTest& t) {
                   auto& f = static_cast<ConfirmationLines&>(t);
                   // After a Cut the part is in the slot and no longer in the tree, so its
                   // tolerance is listed once, without a Process path. Mount stayed in the process
                   // and is still listed.
                   ASSERT_TRUE(f.Tree().OnCut(f.Find("Process/Cover")));
                 },
                 {"Process/Base"},
                 {"Cover:Pin:Pin Position (cut, not yet pasted)", "Process:Mount"}},
        LineCase{"an operation and a custom operation inside the deleted assembly",
                 [](TreeDeleteTest& t) {
                   auto& f = static_cast<ConfirmationLines&>(t);
                   IAPNode* face = f.Node("Process:Sub:Inner:Inner Face");
                   CComPtr<IAPNode> custom = f.b.CustomOperation(f.Node("Process:Sub"), "Check", 2);
                   CComPtr<IAPElement> element;
                   face->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&element));
                   As<IAPCustomOperation>(custom.p)->SetReference("face", element);
                   // This constraint also names Bottom outside Sub, but such a reference points
                   // out of the deleted assembly and is no reason to ask. The referrers to Inner
                   // Face all lie inside Sub and go with it.
                   f.b.Constraint(f.b.AssemblyOperation(f.Node("Process:Sub"), "Inner Mount"), 1, {face},
                                  {f.Node("Process:Base:Bottom")});
                 },
                 nullptr,
                 {"Process/Sub"},
                 {}},
        LineCase{"the operation marked with the features it names", nullptr, nullptr,
                 {"Process/Base/Bottom", "Process/Mount", "Process/Cover/Pin"},
                 {"Process:Base:A"}},
        LineCase{"the part whose datum names the marked feature", nullptr, nullptr,
                 {"Process/Base", "Process/Base/Bottom", "Process/Mount"},
                 {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- Reset of the tolerance simulation mode ---

class ResetTest : public TreeDeleteTest {
 protected:
  // Yields ten features: Bottom, Hole, Mating, Pin, Free Point and Inner Face from the base
  // fixture make six, the Pattern and its two members make nine, and Grouped Face makes ten. The
  // pattern counts as a feature itself.
  void SetUp() override {
    TreeDeleteTest::SetUp();
    CComPtr<IAPNode> pattern = b.Pattern(cover, "Pattern", AP_FEATURE_HOLE);
    b.Hole(pattern, "Member 1", {0, 0, 0}, {0, 0, 1}, 1, 1);
    b.Hole(pattern, "Member 2", {1, 0, 0}, {0, 0, 1}, 1, 1);
    CComPtr<IAPNode> group = b.Group(nullptr, "Group");
    b.Plane(group, "Grouped Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
    Open();
    features = Features();
    // Gives all features a value other than the 1 that a reset writes, so each one the command
    // misses can be counted.
    for (IAPFeature2* f : features) f->SetDataSource(3);
  }
  std::vector<CComPtr<IAPFeature2>> Features() {
    CComPtr<IAPUtilities> utilities;
    CComPtr<IAPPointerList> list;
    QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                        reinterpret_cast<void**>(&utilities));
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&list));
    // Collects from the root by interface, independently of the tree control, so a feature the
    // command does not reach still shows up in the counts.
    utilities->GetElementsByInterface(b.root(), IID_IAPFeature, list);
    int n = 0;
    list->GetLength(&n);
    std::vector<CComPtr<IAPFeature2>> out;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPFeature2> f;
      list->GetElement(i, IID_IAPFeature2, reinterpret_cast<void**>(&f));
      out.push_back(f);
    }
    return out;
  }
  // Counts the features whose data source equals the given value. The tests use 1 for reset and 3
  // for untouched.
  int Sources(int source) {
    int n = 0;
    for (IAPFeature2* f : features) {
      int s = 0;
      f->GetDataSource(&s);
      n += s == source;
    }
    return n;
  }
  std::vector<CComPtr<IAPFeature2>> features;
};

TEST_F(ResetTest, ReachesFeaturesInPatternsAndGroupNodes) {
  ASSERT_EQ(features.size(), 10u);
  qx::afx::Agent().AnswerMessageBox(IDOK);
  EXPECT_EQ(Tree().OnResetToleranceSimulationMode(), TRUE);
  EXPECT_EQ(Sources(1), 10);
}

TEST_F(ResetTest, AFailingFeatureIsReportedAndTheRestStillReset) {
  qx::afx::Agent().AnswerMessageBox(IDOK);
  // The third write fails. Nine features must still reach 1 and one must stay at 3, so the command
  // may not stop at the first error, but it has to report it by returning FALSE.
  qx::procmodel::InjectFault("IAPFeature2::SetDataSource", 3, E_FAIL);
  EXPECT_EQ(Tree().OnResetToleranceSimulationMode(), FALSE);
  EXPECT_EQ(Sources(1), 9);
  EXPECT_EQ(Sources(3), 1);
}

TEST_F(ResetTest, CancelChangesNothing) {
  qx::afx::Agent().ClearShown();
  qx::afx::Agent().AnswerMessageBox(IDCANCEL);
  // A Cancel is not a failure, so the command returns TRUE, unlike the run with a failing feature.
  EXPECT_EQ(Tree().OnResetToleranceSimulationMode(), TRUE);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Reset Tolerance Simulation Mode Preference");
  EXPECT_EQ(Boxes()[0].flags, 0x2031u);
  EXPECT_EQ(Sources(3), 10);
}

// --- Normals and datum annotations ---

struct NormalCase {
  const char* name;
  bool point;
  // Two corners of the scene box, the lower one first: three coordinates each.
  std::array<float, 6> extent;
  float length;
};

class NormalLength : public TreeDeleteTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalLength, IsATenthOfTheSceneDiagonal) {
  Open();
  // The extent is set before the normal is shown, so that the length is worked out from it.
  host->View3DOf(view)->SetExtent(GetParam().extent);
  IAPElement* e = E(GetParam().point ? freePoint : mating);
  ASSERT_TRUE(Tree().ShowNormal(e)) << GetParam().name;
  EXPECT_FLOAT_EQ(host->View(view)->Display(e).normalLength, GetParam().length) << GetParam().name;
}

// The box from 0, 0, 0 to 30, 40, 0 has a diagonal of 50, a tenth of which is 5. When both corners
// coincide the diagonal is 0: a point then gets the fixed length 2, while a plane gets 0.
INSTANTIATE_TEST_SUITE_P(Table, NormalLength,
                         ::testing::Values(NormalCase{"plane", false, {0, 0, 0, 30, 40, 0}, 5.0f},
                                           NormalCase{"point", true, {0, 0, 0, 30, 40, 0}, 5.0f},
                                           NormalCase{"point in a one-point scene", true, {1, 1, 1, 1, 1, 1}, 2.0f},
                                           NormalCase{"plane in a one-point scene", false, {1, 1, 1, 1, 1, 1}, 0.0f}));

TEST_F(TreeDeleteTest, NormalsOnlyForPlanesAndPoints) {
  Open();
  EXPECT_FALSE(Tree().ShowNormal(E(pin)));
  EXPECT_FALSE(Tree().HideNormal(E(pin)));
  EXPECT_FALSE(host->View(view)->Display(E(pin)).normal);
}

TEST_F(TreeDeleteTest, NormalsAndDatumAnnotationsLeaveWithTheirItem) {
  Open();
  ASSERT_TRUE(Tree().ShowDatumAnnotations(Find("Process/Base"), TRUE));
  ASSERT_TRUE(Tree().ShowNormal(E(bottom)));
  EXPECT_TRUE(host->View(view)->Display(E(bottom)).datumAnnotation);
  // Hole is annotated too although datum A names just Bottom: the command on a part reaches
  // features that are in no datum.
  EXPECT_TRUE(host->View(view)->Display(E(hole)).datumAnnotation);
  // Removed by the document, not by the delete command.
  ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(base));
  // The delete command was not involved, so the tree and the display must have followed the change
  // made in the document itself.
  EXPECT_FALSE(Find("Process/Base"));
  EXPECT_FALSE(host->View(view)->Display(E(bottom)).datumAnnotation);
  EXPECT_FALSE(host->View(view)->Display(E(hole)).datumAnnotation);
  EXPECT_FALSE(host->View(view)->Display(E(bottom)).normal);
}

TEST_F(TreeDeleteTest, DatumAnnotationsOnlyForParts) {
  Open();
  qx::procmodel::Journal::Enable(true);
  // The command returns TRUE for a feature and for an assembly but shows nothing, so the return
  // value does not tell whether an annotation appeared.
  EXPECT_TRUE(Tree().ShowDatumAnnotations(Find("Process/Base/Bottom"), TRUE));
  EXPECT_TRUE(Tree().ShowDatumAnnotations(Find("Process/Sub"), TRUE));
  qx::procmodel::Journal::Enable(false);
  EXPECT_FALSE(host->View(view)->Display(E(bottom)).datumAnnotation);
}

}  // namespace
