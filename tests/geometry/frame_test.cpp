/*
 * Checks CKYTRefFrame, an origin with three axes, through its setters, the frames derived from it,
 * its conversions between local and global coordinates and its printed form. The tests build a
 * frame, read it back as plain arrays through FrameAxes and compare it with hand-worked axes or
 * closed forms. Refused calls are checked for what they leave behind as well as for E_FAIL,
 * because some keep the old axes while others have already overwritten part of the result.
 */
#include <gtest/gtest.h>

#include "geom_test_util.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTRefFrame.h"

using namespace geomtest;

namespace {

// Near3 accepts a difference equal to tol, so a tol of 0 demands exact equality.
void ExpectAxes(const CKYTRefFrame& f, V3 x, V3 y, V3 z, double tol = 1e-12) {
  const Axes a = FrameAxes(f);
  EXPECT_NEAR3(a.x, x, tol);
  EXPECT_NEAR3(a.y, y, tol);
  EXPECT_NEAR3(a.z, z, tol);
}

// The cross product of unit vectors has the sine of their angle as its length, so matching the
// unit vector z proves X and Y perpendicular, and its sign proves the frame right-handed.
void ExpectOrthonormalRightHanded(const CKYTRefFrame& f) {
  const Axes a = FrameAxes(f);
  EXPECT_NEAR(Norm(a.x), 1, 1e-12);
  EXPECT_NEAR(Norm(a.y), 1, 1e-12);
  EXPECT_NEAR(Norm(a.z), 1, 1e-12);
  EXPECT_NEAR3(Cross(a.x, a.y), a.z, 1e-12);
}

// The expected X is the global axis that cyclically follows the dominant component of z, made
// perpendicular to Z. For z = (1, 1, 0) the tie goes to i, so X starts from (0, 1, 0); removing
// its part along Z leaves (-0.5, 0.5, 0), which normalises to (-r, r, 0), and Y = Z x X gives (0,
// 0, 1).
TEST(RefFrame, SetFromZAxisTable) {
  const double r = 1 / std::sqrt(2.0);
  struct Case {
    V3 z, x, y;
    const char* why;
  } cases[] = {
      {{0, 0, 5}, {1, 0, 0}, {0, 1, 0}, "k dominant: identity"},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, "i dominant"},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, "j dominant"},
      {{1, 1, 0}, {-r, r, 0}, {0, 0, 1}, "tie: i wins"},
      {{0, -3, 0}, {0, 0, 1}, {-1, 0, 0}, "negative j"},
  };
  for (const Case& c : cases) {
    CKYTRefFrame f;
    ASSERT_EQ(f.SetFromZAxis(Vec(c.z)), S_OK) << c.why;
    ExpectAxes(f, c.x, c.y, Unit(c.z));
    ExpectOrthonormalRightHanded(f);
  }
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    CKYTRefFrame f;
    const V3 z = rng.Vec();
    ASSERT_EQ(f.SetFromZAxis(Vec(z)), S_OK);
    ExpectOrthonormalRightHanded(f);
    EXPECT_NEAR3(FrameAxes(f).z, Unit(z), 1e-12);
  }
  // Starts from axes other than the identity so that a reset would show. A z of length 1e-10 is
  // refused with X and Y kept, but the raw vector has already replaced Z, so the frame is no
  // longer orthonormal after this failure.
  CKYTRefFrame f;
  f.SetAxes(CKYTVector(0, 1, 0), CKYTVector(1, 0, 0));
  EXPECT_EQ(f.SetFromZAxis(CKYTVector(0, 0, 1e-10)), E_FAIL);
  ExpectAxes(f, {0, 1, 0}, {1, 0, 0}, {0, 0, 1e-10}, 0);
}

TEST(RefFrame, SetAxesAndSwapped) {
  const double r = 1 / std::sqrt(2.0);
  CKYTRefFrame f;
  // The first argument fixes X and the second picks the side for Y: (1, 1, 0) loses its part along
  // X and becomes (0, 1, 0).
  ASSERT_EQ(f.SetAxes(CKYTVector(2, 0, 0), CKYTVector(1, 1, 0)), S_OK);
  ExpectAxes(f, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // Here the first argument gives Z and the second gives X, with Y = Z x X.
  ASSERT_EQ(f.SetAxesSwapped(CKYTVector(0, 0, 3), CKYTVector(1, 1, 0)), S_OK);
  ExpectAxes(f, {r, r, 0}, {-r, r, 0}, {0, 0, 1});
  // Parallel, zero first and zero second arguments leave no plane to span, so both setters must
  // refuse them and keep the previous axes.
  struct Bad {
    V3 u, v;
  } bad[] = {{{1, 0, 0}, {-3, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{1, 2, 3}, {0, 0, 0}}};
  for (const Bad& c : bad) {
    CKYTRefFrame g;
    g.SetAxesSwapped(CKYTVector(0, 0, 3), CKYTVector(1, 1, 0));
    EXPECT_EQ(g.SetAxes(Vec(c.u), Vec(c.v)), E_FAIL);
    EXPECT_EQ(g.SetAxesSwapped(Vec(c.u), Vec(c.v)), E_FAIL);
    ExpectAxes(g, {r, r, 0}, {-r, r, 0}, {0, 0, 1});
  }
  // A frame constructed from two parallel directions keeps the member defaults.
  const CKYTRefFrame p(CKYTVector(1, 0, 0), CKYTVector(2, 0, 0), CKYTPoint(1, 2, 3));
  ExpectAxes(p, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 0);
  EXPECT_EQ(FrameAxes(p).o, (V3{1, 2, 3}));
}

TEST(RefFrame, FlippedAndAligned) {
  CKYTRefFrame flipped;
  CKYTRefFrame f;
  f.SetOrigin(CKYTPoint(1, 2, 3));
  ASSERT_EQ(f.GetFlipped(&flipped), S_OK);
  // Negating X and Z together is a half turn about Y, which keeps the frame right-handed; negating
  // Z alone would not.
  ExpectAxes(flipped, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  EXPECT_EQ(FrameAxes(flipped).o, (V3{1, 2, 3}));

  CKYTRefFrame tilted;
  tilted.SetAxesSwapped(CKYTVector(0, 1, 1), CKYTVector(1, 0, 0));
  tilted.SetOrigin(CKYTPoint(4, 5, 6));
  CKYTRefFrame aligned;
  // Aligning a frame to itself must change nothing, which also pins down that the origin comes
  // through exactly.
  ASSERT_EQ(tilted.GetAlignedFrame(tilted, &aligned), S_OK);
  const Axes t = FrameAxes(tilted);
  ExpectAxes(aligned, t.x, t.y, t.z);
  EXPECT_EQ(FrameAxes(aligned).o, t.o);
  // Reference X parallel to this Z: the result's X follows the reference Y.
  CKYTRefFrame zAlongX;
  zAlongX.SetFromZAxis(CKYTVector(1, 0, 0));
  ASSERT_EQ(zAlongX.GetAlignedFrame(CKYTRefFrame(), &aligned), S_OK);
  ExpectAxes(aligned, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
}

TEST(RefFrame, ZAxisKeepY) {
  CKYTRefFrame f;
  f.SetOrigin(CKYTPoint(7, 7, 7));
  ASSERT_EQ(f.SetZAxisKeepY(CKYTRefFrame(), CKYTVector(1, 0, 0)), S_OK);
  // X = Y x Z = (0, 1, 0) x (1, 0, 0) = (0, 0, -1), while the origin set earlier stays.
  ExpectAxes(f, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  EXPECT_EQ(FrameAxes(f).o, (V3{7, 7, 7}));
  // z parallel to the reference Y: (0, 0, 1) stands in for the product.
  ASSERT_EQ(f.SetZAxisKeepY(CKYTRefFrame(), CKYTVector(0, 2, 0)), S_OK);
  ExpectAxes(f, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  CKYTRefFrame yUp;
  yUp.SetAxes(CKYTVector(1, 0, 0), CKYTVector(0, 0, 1));  // its Y is global Z
  EXPECT_EQ(f.SetZAxisKeepY(yUp, CKYTVector(0, 0, 1)), E_FAIL);
}

// Azimuth is measured in the XY plane from X towards Y, elevation from that plane towards Z, both
// in degrees. For (1, 1, sqrt(2)) the horizontal length is sqrt(2), equal to the height, so both
// angles are 45. Vertical and zero vectors have no azimuth of their own and report 0.
TEST(RefFrame, AxisAngles) {
  struct Case {
    V3 v;
    double azimuth, elevation;
  } cases[] = {{{0, 1, 0}, 90, 0},    {{0, -1, 0}, -90, 0}, {{0, 0, 1}, 0, 90},   {{0, 0, -2}, 0, -90},
               {{-1, 0, 0}, 180, 0},  {{1, 0, 0}, 0, 0},    {{1, 1, std::sqrt(2.0)}, 45, 45},
               {{0, 0, 0}, 0, 0}};
  const CKYTRefFrame identity;
  for (const Case& c : cases) {
    double az = -1, el = -1;
    ASSERT_EQ(identity.GetAxisAngle(Vec(c.v), &az, &el), S_OK);
    EXPECT_NEAR(az, c.azimuth, 1e-9) << c.v[0] << "," << c.v[1] << "," << c.v[2];
    EXPECT_NEAR(el, c.elevation, 1e-9);
  }
}

TEST(RefFrame, LocalGlobalRoundTripsAndClosedForm) {
  Rng rng;
  for (int n = 0; n < 100; ++n) {
    CKYTRefFrame f;
    f.SetAxesSwapped(Vec(rng.Vec()), Vec(rng.Vec()));
    const V3 o = rng.Vec();
    f.SetOrigin(P(o));
    const Axes a = FrameAxes(f);
    const V3 p = rng.Vec();
    CKYTPoint local, back;
    f.PointToLocal(P(p), &local);
    // A local coordinate is the offset from the origin projected on an axis, which holds as the
    // inverse because the axes are orthonormal.
    EXPECT_NEAR3(XYZ(local), (V3{Dot(Sub(p, o), a.x), Dot(Sub(p, o), a.y), Dot(Sub(p, o), a.z)}), 1e-9);
    ASSERT_EQ(f.PointToGlobal(local, &back), S_OK);
    EXPECT_NEAR3(XYZ(back), p, 1e-9);
    CKYTPoint g;
    f.PointToGlobal(P(p), &g);
    // Reads the same p as local coordinates this time, so the result is the origin plus the axes
    // weighted by p.
    EXPECT_NEAR3(XYZ(g), Add(o, Add(Add(Scale(a.x, p[0]), Scale(a.y, p[1])), Scale(a.z, p[2]))), 1e-9);
    CKYTVector vl, vg;
    ASSERT_EQ(f.VectorToLocal(Vec(p), &vl), S_OK);
    // Vectors are directions, so unlike the points above the origin must not enter the result.
    EXPECT_NEAR3(IJK(vl), (V3{Dot(p, a.x), Dot(p, a.y), Dot(p, a.z)}), 1e-9);
    ASSERT_EQ(f.VectorToGlobal(vl, &vg), S_OK);
    EXPECT_NEAR3(IJK(vg), p, 1e-9);
  }
  CKYTRefFrame f;
  f.SetOrigin(CKYTPoint(3, 3, 3));
  CKYTVector out(1, 1, 1);
  EXPECT_EQ(f.VectorToLocal(CKYTVector(0, 0, 0), &out), E_FAIL);
  EXPECT_EQ(IJK(out), (V3{0, 0, 0}));  // the difference is written all the same
  EXPECT_EQ(f.VectorToGlobal(CKYTVector(0, 0, 0), &out), E_FAIL);
}

TEST(RefFrame, ConstructorsFromPlaneAndArc) {
  const CKYTRefFrame fromPlane(CKYTPlane(CKYTPoint(1, 2, 3), CKYTVector(2, 0, 0)));
  ExpectAxes(fromPlane, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  EXPECT_EQ(FrameAxes(fromPlane).o, (V3{1, 2, 3}));
  const CKYTRefFrame fromArc(CKYTArc(CKYTPoint(4, 5, 6), 1, CKYTVector(0, 0, 3)));
  ExpectAxes(fromArc, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(FrameAxes(fromArc).o, (V3{4, 5, 6}));
}

TEST(RefFrame, Print) {
  testing::internal::CaptureStdout();
  CKYTRefFrame f;
  f.SetOrigin(CKYTPoint(1, 2, 3.5));
  f.Print(2);
  // The later lines are padded to start under the text after the class name: 2 columns of indent
  // plus 14 for the name, colon and space.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  CKYTRefFrame: X Axis ( 1, 0, 0 )\n"
            "                Y Axis ( 0, 1, 0 )\n"
            "                Z Axis ( 0, 0, 1 )\n"
            "                Origin ( 1, 2, 3.5 )\n");
}

}  // namespace
