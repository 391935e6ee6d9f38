// Shared steps of the pair module's finders and mappers (kc_fpair_impl.h).
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "kc_cfmt.h"
#include "kc_eps.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"
#include "kc_fpair_impl.h"

namespace kcfpair {

std::string Format(const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  kc_cfmt_vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

int Count(const Kc_PtrList *pairs, int *n) {
  *n = 0;
  if (!pairs) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  return kc_ptrls_get_count(pairs, n);
}

int GetPair(const Kc_PtrList *pairs, int index, Kc_FeaturePair **pair) {
  void *p = nullptr;
  if (!pairs) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  KC_FPAIR_CK(kc_ptrls_get(pairs, index, &p));
  if (!p) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  *pair = static_cast<Kc_FeaturePair *>(p);
  return 0;
}

int Fetch(const Kc_PtrList *pairs, int index, PairView *v) {
  *v = PairView{};
  KC_FPAIR_CK(GetPair(pairs, index, &v->pair));
  Kc_Feature *o[KC_FPAIR_MAX_FEATURES], *t[KC_FPAIR_MAX_FEATURES];
  int no = 0, nt = 0;
  KC_FPAIR_CK(kc_fpair_get_features_and_placements(v->pair, o, &no, &v->op, t, &nt, &v->tp));
  // obj, tar, ot and tt are filled only when each side has exactly one feature. Otherwise the call
  // still succeeds, with single 0 and the placements set, so a caller that cannot rule this out
  // must test single.
  v->single = (no == 1 && nt == 1) ? 1 : 0;
  if (!v->single) return 0;
  v->obj = o[0];
  v->tar = t[0];
  return kc_feat_get_type(v->obj, &v->ot) || kc_feat_get_type(v->tar, &v->tt);
}

bool IsAxial(int t) { return t == KC_FT_HOLE || t == KC_FT_PIN || t == KC_FT_COAXIAL_PATTERN; }
bool IsPlanarSize(int t) { return t == KC_FT_SLOT || t == KC_FT_TAB || t == KC_FT_ELONGATED_HOLE; }
bool IsSpherical(int t) { return t == KC_FT_BALL || t == KC_FT_SOCKET; }
// This range test depends on the order of the type constants: one placed between these two would
// count as tapered as well.
bool IsTapered(int t) { return t >= KC_FT_TAPERED_HOLE && t <= KC_FT_COMPLEX_PIN; }

int Transform(const Kc_Transform *t, Kc_Plane *plane) { return kc_xform_apply_plane(t, plane, plane); }

int AxisOf(Kc_Feature *f, const Kc_Transform *t, Kc_Line *axis) {
  return kc_axfet_get_axis(f, axis) || kc_xform_apply_line(t, axis, axis);
}

int ContactPlaneOf(Kc_Feature *f, const Kc_Transform *t, Kc_Plane *plane, int *planar) {
  *planar = 1;
  // A complex feature may turn out not to be planar. That is reported by planar 0 with a zero
  // status, and plane is then not transformed and must not be used.
  if (f->type == KC_FT_COMPLEX) {
    KC_FPAIR_CK(kc_cmplx_get_plane(f, planar, plane));
    if (!*planar) return 0;
  } else {
    KC_FPAIR_CK(kc_plfet_get_plane(f, plane));
  }
  return Transform(t, plane);
}

int CylinderOf(Kc_Feature *f, const Kc_Transform *t, Kc_Point *p1, Kc_Point *p2, double *radius) {
  KC_FPAIR_CK(kc_hlpin_get_cylinder(f, p1, p2, radius));
  kc_xform_apply_point(t, p1, p1);
  kc_xform_apply_point(t, p2, p2);
  return 0;
}

int SphereOf(Kc_Feature *f, const Kc_Transform *t, Kc_Point *centre, double *radius) {
  KC_FPAIR_CK(kc_balsk_get_sphere(f, centre, radius));
  kc_xform_apply_point(t, centre, centre);
  return 0;
}

int FacePlanesOf(Kc_Feature *f, const Kc_Transform *t, Kc_Plane *a, Kc_Plane *b) {
  Kc_Plane mid;
  double w = 0.0;
  switch (f->type) {
    case KC_FT_SLOT:
    case KC_FT_TAB: KC_FPAIR_CK(kc_sltab_get_planes(f, a, b, &mid, &w)); break;
    case KC_FT_ELONGATED_HOLE: KC_FPAIR_CK(kc_elhol_get_side_plane(f, a, b, &mid, &w)); break;
    default: return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  }
  return Transform(t, a) || Transform(t, b);
}

int Points::Size() const {
  int n = 0;
  kc_mptls_get_count(&l, &n);
  return n;
}

int AddPoints(Kc_Feature *f, const Kc_Transform *t, Kc_ModelPointList *out) {
  Kc_ModelPointList *own = nullptr;
  int n = 0;
  KC_FPAIR_CK(kc_feat_get_modeling_points(f, &own, &n));
  // A feature without modeling points is no error. out stays as it is, and a shortage of points
  // shows later as mapped 0.
  if (n == 0) return 0;
  return kc_mptls_append_transformed(out, own, t);
}

int AddMemberPoints(Kc_Feature *f, const Kc_Transform *t, Kc_ModelPointList *out) {
  Kc_PtrList *members = nullptr;
  int n = 0;
  KC_FPAIR_CK(kc_feat_get_subfeatures(f, &members, &n));
  for (int i = 0; i < n; ++i) {
    void *m = nullptr;
    KC_FPAIR_CK(kc_ptrls_get(members, i, &m));
    KC_FPAIR_CK(AddPoints(static_cast<Kc_Feature *>(m), t, out));
  }
  return 0;
}

int AddAxisPoints(Kc_Feature *f, const Kc_Transform *t, const Kc_Line *axis, Kc_ModelPointList *out) {
  Points all;
  // A coaxial pattern's points are taken from its members. axis must already be in the assembly
  // frame, because the points are transformed by t before the on-line test.
  KC_FPAIR_CK(f->type == KC_FT_COAXIAL_PATTERN ? AddMemberPoints(f, t, &all.l) : AddPoints(f, t, &all.l));
  return kc_mptls_select_on_line(&all.l, axis, out);
}

int Distinct(const Kc_ModelPointList *list, Kc_ModelPointList *out, int *n) {
  // The work is done in out, so list keeps its points. out should be empty on entry, since earlier
  // contents would be merged and counted too.
  KC_FPAIR_CK(kc_mptls_append_list(out, list));
  KC_FPAIR_CK(kc_mptls_remove_coincident(out));
  return kc_mptls_get_count(out, n);
}

int OwnerPlacement(const Kc_PtrList *pairs, int start, int last, const Kc_ModelPoint *mpt, Kc_Feature **owner,
                   Kc_Transform *t) {
  int found = 0;
  // The owner links a point to its placement. A point without an owner, or an owner with no
  // placement found between start and last, cannot be transformed and is an error.
  KC_FPAIR_CK(kc_mpt_get_owner(mpt, owner));
  if (!*owner) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  KC_FPAIR_CK(kc_fpair_find_placement_of(pairs, start, last, *owner, t, &found));
  return found ? 0 : KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
}

int ToAssembly(const Kc_PtrList *pairs, int start, int last, Kc_ModelPoint *mpt, int inverse) {
  Kc_Feature *owner = nullptr;
  Kc_Transform t;
  KC_FPAIR_CK(OwnerPlacement(pairs, start, last, mpt, &owner, &t));
  // The placement leads from the feature's own frame to the assembly; inverse turns it round for
  // the way back.
  if (inverse) KC_FPAIR_CK(kc_xform_invert(&t, &t));
  return kc_mpt_transform(mpt, &t);
}

int BackTransform(const Kc_PtrList *pairs, int start, int last, Kc_ModelPoint *mpts, Kc_Point *pts, int n) {
  for (int k = 0; k < n; ++k) {
    // The effective location must be read before ToAssembly changes the point. pts thus holds
    // assembly coordinates, while mpts ends in the owners' own frames.
    KC_FPAIR_CK(kc_mpt_get_effective_location(&mpts[k], &pts[k]));
    KC_FPAIR_CK(ToAssembly(pairs, start, last, &mpts[k], 1));
  }
  return 0;
}

int SizeByCylinder(Kc_Feature *owner, double *size) {
  Kc_Point p1, p2;
  double r = 0.0;
  // The radius is doubled so that a cylinder's size is a diameter, comparable to the width
  // SizeByType gives for a slot or tab: r 2.5 gives 5.
  KC_FPAIR_CK(kc_hlpin_get_cylinder(owner, &p1, &p2, &r));
  *size = 2.0 * r;
  return 0;
}

int SizeByType(Kc_Feature *owner, double *size) {
  Kc_Plane a, b, mid;
  switch (owner->type) {
    case KC_FT_HOLE:
    case KC_FT_PIN: return SizeByCylinder(owner, size);
    case KC_FT_SLOT:
    case KC_FT_TAB: return kc_sltab_get_planes(owner, &a, &b, &mid, size);
    case KC_FT_ELONGATED_HOLE: return kc_elhol_get_side_plane(owner, &a, &b, &mid, size);
    default: return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  }
}

int FloatFastener(const Kc_PtrList *pairs, int start, int last, const Kc_ModelPoint *om, const Kc_ModelPoint *tm,
                  SizeRule rule, const double *given, int *floats, int *fastener, double *osize, double *tsize) {
  *floats = 0;
  *fastener = 0;
  Kc_Feature *O = nullptr, *T = nullptr;
  KC_FPAIR_CK(kc_mpt_get_owner(om, &O) || kc_mpt_get_owner(tm, &T));
  if (!O || !T) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  int compatible = 0, same = 0;
  KC_FPAIR_CK(kc_feat_size_relation(O, T, &compatible, &same));
  // Incompatible owners leave floats and fastener at 0 and do not write osize and tsize, so the
  // caller's values remain there.
  if (!compatible) return 0;
  double os = 0.0, ts = 0.0;
  if (same) {
    // Without a rule the sizes come from given, object first, which must then hold two values.
    // When same is 0 neither source is read and the sizes stay 0.
    if (rule) {
      KC_FPAIR_CK(rule(O, &os) || rule(T, &ts));
    } else {
      os = given[0];
      ts = given[1];
    }
  }
  Kc_FeaturePair *pair = nullptr;
  int found = 0;
  KC_FPAIR_CK(kc_fpair_find_pair_of(pairs, start, last, O, T, &pair, &found));
  // The two points may stem from different pairs of the run, so a pair holding both O and T need
  // not exist. The combination is then marked as floating, with same as its fastener flag.
  if (!found) {
    *floats = 1;
    *fastener = same;
    *osize = os;
    *tsize = ts;
    return 0;
  }
  *floats = pair->floats;
  *fastener = pair->fastener;
  *osize = pair->object_fastener_size;
  *tsize = pair->target_fastener_size;
  // The pair's own fastener data wins, and measured sizes step in only when its flag is 0. With os
  // 6 and ts 5.8, a pair with fastener 0 gives 6, 5.8 and fastener 1, while one with fastener 1
  // keeps its stored sizes.
  if (same && !*fastener) {
    *osize = os;
    *tsize = ts;
    *fastener = 1;
  }
  return 0;
}

int SelectAdd(ContactLists *c, const Kc_ModelPointList *ob, const Kc_ModelPointList *tg, const Kc_Plane *p) {
  // Called once per pair, so a and b hold overlaps found inside pairs. all_o and all_t keep the
  // complete sides, which FromOverlap searches and the fallback selects from.
  return kc_mptls_select_overlap_about_axis(ob, tg, p, &c->a.l, &c->b.l) || kc_mptls_append_list(&c->all_o.l, ob) ||
         kc_mptls_append_list(&c->all_t.l, tg);
}

namespace {

// Points of list projected onto p, without coincident ones.
int Projected(const Kc_ModelPointList *list, const Kc_Plane *p, Kc_ModelPointList *out, int *n) {
  KC_FPAIR_CK(kc_mptls_project_to_plane(list, p, 0, out));
  KC_FPAIR_CK(kc_mptls_remove_coincident(out));
  return kc_mptls_get_count(out, n);
}

// The line through point q along the plane's normal.
int NormalLine(const Kc_ModelPoint *q, const Kc_Plane *p, Kc_Line *line) {
  return kc_line_from_point_direction(line, &q->location, &p->normal);
}

// The point of from nearest to the line, moved onto it (normal kept).
int NearestOnLine(const Kc_ModelPointList *from, const Kc_Line *line, Kc_ModelPoint *out) {
  Kc_ModelPoint m;
  return kc_mptls_nearest_to_line(from, line, 0, &m) || kc_mpt_project_to_line(&m, line, 1, out);
}

// The point of from nearest to q's location, moved onto the line.
int NearestToOnLine(const Kc_ModelPointList *from, const Kc_ModelPoint *q, const Kc_Line *line, Kc_ModelPoint *out) {
  Kc_ModelPoint m;
  return kc_mptls_nearest_to_point(from, &q->location, 0, &m) || kc_mpt_project_to_line(&m, line, 1, out);
}

// A side's own triple (fallback): mapped 0 when it has none.
int OwnTriple(const Kc_ModelPointList *all, const Kc_Plane *p, Kc_ModelPoint out[3], int *mapped) {
  *mapped = 0;
  // The projected points decide the choice, but the result is looked up in all, so each out[k]
  // keeps its own height above p until a later step offsets it to the plane.
  Points proj;
  int n = 0;
  KC_FPAIR_CK(Projected(all, p, &proj.l, &n));
  if (n < 3) return 0;
  Kc_ModelPoint t[3];
  double area = 0.0;
  KC_FPAIR_CK(kc_mptls_get_spread_triple(&proj.l, 0, &t[0], &t[1], &t[2], &area));
  // Three distinct points can still lie on one line: (0,0), (5,0) and (10,0) span no area and fix
  // no plane, so the side counts as unmapped.
  if (std::fabs(area) < kc_eps_point()) return 0;
  for (int k = 0; k < 3; ++k) {
    Kc_Line l;
    KC_FPAIR_CK(NormalLine(&t[k], p, &l) || NearestOnLine(all, &l, &out[k]));
  }
  *mapped = 1;
  return 0;
}

int OwnPair(const Kc_ModelPointList *all, const Kc_Plane *p, Kc_ModelPoint out[2], int *mapped) {
  *mapped = 0;
  Points proj;
  int n = 0;
  KC_FPAIR_CK(Projected(all, p, &proj.l, &n));
  if (n < 2) return 0;
  Kc_ModelPoint t[2];
  KC_FPAIR_CK(kc_mptls_get_farthest_pair(&proj.l, 0, &t[0], &t[1]));
  for (int k = 0; k < 2; ++k) {
    Kc_Line l;
    KC_FPAIR_CK(NormalLine(&t[k], p, &l) || NearestOnLine(all, &l, &out[k]));
  }
  *mapped = 1;
  return 0;
}

// Overlap path: om[k], tm[k] from the points of both sides nearest to the
// normal line through c[k].
int FromOverlap(ContactLists *c, const Kc_Plane *p, const Kc_ModelPoint *cpts, int n, Kc_ModelPoint *om,
                Kc_ModelPoint *tm) {
  Points m;
  // The search takes two steps. The point q nearest to the normal line is found among both sides,
  // then each side gives its point nearest to q. Both are moved onto that line, so om[k] and tm[k]
  // differ only along the normal of p.
  KC_FPAIR_CK(kc_mptls_append_list(&m.l, &c->all_o.l) || kc_mptls_append_list(&m.l, &c->all_t.l));
  for (int k = 0; k < n; ++k) {
    Kc_Line l;
    Kc_ModelPoint q;
    KC_FPAIR_CK(NormalLine(&cpts[k], p, &l) || kc_mptls_nearest_to_line(&m.l, &l, 0, &q));
    KC_FPAIR_CK(NearestToOnLine(&c->all_o.l, &q, &l, &om[k]) || NearestToOnLine(&c->all_t.l, &q, &l, &tm[k]));
  }
  return 0;
}

int OverlapPoints(ContactLists *c, const Kc_Plane *p, Kc_ModelPointList *out, int *n) {
  Points ab;
  KC_FPAIR_CK(kc_mptls_append_list(&ab.l, &c->a.l) || kc_mptls_append_list(&ab.l, &c->b.l));
  return Projected(&ab.l, p, out, n);
}

}  // namespace

int SelectThree(ContactLists *c, const Kc_Plane *p, Kc_ModelPoint om[3], Kc_ModelPoint tm[3], int *mapped) {
  *mapped = 0;
  Points cl;
  int n = 0;
  KC_FPAIR_CK(OverlapPoints(c, p, &cl.l, &n));
  Kc_ModelPoint t[3];
  if (n >= 3) {
    double area = 0.0;
    KC_FPAIR_CK(kc_mptls_get_spread_triple(&cl.l, 0, &t[0], &t[1], &t[2], &area));
    // Setting n to 0 sends an overlap without area down the same path as one with too few points,
    // since a side's complete points may still span a triangle.
    if (std::fabs(area) < kc_eps_point()) n = 0;
  }
  if (n >= 3) {
    KC_FPAIR_CK(FromOverlap(c, p, t, 3, om, tm));
    *mapped = 1;
    return 0;
  }
  // Each side now picks its triple by itself, so om[k] and tm[k] need not lie opposite each other.
  // If only the target side fails, om is filled although mapped ends as 0.
  KC_FPAIR_CK(OwnTriple(&c->all_o.l, p, om, mapped));
  if (!*mapped) return 0;
  return OwnTriple(&c->all_t.l, p, tm, mapped);
}

int SelectTwoOnPlane(ContactLists *c, const Kc_Plane *p, Kc_ModelPoint om[2], Kc_ModelPoint tm[2], int *mapped) {
  *mapped = 0;
  Points cl;
  int n = 0;
  KC_FPAIR_CK(OverlapPoints(c, p, &cl.l, &n));
  if (n >= 2) {
    Kc_ModelPoint t[2];
    KC_FPAIR_CK(kc_mptls_get_farthest_pair(&cl.l, 0, &t[0], &t[1]));
    KC_FPAIR_CK(FromOverlap(c, p, t, 2, om, tm));
    *mapped = 1;
    return 0;
  }
  KC_FPAIR_CK(OwnPair(&c->all_o.l, p, om, mapped));
  if (!*mapped) return 0;
  return OwnPair(&c->all_t.l, p, tm, mapped);
}

namespace {

int Effective(const Kc_ModelPoint *m, int use_offset, Kc_Point *p) {
  if (use_offset) return kc_mpt_get_effective_location(m, p);
  return kc_mpt_get_location(m, p);
}

void Swap(Kc_ModelPoint *a, Kc_ModelPoint *b) {
  Kc_ModelPoint t = *a;
  *a = *b;
  *b = t;
}

}  // namespace

// Compares the triangle normals given by the point order. Object (0,0), (1,0), (0,1) gives +z and
// target (0,0), (0,1), (1,0) gives -z, an angle of 180 degrees; swapping the first two object
// points turns the object normal to -z. The target side is never changed.
int Winding(Kc_ModelPoint om[3], const Kc_ModelPoint tm[3]) {
  Kc_Point o[3], t[3];
  for (int k = 0; k < 3; ++k) KC_FPAIR_CK(Effective(&om[k], 1, &o[k]) || Effective(&tm[k], 1, &t[k]));
  Kc_Vector a, b, on, tn;
  KC_FPAIR_CK(kc_vec_from_points(&a, &o[0], &o[1]) || kc_vec_from_points(&b, &o[0], &o[2]) ||
              kc_vec_cross(&a, &b, &on));
  KC_FPAIR_CK(kc_vec_from_points(&a, &t[0], &t[1]) || kc_vec_from_points(&b, &t[0], &t[2]) ||
              kc_vec_cross(&a, &b, &tn));
  double angle = 0.0;
  KC_FPAIR_CK(kc_vec_angle(&on, &tn, &angle));
  if (angle > 90.0) Swap(&om[0], &om[1]);
  return 0;
}

// Two-point counterpart of Winding: an object running from 0 to 10 against a target from 10 to 0
// gives 180 degrees, and the object points are swapped. With use_offset 1 the offsets must already
// be set.
int DirectionAgreement(Kc_ModelPoint om[2], const Kc_ModelPoint tm[2], int use_offset) {
  Kc_Point o0, o1, t0, t1;
  KC_FPAIR_CK(Effective(&om[0], use_offset, &o0) || Effective(&om[1], use_offset, &o1) ||
              Effective(&tm[0], use_offset, &t0) || Effective(&tm[1], use_offset, &t1));
  Kc_Vector a, b;
  double angle = 0.0;
  KC_FPAIR_CK(kc_vec_from_points(&a, &o0, &o1) || kc_vec_from_points(&b, &t0, &t1) || kc_vec_angle(&a, &b, &angle));
  if (angle > 90.0) Swap(&om[0], &om[1]);
  return 0;
}

int OffPlaneAdjust(const Kc_PtrList *pairs, int start, int last, const Kc_Plane *p, Kc_ModelPoint *mpt) {
  int on = 0;
  KC_FPAIR_CK(kc_point_is_on_plane(&mpt->location, p, &on));
  // A point already on p returns unchanged, which also keeps the cylinder case below from
  // normalizing a zero vector.
  if (on) return 0;
  Kc_Feature *owner = nullptr;
  Kc_Transform t;
  KC_FPAIR_CK(OwnerPlacement(pairs, start, last, mpt, &owner, &t));
  Kc_Vector normal;
  Kc_Point loc = mpt->location;
  switch (owner->type) {
    case KC_FT_HOLE:
    case KC_FT_PIN: {
      Kc_Point p1, p2, foot;
      double r = 0.0;
      Kc_Vector u;
      KC_FPAIR_CK(kc_hlpin_get_cylinder(owner, &p1, &p2, &r));
      // u points from the axis point to p, and a step of r along it reaches the surface. With the
      // axis at height 5 above p and r 3, loc ends at height 2, which is left for the final
      // offset. Only r is used from the cylinder, so its ends need no placement.
      KC_FPAIR_CK(kc_point_project_to_plane(&loc, p, &foot) || kc_vec_from_points(&u, &loc, &foot) ||
                  kc_vec_normalize(&u, &u) || kc_point_offset(&loc, r, &u, &loc));
      // The normal points out of the material: away from the axis for a pin, toward it for a hole.
      if (owner->type == KC_FT_HOLE)
        KC_FPAIR_CK(kc_vec_negate(&u, &normal));
      else
        normal = u;
      break;
    }
    case KC_FT_SLOT:
    case KC_FT_TAB:
    case KC_FT_ELONGATED_HOLE: {
      Kc_Plane a, b;
      KC_FPAIR_CK(FacePlanesOf(owner, &t, &a, &b));
      KC_FPAIR_CK(kc_point_project_to_plane(&mpt->location, &a, &loc));
      normal = a.normal;
      break;
    }
    default: return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  }
  return kc_mpt_set_location(mpt, &loc) || kc_mpt_set_normal(mpt, &normal) || kc_mpt_offset_to_plane(mpt, p);
}

int OwnFarthestPairs(const Kc_ModelPointList *o, const Kc_ModelPointList *t, Kc_ModelPoint om[2], Kc_ModelPoint tm[2],
                     int *mapped) {
  *mapped = 0;
  Points od, td;
  int no = 0, nt = 0;
  KC_FPAIR_CK(Distinct(o, &od.l, &no) || Distinct(t, &td.l, &nt));
  // Both sides are tested before either is written, so this exit leaves om and tm untouched.
  if (no < 2 || nt < 2) return 0;
  KC_FPAIR_CK(kc_mptls_get_farthest_pair(&od.l, 0, &om[0], &om[1]) ||
              kc_mptls_get_farthest_pair(&td.l, 0, &tm[0], &tm[1]));
  *mapped = 1;
  return 0;
}

// The point of from nearest to c's location, moved to at.
int NearestMovedTo(const Kc_ModelPointList *from, const Kc_ModelPoint *c, const Kc_Point *at, Kc_ModelPoint *out) {
  return kc_mptls_nearest_to_point(from, &c->location, 0, out) || kc_mpt_set_location(out, at);
}

// Points 0 and 1 along an axis: the ends of the overlap c when it has two
// distinct points, else (when fallback) each side's own farthest pair.
// mapped 0 when a side lacks two distinct points.
int AlongAxis(const Kc_ModelPointList *overlap, const Kc_ModelPointList *oa, const Kc_ModelPointList *ta,
              bool fallback, Kc_ModelPoint om[2], Kc_ModelPoint tm[2], int *mapped) {
  *mapped = 0;
  Points c;
  int n = 0;
  KC_FPAIR_CK(Distinct(overlap, &c.l, &n));
  if (n >= 2) {
    Kc_ModelPoint e[2];
    KC_FPAIR_CK(kc_mptls_get_farthest_pair(&c.l, 0, &e[0], &e[1]));
    // Each side gives its point nearest to the end e[k], and both are then set to exactly that
    // location. They differ only in the data of the point they were taken from, such as the owner
    // that BackTransform needs.
    for (int k = 0; k < 2; ++k)
      KC_FPAIR_CK(NearestMovedTo(oa, &e[k], &e[k].location, &om[k]) ||
                  NearestMovedTo(ta, &e[k], &e[k].location, &tm[k]));
    *mapped = 1;
    return 0;
  }
  if (!fallback) return 0;
  return OwnFarthestPairs(oa, ta, om, tm, mapped);
}

}  // namespace kcfpair
