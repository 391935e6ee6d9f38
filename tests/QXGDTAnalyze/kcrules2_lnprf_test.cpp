// Line Profile: classification, mask and the rules per standard.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kc_lnprf.h"
#include "kcrules_support.h"

namespace kcrules2_lnprf_test {

namespace {

using kcrules::Fired;
using kcrules::GeoRig;

// One row of the rules table: a label for failures, the feature type, a function that shapes a
// fresh rig, and the expected messages by standard index.
struct Case {
  const char *edge;
  int type;
  std::function<void(GeoRig &)> build;
  std::vector<long> fired[3];  // offsets from 5000 per standard: ANSI82, ANSI94, ISO
};

class LineProfileTest : public kcrules::RulesTest {
 protected:
  // Undoes the `kc_tol_set_standard` calls of the rules loop, which would otherwise carry over
  // into later tests.
  void TearDown() override {
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
};

// A plane with a zone direction, to datum A whose primary level holds its Tz.
void Clean(GeoRig &r) {
  // Line profile needs this flag: the row that skips Clean gets 110 from each standard.
  r.Upper().has_direction = 1;
  // The motions that the datum levels have to hold; rows for 536 and 537 play `masked_dof` against
  // this word.
  r.feature.dof.word = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
}
void DatumA(GeoRig &r) {
  Clean(r);
  r.Reference(0, 1, 0);
  // Written by hand so that a row can overwrite it and choose exactly what the primary holds.
  r.drf[0].primary.masked_dof.word = KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY;
  kc_reffr_init(&r.drf[0].frame);
}

TEST_F(LineProfileTest, Rules) {
  const std::vector<Case> cases = {
      {"plane without datums", KC_FT_PLANE, Clean, {{}, {}, {}}},
      {"plane to datum A", KC_FT_PLANE, DatumA, {{}, {}, {}}},
      {"no zone direction", KC_FT_PLANE, [](GeoRig &) {}, {{110}, {110}, {110}}},
      {"A and C with no secondary, C twice, other datum", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.Reference(0, 3, 2);
         // Level 4 stands past the tertiary and reuses datum 2. With level 2 left empty, the row
         // breaks three rules at once: 2, 3 and 4.
         r.Reference(0, 4, 2);
       },
       {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}}},
      {"datum plane feature at LMC", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         // A plane has no size for the modifier to act on, hence 8. ANSI82 alone adds 5 for LMC.
         r.drf[0].primary.modifiers[0].value = KC_MOD_LMC;
         r.other.type = KC_FT_PLANE;
         kc_ptrls_add(&r.datum[0].features, &r.other);
       },
       {{5, 8}, {8}, {8}}},
      {"datum hole at MMC without size tolerance", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.drf[0].primary.modifiers[0].value = KC_MOD_MMC;
         // A hole does have size, so 8 gives way to 9, which reports the absent size tolerance.
         r.other.type = KC_FT_HOLE;
         kc_ptrls_add(&r.datum[0].features, &r.other);
       },
       {{9}, {9}, {9}}},
      {"datum at RFS, rejected label", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.drf[0].primary.modifiers[0].value = KC_MOD_RFS;
         // The label "Q" accounts for 10, which ISO does not report; RFS accounts for 6 in each
         // standard.
         std::strcpy(r.datum[0].name, "Q");
       },
       {{6, 10}, {6, 10}, {6}}},
      {"unusable secondary and tertiary", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.drf[0].secondary.unresolved = 1;
         // The two flags are enough to fire 13 and 14, with no datum referenced at either level.
         r.drf[0].tertiary.redundant = 1;
       },
       {{13, 14}, {13, 14}, {13, 14}}},
      {"composite with a negative lower size", KC_FT_PLANE,
       [](GeoRig &r) {
         Clean(r);
         r.Composite();
         // The negative size is found in the lower segment as well. ANSI94 allows composite line
         // profile, so 150 is absent there.
         r.Lower().size_callout = -0.5;
       },
       {{40, 150}, {40}, {40, 150}}},
      {"zone fields", KC_FT_PLANE,
       [](GeoRig &r) {
         Clean(r);
         r.Upper().modifier.value = KC_MOD_MMC;
         r.Upper().shape = KC_ZONE_DIAMETRAL;
         r.Upper().has_refinement = 1;
         // ISO differs from the ANSI pair in one point: it accepts the refinement and leaves out
         // 120.
         r.Upper().has_projected = 1;
       },
       {{50, 100, 120, 130}, {50, 100, 120, 130}, {50, 100, 130}}},
      {"lower segment diametral only", KC_FT_PLANE,
       [](GeoRig &r) {
         Clean(r);
         r.Composite();
         // The shape rule does not look at the lower segment: 100 is missing, and 150 comes from
         // the composite frame itself.
         r.Lower().shape = KC_ZONE_DIAMETRAL;
       },
       {{150}, {}, {150}}},
      {"parallel plane pattern", KC_FT_PARALLEL_PLANE_PATTERN, Clean, {{500}, {500}, {}}},
      {"spherical zone", KC_FT_PLANE,
       [](GeoRig &r) {
         Clean(r);
         r.Upper().shape = KC_ZONE_SPHERICAL;
       },
       {{102}, {102}, {102}}},
      {"member of the feature is a datum feature", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         kc_ptrls_add(&r.feature.members, &r.other);
         kc_ptrls_add(&r.datum[0].collected, &r.other);
       },
       {{523}, {523}, {523}}},
      {"feature is its own datum", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         kc_ptrls_add(&r.datum[0].collected, &r.feature);
       },
       {{522}, {522}, {522}}},
      {"primary holds none of the feature's motions", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         // TX shares no motion with the feature's word, so the primary does nothing for it.
         r.drf[0].primary.masked_dof.word = KC_DOF_TX;
       },
       {{536}, {536}, {536}}},
      {"a feature with no motions to hold", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         // With nothing to hold, an empty overlap with the primary is no error, so 536 must stay
         // silent.
         r.feature.dof.word = 0;
       },
       {{}, {}, {}}},
      {"secondary adds nothing to the primary", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.Reference(0, 2, 1);
         // TX isn't among the feature's motions, so the secondary brings no gain even though the
         // primary doesn't hold it.
         r.drf[0].secondary.masked_dof.word = KC_DOF_TX;
       },
       {{537}, {537}, {537}}},
      {"secondary holds what the primary leaves", KC_FT_PIN,
       [](GeoRig &r) {
         DatumA(r);
         r.feature.dof.word = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
         r.drf[0].primary.masked_dof.word = KC_DOF_RX | KC_DOF_RY;
         r.Reference(0, 2, 1);
         // The primary takes the two rotations and leaves TX and TY, which the secondary takes;
         // each level adds something, so neither 536 nor 537 fires.
         r.drf[0].secondary.masked_dof.word = KC_DOF_TX | KC_DOF_TY;
       },
       {{}, {}, {}}},
      {"primary contacts on one line", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
       },
       {{530}, {530}, {530}}},
      {"only the lower segment's primary contacts on one line", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         // These three points span a triangle, so the upper frame passes and 530 can come from the
         // lower one alone.
         r.Contacts(0, 1, 0, {Kc_Point{0, 0, 0}, Kc_Point{10, 0, 0}, Kc_Point{0, 10, 0}});
         r.Composite();
         r.Reference(1, 1, 1);
         r.Contacts(1, 1, 1, {Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0}, Kc_Point{10, 0, 0}});
       },
       {{150, 530}, {530}, {150, 530}}},
      {"secondary contacts at one point on the primary plane", KC_FT_PLANE,
       [](GeoRig &r) {
         DatumA(r);
         r.LevelPlane(0, 1, Kc_Point{0, 0, 0}, Kc_Vector{0, 0, 1});
         r.Reference(0, 2, 1);
         // Two equal contacts count as one point, which gives 531. The row gives the secondary no
         // `masked_dof`, so 537 follows.
         r.Contacts(0, 2, 1, {Kc_Point{2, 2, 0}, Kc_Point{2, 2, 0}});
       },
       {{531, 537}, {531, 537}, {531, 537}}},
      {"lower segment's secondary contacts at one point", KC_FT_PLANE,
       [](GeoRig &r) {
         Clean(r);
         r.Composite();
         r.Reference(1, 1, 0);
         r.LevelPlane(1, 1, Kc_Point{0, 0, 0}, Kc_Vector{0, 0, 1});
         r.Reference(1, 2, 1);
         // The same contacts in frame 1 give 531 without 537.
         r.Contacts(1, 2, 1, {Kc_Point{2, 2, 0}, Kc_Point{2, 2, 0}});
       },
       {{150, 531}, {531}, {150, 531}}},
  };
  const kcrules::Runner runners[3] = {kc_lnprf_run_rules_ansi82, kc_lnprf_run_rules_ansi94,
                                       kc_lnprf_run_rules_iso};
  for (const Case &c : cases) {
    for (int s = 0; s < 3; ++s) {
      // Chosen before the rig exists, so building and checking see the same standard.
      kc_tol_set_standard(s);
      GeoRig rig(KC_TT_LINE_PROFILE, c.type);
      c.build(rig);
      std::vector<long> want;
      for (long o : c.fired[s]) want.push_back(5000 + o);
      EXPECT_EQ(want, Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
    }
  }
}

TEST_F(LineProfileTest, ClassificationAndMaskFollowTheUpperFrame) {
  GeoRig rig(KC_TT_LINE_PROFILE, KC_FT_PIN);
  int k[5] = {-1, -1, -1, -1, -1};
  // Starts full so that the zero expected below proves the call wrote the mask.
  Kc_DofMask mask{KC_DOF_ALL};
  ASSERT_EQ(0, kc_lnprf_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4]));
  EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0}), std::vector<int>(k, k + 5));
  ASSERT_EQ(0, kc_lnprf_get_dof_mask(&rig.tol, &mask));
  EXPECT_EQ(0u, mask.word);
  // Attaches the upper frame without referencing a datum. Its presence alone changes the first
  // three class values and turns the mask from 0 to KC_DOF_ALL.
  rig.Frame(0);
  ASSERT_EQ(0, kc_lnprf_classify(&rig.tol, &k[0], &k[1], &k[2], &k[3], &k[4]));
  EXPECT_EQ((std::vector<int>{1, 2, 2, 0, 0}), std::vector<int>(k, k + 5));
  ASSERT_EQ(0, kc_lnprf_get_dof_mask(&rig.tol, &mask));
  EXPECT_EQ(KC_DOF_ALL, mask.word);
}

}  // namespace

}  // namespace kcrules2_lnprf_test
