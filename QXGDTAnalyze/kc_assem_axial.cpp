// Axial move: a rotation axis, a translation stop along it and a rotation
// stop about it. Three openings supply the axis (two of them with a stop);
// the remaining stops are sought among the pairs after it.
#include <iterator>

#include "kc_assem_impl.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace {

// The axis has to be filled first: both stop planes are built from its line, and the provisional
// stops copy its pairs.
Kc_MoveLocator &Axis(Kc_AssemblyMove *m) { return m->locators[0]; }
Kc_MoveLocator &TranslationStop(Kc_AssemblyMove *m) { return m->locators[1]; }
Kc_MoveLocator &RotationStop(Kc_AssemblyMove *m) { return m->locators[2]; }

// Through the translation stop's target assembled 0, normal along the axis.
int TranslationPlane(Kc_AssemblyMove *move) {
  // Reads the stop's target 0 and the axis line, so both must be set before the call.
  Kc_MoveLocator &ts = TranslationStop(move);
  Kc_Vector a{};
  KC_ASSEM_TRY(kc_vec_from_line(&a, &Axis(move).line));
  return kc_plane_set(&ts.plane, &ts.target_points[0], &a);
}

// Through the point and containing the axis; fails for a point on the axis.
int RotationPlane(Kc_AssemblyMove *move, const Kc_Point *through) {
  return kc_plane_from_point_line(&RotationStop(move).plane, through, &Axis(move).line);
}

// A provisional stop: one point pair of the rotation axis, without float data.
void ProvisionalStop(Kc_AssemblyMove *move, Kc_MoveLocator *stop, int index) {
  const Kc_MoveLocator &ra = Axis(move);
  // The stop takes over the axis's range of pairs, so a search that starts after its last_pair
  // starts after the axis. A real stop found later replaces it; if no pairs are left it stays, and
  // the move is marked underconstrained.
  kc_assem_loc_begin(stop, ra.first_pair);
  kc_assem_loc_copy_pair(stop, 0, &ra, index);
  stop->last_pair = ra.last_pair;
}

// Point pair 0 of a stop: the first of the candidate's n pairs whose target
// lies off the axis. None off it is error 5.
int TakeOffAxis(const Kc_AssemCandidate *c, int n, const Kc_Line *axis, Kc_MoveLocator *stop, int start) {
  for (int k = 0; k < n; ++k) {
    int on = 0;
    KC_ASSEM_TRY(kc_point_is_on_line(&c->target_points[k], axis, &on));
    if (on) continue;
    // The stop is begun only once a usable pair is known, so a failing call leaves it unchanged.
    kc_assem_loc_begin(stop, start);
    kc_assem_loc_take(stop, 0, c, k);
    stop->last_pair = c->last;
    return 0;
  }
  KC_ASSEM_POST(KC_ERR_UNEXPECTED);
  return 1;
}

// Carries the axis and the angle through the untyped context of kc_assem_search_rows to
// StopTestFunc. The axis is held by pointer and must outlive the search.
struct StopContext {
  const Kc_Line *axis;
  double perp_axis_angle;
};

// Numbering starts at 1 because 0 in a table row means no test; StopTestFunc then lets the
// candidate pass.
enum StopTest {
  kTiltedPlane = 1,      // the axis neither parallel to the plane nor within its normal
  kAxisPerpendicular,    // the candidate's axis perpendicular to A
  kCentreOffAxis,
  kWithinNormal,         // A within Perp_Axis_Angle of the plane's normal
  kCentreOnAxis,
  kNotNormal,            // A not normal to the plane (angle epsilon)
  kAxisNotCollinear,
  kRingCentreOffAxis
};

// Decides whether a candidate can act as the stop its row stands for, by its position relative to
// the rotation axis. The context must be a StopContext, as Search supplies.
int StopTestFunc(const void *context, const Kc_AssemRow *row, const Kc_AssemCandidate *c, int *pass) {
  const StopContext &x = *static_cast<const StopContext *>(context);
  int r = 0;
  switch (row->test) {
    // A plane parallel to the axis cannot stop sliding along it, and one square to it cannot stop
    // turning. Only a plane in between does both. With the angle at 10 degrees, a normal 45
    // degrees from the axis passes, one 5 degrees off is within and fails, and one at 90 degrees
    // makes the plane parallel and fails.
    case kTiltedPlane: {
      int within = 0;
      KC_ASSEM_TRY(kc_line_is_parallel_to_plane(x.axis, &c->plane, &r));
      KC_ASSEM_TRY(kc_line_is_normal_to_plane_within(x.axis, &c->plane, x.perp_axis_angle, &within));
      *pass = !r && !within;
      return 0;
    }
    // An axis lying across the rotation axis can hold both the sliding and the turning, which one
    // along it cannot.
    case kAxisPerpendicular:
      KC_ASSEM_TRY(kc_line_is_perpendicular(&c->axis, x.axis, pass));
      return 0;
    case kCentreOffAxis:
    case kRingCentreOffAxis:
      KC_ASSEM_TRY(kc_point_is_on_line(&c->centre, x.axis, &r));
      *pass = !r;
      return 0;
    case kWithinNormal:
      return kc_line_is_normal_to_plane_within(x.axis, &c->plane, x.perp_axis_angle, pass);
    // A centre on the axis can stop sliding but has no lever arm against rotation, hence the
    // opposite condition to the off-axis tests.
    case kCentreOnAxis:
      return kc_point_is_on_line(&c->centre, x.axis, pass);
    // Stricter than the negation of kWithinNormal: only a plane truly square to the axis is
    // refused. With the angle at 10 degrees, a normal 5 degrees off passes both tests, so the
    // order of the searches decides its role.
    case kNotNormal:
      KC_ASSEM_TRY(kc_line_is_normal_to_plane(x.axis, &c->plane, &r));
      *pass = !r;
      return 0;
    // An axis that coincides with the rotation axis leaves the turning free.
    case kAxisNotCollinear:
      KC_ASSEM_TRY(kc_line_is_collinear(x.axis, &c->axis, &r));
      *pass = !r;
      return 0;
  }
  *pass = 1;
  return 0;
}

// Rows with keep 0 take their point pairs by a special rule.
const Kc_AssemRow kBothStopsRows[] = {
    {KC_CAND_PLANAR, kTiltedPlane, 1, 3, 0, 0},
    {KC_CAND_COAXIAL, kAxisPerpendicular, 1, 2, 0, 0},
    {KC_CAND_CONCENTRIC_SPHERES, kCentreOffAxis, 1, 1, 0, 0},
    {KC_CAND_COAXIAL_TAPERED, kAxisPerpendicular, 1, 2, 0, 0},
    {KC_CAND_THREE_BALL_AXIS, kAxisPerpendicular, 1, 0, 0, 0},
    {KC_CAND_BALL_CONTACT_PLANE, kTiltedPlane, 1, 3, 0, 0},
    {KC_CAND_TWO_BALL_CONTACTS, kTiltedPlane, 1, 2, 0, 0},
    {KC_CAND_BALL_CONTACT, kTiltedPlane, 1, 1, 0, 0},
};

// Each row keeps one point pair, since the stop uses only the candidate's pair 0. Planes must face
// along the axis within Perp_Axis_Angle, and spheres must have their centre on it.
const Kc_AssemRow kTranslationStopRows[] = {
    {KC_CAND_PLANAR, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_PINS_ON_PLANE, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_PIN_ON_PLANE, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_MIDPLANE, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_AXIS_IN_MIDPLANE, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_CONCENTRIC_SPHERES, kCentreOnAxis, 0, 1, 0, 0},
    {KC_CAND_BALL_CONTACT_PLANE, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_TWO_BALL_CONTACTS, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_BALL_CONTACT, kWithinNormal, 0, 1, 0, 0},
    {KC_CAND_PLANE_PATTERN, kWithinNormal, 0, 1, 0, 0},
};

// Here keep is the number of point pairs searched for one that lies off the axis, not the number
// stored. The two rows with keep 0 store all their pairs instead and carry the special case, 3 for
// the ring and 4 for the two balls.
const Kc_AssemRow kRotationStopRows[] = {
    {KC_CAND_PLANAR, kNotNormal, 0, 3, 0, 0},
    {KC_CAND_AXIS_PATTERN, 0, 0, 3, 0, 0},
    {KC_CAND_COAXIAL, kAxisNotCollinear, 1, 2, 0, 0},
    {KC_CAND_PINS_ON_PLANE, kNotNormal, 1, 3, 0, 0},
    {KC_CAND_PIN_ON_PLANE, kNotNormal, 0, 2, 0, 0},
    {KC_CAND_MIDPLANE, kNotNormal, 0, 3, 0, 0},
    {KC_CAND_PIN_ON_PIN, kNotNormal, 1, 2, 0, 0},
    {KC_CAND_AXIS_IN_MIDPLANE, kNotNormal, 1, 2, 0, 0},
    {KC_CAND_CONCENTRIC_SPHERES, kCentreOffAxis, 1, 1, 0, 0},
    {KC_CAND_COAXIAL_TAPERED, kAxisNotCollinear, 1, 2, 0, 0},
    {KC_CAND_THREE_BALL_AXIS, kRingCentreOffAxis, 1, 0, 3, 0},
    {KC_CAND_TWO_BALL_AXIS, kAxisNotCollinear, 1, 0, 4, 0},
    {KC_CAND_BALL_CONTACT_PLANE, kNotNormal, 1, 3, 0, 0},
    {KC_CAND_TWO_BALL_CONTACTS, kNotNormal, 1, 2, 0, 0},
    {KC_CAND_BALL_CONTACT, kNotNormal, 1, 1, 0, 0},
    {KC_CAND_PLANE_PATTERN, kNotNormal, 1, 3, 0, 0},
};

// Shared by the three stop searches: it supplies the current angle and the axis direction. A null
// row on return means that no candidate suited.
int Search(Kc_AssemblyMove *move, int start, const Kc_Line *axis, const Kc_AssemRow *rows, int count,
           Kc_AssemCandidate *c, const Kc_AssemRow **row) {
  StopContext context{axis, 0.0};
  kc_assem_get_perp_axis_angle(&context.perp_axis_angle);
  // The mid-plane candidates are not narrowed by a direction here.
  Kc_Vector a{};
  KC_ASSEM_TRY(kc_vec_from_line(&a, axis));
  return kc_assem_search_rows(move, start, &a, 0, rows, count, StopTestFunc, &context, c, row);
}

// Completes a move whose axis and translation stop are known. The caller has already set mapped to
// 1, so only the failure path writes it.
int MapFromTranslationStop(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason) {
  int all = 0, found = 0;
  KC_ASSEM_TRY(kc_assem_consumed_all(move, &TranslationStop(move), &all));
  if (all) {
    // No pairs are left for a rotation stop of its own, so the one set together with the axis
    // stays in force.
    move->underconstrained = 1;
    return 0;
  }
  // For a tapered axis the translation stop shares the axis's range, so this search starts right
  // after the axis. For a stop found on its own it starts after that stop.
  KC_ASSEM_TRY(kc_assem_find_rotation_stop(move, TranslationStop(move).last_pair + 1, &Axis(move).line, &found));
  if (!found) {
    *mapped = 0;
    return kc_assem_set_reason(reason, KC_ASSEM_NO_ROTATION_STOP);
  }
  return 0;
}

// The mirror case: the rotation stop is known, and the translation stop is either sought after it
// or left as the provisional one.
int MapFromRotationStop(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason) {
  int all = 0, found = 0;
  KC_ASSEM_TRY(kc_assem_consumed_all(move, &RotationStop(move), &all));
  if (all) {
    move->underconstrained = 1;
    return 0;
  }
  KC_ASSEM_TRY(kc_assem_find_translation_stop(move, RotationStop(move).last_pair + 1, &found));
  if (!found) {
    *mapped = 0;
    return kc_assem_set_reason(reason, KC_ASSEM_NO_TRANSLATION_STOP);
  }
  return 0;
}

}  // namespace

// Opening with a tapered pair, whose taper also holds the position along the axis. The translation
// stop therefore comes from the axis's own point pair and is seated, while the rotation stop is
// only provisional.
int kc_assem_find_tapered_axis(Kc_AssemblyMove *move, int *found) {
  Kc_MoveLocator &ra = Axis(move);
  kc_assem_loc_begin(&ra, 0);
  kc_assem_loc_begin(&TranslationStop(move), 0);
  *found = 0;
  Kc_AssemCandidate c{};
  int counts = 0;
  // Starts at pair 0 without a direction, because the axis has to come from the first pairs and
  // nothing is known yet to align with.
  KC_ASSEM_TRY(kc_assem_run_candidate(move, KC_CAND_COAXIAL_TAPERED, 0, nullptr, 0, &c, &counts));
  if (!counts) return 0;
  for (int k = 0; k < 2; ++k) kc_assem_loc_take(&ra, k, &c, k);
  ra.last_pair = c.last;
  ra.line = c.axis;
  // Copies from the axis, so the axis's pairs and last_pair have to be in place by now.
  ProvisionalStop(move, &TranslationStop(move), 0);
  KC_ASSEM_TRY(TranslationPlane(move));
  Kc_MoveLocator &rs = RotationStop(move);
  kc_assem_loc_begin(&rs, ra.first_pair);
  // Point pairs 0 and 1 went to the axis; pair 2 is the one used to hold the rotation, and the
  // plane through it needs it off the axis.
  kc_assem_loc_take(&rs, 0, &c, 2);
  rs.last_pair = ra.last_pair;
  KC_ASSEM_TRY(RotationPlane(move, &rs.target_points[0]));
  KC_ASSEM_TRY(kc_assem_seat_along(move, &TranslationStop(move), &ra.line));
  *found = 1;
  return 0;
}

// Opening with a pattern of axes: the first becomes the rotation axis and the second stops the
// turning about it. The translation stop is provisional.
int kc_assem_find_axis_and_rotation_stop(Kc_AssemblyMove *move, int *found) {
  Kc_MoveLocator &ra = Axis(move);
  Kc_MoveLocator &rs = RotationStop(move);
  kc_assem_loc_begin(&ra, 0);
  kc_assem_loc_begin(&rs, 0);
  *found = 0;
  Kc_AssemCandidate c{};
  int counts = 0;
  KC_ASSEM_TRY(kc_assem_run_candidate(move, KC_CAND_AXIS_PATTERN, 0, nullptr, 0, &c, &counts));
  if (!counts) return 0;
  for (int k = 0; k < 2; ++k) kc_assem_loc_take(&ra, k, &c, k);
  ra.last_pair = c.last;
  ra.line = c.axis;
  kc_assem_loc_take(&rs, 0, &c, 2);
  rs.last_pair = ra.last_pair;
  // The plane holding both axes is the rotation stop's plane, so it needs no separate point.
  KC_ASSEM_TRY(kc_plane_from_lines(&rs.plane, &c.axis, &c.axis2));
  ProvisionalStop(move, &TranslationStop(move), 0);
  KC_ASSEM_TRY(TranslationPlane(move));
  KC_ASSEM_TRY(kc_assem_seat_about(move, &rs, &ra.line));
  *found = 1;
  return 0;
}

// Opening with an axis alone, from a coaxial pair or else from six balls. Both stops are
// provisional, so whatever the later searches find replaces them.
int kc_assem_find_rotation_axis(Kc_AssemblyMove *move, int *found) {
  Kc_MoveLocator &ra = Axis(move);
  kc_assem_loc_begin(&ra, 0);
  *found = 0;
  Kc_AssemCandidate c{};
  int counts = 0;
  // Tells the two sources apart further down: 2 when the candidate has a radial point pair to stop
  // the rotation, 0 when a pair of the axis itself must do.
  int stop_pair = 2;
  KC_ASSEM_TRY(kc_assem_run_candidate(move, KC_CAND_COAXIAL, 0, nullptr, 0, &c, &counts));
  if (counts) {
    for (int k = 0; k < 3; ++k) kc_assem_loc_take(&ra, k, &c, k);
    // Three point pairs are taken but only two count as the axis; the third becomes the
    // provisional rotation stop below.
    kc_assem_loc_set_count(&ra, 2);
  } else {
    KC_ASSEM_TRY(kc_assem_run_candidate(move, KC_CAND_SIX_BALL_AXIS, 0, nullptr, 0, &c, &counts));
    if (!counts) return 0;
    // Six pairs fill the locator's arrays exactly, as KC_LOCATOR_MAX is 6.
    for (int k = 0; k < 6; ++k) kc_assem_loc_take(&ra, k, &c, k);
    ra.special_case = 1;
    stop_pair = 0;
  }
  ra.last_pair = c.last;
  ra.line = c.axis;
  ProvisionalStop(move, &TranslationStop(move), 0);
  KC_ASSEM_TRY(TranslationPlane(move));
  // The coaxial radial point stops the rotation until a real stop is found.
  Kc_MoveLocator &rs = RotationStop(move);
  kc_assem_loc_begin(&rs, ra.first_pair);
  if (stop_pair == 2)
    kc_assem_loc_take(&rs, 0, &c, 2);
  else
    kc_assem_loc_copy_pair(&rs, 0, &ra, 0);
  // The borrowed pair is only a place holder against rotation, so it must not bring along the
  // float, fastener and size data of the pair it came from.
  rs.floats[0] = rs.fastener[0] = 0;
  rs.object_sizes[0] = rs.target_sizes[0] = 0.0;
  rs.last_pair = ra.last_pair;
  KC_ASSEM_TRY(RotationPlane(move, &rs.target_points[0]));
  *found = 1;
  return 0;
}

// Looks for one candidate that stops both the sliding and the turning. Both provisional stops are
// replaced only when it is found.
int kc_assem_find_both_stops(Kc_AssemblyMove *move, int start, int *found) {
  *found = 0;
  const Kc_Line axis = Axis(move).line;
  Kc_MoveLocator &ts = TranslationStop(move);
  Kc_MoveLocator &rs = RotationStop(move);
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  KC_ASSEM_TRY(Search(move, start, &axis, kBothStopsRows, static_cast<int>(std::size(kBothStopsRows)), &c, &row));
  if (!row) return 0;
  if (row->candidate == KC_CAND_THREE_BALL_AXIS) {
    // A ring of three balls across the axis stops both with all three.
    kc_assem_loc_begin(&ts, start);
    kc_assem_loc_begin(&rs, start);
    // Each ball pair goes into both stops, so the two locators hold the same points under
    // different special cases.
    for (int k = 0; k < 3; ++k) {
      kc_assem_loc_take(&ts, k, &c, k);
      kc_assem_loc_take(&rs, k, &c, k);
    }
    ts.special_case = 2;
    rs.special_case = 3;
    ts.last_pair = rs.last_pair = c.last;
    Kc_Vector a{};
    KC_ASSEM_TRY(kc_vec_from_line(&a, &axis));
    // The ring's centre stands in for target 0, which would lie out on one of the balls.
    KC_ASSEM_TRY(kc_plane_set(&ts.plane, &c.centre, &a));
    KC_ASSEM_TRY(RotationPlane(move, &c.centre));
    *found = 1;
    return 0;
  }
  // Both calls get the same arguments, so both stops take the same point pair: the first one off
  // the axis.
  KC_ASSEM_TRY(TakeOffAxis(&c, row->keep, &axis, &ts, start));
  KC_ASSEM_TRY(TakeOffAxis(&c, row->keep, &axis, &rs, start));
  KC_ASSEM_TRY(TranslationPlane(move));
  KC_ASSEM_TRY(RotationPlane(move, &rs.target_points[0]));
  // Seating follows the planes, one stop along the axis and the other about it.
  KC_ASSEM_TRY(kc_assem_seat_along(move, &ts, &axis));
  KC_ASSEM_TRY(kc_assem_seat_about(move, &rs, &axis));
  *found = 1;
  return 0;
}

// Replaces the provisional translation stop when a candidate is found; otherwise the stop stays as
// it was and found is 0.
int kc_assem_find_translation_stop(Kc_AssemblyMove *move, int start, int *found) {
  *found = 0;
  const Kc_Line axis = Axis(move).line;
  Kc_MoveLocator &ts = TranslationStop(move);
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  KC_ASSEM_TRY(Search(move, start, &axis, kTranslationStopRows, static_cast<int>(std::size(kTranslationStopRows)),
                      &c, &row));
  if (!row) return 0;
  kc_assem_loc_begin(&ts, start);
  kc_assem_loc_take(&ts, 0, &c, 0);
  ts.last_pair = c.last;
  KC_ASSEM_TRY(TranslationPlane(move));
  KC_ASSEM_TRY(kc_assem_seat_along(move, &ts, &axis));
  *found = 1;
  return 0;
}

// Replaces the rotation stop when a candidate is found. The axis pointer may refer to the move's
// own first locator, since this function writes only the third.
int kc_assem_find_rotation_stop(Kc_AssemblyMove *move, int start, const Kc_Line *axis, int *found) {
  *found = 0;
  Kc_MoveLocator &rs = RotationStop(move);
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  KC_ASSEM_TRY(
      Search(move, start, axis, kRotationStopRows, static_cast<int>(std::size(kRotationStopRows)), &c, &row));
  if (!row) return 0;
  if (row->keep == 0) {
    // Three balls in a ring or two balls on the axis: all their pairs, no seating.
    const int n = row->candidate == KC_CAND_THREE_BALL_AXIS ? 3 : 2;
    kc_assem_loc_begin(&rs, start);
    for (int k = 0; k < n; ++k) kc_assem_loc_take(&rs, k, &c, k);
    rs.special_case = row->special_case;
    rs.last_pair = c.last;
    Kc_Point through = c.centre;
    // For two balls the plane passes through a point on their axis, not through a ball's target.
    // The ring uses its centre as it stands.
    if (n == 2) KC_ASSEM_TRY(kc_point_project_to_line(&c.target_points[0], &c.axis, &through));
    *found = 1;
    return RotationPlane(move, &through);
  }
  KC_ASSEM_TRY(TakeOffAxis(&c, row->keep, axis, &rs, start));
  KC_ASSEM_TRY(RotationPlane(move, &rs.target_points[0]));
  KC_ASSEM_TRY(kc_assem_seat_about(move, &rs, axis));
  *found = 1;
  return 0;
}

// Tries the three openings in turn, then looks for the stops that the opening did not supply.
// Mapped starts at 1 and each path that finds too little clears it, so a new early return must
// settle the flag as well.
int kc_assem_map_axial(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason) {
  *mapped = 1;
  move->underconstrained = 0;
  int found = 0, all = 0;
  // The tapered pair and the pattern are tried before the plain axis because each brings one real
  // stop with it.
  KC_ASSEM_TRY(kc_assem_find_tapered_axis(move, &found));
  if (found) return MapFromTranslationStop(move, mapped, reason);
  KC_ASSEM_TRY(kc_assem_find_axis_and_rotation_stop(move, &found));
  if (found) return MapFromRotationStop(move, mapped, reason);
  KC_ASSEM_TRY(kc_assem_find_rotation_axis(move, &found));
  if (!found) {
    *mapped = 0;
    return kc_assem_set_reason(reason, KC_ASSEM_NO_PRIMARY);
  }
  KC_ASSEM_TRY(kc_assem_consumed_all(move, &Axis(move), &all));
  // The axis used every pair, so both provisional stops stand. The move still counts as mapped.
  if (all) {
    move->underconstrained = 1;
    return 0;
  }
  const int s = Axis(move).last_pair + 1;
  // Has to run before the single stops. A tilted plane would also pass kNotNormal and be taken as
  // a rotation stop alone, which would leave the sliding to a provisional stop or to another pair.
  KC_ASSEM_TRY(kc_assem_find_both_stops(move, s, &found));
  if (found) return 0;
  KC_ASSEM_TRY(kc_assem_find_translation_stop(move, s, &found));
  if (found) return MapFromTranslationStop(move, mapped, reason);
  // No translation stop follows the axis from any pair, so a rotation stop may come first in the
  // list; the translation stop is then sought after it.
  KC_ASSEM_TRY(kc_assem_find_rotation_stop(move, s, &Axis(move).line, &found));
  if (!found) {
    *mapped = 0;
    // Neither stop was found, and the translation stop is the one reported.
    return kc_assem_set_reason(reason, KC_ASSEM_NO_TRANSLATION_STOP);
  }
  return MapFromRotationStop(move, mapped, reason);
}
