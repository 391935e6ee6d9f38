#pragma once
/*
 * Kc_Tolerance: one tolerance callout of a feature (two records for a
 * composite Surface Profile: upper segment, then lower segment, whose handle
 * carries the element id negated and whose name, when it has one, ends in
 * "L").
 *
 * Allocated by kc_tol_build, released by kc_tol_free; held in the tolerance
 * list of its owning feature. The kind selects which kind part is meaningful
 * (geometric kc_gdtol.h, size kc_size.h, plus/minus kc_pmtol.h). DRFs are
 * owned by the part; the tolerance only refers to them.
 */
#include <string>

#include "kc_dof.h"
#include "kc_handle.h"
#include "kc_mod.h"
#include "kc_point.h"

struct Kc_Datum;
struct Kc_Drf;
struct Kc_Feature;
struct Kc_Message;
struct Kc_PtrList;
struct Kc_Report;

#define KC_TOL_NAME_MAX 31
#define KC_STANDARD_MODIFIER_COUNT 17

enum Kc_TolKind { KC_TOLKIND_NONE = 0, KC_TOLKIND_GEOMETRIC = 1, KC_TOLKIND_SIZE = 2, KC_TOLKIND_PLUSMINUS = 3 };

enum Kc_TolType {
  KC_TT_UNKNOWN = 0,
  KC_TT_ANGULARITY = 1,
  KC_TT_CIRCULARITY = 2,
  KC_TT_CIRCULAR_RUNOUT = 3,
  KC_TT_CONCENTRICITY = 4,
  KC_TT_CYLINDRICITY = 5,
  KC_TT_FLATNESS = 6,
  KC_TT_LINE_PROFILE = 7,
  KC_TT_PARALLELISM = 8,
  KC_TT_PERPENDICULARITY = 9,
  KC_TT_POSITION = 10,
  KC_TT_STRAIGHTNESS = 11,
  KC_TT_SURFACE_PROFILE = 12,
  KC_TT_TOTAL_RUNOUT = 13,
  KC_TT_SYMMETRY = 14,
  // 15 is not used
  KC_TT_SIZE = 16,
  KC_TT_PM_ANGLE = 17,
  KC_TT_PM_LOCATION = 18,
  KC_TT_PM_GAGE = 19
};

enum Kc_ControlLevel { KC_CONTROL_NONE = 0, KC_CONTROL_EXPLICIT = 1, KC_CONTROL_IMPLIED = 2 };

// The drafting-standard mode, process-wide; selects every rule runner.
enum Kc_Standard { KC_STANDARD_ANSI82 = 0, KC_STANDARD_ANSI94 = 1, KC_STANDARD_ISO = 2 };

// Zone shape of a geometric segment.
enum Kc_ZoneShape { KC_ZONE_NONE = 0, KC_ZONE_DIAMETRAL = 1, KC_ZONE_NON_DIAMETRAL = 2, KC_ZONE_SPHERICAL = 3 };

// One segment (upper or lower) of a geometric tolerance.
struct Kc_GdTolSegment {
  double size_callout;
  double size_stat;          // scaled like the callout when the statistics source is 1
  int shape;                 // Kc_ZoneShape
  Kc_Modifier modifier;
  int has_direction;
  Kc_Vector direction;       // meaningful only when has_direction
  int has_refinement;
  double refinement_rate;
  int has_projected;
  double projected_distance;
  int unequal;
  double unequal_low_callout;
  double unequal_high_callout;
  double unequal_low_stat;
  double unequal_high_stat;
  Kc_Drf *drf;               // built at link; owned by the part
  // 1: the host gives the segment no datum references and drf is the frame
  // built on the toleranced feature itself. That frame serves the segment's
  // motions and zone; the rules and the report take the segment as having
  // no DRF, as the document holds it.
  int drf_on_feature;
};

struct Kc_GdTolPart {
  int composite;             // upper and lower segment in this record
  int profile_pair;          // both records of a composite Surface Profile
  int lower_segment;         // the second record of a composite Surface Profile
  int straightness_axis;     // Straightness: 1 derived axis or centre plane, 0 surface elements
  Kc_GdTolSegment upper;
  Kc_GdTolSegment lower;
  int standard_modifiers[KC_STANDARD_MODIFIER_COUNT];
};

struct Kc_SizeTolPart {
  int relative;              // 1: limits are offsets from the nominal size
  double low;
  double high;
  int has_nominal;
  double nominal;
  int has_direction;
  Kc_Vector direction;
  Kc_Point point;
};

struct Kc_PmTolPart {
  double nominal;
  double total_callout;
  double abs_low_callout;
  double abs_high_callout;
  double rel_low_callout;
  double rel_high_callout;
  double total_stat;
  double abs_low_stat;
  double abs_high_stat;
  double rel_low_stat;
  double rel_high_stat;
  int has_direction;
  Kc_Vector direction;
  Kc_Datum *measured_from;   // first primary datum of the measured-from DRF
  Kc_Drf *drf;               // measured-from DRF, owned by the part
  double gage_size;          // (+/-) Gage only
};

struct Kc_Tolerance {
  char name[KC_TOL_NAME_MAX + 1];
  char *description;         // owned
  Kc_Handle handle;
  int kind;                  // Kc_TolKind
  int type;                  // Kc_TolType
  Kc_DofMask controlled_dof; // set at preparation
  int use_callout;           // 1 after the build
  int stats_source;          // 0 default, 1 statistical scalar
  int stats_count;
  double *stats_values;      // owned; entry 0 the statistical scalar
  int location;              // Kc_ControlLevel
  int orientation_callout;
  int orientation_stat;
  int size;
  int form;
  int surface;
  int thin_callout;
  int thin_stat;
  Kc_Feature *feature;       // owning feature, not owned
  Kc_GdTolPart geo;          // kind 1
  Kc_SizeTolPart sz;         // kind 2
  Kc_PmTolPart pm;           // kind 3
};

// Record.
int kc_tol_build(Kc_Tolerance **first, Kc_Tolerance **second, int *count, const Kc_Handle *handle,
                 Kc_Feature *feature);
int kc_tol_free(Kc_Tolerance *tol);
int kc_tol_describe(const Kc_Tolerance *tol, Kc_Report *rpt);
int kc_tol_link(Kc_Tolerance *tol, int *valid, Kc_Message **message);
int kc_tol_prepare(Kc_Tolerance *tol);
// Both thin flags from the zone against the feature's extent (patterns and
// the complex feature: thin as soon as one member is).
int kc_tol_compute_thin_flags(Kc_Tolerance *tol, Kc_Feature *feature);
int kc_tol_print(const Kc_Tolerance *tol);
// The describe frame the three kinds share: underlined header and indent,
// statistics line, then controls line, DOF and the indent restored.
int kc_tol_describe_begin(const Kc_Tolerance *tol, Kc_Report *rpt, int *saved_indent);
int kc_tol_describe_stats(const Kc_Tolerance *tol, Kc_Report *rpt);
int kc_tol_describe_end(const Kc_Tolerance *tol, Kc_Report *rpt, int saved_indent);
// "Type: Angularity" ... "Type: Plus/Minus Gage"; null for a type without a module.
const char *kc_tol_type_describe_line(int type);

// Queries.
int kc_tol_get_name(const Kc_Tolerance *tol, char name[KC_TOL_NAME_MAX + 1]);
// What the report and the messages call the tolerance: its name, or, for a
// tolerance without one (every tolerance made in a sheet), its kind and
// feature ("Position of Vent Hole"), as the process tree shows it under its
// feature; the lower record of a composite Surface Profile says so.
int kc_tol_get_label(const Kc_Tolerance *tol, std::string *label);
// A new kc_error.msg message with token 1 the tolerance's label and, when
// given, token 2 (error 11 when no memory).
int kc_tol_new_message(long id, const Kc_Tolerance *tol, const char *token2, Kc_Message **out);
int kc_tol_get_description(const Kc_Tolerance *tol, char **text);
int kc_tol_get_handle(const Kc_Tolerance *tol, Kc_Handle *handle);
int kc_tol_get_kind(const Kc_Tolerance *tol, int *kind);
int kc_tol_get_type(const Kc_Tolerance *tol, int *type);
int kc_tol_get_type_name(const Kc_Tolerance *tol, char name[KC_TOL_NAME_MAX + 1]);
int kc_tol_get_feature(const Kc_Tolerance *tol, Kc_Feature **feature);
int kc_tol_get_dof_mask(const Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_tol_get_dof_by_type(Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_tol_get_drf(const Kc_Tolerance *tol, Kc_Drf **drf, int *has);
int kc_tol_get_stats(const Kc_Tolerance *tol, int *source, int *count, double **values);
int kc_tol_get_thin_flag(const Kc_Tolerance *tol, int *flag);
int kc_tol_get_surface_flag(const Kc_Tolerance *tol, int *flag);
int kc_tol_is_statistical(const Kc_Tolerance *tol, int *flag);
// Zone by kind (geometric upper size, size range, plus/minus total); kind 0: error 5.
int kc_tol_get_zone_callout(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone);
int kc_tol_get_zone_statistical(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone);
// The zone plus |LMC - MMC| of the feature's size tolerance for a geometric
// zone at MMC or LMC on a feature of size.
int kc_tol_get_size_bounds(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone);
int kc_tol_get_size_bounds_callout(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone);
int kc_tol_get_size_bounds_stat(const Kc_Tolerance *tol, Kc_Feature *feature, double *zone);
int kc_tol_get_total_zone(const Kc_Tolerance *tol, Kc_Feature *feature, double *total);
int kc_tol_classify(Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size, int *surface);
int kc_tol_get_controls(const Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                        int *surface, int *thin);
int kc_tol_get_controls_ansi(const Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                             int *surface, int *thin);
int kc_tol_get_controls_iso(const Kc_Tolerance *tol, int *location, int *orientation, int *form, int *size,
                            int *surface, int *thin);
int kc_tol_get_category_text(const Kc_Tolerance *tol, char text[32]);
struct Kc_Line;
// Geometric: the zone direction; plus/minus: its limits' direction; size: none.
int kc_tol_get_zone_direction(const Kc_Tolerance *tol, Kc_Feature *feature, Kc_Vector *direction, int *has);
// Relative zone limits; asymmetric 1 when |low + high| exceeds the zero epsilon.
int kc_tol_get_limits(const Kc_Tolerance *tol, Kc_Feature *feature, double *low, double *high, int *asymmetric);
int kc_tol_is_composite_position(const Kc_Tolerance *tol, int *res);
// First valid tolerance over the core's parts and all their features.
int kc_tol_find_by_handle(Kc_Tolerance **out, const Kc_Handle *handle, int *found);
int kc_tol_find_by_name(Kc_Tolerance **out, const char *name, int *found);
// 1 when the DRF leaves rotation about its Z free but locates in X or Y and
// the feature's axis (or a subfeature's) is parallel to, not on, the DRF's Z.
int kc_tol_drf_controls_rotation(const Kc_Tolerance *tol, int *flag, Kc_Line *axis);
int kc_tol_collect_datum_features(Kc_Tolerance *tol, Kc_PtrList *list, int *count);
// 1 when both have a DRF and are one record, or their DRFs are equal, or one
// DRF's references lead the other's.
int kc_tol_drfs_related(const Kc_Tolerance *a, const Kc_Tolerance *b, int *related);
// Zone class of the tolerance on the feature (a pattern stands for its first
// member): 0 none, 1 along one direction (given), 2 in the plane of the first
// two frame axes, 3 in space, 4 around a profile; axis_flags mark the frame
// axes X, Y, Z the zone spans. All outputs start at 0.
int kc_tol_get_zone_class(Kc_Tolerance *tol, Kc_Feature *feature, int *zone_class, Kc_Vector *direction,
                          int axis_flags[3]);
// The short form for patterns: orientation-controlled planar, axial and
// elongated-hole members 2, general surfaces 4, else 0.
int kc_tol_get_zone_class_pattern(Kc_Tolerance *tol, Kc_Feature *feature, int *zone_class, Kc_Vector *direction,
                                  int axis_flags[3]);
int kc_tol_use_callout_values(Kc_Tolerance *tol);
int kc_tol_use_statistical_values(Kc_Tolerance *tol);

// Rule dispatch by the standard in force, then by characteristic.
int kc_tol_run_rules(Kc_Tolerance *tol, int *fired);
int kc_tol_run_rules_ansi82(Kc_Tolerance *tol, int *fired);
int kc_tol_run_rules_ansi94(Kc_Tolerance *tol, int *fired);
int kc_tol_run_rules_iso(Kc_Tolerance *tol, int *fired);

// Process-wide settings of the module.
int kc_tol_get_standard(int *mode);
int kc_tol_set_standard(int mode);
// "ANSI82"/"GDT82" 0, "ANSI94"/"GDT94" 1, "ISO"/"GDTISO" 2 (any case); another name leaves the mode.
int kc_tol_set_standard_by_name(const char *name);
int kc_tol_reset_standard(void);
int kc_tol_get_ort_control_angle(double *degrees);
// Stores |degrees|, 90.0 when that is 90 or more.
int kc_tol_set_ort_control_angle(double degrees);
int kc_tol_reset_ort_control_angle(void);
