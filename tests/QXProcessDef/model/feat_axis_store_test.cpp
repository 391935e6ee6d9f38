// Storing holes and pins: what each mode writes, how point subfeatures
// follow a moved axis, and that a store failing at any checked call leaves
// the tree as it was while an ignored call fails harmlessly.
#include <cmath>
#include <memory>
#include <random>

#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_axis_store_test {

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// Checks StoreToModel by building a hole or pin object on the fixture's part, setting its members,
// storing it, and then reading the tree, the stored element or the journal of view calls. After a
// successful store m_pElement holds the element that was written, and the tests go on from there.
// Failures come from two separate injectors, qx::procmodel for model calls and the host's journal
// for view calls, and each has to be cleared before the next store. Loops that share one part put
// it back after each round, because the child names are compared as a whole.
CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

struct V3 {
  double x, y, z;
};

V3 Location(IAPNode* point) {
  double p[3];
  As<IAPPointFeature>(point)->GetLocation(p);
  return {p[0], p[1], p[2]};
}
V3 Direction(IAPNode* point) {
  double d[3];
  As<IAPPointFeature>(point)->GetDirection(d);
  return {d[0], d[1], d[2]};
}

// The tolerance of 1e-9 absorbs the rounding of the rotations, which go through square roots and
// several products.
void ExpectNear(V3 want, V3 got, const char* what) {
  EXPECT_NEAR(want.x, got.x, 1e-9) << what;
  EXPECT_NEAR(want.y, got.y, 1e-9) << what;
  EXPECT_NEAR(want.z, got.z, 1e-9) << what;
}

struct AxisStoreTest : ModelTest {
  // Recording has to be on before a test body runs, since Annotations reads its names from this
  // journal.
  void SetUp() override { host.GetJournal().Enable(true); }
  CComPtr<IAPElement> partElement = E(part);
  std::string Journal(const std::function<void()>& run) { return recordtest::Changes(run); }
  // The annotation calls the view saw.
  std::vector<std::string> Annotations() {
    // Keeps call order and repeats, so a caller can compare the whole sequence and not just which
    // calls occurred.
    std::vector<std::string> names;
    for (const std::string& n : host.GetJournal().Names("IProcessViewManager::"))
      if (n.find("PDocElementAnn") != std::string::npos) names.push_back(n);
    return names;
  }
};

TEST_F(AxisStoreTest, ANewHoleIsAppendedWithHalfItsDiameterAndAnAnnotation) {
  CFeatHoleData f(1, nullptr, view, partElement);
  // A diameter of 6 must be written as radius 3. The direction has length 2 on purpose, to show
  // that a creation writes it as given.
  f.SetGeometry(1, 2, 3, 0, 0, 2, 6.0, 4.0);
  f.m_name = "New";
  f.m_sizeDistrib = 4;
  f.m_sizeSkewness = 0.25;
  f.m_locOrtDistrib = 2;
  // Drops whatever the constructor called, so that the sequence compared below belongs to the
  // store alone.
  host.GetJournal().Clear();
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 New", ChildNames(part));
  double radius = 0, dir[3];
  CComPtr<IAPHoleFeature> hole = As<IAPHoleFeature>(f.m_pElement.p);
  hole->GetRadius(&radius);
  hole->GetDirection(dir);
  EXPECT_EQ(3.0, radius);
  EXPECT_EQ(2.0, dir[2]);  // only an edit normalises
  APDistribType type{};
  double s = 0, k = 0;
  CComPtr<IAPFeature> feature = As<IAPFeature>(f.m_pElement.p);
  feature->GetSizeDistributionType(&type);
  feature->GetSizeDistributionValues(&s, &k);
  EXPECT_EQ(4, type);
  EXPECT_EQ(0.25, s);
  // The fallback tolerances are created on the new element.
  int count = 0;
  feature->GetNumTolerances(&count);
  EXPECT_EQ(2, count);
  // Highlighting comes twice, after the annotation has been created and shown. The test with
  // failing view calls relies on this: a fault on the second highlight is reached in a creation.
  EXPECT_EQ((std::vector<std::string>{"IProcessViewManager::CreatePDocElementAnn",
                                       "IProcessViewManager::ShowPDocElementAnn",
                                       "IProcessViewManager::HighlightPDocElementAnn",
                                       "IProcessViewManager::HighlightPDocElementAnn"}),
            Annotations());
  // A second store of the same object makes a second element.
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("H1 H2 H3 New New", ChildNames(part));
}

TEST_F(AxisStoreTest, PearsonValuesAreWrittenForPearsonOnly) {
  for (int type : {1, 2, 3, 4, 5}) {
    CFeatPinData f(1, nullptr, view, partElement);
    // All three distributions get the same type, so that one run covers the size and the form
    // values together.
    f.m_sizeDistrib = f.m_locOrtDistrib = f.m_formDistrib = type;
    std::string calls = Journal([&] { f.StoreToModel(); });
    EXPECT_EQ(type == 4, calls.find("SetSizeDistributionValues") != std::string::npos) << type;
    EXPECT_EQ(type == 4, calls.find("SetFormDistributionValues") != std::string::npos) << type;
  }
}

TEST_F(AxisStoreTest, TheDataSourceFollowsTheOverrideAndTheRadio) {
  struct Case {
    int override, radio, code;
  };
  // Without the override the code is 1 whatever the radio says. With it, radio 0, 1 and 2 give 2,
  // 4 and 3, so the mapping is not in sequence, and an unknown radio such as 7 falls back to 1.
  const Case cases[] = {{0, 0, 1}, {0, 2, 1}, {1, 0, 2}, {1, 1, 4}, {1, 2, 3}, {1, 7, 1}};
  for (const Case& c : cases) {
    CFeatHoleData f(0, E(h2), view, partElement);
    f.m_override = c.override;
    f.m_prefRadio = c.radio;
    ASSERT_EQ(S_OK, f.StoreToModel());
    int stored = 0;
    As<IAPFeature2>(h2.p)->GetDataSource(&stored);
    EXPECT_EQ(c.code, stored);
    EXPECT_EQ(c.code, f.m_dataSource);
  }
}

TEST_F(AxisStoreTest, TheDataSourceSurvivesALoadAndAStore) {
  struct Case {
    int stored, radio, override, written;
  };
  // The load has to be the exact inverse of the store's mapping. Code 4 loads as radio 1 with the
  // override and is written as 4 again; code 1 loads as radio -1 without it. An edit that touches
  // neither member must not change the source.
  const Case cases[] = {{1, -1, 0, 1}, {2, 0, 1, 2}, {3, 2, 1, 3}, {4, 1, 1, 4}};
  for (const Case& c : cases) {
    As<IAPFeature2>(h1.p)->SetDataSource(c.stored);
    CFeatHoleData f(0, E(h1), view, partElement);
    EXPECT_EQ(c.radio, f.m_prefRadio) << c.stored;
    EXPECT_EQ(c.override, f.m_override) << c.stored;
    ASSERT_EQ(S_OK, f.StoreToModel());
    int written = 0;
    As<IAPFeature2>(h1.p)->GetDataSource(&written);
    EXPECT_EQ(c.written, written) << c.stored;
  }
}

// A creation that fails late is undone; the tolerance objects must not keep
// the tolerances they made on the element that is gone.
TEST_F(AxisStoreTest, AStoreAfterAFailedCreationMakesItsTolerancesAgain) {
  CFeatHoleData f(1, nullptr, view, partElement);
  // Showing the annotation comes late: the element is already in the tree and has its tolerances,
  // so the store has a lot to undo.
  host.GetJournal().InjectFault("IProcessViewManager::ShowPDocElementAnn", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, f.StoreToModel());
  host.GetJournal().ClearFaults();
  EXPECT_EQ("H1 H2 H3", ChildNames(part));
  // The pointer must be null again. If it still pointed at the old tolerance, the second store
  // would take it as existing and the new hole would end up with fewer than two.
  EXPECT_EQ(nullptr, f.m_pSizeTol->m_pModelTol.p);
  ASSERT_EQ(S_OK, f.StoreToModel());
  int count = 0;
  As<IAPFeature>(f.m_pElement.p)->GetNumTolerances(&count);
  EXPECT_EQ(2, count);
}

// A tolerance the model refuses fails the store, whatever call refuses it:
// no hole is left looking stored without it, an edited one stays in its
// place, and the next store writes it whole.
TEST_F(AxisStoreTest, AToleranceTheModelRefusesFailsTheStore) {
  // The calls sit at different depths: setting a value, setting the type, attaching the tolerance
  // to the feature, and linking the reference frame. Each must bring the store down, in an edit as
  // well as in a creation.
  for (const char* call : {"IAPSizeTolerance::SetMaxValue", "IAPGdtTolerance::SetGdtType", "IAPFeature::AddTolerance",
                           "IAPGdtTolerance::SetDrf"}) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(call) + " mode " + std::to_string(mode));
      // An edited hole of its own, holding no tolerance yet.
      CComPtr<IAPNode> edited = mode == 0 ? b.Hole(part, "E", {0, 0, 0}, {0, 0, 1}, 1, 5) : nullptr;
      CFeatHoleData f(mode, E(edited), view, partElement);
      f.m_pSizeTol->m_present = 1;
      f.m_pSizeTol->m_category = 4;
      f.m_pSizeTol->SetLimits(1, 2);
      f.m_pLocTol->m_present = 1;
      f.m_pLocTol->m_category = 1;
      f.m_pLocTol->SetCharacteristic(10);
      f.m_pLocTol->m_zoneSize = 0.1;
      // The label makes the position tolerance need a reference frame, which is what brings the
      // store to SetDrf.
      f.m_pLocTol->m_datumLabels[0] = "A";
      qx::procmodel::InjectFault(call, 1, E_FAIL);
      EXPECT_EQ(E_FAIL, f.StoreToModel());
      qx::procmodel::ClearFaults();
      EXPECT_EQ(mode == 0 ? "H1 H2 H3 E" : "H1 H2 H3", ChildNames(part));
      // The same object is stored again, so the failed attempt must have left its members and
      // model pointers fit for a retry.
      ASSERT_EQ(S_OK, f.StoreToModel());
      CComPtr<IAPFeature> stored = As<IAPFeature>(f.m_pElement.p);
      int count = 0;
      stored->GetNumTolerances(&count);
      EXPECT_EQ(2, count);
      // Loads through a second object, because f would show its own members even if the model had
      // not received them.
      CFeatHoleData again(0, f.m_pElement, view, partElement);
      EXPECT_EQ(1, again.m_pLocTol->m_present);
      EXPECT_EQ(10, again.m_pLocTol->m_characteristic);
      EXPECT_EQ(CString("A"), again.m_pLocTol->m_datumLabels[0]);
      EXPECT_EQ(2.0, again.m_pSizeTol->m_max);
      // Takes the hole out again, so that the next round starts from H1 H2 H3.
      b.document()->DeleteNodeFromProcess(As<IAPNode>(f.m_pElement.p));
    }
  }
}

TEST_F(AxisStoreTest, ATaperPickedFromTheFaceSetsTheEntry) {
  CComPtr<IAPNode> t = b.TaperedHole(part, "T", {0, 0, 0}, {0, 0, 1}, 1, 2, 0.1, 1);
  CFeatHoleData f(0, E(t), view, partElement);
  f.SetTaperAngle(5.0);
  // Code 3 and value 0.7 are there to be overruled: after a pick the store writes code 2 and the
  // current taper angle as the entry value.
  f.m_taperEntryCode = 3;
  f.m_taperEntryValue = 0.7;
  f.SetTaperFromPick(1);
  ASSERT_EQ(S_OK, f.StoreToModel());
  double value = 0, radians = 0;
  int code = 0;
  As<IAPTaperedHoleFeature>(t.p)->GetTaperEntry(&value, &code);
  As<IAPTaperedHoleFeature>(t.p)->GetTaperAngle(&radians);
  // The entry value stays in degrees, 5.0, while the angle itself is stored in radians, about
  // 0.0873.
  EXPECT_EQ(5.0, value);
  EXPECT_EQ(2, code);
  EXPECT_EQ(2, f.m_taperEntryCode);
  EXPECT_EQ(5.0 * 0.01745329251993889, radians);
  EXPECT_EQ("H1 H2 H3 T", ChildNames(part));
}

TEST_F(AxisStoreTest, APatternMemberKeepsItsTolerances) {
  CComPtr<IAPNode> pattern = b.Pattern(part, "Pat", 2);
  CComPtr<IAPNode> member = b.Hole(pattern, "M", {0, 0, 0}, {0, 0, 1}, 1, 1);
  b.SizeTolerance(member, "s", 0.1, 0.2);
  CFeatHoleData f(0, E(member), view, E(pattern));
  // Outside a pattern these flags would ask for the size tolerance to go and a location tolerance
  // to come. For a member both must be ignored, leaving the single tolerance made above.
  f.m_pSizeTol->m_present = 0;
  f.m_pLocTol->m_present = 1;
  ASSERT_EQ(S_OK, f.StoreToModel());
  int count = 0;
  As<IAPFeature>(member.p)->GetNumTolerances(&count);
  EXPECT_EQ(1, count);
}

// Mode 2 creates an element that belongs to no parent; the document reaches it through its list of
// defaults. A second store makes another element and registers that one in place of the first.
TEST_F(AxisStoreTest, ADefaultFeatureIsRegisteredAndPlacedNowhere) {
  CFeatHoleData f(2, nullptr, view, partElement);
  ASSERT_EQ(S_OK, f.StoreToModel());
  // Holds a reference to the first element. Without it the element could be freed and its address
  // reused, and the comparison of the two pointers would prove nothing.
  CComPtr<IAPElement> first = f.m_pElement;
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_NE(first.p, f.m_pElement.p);
  EXPECT_EQ("H1 H2 H3", ChildNames(part));
  CComPtr<IAPPointerList> defaults = qx::procmodel::NewPointerList();
  b.document()->GetDefaults(defaults);
  CComPtr<IAPElement> registered;
  defaults->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&registered));
  EXPECT_EQ(f.m_pElement.p, registered.p);
  EXPECT_TRUE(Annotations().empty());
}

TEST_F(AxisStoreTest, ALibraryFeatureGoesIntoTheLibraryWithoutAnAnnotation) {
  qx::procmodel::Builder lib("Library");
  // A library group is a part node: it holds the datums of its classes.
  CComPtr<IAPNode> group = lib.Part(nullptr, "Group");
  ULONG handle = host.OpenView(b.document(), lib.document());
  CComPtr<IProcessViewManager> libView;
  host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&libView));
  // The last argument marks the object as a library feature, and the parent is a group from the
  // library document instead of the part.
  CFeatPinData f(1, nullptr, libView, E(group), 1);
  f.m_name = "Class P";
  host.GetJournal().Clear();
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("Class P", ChildNames(group));
  long marked = 0;
  As<IAPElement5>(f.m_pElement.p)->GetIsLibraryElement(&marked);
  EXPECT_EQ(1, marked);
  std::vector<std::string> calls = host.GetJournal().Names("IProcessViewManager::");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "IProcessViewManager::CreatePDocElementAnn"), 0);
  // The show call is still made for a library feature, though nothing was created for it to show.
  // What sets it apart from a normal creation is the missing create call.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "IProcessViewManager::ShowPDocElementAnn"), 1);

  // As the library's default pin, registered through the process document;
  // the library lists it among its defaults while it stands in the library.
  CFeatPinData d(2, nullptr, libView, E(group), 1);
  ASSERT_EQ(S_OK, d.StoreToModel());
  // Asks the library for a fresh list each time, since the count is compared before and after the
  // pin is put into the group.
  auto listed = [&] {
    CComPtr<IAPPointerList> defaults = qx::procmodel::NewPointerList();
    As<IAPDocument2>(lib.document())->GetLibraryDefaults(defaults);
    int n = 0;
    defaults->GetLength(&n);
    return n;
  };
  EXPECT_EQ(0, listed()) << "a default feature stands in no tree";
  // The store leaves the pin outside the tree, so the test inserts it by hand. The pin then counts
  // as a default without a further call, which shows that the store had already marked it.
  ASSERT_EQ(S_OK, lib.document()->AddChild(group, As<IAPNode>(d.m_pElement.p)));
  EXPECT_EQ(1, listed());
}

TEST_F(AxisStoreTest, AnEditedLibraryDefaultStaysTheDefaultAndHasNoAnnotation) {
  qx::procmodel::Builder lib("Library");
  CComPtr<IAPNode> group = lib.Group(nullptr, "Group");
  CComPtr<IAPNode> cls = lib.Hole(group, "A", {0, 0, 0}, {0, 0, 1}, 1, 1);
  // A second class behind the edited one, so that losing the position would show as "B A2".
  CComPtr<IAPNode> other = lib.Hole(group, "B", {0, 0, 0}, {0, 0, 1}, 1, 1);
  lib.LibraryClass(cls, 1);
  lib.LibraryDefault(cls);
  ULONG handle = host.OpenView(b.document(), lib.document());
  CComPtr<IProcessViewManager> libView;
  host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&libView));
  CFeatHoleData f(0, E(cls), libView, E(group), 1);
  f.m_name = "A2";
  host.GetJournal().Clear();
  ASSERT_EQ(S_OK, f.StoreToModel());
  EXPECT_EQ("A2 B", ChildNames(group));
  std::vector<std::string> calls = Annotations();
  // Neither deleting nor creating is allowed here, because a library element has no annotation in
  // the process view to replace.
  EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "IProcessViewManager::DeletePDocElementAnn"));
  EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "IProcessViewManager::CreatePDocElementAnn"));
  CComPtr<IAPPointerList> defaults = qx::procmodel::NewPointerList();
  As<IAPDocument2>(lib.document())->GetLibraryDefaults(defaults);
  CComPtr<IAPElement> first;
  // The edited class must still be the same element and first in the list. Its default mark has to
  // survive the store, not only its name and place.
  defaults->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&first));
  EXPECT_EQ(E(cls).p, first.p);
}

// Point children follow the axis: each row an old and a new axis and where
// a child at (1, 2, 3) along (0, 0, 1) ends up.
TEST_F(AxisStoreTest, PointChildrenFollowTheMovedAxis) {
  struct Case {
    const char* name;
    V3 oldAnchor, oldAxis, newAnchor, newAxis, point, direction;
  };
  // For "turned onto x", the old frame is x, y, z. The new axis x has the perpendicular y, and x
  // cross y gives z, so the new frame is y, z, x. The point's parts 1, 2 and 3 along the old axes
  // then land as 1 on y, 2 on z and 3 on x, giving (3, 1, 2). Its direction, the old z, becomes x.
  const Case cases[] = {
      {"unchanged", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {1, 2, 3}, {0, 0, 1}},
      {"moved along x", {0, 0, 0}, {0, 0, 1}, {10, 0, 0}, {0, 0, 1}, {11, 2, 3}, {0, 0, 1}},
      {"turned onto x", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {3, 1, 2}, {1, 0, 0}},
      {"a stored zero axis counts as z", {0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {11, 2, 3}, {0, 0, 1}},
      {"a longer new axis is normalised", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {2, 0, 0}, {3, 1, 2}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CComPtr<IAPNode> hole = b.Hole(part, "Moved", {c.oldAnchor.x, c.oldAnchor.y, c.oldAnchor.z},
                                   {c.oldAxis.x, c.oldAxis.y, c.oldAxis.z}, 1, 2);
    CComPtr<IAPNode> point = b.Point(hole, "P", {1, 2, 3}, {0, 0, 1}, 2.5);
    // A child that is not a point must stay where it is; its x is checked below to be still 1.
    CComPtr<IAPNode> other = b.Hole(hole, "Not a point", {1, 2, 3}, {0, 0, 1}, 1, 1);
    CFeatHoleData f(0, E(hole), view, partElement);
    f.SetAnchor(c.newAnchor.x, c.newAnchor.y, c.newAnchor.z);
    // The direction is set even where it doesn't change, so the "unchanged" row also shows that an
    // equal axis moves nothing.
    f.SetDirection(c.newAxis.x, c.newAxis.y, c.newAxis.z);
    ASSERT_EQ(S_OK, f.StoreToModel());
    ExpectNear(c.point, Location(point), "location");
    ExpectNear(c.direction, Direction(point), "direction");
    double size = 0, dir[3];
    As<IAPPointFeature>(point.p)->GetSize(&size);
    EXPECT_EQ(2.5, size);
    As<IAPHoleFeature>(other.p)->GetLocation(dir);
    EXPECT_EQ(1.0, dir[0]);
    As<IAPHoleFeature>(hole.p)->GetDirection(dir);
    // An edit writes a unit axis even when it was given (2, 0, 0), unlike a creation, which keeps
    // the length.
    EXPECT_NEAR(1.0, std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]), 1e-12);
  }
}

// On random axes the move is the rigid motion that takes the old axis frame
// onto the new one, built here from the frames' own axes.
TEST_F(AxisStoreTest, TheMoveIsTheRotationBetweenTheAxisFrames) {
  auto unit = [](V3 v) {
    double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return V3{v.x / l, v.y / l, v.z / l};
  };
  auto cross = [](V3 a, V3 b) { return V3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  auto dot = [](V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  // Expects a unit vector. The first axis is the normalised perpendicular and the second is z
  // cross x, which makes the frame right-handed. Using GetPerpendicularVector here ties the
  // expected turn about the axis to the one the store makes; the axis alone would leave that turn
  // open.
  auto frame = [&](V3 z, V3 axes[3]) {
    double d[3] = {z.x, z.y, z.z}, p[3];
    CFeatHoleData::GetPerpendicularVector(d, p);
    axes[2] = z;
    axes[0] = unit({p[0], p[1], p[2]});
    axes[1] = cross(axes[2], axes[0]);
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(-5.0, 5.0);
  for (int n = 0; n < 20; ++n) {
    // Braces guarantee evaluation from left to right, so the draws fill x, y and z in a fixed
    // order. As plain function arguments their order would be unspecified.
    V3 a0{u(random), u(random), u(random)}, d0 = unit({u(random), u(random), u(random)});
    V3 a1{u(random), u(random), u(random)}, d1 = unit({u(random), u(random), u(random)});
    V3 p{u(random), u(random), u(random)}, dir = unit({u(random), u(random), u(random)});
    CComPtr<IAPNode> hole = b.Hole(part, "R", {a0.x, a0.y, a0.z}, {d0.x, d0.y, d0.z}, 1, 2);
    CComPtr<IAPNode> point = b.Point(hole, "P", {p.x, p.y, p.z}, {dir.x, dir.y, dir.z});
    CFeatHoleData f(0, E(hole), view, partElement);
    f.SetAnchor(a1.x, a1.y, a1.z);
    f.SetDirection(d1.x, d1.y, d1.z);
    ASSERT_EQ(S_OK, f.StoreToModel());
    V3 e0[3], e1[3];
    frame(d0, e0);
    frame(d1, e1);
    // The point is taken relative to the old anchor, because the rotation turns about it. The sum
    // below then starts from the new anchor.
    V3 rel{p.x - a0.x, p.y - a0.y, p.z - a0.z};
    V3 want = a1, wantDir{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      // The components along the old axes are reused along the new ones. The direction gets the
      // same rotation but no anchor, since a direction doesn't move with an offset.
      double c = dot(rel, e0[k]), cd = dot(dir, e0[k]);
      want = {want.x + c * e1[k].x, want.y + c * e1[k].y, want.z + c * e1[k].z};
      wantDir = {wantDir.x + cd * e1[k].x, wantDir.y + cd * e1[k].y, wantDir.z + cd * e1[k].z};
    }
    ExpectNear(want, Location(point), "location");
    ExpectNear(wantDir, Direction(point), "direction");
  }
}

// The first, middle and last child are each edited, because putting an element back at either end
// of the list is where an index is most easily off by one.
TEST_F(AxisStoreTest, AnEditGoesBackToItsOldPlace) {
  const char* expected[] = {"X H2 H3", "H1 X H3", "H1 H2 X"};
  IAPNode* nodes[] = {h1, h2, h3};
  for (int i = 0; i < 3; ++i) {
    CString old = modeltest::NameOf(nodes[i]).c_str();
    CFeatHoleData f(0, E(nodes[i]), view, partElement);
    f.m_name = "X";
    ASSERT_EQ(S_OK, f.StoreToModel());
    EXPECT_EQ(expected[i], ChildNames(part));
    // The edit renamed the node itself, so its old name is restored before the next row expects
    // it.
    As<IAPElement>(nodes[i])->SetName(old);
  }
}

// Every store call failing in turn: the checked ones fail the store and
// leave the tree as it was; the ignored ones let it succeed.
TEST_F(AxisStoreTest, AFailingStoreLeavesTheTreeAsItWas) {
  // A point below the edited hole brings the calls that move point children into the run, so those
  // fail in turn as well.
  CComPtr<IAPNode> point = b.Point(h2, "P", {1, 2, 3}, {0, 0, 1});
  // The store doesn't check these calls, so a failure in any of them must still end in success. A
  // call that the store newly ignores has to be added here, and one that it starts to check has to
  // be taken out.
  const std::set<std::string> ignored = {
      "IAPElement::SetName",        "IAPElement::SetDescription",      "IAPElement5::SetIsLibraryElement",
      "IAPFeature2::SetDataSource", "IAPFeature3::SetSigmaRange",      "IAPFeature3::SetLibraryLink",
      "IAPElement5::GetIsLibraryElement", "IAPFeature3::GetIsLibraryDefault", "IAPPart::GetJtFileName",
      "IAPPart::IsColorSet",        "IAPPart::GetColor"};
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // The shared pointer lets the returned function own the object after this lambda ends;
          // std::function needs a copyable callable, which rules out a captured unique_ptr. The
          // load happens here, before the returned function runs the store.
          auto f = std::make_shared<CFeatHoleData>(mode, mode == 0 ? E(h2).p : nullptr, view, partElement);
          // No tolerances: their own stores are another object's business.
          f->m_pSizeTol->m_present = f->m_pLocTol->m_present = 0;
          // Moves the axis, so that the point has to move too and a move that is not undone shows
          // in the text compared below.
          f->SetAnchor(5, 0, 0);
          return [f] { return f->StoreToModel(); };
        },
        [&] {
          // The point's x is added to the tree text so that the snapshot covers its position.
          return recordtest::TreeText(part) + " " + std::to_string(Location(point).x);
        },
        ignored);
  }
}

TEST_F(AxisStoreTest, AFailingViewCallLeavesTheTreeAsItWas) {
  const char* calls[] = {"IProcessViewManager::GetProcessDoc", "IProcessDocManager::GetAPDocInterface",
                         "IProcessDocManager2::GetToleranceLibraryDocument", "IProcessViewManager::DeletePDocElementAnn",
                         "IProcessViewManager::CreatePDocElementAnn", "IProcessViewManager::ShowPDocElementAnn",
                         "IProcessViewManager::HighlightPDocElementAnn"};
  for (int mode : {0, 1}) {
    for (const char* call : calls) {
      // Some of these calls happen just once in a store. The second fault then never strikes, and
      // the store has to succeed.
      for (int nth : {1, 2}) {
        SCOPED_TRACE(std::string(call) + " #" + std::to_string(nth) + " mode " + std::to_string(mode));
        CFeatHoleData f(mode, mode == 0 ? E(h3).p : nullptr, view, partElement);
        host.GetJournal().Clear();
        host.GetJournal().InjectFault(call, nth, E_FAIL);
        HRESULT hr = f.StoreToModel();
        host.GetJournal().ClearFaults();
        bool reached = false;
        // The journal tells whether the fault struck, so the test needs no table of how often each
        // mode makes each call.
        for (const auto& c : host.GetJournal().Calls()) reached |= c.injected != S_OK;
        EXPECT_EQ(reached ? E_FAIL : S_OK, hr);
        // "Hole" is the fallback name, since no default is registered. An edit leaves the names
        // alone whether or not it fails.
        EXPECT_EQ(mode == 1 && !reached ? "H1 H2 H3 Hole" : "H1 H2 H3", ChildNames(part));
        // Removes the hole that a successful creation added, because the next round compares the
        // full list again.
        if (mode == 1 && !reached) b.document()->RemoveChild(part, As<IAPNode>(f.m_pElement.p));
      }
    }
  }
}

}  // namespace

}  // namespace feat_axis_store_test
