#pragma once
/*
 * Kc_Part: one part of the attached process: its functional features, its
 * datums and the datum reference frames its tolerances use. Allocated with
 * kc_malloc by kc_part_build and freed with kc_part_free; owns the records
 * of its functional-feature, datum, DRF and process-feature lists and both
 * invalid tables (rows: object, owned Kc_Message).
 *
 * A part that could not be built, linked or analysed carries why: a message
 * of kc_error.msg (143, 144 or 145, token 1 the part's name) and the texts
 * of the errors its failing step posted, taken out of the error queue. A
 * part that could not be built is an empty record with its handle and name.
 */
#include "kc_handle.h"
#include "kc_plane.h"
#include "kc_ptrls.h"
#include "kc_ptrtb.h"
#include "kc_strls.h"

struct Kc_Datum;
struct Kc_Drf;
struct Kc_Feature;
struct Kc_FeaturePoint;
struct Kc_Message;
struct Kc_Report;

#define KC_PART_NAME_MAX 31

// kc_error.msg ids of a part that was not checked.
#define KC_PART_MSG_NOT_BUILT 143
#define KC_PART_MSG_NOT_LINKED 144
#define KC_PART_MSG_NOT_ANALYSED 145

struct Kc_Part {
  char name[KC_PART_NAME_MAX + 1];
  char *description;             // owned
  Kc_Handle handle;
  Kc_PtrList features;           // valid top-level functional features, owned
  Kc_PtrList all_features;       // each top-level feature then its members; not owned
  Kc_PtrList datums;             // Kc_Datum, owned
  Kc_PtrList drfs;               // Kc_Drf, owned
  Kc_PtrList process_features;   // kept empty
  Kc_PtrTable invalid_features;  // 2 columns (Kc_Feature, Kc_Message)
  Kc_PtrTable invalid_datums;    // 2 columns (Kc_Datum, Kc_Message)
  Kc_Message *failure;           // owned; null while the part was checked whole
  Kc_StrList failure_errors;     // the failing step's error texts, oldest first
};

int kc_part_build(Kc_Part **out, const Kc_Handle *handle);
int kc_part_link_model(Kc_Part *part);
int kc_part_analyze(Kc_Part *part);
int kc_part_free(Kc_Part *part);
// An empty part (handle and name only) for a part whose build failed; a
// blank name gives "element <id>".
int kc_part_new_unbuilt(const Kc_Handle *handle, const char *name, Kc_Part **out);
// Records that the part was not checked (message id), moving the errors
// queued after the first errors_before into the part. 1 only when that
// cannot be recorded (memory).
int kc_part_set_failure(Kc_Part *part, long id, int errors_before);
// failure null when the part was checked whole; errors may be null then.
int kc_part_get_failure(Kc_Part *part, Kc_Message **failure, Kc_StrList **errors);
int kc_part_describe(const Kc_Part *part, Kc_Report *rpt);
int kc_part_get_name(const Kc_Part *part, char name[KC_PART_NAME_MAX + 1]);
int kc_part_get_handle(const Kc_Part *part, Kc_Handle *handle);
int kc_part_get_functional_features(Kc_Part *part, Kc_PtrList **list, int *count);
int kc_part_get_all_features(Kc_Part *part, Kc_PtrList **list, int *count);
int kc_part_get_datums(Kc_Part *part, Kc_PtrList **list, int *count);
int kc_part_get_drfs(Kc_Part *part, Kc_PtrList **list, int *count);
int kc_part_add_datum(Kc_Part *part, Kc_Datum *datum);
// From then on the part owns the frame.
int kc_part_add_drf(Kc_Part *part, Kc_Drf *drf);
int kc_part_collect_datum_features(Kc_Part *part, Kc_PtrList *out, int *count);
int kc_part_find_datum_by_handle(Kc_Part *part, const Kc_Handle *handle, Kc_Datum **datum, int *found);
int kc_part_find_feature_pair_owner(Kc_Part *part, Kc_Feature *a, Kc_Feature *b, Kc_Feature **owner);
int kc_part_sort_features(Kc_Part *part);
int kc_part_compute_dof(Kc_Part *part);
int kc_part_print(const Kc_Part *part);
int kc_part_describe_header(const Kc_Part *part, Kc_Report *rpt);
int kc_part_get_description(const Kc_Part *part, char **text);
int kc_part_get_process_features(Kc_Part *part, Kc_PtrList **list, int *count);
int kc_part_get_invalid_features(Kc_Part *part, Kc_PtrTable **table, int *rows);
int kc_part_get_invalid_datums(Kc_Part *part, Kc_PtrTable **table, int *rows);
// Appends every DRF whose assembly move has kind 0 (nothing could be mapped).
int kc_part_collect_unmapped_drfs(Kc_Part *part, Kc_PtrList *out, int *count);
// The virtual plane of the first DRF level that holds the datum.
int kc_part_find_datum_plane(Kc_Part *part, Kc_Datum *datum, Kc_Plane *plane, int *found);
// First of all features (members included) whose handle equals, in both ids.
int kc_part_find_feature_by_handle(Kc_Part *part, const Kc_Handle *handle, Kc_Feature **feature, int *found);
int kc_part_find_feature_point_by_handle(Kc_Part *part, const Kc_Handle *handle, Kc_FeaturePoint **point,
                                         int *found);
// Exact, case-sensitive name over the core's parts.
int kc_part_find_by_name(Kc_Part **part, const char *name, int *found);
// The first part of the core's list whose handle equals the given one.
int kc_part_find_by_handle(const Kc_Handle *handle, Kc_Part **part, int *found);
