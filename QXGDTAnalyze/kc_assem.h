#pragma once
/*
 * Kc_AssemblyMove: the rigid locating move that a frame's feature pairs
 * establish (planar, four-way/two-way or axial). Made by kc_assem_create,
 * mapped by kc_assem_map, released by kc_assem_free; owns its pair copies
 * (not their features).
 */
#include "kc_mes.h"
#include "kc_mpt.h"
#include "kc_plane.h"
#include "kc_ptrls.h"

struct Kc_Report;

enum Kc_MoveKind { KC_MOVE_NONE = 0, KC_MOVE_PLANAR = 1, KC_MOVE_4WAY_2WAY = 2, KC_MOVE_AXIAL = 3 };

#define KC_LOCATOR_MAX 6

// One locator of a move: its plane or line and the point pairs it consumed.
struct Kc_MoveLocator {
  Kc_Plane plane;                       // by role: a plane ...
  Kc_Line line;                         // ... or a line
  int object_count;
  Kc_ModelPoint object_mpts[KC_LOCATOR_MAX];
  Kc_Point object_points[KC_LOCATOR_MAX];
  int target_count;
  Kc_ModelPoint target_mpts[KC_LOCATOR_MAX];
  Kc_Point target_points[KC_LOCATOR_MAX];
  int floats[KC_LOCATOR_MAX];
  int fastener[KC_LOCATOR_MAX];
  double object_sizes[KC_LOCATOR_MAX];
  double target_sizes[KC_LOCATOR_MAX];
  int special_case;
  int first_pair;
  int last_pair;
};

struct Kc_AssemblyMove {
  Kc_PtrList pairs;                     // own copies of the pairs, duplicates allowed
  int kind;                             // Kc_MoveKind
  int underconstrained;
  // Owned; made by a mapping that leaves the move unmapped, null otherwise:
  // a mapped move, the most of them, carries no message record.
  Kc_Message *reason;
  Kc_MoveLocator locators[3];           // in role order of the kind
  Kc_Point two_way_point;               // 4Way-2Way only
};

// Copies of the given pairs (kept in their order); the given list stays the
// caller's. On failure the move handed back so far must still be freed.
int kc_assem_create(Kc_AssemblyMove **out, const Kc_PtrList *pairs);
// Planar, else Axial, else 4Way-2Way; a move that does not map is no failure
// (kind KC_MOVE_NONE, reason set). A mapped move's points are registered on
// their owner features.
int kc_assem_map(Kc_AssemblyMove *move);
int kc_assem_describe(const Kc_AssemblyMove *move, Kc_Report *rpt);
int kc_assem_free(Kc_AssemblyMove *move);
// Kind 0 none, 1 Planar, 2 4Way-2Way, 3 Axial; the move's reason when 0
// (null before the first mapping), else null.
int kc_assem_get_kind(const Kc_AssemblyMove *move, int *kind, const Kc_Message **reason);
// The move's own pair list (not a copy; the caller neither changes nor frees it).
int kc_assem_get_pairs(Kc_AssemblyMove *move, Kc_PtrList **pairs, int *count);
int kc_assem_is_underconstrained(const Kc_AssemblyMove *move, int *flag);
// Tolerance in degrees of the axis-normal-to-plane tests of the mappings.
int kc_assem_get_perp_axis_angle(double *degrees);
// Stored unchanged (sign kept, no limit).
int kc_assem_set_perp_axis_angle(double degrees);
// Back to 10.0.
int kc_assem_reset_perp_axis_angle(void);

// The kind reports of kc_assem_describe.
int kc_assem_describe_planar(const Kc_AssemblyMove *move, Kc_Report *rpt);
int kc_assem_describe_4way2way(const Kc_AssemblyMove *move, Kc_Report *rpt);
int kc_assem_describe_axial(const Kc_AssemblyMove *move, Kc_Report *rpt);
