#pragma once
/*
 * Kc_Feature: the engine's record of one feature: a functional feature of a
 * part (record kind 100, module kc_fncft) or a fixture feature that simulates
 * a datum (record kind 102, module kc_fixft). This module, kc_feat, is the
 * layer everything else uses to read a feature of either kind: generic
 * accessors, type names and families, dispatch by record kind, the
 * recogniser chain and the per-type frame, DOF and extent dispatch.
 *
 * Ownership: a functional feature is allocated by kc_fncft_build (or
 * kc_fncft_alloc) and owned by its part, or by its parent when it is a
 * pattern member; it owns its texts, surfaces, feature points, subfeatures,
 * own tolerances, the invalid-tolerance rows and its lists. The members,
 * applied tolerances and referenced datum features lists only refer. A
 * fixture feature owns the same kinds of things and refers to its basis.
 */
#include "kc_dof.h"
#include "kc_handle.h"
#include "kc_mptls.h"
#include "kc_ptrls.h"
#include "kc_ptrtb.h"
#include "kc_reffr.h"

struct Kc_Surface;

struct Kc_Part;
struct Kc_Report;

#define KC_FEATURE_NAME_MAX 31

enum Kc_FeatureRecordKind { KC_FEAT_FUNCTIONAL = 100, KC_FEAT_FIXTURE = 102 };

enum Kc_FeatureType {
  KC_FT_NONE = 0,
  KC_FT_PLANE = 1,
  KC_FT_HOLE = 2,
  KC_FT_PIN = 3,
  KC_FT_TAPERED_HOLE = 4,
  KC_FT_TAPERED_PIN = 5,
  KC_FT_COMPLEX_HOLE = 6,
  KC_FT_COMPLEX_PIN = 7,
  KC_FT_SLOT = 8,
  KC_FT_TAB = 9,
  // 10 is not used
  KC_FT_BALL = 11,
  KC_FT_SOCKET = 12,
  KC_FT_COAXIAL_PATTERN = 13,
  KC_FT_PARALLEL_AXIAL_PATTERN = 14,
  KC_FT_SPOKE_PATTERN = 15,
  KC_FT_PARALLEL_PLANE_PATTERN = 16,
  KC_FT_PERP_PLANE_PATTERN = 17,
  KC_FT_ELONGATED_HOLE = 18,
  KC_FT_ELONGATED_HOLE_PATTERN = 19,
  KC_FT_COMPLEX = 20,
  KC_FT_GENERAL_SURFACE = 21
};

struct Kc_Feature {
  char name[KC_FEATURE_NAME_MAX + 1];  // host name, at most 31 characters
  char *description;                   // owned heap text (may be null)
  Kc_Handle handle;                    // host element; {0, 0} for engine-made
  int record_kind;                     // Kc_FeatureRecordKind
  int type;                            // Kc_FeatureType, set by the recogniser chain
  char *kind_name;                     // owned host kind text ("Pin", "Pattern", ...)
  Kc_RefFrame frame;                   // local frame (preparation)
  Kc_DofMask dof;                      // motions the feature can control, in frame
  double extent;                       // extent size; 0.0 for patterns and complex
  int has_mean_shift;                  // 0/1
  double mean_shift;                   // 0.0 when none
  Kc_PtrList surfaces;                 // Kc_Surface, owned
  Kc_PtrList points;                   // Kc_FeaturePoint, owned
  Kc_PtrList subfeatures;              // Kc_Feature, owned: the direct members
  Kc_PtrList members;                  // Kc_Feature, all depths, deepest first; not owned
  Kc_ModelPointList modeling_points;   // no duplicates for functional features
  Kc_Feature *parent;                  // the pattern this is a member of; null at top
  // Functional features (record kind 100):
  Kc_PtrList tolerances;               // Kc_Tolerance, own valid ones, owned
  Kc_PtrList applied_tolerances;       // own, then every ancestor's, nearest first; not owned
  Kc_PtrList ref_datum_features;       // Kc_Feature, no duplicates; not owned
  Kc_PtrTable invalid_tolerances;      // 2 columns: (Kc_Tolerance, Kc_Message), both owned
  int dof_incomplete;                  // set by the part's DOF analysis
  Kc_Part *part;                       // owning part, not owned
  // Fixture features (record kind 102):
  Kc_Feature *basis;                   // the datum feature simulated; not owned
};

// Dispatch by record kind (100 kc_fncft_*, 102 kc_fixft_*; another: error 1).
int kc_feat_print(const Kc_Feature *f);
int kc_feat_print_full(const Kc_Feature *f);
int kc_feat_describe(const Kc_Feature *f, Kc_Report *rpt);
int kc_feat_describe_full(const Kc_Feature *f, Kc_Report *rpt);
int kc_feat_free(Kc_Feature *f);

// Accessors (0; lists are the record's own).
int kc_feat_get_name(const Kc_Feature *f, char name[KC_FEATURE_NAME_MAX + 1]);
int kc_feat_get_description(const Kc_Feature *f, char **text);
int kc_feat_get_kind_name(const Kc_Feature *f, char name[KC_FEATURE_NAME_MAX + 1]);
int kc_feat_get_handle(const Kc_Feature *f, Kc_Handle *handle);
int kc_feat_get_record_kind(const Kc_Feature *f, int *kind);
int kc_feat_get_type(const Kc_Feature *f, int *type);
int kc_feat_get_frame(const Kc_Feature *f, Kc_RefFrame *frame);
int kc_feat_get_dof_mask(const Kc_Feature *f, Kc_DofMask *mask);
int kc_feat_set_dof_mask(Kc_Feature *f, const Kc_DofMask *mask);
int kc_feat_get_extent(const Kc_Feature *f, double *extent);
int kc_feat_get_mean_shift(const Kc_Feature *f, int *has, double *shift);
int kc_feat_get_surfaces(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_feat_get_feature_points(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_feat_get_subfeatures(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_feat_get_members(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_feat_get_modeling_points(Kc_Feature *f, Kc_ModelPointList **list, int *count);
// Element 0 of the subfeatures; the list's error 1 when there is none.
int kc_feat_get_first_subfeature(const Kc_Feature *f, Kc_Feature **first);
int kc_feat_get_parent(const Kc_Feature *f, Kc_Feature **parent, int *is_member);
// 1 when a is f's parent, grandparent, ...; f itself does not count.
int kc_feat_has_ancestor(const Kc_Feature *f, const Kc_Feature *a, int *found);
int kc_feat_is_pattern(const Kc_Feature *f, int *res);
int kc_feat_is_complex(const Kc_Feature *f, int *res);
int kc_feat_get_pattern_flags(const Kc_Feature *f, int *pattern, int *complex, int *either);
int kc_feat_get_type_short_name(const Kc_Feature *f, char name[KC_FEATURE_NAME_MAX + 1]);
// "Type: Plane" ... "Type: Unknown": the describe line of a type value.
const char *kc_feat_type_describe_line(int type);
// Short name of a type value ("Plane", "Irregular Hole", "Pattern", ...).
const char *kc_feat_type_short_name(int type);
int kc_feat_get_local_z(const Kc_Feature *f, Kc_Vector *z, int *has);
// Appends f's surfaces (points), then each member's, to a caller-initialised list.
int kc_feat_collect_all_surfaces(Kc_Feature *f, Kc_PtrList *list, int *count);
int kc_feat_collect_all_points(Kc_Feature *f, Kc_PtrList *list, int *count);
// No members, at least one surface, every surface of kind and each alike the first by
// same: *alike 1 and *first that surface; otherwise *alike 0.
int kc_feat_surfaces_alike(Kc_Feature *f, int kind, int (*same)(const Kc_Surface *, const Kc_Surface *, int *),
                           Kc_Surface **first, int *alike);
// Both features of size: compatible 1, same sense 1 when both internal or both external.
int kc_feat_size_relation(const Kc_Feature *a, const Kc_Feature *b, int *compatible, int *same_sense);

// Type operations (kc_feat_type.cpp: call the feature-type modules).
int kc_feat_recognize(Kc_Feature *f, int *type);
int kc_feat_get_frame_by_type(Kc_Feature *f, Kc_RefFrame *frame);
int kc_feat_get_dof_by_type(Kc_Feature *f, Kc_DofMask *mask);
int kc_feat_get_extent_by_type(Kc_Feature *f, double *extent);
// The generic DOF of types 20, 21 and types without a module, from the
// surfaces of f and its members, in f's frame (which must be set).
int kc_feat_get_generic_dof(Kc_Feature *f, Kc_DofMask *mask);
