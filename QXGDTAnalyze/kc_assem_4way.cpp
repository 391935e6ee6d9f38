// 4Way-2Way move: a primary plane, a four-way axis roughly normal to it that
// fixes the two translations in it, and a two-way point off that axis that
// fixes the rotation about it.
#include <initializer_list>
#include <iterator>

#include "kc_arc.h"
#include "kc_assem_impl.h"
#include "kc_eps.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace {

// The roles are fixed positions in the shared locator array and hold for this kind only; the axial
// mapping gives the same three positions other roles.
Kc_MoveLocator &Primary(Kc_AssemblyMove *m) { return m->locators[0]; }
Kc_MoveLocator &FourWay(Kc_AssemblyMove *m) { return m->locators[1]; }
Kc_MoveLocator &TwoWay(Kc_AssemblyMove *m) { return m->locators[2]; }

// Writes the unit vector to n and leaves the plane's own normal as it was.
int UnitNormal(const Kc_Plane *p, Kc_Vector *n) { return kc_vec_normalize(&p->normal, n); }

// The two-way plane passes through the two-way point and holds the axis.
int TwoWayPlane(Kc_AssemblyMove *move) {
  return kc_plane_from_point_line(&TwoWay(move).plane, &move->two_way_point, &FourWay(move).line);
}

// Index of the primary pair whose target lies farthest from the line; the
// first of equals wins.
int FarthestPrimaryPair(Kc_AssemblyMove *move, const Kc_Line *line, int *index) {
  const Kc_MoveLocator &p = Primary(move);
  // Starting below zero lets the first pair win even when it lies on the line. With no pairs the
  // index stays 0.
  double zero = 0.0, best = -1.0;
  kc_eps_get_zero(&zero);
  *index = 0;
  for (int i = 0; i < p.target_count; ++i) {
    double d = 0.0;
    KC_ASSEM_TRY(kc_point_distance_to_line(&p.target_points[i], line, &d));
    // A later pair must be farther by more than the zero tolerance. Distances 5, 8, 8 give index
    // 1: 5 beats -1, 8 beats 5, and the second 8 does not beat the first.
    if (d > best + zero) {
      best = d;
      *index = i;
    }
  }
  return 0;
}

// A concentric sphere pair gives a centre but no direction, so its axis is laid through the centre
// along the primary normal. The other candidates bring their own axis.
enum AxisRule { kMapperAxis, kThroughCentre };

// The second column is the test and the last three are keep, special_case and geometry. The sphere
// row has test 0, since it has no axis to hold against the normal. The six-ball row keeps only the
// first three of its point pairs.
const Kc_AssemRow kFourWayRows[] = {
    {KC_CAND_COAXIAL, 1, 0, 1, 0, kMapperAxis},
    {KC_CAND_CONCENTRIC_SPHERES, 0, 0, 1, 0, kThroughCentre},
    {KC_CAND_COAXIAL_TAPERED, 1, 0, 1, 0, kMapperAxis},
    {KC_CAND_SIX_BALL_AXIS, 1, 0, 3, 1, kMapperAxis},
    {KC_CAND_THREE_BALL_AXIS, 1, 0, 3, 1, kMapperAxis},
    {KC_CAND_TWO_BALL_AXIS, 1, 0, 2, 2, kMapperAxis},
};

// Passed as an untyped pointer through kc_assem_search_rows to FourWayTest, so the two must agree
// on this type. It lives on the caller's stack for the length of the search.
struct FourWayContext {
  const Kc_Plane *primary;
  double perp_axis_angle;
};

// The axis within Perp_Axis_Angle of the primary normal.
int FourWayTest(const void *context, const Kc_AssemRow *, const Kc_AssemCandidate *c, int *pass) {
  const FourWayContext &x = *static_cast<const FourWayContext *>(context);
  return kc_line_is_normal_to_plane_within(&c->axis, x.primary, x.perp_axis_angle, pass);
}

// How the two-way point is got from the kept pairs: the first target itself, the centre of the
// circle through three targets, or the foot of the first target on the candidate's axis.
enum PointRule { kTargetPoint, kCircleCentre, kFootOnAxis };

// Plane candidates (test 1) pass on when their plane is parallel to the primary.
const Kc_AssemRow kTwoWayRows[] = {
    {KC_CAND_PLANAR, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_COAXIAL, 0, 0, 1, 0, kTargetPoint},
    {KC_CAND_PIN_ON_PLANE, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_MIDPLANE, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_PIN_ON_PIN, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_AXIS_IN_MIDPLANE, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_OFFSET_AXES, 0, 0, 1, 0, kTargetPoint},
    {KC_CAND_CONCENTRIC_SPHERES, 0, 0, 1, 0, kTargetPoint},
    {KC_CAND_COAXIAL_TAPERED, 0, 0, 1, 0, kTargetPoint},
    {KC_CAND_SIX_BALL_AXIS, 0, 0, 3, 3, kCircleCentre},
    {KC_CAND_THREE_BALL_AXIS, 0, 0, 3, 3, kCircleCentre},
    {KC_CAND_TWO_BALL_AXIS, 0, 0, 2, 4, kFootOnAxis},
    {KC_CAND_BALL_CONTACT_PLANE, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_TWO_BALL_CONTACTS, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_BALL_CONTACT, 1, 0, 1, 0, kTargetPoint},
    {KC_CAND_PLANE_PATTERN, 1, 0, 1, 0, kTargetPoint},
};

// A plane parallel to the primary only holds the direction the primary already holds and cannot
// stop the rotation about its normal. The context here is the primary plane itself, not a
// FourWayContext.
int TwoWayTest(const void *context, const Kc_AssemRow *, const Kc_AssemCandidate *c, int *pass) {
  int parallel = 0;
  KC_ASSEM_TRY(kc_plane_is_parallel(&c->plane, static_cast<const Kc_Plane *>(context), &parallel));
  *pass = !parallel;
  return 0;
}

}  // namespace

// Looks for the four-way from pair start onwards. The primary plane must be set already. Finding
// nothing is a normal result: it returns 0 with found 0.
int kc_assem_find_four_way(Kc_AssemblyMove *move, int start, int *found) {
  Kc_MoveLocator &f = FourWay(move);
  kc_assem_loc_begin(&f, start);
  *found = 0;
  const Kc_Plane *p = &Primary(move).plane;
  Kc_Vector n{};
  KC_ASSEM_TRY(UnitNormal(p, &n));
  FourWayContext context{p, 0.0};
  kc_assem_get_perp_axis_angle(&context.perp_axis_angle);
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  // The 1 after the normal lets that direction narrow the mid-plane candidates; the axial search
  // passes 0 there.
  KC_ASSEM_TRY(kc_assem_search_rows(move, start, &n, 1, kFourWayRows, static_cast<int>(std::size(kFourWayRows)),
                                    FourWayTest, &context, &c, &row));
  if (!row) return 0;
  for (int k = 0; k < row->keep; ++k) kc_assem_loc_take(&f, k, &c, k);
  f.special_case = row->special_case;
  // The caller continues at last_pair + 1, so this decides which pairs are left for the two-way.
  f.last_pair = c.last;
  if (row->geometry == kThroughCentre)
    KC_ASSEM_TRY(kc_line_from_point_direction(&f.line, &c.centre, &n));
  else
    f.line = c.axis;
  *found = 1;
  return 0;
}

// Uses only the primary, never the four-way axis, so it can run before or after
// kc_assem_find_four_way. The caller must therefore check that the point lies off the axis, and
// must build the two-way plane itself.
int kc_assem_find_two_way(Kc_AssemblyMove *move, int start, int *found) {
  Kc_MoveLocator &t = TwoWay(move);
  kc_assem_loc_begin(&t, start);
  *found = 0;
  const Kc_Plane *p = &Primary(move).plane;
  Kc_Vector n{};
  KC_ASSEM_TRY(UnitNormal(p, &n));
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  KC_ASSEM_TRY(kc_assem_search_rows(move, start, &n, 1, kTwoWayRows, static_cast<int>(std::size(kTwoWayRows)),
                                    TwoWayTest, p, &c, &row));
  if (!row) return 0;
  for (int k = 0; k < row->keep; ++k) kc_assem_loc_take(&t, k, &c, k);
  t.special_case = row->special_case;
  t.last_pair = c.last;
  switch (row->geometry) {
    case kTargetPoint:
      move->two_way_point = t.target_points[0];
      break;
    case kCircleCentre: {
      // The balls sit around the axis, so no single target is the point wanted. Targets (12,0,0),
      // (10,2,0) and (8,0,0) give the centre (10,0,0).
      Kc_Arc circle{};
      KC_ASSEM_TRY(kc_arc_from_points(&circle, &t.target_points[0], &t.target_points[1], &t.target_points[2]));
      KC_ASSEM_TRY(kc_arc_get_center(&circle, &move->two_way_point));
      break;
    }
    case kFootOnAxis:
      // Moves the point from the ball onto the axis. A target (13,0,5) beside an axis parallel to
      // z through (10,0,0) gives (10,0,5).
      KC_ASSEM_TRY(kc_point_project_to_line(&t.target_points[0], &c.axis, &move->two_way_point));
      break;
  }
  KC_ASSEM_TRY(kc_assem_seat_in(move, &t, p));
  *found = 1;
  return 0;
}

// Finds the primary, then tries two candidates that supply both locators at once. After that it
// seeks the four-way and then the two-way, and if no four-way follows the primary, the two in
// reverse order. When the pairs run out after one of them, the other is borrowed from the primary
// and the move is marked underconstrained.
int kc_assem_map_4way2way(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason) {
  *mapped = 0;
  int found = 0, all = 0;
  KC_ASSEM_TRY(kc_assem_find_primary(move, &found));
  if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_PRIMARY);
  Kc_MoveLocator &p = Primary(move);
  Kc_MoveLocator &f = FourWay(move);
  Kc_MoveLocator &t = TwoWay(move);
  KC_ASSEM_TRY(kc_assem_consumed_all(move, &p, &all));
  if (all) {
    // The Planar attempt completes such a move before this one runs.
    KC_ASSEM_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  Kc_Vector n{};
  KC_ASSEM_TRY(UnitNormal(&p.plane, &n));
  // First pair after the primary: if that consumed pairs 0 to 2, the search goes on at 3.
  const int s = p.last_pair + 1;
  Kc_AssemCandidate c{};
  int counts = 0, normal = 0;

  // A pattern of parallel axes normal to the primary serves both locators.
  KC_ASSEM_TRY(kc_assem_run_candidate(move, KC_CAND_AXIS_PATTERN, s, &n, 1, &c, &counts));
  // This test takes no angle, so Perp_Axis_Angle does not loosen it as it does for a single
  // four-way axis.
  if (counts) KC_ASSEM_TRY(kc_line_is_normal_to_plane(&c.axis, &p.plane, &normal));
  if (counts && normal) {
    kc_assem_loc_begin(&f, s);
    kc_assem_loc_take(&f, 0, &c, 0);
    f.last_pair = c.last;
    f.line = c.axis;
    // Both locators cover the same run of pairs because one candidate feeds them. Its point pair 0
    // goes to the four-way and point pair 2 to the two-way.
    kc_assem_loc_begin(&t, s);
    kc_assem_loc_take(&t, 0, &c, 2);
    t.last_pair = f.last_pair;
    move->two_way_point = t.target_points[0];
    // Needs both the two-way point and the four-way line, so it comes after both are set.
    KC_ASSEM_TRY(TwoWayPlane(move));
    move->underconstrained = 0;
    *mapped = 1;
    return 0;
  }

  // So do ball pairs on two axes.
  KC_ASSEM_TRY(kc_assem_run_candidate(move, KC_CAND_BALL_PAIRS_TWO_AXES, s, &n, 1, &c, &counts));
  normal = 0;
  if (counts) KC_ASSEM_TRY(kc_line_is_normal_to_plane(&c.axis, &p.plane, &normal));
  if (counts && normal) {
    kc_assem_loc_begin(&f, s);
    kc_assem_loc_take(&f, 0, &c, 0);
    kc_assem_loc_take(&f, 1, &c, 1);
    // Special cases 2 here and 4 on the two-way are the values the two-ball rows carry in the
    // search tables, so the locator reads the same by either route.
    f.special_case = 2;
    f.last_pair = c.last;
    f.line = c.axis;
    kc_assem_loc_begin(&t, s);
    kc_assem_loc_take(&t, 0, &c, 2);
    kc_assem_loc_take(&t, 1, &c, 3);
    for (Kc_MoveLocator *loc : {&f, &t})
      for (int k = 0; k < 2; ++k) loc->floats[k] = loc->fastener[k] = 0;
    t.special_case = 4;
    t.last_pair = c.last;
    // Projected onto the second axis, because the first one already serves as the four-way line.
    KC_ASSEM_TRY(kc_point_project_to_line(&t.target_points[0], &c.axis2, &move->two_way_point));
    KC_ASSEM_TRY(TwoWayPlane(move));
    move->underconstrained = 0;
    *mapped = 1;
    return 0;
  }

  KC_ASSEM_TRY(kc_assem_find_four_way(move, s, &found));
  if (found) {
    KC_ASSEM_TRY(kc_assem_consumed_all(move, &f, &all));
    if (all) {
      // The two-way from the primary pair farthest from the axis.
      int i = 0;
      KC_ASSEM_TRY(FarthestPrimaryPair(move, &f.line, &i));
      kc_assem_loc_begin(&t, p.first_pair);
      kc_assem_loc_copy_pair(&t, 0, &p, i);
      t.last_pair = p.last_pair;
      move->two_way_point = t.target_points[0];
      KC_ASSEM_TRY(TwoWayPlane(move));
      // The rotation is held only by a pair the primary has already used. With four pairs, 0 to 2
      // in the primary and 3 as four-way, nothing is left for a two-way of its own.
      move->underconstrained = 1;
      *mapped = 1;
      return 0;
    }
    KC_ASSEM_TRY(kc_assem_find_two_way(move, f.last_pair + 1, &found));
    if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_TWO_WAY);
  } else {
    // The pairs may list the two-way before the four-way, so the search at the same start is
    // repeated for a two-way. If that fails too, the four-way is the one reported.
    KC_ASSEM_TRY(kc_assem_find_two_way(move, s, &found));
    if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_FOUR_WAY);
    KC_ASSEM_TRY(kc_assem_consumed_all(move, &t, &all));
    if (all) {
      // The four-way from the primary pair farthest from the line through
      // the two-way point along the normal, its axis along the normal.
      Kc_Line through{};
      int i = 0;
      KC_ASSEM_TRY(kc_line_from_point_direction(&through, &move->two_way_point, &n));
      KC_ASSEM_TRY(FarthestPrimaryPair(move, &through, &i));
      kc_assem_loc_begin(&f, p.first_pair);
      kc_assem_loc_copy_pair(&f, 0, &p, i);
      f.last_pair = p.last_pair;
      // The line starts at the borrowed target, so the pair has to be copied in first.
      KC_ASSEM_TRY(kc_line_from_point_direction(&f.line, &f.target_points[0], &n));
      KC_ASSEM_TRY(TwoWayPlane(move));
      move->underconstrained = 1;
      *mapped = 1;
      return 0;
    }
    KC_ASSEM_TRY(kc_assem_find_four_way(move, t.last_pair + 1, &found));
    if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_FOUR_WAY);
  }
  // A point on the axis has no lever arm to stop the rotation, and together with the axis it fixes
  // no plane. The two searches do not check this against each other, so it is done here for both
  // orders.
  int on_axis = 0;
  KC_ASSEM_TRY(kc_point_is_on_line(&move->two_way_point, &f.line, &on_axis));
  if (on_axis) return kc_assem_set_reason(reason, KC_ASSEM_NO_TWO_WAY);
  KC_ASSEM_TRY(TwoWayPlane(move));
  move->underconstrained = 0;
  *mapped = 1;
  return 0;
}
