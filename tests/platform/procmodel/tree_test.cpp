// Tree changes, document events, compound names, copies and imports.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "procmodel/references.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;
using pmtest::CompoundName;
using pmtest::EventLog;
using pmtest::NameOf;

namespace {

// Gives each test a process with Part A, holding Hole 1 and Pin 1, and Op 1, holding constraint C1
// between the pin and the hole. The log is registered last, so it starts empty and hears only what
// the test itself does. Tests that build more nodes first clear it before the step they examine.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part = b.Part(nullptr, "Part A");
    hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
    pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 8);
    op = b.AssemblyOperation(nullptr, "Op 1");
    constraint = b.Constraint(op, 1, {pin}, {hole});
    As<IAPElement>(constraint.p)->SetName("C1");
    log = qx::MakeObject<EventLog>();
    ASSERT_EQ(S_OK, b.document()->RegisterEventSink(log));
  }
  // Detaches the sink while both the document and the log are still alive, since the members are
  // destroyed only after this.
  void TearDown() override { b.document()->UnregisterEventSink(log); }

  // The node belongs to the document but has no parent until a test links it. EXPECT is used
  // because the ASSERT macros return without a value and cannot stand in a function that returns
  // one.
  CComPtr<IAPNode> NewNode(REFCLSID clsid, const char* name) {
    CComPtr<IAPNode> n;
    EXPECT_EQ(S_OK, b.document()->CreateProcessElement(clsid, IID_IAPNode, reinterpret_cast<void**>(&n)));
    As<IAPElement>(n.p)->SetName(name);
    return n;
  }
  // Joins the child names in position order, for example "Hole 1,Pin 1", so one comparison checks
  // both membership and order. A node without children gives an empty string.
  std::string ChildNames(IAPNode* n) {
    std::string s;
    int count = 0;
    n->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> c;
      n->GetChild(i, &c);
      s += (i ? "," : "") + NameOf(c);
    }
    return s;
  }

  Builder b;
  CComPtr<IAPNode> part, hole, pin, op;
  CComPtr<IAPConstraint> constraint;
  CComPtr<EventLog> log;
};

TEST_F(TreeTest, InsertChildPlacesAfterTheGivenIndexAndTellsAfterLinking) {
  // Part A starts each round with Hole 1 at 0 and Pin 1 at 1. Inserting after -1 puts P first,
  // after 0 puts it between the two, and after 1 puts it last.
  struct Case {
    int insertAfter;
    const char* order;
  } cases[] = {{-1, "P,Hole 1,Pin 1"}, {0, "Hole 1,P,Pin 1"}, {1, "Hole 1,Pin 1,P"}};
  for (const Case& c : cases) {
    CComPtr<IAPNode> p = NewNode(CLSID_APPointFeature, "P");
    // Naming the new node already told the sink, so the log is emptied to leave only the
    // insertion.
    log->events.clear();
    ASSERT_EQ(S_OK, b.document()->InsertChild(part, p, c.insertAfter));
    EXPECT_EQ(c.order, ChildNames(part)) << c.insertAfter;
    ASSERT_EQ(1u, log->events.size());
    EXPECT_EQ(AP_EVENT_ADDED, log->events[0].code);
    EXPECT_EQ(1, log->events[0].parentsAtNotify) << "the node is linked before the sink hears of it";
    // Taking P out again restores the two children, on which the positions of the next case
    // depend.
    ASSERT_EQ(S_OK, b.document()->RemoveChild(part, p));
  }
  CComPtr<IAPNode> p = NewNode(CLSID_APPointFeature, "P");
  // With two children the accepted values run from -1 to 1, so 2 and -2 are the nearest ones
  // outside on either side.
  EXPECT_EQ(E_INVALIDARG, b.document()->InsertChild(part, p, 2));
  EXPECT_EQ(E_INVALIDARG, b.document()->InsertChild(part, p, -2));
  EXPECT_EQ("Hole 1,Pin 1", ChildNames(part));
}

TEST_F(TreeTest, FindChildGivesThePositionFromZero) {
  // The odd starting value shows that FindChild writes the index itself. On failure it writes -1
  // too, so a caller does not keep the position of an earlier search.
  int index = 7;
  EXPECT_EQ(S_OK, part->FindChild(pin, &index));
  EXPECT_EQ(1, index);
  EXPECT_EQ(E_FAIL, part->FindChild(op, &index));
  EXPECT_EQ(-1, index);
}

// The position of every child, asked in several orders and after the
// children moved under it, is the one GetChild holds it at.
TEST_F(TreeTest, FindChildFollowsTheChildrenInAnyOrderAndAfterChanges) {
  CComPtr<IAPNode> many = b.Part(nullptr, "Many");
  for (int i = 0; i < 30; ++i) b.Point(many, ("P" + std::to_string(i)).c_str(), {0, 0, 0}, {0, 0, 1}, 1);
  auto check = [&](const char* when, int first, int step) {
    int count = 0;
    many->GetNumChildren(&count);
    // Visits each child once, starting at first and wrapping around. In C++ the remainder of a
    // negative number is negative, so count is added before the second remainder: with 30
    // children, 0 - 1 gives -1, then 29. Steps of 7 go 3, 10, 17, 24, 1 and reach all 30 because 7
    // and 30 share no factor. An ASSERT failing in here leaves only the lambda, not the test.
    for (int k = 0, i = first; k < count; ++k, i = ((i + step) % count + count) % count) {
      CComPtr<IAPNode> c;
      ASSERT_EQ(S_OK, many->GetChild(i, &c));
      int index = -1;
      EXPECT_EQ(S_OK, many->FindChild(c, &index)) << when;
      EXPECT_EQ(i, index) << when << ", child " << i;
    }
  };
  check("in order", 0, 1);
  check("backwards", 29, -1);
  check("by sevens", 3, 7);
  CComPtr<IAPNode> front = NewNode(CLSID_APPointFeature, "Front");
  // Putting a node first shifts each of the 30 points up by one, so a position remembered from the
  // earlier passes would now be wrong.
  ASSERT_EQ(S_OK, b.document()->InsertChild(many, front, -1));
  check("after one was put first", 0, 1);
  CComPtr<IAPNode> middle;
  ASSERT_EQ(S_OK, many->GetChild(15, &middle));
  int index = 0;
  // Asking for the child right before removing it makes it the most recent answer, the one a
  // remembered position would most easily give back by mistake.
  ASSERT_EQ(S_OK, many->FindChild(middle, &index));
  ASSERT_EQ(S_OK, b.document()->RemoveChild(many, middle));
  EXPECT_EQ(E_FAIL, many->FindChild(middle, &index)) << "the child just found and then removed";
  EXPECT_EQ(-1, index);
  // The removed child stood at 15, so starting at 14 crosses the gap at once. The walk then wraps
  // around to the children before it.
  check("after one was removed", 14, 1);
}

TEST_F(TreeTest, RefusedLinksChangeNothing) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  Builder other;
  CComPtr<IAPNode> foreign = other.Part(nullptr, "Foreign");
  // Each case breaks one linking rule. A null parent asks for the child to become a root, which
  // the process already is. Sub lies under the process, so linking the process below Sub would
  // close a cycle.
  struct Case {
    const char* what;
    IAPNode* parent;
    IAPNode* child;
  } cases[] = {
      {"child twice under one parent", part, hole},
      {"a node under itself", sub, sub},
      {"an ancestor under its descendant", sub, b.root()},
      {"a node of another document", part, foreign},
      {"a root twice", nullptr, b.root()},
  };
  // Comparing the whole saved text shows a half-made link anywhere in the document, not just under
  // the nodes a case names.
  std::string before = pmtest::Snapshot(b.document());
  log->events.clear();
  for (const Case& c : cases) EXPECT_TRUE(FAILED(b.document()->AddChild(c.parent, c.child))) << c.what;
  EXPECT_TRUE(log->events.empty());
  EXPECT_EQ(before, pmtest::Snapshot(b.document()));
}

TEST_F(TreeTest, LinksNestNodesNoDeeperThanAFileIsRead) {
  // A chain from the process down to the level above the deepest allowed.
  CComPtr<IAPNode> deepest = b.root();
  // The process is level 1 and each turn adds one level, so the chain ends one above the limit.
  // With a limit of 5, say, the loop would add levels 2, 3 and 4, leaving room for exactly one
  // more.
  for (int level = 2; level < AP_MAX_NODE_DEPTH; ++level) deepest = b.Assembly(deepest, "A");
  // Pair with Inner below it is two levels high, so Pair itself would fit under the chain's end
  // but Inner would not. The check must therefore count the height of the linked subtree and not
  // only the place of its top node.
  CComPtr<IAPNode> pair = NewNode(CLSID_APAssembly, "Pair");
  ASSERT_EQ(S_OK, b.document()->AddChild(pair, NewNode(CLSID_APAssembly, "Inner")));
  Builder other("Other process");
  other.Part(nullptr, "Their part");
  const std::string before = pmtest::Snapshot(b.document());
  log->events.clear();
  EXPECT_EQ(E_FAIL, b.document()->AddChild(deepest, pair)) << "two levels below the deepest allowed but one";
  EXPECT_EQ(E_FAIL, b.document()->InsertChild(deepest, pair, -1));
  // The other document's root with its part is also two levels high, so the import meets the same
  // limit as the two links before it.
  EXPECT_EQ(E_FAIL, b.document()->ImportDocument(other.document(), deepest));
  EXPECT_TRUE(log->events.empty());
  EXPECT_EQ(before, pmtest::Snapshot(b.document()));
  // One level fits, and the document saved reads again.
  ASSERT_EQ(S_OK, b.document()->AddChild(deepest, NewNode(CLSID_APAssembly, "Last")));
  const std::string path = pmtest::TempDir() + "/deepest.pdo";
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  // Opened in a new document, so success comes from the file and not from nodes already in memory.
  EXPECT_EQ(S_OK, NewDocument()->OpenDocument(path.c_str()));
}

// Nodes shared by several parents show under each: no link makes them show
// as more tree items beyond the nodes than a file is read with. An
// assembly under 1001 assemblies holding 998 parts, read from a file,
// shows as 1000 items short of the limit; a part linked under it takes the
// document there; the document saved reads again, and every link past it
// is refused and changes nothing.
TEST(SharedNodes, LinksShowThemAsNoMoreTreeItemsThanAFileIsRead) {
  // The file has 1 + 1001 + 1 + 998 = 2001 nodes. Shared and its parts make 999 items and show
  // 1001 times, of which 1000 showings go beyond the nodes themselves, giving 999,000 extra items.
  // One more part under Shared makes that 1000 times 1000, or 1,000,000, which is still accepted.
  constexpr int kParents = 1001, kParts = 998;
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n"
                     "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"";
  // The ids must not collide: 1 is the process, 2 is Shared, 10 to 1010 are its parents and 2000
  // to 2997 are the parts.
  for (int i = 0; i < kParents; ++i) text += (i ? " " : "") + std::to_string(10 + i);
  text += "\"/>\n";
  for (int i = 0; i < kParents; ++i)
    text += "<e k=\"assembly\" id=\"" + std::to_string(10 + i) + "\" name=\"A" + std::to_string(i) + "\" children=\"2\"/>\n";
  text += "<e k=\"assembly\" id=\"2\" name=\"Shared\" children=\"";
  for (int i = 0; i < kParts; ++i) text += (i ? " " : "") + std::to_string(2000 + i);
  text += "\"/>\n";
  for (int i = 0; i < kParts; ++i) text += "<e k=\"part\" id=\"" + std::to_string(2000 + i) + "\" name=\"P\"/>\n";
  text += "</pdo>\n";
  const std::string file = pmtest::TempDir() + "/shared-near-limit.pdo";
  pmtest::WriteFile(file, text);
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(file.c_str()));
  CComPtr<IAPNode> shared;
  // A compound name may go through any parent that holds the node; A0 is simply the first of the
  // 1001.
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:A0:Shared", &shared));
  Builder b(doc);
  ASSERT_TRUE(b.Part(shared, "Last")) << "up to the limit";
  const std::string path = pmtest::TempDir() + "/shared-limit.pdo";
  ASSERT_EQ(S_OK, doc->Save(path.c_str()));
  CComPtr<IAPDocument> again = NewDocument();
  char error[512] = "";
  EXPECT_EQ(S_OK, again->OpenDocument(path.c_str()));
  // The open must succeed and also leave no message behind, so a file exactly at the limit is read
  // without complaint.
  As<IAPDocument2>(again.p)->GetLastError(error, sizeof error);
  EXPECT_STREQ("", error);

  Builder other("Other process");
  // Another has a single parent, so it adds one node and one tree item. The count beyond the nodes
  // stays at the limit, and the assembly can serve as a new parent below.
  CComPtr<IAPNode> another = b.Assembly(nullptr, "Another");
  CComPtr<IAPNode> more;
  ASSERT_EQ(S_OK, doc->CreateProcessElement(CLSID_APPart, IID_IAPNode, reinterpret_cast<void**>(&more)));
  // Each link would pass the limit. A further part under Shared adds 1000 extra items, as does
  // showing Shared with its 999 parts under one more parent. The import adds two nodes below
  // Shared and so 2000. They are kept as functions so that they run only after the snapshot is
  // taken and the sink registered.
  struct Case {
    const char* what;
    std::function<HRESULT()> link;
  } cases[] = {
      {"a part more", [&] { return doc->AddChild(shared, more); }},
      {"inserted", [&] { return doc->InsertChild(shared, more, -1); }},
      {"the shared assembly under one parent more", [&] { return doc->AddChild(another, shared); }},
      {"a document imported under it", [&] { return doc->ImportDocument(other.document(), shared); }},
  };
  CComPtr<EventLog> log = qx::MakeObject<EventLog>();
  ASSERT_EQ(S_OK, doc->RegisterEventSink(log));
  const std::string before = pmtest::Snapshot(doc);
  for (const Case& c : cases) EXPECT_EQ(E_FAIL, c.link()) << c.what;
  EXPECT_TRUE(log->events.empty());
  EXPECT_EQ(before, pmtest::Snapshot(doc));
  doc->UnregisterEventSink(log);
}

TEST_F(TreeTest, LinkedNodeHasParentsInLinkingOrder) {
  CComPtr<IAPNode> geometry = NewNode(CLSID_APGeometryNode, "Geometry");
  // A null parent makes the node a second root of the document. That gives Part A a place to be
  // linked outside the process.
  ASSERT_EQ(S_OK, b.document()->AddChild(nullptr, geometry));
  ASSERT_EQ(S_OK, b.document()->AddChild(geometry, part));
  int parents = 0;
  part->GetNumParents(&parents);
  ASSERT_EQ(2, parents);
  CComPtr<IAPNode> first, last;
  // Asks once through the node and once through the document, so both ways must number the parents
  // alike: the process at 0 and the later link at 1.
  part->GetParent(0, &first);
  b.document()->GetParent(part, 1, &last);
  EXPECT_EQ(b.root(), first.p);
  EXPECT_EQ(geometry.p, last.p);
  EXPECT_EQ("Process:Part A", CompoundName(b.document(), part)) << "compound names follow first parents";
}

TEST_F(TreeTest, SettersTellWhatChangedButConstraintSettersDoNot) {
  // The rename comes first, so the two later events already carry the name "Hole A". The
  // constraint calls come last and must add nothing to the text.
  As<IAPElement>(hole.p)->SetName("Hole A");
  As<IAPHoleFeature>(hole.p)->SetGeometry(1, 2, 3, 0, 0, 1, 2, 10, 0, 0, 0);
  hole->SetNote("checked");
  constraint->SetConstraintType(3);
  constraint->SetValue(1.5);
  EXPECT_EQ("1 Hole A IAPElement; 1 Hole A IAPHoleFeature; 1 Hole A IAPNode", log->Text());
}

// A sink that runs a step the first time it is told.
class StepSink final : public qx::ComObject<IAPDocEventSink> {
 public:
  QX_BEGIN_INTERFACE_MAP(StepSink)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()
  std::function<void()> step;
  // Counts the notifications, including the one that runs the step.
  int told = 0;
  HRESULT Notify(unsigned short, IAPElement*, unsigned long, const unsigned char*) override {
    ++told;
    // The step is moved out before it runs. A notification arriving during the step finds it empty
    // and does not run it again, and the function being executed stays alive in the local
    // variable.
    if (std::function<void()> once = std::exchange(step, nullptr)) once();
    return S_OK;
  }
};

// Sinks that come and go while the sinks are told: one that leaves is
// told no more, one that comes is told from the next event on, and each
// of the others is told every event once.
TEST_F(TreeTest, SinksThatComeAndGoWhileToldLeaveTheOthersToldOnce) {
  IAPDocument* doc = b.document();
  CComPtr<StepSink> first = qx::MakeObject<StepSink>(), second = qx::MakeObject<StepSink>(),
                    third = qx::MakeObject<StepSink>(), late = qx::MakeObject<StepSink>();
  // The fixture's log was registered before these three, so the order of telling is log, first,
  // second, third.
  for (StepSink* s : {first.p, second.p, third.p}) ASSERT_EQ(S_OK, doc->RegisterEventSink(s));
  // The step is stored inside first, so capturing a smart pointer to first would make the object
  // hold itself. Raw pointers suffice because the locals above keep the sinks alive through the
  // test.
  StepSink* firstSink = first.p;
  StepSink* secondSink = second.p;
  StepSink* lateSink = late.p;
  // Runs in the middle of a notification and changes the sink list on both sides of the current
  // place: second has not had its turn, first is having it, and late is added at the end.
  first->step = [doc, firstSink, secondSink, lateSink] {
    EXPECT_EQ(S_OK, doc->UnregisterEventSink(secondSink));
    EXPECT_EQ(S_OK, doc->UnregisterEventSink(firstSink));
    EXPECT_EQ(E_FAIL, doc->UnregisterEventSink(secondSink)) << "gone already";
    EXPECT_EQ(E_FAIL, doc->UnregisterEventSink(nullptr)) << "no sink";
    EXPECT_EQ(S_OK, doc->RegisterEventSink(lateSink));
    EXPECT_EQ(S_FALSE, doc->RegisterEventSink(lateSink)) << "registered once";
  };
  // The log and first are told, and first then runs its step. Second has left, third still gets
  // its turn, and late joined too late for this event.
  As<IAPElement>(hole.p)->SetName("Hole A");
  ASSERT_EQ(log->events.size(), 1u);
  EXPECT_EQ(first->told, 1);
  EXPECT_EQ(second->told, 0) << "left before its turn";
  EXPECT_EQ(third->told, 1);
  EXPECT_EQ(late->told, 0) << "came after the event";
  // Only the log, third and late are registered now, so third reaches 2 and late 1 while first and
  // second keep their counts.
  As<IAPElement>(hole.p)->SetName("Hole B");
  ASSERT_EQ(log->events.size(), 2u);
  EXPECT_EQ(first->told, 1);
  EXPECT_EQ(second->told, 0);
  EXPECT_EQ(third->told, 2);
  EXPECT_EQ(late->told, 1);
  EXPECT_EQ(E_FAIL, doc->UnregisterEventSink(nullptr));
  EXPECT_EQ(E_FAIL, doc->UnregisterEventSink(first));
  EXPECT_EQ(S_OK, doc->UnregisterEventSink(third));
  EXPECT_EQ(S_OK, doc->UnregisterEventSink(late));
}

// Wherever the operation that holds it is (in the process, copied and not
// yet placed, cut out), a constraint on a deleted feature leaves it whole,
// and the operation is told.
TEST_F(TreeTest, DeletingAFeatureTakesEveryConstraintOnItOffItsOperationWhole) {
  CComPtr<IAPDatum> datum = b.Datum(part, "A", {hole});
  CComPtr<IAPNode> copied, cut = b.AssemblyOperation(nullptr, "Op 3");
  // A copied operation comes without constraints and without a parent, so the constraint added
  // below is its only one and the operation stays outside the tree.
  ASSERT_EQ(S_OK, b.document()->CopyNode(op, &copied, 1));
  As<IAPElement>(copied.p)->SetName("Op 2");
  b.Constraint(copied, 1, {pin}, {hole});
  // Here both features stand on the object side and the other side is empty, so the removal must
  // not depend on which side names the hole.
  b.Constraint(cut, 1, {hole, pin}, {});
  // The operation leaves the tree but keeps its constraint, and the local pointer keeps the
  // operation itself alive, as a cut does before its paste.
  ASSERT_EQ(S_OK, b.document()->RemoveChild(b.root(), cut));
  log->events.clear();
  ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(hole));
  // The deleted node is told first with code 5, then each operation once with code 1 and its
  // operation interface. The two operations outside the tree are told as well.
  EXPECT_EQ("5 Hole 1; 1 Op 1 IAPOperation; 1 Op 2 IAPOperation; 1 Op 3 IAPOperation", log->Text());
  for (IAPNode* holder : {op.p, copied.p, cut.p}) {
    int constraints = -1;
    As<IAPOperation>(holder)->GetNumConstraints(&constraints);
    EXPECT_EQ(0, constraints) << NameOf(holder);
  }
  int datumFeatures = -1, dependents = -1;
  // The datum itself survives the deletion and only loses the feature it was made on.
  datum->GetNumFeatures(&datumFeatures);
  EXPECT_EQ(0, datumFeatures);
  EXPECT_EQ("Pin 1", ChildNames(part));
  // The pin stayed in the process but shared the three constraints with the hole. A count above
  // zero would mean that a removed constraint is still listed on it.
  for (IAPNode* feature : {hole.p, pin.p}) {
    As<IAPElement>(feature)->GetNumDependents(&dependents);
    EXPECT_EQ(0, dependents) << NameOf(feature);
  }
}

// Several nodes leave in one change: the sinks hear each listed node that
// leaves its parents (not one listed below another, nor one listed twice),
// then each operation that lost a constraint once; a list with anything
// that is no node of the document changes nothing.
TEST_F(TreeTest, NodesDeletedTogetherLeaveInOneChange) {
  CComPtr<IAPNode> other = b.Part(nullptr, "Part B");
  CComPtr<IAPNode> face = b.Plane(other, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  // Gives Op 1 a second constraint, so the deletion below takes two from the same operation while
  // the sink may hear of it only once.
  b.Constraint(op, 1, {face}, {pin});
  // Builds the list in the order given and keeps repeats, which the cases below rely on.
  auto list = [](std::vector<IUnknown*> members) {
    CComPtr<IAPPointerList> l;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&l));
    for (IUnknown* m : members) l->AppendElement(m);
    return l;
  };
  CComPtr<IAPDocument3> document = As<IAPDocument3>(b.document());
  const std::string before = ChildNames(b.root());
  Builder elsewhere;
  CComPtr<IAPNode> foreign = elsewhere.Part(nullptr, "Elsewhere");
  log->events.clear();
  // The hole alone could be deleted, but it shares the list with a node of another document. The
  // whole list must be checked before the first node leaves.
  EXPECT_EQ(E_INVALIDARG, document->DeleteNodesFromProcess(list({hole, foreign})));
  EXPECT_EQ(before, ChildNames(b.root()));
  EXPECT_EQ("Hole 1,Pin 1", ChildNames(part));
  EXPECT_EQ("", log->Text());

  ASSERT_EQ(S_OK, document->DeleteNodesFromProcess(list({hole, face, other, hole})));
  // Face is silent because it goes with its listed parent Part B, and the second mention of Hole 1
  // adds nothing. Op 1 lost both of its constraints and is still told once, after the nodes.
  EXPECT_EQ("5 Hole 1; 5 Part B; 1 Op 1 IAPOperation", log->Text());
  EXPECT_EQ("Pin 1", ChildNames(part));
  EXPECT_EQ("Part A,Op 1", ChildNames(b.root()));
  int constraints = -1;
  As<IAPOperation>(op.p)->GetNumConstraints(&constraints);
  EXPECT_EQ(0, constraints);
  EXPECT_TRUE(FindOutsideReferences(b.document()).empty());
}

// A tolerance that cites a DRF of a deleted part cites an empty DRF of its
// own part instead (one for the part, made when it has none); one whose
// feature waits unplaced, an empty DRF of its own that a save does not
// write. Nothing names what left, placed or not, saved or not.
TEST(DeletedFrames, TheirTolerancesCiteAnEmptyFrameOfTheirOwnPart) {
  Builder b;
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> face = b.Plane(base, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  // The frame belongs to Base, while the tolerances that cite it sit on features of Cover.
  // Deleting Base therefore leaves references that cross from one part to another.
  CComPtr<IAPDrf> frame = b.Drf(base, "A", {b.Datum(base, "A", {face})});
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> side = b.Plane(cover, "Side", {0, 0, 5}, {1, 0, 0}, 5, 5);
  CComPtr<IAPNode> top = b.Plane(cover, "Top", {0, 0, 9}, {0, 0, 1}, 5, 5);
  b.GdtTolerance(side, "Side Position", 3, 0.1, frame);
  b.GdtTolerance(top, "Top Profile", 13, 0.2, frame);
  CComPtr<IAPNode> copy;
  // The copy has no parent, so there is no part whose frame it could share. It covers the unplaced
  // case.
  ASSERT_EQ(S_OK, b.document()->CopyNode(side, &copy, 1));
  // Follows a feature to its first tolerance and on to the frame that tolerance cites. Each
  // feature here has exactly one tolerance.
  auto cited = [](IAPNode* feature) {
    CComPtr<IAPTolerance> tolerance;
    As<IAPFeature>(feature)->GetTolerance(0, &tolerance);
    CComPtr<IAPDrf> drf;
    As<IAPGdtTolerance>(tolerance.p)->GetDrf(&drf);
    return drf;
  };
  ASSERT_EQ(frame, cited(copy));

  ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(base));
  int drfs = 0;
  As<IAPPart>(cover.p)->GetNumDrfs(&drfs);
  // Side and Top lost the same frame and now share one replacement in Cover, so the count is 1 and
  // not 2.
  ASSERT_EQ(1, drfs);
  CComPtr<IAPDrf> own;
  As<IAPPart>(cover.p)->GetDrf(0, &own);
  EXPECT_EQ(own, cited(side));
  EXPECT_EQ(own, cited(top));
  CComPtr<IAPDrf> copied = cited(copy);
  ASSERT_TRUE(copied);
  // The unplaced copy must not cite Cover's frame, since it does not belong to Cover yet.
  EXPECT_NE(own, copied);
  for (IAPDrf* drf : {own.p, copied.p}) {
    int primary = -1;
    drf->GetNumPrimaryDatums(&primary);
    EXPECT_EQ(0, primary);
  }
  // The copy hangs under no parent, so it is handed to the search by itself. After it is placed
  // below, the search of the document alone must find nothing either.
  EXPECT_TRUE(FindOutsideReferences(b.document(), {copy}).empty());
  ASSERT_EQ(S_OK, b.document()->AddChild(cover, copy));
  const std::string text = pmtest::Snapshot(b.document());
  // The quotes make the search match the complete name of the deleted plane and not a longer text
  // that contains the word.
  EXPECT_EQ(std::string::npos, text.find("\"Face\"")) << text;
  EXPECT_TRUE(FindOutsideReferences(b.document()).empty());
}

TEST_F(TreeTest, DeletingAnAssemblyWithItsOperationsRaisesNoConstraintEvent) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> p2 = b.Part(sub, "Part B");
  CComPtr<IAPNode> plane = b.Plane(p2, "Plane", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> op2 = b.AssemblyOperation(sub, "Op 2");
  // The constraint, the operation that holds it and the plane it uses all lie below Sub. No
  // operation outside loses anything, so the deletion of Sub is the only event.
  b.Constraint(op2, 1, {plane}, {plane});
  log->events.clear();
  ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(sub));
  EXPECT_EQ("5 Sub", log->Text());
}

TEST_F(TreeTest, DependentsListConstraintsAndDatums) {
  CComPtr<IAPDatum> datum = b.Datum(part, "A", {hole});
  int n = 0;
  As<IAPElement>(hole.p)->GetNumDependents(&n);
  // The constraint from SetUp came first and the datum second, and the dependents are listed in
  // that order. Each is returned as a plain element, so asking for the specific interface tells
  // which kind it is.
  ASSERT_EQ(2, n);
  CComPtr<IAPElement> d0, d1;
  As<IAPElement>(hole.p)->GetDependent(0, &d0);
  As<IAPElement>(hole.p)->GetDependent(1, &d1);
  EXPECT_TRUE(As<IAPConstraint>(d0.p));
  EXPECT_TRUE(As<IAPDatum>(d1.p));
}

TEST_F(TreeTest, CompoundNamesFindTheirNodeAgain) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  // Enough children for the name index, and a rename after it was built.
  std::vector<CComPtr<IAPNode>> parts;
  for (int i = 0; i < 40; ++i) parts.push_back(b.Part(sub, ("P" + std::to_string(i)).c_str()));
  CComPtr<IAPNode> found;
  // The first lookup by name comes before the rename, so an index built for it still holds the old
  // name when the node changes.
  ASSERT_EQ(S_OK, b.document()->GetNodeWithCompoundName("Process:Sub:P17", &found));
  EXPECT_EQ(parts[17].p, found.p);
  As<IAPElement>(parts[17].p)->SetName("Renamed");
  // Releases the pointer before it is used as an output again, so no held reference is
  // overwritten.
  found.Release();
  EXPECT_EQ(E_FAIL, b.document()->GetNodeWithCompoundName("Process:Sub:P17", &found));
  ASSERT_EQ(S_OK, b.document()->GetNodeWithCompoundName("Process:Sub:Renamed", &found));
  EXPECT_EQ(parts[17].p, found.p);
  // Turns each node into its compound name and back. This works because the names are unique among
  // siblings here.
  for (IAPNode* n : {hole.p, pin.p, op.p, sub.p}) {
    CComPtr<IAPNode> again;
    ASSERT_EQ(S_OK, b.document()->GetNodeWithCompoundName(CompoundName(b.document(), n).c_str(), &again));
    EXPECT_EQ(n, again.p);
  }
  found.Release();
  EXPECT_EQ(E_FAIL, b.document()->GetNodeWithCompoundName("Process:Nothing", &found));
  EXPECT_EQ(E_FAIL, b.document()->GetNodeWithCompoundName("", &found));
}

TEST_F(TreeTest, CompoundNamesOfNodesOnHundredsOfThousandsOfPathsAreStillFound) {
  // 18 levels of two assemblies, each linked under both of the level above
  // (as many as the shared-item limit takes): over half a million paths,
  // indexed one entry a link.
  constexpr int kLevels = 18;
  // Holds the parents for the next level: first the process alone, then the two assemblies just
  // made.
  std::vector<CComPtr<IAPNode>> above{b.root()};
  std::vector<std::array<CComPtr<IAPNode>, 2>> levels;
  for (int k = 0; k < kLevels; ++k) {
    std::array<CComPtr<IAPNode>, 2> level;
    for (int j = 0; j < 2; ++j) {
      level[j] = NewNode(CLSID_APAssembly, (std::string(1, "AB"[j]) + std::to_string(k)).c_str());
      // The first level takes 2 links and each of the other 17 takes 4, so 70 links among 37 nodes
      // are enough. The paths double at each level and reach 2 to the power 18, or 262,144, at the
      // last one; all levels together give 524,286.
      for (IAPNode* p : above) ASSERT_EQ(S_OK, b.document()->AddChild(p, level[j]));
    }
    above = {level[0], level[1]};
    levels.push_back(level);
  }
  for (int round = 0; round < 40; ++round) {
    std::string path = "Process";
    // Bit k % 5 of round picks A or B at level k. Round 5 is binary 00101, so the path starts
    // B0:A1:B2:A3:A4 and repeats that pattern from B5 on. Only five bits are used, so rounds 32 to
    // 39 repeat the paths of 0 to 7.
    for (int k = 0; k < kLevels; ++k) path += std::string(":") + "AB"[(round >> (k % 5)) & 1] + std::to_string(k);
    CComPtr<IAPNode> found;
    ASSERT_EQ(S_OK, b.document()->GetNodeWithCompoundName(path.c_str(), &found)) << path;
    // The last level is 17 and 17 % 5 is 2, so bit 2 of round decides which of the two bottom
    // assemblies is expected. In round 4 that is B17.
    EXPECT_EQ(levels[kLevels - 1][(round >> ((kLevels - 1) % 5)) & 1].p, found.p) << path;
  }
  CComPtr<IAPNode> none;
  // The first two steps exist and the third does not, so a path that matches only in part must not
  // be answered with the node reached so far.
  EXPECT_EQ(E_FAIL, b.document()->GetNodeWithCompoundName("Process:A0:A1:C2", &none));
}

TEST_F(TreeTest, CopyNodeCopiesTheSubtreeAndKeepsOutsideLinks) {
  // The frame hangs on the part and the tolerance on the pin. Copying the pin therefore takes the
  // tolerance along but leaves the frame it cites outside the copied subtree.
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF A", {b.Datum(part, "A", {hole})});
  b.GdtTolerance(pin, "Position", 10, 0.2, drf);
  CComPtr<IAPNode> copy;
  ASSERT_EQ(S_OK, b.document()->CopyNode(pin, &copy, 1));
  EXPECT_NE(pin.p, copy.p);
  EXPECT_EQ("Pin 1", NameOf(copy));
  int parents = -1;
  copy->GetNumParents(&parents);
  EXPECT_EQ(0, parents) << "a copy is attached to nothing";
  CComPtr<IAPTolerance> tol;
  ASSERT_EQ(S_OK, As<IAPFeature>(copy.p)->GetTolerance(0, &tol));
  CComPtr<IAPDrf> copiedDrf;
  As<IAPGdtTolerance>(tol.p)->GetDrf(&copiedDrf);
  EXPECT_EQ(drf.p, copiedDrf.p) << "the part's DRF is not part of the pin's subtree";
  double r = 0;
  As<IAPPinFeature>(copy.p)->GetRadius(&r);
  // An exact comparison is right here, since the radius is carried over and not calculated.
  EXPECT_EQ(1.0, r);

  CComPtr<IAPNode> shallow;
  // A last argument of 0 leaves out the child nodes, where 1 copied them. Datums are not child
  // nodes, so they come along even in the shallow copy.
  ASSERT_EQ(S_OK, b.document()->CopyNode(part, &shallow, 0));
  int children = -1;
  shallow->GetNumChildren(&children);
  EXPECT_EQ(0, children);
  int datums = 0;
  As<IAPPart>(shallow.p)->GetNumDatums(&datums);
  EXPECT_EQ(1, datums) << "datums go with their part";
}

// The copier rebuilds them on what the copy should use; copied as well,
// a paste would hold each twice.
TEST_F(TreeTest, CopyNodeLeavesOperationsAndCustomOperationsBare) {
  CComPtr<IAPNode> custom = b.CustomOperation(nullptr, "Custom", 2);
  CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(custom.p);
  // The custom operation gets a reference and a value first, so the zeros expected of its copy
  // mean that something was left out.
  ASSERT_EQ(S_OK, c->SetReference("hole", As<IAPElement>(hole.p)));
  ASSERT_EQ(S_OK, c->AddValue("k", "label", "value"));
  CComPtr<IAPNode> opCopy, customCopy;
  ASSERT_EQ(S_OK, b.document()->CopyNode(op, &opCopy, 1));
  ASSERT_EQ(S_OK, b.document()->CopyNode(custom, &customCopy, 1));
  // Starting at -1 keeps a call that writes nothing from passing as a count of zero.
  int constraints = -1, references = -1, values = -1, dependents = -1;
  As<IAPOperation>(opCopy.p)->GetNumConstraints(&constraints);
  As<IAPCustomOperation>(customCopy.p)->GetNumReferences(&references);
  As<IAPCustomOperation>(customCopy.p)->GetNumValues(&values);
  As<IAPElement>(pin.p)->GetNumDependents(&dependents);
  EXPECT_EQ(0, constraints);
  EXPECT_EQ(0, references);
  EXPECT_EQ(0, values);
  EXPECT_EQ(1, dependents) << "only the source's constraint uses the pin";
  // The call writes the kind into values, whose count was already checked, and the condition is
  // evaluated before values is read. A failed call gives -1 and fails the test. The kind 2 must
  // survive although references and values do not.
  EXPECT_EQ(2, As<IAPCustomOperation>(customCopy.p)->GetKind(&values) == S_OK ? values : -1);
  int kept = 0;
  As<IAPOperation>(op.p)->GetNumConstraints(&kept);
  EXPECT_EQ(1, kept);
}

TEST_F(TreeTest, ImportBringsACopyOfTheOtherDocumentsRoot) {
  Builder other("Other process");
  CComPtr<IAPNode> theirs = other.Part(nullptr, "Their part");
  other.Plane(theirs, "Top", {0, 0, 1}, {0, 0, 1}, 5, 5);
  log->events.clear();
  ASSERT_EQ(S_OK, b.document()->ImportDocument(other.document(), part));
  // Three nodes come in, but only the top one is linked to the open document, so the sink hears a
  // single addition.
  EXPECT_EQ("4 Other process", log->Text());
  CComPtr<IAPNode> imported;
  // The imported root keeps its own name and becomes one more step in the path below Part A.
  ASSERT_EQ(S_OK, b.document()->GetNodeWithCompoundName("Process:Part A:Other process:Their part:Top", &imported));
  int count = 0;
  other.root()->GetNumChildren(&count);
  EXPECT_EQ(1, count) << "the other document keeps its own elements";
}

}  // namespace

namespace {

TEST(ProcessUpdate, ChangedAndNewOperationsComeInLinkedToTheOpenDocumentsFeatures) {
  Builder mine;
  CComPtr<IAPNode> part = mine.Part(nullptr, "Part A");
  CComPtr<IAPNode> hole = mine.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin = mine.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> same = mine.AssemblyOperation(nullptr, "Same");
  mine.Constraint(same, 1, {pin}, {hole});
  CComPtr<IAPNode> changed = mine.AssemblyOperation(nullptr, "Changed");
  mine.Constraint(changed, 1, {pin}, {hole});

  // The second document: the same process, one operation changed, one added.
  std::string path = pmtest::TempDir() + "/update.pdo";
  // Saving and reopening gives a second document with equal names and contents but separate
  // objects, which is the starting point for comparing the two.
  ASSERT_EQ(S_OK, mine.document()->Save(path.c_str()));
  CComPtr<IAPDocument> theirs = NewDocument();
  ASSERT_EQ(S_OK, theirs->OpenDocument(path.c_str()));
  CComPtr<IAPNode> theirChanged;
  theirs->GetNodeWithCompoundName("Process:Changed", &theirChanged);
  CComPtr<IAPConstraint> c;
  As<IAPOperation>(theirChanged.p)->GetConstraint(0, &c);
  c->SetConstraintType(2);
  Builder theirBuilder(theirs);
  CComPtr<IAPNode> theirPin, theirHole;
  theirs->GetNodeWithCompoundName("Process:Part A:Pin", &theirPin);
  theirs->GetNodeWithCompoundName("Process:Part A:Hole", &theirHole);
  CComPtr<IAPNode> added = theirBuilder.AssemblyOperation(nullptr, "Added");
  // The hole and the pin change sides compared with the constraints above, so the imported
  // constraint must have the hole as its object feature.
  theirBuilder.Constraint(added, 3, {theirHole}, {theirPin});

  CComPtr<IAPDocument2> doc2 = As<IAPDocument2>(mine.document());
  CComPtr<IAPPointerList> first = NewPointerList(), second = NewPointerList(), imported = NewPointerList();
  // The two lists run in parallel, with each changed operation beside its counterpart. "Same" has
  // no difference and "Added" has no counterpart, so one pair remains.
  ASSERT_EQ(S_OK, doc2->CompareForUpdate(theirs, mine.root(), first, second));
  int n1 = 0, n2 = 0;
  first->GetLength(&n1);
  second->GetLength(&n2);
  ASSERT_EQ(1, n1);
  ASSERT_EQ(1, n2);
  CComPtr<IAPElement> pairMine, pairTheirs;
  first->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&pairMine));
  second->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&pairTheirs));
  // COM guarantees one identity per object only for IUnknown. Pointers to different interfaces of
  // the same object may differ, so both sides are converted before comparing.
  EXPECT_EQ(As<IUnknown>(changed.p).p, As<IUnknown>(pairMine.p).p);
  EXPECT_EQ(As<IUnknown>(theirChanged.p).p, As<IUnknown>(pairTheirs.p).p);

  ASSERT_EQ(S_OK, doc2->ImportForUpdate(theirs, mine.root(), imported));
  int n = 0;
  imported->GetLength(&n);
  ASSERT_EQ(2, n);
  CComPtr<IAPOperation> newOp;
  // The changed operation comes first and the new one second, so position 1 is "Added".
  imported->GetElement(1, IID_IAPOperation, reinterpret_cast<void**>(&newOp));
  EXPECT_EQ("Added", NameOf(newOp));
  CComPtr<IAPConstraint> nc;
  newOp->GetConstraint(0, &nc);
  CComPtr<IAPFeature> object;
  nc->GetObjectFeature(0, &object);
  // The constraint was built on the other document's hole. Finding the open document's hole here
  // shows that the import matched the feature by its place in the process and did not carry the
  // foreign one along.
  EXPECT_EQ(As<IUnknown>(hole.p).p, As<IUnknown>(object.p).p) << "linked to the open document's hole";
  CComPtr<IAPNode> placed;
  EXPECT_EQ(S_OK, mine.document()->GetNodeWithCompoundName("Process:Added", &placed));
}

// The plan of an update is what the import then brings, one node an
// operation: under the namesake of its parent, else under the parent; an
// operation below another is one of its own, and other nodes below an
// operation stay behind.
TEST(ProcessUpdate, ThePlanIsWhatTheImportBrings) {
  Builder mine;
  CComPtr<IAPNode> part = mine.Part(nullptr, "Part A");
  mine.AssemblyOperation(nullptr, "Same");
  mine.AssemblyOperation(nullptr, "Changed");
  const std::string path = pmtest::TempDir() + "/plan.pdo";
  ASSERT_EQ(S_OK, mine.document()->Save(path.c_str()));
  CComPtr<IAPDocument> theirs = NewDocument();
  ASSERT_EQ(S_OK, theirs->OpenDocument(path.c_str()));
  CComPtr<IAPNode> theirPart, theirChanged;
  theirs->GetNodeWithCompoundName("Process:Part A", &theirPart);
  theirs->GetNodeWithCompoundName("Process:Changed", &theirChanged);
  // A new description is enough for the operation to count as changed.
  As<IAPElement>(theirChanged.p)->SetDescription("changed");
  Builder other(theirs);
  other.Measurement(theirPart, "Inner", AP_MEASURE_ZCOORD, {}, {}, 0, 1);
  CComPtr<IAPNode> added = other.AssemblyOperation(nullptr, "Added");
  other.Measurement(added, "Nested", AP_MEASURE_ZCOORD, {}, {}, 0, 1);
  // Part B and this part exist only in the second document. This one lies below an operation and
  // stays behind; Part B does not come either, only the measurement under it.
  other.Part(added, "Left behind");
  other.Measurement(other.Part(nullptr, "Part B"), "Elsewhere", AP_MEASURE_ZCOORD, {}, {}, 0, 1);

  CComPtr<IAPDocument3> doc = As<IAPDocument3>(mine.document());
  CComPtr<IAPPointerList> incoming = NewPointerList(), places = NewPointerList(), imported = NewPointerList();
  ASSERT_EQ(S_OK, doc->PlanUpdate(theirs, mine.root(), incoming, places));
  auto names = [](IAPPointerList* list) {
    int n = 0;
    list->GetLength(&n);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      CComPtr<IUnknown> e;
      list->GetElement(i, IID_IUnknown, reinterpret_cast<void**>(&e));
      out.push_back(NameOf(e));
    }
    return out;
  };
  const std::vector<std::string> planned = names(incoming);
  // The plan follows the tree from the top down: Part A's measurement, the process's operations,
  // each with what lies below it, then Part B's. "Same" is missing because nothing in it changed.
  EXPECT_EQ(planned, (std::vector<std::string>{"Inner", "Changed", "Added", "Nested", "Elsewhere"}));
  // Inner goes to the open document's Part A, which has the same name. Part B has no namesake
  // there, so Elsewhere falls back to the process. Nested lies under another operation and also
  // goes to the process.
  EXPECT_EQ(names(places), (std::vector<std::string>{"Part A", "Process", "Process", "Process", "Process"}));

  ASSERT_EQ(S_OK, doc->ImportForUpdate(theirs, mine.root(), imported));
  // Equal names in equal order let the loop below compare places and imported nodes by the same
  // index, so a mismatch ends the test here.
  ASSERT_EQ(names(imported), planned);
  int count = 0;
  imported->GetLength(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> copy, under, place;
    imported->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&copy));
    places->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&place));
    // Added and Nested were parent and child in the other document. Here each must hang directly
    // under its planned place and have no children.
    ASSERT_EQ(S_OK, copy->GetParent(0, &under)) << planned[i];
    EXPECT_EQ(As<IUnknown>(under.p).p, As<IUnknown>(place.p).p) << planned[i] << " comes in where planned";
    int children = -1;
    copy->GetNumChildren(&children);
    EXPECT_EQ(children, 0) << planned[i] << " comes in alone";
  }
}

}  // namespace

namespace {

// The names of the document's defaults, or of its library defaults.
std::string DefaultNames(IAPDocument* doc, bool library) {
  CComPtr<IAPPointerList> list = NewPointerList();
  // The two lists come from different interfaces, so the flag picks the call as well as the list.
  EXPECT_EQ(S_OK, library ? As<IAPDocument2>(doc)->GetLibraryDefaults(list) : doc->GetDefaults(list));
  int n = 0;
  list->GetLength(&n);
  std::string out;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPElement> e;
    list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&e));
    out += (i ? "," : "") + NameOf(e);
  }
  return out;
}

// A deleted feature is no one's default any more, whether it goes alone or
// with its part; what stays listed is what a new feature of its kind starts
// from. The lists as saved and reopened.
TEST(DefaultLists, ADeletedFeatureLeavesThemWithWhatGoesWithIt) {
  struct Case {
    const char* deleted;
    const char* defaults;
    const char* libraryDefaults;
  };
  // Hole 1 is the document's default, while Pin 1 and Taper are library defaults. Deleting Part A
  // takes Hole 1 and Pin 1 along and leaves only Taper; deleting Part B takes Taper alone.
  const Case cases[] = {
      {"Hole 1", "", "Pin 1,Taper"},
      {"Pin 1", "Hole 1", "Taper"},
      {"Part A", "", "Taper"},
      {"Part B", "Hole 1", "Pin 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    // Each case deletes from a process of its own, so one deletion cannot influence the next.
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Part A");
    CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
    CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 8);
    CComPtr<IAPNode> taper = b.TaperedPin(b.Part(nullptr, "Part B"), "Taper", {0, 0, 0}, {0, 0, 1}, 1, 8, 0.1, 4);
    ASSERT_EQ(S_OK, b.document()->SetFeatureAsDefault(As<IAPFeature>(hole.p)));
    b.LibraryDefault(pin);
    b.LibraryDefault(taper);
    CComPtr<IAPNode> gone;
    ASSERT_EQ(S_OK, b.document()->LookupNodeByName(c.deleted, nullptr, &gone));
    ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(gone));
    EXPECT_EQ(DefaultNames(b.document(), false), c.defaults);
    EXPECT_EQ(DefaultNames(b.document(), true), c.libraryDefaults);
    const std::string path = pmtest::TempDir() + "/defaults.pdo";
    ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
    // The lists are read a second time from the file, so a deleted feature must be gone from what
    // was saved and not only from memory.
    CComPtr<IAPDocument> reopened = pmtest::Create<IAPDocument>(CLSID_APDocument);
    ASSERT_EQ(S_OK, reopened->OpenDocument(path.c_str()));
    EXPECT_EQ(DefaultNames(reopened, false), c.defaults);
    EXPECT_EQ(DefaultNames(reopened, true), c.libraryDefaults);
  }
}

// A library default taken out of the tree (a cut waiting for its paste) is
// no default while it is out, alone or with its part, and is one again
// where it is placed.
TEST(DefaultLists, ALibraryDefaultOutOfTheTreeIsNoneUntilItIsPlacedAgain) {
  Builder b;
  CComPtr<IAPNode> partA = b.Part(nullptr, "Part A");
  CComPtr<IAPNode> partB = b.Part(nullptr, "Part B");
  CComPtr<IAPNode> pin = b.Pin(partA, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 8);
  CComPtr<IAPNode> taper = b.TaperedPin(partB, "Taper", {0, 0, 0}, {0, 0, 1}, 1, 8, 0.1, 4);
  b.LibraryDefault(pin);
  b.LibraryDefault(taper);
  CComPtr<IAPNode> root;
  ASSERT_EQ(S_OK, b.document()->GetParent(partA, 0, &root));
  auto names = [&] { return DefaultNames(b.document(), true); };
  // The part leaves with the pin still below it. The pin keeps its parent but can no longer be
  // reached from a root, so checking only its direct parent would not be enough.
  ASSERT_EQ(S_OK, b.document()->RemoveChild(root, partA));
  EXPECT_EQ(names(), "Taper") << "out with its part";
  ASSERT_EQ(S_OK, b.document()->AddChild(root, partA));
  EXPECT_EQ(names(), "Pin 1,Taper") << "placed again";
  // Now the pin itself loses its parent while Part A stays in the tree, which is the other way a
  // default can drop out.
  ASSERT_EQ(S_OK, b.document()->RemoveChild(partA, pin));
  EXPECT_EQ(names(), "Taper") << "out alone";
  ASSERT_EQ(S_OK, b.document()->AddChild(partB, pin));
  // The pin is now the last child of Part B, after Taper, and is still named first. The order of
  // this list thus does not follow the tree.
  EXPECT_EQ(names(), "Pin 1,Taper") << "placed elsewhere";
}

// The classes marked default, in the tree's order.
void Marked(IAPDocument* doc, IAPNode* node, std::string& out) {
  // A node without this interface, such as a part, adds nothing itself, but the walk still goes on
  // to its children.
  long mark = 0;
  if (CComPtr<IAPFeature3> c = As<IAPFeature3>(node); c && SUCCEEDED(c->GetLibraryDefault(&mark)) && mark)
    out += (out.empty() ? "" : ",") + NameOf(c);
  int n = 0;
  doc->GetNumChildren(node, &n);
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(doc->GetChild(node, i, &child))) Marked(doc, child, out);
  }
}
std::string MarkedNames(IAPDocument* doc) {
  // Starts at the document's roots, so marks on nodes outside the tree are not collected.
  CComPtr<IAPPointerList> roots = NewPointerList();
  EXPECT_EQ(S_OK, doc->GetRoots(roots));
  int n = 0;
  roots->GetLength(&n);
  std::string out;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPNode> root;
    roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&root));
    Marked(doc, root, out);
  }
  return out;
}

// A library's default classes are the classes it marks, one a kind: what a
// new feature takes is what the window marks, as read from a file that
// marks its classes, one that lists them in its header (older saves) or
// both, and after a save and reopen.
TEST(DefaultLists, TheLibraryDefaultsAreItsMarkedClassesOneAKind) {
  struct Case {
    const char* what;
    const char* header;     // the root's libraryDefaults
    const char* marks[4];   // libraryDefault of M6, M8, Dowel, Taper
    const char* defaults;
  };
  // The ids are 3 for M6, 4 for M8, 7 for Dowel and 9 for Taper, and the kinds are hole, pin and
  // tapered pin. In the last case the header names M6, which wins over the marked M8 because both
  // are holes. Dowel keeps its mark, as the header names no pin.
  const Case cases[] = {
      {"marked, no header list", "", {"1", "", "1", ""}, "M6,Dowel"},
      {"listed, not marked", " libraryDefaults=\"4 9\"", {"", "", "", ""}, "M8,Taper"},
      {"two holes marked: the later", "", {"1", "1", "", ""}, "M8"},
      {"listed over marked", " libraryDefaults=\"3\"", {"", "1", "1", ""}, "M6,Dowel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty string in the table means no mark, so the attribute is left out of the file and not
    // written with a zero.
    auto mark = [&](int i) { return *c.marks[i] ? std::string(" libraryDefault=\"1\"") : std::string(); };
    const std::string text =
        std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\"") + c.header +
        ">\n<e k=\"tolerance-library\" id=\"1\" name=\"Tolerance Library\" children=\"2 6\"/>\n"
        "<e k=\"part\" id=\"2\" name=\"Holes\" children=\"3 4\"/>\n"
        "<e k=\"hole\" id=\"3\" name=\"M6\"" + mark(0) + " loc=\"0 0 0\" dir=\"0 0 1\" radius=\"3.2\" height=\"10\"/>\n"
        "<e k=\"hole\" id=\"4\" name=\"M8\"" + mark(1) + " loc=\"0 0 0\" dir=\"0 0 1\" radius=\"4.2\" height=\"10\"/>\n"
        "<e k=\"part\" id=\"6\" name=\"Pins\" children=\"7 9\"/>\n"
        "<e k=\"pin\" id=\"7\" name=\"Dowel\"" + mark(2) + " loc=\"0 0 0\" dir=\"0 0 1\" radius=\"3\" height=\"12\"/>\n"
        "<e k=\"tapered-pin\" id=\"9\" name=\"Taper\"" + mark(3) +
        " loc=\"0 0 0\" dir=\"0 0 1\" radius=\"3\" height=\"12\" taper=\"0.1\" height2=\"4\"/>\n</pdo>\n";
    const std::string path = pmtest::TempDir() + "/library.pdo";
    pmtest::WriteFile(path, text);
    CComPtr<IAPDocument> library = pmtest::Create<IAPDocument>(CLSID_APDocument);
    ASSERT_EQ(S_OK, library->OpenDocument(path.c_str())) << text;
    // The list and the marks are read in separate ways and must agree. A header entry has to
    // become a mark, and a mark has to appear in the list.
    EXPECT_EQ(DefaultNames(library, true), c.defaults);
    EXPECT_EQ(MarkedNames(library), c.defaults);
    const std::string saved = pmtest::TempDir() + "/library_saved.pdo";
    ASSERT_EQ(S_OK, library->Save(saved.c_str()));
    // The reopened copy must give the same answer from what the document wrote itself, whichever
    // form the first file used.
    CComPtr<IAPDocument> reopened = pmtest::Create<IAPDocument>(CLSID_APDocument);
    ASSERT_EQ(S_OK, reopened->OpenDocument(saved.c_str()));
    EXPECT_EQ(DefaultNames(reopened, true), c.defaults) << "reopened";
    EXPECT_EQ(MarkedNames(reopened), c.defaults) << "reopened";
  }
}

// Every writer of the mark keeps one default a kind: the dialog's mark,
// the store of a class sheet and the builder's.
TEST(DefaultLists, AClassMadeDefaultTakesTheMarkFromTheOtherOfItsKind) {
  using Make = std::function<HRESULT(IAPDocument2*, IAPNode*)>;
  // The four ways to make a class the default take different interfaces and arguments. Wrapping
  // each in the same signature lets one body test them all.
  const std::pair<const char*, Make> writers[] = {
      {"IAPFeature3::SetLibraryDefault",
       [](IAPDocument2*, IAPNode* c) { return As<IAPFeature3>(c)->SetLibraryDefault(1); }},
      {"IAPDocument2::SetLibraryFeatureAsDefault",
       [](IAPDocument2* d, IAPNode* c) { return d->SetLibraryFeatureAsDefault(As<IAPFeature>(c)); }},
      {"IAPDocument2::SetLibraryDefaultFeature",
       [](IAPDocument2* d, IAPNode* c) { return d->SetLibraryDefaultFeature(As<IAPFeature>(c)); }},
      {"IAPDocument2::SetDefaultLibraryClass",
       [](IAPDocument2* d, IAPNode* c) { return d->SetDefaultLibraryClass(As<IAPFeature3>(c)); }},
  };
  for (const auto& [what, make] : writers) {
    SCOPED_TRACE(what);
    Builder b;
    CComPtr<IAPNode> group = b.Part(nullptr, "Holes");
    CComPtr<IAPNode> m6 = b.Hole(group, "M6", {0, 0, 0}, {0, 0, 1}, 3.2, 10);
    CComPtr<IAPNode> m8 = b.Hole(group, "M8", {0, 0, 0}, {0, 0, 1}, 4.2, 10);
    CComPtr<IAPNode> dowel = b.Pin(group, "Dowel", {0, 0, 0}, {0, 0, 1}, 3, 12);
    CComPtr<IAPDocument2> doc = As<IAPDocument2>(b.document());
    // The pin is marked between the two holes. Marking M8 must then take the mark from M6, the
    // other hole, and leave Dowel alone, even though Dowel was the one marked last.
    ASSERT_EQ(S_OK, make(doc, m6));
    ASSERT_EQ(S_OK, make(doc, dowel));
    ASSERT_EQ(S_OK, make(doc, m8));
    EXPECT_EQ(DefaultNames(b.document(), true), "M8,Dowel");
    EXPECT_EQ(MarkedNames(b.document()), "M8,Dowel");
  }
}

}  // namespace
