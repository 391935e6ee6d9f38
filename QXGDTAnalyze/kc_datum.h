#pragma once
/*
 * Kc_Datum: a datum of a part, represented by datum features (kind 1) or by
 * datum targets (kind 2). Allocated with kc_malloc, owned by its part; owns
 * its datum targets; the feature lists only refer.
 */
#include "kc_handle.h"
#include "kc_ptrls.h"

struct Kc_Feature;
struct Kc_Message;
struct Kc_Part;
struct Kc_Report;

#define KC_DATUM_NAME_MAX 31

enum Kc_DatumKind { KC_DATUM_OTHER = 0, KC_DATUM_FEATURES = 1, KC_DATUM_TARGETS = 2 };

struct Kc_Datum {
  char name[KC_DATUM_NAME_MAX + 1];  // the label
  Kc_Handle handle;                  // {0, 0} for a datum made from a feature
  int kind;                          // Kc_DatumKind
  Kc_PtrList features;               // kind 1: Kc_Feature, no duplicates, not owned
  Kc_PtrList targets;                // kind 2: Kc_DatumTarget, no duplicates, owned
  Kc_PtrList collected;              // Kc_Feature establishing the datum, not owned
  Kc_Part *part;                     // owning part
};

int kc_datum_build(Kc_Datum **out, const Kc_Handle *handle, Kc_Part *part);
int kc_datum_create_from_feature(Kc_Datum **out, Kc_Feature *feature, Kc_Part *part);
int kc_datum_free(Kc_Datum *datum);
int kc_datum_describe(const Kc_Datum *datum, Kc_Report *rpt);
int kc_datum_print(const Kc_Datum *datum);
// valid 0 with a new message of kc_error.msg (110, 111, 112, or a target's
// 115 to 117), token 1 the datum's or target's name; that is no failure.
int kc_datum_link(Kc_Datum *datum, int *valid, Kc_Message **message);
// A new kc_error.msg message with token 1 = name (error 11 when no memory).
int kc_datum_new_message(long id, const char *name, Kc_Message **out);
// valid 1: not blank, upper-case letters only, none of I, O, Q.
int kc_datum_check_label(const char *label, int *valid);
int kc_datum_get_name(const Kc_Datum *datum, char name[KC_DATUM_NAME_MAX + 1]);
int kc_datum_get_handle(const Kc_Datum *datum, Kc_Handle *handle);
int kc_datum_get_kind(const Kc_Datum *datum, int *kind);
int kc_datum_get_datum_features(Kc_Datum *datum, Kc_PtrList **list, int *count);
int kc_datum_get_targets(Kc_Datum *datum, Kc_PtrList **list, int *count);
int kc_datum_get_features(Kc_Datum *datum, Kc_PtrList **list, int *count);
int kc_datum_collect_features(Kc_Datum *datum);
int kc_datum_get_part(const Kc_Datum *datum, Kc_Part **part);
// First datum of the core's parts whose name equals the text exactly.
int kc_datum_find_by_name(Kc_Datum **out, const char *name, int *found);
struct Kc_DatumTarget;
int kc_datum_noop(Kc_DatumTarget *target);
