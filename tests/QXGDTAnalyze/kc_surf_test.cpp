// Surfaces: built from the host per kind, DOF masks and frames per kind,
// cone geometry, mating copies, comparisons, describe, and the frame of a
// surface without host points.
#include <gtest/gtest.h>

#include <cstring>

#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_mptls.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_support.h"
#include "kc_surf.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Zeroes the whole record and only then initialises the frame; in the other order the memset would
// wipe the axes kc_reffr_init sets. A test fills in just the fields it needs and can rely on the
// rest: points at the origin, radii and material 0, owner null. The kind is not checked, so tests
// also pass numbers outside the table, such as 12.
Kc_Surface Record(int kind) {
  Kc_Surface s;
  std::memset(&s, 0, sizeof s);
  s.kind = kind;
  kc_reffr_init(&s.frame);
  return s;
}

// Runs kc_surf_describe into a string list and returns the lines in print order. The record is
// only read, so a temporary from Record() will do.
std::vector<std::string> Describe(const Kc_Surface &s) {
  Kc_StrList lines;
  kc_strls_init(&lines, 1);
  Kc_Report rpt;
  kc_rpt_init_strlist(&rpt, &lines);
  EXPECT_EQ(0, kc_surf_describe(&s, &rpt));
  std::vector<std::string> out;
  int n = 0;
  kc_strls_get_count(&lines, &n);
  for (int i = 0; i < n; ++i) {
    char *line = nullptr;
    kc_strls_get(&lines, i, &line);
    // Copies the text into a std::string, so the result outlives the list freed below.
    out.emplace_back(line);
  }
  kc_strls_free(&lines);
  return out;
}

void ExpectVec(const Kc_Vector &want, const Kc_Vector &got) {
  EXPECT_NEAR(want.i, got.i, 1e-9);
  EXPECT_NEAR(want.j, got.j, 1e-9);
  EXPECT_NEAR(want.k, got.k, 1e-9);
}

void ExpectPoint(const Kc_Point &want, const Kc_Point &got) {
  EXPECT_NEAR(want.x, got.x, 1e-9);
  EXPECT_NEAR(want.y, got.y, 1e-9);
  EXPECT_NEAR(want.z, got.z, 1e-9);
}

class Surfaces : public EngineTest {
 protected:
  // A feature record that owns nothing but its name and named points.
  void SetUp() override {
    EngineTest::SetUp();
    // Lists in the record other than points are zeroed but not initialised, so a test may add to
    // owner_.points alone.
    std::memset(&owner_, 0, sizeof owner_);
    std::strcpy(owner_.name, "Skin");
    kc_ptrls_init(&owner_.points, 1);
  }
  // The points go first, because the list is what leads to them, then the list itself. The base
  // class comes last, so that its clearing of the error queue also covers errors raised while
  // freeing.
  void TearDown() override {
    int n = 0;
    kc_ptrls_get_count(&owner_.points, &n);
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      kc_ptrls_get(&owner_.points, i, &p);
      kc_fetpt_free(static_cast<Kc_FeaturePoint *>(p));
    }
    kc_ptrls_free(&owner_.points);
    EngineTest::TearDown();
  }
  // Appends one named point at the given place, with its other fields zero. The record is
  // allocated with kc_malloc because TearDown gives it back through kc_fetpt_free. Points add up
  // within a test, so a later call extends what kc_surf_prepare sees through the surface's owner.
  void AddPoint(double x, double y, double z) {
    Kc_FeaturePoint *p = static_cast<Kc_FeaturePoint *>(kc_malloc(sizeof(Kc_FeaturePoint)));
    std::memset(p, 0, sizeof *p);
    p->location = Kc_Point{x, y, z};
    kc_ptrls_add(&owner_.points, p);
  }
  Kc_Feature owner_;
};

// Features are matched with the want table by index, so the table must follow the order in which
// the builder calls above create them.
TEST_F(Surfaces, BuiltFromTheHostByFeatureKind) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Hole(part, "Hole", {1, 1, 0}, {0, 0, -1}, 3, 4);
  b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 100, 50);
  b.Point(part, "Pt", {5, 6, 7}, {0, 0, 1});
  kctest::GeneralSurface(b, part, "Skin");
  b.Tab(part, "Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 4, 2);
  Attach(b);
  std::vector<Kc_Handle> f = List(kc_hwrap_get_part_features, Parts()[0]);
  ASSERT_EQ(6u, f.size());
  struct Want {
    int kind;
    int material;
    double radius;
  };
  // Material is 1 for the pin and 0 for the hole, and the radii 2 and 3 are the builder's
  // arguments. In the planar and complex rows material and radius are not compared, so their zeros
  // mean nothing.
  const Want want[] = {{KC_SURF_CYLINDRICAL, 1, 2}, {KC_SURF_CYLINDRICAL, 0, 3}, {KC_SURF_PLANAR, 0, 0},
                       {KC_SURF_SPHERICAL, 1, 0},   {KC_SURF_COMPLEX, 0, 0},     {KC_SURF_PLANAR, 0, 0}};
  for (size_t i = 0; i < f.size(); ++i) {
    SCOPED_TRACE(FeatureName(f[i]));
    Kc_Surface *s = nullptr;
    ASSERT_EQ(0, kc_surf_build(&s, &f[i], &owner_));
    EXPECT_EQ(want[i].kind, s->kind);
    EXPECT_EQ(&owner_, s->owner);
    EXPECT_EQ(0, s->reversed);
    // The surface carries its host element's id, which later host queries such as sampling points
    // depend on.
    EXPECT_EQ(f[i].element_id, s->handle.element_id);
    if (s->kind != KC_SURF_PLANAR && s->kind != KC_SURF_COMPLEX) {
      EXPECT_EQ(want[i].material, s->material);
      EXPECT_DOUBLE_EQ(want[i].radius, s->r1);
    }
    kc_surf_free(s);
  }
  Kc_Surface *hole = nullptr;
  ASSERT_EQ(0, kc_surf_build(&hole, &f[1], &owner_));
  ExpectPoint({1, 1, 0}, hole->p1);
  // The far end is the start plus depth times direction: (1, 1, 0) + 4 * (0, 0, -1) = (1, 1, -4).
  ExpectPoint({1, 1, -4}, hole->p2);
  kc_surf_free(hole);
  Kc_Surface *point = nullptr;
  ASSERT_EQ(0, kc_surf_build(&point, &f[3], &owner_));
  ExpectPoint({5, 6, 7}, point->p1);
  kc_surf_free(point);
  EXPECT_TRUE(DrainErrors().empty());
}

// Checks which motions each kind of surface constrains in its own frame, where Z is the axis or
// the normal.
TEST_F(Surfaces, DofMaskPerKind) {
  struct Case {
    int kind;
    int material;
    unsigned int mask;
  };
  // A surface with an axis holds the two translations across Z and the two rotations that would
  // tilt it. Each kind then adds its own hold along Z: none for a cylinder, one sense for a cone
  // depending on material, both for a torus or a revolution.
  const unsigned int axis = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  const Case cases[] = {
      {KC_SURF_SPHERICAL, 1, KC_DOF_TRANSLATIONS},
      {KC_SURF_CYLINDRICAL, 0, axis},
      {KC_SURF_CONICAL, 1, axis | KC_DOF_PTZ},
      {KC_SURF_CONICAL, 0, axis | KC_DOF_MTZ},
      {KC_SURF_REVOLUTION, 1, axis | KC_DOF_TZ},
      {KC_SURF_TORUS, 0, axis | KC_DOF_TZ},
      {KC_SURF_PLANAR, 0, KC_DOF_PTZ | KC_DOF_RX | KC_DOF_RY},
      {KC_SURF_SWEPT, 0, KC_DOF_TX | KC_DOF_TY | KC_DOF_ROTATIONS},
      {KC_SURF_COMPLEX, 0, KC_DOF_ALL},
      {KC_SURF_UNSUPPORTED, 0, 0},
      {9, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    Kc_Surface s = Record(c.kind);
    s.material = c.material;
    // Starts with every bit set, so the rows expecting 0 pass only if the function really writes
    // the word.
    Kc_DofMask m{0xFFFFFFFFu};
    EXPECT_EQ(0, kc_surf_get_dof_mask(&s, &m));
    EXPECT_EQ(c.mask, m.word);
  }
}

TEST_F(Surfaces, FramesOfCylinderConePlaneSphereAndTorus) {
  Kc_Surface cyl = Record(KC_SURF_CYLINDRICAL);
  // Z runs from p2 to p1, here (0, 0, 10) - (0, 0, 0), and the origin is the middle of the two, z
  // = 5.
  cyl.p1 = {0, 0, 10};
  cyl.p2 = {0, 0, 0};
  Kc_RefFrame f;
  ASSERT_EQ(0, kc_surf_compute_frame(&cyl, &f));
  ExpectVec({0, 0, 1}, f.z_axis);
  ExpectPoint({0, 0, 5}, f.origin);

  // The points lie the other way round than in the cylinder, yet Z is again +Z: for a cone the
  // radii choose the sense, from r1 = 2 at p1 to r2 = 1 at p2.
  Kc_Surface cone = Record(KC_SURF_CONICAL);
  cone.p1 = {0, 0, 0};
  cone.r1 = 2;
  cone.p2 = {0, 0, 10};
  cone.r2 = 1;
  ASSERT_EQ(0, kc_surf_compute_frame(&cone, &f));
  ExpectVec({0, 0, 1}, f.z_axis);  // towards the smaller radius

  Kc_Surface plane = Record(KC_SURF_PLANAR);
  // The normal has length 2 on purpose; the frame's Z must come out as a unit vector.
  plane.plane = {{1, 2, 3}, {0, 2, 0}};
  ASSERT_EQ(0, kc_surf_compute_frame(&plane, &f));
  ExpectVec({0, 1, 0}, f.z_axis);
  ExpectPoint({1, 2, 3}, f.origin);

  Kc_Surface sphere = Record(KC_SURF_SPHERICAL);
  sphere.p1 = {4, 5, 6};
  ASSERT_EQ(0, kc_surf_compute_frame(&sphere, &f));
  ExpectVec({0, 0, 1}, f.z_axis);
  ExpectPoint({4, 5, 6}, f.origin);

  Kc_Surface torus = Record(KC_SURF_TORUS);
  torus.p1 = {0, 0, 5};
  torus.p2 = {0, 0, 0};
  // p3 lies off the axis at height 2. The origin is its foot on the line through p1 and p2, (0, 0,
  // 2), and not either axis point.
  torus.p3 = {3, 0, 2};
  ASSERT_EQ(0, kc_surf_compute_frame(&torus, &f));
  ExpectPoint({0, 0, 2}, f.origin);

  // Coincident axis points give no direction.
  cyl.p2 = cyl.p1;
  // The call reports failure through its return value and queues exactly one error, with code 6.
  EXPECT_EQ(1, kc_surf_compute_frame(&cyl, &f));
  EXPECT_EQ(std::vector<long>{6}, DrainErrors());
}

// The radius falls from 2 to 1 over a length of 10, that is 0.1 per unit, and every expected value
// follows from that slope.
TEST_F(Surfaces, ConeHalfAngleApexAndRadiusAlongTheAxis) {
  Kc_Surface cone = Record(KC_SURF_CONICAL);
  cone.p1 = {0, 0, 0};
  cone.r1 = 2;
  cone.p2 = {0, 0, 10};
  cone.r2 = 1;
  double deg = 0;
  ASSERT_EQ(0, kc_surf_get_cone_half_angle(&cone, &deg));
  // atan(0.1) is 5.7106 degrees.
  EXPECT_NEAR(5.7106, deg, 1e-4);
  Kc_Point apex{};
  ASSERT_EQ(0, kc_surf_get_cone_apex(&cone, &apex));
  // At 0.1 per unit the radius 2 is used up after 20 units from p1, beyond p2.
  ExpectPoint({0, 0, 20}, apex);
  double r = 0;
  // The probe's distance from the axis does not matter, only its height: 2 - 0.1 * 5 = 1.5.
  const Kc_Point probe{3, 0, 5};
  ASSERT_EQ(0, kc_surf_get_cone_radius_at(&cone, &probe, &r));
  EXPECT_NEAR(1.5, r, 1e-9);

  Kc_Surface same = cone;
  int equal = 0;
  ASSERT_EQ(0, kc_surf_cones_equal(&cone, &same, &equal));
  EXPECT_EQ(1, equal);
  same.r2 = 1.5;
  ASSERT_EQ(0, kc_surf_cones_equal(&cone, &same, &equal));
  EXPECT_EQ(0, equal);
}

TEST_F(Surfaces, MatingCopiesInvertTheMaterialOrThePlaneButKeepTheFrame) {
  Kc_Surface hole = Record(KC_SURF_CYLINDRICAL);
  hole.material = 0;
  Kc_Surface *copy = nullptr;
  ASSERT_EQ(0, kc_surf_create_mating(&copy, &hole, &owner_));
  EXPECT_EQ(1, copy->material);
  EXPECT_EQ(1, copy->reversed);
  EXPECT_EQ(&owner_, copy->owner);
  kc_surf_free(copy);

  // The frame origin is deliberately away from the plane's point. A frame recomputed from the
  // plane would land at (0, 0, 0), so finding (7, 7, 7) shows that the copy keeps the frame it was
  // given.
  Kc_Surface plane = Record(KC_SURF_PLANAR);
  plane.plane = {{0, 0, 0}, {0, 0, 1}};
  plane.frame.origin = {7, 7, 7};
  ASSERT_EQ(0, kc_surf_create_mating(&copy, &plane, &owner_));
  ExpectVec({0, 0, -1}, copy->plane.normal);
  ExpectPoint({7, 7, 7}, copy->frame.origin);
  kc_surf_free(copy);

  // Kind 12 is outside the table: the call returns 1 and queues a single error with code 1.
  Kc_Surface bad = Record(12);
  EXPECT_EQ(1, kc_surf_create_mating(&copy, &bad, &owner_));
  kc_surf_free(copy);
  EXPECT_EQ(std::vector<long>{1}, DrainErrors());
}

TEST_F(Surfaces, EqualityByKind) {
  Kc_Surface a = Record(KC_SURF_CYLINDRICAL), b = Record(KC_SURF_CYLINDRICAL);
  a.p1 = b.p1 = {0, 0, 0};
  // The two cylinders have lengths 10 and 4. Length plays no part in equality; axis, radius and
  // material do.
  a.p2 = {0, 0, 10};
  b.p2 = {0, 0, 4};
  a.r1 = b.r1 = 2;
  int eq = 0;
  ASSERT_EQ(0, kc_surf_equal(&a, &b, &eq));
  EXPECT_EQ(1, eq);  // coaxial, same radius and material
  b.material = 1;
  ASSERT_EQ(0, kc_surf_equal(&a, &b, &eq));
  EXPECT_EQ(0, eq);

  // The records are identical, so the 0 comes from the kind alone and not from a difference in
  // geometry.
  Kc_Surface r1 = Record(KC_SURF_REVOLUTION), r2 = Record(KC_SURF_REVOLUTION);
  r1.p2 = r2.p2 = {0, 0, 1};
  ASSERT_EQ(0, kc_surf_equal(&r1, &r2, &eq));
  EXPECT_EQ(0, eq);  // surfaces of revolution never compare equal

  Kc_Surface s1 = Record(KC_SURF_SPHERICAL), s2 = Record(KC_SURF_SPHERICAL);
  s1.r1 = 2;
  // Radii 1e-12 apart and centres 0.001 apart still count as equal, so the comparison must use
  // tolerances and not exact values.
  s2.r1 = 2 + 1e-12;
  s2.p1 = {0.001, 0, 0};
  ASSERT_EQ(0, kc_surf_equal(&s1, &s2, &eq));
  EXPECT_EQ(1, eq);
}

// Compares whole lines, so indentation, two decimals and even the trailing blank after "Solid" are
// part of the contract. The underline is as long as the title, and the plane prints no material
// line. A kind outside the table prints only its title and underline.
TEST_F(Surfaces, DescribePrintsTheKindLinesAndTheMaterial) {
  Kc_Surface cyl = Record(KC_SURF_CYLINDRICAL);
  cyl.p2 = {0, 0, 10};
  cyl.r1 = 2;
  cyl.material = 1;
  EXPECT_EQ((std::vector<std::string>{"Cylindrical Surface", "-------------------", "    First Pt : (0.00, 0.00, 0.00)",
                                      "    Second Pt: (0.00, 0.00, 10.00)", "    Radius: 2.00",
                                      "    Material Condition : Solid "}),
            Describe(cyl));
  Kc_Surface plane = Record(KC_SURF_PLANAR);
  plane.plane = {{1, 2, 3}, {0, 0, 1}};
  EXPECT_EQ((std::vector<std::string>{"Planar Surface", "--------------", "    Point: (1.00, 2.00, 3.00)",
                                      "    Normal : (0.00, 0.00, 1.00)"}),
            Describe(plane));
  EXPECT_EQ((std::vector<std::string>{"Unsupported Surface", "-------------------"}), Describe(Record(12)));
}

TEST_F(Surfaces, ComplexSurfaceTakesItsFrameFromHostPointsWhenThereAreSome) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  b.Plane(part, "Top", {0, 0, 10}, {0, 1, 0}, 100, 50);
  Attach(b);
  // A complex surface whose host element is a plane has that plane's samples.
  Kc_Surface s = Record(KC_SURF_COMPLEX);
  // The handle decides where the samples come from; the record's kind stays complex although the
  // element is a plane.
  s.handle = List(kc_hwrap_get_part_features, Parts()[0])[0];
  s.owner = &owner_;
  ASSERT_EQ(0, kc_surf_prepare(&s));
  ExpectVec({0, 1, 0}, s.frame.z_axis);
  // The samples lie in the plane y = 0, so the origin must too. Its x and z depend on how the host
  // spreads the samples and are left unchecked.
  EXPECT_NEAR(0.0, s.frame.origin.y, 1e-9);
  EXPECT_EQ(KC_DOF_ALL, s.dof.word);
}

// A general-surface feature: the host gives its surface no points.
TEST_F(Surfaces, WithoutHostPointsTheFeaturesNamedPointsPlaceTheFrame) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  kctest::GeneralSurface(b, part, "Skin");
  Attach(b);
  const Kc_Handle h = List(kc_hwrap_get_part_features, Parts()[0])[0];
  Kc_Surface *s = nullptr;
  // The surface keeps a pointer to owner_, so points added after this call are seen by the later
  // kc_surf_prepare calls on the same surface.
  ASSERT_EQ(0, kc_surf_build(&s, &h, &owner_));
  ASSERT_EQ(KC_SURF_COMPLEX, s->kind);

  // Fewer than three points: no frame, error 140 naming the feature.
  AddPoint(0, 0, 0);
  AddPoint(10, 0, 0);
  EXPECT_EQ(1, kc_surf_prepare(s));
  Kc_Error e;
  int found = 0;
  // Popped by hand because the message token is needed too, while DrainErrors returns only the
  // codes. The drain that follows then proves there was just this one error.
  ASSERT_EQ(0, kc_errqu_pop(&e, &found));
  ASSERT_EQ(1, found);
  EXPECT_EQ(KC_SURF_ERR_NO_FRAME, e.message.id);
  EXPECT_STREQ("Skin", e.message.tokens[0]);
  EXPECT_TRUE(DrainErrors().empty());

  // Three collinear points span no plane either.
  AddPoint(20, 0, 0);
  EXPECT_EQ(1, kc_surf_prepare(s));
  EXPECT_EQ(std::vector<long>{KC_SURF_ERR_NO_FRAME}, DrainErrors());

  // A fourth point off the line: Z is the points' plane normal.
  AddPoint(10, 10, 0);
  // The same surface succeeds after two failed attempts, so a failure must not leave it unusable.
  ASSERT_EQ(0, kc_surf_prepare(s));
  // The four points lie in z = 0, but the normal of a point set may face either way, hence the
  // absolute value.
  EXPECT_NEAR(1.0, std::fabs(s->frame.z_axis.k), 1e-9);
  EXPECT_NEAR(0.0, s->frame.origin.z, 1e-9);
  EXPECT_TRUE(DrainErrors().empty());
  kc_surf_free(s);
}

}  // namespace
