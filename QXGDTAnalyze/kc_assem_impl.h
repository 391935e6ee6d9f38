#pragma once
// Shared by the kc_assem sources: error posting, the reason record and the
// registration of a mapped move's modeling points.
#include "kc_assem.h"
#include "kc_errqu.h"

#define KC_ASSEM_POST(code) kc_errqu_post((code), "kc_assem", __LINE__, "")
#define KC_ASSEM_TRY(x) \
  do {                  \
    if (x) return 1;    \
  } while (0)

// Ids of the rule message file: why a move's pairs do not map.
enum Kc_AssemReason {
  KC_ASSEM_NO_PAIRS = 99000,
  KC_ASSEM_NO_PRIMARY = 99001,      // Axial: no rotation axis
  KC_ASSEM_NO_SECONDARY = 99002,
  KC_ASSEM_NO_TERTIARY = 99003,
  KC_ASSEM_NO_FOUR_WAY = 99004,
  KC_ASSEM_NO_TWO_WAY = 99005,      // or the two-way point on the four-way axis
  KC_ASSEM_NO_ROTATION_STOP = 99006,
  KC_ASSEM_NO_TRANSLATION_STOP = 99007
};

// The reason id with the rule file's path and no tokens.
int kc_assem_set_reason(Kc_Message *reason, long id);
// Adds every point of the three locators (object, then target side) to its
// owner's modeling points unless the owner already has one at that stored
// location. An ownerless point is error 5.
int kc_assem_register_points(Kc_AssemblyMove *move);

// The pattern mappers a locator search can try.
enum Kc_AssemCandidateKind {
  KC_CAND_PLANAR,
  KC_CAND_PINS_ON_PLANE,
  KC_CAND_PIN_ON_PLANE,
  KC_CAND_MIDPLANE,
  KC_CAND_PIN_ON_PIN,
  KC_CAND_AXIS_IN_MIDPLANE,
  KC_CAND_PLANE_PATTERN,
  KC_CAND_COAXIAL,
  KC_CAND_COAXIAL_TAPERED,
  KC_CAND_OFFSET_AXES,
  KC_CAND_AXIS_PATTERN,
  KC_CAND_CONCENTRIC_SPHERES,
  KC_CAND_BALL_CONTACT,
  KC_CAND_TWO_BALL_CONTACTS,
  KC_CAND_BALL_CONTACT_PLANE,
  KC_CAND_THREE_BALL_AXIS,
  KC_CAND_SIX_BALL_AXIS,
  KC_CAND_TWO_BALL_AXIS,
  KC_CAND_BALL_PAIRS_TWO_AXES
};

// What one mapper delivered, in one shape for every mapper. plane is the
// plane or contact plane; axis the axis, first axis, object axis or contact
// line; axis2 the second or target axis; centre and centre2 the sphere or
// ring centres. Point pairs and flags a mapper does not deliver stay 0.
struct Kc_AssemCandidate {
  int found;
  int mapped;
  int last;
  Kc_Plane plane;
  Kc_Line axis;
  Kc_Line axis2;
  Kc_Point centre;
  Kc_Point centre2;
  int pattern;
  Kc_ModelPoint object_mpts[KC_LOCATOR_MAX];
  Kc_Point object_points[KC_LOCATOR_MAX];
  Kc_ModelPoint target_mpts[KC_LOCATOR_MAX];
  Kc_Point target_points[KC_LOCATOR_MAX];
  int floats[KC_LOCATOR_MAX];
  int fastener[KC_LOCATOR_MAX];
  double object_sizes[KC_LOCATOR_MAX];
  double target_sizes[KC_LOCATOR_MAX];
};

// One row of a search table: the candidate, a kind-specific test code and
// what to do when a counting candidate fails it, the point pairs to keep, the
// special-case code and a kind-specific geometry rule.
struct Kc_AssemRow {
  int candidate;   // Kc_AssemCandidateKind
  int test;        // 0: none
  int stop;        // 1: a failed test ends the search, 0: next candidate
  int keep;
  int special_case;
  int geometry;
};

// Sets pass for a counting candidate of the row.
typedef int (*Kc_AssemTestFunc)(const void *context, const Kc_AssemRow *row, const Kc_AssemCandidate *c, int *pass);

// Runs the mapper from start (the midplane mapper with direction and its
// flag); counts is 1 when it reported found and mapped.
int kc_assem_run_candidate(Kc_AssemblyMove *move, int candidate, int start, const Kc_Vector *direction,
                           int use_direction, Kc_AssemCandidate *c, int *counts);
// Tries the rows in order; accepted is the row whose counting candidate
// passed its test (c holds its outputs), or null.
int kc_assem_search_rows(Kc_AssemblyMove *move, int start, const Kc_Vector *direction, int use_direction,
                         const Kc_AssemRow *rows, int row_count, Kc_AssemTestFunc test, const void *context,
                         Kc_AssemCandidate *c, const Kc_AssemRow **accepted);

// A locator before its search: no points, flags, sizes or special case.
void kc_assem_loc_begin(Kc_MoveLocator *loc, int first_pair);
// Point pair index of the candidate into slot, with its float and fastener
// data (sizes only with a fastener); the counts cover the slot.
void kc_assem_loc_take(Kc_MoveLocator *loc, int slot, const Kc_AssemCandidate *c, int index);
// Point pair index of another locator into slot, without float data.
void kc_assem_loc_copy_pair(Kc_MoveLocator *loc, int slot, const Kc_MoveLocator *from, int index);
void kc_assem_loc_set_count(Kc_MoveLocator *loc, int count);
// The locator's last pair is the move's last pair.
int kc_assem_consumed_all(const Kc_AssemblyMove *move, const Kc_MoveLocator *loc, int *all);

// Contact seating of point pair 0 against a reference line, plane, or (about
// set) rotation about the line: the object point gets the offset that
// carries it onto the target point, and the target's assembled location.
int kc_assem_seat_along(Kc_AssemblyMove *move, Kc_MoveLocator *loc, const Kc_Line *line);
int kc_assem_seat_in(Kc_AssemblyMove *move, Kc_MoveLocator *loc, const Kc_Plane *plane);
int kc_assem_seat_about(Kc_AssemblyMove *move, Kc_MoveLocator *loc, const Kc_Line *axis);

// The kind mappings: mapped 1 with the layout filled and the underconstrained
// flag set, or 0 with the reason.
int kc_assem_map_planar(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason);
int kc_assem_map_4way2way(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason);
int kc_assem_map_axial(Kc_AssemblyMove *move, int *mapped, Kc_Message *reason);
// The primary plane search, shared by Planar and 4Way-2Way.
int kc_assem_find_primary(Kc_AssemblyMove *move, int *found);
int kc_assem_find_planar_secondary(Kc_AssemblyMove *move, int *found);
int kc_assem_find_planar_tertiary(Kc_AssemblyMove *move, int *found);
int kc_assem_find_four_way(Kc_AssemblyMove *move, int start, int *found);
int kc_assem_find_two_way(Kc_AssemblyMove *move, int start, int *found);
int kc_assem_find_tapered_axis(Kc_AssemblyMove *move, int *found);
int kc_assem_find_axis_and_rotation_stop(Kc_AssemblyMove *move, int *found);
int kc_assem_find_rotation_axis(Kc_AssemblyMove *move, int *found);
int kc_assem_find_both_stops(Kc_AssemblyMove *move, int start, int *found);
int kc_assem_find_translation_stop(Kc_AssemblyMove *move, int start, int *found);
int kc_assem_find_rotation_stop(Kc_AssemblyMove *move, int start, const Kc_Line *axis, int *found);
