#pragma once
// Helpers of the model tests: hand-made records (features, parts) and a
// report that collects its lines.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "kc_datum.h"
#include "kc_fncft.h"
#include "kc_mpt.h"
#include "kc_part.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_str.h"

namespace kcmodel {

// A report whose lines (indent included) land in a string list.
class Lines {
 public:
  Lines() {
    kc_strls_init(&list_, 1);
    kc_rpt_init_strlist(&rpt_, &list_);
  }
  ~Lines() {
    kc_rpt_close(&rpt_);
    kc_strls_free(&list_);
  }
  Kc_Report *rpt() { return &rpt_; }
  std::vector<std::string> Get() const {
    int n = 0;
    kc_strls_get_count(&list_, &n);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      char *s = nullptr;
      kc_strls_get(&list_, i, &s);
      out.emplace_back(s ? s : "");
    }
    return out;
  }
  bool Has(const std::string &line) const {
    for (const std::string &l : Get())
      if (l == line) return true;
    return false;
  }

 private:
  Kc_StrList list_;
  Kc_Report rpt_;
};

// A part record made by hand, freed with kc_part_free.
inline Kc_Part *NewPart(const char *name) {
  auto *p = static_cast<Kc_Part *>(kc_malloc(sizeof(Kc_Part)));
  std::memset(p, 0, sizeof(Kc_Part));
  kc_str_ncopy(p->name, name, KC_PART_NAME_MAX);
  kc_ptrls_init(&p->features, 1);
  kc_ptrls_init(&p->all_features, 1);
  kc_ptrls_init(&p->datums, 1);
  kc_ptrls_init(&p->drfs, 1);
  kc_ptrls_init(&p->process_features, 1);
  kc_ptrtb_init(&p->invalid_features, 2);
  kc_ptrtb_init(&p->invalid_datums, 2);
  return p;
}

// A functional feature of a given type; top level ones join the part's lists.
inline Kc_Feature *NewFeature(Kc_Part *part, const char *name, int type, Kc_Feature *parent = nullptr,
                              Kc_Handle handle = {0, 0}) {
  Kc_Feature *f = nullptr;
  kc_fncft_alloc(&f, &handle, part, parent);
  kc_str_ncopy(f->name, name, KC_FEATURE_NAME_MAX);
  f->type = type;
  if (parent) {
    kc_ptrls_add(&parent->subfeatures, f);
    for (Kc_Feature *a = parent; a; a = a->parent) kc_ptrls_add(&a->members, f);
  } else if (part) {
    kc_ptrls_add(&part->features, f);
  }
  return f;
}

// Gives a feature one modeling point, so it is valid.
inline void AddModelingPoint(Kc_Feature *f, double x) {
  Kc_ModelPoint mp;
  Kc_Point p{x, 0, 0};
  Kc_Vector n{0, 0, 1};
  kc_mpt_set(&mp, "", &p, &n, 1, 0.0, &n, 0, f);
  kc_mptls_add(&f->modeling_points, &mp);
}

// The names of the features of a list, in order.
inline std::vector<std::string> FeatureNames(const Kc_PtrList *list) {
  std::vector<std::string> out;
  int n = 0;
  kc_ptrls_get_count(list, &n);
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(list, i, &p);
    out.emplace_back(static_cast<Kc_Feature *>(p)->name);
  }
  return out;
}

// A datum of features made by hand, its features also collected; the part
// owns it.
inline Kc_Datum *NewDatum(Kc_Part *part, const char *label, std::initializer_list<Kc_Feature *> features = {}) {
  auto *d = static_cast<Kc_Datum *>(kc_malloc(sizeof(Kc_Datum)));
  std::memset(d, 0, sizeof *d);
  kc_str_ncopy(d->name, label, KC_DATUM_NAME_MAX);
  d->kind = KC_DATUM_FEATURES;
  d->part = part;
  kc_ptrls_init(&d->features, 0);
  kc_ptrls_init(&d->collected, 0);
  for (Kc_Feature *f : features) {
    kc_ptrls_add(&d->features, f);
    kc_ptrls_add(&d->collected, f);
  }
  kc_part_add_datum(part, d);
  return d;
}

}  // namespace kcmodel
