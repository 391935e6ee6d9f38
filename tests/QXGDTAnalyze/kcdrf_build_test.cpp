// Frames built on a tolerance's own feature: the datum made from the
// feature or found among the part's datums, the segment's modifier, frames
// shared between tolerances, and an invalid frame that leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_mes.h"
#include "kc_part.h"
#include "kc_tol.h"
#include "kcmap_support.h"

namespace {

class FrameOnFeature : public kcmap::PairTest {
 protected:
  void SetUp() override {
    kcmap::PairTest::SetUp();
    for (Kc_PtrList *l : {&part_.features, &part_.all_features, &part_.datums, &part_.drfs, &part_.process_features})
      kc_ptrls_init(l, 0);
  }
  void TearDown() override {
    for (Kc_Drf *d : Items<Kc_Drf>(&part_.drfs)) EXPECT_EQ(0, kc_drf_free(d));
    for (Kc_Datum *d : Items<Kc_Datum>(&part_.datums)) EXPECT_EQ(0, kc_datum_free(d));
    for (Kc_PtrList *l : {&part_.features, &part_.all_features, &part_.datums, &part_.drfs, &part_.process_features})
      kc_ptrls_free(l);
    kcmap::PairTest::TearDown();
  }
  template <class T>
  static std::vector<T *> Items(const Kc_PtrList *l) {
    std::vector<T *> out;
    int n = 0;
    kc_ptrls_get_count(l, &n);
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      kc_ptrls_get(l, i, &p);
      out.push_back(static_cast<T *>(p));
    }
    return out;
  }
  // A composite Position on f, MMC above and LMC below.
  static Kc_Tolerance Position(Kc_Feature *f, const char *name) {
    Kc_Tolerance t{};
    std::strcpy(t.name, name);
    t.kind = KC_TOLKIND_GEOMETRIC;
    t.type = KC_TT_POSITION;
    t.use_callout = 1;
    t.feature = f;
    t.geo.composite = 1;
    t.geo.upper.modifier.value = KC_MOD_MMC;
    t.geo.lower.modifier.value = KC_MOD_LMC;
    return t;
  }
  // Builds and checks the out-parameters' protocol; the frame (null when invalid).
  Kc_Drf *Build(Kc_Tolerance &t, int lower, int *valid, long *message = nullptr) {
    Kc_Drf *drf = nullptr;
    Kc_Message *msg = nullptr;
    EXPECT_EQ(0, kc_drf_build_on_feature(&drf, &t, lower, &part_, valid, &msg)) << t.name;
    if (*valid) {
      EXPECT_EQ(nullptr, msg) << t.name;
    } else {
      EXPECT_EQ(nullptr, drf) << t.name << ": no frame for an invalid tolerance";
      EXPECT_NE(nullptr, msg) << t.name;
    }
    if (msg && message) *message = msg->id;
    kc_free(msg);
    return drf;
  }

  kcmap::Shop shop_;
  Kc_Part part_{};
};

TEST_F(FrameOnFeature, MakesADatumOfTheFeatureOnceAndSharesEqualFrames) {
  Kc_Feature *bore = shop_.Cylinder("Bore", KC_FT_HOLE, {0, 0, 0}, {0, 0, 10}, 5.0);
  Kc_Tolerance t1 = Position(bore, "T1");
  int valid = 0;
  Kc_Drf *upper = Build(t1, 0, &valid);
  ASSERT_EQ(1, valid) << kcmap::Errors().size();
  ASSERT_NE(nullptr, upper);
  const std::vector<Kc_Drf *> drfs = Items<Kc_Drf>(&part_.drfs);
  const std::vector<Kc_Datum *> datums = Items<Kc_Datum>(&part_.datums);
  ASSERT_EQ(1u, drfs.size()) << "the first frame goes to the part";
  EXPECT_EQ(upper, drfs[0]);
  ASSERT_EQ(1u, datums.size()) << "with the datum made from the feature";
  EXPECT_EQ(std::vector<Kc_Feature *>{bore}, Items<Kc_Feature>(&datums[0]->features));
  ASSERT_EQ(std::vector<Kc_Datum *>{datums[0]}, Items<Kc_Datum>(&upper->primary.datums));
  EXPECT_EQ(KC_MOD_MMC, upper->primary.modifiers[0].value) << "the upper segment's modifier";
  EXPECT_EQ(KC_VG_AXIS, upper->primary.kind);
  ASSERT_NE(nullptr, upper->name);
  EXPECT_NE(std::string::npos, std::string(upper->name).find("(M)")) << upper->name;

  // Another tolerance with the same reference shares the frame and the datum.
  Kc_Tolerance t2 = Position(bore, "T2");
  EXPECT_EQ(upper, Build(t2, 0, &valid));
  EXPECT_EQ(1, valid);
  EXPECT_EQ(1u, Items<Kc_Drf>(&part_.drfs).size());
  EXPECT_EQ(1u, Items<Kc_Datum>(&part_.datums).size());

  // The lower segment at LMC is another frame on the same datum.
  Kc_Drf *lower = Build(t2, 1, &valid);
  EXPECT_EQ(1, valid);
  ASSERT_NE(nullptr, lower);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(KC_MOD_LMC, lower->primary.modifiers[0].value);
  EXPECT_EQ(2u, Items<Kc_Drf>(&part_.drfs).size());
  EXPECT_EQ(1u, Items<Kc_Datum>(&part_.datums).size()) << "no second datum for the same feature";
}

TEST_F(FrameOnFeature, UsesAOneFeatureDatumOfThePart) {
  Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
  Kc_Datum *a = nullptr;
  ASSERT_EQ(0, kc_datum_create_from_feature(&a, face, &part_));
  kc_ptrls_add(&part_.datums, a);
  Kc_Tolerance t = Position(face, "T1");
  int valid = 0;
  Kc_Drf *drf = Build(t, 0, &valid);
  ASSERT_EQ(1, valid);
  EXPECT_EQ(std::vector<Kc_Datum *>{a}, Items<Kc_Datum>(&drf->primary.datums));
  EXPECT_EQ(1u, Items<Kc_Datum>(&part_.datums).size());
  EXPECT_EQ(KC_VG_PLANE, drf->primary.kind);
}

// A feature whose fixture establishes nothing known: the frame is invalid
// (121, naming the tolerance) and neither it nor its datum stays.
TEST_F(FrameOnFeature, AnInvalidFrameLeavesNothingInThePart) {
  Kc_Feature *blob = shop_.Bare("Blob", KC_FT_GENERAL_SURFACE);
  Kc_Tolerance t = Position(blob, "T9");
  int valid = 1;
  long message = 0;
  EXPECT_EQ(nullptr, Build(t, 0, &valid, &message));
  EXPECT_EQ(0, valid);
  EXPECT_EQ(121, message);
  EXPECT_TRUE(Items<Kc_Drf>(&part_.drfs).empty());
  EXPECT_TRUE(Items<Kc_Datum>(&part_.datums).empty());
}

}  // namespace
