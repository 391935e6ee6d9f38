// Parts: build from the host, link (invalid objects to the invalid tables),
// analysis (preparation, ordering, datum-feature DOF, tolerance preparation,
// DRF sizing and mapping), describe, free and lookups.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kc_assem.h"
#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_datum.h"
#include "kc_dof.h"
#include "kc_drf.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_fncft.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_hwrap.h"
#include "kc_mes.h"
#include "kc_part.h"
#include "kc_rpt.h"
#include "kc_str.h"
#include "kc_surf.h"
#include "kc_tol.h"

namespace {

// A macro and not a function, so that __LINE__ gives the place that posts the error.
#define KC_PART_POST(code) kc_errqu_post((code), "kc_part", __LINE__, "")

// Rotations a plane of datum targets fixes, with the normal as Z.
constexpr unsigned int kTargetPlaneDof = KC_DOF_PTZ | KC_DOF_MRX | KC_DOF_PRX | KC_DOF_MRY | KC_DOF_PRY;
// Angle tolerance of the datum-feature DOF analysis, degrees.
constexpr double kDofMapAngle = 20.0;

using kcptrls::At;
using kcptrls::Count;

// A table that was never set up counts as empty. This lets kc_part_free walk the tables of a part
// whose build stopped before they were initialised.
int TableRows(const Kc_PtrTable *t) {
  int cols = 0, rows = 0;
  if (t->rows_allocated) kc_ptrtb_get_size(t, &cols, &rows);
  return rows;
}

// Each row holds two cells, the rejected object and the message saying why. Since the cells are
// untyped, features must match the table: it decides whether cell 0 is read as a feature or a
// datum.
int DescribeInvalid(Kc_Report *rpt, const Kc_PtrTable *t, const char *title, bool features) {
  char line[KC_MES_TEXT_MAX + 96];
  const int rows = TableRows(t);
  kc_cfmt_snprintf(line, sizeof line, "%s: %d identified", title, rows);
  if (kc_rpt_print_line(rpt, line)) return 1;
  for (int r = 0; r < rows; ++r) {
    void *cells[2] = {nullptr, nullptr};
    char summary[KC_MES_TEXT_MAX + 1] = "";
    if (kc_ptrtb_get_row(t, r, cells) || kc_mes_get_summary(static_cast<Kc_Message *>(cells[1]), summary)) return 1;
    const char *name = features ? static_cast<Kc_Feature *>(cells[0])->name : static_cast<Kc_Datum *>(cells[0])->name;
    kc_cfmt_snprintf(line, sizeof line, "    %s : %s", name, summary);
    if (kc_rpt_print_line(rpt, line)) return 1;
  }
  return 0;
}

// kc_error.msg ids of a feature set aside because its preparation failed:
// a surface without points to place its frame, a degenerate direction, or
// any other cause (whose errors then stay queued to say what it was).
constexpr long kMsgNoSurfaceFrame = KC_SURF_ERR_NO_FRAME;
constexpr long kMsgBadDirection = 141;
constexpr long kMsgNotPrepared = 142;

// Codes that come from degenerate input geometry. ExplainPreparationFailure reports
// kMsgBadDirection only when every new error is in this group.
bool IsDirectionError(long code) {
  switch (code) {
    case KC_ERR_ZERO_VECTOR: case KC_ERR_ZERO_RADIUS: case KC_ERR_CIRCLES_NOT_PARALLEL:
    case KC_ERR_CIRCLES_PRECONDITION: case KC_ERR_COINCIDENT_POINTS: case KC_ERR_PROJECT_PARALLEL:
    case KC_ERR_PROJECT_DEGENERATE: case KC_ERR_THREE_POINT_CIRCLE: return true;
    default: return false;
  }
}

// The text an error shows: its summary, or its code when the message file
// has no entry for it; led by the element it names (token 1) when the
// summary does not say it already ("Hole 3: Host model query failed").
// Written into the caller's buffer: it is asked for when memory may have
// run out.
constexpr size_t kErrorTextMax = 2 * KC_MES_TEXT_MAX + 32;
void ErrorText(const Kc_Error &e, char (&text)[kErrorTextMax + 1]) {
  const char *element = e.message.tokens[0];
  const char *colon = element[0] ? ": " : "";
  int exists = 0;
  // The return value is not needed: exists starts at 0, so a lookup that sets nothing falls back
  // to the error number.
  kc_mes_exists(&e.message, &exists);
  if (!exists) {
    kc_cfmt_snprintf(text, sizeof text, "%s%sError %ld", element, colon, e.message.id);
    return;
  }
  char summary[KC_MES_TEXT_MAX + 1] = "";
  kc_err_get_summary(&e, summary);
  // An empty element also takes this branch, because strstr finds an empty string in any text;
  // both pieces are empty then anyway.
  if (std::strstr(summary, element)) element = colon = "";
  kc_cfmt_snprintf(text, sizeof text, "%s%s%s", element, colon, summary);
}

// Takes every error queued after the first `before` out of the queue, in
// order, into *taken (errors[i] for i >= before); the older ones stay.
// *errors is kc_malloc'ed (null when nothing was taken), the caller frees it.
int TakeErrorsAfter(int before, Kc_Error **errors, int *total) {
  *errors = nullptr;
  *total = 0;
  int n = 0;
  kc_errqu_get_count(&n);
  // With nothing new in the queue this is a success with *errors null and *total 0, so callers'
  // loops from before to total do not run.
  if (n <= before) return 0;
  auto *all = static_cast<Kc_Error *>(kc_malloc(sizeof(Kc_Error) * static_cast<size_t>(n)));
  // Checked before anything is popped, so on failure the queue still holds all its errors,
  // followed by this one.
  if (!all) {
    KC_PART_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  int got = 0;
  // The whole queue is emptied first and the older errors are pushed back afterwards. With before
  // 2 and five errors queued, all five are popped, entries 0 and 1 return to the queue, and the
  // caller reads 2 to 4.
  for (int i = 0; i < n; ++i) kc_errqu_pop(&all[i], &got);
  int r = 0;
  for (int i = 0; i < before; ++i) r |= kc_errqu_push(&all[i]);
  *errors = all;
  *total = n;
  return r;
}

// Reads the errors posted after the first `before` ones and picks the message
// that explains them; *causes gets their texts. The errors leave the queue
// (a feature set aside is a validity result, not a failure; its message
// carries the causes). *no_memory: memory ran out, which no message explains;
// then every error stays queued.
int ExplainPreparationFailure(int before, long *id, std::string *causes, int *no_memory) {
  *no_memory = 0;
  *id = kMsgNotPrepared;
  causes->clear();
  Kc_Error *errors = nullptr;
  int n = 0;
  // Returns 0 although nothing could be explained; the caller has to test *no_memory as well as
  // the result.
  if (TakeErrorsAfter(before, &errors, &n)) {
    *no_memory = 1;
    return 0;
  }
  // A preparation that failed without posting any error starts with geometry_only false and so
  // keeps the general kMsgNotPrepared.
  bool frame = false, geometry_only = n > before;
  for (int i = before; i < n; ++i)
    if (errors[i].message.id == KC_ERR_NO_MEMORY) *no_memory = 1;
  // Without memory the causes are not gathered: that would take more.
  bool ran_out = false;
  try {
    for (int i = before; i < n && !*no_memory; ++i) {
      const long code = errors[i].message.id;
      // A missing surface frame counts as geometry and takes precedence over bad directions. A
      // frame error with a zero vector gives kMsgNoSurfaceFrame, a zero vector alone gives
      // kMsgBadDirection, and either one next to an unrelated error gives kMsgNotPrepared.
      if (code == kMsgNoSurfaceFrame) frame = true;
      else if (!IsDirectionError(code)) geometry_only = false;
      char text[kErrorTextMax + 1];
      ErrorText(errors[i], text);
      if (!causes->empty()) *causes += "; ";
      *causes += text;
    }
  } catch (const std::bad_alloc &) {
    // The exception stops here and becomes a flag, so that errors is still freed and the popped
    // entries go back into the queue.
    ran_out = true;
    *no_memory = 1;
  }
  if (geometry_only) *id = frame ? kMsgNoSurfaceFrame : kMsgBadDirection;
  int r = 0;
  if (*no_memory)
    for (int i = before; i < n; ++i) r |= kc_errqu_push(&errors[i]);
  kc_free(errors);
  // Posted after the old errors are back, so the queue keeps the order in which things went wrong.
  if (ran_out) KC_PART_POST(KC_ERR_NO_MEMORY);
  return r;
}

// A feature whose preparation failed becomes an invalid-feature row, its
// members leave the all-features list, and the part goes on without it.
int SetAsideUnprepared(Kc_Part *part, Kc_Feature *f, int errors_before) {
  long id = 0;
  int no_memory = 0;
  std::string causes;
  // Running out of memory is not a property of the feature, so it stops the analysis and the
  // feature is not marked invalid.
  if (ExplainPreparationFailure(errors_before, &id, &causes, &no_memory) || no_memory) return 1;
  Kc_Message *msg = nullptr;
  Kc_PtrList *members = nullptr;
  int nm = 0;
  if (kc_datum_new_message(id, f->name, &msg)) return 1;
  // The causes go into the message for the general id alone; the other two ids already name the
  // reason.
  if (id == kMsgNotPrepared) kc_mes_set_token(msg, 2, causes.c_str());
  void *row[2] = {f, msg};
  // Once the row is stored, the table owns f and msg, and kc_part_free releases them from there.
  // Until then msg belongs to this function.
  if (kc_ptrtb_add_row(&part->invalid_features, row)) {
    kc_free(msg);
    return 1;
  }
  // The feature must leave the valid list, or kc_part_free would free it twice, once from the list
  // and once from the invalid table.
  if (kc_ptrls_remove(&part->features, f) || kc_ptrls_remove(&part->all_features, f) ||
      kc_feat_get_members(f, &members, &nm))
    return 1;
  for (int j = 0; j < nm; ++j)
    if (kc_ptrls_remove(&part->all_features, At<Kc_Feature>(members, j))) return 1;
  return 0;
}

// Both ids have to match, as an element id alone does not tell documents apart.
bool SameHandle(const Kc_Handle &a, const Kc_Handle &b) {
  return a.document_id == b.document_id && a.element_id == b.element_id;
}

// Depth first, a feature after its subfeatures; 1 in *met when a or b was met.
int PairWalk(Kc_Feature *f, Kc_Feature *a, Kc_Feature *b, Kc_Feature **owner, int *met) {
  // Subfeatures come first, so if one of the pair contains the other, the inner one is met first
  // and the outer one becomes the owner. For a feature F with subfeature S, S is met and *owner is
  // F. For two separate features, the owner is the one that comes later in the walk.
  const int n = Count(&f->subfeatures);
  for (int i = 0; i < n && !*met; ++i)
    if (PairWalk(At<Kc_Feature>(&f->subfeatures, i), a, b, owner, met)) return 1;
  if (*met) return 0;
  if (f == a || f == b) {
    *owner = f == a ? b : a;
    *met = 1;
  }
  return 0;
}

// The feature of g that locates: g itself unless a subfeature carries the datum.
int LocatingFeature(Kc_Part *part, Kc_Feature *g, Kc_Feature **h) {
  *h = g;
  if (Count(&g->subfeatures) == 0) return 0;
  const int nd = Count(&part->datums);
  for (int i = 0; i < nd; ++i) {
    int found = 0;
    // A datum that collected g itself settles it: g locates as a whole, even if a subfeature
    // carries a datum too.
    if (kc_ptrls_find(&At<Kc_Datum>(&part->datums, i)->collected, g, &found)) return 1;
    if (found) return 0;
  }
  const int ns = Count(&g->subfeatures);
  for (int i = 0; i < ns; ++i) {
    Kc_Feature *s = At<Kc_Feature>(&g->subfeatures, i);
    Kc_PtrList datums;
    int n = 0;
    if (kc_ptrls_init(&datums, 1)) return 1;
    const int r = kc_fncft_get_datums_of_feature(s, &datums, &n);
    // Freed before r is tested, so both outcomes release the list.
    kc_ptrls_free(&datums);
    if (r) return 1;
    if (n > 0) {
      *h = s;
      return 0;
    }
  }
  return 0;
}

// Contribution of an earlier datum feature g, mapped into f's frame.
int Contribution(Kc_Part *part, Kc_Feature *g, const Kc_RefFrame *f_frame, Kc_PtrList *axis_features,
                 Kc_DofMask *out) {
  Kc_Feature *h = nullptr;
  if (LocatingFeature(part, g, &h)) return 1;
  Kc_PtrList datums;
  int nd = 0;
  if (kc_ptrls_init(&datums, 1)) return 1;
  if (kc_fncft_get_datums_of_feature(h, &datums, &nd)) {
    kc_ptrls_free(&datums);
    return 1;
  }
  // Only the first datum of the feature is used. The pointer stays valid after the list is freed,
  // because the list merely refers to datums that the part owns.
  Kc_Datum *d = nd > 0 ? At<Kc_Datum>(&datums, 0) : nullptr;
  kc_ptrls_free(&datums);
  Kc_RefFrame from;
  Kc_DofMask c;
  kc_dof_clear(&c);
  Kc_Plane plane;
  int found = 0;
  // Targets are described by the plane they form in a reference frame of the part, if one is
  // found; that plane's normal becomes Z, which is what kTargetPlaneDof assumes.
  if (d && d->kind == KC_DATUM_TARGETS && kc_part_find_datum_plane(part, d, &plane, &found)) return 1;
  if (d && d->kind == KC_DATUM_TARGETS && found) {
    kc_reffr_init(&from);
    if (kc_reffr_set_axes_z(&from, &plane.normal)) return 1;
    c.word = kTargetPlaneDof;
  } else if (d && (d->kind == KC_DATUM_FEATURES || d->kind == KC_DATUM_TARGETS)) {
    // Also reached by a target datum for which no plane was found; it is then treated like an
    // ordinary datum feature, with its own frame and mask.
    if (kc_feat_get_frame(h, &from) || kc_feat_get_dof_mask(h, &c)) return 1;
    int has_axis = 0;
    if (kc_axfet_has_axis(h, &has_axis)) return 1;
    if (has_axis) {
      const int na = Count(axis_features);
      for (int i = 0; i < na; ++i) {
        int offset = 0;
        if (kc_axfet_axes_parallel_offset(h, At<Kc_Feature>(axis_features, i), &offset)) return 1;
        if (offset) {
          // One axis leaves rotation about itself open, but a second parallel axis at a distance
          // stops it. Two parallel holes side by side thus add RZ, while two coaxial holes do not.
          c.word |= KC_DOF_RZ;
          break;
        }
      }
      // Added after the comparison, so h is compared with axes gathered earlier and not with
      // itself.
      if (kc_ptrls_add(axis_features, h)) return 1;
    }
  } else {
    KC_PART_POST(KC_ERR_UNEXPECTED);
    return 1;
  }
  Kc_DofMask sym;
  // The mask is expressed in the frame of the contributing feature and has to be carried into f's
  // frame before the caller can combine it with others.
  return kc_dof_symmetrize(&c, &sym) || kc_dof_map_free_to_frame(&sym, &from, f_frame, kDofMapAngle, out);
}

int SetMaskTree(Kc_Feature *f, const Kc_DofMask *mask) {
  // Sets the feature and its direct subfeatures; deeper levels are not visited.
  if (kc_feat_set_dof_mask(f, mask)) return 1;
  const int n = Count(&f->subfeatures);
  for (int i = 0; i < n; ++i)
    if (kc_feat_set_dof_mask(At<Kc_Feature>(&f->subfeatures, i), mask)) return 1;
  return 0;
}

// A zeroed part record; null, with the error posted, when memory runs out.
Kc_Part *NewPart() {
  auto *part = static_cast<Kc_Part *>(kc_malloc(sizeof(Kc_Part)));
  if (!part) {
    KC_PART_POST(KC_ERR_NO_MEMORY);
    return nullptr;
  }
  // The zeros matter: null pointers and cleared allocated flags are what let kc_part_free handle a
  // part that stopped at any stage of its build.
  std::memset(part, 0, sizeof(Kc_Part));
  return part;
}

}  // namespace

// The part is handed out before it is filled. After a failure *out may therefore hold a partly
// built part, which the caller must release with kc_part_free; it is null only when the record
// itself could not be allocated.
int kc_part_build(Kc_Part **out, const Kc_Handle *handle) {
  *out = nullptr;
  Kc_Part *part = NewPart();
  if (!part) return 1;
  *out = part;
  part->handle = *handle;
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  char *text = nullptr;
  if (kc_hwrap_get_part_name(handle, name)) return 1;
  kc_str_ncopy(part->name, name, KC_PART_NAME_MAX);
  if (kc_hwrap_get_part_description(handle, &text)) return 1;
  part->description = text ? kc_str_dup(text) : nullptr;
  kc_hwrap_free(text);
  // text has already been released here and is only compared with null, to tell a failed copy from
  // a part without a description.
  if (text && !part->description) {
    KC_PART_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  if (kc_ptrls_init(&part->features, 1) || kc_ptrls_init(&part->all_features, 1) ||
      kc_ptrls_init(&part->datums, 1) || kc_ptrls_init(&part->drfs, 1) ||
      kc_ptrls_init(&part->process_features, 1) || kc_ptrtb_init(&part->invalid_features, 2) ||
      kc_ptrtb_init(&part->invalid_datums, 2))
    return 1;
  int n = 0, r = 0;
  Kc_Handle *handles = nullptr;
  if (kc_hwrap_get_part_features(handle, &n, &handles)) return 1;
  for (int i = 0; i < n && !r; ++i) {
    Kc_Feature *f = nullptr;
    r = kc_fncft_build(&f, &handles[i], part, nullptr);
    // A half-built feature belongs to nobody else: free it here so the
    // part's own free finds only whole records.
    if (r) {
      kc_fncft_free(f);
    } else if (kc_ptrls_add(&part->features, f)) {
      kc_fncft_free(f);
      r = 1;
    }
  }
  // Released before r is tested, so a feature that failed to build does not leak the handles.
  kc_hwrap_free(handles);
  if (r) return 1;
  handles = nullptr;
  if (kc_hwrap_get_part_datums(handle, &n, &handles)) return 1;
  for (int i = 0; i < n && !r; ++i) {
    Kc_Datum *d = nullptr;
    r = kc_datum_build(&d, &handles[i], part);
    if (r) {
      kc_datum_free(d);
    } else if (kc_ptrls_add(&part->datums, d)) {
      kc_datum_free(d);
      r = 1;
    }
  }
  kc_hwrap_free(handles);
  return r;
}

// The steps build on each other: invalid features leave first, the remaining ones and their
// members form all_features, then datums are linked, and last the tolerances of every listed
// feature. An invalid object is not an error; it moves aside with its message and linking
// continues.
int kc_part_link_model(Kc_Part *part) {
  // Runs backwards because removing an entry shifts the ones behind it, which have already been
  // handled.
  for (int i = Count(&part->features) - 1; i >= 0; --i) {
    Kc_Feature *f = At<Kc_Feature>(&part->features, i);
    int valid = 0;
    Kc_Message *msg = nullptr;
    if (kc_fncft_validate(f, &valid, &msg)) return 1;
    if (valid) continue;
    void *row[2] = {f, msg};
    if (kc_ptrls_remove(&part->features, f) || kc_ptrtb_add_row(&part->invalid_features, row)) return 1;
  }
  const int nf = Count(&part->features);
  for (int i = 0; i < nf; ++i) {
    Kc_Feature *f = At<Kc_Feature>(&part->features, i);
    Kc_PtrList *members = nullptr;
    int nm = 0;
    // The flat list holds each feature followed directly by its members. It refers to features
    // owned elsewhere, which is why kc_part_free does not walk it.
    if (kc_ptrls_add(&part->all_features, f) || kc_feat_get_members(f, &members, &nm)) return 1;
    for (int j = 0; j < nm; ++j)
      if (kc_ptrls_add(&part->all_features, At<Kc_Feature>(members, j))) return 1;
  }
  for (int i = Count(&part->datums) - 1; i >= 0; --i) {
    Kc_Datum *d = At<Kc_Datum>(&part->datums, i);
    int valid = 0;
    Kc_Message *msg = nullptr;
    if (kc_datum_link(d, &valid, &msg)) return 1;
    if (valid) continue;
    void *row[2] = {d, msg};
    if (kc_ptrls_remove(&part->datums, d) || kc_ptrtb_add_row(&part->invalid_datums, row)) return 1;
  }
  const int na = Count(&part->all_features);
  for (int i = 0; i < na; ++i) {
    Kc_Feature *f = At<Kc_Feature>(&part->all_features, i);
    Kc_PtrList *tols = nullptr;
    int nt = 0;
    if (kc_fncft_get_tolerances(f, &tols, &nt)) return 1;
    // Backwards, so that invalidating a tolerance cannot move those still to be visited.
    for (int j = nt - 1; j >= 0; --j) {
      Kc_Tolerance *t = At<Kc_Tolerance>(tols, j);
      int valid = 0;
      Kc_Message *msg = nullptr;
      if (kc_tol_link(t, &valid, &msg)) return 1;
      // An invalid tolerance is recorded on its feature, which itself stays valid.
      if (!valid && kc_fncft_invalidate_tolerance(f, t, msg)) return 1;
    }
  }
  return 0;
}

// Expects a part that kc_part_link_model has processed, because it works on the all_features list
// filled there.
int kc_part_analyze(Kc_Part *part) {
  int n = Count(&part->datums);
  for (int i = 0; i < n; ++i)
    if (kc_datum_collect_features(At<Kc_Datum>(&part->datums, i))) return 1;
  // The index advances only after a success, and the count is read again each time, since setting
  // a feature aside removes it from the list. If entry 1 of four fails, the old entry 2 moves to
  // index 1 and is prepared next.
  for (int i = 0; i < Count(&part->features);) {
    Kc_Feature *f = At<Kc_Feature>(&part->features, i);
    int errors_before = 0;
    // Marks where this feature's errors begin, so that older errors are not taken for causes of
    // its failure.
    kc_errqu_get_count(&errors_before);
    if (kc_fncft_prepare(f) == 0) {
      ++i;
      continue;
    }
    if (SetAsideUnprepared(part, f, errors_before)) return 1;
  }
  // Sorting has to come first: the degree-of-freedom step treats the features earlier in the list
  // as predecessors.
  if (kc_part_sort_features(part) || kc_part_compute_dof(part)) return 1;
  const int na = Count(&part->all_features);
  // Two full passes, so every tolerance is prepared before the thin flags of any are computed.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < na; ++i) {
      Kc_Feature *f = At<Kc_Feature>(&part->all_features, i);
      Kc_PtrList *tols = nullptr;
      int nt = 0;
      if (kc_fncft_get_tolerances(f, &tols, &nt)) return 1;
      for (int j = 0; j < nt; ++j) {
        Kc_Tolerance *t = At<Kc_Tolerance>(tols, j);
        if (pass == 0 ? kc_tol_prepare(t) : kc_tol_compute_thin_flags(t, f)) return 1;
      }
    }
  }
  n = Count(&part->drfs);
  for (int i = 0; i < n; ++i) {
    Kc_Drf *d = At<Kc_Drf>(&part->drfs, i);
    // Reference frames are handled last, with features, masks and tolerances already prepared.
    if (kc_drf_size_fixtures(d) || kc_drf_map_assembly(d)) return 1;
  }
  return 0;
}

int kc_part_compute_dof(Kc_Part *part) {
  const int nf = Count(&part->features);
  if (nf == 0) return 0;
  Kc_PtrList order;
  if (kc_ptrls_init(&order, 1)) return 1;
  int r = 0;
  for (int i = 0; i < nf && !r; ++i) {
    Kc_Feature *f = At<Kc_Feature>(&part->features, i);
    Kc_PtrList datums;
    int nd = 0;
    r = kc_ptrls_init(&datums, 1) || kc_fncft_get_datums_of_feature(f, &datums, &nd);
    kc_ptrls_free(&datums);
    // Features without a datum are left out, so their masks do not change and they do not
    // contribute to others.
    if (!r && nd > 0) r = kc_ptrls_add(&order, f);
  }
  const int nd = Count(&order);
  // Last first, so each feature combines the masks its predecessors had
  // before this analysis changed them.
  for (int i = nd - 1; i >= 0 && !r; --i) {
    Kc_Feature *f = At<Kc_Feature>(&order, i);
    // The first datum feature has no predecessor to combine with, so it and its direct subfeatures
    // get an empty mask.
    if (i == 0) {
      Kc_DofMask empty;
      kc_dof_clear(&empty);
      r = SetMaskTree(f, &empty);
      break;
    }
    Kc_RefFrame frame;
    Kc_DofMask acc, own;
    kc_dof_clear(&acc);
    Kc_PtrList axis_features;
    if (kc_feat_get_frame(f, &frame) || kc_ptrls_init(&axis_features, 1)) {
      r = 1;
      break;
    }
    int full = 0;
    // Stops as soon as the combined mask is full, as further contributions could not add anything.
    for (int j = 0; j < i && !full && !r; ++j) {
      Kc_DofMask c;
      r = Contribution(part, At<Kc_Feature>(&order, j), &frame, &axis_features, &c) || kc_dof_or(&acc, &c, &acc) ||
          kc_dof_is_full(&acc, &full);
    }
    kc_ptrls_free(&axis_features);
    if (r) break;
    Kc_DofMask mask;
    // The feature keeps just those of its own degrees of freedom that the predecessors cover as
    // well. An own mask of TX and TY against a combined mask of TX and RZ leaves TX.
    r = kc_feat_get_dof_mask(f, &own) || kc_dof_and(&own, &acc, &mask) || kc_feat_set_dof_mask(f, &mask);
    // A combined mask that never became full is recorded on the feature as incomplete.
    if (!r && !full) r = kc_fncft_set_dof_incomplete(f, 1);
    const int ns = Count(&f->subfeatures);
    for (int s = 0; s < ns && !r; ++s) {
      Kc_Feature *sub = At<Kc_Feature>(&f->subfeatures, s);
      Kc_RefFrame sub_frame;
      Kc_DofMask mapped, sub_own, sub_mask;
      // A subfeature has its own frame, so the combined mask is mapped from the parent's frame
      // before it is intersected with the subfeature's own mask.
      r = kc_feat_get_frame(sub, &sub_frame) ||
          kc_dof_map_free_to_frame(&acc, &frame, &sub_frame, kDofMapAngle, &mapped) ||
          kc_feat_get_dof_mask(sub, &sub_own) || kc_dof_and(&sub_own, &mapped, &sub_mask) ||
          kc_feat_set_dof_mask(sub, &sub_mask);
      if (!r && !full) r = kc_fncft_set_dof_incomplete(f, 1);
    }
  }
  kc_ptrls_free(&order);
  return r;
}

int kc_part_describe_header(const Kc_Part *part, Kc_Report *rpt) {
  char line[64];
  kc_cfmt_snprintf(line, sizeof line, "Part %s", part->name);
  return kc_rpt_print_blank_lines(rpt, 1) || kc_rpt_print_underlined(rpt, line, '=');
}

int kc_part_describe(const Kc_Part *part, Kc_Report *rpt) {
  int indent = 0;
  // The indent is raised after the header, and the old value is restored at the end even if
  // printing failed on the way.
  if (kc_part_describe_header(part, rpt) || kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4))
    return 1;
  char line[KC_MES_TEXT_MAX + 16];
  int r = 0;
  // Set by kc_part_set_failure; the summary and the stored error texts are printed ahead of the
  // lists.
  if (part->failure) {
    char summary[KC_MES_TEXT_MAX + 1] = "";
    int n = 0;
    r = kc_mes_get_summary(part->failure, summary);
    kc_cfmt_snprintf(line, sizeof line, "Not checked: %s", summary);
    if (!r) r = kc_rpt_print_line(rpt, line);
    // The string list is set up on first use, so its allocated flag is tested before it is
    // counted.
    if (!r && part->failure_errors.allocated) r = kc_strls_get_count(&part->failure_errors, &n);
    for (int i = 0; i < n && !r; ++i) {
      char *text = nullptr;
      r = kc_strls_get(&part->failure_errors, i, &text);
      kc_cfmt_snprintf(line, sizeof line, "    %s", text ? text : "");
      if (!r) r = kc_rpt_print_line(rpt, line);
    }
  }
  auto features = [&](const Kc_PtrList *list, const char *title) {
    const int n = Count(list);
    kc_cfmt_snprintf(line, sizeof line, "%s: %d identified", title, n);
    int e = kc_rpt_print_line(rpt, line);
    for (int i = 0; i < n && !e; ++i) e = kc_feat_describe_full(At<Kc_Feature>(list, i), rpt);
    return e;
  };
  // The chain stops at the first failure and reduces r to 0 or 1.
  r = r || features(&part->features, "Functional Features") ||
      DescribeInvalid(rpt, &part->invalid_features, "Invalid Functional Features", true);
  if (!r) {
    const int n = Count(&part->datums);
    kc_cfmt_snprintf(line, sizeof line, "Datums: %d identified", n);
    r = kc_rpt_print_line(rpt, line);
    for (int i = 0; i < n && !r; ++i) r = kc_datum_describe(At<Kc_Datum>(&part->datums, i), rpt);
  }
  if (!r) r = DescribeInvalid(rpt, &part->invalid_datums, "Invalid Datums", false);
  if (!r) {
    const int n = Count(&part->drfs);
    kc_cfmt_snprintf(line, sizeof line, "Drfs: %d identified", n);
    r = kc_rpt_print_line(rpt, line);
    for (int i = 0; i < n && !r; ++i) r = kc_drf_describe(At<Kc_Drf>(&part->drfs, i), rpt);
  }
  if (!r) r = features(&part->process_features, "Process Features");
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_part_print(const Kc_Part *part) { return kcrpt::PrintOnConsoleAfterBlank(part, kc_part_describe); }

// Accepts null and parts in any state of completion. The objects go first and the lists and tables
// after them, because the lists are the only way to reach the objects. A failure is remembered in
// r but does not stop the release of the rest.
int kc_part_free(Kc_Part *part) {
  if (!part) return 0;
  int r = 0;
  for (int i = Count(&part->features) - 1; i >= 0; --i) r |= kc_feat_free(At<Kc_Feature>(&part->features, i));
  for (int i = Count(&part->process_features) - 1; i >= 0; --i)
    r |= kc_feat_free(At<Kc_Feature>(&part->process_features, i));
  for (int i = Count(&part->datums) - 1; i >= 0; --i) r |= kc_datum_free(At<Kc_Datum>(&part->datums, i));
  for (int i = Count(&part->drfs) - 1; i >= 0; --i) r |= kc_drf_free(At<Kc_Drf>(&part->drfs, i));
  for (int row = TableRows(&part->invalid_features) - 1; row >= 0; --row) {
    void *cells[2] = {nullptr, nullptr};
    if (kc_ptrtb_get_row(&part->invalid_features, row, cells)) continue;
    // An invalid feature is no longer in the features list, so this is the one place that frees it
    // together with its message.
    r |= kc_fncft_free(static_cast<Kc_Feature *>(cells[0]));
    kc_free(cells[1]);
  }
  for (int row = TableRows(&part->invalid_datums) - 1; row >= 0; --row) {
    void *cells[2] = {nullptr, nullptr};
    if (kc_ptrtb_get_row(&part->invalid_datums, row, cells)) continue;
    r |= kc_datum_free(static_cast<Kc_Datum *>(cells[0]));
    kc_free(cells[1]);
  }
  kc_ptrls_free(&part->features);
  kc_ptrls_free(&part->all_features);
  kc_ptrls_free(&part->datums);
  kc_ptrls_free(&part->drfs);
  kc_ptrls_free(&part->process_features);
  kc_ptrtb_free(&part->invalid_features);
  kc_ptrtb_free(&part->invalid_datums);
  kc_free(part->failure);
  if (part->failure_errors.allocated) kc_strls_free(&part->failure_errors);
  kc_free(part->description);
  kc_free(part);
  return r ? 1 : 0;
}

// Makes an empty part that stands for one that was not built, with its lists ready for use. Unlike
// kc_part_build it cleans up after itself: *out is set only on success.
int kc_part_new_unbuilt(const Kc_Handle *handle, const char *name, Kc_Part **out) {
  *out = nullptr;
  Kc_Part *part = NewPart();
  if (!part) return 1;
  part->handle = *handle;
  if (name && !kc_str_is_blank(name)) {
    kc_str_ncopy(part->name, name, KC_PART_NAME_MAX);
  } else {
    // Gives the part a readable name when none is known: element id 42 becomes "element 42".
    kc_cfmt_snprintf(part->name, sizeof part->name, "element %d", static_cast<int>(handle->element_id));
  }
  if (kc_ptrls_init(&part->features, 1) || kc_ptrls_init(&part->all_features, 1) ||
      kc_ptrls_init(&part->datums, 1) || kc_ptrls_init(&part->drfs, 1) ||
      kc_ptrls_init(&part->process_features, 1) || kc_ptrtb_init(&part->invalid_features, 2) ||
      kc_ptrtb_init(&part->invalid_datums, 2)) {
    kc_part_free(part);
    return 1;
  }
  *out = part;
  return 0;
}

int kc_part_set_failure(Kc_Part *part, long id, int errors_before) {
  Kc_Message *msg = nullptr;
  if (!part->failure_errors.allocated && kc_strls_init(&part->failure_errors, 1)) return 1;
  // The new message is created before the old one is freed, so if this fails the part keeps its
  // previous failure.
  if (kc_datum_new_message(id, part->name, &msg)) return 1;
  kc_free(part->failure);
  part->failure = msg;
  Kc_Error *errors = nullptr;
  int n = 0;
  // The errors after errors_before leave the queue and survive as texts on the part. Texts from an
  // earlier call stay in the list, and new ones are appended.
  if (TakeErrorsAfter(errors_before, &errors, &n)) return 1;
  int r = 0;
  for (int i = errors_before; i < n && !r; ++i) {
    char text[kErrorTextMax + 1];
    ErrorText(errors[i], text);
    r = kc_strls_add(&part->failure_errors, text);
  }
  kc_free(errors);
  return r;
}

int kc_part_get_failure(Kc_Part *part, Kc_Message **failure, Kc_StrList **errors) {
  *failure = part->failure;
  *errors = part->failure_errors.allocated ? &part->failure_errors : nullptr;
  return 0;
}

// The part takes over the datum and frees it in kc_part_free, so after a success the caller must
// not free it. The same holds for reference frames added below.
int kc_part_add_datum(Kc_Part *part, Kc_Datum *datum) { return kc_ptrls_add(&part->datums, datum); }
int kc_part_add_drf(Kc_Part *part, Kc_Drf *drf) { return kc_ptrls_add(&part->drfs, drf); }

int kc_part_get_name(const Kc_Part *part, char name[KC_PART_NAME_MAX + 1]) {
  kc_str_ncopy(name, part->name, KC_PART_NAME_MAX);
  return 0;
}
// Hands out the part's own string, which is null without a description; it must not be freed and
// lasts as long as the part.
int kc_part_get_description(const Kc_Part *part, char **text) { *text = part->description; return 0; }
int kc_part_get_handle(const Kc_Part *part, Kc_Handle *handle) { *handle = part->handle; return 0; }

// Each getter returns the part's own list, not a copy, so changing or freeing it changes the part.
// The count is a snapshot and goes stale once the list changes.
#define KC_PART_LIST_GETTER(fn, field)                              \
  int fn(Kc_Part *part, Kc_PtrList **list, int *count) {           \
    *list = &part->field;                                          \
    *count = Count(&part->field);                                  \
    return 0;                                                      \
  }
KC_PART_LIST_GETTER(kc_part_get_functional_features, features)
KC_PART_LIST_GETTER(kc_part_get_all_features, all_features)
KC_PART_LIST_GETTER(kc_part_get_datums, datums)
KC_PART_LIST_GETTER(kc_part_get_drfs, drfs)
KC_PART_LIST_GETTER(kc_part_get_process_features, process_features)

int kc_part_get_invalid_features(Kc_Part *part, Kc_PtrTable **table, int *rows) {
  *table = &part->invalid_features;
  *rows = TableRows(&part->invalid_features);
  return 0;
}

int kc_part_get_invalid_datums(Kc_Part *part, Kc_PtrTable **table, int *rows) {
  *table = &part->invalid_datums;
  *rows = TableRows(&part->invalid_datums);
  return 0;
}

// Appends to out, which must already be initialised. *count is the length of the whole list,
// including entries it held before the call.
int kc_part_collect_datum_features(Kc_Part *part, Kc_PtrList *out, int *count) {
  const int n = Count(&part->datums);
  for (int i = 0; i < n; ++i) {
    Kc_PtrList *features = nullptr;
    int nf = 0;
    if (kc_datum_get_features(At<Kc_Datum>(&part->datums, i), &features, &nf) ||
        kc_ptrls_append_list(out, features))
      return 1;
  }
  return kc_ptrls_get_count(out, count);
}

int kc_part_collect_unmapped_drfs(Kc_Part *part, Kc_PtrList *out, int *count) {
  const int n = Count(&part->drfs);
  for (int i = 0; i < n; ++i) {
    Kc_Drf *d = At<Kc_Drf>(&part->drfs, i);
    Kc_AssemblyMove *move = nullptr;
    int kind = 0;
    if (kc_drf_get_move(d, &move)) return 1;
    const Kc_Message *reason = nullptr;
    if (move && kc_assem_get_kind(move, &kind, &reason)) return 1;
    // A frame counts as unmapped when it has no move at all, as kind keeps its starting 0, or when
    // its move reports kind 0.
    if (kind == 0 && kc_ptrls_add(out, d)) return 1;
  }
  return kc_ptrls_get_count(out, count);
}

int kc_part_sort_features(Kc_Part *part) { return kc_fncft_sort_features(&part->features); }

// Searches the frames in list order and levels 1 to 3 within each, and the first plane wins.
// *plane is written only when *found becomes 1.
int kc_part_find_datum_plane(Kc_Part *part, Kc_Datum *datum, Kc_Plane *plane, int *found) {
  *found = 0;
  const int n = Count(&part->drfs);
  for (int i = 0; i < n; ++i) {
    Kc_Drf *d = At<Kc_Drf>(&part->drfs, i);
    for (int level = 1; level <= 3; ++level) {
      Kc_PtrList *datums = nullptr;
      Kc_Modifier *mods = nullptr;
      int nd = 0;
      const int r = level == 1   ? kc_drf_get_primary(d, &datums, &mods, &nd)
                    : level == 2 ? kc_drf_get_secondary(d, &datums, &mods, &nd)
                                 : kc_drf_get_tertiary(d, &datums, &mods, &nd);
      if (r) return 1;
      for (int j = 0; j < nd; ++j) {
        if (At<Kc_Datum>(datums, j) != datum) continue;
        int kind = 0;
        Kc_Point point;
        Kc_Line line;
        Kc_Plane pl;
        if (kc_drf_get_virtual_geometry(d, level, &kind, &point, &line, &pl)) return 1;
        // If the datum forms a point or a line at this level, the search goes on, because it may
        // still form a plane in another level or frame.
        if (kind == KC_VG_PLANE) {
          *plane = pl;
          *found = 1;
          return 0;
        }
      }
    }
  }
  return 0;
}

int kc_part_find_feature_pair_owner(Kc_Part *part, Kc_Feature *a, Kc_Feature *b, Kc_Feature **owner) {
  // A feature cannot be paired with itself, so equal arguments are posted as an error. If neither
  // feature is in the tree, the call succeeds and leaves *owner untouched, so the caller should
  // preset it.
  if (a == b) {
    KC_PART_POST(KC_ERR_INVALID);
    return 1;
  }
  int met = 0;
  const int n = Count(&part->features);
  for (int i = 0; i < n && !met; ++i)
    if (PairWalk(At<Kc_Feature>(&part->features, i), a, b, owner, &met)) return 1;
  return 0;
}

int kc_part_find_feature_by_handle(Kc_Part *part, const Kc_Handle *handle, Kc_Feature **feature, int *found) {
  *found = 0;
  // Without a part nothing can be found, and that is a success; *feature is written only on a
  // match.
  if (!part) return 0;
  const int n = Count(&part->all_features);
  for (int i = 0; i < n; ++i) {
    Kc_Feature *f = At<Kc_Feature>(&part->all_features, i);
    if (SameHandle(f->handle, *handle)) {
      *feature = f;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

int kc_part_find_feature_point_by_handle(Kc_Part *part, const Kc_Handle *handle, Kc_FeaturePoint **point,
                                         int *found) {
  *found = 0;
  const int n = Count(&part->all_features);
  for (int i = 0; i < n; ++i) {
    Kc_Feature *f = At<Kc_Feature>(&part->all_features, i);
    // Looks through the points of every feature and member in the flat list, so it finds nothing
    // before kc_part_link_model has filled that list.
    const int np = Count(&f->points);
    for (int j = 0; j < np; ++j) {
      Kc_FeaturePoint *p = At<Kc_FeaturePoint>(&f->points, j);
      Kc_Handle h;
      if (kc_fetpt_get_handle(p, &h)) return 1;
      if (SameHandle(h, *handle)) {
        *point = p;
        *found = 1;
        return 0;
      }
    }
  }
  return 0;
}

int kc_part_find_datum_by_handle(Kc_Part *part, const Kc_Handle *handle, Kc_Datum **datum, int *found) {
  *found = 0;
  const int n = Count(&part->datums);
  for (int i = 0; i < n; ++i) {
    Kc_Datum *d = At<Kc_Datum>(&part->datums, i);
    // Searches valid datums only; those moved to the invalid table during linking are not found.
    if (SameHandle(d->handle, *handle)) {
      *datum = d;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

namespace {

// Takes the test as a template argument so that both lookups below share one loop over the parts
// held by kc_core. The first match wins, and *out is left untouched when there is none.
template <class Match>
int FindPart(Kc_Part **out, int *found, Match match) {
  *found = 0;
  Kc_PtrList *parts = nullptr;
  int n = 0;
  if (kc_core_get_parts(&parts, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_Part *p = At<Kc_Part>(parts, i);
    if (match(p)) {
      *out = p;
      *found = 1;
      return 0;
    }
  }
  return 0;
}

}  // namespace

int kc_part_find_by_handle(const Kc_Handle *handle, Kc_Part **part, int *found) {
  return FindPart(part, found, [handle](const Kc_Part *p) { return SameHandle(p->handle, *handle); });
}

int kc_part_find_by_name(Kc_Part **part, const char *name, int *found) {
  // The comparison is exact and case-sensitive; if two parts share a name, the earlier one in the
  // list is returned.
  return FindPart(part, found, [name](const Kc_Part *p) { return std::strcmp(p->name, name) == 0; });
}
