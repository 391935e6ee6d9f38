/*
 * Checks how CKYTRefFrame::SetBYGeom builds a coordinate frame from up to three features in order
 * of rank, a feature being a point, a line through two points or a plane through three. The table
 * kCases pairs feature combinations with the expected origin, X axis, Z axis and redundancy flag,
 * and one test runs each row through both the flat-array and the point-array form of the call. The
 * other tests cover refusals: bad codes, degenerate or missing coordinates, and axes that cannot
 * be set. These refusals do not all leave the same origin in the frame, which matters to a caller
 * that goes on after E_FAIL.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geom_test_util.h"
#include "geometry/KYTRefFrame.h"

using namespace geomtest;

namespace {

using G = std::vector<double>;
// Flattens points into x, y, z triples in the given order, the layout that the double form of
// SetBYGeom reads. The order matters: a lone plane takes its first point as the origin, and the
// order of its points decides which way its normal points.
G Cat(std::initializer_list<V3> pts) {
  G g;
  for (const V3& p : pts) g.insert(g.end(), p.begin(), p.end());
  return g;
}

// Component of a unit vector at 45 degrees: the direction (1, 1, 0) becomes (r, r, 0), about
// (0.7071, 0.7071, 0).
const double r = 1 / std::sqrt(2.0);
// The world axes, which are also the axes expected in a frame after a failed call.
const V3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Features used across the table.
const G P1 = Cat({{1, 2, 3}});
// Its midpoint (0, 0, 1) differs from both ends, so the row "L" can tell that a lone line puts the
// origin at the middle and not at an end point.
const G ZAxisL = Cat({{0, 0, 0}, {0, 0, 2}});              // line along Z
// The first point lies away from zero, so an origin taken from it, as in the row "PL", cannot be
// mistaken for the world origin.
const G XYPlane = Cat({{2, 3, 0}, {3, 3, 0}, {2, 4, 0}});  // z = 0, first point (2, 3, 0)
// The normal is (second - first) x (third - first) = (0, 1, 0) x (0, 0, 1) = +X. In the row "PL
// PL" the normal of XYPlane crossed with it, Z x X, gives Y, the expected X axis along the line
// where the planes meet.
const G PlaneX0 = Cat({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}});  // x = 0, normal +X
// Parallel to the Z axis and 5 away from it. In "L PL parallel" the X axis is this normal crossed
// with Z, X x Z = (0, -1, 0), which lays the frame's Y axis along the plane's normal.
const G PlaneX5 = Cat({{5, 0, 0}, {5, 1, 0}, {5, 0, 1}});  // x = 5, normal +X
// Cuts the Z axis at (0, 0, 4), beyond the end of ZAxisL at z = 2. That point is still the
// expected origin, so a line feature counts as endless.
const G PlaneZ4 = Cat({{0, 0, 4}, {1, 0, 4}, {0, 1, 4}});  // z = 4, normal +Z
// Parallel to XYPlane and PlaneZ4, so after a feature that already sets Z along this normal it
// adds no direction, and its rows expect the redundant flag.
const G PlaneZ5 = Cat({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}});
// At 45 degrees to Z, so it is neither parallel nor perpendicular to the axis. The oblique rows
// expect world X, not the (0, 1, 0) that normal x axis would give here.
const G Tilted = Cat({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}});  // normal (-1, 0, 1)
// Tilted raised by 4: the Z axis pierces it at (0, 0, 4), the origin that the oblique line rows
// expect.
const G TiltedZ4 = Cat({{0, 0, 4}, {1, 0, 5}, {0, 1, 4}});

struct Case {
  std::string name;
  // 1 is a point, 2 a line, 3 a plane and 0 no feature. The code alone tells how many coordinates
  // belong to the feature, 3, 6 or 9, since no length is passed along.
  int c1;
  // Empty for an absent feature; the test then passes a null pointer.
  G g1;
  int c2;
  G g2;
  // After a point with no second feature this code is not judged: the row "P" carries a 7 and
  // still expects S_OK. After a line or plane a skipped second feature is an error, as {2, 0, 1}
  // shows in the test of invalid codes.
  int c3;
  G g3;
  // S_OK in every row, the redundant ones included: a feature that adds nothing is no failure.
  HRESULT hr;
  // Set when some feature adds nothing, such as a P2 that lies 0.0005 from P1. The next feature
  // can then take its place: in "P P P, P1 ~ P2" the Z axis points from (1, 2, 3) to P3 at (4, 2,
  // 3), which is world X.
  bool redundant;
  // The Y axis is not tabled, because the test derives it from z and x.
  V3 origin, x, z;
  // Angle tolerance in degrees. The last two rows lean L2 by 0.5 degree: at 1.0 it counts as
  // parallel and the origin stays at the midpoint (0, 0, 1); at 0.1 the lines cross, at z = -3 /
  // tan(0.5 degree), about -343.8.
  double tol = 0.1;
};

// Row names list the features by rank: P, L and PL for point, line and plane. The first one
// governs: a point stays the origin, a line gives Z its direction, a plane gives Z its normal.
// Later features settle what is still open. In "PL L P, parallel" the line's direction (1, 1, 0)
// gives X = (r, r, 0), and (5, 0, 8), dropped onto that line in z = 0, gives the origin (2.5, 2.5,
// 0). The rows copy the features above, which must stay defined before the table, as globals of
// one file are built from top to bottom.
const Case kCases[] = {
    // Point primary.
    {"P", 1, P1, 0, {}, 7, {}, S_OK, false, {1, 2, 3}, X, Z},
    {"P P", 1, P1, 1, Cat({{1, 2, 5}}), 0, {}, S_OK, false, {1, 2, 3}, X, Z},
    {"P P along X, Z only", 1, P1, 1, Cat({{4, 2, 3}}), 0, {}, S_OK, false, {1, 2, 3}, Y, X},
    {"P P coincident", 1, P1, 1, Cat({{1, 2, 3.0005}}), 0, {}, S_OK, true, {1, 2, 3}, X, Z},
    {"P P P", 1, P1, 1, Cat({{1, 2, 5}}), 1, Cat({{1, 5, 3}}), S_OK, false, {1, 2, 3}, Y, Z},
    {"P P P, P3 on the line", 1, P1, 1, Cat({{1, 2, 5}}), 1, Cat({{1, 2, 9}}), S_OK, true, {1, 2, 3}, X, Z},
    {"P P P, P1 ~ P2", 1, P1, 1, Cat({{1, 2, 3.0005}}), 1, Cat({{4, 2, 3}}), S_OK, true, {1, 2, 3}, Y, X},
    {"P P P, two drops", 1, P1, 1, Cat({{1, 2, 3.0005}}), 1, Cat({{1, 2.0003, 3}}), S_OK, true, {1, 2, 3}, X, Z},
    {"P P L crossing", 1, P1, 1, Cat({{1, 2, 5}}), 2, Cat({{0, 0, 0}, {0, 1, 0}}), S_OK, false, {1, 2, 3}, Y, Z},
    {"P P L parallel", 1, P1, 1, Cat({{1, 2, 5}}), 2, Cat({{5, 2, 0}, {5, 2, 1}}), S_OK, false, {1, 2, 3}, X, Z},
    {"P P L coincident", 1, P1, 1, Cat({{1, 2, 5}}), 2, Cat({{1, 2, 7}, {1, 2, 8}}), S_OK, true, {1, 2, 3}, X, Z},
    {"P P L, P1 ~ P2", 1, P1, 1, Cat({{1, 2, 3}}), 2, Cat({{1, 2, 7}, {2, 2, 7}}), S_OK, true, {1, 2, 3}, Z, X},
    {"P P PL parallel", 1, P1, 1, Cat({{1, 2, 5}}), 3, PlaneX0, S_OK, false, {1, 2, 3}, {0, -1, 0}, Z},
    {"P P PL oblique", 1, P1, 1, Cat({{1, 2, 5}}), 3, Tilted, S_OK, false, {1, 2, 3}, X, Z},
    {"P P PL perpendicular", 1, P1, 1, Cat({{4, 2, 3}}), 3, PlaneX5, S_OK, true, {1, 2, 3}, Y, X},
    {"P L off", 1, P1, 2, ZAxisL, 0, {}, S_OK, false, {1, 2, 3}, Unit({-1, -2, 0}), Z},
    {"P L on", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 0, {}, S_OK, false, {0, 0, 3}, X, Z},
    {"P L P, P1 off L2", 1, P1, 2, ZAxisL, 1, Cat({{9, 9, 9}}), S_OK, true, {1, 2, 3}, Unit({-1, -2, 0}), Z},
    {"P L P", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 1, Cat({{0, 5, 3}}), S_OK, false, {0, 0, 3}, Y, Z},
    {"P L P, P3 on L2", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 1, Cat({{0, 0, 9}}), S_OK, true, {0, 0, 3}, X, Z},
    {"P L L parallel", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 2, Cat({{2, 0, 0}, {2, 0, 1}}), S_OK, false, {0, 0, 3}, X, Z},
    {"P L L crossing",
     1,
     Cat({{0, 0, 3}}),
     2,
     ZAxisL,
     2,
     Cat({{0, 0, 0}, {1, 1, 0}}),
     S_OK,
     false,
     {0, 0, 3},
     {r, r, 0},
     Z},
    {"P L L coincident", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 2, Cat({{0, 0, 5}, {0, 0, 6}}), S_OK, true, {0, 0, 3}, X, Z},
    {"P L L, P1 off L2", 1, P1, 2, ZAxisL, 2, Cat({{0, 0, 5}, {1, 0, 6}}), S_OK, true, {1, 2, 3}, Unit({-1, -2, 0}), Z},
    {"P L PL parallel", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 3, PlaneX0, S_OK, false, {0, 0, 3}, {0, -1, 0}, Z},
    {"P L PL oblique", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 3, Tilted, S_OK, false, {0, 0, 3}, X, Z},
    {"P L PL perpendicular", 1, Cat({{0, 0, 3}}), 2, ZAxisL, 3, PlaneZ4, S_OK, true, {0, 0, 3}, X, Z},
    {"P L PL, P1 off L2", 1, P1, 2, ZAxisL, 3, PlaneX0, S_OK, true, {1, 2, 3}, Unit({-1, -2, 0}), Z},
    {"P PL", 1, P1, 3, PlaneX0, 0, {}, S_OK, false, {1, 2, 3}, Y, X},
    {"P PL P", 1, P1, 3, XYPlane, 1, Cat({{1, 5, 3}}), S_OK, false, {1, 2, 3}, Y, Z},
    {"P PL P on the axis", 1, P1, 3, XYPlane, 1, Cat({{1, 2, 10}}), S_OK, true, {1, 2, 3}, X, Z},
    {"P PL L crossing", 1, P1, 3, XYPlane, 2, Cat({{0, 0, 0}, {0, 1, 0}}), S_OK, false, {1, 2, 3}, Y, Z},
    {"P PL L parallel to the axis", 1, P1, 3, XYPlane, 2, Cat({{4, 2, 0}, {4, 2, 1}}), S_OK, false, {1, 2, 3}, X, Z},
    {"P PL L the axis", 1, P1, 3, XYPlane, 2, Cat({{1, 2, 0}, {1, 2, 1}}), S_OK, true, {1, 2, 3}, X, Z},
    {"P PL PL", 1, P1, 3, XYPlane, 3, PlaneX0, S_OK, false, {1, 2, 3}, Y, Z},
    {"P PL PL parallel", 1, P1, 3, XYPlane, 3, PlaneZ5, S_OK, true, {1, 2, 3}, X, Z},

    // Line primary (the Z axis from 0 to 2).
    {"L", 2, ZAxisL, 0, {}, 0, {}, S_OK, false, {0, 0, 1}, X, Z},
    {"L P on", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 0, {}, S_OK, false, {0, 0, 5}, X, Z},
    {"L P off", 2, ZAxisL, 1, Cat({{0, 3, 7}}), 0, {}, S_OK, false, {0, 0, 7}, Y, Z},
    {"L P P, P2 off", 2, ZAxisL, 1, Cat({{0, 3, 7}}), 1, Cat({{5, 5, 5}}), S_OK, true, {0, 0, 7}, Y, Z},
    {"L P P", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 1, Cat({{0, 4, 5}}), S_OK, false, {0, 0, 5}, Y, Z},
    {"L P P, P3 on", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 1, Cat({{0, 0, -5}}), S_OK, true, {0, 0, 5}, X, Z},
    {"L P L parallel", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 2, Cat({{3, 0, 0}, {3, 0, 1}}), S_OK, false, {0, 0, 5}, X, Z},
    {"L P L crossing",
     2,
     ZAxisL,
     1,
     Cat({{0, 0, 5}}),
     2,
     Cat({{0, 0, 0}, {1, 1, 0}}),
     S_OK,
     false,
     {0, 0, 5},
     {r, r, 0},
     Z},
    {"L P L coincident", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 2, Cat({{0, 0, 8}, {0, 0, 9}}), S_OK, true, {0, 0, 5}, X, Z},
    {"L P PL", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 3, PlaneX0, S_OK, false, {0, 0, 5}, X, Z},
    {"L P PL perpendicular", 2, ZAxisL, 1, Cat({{0, 0, 5}}), 3, PlaneZ4, S_OK, true, {0, 0, 5}, X, Z},
    {"L L coincident", 2, ZAxisL, 2, Cat({{0, 0, 7}, {0, 0, 9}}), 0, {}, S_OK, true, {0, 0, 1}, X, Z},
    {"L L parallel", 2, ZAxisL, 2, Cat({{3, 0, 0}, {3, 0, 1}}), 0, {}, S_OK, false, {0, 0, 1}, X, Z},
    {"L L crossing", 2, ZAxisL, 2, Cat({{0, 5, 3}, {1, 6, 3}}), 0, {}, S_OK, false, {0, 0, 3}, {r, r, 0}, Z},
    {"L L P, L2 coincident",
     2,
     ZAxisL,
     2,
     Cat({{0, 0, 7}, {0, 0, 9}}),
     1,
     Cat({{0, 3, 7}}),
     S_OK,
     true,
     {0, 0, 7},
     Y,
     Z},
    {"L L P, not parallel",
     2,
     ZAxisL,
     2,
     Cat({{0, 5, 3}, {1, 6, 3}}),
     1,
     Cat({{9, 9, 9}}),
     S_OK,
     true,
     {0, 0, 3},
     {r, r, 0},
     Z},
    {"L L P", 2, ZAxisL, 2, Cat({{3, 0, 0}, {3, 0, 1}}), 1, Cat({{5, 5, 4}}), S_OK, false, {0, 0, 4}, X, Z},
    {"L L L", 2, ZAxisL, 2, Cat({{3, 0, 0}, {3, 0, 1}}), 2, Cat({{0, 5, 3}, {1, 5, 3}}), S_OK, false, {0, 0, 3}, X, Z},
    {"L L L, L3 parallel",
     2,
     ZAxisL,
     2,
     Cat({{3, 0, 0}, {3, 0, 1}}),
     2,
     Cat({{0, 5, 3}, {0, 5, 4}}),
     S_OK,
     true,
     {0, 0, 1},
     X,
     Z},
    {"L L L, L2 coincident",
     2,
     ZAxisL,
     2,
     Cat({{0, 0, 7}, {0, 0, 9}}),
     2,
     Cat({{0, 5, 3}, {1, 6, 3}}),
     S_OK,
     true,
     {0, 0, 3},
     {r, r, 0},
     Z},
    {"L L PL", 2, ZAxisL, 2, Cat({{3, 0, 0}, {3, 0, 1}}), 3, PlaneZ4, S_OK, false, {0, 0, 4}, X, Z},
    {"L L PL, L1 parallel to PL3", 2, ZAxisL, 2, Cat({{3, 0, 0}, {3, 0, 1}}), 3, PlaneX5, S_OK, true, {0, 0, 1}, X, Z},
    {"L L PL, not parallel",
     2,
     ZAxisL,
     2,
     Cat({{0, 5, 3}, {1, 6, 3}}),
     3,
     PlaneZ4,
     S_OK,
     true,
     {0, 0, 3},
     {r, r, 0},
     Z},
    {"L PL perpendicular", 2, ZAxisL, 3, PlaneZ4, 0, {}, S_OK, false, {0, 0, 4}, X, Z},
    {"L PL parallel", 2, ZAxisL, 3, PlaneX5, 0, {}, S_OK, false, {0, 0, 1}, {0, -1, 0}, Z},
    {"L PL oblique", 2, ZAxisL, 3, TiltedZ4, 0, {}, S_OK, false, {0, 0, 4}, X, Z},
    {"L PL P, oblique", 2, ZAxisL, 3, TiltedZ4, 1, Cat({{9, 9, 9}}), S_OK, true, {0, 0, 4}, X, Z},
    {"L PL P, perpendicular", 2, ZAxisL, 3, PlaneZ4, 1, Cat({{0, 3, 9}}), S_OK, false, {0, 0, 4}, Y, Z},
    {"L PL P, P3 on L1", 2, ZAxisL, 3, PlaneZ4, 1, Cat({{0, 0, 9}}), S_OK, true, {0, 0, 4}, X, Z},
    {"L PL P, parallel", 2, ZAxisL, 3, PlaneX5, 1, Cat({{7, 7, 6}}), S_OK, false, {0, 0, 6}, {0, -1, 0}, Z},
    {"L PL L, perpendicular, parallel L3",
     2,
     ZAxisL,
     3,
     PlaneZ4,
     2,
     Cat({{3, 0, 0}, {3, 0, 1}}),
     S_OK,
     false,
     {0, 0, 4},
     X,
     Z},
    {"L PL L, perpendicular, crossing L3",
     2,
     ZAxisL,
     3,
     PlaneZ4,
     2,
     Cat({{0, 0, 0}, {1, 1, 0}}),
     S_OK,
     false,
     {0, 0, 4},
     {r, r, 0},
     Z},
    {"L PL L, L3 coincident", 2, ZAxisL, 3, PlaneZ4, 2, Cat({{0, 0, 8}, {0, 0, 9}}), S_OK, true, {0, 0, 4}, X, Z},
    {"L PL L, parallel", 2, ZAxisL, 3, PlaneX5, 2, Cat({{0, 5, 3}, {1, 5, 3}}), S_OK, false, {0, 0, 3}, {0, -1, 0}, Z},
    {"L PL L, parallel, L3 parallel",
     2,
     ZAxisL,
     3,
     PlaneX5,
     2,
     Cat({{0, 5, 3}, {0, 5, 4}}),
     S_OK,
     true,
     {0, 0, 1},
     {0, -1, 0},
     Z},
    {"L PL PL, perpendicular", 2, ZAxisL, 3, PlaneZ4, 3, PlaneX0, S_OK, false, {0, 0, 4}, Y, Z},
    {"L PL PL, L1 perpendicular to PL3", 2, ZAxisL, 3, PlaneZ4, 3, PlaneZ5, S_OK, true, {0, 0, 4}, X, Z},
    {"L PL PL, parallel", 2, ZAxisL, 3, PlaneX5, 3, PlaneZ4, S_OK, false, {0, 0, 4}, {0, -1, 0}, Z},
    {"L PL PL, parallel, L1 parallel to PL3", 2, ZAxisL, 3, PlaneX5, 3, PlaneX0, S_OK, true, {0, 0, 1}, {0, -1, 0}, Z},

    // Plane primary (z = 0, first point (2, 3, 0)).
    {"PL", 3, XYPlane, 0, {}, 0, {}, S_OK, false, {2, 3, 0}, X, Z},
    {"PL P", 3, XYPlane, 1, Cat({{5, 6, 7}}), 0, {}, S_OK, false, {5, 6, 0}, X, Z},
    {"PL P P", 3, XYPlane, 1, Cat({{5, 6, 7}}), 1, Cat({{5, 9, 2}}), S_OK, false, {5, 6, 0}, Y, Z},
    {"PL P P, same projection", 3, XYPlane, 1, Cat({{5, 6, 7}}), 1, Cat({{5, 6, -4}}), S_OK, true, {5, 6, 0}, X, Z},
    {"PL P L crossing",
     3,
     XYPlane,
     1,
     Cat({{5, 6, 7}}),
     2,
     Cat({{0, 0, 0}, {1, 1, 0}}),
     S_OK,
     false,
     {5, 6, 0},
     {r, r, 0},
     Z},
    {"PL P L parallel to the axis",
     3,
     XYPlane,
     1,
     Cat({{5, 6, 7}}),
     2,
     Cat({{8, 6, 0}, {8, 6, 1}}),
     S_OK,
     false,
     {5, 6, 0},
     X,
     Z},
    {"PL P L the axis", 3, XYPlane, 1, Cat({{5, 6, 7}}), 2, Cat({{5, 6, 1}, {5, 6, 2}}), S_OK, true, {5, 6, 0}, X, Z},
    {"PL P PL", 3, XYPlane, 1, Cat({{5, 6, 7}}), 3, PlaneX0, S_OK, false, {5, 6, 0}, Y, Z},
    {"PL P PL parallel", 3, XYPlane, 1, Cat({{5, 6, 7}}), 3, PlaneZ5, S_OK, true, {5, 6, 0}, X, Z},
    {"PL L parallel", 3, XYPlane, 2, Cat({{0, 0, 3}, {1, 1, 3}}), 0, {}, S_OK, false, {2, 3, 0}, {r, r, 0}, Z},
    {"PL L along the normal", 3, XYPlane, 2, Cat({{4, 4, -1}, {4, 4, 5}}), 0, {}, S_OK, false, {4, 4, 0}, X, Z},
    {"PL L oblique", 3, XYPlane, 2, Cat({{0, 0, -1}, {1, 0, 0}}), 0, {}, S_OK, false, {1, 0, 0}, X, Z},
    {"PL L P, oblique", 3, XYPlane, 2, Cat({{0, 0, -1}, {1, 0, 0}}), 1, Cat({{9, 9, 9}}), S_OK, true, {1, 0, 0}, X, Z},
    {"PL L P, normal", 3, XYPlane, 2, Cat({{4, 4, -1}, {4, 4, 5}}), 1, Cat({{4, 9, 2}}), S_OK, false, {4, 4, 0}, Y, Z},
    {"PL L P, P3 on the normal line",
     3,
     XYPlane,
     2,
     Cat({{4, 4, -1}, {4, 4, 5}}),
     1,
     Cat({{4, 4, 9}}),
     S_OK,
     true,
     {4, 4, 0},
     X,
     Z},
    {"PL L P, parallel",
     3,
     XYPlane,
     2,
     Cat({{0, 0, 3}, {1, 1, 3}}),
     1,
     Cat({{5, 0, 8}}),
     S_OK,
     false,
     {2.5, 2.5, 0},
     {r, r, 0},
     Z},
    {"PL L L, parallel",
     3,
     XYPlane,
     2,
     Cat({{0, 0, 3}, {1, 1, 3}}),
     2,
     Cat({{4, 0, 1}, {4, 1, 1}}),
     S_OK,
     false,
     {4, 4, 0},
     {r, r, 0},
     Z},
    {"PL L L, parallel, L3 parallel",
     3,
     XYPlane,
     2,
     Cat({{0, 0, 3}, {1, 1, 3}}),
     2,
     Cat({{0, 5, 2}, {1, 6, 2}}),
     S_OK,
     true,
     {2, 3, 0},
     {r, r, 0},
     Z},
    {"PL L L, normal, L3 normal",
     3,
     XYPlane,
     2,
     Cat({{4, 4, -1}, {4, 4, 5}}),
     2,
     Cat({{7, 4, 1}, {7, 4, 2}}),
     S_OK,
     false,
     {4, 4, 0},
     X,
     Z},
    {"PL L L, normal, L3 oblique",
     3,
     XYPlane,
     2,
     Cat({{4, 4, -1}, {4, 4, 5}}),
     2,
     Cat({{0, 0, 1}, {1, 1, 1}}),
     S_OK,
     false,
     {4, 4, 0},
     {r, r, 0},
     Z},
    {"PL L L, normal, L3 coincident",
     3,
     XYPlane,
     2,
     Cat({{4, 4, -1}, {4, 4, 5}}),
     2,
     Cat({{4, 4, 7}, {4, 4, 9}}),
     S_OK,
     true,
     {4, 4, 0},
     X,
     Z},
    {"PL L PL, parallel",
     3,
     XYPlane,
     2,
     Cat({{0, 0, 3}, {1, 1, 3}}),
     3,
     Cat({{4, 0, 0}, {4, 1, 0}, {4, 0, 1}}),
     S_OK,
     false,
     {4, 4, 0},
     {r, r, 0},
     Z},
    {"PL L PL, parallel, L2 parallel to PL3",
     3,
     XYPlane,
     2,
     Cat({{0, 0, 3}, {1, 1, 3}}),
     3,
     PlaneZ5,
     S_OK,
     true,
     {2, 3, 0},
     {r, r, 0},
     Z},
    {"PL L PL, normal", 3, XYPlane, 2, Cat({{4, 4, -1}, {4, 4, 5}}), 3, PlaneX0, S_OK, false, {4, 4, 0}, Y, Z},
    {"PL L PL, normal, PL3 parallel",
     3,
     XYPlane,
     2,
     Cat({{4, 4, -1}, {4, 4, 5}}),
     3,
     PlaneZ5,
     S_OK,
     true,
     {4, 4, 0},
     X,
     Z},
    {"PL PL", 3, XYPlane, 3, PlaneX0, 0, {}, S_OK, false, {0, 3, 0}, Y, Z},
    {"PL PL parallel", 3, XYPlane, 3, PlaneZ5, 0, {}, S_OK, true, {2, 3, 0}, X, Z},
    {"PL PL P", 3, XYPlane, 3, PlaneX0, 1, Cat({{7, 8, 9}}), S_OK, false, {0, 8, 0}, Y, Z},
    {"PL PL P, parallel", 3, XYPlane, 3, PlaneZ5, 1, Cat({{7, 8, 9}}), S_OK, true, {7, 8, 0}, X, Z},
    {"PL PL L", 3, XYPlane, 3, PlaneX0, 2, Cat({{3, 5, 1}, {3, 5, 2}}), S_OK, false, {0, 5, 0}, Y, Z},
    {"PL PL L, L3 parallel to the meet",
     3,
     XYPlane,
     3,
     PlaneX0,
     2,
     Cat({{5, 0, 5}, {5, 1, 5}}),
     S_OK,
     true,
     {0, 3, 0},
     Y,
     Z},
    {"PL PL L, parallel", 3, XYPlane, 3, PlaneZ5, 2, Cat({{0, 0, 3}, {1, 1, 3}}), S_OK, true, {2, 3, 0}, {r, r, 0}, Z},
    {"PL PL PL", 3, XYPlane, 3, PlaneX0, 3, Cat({{0, 6, 0}, {0, 6, 1}, {1, 6, 0}}), S_OK, false, {0, 6, 0}, Y, Z},
    {"PL PL PL, meet parallel to PL3", 3, XYPlane, 3, PlaneX0, 3, PlaneX5, S_OK, true, {0, 3, 0}, Y, Z},
    {"PL PL PL, parallel", 3, XYPlane, 3, PlaneZ5, 3, PlaneX0, S_OK, true, {0, 3, 0}, Y, Z},
    {"PL PL PL worked example",
     3,
     Cat({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
     3,
     Cat({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}),
     3,
     Cat({{5, 0, 0}, {5, 1, 0}, {5, 0, 1}}),
     S_OK,
     false,
     {5, 0, 0},
     {-1, 0, 0},
     Z},

    // The caller's tolerance governs the line-line and line-plane tests.
    {"L L at 0.5 degree, tol 1",
     2,
     ZAxisL,
     2,
     Cat({{3, 0, 0}, {3 + std::tan(Rad(0.5)), 0, 1}}),
     0,
     {},
     S_OK,
     false,
     {0, 0, 1},
     X,
     Z,
     1.0},
    {"L L at 0.5 degree, tol 0.1",
     2,
     ZAxisL,
     2,
     Cat({{3, 0, 0}, {3 + std::tan(Rad(0.5)), 0, 1}}),
     0,
     {},
     S_OK,
     false,
     {0, 0, -3 / std::tan(Rad(0.5))},
     X,
     Z,
     0.1},
};

// One test over the whole table: each row is cheap, a process per row is not.
TEST(DatumFrame, BuildsTheTabledFrameForEveryRow) {
  for (const Case& c : kCases) {
    // Adds the row's name to a failure message, which would otherwise not tell the rows apart.
    SCOPED_TRACE(c.name);
    CKYTRefFrame frame;
    // No row expects this origin, so a call that returns without placing the origin is caught.
    frame.SetOrigin(CKYTPoint(99, 99, 99));
    // Starts as the opposite of the expected value, so a call that never writes the flag fails the
    // row.
    bool redundant = !c.redundant;
    testing::internal::CaptureStdout();
    // Each conditional has the type const double*, which selects the flat-array form even where
    // the value is null.
    const HRESULT hr =
        frame.SetBYGeom(c.c1, c.g1.empty() ? nullptr : c.g1.data(), c.c2, c.g2.empty() ? nullptr : c.g2.data(), c.c3,
                        c.g3.empty() ? nullptr : c.g3.data(), c.tol, &redundant);
    // A successful build prints nothing. The capture has to end here in any case, since the next
    // row starts a new one and two cannot be open at once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(hr, c.hr);
    EXPECT_EQ(redundant, c.redundant);
    const Axes a = FrameAxes(frame);
    EXPECT_NEAR3(a.o, c.origin, 1e-9);
    EXPECT_NEAR3(a.x, c.x, 1e-9);
    EXPECT_NEAR3(a.z, c.z, 1e-9);
    // Z x X is the Y axis of a right-handed frame, so a mirrored result fails here even when x and
    // z are right.
    EXPECT_NEAR3(a.y, Cross(c.z, c.x), 1e-9);

    // The point-array form gives the same frame.
    std::vector<CKYTPoint> pts[3];
    const G* gs[3] = {&c.g1, &c.g2, &c.g3};
    // Cuts each flat list into points of three doubles. Testing n + 2 < size, not n < size - 2,
    // keeps an empty list from wrapping round the unsigned size; nine doubles give n = 0, 3, 6.
    for (int f = 0; f < 3; ++f)
      for (size_t n = 0; n + 2 < gs[f]->size(); n += 3) pts[f].emplace_back(&(*gs[f])[n]);
    CKYTRefFrame again;
    bool redundantAgain = false;
    // An absent feature has an empty vector here, so its pointer may be null and must not be read.
    EXPECT_EQ(again.SetBYGeom(c.c1, pts[0].data(), c.c2, pts[1].data(), c.c3, pts[2].data(), c.tol, &redundantAgain),
              c.hr);
    EXPECT_EQ(redundantAgain, c.redundant);
    EXPECT_NEAR3(FrameAxes(again).o, c.origin, 1e-9);
    EXPECT_NEAR3(FrameAxes(again).x, c.x, 1e-9);
  }
}

TEST(DatumFrameCodes, InvalidCodesPrintTheMessageAndFail) {
  // Covers codes out of range at every rank, and a third feature given after a line or plane
  // although the second is 0.
  struct Bad {
    int c1, c2, c3;
  } bad[] = {{0, 0, 0}, {4, 0, 0}, {-1, 1, 0}, {2, 0, 1}, {3, 0, 3}, {1, 4, 0}, {1, 1, 4}, {2, 2, -1}, {3, 7, 0}};
  // Enough for the three points of a plane, whichever code is tried. The final 10 keeps them off
  // one line: with a 9 the edges would be (3, 3, 3) and (6, 6, 6), and the plane would be
  // degenerate for a reason other than its code.
  const double coords[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  for (const Bad& b : bad) {
    CKYTRefFrame frame;
    // Axes and origin are set beforehand so that the checks below can show the reset to identity.
    frame.SetAxesSwapped(CKYTVector(1, 0, 0), CKYTVector(0, 1, 0));
    frame.SetOrigin(CKYTPoint(5, 5, 5));
    // Starts true, because the call must clear the flag on failure as well.
    bool redundant = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(frame.SetBYGeom(b.c1, coords, b.c2, coords, b.c3, coords, 0.1, &redundant), E_FAIL);
    // The whole text is compared, with its leading newline and the space before the last one, so a
    // change to the wording must be made here too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n<ERROR> RefFrame.SetBYGeom(): Invalid Geometry Type! \n")
        << b.c1 << b.c2 << b.c3;
    EXPECT_FALSE(redundant);
    const Axes a = FrameAxes(frame);
    // A bad code puts the origin back to zero as well, unlike the failure in the last test, where
    // the origin has already moved.
    EXPECT_EQ(a.o, (V3{0, 0, 0}));
    EXPECT_EQ(a.x, X);
    EXPECT_EQ(a.z, Z);
  }
}

TEST(DatumFrameCodes, DegenerateFeaturesFailWithoutAMessage) {
  // Features with valid codes whose points define no line or plane: two points 0.0005 apart, or
  // three in a row. Such data fails silently, while a bad code prints a message.
  struct Bad {
    int c1;
    G g1;
    int c2;
    G g2;
    const char* why;
  } bad[] = {
      {2, Cat({{1, 1, 1}, {1, 1, 1.0005}}), 0, {}, "line points coincide"},
      {3, Cat({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), 0, {}, "collinear plane points"},
      {1, Cat({{0, 0, 0}}), 3, Cat({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), "collinear secondary plane"},
      {2, ZAxisL, 1, Cat({{0, 0, 1}}), "fine"},
  };
  for (const Bad& b : bad) {
    CKYTRefFrame frame;
    bool redundant = true;
    testing::internal::CaptureStdout();
    // The third feature is absent throughout, so a failure comes from the first or the second.
    const HRESULT hr =
        frame.SetBYGeom(b.c1, b.g1.data(), b.c2, b.g2.empty() ? nullptr : b.g2.data(), 0, nullptr, 0.1, &redundant);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << b.why;
    // The row "fine" is the control: it goes through the same call and must succeed, so the
    // failures around it are due to their points. Its text is compared here, so renaming it breaks
    // the test.
    EXPECT_EQ(hr, std::string(b.why) == "fine" ? S_OK : E_FAIL) << b.why;
    EXPECT_FALSE(redundant) << b.why;
  }
  // Missing coordinates are refused, not read.
  CKYTRefFrame frame;
  // The cast picks the double form; a bare nullptr would fit the point form equally well. The flag
  // pointer is null too, so the refusal must not write through it.
  EXPECT_EQ(frame.SetBYGeom(2, static_cast<const double*>(nullptr), 0, nullptr, 0, nullptr, 0.1, nullptr), E_FAIL);
}

TEST(DatumFrameCodes, FailureLeavesIdentityAxesWithTheOriginAlreadyMoved) {
  // L2 is parallel within the caller's 1 degree and starts on L1, so the X
  // hint first(L2) - first(L1) runs along Z and the axes cannot be set.
  const G l2 = Cat({{0, 0, 10}, {std::tan(Rad(0.5)), 0, 11}});
  // Dropped onto the Z axis, this point gives (0, 0, 4), the origin that is stored before the axes
  // fail.
  const G p3 = Cat({{5, 5, 4}});
  CKYTRefFrame frame;
  // Turns the frame away from identity first, so the axis checks below prove a reset and not an
  // untouched frame.
  frame.SetFromZAxis(CKYTVector(1, 0, 0));
  bool redundant = true;
  // The tolerance of 1.0 is essential: at 0.1 the lean of 0.5 degree would no longer count as
  // parallel, and the call would not take the X hint from the two first points.
  EXPECT_EQ(frame.SetBYGeom(2, ZAxisL.data(), 2, l2.data(), 1, p3.data(), 1.0, &redundant), E_FAIL);
  EXPECT_FALSE(redundant);
  const Axes a = FrameAxes(frame);
  // The origin keeps its new place after E_FAIL, so a caller cannot count on getting back the
  // frame it passed in.
  EXPECT_EQ(a.o, (V3{0, 0, 4}));
  EXPECT_EQ(a.x, X);
  EXPECT_EQ(a.z, Z);
}

}  // namespace
