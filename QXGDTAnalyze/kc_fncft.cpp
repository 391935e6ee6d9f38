// Functional features: build from the host, modeling points, preparation,
// validity, tolerance removal and the describe formats.
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_cfmt.h"
#include "kc_core.h"
#include "kc_eps.h"
#include "kc_errqu.h"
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
#include "kc_vec.h"

namespace {

// Builds functional features from host data, then prepares, validates and reports them.
// kc_fncft_build makes one record per host feature, calls itself for the subfeatures, and ends
// with the recognised type and the modeling points. kc_fncft_prepare works on the finished tree
// and derives frame, mask, extent and referenced datum features, while kc_fncft_validate looks at
// members and modeling points. A tolerance is listed by its own feature and in the applied lists
// of that feature and its descendants, so removing one has to visit them all.
#define KC_FNCFT_POST(code) kc_errqu_post((code), "kc_fncft", __LINE__, "")

using kcptrls::At;
using kcptrls::Count;

// On success the caller owns the message and releases it with kc_free; on failure *out stays null
// and m is freed here.
int NewMessage(long id, const char *name, Kc_Message **out) {
  *out = nullptr;
  auto *m = static_cast<Kc_Message *>(kc_malloc(sizeof(Kc_Message)));
  if (!m) {
    KC_FNCFT_POST(KC_ERR_NO_MEMORY);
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

// Host handles of one kind, each built and appended in order.
template <class T>
int BuildChildren(Kc_Feature *f, int (*list_fn)(const Kc_Handle *, int *, Kc_Handle **),
                  int (*build)(T **, const Kc_Handle *, Kc_Feature *), int (*free_fn)(T *), Kc_PtrList *out) {
  int n = 0;
  Kc_Handle *handles = nullptr;
  if (list_fn(&f->handle, &n, &handles)) return 1;
  int r = 0;
  for (int i = 0; i < n && !r; ++i) {
    T *item = nullptr;
    r = build(&item, &handles[i], f);
    // A failing builder may still hand back a partial item, and an item that could not be added
    // has no owner yet; both are freed here. A nonzero r ends the loop, and the handle array is
    // released after it.
    if (r) {
      if (item) free_fn(item);
    } else if (kc_ptrls_add(out, item)) {
      free_fn(item);
      r = 1;
    }
  }
  if (n > 0) kc_hwrap_free(handles);
  return r;
}

int AddProjected(Kc_Feature *f, Kc_ModelPointList *list, const Kc_ModelPointList *projected, bool by_location) {
  int n = 0;
  if (kc_mptls_get_count(projected, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint p;
    if (kc_mptls_get(projected, i, &p)) return 1;
    p.owner = f;
    if (by_location) {
      int found = 0;
      // list grows as points are added, so this also drops repeats within projected: of two points
      // at the same new location the first is added and the second is found.
      if (kc_mptls_find_location(list, &p.location, &found)) return 1;
      if (found) continue;
    }
    if (kc_mptls_add(list, &p)) return 1;
  }
  return 0;
}

int ProjectOntoPlane(Kc_Feature *f, Kc_ModelPointList *list, bool by_location) {
  Kc_Plane plane;
  Kc_ModelPointList projected;
  if (kc_plfet_get_plane(f, &plane) || kc_mptls_init(&projected, by_location ? 1 : 0)) return 1;
  // The projections are gathered in a list of their own because list is the source being read;
  // they are added to it once the projection is complete.
  const int r = kc_mptls_project_to_plane(list, &plane, 0, &projected) || AddProjected(f, list, &projected, by_location);
  kc_mptls_free(&projected);
  return r;
}

int PrintCount(Kc_Report *rpt, const char *title, int n) {
  char line[96];
  kc_cfmt_snprintf(line, sizeof line, "%s: %d identified", title, n);
  return kc_rpt_print_line(rpt, line);
}

// The list stores untyped pointers, so the flag has to match its contents: true for Kc_Tolerance,
// false for Kc_Feature.
int PrintNames(Kc_Report *rpt, const Kc_PtrList *list, bool tolerances) {
  const int n = Count(list);
  for (int i = 0; i < n; ++i) {
    std::string name;
    if (!tolerances) name = At<Kc_Feature>(list, i)->name;
    else if (kc_tol_get_label(At<Kc_Tolerance>(list, i), &name)) return 1;
    if (kc_rpt_print_line(rpt, ("    " + name).c_str())) return 1;
  }
  return 0;
}

}  // namespace

int kc_fncft_build(Kc_Feature **out, const Kc_Handle *handle, Kc_Part *part, Kc_Feature *parent) {
  *out = nullptr;
  Kc_Feature *f = nullptr;
  // Even a failing call hands back what it has in *out, and the caller frees it, as the recursion
  // below does with sub.
  if (kc_fncft_alloc(&f, handle, part, parent)) {
    *out = f;
    return 1;
  }
  *out = f;
  char name[KC_HWRAP_NAME_MAX + 1] = "";
  char *text = nullptr;
  if (kc_hwrap_get_feature_name(handle, name)) return 1;
  kc_str_ncopy(f->name, name, KC_FEATURE_NAME_MAX);
  if (kc_hwrap_get_feature_description(handle, &text)) return 1;
  f->description = text ? kc_str_dup(text) : nullptr;
  kc_hwrap_free(text);
  if (text && !f->description) {
    KC_FNCFT_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  if (kc_hwrap_get_feature_kind_name(handle, name)) return 1;
  f->kind_name = kc_str_dup(name);
  if (!f->kind_name) {
    KC_FNCFT_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  int has_shift = 0;
  double shift = 0.0;
  if (kc_hwrap_get_feature_mean_shift(handle, &has_shift, &shift)) return 1;
  f->has_mean_shift = has_shift ? 1 : 0;
  f->mean_shift = has_shift ? shift : 0.0;
  f->dof_incomplete = 0;
  if (BuildChildren<Kc_Surface>(f, kc_hwrap_get_feature_surfaces, kc_surf_build, kc_surf_free, &f->surfaces) ||
      BuildChildren<Kc_FeaturePoint>(f, kc_hwrap_get_feature_points, kc_fetpt_build, kc_fetpt_free, &f->points))
    return 1;
  int n = 0;
  Kc_Handle *handles = nullptr;
  if (kc_hwrap_get_feature_tolerances(handle, &n, &handles)) return 1;
  int r = 0;
  for (int i = 0; i < n && !r; ++i) {
    Kc_Tolerance *a = nullptr, *b = nullptr;
    int count = 0;
    r = kc_tol_build(&a, &b, &count, &handles[i], f);
    if (!r) r = kc_ptrls_add(&f->tolerances, a);
    if (!r && count == 2) r = kc_ptrls_add(&f->tolerances, b);
  }
  if (n > 0) kc_hwrap_free(handles);
  if (r) return 1;
  // The walk starts at f, so its own tolerances come first and then those of each ancestor. If P
  // carries T1 and its subfeature H carries T2, H gets T2, T1 and P gets T1. It relies on a parent
  // reading its tolerances before it builds its subfeatures, so that order must stay.
  for (Kc_Feature *p = f; p; p = p->parent)
    if (kc_ptrls_append_list(&f->applied_tolerances, &p->tolerances)) return 1;
  handles = nullptr;
  if (kc_hwrap_get_subfeatures(handle, &n, &handles)) return 1;
  for (int i = 0; i < n && !r; ++i) {
    Kc_Feature *sub = nullptr;
    r = kc_fncft_build(&sub, &handles[i], part, f);
    if (r) {
      kc_fncft_free(sub);
    } else if (kc_ptrls_add(&f->subfeatures, sub)) {
      kc_fncft_free(sub);
      r = 1;
    }
  }
  if (n > 0) kc_hwrap_free(handles);
  if (r) return 1;
  // f joins its ancestors after its own subfeatures have done so: with A over B over C, the
  // members of A become C, B.
  for (Kc_Feature *p = f->parent; p; p = p->parent)
    if (kc_ptrls_add(&p->members, f)) return 1;
  int type = 0;
  // Recognition waits until surfaces, points and subfeatures are in place, and the modeling points
  // wait for the type, which decides how they are projected.
  if (kc_feat_recognize(f, &type)) return 1;
  f->type = type;
  return kc_fncft_build_modeling_points(f, &f->modeling_points);
}

// Gathers points in a fixed order: feature points, host points of the surfaces, then the lists of
// the subfeatures. The projections at the end work on that whole collection, so a new source of
// points has to be added before the switch. f->type must be set by then.
int kc_fncft_build_modeling_points(Kc_Feature *f, Kc_ModelPointList *list) {
  const int np = Count(&f->points);
  for (int i = 0; i < np; ++i) {
    Kc_FeaturePoint *fp = At<Kc_FeaturePoint>(&f->points, i);
    char name[KC_NAME_MAX + 1] = "";
    Kc_Point loc;
    Kc_Vector normal;
    kc_vec_init(&normal);
    int has_normal = 0;
    Kc_ModelPoint mp;
    if (kc_fetpt_get_name(fp, name) || kc_fetpt_get_location(fp, &loc, &normal, &has_normal) ||
        kc_mpt_set(&mp, name, &loc, &normal, has_normal, 0.0, &normal, 0, f) || kc_mptls_add(list, &mp))
      return 1;
  }
  const int ns = Count(&f->surfaces);
  for (int i = 0; i < ns; ++i) {
    Kc_Handle h;
    int n = 0;
    Kc_Point *points = nullptr;
    Kc_Vector *normals = nullptr;
    if (kc_surf_get_handle(At<Kc_Surface>(&f->surfaces, i), &h) ||
        kc_hwrap_get_modeling_points(&h, &n, &points, &normals))
      return 1;
    double zero = 0.0;
    // Comparing with the shared zero threshold keeps a vector of mere rounding noise from passing
    // as a normal.
    kc_eps_get_zero(&zero);
    int r = 0;
    for (int j = 0; j < n && !r; ++j) {
      // The host marks a point without a normal by a zero vector.
      double length = 0.0;
      kc_vec_length(&normals[j], &length);
      const int has_normal = length > zero;
      Kc_ModelPoint mp;
      r = kc_mpt_set(&mp, "", &points[j], &normals[j], has_normal, 0.0, &normals[j], 0, f) ||
          kc_mptls_add(list, &mp);
    }
    // These arrays go back through kc_free, unlike the handle arrays, which go through
    // kc_hwrap_free.
    kc_free(points);
    kc_free(normals);
    if (r) return 1;
  }
  const int nsub = Count(&f->subfeatures);
  for (int i = 0; i < nsub; ++i)
    if (kc_mptls_append_list(list, &At<Kc_Feature>(&f->subfeatures, i)->modeling_points)) return 1;
  switch (f->type) {
    case KC_FT_HOLE: case KC_FT_PIN: case KC_FT_TAPERED_HOLE: case KC_FT_TAPERED_PIN:
    case KC_FT_COMPLEX_HOLE: case KC_FT_COMPLEX_PIN: {
      Kc_Line axis;
      Kc_ModelPointList projected;
      if (kc_axfet_get_axis(f, &axis) || kc_mptls_init(&projected, 0)) return 1;
      // Round features also get each point's foot on the axis: with the axis along z through the
      // origin, (5,0,3) adds (0,0,3). The separate list keeps the source from growing while it is
      // read.
      const int r = kc_mptls_project_to_line(list, &axis, &projected) || kc_mptls_append_list(list, &projected);
      kc_mptls_free(&projected);
      return r;
    }
    case KC_FT_SLOT: case KC_FT_TAB: return ProjectOntoPlane(f, list, false);
    // Here a projection is dropped when the list already has a point at its location; a slot or
    // tab adds them without that test.
    case KC_FT_ELONGATED_HOLE: return ProjectOntoPlane(f, list, true);
    case KC_FT_BALL: case KC_FT_SOCKET: {
      Kc_Point centre;
      double radius = 0.0;
      Kc_Vector none;
      kc_vec_init(&none);
      Kc_ModelPoint mp;
      // A ball or socket adds one point, its centre, with the normal flag at 0 because no
      // direction is singled out there.
      return kc_balsk_get_sphere(f, &centre, &radius) || kc_mpt_set(&mp, "", &centre, &none, 0, 0.0, &none, 0, f) ||
             kc_mptls_add(list, &mp);
    }
    default: return 0;
  }
}

int kc_fncft_prepare(Kc_Feature *f) {
  // Subfeatures go first because their ref_datum_features are merged into this feature's at the
  // end. The surfaces are prepared before frame, mask and extent are derived.
  const int nsub = Count(&f->subfeatures);
  for (int i = 0; i < nsub; ++i)
    if (kc_fncft_prepare(At<Kc_Feature>(&f->subfeatures, i))) return 1;
  const int ns = Count(&f->surfaces);
  for (int i = 0; i < ns; ++i)
    if (kc_surf_prepare(At<Kc_Surface>(&f->surfaces, i))) return 1;
  if (kc_feat_get_frame_by_type(f, &f->frame) || kc_feat_get_dof_by_type(f, &f->dof) ||
      kc_feat_get_extent_by_type(f, &f->extent))
    return 1;
  Kc_PtrList scratch;
  if (kc_ptrls_init(&scratch, 1)) return 1;
  int r = 0;
  const int na = Count(&f->applied_tolerances);
  for (int i = 0; i < na && !r; ++i) {
    int n = 0;
    // scratch is emptied after each tolerance, or the datum features of earlier ones would be
    // appended again. The applied list includes tolerances of the ancestors, so their datum
    // features are collected too.
    r = kc_tol_collect_datum_features(At<Kc_Tolerance>(&f->applied_tolerances, i), &scratch, &n) ||
        kc_ptrls_append_list(&f->ref_datum_features, &scratch) || kc_ptrls_clear(&scratch);
  }
  kc_ptrls_free(&scratch);
  for (int i = 0; i < nsub && !r; ++i)
    r = kc_ptrls_append_list(&f->ref_datum_features, &At<Kc_Feature>(&f->subfeatures, i)->ref_datum_features);
  return r;
}

// The return value tells whether the check could run; the verdict is in *valid, and an invalid
// feature comes with a message that the caller frees.
int kc_fncft_validate(Kc_Feature *f, int *valid, Kc_Message **message) {
  *valid = 0;
  *message = nullptr;
  const int nm = Count(&f->members);
  for (int i = 0; i < nm; ++i) {
    int member_valid = 0;
    Kc_Message *member_msg = nullptr;
    if (kc_fncft_validate(At<Kc_Feature>(&f->members, i), &member_valid, &member_msg)) return 1;
    if (!member_valid) {
      // The message names the outermost feature only.
      kc_free(member_msg);
      // Each level replaces the message from below. With A over B over C and no modeling points on
      // C, validating C gives 101 for C, while validating A gives 100 for A.
      return NewMessage(100, f->name, message);
    }
  }
  int n = 0;
  if (kc_mptls_get_count(&f->modeling_points, &n)) return 1;
  if (n > 0) {
    *valid = 1;
    return 0;
  }
  return NewMessage(101, f->name, message);
}

int kc_fncft_describe(const Kc_Feature *f, Kc_Report *rpt) {
  char line[128];
  int indent = 0;
  kc_cfmt_snprintf(line, sizeof line, "Functional Feature %s", f->name);
  if (kc_rpt_print_underlined(rpt, line, '-') || kc_rpt_get_indent(rpt, &indent) ||
      kc_rpt_set_indent(rpt, indent + 4))
    return 1;
  const char *part = f->part ? f->part->name : "";
  if (f->parent)
    kc_cfmt_snprintf(line, sizeof line, "On Part: %s, on Feature %s", part, f->parent->name);
  else
    kc_cfmt_snprintf(line, sizeof line, "On Part: %s", part);
  int r = kc_rpt_print_line(rpt, kc_feat_type_describe_line(f->type)) || kc_rpt_print_line(rpt, line) ||
          kc_reffr_describe(&f->frame, rpt) || kc_dof_describe(&f->dof, rpt);
  if (!r) {
    kc_cfmt_snprintf(line, sizeof line, "Extent Size: %.2f", f->extent);
    r = kc_rpt_print_line(rpt, line);
  }
  if (!r && f->has_mean_shift) {
    kc_cfmt_snprintf(line, sizeof line, "Mean Shift : %.2f", f->mean_shift);
    r = kc_rpt_print_line(rpt, line);
  }
  // r carries the first failure down to this point, so the caller's indent is restored on that
  // path too.
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_fncft_describe_full(const Kc_Feature *f, Kc_Report *rpt) {
  int indent = 0;
  if (kc_fncft_describe(f, rpt) || kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4)) return 1;
  char line[KC_MES_TEXT_MAX + 96];
  int r = PrintCount(rpt, "Surfaces", Count(&f->surfaces));
  for (int i = 0; i < Count(&f->surfaces) && !r; ++i) r = kc_surf_describe(At<Kc_Surface>(&f->surfaces, i), rpt);
  if (!r) r = PrintCount(rpt, "Feature Points", Count(&f->points));
  for (int i = 0; i < Count(&f->points) && !r; ++i) r = kc_fetpt_describe(At<Kc_FeaturePoint>(&f->points, i), rpt);
  if (!r) r = PrintCount(rpt, "Tolerances", Count(&f->tolerances));
  for (int i = 0; i < Count(&f->tolerances) && !r; ++i) r = kc_tol_describe(At<Kc_Tolerance>(&f->tolerances, i), rpt);
  int cols = 0, rows = 0;
  // While the table has no rows allocated, rows stays 0 and the section is left out, unlike the
  // other sections, which print a count of 0.
  if (!r && f->invalid_tolerances.rows_allocated) r = kc_ptrtb_get_size(&f->invalid_tolerances, &cols, &rows);
  if (!r && rows > 0) {
    r = PrintCount(rpt, "Invalid Tolerances", rows);
    for (int i = 0; i < rows && !r; ++i) {
      // The cells come in the order kc_fncft_invalidate_tolerance stores them: tolerance, then
      // message.
      void *cells[2] = {nullptr, nullptr};
      char summary[KC_MES_TEXT_MAX + 1] = "";
      r = kc_ptrtb_get_row(&f->invalid_tolerances, i, cells) ||
          kc_mes_get_summary(static_cast<Kc_Message *>(cells[1]), summary);
      std::string label;
      if (!r) r = kc_tol_get_label(static_cast<Kc_Tolerance *>(cells[0]), &label);
      if (!r) r = kc_rpt_print_line(rpt, ("    " + label + " (" + summary + ")").c_str());
    }
  }
  if (!r) r = PrintCount(rpt, "Applied Tolerances", Count(&f->applied_tolerances)) ||
              PrintNames(rpt, &f->applied_tolerances, true);
  if (!r) r = PrintCount(rpt, "All Datum Features", Count(&f->ref_datum_features)) ||
              PrintNames(rpt, &f->ref_datum_features, false);
  int nmp = 0;
  if (!r) r = kc_mptls_get_count(&f->modeling_points, &nmp) || PrintCount(rpt, "Modeling Points", nmp);
  for (int i = 0; i < nmp && !r; ++i) {
    Kc_ModelPoint p;
    r = kc_mptls_get(&f->modeling_points, i, &p);
    if (r) break;
    const Kc_Point &l = p.location;
    if (p.has_normal)
      kc_cfmt_snprintf(line, sizeof line, "  %.2f,%.2f,%.2f (%.2fi+%.2fj+%.2fk)  ", l.x, l.y, l.z, p.normal.i,
                    p.normal.j, p.normal.k);
    else
      kc_cfmt_snprintf(line, sizeof line, "  %.2f,%.2f,%.2f  ", l.x, l.y, l.z);
    if (!kc_str_is_blank(p.name)) {
      // The bound is the room left in line less one for the terminator, so an overlong name is cut
      // short rather than written past the end.
      std::strncat(line, "Name: ", sizeof line - std::strlen(line) - 1);
      std::strncat(line, p.name, sizeof line - std::strlen(line) - 1);
    }
    r = kc_rpt_print_line(rpt, line);
  }
  if (!r) r = PrintCount(rpt, "Subfeatures", Count(&f->subfeatures));
  for (int i = 0; i < Count(&f->subfeatures) && !r; ++i)
    r = kc_feat_describe_full(At<Kc_Feature>(&f->subfeatures, i), rpt);
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_fncft_print(const Kc_Feature *f) { return kcrpt::PrintOnConsoleAfterBlank(f, kc_fncft_describe); }

int kc_fncft_print_full(const Kc_Feature *f) { return kcrpt::PrintOnConsoleAfterBlank(f, kc_fncft_describe_full); }

int kc_fncft_get_tolerances(Kc_Feature *f, Kc_PtrList **list, int *count) {
  *list = &f->tolerances;
  *count = Count(&f->tolerances);
  return 0;
}

int kc_fncft_get_applied_tols(Kc_Feature *f, Kc_PtrList **list, int *count) {
  *list = &f->applied_tolerances;
  *count = Count(&f->applied_tolerances);
  return 0;
}

int kc_fncft_get_ref_datum_features(Kc_Feature *f, Kc_PtrList **list, int *count) {
  *list = &f->ref_datum_features;
  *count = Count(&f->ref_datum_features);
  return 0;
}

int kc_fncft_get_invalid_tols(Kc_Feature *f, Kc_PtrTable **table, int *rows) {
  int cols = 0;
  *table = &f->invalid_tolerances;
  *rows = 0;
  return f->invalid_tolerances.rows_allocated ? kc_ptrtb_get_size(&f->invalid_tolerances, &cols, rows) : 0;
}

int kc_fncft_get_part(const Kc_Feature *f, Kc_Part **part) { *part = f->part; return 0; }
int kc_fncft_get_dof_incomplete(const Kc_Feature *f, int *flag) { *flag = f->dof_incomplete; return 0; }
int kc_fncft_set_dof_incomplete(Kc_Feature *f, int flag) { f->dof_incomplete = flag ? 1 : 0; return 0; }

// f should be the feature that carries the tolerance. members already holds descendants at every
// depth, so one loop without recursion clears the inherited entries. The tolerance itself is not
// freed here.
int kc_fncft_remove_tolerance(Kc_Feature *f, Kc_Tolerance *tol) {
  int found = 0;
  if (kc_ptrls_find(&f->tolerances, tol, &found)) return 1;
  if (found && kc_ptrls_remove(&f->tolerances, tol)) return 1;
  if (kc_ptrls_find(&f->applied_tolerances, tol, &found)) return 1;
  if (found && kc_ptrls_remove(&f->applied_tolerances, tol)) return 1;
  const int nm = Count(&f->members);
  for (int i = 0; i < nm; ++i) {
    Kc_Feature *m = At<Kc_Feature>(&f->members, i);
    if (kc_ptrls_find(&m->applied_tolerances, tol, &found)) return 1;
    if (found && kc_ptrls_remove(&m->applied_tolerances, tol)) return 1;
  }
  return 0;
}

int kc_fncft_invalidate_tolerance(Kc_Feature *f, Kc_Tolerance *tol, Kc_Message *message) {
  void *row[2] = {tol, message};
  // Removal comes first, so a failure there adds no row. Afterwards the tolerance stays reachable
  // through the table, where the full description finds it.
  return kc_fncft_remove_tolerance(f, tol) || kc_ptrtb_add_row(&f->invalid_tolerances, row);
}
