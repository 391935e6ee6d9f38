#pragma once
/*
 * Functional features (record kind 100 of Kc_Feature, kc_feat.h): build from
 * the host, preparation, validity, tolerance removal, describe, rules and the
 * analysis queries.
 *
 * kc_fncft_init sets up a record in place (record kind 100, empty lists and
 * table, frame world, nothing owned yet); kc_fncft_free releases everything
 * the record owns and the record itself (it must come from kc_malloc).
 * Lists handed out are the record's own.
 */
#include "kc_feat.h"

struct Kc_Drf;
struct Kc_IntList;
struct Kc_Message;
struct Kc_Tolerance;

// Record.
int kc_fncft_init(Kc_Feature *f, const Kc_Handle *handle, Kc_Part *part, Kc_Feature *parent);
// New record from kc_malloc, initialised (error 11 when no memory).
int kc_fncft_alloc(Kc_Feature **out, const Kc_Handle *handle, Kc_Part *part, Kc_Feature *parent);
int kc_fncft_free(Kc_Feature *f);

// Build, preparation, validity.
int kc_fncft_build(Kc_Feature **out, const Kc_Handle *handle, Kc_Part *part, Kc_Feature *parent);
int kc_fncft_prepare(Kc_Feature *f);
int kc_fncft_build_modeling_points(Kc_Feature *f, Kc_ModelPointList *list);
// On invalid: valid 0 and *message a new record (kc_error.msg 100 or 101).
int kc_fncft_validate(Kc_Feature *f, int *valid, Kc_Message **message);

// Output.
int kc_fncft_print(const Kc_Feature *f);
int kc_fncft_print_full(const Kc_Feature *f);
int kc_fncft_describe(const Kc_Feature *f, Kc_Report *rpt);
int kc_fncft_describe_full(const Kc_Feature *f, Kc_Report *rpt);

// Lists and fields.
int kc_fncft_get_tolerances(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_fncft_get_applied_tols(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_fncft_get_ref_datum_features(Kc_Feature *f, Kc_PtrList **list, int *count);
int kc_fncft_get_invalid_tols(Kc_Feature *f, Kc_PtrTable **table, int *rows);
int kc_fncft_get_part(const Kc_Feature *f, Kc_Part **part);
int kc_fncft_get_dof_incomplete(const Kc_Feature *f, int *flag);
int kc_fncft_set_dof_incomplete(Kc_Feature *f, int flag);
int kc_fncft_remove_tolerance(Kc_Feature *f, Kc_Tolerance *tol);
// Remove, then the row (tol, message); the feature then owns both.
int kc_fncft_invalidate_tolerance(Kc_Feature *f, Kc_Tolerance *tol, Kc_Message *message);

// Functional-feature rules 20000 to 20150 in id order.
int kc_fncft_run_rules(Kc_Feature *f, int *fired);
// Each sets fired 0, or 1 with the message initialised to its id of kc_rules.msg.
int kc_fncft_rule_20000(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20010(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20011(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20020(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20030(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20040(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20050(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20060(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20061(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20070(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20071(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20080(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20090(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20095(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20100(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20110(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20111(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20120(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20121(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20122(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20130(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20140(Kc_Feature *f, Kc_Message *message, int *fired);
int kc_fncft_rule_20150(Kc_Feature *f, Kc_Message *message, int *fired);

// Analysis queries.
int kc_fncft_sort_features(Kc_PtrList *features);
int kc_fncft_get_datums_of_feature(Kc_Feature *f, Kc_PtrList *list, int *count);
int kc_fncft_find_size_tol(Kc_Feature *f, Kc_Tolerance **tol, int *found);
int kc_fncft_has_thin_tolerance(Kc_Feature *f, int *found);
int kc_fncft_get_primary_frame(Kc_Feature *f, Kc_RefFrame *frame, int *found);
int kc_fncft_get_dof_base(Kc_Feature *f, Kc_DofMask *mask, int *size_or_pattern, int *second);
int kc_fncft_get_tol_dof(Kc_Feature *f, Kc_Tolerance *tol, Kc_DofMask *mask);
int kc_fncft_get_free_dof(Kc_Feature *f, Kc_Tolerance *tol, Kc_DofMask *mask);
// Characteristic 0..19 (Kc_TolType); outside: error 5.
int kc_fncft_tol_applies(Kc_Feature *f, int characteristic, int *applies);
int kc_fncft_applicable_tol_types(Kc_Feature *f, Kc_IntList *list, int *count);
int kc_fncft_references_feature(Kc_Feature *a, Kc_Feature *b, int *found);
int kc_fncft_references_step(Kc_Feature *a, Kc_Feature *b, int *found, Kc_PtrList *path, int *count);
int kc_fncft_references_members(Kc_Feature *a, Kc_Feature *b, int *found);
int kc_fncft_precedes_drf_lead(Kc_Feature *f, Kc_Drf *drf, int *res);
int kc_fncft_find_by_handle(Kc_Feature **out, const Kc_Handle *handle, int *found);
int kc_fncft_find_by_name(Kc_Feature **out, const char *name, int *found);
