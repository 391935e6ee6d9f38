#pragma once
// Shared by the geometry tests: default epsilons and an empty error queue
// for every test, the codes posted since, and closed-form helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kc_eps.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_point.h"

namespace kcgeom {

class GeomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_eps_reset();
    kc_errqu_init();
  }
  void TearDown() override {
    kc_errqu_free();
    kc_eps_reset();
  }

  // Codes posted since the last call, oldest first; empties the queue.
  static std::vector<long> Codes() {
    std::vector<long> codes;
    for (;;) {
      Kc_Error e;
      int found = 0;
      kc_errqu_pop(&e, &found);
      if (!found) return codes;
      codes.push_back(e.message.id);
    }
  }
};

inline Kc_Vector V(double i, double j, double k) { return Kc_Vector{i, j, k}; }
inline Kc_Point P(double x, double y, double z) { return Kc_Point{x, y, z}; }

inline double Dot(const Kc_Vector& a, const Kc_Vector& b) { return a.i * b.i + a.j * b.j + a.k * b.k; }
inline double Len(const Kc_Vector& a) { return std::sqrt(Dot(a, a)); }
inline Kc_Vector Cross(const Kc_Vector& a, const Kc_Vector& b) {
  return V(a.j * b.k - a.k * b.j, a.k * b.i - a.i * b.k, a.i * b.j - a.j * b.i);
}
inline Kc_Vector Scale(const Kc_Vector& a, double s) { return V(a.i * s, a.j * s, a.k * s); }
inline Kc_Vector Add(const Kc_Vector& a, const Kc_Vector& b) { return V(a.i + b.i, a.j + b.j, a.k + b.k); }
inline Kc_Vector Unit(const Kc_Vector& a) { return Scale(a, 1.0 / Len(a)); }

// A direction at `degrees` from (1, 0, 0) in the XY plane.
inline Kc_Vector AtAngle(double degrees) {
  const double t = degrees * M_PI / 180.0;
  return V(std::cos(t), std::sin(t), 0.0);
}

// Random vectors and points with a fixed seed.
class Random {
 public:
  explicit Random(unsigned seed) : gen_(seed) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen_); }
  Kc_Vector Vector() {
    for (;;) {
      Kc_Vector v = V(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
      if (Len(v) > 0.1) return v;
    }
  }
  Kc_Point Point(double r = 100.0) { return P(Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)); }

 private:
  std::mt19937 gen_;
};

}  // namespace kcgeom

#define EXPECT_POINT_NEAR(p, ex, ey, ez, tol) \
  do {                                        \
    EXPECT_NEAR((p).x, (ex), (tol));          \
    EXPECT_NEAR((p).y, (ey), (tol));          \
    EXPECT_NEAR((p).z, (ez), (tol));          \
  } while (0)

#define EXPECT_VEC_NEAR(v, ei, ej, ek, tol) \
  do {                                      \
    EXPECT_NEAR((v).i, (ei), (tol));        \
    EXPECT_NEAR((v).j, (ej), (tol));        \
    EXPECT_NEAR((v).k, (ek), (tol));        \
  } while (0)
