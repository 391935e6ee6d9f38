// Feature points: the search by name over every part of the model.
#include <cstring>

#include "kc_core.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_part.h"

int kc_fetpt_find_by_name(Kc_FeaturePoint **out, const char *name, int *found) {
  *found = 0;
  Kc_PtrList *parts = nullptr;
  int nparts = 0;
  if (kc_core_get_parts(&parts, &nparts)) return 1;
  for (int i = 0; i < nparts; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(parts, i, &p)) return 1;
    Kc_PtrList *features = nullptr;
    int nf = 0;
    if (kc_part_get_all_features(static_cast<Kc_Part *>(p), &features, &nf)) return 1;
    for (int j = 0; j < nf; ++j) {
      void *f = nullptr;
      if (kc_ptrls_get(features, j, &f)) return 1;
      Kc_PtrList *points = nullptr;
      int np = 0;
      if (kc_feat_get_feature_points(static_cast<Kc_Feature *>(f), &points, &np)) return 1;
      for (int k = 0; k < np; ++k) {
        void *fp = nullptr;
        if (kc_ptrls_get(points, k, &fp)) return 1;
        Kc_FeaturePoint *point = static_cast<Kc_FeaturePoint *>(fp);
        if (std::strcmp(point->name, name) == 0) {
          *out = point;
          *found = 1;
          return 0;
        }
      }
    }
  }
  return 0;
}
