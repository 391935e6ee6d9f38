// Feature points: the search by name over every part of the model.
#include <cstring>

#include "kc_core.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_part.h"

// Visits the features of the model and compares the name, case included, with each feature's
// points until one matches. With no match found stays 0 and *out is left untouched, so test found
// first. The point handed back is the one in the feature's list, not a copy.
int kc_fetpt_find_by_name(Kc_FeaturePoint **out, const char *name, int *found) {
  *found = 0;
  // The lambda captures nothing, so its state travels through the void pointer.
  struct Search {
    Kc_FeaturePoint **out;
    const char *name;
    int *found;
  } search{out, name, found};
  return kc_core_visit_features(
      [](Kc_Feature *f, void *c) {
        const Search *search = static_cast<const Search *>(c);
        Kc_PtrList *points = nullptr;
        int np = 0;
        if (kc_feat_get_feature_points(f, &points, &np)) return 1;
        for (int k = 0; k < np; ++k) {
          void *fp = nullptr;
          if (kc_ptrls_get(points, k, &fp)) return 1;
          Kc_FeaturePoint *point = static_cast<Kc_FeaturePoint *>(fp);
          if (std::strcmp(point->name, search->name) == 0) {
            *search->out = point;
            *search->found = 1;
            // Distinct from 0, no match in this feature, and 1, an error.
            return 2;
          }
        }
        return 0;
      },
      &search);
}
