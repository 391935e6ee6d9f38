// Planar move: a primary plane of three point pairs, a secondary standing
// across it and a tertiary that stops the translation along the line where
// the two meet.
#include <iterator>
#include <utility>

#include "kc_assem_impl.h"
#include "kc_line.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_vec.h"

namespace {

// Maps a move's feature pairs to three locators in a fixed order, each search starting at the pair
// after the last one used before it. The searches run through tables whose rows name a pattern
// mapper, a geometric test, the point pairs to keep and the way to derive the locator's plane.
// Results pass from step to step through the move's locators, so the primary must be filled before
// the secondary, and both before the tertiary. When the pairs run out early, the mapping function
// fills the remaining locators from primary points and marks the move underconstrained.
Kc_MoveLocator &Primary(Kc_AssemblyMove *m) { return m->locators[0]; }
Kc_MoveLocator &Secondary(Kc_AssemblyMove *m) { return m->locators[1]; }
Kc_MoveLocator &Tertiary(Kc_AssemblyMove *m) { return m->locators[2]; }

int UnitNormal(const Kc_Plane *p, Kc_Vector *n) { return kc_vec_normalize(&p->normal, n); }

// The plane through a, b and the point one unit from a along n.
int StandingPlane(const Kc_Point *a, const Kc_Point *b, const Kc_Vector *n, Kc_Plane *out) {
  // The three points fix a plane only if a and b differ and their line does not run along n. With
  // a = (0,0,0), b = (2,0,0) and n = (0,0,1), the third point is (0,0,1) and the plane is y = 0.
  Kc_Point up{};
  KC_ASSEM_TRY(kc_point_offset(a, 1.0, n, &up));
  return kc_plane_from_points(out, a, b, &up);
}

// Two points on a normal of the plane project onto the same spot in it, so they give no direction
// along the plane. The tests below use this to turn down such pairs.
int LineNormalTo(const Kc_Point *a, const Kc_Point *b, const Kc_Plane *p, int *normal) {
  Kc_Line line{};
  KC_ASSEM_TRY(kc_line_from_points(&line, a, b));
  return kc_line_is_normal_to_plane(&line, p, normal);
}

// Secondary tests; each one failed ends the search.
enum SecondaryTest {
  // Numbering starts at 1 because 0 in a row means no test. Each name states the condition for
  // passing.
  kPlaneNotParallel = 1,
  kAxisOffNormal,
  kPlaneNotParallelTargetLineNotNormal,
  kPlaneNotParallelLineNotNormal,
  kPlaneNotParallelAxisNotNormal
};
// Where the secondary plane comes from: the mapper's own plane, a plane standing on the first two
// kept object points, or one standing on the two ring centres.
enum SecondaryPlane { kMapperPlane, kStandingPlane, kRingCentres };

// Row order is priority. Stop is 1 throughout, so a pattern that is recognised but fails its test
// ends the search instead of letting a later row try. Rows keeping 3 point pairs are cut to 2
// afterwards; the six-ball row keeps all 6.
const Kc_AssemRow kSecondaryRows[] = {
    {KC_CAND_PLANAR, kPlaneNotParallel, 1, 3, 0, kMapperPlane},
    {KC_CAND_AXIS_PATTERN, kAxisOffNormal, 1, 2, 0, kStandingPlane},
    {KC_CAND_COAXIAL, kAxisOffNormal, 1, 2, 0, kStandingPlane},
    {KC_CAND_PINS_ON_PLANE, kPlaneNotParallel, 1, 3, 0, kMapperPlane},
    {KC_CAND_PIN_ON_PLANE, kPlaneNotParallelTargetLineNotNormal, 1, 2, 0, kMapperPlane},
    {KC_CAND_MIDPLANE, kPlaneNotParallel, 1, 3, 0, kMapperPlane},
    {KC_CAND_PIN_ON_PIN, kPlaneNotParallelLineNotNormal, 1, 2, 0, kMapperPlane},
    {KC_CAND_AXIS_IN_MIDPLANE, kPlaneNotParallelAxisNotNormal, 1, 2, 0, kMapperPlane},
    {KC_CAND_COAXIAL_TAPERED, kAxisOffNormal, 1, 2, 0, kStandingPlane},
    {KC_CAND_SIX_BALL_AXIS, kAxisOffNormal, 1, 6, 1, kRingCentres},
    {KC_CAND_BALL_CONTACT_PLANE, kPlaneNotParallel, 1, 3, 0, kMapperPlane},
    {KC_CAND_TWO_BALL_CONTACTS, kPlaneNotParallelTargetLineNotNormal, 1, 2, 0, kMapperPlane},
    {KC_CAND_PLANE_PATTERN, kPlaneNotParallel, 1, 3, 0, kMapperPlane},
};

struct SecondaryContext {
  // Points at the plane inside the move's primary locator, which must stay unchanged while the
  // search runs.
  const Kc_Plane *primary;
  double perp_axis_angle;
};

int SecondaryTest(const void *context, const Kc_AssemRow *row, const Kc_AssemCandidate *c, int *pass) {
  const SecondaryContext &x = *static_cast<const SecondaryContext *>(context);
  int r = 0;
  if (row->test == kAxisOffNormal) {
    // The axis rows have their own angular limit: an axis within that angle of the primary normal
    // fails, as it gives no usable direction along the primary plane. The candidate's plane is not
    // looked at for these rows.
    KC_ASSEM_TRY(kc_line_is_normal_to_plane_within(&c->axis, x.primary, x.perp_axis_angle, &r));
    *pass = !r;
    return 0;
  }
  // A plane parallel to the primary never meets it in a line, and the tertiary step is built on
  // that line.
  KC_ASSEM_TRY(kc_plane_is_parallel(&c->plane, x.primary, &r));
  *pass = !r;
  if (!*pass) return 0;
  switch (row->test) {
    case kPlaneNotParallelTargetLineNotNormal:
      KC_ASSEM_TRY(LineNormalTo(&c->target_points[0], &c->target_points[1], x.primary, &r));
      break;
    case kPlaneNotParallelLineNotNormal:
    case kPlaneNotParallelAxisNotNormal:
      // Both codes check the candidate's axis field, which holds a contact line or an axis
      // depending on the mapper.
      KC_ASSEM_TRY(kc_line_is_normal_to_plane(&c->axis, x.primary, &r));
      break;
    default:
      // A plain plane test has no second condition, so being not parallel is enough to pass.
      r = 0;
  }
  *pass = !r;
  return 0;
}

// Neither line through the object's nor through the target's assembled i
// and j may be normal to the primary plane.
int Usable(const Kc_MoveLocator &s, int i, int j, const Kc_Plane *p, int *usable) {
  int normal = 0;
  KC_ASSEM_TRY(LineNormalTo(&s.object_points[i], &s.object_points[j], p, &normal));
  // The target side is checked only when the object side has not already ruled the pair out.
  if (!normal) KC_ASSEM_TRY(LineNormalTo(&s.target_points[i], &s.target_points[j], p, &normal));
  *usable = !normal;
  return 0;
}

// Overwrites one slot with a copy of another and leaves the source as it was, so chained moves
// must fill the lower slot first.
void MovePair(Kc_MoveLocator &s, int from, int to) {
  s.object_mpts[to] = s.object_mpts[from];
  s.object_points[to] = s.object_points[from];
  s.target_mpts[to] = s.target_mpts[from];
  s.target_points[to] = s.target_points[from];
  s.floats[to] = s.floats[from];
  s.fastener[to] = s.fastener[from];
  // A size counts only with a fastener; writing 0 otherwise keeps the slot's former size from
  // surviving the move.
  s.object_sizes[to] = s.fastener[from] ? s.object_sizes[from] : 0.0;
  s.target_sizes[to] = s.fastener[from] ? s.target_sizes[from] : 0.0;
}

// Cuts a three-point secondary to two usable point pairs wound like the target's.
int ReduceSecondary(Kc_MoveLocator &s, const Kc_Plane *p, int *ok) {
  int usable = 0;
  *ok = 1;
  // Slots are tried as 0-1, 0-2, then 1-2, and the first usable choice wins. The chosen pairs are
  // then packed into slots 0 and 1.
  KC_ASSEM_TRY(Usable(s, 0, 1, p, &usable));
  if (!usable) {
    KC_ASSEM_TRY(Usable(s, 0, 2, p, &usable));
    if (usable) {
      MovePair(s, 2, 1);
    } else {
      KC_ASSEM_TRY(Usable(s, 1, 2, p, &usable));
      if (!usable) {
        *ok = 0;
        // Finding no usable choice is a normal outcome, not an error: the caller sees ok at 0 and
        // reports the secondary as not found.
        return 0;
      }
      // Slot 1 has to be saved into slot 0 before slot 2 overwrites it; the other order would put
      // pair 2 in both slots.
      MovePair(s, 1, 0);
      MovePair(s, 2, 1);
    }
  }
  kc_assem_loc_set_count(&s, 2);
  Kc_Vector u{}, v{}, up{}, vp{};
  double angle = 0.0;
  KC_ASSEM_TRY(kc_vec_from_points(&u, &s.object_points[0], &s.object_points[1]));
  KC_ASSEM_TRY(kc_vec_from_points(&v, &s.target_points[0], &s.target_points[1]));
  // Projection removes the height along the primary normal, so only the directions within the
  // primary plane are compared. The Usable checks have already excluded lines along the normal,
  // which would project to nothing.
  KC_ASSEM_TRY(kc_vec_project_to_plane(&u, p, &up));
  KC_ASSEM_TRY(kc_vec_project_to_plane(&v, p, &vp));
  KC_ASSEM_TRY(kc_vec_angle(&up, &vp, &angle));
  // Above 90 the two sides run in opposite senses: projected directions (1,0,0) and (-1,0,0) give
  // 180 and the object points swap, while 60 or exactly 90 leaves them alone.
  if (angle > 90.0) {
    // The object points change places; their float data stay with the slot.
    std::swap(s.object_mpts[0], s.object_mpts[1]);
    std::swap(s.object_points[0], s.object_points[1]);
  }
  return 0;
}

// Tertiary tests: the first counting candidate decides.
enum TertiaryTest { kCutsLine = 1, kAxisNotAlongLine };
// Apart from the mapper's own plane, these name the point the tertiary plane passes through; its
// normal is then the direction of the primary-secondary line.
enum TertiaryPlane { kTertiaryMapperPlane, kAtAxisPoint, kAtCentre, kAtTargetFoot };

// Concentric spheres need no direction test, since a centre has no direction that could run along
// the line. The three-ball and two-ball rows carry codes 2 and 3, which pick the notes in the
// planar description.
const Kc_AssemRow kTertiaryRows[] = {
    {KC_CAND_PLANAR, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_COAXIAL, kAxisNotAlongLine, 1, 1, 0, kAtAxisPoint},
    {KC_CAND_PINS_ON_PLANE, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_PIN_ON_PLANE, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_MIDPLANE, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_PIN_ON_PIN, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_AXIS_IN_MIDPLANE, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_CONCENTRIC_SPHERES, 0, 1, 1, 0, kAtCentre},
    {KC_CAND_COAXIAL_TAPERED, kAxisNotAlongLine, 1, 1, 0, kAtAxisPoint},
    {KC_CAND_THREE_BALL_AXIS, kAxisNotAlongLine, 1, 3, 2, kAtAxisPoint},
    {KC_CAND_TWO_BALL_AXIS, kAxisNotAlongLine, 1, 2, 3, kAtTargetFoot},
    {KC_CAND_BALL_CONTACT, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
    {KC_CAND_AXIS_PATTERN, kAxisNotAlongLine, 1, 1, 0, kAtAxisPoint},
    {KC_CAND_PLANE_PATTERN, kCutsLine, 1, 1, 0, kTertiaryMapperPlane},
};

int TertiaryTest(const void *context, const Kc_AssemRow *row, const Kc_AssemCandidate *c, int *pass) {
  const Kc_Line *l = static_cast<const Kc_Line *>(context);
  int r = 0;
  // A plane parallel to the line, or an axis running along it, cannot stop sliding in that
  // direction, so either one fails.
  if (row->test == kCutsLine)
    KC_ASSEM_TRY(kc_line_is_parallel_to_plane(l, &c->plane, &r));
  else
    KC_ASSEM_TRY(kc_line_is_parallel(&c->axis, l, &r));
  *pass = !r;
  return 0;
}

// Needs both planes set and not parallel. The tertiary search and the two-locator case share it,
// so both use the same line and direction.
int PrimarySecondaryLine(Kc_AssemblyMove *move, Kc_Line *l, Kc_Vector *d) {
  KC_ASSEM_TRY(kc_plane_intersect_plane(&Primary(move).plane, &Secondary(move).plane, l));
  return kc_vec_from_line(d, l);
}

}  // namespace

int kc_assem_find_primary(Kc_AssemblyMove *move, int *found) {
  static const Kc_AssemRow kRows[] = {{KC_CAND_PLANAR, 0, 0, 3, 0, 0},
                                      {KC_CAND_PINS_ON_PLANE, 0, 0, 3, 0, 0},
                                      {KC_CAND_BALL_CONTACT_PLANE, 0, 0, 3, 0, 0}};
  Kc_MoveLocator &p = Primary(move);
  kc_assem_loc_begin(&p, 0);
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  // No test function is passed, so the first row whose mapper counts is accepted.
  KC_ASSEM_TRY(kc_assem_search_rows(move, 0, nullptr, 0, kRows, 3, nullptr, nullptr, &c, &row));
  *found = row != nullptr;
  if (!row) return 0;
  for (int k = 0; k < 3; ++k) kc_assem_loc_take(&p, k, &c, k);
  // The copy above brings float and fastener flags along, but a primary carries none, so they are
  // cleared afterwards.
  for (int k = 0; k < 3; ++k) p.floats[k] = p.fastener[k] = 0;
  p.plane = c.plane;
  p.last_pair = c.last;
  return 0;
}

int kc_assem_find_planar_secondary(Kc_AssemblyMove *move, int *found) {
  const Kc_MoveLocator &p = Primary(move);
  Kc_MoveLocator &s = Secondary(move);
  // Feature pairs are used in sequence: if the primary ended at pair 0, this search begins at pair
  // 1.
  const int start = p.last_pair + 1;
  kc_assem_loc_begin(&s, start);
  *found = 0;
  Kc_Vector n{};
  KC_ASSEM_TRY(UnitNormal(&p.plane, &n));
  SecondaryContext context{&p.plane, 0.0};
  kc_assem_get_perp_axis_angle(&context.perp_axis_angle);
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  // The primary normal goes along as the direction for the midplane mapper, with its flag set to
  // 1.
  KC_ASSEM_TRY(kc_assem_search_rows(move, start, &n, 1, kSecondaryRows, static_cast<int>(std::size(kSecondaryRows)),
                                    SecondaryTest, &context, &c, &row));
  if (!row) return 0;
  for (int k = 0; k < row->keep; ++k) kc_assem_loc_take(&s, k, &c, k);
  s.special_case = row->special_case;
  s.last_pair = c.last;
  // Only three-point results are reduced. The last pair is already recorded, because dropping a
  // point pair does not give back the feature pairs used.
  if (row->keep == 3) {
    int ok = 0;
    KC_ASSEM_TRY(ReduceSecondary(s, &p.plane, &ok));
    if (!ok) return 0;
  }
  switch (row->geometry) {
    case kMapperPlane:
      s.plane = c.plane;
      break;
    case kStandingPlane:
      KC_ASSEM_TRY(StandingPlane(&s.object_points[0], &s.object_points[1], &n, &s.plane));
      break;
    case kRingCentres:
      // Six points round two rings do not mark the axis by themselves, so the plane stands on the
      // two centres instead.
      KC_ASSEM_TRY(StandingPlane(&c.centre, &c.centre2, &n, &s.plane));
      break;
  }
  *found = 1;
  return 0;
}

int kc_assem_find_planar_tertiary(Kc_AssemblyMove *move, int *found) {
  Kc_MoveLocator &t = Tertiary(move);
  // Relies on the secondary search having set its last pair and plane; the line computed below
  // depends on that plane too.
  const int start = Secondary(move).last_pair + 1;
  kc_assem_loc_begin(&t, start);
  *found = 0;
  Kc_Line l{};
  Kc_Vector d{}, n{};
  KC_ASSEM_TRY(PrimarySecondaryLine(move, &l, &d));
  KC_ASSEM_TRY(UnitNormal(&Primary(move).plane, &n));
  Kc_AssemCandidate c{};
  const Kc_AssemRow *row = nullptr;
  KC_ASSEM_TRY(kc_assem_search_rows(move, start, &n, 1, kTertiaryRows, static_cast<int>(std::size(kTertiaryRows)),
                                    TertiaryTest, &l, &c, &row));
  if (!row) return 0;
  for (int k = 0; k < row->keep; ++k) kc_assem_loc_take(&t, k, &c, k);
  t.special_case = row->special_case;
  t.last_pair = c.last;
  switch (row->geometry) {
    case kTertiaryMapperPlane:
      t.plane = c.plane;
      break;
    case kAtAxisPoint:
      // The normal is the line's direction, not the axis's, so the plane stands square across the
      // sliding direction. With the line along x and an axis point (5,2,0), the plane is x = 5.
      KC_ASSEM_TRY(kc_plane_set(&t.plane, &c.axis.Pt1, &d));
      break;
    case kAtCentre:
      KC_ASSEM_TRY(kc_plane_set(&t.plane, &c.centre, &d));
      break;
    case kAtTargetFoot: {
      Kc_Point foot{};
      // The plane passes through the spot on the axis level with the first target point: for an
      // axis parallel to z through (5,2,0) and a target at (6,2,3), that is (5,2,3).
      KC_ASSEM_TRY(kc_point_project_to_line(&c.target_points[0], &c.axis, &foot));
      KC_ASSEM_TRY(kc_plane_set(&t.plane, &foot, &d));
      break;
    }
  }
  // Seating works on point pair 0, so it must follow the copying of the points. Found is set only
  // once it succeeds.
  KC_ASSEM_TRY(kc_assem_seat_along(move, &t, &l));
  *found = 1;
  return 0;
}

int kc_assem_map_planar(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason) {
  *mapped = 0;
  int found = 0, all = 0;
  KC_ASSEM_TRY(kc_assem_find_primary(move, &found));
  // Pairs that do not map give mapped 0 and a reason but still return the reason call's result; a
  // return of 1 from the searches means an error instead.
  if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_PRIMARY);
  Kc_MoveLocator &p = Primary(move);
  Kc_MoveLocator &s = Secondary(move);
  Kc_MoveLocator &t = Tertiary(move);
  KC_ASSEM_TRY(kc_assem_consumed_all(move, &p, &all));
  if (all) {
    // One plane alone: the secondary stands on primary pairs 0 and 1 along
    // the normal, the tertiary on pair 0 across them.
    Kc_Vector n{}, across{};
    KC_ASSEM_TRY(UnitNormal(&p.plane, &n));
    kc_assem_loc_begin(&s, p.first_pair);
    kc_assem_loc_copy_pair(&s, 0, &p, 0);
    kc_assem_loc_copy_pair(&s, 1, &p, 1);
    s.last_pair = p.last_pair;
    KC_ASSEM_TRY(StandingPlane(&p.object_points[0], &p.object_points[1], &n, &s.plane));
    kc_assem_loc_begin(&t, p.first_pair);
    kc_assem_loc_copy_pair(&t, 0, &p, 0);
    t.last_pair = p.last_pair;
    KC_ASSEM_TRY(kc_vec_from_points(&across, &p.object_points[0], &p.object_points[1]));
    // The direction from point 0 to point 1 becomes the normal. With points (0,0,0) and (4,0,0)
    // and a primary normal along z, the secondary is y = 0 and the tertiary x = 0, all at right
    // angles.
    KC_ASSEM_TRY(kc_plane_set(&t.plane, &p.object_points[0], &across));
    move->underconstrained = 1;
    *mapped = 1;
    return 0;
  }
  KC_ASSEM_TRY(kc_assem_find_planar_secondary(move, &found));
  if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_SECONDARY);
  KC_ASSEM_TRY(kc_assem_consumed_all(move, &s, &all));
  // Primary and secondary used every pair, so nothing stops sliding along their common line.
  // Primary pair 0 is borrowed to place a tertiary plane across that line.
  if (all) {
    Kc_Line l{};
    Kc_Vector d{};
    kc_assem_loc_begin(&t, p.first_pair);
    kc_assem_loc_copy_pair(&t, 0, &p, 0);
    t.last_pair = p.last_pair;
    KC_ASSEM_TRY(PrimarySecondaryLine(move, &l, &d));
    KC_ASSEM_TRY(kc_plane_set(&t.plane, &t.target_points[0], &d));
    move->underconstrained = 1;
    *mapped = 1;
    return 0;
  }
  KC_ASSEM_TRY(kc_assem_find_planar_tertiary(move, &found));
  if (!found) return kc_assem_set_reason(reason, KC_ASSEM_NO_TERTIARY);
  // Written explicitly so that a 1 from an earlier mapping of the same move does not remain.
  move->underconstrained = 0;
  *mapped = 1;
  return 0;
}
