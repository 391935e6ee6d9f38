// Frames built for tolerances: on a tolerance's own feature (the datum made
// from the feature or found among the part's datums, the segment's
// modifier, an invalid frame that leaves nothing behind), and from the
// host's references while a part is linked (shared when equal, none for a
// characteristic other than Position without datums).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kc_datum.h"
#include "kc_fncft.h"
#include "kc_drf.h"
#include "kc_mes.h"
#include "kc_part.h"
#include "kc_tol.h"
#include "kc_support.h"
#include "kcmap_support.h"

namespace {

// Drives kc_drf_build_on_feature with a hand-made part: nothing is read from a host, and the part
// is just a zeroed record with empty lists. Whatever the engine adds to drfs and datums during a
// test belongs to the part and is released in TearDown.
class FrameOnFeature : public kcmap::PairTest {
 protected:
  void SetUp() override {
    kcmap::PairTest::SetUp();
    for (Kc_PtrList *l : {&part_.features, &part_.all_features, &part_.datums, &part_.drfs, &part_.process_features})
      kc_ptrls_init(l, 0);
  }
  // Frames are freed before datums, because their levels point to the datums. Items returns a copy
  // of the pointers, so freeing records does not disturb the loops. The lists themselves go only
  // after their contents.
  void TearDown() override {
    for (Kc_Drf *d : Items<Kc_Drf>(&part_.drfs)) EXPECT_EQ(0, kc_drf_free(d));
    for (Kc_Datum *d : Items<Kc_Datum>(&part_.datums)) EXPECT_EQ(0, kc_datum_free(d));
    for (Kc_PtrList *l : {&part_.features, &part_.all_features, &part_.datums, &part_.drfs, &part_.process_features})
      kc_ptrls_free(l);
    kcmap::PairTest::TearDown();
  }
  template <class T>
  static std::vector<T *> Items(const Kc_PtrList *l) {
    // Copies the pointers, not the records. The cast is unchecked, so T must be the type the list
    // was filled with.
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
    // Returned by value with every other field zero. The feature is only referred to and must
    // outlive the tolerance.
    Kc_Tolerance t{};
    std::strcpy(t.name, name);
    t.kind = KC_TOLKIND_GEOMETRIC;
    t.type = KC_TT_POSITION;
    t.use_callout = 1;
    t.feature = f;
    t.geo.composite = 1;
    // The two segments get different modifiers so that a test can tell from the frame which
    // segment it was built for.
    t.geo.upper.modifier.value = KC_MOD_MMC;
    t.geo.lower.modifier.value = KC_MOD_LMC;
    return t;
  }
  // Builds and checks the out-parameters' protocol; the frame (null when invalid).
  Kc_Drf *Build(Kc_Tolerance &t, int lower, int *valid, long *message = nullptr) {
    // Both out-parameters start null, so the checks below can tell whether the call set them.
    Kc_Drf *drf = nullptr;
    Kc_Message *msg = nullptr;
    // An invalid tolerance is not a failed call: the return value is 0 either way, and the outcome
    // is told by valid and by which of frame and message is set.
    EXPECT_EQ(0, kc_drf_build_on_feature(&drf, &t, lower, &part_, valid, &msg)) << t.name;
    if (*valid) {
      EXPECT_EQ(nullptr, msg) << t.name;
    } else {
      EXPECT_EQ(nullptr, drf) << t.name << ": no frame for an invalid tolerance";
      EXPECT_NE(nullptr, msg) << t.name;
    }
    // The id has to be read before the message is released on the next line; the caller owns the
    // message.
    if (msg && message) *message = msg->id;
    kc_free(msg);
    return drf;
  }

  kcmap::Shop shop_;
  Kc_Part part_{};
};

// Walks through three builds on one bore. The first creates a datum and a frame, the second finds
// both again, and the third needs a new frame but reuses the datum.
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
  // Compares pointers: the frame must refer to the part's own datum, not to a copy.
  ASSERT_EQ(std::vector<Kc_Datum *>{datums[0]}, Items<Kc_Datum>(&upper->primary.datums));
  EXPECT_EQ(KC_MOD_MMC, upper->primary.modifiers[0].value) << "the upper segment's modifier";
  // A cylindrical feature establishes an axis; the face in the next test establishes a plane.
  EXPECT_EQ(KC_VG_AXIS, upper->primary.kind);
  ASSERT_NE(nullptr, upper->name);
  EXPECT_NE(std::string::npos, std::string(upper->name).find("(M)")) << upper->name;

  // Another tolerance with the same reference shares the frame and the datum.
  Kc_Tolerance t2 = Position(bore, "T2");
  // T2 differs from T1 only in name. Feature and upper modifier are the same, so the very same
  // frame has to come back.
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
  // The modifier is part of what makes frames equal: MMC and LMC on one datum give two frames.
  EXPECT_EQ(2u, Items<Kc_Drf>(&part_.drfs).size());
  EXPECT_EQ(1u, Items<Kc_Datum>(&part_.datums).size()) << "no second datum for the same feature";
}

TEST_F(FrameOnFeature, UsesAOneFeatureDatumOfThePart) {
  Kc_Feature *face = shop_.Plane("Face", {0, 0, 0}, {0, 0, 1});
  Kc_Datum *a = nullptr;
  ASSERT_EQ(0, kc_datum_create_from_feature(&a, face, &part_));
  // Adding the datum to the part's list is what lets the build find it, and it also hands the
  // datum to TearDown for release.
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
  // Starts at 1, with message at 0, so the checks pass only if the call writes both.
  int valid = 1;
  long message = 0;
  EXPECT_EQ(nullptr, Build(t, 0, &valid, &message));
  EXPECT_EQ(0, valid);
  EXPECT_EQ(121, message);
  // The datum is made before the frame proves invalid, so both lists must be back to empty
  // afterwards.
  EXPECT_TRUE(Items<Kc_Drf>(&part_.drfs).empty());
  EXPECT_TRUE(Items<Kc_Datum>(&part_.datums).empty());
}

// Takes the whole way from host to engine: a process model is attached, the part built from it and
// then linked, and linking gives the tolerances their frames.
class FrameForTolerance : public kctest::EngineTest {
 protected:
  void TearDown() override {
    // The part goes before the base class detaches the host it was built from.
    kc_part_free(part_);
    EngineTest::TearDown();
  }
  Kc_Feature *Feature(const char *name) { return kctest::FeatureNamed(part_, name); }
  // The pointer still belongs to the feature's list, so it is valid only as long as the part.
  static Kc_Tolerance *Tolerance(Kc_Feature *f, int i) {
    void *p = nullptr;
    EXPECT_EQ(0, kc_ptrls_get(&f->tolerances, i, &p));
    return static_cast<Kc_Tolerance *>(p);
  }
  Kc_Part *part_ = nullptr;
};

TEST_F(FrameForTolerance, LinkedTolerancesShareFramesOrStandOnTheirFeature) {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
  CComPtr<IAPDrf> to_a = b.Drf(plate, "A", {a});
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  // Pos1 and Pos2 differ in name and value but name the same host frame, which is the condition
  // for sharing.
  b.GdtTolerance(bore, "Pos1", 10, 0.2, to_a, 1, 3);
  b.GdtTolerance(bore, "Pos2", 10, 0.3, to_a, 1, 3);
  CComPtr<IAPNode> peg = b.Pin(plate, "Peg", {-5, 5, 0}, {0, 0, 1}, 1, 5);
  // No host frame is given, so the engine has to make one from the peg itself.
  b.GdtTolerance(peg, "Pos3", 10, 0.1, nullptr, 1, 3);
  b.GdtTolerance(top, "Flat", 6, 0.05);
  Attach(b);
  // Building must come before linking, and both before any frame is asked for. On failure the
  // queued error codes are printed.
  ASSERT_EQ(0, kc_part_build(&part_, &Parts()[0])) << ::testing::PrintToString(kctest::DrainErrors());
  ASSERT_EQ(0, kc_part_link_model(part_)) << ::testing::PrintToString(kctest::DrainErrors());

  Kc_Feature *hole = Feature("Bore");
  Kc_Feature *pin = Feature("Peg");
  Kc_Feature *plane = Feature("Top");
  ASSERT_TRUE(hole && pin && plane);
  Kc_Drf *d1 = nullptr, *d2 = nullptr, *d3 = nullptr, *df = nullptr;
  // The flags start opposite to the expected answers, so an unwritten flag fails the test.
  int has1 = 0, has2 = 0, has3 = 0, hasf = 1;
  kc_tol_get_drf(Tolerance(hole, 0), &d1, &has1);
  kc_tol_get_drf(Tolerance(hole, 1), &d2, &has2);
  kc_tol_get_drf(Tolerance(pin, 0), &d3, &has3);
  kc_tol_get_drf(Tolerance(plane, 0), &df, &hasf);
  ASSERT_EQ(1, has1);
  ASSERT_EQ(1, has2);
  EXPECT_EQ(d1, d2) << "the same references share one frame";
  EXPECT_EQ(KC_VG_PLANE, d1->primary.kind);
  ASSERT_EQ(1, has3) << "a Position without datums stands on its feature";
  // Used twice on the way down, first for the datum in the frame's primary level and then for the
  // feature in that datum.
  void *only = nullptr;
  Kc_Datum *datum = nullptr;
  ASSERT_EQ(0, kc_ptrls_get(&d3->primary.datums, 0, &only));
  datum = static_cast<Kc_Datum *>(only);
  ASSERT_EQ(0, kc_ptrls_get(&datum->features, 0, &only));
  EXPECT_EQ(pin, only);
  EXPECT_EQ(KC_MOD_MMC, d3->primary.modifiers[0].value) << "with the segment's modifier";
  EXPECT_EQ(0, hasf) << "a flatness without datums has no frame";
  int frames = 0, datums = 0;
  kc_ptrls_get_count(&part_->drfs, &frames);
  kc_ptrls_get_count(&part_->datums, &datums);
  // Three tolerances but two frames: the one on A shared by Pos1 and Pos2, and the one on the peg.
  EXPECT_EQ(2, frames);
  EXPECT_EQ(2, datums) << "A, and the datum made from the pin";
}

}  // namespace
