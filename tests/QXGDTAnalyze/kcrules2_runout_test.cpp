// Circular and Total Runout: classification, masks, the datum axis and the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "kc_crrun.h"
#include "kc_totro.h"
#include "kcrules_support.h"

namespace kcrules2_runout_test {

namespace {

using kcrules::Fired;
using kcrules::GeoRig;

// Both runouts offer functions with the same signatures, so a table of pointers lets one set of
// cases drive either module. Expected ids are the base plus an offset, 12011 or 13011 for offset
// 11.
struct Module {
  const char *name;
  int characteristic;
  long base;
  int (*classify)(Kc_Tolerance *, int *, int *, int *, int *, int *);
  int (*dof)(Kc_Tolerance *, Kc_DofMask *);
  int (*axis)(Kc_Tolerance *, Kc_Line *, int *);
  kcrules::Runner runners[3];
};

const Module kCircular = {"Circular Runout", KC_TT_CIRCULAR_RUNOUT, 12000, kc_crrun_classify, kc_crrun_get_dof_mask,
                          kc_crrun_get_datum_axis,
                          {kc_crrun_run_rules_ansi82, kc_crrun_run_rules_ansi94, kc_crrun_run_rules_iso}};
const Module kTotal = {"Total Runout", KC_TT_TOTAL_RUNOUT, 13000, kc_totro_classify, kc_totro_get_dof_mask,
                       kc_totro_get_datum_axis,
                       {kc_totro_run_rules_ansi82, kc_totro_run_rules_ansi94, kc_totro_run_rules_iso}};

const Kc_Point kOrigin{0, 0, 0};
const Kc_Point kUp{0, 0, 10};

// The feature's mask stored as preparation would, and datum A an axis along
// Z that constrains the same motions in the frame's axes.
void Prepare(const Module &mod, GeoRig &r) { mod.dof(&r.tol, &r.tol.controlled_dof); }
void AxisA(GeoRig &r) {
  r.Reference(0, 1, 0);
  r.LevelAxis(0, 1, kOrigin, kUp);
  r.drf[0].primary.masked_dof.word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
}

// Datum A a plane holding Tz, Rx, Ry; B an axis normal to it holding Tx, Ty.
void PlaneAAxisB(GeoRig &r) {
  r.Reference(0, 1, 0);
  r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
  r.drf[0].primary.masked_dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
  r.Reference(0, 2, 1);
  // The axis starts at z = 5 but runs along Z, normal to datum plane A. With the masks on both
  // levels, A and B hold five motions and leave only Rz free.
  r.LevelAxis(0, 2, Kc_Point{0, 0, 5}, kUp);
  r.drf[0].secondary.masked_dof.word = KC_DOF_TX | KC_DOF_TY;
}

// Unlike the profile cases, each standard has its own list of offsets, in the order ANSI82,
// ANSI94, ISO that the runners also follow.
struct Case {
  const char *edge;
  int type;
  std::function<void(GeoRig &)> build;
  std::vector<long> fired[3];  // offsets per standard: ANSI82, ANSI94, ISO
};

class RunoutTest : public kcrules::RulesTest {
 protected:
  void TearDown() override {
    // Check leaves the standard at its last loop value, so it is put back before the base class
    // tears down.
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
  // Runs each case under the three standards on a new rig and compares the complete list of
  // findings. The mask is stored before the case's build, so it reflects the feature type alone
  // and a build may still change it.
  void Check(const Module &mod, const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      for (int s = 0; s < 3; ++s) {
        kc_tol_set_standard(s);
        GeoRig rig(mod.characteristic, c.type);
        Prepare(mod, rig);
        c.build(rig);
        std::vector<long> want;
        // Turns the offsets into the module's own ids: offset 537 becomes 12537 for circular and
        // 13537 for total runout.
        for (long o : c.fired[s]) want.push_back(mod.base + o);
        EXPECT_EQ(want, Fired(mod.runners[s], &rig.tol)) << mod.name << ", standard " << s << ": " << c.edge;
      }
    }
  }
  // Cases whose outcome both runouts share.
  std::vector<Case> Common() {
    // The list is written once and run for both modules, so a case belongs here only if its
    // offsets agree for both. Where they differ, as for balls or the lower segment, the tests
    // below keep separate lists.
    return {
        {"pin on datum axis A", KC_FT_PIN, AxisA, {{}, {}, {}}},
        {"no DRF", KC_FT_PIN, [](GeoRig &) {}, {{0, 11}, {0, 11}, {0, 11}}},
        {"A axis | B plane normal to it", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 2, 1);
           // A already holds the four motions a pin's runout controls, so B adds nothing and 537
           // fires. The normal facing -Z still counts as normal to the axis, since offset 11 does
           // not appear.
           r.LevelPlane(0, 2, kOrigin, Kc_Vector{0, 0, -1});
         },
         {{537}, {537}, {537}}},
        {"A axis | B plane 15 degrees off normal", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 2, 1);
           // The normal is (0.259, 0, 0.966), 15 degrees off the axis. B still adds nothing, and
           // the pair now also draws offset 11.
           r.LevelPlane(0, 2, kOrigin, Kc_Vector{std::sin(M_PI / 12), 0, std::cos(M_PI / 12)});
         },
         {{11, 537}, {11, 537}, {11, 537}}},
        {"A plane | B axis normal to it", KC_FT_PIN, PlaneAAxisB, {{}, {}, {}}},
        {"tertiary datum", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // Level 3 is filled while level 2 stays empty; the tertiary reference alone is enough
           // for offsets 2 and 11.
           r.Reference(0, 3, 2);
         },
         {{2, 11}, {2, 11}, {2, 11}}},
        {"datum beyond the tertiary", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 4, 2);
         },
         {{3, 11}, {3, 11}, {3, 11}}},
        {"primary axis of three datums with a tertiary", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 1, 1);
           r.Reference(0, 1, 2);
           // Offsets 4 and 12 need both conditions, three datums on the primary level and a
           // tertiary. The next two cases drop one condition each, and neither offset appears.
           r.Reference(0, 3, 2);
         },
         {{2, 4, 11, 12}, {2, 4, 11, 12}, {2, 4, 11, 12}}},
        {"primary axis of two datums with a tertiary", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 1, 1);
           r.Reference(0, 3, 2);
         },
         {{2, 11}, {2, 11}, {2, 11}}},
        {"primary axis of three datums alone", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 1, 1);
           r.Reference(0, 1, 2);
         },
         {{}, {}, {}}},
        {"rejected label and zone direction", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // This is the one shared case in which the standards disagree: both ANSI runs give two
           // findings and ISO gives none.
           std::strcpy(r.datum[0].name, "I");
           r.Upper().has_direction = 1;
         },
         {{10, 110}, {10, 110}, {}}},
        {"zone fields and composite", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // Seven settings, from the negative size to the composite flag, and seven expected
           // offsets. None hides another, so the case also shows that the rules do not stop at the
           // first finding.
           r.Upper().size_callout = -0.1;
           r.Upper().modifier.value = KC_MOD_MMC;
           r.Upper().shape = KC_ZONE_DIAMETRAL;
           r.Upper().has_refinement = 1;
           r.Upper().has_projected = 1;
           r.Upper().unequal = 1;
           r.Composite();
         },
         {{40, 50, 100, 120, 130, 140, 150}, {40, 50, 100, 120, 130, 140, 150}, {40, 50, 100, 120, 130, 140, 150}}},
        {"spherical zone", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // A spherical zone has its own offset, 102, and does not also raise the 100 expected
           // for the diametral shape above.
           r.Upper().shape = KC_ZONE_SPHERICAL;
         },
         {{102}, {102}, {102}}},
        {"pin offset from the datum axis", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // The pin's axis stays parallel to the datum axis and is moved by 0.5 in x, so only the
           // offset between the two is at fault.
           r.Axis(Kc_Point{0.5, 0, 0}, Kc_Point{0.5, 0, 10});
         },
         {{710}, {710}, {710}}},
        {"plane face normal to the datum axis", KC_FT_PLANE, AxisA, {{}, {}, {}}},
        {"plane face tilted 15 degrees to the datum axis", KC_FT_PLANE,
         [](GeoRig &r) {
           AxisA(r);
           // Only the normal is changed, to 15 degrees from the datum axis. The case before it,
           // with the face square to the axis, is the quiet counterpart.
           r.surface.plane.normal = Kc_Vector{std::sin(M_PI / 12), 0, std::cos(M_PI / 12)};
         },
         {{610}, {610}, {610}}},
        {"slot", KC_FT_SLOT, AxisA, {{500}, {500}, {500}}},
        {"A plane on four point targets | B axis normal to it", KC_FT_PIN,
         [](GeoRig &r) {
           PlaneAAxisB(r);
           // Datum 0 is the plane here, and four points exceed the three that the next case shows
           // to be accepted.
           r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
         },
         {{532}, {532}, {532}}},
        {"A plane on three point targets | B axis normal to it", KC_FT_PIN,
         [](GeoRig &r) {
           PlaneAAxisB(r);
           r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
         },
         {{}, {}, {}}},
        {"A axis on four point targets", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // The same four points pass because the primary is an axis; the target count applies to
           // planes.
           r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
         },
         {{}, {}, {}}},
        {"A axis | B plane on a line and a point target", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 2, 1);
           r.LevelPlane(0, 2, kOrigin, Kc_Vector{0, 0, -1});
           // Only two targets, yet too many for a secondary plane. The result fits a line counting
           // as two points: 2 + 1 = 3 against a limit of 2.
           r.Targets(1, {KC_DTRGT_LINE, KC_DTRGT_POINT});
         },
         {{533, 537}, {533, 537}, {533, 537}}},
        {"A axis | B plane on two point targets and a cylinder", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Reference(0, 2, 1);
           r.LevelPlane(0, 2, kOrigin, Kc_Vector{0, 0, -1});
           // A cylinder among the targets keeps the count rule from firing, although there are
           // three targets on a secondary plane; only 537 remains.
           r.Targets(1, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_CYLINDER});
         },
         {{537}, {537}, {537}}},
        {"A axis holding only the push along it", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // Overwrites the mask from AxisA. Tz is none of the motions a pin's runout controls
           // (Tx, Ty, Rx, Ry), so the primary datum does nothing for it and 536 fires.
           r.drf[0].primary.masked_dof.word = KC_DOF_TZ;
         },
         {{536}, {536}, {536}}},
        {"A on three collinear point contacts", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           // The contacts lie on one line along X. The triangle in the next case is the quiet
           // counterpart with the same number of points.
           r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
         },
         {{530}, {530}, {530}}},
        {"A on three point contacts in a triangle", KC_FT_PIN,
         [](GeoRig &r) {
           AxisA(r);
           r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{10, 0, 0}, Kc_Point{0, 10, 0}});
         },
         {{}, {}, {}}},
    };
  }
};

TEST_F(RunoutTest, CircularRunoutCases) { Check(kCircular, Common()); }
TEST_F(RunoutTest, TotalRunoutCases) { Check(kTotal, Common()); }

// Only Total Runout reads the lower segment's frame for its target counts,
// and only while the upper one has none or a primary plane within its count.
TEST_F(RunoutTest, TargetCountsOfTheLowerSegment) {
  // Gives the lower frame a primary plane on datum 1 and makes the tolerance composite. Cases that
  // also fill the upper frame must call it after their own setup, because it adds targets to a
  // datum that the upper frame may share.
  const auto lower_plane = [](GeoRig &r, std::initializer_list<int> kinds) {
    r.Composite();
    r.Reference(1, 1, 1);
    r.LevelPlane(1, 1, kOrigin, Kc_Vector{0, 0, 1});
    r.Targets(1, kinds);
  };
  // The lambdas below capture this list by reference; it stays valid because Check runs them
  // before the test function returns.
  const std::initializer_list<int> four = {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT};
  const std::vector<Case> circular = {
      {"no upper DRF, lower primary plane on four targets", KC_FT_PIN, [&](GeoRig &r) { lower_plane(r, four); },
       {{0, 11, 150}, {0, 11, 150}, {0, 11, 150}}},
  };
  // The same setup is run for both modules: circular runout reports no 532, total runout does,
  // which is the difference this test is about.
  Check(kCircular, circular);
  Check(kTotal, {
                    {"no upper DRF, lower primary plane on four targets", KC_FT_PIN,
                     [&](GeoRig &r) { lower_plane(r, four); },
                     {{0, 11, 150, 532}, {0, 11, 150, 532}, {0, 11, 150, 532}}},
                    {"upper plane within its count, lower on four targets", KC_FT_PIN,
                     [&](GeoRig &r) {
                       PlaneAAxisB(r);
                       r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
                       // Datum 1 is also the upper frame's axis B, so the four targets land there
                       // too. They add no 533, since B is an axis in the upper frame; the 532
                       // comes from the lower plane.
                       lower_plane(r, four);
                     },
                     {{150, 532}, {150, 532}, {150, 532}}},
                    {"upper primary axis ends the test", KC_FT_PIN,
                     [&](GeoRig &r) {
                       AxisA(r);
                       // The lower plane has too many targets, but an axis as the upper primary
                       // ends the search before the lower frame is read.
                       lower_plane(r, four);
                     },
                     {{150}, {150}, {150}}},
                    {"lower plane within its count", KC_FT_PIN,
                     [&](GeoRig &r) { lower_plane(r, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT}); },
                     {{0, 11, 150}, {0, 11, 150}, {0, 11, 150}}},
                    {"not composite: the lower frame is not read", KC_FT_PIN,
                     [&](GeoRig &r) {
                       lower_plane(r, four);
                       // The flag is cleared after lower_plane has set it. The lower frame keeps
                       // its plane and four targets, so a quiet result shows that the flag
                       // decides, not the data.
                       r.tol.geo.composite = 0;
                     },
                     {{0, 11}, {0, 11}, {0, 11}}},
                    {"lower secondary plane on three targets", KC_FT_PIN,
                     [&](GeoRig &r) {
                       r.Composite();
                       r.Reference(1, 1, 0);
                       r.LevelAxis(1, 1, kOrigin, kUp);
                       r.Reference(1, 2, 1);
                       r.LevelPlane(1, 2, kOrigin, Kc_Vector{0, 0, 1});
                       // Three points are fine for a primary plane but one too many for a
                       // secondary, so the lower frame gives 533 and not 532.
                       r.Targets(1, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
                     },
                     {{0, 11, 150, 533}, {0, 11, 150, 533}, {0, 11, 150, 533}}},
                });
}

TEST_F(RunoutTest, CircularRunoutOnSpheres) {
  Check(kCircular, {
                       {"ball centred on the datum axis", KC_FT_BALL, AxisA, {{}, {}, {}}},
                       {"ball centred off the datum axis", KC_FT_BALL,
                        [](GeoRig &r) {
                          AxisA(r);
                          // The centre is 0.2 off the datum axis in y. Its z of 4 is a position
                          // along the axis and does not matter.
                          r.surface.p1 = Kc_Point{0, 0.2, 4};
                        },
                        {{810}, {810}, {810}}},
                       {"socket without a datum axis", KC_FT_SOCKET,
                        [](GeoRig &r) { r.surface.p1 = Kc_Point{3, 0, 0}; },
                        {{0, 11}, {0, 11}, {0, 11}}},
                   });
  // Total runout does not accept a ball at all: it gives the same offset 500 as the slot, even
  // with a proper datum axis.
  Check(kTotal, {{"ball", KC_FT_BALL, AxisA, {{500}, {500}, {500}}}});
}

// A face runout controls no motion; its datum is not to be blamed for
// constraining none of them.
TEST_F(RunoutTest, CircularRunoutOnAPlaneWithADatumIsNoFinding) {
  Check(kCircular, {
                       {"face runout to datum axis A", KC_FT_PLANE, AxisA, {{}, {}, {}}},
                       {"face runout to A | B", KC_FT_PLANE,
                        [](GeoRig &r) {
                          AxisA(r);
                          r.Reference(0, 2, 1);
                          // For a pin this frame gives 537, as B adds nothing. For a face the
                          // controlled mask is 0, so there is nothing that B could have failed to
                          // add.
                          r.LevelPlane(0, 2, kOrigin, Kc_Vector{0, 0, 1});
                        },
                        {{}, {}, {}}},
                   });
}

// Reads the first queued message itself instead of the list of ids, because the text inserted into
// the message is under test as well.
TEST_F(RunoutTest, DatumModifierNamesTheFirstModifiedDatum) {
  for (const Module *mod : {&kCircular, &kTotal}) {
    GeoRig rig(mod->characteristic, KC_FT_PIN);
    Prepare(*mod, rig);
    AxisA(rig);
    rig.Reference(0, 2, 1, KC_MOD_MMC);
    rig.LevelPlane(0, 2, kOrigin, Kc_Vector{0, 0, 1});
    rig.drf[0].secondary.masked_dof.word = KC_DOF_TZ;
    // The secondary level now has two datums, index 1 with MMC and index 2 with RFS. The message
    // must name the modified one, B.
    rig.Reference(0, 2, 2, KC_MOD_RFS);
    // Without emptying the queue, the pop below could return a message left from earlier.
    kc_mesqu_clear();
    int count = 0;
    ASSERT_EQ(0, mod->runners[1](&rig.tol, &count));
    Kc_Message m;
    int found = 0;
    ASSERT_EQ(0, kc_mesqu_pop(&m, &found));
    // This has to stop the test: m is filled only if a message was found, and the checks below
    // read it.
    ASSERT_TRUE(found);
    EXPECT_EQ(mod->base + 8, m.id) << mod->name;
    // One more than the longest text, for the closing zero.
    char token[KC_MES_TEXT_MAX + 1];
    ASSERT_EQ(0, kc_mes_get_token(&m, 1, token));
    EXPECT_STREQ("B", token) << mod->name;
  }
}

// The table checks what each module controls per feature type; the second half checks the search
// for the datum axis, first without a datum and then with the axis on the secondary level.
TEST_F(RunoutTest, ClassificationMaskAndDatumAxis) {
  struct Row {
    const Module *mod;
    int type;
    std::vector<int> controls;  // location, orientation, form, size, surface
    unsigned int mask;
  };
  // The motions that move or tilt a feature off an axis along Z. Tz and Rz are missing because
  // runout about that axis does not hold them.
  const unsigned int xy = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  const Row rows[] = {
      {&kCircular, KC_FT_PLANE, {0, 0, 0, 0, 0}, 0},
      {&kCircular, KC_FT_PIN, {1, 2, 0, 0, 0}, xy},
      {&kCircular, KC_FT_BALL, {1, 2, 0, 0, 0}, xy},
      {&kTotal, KC_FT_PLANE, {0, 1, 2, 0, 0}, KC_DOF_RX | KC_DOF_RY},
      {&kTotal, KC_FT_PIN, {1, 2, 2, 0, 1}, xy},
  };
  for (const Row &r : rows) {
    GeoRig rig(r.mod->characteristic, r.type);
    int c[5] = {-1, -1, -1, -1, -1};
    ASSERT_EQ(0, r.mod->classify(&rig.tol, &c[0], &c[1], &c[2], &c[3], &c[4]));
    EXPECT_EQ(r.controls, std::vector<int>(c, c + 5)) << r.mod->name << " on type " << r.type;
    // Starts with every motion set, so the row that expects 0 passes only if the function really
    // clears the mask.
    Kc_DofMask mask{KC_DOF_ALL};
    ASSERT_EQ(0, r.mod->dof(&rig.tol, &mask));
    EXPECT_EQ(r.mask, mask.word) << r.mod->name << " on type " << r.type;
  }
  GeoRig rig(KC_TT_TOTAL_RUNOUT, KC_FT_PIN);
  // Odd start values make a write visible: with no datum the call must return 0, set found to 0
  // and leave the line as it is.
  Kc_Line axis{Kc_Point{7, 7, 7}, Kc_Point{8, 8, 8}};
  int found = -1;
  ASSERT_EQ(0, kc_totro_get_datum_axis(&rig.tol, &axis, &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(7.0, axis.Pt1.x);  // untouched
  rig.Reference(0, 1, 0);
  rig.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
  rig.Reference(0, 2, 1);
  rig.LevelAxis(0, 2, Kc_Point{1, 2, 0}, Kc_Point{1, 2, 5});
  // The rig was built for total runout and is passed to the circular function, which finds the
  // axis all the same. The primary is a plane, so the axis has to come from the secondary level.
  ASSERT_EQ(0, kc_crrun_get_datum_axis(&rig.tol, &axis, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(1.0, axis.Pt1.x);
  EXPECT_EQ(5.0, axis.Pt2.z);
}

}  // namespace

}  // namespace kcrules2_runout_test
