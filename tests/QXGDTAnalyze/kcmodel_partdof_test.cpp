// Degree-of-freedom masks of a part's datum features, built and analysed
// from documents: each later datum feature keeps what the earlier ones hold.
#include <gtest/gtest.h>

#include <string>

#include "kc_feat.h"
#include "kc_part.h"
#include "kc_support.h"

using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

class PartDof : public EngineTest {
 protected:
  void TearDown() override {
    kc_part_free(part_);
    EngineTest::TearDown();
  }
  Kc_Feature *Feature(const char *name) { return kctest::FeatureNamed(part_, name); }
  Kc_Part *part_ = nullptr;
};

// Hole A1 (datum A) on Z at the origin, hole B1 (datum B) on Z through
// the second point, and the side face C1 (datum C) facing -X. A hole holds no rotation
// about its own axis; two parallel holes apart hold it together, so C1 keeps
// the turn about Z only when B1 stands off A1's axis.
TEST_F(PartDof, ParallelDatumAxesApartAlsoHoldTheTurnAboutThem) {
  constexpr unsigned int kHole = KC_DOF_TX | KC_DOF_TY | KC_DOF_RX | KC_DOF_RY;
  // A face holds one sense of the push into it, in its own frame.
  constexpr unsigned int kFace = KC_DOF_MTZ | KC_DOF_RX | KC_DOF_RY;
  const struct {
    const char *edge;
    qx::procmodel::Vec3 second;
    bool turn_held;
  } cases[] = {
      {"B1 parallel to A1, 20 apart", {20, 0, 0}, true},
      {"B1 on A1's axis", {0, 0, -10}, false},
  };
  for (const auto &c : cases) {
    kc_part_free(part_);
    part_ = nullptr;
    Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> a1 = b.Hole(plate, "A1", {0, 0, 0}, {0, 0, 1}, 2, 5);
    CComPtr<IAPNode> b1 = b.Hole(plate, "B1", c.second, {0, 0, 1}, 2, 5);
    CComPtr<IAPNode> c1 = b.Plane(plate, "C1", {-10, 0, 0}, {-1, 0, 0}, 10, 10);
    b.Datum(plate, "A", {a1});
    b.Datum(plate, "B", {b1});
    b.Datum(plate, "C", {c1});
    Attach(b);
    ASSERT_EQ(0, kc_part_build(&part_, &Parts()[0])) << c.edge;
    ASSERT_EQ(0, kc_part_link_model(part_)) << c.edge;
    ASSERT_EQ(0, kc_part_analyze(part_)) << c.edge;
    EXPECT_TRUE(kctest::DrainErrors().empty()) << c.edge;

    Kc_Feature *a = Feature("A1"), *second = Feature("B1"), *face = Feature("C1");
    ASSERT_TRUE(a && second && face);
    EXPECT_EQ(0u, a->dof.word) << c.edge << ": the lead datum feature";
    EXPECT_EQ(0, a->dof_incomplete) << c.edge;
    // B1 gets A1's own mask only: nothing yet stands beside A1.
    EXPECT_EQ(kHole, second->dof.word) << c.edge;
    EXPECT_EQ(1, second->dof_incomplete) << c.edge;
    // In the face's frame its X turn is the turn about world Y, its Y turn
    // the turn about world Z.
    const unsigned int got = face->dof.word;
    EXPECT_EQ(KC_DOF_MTZ, got & KC_DOF_TZ) << c.edge << ": A1 holds the face's push along X";
    EXPECT_EQ(c.turn_held ? kFace : KC_DOF_MTZ | KC_DOF_RX, got) << c.edge;
    EXPECT_EQ(1, face->dof_incomplete) << c.edge << ": nothing holds the part along Z";
  }
}

}  // namespace
