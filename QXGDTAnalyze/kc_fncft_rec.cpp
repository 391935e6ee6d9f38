// The functional-feature record: set-up in place, allocation and release.
#include <cstring>

#include "kc_errqu.h"
#include "kc_fetpt.h"
#include "kc_fncft.h"
#include "kc_mes.h"
#include "kc_surf.h"
#include "kc_tol.h"

int kc_fncft_init(Kc_Feature *f, const Kc_Handle *handle, Kc_Part *part, Kc_Feature *parent) {
  // Zeroing has to come first. If a list below fails to initialise, the lists after it still read
  // as not allocated, which is what the release code tests before touching their entries.
  std::memset(f, 0, sizeof(Kc_Feature));
  f->record_kind = KC_FEAT_FUNCTIONAL;
  // A null handle is accepted and leaves the ids at zero.
  if (handle) f->handle = *handle;
  f->part = part;
  f->parent = parent;
  kc_reffr_init(&f->frame);
  kc_dof_clear(&f->dof);
  // The build's order: surfaces, points, subfeatures, members, tolerances,
  // applied tolerances, invalid table, referenced datum features, modeling points.
  if (kc_ptrls_init(&f->surfaces, 1) || kc_ptrls_init(&f->points, 1) || kc_ptrls_init(&f->subfeatures, 1) ||
      kc_ptrls_init(&f->members, 1) || kc_ptrls_init(&f->tolerances, 1) ||
      kc_ptrls_init(&f->applied_tolerances, 1) || kc_ptrtb_init(&f->invalid_tolerances, 2) ||
      kc_ptrls_init(&f->ref_datum_features, 0) || kc_mptls_init(&f->modeling_points, 0))
    return 1;
  return 0;
}

// When the set-up fails, *out still points to the record and nothing is released here; after a
// failed allocation it is null.
int kc_fncft_alloc(Kc_Feature **out, const Kc_Handle *handle, Kc_Part *part, Kc_Feature *parent) {
  *out = static_cast<Kc_Feature *>(kc_malloc(sizeof(Kc_Feature)));
  if (!*out) {
    kc_errqu_post(KC_ERR_NO_MEMORY, "kc_fncft", __LINE__, "");
    return 1;
  }
  return kc_fncft_init(*out, handle, part, parent);
}

namespace {

// Frees every entry of an owning list, last first.
template <class T>
void FreeEntries(Kc_PtrList *list, int (*free_one)(T *)) {
  // A list that a failed set-up never reached has no entries to read.
  if (!list->allocated) return;
  int n = 0;
  kc_ptrls_get_count(list, &n);
  for (int i = n - 1; i >= 0; --i) {
    void *p = nullptr;
    if (kc_ptrls_get(list, i, &p) == 0 && p) free_one(static_cast<T *>(p));
  }
}

}  // namespace

// Entries are released only for what the feature owns: surfaces, points, tolerances, the invalid
// table's rows and subfeatures. Members, applied tolerances and referenced datum features lose
// just their list storage, since those entries belong elsewhere. A null feature is accepted.
int kc_fncft_free(Kc_Feature *f) {
  if (!f) return 0;
  FreeEntries<Kc_Surface>(&f->surfaces, kc_surf_free);
  FreeEntries<Kc_FeaturePoint>(&f->points, kc_fetpt_free);
  FreeEntries<Kc_Tolerance>(&f->tolerances, kc_tol_free);
  // An invalidated tolerance has been removed from the tolerance list, so it is released from its
  // row here, together with its message.
  if (f->invalid_tolerances.rows_allocated) {
    int cols = 0, rows = 0;
    kc_ptrtb_get_size(&f->invalid_tolerances, &cols, &rows);
    for (int r = rows - 1; r >= 0; --r) {
      void *cells[2] = {nullptr, nullptr};
      if (kc_ptrtb_get_row(&f->invalid_tolerances, r, cells)) continue;
      if (cells[0]) kc_tol_free(static_cast<Kc_Tolerance *>(cells[0]));
      kc_free(cells[1]);
    }
  }
  // Each subfeature runs through this same function and releases its own subtree and record.
  FreeEntries<Kc_Feature>(&f->subfeatures, kc_fncft_free);
  // List storage goes only after the entries, because the loops above read the entries from it.
  kc_ptrls_free(&f->surfaces);
  kc_ptrls_free(&f->points);
  kc_ptrls_free(&f->subfeatures);
  kc_ptrls_free(&f->members);
  kc_ptrls_free(&f->tolerances);
  kc_ptrls_free(&f->applied_tolerances);
  kc_ptrtb_free(&f->invalid_tolerances);
  kc_ptrls_free(&f->ref_datum_features);
  kc_mptls_free(&f->modeling_points);
  kc_free(f->description);
  kc_free(f->kind_name);
  kc_free(f);
  return 0;
}
