#pragma once
/*
 * Kc_Drf: the datum reference frame of one tolerance segment: three levels,
 * each with its datums, per-datum modifiers, masks, feature pairs and
 * virtual geometry, and the datums referenced at no level.
 *
 * Owned by its part (kc_part_add_drf; freed with kc_drf_free). The frame
 * owns its name, modifier arrays, move, datum lists (not the datums), pair
 * lists with their pairs and fixture features. Datums compare by identity.
 */
#include "kc_dof.h"
#include "kc_mod.h"
#include "kc_plane.h"
#include "kc_ptrls.h"
#include "kc_reffr.h"

struct Kc_AssemblyMove;
struct Kc_Feature;
struct Kc_Message;
struct Kc_Part;
struct Kc_Report;
struct Kc_Tolerance;

enum Kc_VirtualGeometry {
  KC_VG_NONE = 0,
  KC_VG_POINT = 1,
  KC_VG_AXIS = 2,
  KC_VG_AXIS_PATTERN = 3,
  KC_VG_PLANE = 4,
  KC_VG_VBLOCK = 5,
  KC_VG_OTHER = 6
};

struct Kc_DrfLevel {
  Kc_PtrList datums;        // Kc_Datum, duplicates allowed, not owned
  Kc_Modifier *modifiers;   // one per datum, same order; owned; null when empty
  Kc_DofMask masked_dof;    // geometry_dof AND mask
  Kc_DofMask mask;          // what the level may constrain (all after creation)
  Kc_DofMask geometry_dof;  // what the level's virtual geometry constrains
  Kc_PtrList pairs;         // Kc_FeaturePair, owned with their fixture features
  int geometry_given;       // the host supplied the virtual geometry
  int kind;                 // Kc_VirtualGeometry
  Kc_Point point;           // kind 1
  Kc_Line line;             // kinds 2, 3, 5 (first line)
  Kc_Plane plane;           // kind 4
  Kc_Line line2;            // kinds 3, 5 (second line)
  int unresolved;           // secondary and tertiary only
  int redundant;            // secondary and tertiary only
};

struct Kc_Drf {
  char *name;               // owned; null until named
  Kc_DofMask dof;           // OR of the levels' masked_dof
  Kc_DofMask unmasked_dof;  // OR of the levels' geometry_dof
  Kc_RefFrame frame;
  Kc_AssemblyMove *move;    // owned; null until computed
  Kc_DrfLevel primary;
  Kc_DrfLevel secondary;
  Kc_DrfLevel tertiary;
  Kc_PtrList other_datums;  // Kc_Datum, not owned
  Kc_Modifier *other_modifiers;  // owned; null when empty
  Kc_Part *part;            // not owned
};

// Construction for tolerances. valid 0 with a new message (kc_error.msg 120,
// 121, 122, ...) when the tolerance cannot have its frame; that is no failure.
int kc_drf_build_for_tol(Kc_Drf **upper, Kc_Drf **lower, Kc_Tolerance *tol, Kc_Part *part, int *valid,
                         Kc_Message **message);
int kc_drf_build_on_feature(Kc_Drf **out, Kc_Tolerance *tol, int lower_segment, Kc_Part *part, int *valid,
                            Kc_Message **message);
int kc_drf_build_for_pmtol(Kc_Drf **out, Kc_Tolerance *tol, Kc_Part *part, int *valid, Kc_Message **message);

// Queries.
int kc_drf_get_primary(Kc_Drf *drf, Kc_PtrList **datums, Kc_Modifier **modifiers, int *count);
int kc_drf_get_secondary(Kc_Drf *drf, Kc_PtrList **datums, Kc_Modifier **modifiers, int *count);
int kc_drf_get_tertiary(Kc_Drf *drf, Kc_PtrList **datums, Kc_Modifier **modifiers, int *count);
int kc_drf_get_counts(const Kc_Drf *drf, int *primary, int *secondary, int *tertiary, int *other);
int kc_drf_collect_datums(Kc_Drf *drf, Kc_PtrList *list, int *count);
int kc_drf_get_name(const Kc_Drf *drf, char **name);
int kc_drf_get_dof(const Kc_Drf *drf, Kc_DofMask *mask, Kc_RefFrame *frame);
int kc_drf_get_frame(const Kc_Drf *drf, Kc_RefFrame *frame);
// Level 1..3; another level: error 1.
int kc_drf_get_virtual_geometry(const Kc_Drf *drf, int level, int *kind, Kc_Point *point, Kc_Line *line,
                                Kc_Plane *plane);
int kc_drf_is_subset(Kc_Drf *a, Kc_Drf *b, int *res);

// Analysis, run by the part for each of its frames, sizing first.
int kc_drf_size_fixtures(Kc_Drf *drf);
int kc_drf_map_assembly(Kc_Drf *drf);

int kc_drf_describe(const Kc_Drf *drf, Kc_Report *rpt);
int kc_drf_free(Kc_Drf *drf);

// Record: a new empty frame of the part (the tolerance is not read).
int kc_drf_create(Kc_Drf **out, Kc_Tolerance *tol, Kc_Part *part);
// "[A|B(M)|C]": a new heap string of at most 80 characters.
int kc_drf_build_name(const Kc_Drf *drf, char **name);
// Same datums and modifiers per level (any order), masks and virtual geometry.
int kc_drf_is_equal(Kc_Drf *a, Kc_Drf *b, int *equal);
int kc_drf_get_dof_full(const Kc_Drf *drf, Kc_DofMask *dof, Kc_DofMask *unmasked, Kc_RefFrame *frame);
int kc_drf_get_move(const Kc_Drf *drf, Kc_AssemblyMove **move);
int kc_drf_get_part(const Kc_Drf *drf, Kc_Part **part);
int kc_drf_get_other(Kc_Drf *drf, Kc_PtrList **datums, Kc_Modifier **modifiers, int *count);
int kc_drf_get_primary_pairs(Kc_Drf *drf, Kc_PtrList **pairs, int *count);
int kc_drf_get_secondary_pairs(Kc_Drf *drf, Kc_PtrList **pairs, int *count);
int kc_drf_get_tertiary_pairs(Kc_Drf *drf, Kc_PtrList **pairs, int *count);
// The level's masked_dof and the frame.
int kc_drf_get_primary_dof(const Kc_Drf *drf, Kc_DofMask *masked, Kc_RefFrame *frame);
int kc_drf_get_secondary_dof(const Kc_Drf *drf, Kc_DofMask *masked, Kc_RefFrame *frame);
int kc_drf_get_tertiary_dof(const Kc_Drf *drf, Kc_DofMask *masked, Kc_RefFrame *frame);
// geometry_dof, mask, masked_dof and the frame.
int kc_drf_get_primary_masks(const Kc_Drf *drf, Kc_DofMask *geometry, Kc_DofMask *mask, Kc_DofMask *masked,
                             Kc_RefFrame *frame);
int kc_drf_get_secondary_masks(const Kc_Drf *drf, Kc_DofMask *geometry, Kc_DofMask *mask, Kc_DofMask *masked,
                               Kc_RefFrame *frame);
int kc_drf_get_tertiary_masks(const Kc_Drf *drf, Kc_DofMask *geometry, Kc_DofMask *mask, Kc_DofMask *masked,
                              Kc_RefFrame *frame);
// unresolved, redundant.
int kc_drf_get_secondary_extra(const Kc_Drf *drf, int *unresolved, int *redundant);
int kc_drf_get_tertiary_extra(const Kc_Drf *drf, int *unresolved, int *redundant);

// Datum simulation and frame computation (kc_drf_sim.cpp).
struct Kc_Point;
int kc_drf_build_fixture_pairs(Kc_Drf *drf, Kc_PtrList *datums, Kc_Modifier *modifiers, int plane_given,
                               const Kc_Plane *plane, Kc_PtrList *pairs);
// lines[0] is the first line, lines[1] the second (axis pattern, V-block).
int kc_drf_classify_pairs(Kc_Drf *drf, Kc_PtrList *pairs, int *kind, Kc_Point *point, Kc_Line lines[2],
                          Kc_Plane *plane);
// valid 0 with a new message (122 no primary datum, 121 no usable primary).
int kc_drf_validate(Kc_Drf *drf, Kc_Tolerance *tol, int *valid, Kc_Message **message);
int kc_drf_compute(Kc_Drf *drf);
int kc_drf_test_primary_contacts(Kc_Drf *drf, int *res);
int kc_drf_test_secondary_contacts(Kc_Drf *drf, int *res);
int kc_drf_count_level_targets(Kc_Drf *drf, int level, int *count);
int kc_drf_axes_parallel(Kc_Drf *drf, int *res);
int kc_drf_axis_plane_pair(Kc_Drf *drf, int *res, Kc_Line *axis);

// Frame handlers (kc_drf_frame.cpp): the one chosen by the three levels'
// kinds sets frame, masks and redundant flags. No handler runs for a
// primary of kind 0, 5 or 6. A level whose geometry gives no usable
// direction is marked unresolved instead of failing the frame.
int kc_drf_run_frame_handler(Kc_Drf *drf);
int kc_drf_frame_pt(Kc_Drf *drf);
int kc_drf_frame_pt_pt(Kc_Drf *drf);
int kc_drf_frame_pt_pt_pt(Kc_Drf *drf);
int kc_drf_frame_pt_pt_ax(Kc_Drf *drf);
int kc_drf_frame_pt_pt_pl(Kc_Drf *drf);
int kc_drf_frame_pt_ax(Kc_Drf *drf);
int kc_drf_frame_pt_ax_pt(Kc_Drf *drf);
int kc_drf_frame_pt_ax_ax(Kc_Drf *drf);
int kc_drf_frame_pt_ax_pl(Kc_Drf *drf);
int kc_drf_frame_pt_pl(Kc_Drf *drf);
int kc_drf_frame_pt_pl_pt(Kc_Drf *drf);
int kc_drf_frame_pt_pl_ax(Kc_Drf *drf);
int kc_drf_frame_pt_pl_pl(Kc_Drf *drf);
int kc_drf_frame_ax(Kc_Drf *drf);
int kc_drf_frame_ax_pt(Kc_Drf *drf);
int kc_drf_frame_ax_pt_pt(Kc_Drf *drf);
int kc_drf_frame_ax_pt_ax(Kc_Drf *drf);
int kc_drf_frame_ax_pt_pl(Kc_Drf *drf);
int kc_drf_frame_ax_ax(Kc_Drf *drf);
int kc_drf_frame_ax_ax_pt(Kc_Drf *drf);
int kc_drf_frame_ax_ax_ax(Kc_Drf *drf);
int kc_drf_frame_ax_ax_pl(Kc_Drf *drf);
int kc_drf_frame_ax_pl(Kc_Drf *drf);
int kc_drf_frame_ax_pl_pt(Kc_Drf *drf);
int kc_drf_frame_ax_pl_ax(Kc_Drf *drf);
int kc_drf_frame_ax_pl_pl(Kc_Drf *drf);
int kc_drf_frame_pl(Kc_Drf *drf);
int kc_drf_frame_pl_pt(Kc_Drf *drf);
int kc_drf_frame_pl_pt_pt(Kc_Drf *drf);
int kc_drf_frame_pl_pt_ax(Kc_Drf *drf);
int kc_drf_frame_pl_pt_pl(Kc_Drf *drf);
int kc_drf_frame_pl_ax(Kc_Drf *drf);
int kc_drf_frame_pl_ax_pt(Kc_Drf *drf);
int kc_drf_frame_pl_ax_ax(Kc_Drf *drf);
int kc_drf_frame_pl_ax_pl(Kc_Drf *drf);
int kc_drf_frame_pl_pl(Kc_Drf *drf);
int kc_drf_frame_pl_pl_pt(Kc_Drf *drf);
int kc_drf_frame_pl_pl_ax(Kc_Drf *drf);
int kc_drf_frame_pl_pl_pl(Kc_Drf *drf);
int kc_drf_frame_pl_vb(Kc_Drf *drf);
