// Surface Profile: classification, mask, rules and the pairing of segment records.
#include <gtest/gtest.h>

#include <functional>

#include "kc_sfprf.h"
#include "kcrules_support.h"

namespace {

using kcrules::Fired;
using kcrules::GeoRig;

// The record under test is a lower-segment record (frame drf[0]) whose
// upper partner (frame drf[1]) sits among the feature's tolerances.
struct PairRig : GeoRig {
  // Begins as a copy of tol, then gets its own handle, sizes and frame pointer. The tolerance list
  // and that frame pointer hold addresses inside the rig itself, so a PairRig has to be built in
  // place and not copied.
  Kc_Tolerance upper{};
  PairRig() : GeoRig(KC_TT_SURFACE_PROFILE, KC_FT_PLANE) {
    kc_ptrls_init(&feature.tolerances, 0);
    // The copy has to precede the edits to tol below; taken later, the partner would carry
    // lower_segment = 1 as well.
    upper = tol;
    upper.geo.upper.drf = &drf[1];
    upper.geo.profile_pair = 1;
    // The handles share the 3 and differ in the sign of the 40, which is how the two records find
    // each other. Change one and the other must follow.
    upper.handle = Kc_Handle{3, 40};
    tol.geo.profile_pair = 1;
    tol.geo.lower_segment = 1;
    tol.handle = Kc_Handle{3, -40};
    // The lower zone is half the upper one, 0.05 against 0.1, so 6026 stays quiet until a case
    // raises the lower size.
    tol.geo.upper.size_callout = tol.geo.upper.size_stat = 0.05;
    upper.geo.upper.size_callout = upper.geo.upper.size_stat = 0.1;
    kc_ptrls_add(&feature.tolerances, &tol);
    kc_ptrls_add(&feature.tolerances, &upper);
    Frame(0);
  }
  ~PairRig() { kc_ptrls_free(&feature.tolerances); }
  // Datum i at level 1..3 of the record (segment 0) or of its partner (1).
  void Ref(int who, int level, int i, int mod = KC_MOD_NONE) { Reference(who, level, i, mod); }
};

class SurfaceProfileTest : public kcrules::RulesTest {
 protected:
  void TearDown() override {
    // The standard is set through a global call and outlives the test body, so it is put back
    // before the base fixture finishes.
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
};

TEST_F(SurfaceProfileTest, SegmentPairingUnderAnsi94) {
  struct Case {
    const char *edge;
    std::function<void(PairRig &)> build;
    std::vector<long> fired;
  } cases[] = {
      {"upper A, lower A: the partner has no secondary",
       [](PairRig &r) {
         r.Ref(1, 1, 0);
         r.Ref(0, 1, 0);
       },
       {6029}},
      {"upper A B, lower A",
       [](PairRig &r) {
         // The smallest pair that fires nothing: the partner has a secondary and the lower record
         // repeats only its primary. The later rows each depart from this one.
         r.Ref(1, 1, 0);
         r.Ref(1, 2, 1);
         r.Ref(0, 1, 0);
       },
       {}},
      {"lower A B C",
       [](PairRig &r) {
         r.Ref(1, 1, 0);
         r.Ref(1, 2, 1);
         r.Ref(0, 1, 0);
         r.Ref(0, 2, 1);
         // The tertiary reference is what brings 6029 back, although the partner now has the
         // secondary it lacked in the first row.
         r.Ref(0, 3, 2);
       },
       {6029}},
      {"equal zone sizes",
       [](PairRig &r) {
         r.Ref(1, 1, 0);
         r.Ref(1, 2, 1);
         r.Ref(0, 1, 0);
         // Only the callout size is raised; size_stat stays at 0.05 against the partner's 0.1.
         // Equality in the callout alone is therefore enough for 6026.
         r.tol.geo.upper.size_callout = 0.1;
       },
       {6026}},
      {"primary modifiers differ",
       [](PairRig &r) {
         r.Ref(1, 1, 0);
         r.Ref(1, 2, 1);
         r.Ref(0, 1, 0, KC_MOD_MMC);
         r.other.type = KC_FT_HOLE;
         r.SizeTolerance();
         kc_ptrls_add(&r.datum[0].features, &r.feature);  // a plane: 6008 too
       },
       {6008, 6028}},
      {"primary counts differ end 6028 before the secondary",
       [](PairRig &r) {
         // Two references at level 1 against one in the lower record. The secondaries differ too,
         // MMC against none, which would be a modifier mismatch, but the unequal counts stop the
         // comparison before it gets there.
         r.Ref(1, 1, 0);
         r.Ref(1, 1, 2);
         r.Ref(1, 2, 1, KC_MOD_MMC);
         r.Ref(0, 1, 0);
         r.Ref(0, 2, 1);
       },
       {}},
      // The lower record answers for its own frame: A is a plane there only.
      {"lower record's primary plane on four point targets",
       [](PairRig &r) {
         r.Ref(1, 1, 0);
         r.Ref(1, 2, 1);
         r.Ref(0, 1, 0);
         r.LevelPlane(0, 1, Kc_Point{0, 0, 0}, Kc_Vector{0, 0, 1});
         r.Targets(0, {KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT, KC_DTRGT_POINT});
       },
       {6532}},
      {"lower record's primary contacts on one line",
       [](PairRig &r) {
         r.Ref(1, 1, 0);
         r.Ref(1, 2, 1);
         r.Ref(0, 1, 0);
         // All three points lie on the X axis, at 0, 5 and 10, so they cannot fix a plane.
         r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
       },
       {6530}},
      {"no partner in the feature's list",
       [](PairRig &r) {
         // With 41 the partner no longer mirrors -40. The lower record has a tertiary reference,
         // which gave 6029 in the A B C row, yet no pairing rule fires here. The frame also skips
         // its secondary level.
         r.upper.handle.element_id = 41;
         r.Ref(0, 1, 0);
         r.Ref(0, 3, 2);
       },
       {6002}},
  };
  kc_tol_set_standard(KC_STANDARD_ANSI94);
  for (const Case &c : cases) {
    // A new rig for each row, so edits to datums, features and lists do not leak into the next
    // one.
    PairRig rig;
    c.build(rig);
    EXPECT_EQ(c.fired, Fired(kc_sfprf_run_rules_ansi94, &rig.tol)) << c.edge;
  }
  // The other standards never pair the segments.
  PairRig rig;
  // The same A over A frames that fire 6029 under ANSI94, with a lower zone of 1.0 that is also
  // larger than the partner's 0.1. Both runs below must still return an empty list.
  rig.Ref(1, 1, 0);
  rig.Ref(0, 1, 0);
  rig.tol.geo.upper.size_callout = 1.0;
  kc_tol_set_standard(KC_STANDARD_ANSI82);
  EXPECT_EQ(std::vector<long>{}, Fired(kc_sfprf_run_rules_ansi82, &rig.tol));
  kc_tol_set_standard(KC_STANDARD_ISO);
  EXPECT_EQ(std::vector<long>{}, Fired(kc_sfprf_run_rules_iso, &rig.tol));
}

TEST_F(SurfaceProfileTest, RulesPerStandard) {
  struct Case {
    const char *edge;
    std::function<void(GeoRig &)> build;
    // Indexed by the loop variable s below: ANSI82, ANSI94, ISO.
    std::vector<long> fired[3];
  } cases[] = {
      {"no DRF", [](GeoRig &) {}, {{}, {}, {}}},
      {"zone fields",
       [](GeoRig &r) {
         // Far enough below zero to count as negative, whereas the -5e-10 of the next row is still
         // taken as zero. Of the five ids in this row, ISO drops only 6110.
         r.Upper().size_callout = -2e-9;
         r.Upper().modifier.value = KC_MOD_MMC;
         r.Upper().shape = KC_ZONE_SPHERICAL;
         r.Upper().has_direction = 1;
         r.Upper().has_projected = 1;
       },
       {{6040, 6050, 6102, 6110, 6130}, {6040, 6050, 6102, 6110, 6130}, {6040, 6050, 6102, 6130}}},
      {"size just below zero", [](GeoRig &r) { r.Upper().size_stat = -5e-10; }, {{}, {}, {}}},
      {"LMC and RFS datums",
       [](GeoRig &r) {
         r.Reference(0, 1, 0, KC_MOD_LMC);
         r.Reference(0, 2, 1, KC_MOD_RFS);
         r.drf[0].primary.masked_dof.word = KC_DOF_ALL;
         r.drf[0].secondary.masked_dof.word = KC_DOF_ALL;
       },
       {{6005, 6006}, {6006}, {6006}}},
      {"A twice and an other datum",
       [](GeoRig &r) {
         r.Reference(0, 1, 0);
         r.Reference(0, 2, 0);
         // Level 4 lies beyond the tertiary.
         r.Reference(0, 4, 1);
       },
       {{6003, 6004}, {6003, 6004}, {6003, 6004}}},
      {"datum hole at MMC without size tolerance, rejected label",
       [](GeoRig &r) {
         r.Reference(0, 1, 0, KC_MOD_MMC);
         r.other.type = KC_FT_HOLE;
         kc_ptrls_add(&r.datum[0].features, &r.other);
         kc_str_ncopy(r.datum[0].name, "Q", KC_DATUM_NAME_MAX);
       },
       {{6009, 6010}, {6009, 6010}, {6009}}},
      {"unusable secondary and tertiary",
       [](GeoRig &r) {
         r.Reference(0, 1, 0);
         // The flags are set directly on the levels, with no datum referenced there; each flagged
         // level adds one id.
         r.drf[0].secondary.unresolved = 1;
         r.drf[0].tertiary.redundant = 1;
       },
       {{6013, 6014}, {6013, 6014}, {6013, 6014}}},
      {"diametral zone", [](GeoRig &r) { r.Upper().shape = KC_ZONE_DIAMETRAL; }, {{6100}, {6100}, {6100}}},
      {"feature is its own datum",
       [](GeoRig &r) {
         r.Reference(0, 1, 0);
         kc_ptrls_add(&r.datum[0].collected, &r.feature);
       },
       {{6522}, {6522}, {6522}}},
      {"member of the feature is a datum feature",
       [](GeoRig &r) {
         r.Reference(0, 1, 0);
         // The shared feature is reached through the members list, not by being the toleranced
         // feature itself, which is why this gives 6523 and not the 6522 of the row above.
         kc_ptrls_add(&r.feature.members, &r.other);
         kc_ptrls_add(&r.datum[0].collected, &r.other);
       },
       {{6523}, {6523}, {6523}}},
      {"primary holds none of the plane's motions",
       [](GeoRig &r) {
         r.Reference(0, 1, 0);
         r.feature.dof.word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
         r.drf[0].dof.word = KC_DOF_ALL;
         // The primary holds TX only, which shares nothing with the plane's own motions along and
         // about its axes, even though the frame as a whole holds everything.
         r.drf[0].primary.masked_dof.word = KC_DOF_TX;
       },
       {{6536}, {6536}, {6536}}},
      {"translation left free by the frame",
       [](GeoRig &r) {
         r.Reference(0, 1, 0);
         r.feature.dof.word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
         // The frame holds both rotations but not the translation. Adding KC_DOF_TZ, as the next
         // row does, clears 6525, so a frame's TZ answers for a feature's MTZ.
         r.drf[0].dof.word = KC_DOF_RX | KC_DOF_RY;
         r.drf[0].primary.masked_dof.word = KC_DOF_RX | KC_DOF_RY;
       },
       {{6525}, {6525}, {6525}}},
      {"frame holds everything the plane can move", [](GeoRig &r) {
         r.Reference(0, 1, 0);
         r.feature.dof.word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
         r.drf[0].dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
         r.drf[0].primary.masked_dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
       },
       {{}, {}, {}}},
      {"DOF incomplete", [](GeoRig &r) {
         r.Reference(0, 1, 0);
         r.feature.dof.word = KC_DOF_MTZ;
         r.feature.dof_incomplete = 1;
         r.drf[0].primary.masked_dof.word = KC_DOF_TZ;
       },
       {{}, {}, {}}},
  };
  const kcrules::Runner runners[3] = {kc_sfprf_run_rules_ansi82, kc_sfprf_run_rules_ansi94,
                                       kc_sfprf_run_rules_iso};
  for (const Case &c : cases) {
    for (int s = 0; s < 3; ++s) {
      // The index is passed as the standard itself, so the numeric values of the standards must
      // run in the same order as runners and fired.
      kc_tol_set_standard(s);
      GeoRig rig(KC_TT_SURFACE_PROFILE, KC_FT_PLANE);
      kc_reffr_init(&rig.drf[0].frame);
      c.build(rig);
      EXPECT_EQ(c.fired[s], Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
    }
  }
}

TEST_F(SurfaceProfileTest, ClassificationByWhatTheFrameControls) {
  struct Case {
    const char *edge;
    int type;
    bool drf;
    unsigned int drf_dof;
    // Expected outputs in argument order: location, orientation, form, size, surface. The values
    // are 0 for none, 1 for explicit and 2 for implied.
    std::vector<int> controls;
  } cases[] = {
      {"plane without a frame", KC_FT_PLANE, false, 0, {0, 0, 1, 0, 0}},
      {"pin without a frame: size implied", KC_FT_PIN, false, 0, {0, 0, 1, 2, 0}},
      {"frame holding a translation", KC_FT_PLANE, true, KC_DOF_TZ | KC_DOF_RX, {1, 2, 2, 0, 1}},
      {"frame holding rotations only", KC_FT_PLANE, true, KC_DOF_RX | KC_DOF_RY, {0, 1, 2, 0, 0}},
      {"frame holding nothing of the plane", KC_FT_PLANE, true, KC_DOF_TX, {0, 0, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    GeoRig rig(KC_TT_SURFACE_PROFILE, c.type);
    // Every row gets the same motions, the pin included, so the differences between rows come from
    // the feature type and the frame. TZ with RX makes location explicit and orientation implied;
    // RX with RY makes orientation explicit; TX matches nothing and leaves form explicit, as
    // without a frame.
    rig.feature.dof.word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
    if (c.drf) {
      rig.Frame(0);
      kc_reffr_init(&rig.drf[0].frame);
      rig.drf[0].dof.word = c.drf_dof;
    }
    ASSERT_EQ(0, kc_sfprf_get_dof_mask(&rig.tol, &rig.tol.controlled_dof));
    // The mask depends only on whether there is a frame, not on which motions that frame holds.
    EXPECT_EQ(c.drf ? KC_DOF_ALL : 0u, rig.tol.controlled_dof.word) << c.edge;
    // No expected value is -1, so an output that classify leaves unwritten shows up as a mismatch.
    int k[5] = {-1, -1, -1, -1, -1};
    ASSERT_EQ(0, kc_sfprf_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4])) << c.edge;
    EXPECT_EQ(c.controls, std::vector<int>(k, k + 5)) << c.edge;
  }
}

}  // namespace
