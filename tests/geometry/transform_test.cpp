/*
 * Checks rigid transforms: when rotation and translation take effect, how products are ordered,
 * inverses, conversion between frames, and the transformation of vectors, lines, planes and
 * frames. Products are compared with a separate 4x4 matrix model filled from the stored numbers. A
 * transform keeps twelve values, three for the image of each axis and then the translation. Parts
 * judged negligible are skipped when it is applied, so stored entries and actual effect can
 * differ, and several cases depend on that.
 */
#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "geometry/KYTTransform.h"

using namespace geomtest;

namespace {

// An independent homogeneous 4x4 representation, row-major.
struct H4 {
  double a[4][4];
};
// The stored rotation runs column by column, so entry 3 * c + r belongs in row r, column c, with
// the translation at 9 to 11. For the quarter turn about Z, m[1] = 1 lands in row 1, column 0 and
// sends X to Y.
H4 ToH4(const CKYTTransform& t) {
  double m[12];
  t.GetMatrix(m);
  // Zeroing first leaves the bottom row at 0 0 0 until its last entry is set to 1.
  H4 h{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) h.a[r][c] = m[3 * c + r];
    h.a[r][3] = m[9 + r];
  }
  h.a[3][3] = 1;
  return h;
}
H4 Mul(const H4& x, const H4& y) {
  // Must start at zero, because the loop below accumulates into it.
  H4 z{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) z.a[r][c] += x.a[r][k] * y.a[k][c];
  return z;
}
// The point is a column vector with an implied fourth coordinate of 1, so in Mul(x, y) the right
// factor acts first. The bottom row is 0 0 0 1 and can be left out.
V3 ApplyH(const H4& h, V3 p) {
  V3 out;
  for (int r = 0; r < 3; ++r) out[r] = h.a[r][0] * p[0] + h.a[r][1] * p[1] + h.a[r][2] * p[2] + h.a[r][3];
  return out;
}

// Writes the same column layout that ToH4 reads; the two must change together.
CKYTTransform Rigid(const Mat3& rot, V3 t) {
  double m[12];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[3 * c + r] = rot.r[r][c];
  m[9] = t[0];
  m[10] = t[1];
  m[11] = t[2];
  return CKYTTransform(m);
}
CKYTTransform Translation(V3 t) { return CKYTTransform(1, 0, 0, 0, 1, 0, 0, 0, 1, t[0], t[1], t[2]); }
// Sends X to Y and Y to -X. Its entries are whole numbers, which allows exact comparisons.
const CKYTTransform kQuarterZ(0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0);

V3 Apply(const CKYTTransform& t, V3 p) {
  V3 out;
  t.TransformXYZ(p.data(), out.data());
  return out;
}
// Starts from false so that an output left unwritten is not taken for an identity.
bool Identity(const CKYTTransform& t) {
  bool b = false;
  t.IsIdentity(&b);
  return b;
}

// Rotation is recognised from entries below the diagonal that exceed 1e-8, or from the trace. The
// half turn needs the trace, because its entries off the diagonal are all zero. A part that is not
// recognised is skipped even though its numbers remain stored.
TEST(Transform, FlagRules) {
  struct Case {
    double m[12];
    bool identity;
    V3 image;  // of (0, 0, 0)... of (1, 0, 0) for the rotation rows
    V3 input;
    const char* why;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1, 5e-6, 0, 0}, true, {0, 0, 0}, {0, 0, 0}, "small translation ignored"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 1, 2e-5, 0, 0}, false, {2e-5, 0, 0}, {0, 0, 0}, "translation applied"},
      {{1, 1e-8, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true, {1, 0, 0}, {1, 0, 0}, "1e-8 below the diagonal: no rotation"},
      {{1, 1.1e-8, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, false, {1, 1.1e-8, 0}, {1, 0, 0}, "rotates"},
      {{-1, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0}, false, {-1, 0, 0}, {1, 0, 0}, "half turn by the trace rule"},
      {{1, 0, 0, 0.5, 1, 0, 0, 0, 1, 0, 0, 0}, true, {0, 1, 0}, {0, 1, 0}, "entries above the diagonal ignored"},
  };
  for (const Case& c : cases) {
    const CKYTTransform t(c.m);
    EXPECT_EQ(Identity(t), c.identity) << c.why;
    // A tolerance of zero shows that an ignored part has no effect at all: the translation of 5e-6
    // must leave the origin exactly where it was.
    EXPECT_NEAR3(Apply(t, c.input), c.image, 0) << c.why;
  }
  EXPECT_TRUE(Identity(CKYTTransform()));
  EXPECT_EQ(Apply(CKYTTransform(), (V3{1, 2, 3})), (V3{1, 2, 3}));
}

TEST(Transform, MultiplyOrderAndAgainstHomogeneousProduct) {
  // In a product the first argument acts first. Shifting the origin to (1, 0, 0) and then turning
  // gives (0, 1, 0), while turning first leaves the origin in place and the shift then gives (1,
  // 0, 0).
  const CKYTTransform a = Translation({1, 0, 0});
  EXPECT_NEAR3(Apply(CKYTTransform(a, kQuarterZ), (V3{0, 0, 0})), (V3{0, 1, 0}), 1e-15);
  EXPECT_NEAR3(Apply(CKYTTransform(kQuarterZ, a), (V3{0, 0, 0})), (V3{1, 0, 0}), 1e-15);

  Rng rng;
  for (int n = 0; n < 100; ++n) {
    // Mix the four flag cases: rotating or not, translated or not.
    const bool ra = n % 2 == 0, rb = n % 4 < 2;
    // Some of the transforms without rotation get a zero translation as well, which brings the
    // pure identity into the products.
    const CKYTTransform ta = ra ? Rigid(RotationMatrix(rng.Vec(), rng.Uniform(0.1, 3)), rng.Vec())
                                : Translation(n % 3 == 0 ? V3{0, 0, 0} : rng.Vec());
    const CKYTTransform tb = rb ? Rigid(RotationMatrix(rng.Vec(), rng.Uniform(0.1, 3)), rng.Vec())
                                : Translation(n % 5 == 0 ? V3{0, 0, 0} : rng.Vec());
    CKYTTransform ab;
    ab.Multiply(ta, tb);
    // The factors appear reversed because column vectors meet the right-hand matrix first, and ta
    // has to act first.
    const H4 expected = Mul(ToH4(tb), ToH4(ta));
    const V3 p = rng.Vec();
    EXPECT_NEAR3(Apply(ab, p), ApplyH(expected, p), 1e-9);
    EXPECT_NEAR3(Apply(ab, p), Apply(tb, Apply(ta, p)), 1e-9);
  }
}

TEST(Transform, RotationFlagOffIgnoresStoredEntriesInProducts) {
  // Rotation entries above the diagonal only: treated as no rotation.
  const double m[12] = {1, 0, 0, 0.5, 1, 0, 0, 0, 1, 1, 2, 3};
  const CKYTTransform shear(m);
  const CKYTTransform product(shear, kQuarterZ);
  // If the stored 0.5 were used, (0, 1, 0) would become (1.5, 3, 3). Ignoring it gives (1, 3, 3),
  // and a product must treat the entry the same way as a direct application does.
  EXPECT_NEAR3(Apply(product, (V3{0, 1, 0})), Apply(kQuarterZ, (V3{1, 3, 3})), 1e-15);
}

TEST(Transform, Inverse) {
  CKYTTransform inv;
  Translation({1, 2, 3}).GetInverse(&inv);
  EXPECT_EQ(Apply(inv, (V3{0, 0, 0})), (V3{-1, -2, -3}));
  kQuarterZ.GetInverse(&inv);
  double m[12];
  inv.GetMatrix(m);
  // The inverse of a rotation is its transpose, so the two entries off the diagonal swap: m[1]
  // goes from 1 to -1 and m[3] from -1 to 1.
  EXPECT_EQ(m[1], -1);
  EXPECT_EQ(m[3], 1);
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    const CKYTTransform t = Rigid(RotationMatrix(rng.Vec(), rng.Uniform(-3, 3)), rng.Vec());
    t.GetInverse(&inv);
    const V3 p = rng.Vec();
    EXPECT_NEAR3(Apply(inv, Apply(t, p)), p, 1e-9);
    // Checks the stored entries too, not just the effect on one point: t followed by its inverse
    // must be close to the identity matrix.
    EXPECT_TRUE(CKYTTransform(t, inv).IsEqual(CKYTTransform(), 1e-9));
  }
}

TEST(Transform, FromFrames) {
  CKYTRefFrame moved;
  moved.SetOrigin(CKYTPoint(10, 0, 0));
  // The transform carries the first frame onto the second. Moving the origin by 10 along X takes x
  // = 1 to 11, and exchanging the frames takes it to -9.
  EXPECT_NEAR3(Apply(CKYTTransform(CKYTRefFrame(), moved), (V3{1, 1, 1})), (V3{11, 1, 1}), 1e-12);
  EXPECT_NEAR3(Apply(CKYTTransform(moved, CKYTRefFrame()), (V3{1, 1, 1})), (V3{-9, 1, 1}), 1e-12);
  Rng rng;
  for (int n = 0; n < 50; ++n) {
    CKYTRefFrame from, to;
    from.SetAxesSwapped(Vec(rng.Vec()), Vec(rng.Vec()));
    from.SetOrigin(P(rng.Vec()));
    to.SetAxesSwapped(Vec(rng.Vec()), Vec(rng.Vec()));
    to.SetOrigin(P(rng.Vec()));
    const CKYTTransform t(from, to);
    // A point with local coordinates l in from goes to local l in to.
    const V3 l = rng.Vec();
    CKYTPoint inFrom, inTo;
    from.PointToGlobal(P(l), &inFrom);
    to.PointToGlobal(P(l), &inTo);
    EXPECT_NEAR3(Apply(t, XYZ(inFrom)), XYZ(inTo), 1e-9);
    CKYTRefFrame carried;
    // Carrying the first frame itself must reproduce the second, which checks the axes as well as
    // the positions.
    ASSERT_EQ(t.TransformFrame(from, &carried), S_OK);
    const Axes c = FrameAxes(carried), e = FrameAxes(to);
    EXPECT_NEAR3(c.x, e.x, 1e-9);
    EXPECT_NEAR3(c.z, e.z, 1e-9);
    EXPECT_NEAR3(c.o, e.o, 1e-9);
  }
}

TEST(Transform, TransformingGeometry) {
  CKYTVector v(9, 9, 9);
  // Vectors are directions, so the translation of (5, 5, 5) must not affect them.
  Translation({5, 5, 5}).TransformVector(CKYTVector(1, 2, 3), &v);
  EXPECT_EQ(IJK(v), (V3{1, 2, 3}));
  kQuarterZ.TransformVector(CKYTVector(1, 0, 0), &v);
  EXPECT_NEAR3(IJK(v), (V3{0, 1, 0}), 0);
  CKYTLine line(0, 0, 0, 9, 9, 9);
  Translation({1, 0, 0}).TransformLine(CKYTLine(0, 0, 0, 0, 0, 2), &line);
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  EXPECT_EQ(XYZ(a), (V3{1, 0, 0}));
  EXPECT_EQ(XYZ(b), (V3{1, 0, 2}));
  CKYTPlane plane;
  // The point and the normal of the plane both turn, and both go from X to Y.
  kQuarterZ.TransformPlane(CKYTPlane(CKYTPoint(1, 0, 0), CKYTVector(1, 0, 0)), &plane);
  CKYTPoint q;
  plane.GetPointAndNormal(&q, &v);
  EXPECT_NEAR3(XYZ(q), (V3{0, 1, 0}), 0);
  EXPECT_NEAR3(IJK(v), (V3{0, 1, 0}), 0);
  // Degenerate images leave the output as it was, and still succeed.
  const CKYTTransform collapse(0, 1e-7, 0, 0, 1e-7, 0, 0, 1e-7, 0, 0, 0, 0);
  v = CKYTVector(4, 5, 6);
  // Since S_OK is returned even when nothing is written, callers cannot tell from the status that
  // the output is stale.
  EXPECT_EQ(collapse.TransformVector(CKYTVector(1e-3, 1e-3, 1e-3), &v), S_OK);
  EXPECT_EQ(IJK(v), (V3{4, 5, 6}));
  line = CKYTLine(9, 9, 9, 8, 8, 8);
  EXPECT_EQ(collapse.TransformLine(CKYTLine(0, 0, 0, 0, 0, 5), &line), S_OK);
  line.GetPoints(&a, &b);
  EXPECT_EQ(XYZ(a), (V3{9, 9, 9}));
  // Pure translation moves only the origin of a frame.
  CKYTRefFrame f, out;
  f.SetFromZAxis(CKYTVector(1, 0, 0));
  Translation({1, 2, 3}).TransformFrame(f, &out);
  const Axes o = FrameAxes(out);
  EXPECT_EQ(o.o, (V3{1, 2, 3}));
  EXPECT_EQ(o.z, (V3{1, 0, 0}));
  // A matrix that collapses X onto Y cannot carry a frame; the origin moves.
  const CKYTTransform squash(0, 1, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0);
  // Unlike the vector and line cases this reports failure, yet the new origin is already stored,
  // so the output frame must not be taken as unchanged.
  EXPECT_EQ(squash.TransformFrame(CKYTRefFrame(), &out), E_FAIL);
  EXPECT_EQ(FrameAxes(out).o, (V3{4, 0, 0}));
}

// Stored entries are compared by difference. The values 4e-6 and -4e-6 are 8e-6 apart and pass the
// default tolerance, while a gap of 2e-5 does not.
TEST(Transform, IsEqual) {
  bool b = false;
  Translation({4e-6, 0, 0}).IsEqual(Translation({-4e-6, 0, 0}), &b);
  EXPECT_TRUE(b);
  Translation({0, 0, 0}).IsEqual(Translation({2e-5, 0, 0}), &b);
  EXPECT_FALSE(b);
  EXPECT_TRUE(Translation({0, 0, 0}).IsEqual(Translation({2e-5, 0, 0}), 3e-5));
  EXPECT_FALSE(kQuarterZ.IsEqual(CKYTTransform(), 0.5));
  // The limit is inclusive, so a transform equals itself even at a tolerance of zero.
  EXPECT_EQ(kQuarterZ.IsEqual(kQuarterZ, 0.0, &b), S_OK);
  EXPECT_TRUE(b);
}

TEST(Transform, Print) {
  testing::internal::CaptureStdout();
  CKYTTransform().Print(0);
  // Tiny entries, 2e-10 and 1e-12, are printed as 0, unlike the coordinates in a point's output.
  // The last row is the translation, and the indent shifts the continuation rows too.
  CKYTTransform(1, 2e-10, 0, 0, 1, 0, 0, 0, 1, 0.5, -3, 1e-12).Print(1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "CKYTTransform: | 1 0 0 |\n"
            "               | 0 1 0 |\n"
            "               | 0 0 1 |\n"
            "               | 0 0 0 |\n"
            " CKYTTransform: | 1 0 0 |\n"
            "                | 0 1 0 |\n"
            "                | 0 0 1 |\n"
            "                | 0.5 -3 0 |\n");
}

}  // namespace
