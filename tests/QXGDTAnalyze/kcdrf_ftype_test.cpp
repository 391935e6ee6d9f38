// Feature types from small hand-built features: recognition truth tables,
// masks, planar frames and extents, sizes, and fixture features.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_ftype.h"
#include "kc_mptls.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_surf.h"
#include "kc_tol.h"
#include "kcmap_support.h"

namespace {

// Codes and places of the queued errors; the queue is emptied.
std::string Errors() {
  std::string text;
  Kc_Error e;
  int found = 1;
  while (kc_errqu_pop(&e, &found) == 0 && found) text += std::to_string(e.message.id) + "@" + e.location + " ";
  return text;
}

// Compact recipe from which Feature() builds a real surface. The kind decides how the six numbers
// are read, and r2 is used by cones only.
struct S {
  int kind;
  double a[6];   // plane: point, normal; sphere: centre; axis kinds: p1, p2
  double r1, r2;
  int material;  // external flag
};
S Plane(double x, double y, double z, double i, double j, double k) { return {KC_SURF_PLANAR, {x, y, z, i, j, k}, 0, 0, 0}; }
S Sphere(double x, double y, double z, double r, int ext) { return {KC_SURF_SPHERICAL, {x, y, z, 0, 0, 0}, r, 0, ext}; }
S Cyl(double x1, double y1, double z1, double x2, double y2, double z2, double r, int ext) {
  return {KC_SURF_CYLINDRICAL, {x1, y1, z1, x2, y2, z2}, r, 0, ext};
}
// Each radius follows the end it belongs to: r1 at the first point, r2 at the second.
S Cone(double x1, double y1, double z1, double r1, double x2, double y2, double z2, double r2, int ext) {
  return {KC_SURF_CONICAL, {x1, y1, z1, x2, y2, z2}, r1, r2, ext};
}

class FeatureTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
  }
  void TearDown() override {
    // Members are built before the pattern that holds them, so going backwards releases a pattern
    // ahead of its members.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) kcmap::ReleaseFeature(*it);
    kc_errqu_clear();
  }
  // Builds a feature by hand, with the type as given and without running recognition, so a test
  // may combine a type with surfaces of its choice or with none. The feature is recorded in made_
  // and released by TearDown; the caller must not free it.
  Kc_Feature *Feature(const std::vector<S> &surfaces, const std::vector<Kc_Feature *> &members = {}, int type = 0) {
    Kc_Feature *f = new Kc_Feature{};
    std::strcpy(f->name, "F");
    f->record_kind = KC_FEAT_FIXTURE;  // no tolerances, so no locating frame
    f->type = type;
    kc_reffr_init(&f->frame);
    kc_ptrls_init(&f->surfaces, 1);
    kc_ptrls_init(&f->points, 1);
    kc_ptrls_init(&f->subfeatures, 1);
    kc_ptrls_init(&f->members, 1);
    kc_mptls_init(&f->modeling_points, 1);
    for (const S &s : surfaces) {
      Kc_Surface *x = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
      // Surface fields not set below have to be zero, not whatever the allocation holds.
      std::memset(x, 0, sizeof *x);
      kc_reffr_init(&x->frame);
      x->kind = s.kind;
      x->owner = f;
      x->p1 = {s.a[0], s.a[1], s.a[2]};
      x->p2 = {s.a[3], s.a[4], s.a[5]};
      x->r1 = s.r1;
      x->r2 = s.r2;
      x->material = s.material;
      // For a plane the second triple is the normal, and the plane field is what the tests read
      // back; p1 and p2 hold the same numbers.
      if (s.kind == KC_SURF_PLANAR) x->plane = {{s.a[0], s.a[1], s.a[2]}, {s.a[3], s.a[4], s.a[5]}};
      kc_ptrls_add(&f->surfaces, x);
    }
    for (Kc_Feature *m : members) {
      m->parent = f;
      kc_ptrls_add(&f->subfeatures, m);
      // Adds the member's own members before the member itself, so the list of the parent covers
      // every depth while subfeatures holds direct children only. A pattern around a pattern of
      // two slots gets one subfeature and three members.
      kc_ptrls_append_list(&f->members, &m->members);
      kc_ptrls_add(&f->members, m);
    }
    if (std::find(made_.begin(), made_.end(), f) == made_.end()) made_.push_back(f);
    return f;
  }
  // Four corners of a square around c in the XY plane: their box has centre
  // c in any axes that keep Z.
  static void Square(Kc_Feature *f, double cx, double cy, double cz) {
    // Naming the type of the first pair lets the compiler deduce the element type for the
    // remaining braces. Square(f, 10, 20, 3) adds points with x from 8 to 12 and y from 18 to 22.
    for (auto [dx, dy] : {std::pair{-2.0, -2.0}, {2.0, 2.0}, {2.0, -2.0}, {-2.0, 2.0}})
      AddPoint(f, cx + dx, cy + dy, cz);
  }
  // Adds to modeling_points and leaves the separate list of feature points empty. The normal is
  // fixed at +Z whatever the surface, so the tests check only locations of points added here.
  static void AddPoint(Kc_Feature *f, double x, double y, double z) {
    Kc_ModelPoint m;
    const Kc_Point p{x, y, z};
    Kc_Vector n{0, 0, 1}, d{1, 1, 1};
    kc_mpt_set(&m, "", &p, &n, 0, 0.0, &d, 0, f);
    kc_mptls_add(&f->modeling_points, &m);
  }
  // Features made by Feature(), oldest first. Fixtures created by the kc_fixft calls are not
  // entered here; a test frees those itself while their basis feature still exists.
  std::vector<Kc_Feature *> made_;
};

// Both recognizers see the same surfaces, so a row also shows that the other one stays silent.
// Normals decide between the types: faces at z=0 and z=10 form a slot when they look at each other
// and a tab when they look away, and with equal normals they are neither. At a gap of 0.005 the
// opposed faces are too close for a slot and still not one plane. A third face must lie in one of
// the two planes, so z=10 passes and z=5 fails.
TEST_F(FeatureTypes, PlanarRecognitionTruthTable) {
  struct Case {
    const char *name;
    std::vector<S> surfaces;
    int plane, slot, tab;
  };
  const std::vector<Case> cases = {
      {"two coplanar faces", {Plane(0, 0, 0, 0, 0, 1), Plane(5, 5, 0, 0, 0, 1)}, 1, 0, 0},
      {"facing faces", {Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, -1)}, 0, 1, 0},
      {"faces looking away", {Plane(0, 0, 0, 0, 0, -1), Plane(0, 0, 10, 0, 0, 1)}, 0, 0, 1},
      {"same direction", {Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, 1)}, 0, 0, 0},
      {"closer than the point epsilon", {Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 0.005, 0, 0, -1)}, 0, 0, 0},
      {"third face coplanar", {Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, -1), Plane(3, 0, 10, 0, 0, -1)}, 0, 1,
       0},
      {"third face elsewhere", {Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, -1), Plane(0, 0, 5, 0, 0, -1)}, 0, 0,
       0},
      {"cylinder", {Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, -1), Cyl(0, 0, 0, 0, 0, 1, 2, 0)}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Kc_Feature *f = Feature(c.surfaces);
    // Starting from -1 exposes an output that the call leaves unset, as zero is a valid answer.
    // The other tests use the same trick.
    int plane = -1, slot = -1, tab = -1;
    ASSERT_EQ(0, kc_plnft_recognize(f, &plane)) << c.name;
    ASSERT_EQ(0, kc_sltab_recognize(f, &slot, &tab)) << c.name;
    EXPECT_EQ(c.plane, plane) << c.name;
    EXPECT_EQ(c.slot, slot) << c.name;
    EXPECT_EQ(c.tab, tab) << c.name;
  }
  // A slot whose member is not a plane is no slot.
  Kc_Feature *ball = Feature({Sphere(0, 0, 0, 1, 1)});
  Kc_Feature *f = Feature({Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, -1)}, {ball});
  int slot = -1, tab = -1;
  ASSERT_EQ(0, kc_sltab_recognize(f, &slot, &tab));
  EXPECT_EQ(0, slot + tab);
}

// Three recognizers run on every row. An elongated hole needs internal end cylinders whose
// diameter fits the gap between its flat sides: the sides at y=2 and y=-2 are 4 apart, so radius 2
// fits and 2.1 does not. One external end, or a further cylinder leaning from x=5 to x=6, spoils
// it. Spheres count as one ball when their centres are 0.001 apart, but not with radii 4 and 5.
TEST_F(FeatureTypes, SizeAndRoundRecognitionTruthTable) {
  struct Case {
    const char *name;
    std::vector<S> surfaces;
    int ball, socket, thole, tpin, elhole;
  };
  const std::vector<Case> cases = {
      {"two equal external spheres", {Sphere(1, 2, 3, 4, 1), Sphere(1, 2, 3.001, 4, 1)}, 1, 0, 0, 0, 0},
      {"internal sphere", {Sphere(1, 2, 3, 4, 0)}, 0, 1, 0, 0, 0},
      {"spheres of different radius", {Sphere(1, 2, 3, 4, 1), Sphere(1, 2, 3, 5, 1)}, 0, 0, 0, 0, 0},
      {"internal cone", {Cone(0, 0, 0, 5, 0, 0, 10, 3, 0)}, 0, 0, 1, 0, 0},
      {"external cone", {Cone(0, 0, 0, 5, 0, 0, 10, 3, 1)}, 0, 0, 0, 1, 0},
      {"elongated hole", {Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0), Cyl(0, 0, -1, 0, 0, 1, 2, 0),
                          Cyl(10, 0, -1, 10, 0, 1, 2, 0)}, 0, 0, 0, 0, 1},
      {"elongated hole, end radius 2.1", {Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0),
                                          Cyl(0, 0, -1, 0, 0, 1, 2.1, 0), Cyl(10, 0, -1, 10, 0, 1, 2.1, 0)},
       0, 0, 0, 0, 0},
      {"elongated hole, external end", {Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0),
                                        Cyl(0, 0, -1, 0, 0, 1, 2, 1), Cyl(10, 0, -1, 10, 0, 1, 2, 0)},
       0, 0, 0, 0, 0},
      {"elongated hole, skewed third cylinder", {Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0),
                                                 Cyl(0, 0, -1, 0, 0, 1, 2, 0), Cyl(10, 0, -1, 10, 0, 1, 2, 0),
                                                 Cyl(5, 0, -1, 6, 0, 1, 2, 0)},
       0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Kc_Feature *f = Feature(c.surfaces);
    int ball = -1, socket = -1, th = -1, tp = -1, eh = -1;
    ASSERT_EQ(0, kc_balsk_recognize(f, &ball, &socket)) << c.name;
    ASSERT_EQ(0, kc_taper_recognize(f, &th, &tp)) << c.name;
    ASSERT_EQ(0, kc_elhol_recognize(f, &eh)) << c.name;
    EXPECT_EQ(c.ball, ball) << c.name;
    EXPECT_EQ(c.socket, socket) << c.name;
    EXPECT_EQ(c.thole, th) << c.name;
    EXPECT_EQ(c.tpin, tp) << c.name;
    EXPECT_EQ(c.elhole, eh) << c.name;
  }
}

// At most one of the five patterns may claim a set of members. Adding a parallel hole to a coaxial
// pair turns it into a parallel pattern. Spokes must share a plane and a meeting point: a hole
// along x=2 lies in the plane of the others but crosses the first at (2,0) and not at the origin,
// so it fails.
TEST_F(FeatureTypes, PatternRecognitionTruthTable) {
  auto hole = [&](double x1, double y1, double z1, double x2, double y2, double z2) {
    return Feature({Cyl(x1, y1, z1, x2, y2, z2, 1, 0)}, {}, KC_FT_HOLE);
  };
  // Slots are sorted by their normals. Three normals along Y are parallel planes; Y, Y and X are
  // still all perpendicular to Z and make the second kind of plane pattern; Y, X and Z have no
  // common perpendicular, so no pattern results.
  auto slot = [&](S a, S b) { return Feature({a, b}, {}, KC_FT_SLOT); };
  struct Case {
    const char *name;
    // These features are created while the table is being built and belong to made_. Each one is
    // used in a single row, since Feature() overwrites its parent.
    std::vector<Kc_Feature *> members;
    int coax, par, spoke, ppl, mpp;
  };
  const std::vector<Case> cases = {
      {"two holes on one axis", {hole(0, 0, 0, 0, 0, 5), hole(0, 0, 8, 0, 0, 12)}, 1, 0, 0, 0, 0},
      {"two parallel holes", {hole(0, 0, 0, 0, 0, 5), hole(10, 0, 0, 10, 0, 5)}, 0, 1, 0, 0, 0},
      {"coaxial pair and a parallel hole",
       {hole(0, 0, 0, 0, 0, 5), hole(0, 0, 8, 0, 0, 12), hole(10, 0, 0, 10, 0, 5)}, 0, 1, 0, 0, 0},
      {"three spokes", {hole(1, 0, 0, 5, 0, 0), hole(0, 1, 0, 0, 5, 0), hole(-1, -1, 0, -4, -4, 0)}, 0, 0, 1, 0, 0},
      {"spoke meeting elsewhere", {hole(1, 0, 0, 5, 0, 0), hole(0, 1, 0, 0, 5, 0), hole(2, 1, 0, 2, 5, 0)}, 0, 0, 0,
       0, 0},
      {"spoke out of plane", {hole(1, 0, 0, 5, 0, 0), hole(0, 1, 0, 0, 5, 0), hole(0, 0, 1, 0, 0, 5)}, 0, 0, 0, 0, 0},
      {"skew axes", {hole(1, 0, 0, 5, 0, 0), hole(0, 1, 3, 0, 5, 3)}, 0, 0, 0, 0, 0},
      {"slot member", {hole(0, 0, 0, 0, 0, 5), slot(Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 4, 0, 0, -1))}, 0, 0, 0, 0,
       0},
      {"parallel slots",
       {slot(Plane(0, 0, 0, 0, 1, 0), Plane(0, 4, 0, 0, -1, 0)), slot(Plane(0, 10, 0, 0, 1, 0), Plane(0, 14, 0, 0, -1, 0)),
        slot(Plane(0, 20, 0, 0, 1, 0), Plane(0, 24, 0, 0, -1, 0))},
       0, 0, 0, 1, 0},
      {"slots XZ, XZ and YZ",
       {slot(Plane(0, 0, 0, 0, 1, 0), Plane(0, 4, 0, 0, -1, 0)), slot(Plane(0, 10, 0, 0, 1, 0), Plane(0, 14, 0, 0, -1, 0)),
        slot(Plane(0, 0, 0, 1, 0, 0), Plane(4, 0, 0, -1, 0, 0))},
       0, 0, 0, 0, 1},
      {"third slot off the common direction",
       {slot(Plane(0, 0, 0, 0, 1, 0), Plane(0, 4, 0, 0, -1, 0)), slot(Plane(0, 0, 0, 1, 0, 0), Plane(4, 0, 0, -1, 0, 0)),
        slot(Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 4, 0, 0, -1))},
       0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Kc_Feature *f = Feature({}, c.members);
    int r[5] = {-1, -1, -1, -1, -1};
    ASSERT_EQ(0, kc_coxpt_recognize(f, &r[0])) << c.name;
    ASSERT_EQ(0, kc_paxpt_recognize(f, &r[1])) << c.name;
    ASSERT_EQ(0, kc_spkpt_recognize(f, &r[2])) << c.name;
    ASSERT_EQ(0, kc_pplpt_recognize(f, &r[3])) << c.name;
    ASSERT_EQ(0, kc_mpppt_recognize(f, &r[4])) << c.name;
    EXPECT_EQ(c.coax, r[0]) << c.name;
    EXPECT_EQ(c.par, r[1]) << c.name;
    EXPECT_EQ(c.spoke, r[2]) << c.name;
    EXPECT_EQ(c.ppl, r[3]) << c.name;
    EXPECT_EQ(c.mpp, r[4]) << c.name;
  }
}

// The masks are obtained for a feature with no type and no surfaces, so what counts is which
// function is called and not the geometry. Neighbouring values can differ by a single flag: 0x3F0
// sets bits 4 to 9, and 0x3E0 lacks bit 4.
TEST_F(FeatureTypes, MasksByType) {
  struct Case {
    const char *name;
    int (*mask)(Kc_Feature *, Kc_DofMask *);
    unsigned int word;
  };
  const Case cases[] = {
      {"plane", kc_plnft_get_dof_mask, 0x3E0u},
      {"slot/tab", kc_sltab_get_dof_mask, 0x3F0u},
      {"parallel plane pattern", kc_pplpt_get_dof_mask, 0x3F0u},
      {"perpendicular plane pattern", kc_mpppt_get_dof_mask, 0xFCFu},
      {"ball/socket", kc_balsk_get_dof_mask, 0x03Fu},
      {"elongated hole", kc_elhol_get_dof_mask, 0xFF3u},
      {"elongated hole pattern", kc_ehpat_get_dof_mask, 0xFF3u},
      {"tapered", kc_taper_get_dof_mask, 0x3EFu},
      {"complex hole/pin", kc_cxhpn_get_dof_mask, 0x3FFu},
      {"coaxial pattern", kc_coxpt_get_dof_mask, 0x3CFu},
      {"parallel axial pattern", kc_paxpt_get_dof_mask, 0xFCFu},
      {"spoke pattern", kc_spkpt_get_dof_mask, 0xFFFu},
  };
  Kc_Feature *f = Feature({});
  for (const Case &c : cases) {
    // With all bits set beforehand, a function that only adds its flags, or leaves the bits above
    // 11 alone, fails the comparison.
    Kc_DofMask m{0xFFFFFFFFu};
    ASSERT_EQ(0, c.mask(f, &m));
    EXPECT_EQ(c.word, m.word) << c.name;
  }
}

// The points span a rectangle of 10 by 4. The origin goes to its centre (5,2) and not to the
// surface's own point (0,0,0), and the extent is the shorter side, 4.
TEST_F(FeatureTypes, PlanarFrameAndExtent) {
  Kc_Feature *f = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_PLANE);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 4.0}, {0.0, 4.0}}) AddPoint(f, x, y, 0);
  // Written into the feature's own frame, so that the frame is in place before the extent is asked
  // for.
  ASSERT_EQ(0, kc_plnft_get_frame(f, &f->frame));
  EXPECT_NEAR(1.0, f->frame.z_axis.k, 1e-9);
  EXPECT_NEAR(1.0, f->frame.x_axis.i, 1e-9);
  EXPECT_NEAR(5.0, f->frame.origin.x, 1e-9);
  EXPECT_NEAR(2.0, f->frame.origin.y, 1e-9);
  double e = 0.0;
  ASSERT_EQ(0, kc_plnft_get_extent(f, &e));
  EXPECT_NEAR(4.0, e, 1e-9);
  Kc_Feature *one = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_PLANE);
  AddPoint(one, 3, 3, 0);
  // A single point has no width. The variable still holds 4 from the call above, so reading 0
  // proves that it was written.
  ASSERT_EQ(0, kc_plnft_get_extent(one, &e));
  EXPECT_EQ(0.0, e);
}

// The size is the full distance between the faces, and half of the change goes to each side: from
// 10 to 12 the faces move from -5 and 5 to -6 and 6. A point on a face goes along with it, while
// the point on the mid-plane z=0 belongs to neither side and stays.
TEST_F(FeatureTypes, SlotResizeMovesFacesAndPointsAcrossTheMidPlane) {
  Kc_Feature *f = Feature({Plane(0, 0, -5, 0, 0, 1), Plane(0, 0, 5, 0, 0, -1)}, {}, KC_FT_SLOT);
  AddPoint(f, 1, 1, 5);
  AddPoint(f, 2, 2, 0);
  ASSERT_EQ(0, kc_szfet_set_size(f, 12.0));
  Kc_Plane a, b, mid;
  double w = 0.0;
  ASSERT_EQ(0, kc_sltab_get_planes(f, &a, &b, &mid, &w));
  EXPECT_NEAR(12.0, w, 1e-9);
  EXPECT_NEAR(-6.0, a.point.z, 1e-9);
  EXPECT_NEAR(6.0, b.point.z, 1e-9);
  Kc_ModelPoint m;
  kc_mptls_get(&f->modeling_points, 0, &m);
  EXPECT_NEAR(6.0, m.location.z, 1e-9);
  kc_mptls_get(&f->modeling_points, 1, &m);
  EXPECT_NEAR(0.0, m.location.z, 1e-9);
}

// The size kind is 0 for no size, 1 for one size and 2 for a second one besides, as in an
// elongated hole. Asking whether a feature without size is external is an error and returns 1, not
// an answer of "no".
TEST_F(FeatureTypes, FeaturesOfSize) {
  struct Case {
    int type, kind, external_ok, external;
  };
  const Case cases[] = {{KC_FT_HOLE, 1, 1, 0}, {KC_FT_PIN, 1, 1, 1},  {KC_FT_SLOT, 1, 1, 0},
                        {KC_FT_TAB, 1, 1, 1},  {KC_FT_BALL, 1, 1, 1}, {KC_FT_SOCKET, 1, 1, 0},
                        {KC_FT_ELONGATED_HOLE, 2, 1, 0}, {KC_FT_PLANE, 0, 0, 0}, {KC_FT_COMPLEX, 0, 0, 0}};
  for (const Case &c : cases) {
    Kc_Feature *f = Feature({}, {}, c.type);
    int kind = -1, is = -1, ext = -1;
    kc_szfet_get_size_kind(f, &kind);
    kc_szfet_is_size_feature(f, &is);
    EXPECT_EQ(c.kind, kind) << c.type;
    EXPECT_EQ(c.kind != 0, is) << c.type;
    kc_errqu_clear();
    EXPECT_EQ(c.external_ok ? 0 : 1, kc_szfet_is_external(f, &ext)) << c.type;
    if (c.external_ok) {
      EXPECT_EQ(c.external, ext) << c.type;
    }
  }
  Kc_Feature *ball = Feature({Sphere(0, 0, 0, 3, 1)}, {}, KC_FT_BALL);
  double size = 0, second = -1;
  int has = -1;
  ASSERT_EQ(0, kc_szfet_get_size_geometry(ball, &size, &second, &has));
  // The size of a ball is its diameter, twice the radius of 3.
  EXPECT_EQ(6.0, size);
  EXPECT_EQ(0, has);
  Kc_Feature *eh = Feature({Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0), Cyl(0, 0, -1, 0, 0, 1, 2, 0),
                            Cyl(10, 0, -1, 10, 0, 1, 2, 0)},
                           {}, KC_FT_ELONGATED_HOLE);
  ASSERT_EQ(0, kc_szfet_get_size_geometry(eh, &size, &second, &has));
  EXPECT_NEAR(4.0, size, 1e-9);
  // The overall length counts the round ends: the axes are 10 apart and a radius of 2 is added at
  // both ends, which makes 14.
  EXPECT_NEAR(14.0, second, 1e-9);
  EXPECT_EQ(1, has);
}

// Size means diameter, so 12 gives radius 6. The point on the surface moves outwards along its own
// radius from 5 to 6. The point at the centre has no radial direction and must be left where it
// is.
TEST_F(FeatureTypes, SocketResize) {
  Kc_Feature *f = Feature({Sphere(0, 0, 0, 5, 0)}, {}, KC_FT_SOCKET);
  AddPoint(f, 5, 0, 0);
  AddPoint(f, 0, 0, 0);
  ASSERT_EQ(0, kc_szfet_set_size(f, 12.0));
  Kc_Point c;
  double r = 0;
  kc_balsk_get_sphere(f, &c, &r);
  EXPECT_EQ(6.0, r);
  Kc_ModelPoint m;
  kc_mptls_get(&f->modeling_points, 0, &m);
  EXPECT_NEAR(6.0, m.location.x, 1e-9);
  kc_mptls_get(&f->modeling_points, 1, &m);
  EXPECT_NEAR(0.0, m.location.x, 1e-9);
}

// The cone has radius 5 at z=1 and radius 3 at z=11. Z runs from the narrow end to the wide one,
// against the order in which the points were given, hence -1. With no modeling points the origin
// is halfway between the ends, at z=6.
TEST_F(FeatureTypes, TaperedFrameRunsFromTheSmallEnd) {
  Kc_Feature *f = Feature({Cone(0, 0, 1, 5, 0, 0, 11, 3, 0)}, {}, KC_FT_TAPERED_HOLE);
  Kc_RefFrame fr;
  ASSERT_EQ(0, kc_taper_get_frame(f, &fr)) << Errors();
  EXPECT_NEAR(-1.0, fr.z_axis.k, 1e-9);
  EXPECT_NEAR(6.0, fr.origin.z, 1e-9);
}

// Here the flat sides face along Z, the round ends have their axes along Y, and the ends are 10
// apart along X. So Z is the normal of the sides, Y the direction through the hole and X its
// length. The signs are left open by fabs.
TEST_F(FeatureTypes, ElongatedHoleFrame) {
  Kc_Feature *f = Feature({Plane(0, 0, 2, 0, 0, -1), Plane(0, 0, -2, 0, 0, 1), Cyl(0, -1, 0, 0, 1, 0, 2, 0),
                           Cyl(10, -1, 0, 10, 1, 0, 2, 0)},
                          {}, KC_FT_ELONGATED_HOLE);
  Kc_RefFrame fr;
  ASSERT_EQ(0, kc_elhol_get_frame(f, &fr));
  EXPECT_NEAR(1.0, std::fabs(fr.z_axis.k), 1e-9);
  EXPECT_NEAR(1.0, std::fabs(fr.y_axis.j), 1e-9);
  EXPECT_NEAR(1.0, std::fabs(fr.x_axis.i), 1e-9);
}

// A fixture touches its basis from the other side, so its plane has the reversed normal. It
// carries over the modeling point and keeps a pointer to the basis, which therefore has to outlive
// it.
TEST_F(FeatureTypes, FixtureOfAPlaneFacesTheOtherWay) {
  Kc_Feature *basis = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_PLANE);
  AddPoint(basis, 1, 2, 0);
  Kc_Feature *fx = nullptr;
  ASSERT_EQ(0, kc_fixft_create_from_feature(&fx, basis));
  EXPECT_EQ(KC_FEAT_FIXTURE, fx->record_kind);
  EXPECT_STREQ("Fixture", fx->name);
  EXPECT_EQ(KC_FT_PLANE, fx->type);
  void *p = nullptr;
  kc_ptrls_get(&fx->surfaces, 0, &p);
  EXPECT_EQ(-1.0, static_cast<Kc_Surface *>(p)->plane.normal.k);
  Kc_Feature *b = nullptr;
  kc_fixft_get_basis(fx, &b);
  EXPECT_EQ(basis, b);
  int n = 0;
  kc_mptls_get_count(&fx->modeling_points, &n);
  EXPECT_EQ(1, n);
  EXPECT_EQ(0, kc_fixft_free(fx));
}

// Conversion goes down through the levels: the slots inside the inner pattern become tabs, each
// pointing back to the slot it came from. Parent links must lead to the new fixture and not into
// the original tree. The three members are the two tabs and the inner pattern.
TEST_F(FeatureTypes, FixtureOfASlotIsATabAndPatternsNest) {
  Kc_Feature *s1 = Feature({Plane(0, 0, 0, 0, 0, 1), Plane(0, 0, 10, 0, 0, -1)}, {}, KC_FT_SLOT);
  Kc_Feature *s2 = Feature({Plane(20, 0, 0, 0, 0, 1), Plane(20, 0, 10, 0, 0, -1)}, {}, KC_FT_SLOT);
  Kc_Feature *inner = Feature({}, {s1, s2}, KC_FT_PARALLEL_PLANE_PATTERN);
  Kc_Feature *outer = Feature({}, {inner}, KC_FT_COMPLEX);
  Kc_Feature *fx = nullptr;
  ASSERT_EQ(0, kc_fixft_create_from_feature(&fx, outer));
  int n = 0;
  kc_ptrls_get_count(&fx->subfeatures, &n);
  ASSERT_EQ(1, n);
  kc_ptrls_get_count(&fx->members, &n);
  EXPECT_EQ(3, n) << "members of all depths";
  Kc_Feature *fi = nullptr;
  kc_feat_get_first_subfeature(fx, &fi);
  EXPECT_EQ(fx, fi->parent);
  Kc_Feature *t1 = nullptr;
  kc_feat_get_first_subfeature(fi, &t1);
  EXPECT_EQ(KC_FT_TAB, t1->type);
  EXPECT_EQ(s1, t1->basis);
  EXPECT_EQ(0, kc_fixft_free(fx));
}

// The ball touches the target point from outside: its centre is one unit from p along the normal.
// The normal has length 2 on purpose, since without scaling the centre would land at z=2 and not
// at 1. The modeling point stays at the contact, with its normal turned towards the basis.
TEST_F(FeatureTypes, DatumTargetFixtureIsAUnitBall) {
  Kc_Feature *basis = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_PLANE);
  const Kc_Point p{0, 0, 0};
  const Kc_Vector n{0, 0, 2};
  Kc_Feature *fx = nullptr;
  ASSERT_EQ(0, kc_fixft_create_from_points(&fx, &p, &n, basis));
  EXPECT_EQ(KC_FT_BALL, fx->type);
  Kc_Point c;
  double r = 0;
  kc_balsk_get_sphere(fx, &c, &r);
  EXPECT_EQ(1.0, r);
  EXPECT_NEAR(1.0, c.z, 1e-12);
  Kc_ModelPoint m;
  ASSERT_EQ(0, kc_mptls_get(&fx->modeling_points, 0, &m));
  EXPECT_EQ(0.0, m.location.z);
  EXPECT_NEAR(-1.0, m.normal.k, 1e-12);
  EXPECT_EQ(0, kc_fixft_free(fx));
}

TEST_F(FeatureTypes, FixturesOfHolesAndElongatedHoles) {
  Kc_Feature *hole = Feature({Cyl(0, 0, 1, 0, 0, 11, 5, 0)}, {}, KC_FT_HOLE);
  Kc_Feature *pin = nullptr;
  ASSERT_EQ(0, kc_fixft_create_from_feature(&pin, hole)) << Errors();
  EXPECT_EQ(KC_FT_PIN, pin->type);
  EXPECT_EQ(0, kc_fixft_free(pin));
  struct Case {
    int type;
    double nx;  // normal of the plane through (5,0,1)
    int expect;
  };
  // From a direction across the axis, a round feature gets a fixture of two parallel planes
  // touching it at x=5 and x=-5. Inside a hole these look outwards and form a tab; around a pin
  // they look inwards and form a slot. The sign of nx tells the two apart at the same position.
  for (const Case &c : {Case{KC_FT_HOLE, 1.0, KC_FT_TAB}, Case{KC_FT_PIN, -1.0, KC_FT_SLOT}}) {
    Kc_Feature *basis = Feature({Cyl(0, 0, 1, 0, 0, 11, 5, c.type == KC_FT_PIN)}, {}, c.type);
    AddPoint(basis, 5, 0, 3);
    AddPoint(basis, -5, 0, 3);
    const Kc_Vector d{1, 0, 0};
    Kc_Feature *fx = nullptr;
    ASSERT_EQ(0, kc_fixft_create_from_axis(&fx, basis, &d)) << Errors();
    EXPECT_EQ(c.expect, fx->type) << c.type;
    void *p = nullptr;
    kc_ptrls_get(&fx->surfaces, 0, &p);
    const Kc_Plane &q = static_cast<Kc_Surface *>(p)->plane;
    EXPECT_NEAR(5.0, q.point.x, 1e-9);
    EXPECT_GT(q.normal.i * c.nx, 0.0);
    int n = 0;
    kc_mptls_get_count(&fx->modeling_points, &n);
    // Projecting the points at x=5 and x=-5 onto two planes gives four results, but both points
    // land on the same spot of a plane, so two remain.
    EXPECT_EQ(2, n) << "points projected onto both planes, duplicates once";
    EXPECT_EQ(0, kc_fixft_free(fx));
  }
  Kc_Feature *eh = Feature({Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0), Cyl(0, 0, -1, 0, 0, 1, 2, 0),
                            Cyl(10, 0, -1, 10, 0, 1, 2, 0)},
                           {}, KC_FT_ELONGATED_HOLE);
  Kc_Feature *fx = nullptr;
  ASSERT_EQ(0, kc_fixft_create_from_feature(&fx, eh)) << Errors();
  int n = 0;
  kc_ptrls_get_count(&fx->surfaces, &n);
  // Only the flat sides are carried over; the two end cylinders have no counterpart in the
  // fixture.
  EXPECT_EQ(2, n);
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(&fx->surfaces, i, &p);
    EXPECT_EQ(KC_SURF_PLANAR, static_cast<Kc_Surface *>(p)->kind);
  }
  EXPECT_EQ(0, kc_fixft_free(fx));
}

// Lines without a value are dropped and not printed empty. A zero extent is a value, though, and
// is still shown for this feature without modeling points.
TEST_F(FeatureTypes, FixtureDescriptionOmitsAbsentLines) {
  Kc_Feature *basis = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_PLANE);
  Kc_Feature *fx = nullptr;
  ASSERT_EQ(0, kc_fixft_create_from_feature(&fx, basis));
  Kc_StrList list{};
  kc_strls_init(&list, 1);
  Kc_Report rpt;
  kc_rpt_init_strlist(&rpt, &list);
  ASSERT_EQ(0, kc_fixft_describe(fx, &rpt));
  std::string all;
  int n = 0;
  kc_strls_get_count(&list, &n);
  for (int i = 0; i < n; ++i) {
    char *line = nullptr;
    kc_strls_get(&list, i, &line);
    // The text is copied here because the list is freed before the checks below use it.
    all += std::string(line) + "\n";
  }
  kc_strls_free(&list);
  EXPECT_NE(std::string::npos, all.find("Fixture Feature Fixture")) << all;
  EXPECT_NE(std::string::npos, all.find("Type: Plane")) << all;
  EXPECT_NE(std::string::npos, all.find("Basis Feature: F")) << all;
  EXPECT_NE(std::string::npos, all.find("Extent Size: 0.00")) << all;
  EXPECT_EQ(std::string::npos, all.find("Mean Shift")) << all;
  EXPECT_EQ(std::string::npos, all.find("Parent Feature")) << all;
  EXPECT_EQ(0, kc_fixft_free(fx));
}

// The two hole axes run along y=1 and x=0 and meet at (0,1,0), beyond the ends of both cylinders,
// so the axes are extended as lines. The returned axis is 2 long and stands normal to the spoke
// plane.
TEST_F(FeatureTypes, SpokeCentreAndGeneralSurfaceExtent) {
  auto hole = [&](double x1, double y1, double z1, double x2, double y2, double z2) {
    return Feature({Cyl(x1, y1, z1, x2, y2, z2, 1, 0)}, {}, KC_FT_HOLE);
  };
  Kc_Feature *spoke = Feature({}, {hole(1, 1, 0, 5, 1, 0), hole(0, 2, 0, 0, 6, 0)}, KC_FT_SPOKE_PATTERN);
  Kc_Line axis;
  Kc_Point c{9, 9, 9};
  ASSERT_EQ(0, kc_spkpt_get_centre(spoke, &axis, &c)) << Errors();
  EXPECT_NEAR(0.0, c.x, 1e-9);
  EXPECT_NEAR(1.0, c.y, 1e-9);
  EXPECT_NEAR(2.0, std::fabs(axis.Pt2.z - axis.Pt1.z), 1e-9);
  Kc_Feature *gs = Feature({Plane(0, 0, 0, 0, 0, 1), Cyl(0, 0, 0, 0, 0, 1, 1, 0)}, {}, KC_FT_GENERAL_SURFACE);
  AddPoint(gs, 0, 0, 0);
  double e = -1;
  ASSERT_EQ(0, kc_gsfet_get_extent(gs, &e));
  EXPECT_EQ(0.0, e);
  AddPoint(gs, 3, 4, 0);
  AddPoint(gs, 1, 1, 0);
  ASSERT_EQ(0, kc_gsfet_get_extent(gs, &e));
  // The extent is the largest distance between any two modeling points: of 5, about 1.41 and about
  // 3.61, the 5 from (0,0) to (3,4) wins.
  EXPECT_NEAR(5.0, e, 1e-9);
}

// Finds whether a tolerance acts along the length (14), the width (4), both or neither. A size
// tolerance is matched by its nominal value, but a given direction takes precedence: 7 fits
// neither size, and the direction across the hole still selects the width. Without a direction, a
// geometric tolerance acts on both and a plus/minus tolerance on neither.
TEST_F(FeatureTypes, ElongatedHoleZoneDirections) {
  Kc_Feature *eh = Feature({Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0), Cyl(0, 0, -1, 0, 0, 1, 2, 0),
                            Cyl(10, 0, -1, 10, 0, 1, 2, 0)},
                           {}, KC_FT_ELONGATED_HOLE);
  struct Case {
    const char *name;
    int kind;
    int has_nominal;
    double nominal;
    int has_direction;
    Kc_Vector direction;
    int along_length, along_width;
  };
  const Case cases[] = {
      {"size, nominal width", KC_TOLKIND_SIZE, 1, 4.0, 0, {}, 0, 1},
      {"size, nominal length", KC_TOLKIND_SIZE, 1, 14.0, 0, {}, 1, 0},
      {"size, direction across", KC_TOLKIND_SIZE, 1, 7.0, 1, {0, 1, 0}, 0, 1},
      {"size, nothing", KC_TOLKIND_SIZE, 0, 0.0, 0, {}, 0, 0},
      {"geometric without direction", KC_TOLKIND_GEOMETRIC, 0, 0.0, 0, {}, 1, 1},
      {"plus/minus without direction", KC_TOLKIND_PLUSMINUS, 0, 0.0, 0, {}, 0, 0},
      {"plus/minus along the length", KC_TOLKIND_PLUSMINUS, 0, 0.0, 1, {1, 0, 0}, 1, 0},
  };
  for (const Case &c : cases) {
    Kc_Tolerance t{};
    t.kind = c.kind;
    t.use_callout = 1;
    t.feature = eh;
    t.sz.has_nominal = c.has_nominal;
    t.sz.nominal = c.nominal;
    t.sz.has_direction = c.has_direction;
    t.sz.direction = c.direction;
    // The direction is stored for both tolerance kinds; the kind of the row decides which copy is
    // read.
    t.pm.has_direction = c.has_direction;
    t.pm.direction = c.direction;
    int length = -1, width = -1;
    ASSERT_EQ(0, kc_elhol_get_zone_axes(eh, &t, &length, &width)) << c.name << " " << Errors();
    EXPECT_EQ(c.along_length, length) << c.name;
    EXPECT_EQ(c.along_width, width) << c.name;
  }
}

// Resizing an elongated hole moves only its flat sides and the points on
// them; the round ends keep their radius and axes.
TEST_F(FeatureTypes, ElongatedHoleResizeMovesTheFlatSidesOnly) {
  Kc_Feature *eh = Feature({Plane(0, 2, 0, 0, -1, 0), Plane(0, -2, 0, 0, 1, 0), Cyl(0, 0, -1, 0, 0, 1, 2, 0),
                            Cyl(10, 0, -1, 10, 0, 1, 2, 0)},
                           {}, KC_FT_ELONGATED_HOLE);
  AddPoint(eh, 3, 2, 0);
  AddPoint(eh, 6, -2, 0);
  AddPoint(eh, 5, 0, 0);
  ASSERT_EQ(0, kc_szfet_set_size(eh, 6.0)) << Errors();
  Kc_Plane a, b, mid;
  double w = 0.0;
  ASSERT_EQ(0, kc_elhol_get_side_plane(eh, &a, &b, &mid, &w)) << Errors();
  EXPECT_NEAR(6.0, w, 1e-9);
  EXPECT_NEAR(0.0, mid.point.y, 1e-9) << "the mid-plane stays";
  EXPECT_NEAR(3.0, std::fabs(a.point.y), 1e-9);
  EXPECT_NEAR(3.0, std::fabs(b.point.y), 1e-9);
  const double want_y[3] = {3.0, -3.0, 0.0};
  for (int i = 0; i < 3; ++i) {
    Kc_ModelPoint m;
    ASSERT_EQ(0, kc_mptls_get(&eh->modeling_points, i, &m));
    EXPECT_NEAR(want_y[i], m.location.y, 1e-9) << "modeling point " << i;
  }
  // Indexes 2 and 3 are the cylinders, in the order given when the feature was built. The
  // comparison is exact, because these values must not be recalculated at all.
  for (int i = 2; i < 4; ++i) {
    void *p = nullptr;
    ASSERT_EQ(0, kc_ptrls_get(&eh->surfaces, i, &p));
    const Kc_Surface *c = static_cast<Kc_Surface *>(p);
    EXPECT_EQ(2.0, c->r1) << "end " << i - 2 << " keeps its radius";
    EXPECT_EQ(i == 2 ? 0.0 : 10.0, c->p1.x) << "end " << i - 2 << " keeps its axis";
  }
}


// The source of the frame changes in three stages on one feature: first the surface alone, then
// the surface with its origin centred on the points, and last the axes of the frame that locates
// it. That frame's own origin of -50 must not show up in the result.
TEST_F(FeatureTypes, GeneralSurfaceFrameFromTheFirstSurfaceOrTheLocatingFrame) {
  Kc_Feature *gs = Feature({Plane(1, 1, 3, 0, 0, 1), Cyl(0, 0, 0, 0, 0, 1, 1, 0)}, {}, KC_FT_GENERAL_SURFACE);
  Kc_RefFrame fr;
  ASSERT_EQ(0, kc_gsfet_get_frame(gs, &fr)) << Errors();
  EXPECT_NEAR(1.0, std::fabs(fr.z_axis.k), 1e-9) << "the first surface's normal";
  EXPECT_NEAR(3.0, fr.origin.z, 1e-9) << "on the first surface without modeling points";
  Square(gs, 10, 20, 3);
  ASSERT_EQ(0, kc_gsfet_get_frame(gs, &fr)) << Errors();
  EXPECT_NEAR(10.0, fr.origin.x, 1e-9) << "centred on the modeling points";
  EXPECT_NEAR(20.0, fr.origin.y, 1e-9);

  // Located by a frame with Z along world X: its axes, the origin centred in them.
  Kc_Drf drf{};
  drf.frame.x_axis = {0, 1, 0};
  drf.frame.y_axis = {0, 0, 1};
  drf.frame.z_axis = {1, 0, 0};
  drf.frame.origin = {-50, -50, -50};
  Kc_Tolerance tol{};
  tol.kind = KC_TOLKIND_GEOMETRIC;
  tol.type = KC_TT_POSITION;
  tol.use_callout = 1;
  tol.feature = gs;
  tol.geo.upper.drf = &drf;
  // Feature() builds fixtures, and those have no locating frame; the record kind has to change
  // before the tolerance can take effect. The tolerance list is set up here because Feature() does
  // not do it.
  gs->record_kind = KC_FEAT_FUNCTIONAL;
  kc_ptrls_init(&gs->applied_tolerances, 0);
  kc_ptrls_add(&gs->applied_tolerances, &tol);
  const int rc = kc_gsfet_get_frame(gs, &fr);
  // The list points to the local tolerance, while the feature lives on until TearDown. It is
  // therefore freed before an ASSERT can leave the test, with the return code saved first.
  kc_ptrls_free(&gs->applied_tolerances);
  ASSERT_EQ(0, rc) << Errors();
  EXPECT_NEAR(1.0, fr.z_axis.i, 1e-9);
  EXPECT_NEAR(1.0, fr.x_axis.j, 1e-9);
  EXPECT_NEAR(10.0, fr.origin.x, 1e-9);
  EXPECT_NEAR(20.0, fr.origin.y, 1e-9);
  EXPECT_NEAR(3.0, fr.origin.z, 1e-9);
}

// The first member alone sets Z, so the hole along X wins over the plane's normal. The origin
// follows points added after the first call, which shows that the frame is worked out anew each
// time.
TEST_F(FeatureTypes, ComplexFeatureFrameFollowsItsFirstMember) {
  Kc_Feature *hole = Feature({Cyl(0, 0, 0, 10, 0, 0, 1, 0)}, {}, KC_FT_HOLE);
  Kc_Feature *plane = Feature({Plane(0, 0, 5, 0, 0, 1)}, {}, KC_FT_PLANE);
  Kc_Feature *cx = Feature({}, {hole, plane}, KC_FT_COMPLEX);
  Kc_RefFrame fr;
  ASSERT_EQ(0, kc_cxfet_get_frame(cx, &fr)) << Errors();
  EXPECT_NEAR(1.0, std::fabs(fr.z_axis.i), 1e-9) << "the hole's axis";
  // Its own modeling points, not the member's, centre the origin: a square
  // across the axis, around (4, 7, 9).
  for (auto [dy, dz] : {std::pair{-2.0, -2.0}, {2.0, 2.0}, {2.0, -2.0}, {-2.0, 2.0}}) AddPoint(cx, 4, 7 + dy, 9 + dz);
  // Far away on purpose: if points of members were counted too, the origin would shift from x=4
  // towards 100.
  AddPoint(hole, 100, 0, 0);
  ASSERT_EQ(0, kc_cxfet_get_frame(cx, &fr)) << Errors();
  EXPECT_NEAR(4.0, fr.origin.x, 1e-9);
  EXPECT_NEAR(7.0, fr.origin.y, 1e-9);
  EXPECT_NEAR(9.0, fr.origin.z, 1e-9);
  // The X axis is a world axis projected across Z.
  EXPECT_NEAR(0.0, fr.x_axis.i, 1e-9);
  // For a unit vector the two parts add up to 1 only when it lies along one of the axes, so this
  // rejects an X axis at an angle between Y and Z.
  EXPECT_NEAR(1.0, std::fabs(fr.x_axis.j) + std::fabs(fr.x_axis.k), 1e-9);

  Kc_Feature *none = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_COMPLEX);
  EXPECT_EQ(1, kc_cxfet_get_frame(none, &fr)) << "a complex feature needs a member";
  EXPECT_NE(std::string::npos, Errors().find(std::to_string(KC_ERR_INVALID))) << "the list access fails";
}

// The centres are chosen away from that of the first member, which is (0,0,5) in both patterns.
// The coaxial holes reach from z=0 to 30 with centre 15, and the parallel ones stand at x=0 and
// x=10 with centre 5, so a frame centred on its first member would fail.
TEST_F(FeatureTypes, PatternFramesTakeTheFirstMemberAndCentreOnThePattern) {
  auto hole = [&](double x, double y) { return Feature({Cyl(x, y, 0, x, y, 10, 1, 0)}, {}, KC_FT_HOLE); };
  Kc_Feature *coax = Feature({}, {hole(0, 0), Feature({Cyl(0, 0, 20, 0, 0, 30, 1, 0)}, {}, KC_FT_HOLE)},
                             KC_FT_COAXIAL_PATTERN);
  Kc_Feature *par = Feature({}, {hole(0, 0), hole(10, 0)}, KC_FT_PARALLEL_AXIAL_PATTERN);
  struct Row {
    const char *name;
    Kc_Feature *f;
    int (*frame)(Kc_Feature *, Kc_RefFrame *);
    Kc_Point centre;
  } rows[] = {
      {"coaxial", coax, kc_coxpt_get_frame, {0, 0, 15}},
      {"parallel", par, kc_paxpt_get_frame, {5, 0, 5}},
  };
  for (Row &r : rows) {
    Square(r.f, r.centre.x, r.centre.y, r.centre.z);
    Kc_RefFrame fr;
    ASSERT_EQ(0, r.frame(r.f, &fr)) << r.name << " " << Errors();
    EXPECT_NEAR(1.0, std::fabs(fr.z_axis.k), 1e-9) << r.name << ": the first member's axis";
    EXPECT_NEAR(r.centre.x, fr.origin.x, 1e-9) << r.name;
    EXPECT_NEAR(r.centre.y, fr.origin.y, 1e-9) << r.name;
    EXPECT_NEAR(r.centre.z, fr.origin.z, 1e-9) << r.name;
  }
  // A spoke's frame stands on its centre, Z normal to the spoke plane.
  Kc_Feature *spoke = Feature({}, {Feature({Cyl(1, 1, 0, 5, 1, 0, 1, 0)}, {}, KC_FT_HOLE),
                                   Feature({Cyl(0, 2, 0, 0, 6, 0, 1, 0)}, {}, KC_FT_HOLE)},
                              KC_FT_SPOKE_PATTERN);
  Kc_RefFrame fr;
  // The spoke has no modeling points, so its origin comes from where the axes y=1 and x=0 meet.
  ASSERT_EQ(0, kc_spkpt_get_frame(spoke, &fr)) << Errors();
  EXPECT_NEAR(1.0, std::fabs(fr.z_axis.k), 1e-9);
  EXPECT_NEAR(0.0, fr.origin.x, 1e-9);
  EXPECT_NEAR(1.0, fr.origin.y, 1e-9);
  EXPECT_NEAR(0.0, fr.origin.z, 1e-9);
}

// The console printouts carry the description's lines after an empty one.
TEST_F(FeatureTypes, FixturePrintoutsOnTheConsole) {
  Kc_Feature *basis = Feature({Plane(0, 0, 0, 0, 0, 1)}, {}, KC_FT_PLANE);
  Kc_Feature *ball = nullptr;
  const Kc_Point p{1, 2, 3};
  const Kc_Vector n{0, 0, 2};
  ASSERT_EQ(0, kc_fixft_create_from_points(&ball, &p, &n, basis)) << Errors();
  testing::internal::CaptureStdout();
  const int short_rc = kc_fixft_print(ball);
  // Pushes text buffered by the C library into the capture before it is read.
  std::fflush(stdout);
  const std::string brief = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  const int full_rc = kc_fixft_print_full(ball);
  std::fflush(stdout);
  const std::string full = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, short_rc);
  EXPECT_EQ(0, full_rc);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(0, brief.rfind("\nFixture Feature Fixture\n-----------------------\n", 0)) << brief;
  EXPECT_NE(std::string::npos, brief.find("\n    Type: Ball\n")) << brief;
  EXPECT_NE(std::string::npos, brief.find("\n    Basis Feature: F\n")) << brief;
  EXPECT_EQ(std::string::npos, brief.find("Surfaces:")) << "the short form lists no parts";
  EXPECT_EQ(0, full.rfind(brief, 0)) << "the full form starts with the short one\n" << full;
  // The modeling point is the contact point (1,2,3), and its normal of -1 appears behind a fixed
  // plus sign, as "+-1.00k".
  for (const char *line : {"Surfaces: 1 identified", "Feature Points: 0 identified", "Modeling Points: 1 identified",
                           "\n      1.00,2.00,3.00 (", "j+-1.00k)  \n", "Subfeatures: 0 identified"})
    EXPECT_NE(std::string::npos, full.find(line)) << "missing \"" << line << "\" in\n" << full;
  EXPECT_EQ(std::string::npos, full.find("Name:")) << "a blank name is not shown";
  EXPECT_EQ(0, kc_fixft_free(ball));
}

}  // namespace
