// Fixture features: the simulated gauge elements that touch datum features
// (record kind 102): constructors, descriptions and release.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kc_cfmt.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fetpt.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_mptls.h"
#include "kc_point.h"
#include "kc_rpt.h"
#include "kc_str.h"
#include "kc_surf.h"
#include "kc_vec.h"

// Builds, describes and releases fixture features, each derived from a basis feature that it
// points to but does not own. The constructors share one path: Start allocates and empties the
// record, surfaces are added, Finish recognises the type, and modeling points come last. A
// constructor that fails returns 1 and may leave the partly built record in *out, which the caller
// then passes to kc_fixft_free. The describe functions write a record to a report, and the print
// functions run them on a console report.
#define KC_FIXFT_POST(code) kc_errqu_post((code), "kc_fixft", __LINE__, "")

namespace {

int Start(Kc_Feature **out, Kc_Feature *basis) {
  *out = static_cast<Kc_Feature *>(kc_malloc(sizeof(Kc_Feature)));
  if (!*out) {
    KC_FIXFT_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  Kc_Feature *f = *out;
  // Zero fill leaves the allocated flag of each list at 0, and kc_fixft_free skips a list whose
  // flag is 0, so it can run after setup stopped between two lists.
  std::memset(static_cast<void *>(f), 0, sizeof *f);
  f->record_kind = KC_FEAT_FIXTURE;
  std::strcpy(f->name, "Fixture");
  f->description = kc_str_dup(" ");
  f->kind_name = kc_str_dup(" ");
  if (!f->description || !f->kind_name) {
    KC_FIXFT_POST(KC_ERR_NO_MEMORY);
    return 1;
  }
  f->handle = Kc_Handle{};
  f->basis = basis;
  f->parent = nullptr;
  kc_reffr_init(&f->frame);
  kc_dof_set_none(&f->dof);
  if (kc_ptrls_init(&f->surfaces, 1) || kc_ptrls_init(&f->points, 1) || kc_ptrls_init(&f->subfeatures, 1) ||
      kc_ptrls_init(&f->members, 1))
    return 1;
  return kc_mptls_init(&f->modeling_points, 1);
}

// Recognised type, world frame, no mask, no extent.
int Finish(Kc_Feature *f) {
  int type = 0;
  // Recognition judges the feature as it stands, so the surfaces have to be in the list before
  // this call.
  if (kc_feat_recognize(f, &type)) return 1;
  f->type = type;
  kc_reffr_init(&f->frame);
  kc_dof_set_none(&f->dof);
  f->extent = 0.0;
  return 0;
}

// f owns the mating surface once kc_ptrls_add has succeeded; until then each failure path frees it
// here, including one that a failing kc_surf_create_mating left behind.
int AddReversed(Kc_Feature *f, const Kc_Surface *s) {
  Kc_Surface *copy = nullptr;
  if (kc_surf_create_mating(&copy, s, f)) {
    if (copy) kc_surf_free(copy);
    return 1;
  }
  if (kc_ptrls_add(&f->surfaces, copy)) {
    kc_surf_free(copy);
    return 1;
  }
  return 0;
}

// Mirrors the basis tree by calling itself for each subfeature, except for an elongated hole,
// which is flattened into one fixture without subfeatures.
int FromFeature(Kc_Feature **out, Kc_Feature *basis) {
  if (Start(out, basis)) return 1;
  Kc_Feature *f = *out;
  f->has_mean_shift = basis->has_mean_shift;
  f->mean_shift = basis->mean_shift;
  if (basis->type == KC_FT_ELONGATED_HOLE) {
    // Only the flat sides mate; the rounded ends are not simulated.
    Kc_PtrList all{};
    if (kc_ptrls_init(&all, 1)) return 1;
    int n = 0, r = kc_feat_collect_all_surfaces(basis, &all, &n);
    for (int i = 0; !r && i < n; ++i) {
      void *p = nullptr;
      r = kc_ptrls_get(&all, i, &p);
      if (!r && static_cast<Kc_Surface *>(p)->kind == KC_SURF_PLANAR) r = AddReversed(f, static_cast<Kc_Surface *>(p));
    }
    kc_ptrls_free(&all);
    if (r) return 1;
  } else {
    int n = 0;
    if (kc_ptrls_get_count(&basis->surfaces, &n)) return 1;
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(&basis->surfaces, i, &p) || AddReversed(f, static_cast<Kc_Surface *>(p))) return 1;
    }
    if (kc_ptrls_get_count(&basis->subfeatures, &n)) return 1;
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      if (kc_ptrls_get(&basis->subfeatures, i, &p)) return 1;
      Kc_Feature *sub = nullptr;
      if (FromFeature(&sub, static_cast<Kc_Feature *>(p))) {
        if (sub) kc_fixft_free(sub);
        return 1;
      }
      // sub gets its parent only now, so while its own subtree was being built the walk below
      // stopped at sub. With A over B over C, C first enters B's members alone; when B returns, A
      // takes B's members (C) and then B, so each is entered once.
      sub->parent = f;
      if (kc_ptrls_add(&f->subfeatures, sub)) {
        kc_fixft_free(sub);
        return 1;
      }
      // The new member and its own members belong to every fixture above.
      for (Kc_Feature *up = f; up; up = up->parent) {
        // A failure here must not free sub, as f->subfeatures already holds it and releasing f
        // will release it too.
        if (kc_ptrls_append_list(&up->members, &sub->members) || kc_ptrls_add(&up->members, sub)) return 1;
      }
    }
  }
  int n = 0;
  if (kc_ptrls_get_count(&basis->points, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    Kc_FeaturePoint *copy = nullptr;
    if (kc_ptrls_get(&basis->points, i, &p) || kc_fetpt_create(&copy, static_cast<Kc_FeaturePoint *>(p), f)) return 1;
    if (kc_ptrls_add(&f->points, copy)) {
      kc_fetpt_free(copy);
      return 1;
    }
  }
  if (Finish(f)) return 1;
  if (!basis->modeling_points.allocated) return 0;
  if (kc_mptls_get_count(&basis->modeling_points, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m, rev;
    // A basis list built by kc_fncft already contains the points of its subfeatures, so one pass
    // over it covers the whole tree.
    if (kc_mptls_get(&basis->modeling_points, i, &m) || kc_mpt_copy_reversed(&rev, &m, f) ||
        kc_mptls_add(&f->modeling_points, &rev))
      return 1;
  }
  return 0;
}

int Printf(Kc_Report *rpt, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
int Printf(Kc_Report *rpt, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  char small[256];
  va_list copy;
  va_copy(copy, ap);
  // The first pass uses up its va_list, hence the copy; ap stays fresh for a second pass. n is
  // taken as the length of the full text without its terminator: 255 still fits in small, while
  // 300 resizes text to 301, formats again and trims to 300. A negative n prints an empty line.
  const int n = kc_cfmt_vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  std::string text;
  if (n >= static_cast<int>(sizeof small)) {
    text.resize(n + 1);
    kc_cfmt_vsnprintf(text.data(), text.size(), fmt, ap);
    text.resize(n);
  } else {
    text = n > 0 ? small : "";
  }
  va_end(ap);
  return kc_rpt_print_line(rpt, text.c_str());
}

int WithConsole(const Kc_Feature *f, int (*describe)(const Kc_Feature *, Kc_Report *)) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt) || kc_rpt_print_line(&rpt, "")) return 1;
  const int r = describe(f, &rpt);
  kc_rpt_close(&rpt);
  return r;
}

}  // namespace

int kc_fixft_create_from_feature(Kc_Feature **out, Kc_Feature *basis) {
  *out = nullptr;
  return FromFeature(out, basis);
}

int kc_fixft_create_from_points(Kc_Feature **out, const Kc_Point *point, const Kc_Vector *normal, Kc_Feature *basis) {
  *out = nullptr;
  if (Start(out, basis)) return 1;
  Kc_Feature *f = *out;
  Kc_Point c;
  // The sphere of radius 1 is centred one unit along the normal, so it touches the part at point:
  // for (0,0,0) and normal (0,0,1) the centre is (0,0,1).
  if (kc_point_offset(point, 1.0, normal, &c)) return 1;
  Kc_Surface *s = nullptr;
  if (kc_surf_create_spherical(&s, &c, 1.0, 1, f)) {
    if (s) kc_surf_free(s);
    return 1;
  }
  if (kc_ptrls_add(&f->surfaces, s)) {
    kc_surf_free(s);
    return 1;
  }
  if (Finish(f)) return 1;
  Kc_Vector unit, neg, dir;
  if (kc_vec_normalize(normal, &unit)) return 1;
  kc_vec_negate(&unit, &neg);
  kc_vec_init(&dir);
  Kc_ModelPoint m;
  // The contact point faces back along the normal: a normal of (0,0,2) is stored as (0,0,-1). The
  // flag 1 marks that normal as present, while dir is a blank vector with its flag at 0.
  if (kc_mpt_set(&m, " ", point, &neg, 1, 0.0, &dir, 0, f)) return 1;
  return kc_mptls_add(&f->modeling_points, &m);
}

int kc_fixft_create_from_axis(Kc_Feature **out, Kc_Feature *basis, const Kc_Vector *direction) {
  *out = nullptr;
  if (Start(out, basis)) return 1;
  Kc_Feature *f = *out;
  Kc_Point p1, p2, a, b;
  double r = 0.0;
  if (kc_hlpin_get_cylinder(basis, &p1, &p2, &r)) return 1;
  // a and b lie on opposite sides of the axis at p1: with p1 at the origin, r = 5 and direction
  // (1,0,0) they are (5,0,0) and (-5,0,0), so the planes through them are 10 apart.
  if (kc_point_offset(&p1, r, direction, &a) || kc_point_offset(&p1, -r, direction, &b)) return 1;
  Kc_Vector m, neg;
  // Swapping the end points turns both normals round, since a fixture inside a hole and one
  // outside a pin face opposite ways.
  if (basis->type == KC_FT_HOLE ? kc_vec_from_points(&m, &b, &a) : kc_vec_from_points(&m, &a, &b)) return 1;
  kc_vec_negate(&m, &neg);
  Kc_Plane planes[2];
  if (kc_plane_set(&planes[0], &a, &m) || kc_plane_set(&planes[1], &b, &neg)) return 1;
  for (const Kc_Plane &q : planes) {
    Kc_Surface *s = nullptr;
    if (kc_surf_create_planar_from(&s, &q, f)) {
      if (s) kc_surf_free(s);
      return 1;
    }
    if (kc_ptrls_add(&f->surfaces, s)) {
      kc_surf_free(s);
      return 1;
    }
  }
  if (Finish(f)) return 1;
  if (basis->modeling_points.allocated) {
    for (const Kc_Plane &q : planes)
      if (kc_mptls_project_to_plane(&basis->modeling_points, &q, 1, &f->modeling_points)) return 1;
  }
  if (kc_mptls_set_owner_all(&f->modeling_points, f)) return 1;
  // Points in line with a plane's normal project to one spot: (5,0,3) and (0,0,3) both give
  // (5,0,3) on the plane x = 5. Duplicates are therefore removed after both projections.
  return kc_mptls_remove_duplicates(&f->modeling_points);
}

int kc_fixft_get_basis(const Kc_Feature *f, Kc_Feature **basis) {
  *basis = f->basis;
  return 0;
}

int kc_fixft_describe(const Kc_Feature *f, Kc_Report *rpt) {
  int indent = 0;
  kc_rpt_get_indent(rpt, &indent);
  const std::string title = std::string("Fixture Feature ") + f->name;
  if (kc_rpt_print_underlined(rpt, title.c_str(), '-')) return 1;
  kc_rpt_set_indent(rpt, indent + 4);
  if (kc_rpt_print_line(rpt, kc_feat_type_describe_line(f->type))) return 1;
  if (Printf(rpt, "Basis Feature: %s", f->basis ? f->basis->name : "")) return 1;
  if (kc_reffr_describe(&f->frame, rpt) || kc_dof_describe(&f->dof, rpt)) return 1;
  if (Printf(rpt, "Extent Size: %.2f", f->extent)) return 1;
  if (f->has_mean_shift && Printf(rpt, "Mean Shift : %.2f", f->mean_shift)) return 1;
  if (f->parent && Printf(rpt, "Parent Feature: %s", f->parent->name)) return 1;
  kc_rpt_set_indent(rpt, indent);
  return 0;
}

int kc_fixft_describe_full(const Kc_Feature *f, Kc_Report *rpt) {
  if (kc_fixft_describe(f, rpt)) return 1;
  int indent = 0;
  kc_rpt_get_indent(rpt, &indent);
  kc_rpt_set_indent(rpt, indent + 4);
  int n = 0;
  if (kc_ptrls_get_count(&f->surfaces, &n) || Printf(rpt, "Surfaces: %d identified", n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->surfaces, i, &p) || kc_surf_describe(static_cast<Kc_Surface *>(p), rpt)) return 1;
  }
  if (kc_ptrls_get_count(&f->points, &n) || Printf(rpt, "Feature Points: %d identified", n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->points, i, &p) || kc_fetpt_describe(static_cast<Kc_FeaturePoint *>(p), rpt)) return 1;
  }
  n = 0;
  if (f->modeling_points.allocated && kc_mptls_get_count(&f->modeling_points, &n)) return 1;
  if (Printf(rpt, "Modeling Points: %d identified", n)) return 1;
  for (int i = 0; i < n; ++i) {
    Kc_ModelPoint m;
    if (kc_mptls_get(&f->modeling_points, i, &m)) return 1;
    char line[256];
    if (m.has_normal)
      kc_cfmt_snprintf(line, sizeof line, "  %.2f,%.2f,%.2f (%.2fi+%.2fj+%.2fk)  ", m.location.x, m.location.y,
                    m.location.z, m.normal.i, m.normal.j, m.normal.k);
    else
      kc_cfmt_snprintf(line, sizeof line, "  %.2f,%.2f,%.2f  ", m.location.x, m.location.y, m.location.z);
    // Negative components keep their plus sign, so a normal of (0,0,-1) reads 0.00i+0.00j+-1.00k.
    // The name is added to a std::string, so its length is not bound by the size of line.
    std::string text = line;
    if (!kc_str_is_blank(m.name)) text += std::string("Name: ") + m.name;
    if (kc_rpt_print_line(rpt, text.c_str())) return 1;
  }
  if (kc_ptrls_get_count(&f->subfeatures, &n) || Printf(rpt, "Subfeatures: %d identified", n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&f->subfeatures, i, &p) || kc_feat_describe_full(static_cast<Kc_Feature *>(p), rpt)) return 1;
  }
  kc_rpt_set_indent(rpt, indent);
  return 0;
}

int kc_fixft_print(const Kc_Feature *f) { return WithConsole(f, kc_fixft_describe); }
int kc_fixft_print_full(const Kc_Feature *f) { return WithConsole(f, kc_fixft_describe_full); }

// Releases what the record owns: surfaces, points, subfeatures, modeling points and texts. basis
// and parent are merely referred to and stay untouched.
int kc_fixft_free(Kc_Feature *f) {
  if (!f) return 0;
  int n = 0;
  if (f->surfaces.allocated) {
    if (kc_ptrls_get_count(&f->surfaces, &n)) return 1;
    for (int i = n - 1; i >= 0; --i) {
      void *p = nullptr;
      if (kc_ptrls_get(&f->surfaces, i, &p) || kc_surf_free(static_cast<Kc_Surface *>(p))) return 1;
    }
    if (kc_ptrls_free(&f->surfaces)) return 1;
  }
  if (f->points.allocated) {
    if (kc_ptrls_get_count(&f->points, &n)) return 1;
    for (int i = n - 1; i >= 0; --i) {
      void *p = nullptr;
      if (kc_ptrls_get(&f->points, i, &p) || kc_fetpt_free(static_cast<Kc_FeaturePoint *>(p))) return 1;
    }
    if (kc_ptrls_free(&f->points)) return 1;
  }
  if (f->subfeatures.allocated) {
    if (kc_ptrls_get_count(&f->subfeatures, &n)) return 1;
    for (int i = n - 1; i >= 0; --i) {
      void *p = nullptr;
      if (kc_ptrls_get(&f->subfeatures, i, &p) || kc_feat_free(static_cast<Kc_Feature *>(p))) return 1;
    }
    if (kc_ptrls_free(&f->subfeatures)) return 1;
  }
  // members repeats fixtures owned by f->subfeatures or by deeper ones, already freed above, so
  // just the list goes; freeing its entries would free them twice.
  if (f->members.allocated && kc_ptrls_free(&f->members)) return 1;
  if (f->modeling_points.allocated && kc_mptls_free(&f->modeling_points)) return 1;
  kc_free(f->description);
  kc_free(f->kind_name);
  kc_free(f);
  return 0;
}
