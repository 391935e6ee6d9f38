#pragma once
/*
 * Kc_Part: one part of the attached process: its functional features, its
 * datums and the datum reference frames its tolerances use. Allocated with
 * kc_malloc by kc_part_build and freed with kc_part_free; owns the records
 * of its functional-feature, datum, DRF and process-feature lists and both
 * invalid tables (rows: object, owned Kc_Message).
 */
#include "kc_handle.h"
#include "kc_plane.h"
#include "kc_ptrls.h"
#include "kc_ptrtb.h"

struct Kc_Datum;
struct Kc_Drf;
struct Kc_Feature;
struct Kc_FeaturePoint;
struct Kc_Report;

#define KC_PART_NAME_MAX 31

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
};

int kc_part_build(Kc_Part **out, const Kc_Handle *handle);
int kc_part_link_model(Kc_Part *part);
int kc_part_analyze(Kc_Part *part);
int kc_part_free(Kc_Part *part);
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
