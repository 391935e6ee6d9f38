// Line and Surface Profile: the target-count and datum-level rules, which
// both modules run alike under their own ids (5xxx, 6xxx).
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "kc_lnprf.h"
#include "kc_sfprf.h"
#include "kcrules_support.h"

namespace kcrules2_proflevel_test {

namespace {

using kcrules::Fired;
using kcrules::GeoRig;

// One profile module as the shared cases see it. A finding's id is the base plus a common offset,
// so offset 532 is 5532 for the line profile and 6532 for the surface profile.
struct Module {
  const char *name;
  int characteristic;
  long base;
  int has_direction;  // keeps the zone-direction rule of the module quiet
  kcrules::Runner runners[3];
};

const Module kLine = {"Line Profile", KC_TT_LINE_PROFILE, 5000, 1,
                      {kc_lnprf_run_rules_ansi82, kc_lnprf_run_rules_ansi94, kc_lnprf_run_rules_iso}};
const Module kSurface = {"Surface Profile", KC_TT_SURFACE_PROFILE, 6000, 0,
                         {kc_sfprf_run_rules_ansi82, kc_sfprf_run_rules_ansi94, kc_sfprf_run_rules_iso}};

const Kc_Point kOrigin{0, 0, 0};
const Kc_Vector kZ{0, 0, 1};
// A list at namespace scope keeps its backing array for the whole run, so the lambdas in kCases
// can still pass it on when they are called later.
const std::initializer_list<int> kFourPoints = {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT};
const std::initializer_list<int> kThreePoints = {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT};
const std::initializer_list<int> kTwoPoints = {KC_DTRGT_POINT, KC_DTRGT_POINT};

// A plane feature to datum A, a plane on the given targets that holds all
// the feature can move; the frame as a whole holds everything.
void PlaneA(GeoRig &r, std::initializer_list<int> targets) {
  r.feature.dof.word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
  // The arguments are the frame, the level within it (1 primary, 2 secondary, 3 tertiary) and the
  // index of the datum. Targets takes the datum index instead of the level, so the two numbers
  // differ by one in these cases.
  r.Reference(0, 1, 0);
  r.LevelPlane(0, 1, kOrigin, kZ);
  r.drf[0].primary.masked_dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
  // An empty list is allowed and gives datum A no targets; the cases about the secondary level use
  // it to keep the primary target rule quiet.
  r.Targets(0, targets);
}

// A feature free in all six motions; A holds Tx, Ty, Rx, Ry, B holds Tz and
// C the given motions, so only Rz is left for C to hold.
void ThreeLevels(GeoRig &r, unsigned int tertiary) {
  // The three masks are set by hand and not derived from geometry. A and B together hold five of
  // the six motions, which makes the tertiary argument decide whether C adds anything: Rz does, Tz
  // does not.
  r.feature.dof.word = KC_DOF_ALL;
  r.Reference(0, 1, 0);
  r.drf[0].primary.masked_dof.word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  r.Reference(0, 2, 1);
  r.drf[0].secondary.masked_dof.word = KC_DOF_TZ;
  r.Reference(0, 3, 2);
  r.drf[0].tertiary.masked_dof.word = tertiary;
}

struct Case {
  const char *edge;
  std::function<void(GeoRig &)> build;
  std::vector<long> fired;  // offsets, the same under every standard
};

// Cases often come in pairs that differ in one detail, one firing and one quiet, to pin a rule's
// limit from both sides. A change to one of a pair should be checked against the other.
const std::vector<Case> kCases = {
    {"primary plane on four point targets", [](GeoRig &r) { PlaneA(r, kFourPoints); }, {532}},
    {"primary plane on two line targets", [](GeoRig &r) { PlaneA(r, {KC_DTRGT_LINE, KC_DTRGT_LINE}); }, {532}},
    {"primary plane on three point targets", [](GeoRig &r) { PlaneA(r, kThreePoints); }, {}},
    {"primary plane on three points and a cylinder",
     [](GeoRig &r) { PlaneA(r, {KC_DTRGT_POINT, KC_DTRGT_CIRCLE, KC_DTRGT_POLYGON, KC_DTRGT_CYLINDER}); },
     {}},
    {"primary axis on four point targets",
     [](GeoRig &r) {
       PlaneA(r, kFourPoints);
       // The same four targets that fire 532 on a plane are accepted once the primary is an axis.
       // This call must follow PlaneA, which sets a plane.
       r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 10});
     },
     {}},
    // B then adds nothing the plane feature could still move.
    {"secondary plane on three point targets",
     [](GeoRig &r) {
       PlaneA(r, {});
       r.Reference(0, 2, 1);
       r.LevelPlane(0, 2, kOrigin, Kc_Vector{1, 0, 0});
       // Three points are one too many for a secondary plane; the next case shows that two pass.
       // Offset 537 comes on top because A already holds all the feature could move.
       r.Targets(1, kThreePoints);
     },
     {533, 537}},
    {"secondary plane on two, tertiary plane on two point targets",
     [](GeoRig &r) {
       PlaneA(r, {});
       r.Reference(0, 2, 1);
       r.LevelPlane(0, 2, kOrigin, Kc_Vector{1, 0, 0});
       r.Targets(1, kTwoPoints);
       r.Reference(0, 3, 2);
       r.LevelPlane(0, 3, kOrigin, Kc_Vector{0, 1, 0});
       // Two points are within the count for B but too many for C, so 534 fires without 533. Both
       // 537 and 538 follow from A alone holding everything.
       r.Targets(2, kTwoPoints);
     },
     {534, 537, 538}},
    {"tertiary plane on one point target",
     [](GeoRig &r) {
       ThreeLevels(r, KC_DOF_RZ);
       r.LevelPlane(0, 3, kOrigin, Kc_Vector{0, 1, 0});
       // One point is within the count for a tertiary plane, which completes the limits of three,
       // two and one. ThreeLevels leaves Rz to C, so 538 stays quiet as well.
       r.Targets(2, {KC_DTRGT_POINT});
     },
     {}},
    {"tertiary holds the rotation left", [](GeoRig &r) { ThreeLevels(r, KC_DOF_RZ); }, {}},
    {"tertiary holds nothing left", [](GeoRig &r) { ThreeLevels(r, KC_DOF_TZ); }, {538}},
    {"primary and secondary parallel axes apart: they hold Rz",
     [](GeoRig &r) {
       ThreeLevels(r, KC_DOF_RZ);
       r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 10});
       // Two parallel axes 5 apart stop the spin about Z between them, although neither mask lists
       // Rz. C's Rz is then already taken and 538 fires.
       r.LevelAxis(0, 2, Kc_Point{5, 0, 0}, Kc_Point{5, 0, 10});
     },
     {538}},
    {"primary and secondary on one axis",
     [](GeoRig &r) {
       ThreeLevels(r, KC_DOF_RZ);
       r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 10});
       // The end points differ, z = 2 to 8 against 0 to 10, but both axes lie on one line. The
       // spin about it stays free, so C's Rz still counts.
       r.LevelAxis(0, 2, Kc_Point{0, 0, 2}, Kc_Point{0, 0, 8});
     },
     {}},
    {"primary plane and secondary axis normal to it",
     [](GeoRig &r) {
       // Tz is already in B's mask and gives 538 when no geometry is set, as in the case above. A
       // plane with an axis normal to it gives no such finding.
       ThreeLevels(r, KC_DOF_TZ);
       r.LevelPlane(0, 1, kOrigin, kZ);
       r.LevelAxis(0, 2, kOrigin, Kc_Point{0, 0, 10});
     },
     {}},
    {"primary axis and secondary plane normal to it",
     [](GeoRig &r) {
       ThreeLevels(r, KC_DOF_TZ);
       r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 10});
       // The plane normal points against the axis; the pair still counts as normal to each other,
       // so the sign plays no part.
       r.LevelPlane(0, 2, kOrigin, Kc_Vector{0, 0, -1});
     },
     {}},
    {"primary plane and secondary axis in it",
     [](GeoRig &r) {
       ThreeLevels(r, KC_DOF_TZ);
       r.LevelPlane(0, 1, kOrigin, kZ);
       // The axis along X lies in the plane instead of standing on it, so the exception for normal
       // pairs does not apply and 538 is back.
       r.LevelAxis(0, 2, kOrigin, Kc_Point{10, 0, 0});
     },
     {538}},
    {"primary contacts on one line",
     [](GeoRig &r) {
       PlaneA(r, {});
       // All three contacts have y = 0 and z = 0. The triangle in the next case uses the same
       // number of points and passes, so it is their layout that counts.
       r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
     },
     {530}},
    {"primary contacts in a triangle",
     [](GeoRig &r) {
       PlaneA(r, {});
       r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{10, 0, 0}, Kc_Point{0, 10, 0}});
     },
     {}},
    {"secondary contacts at one point",
     [](GeoRig &r) {
       PlaneA(r, {});
       r.Reference(0, 2, 1);
       // Two contacts at the same place act as one point. In the next case they are 4 apart in x
       // and 531 goes away, while 537 stays because A already holds everything.
       r.Contacts(0, 2, 1, {Kc_Point{2, 2, 0}, Kc_Point{2, 2, 0}});
     },
     {531, 537}},
    {"secondary contacts apart",
     [](GeoRig &r) {
       PlaneA(r, {});
       r.Reference(0, 2, 1);
       r.Contacts(0, 2, 1, {Kc_Point{2, 2, 0}, Kc_Point{6, 2, 0}});
     },
     {537}},
    {"no tertiary datum",
     [](GeoRig &r) {
       ThreeLevels(r, KC_DOF_TZ);
       // The Tz mask stays behind, but a level without datums is not judged; with a datum the same
       // mask gives 538.
       kc_ptrls_clear(&r.drf[0].tertiary.datums);
     },
     {}},
};

class ProfileLevelTest : public kcrules::RulesTest {};

// Runs each case for both modules under the three standards, on a fresh rig each time so that
// nothing carries over.
TEST_F(ProfileLevelTest, TargetCountsAndTheTertiaryLevel) {
  for (const Module *mod : {&kLine, &kSurface}) {
    for (const Case &c : kCases) {
      for (int s = 0; s < 3; ++s) {
        kc_tol_set_standard(s);
        GeoRig rig(mod->characteristic, KC_FT_PLANE);
        rig.Upper().has_direction = mod->has_direction;
        kc_reffr_init(&rig.drf[0].frame);
        c.build(rig);
        // Set after the build so that it has the last word: the frame as a whole holds all motions
        // whatever the case did, and only the levels are under test.
        rig.drf[0].dof.word = KC_DOF_ALL;
        std::vector<long> want;
        for (long o : c.fired) want.push_back(mod->base + o);
        EXPECT_EQ(want, Fired(mod->runners[s], &rig.tol)) << mod->name << ", standard " << s << ": " << c.edge;
      }
    }
  }
}

// Only the upper segment's target counts are read, even of a composite
// line profile.
TEST_F(ProfileLevelTest, LineProfileTargetCountsReadTheUpperSegmentOnly) {
  GeoRig rig(KC_TT_LINE_PROFILE, KC_FT_PLANE);
  rig.Upper().has_direction = 1;
  rig.Composite();
  rig.Reference(1, 1, 1);
  rig.LevelPlane(1, 1, kOrigin, kZ);
  // The four points sit on the primary plane of the lower frame, where the upper frame would give
  // 5532. An empty result shows that the lower one was not counted.
  rig.Targets(1, kFourPoints);
  kc_tol_set_standard(KC_STANDARD_ANSI94);
  EXPECT_EQ(std::vector<long>{}, Fired(kc_lnprf_run_rules_ansi94, &rig.tol));
}

}  // namespace

}  // namespace kcrules2_proflevel_test
