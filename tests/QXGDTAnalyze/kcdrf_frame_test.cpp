// Frame handlers: frame, per-level masks and redundant/unresolved flags for
// each family, and an independent check of the constrained motions of
// common frames from the invariance of the datum geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kc_assem.h"
#include "kc_drf.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_vec.h"

namespace kcdrf_frame_test {

namespace {

// Describes the geometry of one datum level. The kind decides which of the other fields count, and
// fields a builder does not set stay zero. An axis is a line given by two points, not by a point
// and a direction, and line2 is filled only for patterns and V-blocks.
struct Geo {
  int kind = KC_VG_NONE;
  Kc_Point point{};
  Kc_Line line{}, line2{};
  Kc_Plane plane{};
};

Geo Pt(double x, double y, double z) {
  Geo g;
  g.kind = KC_VG_POINT;
  g.point = {x, y, z};
  return g;
}
Geo Ax(double x1, double y1, double z1, double x2, double y2, double z2) {
  Geo g;
  g.kind = KC_VG_AXIS;
  g.line = {{x1, y1, z1}, {x2, y2, z2}};
  return g;
}
// Packs two axes into one level: the first stays in line, the second goes to line2, and the kind
// turns into a pattern. The order matters, because some table rows expect the handler to turn to
// line2 when line gives no direction.
Geo Pat(Geo a, Geo b) {
  a.kind = KC_VG_AXIS_PATTERN;
  a.line2 = b.line;
  return a;
}
// Packs its axes exactly as Pat does, so the kind is all that separates a V-block from an axis
// pattern.
Geo Vb(Geo a, Geo b) {
  a.kind = KC_VG_VBLOCK;
  a.line2 = b.line;
  return a;
}
// The normal is stored as given, without scaling, so the rows of this file pass unit vectors.
Geo Pl(double x, double y, double z, double i, double j, double k) {
  Geo g;
  g.kind = KC_VG_PLANE;
  g.plane = {{x, y, z}, {i, j, k}};
  return g;
}
// Stands for an absent level. Make copies it like real geometry, so a level left out arrives with
// kind KC_VG_NONE and zeroed fields.
const Geo kNone;

// Turns a picture of a mask into its word. The leftmost digit is bit 0, the reverse of normal
// binary notation, and blanks take no bit. "001100 110011" sets bits 2, 3, 6, 7, 10 and 11, which
// gives 0xCCC.
unsigned int M(const char *s) {
  unsigned int w = 0;
  int bit = 0;
  for (; *s; ++s) {
    if (*s == ' ') continue;
    if (*s == '1') w |= 1u << bit;
    ++bit;
  }
  return w;
}
// Inverse of M for the twelve low bits, so a failed comparison prints two readable patterns
// instead of two numbers. Bits from 12 upwards are not printed, and a comparison made through W
// does not see them.
std::string W(unsigned int m) {
  std::string s;
  for (int i = 0; i < 12; ++i) {
    if (i == 6) s += ' ';
    s += ((m >> i) & 1u) ? '1' : '0';
  }
  return s;
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
  }
  // Runs after a failed ASSERT too, so the frame held in d_ is released however the test body
  // ends.
  void TearDown() override {
    kc_drf_free(d_);
    kc_errqu_clear();
  }

 public:
  // Returns a fresh frame with the three geometries copied in; it replaces the previous one, so a
  // pointer from an earlier call is dead afterwards. It is public because the test bodies are
  // derived classes, and those may not form the pointer &FrameTest::Make to a protected member of
  // their base.
  Kc_Drf *Make(const Geo &p, const Geo &s, const Geo &t) {
    kc_drf_free(d_);
    // Cleared before the create call, so that d_ does not keep the address of the freed frame if
    // creation fails.
    d_ = nullptr;
    // A non-void function cannot use ASSERT_EQ, which returns without a value, hence EXPECT_EQ.
    EXPECT_EQ(0, kc_drf_create(&d_, nullptr, nullptr));
    Kc_DrfLevel *l[3] = {&d_->primary, &d_->secondary, &d_->tertiary};
    const Geo *g[3] = {&p, &s, &t};
    for (int i = 0; i < 3; ++i) {
      l[i]->kind = g[i]->kind;
      l[i]->point = g[i]->point;
      l[i]->line = g[i]->line;
      l[i]->line2 = g[i]->line2;
      l[i]->plane = g[i]->plane;
    }
    return d_;
  }

 protected:
  Kc_Drf *d_ = nullptr;
};

// Compares each coordinate with an absolute tolerance of 1e-6. The vector form below does the
// same, so an axis pointing the opposite way does not match: the tables fix the signs of Z and X
// as well as their lines.
bool Near(const Kc_Point &a, const Kc_Point &b) {
  return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}
bool Near(const Kc_Vector &a, const Kc_Vector &b) {
  return std::fabs(a.i - b.i) < 1e-6 && std::fabs(a.j - b.j) < 1e-6 && std::fabs(a.k - b.k) < 1e-6;
}

// One table row: three levels of geometry and what the handler must make of them. The masks are
// written in the notation of M and refer to the axes of the resulting frame, not to world axes.
struct Case {
  const char *name;
  Geo p, s, t;
  Kc_Point origin;
  Kc_Vector z, x;
  const char *gp, *gs, *gt;  // geometry_dof per level; "-" for untouched (none)
  int s_redundant, t_redundant, s_unresolved, t_unresolved;
  const char *dof;
};

// Runs the rows one after another, each on a new frame. The maker comes in as a member pointer,
// since this free function is not part of the fixture. The ASSERT leaves only this function, so a
// handler that fails ends the table at that row, while wrong values are reported and the next row
// still runs.
void RunTable(FrameTest *fx, Kc_Drf *(FrameTest::*make)(const Geo &, const Geo &, const Geo &),
              const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kc_Drf *d = (fx->*make)(c.p, c.s, c.t);
    ASSERT_EQ(0, kc_drf_run_frame_handler(d));
    EXPECT_TRUE(Near(c.origin, d->frame.origin))
        << d->frame.origin.x << "," << d->frame.origin.y << "," << d->frame.origin.z;
    EXPECT_TRUE(Near(c.z, d->frame.z_axis)) << d->frame.z_axis.i << "," << d->frame.z_axis.j << "," << d->frame.z_axis.k;
    EXPECT_TRUE(Near(c.x, d->frame.x_axis)) << d->frame.x_axis.i << "," << d->frame.x_axis.j << "," << d->frame.x_axis.k;
    const char *g[3] = {c.gp, c.gs, c.gt};
    const Kc_DrfLevel *l[3] = {&d->primary, &d->secondary, &d->tertiary};
    // A "-" stands for a word of zero: the level was absent, redundant, unresolved or not used,
    // and has contributed nothing. The word is compared whole, including bits that W would not
    // print.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(g[i]) == "-" ? 0u : M(g[i]), l[i]->geometry_dof.word) << i;
    EXPECT_EQ(c.s_redundant, d->secondary.redundant);
    EXPECT_EQ(c.t_redundant, d->tertiary.redundant);
    EXPECT_EQ(c.s_unresolved, d->secondary.unresolved);
    EXPECT_EQ(c.t_unresolved, d->tertiary.unresolved);
    EXPECT_EQ(W(M(c.dof)), W(d->dof.word));
    // The rows leave the level masks as kc_drf_create set them, so nothing is held back and both
    // totals have to agree.
    EXPECT_EQ(d->dof.word, d->unmasked_dof.word) << "full masks";
    int errors = -1;
    // A handler may not report a redundant or unresolved level through the error queue, only
    // through its flags. The count starts at -1 so that a call which does not set it also fails
    // the check.
    kc_errqu_get_count(&errors);
    EXPECT_EQ(0, errors);
    kc_errqu_clear();
  }
}

const Kc_Point O{0, 0, 0};
const Kc_Vector X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1}, NX{-1, 0, 0};

// The origin stays on the primary point, and the other levels only turn the axes. For the point
// (5,0,0) beside the Z line, X runs from the point to the axis, which gives (-1,0,0) and stops the
// last rotation. A secondary 0.001 away counts as the same point and is redundant; the tertiary is
// then not used, so the total stays at the primary's 111111 000000 even with a third point at
// (4,0,0).
TEST_F(FrameTest, PointPrimaryTable) {
  // The total is the union of the level words: in "pt_ax_pt" 111111 000000, 111100 111100 and
  // 111111 000011 add up to twelve ones. With a plane of normal (1,0,0) as tertiary, the sign of X
  // depends on the handler: (0,-1,0) behind an axis, (0,1,0) behind a plane.
  const std::vector<Case> cases = {
      {"pt", Pt(1, 2, 3), kNone, kNone, {1, 2, 3}, Z, X, "111111 000000", "-", "-", 0, 0, 0, 0, "111111 000000"},
      {"pt_pt above", Pt(0, 0, 0), Pt(0, 0, 5), kNone, O, Z, X, "111111 000000", "111111 111100", "-", 0, 0, 0, 0,
       "111111 111100"},
      {"pt_pt coincident", Pt(0, 0, 0), Pt(0, 0, 0.001), kNone, O, Z, X, "111111 000000", "-", "-", 1, 0, 0, 0,
       "111111 000000"},
      {"pt_pt_pt coincident secondary", Pt(0, 0, 0), Pt(0, 0, 0), Pt(4, 0, 0), O, Z, X, "111111 000000", "-", "-", 1,
       1, 0, 0, "111111 000000"},
      {"pt_pt_pt tertiary on PS", Pt(0, 0, 0), Pt(0, 0, 5), Pt(0, 0, 9), O, Z, X, "111111 000000", "111111 111100",
       "-", 0, 1, 0, 0, "111111 111100"},
      {"pt_pt_pt", Pt(0, 0, 0), Pt(0, 0, 5), Pt(0, 3, 1), O, Z, Y, "111111 000000", "111111 111100",
       "111111 111111", 0, 0, 0, 0, "111111 111111"},
      {"pt_pt_pl coincident", Pt(0, 0, 0), Pt(0, 0, 0), Pl(0, 0, -1, 0, 0, 1), O, Z, X, "111111 000000", "-", "-", 1,
       0, 0, 0, "111111 000000"},
      {"pt_ax on axis", Pt(0, 0, 0), Ax(0, 0, -1, 0, 0, 1), kNone, O, Z, X, "111111 000000", "111100 111100", "-", 0,
       0, 0, 0, "111111 111100"},
      {"pt_ax off axis", Pt(5, 0, 0), Ax(0, 0, -1, 0, 0, 1), kNone, {5, 0, 0}, Z, NX, "111111 000000",
       "111100 111111", "-", 0, 0, 0, 0, "111111 111111"},
      {"pt_ax_pt tertiary on axis", Pt(0, 0, 0), Ax(0, 0, -1, 0, 0, 1), Pt(0, 0, 7), O, Z, X, "111111 000000",
       "111100 111100", "-", 0, 1, 0, 0, "111111 111100"},
      {"pt_ax_pt", Pt(0, 0, 0), Ax(0, 0, -1, 0, 0, 1), Pt(0, 6, 2), O, Z, Y, "111111 000000", "111100 111100",
       "111111 000011", 0, 0, 0, 0, "111111 111111"},
      {"pt_pt_ax parallel axis", Pt(0, 0, 0), Pt(0, 0, 5), Ax(3, 0, 0, 3, 0, 10), O, Z, X, "111111 000000",
       "111111 111100", "111100 111111", 0, 0, 0, 0, "111111 111111"},
      {"pt_pt_ax crossing axis", Pt(0, 0, 0), Pt(0, 0, 5), Ax(0, -5, 3, 0, 5, 3), O, Z, Y, "111111 000000",
       "111111 111100", "001111 001111", 0, 0, 0, 0, "111111 111111"},
      {"pt_ax_ax parallel", Pt(0, 0, 0), Ax(0, 0, -1, 0, 0, 1), Ax(4, 0, 0, 4, 0, 5), O, Z, X, "111111 000000",
       "111100 111100", "111100 111111", 0, 0, 0, 0, "111111 111111"},
      {"pt_ax_pl plane along the axis", Pt(0, 0, 0), Ax(0, 0, -1, 0, 0, 1), Pl(2, 0, 0, 1, 0, 0), O, Z, {0, -1, 0},
       "111111 000000", "111100 111100", "001100 110011", 0, 0, 0, 0, "111111 111111"},
      {"pt_pl_pt", Pt(0, 0, 5), Pl(0, 0, 0, 0, 0, 1), Pt(3, 0, 7), {0, 0, 5}, Z, X, "111111 000000",
       "000011 111100", "111111 000011", 0, 0, 0, 0, "111111 111111"},
      {"pt_pl_ax normal axis through the point", Pt(0, 0, 5), Pl(0, 0, 0, 0, 0, 1), Ax(0, 0, 0, 0, 0, 9), {0, 0, 5},
       Z, X, "111111 000000", "000011 111100", "-", 0, 1, 0, 0, "111111 111100"},
      {"pt_pl", Pt(0, 0, 5), Pl(0, 0, 0, 0, 0, 1), kNone, {0, 0, 5}, Z, X, "111111 000000", "000011 111100", "-", 0,
       0, 0, 0, "111111 111100"},
      {"pt_pl_pl perpendicular", Pt(0, 0, 5), Pl(0, 0, 0, 0, 0, 1), Pl(0, 0, 0, 1, 0, 0), {0, 0, 5}, Z, Y,
       "111111 000000", "000011 111100", "001100 110011", 0, 0, 0, 0, "111111 111111"},
  };
  RunTable(this, &FrameTest::Make, cases);
}

// The origin slides along the primary axis to whatever fixes it. Alone, P takes its midpoint
// (0,0,5); a crossing axis moves it to the crossing (0,0,3), a point at height 2 to its foot
// (0,0,2), and a plane at z=1 to (0,0,1). A parallel secondary gives X but no height, so a
// tertiary may still set the origin, as the point (0,3,4) does with (0,0,4).
TEST_F(FrameTest, AxisPrimaryTable) {
  const Geo P = Ax(0, 0, 0, 0, 0, 10);
  const std::vector<Case> cases = {
      {"ax", P, kNone, kNone, {0, 0, 5}, Z, X, "111100 111100", "-", "-", 0, 0, 0, 0, "111100 111100"},
      {"ax_ax coaxial axis", P, Ax(0, 0, 2, 0, 0, 4), kNone, {0, 0, 5}, Z, X, "111100 111100", "-", "-", 1, 0, 0, 0,
       "111100 111100"},
      {"ax_ax coaxial pattern uses its other axis", P, Pat(Ax(0, 0, 2, 0, 0, 4), Ax(10, 0, 0, 10, 0, 10)), kNone,
       {0, 0, 5}, Z, X, "111100 111100", "111100 111111", "-", 0, 0, 0, 0, "111100 111111"},
      {"ax_ax parallel", P, Ax(10, 0, 0, 10, 0, 10), kNone, {0, 0, 5}, Z, X, "111100 111100", "111100 111111", "-",
       0, 0, 0, 0, "111100 111111"},
      {"ax_ax crossing", P, Ax(-5, 0, 3, 5, 0, 3), kNone, {0, 0, 3}, Z, X, "111100 111100", "001111 001111", "-", 0,
       0, 0, 0, "111111 111111"},
      {"ax_ax crossing pattern", P, Pat(Ax(-5, 0, 3, 5, 0, 3), Ax(-5, 4, 3, 5, 4, 3)), kNone, {0, 0, 3}, Z, X,
       "111100 111100", "001111 111111", "-", 0, 0, 0, 0, "111111 111111"},
      {"pattern primary, parallel secondary", Pat(P, Ax(8, 0, 0, 8, 0, 10)), Ax(0, 9, 0, 0, 9, 10), kNone,
       {0, 0, 5}, Z, X, "111100 111111", "-", "-", 1, 0, 0, 0, "111100 111111"},
      {"ax_pt point off the axis", P, Pt(0, 4, 2), kNone, {0, 0, 2}, Z, Y, "111100 111100", "111111 000011", "-", 0,
       0, 0, 0, "111111 111111"},
      {"ax_pt_ax", P, Pt(0, 0, 2), Ax(3, 0, 0, 3, 0, 10), {0, 0, 2}, Z, X, "111100 111100", "111111 000000",
       "111100 111111", 0, 0, 0, 0, "111111 111111"},
      {"ax_ax_pt", P, Ax(10, 0, 0, 10, 0, 10), Pt(0, 3, 4), {0, 0, 4}, Z, X, "111100 111100", "111100 111111",
       "111111 000000", 0, 0, 0, 0, "111111 111111"},
      {"ax_ax_ax", P, Ax(10, 0, 0, 10, 0, 10), Ax(0, -5, 6, 0, 5, 6), {0, 0, 6}, Z, X, "111100 111100",
       "111100 111111", "110011 110011", 0, 0, 0, 0, "111111 111111"},
      {"ax_ax_pt crossing secondary", P, Ax(-5, 0, 3, 5, 0, 3), Pt(0, 3, 4), {0, 0, 3}, Z, X, "111100 111100",
       "001111 001111", "-", 0, 1, 0, 0, "111111 111111"},
      {"ax_pt_pt", P, Pt(0, 0, 2), Pt(3, 0, 2), {0, 0, 2}, Z, X, "111100 111100", "111111 000000", "111111 000011", 0,
       0, 0, 0, "111111 111111"},
      {"ax_ax_pl", P, Ax(10, 0, 0, 10, 0, 10), Pl(0, 0, 1, 0, 0, 1), {0, 0, 1}, Z, X, "111100 111100",
       "111100 111111", "000011 111100", 0, 0, 0, 0, "111111 111111"},
  };
  RunTable(this, &FrameTest::Make, cases);
}

// Z follows the primary axis and not the plane normal, even when they differ by 8 degrees, and the
// plane still counts as normal to the axis. X is then world X projected across the tilted Z:
// taking sin(8) times Z from (1,0,0) and scaling to length one leaves (cos 8, 0, -sin 8).
TEST_F(FrameTest, AxisPlaneTable) {
  const std::vector<Case> cases = {
      {"ax_pl_pt normal", Ax(0, 0, 0, 0, 0, 10), Pl(0, 0, 2, 0, 0, 1), Pt(4, 0, 7), {0, 0, 2}, Z, X, "111100 111100",
       "000011 111100", "111111 000011", 0, 0, 0, 0, "111111 111111"},
      {"ax_pl normal within 8 degrees", Ax(0, 0, 0, 10 * std::sin(8 * M_PI / 180), 0, 10 * std::cos(8 * M_PI / 180)),
       Pl(0, 0, 0, 0, 0, 1), kNone, O, {std::sin(8 * M_PI / 180), 0, std::cos(8 * M_PI / 180)},
       {std::cos(8 * M_PI / 180), 0, -std::sin(8 * M_PI / 180)}, "111100 111100", "000011 111100", "-", 0, 0, 0, 0,
       "111111 111100"},
  };
  RunTable(this, &FrameTest::Make, cases);
}

// Together with the row at 8 degrees this brackets the angle tolerance: at 12 degrees the plane is
// an inclined one and takes hold of the full set of flags. Only the secondary word is checked, so
// the frame of this case is left open.
TEST_F(FrameTest, AxisPlaneAt12DegreesIsNeitherParallelNorNormal) {
  const double a = 12 * M_PI / 180;
  Kc_Drf *d = Make(Ax(0, 0, 0, 10 * std::sin(a), 0, 10 * std::cos(a)), Pl(0, 0, 0, 0, 0, 1), kNone);
  ASSERT_EQ(0, kc_drf_run_frame_handler(d));
  EXPECT_EQ(W(KC_DOF_ALL), W(d->secondary.geometry_dof.word));
}

// The origin is pushed onto the primary plane by each later level that can place it. The point
// (4,5,9) lands on (4,5,3), and the planes y=2 and x=1 give the corner (1,2,3). When the secondary
// is redundant or unresolved, as the parallel plane or the V-block at 45 degrees, the tertiary
// plane is not used in its place and the total stays at 000011 111100.
TEST_F(FrameTest, PlanePrimaryTable) {
  // The plane lies at z=3 and not at zero, so an origin that was not projected onto it shows up in
  // the z coordinate.
  const Geo A = Pl(0, 0, 3, 0, 0, 1);
  const std::vector<Case> cases = {
      {"pl", A, kNone, kNone, {0, 0, 3}, Z, X, "000011 111100", "-", "-", 0, 0, 0, 0, "000011 111100"},
      {"pl_pl_pl three planes", A, Pl(0, 2, 0, 0, 1, 0), Pl(1, 0, 0, 1, 0, 0), {1, 2, 3}, Z, X, "000011 111100",
       "001100 110011", "110000 001111", 0, 0, 0, 0, "111111 111111"},
      {"pl_pl parallel secondary", A, Pl(0, 0, 9, 0, 0, -1), Pl(1, 0, 0, 1, 0, 0), {0, 0, 3}, Z, X,
       "000011 111100", "-", "-", 1, 0, 0, 0, "000011 111100"},
      {"pl_pt_pt", A, Pt(1, 1, 9), Pt(1, 5, 0), {1, 1, 3}, Z, Y, "000011 111100", "111111 000000", "111111 000011", 0,
       0, 0, 0, "111111 111111"},
      {"pl_pt_pt same projection", A, Pt(1, 1, 9), Pt(1, 1, 0), {1, 1, 3}, Z, X, "000011 111100", "111111 000000",
       "-", 0, 1, 0, 0, "111111 111100"},
      {"pl_pl", A, Pl(0, 2, 0, 0, 1, 0), kNone, {0, 2, 3}, Z, X, "000011 111100", "001100 110011", "-", 0, 0, 0, 0,
       "001111 111111"},
      {"pl_pl_pt", A, Pl(0, 2, 0, 0, 1, 0), Pt(5, 7, 0), {5, 2, 3}, Z, X, "000011 111100", "001100 110011",
       "111111 000000", 0, 0, 0, 0, "111111 111111"},
      {"pl_pl_ax normal hole", A, Pl(0, 2, 0, 0, 1, 0), Ax(5, 7, 0, 5, 7, 10), {5, 2, 3}, Z, X, "000011 111100",
       "001100 110011", "111100 111100", 0, 0, 0, 0, "111111 111111"},
      {"pl_pl_ax tertiary along the edge", A, Pl(0, 2, 0, 0, 1, 0), Ax(0, 5, 5, 10, 5, 5), {0, 2, 3}, Z, X,
       "000011 111100", "001100 110011", "-", 0, 1, 0, 0, "001111 111111"},
      {"pl_pt", A, Pt(4, 5, 9), kNone, {4, 5, 3}, Z, X, "000011 111100", "111111 000000", "-", 0, 0, 0, 0,
       "111111 111100"},
      {"pl_vb inclined", A, Vb(Ax(0, 0, 0, 5, 0, 5), Ax(0, 5, 0, 5, 5, 5)), Pl(1, 0, 0, 1, 0, 0), {0, 0, 3}, Z, X,
       "000011 111100", "-", "-", 0, 0, 1, 0, "000011 111100"},
      {"pl_vb normal, tertiary plane", A, Vb(Ax(0, 0, 0, 0, 0, 5), Ax(0, 5, 0, 0, 5, 5)), Pl(1, 0, 0, 1, 0, 0),
       {0, 0, 3}, Z, Y, "000011 111100", "111100 111111", "-", 0, 1, 0, 0, "111111 111111"},
  };
  RunTable(this, &FrameTest::Make, cases);
}

// One hole normal to the plane leaves the rotation about Z free, and a point on its axis cannot
// stop it, hence the redundant tertiary. A second parallel hole does stop it, whether it comes as
// line2 of a pattern or as the tertiary; for holes at (0,0) and (0,10), X points from the first to
// the second and becomes world Y.
TEST_F(FrameTest, PlaneAxisTable) {
  const Geo A = Pl(0, 0, 3, 0, 0, 1);
  const std::vector<Case> cases = {
      {"pl_ax normal hole", A, Ax(2, 2, 0, 2, 2, 8), kNone, {2, 2, 3}, Z, X, "000011 111100", "111100 111100", "-", 0,
       0, 0, 0, "111111 111100"},
      {"pl_ax normal pattern", A, Pat(Ax(2, 2, 0, 2, 2, 8), Ax(9, 2, 0, 9, 2, 8)), kNone, {2, 2, 3}, Z, X,
       "000011 111100", "111100 111111", "-", 0, 0, 0, 0, "111111 111111"},
      {"pl_ax_pt point on the axis", A, Ax(2, 2, 0, 2, 2, 8), Pt(2, 2, 6), {2, 2, 3}, Z, X, "000011 111100",
       "111100 111100", "-", 0, 1, 0, 0, "111111 111100"},
      {"pl_ax_ax two holes", A, Ax(0, 0, 0, 0, 0, 5), Ax(0, 10, 0, 0, 10, 5), {0, 0, 3}, Z, Y, "000011 111100",
       "111100 111100", "111100 111111", 0, 0, 0, 0, "111111 111111"},
  };
  RunTable(this, &FrameTest::Make, cases);
}

// A level that cannot supply a direction is skipped without failing the handler: its word stays
// zero, only its unresolved flag is set, and the result of the levels before it survives. In the
// first row the total is still the 111111 111100 of the point and the first axis.
TEST_F(FrameTest, DegenerateHintsLeaveTheLevelUnresolved) {
  const std::vector<Case> cases = {
      // The tertiary axis starts at the primary point, 3 degrees off the
      // secondary axis: parallel, not collinear, and its X hint is zero.
      {"tertiary axis through the primary point", Pt(0, 0, 0), Ax(0, 0, 0, 0, 0, 1), Ax(0, 0, 0, 0.5, 0, 10), O, Z,
       X, "111111 000000", "111100 111100", "-", 0, 0, 0, 1, "111111 111100"},
      // A pattern primary whose other axis holds the secondary point too.
      {"secondary point on both pattern axes", Pat(Ax(0, 0, 0, 0, 0, 10), Ax(0, 0, 0, 0, 0, 20)), Pt(0, 0, 3), kNone,
       {0, 0, 10}, Z, X, "111100 111111", "-", "-", 0, 0, 1, 0, "111100 111111"},
      // Two parallel, non-collinear axes whose first points lie on one Z line.
      {"secondary axis parallel from the primary's first point", Ax(0, 0, 0, 0, 0, 10), Ax(0, 0, 5, 0.5, 0, 15),
       kNone, {0, 0, 5}, Z, X, "111100 111100", "-", "-", 0, 0, 1, 0, "111100 111100"},
  };
  RunTable(this, &FrameTest::Make, cases);
}

// The secondary plane has 001100 110011 to give. Its mask lets only translations through, so
// 001100 000000 remains, and with the primary's 000011 111100 the total is 001111 111100. The
// unmasked total keeps the rotations that were held back.
TEST_F(FrameTest, MaskedLevelKeepsOnlyItsAllowedFlags) {
  Kc_Drf *d = Make(Pl(0, 0, 0, 0, 0, 1), Pl(0, 0, 0, 1, 0, 0), kNone);
  // Has to be set between Make and the handler call, since Make builds a new frame with new masks.
  d->secondary.mask.word = M("111111 000000");
  ASSERT_EQ(0, kc_drf_run_frame_handler(d));
  EXPECT_EQ(W(M("001100 000000")), W(d->secondary.masked_dof.word));
  EXPECT_EQ(W(M("001111 111100")), W(d->dof.word));
  EXPECT_EQ(W(M("001111 111111")), W(d->unmasked_dof.word));
}

// Without a usable primary the call succeeds and leaves the frame's flags as they were, although a
// valid secondary point is present.
TEST_F(FrameTest, NoHandlerForAPrimaryWithoutUsableGeometry) {
  for (int kind : {KC_VG_NONE, KC_VG_VBLOCK, KC_VG_OTHER}) {
    Geo p = Pl(0, 0, 0, 0, 0, 1);
    p.kind = kind;
    Kc_Drf *d = Make(p, Pt(1, 1, 1), kNone);
    // An arbitrary pattern that a running handler would replace; finding it again shows that none
    // has written the word.
    d->dof.word = 0x5;
    ASSERT_EQ(0, kc_drf_run_frame_handler(d));
    EXPECT_EQ(0x5u, d->dof.word);
    EXPECT_EQ(0u, d->primary.geometry_dof.word);
  }
}

// Independent check: a motion (translation along or rotation about a frame
// axis through the frame origin) is free when it carries every level's
// geometry onto itself; the frame must constrain exactly the others.
struct Motion {
  // Velocity t of the frame origin and angular velocity w; Constrained sets exactly one of them to
  // a frame axis and the other to zero.
  Kc_Vector t, w;
};
bool Zero(const Kc_Vector &v) { return std::fabs(v.i) + std::fabs(v.j) + std::fabs(v.k) < 1e-9; }
Kc_Vector Cross(const Kc_Vector &a, const Kc_Vector &b) {
  return {a.j * b.k - a.k * b.j, a.k * b.i - a.i * b.k, a.i * b.j - a.j * b.i};
}
double Dot(const Kc_Vector &a, const Kc_Vector &b) { return a.i * b.i + a.j * b.j + a.k * b.k; }
// Velocity of p in a rigid motion whose rotation axis passes through o: t + w x (p - o). The
// choice of o matters, because a rotation about the same direction through another point carries p
// differently.
Kc_Vector Velocity(const Motion &m, const Kc_Point &p, const Kc_Point &o) {
  const Kc_Vector r{p.x - o.x, p.y - o.y, p.z - o.z}, c = Cross(m.w, r);
  return {m.t.i + c.i, m.t.j + c.j, m.t.k + c.k};
}
// Tests invariance to first order from velocities, so no finite step is needed. A point must stand
// still. A plane may slide within itself and turn about its normal. A line may slide along itself
// and turn about its own direction. For the axis through (1,1) and the frame origin (1,1,2),
// turning about Z gives its first point zero velocity, so that rotation is free.
bool Keeps(const Motion &m, const Geo &g, const Kc_Point &o) {
  switch (g.kind) {
    case KC_VG_POINT: return Zero(Velocity(m, g.point, o));
    case KC_VG_PLANE:
      return Zero(Cross(m.w, g.plane.normal)) && std::fabs(Dot(Velocity(m, g.plane.point, o), g.plane.normal)) < 1e-9;
    case KC_VG_AXIS: {
      const Kc_Vector u{g.line.Pt2.x - g.line.Pt1.x, g.line.Pt2.y - g.line.Pt1.y, g.line.Pt2.z - g.line.Pt1.z};
      return Zero(Cross(m.w, u)) && Zero(Cross(Velocity(m, g.line.Pt1, o), u));
    }
    // Absent levels restrict nothing. Patterns and V-blocks end up here too, so this check cannot
    // judge a frame that contains them.
    default: return true;
  }
}
// Takes axes and origin from the frame under test, so it confirms the flags relative to that frame
// and not the frame itself. A motion is free only if the levels agree on it, and one level that
// resists is enough to constrain it.
unsigned int Constrained(const Kc_RefFrame &f, const std::vector<Geo> &levels) {
  const Kc_Vector axes[3] = {f.x_axis, f.y_axis, f.z_axis};
  const Kc_Vector zero{0, 0, 0};
  unsigned int w = 0;
  for (int a = 0; a < 3; ++a) {
    const Motion mt{axes[a], zero}, mr{zero, axes[a]};
    bool tfree = true, rfree = true;
    for (const Geo &g : levels) {
      tfree = tfree && Keeps(mt, g, f.origin);
      rfree = rfree && Keeps(mr, g, f.origin);
    }
    // Two flags belong to one axis and are set together. For Y (a = 1) this is 3 << 2, "001100" in
    // the notation of M; rotations use the same pairs six bits higher.
    if (!tfree) w |= 3u << (2 * a);
    if (!rfree) w |= 3u << (6 + 2 * a);
  }
  return w;
}

// Expected masks are computed here instead of being written down, which guards against a slip
// shared by a table and the handler. For two planes z=3 and y=2, only sliding along their common
// edge keeps both, which leaves 001111 111111.
TEST_F(FrameTest, ConstrainedMotionsOfCommonFramesMatchTheGeometry) {
  struct Common {
    const char *name;
    // Needs three entries, because the loop reads indexes 0 to 2; kNone fills the gaps.
    std::vector<Geo> levels;
  };
  const std::vector<Common> cases = {
      {"plane-plane-plane 3-2-1", {Pl(0, 0, 3, 0, 0, 1), Pl(0, 2, 0, 0, -1, 0), Pl(1, 0, 0, 1, 0, 0)}},
      {"plane-plane", {Pl(0, 0, 3, 0, 0, 1), Pl(0, 2, 0, 0, -1, 0), kNone}},
      {"axis-axis parallel", {Ax(1, 1, 0, 1, 1, 5), Ax(6, 1, 0, 6, 1, 5), kNone}},
      {"point-point-point", {Pt(0, 0, 0), Pt(0, 0, 5), Pt(2, 3, 1)}},
      {"plane-axis-axis", {Pl(0, 0, 0, 0, 0, 1), Ax(1, 1, 0, 1, 1, 5), Ax(7, 3, 0, 7, 3, 5)}},
      {"plane-axis", {Pl(0, 0, 0, 0, 0, 1), Ax(1, 1, 0, 1, 1, 5), kNone}},
      {"axis-plane", {Ax(1, 1, 0, 1, 1, 5), Pl(0, 0, 2, 0, 0, 1), kNone}},
  };
  for (const Common &c : cases) {
    SCOPED_TRACE(c.name);
    Kc_Drf *d = Make(c.levels[0], c.levels[1], c.levels[2]);
    ASSERT_EQ(0, kc_drf_run_frame_handler(d));
    EXPECT_EQ(W(Constrained(d->frame, c.levels)), W(d->dof.word));
  }
}

}  // namespace

}  // namespace kcdrf_frame_test
