// What a JT pick turns a picked feature or face into: per pick type the
// sources in their order, the records they send, and the quiet or loud
// failures. Shapes are scripted on the part's display unless a case picks a
// feature's display.
#include <cmath>
#include <optional>

#include "pick_fixture.h"
#include "picking/JtPickSources.h"
#include "procmodel/document.h"

namespace face_classify_test {

namespace {

using picktest::PickTest;
using picktest::Record;
using qx::host::ScriptedShape;

// ShownElement and the faults test use these values as indices into arrays of fixture elements, so
// a new entry must go in the same position in both arrays. A mismatch would still compile and
// would pick a different element.
enum Shown { kPart, kTop, kHole, kPin, kTaperedHole, kTaperedPin, kSlot, kTab, kPoint };

// One record the listener should receive: its type number and its values, compared position by
// position.
struct Expected {
  int type;
  std::vector<double> values;
};

// One row of the classification table. The shape is what the picked display reports, while shown
// decides which element's display is picked, so a row can combine a feature with a shape or leave
// either one to supply the records.
struct Case {
  const char* name;
  int pickType;
  Shown shown;
  std::optional<ScriptedShape> shape;  // nullopt: an empty shape set
  std::vector<Expected> records;       // empty: the message
};

// A segment of length 10 along +z, which gives both the expected direction (0, 0, 1) and the size
// 10. The interface argument varies what the segment offers: the rows use 1 for direction and
// diameter, 2 for height, and 0 for a segment that yields nothing.
ScriptedShape Segment(int iface = 1) {
  ScriptedShape s;
  s.type = 8;
  s.point = {0, 0, 0};
  s.end = {0, 0, 10};
  s.segmentInterface = iface;
  return s;
}
// The axis has length 5 on purpose: rows expecting (0, 0, 1) pass only if the normal is made unit
// before it is sent.
ScriptedShape PlaneShape() {
  ScriptedShape s;
  s.type = 1;
  s.point = {1, 2, 3};
  s.axis = {0, 0, 5};
  return s;
}
// The range runs backwards, from 5 to 2, and the axis has length 2. A whole-pin pick must
// therefore start at (1, 2, 3) + 5 * (0, 0, 1) = (1, 2, 8), point along (0, 0, -1) and have height
// 5 - 2 = 3. Using the axis without making it unit would put the start at z = 13. The diameter is
// 2 * 1.5 = 3.
ScriptedShape Swept(int type = 20) {
  ScriptedShape s;
  s.type = type;
  s.point = {1, 2, 3};
  s.axis = {0, 0, 2};
  s.radius = 1.5;
  s.t0 = 5;
  s.t1 = 2;
  return s;
}
// The radius grows by 0.1 per unit along the axis, so it is 0 at t0 = 0 and 0.1 * 20 = 2 at t1 =
// 20. The row for it expects the wide end as the start, (0, 0, 20) with diameter 4, the direction
// back towards the tip, and 0 as the diameter at the other end.
ScriptedShape Cone() {
  ScriptedShape s;
  s.type = 17;
  s.axis = {0, 0, 1};
  s.slope = 0.1;
  s.t0 = 0;
  s.t1 = 20;
  return s;
}
// Axis and radius are parameters so that rows can pass a zero axis or a radius that is not a
// number, both of which must be refused. No height is set here, yet the whole-hole row still
// expects a height record of 2.
ScriptedShape Circle(std::array<double, 3> axis = {0, 0, 3}, double radius = 2) {
  ScriptedShape s;
  s.type = 10;
  s.point = {1, 1, 1};
  s.axis = axis;
  s.radius = radius;
  return s;
}
// No point is set, and the row for this shape expects the origin. The axis is along x, so a result
// that merely assumed z would fail.
ScriptedShape Cylinder() {
  ScriptedShape s;
  s.type = 22;
  s.axis = {1, 0, 0};
  s.radius = 1;
  s.height = 7;
  return s;
}

// The full angle between opposite sides, hence twice the arctangent of the slope: 2 * atan(0.1) is
// about 0.199337 radians. It must stay defined above kCases, whose initialiser reads it, because
// objects in one source file are initialised in order of definition.
const double kConeAngle = 2 * std::atan(0.1);

// Record order is part of the expectation: a whole hole sends direction, point, diameter, height
// as 2, 1, 4, 6, with 18 and 17 ahead of them when it is tapered, and 5 and 3 after them for a
// slot or tab. Where the source has no slot length of its own, the rows expect four diameters: 4 *
// 5 = 20 for the hole and 4 * 3 = 12 for the swept circle. Names must stay distinct even after
// punctuation and spaces become underscores, since they turn into test names.
const Case kCases[] = {
    // location and point with direction
    {"point feature location", 1, kPoint, PlaneShape(), {{1, {5, 5, 10}}}},
    {"plane shape location", 1, kPart, PlaneShape(), {{1, {1, 2, 3}}}},
    {"point feature point and unit direction", 15, kPoint, std::nullopt, {{1, {5, 5, 10}}, {2, {0, 0, 1}}}},
    {"plane shape point and normal", 15, kPart, PlaneShape(), {{1, {1, 2, 3}}, {2, {0, 0, 1}}}},
    {"a plane feature's own normal wins", 15, kTop, [] { auto s = PlaneShape(); s.axis = {0, 1, 0}; return s; }(),
     {{1, {1, 2, 3}}, {2, {0, 0, 1}}}},
    {"location of a hole: no source", 1, kHole, std::nullopt, {}},
    // directions
    {"point feature direction made unit", 2, kPoint, std::nullopt, {{2, {0, 0, 1}}}},
    {"plane feature normal", 3, kTop, std::nullopt, {{3, {0, 0, 1}}}},
    {"plane shape normal", 2, kPart, PlaneShape(), {{2, {0, 0, 1}}}},
    {"segment direction", 2, kPart, Segment(), {{2, {0, 0, 1}}}},
    {"hole direction", 2, kHole, std::nullopt, {{2, {0, 0, -1}}}},
    {"swept circle axis", 3, kPart, Swept(19), {{3, {0, 0, 1}}}},
    {"segment with neither interface", 2, kPart, Segment(0), {}},
    // sizes
    {"segment length as diameter", 4, kPart, Segment(), {{4, {10}}}},
    {"segment length as height", 6, kPart, Segment(2), {{6, {10}}}},
    {"hole diameter", 4, kHole, std::nullopt, {{4, {5}}}},
    {"tapered hole height with its second height", 6, kTaperedHole, std::nullopt, {{6, {10}}}},
    {"tapered pin diameter", 4, kTaperedPin, std::nullopt, {{4, {6}}}},
    {"swept circle diameter", 4, kPart, Swept(), {{4, {3}}}},
    {"swept circle height", 6, kPart, Swept(), {{6, {3}}}},
    {"plane length", 7, kTop, std::nullopt, {{7, {100}}}},
    {"plane width", 8, kTop, std::nullopt, {{8, {50}}}},
    {"segment as plane length", 7, kPart, Segment(), {{7, {10}}}},
    // whole pins and holes
    {"hole", 11, kHole, std::nullopt, {{2, {0, 0, -1}}, {1, {20, 20, 10}}, {4, {5}}, {6, {10}}}},
    {"pin from its feature", 10, kPin, std::nullopt, {{2, {0, 0, 1}}, {1, {70, 20, 10}}, {4, {4}}, {6, {6}}}},
    {"tapered hole", 11, kTaperedHole, std::nullopt,
     {{18, {0.2}}, {17, {2}}, {2, {0, 0, -1}}, {1, {30, 30, 10}}, {4, {6}}, {6, {8}}}},
    {"pin from a slot", 10, kSlot, std::nullopt, {{2, {0, 0, 1}}, {1, {80, 40, 10}}, {4, {6}}, {6, {4}}}},
    {"swept circle reversed when t0 > t1", 10, kPart, Swept(),
     {{2, {0, 0, -1}}, {1, {1, 2, 8}}, {4, {3}}, {6, {3}}}},
    {"circle", 11, kPart, Circle(), {{2, {0, 0, 1}}, {1, {1, 1, 1}}, {4, {4}}, {6, {2}}}},
    {"cylinder", 11, kPart, Cylinder(), {{2, {1, 0, 0}}, {1, {0, 0, 0}}, {4, {2}}, {6, {7}}}},
    {"cone", 10, kPart, Cone(),
     {{18, {kConeAngle}}, {17, {0}}, {2, {0, 0, -1}}, {1, {0, 0, 20}}, {4, {4}}, {6, {20}}}},
    {"no shape, but a hole shown", 11, kHole, std::nullopt, {{2, {0, 0, -1}}, {1, {20, 20, 10}}, {4, {5}}, {6, {10}}}},
    {"zero circle axis", 11, kPart, Circle({0, 0, 0}), {}},
    {"circle of no radius that is a number", 11, kPart, Circle({0, 0, 1}, std::nan("")), {}},
    // slots and tabs
    {"slot from a hole", 13, kHole, std::nullopt,
     {{2, {0, 0, -1}}, {1, {20, 20, 10}}, {4, {5}}, {6, {10}}, {5, {20}}, {3, {1, 0, 0}}}},
    {"slot from a slot", 13, kSlot, std::nullopt,
     {{2, {0, 0, 1}}, {1, {80, 40, 10}}, {4, {6}}, {6, {4}}, {5, {26}}, {3, {1, 0, 0}}}},
    {"tab from a tab", 14, kTab, std::nullopt,
     {{2, {0, 0, 1}}, {1, {10, 40, 10}}, {4, {8}}, {6, {5}}, {5, {30}}, {3, {0, 1, 0}}}},
    {"tab from a slot", 14, kSlot, std::nullopt,
     {{2, {0, 0, 1}}, {1, {80, 40, 10}}, {4, {6}}, {6, {4}}, {5, {26}}, {3, {1, 0, 0}}}},
    {"tab from a hole: no source", 14, kHole, std::nullopt, {}},
    {"slot from a swept circle", 13, kPart, Swept(19),
     {{2, {0, 0, -1}}, {1, {1, 2, 8}}, {4, {3}}, {6, {3}}, {5, {12}}, {3, {1, 0, 0}}}},
    // rejected
    {"a flat face for a plane with its B-rep", 12, kPart, PlaneShape(), {}},
    {"pick type 5", 5, kHole, std::nullopt, {}},
    {"pick type 9", 9, kHole, std::nullopt, {}},
    {"pick type 0", 0, kHole, std::nullopt, {}},
    {"pick type 17", 17, kHole, std::nullopt, {}},
};

class FaceClassify : public PickTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Maps the enum to the fixture's elements by position. The array is built inside the call
  // because the elements are fixture members, which do not exist when the static tables are
  // initialised.
  IUnknown* ShownElement(Shown s) {
    IUnknown* const all[] = {part, top, hole, pin, taperedHole, taperedPin, slot, tab, point};
    return all[s];
  }
};

// Runs one row from start to finish: start the pick, script the shapes, pick the display, then
// compare what arrived. The shapes have to be scripted before PickDisplay, since that is the call
// that leads to their being read.
TEST_P(FaceClassify, SendsTheRecordsOfTheFirstSourceThatApplies) {
  const Case& c = GetParam();
  picktest::RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(c.pickType, view));
  // A row without a shape scripts an empty set explicitly, so that the feature itself is the
  // remaining source.
  pv->ScriptShapes(c.shape ? std::vector<ScriptedShape>{*c.shape} : std::vector<ScriptedShape>{});
  ASSERT_TRUE(SUCCEEDED(pv->PickDisplay(picktest::E(ShownElement(c.shown)))));
  // This is an assertion rather than an expectation because the loop below indexes the received
  // records by the expected count. On failure it prints the types that did arrive.
  ASSERT_EQ(c.records.size(), listener.records.size()) << listener.Types();
  for (size_t i = 0; i < c.records.size(); ++i) {
    EXPECT_EQ(c.records[i].type, listener.records[i].type) << "record " << i;
    // Guards the inner loop in the same way: a record with fewer values than expected would
    // otherwise be read past its end.
    ASSERT_EQ(c.records[i].values.size(), listener.records[i].values.size()) << "record " << i;
    for (size_t k = 0; k < c.records[i].values.size(); ++k)
      EXPECT_NEAR(c.records[i].values[k], listener.records[i].values[k], 1e-9) << "record " << i << " value " << k;
  }
  // Records and message exclude each other: a row with no records must give exactly this one
  // message, and a row with records must give none.
  const std::vector<std::string> boxes = Boxes();
  if (c.records.empty())
    EXPECT_EQ(std::vector<std::string>{"Error: Incorrect Pick."}, boxes);
  else
    EXPECT_TRUE(boxes.empty());
  // The pick stays registered whatever came of it.
  EXPECT_TRUE(listener.Jt()->IsRegistered());
}

INSTANTIATE_TEST_SUITE_P(Picks, FaceClassify, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so everything else is replaced: "pick type 5" becomes
                           // "pick_type_5". The cast to unsigned char matters because isalnum is
                           // undefined for negative char values.
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// Quiet failures end the pick with neither record nor message; the others
// give the message.
struct FaultCase {
  const char* name;
  int pickType;
  Shown shown;
  std::optional<ScriptedShape> shape;
  const char* hostFault;   // host journal name, or null
  const char* modelFault;  // process-model call, or null
  // True when exactly one message box is expected, false when the pick must end without one.
  bool message;
};

// Which failures are loud differs between sources that otherwise look alike: an unreadable hole
// location gives the message, an unreadable pin location does not. The two rows that show a hole
// together with a circle also prove that a failed shape read ends the pick; falling through to the
// hole would have sent that feature's records.
const FaultCase kFaults[] = {
    {"plane normal", 2, kPart, PlaneShape(), "IShapePlanePrim::GetNormal", nullptr, false},
    {"plane point", 1, kPart, PlaneShape(), "IShapePlanePrim::GetPoint", nullptr, false},
    {"segment end", 4, kPart, Segment(), "IShapeAxisPrim::GetEndPoint", nullptr, true},
    {"swept profile", 10, kPart, Swept(), "IShapeCompoundPrim::GetProfile", nullptr, false},
    {"cone range", 10, kPart, Cone(), "IShapeType17Prim::GetRange", nullptr, false},
    {"shape type unreadable", 11, kHole, Circle(), "IShapeFeature::GetType", nullptr, false},
    {"primitive unreadable", 11, kHole, Circle(), "IShapeFeature::GetFeaturePrimitive", nullptr, false},
    {"hole location", 11, kHole, std::nullopt, nullptr, "IAPHoleFeature::GetLocation", true},
    {"pin location", 10, kPin, std::nullopt, nullptr, "IAPPinFeature::GetLocation", false},
    {"tapered hole angle", 11, kTaperedHole, std::nullopt, nullptr, "IAPTaperedHoleFeature::GetTaperAngle", true},
    {"slot dimensions", 13, kSlot, std::nullopt, nullptr, "IAPSlotFeature::GetDimensions", false},
    {"point direction", 2, kPoint, std::nullopt, nullptr, "IAPPointFeature::GetDirection", true},
    {"the 3-D document's key", 11, kHole, std::nullopt, "IJW3DDocument2::GetElementKeyFromPath", nullptr, false},
};

class FaceClassifyFaults : public PickTest, public ::testing::WithParamInterface<FaultCase> {};

// Injects one failure into an otherwise working pick and checks three things: no records went out,
// the message appeared or not as the row says, and the taper flag is down.
TEST_P(FaceClassifyFaults, EndThePickQuietlyOrWithTheMessage) {
  const FaultCase& c = GetParam();
  picktest::RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(c.pickType, view));
  pv->ScriptShapes(c.shape ? std::vector<ScriptedShape>{*c.shape} : std::vector<ScriptedShape>{});
  // Faults are set after StartJtPick has succeeded, so they strike the pick itself and not its
  // start.
  if (c.hostFault) host.GetJournal().InjectFault(c.hostFault, 1, E_FAIL);
  if (c.modelFault) qx::procmodel::InjectFault(c.modelFault, 1, E_FAIL);
  // Same order as the Shown enum, which indexes it below.
  IUnknown* const all[] = {part, top, hole, pin, taperedHole, taperedPin, slot, tab, point};
  pv->PickDisplay(picktest::E(all[c.shown]));
  EXPECT_TRUE(listener.records.empty()) << listener.Types();
  EXPECT_EQ(c.message ? 1u : 0u, Boxes().size());
  // Preset to a value the actor should not return, so the 0 expected below can only come from a
  // call that really wrote it.
  LONG taper = 7;
  CComQIPtr<IJtPickActor2>(listener.JtActor())->GetIsTaperFeature(&taper);
  EXPECT_EQ(0, taper) << "a failed pick leaves no taper behind";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaceClassifyFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// The taper flag is visible only from inside the result callback: it is up for each of the cone's
// six records and down once the pick returns. The angle, in contrast, stays readable afterwards.
TEST_F(PickTest, ACylinderPickTapersOnlyWhileItsRecordsGoOut) {
  picktest::RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(10, view));
  CComQIPtr<IJtPickActor2> actor(listener.JtActor());
  double angle = 0;
  actor->GetTaperAngle(&angle);
  // -181 is what the actor reports before a pick has set an angle.
  EXPECT_EQ(-181.0, angle);
  std::vector<LONG> flags;
  // Samples the flag at the moment each record is delivered, which a check after the pick could
  // not do.
  listener.onResult = [&](const Record&) {
    LONG f = 0;
    actor->GetIsTaperFeature(&f);
    flags.push_back(f);
  };
  pv->ScriptShapes(std::vector<ScriptedShape>{Cone()});
  pv->PickDisplay(picktest::E(part));
  // Six entries because a cone sends 18, 17, 2, 1, 4 and 6. The flag must already be up for the
  // first of them.
  EXPECT_EQ((std::vector<LONG>{1, 1, 1, 1, 1, 1}), flags);
  // Starts at 1 so that the following check fails if the call leaves the variable untouched.
  LONG after = 1;
  actor->GetIsTaperFeature(&after);
  EXPECT_EQ(0, after);
  actor->GetTaperAngle(&angle);
  EXPECT_NEAR(0.199337, angle, 1e-6);

  // A flag set by hand puts the not-set angle first on a plain hole.
  listener.Clear();
  // Without this the second pick would go on appending to flags.
  listener.onResult = nullptr;
  actor->SetIsTaperFeature(1);
  pv->ScriptShapes(std::vector<ScriptedShape>{});
  pv->PickDisplay(picktest::E(hole));
  EXPECT_EQ("18 17 2 1 4 6", listener.Types());
  // The cone pick above left 0.199337 in the actor, so getting -181 here shows that the old angle
  // does not carry over into the next feature's records.
  EXPECT_EQ(-181.0, listener.records[0].values[0]);
  EXPECT_EQ(0.0, listener.records[1].values[0]);
  actor->GetIsTaperFeature(&after);
  EXPECT_EQ(0, after);
}

// A failure part way through a cone must not leave taper state behind. The same listener then
// picks a plain hole without restarting, and records 18 and 17 must be absent from what it sends.
TEST_F(PickTest, ACylinderWhoseConeCouldNotBeReadLeavesTheNextHolePlain) {
  picktest::RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(11, view));
  pv->ScriptShapes(std::vector<ScriptedShape>{Cone()});
  host.GetJournal().InjectFault("IShapeType17Prim::GetAxis", 1, E_FAIL);
  pv->PickDisplay(picktest::E(part));
  EXPECT_TRUE(listener.records.empty());
  pv->ScriptShapes(std::vector<ScriptedShape>{});
  pv->PickDisplay(picktest::E(hole));
  EXPECT_EQ("2 1 4 6", listener.Types());
}

// Picked faces of the part's own B-rep, recognised under the pick mode.
TEST_F(PickTest, APlanarFaceGivesACopyOfItselfAndThePlaneFittedToIt) {
  const auto faces = pv->Scene().Faces(picktest::E(part));
  ASSERT_FALSE(faces.empty());
  EXPECT_EQ("plane", faces[0].kind);
  EXPECT_EQ("Top", faces[0].feature);
  // Counted before and after the pick: fitting a plane creates a temporary feature under the part,
  // and equal counts show that it was removed again.
  int childrenBefore = 0;
  part->GetNumChildren(&childrenBefore);
  {
    // The listener lives in an inner scope so that its copy of the face is released before the
    // live count is checked at the end of the test.
    picktest::RecordingListener listener;
    ASSERT_EQ(1, listener.StartJtPick(12, view));
    ASSERT_TRUE(SUCCEEDED(pv->PickFace(picktest::E(part), faces[0].tag)));
    // The copied B-rep comes first, followed by the fitted plane's normal, point, length and
    // width.
    ASSERT_EQ("12 2 1 7 8", listener.Types());
    const Record& r = listener.records[0];
    EXPECT_EQ(1, r.brep->numFaces());
    EXPECT_EQ(1, r.brep->refCount()) << "only the listener holds the copy";
    EXPECT_NEAR(1, listener.records[1].values[2], 1e-6);
    // The fitted point is the middle of the 100 by 50 face, (50, 25), at height 10.
    EXPECT_NEAR(50, listener.records[2].values[0], 1e-4);
    EXPECT_NEAR(25, listener.records[2].values[1], 1e-4);
    EXPECT_NEAR(10, listener.records[2].values[2], 1e-4);
    EXPECT_NEAR(100, listener.records[3].values[0], 1e-4);
    EXPECT_NEAR(50, listener.records[4].values[0], 1e-4);
  }
  int childrenAfter = 0;
  part->GetNumChildren(&childrenAfter);
  EXPECT_EQ(childrenBefore, childrenAfter);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(live, JtRefCounted::liveCount()) << "the copy went with the listener";
}

// Every failing step of a NURBS-face pick leaves no temporary plane and no
// B-rep behind.
TEST_F(PickTest, AFailingFaceFitLeavesNothingBehind) {
  const int tag = pv->Scene().Faces(picktest::E(part))[0].tag;
  // Each step names either a process-model call or a toolkit call to fail; the other pointer is
  // null.
  struct Step {
    const char* model;
    const char* jt;
    bool message;
  };
  // The steps fail at different depths, some in building the copy and some in creating or reading
  // the plane. The flag records whether that depth reports the message or stays quiet.
  const Step steps[] = {{"IAPFeature::SetJtBrep", nullptr, true},
                        {"IAPPlaneFeature::GetSize", nullptr, false},
                        {"IAPPlaneFeature::GetLocation", nullptr, false},
                        {"IAPDocument::CreateProcessElement", nullptr, true},
                        {nullptr, "ZelPartNode::ensureBrep", false},
                        {nullptr, "JtBrep::newEdge", true},
                        {nullptr, "JtBrepNURBSSurface::setInternals", true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.model ? s.model : s.jt);
    // Starts each step with a clean message state, so the count below belongs to this step alone.
    qx::afx::Agent().Reset();
    picktest::RecordingListener listener;
    ASSERT_EQ(1, listener.StartJtPick(12, view));
    if (s.model) qx::procmodel::InjectFault(s.model, 1, E_FAIL);
    if (s.jt) jt::Faults::Inject(s.jt, 1);
    // The journal is cleared and enabled around the pick only, so the creations and deletions
    // counted below are the pick's own.
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    pv->PickFace(picktest::E(part), tag);
    qx::procmodel::Journal::Enable(false);
    // Faults are cleared inside the loop so that one that was never reached cannot fire in the
    // next step.
    qx::procmodel::ClearFaults();
    jt::Faults::Clear();
    EXPECT_TRUE(listener.records.empty()) << listener.Types();
    EXPECT_EQ(s.message ? 1u : 0u, Boxes().size());
    int created = 0, deleted = 0;
    for (const auto& e : qx::procmodel::Journal::Entries()) {
      created += e.method == "IAPDocument::CreateProcessElement";
      deleted += e.method == "IAPDocument::DeleteNodeFromProcess";
    }
    // The journal also lists a CreateProcessElement call that failed. In that step one call is
    // entered but no plane exists, so the balance is 1 - 1 = 0 deletions.
    const bool refused = s.model && std::string(s.model) == "IAPDocument::CreateProcessElement";
    EXPECT_EQ(created - (refused ? 1 : 0), deleted) << "the temporary plane is gone";
    // Checked while the listener is still alive, so neither it nor the actor may be holding a
    // partly built copy.
    EXPECT_EQ(live, JtRefCounted::liveCount());
  }
  // A final check over all the steps together: a single temporary plane left under the part would
  // raise the count above 8.
  int children = 0;
  part->GetNumChildren(&children);
  EXPECT_EQ(8, children);
}

TEST_F(PickTest, ACylindricalFaceIsCopiedForAGeneralSurface) {
  const auto faces = pv->Scene().Faces(picktest::E(part));
  // Zero stands for "not found" and is ruled out by the assertion after the loop. Both kind and
  // feature are compared because the part has other features that could supply a cylinder.
  int cylinder = 0;
  for (const auto& f : faces)
    if (f.kind == "cylinder" && f.feature == "Hole") cylinder = f.tag;
  ASSERT_NE(0, cylinder);
  picktest::RecordingListener listener;
  ASSERT_EQ(1, listener.StartJtPick(16, view));
  ASSERT_TRUE(SUCCEEDED(pv->PickFace(picktest::E(part), cylinder)));
  ASSERT_EQ("16", listener.Types());
  EXPECT_EQ(2, listener.records[0].brep->numEdges()) << "both end circles";
  // The hole's cylinder under filter state 8 is a swept circle: a whole hole.
  listener.Clear();
  // Starting again on the same listener switches the pick type, so the same face is now read as a
  // whole hole instead of being copied. The sizes must equal those of the hole feature: diameter
  // 5, height 10.
  listener.StartJtPick(11, view);
  pv->PickFace(picktest::E(part), cylinder);
  EXPECT_EQ("2 1 4 6", listener.Types());
  EXPECT_NEAR(5, listener.Find(4)->values[0], 1e-9);
  EXPECT_NEAR(10, listener.Find(6)->values[0], 1e-9);
}

TEST(JtPickSources, EveryShapeSourceNamesItsShapesAndNoPickTypeRepeatsASource) {
  // The range deliberately includes 0, 5, 9 and 17, which the rows above reject, so the lookup has
  // to cope with those numbers as well.
  for (int type = 0; type <= 17; ++type) {
    auto sources = JtPickSourcesOf(type);
    for (size_t i = 0; i < sources.size(); ++i)
      for (size_t j = i + 1; j < sources.size(); ++j) EXPECT_NE(sources[i], sources[j]) << type;
  }
  EXPECT_TRUE(JtPickSourcesOf(5).empty());
  EXPECT_TRUE(JtPickSourcesOf(9).empty());
  // Swept is scripted with types 19 and 20 above, and both are handled as a swept circle. A source
  // that reads a feature lists no shape types.
  EXPECT_EQ(2u, JtPickShapeTypesOf(JtPickSource::SweptShape).size());
  EXPECT_TRUE(JtPickShapeTypesOf(JtPickSource::HoleFeature).empty());
}

}  // namespace

}  // namespace face_classify_test
