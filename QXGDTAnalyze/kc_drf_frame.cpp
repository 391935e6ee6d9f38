// Frame handlers of datum reference frames: from the three levels' virtual
// geometry to the frame's origin and axes and the motions each level
// constrains. Each handler first hands degenerate combinations to the
// handler of the shorter combination and marks the level redundant.
//
// A level whose geometry passes those tests but still gives no direction
// for the frame's X axis (a hint of zero length or along Z) is marked
// unresolved and the frame is built without it, instead of failing the
// whole analysis on a zero vector.
#include <cmath>

#include "kc_assem.h"
#include "kc_drf.h"
#include "kc_eps.h"
#include "kc_line.h"
#include "kc_point.h"
#include "kc_vec.h"

// The do/while wrapper makes CK a single statement, so it can follow an if without braces, as in
// the handlers that test a second relation only when the first one fails. Any nonzero result
// becomes a plain return of 1 from the calling function.
#define CK(x)          \
  do {                 \
    if (x) return 1;   \
  } while (0)

namespace {

// A mask from its written form, bit 0 first, blanks ignored.
constexpr unsigned int Bits(const char *s) {
  // The string is read left to right into rising bits, so the written order is the reverse of a
  // binary literal. "000011 111100" sets bits 4 to 9 and gives 0x3F0. A character other than '1'
  // or a blank still uses up a bit position.
  unsigned int w = 0;
  int bit = 0;
  for (; *s; ++s) {
    if (*s == ' ') continue;
    if (*s == '1') w |= 1u << bit;
    ++bit;
  }
  return w;
}

using Handler = int (*)(Kc_Drf *);

bool IsPattern(const Kc_DrfLevel &l) { return l.kind == KC_VG_AXIS_PATTERN; }

// An axis pattern carries two lines. When the first one coincides with geometry already used, the
// handlers exchange them and go on with the other. The exchange is made in the level itself and is
// not undone afterwards.
void SwapLines(Kc_DrfLevel *l) {
  const Kc_Line t = l->line;
  l->line = l->line2;
  l->line2 = t;
}

// Declared early because Unresolve and Dispatch call each other through the handlers.
int Dispatch(Kc_Drf *d, int kp, int ks, int kt);

// Runs h, then marks the named levels redundant.
int FallBack(Kc_Drf *d, Handler h, int secondary, int tertiary) {
  // The marks are set only after h has succeeded. They add to whatever h marked itself, so one run
  // can leave the secondary unresolved and the tertiary redundant.
  CK(h(d));
  if (secondary) d->secondary.redundant = 1;
  if (tertiary) d->tertiary.redundant = 1;
  return 0;
}

// The level gives no usable direction: leave it out of the frame.
int Unresolve(Kc_Drf *d, int level) {
  // The shorter handler starts again from kc_reffr_init, so an origin set before the hint failed
  // does not survive. The recursion ends quickly: level 3 leads to a two-level handler, which can
  // at most drop level 2, and the one-level handlers take no X hint.
  if (level == 2) {
    d->secondary.unresolved = 1;
    // Dropping level 2 rebuilds the frame from the primary alone, so the tertiary leaves the frame
    // with it. The kinds stored in d stay as they were; only the arguments say NONE.
    return Dispatch(d, d->primary.kind, KC_VG_NONE, KC_VG_NONE);
  }
  d->tertiary.unresolved = 1;
  return Dispatch(d, d->primary.kind, d->secondary.kind, KC_VG_NONE);
}

// geometry_dof keeps what the geometry could constrain, masked_dof what is left after the level's
// own mask, which must be filled in before the handler runs. Handlers call this after their axes
// are set, so a level dropped for want of a direction is not written by the handler that dropped
// it.
void SetLevel(Kc_DrfLevel *l, unsigned int geometry) {
  l->geometry_dof.word = geometry;
  kc_dof_and(&l->geometry_dof, &l->mask, &l->masked_dof);
}

// dof and unmasked_dof from the first n levels.
void Finish(Kc_Drf *d, int n) {
  // Levels beyond n are ignored even if they hold masks. For two perpendicular planes the primary
  // gives bits 4 to 9 and the secondary bits 2, 3, 6, 7, 10 and 11, so the union is 2 to 11 and
  // bits 0 and 1 stay open.
  const Kc_DrfLevel *l[3] = {&d->primary, &d->secondary, &d->tertiary};
  d->dof = l[0]->masked_dof;
  d->unmasked_dof = l[0]->geometry_dof;
  for (int i = 1; i < n; ++i) {
    // The running total is both input and output here, so kc_dof_or has to tolerate that.
    kc_dof_or(&d->dof, &l[i]->masked_dof, &d->dof);
    kc_dof_or(&d->unmasked_dof, &l[i]->geometry_dof, &d->unmasked_dof);
  }
}

// The result points from the first argument to the second, that is to minus from: Sub(P, S) with P
// = (1,0,0) and S = (4,0,0) is (3,0,0). Exchanging the arguments would reverse the frame axis
// built from it.
Kc_Vector Sub(const Kc_Point &from, const Kc_Point &to) { return Kc_Vector{to.x - from.x, to.y - from.y, to.z - from.z}; }
// The length is the distance between the two stored points, not 1, so code that compares angles
// has to divide by it.
Kc_Vector Dir(const Kc_Line &l) { return Sub(l.Pt1, l.Pt2); }
Kc_Point Mid(const Kc_Line &l) {
  return Kc_Point{(l.Pt1.x + l.Pt2.x) / 2, (l.Pt1.y + l.Pt2.y) / 2, (l.Pt1.z + l.Pt2.z) / 2};
}
// Plain product: a zero result is an answer here, not an error.
Kc_Vector Cross(const Kc_Vector &a, const Kc_Vector &b) {
  return Kc_Vector{a.j * b.k - a.k * b.j, a.k * b.i - a.i * b.k, a.i * b.j - a.j * b.i};
}
double Len(const Kc_Vector &v) { return std::sqrt(v.i * v.i + v.j * v.j + v.k * v.k); }

// A hint that leaves no X direction once its Z component is removed.
bool NoDirection(const Kc_Vector &z, const Kc_Vector &h) {
  // The quotient is the sine of the angle between z and h, so the limit does not depend on how
  // long either is. With z = (0,0,1), h = (0.001,0,10) gives about 1e-4 and is accepted, while h =
  // (0.001,0,10000) gives about 1e-7 and is refused.
  double pe = 0.0;
  kc_eps_get_point(&pe);
  const double lz = Len(z), lh = Len(h);
  // A hint shorter than the point tolerance joins two points that count as the same, so its
  // direction means nothing. The test on lz also keeps the division below away from zero.
  if (lz <= 0.0 || lh < pe) return true;
  return Len(Cross(z, h)) / (lz * lh) < 1e-6;
}

// Axes from Z and an X hint; 2 when the hint of that level gives no direction.
int AxesZX(Kc_Drf *d, const Kc_Vector &z, const Kc_Vector &h) {
  // The result 2 is kept apart from an ordinary failure because AXES_ZX answers it by rebuilding
  // the frame, whereas other nonzero values end the analysis with 1.
  if (NoDirection(z, h)) return 2;
  return kc_reffr_set_axes_zx(&d->frame, &z, &h);
}
int AxesZ(Kc_Drf *d, const Kc_Vector &z) { return kc_reffr_set_axes_z(&d->frame, &z); }
int Origin(Kc_Drf *d, const Kc_Point &p) { return kc_reffr_set_origin(&d->frame, &p); }

// This returns from the enclosing handler and uses that handler's d. After a refused hint the
// result of Unresolve is the handler's result, and none of its later lines run. The level argument
// must name the level that supplied the hint: 2 for the secondary, 3 for the tertiary.
#define AXES_ZX(z, h, level)                    \
  do {                                          \
    const int r_ = AxesZX(d, (z), (h));         \
    if (r_ == 2) return Unresolve(d, (level));  \
    if (r_) return 1;                           \
  } while (0)

// Tests; each answers through its last argument.
int Coinc(const Kc_Point &a, const Kc_Point &b, int *r) { return kc_point_is_coincident(&a, &b, r); }
int OnLine(const Kc_Point &p, const Kc_Line &l, int *r) { return kc_point_is_on_line(&p, &l, r); }
// Both points of b on a.
int Collinear(const Kc_Line &a, const Kc_Line &b, int *r) { return kc_line_is_collinear(&a, &b, r); }
int LPar(const Kc_Line &a, const Kc_Line &b, int *r) { return kc_line_is_parallel(&a, &b, r); }
int LPerp(const Kc_Line &a, const Kc_Line &b, int *r) { return kc_line_is_perpendicular(&a, &b, r); }
int LParPl(const Kc_Line &l, const Kc_Plane &q, int *r) { return kc_line_is_parallel_to_plane(&l, &q, r); }
int LNormPl(const Kc_Line &l, const Kc_Plane &q, int *r) { return kc_line_is_normal_to_plane(&l, &q, r); }
// Unlike LNormPl, this accepts an axis that leans by up to the configured angle. AxPlRelation and
// PlAxRelation use it, so a slightly tilted axis still counts as normal in the axis-plane and
// plane-axis handlers.
int LNormPlWithin(const Kc_Line &l, const Kc_Plane &q, int *r) {
  double angle = 10.0;
  CK(kc_assem_get_perp_axis_angle(&angle));
  return kc_line_is_normal_to_plane_within(&l, &q, angle, r);
}
int PlPar(const Kc_Plane &a, const Kc_Plane &b, int *r) { return kc_plane_is_parallel(&a, &b, r); }
int PlPerp(const Kc_Plane &a, const Kc_Plane &b, int *r) { return kc_plane_is_perpendicular(&a, &b, r); }
int VPar(const Kc_Vector &a, const Kc_Vector &b, int *r) { return kc_vec_is_parallel(&a, &b, r); }
int VPerp(const Kc_Vector &a, const Kc_Vector &b, int *r) { return kc_vec_is_perpendicular(&a, &b, r); }

int ProjPl(const Kc_Point &p, const Kc_Plane &q, Kc_Point *out) { return kc_point_project_to_plane(&p, &q, out); }
int ProjLn(const Kc_Point &p, const Kc_Line &l, Kc_Point *out) { return kc_point_project_to_line(&p, &l, out); }
int Meet(const Kc_Line &l, const Kc_Plane &q, Kc_Point *out) { return kc_line_intersect_plane(&l, &q, out); }
int Closest(const Kc_Line &a, const Kc_Line &b, Kc_Point *out) { return kc_line_intersect_line(&a, &b, out); }
int PlMeet(const Kc_Plane &a, const Kc_Plane &b, Kc_Line *out) { return kc_plane_intersect_plane(&a, &b, out); }

// Stands in where the datums leave the origin free to slide. Projecting a fixed point gives the
// same origin every time, whatever the extent of the features.
const Kc_Point kWorldOrigin{0.0, 0.0, 0.0};

// The masks fit a layout of six translation bits and then six rotation bits, two for each of X, Y
// and Z. A point takes bits 0 to 5; a plane with Z on its normal takes 4 to 9, the shift along Z
// and the turns about X and Y.
constexpr unsigned int kPtPrimary = Bits("111111 000000");
constexpr unsigned int kPlPrimary = Bits("000011 111100");
// A single axis leaves bits 4, 5, 10 and 11 open. A pattern also takes 10 and 11, because its
// second line stops the turn about the first. Only the kind counts, so exchanging the lines does
// not change the mask.
unsigned int AxPrimary(const Kc_Drf *d) { return IsPattern(d->primary) ? Bits("111100 111111") : Bits("111100 111100"); }

// Tertiary pattern of an axis against a frame direction: (pattern, axis).
unsigned int ByPattern(const Kc_DrfLevel &l, const char *pattern, const char *axis) {
  return IsPattern(l) ? Bits(pattern) : Bits(axis);
}

}  // namespace

// ---- Point primary -------------------------------------------------------

int kc_drf_frame_pt(Kc_Drf *d) {
  // A point gives no direction, so the axes stay as kc_reffr_init leaves them.
  kc_reffr_init(&d->frame);
  CK(Origin(d, d->primary.point));
  SetLevel(&d->primary, kPtPrimary);
  Finish(d, 1);
  return 0;
}

// Z runs from the primary point to the secondary one, which is why coincident points have to be
// sorted out first. Each level's mask describes that level by itself and may repeat bits of the
// primary; Finish merges them. Bits 10 and 11 stay open, since nothing stops a turn about the
// line.
int kc_drf_frame_pt_pt(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point, &S = d->secondary.point;
  int r = 0;
  CK(Coinc(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pt, 1, 0);
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  CK(AxesZ(d, Sub(P, S)));
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111111 111100"));
  Finish(d, 2);
  return 0;
}

// With P = (0,0,0), S = (0,0,5) and T = (3,0,2), Z is (0,0,5) and the hint is (3,0,2). The sine
// between them is 15 / (5 * 3.606) = 0.83, so the hint is accepted, and without its Z part it
// points along (3,0,0).
int kc_drf_frame_pt_pt_pt(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point, &S = d->secondary.point, &T = d->tertiary.point;
  int r = 0;
  // Has to come before the line through P and S is made, because two coincident points define no
  // line.
  CK(Coinc(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pt, 1, 1);
  Kc_Line PS;
  CK(kc_line_from_points(&PS, &P, &S));
  CK(OnLine(T, PS, &r));
  if (r) return FallBack(d, kc_drf_frame_pt_pt, 0, 1);
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(Sub(P, S), Sub(P, T), 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111111 111100"));
  SetLevel(&d->tertiary, Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pt_pt_ax(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point, &S = d->secondary.point;
  int r = 0;
  CK(Coinc(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pt, 1, 1);
  Kc_Line PS;
  CK(kc_line_from_points(&PS, &P, &S));
  CK(Collinear(d->tertiary.line, PS, &r));
  if (r) {
    if (!IsPattern(d->tertiary)) return FallBack(d, kc_drf_frame_pt_pt, 0, 1);
    // A collinear pattern still has its other line, which can supply the X direction. The parallel
    // and perpendicular tests below therefore have to run after the exchange.
    SwapLines(&d->tertiary);
  }
  const Kc_Line &T = d->tertiary.line;
  int par = 0, perp = 0;
  CK(LPar(PS, T, &par));
  CK(LPerp(PS, T, &perp));
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  // A tertiary parallel to Z has no useful direction of its own, so the offset from P to one of
  // its points is taken instead. Any part of that offset along Z drops out when X is made.
  AXES_ZX(Sub(P, S), par ? Sub(P, T.Pt1) : Dir(T), 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111111 111100"));
  SetLevel(&d->tertiary, par    ? Bits("111100 111111")
                         : perp ? ByPattern(d->tertiary, "001111 111111", "001111 001111")
                                : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pt_pt_pl(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point, &S = d->secondary.point;
  const Kc_Plane &T = d->tertiary.plane;
  int r = 0;
  CK(Coinc(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pt, 1, 0);
  Kc_Line PS;
  CK(kc_line_from_points(&PS, &P, &S));
  CK(LNormPl(PS, T, &r));
  if (r) return FallBack(d, kc_drf_frame_pt_pt, 0, 1);
  int par = 0;
  CK(LParPl(PS, T, &par));
  const Kc_Vector z = Sub(P, S);
  Kc_Vector hint;
  if (par) {
    // The product lies in T and is perpendicular to Z. With z = (0,0,5) and normal (0,1,0) it is
    // (5,0,0), which puts X in the plane and leaves the normal perpendicular to both X and Z,
    // matching the parallel mask below.
    hint = Cross(T.normal, z);
  } else {
    Kc_Point s2;
    // Only S is projected, so the hint is P to S shifted along the normal of T. If S already lies
    // on T, s2 equals S, the hint runs along Z and the tertiary ends up unresolved.
    CK(ProjPl(S, T, &s2));
    hint = Sub(P, s2);
  }
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(z, hint, 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111111 111100"));
  SetLevel(&d->tertiary, par ? Bits("001100 110011") : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pt_ax(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point;
  int on = 0;
  CK(OnLine(P, d->secondary.line, &on));
  // The point then no longer sits on the line in use, provided the other line is apart from it,
  // and its offset gives the X direction.
  if (on && IsPattern(d->secondary)) SwapLines(&d->secondary);
  const Kc_Line &S = d->secondary.line;
  const Kc_Vector z = Dir(S);
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  // The value of on dates from before the exchange, so a pattern has to be ruled out here as well.
  const bool on_axis = on && !IsPattern(d->secondary);
  if (on_axis) {
    CK(AxesZ(d, z));
  } else {
    Kc_Point p2;
    // With P at the origin and the axis through (3,0,0) along Z, the foot is (3,0,0) and X points
    // from P to the axis. Such an offset also stops the turn about Z, hence bits 10 and 11 in the
    // mask for this branch.
    CK(ProjLn(P, S, &p2));
    AXES_ZX(z, Sub(P, p2), 2);
  }
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, on_axis ? Bits("111100 111100") : Bits("111100 111111"));
  Finish(d, 2);
  return 0;
}

// A pattern, or an axis that misses P, already settles X in kc_drf_frame_pt_ax, so a third level
// adds nothing. What remains is a single axis through P, with only the turn about it open, and T
// closes that if it lies off the axis.
int kc_drf_frame_pt_ax_pt(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point, &T = d->tertiary.point;
  const Kc_Line &S = d->secondary.line;
  int r = 0;
  if (IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  CK(OnLine(P, S, &r));
  if (!r) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  CK(OnLine(T, S, &r));
  if (r) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(Dir(S), Sub(P, T), 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111100 111100"));
  SetLevel(&d->tertiary, Bits("111111 000011"));
  Finish(d, 3);
  return 0;
}

// Same first tests as in kc_drf_frame_pt_ax_pt: the tertiary counts only while the turn about the
// secondary is still open. A tertiary collinear with it is redundant, unless it is a pattern whose
// other line can be used.
int kc_drf_frame_pt_ax_ax(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point;
  const Kc_Line &S = d->secondary.line;
  int r = 0;
  if (IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  CK(OnLine(P, S, &r));
  if (!r) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  CK(Collinear(d->tertiary.line, S, &r));
  if (r) {
    if (!IsPattern(d->tertiary)) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
    SwapLines(&d->tertiary);
  }
  const Kc_Line &T = d->tertiary.line;
  int par = 0, perp = 0;
  CK(LPar(S, T, &par));
  CK(LPerp(S, T, &perp));
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(Dir(S), par ? Sub(P, T.Pt1) : Dir(T), 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111100 111100"));
  SetLevel(&d->tertiary, par    ? Bits("111100 111111")
                         : perp ? ByPattern(d->tertiary, "001111 111111", "001111 001111")
                                : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pt_ax_pl(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point;
  const Kc_Line &S = d->secondary.line;
  const Kc_Plane &T = d->tertiary.plane;
  int r = 0;
  if (IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  CK(OnLine(P, S, &r));
  if (!r) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  // An axis normal to T would project to a point and give no direction, so this has to be settled
  // before the projection below.
  CK(LNormPl(S, T, &r));
  if (r) return FallBack(d, kc_drf_frame_pt_ax, 0, 1);
  int par = 0;
  CK(LParPl(S, T, &par));
  const Kc_Vector z = Dir(S);
  Kc_Vector hint;
  if (par) {
    hint = Cross(T.normal, z);
  } else {
    Kc_Line s2;
    CK(kc_line_project_to_plane(&S, &T, &s2));
    hint = Dir(s2);
  }
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(z, hint, 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("111100 111100"));
  SetLevel(&d->tertiary, par ? Bits("001100 110011") : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

// There is no degenerate case to test here, since the plane's normal gives Z wherever the point
// lies. The origin stays at the point and is not moved onto the plane.
int kc_drf_frame_pt_pl(Kc_Drf *d) {
  kc_reffr_init(&d->frame);
  CK(Origin(d, d->primary.point));
  CK(AxesZ(d, d->secondary.plane.normal));
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("000011 111100"));
  Finish(d, 2);
  return 0;
}

// Projections are compared instead of the points, since a T straight above P gives no X. For the
// plane z = 0 with P = (0,0,2) and T = (4,0,7), t2 is (4,0,0) and the hint is (4,0,-2), which
// reduces to (4,0,0).
int kc_drf_frame_pt_pl_pt(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point, &T = d->tertiary.point;
  const Kc_Plane &S = d->secondary.plane;
  Kc_Point p2, t2;
  CK(ProjPl(P, S, &p2));
  CK(ProjPl(T, S, &t2));
  int r = 0;
  CK(Coinc(p2, t2, &r));
  if (r) return FallBack(d, kc_drf_frame_pt_pl, 0, 1);
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(S.normal, Sub(P, t2), 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("000011 111100"));
  SetLevel(&d->tertiary, Bits("111111 000011"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pt_pl_ax(Kc_Drf *d) {
  const Kc_Point &P = d->primary.point;
  const Kc_Plane &S = d->secondary.plane;
  int normal = 0, on = 0;
  CK(LNormPl(d->tertiary.line, S, &normal));
  // Lying on P matters only for a tertiary normal to S. One that crosses P at another angle still
  // has a direction of its own for X.
  if (normal) CK(OnLine(P, d->tertiary.line, &on));
  if (normal && on) {
    if (!IsPattern(d->tertiary)) return FallBack(d, kc_drf_frame_pt_pl, 0, 1);
    SwapLines(&d->tertiary);  // still taken as normal to S
  }
  const Kc_Line &T = d->tertiary.line;
  Kc_Vector hint = Dir(T);
  if (normal) {
    Kc_Point i;
    // A tertiary normal to S runs along Z, so the place where it pierces S is used in its stead.
    // The vector from P to it may have a Z part, which is dropped.
    CK(Meet(T, S, &i));
    hint = Sub(P, i);
  }
  int par = 0;
  if (!normal) CK(LParPl(T, S, &par));
  kc_reffr_init(&d->frame);
  CK(Origin(d, P));
  AXES_ZX(S.normal, hint, 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("000011 111100"));
  SetLevel(&d->tertiary, normal ? Bits("111100 111111")
                         : par  ? ByPattern(d->tertiary, "001111 111111", "001111 001111")
                                : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pt_pl_pl(Kc_Drf *d) {
  const Kc_Plane &S = d->secondary.plane, &T = d->tertiary.plane;
  int r = 0;
  CK(PlPar(S, T, &r));
  if (r) return FallBack(d, kc_drf_frame_pt_pl, 0, 1);
  Kc_Line L;
  // Parallel planes have no common line, so the test above must come first. The line lies in both
  // planes and is therefore perpendicular to Z, which makes it a sound X hint.
  CK(PlMeet(S, T, &L));
  int perp = 0;
  CK(PlPerp(S, T, &perp));
  kc_reffr_init(&d->frame);
  CK(Origin(d, d->primary.point));
  AXES_ZX(S.normal, Dir(L), 3);
  SetLevel(&d->primary, kPtPrimary);
  SetLevel(&d->secondary, Bits("000011 111100"));
  SetLevel(&d->tertiary, perp ? Bits("001100 110011") : Bits("001111 111111"));
  Finish(d, 3);
  return 0;
}

// ---- Axis primary --------------------------------------------------------

int kc_drf_frame_ax(Kc_Drf *d) {
  // An axis says nothing about position along itself, so the origin is the midpoint of its two
  // stored points and moves if those points change.
  const Kc_Line &P = d->primary.line;
  kc_reffr_init(&d->frame);
  CK(Origin(d, Mid(P)));
  CK(AxesZ(d, Dir(P)));
  SetLevel(&d->primary, AxPrimary(d));
  Finish(d, 1);
  return 0;
}

int kc_drf_frame_ax_pt(Kc_Drf *d) {
  const Kc_Point &S = d->secondary.point;
  int on = 0;
  CK(OnLine(S, d->primary.line, &on));
  if (on && IsPattern(d->primary)) SwapLines(&d->primary);
  const Kc_Line &P = d->primary.line;
  const bool on_axis = on && !IsPattern(d->primary);
  kc_reffr_init(&d->frame);
  if (on_axis) {
    CK(Origin(d, S));
    CK(AxesZ(d, Dir(P)));
  } else {
    Kc_Point s2;
    // For an axis along Z through the world origin and S = (0,5,2), the foot is (0,0,2). The
    // origin goes there and X points along (0,1,0) towards S.
    CK(ProjLn(S, P, &s2));
    CK(Origin(d, s2));
    AXES_ZX(Dir(P), Sub(s2, S), 2);
  }
  SetLevel(&d->primary, AxPrimary(d));
  // The secondary claims the turn about Z only when it lies off a single axis. A pattern primary
  // already holds bits 10 and 11 through AxPrimary.
  SetLevel(&d->secondary, !on && !IsPattern(d->primary) ? Bits("111111 000011") : Bits("111111 000000"));
  Finish(d, 2);
  return 0;
}

namespace {
// Common first tests of the point-secondary handlers of an axis primary.
int AxPtFallBack(Kc_Drf *d, int *done) {
  *done = 1;
  // When done comes back as 1 with a return of 0, the frame has been built by the shorter handler
  // and the caller must stop. When it is 0, the primary is a single axis passing through S, so the
  // caller may use S as the origin.
  if (IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax_pt, 0, 1);
  int on = 0;
  CK(OnLine(d->secondary.point, d->primary.line, &on));
  if (!on) return FallBack(d, kc_drf_frame_ax_pt, 0, 1);
  *done = 0;
  return 0;
}
}  // namespace

// Axis and point together leave only the turn about Z open, so T is useful only off the axis. The
// hint S to T may be slanted; its part along Z is removed.
int kc_drf_frame_ax_pt_pt(Kc_Drf *d) {
  int done = 0, r = 0;
  CK(AxPtFallBack(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line;
  const Kc_Point &S = d->secondary.point, &T = d->tertiary.point;
  CK(OnLine(T, P, &r));
  if (r) return FallBack(d, kc_drf_frame_ax_pt, 0, 1);
  kc_reffr_init(&d->frame);
  CK(Origin(d, S));
  AXES_ZX(Dir(P), Sub(S, T), 3);
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, Bits("111111 000000"));
  SetLevel(&d->tertiary, Bits("111111 000011"));
  Finish(d, 3);
  return 0;
}

// A tertiary parallel to the primary is usable only through its offset from S, a tertiary at an
// angle through its own direction. A collinear one has neither and is redundant.
int kc_drf_frame_ax_pt_ax(Kc_Drf *d) {
  int done = 0, r = 0;
  CK(AxPtFallBack(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line, &T = d->tertiary.line;
  const Kc_Point &S = d->secondary.point;
  CK(Collinear(T, P, &r));
  if (r) return FallBack(d, kc_drf_frame_ax_pt, 0, 1);
  int par = 0, perp = 0;
  CK(LPar(P, T, &par));
  CK(LPerp(P, T, &perp));
  kc_reffr_init(&d->frame);
  CK(Origin(d, S));
  AXES_ZX(Dir(P), par ? Sub(S, T.Pt1) : Dir(T), 3);
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, Bits("111111 000000"));
  SetLevel(&d->tertiary, par ? Bits("111100 111111") : perp ? Bits("001111 001111") : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_ax_pt_pl(Kc_Drf *d) {
  int done = 0, r = 0;
  CK(AxPtFallBack(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line;
  const Kc_Plane &T = d->tertiary.plane;
  // Must come before the projection, which would shrink the axis to a point in a plane normal to
  // it. In the parallel case X is taken from the cross product with the normal, as in the
  // point-axis-plane handler.
  CK(LNormPl(P, T, &r));
  if (r) return FallBack(d, kc_drf_frame_ax_pt, 0, 1);
  int par = 0;
  CK(LParPl(P, T, &par));
  const Kc_Vector z = Dir(P);
  Kc_Vector hint;
  if (par) {
    hint = Cross(T.normal, z);
  } else {
    Kc_Line p2;
    CK(kc_line_project_to_plane(&P, &T, &p2));
    hint = Dir(p2);
  }
  kc_reffr_init(&d->frame);
  CK(Origin(d, d->secondary.point));
  AXES_ZX(z, hint, 3);
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, Bits("111111 000000"));
  SetLevel(&d->tertiary, par ? Bits("001100 111111") : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

namespace {
// First two tests of the axis-secondary handlers of an axis primary.
int AxAxFirstTests(Kc_Drf *d, int *done) {
  *done = 1;
  // A parallel secondary repeats what a pattern primary already constrains, so it is redundant
  // before any further test. A collinear one is redundant only if it is a single axis. The caller
  // must look at done before going on.
  int par = 0, r = 0;
  CK(LPar(d->primary.line, d->secondary.line, &par));
  if (par && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax, 1, 0);
  CK(Collinear(d->secondary.line, d->primary.line, &r));
  if (r) {
    if (!IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_ax, 1, 0);
    // The test can run a second time when a three-level handler falls back to kc_drf_frame_ax_ax.
    // The line put in place here is normally apart from the primary, so the second pass leaves it
    // there.
    SwapLines(&d->secondary);
  }
  *done = 0;
  return 0;
}
// ... and the third of the three-level ones: the secondary must be parallel.
int AxAxParallelTests(Kc_Drf *d, int *done) {
  // A secondary that is not parallel already closes all twelve bits together with the primary: 0
  // to 3 and 6 to 9 from the axis, at least 2 to 5 and 8 to 11 from the secondary. A parallel one
  // leaves bits 4 and 5, the slide along Z, and that is all a tertiary can still fix.
  CK(AxAxFirstTests(d, done));
  if (*done) return 0;
  int par = 0;
  CK(LPar(d->secondary.line, d->primary.line, &par));
  if (!par) {
    *done = 1;
    return FallBack(d, kc_drf_frame_ax_ax, 0, 1);
  }
  return 0;
}
}  // namespace

int kc_drf_frame_ax_ax(Kc_Drf *d) {
  int done = 0;
  CK(AxAxFirstTests(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line, &S = d->secondary.line;
  int par = 0, perp = 0;
  CK(LPar(P, S, &par));
  if (!par) CK(LPerp(P, S, &perp));
  Kc_Point o = Mid(P);
  // Only a perpendicular secondary moves the origin, to the point found for the two lines. In the
  // parallel and oblique cases it stays at the primary's midpoint.
  if (perp) CK(Closest(P, S, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  // The first points of two parallel lines may be staggered along them. That part of the hint lies
  // along Z and drops out, leaving the offset between the lines.
  AXES_ZX(Dir(P), par ? Sub(P.Pt1, S.Pt1) : Dir(S), 2);
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, par    ? Bits("111100 111111")
                          : perp ? ByPattern(d->secondary, "001111 111111", "001111 001111")
                                 : Bits("111111 111111"));
  Finish(d, 2);
  return 0;
}

// X comes from the secondary, so a refused hint is charged to level 2. The tertiary point only
// places the origin, at its foot on the primary axis.
int kc_drf_frame_ax_ax_pt(Kc_Drf *d) {
  int done = 0;
  CK(AxAxParallelTests(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line, &S = d->secondary.line;
  Kc_Point o;
  CK(ProjLn(d->tertiary.point, P, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(Dir(P), Sub(P.Pt1, S.Pt1), 2);
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, Bits("111100 111111"));
  SetLevel(&d->tertiary, Bits("111111 000000"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_ax_ax_ax(Kc_Drf *d) {
  int done = 0, r = 0;
  CK(AxAxParallelTests(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line, &S = d->secondary.line, &T = d->tertiary.line;
  // A tertiary parallel to the primary cannot fix a position along it, and no single nearest point
  // would exist for the call to Closest.
  CK(LPar(T, P, &r));
  if (r) return FallBack(d, kc_drf_frame_ax_ax, 0, 1);
  Kc_Point o;
  CK(Closest(P, T, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(Dir(P), Sub(P.Pt1, S.Pt1), 2);
  int par = 0, perp = 0;
  // The tertiary is classified against the frame's own X axis, so these tests must follow AXES_ZX.
  CK(VPar(Dir(T), d->frame.x_axis, &par));
  CK(VPerp(Dir(T), d->frame.x_axis, &perp));
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, Bits("111100 111111"));
  SetLevel(&d->tertiary, par    ? ByPattern(d->tertiary, "001111 111111", "001111 001111")
                         : perp ? ByPattern(d->tertiary, "110011 111111", "110011 110011")
                                : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_ax_ax_pl(Kc_Drf *d) {
  int done = 0, r = 0;
  CK(AxAxParallelTests(d, &done));
  if (done) return 0;
  const Kc_Line &P = d->primary.line, &S = d->secondary.line;
  const Kc_Plane &T = d->tertiary.plane;
  // The origin is the point where the primary pierces T, which exists only when the two are not
  // parallel. T closes the slide along Z and leaves the axes alone.
  CK(LParPl(P, T, &r));
  if (r) return FallBack(d, kc_drf_frame_ax_ax, 0, 1);
  Kc_Point o;
  CK(Meet(P, T, &o));
  int normal = 0;
  CK(LNormPl(P, T, &normal));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(Dir(P), Sub(P.Pt1, S.Pt1), 2);
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, Bits("111100 111111"));
  SetLevel(&d->tertiary, normal ? Bits("000011 111100") : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

namespace {
// The parallel answer is strict and the normal one uses the configured angle. If both come back 0
// the axis is oblique to the plane, and such a plane settles the frame without a tertiary.
int AxPlRelation(const Kc_Drf *d, int *par, int *normal) {
  CK(LParPl(d->primary.line, d->secondary.plane, par));
  return LNormPlWithin(d->primary.line, d->secondary.plane, normal);
}
}  // namespace

int kc_drf_frame_ax_pl(Kc_Drf *d) {
  int par = 0, normal = 0;
  CK(AxPlRelation(d, &par, &normal));
  if (par && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax, 1, 0);
  const Kc_Line &P = d->primary.line;
  const Kc_Plane &S = d->secondary.plane;
  const Kc_Vector z = Dir(P);
  kc_reffr_init(&d->frame);
  unsigned int sec = Bits("111111 111111");
  if (par) {
    CK(Origin(d, Mid(P)));
    // X lies in the plane and is perpendicular to the axis. The plane's normal then has no
    // component along X or Z, which is what the mask with bits 2, 3, 6, 7, 10 and 11 relies on.
    AXES_ZX(z, Cross(S.normal, z), 2);
    sec = Bits("001100 110011");
  } else {
    Kc_Point o;
    CK(Meet(P, S, &o));
    CK(Origin(d, o));
    if (normal) {
      // Z follows the primary axis and not the plane's normal. The two can differ by up to the
      // configured angle, and the primary takes precedence.
      CK(AxesZ(d, z));
      sec = Bits("000011 111100");
    } else {
      Kc_Line p2;
      // An oblique axis leaves a definite direction when projected onto the plane, so axis and
      // plane alone give X and the full mask applies.
      CK(kc_line_project_to_plane(&P, &S, &p2));
      AXES_ZX(z, Dir(p2), 2);
    }
  }
  SetLevel(&d->primary, AxPrimary(d));
  SetLevel(&d->secondary, sec);
  Finish(d, 2);
  return 0;
}

// The tertiary closes whatever the secondary left open. With a parallel plane that is the slide
// along the axis, so T places the origin. With a normal plane it is the turn about the axis, so T
// supplies X and a refused hint is charged to level 3.
int kc_drf_frame_ax_pl_pt(Kc_Drf *d) {
  int par = 0, normal = 0, r = 0;
  CK(AxPlRelation(d, &par, &normal));
  const Kc_Line &P = d->primary.line;
  const Kc_Plane &S = d->secondary.plane;
  const Kc_Point &T = d->tertiary.point;
  if (par && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax, 1, 0);
  if (normal && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  if (!par && !normal) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  // A point on the axis cannot stop the turn about it, but it can still fix a position along it.
  // This test is therefore skipped for a parallel plane.
  if (!par) {
    CK(OnLine(T, P, &r));
    if (r) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  }
  const Kc_Vector z = Dir(P);
  kc_reffr_init(&d->frame);
  if (par) {
    Kc_Point o;
    CK(ProjLn(T, P, &o));
    CK(Origin(d, o));
    AXES_ZX(z, Cross(S.normal, z), 2);
    SetLevel(&d->secondary, Bits("001100 110011"));
    SetLevel(&d->tertiary, Bits("111111 000000"));
  } else {
    Kc_Point i;
    CK(Meet(P, S, &i));
    CK(Origin(d, i));
    AXES_ZX(z, Sub(i, T), 3);
    SetLevel(&d->secondary, Bits("000011 111100"));
    SetLevel(&d->tertiary, Bits("111111 000011"));
  }
  SetLevel(&d->primary, AxPrimary(d));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_ax_pl_ax(Kc_Drf *d) {
  int par = 0, normal = 0, r = 0;
  CK(AxPlRelation(d, &par, &normal));
  const Kc_Line &P = d->primary.line, &T = d->tertiary.line;
  const Kc_Plane &S = d->secondary.plane;
  if (par && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax, 1, 0);
  if (normal && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  int pt = 0;
  CK(LPar(P, T, &pt));
  // If the secondary is parallel to the primary, only the slide along Z is open, and a parallel
  // tertiary cannot stop it. With a normal secondary the same tertiary is useful, because its
  // offset gives X.
  if (par && pt) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  if (!par && !normal) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  if (!par) {
    CK(Collinear(P, T, &r));
    if (r) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  }
  const Kc_Vector z = Dir(P);
  kc_reffr_init(&d->frame);
  if (par) {
    Kc_Point o;
    CK(Closest(P, T, &o));
    CK(Origin(d, o));
    AXES_ZX(z, Cross(S.normal, z), 2);
    int tx = 0, tn = 0;
    // Reads the X axis just set, so it has to stay below AXES_ZX. X lies in S here, and a tertiary
    // along X or normal to S gets a narrower mask than one in another direction.
    CK(VPar(Dir(T), d->frame.x_axis, &tx));
    if (!tx) CK(LNormPl(T, S, &tn));
    SetLevel(&d->secondary, Bits("001100 110011"));
    SetLevel(&d->tertiary, tx ? Bits("001111 001111") : tn ? Bits("110011 110011") : Bits("111111 111111"));
  } else {
    Kc_Point i;
    CK(Meet(P, S, &i));
    CK(Origin(d, i));
    AXES_ZX(z, pt ? Sub(P.Pt1, T.Pt1) : Dir(T), 3);
    int perp = 0;
    CK(LPerp(T, P, &perp));
    SetLevel(&d->secondary, Bits("000011 111100"));
    SetLevel(&d->tertiary, pt ? Bits("111100 111111") : perp ? Bits("001111 001111") : Bits("111111 111111"));
  }
  SetLevel(&d->primary, AxPrimary(d));
  Finish(d, 3);
  return 0;
}

// Here the third plane either cuts the axis to fix the position along it, or cuts the secondary
// plane to fix the turn about it. The tests before the frame is started make sure that the
// intersection in question exists.
int kc_drf_frame_ax_pl_pl(Kc_Drf *d) {
  int par = 0, normal = 0, r = 0;
  CK(AxPlRelation(d, &par, &normal));
  const Kc_Line &P = d->primary.line;
  const Kc_Plane &S = d->secondary.plane, &T = d->tertiary.plane;
  if (par && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax, 1, 0);
  if (normal && IsPattern(d->primary)) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  int pt = 0;
  CK(LParPl(P, T, &pt));
  if (par && pt) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  if (!par && !normal) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  if (!par) {
    CK(PlPar(S, T, &r));
    if (r) return FallBack(d, kc_drf_frame_ax_pl, 0, 1);
  }
  const Kc_Vector z = Dir(P);
  kc_reffr_init(&d->frame);
  if (par) {
    Kc_Point o;
    // The primary cannot be parallel to T at this point, as that case has already fallen back, so
    // the axis does pierce the plane.
    CK(Meet(P, T, &o));
    CK(Origin(d, o));
    AXES_ZX(z, Cross(S.normal, z), 2);
    int tn = 0;
    CK(LNormPl(P, T, &tn));
    SetLevel(&d->secondary, Bits("001100 110011"));
    SetLevel(&d->tertiary, tn ? Bits("000011 111100") : Bits("111111 111111"));
  } else {
    Kc_Line L;
    CK(PlMeet(S, T, &L));
    Kc_Point i;
    CK(Meet(P, S, &i));
    CK(Origin(d, i));
    // The common line of S and T gives X only if the planes differ in direction, which the PlPar
    // test above ensures.
    AXES_ZX(z, Dir(L), 3);
    SetLevel(&d->secondary, Bits("000011 111100"));
    SetLevel(&d->tertiary, pt ? Bits("001100 110011") : Bits("111111 111111"));
  }
  SetLevel(&d->primary, AxPrimary(d));
  Finish(d, 3);
  return 0;
}

// ---- Plane primary -------------------------------------------------------

int kc_drf_frame_pl(Kc_Drf *d) {
  // The plane fixes height and tilt but no point within itself. For the plane z = 5 the origin
  // becomes (0,0,5).
  const Kc_Plane &P = d->primary.plane;
  Kc_Point o;
  CK(ProjPl(kWorldOrigin, P, &o));
  kc_reffr_init(&d->frame);
  CK(AxesZ(d, P.normal));
  CK(Origin(d, o));
  SetLevel(&d->primary, kPlPrimary);
  Finish(d, 1);
  return 0;
}

// The point fixes the place within the plane, so the origin is its projection and not the point
// itself. No direction for X is available yet, so the axes are made from Z alone.
int kc_drf_frame_pl_pt(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane;
  Kc_Point o;
  CK(ProjPl(d->secondary.point, P, &o));
  kc_reffr_init(&d->frame);
  CK(AxesZ(d, P.normal));
  CK(Origin(d, o));
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, Bits("111111 000000"));
  Finish(d, 2);
  return 0;
}

// Both points are projected before they are compared and joined, so the hint lies in the primary
// plane. Two points stacked along the normal coincide there and give no direction.
int kc_drf_frame_pl_pt_pt(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane;
  Kc_Point s2, t2;
  CK(ProjPl(d->secondary.point, P, &s2));
  CK(ProjPl(d->tertiary.point, P, &t2));
  int r = 0;
  CK(Coinc(s2, t2, &r));
  if (r) return FallBack(d, kc_drf_frame_pl_pt, 0, 1);
  kc_reffr_init(&d->frame);
  CK(Origin(d, s2));
  AXES_ZX(P.normal, Sub(s2, t2), 3);
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, Bits("111111 000000"));
  SetLevel(&d->tertiary, Bits("111111 000011"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pl_pt_ax(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane;
  const Kc_Point &S = d->secondary.point;
  Kc_Line L;
  // This is the normal of the primary plane through S. A single tertiary axis on it allows the
  // part to turn about it, so it adds nothing to plane and point.
  CK(kc_line_from_point_direction(&L, &S, &P.normal));
  int r = 0;
  CK(Collinear(L, d->tertiary.line, &r));
  if (r) {
    if (!IsPattern(d->tertiary)) return FallBack(d, kc_drf_frame_pl_pt, 0, 1);
    SwapLines(&d->tertiary);
  }
  const Kc_Line &T = d->tertiary.line;
  int lp = 0;
  CK(LPar(L, T, &lp));
  Kc_Point s2;
  CK(ProjPl(S, P, &s2));
  kc_reffr_init(&d->frame);
  CK(Origin(d, s2));
  // A tertiary along the normal gives X through its offset from the projected point, any other
  // through its own direction. The default mask below belongs to the first case and is replaced in
  // the second.
  AXES_ZX(P.normal, lp ? Sub(s2, T.Pt1) : Dir(T), 3);
  unsigned int ter = Bits("111100 111111");
  if (!lp) {
    int par = 0, perp = 0;
    CK(VPar(Dir(T), d->frame.x_axis, &par));
    CK(VPerp(Dir(T), d->frame.x_axis, &perp));
    ter = par    ? ByPattern(d->tertiary, "001111 111111", "001111 001111")
          : perp ? ByPattern(d->tertiary, "110011 111111", "110011 110011")
                 : Bits("111111 111111");
  }
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, Bits("111111 000000"));
  SetLevel(&d->tertiary, ter);
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pl_pt_pl(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane, &T = d->tertiary.plane;
  int r = 0;
  CK(PlPar(P, T, &r));
  if (r) return FallBack(d, kc_drf_frame_pl_pt, 0, 1);
  Kc_Line L;
  // The common line lies in the primary plane, so it is perpendicular to Z and can serve as X
  // directly. Parallel planes have been sent to the shorter handler before this.
  CK(PlMeet(P, T, &L));
  Kc_Point o;
  CK(ProjPl(d->secondary.point, P, &o));
  int perp = 0;
  CK(PlPerp(P, T, &perp));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(P.normal, Dir(L), 3);
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, Bits("111111 000000"));
  SetLevel(&d->tertiary, perp ? Bits("001100 110011") : Bits("001111 111111"));
  Finish(d, 3);
  return 0;
}

namespace {
// The same two questions as in AxPlRelation with the roles of axis and plane exchanged, again with
// the strict parallel test and the angular limit for normal.
int PlAxRelation(const Kc_Drf *d, int *par, int *normal) {
  CK(LParPl(d->secondary.line, d->primary.plane, par));
  return LNormPlWithin(d->secondary.line, d->primary.plane, normal);
}
// Shared by the two-level and three-level handlers, so a parallel secondary claims the same bits
// whether or not a tertiary follows.
unsigned int PlAxParallelSecondary(const Kc_Drf *d) {
  return ByPattern(d->secondary, "001111 111111", "001111 001111");
}
}  // namespace

int kc_drf_frame_pl_ax(Kc_Drf *d) {
  int par = 0, normal = 0;
  CK(PlAxRelation(d, &par, &normal));
  const Kc_Plane &P = d->primary.plane;
  const Kc_Line &S = d->secondary.line;
  kc_reffr_init(&d->frame);
  unsigned int sec = Bits("111111 111111");
  Kc_Point o;
  if (par) {
    // An axis parallel to the plane leaves the slide along X open: the plane takes bits 4 to 9,
    // the axis at least 2 to 5 and 8 to 11, so 0 and 1 remain. The origin is therefore taken from
    // the world origin's projection.
    CK(ProjPl(kWorldOrigin, P, &o));
    AXES_ZX(P.normal, Dir(S), 2);
    sec = PlAxParallelSecondary(d);
  } else {
    CK(Meet(S, P, &o));
    if (normal) {
      CK(AxesZ(d, P.normal));
      sec = ByPattern(d->secondary, "111100 111111", "111100 111100");
    } else {
      // An oblique axis fixes X by the way it leans over the plane and the origin by where it
      // pierces it, so together with the plane nothing stays open.
      AXES_ZX(P.normal, Dir(S), 2);
    }
  }
  CK(Origin(d, o));
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, sec);
  Finish(d, 2);
  return 0;
}

// After the fallbacks two cases are left. A parallel axis still needs a position along X, which
// any point can give; a single normal axis needs a stop against turning, which only a point off
// the axis can give.
int kc_drf_frame_pl_ax_pt(Kc_Drf *d) {
  int par = 0, normal = 0, r = 0;
  CK(PlAxRelation(d, &par, &normal));
  const Kc_Plane &P = d->primary.plane;
  const Kc_Line &S = d->secondary.line;
  const Kc_Point &T = d->tertiary.point;
  if (!par && IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  if (!par && !normal) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  if (!par) {
    CK(OnLine(T, S, &r));
    if (r) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  }
  kc_reffr_init(&d->frame);
  if (par) {
    Kc_Line l2;
    // The axis may run at some height above the plane, so it is first brought down onto it. With
    // the plane z = 0, an axis along X at y = 2, z = 3 and T = (7,9,1), the origin becomes
    // (7,2,0).
    CK(kc_line_project_to_plane(&S, &P, &l2));
    Kc_Point o;
    CK(ProjLn(T, l2, &o));
    CK(Origin(d, o));
    AXES_ZX(P.normal, Dir(l2), 2);
    SetLevel(&d->secondary, PlAxParallelSecondary(d));
    SetLevel(&d->tertiary, Bits("111111 000000"));
  } else {
    Kc_Point i;
    CK(Meet(S, P, &i));
    CK(Origin(d, i));
    AXES_ZX(P.normal, Sub(i, T), 3);
    SetLevel(&d->secondary, Bits("111100 111100"));
    SetLevel(&d->tertiary, Bits("111111 000011"));
  }
  SetLevel(&d->primary, kPlPrimary);
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pl_ax_ax(Kc_Drf *d) {
  int par = 0, normal = 0, r = 0;
  CK(PlAxRelation(d, &par, &normal));
  const Kc_Plane &P = d->primary.plane;
  const Kc_Line &S = d->secondary.line, &T = d->tertiary.line;
  if (!par && IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  if (!par && !normal) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  if (!par) {
    CK(Collinear(S, T, &r));
    if (r) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  } else {
    // A tertiary parallel to the secondary cannot fix the position along X, the one motion still
    // open in this case.
    CK(LPar(S, T, &r));
    if (r) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  }
  kc_reffr_init(&d->frame);
  if (par) {
    Kc_Line l2;
    CK(kc_line_project_to_plane(&S, &P, &l2));
    int tp = 0;
    CK(LParPl(T, P, &tp));
    Kc_Point o;
    // A tertiary parallel to the plane never pierces it, so its nearest approach to l2 places the
    // origin. Any other is reduced to its piercing point, which is then projected onto l2 to keep
    // the origin on the secondary's line.
    if (tp) {
      CK(Closest(l2, T, &o));
    } else {
      Kc_Point j;
      CK(Meet(T, P, &j));
      CK(ProjLn(j, l2, &o));
    }
    CK(Origin(d, o));
    AXES_ZX(P.normal, Dir(l2), 2);
    int pz = 0, py = 0;
    CK(VPar(Dir(T), d->frame.z_axis, &pz));
    if (!pz) CK(VPar(Dir(T), d->frame.y_axis, &py));
    SetLevel(&d->secondary, PlAxParallelSecondary(d));
    SetLevel(&d->tertiary, pz   ? ByPattern(d->tertiary, "111100 111111", "111100 111100")
                           : py ? ByPattern(d->tertiary, "110011 111111", "110011 110011")
                                : Bits("111111 111111"));
  } else {
    Kc_Point i;
    CK(Meet(S, P, &i));
    CK(Origin(d, i));
    int tn = 0;
    CK(LNormPl(T, P, &tn));
    Kc_Vector hint = Dir(T);
    // A tertiary normal to the plane has no direction within it, so the hint joins the piercing
    // points of the two axes. If these points coincide the hint has no length and the tertiary is
    // marked unresolved.
    if (tn) {
      Kc_Point j;
      CK(Meet(T, P, &j));
      hint = Sub(i, j);
    }
    AXES_ZX(P.normal, hint, 3);
    int pz = 0, qz = 0, px = 0, qx = 0;
    const Kc_Vector t = Dir(T);
    CK(VPar(t, d->frame.z_axis, &pz));
    CK(VPerp(t, d->frame.z_axis, &qz));
    // Being parallel or perpendicular to X narrows the mask only if the tertiary is also
    // perpendicular to Z. An axis slanted to the plane gets all twelve bits.
    CK(VPar(t, d->frame.x_axis, &px));
    CK(VPerp(t, d->frame.x_axis, &qx));
    SetLevel(&d->secondary, Bits("111100 111100"));
    SetLevel(&d->tertiary, pz   ? Bits("111100 111111")
                           : qz ? (px ? Bits("001111 001111") : qx ? Bits("110011 110011") : Bits("111111 111111"))
                                : Bits("111111 111111"));
  }
  SetLevel(&d->primary, kPlPrimary);
  Finish(d, 3);
  return 0;
}

// With a parallel secondary the third plane has to cut the axis, and with a normal one it has to
// cut the primary plane. The two parallel tests before the frame is started rule out planes that
// do neither.
int kc_drf_frame_pl_ax_pl(Kc_Drf *d) {
  int par = 0, normal = 0, r = 0;
  CK(PlAxRelation(d, &par, &normal));
  const Kc_Plane &P = d->primary.plane, &T = d->tertiary.plane;
  const Kc_Line &S = d->secondary.line;
  if (!par && IsPattern(d->secondary)) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  if (!par && !normal) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  if (!par) {
    CK(PlPar(P, T, &r));
    if (r) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  } else {
    CK(LParPl(S, T, &r));
    if (r) return FallBack(d, kc_drf_frame_pl_ax, 0, 1);
  }
  kc_reffr_init(&d->frame);
  if (par) {
    Kc_Line l2;
    CK(kc_line_project_to_plane(&S, &P, &l2));
    Kc_Point o;
    // Since S is parallel to the primary plane, l2 runs parallel to S. The check that S is not
    // parallel to T therefore guarantees this meeting point too.
    CK(Meet(l2, T, &o));
    CK(Origin(d, o));
    AXES_ZX(P.normal, Dir(l2), 2);
    int sn = 0;
    CK(LNormPl(S, T, &sn));
    SetLevel(&d->secondary, PlAxParallelSecondary(d));
    SetLevel(&d->tertiary, sn ? Bits("110000 001111") : Bits("111111 111111"));
  } else {
    Kc_Line L;
    CK(PlMeet(P, T, &L));
    Kc_Point i;
    CK(Meet(S, P, &i));
    CK(Origin(d, i));
    AXES_ZX(P.normal, Dir(L), 3);
    int perp = 0;
    CK(PlPerp(P, T, &perp));
    SetLevel(&d->secondary, Bits("111100 111100"));
    SetLevel(&d->tertiary, perp ? Bits("001100 110011") : Bits("001111 111111"));
  }
  SetLevel(&d->primary, kPlPrimary);
  Finish(d, 3);
  return 0;
}

namespace {
// The mask takes up the return value, so failure comes back through fail, which the callers check
// before they store the mask. Only a perpendicular secondary leaves bits 4, 5, 8 and 9 to the
// primary; an oblique one claims them as well.
unsigned int PlPlSecondary(const Kc_Drf *d, int *fail) {
  int perp = 0;
  *fail = PlPerp(d->secondary.plane, d->primary.plane, &perp);
  return perp ? Bits("001100 110011") : Bits("001111 111111");
}
}  // namespace

// For the primary z = 0 and the secondary y = 2 the common line is y = 2, z = 0. X runs along it
// and the origin is the world origin's foot on it, (0,2,0). The slide along that line, bits 0 and
// 1, stays open.
int kc_drf_frame_pl_pl(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane, &S = d->secondary.plane;
  int r = 0;
  CK(PlPar(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pl, 1, 0);
  Kc_Line L;
  CK(PlMeet(P, S, &L));
  Kc_Point o;
  CK(ProjLn(kWorldOrigin, L, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(P.normal, Dir(L), 2);
  int fail = 0;
  const unsigned int sec = PlPlSecondary(d, &fail);
  CK(fail);
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, sec);
  Finish(d, 2);
  return 0;
}

// The point closes the slide along the common line, so the origin is its foot on that line and
// both planes keep passing through the origin. X still comes from the secondary, so a refused hint
// counts against level 2.
int kc_drf_frame_pl_pl_pt(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane, &S = d->secondary.plane;
  int r = 0;
  CK(PlPar(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pl, 1, 0);
  Kc_Line L;
  CK(PlMeet(P, S, &L));
  Kc_Point o;
  CK(ProjLn(d->tertiary.point, L, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(P.normal, Dir(L), 2);
  int fail = 0;
  const unsigned int sec = PlPlSecondary(d, &fail);
  CK(fail);
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, sec);
  SetLevel(&d->tertiary, Bits("111111 000000"));
  Finish(d, 3);
  return 0;
}

// A tertiary along the common line cannot stop the slide along it. Any other one places the origin
// through Closest. The mask is chosen after the axes, since it compares the tertiary with the
// frame's Y axis.
int kc_drf_frame_pl_pl_ax(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane, &S = d->secondary.plane;
  const Kc_Line &T = d->tertiary.line;
  int r = 0;
  CK(PlPar(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pl, 1, 0);
  Kc_Line L;
  CK(PlMeet(P, S, &L));
  CK(LPar(L, T, &r));
  if (r) return FallBack(d, kc_drf_frame_pl_pl, 0, 1);
  Kc_Point o;
  CK(Closest(L, T, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(P.normal, Dir(L), 2);
  int fail = 0;
  const unsigned int sec = PlPlSecondary(d, &fail);
  CK(fail);
  int tn = 0, py = 0;
  CK(LNormPl(T, P, &tn));
  if (!tn) CK(VPar(Dir(T), d->frame.y_axis, &py));
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, sec);
  SetLevel(&d->tertiary, tn   ? ByPattern(d->tertiary, "111100 111111", "111100 111100")
                         : py ? ByPattern(d->tertiary, "110011 111111", "110011 110011")
                              : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

// The third plane has to cut the common line of the first two, and the point where it does is the
// origin. For three perpendicular planes the masks are 4 to 9, then 2, 3, 6, 7, 10 and 11, then 0,
// 1 and 8 to 11, which together fill all twelve bits.
int kc_drf_frame_pl_pl_pl(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane, &S = d->secondary.plane, &T = d->tertiary.plane;
  int r = 0;
  CK(PlPar(S, P, &r));
  if (r) return FallBack(d, kc_drf_frame_pl, 1, 0);
  Kc_Line L;
  CK(PlMeet(P, S, &L));
  CK(LParPl(L, T, &r));
  if (r) return FallBack(d, kc_drf_frame_pl_pl, 0, 1);
  Kc_Point o;
  CK(Meet(L, T, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(P.normal, Dir(L), 2);
  int fail = 0;
  const unsigned int sec = PlPlSecondary(d, &fail);
  CK(fail);
  int pt = 0, st = 0, yp = 0;
  CK(PlPerp(P, T, &pt));
  CK(PlPerp(S, T, &st));
  if (!(pt && st)) {
    Kc_Line y;
    // The parallel test takes a line, so the Y axis is wrapped in one through the origin. The
    // question arises only when T is not perpendicular to both other planes, since that case has
    // its own mask.
    CK(kc_line_from_point_direction(&y, &o, &d->frame.y_axis));
    CK(LParPl(y, T, &yp));
  }
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, sec);
  SetLevel(&d->tertiary, pt && st ? Bits("110000 001111") : yp ? Bits("110011 111111") : Bits("111111 111111"));
  Finish(d, 3);
  return 0;
}

int kc_drf_frame_pl_vb(Kc_Drf *d) {
  const Kc_Plane &P = d->primary.plane;
  const Kc_Line &S = d->secondary.line;
  int normal = 0;
  // The secondary is usable here only with its axis strictly normal to the plane. Otherwise the
  // frame comes from the plane alone, and the level is marked unresolved only after that has
  // succeeded.
  CK(LNormPl(S, P, &normal));
  if (!normal) {
    CK(kc_drf_frame_pl(d));
    d->secondary.unresolved = 1;
    return 0;
  }
  const int kt = d->tertiary.kind;
  // Plane and secondary give bits 4 to 9 and 0 to 3 with 6 to 11, so nothing is left for a
  // tertiary to constrain. It is marked only if its kind is neither NONE nor OTHER.
  if (kt != KC_VG_NONE && kt != KC_VG_OTHER) d->tertiary.redundant = 1;
  Kc_Point a2, o;
  // X runs from the first line to its foot on the second, so the two lines must be apart. If they
  // coincide, the hint has no length and the frame is rebuilt from the plane alone.
  CK(ProjLn(S.Pt1, d->secondary.line2, &a2));
  CK(Meet(S, P, &o));
  kc_reffr_init(&d->frame);
  CK(Origin(d, o));
  AXES_ZX(P.normal, Sub(S.Pt1, a2), 2);
  SetLevel(&d->primary, kPlPrimary);
  SetLevel(&d->secondary, Bits("111100 111111"));
  Finish(d, 2);
  return 0;
}

// ---- Choice --------------------------------------------------------------

namespace {

// Column of a secondary or tertiary kind: 0 none, 1 point, 2 axis, 3 plane.
int Col(int kind) {
  // Kinds without a column of their own count as none. A v-block secondary reaches a handler only
  // through the separate test under a plane primary; under a point or an axis it is treated as if
  // no secondary were given.
  switch (kind) {
    case KC_VG_POINT: return 1;
    case KC_VG_AXIS:
    case KC_VG_AXIS_PATTERN: return 2;
    case KC_VG_PLANE: return 3;
    default: return 0;
  }
}

// The tables are indexed by secondary, then tertiary: a plane with an axis pattern and a point
// picks kPl[2][1], kc_drf_frame_pl_ax_pt. The first row repeats the one-level handler, so a
// tertiary without a secondary is ignored. The kinds are arguments so that Unresolve can leave a
// level out without altering d.
int Dispatch(Kc_Drf *d, int kp, int ks, int kt) {
  static const Handler kPt[4][4] = {
      {kc_drf_frame_pt, kc_drf_frame_pt, kc_drf_frame_pt, kc_drf_frame_pt},
      {kc_drf_frame_pt_pt, kc_drf_frame_pt_pt_pt, kc_drf_frame_pt_pt_ax, kc_drf_frame_pt_pt_pl},
      {kc_drf_frame_pt_ax, kc_drf_frame_pt_ax_pt, kc_drf_frame_pt_ax_ax, kc_drf_frame_pt_ax_pl},
      {kc_drf_frame_pt_pl, kc_drf_frame_pt_pl_pt, kc_drf_frame_pt_pl_ax, kc_drf_frame_pt_pl_pl}};
  static const Handler kAx[4][4] = {
      {kc_drf_frame_ax, kc_drf_frame_ax, kc_drf_frame_ax, kc_drf_frame_ax},
      {kc_drf_frame_ax_pt, kc_drf_frame_ax_pt_pt, kc_drf_frame_ax_pt_ax, kc_drf_frame_ax_pt_pl},
      {kc_drf_frame_ax_ax, kc_drf_frame_ax_ax_pt, kc_drf_frame_ax_ax_ax, kc_drf_frame_ax_ax_pl},
      {kc_drf_frame_ax_pl, kc_drf_frame_ax_pl_pt, kc_drf_frame_ax_pl_ax, kc_drf_frame_ax_pl_pl}};
  static const Handler kPl[4][4] = {
      {kc_drf_frame_pl, kc_drf_frame_pl, kc_drf_frame_pl, kc_drf_frame_pl},
      {kc_drf_frame_pl_pt, kc_drf_frame_pl_pt_pt, kc_drf_frame_pl_pt_ax, kc_drf_frame_pl_pt_pl},
      {kc_drf_frame_pl_ax, kc_drf_frame_pl_ax_pt, kc_drf_frame_pl_ax_ax, kc_drf_frame_pl_ax_pl},
      {kc_drf_frame_pl_pl, kc_drf_frame_pl_pl_pt, kc_drf_frame_pl_pl_ax, kc_drf_frame_pl_pl_pl}};
  const int s = Col(ks), t = Col(kt);
  switch (kp) {
    case KC_VG_POINT: return kPt[s][t](d);
    case KC_VG_AXIS:
    case KC_VG_AXIS_PATTERN: return kAx[s][t](d);
    case KC_VG_PLANE:
      // Tested before the table is used, because Col would turn this kind into "none" and the
      // secondary would be lost.
      if (ks == KC_VG_VBLOCK) return kc_drf_frame_pl_vb(d);
      return kPl[s][t](d);
    default: return 0;  // no frame for a primary of kind 0, 5 or 6
  }
}

}  // namespace

int kc_drf_run_frame_handler(Kc_Drf *d) {
  // Each level's kind, geometry and mask must be in place before this call. The redundant and
  // unresolved marks are only ever set here, never cleared, and pattern lines may be exchanged in
  // place, so a second run on the same d starts from what the first one left.
  return Dispatch(d, d->primary.kind, d->secondary.kind, d->tertiary.kind);
}
