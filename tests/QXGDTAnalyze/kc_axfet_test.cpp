// Axes of holes and pins modelled from the host, where an end of the axis
// stands at the origin: the axis, its extent and the frame built on it.
#include <gtest/gtest.h>

#include <cmath>

#include "kc_feat.h"
#include "kc_hlpin.h"
#include "kc_part.h"
#include "kc_support.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Builds a part with a single pin or hole in a host document, takes it through the engine and
// checks the axis, its extent and the frame. Model runs build, link and analysis in that order and
// returns the first feature. The part stays in part_ and the feature belongs to it, so the feature
// pointer must not be used once the part is freed.
class AxisFeature : public EngineTest {
 protected:
  // Picks up the part of a test that an ASSERT ended early; after a full run part_ is already null
  // here.
  void TearDown() override {
    kc_part_free(part_);
    EngineTest::TearDown();
  }
  // Builds, links and analyses the document's one part; its first feature.
  Kc_Feature *Model(Builder &b) {
    Attach(b);
    EXPECT_EQ(0, kc_part_build(&part_, &Parts()[0])) << ::testing::PrintToString(DrainErrors());
    EXPECT_EQ(0, kc_part_link_model(part_)) << ::testing::PrintToString(DrainErrors());
    EXPECT_EQ(0, kc_part_analyze(part_)) << ::testing::PrintToString(DrainErrors());
    void *f = nullptr;
    kc_ptrls_get(&part_->features, 0, &f);
    return static_cast<Kc_Feature *>(f);
  }
  Kc_Part *part_ = nullptr;
};

struct Near {
  double x, y, z;
};
void ExpectAt(const Near &want, const Kc_Point &got, const char *what) {
  EXPECT_NEAR(want.x, got.x, 1e-9) << what;
  EXPECT_NEAR(want.y, got.y, 1e-9) << what;
  EXPECT_NEAR(want.z, got.z, 1e-9) << what;
}

TEST_F(AxisFeature, AnAxisWithAnEndAtTheOriginIsAnAxisLikeAnyOther) {
  const struct {
    const char *what;
    bool pin;
    qx::procmodel::Vec3 location, axis;
    // Low and high follow the axis direction, not the size of z: the hole along -z has its low end
    // at z = 0 and its high end at z = -5.
    Near low, high;  // the axis's extent along its direction
  } cases[] = {
      {"pin at the origin along z", true, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 5}},
      {"hole at the origin along -z", false, {0, 0, 0}, {0, 0, -1}, {0, 0, 0}, {0, 0, -5}},
      {"pin ending at the origin", true, {0, 0, -5}, {0, 0, 1}, {0, 0, -5}, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Shaft");
    if (c.pin)
      b.Pin(part, "Axis", c.location, c.axis, 1, 5);
    else
      b.Hole(part, "Axis", c.location, c.axis, 1, 5);
    Kc_Feature *f = Model(b);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(c.pin ? KC_FT_PIN : KC_FT_HOLE, f->type);
    Kc_Line axis;
    ASSERT_EQ(0, kc_axfet_get_axis(f, &axis)) << ::testing::PrintToString(DrainErrors());
    const double dz = axis.Pt2.z - axis.Pt1.z;
    EXPECT_NEAR(0.0, std::hypot(axis.Pt2.x - axis.Pt1.x, axis.Pt2.y - axis.Pt1.y), 1e-9) << "along z";
    EXPECT_GT(std::fabs(dz), 0.0);
    Kc_Point low{}, high{};
    int found = 0;
    ASSERT_EQ(0, kc_axfet_get_axis_extent(f, &low, &high, &found));
    ASSERT_EQ(1, found);
    ExpectAt(c.low, low, "low end");
    ExpectAt(c.high, high, "high end");
    Kc_RefFrame frame;
    ASSERT_EQ(0, kc_feat_get_frame(f, &frame));
    EXPECT_NEAR(1.0, std::fabs(frame.z_axis.k), 1e-9) << "the frame stands on the axis";
    EXPECT_GT(f->extent, 0.0);
    EXPECT_TRUE(DrainErrors().empty());
    // The next case builds a new part in a new document, so both are let go here. Resetting part_
    // keeps TearDown from freeing the last part twice.
    kc_part_free(part_);
    part_ = nullptr;
    Host().Detach();
  }
}

}  // namespace
