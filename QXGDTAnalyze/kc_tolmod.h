#pragma once
/*
 * The tolerance modules, one per characteristic: classification (location,
 * orientation, form, size as Kc_ControlLevel, and the surface flag), the
 * degrees of freedom the tolerance controls, and one rule runner per
 * drafting standard. A runner starts its count at 0, pushes the message of
 * every fired check (id = rule number of "kc_rules.msg") onto the message
 * queue and counts it. The size module (16) is in kc_size.h.
 */
#include "kc_dof.h"
#include "kc_point.h"

struct Kc_Tolerance;

int kc_angul_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_angul_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_angul_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_angul_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_angul_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_circl_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_circl_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_circl_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_circl_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_circl_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_crrun_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_crrun_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_crrun_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_crrun_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_crrun_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_concn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_concn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_concn_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_concn_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_concn_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_cylin_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_cylin_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_cylin_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_cylin_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_cylin_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_flatn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_flatn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_flatn_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_flatn_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_flatn_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_lnprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_lnprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_lnprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_lnprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_lnprf_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_parll_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_parll_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_parll_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_parll_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_parll_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_perpn_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_perpn_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_perpn_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_perpn_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_perpn_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_posit_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_posit_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_posit_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_posit_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_posit_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_strgt_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_strgt_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_strgt_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_strgt_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_strgt_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_sfprf_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_sfprf_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_sfprf_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_sfprf_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_sfprf_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_totro_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_totro_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_totro_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_totro_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_totro_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_symtr_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_symtr_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_symtr_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_symtr_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_symtr_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_pmang_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_pmang_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_pmang_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_pmang_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_pmang_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_pmloc_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_pmloc_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_pmloc_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_pmloc_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_pmloc_run_rules_iso(Kc_Tolerance *tol, int *fired);

int kc_pmgag_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_pmgag_get_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_pmgag_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_pmgag_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_pmgag_run_rules_iso(Kc_Tolerance *tol, int *fired);

// Zone direction of a non-diametral zone (shape 2), from the owning feature.
int kc_angul_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);
int kc_parll_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);
int kc_perpn_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);
int kc_posit_prepare_zone(Kc_Tolerance *tol, Kc_Vector *direction, int *has_direction);

// Nominal of the controlled dimension and the direction its limits act along.
int kc_pmang_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);
int kc_pmloc_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);
int kc_pmgag_get_zone_geometry(Kc_Tolerance *tol, double *nominal, Kc_Vector *direction, int *has_direction);

int kc_strgt_applies_to_axis(const Kc_Tolerance *tol, int *res);
int kc_pmgag_get_gage_size(const Kc_Tolerance *tol, double *size);

/*
 * Rule running shared by every module. A rule takes the tolerance, the
 * runner's message record and its fired flag; it sets fired to 0, and on
 * firing to 1 after initialising the message (id = rule number, the rules
 * catalogue as file) and setting its tokens. It returns 1 only when a query
 * it calls fails; that query has posted the error.
 */
struct Kc_Datum;
struct Kc_Drf;
struct Kc_Feature;
struct Kc_GdTolSegment;
struct Kc_Message;
struct Kc_PtrList;

typedef int (*Kc_TolRule)(Kc_Tolerance *tol, Kc_Message *message, int *fired);

// Runs the rules in the given order; every fired rule's message is pushed
// onto the message queue and counted. 1 at the first failing rule or push,
// count then holds the messages pushed so far (they stay queued).
int kc_tolmod_run_rules(Kc_Tolerance *tol, const Kc_TolRule *rules, int rule_count, int *count);
// Initialises message as rule `id` of the rules catalogue, tokens empty.
int kc_tolmod_fire(Kc_Message *message, long id);
// fired = condition (0 or 1); when set, the message is initialised as rule id.
int kc_tolmod_decide(int condition, Kc_Message *message, long id, int *fired);

// Segment conditions read by the rules of several modules.
// The segment's DRF as the rules see it: the one its datum references make;
// null without one, also when a frame was built on the toleranced feature.
Kc_Drf *kc_tolmod_seg_drf(const Kc_GdTolSegment *seg);
// res 1: the segment has a DRF and some datum at any level or among the others.
int kc_tolmod_seg_has_datums(const Kc_GdTolSegment *seg, int *res);
// res 1: the callout or the statistical zone size is below minus the zero epsilon.
int kc_tolmod_seg_negative_size(const Kc_GdTolSegment *seg, int *res);
// res 1: one datum occurs more than once among all datums of the segment's DRF.
int kc_tolmod_seg_repeated_datum(const Kc_GdTolSegment *seg, int *res);
// res 1: level 2 (secondary) or 3 (tertiary) of the segment's DRF is unresolved or redundant.
int kc_tolmod_seg_level_unusable(const Kc_GdTolSegment *seg, int level, int *res);
// res 1: some datum of the DRF not made by datum targets is established by
// (has among its collected features) one of the given features.
int kc_tolmod_features_establish_datum(const Kc_Drf *drf, const Kc_PtrList *features, int *res);
// The segment's DRF datum counts; all 0 without a DRF.
int kc_tolmod_seg_counts(const Kc_GdTolSegment *seg, int *primary, int *secondary, int *tertiary, int *other);
// The DRF's datum counts; all 0 for a null DRF.
int kc_tolmod_drf_counts(const Kc_Drf *drf, int *primary, int *secondary, int *tertiary, int *other);
// res 1: one datum record occurs twice among all datums of the DRF (null: 0).
int kc_tolmod_drf_repeated_datum(const Kc_Drf *drf, int *res);

/*
 * Rules of one shape in Angularity, Parallelism and Perpendicularity, by the
 * rule id each module gives them. They read the upper segment only; those
 * about the DRF do not fire without one. Same protocol as a module's rule.
 */
// No datums at the upper segment (fires without a DRF too).
int kc_tolmod_rule_no_datums(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A tertiary datum while the secondary or the primary level is empty.
int kc_tolmod_rule_tertiary_gap(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A datum beyond the tertiary level.
int kc_tolmod_rule_other_datums(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// One datum more than once among all datums of the DRF.
int kc_tolmod_rule_repeated_datum(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A datum reference at RFS.
int kc_tolmod_rule_datum_rfs(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The primary virtual geometry is neither an axis nor a plane.
int kc_tolmod_rule_primary_not_axis_plane(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The secondary (level 2) or tertiary (level 3) level is unresolved or redundant.
int kc_tolmod_rule_level_unusable(Kc_Tolerance *tol, int level, Kc_Message *message, long id, int *fired);
// Negative upper zone size.
int kc_tolmod_rule_negative_size(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The upper segment's own modifier is RFS.
int kc_tolmod_rule_rfs(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// Refinement on the upper segment, or on the lower one of a composite frame.
int kc_tolmod_rule_refinement(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A composite frame without any refinement.
int kc_tolmod_rule_composite_unrefined(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A diametral zone on a feature that is neither axial (types 2 to 7) nor an
// axial pattern (13, 14).
int kc_tolmod_rule_diametral_not_axial(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// The toleranced feature establishes a datum of its own DRF (datums by
// targets passed over).
int kc_tolmod_rule_self_datum(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A member of the toleranced feature establishes such a datum.
int kc_tolmod_rule_member_datum(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A modifier on a Plane, Tapered Hole, Tapered Pin, Complex Hole or Complex Pin.
int kc_tolmod_rule_modifier_on_surface(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
// A projected zone on a Plane, Slot or Tab.
int kc_tolmod_rule_projected_planar(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);

// Type families of the orientation rules.
int kc_tolmod_is_axial_type(int type);          // 2 to 7
int kc_tolmod_is_axial_pattern_type(int type);  // 13, 14
int kc_tolmod_is_planar_type(int type);         // 1, 8, 9

// Classification of an orientation tolerance: orientation explicit, and form
// implied on a Plane.
int kc_tolmod_orient_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                              int *surface);
// Rotations an orientation zone controls in the feature's frame: about X and Y
// for a diametral zone, about the axes across the zone direction (carried
// within 20 degrees) for a non-diametral one; nothing otherwise.
int kc_tolmod_orient_dof_mask(Kc_Tolerance *tol, Kc_DofMask *mask);

// Degree-of-freedom tests of the datum levels against the tolerance's stored
// controlled mask T, in the toleranced feature's frame. Both need T to have a
// flag and the upper segment a DRF, else res 0.
// res 1: the primary level's mask (its free motions carried within 20
// degrees) constrains none of T (of T's rotations when rotations_only).
int kc_tolmod_dof_primary_unused(Kc_Tolerance *tol, int rotations_only, int *res);
// res 1 (at least one primary and one secondary datum): with the primary's
// carried mask removed from T, the secondary's carried mask constrains none
// of what is left (of its rotations when rotations_only). Masks are carried
// within `angle` degrees.
int kc_tolmod_dof_secondary_unused(Kc_Tolerance *tol, double angle, int rotations_only, int *res);
// The level tests against another mask of the feature's degrees of freedom
// in place of T (the profile rules pass the feature's own mask); a base
// without a flag gives res 0.
int kc_tolmod_dof_primary_unused_of(Kc_Tolerance *tol, const Kc_DofMask *base, int rotations_only, int *res);
int kc_tolmod_dof_secondary_unused_of(Kc_Tolerance *tol, const Kc_DofMask *base, double angle, int rotations_only,
                                      int *res);
int kc_tolmod_dof_tertiary_unused_of(Kc_Tolerance *tol, const Kc_DofMask *base, double angle, int rotations_only,
                                     int skip_axis_plane, int *res);

// Feature-type and datum-feature conditions; a rule that uses one sets token
// 1 to the datum's name where its table says so.
// Conditions on one datum feature of a datum reference, by the reference's modifier.
enum Kc_DatumFeatureTest {
  KC_DFT_MODIFIED_NOT_SIZE = 1,     // a modifier, and the feature is not a feature of size
  KC_DFT_MATERIAL_NO_SIZE_TOL = 2,  // MMC or LMC, a feature of size without a size tolerance
  KC_DFT_RFS_SIZE = 3,              // RFS, and a feature of size
  KC_DFT_NONE_SIZE = 4              // no modifier, and a feature of size
};
// The first datum reference of the DRF (primary, secondary, tertiary, each
// in stored order) whose datum is made by datum features and one of whose
// datum features meets the test; *datum null when none does.
int kc_tolmod_find_datum_reference(Kc_Drf *drf, int test, Kc_Datum **datum);
// res 1: some datum of the DRF has a label kc_datum_check_label rejects (null: 0).
int kc_tolmod_drf_bad_label(const Kc_Drf *drf, int *res);
// res 1: the characteristic does not apply to the toleranced feature's type.
int kc_tolmod_not_applicable(Kc_Tolerance *tol, int *res);
// res 1: the toleranced feature is a feature of size whose tolerance is at
// MMC or LMC (upper segment) and that has no size tolerance.
int kc_tolmod_material_without_size_tol(Kc_Tolerance *tol, int *res);

// Rules of one shape in several modules (the upper segment's DRF).
int kc_tolmod_rule_datum_feature(Kc_Tolerance *tol, int test, Kc_Message *message, long id, int *fired);
int kc_tolmod_rule_bad_label(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
int kc_tolmod_rule_not_applicable(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);
int kc_tolmod_rule_material_without_size_tol(Kc_Tolerance *tol, Kc_Message *message, long id, int *fired);

// The toleranced feature's orientation against the upper DRF's primary
// datum (a plane or an axis). judged 0 when the primary is neither or the
// feature is not planar (1, 8, 9), axial (2 to 7) or an axial pattern (13,
// 14, by its first member); else parallel and perpendicular within the
// angle epsilon.
int kc_tolmod_primary_relation(Kc_Tolerance *tol, int *judged, int *parallel, int *perpendicular);
// The feature the zone of an orientation or location tolerance is built on:
// the first member of a pattern of one of the given types, else the feature.
int kc_tolmod_zone_feature(Kc_Feature *f, const int *pattern_types, int type_count, Kc_Feature **out);
// Rules 8651, 9651, 7651: the given zone direction and the one the module
// derives are not parallel.
int kc_tolmod_rule_direction_disagrees(Kc_Tolerance *tol, int (*prepare)(Kc_Tolerance *, Kc_Vector *, int *),
                                       Kc_Message *message, long id, int *fired);
// has 1 and the normal of the feature's plane when it has one (Plane, Slot,
// Tab, Elongated Hole).
int kc_tolmod_plane_direction(Kc_Feature *f, Kc_Vector *direction, int *has);

// Datum-simulation conditions of one DRF (null: res 0).
// res 1: the primary contacts lie on one line (or coincide).
int kc_tolmod_drf_primary_contacts_degenerate(Kc_Drf *drf, int *res);
// res 1: on a primary plane, all secondary contacts coincide.
int kc_tolmod_drf_secondary_contacts_degenerate(Kc_Drf *drf, int *res);
// res 1: level 1..3 is a plane established by more target contacts than it
// takes (3, 2, 1).
int kc_tolmod_drf_too_many_targets(Kc_Drf *drf, int level, int *res);
// res 1 (at least one datum at each level): with the primary's and the
// secondary's carried masks removed from T (the secondary's with both Rz
// flags when primary and secondary are parallel axes apart), the tertiary's
// carried mask constrains none of what is left (of its rotations when
// rotations_only). skip_axis_plane: res 0 when primary and secondary are a
// plane and an axis normal to it.
int kc_tolmod_dof_tertiary_unused(Kc_Tolerance *tol, double angle, int rotations_only, int skip_axis_plane,
                                  int *res);
