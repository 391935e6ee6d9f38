/*
 * Checks the two setters that build a transform from matching point sets, one using a plane and a
 * line and the other an axis and a direction point. Random sets are moved by a known rotation and
 * translation, and the transform found from both sets must move unrelated points the same way.
 * Further cases isolate which part of the input has influence and which inputs are refused.
 * Transforms start from a marker matrix, so a setter that succeeds without writing, or fails after
 * writing, is detected.
 */
#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "geometry/KYTTransform.h"

using namespace geomtest;

namespace {

// The reference motion rotates first and translates second. It is applied without the transform
// class, so an error there cannot hide in the expected values.
struct Motion {
  Mat3 rot;
  V3 t;
  // The qualified name selects the helper that takes a Mat3; the Apply defined below takes a
  // CKYTTransform.
  V3 operator()(V3 p) const { return Add(geomtest::Apply(rot, p), t); }
};

V3 Apply(const CKYTTransform& t, V3 p) {
  V3 out;
  t.TransformXYZ(p.data(), out.data());
  return out;
}

// Returns the twelve numbers by value so that two transforms can be compared entry for entry.
std::array<double, 12> Matrix(const CKYTTransform& t) {
  std::array<double, 12> m;
  t.GetMatrix(m.data());
  return m;
}

// A transform that is neither the identity nor anything the setters build.
CKYTTransform Marker() { return CKYTTransform(0, 1, 0, -1, 0, 0, 0, 0, 1, 7, 8, 9); }

TEST(TransformFromPoints, RecoversARandomRigidMotionFromPlaneLinePoints) {
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const Motion m{RotationMatrix(rng.Vec(), rng.Uniform(-3, 3)), rng.Vec(20)};
    V3 q[6];
    // Of the six points, the first three span the plane, the next two give the line and the last
    // one fixes the position along that line.
    for (V3& p : q) p = rng.Vec();
    // Keep the sets well conditioned.
    if (Norm(Cross(Sub(q[1], q[0]), Sub(q[2], q[0]))) < 5) continue;
    const V3 normal = Unit(Cross(Sub(q[1], q[0]), Sub(q[2], q[0])));
    // The line's direction within the plane comes from its projection. Above a cosine of 0.9,
    // within about 26 degrees of the normal, less than 44 percent of its length is left in the
    // plane, which would magnify rounding errors.
    if (std::fabs(Dot(Unit(Sub(q[4], q[3])), normal)) > 0.9 || Dist(q[3], q[4]) < 1) continue;
    CKYTTransform t = Marker();
    // The first six arguments are the source set and the last six their images in the same order.
    ASSERT_EQ(t.SetFromPlaneLinePoints(P(q[0]), P(q[1]), P(q[2]), P(q[3]), P(q[4]), P(q[5]), P(m(q[0])), P(m(q[1])),
                                       P(m(q[2])), P(m(q[3])), P(m(q[4])), P(m(q[5]))),
              S_OK);
    // The probes were not used to build the transform and reach further out than the defining
    // points, so a small rotation error would show.
    for (int k = 0; k < 3; ++k) {
      const V3 p = rng.Vec(50);
      EXPECT_NEAR3(Apply(t, p), m(p), 1e-8);
    }
  }
}

TEST(TransformFromPoints, RecoversARandomRigidMotionFromAxisPoints) {
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const Motion m{RotationMatrix(rng.Vec(), rng.Uniform(-3, 3)), rng.Vec(20)};
    V3 q[4];
    for (V3& p : q) p = rng.Vec();
    if (Dist(q[0], q[1]) < 1) continue;
    const V3 axis = Unit(Sub(q[1], q[0]));
    // What remains of this offset after removing its part along the axis fixes the rotation about
    // the axis. If it is too short, that rotation is poorly defined.
    const V3 off = Sub(q[3], q[0]);
    if (Norm(Sub(off, Scale(axis, Dot(off, axis)))) < 1) continue;  // q4 well off the axis
    CKYTTransform t = Marker();
    ASSERT_EQ(t.SetFromAxisPoints(P(q[0]), P(q[1]), P(q[2]), P(q[3]), P(m(q[0])), P(m(q[1])), P(m(q[2])), P(m(q[3]))),
              S_OK);
    for (int k = 0; k < 3; ++k) {
      const V3 p = rng.Vec(50);
      EXPECT_NEAR3(Apply(t, p), m(p), 1e-8);
    }
  }
}

TEST(TransformFromPoints, IdenticalSetsGiveTheIdentity) {
  const CKYTPoint a(0, 0, 0), b(4, 0, 0), c(0, 3, 0), d(1, 1, 5), e(3, 2, 5), f(2, 2, 2);
  // Starting from the marker matters here: a fresh transform would already be the identity, and a
  // setter that did nothing would pass.
  CKYTTransform t = Marker();
  ASSERT_EQ(t.SetFromPlaneLinePoints(a, b, c, d, e, f, a, b, c, d, e, f), S_OK);
  EXPECT_TRUE(t.IsEqual(CKYTTransform(), 1e-12));
  t = Marker();
  ASSERT_EQ(t.SetFromAxisPoints(a, d, f, b, a, d, f, b), S_OK);
  EXPECT_TRUE(t.IsEqual(CKYTTransform(), 1e-12));
}

TEST(TransformFromPoints, OriginFollowsTheSixthPointAlongTheLineOnly) {
  // Both sets share the XY plane and a line along X; only the sixth point
  // differs. The first frame's origin is (0, 2, 0), so the transform carries
  // it to the second frame's origin.
  const CKYTPoint a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 2, 3), e(5, 2, 3);
  // Varies the sixth point of the second set and returns where (0, 2, 0) lands. The height comes
  // from the plane and y = 2 from the line, which leaves x to follow the sixth point: (3, 0, 0)
  // gives x = 3, while (0, 7, -4) gives x = 0.
  auto originFor = [&](CKYTPoint q6) {
    CKYTTransform t;
    EXPECT_EQ(t.SetFromPlaneLinePoints(a, b, c, d, e, CKYTPoint(0, 0, 0), a, b, c, d, e, q6), S_OK);
    return Apply(t, V3{0, 2, 0});
  };
  EXPECT_NEAR3(originFor(CKYTPoint(0, 0, 0)), (V3{0, 2, 0}), 1e-12);
  EXPECT_NEAR3(originFor(CKYTPoint(3, 0, 0)), (V3{3, 2, 0}), 1e-12);      // along the line: moves
  EXPECT_NEAR3(originFor(CKYTPoint(0, 7, -4)), (V3{0, 2, 0}), 1e-12);     // across it: does not
}

TEST(TransformFromPoints, DirectionPointAlongTheAxisChangesNothing) {
  const CKYTPoint a(0, 0, 0), b(0, 0, 4), o(0, 0, 1), dir(3, 0, 1);
  const CKYTPoint a2(1, 1, 1), b2(1, 1, 5), o2(1, 1, 2), dir2(1, 4, 2);
  CKYTTransform t1, t2;
  ASSERT_EQ(t1.SetFromAxisPoints(a, b, o, dir, a2, b2, o2, dir2), S_OK);
  // The direction point moves from z = 1 to z = 9, along the axis. Its perpendicular part stays
  // (3, 0, 0), so the same transform is expected.
  ASSERT_EQ(t2.SetFromAxisPoints(a, b, o, CKYTPoint(3, 0, 9), a2, b2, o2, dir2), S_OK);
  EXPECT_TRUE(t1.IsEqual(t2, 1e-12));
}

TEST(TransformFromPoints, DegenerateInputFailsAndLeavesTheTransform) {
  const CKYTPoint a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 2, 3), e(5, 2, 3), f(1, 1, 1);
  const CKYTPoint g(2, 0, 0);  // collinear with a and b
  // Entries 0 to 5 form the first set and 6 to 11 the second. The rows spoil one set at a time, so
  // both sets must be validated before anything is stored.
  struct Case {
    const char* why;
    CKYTPoint p[12];
  } plc[] = {
      {"collinear plane points in the first set", {a, b, g, d, e, f, a, b, c, d, e, f}},
      {"collinear plane points in the second set", {a, b, c, d, e, f, a, g, b, d, e, f}},
      {"coincident plane points", {a, a, c, d, e, f, a, b, c, d, e, f}},
      {"coincident line points", {a, b, c, d, d, f, a, b, c, d, e, f}},
      {"line points 0.0005 apart", {a, b, c, d, CKYTPoint(0, 2, 3.0005), f, a, b, c, d, e, f}},
      {"line perpendicular to the plane", {a, b, c, d, CKYTPoint(0, 2, 9), f, a, b, c, d, e, f}},
  };
  for (const Case& k : plc) {
    // A new marker for each row keeps one row's outcome from affecting the next.
    CKYTTransform t = Marker();
    EXPECT_EQ(t.SetFromPlaneLinePoints(k.p[0], k.p[1], k.p[2], k.p[3], k.p[4], k.p[5], k.p[6], k.p[7], k.p[8],
                                       k.p[9], k.p[10], k.p[11]),
              E_FAIL)
        << k.why;
    // The comparison is exact, so even a partial write before the failure would show.
    EXPECT_EQ(Matrix(t), Matrix(Marker())) << k.why;
  }
  // Entries 0 to 3 form the first set and 4 to 7 the second. With a and b on the X axis, the
  // points (2, 0, 0), (-4, 0, 0) and a itself have no part perpendicular to it, so the rotation
  // about the axis is undefined.
  struct AxisCase {
    const char* why;
    CKYTPoint p[8];
  } ax[] = {
      {"direction point on the axis", {a, b, c, g, a, b, c, d}},
      {"direction point on the axis, second set", {a, b, c, d, a, b, c, CKYTPoint(-4, 0, 0)}},
      {"coincident axis points", {a, a, c, d, a, b, c, d}},
      {"direction point at the origin", {a, b, c, a, a, b, c, d}},
  };
  for (const AxisCase& k : ax) {
    CKYTTransform t = Marker();
    EXPECT_EQ(t.SetFromAxisPoints(k.p[0], k.p[1], k.p[2], k.p[3], k.p[4], k.p[5], k.p[6], k.p[7]), E_FAIL) << k.why;
    EXPECT_EQ(Matrix(t), Matrix(Marker())) << k.why;
  }
}

}  // namespace
