// Position: controlled degrees of freedom, classification, zone direction
// and the rules each standard runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kc_line.h"
#include "kc_plane.h"
#include "kc_posit.h"
#include "kcrules_support.h"

namespace kcrules_posit_test {

namespace {

using kcrules::DrainErrorCodes;
using kcrules::ElongatedHoleShape;
using kcrules::Fired;
using Rig = kcrules::FullRig;
using kcrules::RulesTest;
using Ids = std::vector<long>;

// Turns the degree values below into the radians that std::sin and std::cos expect.
constexpr double kPi = 3.14159265358979323846;
// The two translations and two rotations across Z; Tz and Rz stay free. The rows expect this mask
// for a diametral zone on a Hole, Plane or Elongated Hole.
constexpr unsigned int kAcross = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;

// Each row sets one upper segment and one feature type, then compares the whole mask word, so an
// extra degree of freedom fails a row just as a missing one does.
TEST_F(RulesTest, Position_ControlledMaskPerZoneAndType) {
  // Equal to no other mask expected in the table, so the three pattern rows can pass only if the
  // result comes from the feature's own degrees of freedom.
  const unsigned int kOwn = KC_DOF_TX | KC_DOF_RZ;  // the pattern's own DOF in this test
  struct Row {
    const char *edge;
    int shape, type, has_direction;
    // Only the direction counts, not its length: {3, 0, 0} must give the mask of a unit X vector.
    // The 30 degree row is about {0.5, 0, 0.866}; it lies along neither X nor Z, and Y is the only
    // axis square to it, so RY alone remains.
    Kc_Vector direction;
    unsigned int mask;
  } rows[] = {
      {"diametral on a Hole", KC_ZONE_DIAMETRAL, KC_FT_HOLE, 0, {}, kAcross},
      {"diametral on a Plane", KC_ZONE_DIAMETRAL, KC_FT_PLANE, 0, {}, kAcross},
      {"diametral on an Elongated Hole", KC_ZONE_DIAMETRAL, KC_FT_ELONGATED_HOLE, 0, {}, kAcross},
      {"diametral on a Ball", KC_ZONE_DIAMETRAL, KC_FT_BALL, 0, {}, KC_DOF_TRANSLATIONS},
      {"diametral on a Socket", KC_ZONE_DIAMETRAL, KC_FT_SOCKET, 0, {}, KC_DOF_TRANSLATIONS},
      {"diametral on a Parallel Axial Pattern", KC_ZONE_DIAMETRAL, KC_FT_PARALLEL_AXIAL_PATTERN, 0, {}, kOwn},
      {"diametral on a Mutually Perpendicular Plane Pattern", KC_ZONE_DIAMETRAL, KC_FT_PERP_PLANE_PATTERN, 0, {},
       kOwn},
      {"diametral on an Elongated Hole Pattern", KC_ZONE_DIAMETRAL, KC_FT_ELONGATED_HOLE_PATTERN, 0, {}, kOwn},
      {"non-diametral along Z", KC_ZONE_NON_DIAMETRAL, KC_FT_PLANE, 1, {0, 0, 1},
       KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY},
      {"non-diametral along X", KC_ZONE_NON_DIAMETRAL, KC_FT_HOLE, 1, {3, 0, 0}, KC_DOF_TX | KC_DOF_RY | KC_DOF_RZ},
      {"non-diametral 30 degrees off every axis", KC_ZONE_NON_DIAMETRAL, KC_FT_HOLE, 1,
       {std::sin(30 * kPi / 180), 0, std::cos(30 * kPi / 180)}, KC_DOF_RY},
      {"non-diametral, no direction, Hole", KC_ZONE_NON_DIAMETRAL, KC_FT_HOLE, 0, {}, 0},
      {"non-diametral, no direction, Elongated Hole", KC_ZONE_NON_DIAMETRAL, KC_FT_ELONGATED_HOLE, 0, {},
       KC_DOF_TX | KC_DOF_TZ | KC_DOF_ROTATIONS},
      {"non-diametral, no direction, Elongated Hole Pattern", KC_ZONE_NON_DIAMETRAL, KC_FT_ELONGATED_HOLE_PATTERN,
       0, {}, KC_DOF_TX | KC_DOF_TZ | KC_DOF_ROTATIONS},
      {"non-diametral, no direction, General Surface", KC_ZONE_NON_DIAMETRAL, KC_FT_GENERAL_SURFACE, 0, {},
       KC_DOF_ALL},
      {"spherical on a Hole", KC_ZONE_SPHERICAL, KC_FT_HOLE, 0, {}, KC_DOF_TRANSLATIONS},
      {"unknown shape", 7, KC_FT_BALL, 0, {}, 0},
  };
  for (const Row &row : rows) {
    Rig rig(KC_TT_POSITION, row.type);
    // Set for the single features too, which shows that their masks do not depend on this value.
    rig.feature.dof.word = kOwn;
    rig.Upper().shape = row.shape;
    rig.Upper().has_direction = row.has_direction;
    rig.Upper().direction = row.direction;
    // Starts full so that the rows expecting 0 prove the function wrote its result instead of
    // leaving the argument alone.
    Kc_DofMask mask{KC_DOF_ALL};
    // ASSERT leaves the whole test at the first failing call, since the mask would mean nothing;
    // the EXPECT below lets the remaining rows run.
    ASSERT_EQ(0, kc_posit_get_dof_mask(&rig.tol, &mask)) << row.edge;
    EXPECT_EQ(row.mask, mask.word) << row.edge;
  }
}

// The outcome follows from the bits that frame, feature and controlled mask have in common. With a
// frame of rotations only, kAcross leaves RX and RY, which gives orientation 1 and no location.
// With all three open, TX and TY remain as well, which gives location 1 and orientation 2.
TEST_F(RulesTest, Position_ClassifiesByWhatFrameFeatureAndZoneControlTogether) {
  struct Row {
    const char *edge;
    // Kept apart from drf_dof because a missing frame and a frame with an empty mask are two
    // different inputs, although both end as form only.
    int has_drf;
    unsigned int drf_dof, feature_dof, controlled;
    // In these rows orientation is 2 beside a location and 1 on its own; form is 1 just where the
    // three masks share nothing, and surface goes with location.
    int location, orientation, form, surface;
  } rows[] = {
      {"no DRF", 0, 0, KC_DOF_ALL, kAcross, 0, 0, 1, 0},
      {"translations in common", 1, KC_DOF_ALL, KC_DOF_ALL, kAcross, 1, 2, 0, 1},
      {"frame holds rotations only", 1, KC_DOF_ROTATIONS, KC_DOF_ALL, kAcross, 0, 1, 0, 0},
      {"feature frees the translations", 1, KC_DOF_ALL, KC_DOF_ROTATIONS, kAcross, 0, 1, 0, 0},
      {"nothing controlled", 1, KC_DOF_ALL, KC_DOF_ALL, 0, 0, 0, 1, 0},
      {"DRF without datums decides by its mask", 1, 0, KC_DOF_ALL, kAcross, 0, 0, 1, 0},
  };
  for (const Row &row : rows) {
    Rig rig(KC_TT_POSITION, KC_FT_HOLE);
    // Frame(0) is called only for rows with a frame, so the first row runs on a rig that was never
    // given one.
    if (row.has_drf) rig.Frame(0)->dof.word = row.drf_dof;
    rig.feature.dof.word = row.feature_dof;
    rig.tol.controlled_dof.word = row.controlled;
    // No row expects -1, so an output the function forgets to set fails its comparison.
    int loc = -1, ori = -1, form = -1, size = -1, surface = -1;
    ASSERT_EQ(0, kc_posit_classify(&rig.tol, &loc, &ori, &form, &size, &surface)) << row.edge;
    EXPECT_EQ(row.location, loc) << row.edge;
    EXPECT_EQ(row.orientation, ori) << row.edge;
    EXPECT_EQ(row.form, form) << row.edge;
    // Size has no column in the table because it must be 0 whatever the masks are.
    EXPECT_EQ(0, size) << row.edge;
    EXPECT_EQ(row.surface, surface) << row.edge;
  }
}

// Takes two points on the line, not a point and a direction; the collinear datum, for instance,
// runs from z = 2 to z = 8.
Kc_Line Line(double x1, double y1, double z1, double x2, double y2, double z2) {
  return Kc_Line{{x1, y1, z1}, {x2, y2, z2}};
}

// The zone direction of a hole along Z (P1 at the origin) from its DRF levels.
// A datum axis or plane through the hole's axis gives no direction (no error).
TEST_F(RulesTest, Position_ZoneDirectionFromTheLocatingDatum) {
  // Used for a plane normal of about {0.996, 0, 0.087} and for an axis leaning by the same angle.
  // Both pass through P1, so they still count as parallel to the hole and, having no offset from
  // it, give no direction.
  const double t = 5 * kPi / 180;  // within the angle epsilon
  // One datum level as the rows state it. The kind tells which of the three geometries matters;
  // the others stay zero.
  struct Level {
    int kind;
    Kc_Point point;
    Kc_Line line;
    Kc_Plane plane;
  };
  // Fills the secondary column of rows in which the primary alone decides.
  const Level none{KC_VG_NONE, {}, {}, {}};
  struct Row {
    const char *edge;
    // Two levels can cancel each other: a parallel axis and an off-axis point each locate the
    // hole, but together they leave no single direction. A primary plane normal to the hole gives
    // none, so there the secondary decides.
    Level primary, secondary;
    // Only the kind is set, without geometry. A point here suppresses the direction that the
    // primary plane would give, while KC_VG_OTHER leaves {5, 0, 0} standing.
    int tertiary_kind;
    int has;
    // The offset from the hole's axis to the datum, not scaled to unit length. The point {3, 4, 5}
    // gives {3, 4, 0}: its Z part runs along the hole and drops out.
    Kc_Vector direction;
  } rows[] = {
      {"plane primary parallel to the axis", {KC_VG_PLANE, {}, {}, {{5, 0, 0}, {1, 0, 0}}}, none, 0, 1, {5, 0, 0}},
      {"plane primary holding the axis", {KC_VG_PLANE, {}, {}, {{0, 3, 0}, {1, 0, 0}}}, none, 0, 0, {}},
      {"plane primary tilted through P1", {KC_VG_PLANE, {}, {}, {{0, 0, 0}, {std::cos(t), 0, std::sin(t)}}}, none,
       0, 0, {}},
      {"plane primary normal to the axis", {KC_VG_PLANE, {}, {}, {{0, 0, -4}, {0, 0, 1}}}, none, 0, 0, {}},
      {"axis primary parallel, 10 away", {KC_VG_AXIS, {}, Line(10, 0, 0, 10, 0, 10), {}}, none, 0, 1, {10, 0, 0}},
      {"axis primary collinear", {KC_VG_AXIS, {}, Line(0, 0, 2, 0, 0, 8), {}}, none, 0, 0, {}},
      {"axis primary tilted through P1", {KC_VG_AXIS, {}, Line(0, 0, 0, 10 * std::sin(t), 0, 10 * std::cos(t)), {}},
       none, 0, 0, {}},
      {"axis primary across the axis", {KC_VG_AXIS, {}, Line(5, 0, 0, 5, 10, 0), {}}, none, 0, 0, {}},
      {"point primary off the axis", {KC_VG_POINT, {3, 4, 5}, {}, {}}, none, 0, 1, {3, 4, 0}},
      {"point primary on the axis", {KC_VG_POINT, {0, 0, 5}, {}, {}}, none, 0, 0, {}},
      {"axis primary parallel and point secondary off the axis",
       {KC_VG_AXIS, {}, Line(10, 0, 0, 10, 0, 10), {}}, {KC_VG_POINT, {0, 2, 1}, {}, {}}, 0, 0, {}},
      {"secondary alone locates", {KC_VG_PLANE, {}, {}, {{0, 0, -4}, {0, 0, 1}}},
       {KC_VG_PLANE, {}, {}, {{0, -2, 0}, {0, 1, 0}}}, 0, 1, {0, -2, 0}},
      {"usable tertiary gives none", {KC_VG_PLANE, {}, {}, {{5, 0, 0}, {1, 0, 0}}}, none, KC_VG_POINT, 0, {}},
      {"unresolved tertiary does not count", {KC_VG_PLANE, {}, {}, {{5, 0, 0}, {1, 0, 0}}}, none, KC_VG_OTHER, 1,
       {5, 0, 0}},
      {"V-block primary gives none", {KC_VG_VBLOCK, {}, Line(10, 0, 0, 10, 0, 10), {}}, none, 0, 0, {}},
  };
  // Starts at the origin, so the expected offsets can be read straight from the datum coordinates.
  const Kc_Line axis = Line(0, 0, 0, 0, 0, 10);
  for (const Row &row : rows) {
    Rig rig(KC_TT_POSITION, KC_FT_HOLE);
    Kc_Drf *drf = rig.Frame(0);
    // Pointers into the rig's own frame, so the copies below change what the function under test
    // will read.
    Kc_DrfLevel *levels[2] = {&drf->primary, &drf->secondary};
    const Level *given[2] = {&row.primary, &row.secondary};
    // All three geometries are copied whatever the kind, so nothing the rig put there can stay
    // behind and influence a row.
    for (int i = 0; i < 2; ++i) {
      levels[i]->kind = given[i]->kind;
      levels[i]->point = given[i]->point;
      levels[i]->line = given[i]->line;
      levels[i]->plane = given[i]->plane;
    }
    drf->tertiary.kind = row.tertiary_kind;
    // Matches no expected direction, so reporting a direction without writing it fails the checks
    // below.
    Kc_Vector dir{7, 7, 7};
    int has = -1;
    ASSERT_EQ(0, kc_posit_zone_from_axis(&axis, drf, &dir, &has)) << row.edge;
    EXPECT_EQ(row.has, has) << row.edge;
    // Without a direction the content of dir is left open; callers have to look at the flag first.
    if (row.has) {
      EXPECT_NEAR(row.direction.i, dir.i, 1e-9) << row.edge;
      EXPECT_NEAR(row.direction.j, dir.j, 1e-9) << row.edge;
      EXPECT_NEAR(row.direction.k, dir.k, 1e-9) << row.edge;
    }
    EXPECT_TRUE(DrainErrorCodes().empty()) << row.edge;
  }
}

// The rig's Plane faces +Z; its Hole runs along X from the origin.
TEST_F(RulesTest, Position_ZonePreparation) {
  struct Row {
    const char *edge;
    // With drf set to 0 the feature gets no frame at all; tertiary_kind is then not used.
    int type, shape, drf, tertiary_kind;
    int has;
    Kc_Vector direction;
  } rows[] = {
      {"diametral zone", KC_FT_HOLE, KC_ZONE_DIAMETRAL, 1, 0, 0, {}},
      {"Elongated Hole", KC_FT_ELONGATED_HOLE, KC_ZONE_NON_DIAMETRAL, 1, 0, 0, {}},
      {"Ball has no plane or axis", KC_FT_BALL, KC_ZONE_NON_DIAMETRAL, 1, 0, 0, {}},
      {"Hole without DRF", KC_FT_HOLE, KC_ZONE_NON_DIAMETRAL, 0, 0, 0, {}},
      {"Hole with a usable tertiary", KC_FT_HOLE, KC_ZONE_NON_DIAMETRAL, 1, KC_VG_PLANE, 0, {}},
      {"Hole located by a plane below it", KC_FT_HOLE, KC_ZONE_NON_DIAMETRAL, 1, 0, 1, {0, 0, -5}},
      {"Plane", KC_FT_PLANE, KC_ZONE_NON_DIAMETRAL, 0, 0, 1, {0, 0, 1}},
      {"Slot", KC_FT_SLOT, KC_ZONE_NON_DIAMETRAL, 0, 0, 1, {0, 0, 1}},
  };
  for (const Row &row : rows) {
    Rig rig(KC_TT_POSITION, row.type);
    // The shape decides before the datums do: the diametral row has the same Hole and locating
    // plane as the row that yields {0, 0, -5}, yet gives no direction.
    rig.Upper().shape = row.shape;
    // The Plane and Slot rows skip this block, so their {0, 0, 1} can come only from the feature
    // itself. The Hole needs a datum to be located from.
    if (row.drf) {
      Kc_Drf *drf = rig.Frame(0);
      drf->tertiary.kind = row.tertiary_kind;
      drf->primary.kind = KC_VG_PLANE;
      // The hole's axis lies at z = 0 and this plane at z = -5, parallel to it, hence the offset
      // {0, 0, -5}. With a plane as tertiary kind the same primary must give nothing.
      drf->primary.plane = Kc_Plane{{0, 0, -5}, {0, 0, 1}};
    }
    Kc_Vector dir{7, 7, 7};
    int has = -1;
    ASSERT_EQ(0, kc_posit_prepare_zone(&rig.tol, &dir, &has)) << row.edge;
    EXPECT_EQ(row.has, has) << row.edge;
    if (row.has) {
      EXPECT_NEAR(row.direction.i, dir.i, 1e-9) << row.edge;
      EXPECT_NEAR(row.direction.j, dir.j, 1e-9) << row.edge;
      EXPECT_NEAR(row.direction.k, dir.k, 1e-9) << row.edge;
    }
    // Having no direction is an ordinary answer: the call returns 0, clears the flag and leaves no
    // error code behind.
    EXPECT_TRUE(DrainErrorCodes().empty()) << row.edge;
  }
}

TEST_F(RulesTest, Position_PatternTakesItsFirstMemberForTheZone) {
  Rig rig(KC_TT_POSITION, KC_FT_PARALLEL_AXIAL_PATTERN);
  Kc_Feature member{};
  // The member's type is what counts here; an Elongated Hole gives no direction in the test above
  // either.
  member.type = KC_FT_ELONGATED_HOLE;
  kc_ptrls_init(&rig.feature.subfeatures, 0);
  // The list holds the address of a local variable, so it must not be used after this test
  // returns.
  kc_ptrls_add(&rig.feature.subfeatures, &member);
  rig.Frame(0);
  Kc_Vector dir{};
  int has = -1;
  EXPECT_EQ(0, kc_posit_prepare_zone(&rig.tol, &dir, &has));
  EXPECT_EQ(0, has) << "an elongated-hole member gives no direction";
  // Releases the list's storage by hand, because the rig does not free its subfeature list.
  kc_ptrls_free(&rig.feature.subfeatures);
}

// A diametral Position at MMC on a Hole with a size tolerance, located by A
// and B; a composite frame states its simultaneous requirement. No rule fires.
void Baseline(Rig &r) {
  // The MMC modifiers below depend on this: a case that clears the applied tolerances fires 10509
  // under all three standards.
  kcrules::GiveSizeTolerance(r.feature, r.size_tol);
  r.tol.geo.standard_modifiers[15] = 1;  // "Simultaneous Requirement"
  // The lower segment is prepared too, although it is not read until a case makes the frame
  // composite. Such a case then differs from a clean one only in what it changes itself.
  r.Upper().shape = r.Lower().shape = KC_ZONE_DIAMETRAL;
  r.Upper().modifier.value = r.Lower().modifier.value = KC_MOD_MMC;
  // The arguments are the frame (0 upper, 1 lower), the level counted from 1, and the index of the
  // datum, with A at 0 and B at 1.
  r.Reference(0, 1, 0);
  r.Reference(0, 2, 1);
  // The cases on contacts and targets rely on A being a plane; one that needs a plane as secondary
  // has to replace the axis kind set for B.
  r.drf[0].primary.kind = KC_VG_PLANE;
  r.drf[0].secondary.kind = KC_VG_AXIS;
}

// A composite frame whose lower segment references A only, at half the size.
void Composite(Rig &r) {
  // Calls the rig's member function, which makes the frame composite but leaves the lower segment
  // without datums. Cases that want that state, or another primary, call the member directly.
  r.Composite();
  r.Reference(1, 1, 0);
}

// Datum B (the secondary) made by one datum feature of the type, referenced
// with the modifier; the feature lives as long as the test program.
void DatumFeature(Rig &r, int type, int modifier, bool size_tolerance) {
  // Eight slots are used in turn, because the datum keeps the address of the feature after this
  // call returns. The ninth call takes slot 0 again, so no more than eight of these features can
  // be in use at once.
  static Kc_Feature features[8]{};
  static Kc_Tolerance size_tols[8]{};
  static int next = 0;
  Kc_Feature &f = features[next];
  Kc_Tolerance &t = size_tols[next];
  next = (next + 1) % 8;
  // Has to come before the reset, which would lose the pointer to the storage from the slot's last
  // use. On the first round it sees a list that is still all zero.
  kc_ptrls_free(&f.applied_tolerances);
  f = Kc_Feature{};
  f.type = type;
  // Needed before a size tolerance is given, as that is kept in this list.
  kc_ptrls_init(&f.applied_tolerances, 0);
  if (size_tolerance) kcrules::GiveSizeTolerance(f, t);
  kc_ptrls_add(&r.datum[1].features, &f);
  // Changes the latest reference at the upper frame's secondary level, so Baseline must have added
  // B first; back() on an empty container is undefined.
  r.mods[0][1].back().value = modifier;
}

// One change to the clean baseline and the rules it must fire under each standard.
struct Case {
  const char *edge;
  std::function<void(Rig &)> build;  // after the baseline
  // Compared as whole vectors, so number and order matter too. A repeated primary datum with no
  // datums in the lower segment gives 10000, 10004, 10020 under ANSI82 but 10004, 10000, 10025
  // under ISO.
  Ids ansi82, ansi94, iso;
};

const Kc_Point kOrigin{0, 0, 0};
// Three distinct points that still span only a line, at x = 0, 5 and 10; as primary contacts they
// fire 10530.
const Kc_Point kOnXAxis[3] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
// The three lists differ only in length, which is what the target rules count. A list object at
// namespace scope keeps its backing array for the whole program, so passing it by value is fine.
const std::initializer_list<int> kTwoPoints = {KC_DTRGT_POINT, KC_DTRGT_POINT};
const std::initializer_list<int> kThreePoints = {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT};
const std::initializer_list<int> kFourPoints = {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT};

// A zone that is not diametral, with the direction.
void ZoneAlong(Rig &r, Kc_Vector direction) {
  // Shape and flag are set together, because a zone of this shape without a direction can fire
  // 10571 and would blur the case being tested.
  r.Upper().shape = KC_ZONE_NON_DIAMETRAL;
  r.Upper().has_direction = 1;
  r.Upper().direction = direction;
}

// The toleranced feature made that elongated hole.
void ElongatedHole(Rig &r, Kc_Vector direction) {
  // The shape has its length along X and its width along Y, as the cases use it: {1, 0, 0} and {0,
  // 1, 0} are accepted, while {0, 0, 1} fires 10851.
  ElongatedHoleShape(&r.feature.surfaces);
  r.feature.type = KC_FT_ELONGATED_HOLE;
  ZoneAlong(r, direction);
}

// The toleranced feature made a pattern whose first member is that
// elongated hole; the member and its list live as long as the program.
void ElongatedHolePattern(Rig &r, Kc_Vector direction) {
  // Static because the list stores its address; this also lets the lambda below use it without a
  // capture.
  static Kc_Feature member{};
  // The lambda runs on the first call only. Later calls reuse the finished list instead of adding
  // the member again.
  static const Kc_PtrList members = [] {
    member.record_kind = KC_FEAT_FUNCTIONAL;
    member.type = KC_FT_ELONGATED_HOLE;
    kc_ptrls_init(&member.surfaces, 0);
    kc_ptrls_init(&member.members, 0);
    ElongatedHoleShape(&member.surfaces);
    Kc_PtrList l{};
    kc_ptrls_init(&l, 0);
    kc_ptrls_add(&l, &member);
    return l;
  }();
  r.feature.type = KC_FT_ELONGATED_HOLE_PATTERN;
  // Copies the list structure but not its elements, so rigs built here share one storage. A case
  // must not add to this list or free it through the rig.
  r.feature.subfeatures = members;  // the rig never frees its subfeature list
  ZoneAlong(r, direction);
}

// The Position itself among the feature's applied tolerances, where the
// boundary check looks for it.
void Applied(Rig &r) { kc_ptrls_add(&r.feature.applied_tolerances, &r.tol); }

const std::vector<Case> &Cases() {
  // Only its address matters: the same object is entered as a member of the feature and as a
  // collected feature of the datum. It is static, so the lambdas reach it without capturing.
  static Kc_Feature member{};
  // Built once, on the first call. The lambdas run later and several times, so they must set up
  // everything they need on the rig they are given.
  static const std::vector<Case> cases = {
      {"clean frame", [](Rig &) {}, {}, {}, {}},
      {"no DRF", [](Rig &r) { r.Upper().drf = nullptr; }, {10000}, {10000}, {10000}},
      {"composite, lower on the primary only", Composite, {}, {}, {}},
      {"composite, lower repeats primary and secondary",
       [](Rig &r) {
         Composite(r);
         // Repeats A and B exactly as in the upper segment: ANSI94 accepts this, while ANSI82
         // fires 10020 and ISO 10025.
         r.Reference(1, 2, 1);
       },
       {10020}, {}, {10025}},
      {"composite, lower on another primary",
       [](Rig &r) {
         // The rig's own Composite is used because the helper would already have made A the lower
         // primary; here B has to be the first.
         r.Composite();
         r.Reference(1, 1, 1);
       },
       {10024}, {10024}, {10024}},
      {"composite, lower without DRF", [](Rig &r) { r.Composite(); }, {10000, 10020}, {10000}, {10000, 10025}},
      {"composite, lower with a tertiary datum only below the primary",
       [](Rig &r) {
         Composite(r);
         // Fills levels 1 and 3 and leaves 2 empty. The gap fires 10002 under all three standards,
         // on top of what ANSI82 and ISO say about a lower segment with more than a primary.
         r.Reference(1, 3, 2);
       },
       {10002, 10020}, {10002}, {10002, 10025}},
      {"composite, equal zone sizes",
       [](Rig &r) {
         Composite(r);
         // Equality is enough to fire 10021, so the lower zone must be strictly smaller than the
         // upper one.
         r.Lower().size_callout = r.Lower().size_stat = 0.1;
       },
       {10021}, {10021}, {10021}},
      {"composite, lower larger in statistical values only",
       [](Rig &r) {
         Composite(r);
         // Makes the statistical sizes the ones compared. The callout size stays at the smaller
         // value from Composite, so the rule fires only if size_stat is read.
         r.tol.use_callout = 0;
         r.Lower().size_stat = 0.2;
       },
       {10021}, {10021}, {10021}},
      {"composite, lower zone not diametral",
       [](Rig &r) {
         Composite(r);
         // Fires two rules: 10022 for differing from the upper shape, and 10571 because the lower
         // zone now also needs a direction that nobody set.
         r.Lower().shape = KC_ZONE_NON_DIAMETRAL;
       },
       {10022, 10571}, {10022, 10571}, {10022, 10571}},
      {"composite, lower at RFS",
       [](Rig &r) {
         Composite(r);
         // ANSI94 adds 10504 for the RFS modifier itself, as it also does for the zero size at RFS
         // below. ISO lets the difference between the segments pass.
         r.Lower().modifier.value = KC_MOD_RFS;
       },
       {10023}, {10023, 10504}, {}},
      {"composite, lower refined",
       [](Rig &r) {
         Composite(r);
         r.Lower().has_refinement = 1;
       },
       {10120}, {10120}, {10120}},
      {"composite, lower secondary unresolved",
       [](Rig &r) {
         Composite(r);
         // ISO fires nothing for the lower segment, although the same flag in the upper one gives
         // 10016.
         r.drf[1].secondary.unresolved = 1;
       },
       {10013}, {10013}, {}},
      {"lower segment of a frame that is not composite is not read",
       [](Rig &r) {
         // In the upper segment a negative size fires 10040.
         r.Lower().size_callout = -1;
         r.Lower().shape = KC_ZONE_SPHERICAL;
       },
       {}, {}, {}},
      {"datum beyond the tertiary level", [](Rig &r) { r.Reference(0, 4, 2); }, {10003}, {10003}, {10003}},
      {"primary datum again at the tertiary level", [](Rig &r) { r.Reference(0, 3, 0); }, {10004}, {10004},
       {10004}},
      {"primary datum again and no datums below",
       [](Rig &r) {
         r.Reference(0, 3, 0);
         r.Composite();
       },
       {10000, 10004, 10020}, {10000, 10004}, {10004, 10000, 10025}},
      {"secondary unresolved", [](Rig &r) { r.drf[0].secondary.unresolved = 1; }, {10013}, {10013}, {10016}},
      {"tertiary redundant", [](Rig &r) { r.drf[0].tertiary.redundant = 1; }, {10014}, {10014}, {10017}},
      {"zero size at MMC", [](Rig &r) { r.Upper().size_callout = r.Upper().size_stat = 0; }, {}, {}, {}},
      {"zero size at RFS",
       [](Rig &r) {
         r.Upper().size_callout = r.Upper().size_stat = 0;
         // The modifier makes the difference: the same zero size at MMC fires nothing.
         r.Upper().modifier.value = KC_MOD_RFS;
       },
       {10041}, {10041, 10504}, {10041}},
      {"negative size", [](Rig &r) { r.Upper().size_callout = -0.01; }, {10040}, {10040}, {10040}},
      {"refinement", [](Rig &r) { r.Upper().has_refinement = 1; }, {10120}, {10120}, {10120}},
      {"unequal zone", [](Rig &r) { r.Upper().unequal = 1; }, {10140}, {10140}, {10140}},
      {"feature establishes its secondary datum", [](Rig &r) { kc_ptrls_add(&r.datum[1].collected, &r.feature); },
       {10522}, {10522}, {10522}},
      {"feature establishes the only datum",
       [](Rig &r) {
         // Moves the upper segment to the second frame, which holds A alone; the baseline frame
         // also has B. Establishing the only datum is accepted, whereas establishing a secondary
         // one fires 10522.
         r.Upper().drf = &r.drf[1];
         r.Reference(1, 1, 0);
         r.Upper().drf = &r.drf[1];
         r.drf[1].primary.kind = KC_VG_PLANE;
         kc_ptrls_add(&r.datum[0].collected, &r.feature);
       },
       {}, {}, {}},
      {"member establishes the secondary datum",
       [](Rig &r) {
         kc_ptrls_add(&r.feature.members, &member);
         // The datum collects the member and not the feature itself, so 10523 is expected in place
         // of 10522.
         kc_ptrls_add(&r.datum[1].collected, &member);
       },
       {10523}, {10523}, {10523}},
      {"diametral zone with a direction on a Hole", [](Rig &r) { r.Upper().has_direction = 1; }, {10561}, {10561},
       {10561}},
      {"non-diametral zone without direction on a Spoke Pattern",
       [](Rig &r) {
         r.feature.type = KC_FT_SPOKE_PATTERN;
         r.Upper().shape = KC_ZONE_NON_DIAMETRAL;
       },
       {10571}, {10571}, {10571}},
      {"diametral zone on a Slot", [](Rig &r) { r.feature.type = KC_FT_SLOT; }, {10710}, {10710}, {10710}},
      {"spherical zone on a Parallel Plane Pattern",
       [](Rig &r) {
         r.feature.type = KC_FT_PARALLEL_PLANE_PATTERN;
         r.Upper().shape = KC_ZONE_SPHERICAL;
       },
       {10710}, {10710}, {10710}},
      {"diametral zone on a Plane", [](Rig &r) { r.feature.type = KC_FT_PLANE; }, {10500, 10501}, {}, {10711}},
      {"composite on a Plane",
       [](Rig &r) {
         Composite(r);
         // Under ANSI82 the composite frame fires 10503 where a single segment on a Plane fires
         // 10500; 10501 stays in both.
         r.feature.type = KC_FT_PLANE;
       },
       {10501, 10503}, {10503}, {10503, 10711}},
      {"composite without simultaneous requirement",
       [](Rig &r) {
         Composite(r);
         // The baseline sets this flag for the sake of the composite cases; without it each
         // standard fires 10506.
         r.tol.geo.standard_modifiers[15] = 0;
       },
       {10506}, {10506}, {10506}},
      {"no modifier", [](Rig &r) { r.Upper().modifier.value = KC_MOD_NONE; }, {10502}, {}, {}},
      {"MMC without a size tolerance", [](Rig &r) { kc_ptrls_clear(&r.feature.applied_tolerances); }, {10509},
       {10509}, {10509}},
      {"datum at MMC on a plane datum feature", [](Rig &r) { DatumFeature(r, KC_FT_PLANE, KC_MOD_MMC, false); },
       {10008}, {10008}, {10008}},
      {"datum at LMC on a hole datum feature without size tolerance",
       [](Rig &r) { DatumFeature(r, KC_FT_HOLE, KC_MOD_LMC, false); }, {10009}, {10009}, {10009}},
      {"datum at MMC on a hole datum feature with size tolerance",
       [](Rig &r) { DatumFeature(r, KC_FT_HOLE, KC_MOD_MMC, true); }, {}, {}, {}},
      {"datum at RFS on a hole datum feature", [](Rig &r) { DatumFeature(r, KC_FT_HOLE, KC_MOD_RFS, true); }, {},
       {10011}, {10015}},
      {"datum without modifier on a pin datum feature",
       [](Rig &r) { DatumFeature(r, KC_FT_PIN, KC_MOD_NONE, true); }, {10012}, {}, {}},
      {"datum labelled I", [](Rig &r) { kc_str_ncopy(r.datum[1].name, "I", KC_DATUM_NAME_MAX); }, {10010},
       {10010}, {}},
      {"datum labelled in lower case", [](Rig &r) { kc_str_ncopy(r.datum[0].name, "a", KC_DATUM_NAME_MAX); },
       {10010}, {10010}, {}},
      {"diametral zone on a Ball", [](Rig &r) { r.feature.type = KC_FT_BALL; }, {}, {10751}, {10751}},
      {"spherical zone on a Ball",
       [](Rig &r) {
         r.feature.type = KC_FT_BALL;
         r.Upper().shape = KC_ZONE_SPHERICAL;
       },
       {10752}, {}, {}},
      {"projected spherical zone on a Socket",
       [](Rig &r) {
         r.feature.type = KC_FT_SOCKET;
         r.Upper().shape = KC_ZONE_SPHERICAL;
         // The projected zone adds 10753 under all three standards, while 10752 comes from the
         // spherical shape and stays with ANSI82.
         r.Upper().has_projected = 1;
       },
       {10752, 10753}, {10753}, {10753}},
      {"primary contacts on one line",
       [](Rig &r) { r.Contacts(0, 1, 0, {kOnXAxis[0], kOnXAxis[1], kOnXAxis[2]}); }, {10530}, {10530}, {10530}},
      {"primary contacts in a triangle",
       [](Rig &r) { r.Contacts(0, 1, 0, {kOrigin, Kc_Point{10, 0, 0}, Kc_Point{0, 10, 0}}); }, {}, {}, {}},
      {"composite, lower primary contacts on one line",
       [](Rig &r) {
         Composite(r);
         // The upper segment has no such contacts, so 10530 here proves that the lower one is
         // examined as well.
         r.Contacts(1, 1, 0, {kOnXAxis[0], kOnXAxis[1], kOnXAxis[2]});
       },
       {10530}, {10530}, {10530}},
      {"secondary contacts at one point on the primary plane",
       [](Rig &r) { r.Contacts(0, 2, 1, {Kc_Point{2, 2, 0}, Kc_Point{2, 2, 0}}); }, {10531}, {10531}, {10531}},
      {"primary plane on four point targets", [](Rig &r) { r.Targets(0, kFourPoints); }, {10532}, {10532},
       {10532}},
      {"primary plane on three point targets", [](Rig &r) { r.Targets(0, kThreePoints); }, {}, {}, {}},
      {"secondary plane on three point targets",
       [](Rig &r) {
         // Replaces the axis kind from the baseline, since the case is about a secondary plane.
         // Three targets are accepted on the primary plane but fire 10533 here.
         r.drf[0].secondary.kind = KC_VG_PLANE;
         r.Targets(1, kThreePoints);
       },
       {10533}, {10533}, {10533}},
      {"composite, upper tertiary an axis, lower tertiary a plane on two point targets",
       [](Rig &r) {
         Composite(r);
         r.Reference(1, 2, 1);
         r.Reference(1, 3, 2);
         r.Reference(0, 3, 2);
         // Both segments reference the same datum C, as an axis above and as a plane below. Rule
         // 10534 must therefore take the kind from each segment's own level, or it would miss the
         // two targets of the lower one.
         r.drf[0].tertiary.kind = KC_VG_AXIS;
         r.drf[1].tertiary.kind = KC_VG_PLANE;
         r.Targets(2, kTwoPoints);
       },
       {10020, 10534}, {10534}, {10025, 10534}},
      {"Position applied to a Plane",
       [](Rig &r) {
         r.feature.type = KC_FT_PLANE;
         // Being in the list matters for ANSI94: a Plane with the same zone fires nothing there
         // without it, and 10510 and 10511 with it.
         Applied(r);
       },
       {10500, 10501}, {10510, 10511}, {10711}},
      {"Position applied to a General Surface",
       [](Rig &r) {
         r.feature.type = KC_FT_GENERAL_SURFACE;
         Applied(r);
       },
       {10500, 10501}, {10510, 10511}, {10505}},
      {"bounded Position on a General Surface with a framed Surface Profile",
       [](Rig &r) {
         // Static because the feature's list keeps its address after the lambda has returned.
         static Kc_Tolerance profile{};
         profile.kind = KC_TOLKIND_GEOMETRIC;
         profile.type = KC_TT_SURFACE_PROFILE;
         // Assigned on each run and not in the initialiser, as the static object outlives the rig
         // and has to point to the frame of the current one.
         profile.geo.upper.drf = &r.drf[0];
         r.feature.type = KC_FT_GENERAL_SURFACE;
         // Together with the framed profile this removes 10510 and 10511 under ANSI94; ANSI82 and
         // ISO fire the same as without them.
         r.tol.geo.standard_modifiers[2] = 1;  // "Boundary"
         Applied(r);
         kc_ptrls_add(&r.feature.applied_tolerances, &profile);
       },
       {10500, 10501}, {}, {10505}},
      {"Elongated Hole zone along neither its length nor its width",
       [](Rig &r) { ElongatedHole(r, Kc_Vector{0, 0, 1}); }, {10851}, {10851}, {10851}},
      {"Elongated Hole zone across its width", [](Rig &r) { ElongatedHole(r, Kc_Vector{0, 1, 0}); }, {}, {}, {}},
      {"Elongated Hole Pattern zone along neither of its first member's directions",
       [](Rig &r) { ElongatedHolePattern(r, Kc_Vector{0, 0, 1}); }, {10971}, {10971}, {10971}},
      {"Elongated Hole Pattern zone along its first member's length",
       [](Rig &r) { ElongatedHolePattern(r, Kc_Vector{1, 0, 0}); }, {}, {}, {}},
      // A hole located along its length only may establish a datum itself.
      {"Elongated Hole along its length establishes its secondary datum",
       [](Rig &r) {
         ElongatedHole(r, Kc_Vector{1, 0, 0});
         kc_ptrls_add(&r.datum[1].collected, &r.feature);
       },
       {}, {}, {}},
      {"Elongated Hole across its width establishes its secondary datum",
       [](Rig &r) {
         // Differs from the case before only in the direction, Y for X, and that alone brings
         // 10522 back.
         ElongatedHole(r, Kc_Vector{0, 1, 0});
         kc_ptrls_add(&r.datum[1].collected, &r.feature);
       },
       {10522}, {10522}, {10522}},
  };
  return cases;
}

TEST_F(RulesTest, Position_RulesFiredPerFrameAndStandard) {
  const char *standards[3] = {"ANSI82", "ANSI94", "ISO"};
  // The position is also the number given to kc_tol_set_standard, so names, runners and expected
  // lists must keep the same order: 0 for ANSI82, 1 for ANSI94, 2 for ISO.
  kcrules::Runner runners[3] = {kc_posit_run_rules_ansi82, kc_posit_run_rules_ansi94, kc_posit_run_rules_iso};
  for (const Case &c : Cases()) {
    const Ids *want[3] = {&c.ansi82, &c.ansi94, &c.iso};
    for (int s = 0; s < 3; ++s) {
      // A new rig for each standard, because the build functions add to lists and frames; a second
      // build on the same rig would add its references twice.
      Rig rig(KC_TT_POSITION, KC_FT_HOLE);
      Baseline(rig);
      // Runs after the baseline so that its values win.
      c.build(rig);
      // The call names no tolerance, so the setting is shared and must be made to match the runner
      // before the rules run.
      kc_tol_set_standard(s);
      EXPECT_EQ(*want[s], Fired(runners[s], &rig.tol)) << standards[s] << ": " << c.edge;
    }
  }
}

// The datums against the motions the zone controls (upper segment).
TEST_F(RulesTest, Position_DatumsAgainstControlledMotions) {
  struct Row {
    const char *edge;
    // With kAcross controlled, a frame holding only Tz and the rotations leaves TX and TY open,
    // which fires 10525. A primary of TZ and RZ shares no bit with kAcross: 10536. A secondary of
    // RX adds nothing to a primary that already holds it: 10537.
    unsigned int drf_dof, primary, secondary;
    // Set to 1, it suppresses 10525 for the same free translations.
    int dof_incomplete;
    // One list serves all three standards, which must agree on these rules.
    Ids fired;
  } rows[] = {
      {"frame holds everything", KC_DOF_ALL, KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY, KC_DOF_TX | KC_DOF_TY, 0, {}},
      {"frame leaves Tx and Ty free", KC_DOF_TZ | KC_DOF_ROTATIONS, KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY,
       KC_DOF_TX | KC_DOF_TY, 0, {10525}},
      {"free translations of an incomplete feature", KC_DOF_TZ | KC_DOF_ROTATIONS,
       KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY, KC_DOF_TX | KC_DOF_TY, 1, {}},
      {"primary holds no controlled motion", KC_DOF_ALL, KC_DOF_TZ | KC_DOF_RZ, kAcross, 0, {10536}},
      {"secondary repeats the primary", KC_DOF_ALL, KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY, KC_DOF_RX, 0, {10537}},
  };
  for (const Row &row : rows) {
    Rig rig(KC_TT_POSITION, KC_FT_HOLE);
    Baseline(rig);
    // The masks are written by hand, so the rows do not depend on how they would be worked out
    // from the geometry.
    rig.tol.controlled_dof.word = kAcross;
    rig.feature.dof_incomplete = row.dof_incomplete;
    rig.drf[0].dof.word = row.drf_dof;
    rig.drf[0].primary.masked_dof.word = row.primary;
    rig.drf[0].secondary.masked_dof.word = row.secondary;
    const kcrules::Runner runners[3] = {kc_posit_run_rules_ansi82, kc_posit_run_rules_ansi94, kc_posit_run_rules_iso};
    // One rig goes through all three runners, so the rows also rely on a run leaving the rig's
    // masks and datums as they were.
    for (int s = 0; s < 3; ++s) {
      kc_tol_set_standard(s);
      EXPECT_EQ(row.fired, Fired(runners[s], &rig.tol)) << row.edge;
    }
  }
}

}  // namespace

namespace {

TEST_F(RulesTest, Position_DatumFeatureRuleNamesTheFirstDatumInToken1) {
  Rig rig(KC_TT_POSITION, KC_FT_HOLE);
  Baseline(rig);
  // Gives B a hole without a size tolerance, so the upper segment breaks the rule as well.
  DatumFeature(rig, KC_FT_HOLE, KC_MOD_MMC, false);
  rig.Composite();
  rig.Reference(1, 1, 2, KC_MOD_MMC);  // lower segment: C on a hole without size tolerance too
  Kc_Feature hole{};
  hole.type = KC_FT_HOLE;
  // The list stays empty on purpose: a hole referenced at MMC with no size tolerance is what rule
  // 10009 looks for.
  kc_ptrls_init(&hole.applied_tolerances, 0);
  kc_ptrls_add(&rig.datum[2].features, &hole);
  Kc_Message m;
  int fired = 0;
  // Calls the one rule directly, as the message tokens are needed here and the runner tests
  // compare only rule numbers.
  ASSERT_EQ(0, kc_posit_rule_10009(&rig.tol, &m, &fired));
  EXPECT_EQ(1, fired);
  EXPECT_EQ(10009, m.id);
  EXPECT_STREQ("B", m.tokens[0]) << "the upper segment's reference comes first";
  // Frees the list made above; the feature itself is a local variable and needs no release.
  kc_ptrls_free(&hole.applied_tolerances);
}

}  // namespace

namespace {

// Position's tertiary test counts translations too, and does not judge a
// tertiary behind a plane primary with a normal axis secondary.
TEST_F(RulesTest, Position_TertiaryLevelThatConstrainsNoControlledMotion) {
  struct Row {
    const char *edge;
    int secondary_kind;
    // The primary takes TZ and the secondary TX out of the three controlled translations, so TY is
    // still open and a tertiary holding it passes. One holding TZ adds nothing and fires.
    unsigned int tertiary;
    int fired;
  } rows[] = {
      {"tertiary holds the translation left", KC_VG_PLANE, KC_DOF_TY, 0},
      {"tertiary repeats the primary", KC_VG_PLANE, KC_DOF_TZ, 1},
      {"axis secondary normal to the plane primary", KC_VG_AXIS, KC_DOF_TZ, 0},
  };
  for (const Row &row : rows) {
    Rig rig(KC_TT_POSITION, KC_FT_HOLE);
    // Baseline is not used, as this rule needs three levels and its own geometry.
    rig.Reference(0, 1, 0);
    rig.Reference(0, 2, 1);
    rig.Reference(0, 3, 2);
    Kc_Drf &d = rig.drf[0];
    d.primary.kind = KC_VG_PLANE;
    d.primary.plane = Kc_Plane{{0, 0, 0}, {0, 0, 1}};
    d.secondary.kind = row.secondary_kind;
    d.secondary.plane = Kc_Plane{{0, 0, 0}, {1, 0, 0}};
    // Plane and line are both filled in and the kind selects one. The line runs along Z, the
    // normal of the primary plane, which makes the last row the exempt arrangement although its
    // tertiary also repeats TZ.
    d.secondary.line = Kc_Line{{0, 0, 0}, {0, 0, 10}};
    // Translations only, so the outcome cannot be owed to a rotation.
    rig.tol.controlled_dof.word = KC_DOF_TX | KC_DOF_TY | KC_DOF_TZ;
    d.primary.masked_dof.word = KC_DOF_TZ;
    d.secondary.masked_dof.word = KC_DOF_TX;
    d.tertiary.masked_dof.word = row.tertiary;
    Kc_Message msg;
    // Neither 0 nor 1, so a rule that returns without setting the flag fails the comparison.
    int fired = -1;
    ASSERT_EQ(0, kc_posit_rule_10538(&rig.tol, &msg, &fired)) << row.edge;
    EXPECT_EQ(row.fired, fired) << row.edge;
  }
}

}  // namespace

}  // namespace kcrules_posit_test
