// Datums: build from the host, link to the part's features, the label rule,
// collection of the establishing features, describe and lookups.
#include <cstdio>
#include <cstring>

#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_datum.h"
#include "kc_dtrgt.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_hwrap.h"
#include "kc_mes.h"
#include "kc_part.h"
#include "kc_rpt.h"
#include "kc_str.h"

namespace {

// Builds datums from host handles or from a single feature, ties them to features of their part
// and gives access to the result. The expected order is kc_datum_build, then kc_datum_link once
// the part's features can be found by handle, then kc_datum_collect_features, which fills the
// collected list from either representation. The kind field decides which list is in use, and
// nearly every step branches on it. A return of 1 is a failure, whereas an unusable datum is
// reported through valid and a message.
#define KC_DATUM_POST(code) kc_errqu_post((code), "kc_datum", __LINE__, "")

Kc_Datum *NewDatum(Kc_Part *part) {
  auto *d = static_cast<Kc_Datum *>(kc_malloc(sizeof(Kc_Datum)));
  if (!d) {
    KC_DATUM_POST(KC_ERR_NO_MEMORY);
    return nullptr;
  }
  // Zeroing makes the kind KC_DATUM_OTHER and marks the lists as not allocated, a state
  // kc_datum_free relies on when building stops before the target list exists.
  std::memset(d, 0, sizeof(Kc_Datum));
  d->part = part;
  return d;
}

}  // namespace

int kc_datum_new_message(long id, const char *name, Kc_Message **out) {
  *out = nullptr;
  auto *m = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!m) {
    KC_DATUM_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  char *path = nullptr;
  if (kc_core_get_error_msg_file(&path) || kc_mes_init(m, id, path) || kc_mes_set_token(m, 1, name)) {
    kc_free(m);
    return 1;
  }
  *out = m;
  return 0;
}

// The datum is stored in out before the steps that can fail, so after a return of 1 out may hold a
// half-built datum that still has to be released with kc_datum_free. Feature handles are not
// resolved here; that is left to kc_datum_link.
int kc_datum_build(Kc_Datum **out, const Kc_Handle *handle, Kc_Part *part) {
  *out = nullptr;
  Kc_Datum *d = NewDatum(part);
  if (!d) return 1;
  *out = d;
  d->handle = *handle;
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  if (kc_hwrap_get_datum_name(handle, name)) return 1;
  kc_str_ncopy(d->name, name, KC_DATUM_NAME_MAX);
  if (kc_hwrap_get_datum_kind(handle, &d->kind)) return 1;
  if (d->kind == KC_DATUM_FEATURES) {
    if (kc_ptrls_init(&d->features, 0)) return 1;
  } else if (d->kind == KC_DATUM_TARGETS) {
    if (kc_ptrls_init(&d->targets, 0)) return 1;
    int n = 0;
    Kc_Handle *targets = nullptr;
    if (kc_hwrap_get_datum_targets(handle, &n, &targets)) return 1;
    int r = 0;
    for (int i = 0; i < n && !r; ++i) {
      Kc_DatumTarget *t = nullptr;
      r = kc_dtrgt_build(&t, &targets[i], d);
      // A target that could not be added has no owner yet, so it is freed here.
      if (!r && kc_ptrls_add(&d->targets, t)) {
        kc_dtrgt_free(t);
        r = 1;
      }
    }
    // The host's array is released before r is tested, so that a failed target does not leak it.
    kc_hwrap_free(targets);
    if (r) return 1;
  }
  return kc_ptrls_init(&d->collected, 0);
}

// The handle stays zero and the feature goes straight into the list, so no lookup by handle is
// needed. The datum takes the feature's name, limited to KC_DATUM_NAME_MAX characters.
int kc_datum_create_from_feature(Kc_Datum **out, Kc_Feature *feature, Kc_Part *part) {
  *out = nullptr;
  Kc_Datum *d = NewDatum(part);
  if (!d) return 1;
  *out = d;
  d->kind = KC_DATUM_FEATURES;
  char name[KC_FEATURE_NAME_MAX + 1] = "";
  if (kc_feat_get_name(feature, name)) return 1;
  kc_str_ncopy(d->name, name, KC_DATUM_NAME_MAX);
  if (kc_ptrls_init(&d->features, 0) || kc_ptrls_add(&d->features, feature)) return 1;
  return kc_ptrls_init(&d->collected, 0);
}

int kc_datum_link(Kc_Datum *datum, int *valid, Kc_Message **message) {
  *valid = 1;
  *message = nullptr;
  long id = 0;
  if (datum->kind == KC_DATUM_FEATURES) {
    int n = 0;
    Kc_Handle *handles = nullptr;
    if (kc_hwrap_get_datum_features(&datum->handle, &n, &handles)) return 1;
    if (n <= 0) id = 111;
    int r = 0;
    // The first handle without a feature in the part ends the loop with id 110; with two handles
    // and the first unknown, the second is not looked up. Features added before the miss stay in
    // the list.
    for (int i = 0; i < n && !r && !id; ++i) {
      Kc_Feature *f = nullptr;
      int found = 0;
      r = kc_part_find_feature_by_handle(datum->part, &handles[i], &f, &found);
      if (!r && !found) id = 110;
      if (!r && found) r = kc_ptrls_add(&datum->features, f);
    }
    kc_hwrap_free(handles);
    if (r) return 1;
  } else if (datum->kind == KC_DATUM_TARGETS) {
    int n = 0;
    if (kc_ptrls_get_count(&datum->targets, &n)) return 1;
    if (n == 0) id = 111;
    for (int i = 0; i < n && !id; ++i) {
      void *t = nullptr;
      if (kc_ptrls_get(&datum->targets, i, &t) ||
          kc_dtrgt_link(static_cast<Kc_DatumTarget *>(t), valid, message))
        return 1;
      // The target has already written its own message, so the code below must not replace it with
      // one naming the datum.
      if (!*valid) return 0;
    }
  } else {
    id = 112;
  }
  if (!id) return 0;
  *valid = 0;
  return kc_datum_new_message(id, datum->name, message);
}

int kc_datum_noop(Kc_DatumTarget *) { return 0; }

int kc_datum_collect_features(Kc_Datum *datum) {
  if (datum->kind == KC_DATUM_FEATURES) return kc_ptrls_append_list(&datum->collected, &datum->features);
  if (datum->kind != KC_DATUM_TARGETS) return 0;
  int n = 0;
  if (kc_ptrls_get_count(&datum->targets, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&datum->targets, i, &p)) return 1;
    auto *t = static_cast<Kc_DatumTarget *>(p);
    kc_datum_noop(t);
    // A target without a feature contributes nothing and is no error.
    if (t->feature && kc_ptrls_add(&datum->collected, t->feature)) return 1;
  }
  return 0;
}

// The length is not limited: "AB" passes, while "AI", "A1" and "A " fail on their second
// character. A null label is invalid, not a failure.
int kc_datum_check_label(const char *label, int *valid) {
  *valid = 0;
  if (!label || kc_str_is_blank(label)) return 0;
  for (const char *c = label; *c; ++c) {
    if (*c < 'A' || *c > 'Z' || *c == 'I' || *c == 'O' || *c == 'Q') return 0;
  }
  *valid = 1;
  return 0;
}

int kc_datum_describe(const Kc_Datum *datum, Kc_Report *rpt) {
  char line[96];
  int indent = 0;
  kc_cfmt_snprintf(line, sizeof line, "Datum %s", datum->name);
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_print_underlined(rpt, line, '-') ||
      kc_rpt_set_indent(rpt, indent + 4))
    return 1;
  int r = 0;
  if (datum->kind == KC_DATUM_OTHER) {
    r = kc_rpt_print_line(rpt, "Represented by Other/Unknown");
  } else if (datum->kind == KC_DATUM_FEATURES) {
    int n = 0;
    // When printing fails, the count is not fetched and n stays 0, so the loop is skipped and r
    // carries the error.
    r = kc_rpt_print_line(rpt, "Represented by Datum Feature(s):") || kc_ptrls_get_count(&datum->features, &n);
    for (int i = 0; i < n && !r; ++i) {
      void *p = nullptr;
      r = kc_ptrls_get(&datum->features, i, &p);
      if (!r) {
        kc_cfmt_snprintf(line, sizeof line, "    %s", static_cast<Kc_Feature *>(p)->name);
        r = kc_rpt_print_line(rpt, line);
      }
    }
  } else if (datum->kind == KC_DATUM_TARGETS) {
    int n = 0;
    r = kc_rpt_print_line(rpt, "Represented by Datum Target(s):") || kc_ptrls_get_count(&datum->targets, &n);
    for (int i = 0; i < n && !r; ++i) {
      void *p = nullptr;
      r = kc_ptrls_get(&datum->targets, i, &p) || kc_dtrgt_describe(static_cast<Kc_DatumTarget *>(p), rpt);
    }
  } else {
    KC_DATUM_POST(KC_ERR_UNEXPECTED);
    r = 1;
  }
  // The indent is put back even when a line failed, because the report belongs to the caller.
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_datum_print(const Kc_Datum *datum) { return kcrpt::PrintOnConsoleAfterBlank(datum, kc_datum_describe); }

int kc_datum_free(Kc_Datum *datum) {
  if (!datum) return 0;
  // Frees the list alone; the features in it belong elsewhere. Targets, in contrast, are owned and
  // are freed one by one before their list.
  if (datum->kind == KC_DATUM_FEATURES) kc_ptrls_free(&datum->features);
  if (datum->kind == KC_DATUM_TARGETS && datum->targets.allocated) {
    int n = 0;
    kc_ptrls_get_count(&datum->targets, &n);
    for (int i = n - 1; i >= 0; --i) {
      void *p = nullptr;
      if (kc_ptrls_get(&datum->targets, i, &p) == 0) kc_dtrgt_free(static_cast<Kc_DatumTarget *>(p));
    }
    kc_ptrls_free(&datum->targets);
  }
  kc_ptrls_free(&datum->collected);
  kc_free(datum);
  return 0;
}

int kc_datum_get_name(const Kc_Datum *datum, char name[KC_DATUM_NAME_MAX + 1]) {
  kc_str_ncopy(name, datum->name, KC_DATUM_NAME_MAX);
  return 0;
}
int kc_datum_get_handle(const Kc_Datum *datum, Kc_Handle *handle) { *handle = datum->handle; return 0; }
int kc_datum_get_kind(const Kc_Datum *datum, int *kind) { *kind = datum->kind; return 0; }
int kc_datum_get_part(const Kc_Datum *datum, Kc_Part **part) { *part = datum->part; return 0; }

// Returns the collected list, which is empty until kc_datum_collect_features has run. For the
// features that directly represent the datum use kc_datum_get_datum_features, which posts an error
// for other kinds.
int kc_datum_get_features(Kc_Datum *datum, Kc_PtrList **list, int *count) {
  *list = &datum->collected;
  return kc_ptrls_get_count(&datum->collected, count);
}

int kc_datum_get_datum_features(Kc_Datum *datum, Kc_PtrList **list, int *count) {
  if (datum->kind != KC_DATUM_FEATURES) {
    KC_DATUM_POST(KC_ERR_INVALID);
    return 1;
  }
  *list = &datum->features;
  return kc_ptrls_get_count(&datum->features, count);
}

int kc_datum_get_targets(Kc_Datum *datum, Kc_PtrList **list, int *count) {
  if (datum->kind != KC_DATUM_TARGETS) {
    KC_DATUM_POST(KC_ERR_INVALID);
    return 1;
  }
  *list = &datum->targets;
  return kc_ptrls_get_count(&datum->targets, count);
}

// Searches part by part in list order. When nothing matches, out is left untouched, so callers
// must test found before using it.
int kc_datum_find_by_name(Kc_Datum **out, const char *name, int *found) {
  *found = 0;
  Kc_PtrList *parts = nullptr;
  int np = 0;
  if (kc_core_get_parts(&parts, &np)) return 1;
  for (int i = 0; i < np; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(parts, i, &p)) return 1;
    Kc_PtrList *datums = &static_cast<Kc_Part *>(p)->datums;
    int nd = 0;
    if (kc_ptrls_get_count(datums, &nd)) return 1;
    for (int j = 0; j < nd; ++j) {
      void *d = nullptr;
      if (kc_ptrls_get(datums, j, &d)) return 1;
      if (std::strcmp(static_cast<Kc_Datum *>(d)->name, name) == 0) {
        *out = static_cast<Kc_Datum *>(d);
        *found = 1;
        return 0;
      }
    }
  }
  return 0;
}
