/*
 * Lets the geometry tests state expected results in plain arrays of doubles, apart from the
 * library's own arithmetic. Values go into library objects through P and Vec and come back through
 * XYZ, IJK and FrameAxes, after which EXPECT_NEAR3 compares them. Rng supplies repeatable random
 * input.
 */
#pragma once
// Independent closed forms and small helpers for the geometry tests. Nothing
// here calls the classes under test except to read their coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"
#include "geometry/KYTVector.h"

namespace geomtest {

using V3 = std::array<double, 3>;

inline V3 XYZ(const CKYTPoint& p) {
  V3 v;
  p.GetXYZ(v.data());
  return v;
}
inline V3 IJK(const CKYTVector& p) {
  V3 v;
  p.GetIJK(v.data());
  return v;
}
inline V3 Add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline V3 Scale(V3 a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 Cross(V3 a, V3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Norm(V3 a) { return std::sqrt(Dot(a, a)); }
// Needs a nonzero vector: a zero one yields NaN, which Near3 then reports as a mismatch because
// NaN fails the <= test.
inline V3 Unit(V3 a) { return Scale(a, 1.0 / Norm(a)); }
inline double Dist(V3 a, V3 b) { return Norm(Sub(a, b)); }

constexpr double kPi = 3.14159265358979323846;
inline double Deg(double rad) { return rad * 180.0 / kPi; }
inline double Rad(double deg) { return deg * kPi / 180.0; }

// Rodrigues: v rotated by angle (radians) about the unit axis k.
inline V3 Rodrigues(V3 v, V3 k, double angle) {
  // Normalising here admits an axis of any nonzero length. With v = (1, 0, 0), k = (0, 0, 2) and a
  // quarter turn, the cross product term gives (0, 1, 0).
  k = Unit(k);
  const double c = std::cos(angle), s = std::sin(angle);
  return Add(Add(Scale(v, c), Scale(Cross(k, v), s)), Scale(k, Dot(k, v) * (1 - c)));
}

// Row-major 3x3 rotation from axis and angle (radians).
struct Mat3 {
  double r[3][3];
};
inline Mat3 RotationMatrix(V3 axis, double angle) {
  Mat3 m;
  for (int c = 0; c < 3; ++c) {
    // A column of the matrix is the image of the matching basis vector, so rotating the three of
    // them fills it.
    V3 e{0, 0, 0};
    e[c] = 1;
    const V3 col = Rodrigues(e, axis, angle);
    for (int r = 0; r < 3; ++r) m.r[r][c] = col[r];
  }
  return m;
}
inline V3 Apply(const Mat3& m, V3 v) {
  return {m.r[0][0] * v[0] + m.r[0][1] * v[1] + m.r[0][2] * v[2],
          m.r[1][0] * v[0] + m.r[1][1] * v[1] + m.r[1][2] * v[2],
          m.r[2][0] * v[0] + m.r[2][1] * v[1] + m.r[2][2] * v[2]};
}

// The seed is fixed, so a new Rng restarts the same sequence and a failing case can be reproduced
// with the same standard library.
struct Rng {
  std::mt19937 gen{20251215u};
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
  V3 Vec(double range = 10.0) { return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }
  V3 UnitVec() {
    for (;;) {
      const V3 v = Vec(1.0);
      const double n = Norm(v);
      // Dropping the cube's corners keeps directions evenly spread, and the lower bound avoids
      // dividing by a tiny length. For example (0.9, 0.9, 0.9) has length 1.56 and is drawn again.
      if (n > 0.2 && n <= 1.0) return Scale(v, 1.0 / n);
    }
  }
};

inline CKYTPoint P(V3 v) { return CKYTPoint(v[0], v[1], v[2]); }
inline CKYTVector Vec(V3 v) { return CKYTVector(v[0], v[1], v[2]); }

// The tolerance applies per component, not to the distance between the points.
inline ::testing::AssertionResult Near3(const char* ae, const char* be, const char*, V3 a, V3 b, double tol) {
  if (std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ae << " = (" << a[0] << ", " << a[1] << ", " << a[2] << ") but " << be
                                       << " = (" << b[0] << ", " << b[1] << ", " << b[2] << ")";
}
// A braced V3 argument needs parentheses around it, since the preprocessor would split it at its
// commas.
#define EXPECT_NEAR3(a, b, tol) EXPECT_PRED_FORMAT3(::geomtest::Near3, a, b, tol)

struct Axes {
  V3 x, y, z, o;
};
inline Axes FrameAxes(const CKYTRefFrame& f) {
  CKYTVector x, y, z;
  CKYTPoint o;
  f.GetAxesAndOrigin(&x, &y, &z, &o);
  // The order must follow the members of Axes, as the initialisation is positional.
  return {IJK(x), IJK(y), IJK(z), XYZ(o)};
}

}  // namespace geomtest
