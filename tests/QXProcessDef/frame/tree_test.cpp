// The process tree in a host: the fill from the document, the parent/child
// rule with unique names, the document events, check states.
#include <random>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "procmodel/component.h"
#include "procmodel/journal.h"
#include "sample_document.h"

namespace {

using qx::procmodel::Builder;

// Takes the name from the element itself, so a check made with it tells what the document holds,
// while Find and Describe tell what the tree shows. The object must be non-null and answer
// IID_IAPElement, because the queried pointer is used at once.
std::string NameOf(IUnknown* u) {
  CComPtr<IAPElement> e;
  u->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
  char name[256] = {};
  e->GetName(name, sizeof name);
  return name;
}

// Gives an empty pointer for null or for an object that does not answer IID_IAPElement. The
// reference from QueryInterface passes to the returned smart pointer, so El(x) can stand directly
// in a call's arguments: the temporary lives until that full statement ends.
CComPtr<IAPElement> El(IUnknown* u) {
  CComPtr<IAPElement> e;
  if (u) u->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
  return e;
}

// Drives the real module through a host view. A test builds its document first, then calls Open,
// which sets view, mgr and impl; Tree, Describe, Find and Check all go through impl and work only
// after that. A test that needs the session queries it from mgr, also after Open.
class TreeTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
  }
  // Lets go of the interface pointers before the base class tears down. As plain members they
  // would keep their references until the fixture object is destroyed, which comes after TearDown.
  void TearDown() override {
    session = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }

  // Opens and activates a view of the document; the module fills its tree.
  void Open(IAPDocument* doc) {
    documents.emplace_back(doc);
    view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    // ASSERT macros return from the function they stand in, which is why Open returns void and
    // hands its results over in members.
    ASSERT_TRUE(mgr);
    // Reaches the C++ object behind the interface, so that tests can look at the tree directly.
    // static_cast checks nothing at run time: this holds only while the manager is a
    // CQXProcessDefMgr in this process.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    ASSERT_TRUE(impl->TreeView());
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  std::string Describe() { return qx::afx::DescribeTree(Tree().m_hWnd); }
  HTREEITEM Find(const std::vector<std::string>& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, path); }
  // A tree control keeps the one-based index of the state image in bits 12 to 15, with 0 for no
  // image. State bits 0x2000 shift down to 2 and give 1. The results are 0 for hidden, 1 for
  // shown, 2 for partly shown, and -1 for an item without a state image.
  int Check(HTREEITEM item) { return static_cast<int>((Tree().GetItemState(item, TVIS_STATEIMAGEMASK) >> 12)) - 1; }

  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  CComPtr<IAPPViewSessionSink2> session;
};

TEST_F(TreeTest, EmptyDocumentGetsTheRootProcess) {
  Open(qx::procmodel::NewDocument());
  // Each item takes one line, indented by two spaces per level. A new document already has its
  // root, so the tree is not empty.
  EXPECT_EQ(Describe(), "Process [image 1, check 0]\n");
  CComPtr<IAPNode> root;
  ASSERT_EQ(mgr->GetRootNode(&root), S_OK);
  ASSERT_TRUE(root);
  EXPECT_EQ(NameOf(root), "Process");
}

TEST_F(TreeTest, FillShowsDocumentOrderIconsAndTolerancesUnderTheirFeature) {
  Builder b("Line");
  CComPtr<IAPNode> part = b.Part(nullptr, "Door", "door.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.SizeTolerance(plane, "Thick", -0.1, 0.1);
  b.GdtTolerance(plane, "Flat", 6, 0.05);
  b.Fixture(nullptr, "Jig", "jig.jt");
  b.Part(nullptr, "Bare");
  b.AssemblyOperation(nullptr, "Join");
  Open(b.document());
  // The three-level indent puts Thick and Flat below Face, not beside it. Door was given a file
  // name and expects image 25; Bare was given none and expects 3.
  EXPECT_EQ(Describe(),
            "Line [image 1, check 0]\n"
            "  Door [image 25, check 0]\n"
            "    Face [image 8, check 0]\n"
            "      Thick [image 13, check 0]\n"
            "      Flat [image 18, check 0]\n"
            "  Jig [image 2, check 0]\n"
            "  Bare [image 3, check 0]\n"
            "  Join [image 4, check 0]\n");
  // Items are found by (element, item type) only.
  QXTreeItemData* data = Tree().ItemData(Find({"Line", "Door"}));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->type, 90);
  EXPECT_EQ(Tree().FindItem(90, data->element), Find({"Line", "Door"}));
  EXPECT_EQ(Tree().FindItem(91, data->element), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

// The first sibling keeps its name and later ones give way. For the third "Pin1", both "Pin1" and
// "Pin1_1" are taken, so it becomes "Pin1_2". The names are read from the elements, which shows
// that the fill writes the new name back to the document.
TEST_F(TreeTest, DuplicateSiblingsAreRenamedInTreeAndDocument) {
  Builder b;
  CComPtr<IAPNode> first = b.Part(nullptr, "Pin1");
  CComPtr<IAPNode> second = b.Part(nullptr, "Pin1");
  CComPtr<IAPNode> third = b.Part(nullptr, "Pin1");
  CComPtr<IAPNode> other = b.Part(nullptr, "pin1");
  Open(b.document());
  EXPECT_EQ(NameOf(first), "Pin1");
  EXPECT_EQ(NameOf(second), "Pin1_1");
  EXPECT_EQ(NameOf(third), "Pin1_2");
  EXPECT_EQ(NameOf(other), "pin1");  // names compare with case
  EXPECT_TRUE(Find({"Process", "Pin1_2"}));
}

// A refused subtree is announced once, kept out of the tree and kept in
// the document, so the next save still holds it.
TEST_F(TreeTest, RefusedChildIsLeftOutOfTheTreeButKeptInTheDocument) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body");
  CComPtr<IAPNode> sub = b.Assembly(part, "Sub");
  // Inner goes out with its parent and gets no message of its own, hence one box for two nodes
  // left out.
  b.Part(sub, "Inner");
  b.Part(nullptr, "After");
  Open(b.document());
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Cannot add Sub. A Assembly cannot be a child of a Part ");
  EXPECT_EQ(Describe(),
            "Process [image 1, check 0]\n"
            "  Body [image 3, check 0]\n"
            "  After [image 3, check 0]\n");
  int children = 0;
  b.document()->GetNumChildren(part, &children);
  EXPECT_EQ(children, 1);
  // A direct CheckChildRule call leaves the refused node in this list, as
  // RefusalNamesTheCategoriesAndKeepsTheNewName shows. Once the fill is over, the list has to be
  // empty again.
  EXPECT_TRUE(Tree().RejectedNodes().empty());
}

// Edits only the document once the view is open and never asks the tree to refresh, so each change
// in the tree must come from the document's events.
TEST_F(TreeTest, DocumentEventsInsertRelabelAndRemove) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body");
  Open(b.document());
  // Added: inserted at its document position with its subtree.
  CComPtr<IAPNode> first = b.Part(nullptr, "Cover");
  b.Plane(first, "Top", {0, 0, 0}, {0, 0, 1}, 1, 1);
  EXPECT_EQ(Describe(),
            "Process [image 1, check 0]\n"
            "  Body [image 3, check 0]\n"
            "  Cover [image 3, check 0]\n"
            "    Top [image 8, check 0]\n");
  // Changed name: relabelled.
  El(part)->SetName("Frame");
  EXPECT_TRUE(Find({"Process", "Frame"}));
  // Removed: gone with its subtree, elements released.
  b.document()->RemoveChild(b.root(), first);
  EXPECT_EQ(Describe(),
            "Process [image 1, check 0]\n"
            "  Frame [image 3, check 0]\n");
  // Deleted from the process: the same.
  b.document()->DeleteNodeFromProcess(part);
  EXPECT_EQ(Describe(), "Process [image 1, check 0]\n");
}

// The counterpart of the refused child in the fill: the same pair and the same message, but a
// child added while the view is open does get its item.
TEST_F(TreeTest, NotifiedRefusedChildIsAnnouncedAndShown) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body");
  Open(b.document());
  // Forgets what was shown while opening, so that the single box below belongs to the added
  // assembly.
  qx::afx::Agent().ClearShown();
  b.Assembly(part, "Sub");
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot add Sub. A Assembly cannot be a child of a Part ");
  EXPECT_TRUE(Find({"Process", "Body", "Sub"}));
}

// The element is created by the document but attached to no parent, so no item stands for it.
// Refreshing it still reports success, while removing it reports false; neither touches the tree.
TEST_F(TreeTest, ChangeOfAnElementWithoutAnItemChangesNothing) {
  Builder b;
  Open(b.document());
  CComPtr<IAPNode> loose;
  b.document()->CreateProcessElement(CLSID_APPart, IID_IAPNode, reinterpret_cast<void**>(&loose));
  EXPECT_TRUE(impl->TreeView()->RefreshElementItem(El(loose), &IID_IAPElement));
  EXPECT_FALSE(impl->TreeView()->RemoveElementItem(El(loose), true));
  EXPECT_EQ(Describe(), "Process [image 1, check 0]\n");
}

// --- Parent/child rule ---

struct RuleCase {
  // Type codes as GetNodeCategory takes them, not categories: 90 stands here, not its category 3.
  long parent;
  long child;
  bool allowed;
};

class ChildRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ChildRule, FollowsTheCategoryTable) {
  CQXProcessTreeView view(nullptr);
  CQXProcessTreeCtrl& tree = view.Tree();
  // Has to come before the rule is asked: without an owner GetNodeCategory returns false and gives
  // 16 for a code as ordinary as 1.
  tree.Initialize(&view);  // no manager: only the owner is set
  EXPECT_EQ(tree.IsChildTypeAllowed(GetParam().parent, GetParam().child), GetParam().allowed)
      << GetParam().parent << " <- " << GetParam().child;
}

// Codes of category 16, such as 9, 13 and 16, are refused on either side, even 16 under 16. Pairs
// among the codes from 50 to 60 have to be looked at one by one: 54 takes 55 but refuses 50, and
// 58 takes 51, 59 and 60 but refuses 54.
INSTANTIATE_TEST_SUITE_P(
    Table, ChildRule,
    ::testing::Values(RuleCase{1, 1, true}, RuleCase{1, 2, true}, RuleCase{1, 90, true}, RuleCase{1, 91, true},
                      RuleCase{1, 6, true}, RuleCase{1, 15, true}, RuleCase{1, 10, true}, RuleCase{1, 11, true},
                      RuleCase{1, 12, true}, RuleCase{1, 14, true}, RuleCase{1, 75, true}, RuleCase{1, 50, false},
                      RuleCase{1, 20, false}, RuleCase{1, 13, false}, RuleCase{90, 54, true}, RuleCase{91, 12, true},
                      RuleCase{2, 54, true}, RuleCase{2, 12, false}, RuleCase{90, 1, false}, RuleCase{90, 20, false},
                      RuleCase{54, 55, true}, RuleCase{54, 20, true}, RuleCase{54, 26, true}, RuleCase{54, 50, false},
                      RuleCase{58, 51, true}, RuleCase{58, 59, true}, RuleCase{58, 60, true}, RuleCase{58, 54, false},
                      RuleCase{51, 51, false}, RuleCase{14, 75, true}, RuleCase{14, 87, true}, RuleCase{14, 6, false},
                      RuleCase{14, 14, false}, RuleCase{13, 1, false}, RuleCase{9, 1, false}, RuleCase{1, 9, false},
                      RuleCase{75, 20, false}, RuleCase{16, 16, false}));

TEST(NodeCategory, OfEveryKindOfCode) {
  CQXProcessTreeView view(nullptr);
  CQXProcessTreeCtrl& tree = view.Tree();
  long category = 0;
  // The failed call still writes its result: category started at 0 and reads 16 afterwards.
  EXPECT_FALSE(tree.GetNodeCategory(1, &category));  // no owner view yet
  EXPECT_EQ(category, 16);
  tree.Initialize(&view);
  // Each row is a code and its category. Several codes share one category, with 50 and 60 both
  // giving 4. Codes that fit nowhere, such as 0 and 3, give 16 and still return true, so a caller
  // must look at the category and not only at the return value.
  const long rows[][2] = {{50, 4}, {60, 4}, {20, 8}, {30, 8}, {75, 7}, {87, 7}, {90, 3}, {91, 3}, {1, 1},
                          {2, 2},  {6, 6},  {10, 10}, {11, 11}, {12, 12}, {14, 14}, {15, 15}, {9, 16}, {13, 16},
                          {16, 16}, {0, 16}, {3, 16}};
  for (const auto& r : rows) {
    EXPECT_TRUE(tree.GetNodeCategory(r[0], &category));
    EXPECT_EQ(category, r[1]) << r[0];
  }
  EXPECT_STREQ(QXNodeTypeNames[0], "Process");
  EXPECT_STREQ(QXNodeTypeNames[16], "Invalid");
}

TEST_F(TreeTest, RefusalNamesTheCategoriesAndKeepsTheNewName) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body");
  CComPtr<IAPNode> plane = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  Open(b.document());
  HTREEITEM body = Find({"Process", "Body"});
  ASSERT_TRUE(body);
  CComPtr<IAPNode> assembly;  // attached to nothing
  b.document()->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&assembly));
  // The same name as the plane already below Body, so the rule has to find a new name before it
  // refuses.
  El(assembly)->SetName("Face");
  std::string message;
  // The name is made unique before the categories are compared. That is why the message speaks of
  // "Face_1" and the element keeps that name although it was not added.
  EXPECT_FALSE(Tree().CheckChildRule(body, El(assembly), message));
  EXPECT_EQ(message, "Cannot add Face_1. A Assembly cannot be a child of a Part ");
  EXPECT_EQ(NameOf(assembly), "Face_1");
  EXPECT_EQ(Tree().RejectedNodes().size(), 1u);
  // A tolerance is no node: refused, nothing to record.
  CComPtr<IAPTolerance> tol = b.SizeTolerance(plane, "T", -1, 1);
  EXPECT_FALSE(Tree().CheckChildRule(body, El(tol), message));
  EXPECT_EQ(message, "Cannot add T. A Tolerance cannot be a child of a Part ");
  EXPECT_EQ(Tree().RejectedNodes().size(), 1u);
  // A null parent takes anything and renames nothing.
  CComPtr<IAPNode> stray;
  b.document()->CreateProcessElement(CLSID_APPart, IID_IAPNode, reinterpret_cast<void**>(&stray));
  El(stray)->SetName("Body");
  EXPECT_TRUE(Tree().CheckChildRule(nullptr, El(stray), message));
  EXPECT_EQ(NameOf(stray), "Body");
}

// Calls MakeUniqueName on plain strings. Names of 400 characters would not fit the 256-byte buffer
// in NameOf.
TEST_F(TreeTest, UniqueNamesSuffixTheNameAsPassedAndAreNotCut) {
  Builder b;
  b.Part(nullptr, "Pin1");
  b.Part(nullptr, "Pin1_1");
  b.Part(nullptr, std::string(400, 'x').c_str());
  Open(b.document());
  HTREEITEM root = Find({"Process"});
  std::string name = "Pin1";
  // "Pin1" and "Pin1_1" are both children of the root, so the first free suffix is 2.
  EXPECT_TRUE(Tree().MakeUniqueName(root, name));
  EXPECT_EQ(name, "Pin1_2");
  name = "Pin1_1";
  EXPECT_TRUE(Tree().MakeUniqueName(root, name));
  // The suffix goes after the whole name as passed. An existing "_1" is not counted up, so
  // "Pin1_1" turns into "Pin1_1_1" and not "Pin1_2".
  EXPECT_EQ(name, "Pin1_1_1");
  name = std::string(400, 'x');
  EXPECT_TRUE(Tree().MakeUniqueName(root, name));
  EXPECT_EQ(name, std::string(400, 'x') + "_1");
  name = "Process";  // the parent's own text does not count
  // True means that the name can be used, not that it was changed: a free name comes back as it
  // was. False comes from the missing parent below.
  EXPECT_TRUE(Tree().MakeUniqueName(root, name));
  EXPECT_EQ(name, "Process");
  EXPECT_FALSE(Tree().MakeUniqueName(nullptr, name));
}

// Many children of one name each take the next suffix, and a suffix freed by
// a removal is the next one given. A relabel can leave two children with one
// text; removing either leaves the other found.
TEST_F(TreeTest, SuffixesOfOneNameStayLowestAcrossRemovalsAndRelabels) {
  Builder b;
  std::vector<CComPtr<IAPNode>> pins;
  for (int i = 0; i < 6; ++i) pins.push_back(b.Part(nullptr, "Pin"));
  Open(b.document());
  // The parts were added before the view was opened, so the fill numbers them in document order:
  // pins[0] stays "Pin" and pins[5] becomes "Pin_5".
  for (int i = 1; i < 6; ++i) EXPECT_EQ(NameOf(pins[static_cast<size_t>(i)]), "Pin_" + std::to_string(i));
  HTREEITEM root = Find({"Process"});
  // Works on a copy and adds no item, so asking reserves nothing: the same question gives "Pin_2"
  // twice below, until the children change.
  auto unique = [&](std::string name) {
    Tree().MakeUniqueName(root, name);
    return name;
  };
  EXPECT_EQ(unique("Pin"), "Pin_6");
  // Frees "Pin_2" while 3, 4 and 5 stay taken. The lowest gap is given next, not the number after
  // the highest.
  b.document()->RemoveChild(b.root(), pins[2]);
  EXPECT_EQ(unique("Pin"), "Pin_2");
  // A relabel frees the old text too. "Pin_4" can now be had as it is, but "Pin" still gets the
  // lower gap, 2.
  El(pins[4])->SetName("Bolt");
  EXPECT_EQ(unique("Pin"), "Pin_2");
  EXPECT_EQ(unique("Pin_4"), "Pin_4");
  El(pins[1])->SetName("Pin_3");  // now two children read "Pin_3"
  // Takes away the original "Pin_3". The relabelled pins[1] still bears that text, so "Pin_3" has
  // to count as taken and yields "Pin_3_1". The old name of pins[1], "Pin_1", is now the lowest
  // gap.
  b.document()->RemoveChild(b.root(), pins[3]);
  EXPECT_EQ(unique("Pin_3"), "Pin_3_1");
  EXPECT_EQ(unique("Pin"), "Pin_1");
  b.document()->RemoveChild(b.root(), pins[0]);
  EXPECT_EQ(unique("Pin"), "Pin");
}

// --- Check states ---

TEST_F(TreeTest, ShowingOneOfTwoFeaturesMakesTheAncestorsPartlyShown) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body", "body.jt");
  CComPtr<IAPNode> a = b.Plane(part, "A", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.Plane(part, "B", {0, 0, 0}, {0, 0, 1}, 1, 1);
  Open(b.document());
  ASSERT_EQ(mgr.p->QueryInterface(IID_IAPPViewSessionSink2, reinterpret_cast<void**>(&session)), S_OK);
  ASSERT_EQ(session->MakeVisible(El(a), 0), S_OK);
  EXPECT_EQ(Check(Find({"Process", "Body", "A"})), 1);
  // Body counts itself and its two planes; with only A shown that is one of three, hence partly
  // shown. The root has just Body to go by and takes over its 2.
  EXPECT_EQ(Check(Find({"Process", "Body"})), 2);
  EXPECT_EQ(Check(Find({"Process"})), 2);
  // Clicking a partly shown item hides the whole subtree.
  ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find({"Process"}), false, true));
  EXPECT_EQ(Check(Find({"Process"})), 0);
  EXPECT_EQ(Check(Find({"Process", "Body", "A"})), 0);
}

// The shown elements by capacity: 0 asks for the count alone; a list that
// fills up ends the walk and no count is written.
TEST_F(TreeTest, VisibleElementsCountWithoutCapacityAndRefuseAFullList) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body", "body.jt");
  CComPtr<IAPNode> a = b.Plane(part, "A", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> c = b.Plane(part, "C", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.Plane(part, "B", {0, 0, 0}, {0, 0, 1}, 1, 1);
  Open(b.document());
  ASSERT_EQ(mgr.p->QueryInterface(IID_IAPPViewSessionSink2, reinterpret_cast<void**>(&session)), S_OK);
  ASSERT_EQ(session->MakeVisible(El(a), 0), S_OK);
  ASSERT_EQ(session->MakeVisible(El(c), 0), S_OK);
  struct Case {
    int capacity;
    HRESULT result;
    int count;   // -7: not written
    int listed;  // elements appended
  };
  // The view passes the tree's refusal on as success: only the count tells.
  const Case cases[] = {{0, S_OK, 2, 0}, {3, S_OK, 2, 2}, {2, S_OK, -7, 2}, {1, S_OK, -7, 1}};
  // Two elements, A and C, are shown in each case. Capacity 3 leaves a slot over and the count is
  // written. Capacity 2 holds both, but the list is then full, so the count stays unwritten just
  // as with capacity 1.
  for (const Case& k : cases) {
    SCOPED_TRACE("capacity " + std::to_string(k.capacity));
    CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
    // One slot more than the capacity, so that the slot after the last listed element exists even
    // when the list is full. Its -1 must survive the call; with capacity 0 that is the only slot.
    std::vector<int> states(static_cast<size_t>(k.capacity) + 1, -1);
    int count = -7;
    EXPECT_EQ(k.result, session->GetVisibleElements(&count, list, k.capacity, states.data()));
    EXPECT_EQ(k.count, count);
    int listed = -1;
    list->GetLength(&listed);
    EXPECT_EQ(k.listed, listed);
    EXPECT_EQ(-1, states[static_cast<size_t>(k.listed)]) << "nothing written past the elements listed";
  }
}

// The tolerance T stays hidden, so Face is partly shown by its own shown state and a hidden child,
// and Body is partly shown because of Face. The two shown elements in the host are Body and Face;
// the root adds none.
TEST_F(TreeTest, ClickingAHiddenRootShowsAllButTolerancesByDefault) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Body", "body.jt");
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.SizeTolerance(face, "T", -1, 1);
  Open(b.document());
  ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find({"Process"}), false, true));
  // The hidden tolerance leaves its feature and the part partly shown.
  EXPECT_EQ(Check(Find({"Process", "Body"})), 2);
  EXPECT_EQ(Check(Find({"Process", "Body", "Face", "T"})), 0);
  EXPECT_EQ(Check(Find({"Process", "Body", "Face"})), 2);
  EXPECT_EQ(host->View(view)->ShownElements().size(), 2u);
  // Removing the item deletes its annotation.
  b.document()->DeleteNodeFromProcess(part);
  EXPECT_TRUE(host->View(view)->ShownElements().empty());
}

// Against a brute-force recomputation from the leaves on random trees.
TEST_F(TreeTest, CheckStatesMatchABruteForceRecomputation) {
  // A fixed seed makes the same trees and steps in every run. The draws use the remainder rather
  // than a library distribution, whose results may differ between standard libraries.
  std::mt19937 rng(7);
  Builder b;
  std::vector<CComPtr<IAPNode>> assemblies{b.root()};
  std::vector<CComPtr<IAPNode>> parts;
  for (int i = 0; i < 12; ++i) {
    // Parents are taken only from the root and the assemblies. An assembly below a part would be
    // refused and be missing from the tree. The loop number in each name keeps siblings distinct,
    // so nothing is renamed.
    CComPtr<IAPNode> parent = assemblies[rng() % assemblies.size()];
    if (rng() % 3 == 0) assemblies.push_back(b.Assembly(parent, ("A" + std::to_string(i)).c_str()));
    else parts.push_back(b.Part(parent, ("P" + std::to_string(i)).c_str(), "p.jt"));
  }
  for (size_t i = 0; i < parts.size(); ++i)
    b.Plane(parts[i], ("F" + std::to_string(i)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 1);
  Open(b.document());
  ASSERT_EQ(mgr.p->QueryInterface(IID_IAPPViewSessionSink2, reinterpret_cast<void**>(&session)), S_OK);
  // Works from the leaves up, taking each item's own state from its data and not from its check
  // image. A partly shown child counts as neither shown nor hidden, so it makes its parent partly
  // shown too: children 1 and 2 under a shown item give counted 3, shown 2, hidden 0, hence 2.
  std::function<int(HTREEITEM)> expected = [&](HTREEITEM item) -> int {
    int counted = 0, shown = 0, hidden = 0;
    for (HTREEITEM c = Tree().GetChildItem(item); c; c = Tree().GetNextSiblingItem(c)) {
      int v = expected(c);
      ++counted;
      shown += v == 1;
      hidden += v == 0;
    }
    QXTreeItemData* d = Tree().ItemData(item);
    // An item of type 1 has no state of its own to count and follows its children alone.
    if (d->type != 1) {
      ++counted;
      shown += d->state == 1;
      hidden += d->state == 0;
    }
    // Reached only by an item of type 1 without children. Nothing decides its state, so whatever
    // it shows is accepted.
    if (!counted) return Check(item);
    return shown == counted ? 1 : hidden == counted ? 0 : 2;
  };
  // Only parts are switched directly. States carry over from round to round, so later rounds start
  // from mixed trees.
  std::vector<CComPtr<IAPNode>> all = parts;
  for (int round = 0; round < 40; ++round) {
    CComPtr<IAPNode> n = all[rng() % all.size()];
    if (rng() % 2) session->MakeVisible(El(n), rng() % 2);
    else session->MakeInvisble(El(n), rng() % 2);
    std::function<void(HTREEITEM)> verify = [&](HTREEITEM item) {
      EXPECT_EQ(Check(item), expected(item)) << std::string(Tree().GetItemText(item)) << " round " << round;
      for (HTREEITEM c = Tree().GetChildItem(item); c; c = Tree().GetNextSiblingItem(c)) verify(c);
    };
    // Checks the whole tree after every step, so a wrong state is reported in the round that
    // caused it, before a later switch can cover it.
    verify(Tree().GetRootItem());
  }
}

}  // namespace


// A constraint's features are taken off, the object list first, each list
// from its last index, and the constraint is left with none.
TEST(ClearConstraintFeatures, RemovesObjectsThenTargetsLastFirst) {
  // Two objects and three targets, so the lists cannot be taken for each other in the journal.
  Builder b;
  CComPtr<IAPNode> part = b.Part(b.root(), "Cover");
  CComPtr<IAPNode> base = b.Part(b.root(), "Base");
  CComPtr<IAPNode> o1 = b.Point(part, "O1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> o2 = b.Point(part, "O2", {1, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> t1 = b.Point(base, "T1", {0, 1, 0}, {0, 0, 1});
  CComPtr<IAPNode> t2 = b.Point(base, "T2", {1, 1, 0}, {0, 0, 1});
  CComPtr<IAPNode> t3 = b.Point(base, "T3", {2, 1, 0}, {0, 0, 1});
  CComPtr<IAPNode> op = b.AssemblyOperation(b.root(), "Mount");
  CComPtr<IAPConstraint> c = b.Constraint(op, 2, {o1, o2}, {t1, t2, t3});
  // The journal runs only around the call, so the building of the constraint above leaves no
  // entries in it.
  qx::procmodel::Journal::Clear();
  qx::procmodel::Journal::Enable(true);
  CQXProcessTreeCtrl::ClearConstraintFeatures(c);
  qx::procmodel::Journal::Enable(false);
  std::vector<std::string> removals;
  for (const auto& e : qx::procmodel::Journal::Entries())
    if (e.method.find("Remove") != std::string::npos) removals.push_back(e.method + "(" + e.args + ")");
  // Removing from the end keeps the remaining indices valid. Going upwards, taking index 0 of
  // three would move the old 1 to 0, and the next step would skip it.
  EXPECT_EQ(removals, (std::vector<std::string>{
                          "IAPConstraint::RemoveObjectFeatureByIndex(1)", "IAPConstraint::RemoveObjectFeatureByIndex(0)",
                          "IAPConstraint::RemoveTargetFeatureByIndex(2)", "IAPConstraint::RemoveTargetFeatureByIndex(1)",
                          "IAPConstraint::RemoveTargetFeatureByIndex(0)"}));
  // Starts at -1, so a 0 below shows that the count was really written.
  int objects = -1, targets = -1;
  c->GetNumObjectFeatures(&objects);
  c->GetNumTargetFeatures(&targets);
  EXPECT_EQ(objects, 0);
  EXPECT_EQ(targets, 0);
  CQXProcessTreeCtrl::ClearConstraintFeatures(nullptr);  // no constraint: nothing to do
}
