// Datum targets: build from the host by kind, link to the feature the
// target lies on, describe and lookups.
#include <cstdio>
#include <cstring>

#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_datum.h"
#include "kc_dtrgt.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_hwrap.h"
#include "kc_part.h"
#include "kc_rpt.h"
#include "kc_str.h"

namespace {

#define KC_DTRGT_POST(code) kc_errqu_post((code), "kc_dtrgt", __LINE__, "")

// Both helpers return nonzero on failure, so they can be chained with || behind a host query and
// run only if it succeeded.
int ToPoint(const double v[3], Kc_Point *p) { return kc_point_set(p, v[0], v[1], v[2]); }
int ToVector(const double v[3], Kc_Vector *d) { return kc_vec_set(d, v[0], v[1], v[2]); }

// Fills the fields that belong to t->kind, which must be set already. The feature handle the
// queries also deliver is dropped here; kc_dtrgt_link asks for it again through FeatureHandle. An
// unknown kind reads nothing and succeeds, to be refused later by the link step.
int ReadGeometry(Kc_DatumTarget *t) {
  Kc_Handle feature = {0, 0};
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, c[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  switch (t->kind) {
    case KC_DTRGT_POINT:
      return kc_hwrap_get_datum_target_point(&t->handle, &feature, a, b) || ToPoint(a, &t->p1) ||
             ToVector(b, &t->d1);
    case KC_DTRGT_LINE:
      return kc_hwrap_get_datum_target_line(&t->handle, &feature, a, b, c, d) || ToPoint(a, &t->p1) ||
             ToPoint(b, &t->p2) || ToVector(c, &t->d1) || ToVector(d, &t->d2);
    case KC_DTRGT_CIRCLE:
      return kc_hwrap_get_datum_target_circle(&t->handle, &feature, a, b, &t->r1, &t->r2) || ToPoint(a, &t->p1) ||
             ToVector(b, &t->d1);
    case KC_DTRGT_POLYGON: {
      int n = 0;
      double *points = nullptr, *normals = nullptr;
      if (kc_hwrap_get_datum_target_polygon(&t->handle, &feature, &n, &points, &normals)) return 1;
      int r = 0;
      for (int i = 0; i < n && !r; ++i) {
        Kc_Point p;
        Kc_Vector v;
        // Both arrays are flat with three doubles per point, so point 2 occupies elements 6 to 8.
        // The loop stops at the first failure but still reaches the two frees below.
        r = ToPoint(points + 3 * i, &p) || ToVector(normals + 3 * i, &v) || kc_dscpt_add_point(&t->polygon, &p, &v, 1);
      }
      kc_hwrap_free(points);
      kc_hwrap_free(normals);
      return r;
    }
    // Only the two extent points are read; no radius is stored for this kind.
    case KC_DTRGT_CYLINDER:
      return kc_hwrap_get_datum_target_cylinder(&t->handle, &feature, a, b) || ToPoint(a, &t->p1) ||
             ToPoint(b, &t->p2);
    default:
      return 0;
  }
}

// Handle of the feature the target lies on, from the kind's geometry query.
int FeatureHandle(const Kc_DatumTarget *t, Kc_Handle *feature) {
  double a[3], b[3], c[3], d[3], r1 = 0.0, r2 = 0.0;
  switch (t->kind) {
    case KC_DTRGT_POINT: return kc_hwrap_get_datum_target_point(&t->handle, feature, a, b);
    case KC_DTRGT_LINE: return kc_hwrap_get_datum_target_line(&t->handle, feature, a, b, c, d);
    case KC_DTRGT_CIRCLE: return kc_hwrap_get_datum_target_circle(&t->handle, feature, a, b, &r1, &r2);
    case KC_DTRGT_POLYGON: {
      int n = 0;
      double *points = nullptr, *normals = nullptr;
      if (kc_hwrap_get_datum_target_polygon(&t->handle, feature, &n, &points, &normals)) return 1;
      // The query delivers the vertices along with the handle, so they have to be released even
      // though only the handle is wanted.
      kc_hwrap_free(points);
      kc_hwrap_free(normals);
      return 0;
    }
    // Serves the cylinder kind: kc_dtrgt_link turns away kinds outside the known range before it
    // calls this.
    default: return kc_hwrap_get_datum_target_cylinder(&t->handle, feature, a, b);
  }
}

// Gives lines such as "    Pt1: 1.0000, 2.0000, 3.0000 (0.0000i+0.0000j+1.0000k)". It formats into
// a buffer of its own, so a caller's prepared line survives the call.
int PrintPointLine(Kc_Report *rpt, const char *prefix, const Kc_Point &p, const Kc_Vector &v) {
  char line[200];
  kc_cfmt_snprintf(line, sizeof line, "    %s%.4f, %.4f, %.4f (%.4fi+%.4fj+%.4fk)", prefix, p.x, p.y, p.z, v.i, v.j, v.k);
  return kc_rpt_print_line(rpt, line);
}

}  // namespace



// Creates a target that the caller releases with kc_dtrgt_free. The feature pointer stays null
// until kc_dtrgt_link is called. On failure *out is null and nothing is left allocated for the
// target.
int kc_dtrgt_build(Kc_DatumTarget **out, const Kc_Handle *handle, Kc_Datum *datum) {
  *out = nullptr;
  auto *t = static_cast<Kc_DatumTarget *>(kc_malloc(sizeof(Kc_DatumTarget)));
  if (!t) {
    KC_DTRGT_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  // Zeroing first gives the feature, datum and kind defined values and makes the error path below
  // start from a known state.
  std::memset(t, 0, sizeof(Kc_DatumTarget));
  t->handle = *handle;
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  // The polygon set is initialised ahead of the host calls, because ReadGeometry may add points to
  // it.
  int r = kc_dscpt_init(&t->polygon) || kc_hwrap_get_datum_target_name(handle, name);
  if (!r) {
    kc_str_ncopy(t->name, name, KC_DTRGT_NAME_MAX);
    // The kind must be read before the geometry, which switches on it.
    r = kc_hwrap_get_datum_target_kind(handle, &t->kind) || ReadGeometry(t);
  }
  if (r) {
    kc_dtrgt_free(t);
    return 1;
  }
  // Only a back pointer; freeing the target leaves the datum alone.
  t->datum = datum;
  *out = t;
  return 0;
}

// Finds the feature the target lies on and stores it in the target. A target that cannot be used
// gives *valid = 0 and a message; a failed query returns 1 with *valid still 1, so the return
// value has to be tested first.
int kc_dtrgt_link(Kc_DatumTarget *target, int *valid, Kc_Message **message) {
  *valid = 1;
  *message = nullptr;
  long id = 0;
  if (target->kind < KC_DTRGT_POINT || target->kind > KC_DTRGT_CYLINDER) {
    id = 115;
  } else {
    Kc_Handle h = {0, 0};
    Kc_Feature *f = nullptr;
    int found = 0, type = 0;
    // A target without a datum is looked up with a null part.
    if (FeatureHandle(target, &h) ||
        kc_part_find_feature_by_handle(target->datum ? target->datum->part : nullptr, &h, &f, &found))
      return 1;
    if (!found) {
      id = 116;
    } else {
      // The feature is stored before its type is checked, so a cylindrical target refused with 117
      // for not lying on a hole or pin still keeps the link.
      target->feature = f;
      if (kc_feat_get_type(f, &type)) return 1;
      if (target->kind == KC_DTRGT_CYLINDER && type != KC_FT_HOLE && type != KC_FT_PIN) id = 117;
    }
  }
  // An id of 0 means that no objection was raised.
  if (!id) return 0;
  *valid = 0;
  return kc_datum_new_message(id, target->name, message);
}

int kc_dtrgt_describe(const Kc_DatumTarget *t, Kc_Report *rpt) {
  char line[200];
  int indent = 0;
  kc_cfmt_snprintf(line, sizeof line, "Datum Target %s", t->name);
  // The old indent is fetched first, since it is both the base for the deeper one and the value
  // restored at the end.
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_print_underlined(rpt, line, '-') ||
      kc_rpt_set_indent(rpt, indent + 4))
    return 1;
  // An unlinked target prints an empty feature name.
  kc_cfmt_snprintf(line, sizeof line, "On Feature: %s", t->feature ? t->feature->name : "");
  int r = kc_rpt_print_line(rpt, line);
  if (!r) {
    switch (t->kind) {
      // Kind 0 is printed as a plain "Other" without an error, whereas kc_dtrgt_link refuses it.
      case 0: r = kc_rpt_print_line(rpt, "Geometry: Other"); break;
      case KC_DTRGT_POINT:
        r = kc_rpt_print_line(rpt, "Geometry: Point") || PrintPointLine(rpt, "", t->p1, t->d1);
        break;
      case KC_DTRGT_LINE:
        r = kc_rpt_print_line(rpt, "Geometry: Line") || PrintPointLine(rpt, "Pt1: ", t->p1, t->d1) ||
            PrintPointLine(rpt, "Pt2: ", t->p2, t->d2);
        break;
      case KC_DTRGT_CIRCLE:
        // The radii are formatted first but printed last, after the centre.
        kc_cfmt_snprintf(line, sizeof line, "    Rad1: %.4f,  Rad2: %.4f", t->r1, t->r2);
        r = kc_rpt_print_line(rpt, "Geometry: Circular Region") || PrintPointLine(rpt, "Center: ", t->p1, t->d1) ||
            kc_rpt_print_line(rpt, line);
        break;
      case KC_DTRGT_POLYGON: {
        int n = 0;
        r = kc_rpt_print_line(rpt, "Geometry: Polygonal Region") || kc_dscpt_get_count(&t->polygon, &n);
        for (int i = 0; i < n && !r; ++i) {
          Kc_Point p;
          Kc_Vector v;
          int has = 0;
          char prefix[32];
          // Points are numbered from 0, matching their index in the set. Unlike the contact
          // builder, this lists points without a direction too.
          kc_cfmt_snprintf(prefix, sizeof prefix, "Pt %d: ", i);
          r = kc_dscpt_get_point(&t->polygon, i, &p, &v, &has) || PrintPointLine(rpt, prefix, p, v);
        }
        break;
      }
      case KC_DTRGT_CYLINDER:
        r = kc_rpt_print_line(rpt, "Geometry: Cylindrical Region");
        kc_cfmt_snprintf(line, sizeof line, "    Extent Pt 1: %.4f, %.4f, %.4f", t->p1.x, t->p1.y, t->p1.z);
        // The || keeps an earlier failure and skips the print, while the formatting in between
        // runs regardless.
        r = r || kc_rpt_print_line(rpt, line);
        kc_cfmt_snprintf(line, sizeof line, "    Extent Pt 2: %.4f, %.4f, %.4f", t->p2.x, t->p2.y, t->p2.z);
        r = r || kc_rpt_print_line(rpt, line);
        break;
      default: KC_DTRGT_POST(KC_ERR_UNEXPECTED); r = 1;
    }
  }
  // Reached after a failed print as well, so the caller's indent comes back in either case.
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_dtrgt_print(const Kc_DatumTarget *target) { return kcrpt::PrintOnConsoleAfterBlank(target, kc_dtrgt_describe); }

// Accepts null. The polygon's storage goes first because the set is embedded in the target; the
// linked feature and the datum are not released.
int kc_dtrgt_free(Kc_DatumTarget *target) {
  if (!target) return 0;
  kc_dscpt_free(&target->polygon);
  kc_free(target);
  return 0;
}

int kc_dtrgt_get_name(const Kc_DatumTarget *t, char name[KC_DTRGT_NAME_MAX + 1]) {
  kc_str_ncopy(name, t->name, KC_DTRGT_NAME_MAX);
  return 0;
}
int kc_dtrgt_get_handle(const Kc_DatumTarget *t, Kc_Handle *handle) { *handle = t->handle; return 0; }
int kc_dtrgt_get_kind(const Kc_DatumTarget *t, int *kind) { *kind = t->kind; return 0; }
// Null until the target has been linked; the feature is not handed over for freeing.
int kc_dtrgt_get_feature(const Kc_DatumTarget *t, Kc_Feature **feature) { *feature = t->feature; return 0; }
// The geometry getters do not check the kind. Point, line, circle and cylinder targets share p1,
// so the caller has to know the kind to read it rightly.
int kc_dtrgt_get_point(const Kc_DatumTarget *t, Kc_Point *point, Kc_Vector *direction) {
  *point = t->p1;
  *direction = t->d1;
  return 0;
}
int kc_dtrgt_get_line(const Kc_DatumTarget *t, Kc_Point *p1, Kc_Vector *d1, Kc_Point *p2, Kc_Vector *d2) {
  *p1 = t->p1;
  *d1 = t->d1;
  *p2 = t->p2;
  *d2 = t->d2;
  return 0;
}
int kc_dtrgt_get_circle(const Kc_DatumTarget *t, Kc_Point *centre, Kc_Vector *normal, double *r1, double *r2) {
  *centre = t->p1;
  *normal = t->d1;
  *r1 = t->r1;
  *r2 = t->r2;
  return 0;
}
// Hands out the set inside the target, not a copy: changes reach the target, and the pointer dies
// with it.
int kc_dtrgt_get_polygon(Kc_DatumTarget *t, Kc_DiscretizedPointSet **set) { *set = &t->polygon; return 0; }
int kc_dtrgt_get_cylinder(const Kc_DatumTarget *t, Kc_Point *p1, Kc_Point *p2) {
  *p1 = t->p1;
  *p2 = t->p2;
  return 0;
}

// Searches the target datums of all parts in list order and stops at the first exact,
// case-sensitive match. Without one the call still returns 0 and leaves *out untouched, so *found
// must be tested. The target remains in its datum's list.
int kc_dtrgt_find_by_name(Kc_DatumTarget **out, const char *name, int *found) {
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
      auto *datum = static_cast<Kc_Datum *>(d);
      // Datums of other kinds are skipped before their target list is looked at.
      if (datum->kind != KC_DATUM_TARGETS) continue;
      int nt = 0;
      if (kc_ptrls_get_count(&datum->targets, &nt)) return 1;
      for (int k = 0; k < nt; ++k) {
        void *t = nullptr;
        if (kc_ptrls_get(&datum->targets, k, &t)) return 1;
        if (std::strcmp(static_cast<Kc_DatumTarget *>(t)->name, name) == 0) {
          *out = static_cast<Kc_DatumTarget *>(t);
          *found = 1;
          return 0;
        }
      }
    }
  }
  return 0;
}
