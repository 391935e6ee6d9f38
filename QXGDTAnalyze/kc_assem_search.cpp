// Locator searches shared by the three kind mappings: running a pattern
// mapper into one candidate shape, trying a table of candidates with their
// acceptance tests, filling locators from candidates, and contact seating.
#include <cmath>
#include <cstring>

#include "kc_assem_impl.h"
#include "kc_eps.h"
#include "kc_fpair.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace {

// One pattern mapper at a time runs on a candidate that has just been zeroed, and the row search
// keeps the first result that passes its test. The chosen candidate is then copied slot by slot
// into a locator, whose pair 0 can finally be seated by giving the object point an offset. Finding
// nothing is not an error: the functions return 0 and report it through their outputs, so callers
// must look at both. A locator has to be begun before slots are taken, because taking only raises
// its counts. Seating reads pair 0 and the pair range, so both must be set by then.
int RunMapper(Kc_PtrList *p, int which, int s, const Kc_Vector *dir, int use_dir, Kc_AssemCandidate *c) {
  int *f = &c->found, *m = &c->mapped, *last = &c->last;
  Kc_ModelPoint *om = c->object_mpts, *tm = c->target_mpts;
  Kc_Point *op = c->object_points, *tp = c->target_points;
  int *fl = c->floats, *fa = c->fastener;
  double *os = c->object_sizes, *ts = c->target_sizes;
  switch (which) {
    case KC_CAND_PLANAR:
      return kc_fpair_map_planar(p, s, f, m, &c->plane, om, op, tm, tp, last);
    case KC_CAND_PINS_ON_PLANE:
      return kc_fpair_map_pins_on_plane(p, s, f, m, &c->plane, om, op, tm, tp, last);
    case KC_CAND_PIN_ON_PLANE:
      return kc_fpair_map_pin_on_plane(p, s, f, m, &c->plane, om, op, tm, tp, last);
    case KC_CAND_MIDPLANE:
      return kc_fpair_map_midplane(p, s, dir, use_dir, f, m, &c->plane, om, op, tm, tp, fl, fa, os, ts, last);
    case KC_CAND_PIN_ON_PIN:
      return kc_fpair_map_pin_on_pin(p, s, f, m, &c->axis, &c->plane, om, op, tm, tp, last);
    case KC_CAND_AXIS_IN_MIDPLANE:
      return kc_fpair_map_axis_in_midplane(p, s, f, m, &c->plane, &c->axis, om, op, tm, tp, fl, fa, os, ts, last);
    case KC_CAND_PLANE_PATTERN:
      return kc_fpair_map_plane_pattern(p, s, f, m, &c->plane, om, op, tm, tp, fl, fa, os, ts, last);
    case KC_CAND_COAXIAL:
      return kc_fpair_map_coaxial(p, s, f, m, &c->axis, om, op, tm, tp, fl, fa, os, ts, last);
    case KC_CAND_COAXIAL_TAPERED:
      return kc_fpair_map_coaxial_tapered(p, s, f, m, &c->axis, om, op, tm, tp, last);
    case KC_CAND_OFFSET_AXES:
      return kc_fpair_map_offset_axes(p, s, f, m, &c->axis, &c->axis2, om, op, tm, tp, fl, fa, os, ts, last);
    case KC_CAND_AXIS_PATTERN: {
      // The mapper wants an array of two lines while the candidate holds two separate fields. They
      // are copied back whatever the result, so an axis the mapper did not write comes out zeroed.
      Kc_Line axes[2] = {};
      const int r = kc_fpair_map_axis_pattern(p, s, f, m, axes, &c->pattern, om, op, tm, tp, fl, fa, os, ts, last);
      c->axis = axes[0];
      c->axis2 = axes[1];
      return r;
    }
    case KC_CAND_CONCENTRIC_SPHERES: {
      // This mapper reports a single value for the whole match, so it is repeated in the first
      // three slots to let the per-slot copy in kc_assem_loc_take read it like any other.
      int floats = 0;
      const int r = kc_fpair_map_concentric_spheres(p, s, f, m, &c->centre, om, op, tm, tp, &floats, last);
      for (int k = 0; k < 3; ++k) fl[k] = floats;
      return r;
    }
    case KC_CAND_BALL_CONTACT:
      return kc_fpair_map_ball_contact(p, s, f, m, &c->plane, om, op, tm, tp, last);
    case KC_CAND_TWO_BALL_CONTACTS:
      return kc_fpair_map_two_ball_contacts(p, s, f, m, &c->plane, om, op, tm, tp, last);
    case KC_CAND_BALL_CONTACT_PLANE:
      return kc_fpair_map_ball_contact_plane(p, s, f, m, &c->plane, om, op, tm, tp, last);
    case KC_CAND_THREE_BALL_AXIS:
      return kc_fpair_map_three_ball_axis(p, s, f, m, &c->axis, &c->centre, om, op, tm, tp, last);
    case KC_CAND_SIX_BALL_AXIS: {
      Kc_Point centres[2] = {};
      const int r = kc_fpair_map_six_ball_axis(p, s, f, m, &c->axis, centres, om, op, tm, tp, last);
      c->centre = centres[0];
      c->centre2 = centres[1];
      return r;
    }
    case KC_CAND_TWO_BALL_AXIS:
      return kc_fpair_map_two_ball_axis(p, s, f, m, &c->axis, om, op, tm, tp, last);
    case KC_CAND_BALL_PAIRS_TWO_AXES: {
      Kc_Line axes[2] = {};
      const int r = kc_fpair_map_ball_pairs_two_axes(p, s, f, m, axes, om, op, tm, tp, last);
      c->axis = axes[0];
      c->axis2 = axes[1];
      return r;
    }
  }
  // Each case above returns, so control gets here only for a kind that is not listed.
  KC_ASSEM_POST(KC_ERR_INVALID);
  return 1;
}

// Selects how the points of pair 0 are compared: by position along a line, by their projections in
// a plane, or by position along an axis plus the direction around it.
enum SeatReference { kAlongLine, kInPlane, kAboutAxis };

// Whether the assembled points of pair 0 already agree with the reference.
int AlreadySeated(const Kc_MoveLocator *loc, SeatReference ref, const Kc_Line *line, const Kc_Plane *plane,
                  int *seated) {
  const Kc_Point &oa = loc->object_points[0];
  const Kc_Point &ta = loc->target_points[0];
  Kc_Point of{}, tf{};
  // Only the reference that belongs to the mode may be read, since the seating wrappers pass null
  // for the other one.
  if (ref == kInPlane) {
    KC_ASSEM_TRY(kc_point_project_to_plane(&oa, plane, &of));
    KC_ASSEM_TRY(kc_point_project_to_plane(&ta, plane, &tf));
  } else {
    // Projection drops the distance from the line. With the z axis as the line, (5,0,10) and
    // (0,7,10) both land on (0,0,10) and agree.
    KC_ASSEM_TRY(kc_point_project_to_line(&oa, line, &of));
    KC_ASSEM_TRY(kc_point_project_to_line(&ta, line, &tf));
  }
  KC_ASSEM_TRY(kc_point_is_coincident(&of, &tf, seated));
  // Coinciding feet settle the first two modes. About an axis the directions are compared next,
  // which makes sense only when both start from the same foot.
  if (!*seated || ref != kAboutAxis) return 0;
  // About an axis the two points must also lie in one half-plane.
  double zero = 0.0, angle_eps = 0.0, od = 0.0, td = 0.0;
  kc_eps_get_zero(&zero);
  kc_eps_get_angle(&angle_eps);
  KC_ASSEM_TRY(kc_point_distance(&of, &oa, &od));
  KC_ASSEM_TRY(kc_point_distance(&tf, &ta, &td));
  if (od <= zero || td <= zero) {
    // A point on the axis has no direction; only two such points agree.
    *seated = od <= zero && td <= zero;
    return 0;
  }
  Kc_Vector ov{}, tv{};
  double angle = 0.0;
  KC_ASSEM_TRY(kc_vec_from_points(&ov, &of, &oa));
  KC_ASSEM_TRY(kc_vec_from_points(&tv, &tf, &ta));
  // Just the angle counts here: points 3 and 8 away from the axis on the same side give angle 0
  // and are seated, though their distances differ.
  KC_ASSEM_TRY(kc_vec_angle(&ov, &tv, &angle));
  *seated = std::fabs(angle) <= angle_eps;
  return 0;
}

// Both model points are moved to their assembled position, the object point gets an offset
// reaching the target, and both are moved back, so they end in their starting coordinates. Nothing
// changes when the pair already agrees or when either owner has no placement within the locator's
// pair range.
int Seat(Kc_AssemblyMove *move, Kc_MoveLocator *loc, SeatReference ref, const Kc_Line *line,
         const Kc_Plane *plane) {
  int seated = 0;
  KC_ASSEM_TRY(AlreadySeated(loc, ref, line, plane, &seated));
  if (seated) return 0;
  Kc_ModelPoint *om = &loc->object_mpts[0];
  Kc_ModelPoint *tm = &loc->target_mpts[0];
  Kc_Transform op{}, tp{};
  int ofound = 0, tfound = 0;
  KC_ASSEM_TRY(kc_fpair_find_placement_of(&move->pairs, loc->first_pair, loc->last_pair, om->owner, &op, &ofound));
  KC_ASSEM_TRY(kc_fpair_find_placement_of(&move->pairs, loc->first_pair, loc->last_pair, tm->owner, &tp, &tfound));
  if (!ofound || !tfound) return 0;
  // Old offsets must go first. When the two locations coincide no new offset is set below, and a
  // leftover one would still shift the effective location.
  KC_ASSEM_TRY(kc_mpt_clear_offset(om));
  KC_ASSEM_TRY(kc_mpt_clear_offset(tm));
  KC_ASSEM_TRY(kc_mpt_transform(om, &op));
  KC_ASSEM_TRY(kc_mpt_transform(tm, &tp));
  Kc_Point a{}, b{};
  KC_ASSEM_TRY(kc_mpt_get_location(om, &a));
  KC_ASSEM_TRY(kc_mpt_get_location(tm, &b));
  double distance = 0.0, zero = 0.0;
  KC_ASSEM_TRY(kc_point_distance(&a, &b, &distance));
  kc_eps_get_zero(&zero);
  // Coincident points give no direction, so an offset is made only for a real gap. Object (0,0,0)
  // and target (0,0,5) give a distance of 5 along +z.
  if (distance > zero) {
    Kc_Vector toward{};
    KC_ASSEM_TRY(kc_vec_from_points(&toward, &a, &b));
    KC_ASSEM_TRY(kc_mpt_set_offset(om, distance, &toward));
  }
  // Read while the object point is still in assembled coordinates and already has its offset;
  // after the inverse transform below it would be in the wrong system.
  KC_ASSEM_TRY(kc_mpt_get_effective_location(om, &loc->object_points[0]));
  Kc_Transform back{};
  KC_ASSEM_TRY(kc_xform_invert(&op, &back));
  KC_ASSEM_TRY(kc_mpt_transform(om, &back));
  // The same variable now takes the target's inverse, so the object point has to be moved back
  // before this.
  KC_ASSEM_TRY(kc_xform_invert(&tp, &back));
  return kc_mpt_transform(tm, &back);
}

}  // namespace

// Reports a hit only when the mapper set both found and mapped; one without the other counts as no
// match, with 0 still returned.
int kc_assem_run_candidate(Kc_AssemblyMove *move, int candidate, int start, const Kc_Vector *direction,
                           int use_direction, Kc_AssemCandidate *c, int *counts) {
  std::memset(c, 0, sizeof *c);
  // Must follow the clearing, which would otherwise reset the last pair to 0 instead of the pair
  // the search starts from.
  c->last = start;
  *counts = 0;
  KC_ASSEM_TRY(RunMapper(&move->pairs, candidate, start, direction, use_direction, c));
  *counts = c->found && c->mapped;
  return 0;
}

// Rows are tried in table order, so an earlier row wins over a later one that would also fit. The
// candidate is reused for each row and holds the last attempt, so its content is meaningful only
// when accepted is not null.
int kc_assem_search_rows(Kc_AssemblyMove *move, int start, const Kc_Vector *direction, int use_direction,
                         const Kc_AssemRow *rows, int row_count, Kc_AssemTestFunc test, const void *context,
                         Kc_AssemCandidate *c, const Kc_AssemRow **accepted) {
  *accepted = nullptr;
  for (int r = 0; r < row_count; ++r) {
    int counts = 0;
    KC_ASSEM_TRY(kc_assem_run_candidate(move, rows[r].candidate, start, direction, use_direction, c, &counts));
    if (!counts) continue;
    // A row without a test is accepted as soon as its mapper matches.
    int pass = 1;
    if (rows[r].test) KC_ASSEM_TRY(test(context, &rows[r], c, &pass));
    if (pass) {
      *accepted = &rows[r];
      return 0;
    }
    // Ends the search only after a match that failed its test. A stop row whose mapper matched
    // nothing was skipped above, and the next row is still tried.
    if (rows[r].stop) return 0;
  }
  return 0;
}

// Model points and locations keep their old content; the zero counts are what mark them as unused.
// The last pair starts equal to the first, and the slot functions below do not advance it.
void kc_assem_loc_begin(Kc_MoveLocator *loc, int first_pair) {
  loc->object_count = loc->target_count = 0;
  for (int i = 0; i < KC_LOCATOR_MAX; ++i) {
    loc->floats[i] = loc->fastener[i] = 0;
    loc->object_sizes[i] = loc->target_sizes[i] = 0.0;
  }
  loc->special_case = 0;
  loc->first_pair = loc->last_pair = first_pair;
}

void kc_assem_loc_take(Kc_MoveLocator *loc, int slot, const Kc_AssemCandidate *c, int index) {
  loc->object_mpts[slot] = c->object_mpts[index];
  loc->object_points[slot] = c->object_points[index];
  loc->target_mpts[slot] = c->target_mpts[index];
  loc->target_points[slot] = c->target_points[index];
  loc->floats[slot] = c->floats[index];
  loc->fastener[slot] = c->fastener[index];
  // Sizes are kept only for a slot marked as fastener; otherwise they are forced to 0 even if the
  // mapper filled them.
  loc->object_sizes[slot] = c->fastener[index] ? c->object_sizes[index] : 0.0;
  loc->target_sizes[slot] = c->fastener[index] ? c->target_sizes[index] : 0.0;
  // Counts grow to cover the highest slot and do not shrink. Filling slot 2 first gives 3, and
  // filling slot 0 afterwards leaves 3, so the caller must fill slot 1 as well.
  if (loc->object_count <= slot) loc->object_count = loc->target_count = slot + 1;
}

void kc_assem_loc_copy_pair(Kc_MoveLocator *loc, int slot, const Kc_MoveLocator *from, int index) {
  loc->object_mpts[slot] = from->object_mpts[index];
  loc->object_points[slot] = from->object_points[index];
  loc->target_mpts[slot] = from->target_mpts[index];
  loc->target_points[slot] = from->target_points[index];
  // Only the geometry of the pair is carried over; float, fastener and size data of the source
  // locator are dropped.
  loc->floats[slot] = loc->fastener[slot] = 0;
  loc->object_sizes[slot] = loc->target_sizes[slot] = 0.0;
  if (loc->object_count <= slot) loc->object_count = loc->target_count = slot + 1;
}

// Taking and copying can only raise the counts, so this is the way to lower them, both together.
void kc_assem_loc_set_count(Kc_MoveLocator *loc, int count) { loc->object_count = loc->target_count = count; }

// The last pair is an index: with 5 pairs in the move, the locator has used them all when it is 4.
int kc_assem_consumed_all(const Kc_AssemblyMove *move, const Kc_MoveLocator *loc, int *all) {
  int n = 0;
  KC_ASSEM_TRY(kc_ptrls_get_count(&move->pairs, &n));
  *all = loc->last_pair == n - 1;
  return 0;
}

// The check ignores any sideways gap, but once the points disagree along the line the offset spans
// the full distance between them, not just the part along it.
int kc_assem_seat_along(Kc_AssemblyMove *move, Kc_MoveLocator *loc, const Kc_Line *line) {
  return Seat(move, loc, kAlongLine, line, nullptr);
}

// Height above the plane does not count as disagreement, so points directly above one another are
// left alone.
int kc_assem_seat_in(Kc_AssemblyMove *move, Kc_MoveLocator *loc, const Kc_Plane *plane) {
  return Seat(move, loc, kInPlane, nullptr, plane);
}

// Stricter than seating along a line: the points must also lie in the same direction from the
// axis.
int kc_assem_seat_about(Kc_AssemblyMove *move, Kc_MoveLocator *loc, const Kc_Line *axis) {
  return Seat(move, loc, kAboutAxis, axis, nullptr);
}
