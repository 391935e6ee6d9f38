// Feature creation by picking as the process-definition manager runs it:
// commands, modes and pick results in, stored features, prompts and flags
// out; and on the faces of a part imported from a JT assembly.
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "jt/JtBrep.h"
#include "picking/CFeatureCreateTool.h"
#include "picking/CFeaturePickActor.h"
#include "picking/CJtPickActor.h"
#include "procmodel/features.h"
#include "measurement/CMeasurementTool.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"

namespace {

using qx::host::ScriptedShape;

// Asks an object for interface I; the returned pointer owns the reference that QueryInterface
// added. A null object and a refused interface both end as a null pointer, which is why the tests
// can use the result as a type check.
template <class I>
CComPtr<I> As(IUnknown* u) {
  CComPtr<I> p;
  if (u) u->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&p));
  return p;
}

int Children(IAPNode* node) {
  int n = 0;
  node->GetNumChildren(&n);
  return n;
}

// Children are taken by index, so this is the newest one just when new children go to the end and
// the caller knows one was added. Compare the count first, as the tests do: otherwise an older
// child comes back.
CComPtr<IAPNode> LastChild(IAPNode* node) {
  CComPtr<IAPNode> child;
  node->GetChild(Children(node) - 1, &child);
  return child;
}

// Tries each feature interface in turn. An element that answers none of the four reads as the
// origin, so a test that expects (0, 0, 0) should check the type as well.
std::array<double, 3> Location(IUnknown* f) {
  std::array<double, 3> p{};
  if (auto h = As<IAPHoleFeature>(f)) h->GetLocation(p.data());
  if (auto n = As<IAPPinFeature>(f)) n->GetLocation(p.data());
  if (auto t = As<IAPTaperedPinFeature>(f)) t->GetLocation(p.data());
  if (auto q = As<IAPPointFeature>(f)) q->GetLocation(p.data());
  return p;
}

// Tapered pins are not asked here, unlike in Location. An element that answers none of the three
// interfaces reads as a zero vector, which no real direction equals.
std::array<double, 3> Direction(IUnknown* f) {
  std::array<double, 3> d{};
  if (auto h = As<IAPHoleFeature>(f)) h->GetDirection(d.data());
  if (auto n = As<IAPPinFeature>(f)) n->GetDirection(d.data());
  if (auto q = As<IAPPointFeature>(f)) q->GetDirection(d.data());
  return d;
}

// The docked module with both pick actors served, and the manager of the
// view it shows.
class PickingFrameTest : public FrameTest {
 protected:
  // Both actor classes are registered before the module is started and docked, so that they can be
  // created by class id from then on. TearDown revokes the same two.
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CJtPickActor>(CLSID_JtPickActor));
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CFeaturePickActor>(CLSID_FeaturePickActor));
    StartAndDock();
  }
  // impl is a plain pointer to the object that mgr holds, so the two are dropped together, before
  // the classes are revoked and the frame is taken down.
  void TearDown() override {
    impl = nullptr;
    mgr = nullptr;
    qx::RevokeClassObject(CLSID_JtPickActor);
    qx::RevokeClassObject(CLSID_FeaturePickActor);
    FrameTest::TearDown();
  }
  // Makes a view the active one and points pv, mgr and impl at it. Tree and Find go through impl,
  // so they can be used after this has run and not before.
  void Show(ULONG shown) {
    view = shown;
    host->ActivateView(view);
    pv = host->View(view);
    mgr = ManagerOf(view);
    // The casts go down from the interface through IQXProcessDefMgr7 to the class. They are
    // unchecked: they hold because the manager behind the interface is a CQXProcessDefMgr.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }

  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }

  ULONG view = 0;
  qx::host::ProcessView* pv = nullptr;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

// Works on a plate that carries a plane, a hole and a point, beside an assembly and an operation
// that can hold no feature. Tests send menu commands and picks, then compare child counts,
// geometry, status text and message boxes. The numbers they expect, such as the hole at (20, 20,
// 10) with radius 2.5, come from SetUp.
class FeatureCreateToolTest : public PickingFrameTest {
 protected:
  void SetUp() override {
    PickingFrameTest::SetUp();
    part = b.Part(nullptr, "Plate", "plate.jt");
    top = b.Plane(part, "Top", {50, 25, 10}, {0, 0, 1}, 100, 50);
    hole = b.Hole(part, "Locating Hole", {20, 20, 10}, {0, 0, -1}, 2.5, 10);
    corner = b.Point(part, "Corner", {100, 50, 10}, {0, 0, 1});
    sub = b.Assembly(nullptr, "Cover Assembly");
    op = b.AssemblyOperation(nullptr, "Mount Plate");
    Show(host->OpenView(b.document()));
    // GetFeatureCreateTool comes first and its result is checked; the accessor then yields the
    // tool. The fixture keeps a plain pointer and owns nothing, so TearDown just clears it.
    ASSERT_HRESULT_SUCCEEDED(impl->GetFeatureCreateTool());
    tool = impl->FeatureCreateTool();
    ASSERT_TRUE(tool);
    holeFace = FaceOf("Locating Hole");
  }
  // Faults a test injected are cleared first, so that they reach neither the rest of the teardown
  // nor the next test. The tool pointer goes before the base class releases the manager.
  void TearDown() override {
    host->GetJournal().ClearFaults();
    qx::procmodel::ClearFaults();
    tool = nullptr;
    PickingFrameTest::TearDown();
  }
  // Finds the tag of the face that belongs to a named feature. 0 means there is no such face, so a
  // test that relies on a tag checks it against 0 first.
  int FaceOf(const char* feature) {
    for (const auto& f : pv->Scene().Faces(As<IAPElement>(part)))
      if (f.feature == feature) return f.tag;
    return 0;
  }
  // A failed ASSERT in a helper returns from the helper alone: the test is marked as failed but
  // runs on with the old selection.
  void Select(IUnknown* node) { ASSERT_TRUE(impl->TreeView()->SelectElementItem(As<IAPElement>(node))); }
  // The flags start at 0, so what comes back is what the handler set for this id.
  int State(int id) {
    int flags = 0;
    tool->UpdateUIHandler(id, &flags);
    return flags;
  }
  // Narrows each UTF-16 unit to a char. That keeps ASCII, which is all the expected texts contain;
  // other characters would not survive.
  std::string Status() const {
    const std::u16string& line = host->Frame().StatusLine();
    return std::string(line.begin(), line.end());
  }
  // Sent to the manager and not to the tool, so the manager's routing is tested too, including
  // what a command outside the tool does to a running pick.
  void Command(int id) { mgr->HandleMenuCommand(id); }
  // Scripts one shape for a single pick and then removes the script, so that later picks in the
  // same test are not answered with this point and normal.
  void PickPlaneAt(std::array<double, 3> point, std::array<double, 3> normal) {
    ScriptedShape s;
    s.type = 1;
    s.point = point;
    s.axis = normal;
    // A face pick: the manager's own pick sink, which selects what is
    // picked in the tree, does not hear it.
    pv->ScriptShapes(std::vector<ScriptedShape>{s});
    pv->PickFace(As<IAPElement>(part), 1);
    pv->ScriptShapes(std::nullopt);
  }

  // A face pick on which the view recognises a cylinder of radius 4 at
  // (7, 8, 9) along y.
  void CylinderPick(IAPNode* on) {
    ScriptedShape cylinder;
    cylinder.type = 22;
    cylinder.point = {7, 8, 9};
    cylinder.axis = {0, 1, 0};
    cylinder.radius = 4;
    cylinder.height = 12;
    // The element picked and the geometry found are independent here: a pick on the Bench part
    // still reports the cylinder at (7, 8, 9). HeldElementTest uses this to see which part
    // receives the hole.
    pv->ScriptShapes(std::vector<ScriptedShape>{cylinder});
    pv->PickFace(As<IAPElement>(on), 1);
    pv->ScriptShapes(std::nullopt);
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, top, hole, corner, sub, op;
  CFeatureCreateTool* tool = nullptr;
  int holeFace = 0;
};

TEST_F(FeatureCreateToolTest, AHoleDerivedFromAPickedCylinderIsStoredUnderThePartAtOnce) {
  Select(part);
  Command(CFeatureCreateTool::kCreateHole);
  EXPECT_EQ("Select a cylindrical surface or a slot feature from which to derive the hole", Status());
  // The pick type shows which derivation the command started. The actor is reached through its
  // interface, so the cast names IJtPickActor2 on the way to the class.
  EXPECT_EQ(11, static_cast<CJtPickActor*>(static_cast<IJtPickActor2*>(tool->JtPickActor()))->PickType());
  const int before = Children(part);
  ASSERT_NE(0, holeFace);
  pv->PickFace(As<IAPElement>(part), holeFace);
  ASSERT_EQ(before + 1, Children(part));
  CComPtr<IAPNode> made = LastChild(part);
  ASSERT_TRUE(As<IAPHoleFeature>(made));
  EXPECT_EQ((std::array<double, 3>{20, 20, 10}), Location(made));
  EXPECT_EQ((std::array<double, 3>{0, 0, -1}), Direction(made));
  double r = 0;
  As<IAPHoleFeature>(made)->GetRadius(&r);
  EXPECT_DOUBLE_EQ(2.5, r);
  // No results and nothing pending after a store is what lets the next face start a feature of its
  // own; leftovers would be mixed into it.
  EXPECT_EQ(0, tool->ResultCount());
  EXPECT_FALSE(tool->HasPending());
  // The pick goes on: a second face, a second hole.
  pv->PickFace(As<IAPElement>(part), holeFace);
  EXPECT_EQ(before + 2, Children(part));
}

// Each create command in derive mode on a face of the part: what it adds.
TEST_F(FeatureCreateToolTest, EachCreateCommandDerivesItsFeatureFromAFittingFace) {
  // The face is given by the name of its feature and turned into a tag with FaceOf. The made field
  // is the interface that the new child must answer.
  struct Case {
    int command;
    const char* face;
    const IID* made;  // null: nothing fits
  };
  const Case cases[] = {{CFeatureCreateTool::kCreatePlane, "Top", &IID_IAPPlaneFeature},
                        {CFeatureCreateTool::kCreatePin, "Locating Hole", &IID_IAPPinFeature},
                        {CFeatureCreateTool::kCreateSlot, "Locating Hole", &IID_IAPSlotFeature},
                        {CFeatureCreateTool::kCreatePlane, "Locating Hole", nullptr},
                        {CFeatureCreateTool::kCreateTab, "Locating Hole", nullptr}};
  Select(part);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " on " + c.face);
    // Boxes add up over the rows, so they are cleared for each one; a refused pick must then show
    // exactly one.
    qx::afx::Agent().ClearShown();
    Command(c.command);
    // Counted after the command and before the pick, so the difference is what the pick stored.
    const int before = Children(part);
    pv->PickFace(As<IAPElement>(part), FaceOf(c.face));
    ASSERT_EQ(before + (c.made ? 1 : 0), Children(part));
    if (!c.made) {
      ASSERT_EQ(1u, Boxes().size());
      EXPECT_EQ("Incorrect Pick.", Boxes()[0].text);
      continue;
    }
    CComPtr<IUnknown> typed;
    EXPECT_TRUE(SUCCEEDED(LastChild(part)->QueryInterface(*c.made, reinterpret_cast<void**>(&typed))));
  }
  // The derived plane lies on the picked face.
  CComPtr<IAPPlaneFeature> plane;
  // Top is a plane under the same part, so it is left out by object identity. The table makes one
  // other plane, in its first row; the plane command on the hole's face makes none.
  for (int i = 0; i < Children(part); ++i) {
    CComPtr<IAPNode> child;
    part->GetChild(i, &child);
    if (CComPtr<IAPPlaneFeature> p = As<IAPPlaneFeature>(child); p && !qx::SameObject(child, top)) plane = p;
  }
  ASSERT_TRUE(plane);
  double p[3], n[3];
  plane->GetLocation(p);
  plane->GetDirection(n);
  // Top was built at z = 10 with its normal along +z, and the derived plane must match it within
  // the tolerances.
  EXPECT_NEAR(10, p[2], 1e-4);
  EXPECT_NEAR(1, n[2], 1e-6);
}

TEST_F(FeatureCreateToolTest, LocationModeTakesThePointAndTheReversedDirection) {
  Select(part);
  // The command is a toggle and the tool starts in derive mode, so sending it once selects
  // location mode, as the next check confirms.
  Command(CFeatureCreateTool::kDeriveMode);
  EXPECT_EQ(0, tool->DeriveMode());
  Command(CFeatureCreateTool::kCreatePin);
  EXPECT_EQ("Pick a location at which to create the feature", Status());
  const int before = Children(part);
  PickPlaneAt({1, 2, 3}, {0, 0, 1});
  ASSERT_EQ(before + 1, Children(part));
  CComPtr<IAPNode> pin = LastChild(part);
  ASSERT_TRUE(As<IAPPinFeature>(pin));
  EXPECT_EQ((std::array<double, 3>{1, 2, 3}), Location(pin));
  // The face normal (0, 0, 1) is turned round so that the pin points into the face. Negating the
  // zeros may give negative zeros, but those compare equal to zero, so the exact comparison holds.
  EXPECT_EQ((std::array<double, 3>{0, 0, -1}), Direction(pin));
}

// Where a new feature goes, by what the tree has selected.
TEST_F(FeatureCreateToolTest, TheParentComesFromTheSelection) {
  struct Case {
    const char* name;
    IAPNode* selected;
    int command;
    IAPNode* parent;  // null: nothing is built
  };
  // With the plane selected, a pin becomes its sibling under the part, while a point goes beneath
  // the plane itself. A selected point takes no further point.
  const Case cases[] = {{"a pin beside a selected plane", top, CFeatureCreateTool::kCreatePin, part},
                        {"a point under a selected plane", top, CFeatureCreateTool::kCreatePoint, top},
                        {"no point under a point", corner, CFeatureCreateTool::kCreatePoint, nullptr},
                        {"a point under the part", part, CFeatureCreateTool::kCreatePoint, part},
                        {"nothing under the process root", b.root(), CFeatureCreateTool::kCreateHole, nullptr},
                        {"nothing under an assembly", sub, CFeatureCreateTool::kCreatePin, nullptr},
                        {"nothing under an operation", op, CFeatureCreateTool::kCreateHole, nullptr},
                        {"no point under an operation", op, CFeatureCreateTool::kCreatePoint, nullptr}};
  Command(CFeatureCreateTool::kDeriveMode);  // location mode: any face will do
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.selected);
    Command(c.command);
    const int partBefore = Children(part), topBefore = Children(top), cornerBefore = Children(corner);
    const int selectedBefore = Children(c.selected);
    PickPlaneAt({5, 5, 5}, {0, 0, 1});
    // The comparison adds 1 when this node is the expected parent and 0 otherwise. For the pin
    // beside the plane, the part grows by one and the plane by none; for a null parent, neither
    // grows.
    EXPECT_EQ(partBefore + (c.parent == part.p), Children(part));
    EXPECT_EQ(topBefore + (c.parent == top.p), Children(top));
    EXPECT_EQ(cornerBefore, Children(corner));
    EXPECT_EQ(0, tool->ResultCount());
    EXPECT_FALSE(tool->HasPending());
    // The part and the plane were already checked by the counts above. For another selection, its
    // own count must stay the same, so a feature stored there by mistake would show.
    const bool holder = qx::SameObject(c.selected, part) || qx::SameObject(c.selected, top);
    if (!holder) {
      EXPECT_EQ(selectedBefore, Children(c.selected));
      // The refused point under a point is left out of the check on the status text, so this test
      // does not fix what the line says in that case.
      if (c.selected != corner.p) {
        EXPECT_EQ("Select a part or a feature to hold the new feature", Status());
      }
    }
  }
}

TEST_F(FeatureCreateToolTest, ATaperedPinTakesSixResultsAndItsAngleInDegrees) {
  Select(part);
  Command(CFeatureCreateTool::kCreatePin);
  ScriptedShape cone;
  cone.type = 17;
  cone.axis = {0, 0, 1};
  // A slope of 0.1 is a half angle of atan(0.1), about 0.0997 radians. The full taper is twice
  // that, about 0.1993 radians or 11.42 degrees. The height is t1 - t0 = 20.
  cone.slope = 0.1;
  cone.t0 = 0;
  cone.t1 = 20;
  pv->ScriptShapes(std::vector<ScriptedShape>{cone});
  const int before = Children(part);
  pv->PickDisplay(As<IAPElement>(part));
  ASSERT_EQ(before + 1, Children(part));
  CComPtr<IAPTaperedPinFeature> pin = As<IAPTaperedPinFeature>(LastChild(part));
  ASSERT_TRUE(pin);
  double angle = 0, height = 0;
  pin->GetTaperAngle(&angle);
  pin->GetHeight(&height);
  // Stored in radians again, from degrees made with pi to 12 places.
  EXPECT_NEAR(2 * std::atan(0.1) * 180 / 3.141592653589 * M_PI / 180, angle, 1e-9);
  EXPECT_DOUBLE_EQ(20, height);
}

TEST_F(FeatureCreateToolTest, AFeaturePickedForEditingIsReDerivedAndTheEditPickStartsAgain) {
  Select(part);
  const size_t sinks = pv->PickSinks().size();  // the manager's own
  Command(CFeatureCreateTool::kEditFeature);
  EXPECT_EQ("Pick a feature to edit", Status());
  ASSERT_EQ(sinks + 1, pv->PickSinks().size());
  // Choosing the hole swaps one pick for another: the feature sink goes and the hole's derivation
  // starts. The active command stays Edit Feature while the pick command becomes Create Hole, and
  // the edited element is what makes the result an update.
  pv->PickDisplay(As<IAPElement>(hole));
  EXPECT_EQ(CFeatureCreateTool::kEditFeature, tool->ActiveCommand());
  EXPECT_EQ(CFeatureCreateTool::kCreateHole, tool->PickCommand());
  EXPECT_TRUE(qx::SameObject(tool->EditedElement(), hole));
  EXPECT_EQ(sinks, pv->PickSinks().size());
  // Re-derived from a cylinder elsewhere.
  const int before = Children(part);
  CylinderPick(part);
  EXPECT_EQ(before, Children(part)) << "the hole was updated, not added";
  EXPECT_EQ((std::array<double, 3>{7, 8, 9}), Location(hole));
  // Once the update is stored the edited element is let go and the feature sink is back, so the
  // next pick chooses a feature again.
  EXPECT_EQ(nullptr, tool->EditedElement());
  EXPECT_EQ(CFeatureCreateTool::kEditFeature, tool->ActiveCommand());
  EXPECT_EQ(sinks + 1, pv->PickSinks().size()) << "the next feature to edit";
  EXPECT_EQ("Pick a feature to edit", Status());
}

TEST_F(FeatureCreateToolTest, AnElementOfNoEditableTypeIsRefused) {
  Command(CFeatureCreateTool::kEditFeature);
  // Handed to the tool directly, without a pick in the view. The part is an element but no
  // feature, so it must be refused and must not be kept as the edited element.
  tool->OnFeaturePicked(As<IAPElement>(part));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("The selected element cannot be edited.", Boxes()[0].text);
  EXPECT_EQ("Warning", Boxes()[0].caption);
  EXPECT_EQ(nullptr, tool->EditedElement());
}

TEST_F(FeatureCreateToolTest, AFailedStoreSaysSoAndStartsCountingAfresh) {
  Select(part);
  Command(CFeatureCreateTool::kCreateHole);
  // One creation is made to fail. The first pick therefore stores nothing and shows the error, and
  // the second, without a new command, succeeds.
  qx::procmodel::InjectFault("IAPDocument::CreateProcessElement", 1, E_FAIL);
  const int before = Children(part);
  pv->PickFace(As<IAPElement>(part), holeFace);
  EXPECT_EQ(before, Children(part));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("The feature could not be stored.", Boxes()[0].text);
  EXPECT_EQ("Error", Boxes()[0].caption);
  EXPECT_EQ(0, tool->ResultCount());
  EXPECT_FALSE(tool->HasPending());
  // The next pick builds a hole of its own.
  pv->PickFace(As<IAPElement>(part), holeFace);
  EXPECT_EQ(before + 1, Children(part));
}

TEST_F(FeatureCreateToolTest, ARunStoppedHalfWayLeavesNothingForTheNextRun) {
  Select(part);
  Command(CFeatureCreateTool::kCreateHole);
  double direction[3] = {0, 0, 1}, location[3] = {9, 9, 9};
  // Two results are delivered by hand, fewer than a hole needs, so the feature stays pending.
  // Starting the command again must drop them: the next hole has to lie at (20, 20, 10) and not at
  // (9, 9, 9).
  tool->OnJtPickResult(2, direction);
  tool->OnJtPickResult(1, location);
  EXPECT_TRUE(tool->HasPending());
  Command(CFeatureCreateTool::kCreateHole);
  EXPECT_FALSE(tool->HasPending());
  const int before = Children(part);
  pv->PickFace(As<IAPElement>(part), holeFace);
  ASSERT_EQ(before + 1, Children(part));
  EXPECT_EQ((std::array<double, 3>{20, 20, 10}), Location(LastChild(part)));
}

TEST_F(FeatureCreateToolTest, AnotherManagersCommandMakesTheToolIdle) {
  Select(part);
  const size_t sinks = pv->PickSinks().size();  // the manager's own
  Command(CFeatureCreateTool::kEditFeature);
  // Edit Feature followed by Create Hole leaves the tool with both actors, so the test can see
  // what becomes of each.
  Command(CFeatureCreateTool::kCreateHole);
  ASSERT_TRUE(tool->JtPickActor());
  // The test holds its own reference, so the object stays alive and its address cannot be reused.
  // The later comparison then proves that the tool kept this very actor.
  CComPtr<IFeaturePickActor> featureActor = tool->FeaturePickActor();
  Command(32863);
  EXPECT_EQ(CFeatureCreateTool::kElementMode, tool->ActiveCommand());
  EXPECT_EQ(nullptr, tool->JtPickActor());
  EXPECT_EQ(featureActor.p, tool->FeaturePickActor()) << "ended but kept";
  EXPECT_TRUE(pv->JtPickSinks().empty());
  EXPECT_EQ(sinks, pv->PickSinks().size());
}

// Dropped, the run ends, and the status line says so and how it comes back.
TEST_F(FeatureCreateToolTest, TheViewDroppingThePickMakesTheToolIdle) {
  const struct {
    int command;
    const char* name;
  } rows[] = {{CFeatureCreateTool::kCreatePin, "Pin"},     {CFeatureCreateTool::kCreateHole, "Hole"},
              {CFeatureCreateTool::kCreatePlane, "Plane"}, {CFeatureCreateTool::kCreatePoint, "Point"},
              {CFeatureCreateTool::kCreateSlot, "Slot"},   {CFeatureCreateTool::kCreateTab, "Tab"}};
  Select(part);
  for (const auto& r : rows) {
    Command(r.command);
    // The view itself takes the pick away, with no command sent. The tool has to notice, go back
    // to element mode and name the feature in the status line.
    pv->ForceUnregisterJtPick();
    EXPECT_EQ(CFeatureCreateTool::kElementMode, tool->ActiveCommand()) << r.name;
    EXPECT_EQ(std::string(r.name) + " creation ended. Choose " + r.name + " to pick again.", Status());
  }
  // Choosing the feature to edit, and re-deriving it.
  for (bool chosen : {false, true}) {
    // With chosen false the view drops the pick for a feature to edit; with chosen true the hole
    // is already chosen and its derivation pick is dropped. Both must be reported as Edit Feature,
    // not as Hole, and leave no edited element.
    Command(CFeatureCreateTool::kEditFeature);
    if (chosen) {
      pv->PickDisplay(As<IAPElement>(hole));
      pv->ForceUnregisterJtPick();
    } else {
      pv->ForceUnregisterPick();
    }
    EXPECT_EQ(CFeatureCreateTool::kElementMode, tool->ActiveCommand());
    EXPECT_FALSE(tool->EditedElement());
    EXPECT_EQ("Edit Feature ended. Choose Edit Feature to pick again.", Status());
  }
}

// Update flags: a table of command sequences and the flags they leave.
TEST_F(FeatureCreateToolTest, FlagsFollowElementModeTheActiveCommandAndDeriveMode) {
  // Rows build on each other: each starts from the state the one before it left, so their order
  // matters. In the table, 0x01 marks a command that can be chosen and 0x10 is added while it is
  // on. Create Hole goes from 0x01 to 0x11 when started and back to 0x01 once Edit Feature takes
  // over.
  struct Row {
    int command;  // sent before the row's checks (0: none)
    int create, derive, edit, element;
  };
  const Row rows[] = {
      {0, 0x00, 0x00, 0x00, 0x01},
      {CFeatureCreateTool::kElementMode, 0x01, 0x11, 0x01, 0x11},
      {CFeatureCreateTool::kCreateHole, 0x11, 0x11, 0x01, 0x11},
      {CFeatureCreateTool::kDeriveMode, 0x11, 0x01, 0x01, 0x11},
      {CFeatureCreateTool::kEditFeature, 0x01, 0x01, 0x11, 0x11},
      {CFeatureCreateTool::kElementMode, 0x00, 0x00, 0x00, 0x01},
  };
  Select(part);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    if (r.command) Command(r.command);
    EXPECT_EQ(r.create, State(CFeatureCreateTool::kCreateHole));
    EXPECT_EQ(r.derive, State(CFeatureCreateTool::kDeriveMode));
    EXPECT_EQ(r.edit, State(CFeatureCreateTool::kEditFeature));
    EXPECT_EQ(r.element, State(CFeatureCreateTool::kElementMode));
  }
  // The last row sends the element mode command a second time, which switches the mode off.
  EXPECT_EQ(nullptr, tool->JtPickActor()) << "leaving element mode releases both actors";
  EXPECT_EQ(nullptr, tool->FeaturePickActor());
  EXPECT_EQ(0x01, State(CFeatureCreateTool::kToleranceLibrary));
}

// Picking on parts imported from the sample's JT assembly: the clamp base's
// planar face makes a plane, its bolt hole a hole, and its fillet, through
// the general-surface sheet's OK, a general surface; each carries the
// face's geometry where the assembly places the part.
class JtPartPickTest : public PickingFrameTest {
 protected:
  void SetUp() override {
    PickingFrameTest::SetUp();
    Show(OpenView());
    // The answer is queued before the command is dispatched, because the import asks for its file
    // while the command runs.
    qx::afx::Agent().AnswerFileDialog(std::string(QX_SOURCE_DIR) + "/examples/assembly.jt");
    Tree().DispatchCommand(Find("Process"), 32786);
    HTREEITEM item = Find("Process/clamp/clamp_base");
    ASSERT_TRUE(item);
    clamp = Tree().ItemData(item)->element;
    ASSERT_TRUE(clamp);
  }
  // The element is released before the base class takes down the manager and the frame.
  void TearDown() override {
    clamp = nullptr;
    PickingFrameTest::TearDown();
  }
  int FaceOf(const std::string& name) {
    for (const auto& f : pv->Scene().Faces(clamp))
      if (f.feature == name) return f.tag;
    return 0;
  }
  // A face picked for the creation command with the clamp base selected:
  // the feature it made.
  CComPtr<IAPNode> Create(int command, const std::string& face) {
    // The selection comes before the command because the new feature's parent is taken from it.
    // These checks are EXPECTs since a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(impl->TreeView()->SelectElementItem(clamp));
    mgr->HandleMenuCommand(command);
    EXPECT_TRUE(SUCCEEDED(pv->PickFace(clamp, FaceOf(face)))) << face;
    mgr->HandleMenuCommand(32905);
    // If the pick stored nothing, this is an older child. Callers query it for the interface they
    // expect, so a plane left from before is not taken for a hole.
    return LastChild(As<IAPNode>(clamp));
  }
  static void Near(const double* got, std::array<double, 3> want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
  }

  CComPtr<IAPElement> clamp;
};

TEST_F(JtPartPickTest, FacesOfTheImportedPartMakeFeaturesWithTheirGeometry) {
  // Fixes the names, kinds and order of the faces first, so that a changed import fails here and
  // not later through a tag of 0.
  std::string kinds;
  for (const auto& f : pv->Scene().Faces(clamp)) kinds += f.kind + " " + f.feature + "; ";
  EXPECT_EQ(kinds,
            "plane Top Face; plane Bottom Face; plane Front Face; plane Back Face; cylinder Bolt Hole 1; "
            "cylinder Bolt Hole 2; surface Back Fillet; ");

  // The clamp base sits 20 below its own coordinates.
  CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(Create(32837, "Top Face"));
  ASSERT_TRUE(plane);
  double at[3], normal[3], length = 0, width = 0;
  plane->GetLocation(at);
  plane->GetDirection(normal);
  plane->GetSize(&length, &width);
  // The middle of a face 140 by 15: 140 / 2 = 70 and 15 / 2 = 7.5. Its height is 0 in the world,
  // which is 20 in the part's own coordinates.
  Near(at, {70, 7.5, 0}, "plane location");
  Near(normal, {0, 0, 1}, "plane normal");
  // Compared as the longer and the shorter side, so the test does not depend on which of them is
  // stored as the length.
  EXPECT_NEAR(std::max(length, width), 140, 1e-4);
  EXPECT_NEAR(std::min(length, width), 15, 1e-4);
  CComPtr<IUnknown> planeBrep;
  As<IAPFeature>(plane)->GetJtBrep(&planeBrep);
  EXPECT_TRUE(planeBrep) << "the plane keeps its face";

  CComPtr<IAPHoleFeature> hole = As<IAPHoleFeature>(Create(32836, "Bolt Hole 1"));
  ASSERT_TRUE(hole);
  double radius = 0, height = 0, axis[3];
  hole->GetLocation(at);
  hole->GetDirection(axis);
  hole->GetRadius(&radius);
  hole->GetHeight(&height);
  Near(at, {20, 10, 0}, "hole location");
  Near(axis, {0, 0, -1}, "hole axis");
  EXPECT_NEAR(radius, 3, 1e-9);
  EXPECT_NEAR(height, 15, 1e-9);

  // The general surface: its sheet's pick button, the fillet, OK.
  Tree().DispatchCommand(Find("Process/clamp/clamp_base"), 32859);
  // The sheet stays open while the face is picked in the view, so it is found by its caption and
  // driven through its buttons.
  HWND sheet = qx::afx::FindWindowByCaption("Properties of General Surface Feature");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(qx::afx::PressButton(sheet, 211));
  ASSERT_HRESULT_SUCCEEDED(pv->PickFace(clamp, FaceOf("Back Fillet")));
  ASSERT_TRUE(qx::afx::PressButton(sheet, IDOK));
  EXPECT_FALSE(::IsWindow(sheet));
  // The text after the check is evaluated on failure alone, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
  CComPtr<IAPNode> surface = LastChild(As<IAPNode>(clamp));
  ASSERT_TRUE(As<IAPGeneralSurfaceFeature>(surface));
  CComPtr<IUnknown> stored;
  As<IAPFeature>(surface)->GetJtBrep(&stored);
  CComQIPtr<JtBrep> brep(stored);
  ASSERT_TRUE(brep);
  ASSERT_EQ(brep->numFaces(), 1);
  // The quarter circle's corner point, weighted, and its ends, in the world.
  const std::vector<double>& points =
      static_cast<JtBrepNURBSSurface*>(brep->surface(brep->faceAt(0)->surfaceIndex()))->points();
  // 24 values are six control points of four numbers each: x, y and z multiplied by the weight,
  // then the weight.
  ASSERT_EQ(points.size(), 24u);
  // The middle control point of a quarter circle has the weight cos 45 degrees = sqrt(0.5), about
  // 0.7071. Its y of 20 is therefore stored as about 14.142. The ends, (0, 15, 0) and (0, 20, -5),
  // have weight 1 and are stored as they are.
  const double w = std::sqrt(0.5);
  const double want[3][4] = {{0, 15, 0, 1}, {0, 20 * w, 0, w}, {0, 20, -5, 1}};
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(points[4 * p + i], want[p][i], 1e-4) << p << " " << i;
  EXPECT_EQ(brep->numEdges(), 4) << "its boundary came along";
}

// Every tool that keeps an element between two of the person's steps holds
// the element itself: renamed, with its old name given to a new element of
// its kind, it is still the one the next step uses; deleted, the next step
// names it, makes nothing, and the tool starts over or ends.
class HeldElementTest : public FeatureCreateToolTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
 protected:
  // One row of the test: hold brings a tool to the point where it keeps the element, and step is
  // the action that uses it. afterRename and afterDelete are compared with the text from Made, so
  // they must follow its format and order.
  struct Holder {
    const char* what;
    IAPNode* held;
    std::function<void()> hold;
    std::function<void()> step;
    // A new element of the held one's kind, under the name it gave up.
    std::function<void(const char*)> another;
    const char* afterRename;
    const char* afterDelete;
    const char* statusAfterDelete;
  };
  void SetUp() override {
    // The base class has already opened the view, so Far and Bench are added to a document that is
    // on show.
    FeatureCreateToolTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(impl->GetMeasurementTool());
    far = b.Point(part, "Far", {0, 0, 10}, {0, 0, 1});
    bench = b.Part(nullptr, "Bench", "bench.jt");
  }
  // The actions capture this and held is a plain pointer, so a row must not outlive the fixture.
  // The fixture's own references keep a deleted element alive as an object. Rows are chosen by
  // index, so a new one also needs a wider range where the suite is instantiated.
  std::vector<Holder> Holders() {
    return {
        {"Absolute Distance's FROM pick", corner,
         [this] {
           Command(CMeasurementTool::kMeasurementMode);
           Command(CMeasurementTool::kAbsoluteDistance);
           pv->Pick(As<IAPElement>(corner));
         },
         [this] { pv->Pick(As<IAPElement>(far)); },
         [this](const char* n) { b.Point(part, n, {1, 1, 10}, {0, 0, 1}); },
         "Plate/Locating Hole at 20; measurement Old -> Far; ", "Plate/Locating Hole at 20; ",
         "Pick FROM feature: point"},
        // The TO pick on the point that took the FROM pick's name is no
        // second pick of one feature.
        {"Absolute Distance's FROM pick, the TO pick on its namesake", corner,
         [this] {
           Command(CMeasurementTool::kMeasurementMode);
           Command(CMeasurementTool::kAbsoluteDistance);
           pv->Pick(As<IAPElement>(corner));
         },
         [this] { pv->Pick(As<IAPElement>(newcomer ? newcomer : far)); },
         [this](const char* n) { newcomer = b.Point(part, n, {1, 1, 10}, {0, 0, 1}); },
         "Plate/Locating Hole at 20; measurement Old -> Corner; ", "Plate/Locating Hole at 20; ",
         "Pick FROM feature: point"},
        {"Edit Feature's feature", hole,
         [this] {
           // Renamed to Old, the held hole moves to the scripted x = 7 while its namesake stays at
           // 30. In the deleted case nothing is listed, since this was the only hole.
           Command(CFeatureCreateTool::kEditFeature);
           pv->PickDisplay(As<IAPElement>(hole));
         },
         [this] { CylinderPick(part); },
         [this](const char* n) { b.Hole(part, n, {30, 30, 10}, {0, 0, -1}, 2.5, 10); },
         "Plate/Old at 7; Plate/Locating Hole at 30; ", "", "Pick a feature to edit"},
        {"the Hole run's part", part,
         [this] {
           // The part is fixed when the command starts: the pick lands on Bench, yet the hole goes
           // under the renamed part. The new part called Plate has no hole and so does not appear
           // in the expected text.
           Select(part);
           Command(CFeatureCreateTool::kCreateHole);
         },
         [this] { CylinderPick(bench); },
         [this](const char* n) { b.Part(nullptr, n, "plate2.jt"); },
         "Old/Locating Hole at 20; Old/Hole at 7; ", "", "Hole creation ended. Choose Hole to pick again."},
    };
  }
  // A null node, or one that is no element, gives an empty name.
  static std::string Name(IUnknown* node) {
    char text[256] = "";
    if (CComPtr<IAPElement> e = As<IAPElement>(node)) e->GetName(text, sizeof text);
    return text;
  }
  // What the document holds that a step makes: each measurement by its
  // features, each hole of a part with its place.
  std::string Made() {
    // Looks at the root's own children and, for parts, at theirs, so deeper holes are not listed.
    // The text follows child order, which is why the plate's hole comes before the measurement.
    // The x coordinate is cut to an integer, enough to tell 7, 20 and 30 apart.
    std::string out;
    for (int i = 0; i < Children(b.root()); ++i) {
      CComPtr<IAPNode> child;
      b.root()->GetChild(i, &child);
      if (CComPtr<IAPOperation> m = As<IAPOperation>(child); m && As<IAPMeasurementOperation>(child)) {
        CComPtr<IAPConstraint> c;
        CComPtr<IAPFeature> from, to;
        m->GetConstraint(0, &c);
        // A measurement without a constraint leaves both features null and is listed with two
        // empty names, so it fails the comparison instead of being passed over.
        if (c) c->GetObjectFeature(0, &from), c->GetTargetFeature(0, &to);
        out += "measurement " + Name(from) + " -> " + Name(to) + "; ";
      }
      if (!As<IAPPart>(child)) continue;
      for (int j = 0; j < Children(child); ++j) {
        CComPtr<IAPNode> f;
        child->GetChild(j, &f);
        if (As<IAPHoleFeature>(f))
          out += Name(child) + "/" + Name(f) + " at " + std::to_string(static_cast<int>(Location(f)[0])) + "; ";
      }
    }
    return out;
  }

  // newcomer is set by the second row's rename action. In that row's deleted case it stays null,
  // and the step picks Far instead.
  CComPtr<IAPNode> far, bench, newcomer;
};

TEST_P(HeldElementTest, TheNextStepUsesTheHeldElementOrSaysItLeft) {
  const auto [row, deleted] = GetParam();
  const Holder h = Holders()[static_cast<size_t>(row)];
  SCOPED_TRACE(std::string(h.what) + (deleted ? ", deleted" : ", renamed and its name reused"));
  h.hold();
  // Read before the rename or the deletion, because both the namesake and the expected message
  // need the old name.
  const std::string was = Name(h.held);
  if (deleted) {
    ASSERT_TRUE(impl->TreeView()->SelectElementItem(As<IAPElement>(h.held)));
    ASSERT_EQ(S_OK, Tree().OnDelete(Tree().GetSelectedItem()));
  } else {
    // The old name is given up before the new element takes it, so a tool that looked its element
    // up by name would now find the wrong one.
    ASSERT_HRESULT_SUCCEEDED(As<IAPElement>(h.held)->SetName("Old"));
    h.another(was.c_str());
  }
  // Boxes shown while holding, renaming or deleting do not count; those checked below come from
  // the step.
  qx::afx::Agent().ClearShown();
  h.step();
  if (!deleted) {
    EXPECT_EQ(h.afterRename, Made());
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
    return;
  }
  EXPECT_EQ(h.afterDelete, Made());
  ASSERT_EQ(1u, Boxes().size());
  // Searching backwards from position 0 finds the text at the very start or not at all, so this
  // tests a prefix and leaves the rest of the message open.
  EXPECT_EQ(0u, Boxes()[0].text.rfind(was + " is no longer in the document. Nothing was made", 0)) << Boxes()[0].text;
  EXPECT_EQ(h.statusAfterDelete, Status());
}

// Four rows, each with the element renamed and deleted, make eight tests.
INSTANTIATE_TEST_SUITE_P(Holders, HeldElementTest, ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()));

}  // namespace
