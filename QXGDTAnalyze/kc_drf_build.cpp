// Construction of the datum reference frames of tolerances from the host's
// datum references, with sharing of equal frames within a part.
#include <cstring>
#include <new>
#include <string>

#include "kc_core.h"
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_gdtol.h"
#include "kc_hwrap.h"
#include "kc_line.h"
#include "kc_mes.h"
#include "kc_part.h"
#include "kc_point.h"
#include "kc_tol.h"
#include "kc_vec.h"

// Turns the datum references that the host gives for a tolerance into frames that the part keeps,
// one per segment. Each builder creates an empty frame, fills its levels with datums, modifiers
// and host geometry, then passes it to Finish, which names, validates and computes it and either
// swaps it for an equal frame of the part or adds it. A nonzero return means failure; a tolerance
// that merely cannot have its frame returns through valid 0 and a message. Until Finish reports
// the frame as added, the builder owns it and has to free it on failure.
#define KC_DRF_POST(code) kc_errqu_post((code), "kc_drf", __LINE__, "")
// Leaves the enclosing function with no cleanup, so it suits only places where nothing is held or
// someone else releases it. Code that holds an unattached frame or datum tests each call and frees
// explicitly.
#define CK(x)        \
  do {               \
    if (x) return 1; \
  } while (0)

namespace {

int Count(const Kc_PtrList *l) {
  int n = 0;
  kc_ptrls_get_count(l, &n);
  return n;
}

// The level's host-supplied mask, kind and geometry.
int ApplyHostLevel(Kc_DrfLevel *l, int present, const Kc_DofMask &mask, int kind, const double *v) {
  if (present) l->mask = mask;
  l->kind = kind;
  l->geometry_given = 0;
  if (kind == KC_VG_POINT) {
    l->geometry_given = 1;
    return kc_point_set(&l->point, v[0], v[1], v[2]);
  }
  if (kind == KC_VG_AXIS) {
    // An axis arrives as two points, v[3] to v[5] being the second point and not a direction; for
    // a plane the same three values are the normal.
    const Kc_Point a{v[0], v[1], v[2]}, b{v[3], v[4], v[5]};
    l->geometry_given = 1;
    return kc_line_from_points(&l->line, &a, &b);
  }
  if (kind == KC_VG_PLANE) {
    const Kc_Point a{v[0], v[1], v[2]};
    Kc_Vector n;
    l->geometry_given = 1;
    CK(kc_vec_set(&n, v[3], v[4], v[5]));
    return kc_plane_set(&l->plane, &a, &n);
  }
  return 0;
}

// A count of 0 leaves the pointer as it is, which keeps the rule that an empty level has null
// modifiers. Running out of memory is posted here, so callers only pass the failure on.
int AllocModifiers(Kc_Modifier **mods, int n) {
  if (n == 0) return 0;
  *mods = static_cast<Kc_Modifier *>(kc_malloc(sizeof(Kc_Modifier) * n));
  if (!*mods) {
    KC_DRF_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  std::memset(*mods, 0, sizeof(Kc_Modifier) * n);
  return 0;
}

// Name, validate, compute, then share an equal frame of the part or add this one.
int Finish(Kc_Drf **drf, Kc_Tolerance *tol, Kc_Part *part, int *valid, Kc_Message **message, int *added) {
  *added = 0;
  Kc_Drf *d = *drf;
  CK(kc_drf_build_name(d, &d->name));
  CK(kc_drf_validate(d, tol, valid, message));
  if (!*valid) {
    kc_drf_free(d);
    *drf = nullptr;
    return 0;
  }
  // Computing has to precede the search, since equality also covers masks and virtual geometry.
  CK(kc_drf_compute(d));
  Kc_PtrList *drfs = nullptr;
  int n = 0;
  CK(kc_part_get_drfs(part, &drfs, &n));
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    CK(kc_ptrls_get(drfs, i, &p));
    int equal = 0;
    CK(kc_drf_is_equal(static_cast<Kc_Drf *>(p), d, &equal));
    if (equal) {
      // The duplicate goes and the caller receives the part's own frame, so several tolerances can
      // point to one frame and none of them may free it.
      kc_drf_free(d);
      *drf = static_cast<Kc_Drf *>(p);
      return 0;
    }
  }
  CK(kc_part_add_drf(part, d));
  *added = 1;
  return 0;
}

using HostDrf = int (*)(const Kc_Handle *, int *, Kc_Handle **, int **, Kc_Modifier **, int[3], Kc_DofMask[3], int[3],
                        double[3][KC_HWRAP_LEVEL_VALUES]);

// Holds the arrays a host read allocates and releases them on every way out, a failed read
// included. Pass it by reference only: a copy would free the same arrays twice.
struct HostRefs {
  int count = 0;
  Kc_Handle *datums = nullptr;
  int *levels = nullptr;
  Kc_Modifier *modifiers = nullptr;
  int present[3] = {0, 0, 0};
  Kc_DofMask masks[3] = {};
  int kinds[3] = {0, 0, 0};
  double values[3][KC_HWRAP_LEVEL_VALUES] = {};
  int Read(HostDrf read, const Kc_Handle *h) {
    return read(h, &count, &datums, &levels, &modifiers, present, masks, kinds, values);
  }
  ~HostRefs() {
    // The datum and level arrays come from the host wrapper and go back through its own free
    // function; the modifiers use the general one.
    kc_hwrap_free(datums);
    kc_hwrap_free(levels);
    kc_free(modifiers);
  }
};

// Works in two passes: the first counts the references per level so that each modifier array gets
// its exact size, the second adds datums and modifiers side by side.
int FillAndFinish(Kc_Drf **out, const HostRefs &refs, Kc_Tolerance *tol, Kc_Part *part, int *valid,
                  Kc_Message **message) {
  *out = nullptr;
  Kc_Drf *d = nullptr;
  if (kc_drf_create(&d, tol, part)) {
    kc_drf_free(d);
    return 1;
  }
  Kc_DrfLevel *levels[3] = {&d->primary, &d->secondary, &d->tertiary};
  int counts[4] = {0, 0, 0, 0};
  for (int i = 0; i < refs.count; ++i) {
    const int lv = refs.levels[i];
    // Slots 0 to 2 are the three levels; any other level number falls into slot 3, the datums
    // referenced at no level. Levels 1, 1, 2, 0 give counts 2, 1, 0, 1.
    ++counts[lv >= 1 && lv <= 3 ? lv - 1 : 3];
  }
  int fail = 0;
  for (int k = 0; k < 3 && !fail; ++k) fail = AllocModifiers(&levels[k]->modifiers, counts[k]);
  if (!fail) fail = AllocModifiers(&d->other_modifiers, counts[3]);
  int next[4] = {0, 0, 0, 0};
  for (int i = 0; i < refs.count && !fail; ++i) {
    Kc_Datum *datum = nullptr;
    int found = 0;
    if ((fail = kc_part_find_datum_by_handle(part, &refs.datums[i], &datum, &found))) break;
    // A reference to a datum the part does not have makes the tolerance invalid, not the build a
    // failure: the half-filled frame is dropped, *out stays null and message 120 carries the
    // datum's name.
    if (!found) {
      kc_drf_free(d);
      char name[KC_HWRAP_NAME_MAX + 1] = "";
      if (kc_hwrap_get_datum_name(&refs.datums[i], name)) return 1;
      *valid = 0;
      return kc_tol_new_message(120, tol, name, message);
    }
    const int lv = refs.levels[i];
    const int slot = lv >= 1 && lv <= 3 ? lv - 1 : 3;
    Kc_PtrList *list = slot < 3 ? &levels[slot]->datums : &d->other_datums;
    Kc_Modifier *mods = slot < 3 ? levels[slot]->modifiers : d->other_modifiers;
    if ((fail = kc_ptrls_add(list, datum))) break;
    // next[slot] advances once per datum added to that slot's list, so entry i of the modifiers
    // belongs to datum i of the list.
    mods[next[slot]++] = refs.modifiers[i];
  }
  for (int k = 0; k < 3 && !fail; ++k)
    fail = ApplyHostLevel(levels[k], refs.present[k], refs.masks[k], refs.kinds[k], refs.values[k]);
  if (fail) {
    kc_drf_free(d);
    return 1;
  }
  *out = d;
  int added = 0;
  if (Finish(out, tol, part, valid, message, &added)) {
    // A frame that was not added still belongs to this function; one the part has taken must not
    // be freed here.
    if (*out && !added) kc_drf_free(*out);
    *out = nullptr;
    return 1;
  }
  return 0;
}

bool IsLowerRecord(const Kc_Tolerance *tol) { return tol->geo.profile_pair && tol->geo.lower_segment; }

// Message of a tolerance whose datum references the host could not give.
constexpr long kMsgReferencesUnread = 125;
// Message of a frame whose primary level is empty.
constexpr long kMsgNoPrimary = 122;

// The host failed to give the datum references: the tolerance is set aside
// with message 125, whose token 2 holds what the read posted; those errors
// leave the queue. Memory running out is no such validity result: then
// every error stays queued and the builder fails.
int Unread(const Kc_Tolerance *tol, int before, int *valid, Kc_Message **message) {
  int n = 0;
  kc_errqu_get_count(&n);
  Kc_Error *all = n > 0 ? static_cast<Kc_Error *>(kc_malloc(sizeof(Kc_Error) * static_cast<size_t>(n))) : nullptr;
  if (n > 0 && !all) {
    KC_DRF_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  int got = 0;
  // The whole queue is emptied to reach the newest entries. Indexes from before upward are taken
  // as the errors of the failed read, which relies on pops giving the oldest first.
  for (int i = 0; i < n; ++i) kc_errqu_pop(&all[i], &got);
  bool no_memory = false;
  for (int i = before; i < n; ++i) no_memory = no_memory || all[i].message.id == KC_ERR_NO_MEMORY;
  // Without memory the causes are not gathered: that would take more.
  std::string causes;
  bool ran_out = false;
  try {
    for (int i = before; i < n && !no_memory; ++i) {
      char summary[KC_MES_TEXT_MAX + 1] = "";
      kc_err_get_summary(&all[i], summary);
      if (!causes.empty()) causes += "; ";
      causes += summary;
    }
  } catch (const std::bad_alloc &) {
    ran_out = true;
  }
  // With before 2 and n 5, entries 2 to 4 are joined with "; " into the message and entries 0 and
  // 1 go back. If memory ran out, all 5 go back.
  const int keep = no_memory || ran_out ? n : before;
  for (int i = 0; i < keep; ++i) kc_errqu_push(&all[i]);
  kc_free(all);
  if (ran_out) KC_DRF_POST(KC_ERR_NO_MEMORY);
  if (no_memory || ran_out) return 1;
  *valid = 0;
  return kc_tol_new_message(kMsgReferencesUnread, tol, causes.c_str(), message);
}

// Reads the segment's references and builds its frame; none: a frame on
// the feature for a Position tolerance, no frame otherwise.
int Segment(Kc_Drf **out, HostDrf read, const Kc_Handle *h, int lower, Kc_Tolerance *tol, Kc_Part *part, int *valid,
            Kc_Message **message) {
  HostRefs refs;
  int before = 0;
  // Taken ahead of the read so that Unread can tell its errors from those already queued.
  kc_errqu_get_count(&before);
  if (refs.Read(read, h)) return Unread(tol, before, valid, message);
  *valid = 1;
  if (refs.count > 0) return FillAndFinish(out, refs, tol, part, valid, message);
  int type = 0;
  CK(kc_tol_get_type(tol, &type));
  if (type != KC_TT_POSITION) return 0;
  CK(kc_drf_build_on_feature(out, tol, lower, part, valid, message));
  (lower ? tol->geo.lower : tol->geo.upper).drf_on_feature = *valid && *out;
  return 0;
}

}  // namespace

int kc_drf_build_for_tol(Kc_Drf **upper, Kc_Drf **lower, Kc_Tolerance *tol, Kc_Part *part, int *valid,
                         Kc_Message **message) {
  *upper = *lower = nullptr;
  *valid = 0;
  *message = nullptr;
  Kc_Handle h = tol->handle;
  int composite = 0;
  CK(kc_gdtol_is_composite(tol, &composite));
  // A lower record has no upper segment of its own to read. Its single frame is built through the
  // lower path and then handed out as *upper, with *lower null.
  const bool lower_record = IsLowerRecord(tol);
  if (!lower_record) {
    CK(Segment(upper, kc_hwrap_get_tolerance_drf, &h, 0, tol, part, valid, message));
    // An invalid upper segment ends the build before the lower one is read.
    if (!*valid) return 0;
  }
  if (!composite && !lower_record) {
    *valid = 1;
    return 0;
  }
  // h is a local copy, so the sign change (-52 becomes 52) reaches the host call but not the
  // tolerance's own handle.
  if (lower_record) h.element_id = -h.element_id;  // the host's own tolerance element
  CK(Segment(lower, kc_hwrap_get_lower_drf, &h, 1, tol, part, valid, message));
  // *upper may already hold a frame here although valid is 0; that frame belongs to the part.
  if (!*valid) return 0;
  if (lower_record) {
    *upper = *lower;
    *lower = nullptr;
  }
  *valid = 1;
  return 0;
}

// Builds a frame whose only datum, at the primary level, is the toleranced feature itself, with
// the modifier of the chosen segment.
int kc_drf_build_on_feature(Kc_Drf **out, Kc_Tolerance *tol, int lower_segment, Kc_Part *part, int *valid,
                            Kc_Message **message) {
  *out = nullptr;
  *valid = 0;
  *message = nullptr;
  Kc_Drf *d = nullptr;
  if (kc_drf_create(&d, tol, part)) {
    kc_drf_free(d);
    return 1;
  }
  Kc_Feature *F = nullptr;
  if (kc_tol_get_feature(tol, &F)) {
    kc_drf_free(d);
    return 1;
  }
  Kc_PtrList *datums = nullptr;
  int n = 0;
  // made is set only when a datum is created here and marks who must free it; datum may equally
  // point to one of the part's own.
  Kc_Datum *datum = nullptr, *made = nullptr;
  if (kc_part_get_datums(part, &datums, &n)) {
    kc_drf_free(d);
    return 1;
  }
  for (int i = 0; i < n && !datum; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(datums, i, &p)) {
      kc_drf_free(d);
      return 1;
    }
    Kc_Datum *c = static_cast<Kc_Datum *>(p);
    void *only = nullptr;
    // Only a datum made of exactly this one feature is reused. One that combines it with others
    // would describe a different reference.
    if (c->kind == KC_DATUM_FEATURES && Count(&c->features) == 1 && kc_ptrls_get(&c->features, 0, &only) == 0 &&
        only == F)
      datum = c;
  }
  if (!datum) {
    if (kc_datum_create_from_feature(&made, F, part)) {
      kc_drf_free(d);
      if (made) kc_datum_free(made);
      return 1;
    }
    datum = made;
  }
  Kc_Modifier mod{KC_MOD_NONE};
  int fail = AllocModifiers(&d->primary.modifiers, 1);
  if (!fail) fail = kc_ptrls_add(&d->primary.datums, datum);
  if (!fail) fail = lower_segment ? kc_gdtol_get_lower_modifier(tol, &mod) : kc_gdtol_get_upper_modifier(tol, &mod);
  if (fail) {
    // The frame does not own its datums, so a datum made here needs its own free.
    kc_drf_free(d);
    if (made) kc_datum_free(made);
    return 1;
  }
  // Written only after the failure check, as the array may be null before it.
  d->primary.modifiers[0] = mod;
  *out = d;
  int added = 0;
  if (Finish(out, tol, part, valid, message, &added)) {
    if (*out && !added) kc_drf_free(*out);
    *out = nullptr;
    if (made) kc_datum_free(made);
    return 1;
  }
  if (made) {
    // The made datum stays only with a frame the part keeps that refers to it.
    if (added) return kc_part_add_datum(part, made);
    // Reached when the frame was invalid or an equal one was shared, so nothing the part keeps
    // refers to the made datum.
    kc_datum_free(made);
  }
  return 0;
}

// Builds a frame with one datum at the primary level; the other levels stay as created. valid is 0
// from the start, so the early returns with a message need not set it.
int kc_drf_build_for_pmtol(Kc_Drf **out, Kc_Tolerance *tol, Kc_Part *part, int *valid, Kc_Message **message) {
  *out = nullptr;
  *valid = 0;
  Kc_Drf *d = nullptr;
  if (kc_drf_create(&d, tol, part)) {
    kc_drf_free(d);
    return 1;
  }
  Kc_Handle ref{};
  int present = 0, kind = 0;
  Kc_DofMask mask{0};
  double values[KC_HWRAP_LEVEL_VALUES] = {};
  Kc_Datum *datum = nullptr;
  int found = 0;
  int before = 0;
  kc_errqu_get_count(&before);
  if (kc_hwrap_get_pm_drf(&tol->handle, &ref, &present, &mask, &kind, values)) {
    // The empty frame is released first, since Unread knows nothing of it and its result is
    // returned directly.
    kc_drf_free(d);
    return Unread(tol, before, valid, message);
  }
  // A measured-from frame without a primary datum names no datum to look for.
  if (ref.element_id == 0) {
    kc_drf_free(d);
    return kc_tol_new_message(kMsgNoPrimary, tol, nullptr, message);
  }
  if (kc_part_find_datum_by_handle(part, &ref, &datum, &found)) {
    kc_drf_free(d);
    return 1;
  }
  if (!found) {
    kc_drf_free(d);
    char name[KC_HWRAP_NAME_MAX + 1] = "";
    if (kc_hwrap_get_datum_name(&ref, name)) return 1;
    return kc_tol_new_message(120, tol, name, message);
  }
  int fail = AllocModifiers(&d->primary.modifiers, 1);
  if (!fail) fail = kc_ptrls_add(&d->primary.datums, datum);
  if (!fail) fail = kc_mod_set(&d->primary.modifiers[0], KC_MOD_NONE);
  if (!fail) fail = ApplyHostLevel(&d->primary, present, mask, kind, values);
  if (fail) {
    kc_drf_free(d);
    return 1;
  }
  *out = d;
  int added = 0;
  if (Finish(out, tol, part, valid, message, &added)) {
    if (*out && !added) kc_drf_free(*out);
    *out = nullptr;
    return 1;
  }
  return 0;
}
