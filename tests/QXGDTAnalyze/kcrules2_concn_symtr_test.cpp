// Concentricity and Symmetry: classification, masks and the rules per standard.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kc_concn.h"
#include "kc_symtr.h"
#include "kcrules_support.h"

namespace kcrules2_concn_symtr_test {

namespace {

using kcrules::Fired;
using kcrules::GeoRig;

const Kc_Point kOrigin{0, 0, 0};

// One table row. `build` changes a fresh rig of feature `type`, and `fired[s]` lists what standard
// s reports, as offsets from the characteristic's base number.
struct Case {
  const char *edge;
  int type;
  std::function<void(GeoRig &)> build;
  // Order counts, because the lists are compared as whole vectors: {8, 100, 102, 9} and {8, 9,
  // 100, 102} are different results.
  std::vector<long> fired[3];  // offsets per standard: ANSI82, ANSI94, ISO
};

class ConcnSymtrTest : public kcrules::RulesTest {
 protected:
  // The chosen standard isn't part of a rig, so it outlives the rig. Without the reset, the last
  // one set, index 2, would still apply in whatever test runs next.
  void TearDown() override {
    kc_tol_reset_standard();
    RulesTest::TearDown();
  }
  // Runs each row under the three standards. The index s selects the standard, the runner and the
  // expected list together, so the three must keep the order ANSI82, ANSI94, ISO.
  void Check(int characteristic, long base, const kcrules::Runner (&runners)[3], const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      for (int s = 0; s < 3; ++s) {
        // Set before the rig is made, so that building and running both happen under standard s.
        kc_tol_set_standard(s);
        // A new rig for each standard as well as each row: `build` appends to lists, so a reused
        // rig would hold the same entries twice.
        GeoRig rig(characteristic, c.type);
        c.build(rig);
        std::vector<long> want;
        // With base 14000, offset 610 becomes message 14610.
        for (long o : c.fired[s]) want.push_back(base + o);
        // A mismatch doesn't stop the loops, so one run shows each failing pair of row and
        // standard.
        EXPECT_EQ(want, Fired(runners[s], &rig.tol)) << "standard " << s << ": " << c.edge;
      }
    }
  }
};

// The position is the standard's index, 0 to 2, as in `Case::fired`.
const kcrules::Runner kConcn[3] = {kc_concn_run_rules_ansi82, kc_concn_run_rules_ansi94, kc_concn_run_rules_iso};
const kcrules::Runner kSymtr[3] = {kc_symtr_run_rules_ansi82, kc_symtr_run_rules_ansi94, kc_symtr_run_rules_iso};

// Pin on datum axis A along Z, diametral zone.
void Concentric(GeoRig &r) {
  r.Upper().shape = KC_ZONE_DIAMETRAL;
  // Arguments are the frame (0 upper, 1 lower), the level counted from 1, and the index into
  // `datum`.
  r.Reference(0, 1, 0);
  r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 10});
}

TEST_F(ConcnSymtrTest, ConcentricityRules) {
  Check(KC_TT_CONCENTRICITY, 11000, kConcn,
        {
            {"pin on datum axis A", KC_FT_PIN, Concentric, {{}, {}, {}}},
            {"no DRF", KC_FT_PIN, [](GeoRig &r) { r.Upper().shape = KC_ZONE_DIAMETRAL; }, {{0}, {0}, {0}}},
            {"A | B", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // A secondary level gives offset 0, the same result as having no DRF at all.
               r.Reference(0, 2, 1);
             },
             {{0}, {0}, {0}}},
            {"primary plane", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // Puts a plane at the level that Concentric had given an axis.
               r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, 1});
             },
             {{6}, {6}, {6}}},
            {"primary axis pattern", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // Changes the kind alone; the axis points set by Concentric stay in place.
               r.drf[0].primary.kind = KC_VG_AXIS_PATTERN;
             },
             {{6}, {6}, {6}}},
            {"member of the pin is a datum feature", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               kc_ptrls_add(&r.feature.members, &r.other);
               // The same object in both lists is what ties the feature to the datum. Through a
               // member this gives 523; the feature itself in `collected` gives 522, as a later
               // row shows.
               kc_ptrls_add(&r.datum[0].collected, &r.other);
             },
             {{523}, {523}, {523}}},
            {"primary V-block", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               r.drf[0].primary.kind = KC_VG_VBLOCK;
             },
             {{6}, {6}, {6}}},
            {"non-diametral zone", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               r.Upper().shape = KC_ZONE_NON_DIAMETRAL;
             },
             {{100}, {100}, {100}}},
            {"spherical zone", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // The spherical shape brings 102 on top of the 100 that the non-diametral zone
               // gives by itself.
               r.Upper().shape = KC_ZONE_SPHERICAL;
             },
             {{100, 102}, {100, 102}, {100, 102}}},
            {"rejected label, MMC zone, negative size", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               std::strcpy(r.datum[0].name, "O");
               r.Upper().modifier.value = KC_MOD_MMC;
               r.Upper().size_callout = -1;
               // The size tolerance keeps 509 out of this row; the next row has a zone modifier
               // and no size tolerance, and gets it. Label "O" gives 10 and the modifier 50 under
               // the two ANSI standards, while the negative size gives 40 under ISO too.
               r.SizeTolerance();
             },
             {{10, 40, 50}, {10, 40, 50}, {40}}},
            {"MMC zone on a pin without size tolerance", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // LMC is the value under test here. ISO drops 50, as it does for MMC above, but
               // still reports 509.
               r.Upper().modifier.value = KC_MOD_LMC;
             },
             {{50, 509}, {50, 509}, {509}}},
            {"direction, refinement, projected, unequal, composite", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               r.Upper().has_direction = 1;
               r.Upper().has_refinement = 1;
               r.Upper().has_projected = 1;
               r.Upper().unequal = 1;
               // Each field set above has its own message, and the composite frame adds 150 at the
               // end.
               r.Composite();
             },
             {{110, 120, 130, 140, 150}, {110, 120, 130, 140, 150}, {110, 120, 130, 140, 150}}},
            {"plane feature", KC_FT_PLANE, Concentric, {{500}, {500}, {500}}},
            {"pin offset from the datum axis", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // Parallel to the datum axis but shifted by 1 in Y, so the distance between the
               // axes, not the angle, causes 610.
               r.Axis(Kc_Point{0, 1, 0}, Kc_Point{0, 1, 10});
             },
             {{610}, {610}, {610}}},
            {"pin is the datum feature of A", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               kc_ptrls_add(&r.datum[0].collected, &r.feature);
             },
             {{522}, {522}, {522}}},
            {"datum made by targets on the pin", KC_FT_PIN,
             [](GeoRig &r) {
               Concentric(r);
               // The same link as in the previous row, yet no 522: a datum built from targets may
               // lie on the toleranced feature.
               r.datum[0].kind = KC_DATUM_TARGETS;
               kc_ptrls_add(&r.datum[0].collected, &r.feature);
             },
             {{}, {}, {}}},
        });
}

// A datum at MMC on a hole without size tolerance: ANSI82 asks after the
// zone shapes, ANSI94 right after the datum modifier, ISO has no 11008.
TEST_F(ConcnSymtrTest, ConcentricityUnsizedDatumFeatureOrderPerStandard) {
  // Makes a builder for a given datum modifier. The returned function captures `mod` by value
  // because it is called after `unsized` has returned.
  auto unsized = [](int mod) {
    return [mod](GeoRig &r) {
      Concentric(r);
      r.drf[0].primary.modifiers[0].value = mod;
      // This is the `features` list, not `collected`, so the size check sees the pin while 522
      // stays silent.
      kc_ptrls_add(&r.datum[0].features, &r.feature);  // the pin itself: no size tolerance
      // The spherical zone contributes 100 and 102 as fixed marks in the sequence, which show
      // whether 9 comes before or after the shape rules.
      r.Upper().shape = KC_ZONE_SPHERICAL;
    };
  };
  Check(KC_TT_CONCENTRICITY, 11000, kConcn,
        {
            {"MMC", KC_FT_PIN, unsized(KC_MOD_MMC), {{8, 100, 102, 9}, {8, 9, 100, 102}, {100, 102, 9}}},
            {"RFS", KC_FT_PIN, unsized(KC_MOD_RFS), {{8, 100, 102}, {8, 100, 102}, {100, 102}}},
        });
  GeoRig rig(KC_TT_CONCENTRICITY, KC_FT_PIN);
  unsized(KC_MOD_LMC)(rig);
  // The message queue is shared, so leftovers from earlier runs would shift which message the loop
  // below ends on.
  kc_mesqu_clear();
  int count = 0;
  ASSERT_EQ(0, kc_concn_run_rules_iso(&rig.tol, &count));
  Kc_Message m;
  int found = 0;
  // Each pop overwrites `m`, so the last message of the run remains. In the ISO list for MMC above
  // that is offset 9, and LMC is expected to end the same way.
  for (int i = 0; i < count; ++i) kc_mesqu_pop(&m, &found);
  ASSERT_EQ(11009, m.id);
  char token[KC_MES_TEXT_MAX + 1];
  ASSERT_EQ(0, kc_mes_get_token(&m, 1, token));
  // The first token of the message names the datum whose feature lacks a size tolerance.
  EXPECT_STREQ("A", token);
}

// Slot with faces at z = -1 and z = 1: its mid-plane is z = 0.
void SymmetricSlot(GeoRig &r) {
  r.Faces(-1, 1);
  r.Reference(0, 1, 0);
  // The normal points to -Z, and the plane still counts as lying in the mid-plane: the first row
  // below gets no 610 or 611.
  r.LevelPlane(0, 1, kOrigin, Kc_Vector{0, 0, -1});
}

TEST_F(ConcnSymtrTest, SymmetryRules) {
  // ANSI82 answers 999 and nothing else in each row, whatever else is wrong with the tolerance, so
  // the rows really compare ANSI94 with ISO.
  Check(KC_TT_SYMMETRY, 14000, kSymtr,
        {
            {"slot on datum plane A", KC_FT_SLOT, SymmetricSlot, {{999}, {}, {}}},
            {"slot with A offset from the mid-plane", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               // Moves the datum plane 0.5 off the mid-plane at z = 0. The same condition is 610
               // in ANSI94 and 611 in ISO.
               r.drf[0].primary.plane.point = Kc_Point{0, 0, 0.5};
             },
             {{999}, {610}, {611}}},
            {"tab on a datum axis in its mid-plane", KC_FT_TAB,
             [](GeoRig &r) {
               r.Faces(-1, 1);
               r.Reference(0, 1, 0);
               // The axis runs along X inside z = 0, so a datum axis is accepted when it lies in
               // the mid-plane.
               r.LevelAxis(0, 1, Kc_Point{0, 0, 0}, Kc_Point{5, 0, 0});
             },
             {{999}, {}, {}}},
            {"pin on a datum axis", KC_FT_PIN,
             [](GeoRig &r) {
               r.Reference(0, 1, 0);
               r.LevelAxis(0, 1, kOrigin, Kc_Point{0, 0, 10});
             },
             {{999}, {500}, {}}},
            {"pin off the datum axis", KC_FT_PIN,
             [](GeoRig &r) {
               r.Reference(0, 1, 0);
               // One unit off in X. ISO reports 611, while ANSI94 gives 500 with or without the
               // offset because it rejects the pin as a feature.
               r.LevelAxis(0, 1, Kc_Point{1, 0, 0}, Kc_Point{1, 0, 10});
             },
             {{999}, {500}, {611}}},
            {"no DRF", KC_FT_SLOT, [](GeoRig &r) { r.Faces(-1, 1); }, {{999}, {0}, {0}}},
            {"A | B | C with a point primary", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               r.drf[0].primary.kind = KC_VG_POINT;
               r.Reference(0, 2, 1);
               // The extra levels account for 2 and 4, and the point primary for 6, the number a
               // V-block primary also gets. Concentricity answers a secondary level with 0
               // instead.
               r.Reference(0, 3, 2);
             },
             {{999}, {2, 4, 6}, {2, 4, 6}}},
            {"refined, projected and unequal zone", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               r.Upper().has_refinement = 1;
               r.Upper().has_projected = 1;
               r.Upper().unequal = 1;
             },
             {{999}, {120, 130, 140}, {120, 130, 140}}},
            {"slot is its own datum", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               kc_ptrls_add(&r.datum[0].collected, &r.feature);
             },
             {{999}, {522}, {522}}},
            {"V-block primary", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               r.drf[0].primary.kind = KC_VG_VBLOCK;
             },
             {{999}, {6}, {6}}},
            {"diametral zone", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               r.Upper().shape = KC_ZONE_DIAMETRAL;
             },
             {{999}, {100}, {101}}},
            {"spherical zone", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               // Here 102 or 103 comes alone, unlike concentricity, where a spherical zone also
               // fires 100.
               r.Upper().shape = KC_ZONE_SPHERICAL;
             },
             {{999}, {102}, {103}}},
            {"composite with a negative lower size", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               r.Composite();
               // `size_stat` on the lower segment is enough for 40; the concentricity table
               // reaches it through `size_callout` on the upper one.
               r.Lower().size_stat = -0.2;
             },
             {{999}, {40, 150}, {40, 150}}},
            {"datum at RFS on a slot without size tolerance", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               // RFS does not spare the size check here: ANSI94 reports 9 next to 8. For
               // concentricity, RFS gave 8 without 9.
               r.drf[0].primary.modifiers[0].value = KC_MOD_RFS;
               kc_ptrls_add(&r.datum[0].features, &r.feature);
             },
             {{999}, {8, 9}, {8}}},
            {"MMC zone without size tolerance, rejected label", KC_FT_TAB,
             [](GeoRig &r) {
               SymmetricSlot(r);
               std::strcpy(r.datum[0].name, "a");
               // ISO accepts both the label and the modifier, and does not ask for a size
               // tolerance either.
               r.Upper().modifier.value = KC_MOD_MMC;
             },
             {{999}, {10, 50, 509}, {}}},
            {"a member of the slot pattern makes the datum", KC_FT_SLOT,
             [](GeoRig &r) {
               SymmetricSlot(r);
               kc_ptrls_add(&r.feature.members, &r.other);
               kc_ptrls_add(&r.datum[0].collected, &r.other);
             },
             {{999}, {523}, {523}}},
        });
}

TEST_F(ConcnSymtrTest, ClassificationAndMasks) {
  GeoRig rig(KC_TT_SYMMETRY, KC_FT_SLOT);
  // Starting at -1 exposes an output that the call leaves unwritten, since the expected values are
  // 0, 1 and 2.
  int c[5] = {-1, -1, -1, -1, -1};
  Kc_DofMask mask{0};
  ASSERT_EQ(0, kc_symtr_classify(&rig.tol, &c[0], &c[1], &c[2], &c[3], &c[4]));
  EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 0}), std::vector<int>(c, c + 5));
  ASSERT_EQ(0, kc_symtr_get_dof_mask(&rig.tol, &mask));
  // With the mid-plane normal along Z, this is the shift along the normal and the two tilts.
  // Comparing the whole word also catches extra bits.
  EXPECT_EQ(KC_DOF_TZ | KC_DOF_RX | KC_DOF_RY, mask.word);
  ASSERT_EQ(0, kc_concn_classify(&rig.tol, &c[0], &c[1], &c[2], &c[3], &c[4]));
  // The same rig, made for symmetry, goes to the concentricity functions; the last value is the
  // one that differs.
  EXPECT_EQ((std::vector<int>{1, 2, 0, 0, 1}), std::vector<int>(c, c + 5));
  ASSERT_EQ(0, kc_concn_get_dof_mask(&rig.tol, &mask));
  // An axis along Z: sliding along it and spinning about it are left out of the mask.
  EXPECT_EQ(KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY, mask.word);
}

}  // namespace

}  // namespace kcrules2_concn_symtr_test
