// Feature points: build from the host, mating copy, accessors, describe.
#include "kc_cfmt.h"
#include "kc_fetpt.h"

#include <cstdio>
#include <cstring>

#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_hwrap.h"
#include "kc_rpt.h"
#include "kc_str.h"

namespace {

// Builds, copies, describes and releases feature point records. Both constructors start with
// Alloc, which hands over a zeroed record with an initialised normal, or posts an error and
// returns 1 with *out null. kc_fetpt_build then fills the record from the host, while
// kc_fetpt_create copies an existing one for another owner. The accessors copy fields out to the
// caller, except that the owner comes back as a borrowed pointer.
int Alloc(Kc_FeaturePoint **out) {
  *out = static_cast<Kc_FeaturePoint *>(kc_malloc(sizeof(Kc_FeaturePoint)));
  if (!*out) {
    kc_errqu_post(KC_ERR_NO_MEMORY, "kc_fetpt", __LINE__, "");
    return 1;
  }
  std::memset(*out, 0, sizeof(Kc_FeaturePoint));
  kc_vec_init(&(*out)->normal);
  return 0;
}

}  // namespace

int kc_fetpt_build(Kc_FeaturePoint **out, const Kc_Handle *handle, Kc_Feature *owner) {
  if (Alloc(out)) return 1;
  Kc_FeaturePoint *p = *out;
  p->handle = *handle;
  p->owner = owner;
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  // *out is already set here, so when a host call fails it still points to the record, which
  // kc_fetpt_free can release.
  if (kc_hwrap_get_feature_point_name(handle, name)) return 1;
  kc_str_ncopy(p->name, name, KC_NAME_MAX);
  return kc_hwrap_get_feature_point_location(handle, &p->location, &p->normal, &p->has_normal);
}

int kc_fetpt_create(Kc_FeaturePoint **out, const Kc_FeaturePoint *source, Kc_Feature *owner) {
  if (Alloc(out)) return 1;
  **out = *source;
  (*out)->owner = owner;
  // The copy above has already brought over the source's normal; this replaces it with the
  // opposite direction, so 0, 0, 1 becomes 0, 0, -1.
  if (source->has_normal) kc_vec_negate(&source->normal, &(*out)->normal);
  return 0;
}

// Frees the record alone. It does not take the pointer out of the owner's list.
int kc_fetpt_free(Kc_FeaturePoint *point) {
  kc_free(point);
  return 0;
}

int kc_fetpt_describe(const Kc_FeaturePoint *point, Kc_Report *rpt) {
  char owner[KC_FEATURE_NAME_MAX + 1] = "";
  if (point->owner) kc_feat_get_name(point->owner, owner);
  char line[256];
  kc_cfmt_snprintf(line, sizeof line, "FeatPt %s (on %s)", point->name, owner);
  if (kc_rpt_print_underlined(rpt, line, '-')) return 1;
  int indent = 0;
  kc_rpt_get_indent(rpt, &indent);
  // The location is printed 4 columns deeper than the heading. The result of that print is held in
  // r so that the indent is put back even when it fails.
  if (kc_rpt_set_indent(rpt, indent + 4)) return 1;
  const Kc_Point &l = point->location;
  const Kc_Vector &n = point->normal;
  if (point->has_normal)
    kc_cfmt_snprintf(line, sizeof line, "%.2f, %.2f, %.2f  (Normal %.2fi+%.2fj+%.2fk)", l.x, l.y, l.z, n.i, n.j, n.k);
  else
    kc_cfmt_snprintf(line, sizeof line, "%.2f, %.2f, %.2f", l.x, l.y, l.z);
  const int r = kc_rpt_print_line(rpt, line);
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_fetpt_get_owner(const Kc_FeaturePoint *point, Kc_Feature **owner) {
  *owner = point->owner;
  return 0;
}

int kc_fetpt_get_handle(const Kc_FeaturePoint *point, Kc_Handle *handle) {
  *handle = point->handle;
  return 0;
}

int kc_fetpt_get_name(const Kc_FeaturePoint *point, char name[KC_NAME_MAX + 1]) {
  kc_str_ncopy(name, point->name, KC_NAME_MAX);
  return 0;
}

// The normal is copied out whether or not the point has one, so test has_normal before using it.
int kc_fetpt_get_location(const Kc_FeaturePoint *point, Kc_Point *location, Kc_Vector *normal, int *has_normal) {
  *location = point->location;
  *normal = point->normal;
  *has_normal = point->has_normal;
  return 0;
}

int kc_fetpt_get_point(const Kc_FeaturePoint *point, Kc_Point *location) {
  *location = point->location;
  return 0;
}

int kc_fetpt_set_point(Kc_FeaturePoint *point, const Kc_Point *location) {
  point->location = *location;
  return 0;
}
