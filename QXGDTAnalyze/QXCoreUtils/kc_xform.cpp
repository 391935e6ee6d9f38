/*
 * Builds, combines, inverts and compares rigid motions, applies them to geometry, and finds the
 * motions that carry one set of entities onto another. A motion between two frames is made by
 * inverting the first frame's matrix and composing it with the second's. The search for entity
 * sets builds one object frame and several target frames, turns each pair into such a motion and
 * drops repeats. Functions that fill a matrix also settle its identity flag, since the apply
 * functions skip the arithmetic on the strength of that flag alone.
 */
#include "kc_cfmt.h"
#include "kc_xform.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kc_eps.h"
#include "kc_rpt.h"

namespace {

int IsIdentity(const double m[12]) {
  int res = 0;
  kc_xform_matrix_is_identity(m, &res);
  return res;
}

// Works on a bare matrix and looks at no identity flag, so kc_xform_invert can use it on a matrix
// that is only half built.
inline void Apply(const double* m, double x, double y, double z, double* ox, double* oy, double* oz) {
  const double rx = m[0] * x + m[3] * y + m[6] * z + m[9];
  const double ry = m[1] * x + m[4] * y + m[7] * z + m[10];
  const double rz = m[2] * x + m[5] * y + m[8] * z + m[11];
  *ox = rx;
  *oy = ry;
  *oz = rz;
}

}  // namespace

int kc_xform_init(Kc_Transform* t) {
  static const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::memcpy(t->m, kIdentity, sizeof kIdentity);
  t->identity = 1;
  return 0;
}

int kc_xform_set_matrix(Kc_Transform* t, const double m[12]) {
  // memmove, not memcpy, because the caller may pass the transform's own matrix.
  std::memmove(t->m, m, sizeof t->m);
  t->identity = IsIdentity(t->m);
  return 0;
}

int kc_xform_get_matrix(const Kc_Transform* t, double out[12]) {
  std::memmove(out, t->m, sizeof t->m);
  return 0;
}

int kc_xform_matrix_is_identity(const double m[12], int* result) {
  const double ez = kc_eps_zero();
  int same = 1;
  for (int n = 0; n < 12 && same; ++n) {
    const double want = (n == 0 || n == 4 || n == 8) ? 1.0 : 0.0;
    if (std::fabs(m[n] - want) > ez) same = 0;
  }
  *result = same;
  return 0;
}

int kc_xform_apply_vector(const Kc_Transform* t, const Kc_Vector* v, Kc_Vector* out) {
  if (t->identity) {
    *out = *v;
    return 0;
  }
  // Moving both ends of the arrow and subtracting cancels the translation. With a pure shift of
  // (10, 0, 0), the vector (1, 0, 0) gives tip (11, 0, 0) and base (10, 0, 0), and comes back
  // unchanged.
  Kc_Point tip, base;
  Apply(t->m, v->i, v->j, v->k, &tip.x, &tip.y, &tip.z);
  Apply(t->m, 0.0, 0.0, 0.0, &base.x, &base.y, &base.z);
  // The difference goes to a local first because kc_vec_from_points writes its output even when it
  // fails; out changes only on success.
  Kc_Vector d;
  if (kc_vec_from_points(&d, &base, &tip)) return 1;
  *out = d;
  return 0;
}

int kc_xform_apply_line(const Kc_Transform* t, const Kc_Line* line, Kc_Line* out) {
  if (t->identity) {
    *out = *line;
    return 0;
  }
  Kc_Point a, b;
  kc_xform_apply_point(t, &line->Pt1, &a);
  kc_xform_apply_point(t, &line->Pt2, &b);
  return kc_line_from_points(out, &a, &b);
}

int kc_xform_apply_plane(const Kc_Transform* t, const Kc_Plane* plane, Kc_Plane* out) {
  if (t->identity) {
    *out = *plane;
    return 0;
  }
  Kc_Point p;
  Kc_Vector n;
  kc_xform_apply_point(t, &plane->point, &p);
  // The normal may be turned like any other vector only because the rotation is orthonormal; a
  // matrix with uneven scaling would tilt it off the plane.
  if (kc_xform_apply_vector(t, &plane->normal, &n)) return 1;
  return kc_plane_set(out, &p, &n);
}

int kc_xform_print(const Kc_Transform* t) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt)) return 1;
  int rc = kc_rpt_print_line(&rpt, "");
  if (!rc) rc = kc_xform_describe(t, &rpt);
  // The report is closed even after a failed print, and a failed close turns a good result into 1.
  if (kc_rpt_close(&rpt)) rc = 1;
  return rc;
}

int kc_xform_describe(const Kc_Transform* t, Kc_Report* rpt) {
  kc_rpt_print_underlined(rpt, "Transformation Matrix: ", '-');
  int indent = 0;
  if (kc_rpt_get_indent(rpt, &indent) || kc_rpt_set_indent(rpt, indent + 4)) return 1;
  // Each printed row is one stored column, so the printout is the transpose of the usual matrix
  // layout: the second row shows m[3], m[4], m[5], the image of the Y axis, and the last row the
  // translation.
  for (int c = 0; c < 4; ++c) {
    char line[2048];  // room for any double in fixed notation
    kc_cfmt_snprintf(line, sizeof line, " %6.3f   %6.3f   %6.3f", t->m[3 * c], t->m[3 * c + 1], t->m[3 * c + 2]);
    kc_rpt_print_line(rpt, line);
  }
  return kc_rpt_set_indent(rpt, indent);
}

int kc_xform_invert(const Kc_Transform* t, Kc_Transform* out) {
  if (t->identity) {
    *out = *t;
    return 0;
  }
  Kc_Transform r;
  // Transposing undoes the rotation only while its columns are orthonormal; a scaled matrix would
  // not be inverted by this.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[3 * i + j] = t->m[i + 3 * j];
  // The translation must be zero before Apply, which adds m[9] to m[11] to its result. A pure
  // shift of (5, 0, 0) then yields (-5, 0, 0).
  r.m[9] = r.m[10] = r.m[11] = 0.0;
  r.identity = 0;
  double tx, ty, tz;
  Apply(r.m, -t->m[9], -t->m[10], -t->m[11], &tx, &ty, &tz);
  r.m[9] = tx;
  r.m[10] = ty;
  r.m[11] = tz;
  r.identity = IsIdentity(r.m);
  *out = r;
  return 0;
}

int kc_xform_is_same(const Kc_Transform* a, const Kc_Transform* b, int* result) {
  if (a->identity && b->identity) {
    *result = 1;
    return 0;
  }
  // Three points that are not on one line fix a rigid motion, so the origin needs no test of its
  // own. The tolerance is that of point coincidence, not of matrix values.
  static const Kc_Point kUnit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Kc_Point& u : kUnit) {
    Kc_Point pa, pb;
    kc_xform_apply_point(a, &u, &pa);
    kc_xform_apply_point(b, &u, &pb);
    int same = 0;
    kc_point_is_coincident(&pa, &pb, &same);
    if (!same) {
      *result = 0;
      return 0;
    }
  }
  *result = 1;
  return 0;
}

int kc_xform_from_frame(Kc_Transform* t, const Kc_RefFrame* f) {
  const double m[12] = {f->x_axis.i, f->x_axis.j, f->x_axis.k, f->y_axis.i, f->y_axis.j, f->y_axis.k,
                        f->z_axis.i, f->z_axis.j, f->z_axis.k, f->origin.x, f->origin.y, f->origin.z};
  return kc_xform_set_matrix(t, m);
}

// The inverse takes world points to coordinates in from, and f2 reads the same coordinates in to.
// With equal axes and origins (1, 0, 0) and (4, 0, 0), the point (1, 0, 0) becomes (0, 0, 0) and
// then (4, 0, 0).
int kc_xform_frame_to_frame(Kc_Transform* t, const Kc_RefFrame* from, const Kc_RefFrame* to) {
  Kc_Transform f1, f2, inv;
  kc_xform_from_frame(&f1, from);
  kc_xform_from_frame(&f2, to);
  kc_xform_invert(&f1, &inv);
  return kc_xform_compose(t, &inv, &f2);
}

int kc_xform_compose(Kc_Transform* out, const Kc_Transform* first, const Kc_Transform* second) {
  Kc_Transform r;
  const double* a = first->m;
  const double* b = second->m;
  for (int c = 0; c < 3; ++c) {
    // Column c of R2 * R1: R2 applied to column c of first.
    for (int row = 0; row < 3; ++row)
      r.m[3 * c + row] = b[row] * a[3 * c] + b[3 + row] * a[3 * c + 1] + b[6 + row] * a[3 * c + 2];
  }
  // The first translation is itself turned by the second rotation before the second translation is
  // added, so the order matters. A shift of (1, 0, 0) followed by a quarter turn about Z has the
  // translation (0, 1, 0).
  for (int row = 0; row < 3; ++row)
    r.m[9 + row] = b[row] * a[9] + b[3 + row] * a[10] + b[6 + row] * a[11] + b[9 + row];
  r.identity = IsIdentity(r.m);
  *out = r;
  return 0;
}

namespace {

// Entity data copies: at most three points of three doubles.
struct EntityCopy {
  int kind = KC_ENTITY_NONE;
  double data[9] = {};
};

void CopyEntity(EntityCopy* e, int kind, const double* data) {
  e->kind = kind;
  // Counts points of three doubles, so an axis copies six values. For other kinds the count is 0
  // and the data pointer is not read.
  const int n = kind == KC_ENTITY_POINT ? 1 : kind == KC_ENTITY_AXIS ? 2 : kind == KC_ENTITY_PLANE ? 3 : 0;
  if (n > 0) std::memcpy(e->data, data, sizeof(double) * 3 * n);
}

void SwapPoints(EntityCopy* e, int a, int b) {
  for (int c = 0; c < 3; ++c) {
    const double t = e->data[3 * a + c];
    e->data[3 * a + c] = e->data[3 * b + c];
    e->data[3 * b + c] = t;
  }
}

// Reversing an axis swaps its points, a plane its second and third points.
void Reverse(EntityCopy* e) {
  // A point has no direction and is left alone. Swapping the last two points of a plane reverses
  // their winding, and so the normal, while the first point stays in place.
  if (e->kind == KC_ENTITY_AXIS) SwapPoints(e, 0, 1);
  if (e->kind == KC_ENTITY_PLANE) SwapPoints(e, 1, 2);
}

int TargetFrame(const EntityCopy t[3], double angle_tol, Kc_RefFrame* f) {
  int reduced = 0;
  return kc_reffr_from_entities(f, t[0].kind, t[0].data, t[1].kind, t[1].data, t[2].kind, t[2].data, angle_tol,
                                &reduced);
}

}  // namespace

int kc_xform_from_entity_sets(int* count, Kc_Transform out[4], int okind1, const double* odata1, int tkind1,
                              const double* tdata1, int okind2, const double* odata2, int tkind2,
                              const double* tdata2, int okind3, const double* odata3, int tkind3,
                              const double* tdata3, double angle_tol) {
  *count = 0;
  EntityCopy target[3];
  CopyEntity(&target[0], tkind1, tdata1);
  CopyEntity(&target[1], tkind2, tdata2);
  CopyEntity(&target[2], tkind3, tdata3);
  // Target planes face the object planes.
  for (EntityCopy& e : target)
    if (e.kind == KC_ENTITY_PLANE) SwapPoints(&e, 1, 2);

  Kc_RefFrame object, goal;
  int reduced = 0;
  if (kc_reffr_from_entities(&object, okind1, odata1, okind2, odata2, okind3, odata3, angle_tol, &reduced)) return 1;
  if (TargetFrame(target, angle_tol, &goal)) return 1;
  if (kc_xform_frame_to_frame(&out[0], &object, &goal)) return 1;
  *count = 1;

  // Variants: second reversed; first reversed; both reversed.
  for (int variant = 0; variant < 3; ++variant) {
    // The target entities keep their state from one pass to the next. Pass 0 reverses the second;
    // pass 1 turns it back and reverses the first; pass 2 reverses the second again while the
    // first is still reversed. Reordering the passes would break this.
    if (variant == 0) {
      Reverse(&target[1]);
    } else if (variant == 1) {
      Reverse(&target[1]);
      Reverse(&target[0]);
    } else {
      Reverse(&target[1]);
    }
    if (TargetFrame(target, angle_tol, &goal)) return 1;
    // The candidate is written into the slot after the accepted motions and kept only by raising
    // the count. At most three are accepted before the last pass, so the index stays within the
    // four slots.
    if (kc_xform_frame_to_frame(&out[*count], &object, &goal)) return 1;
    int seen = 0;
    // Reversing a point or an absent entity changes nothing, so such variants repeat earlier
    // motions. With only a first entity given, passes 0 and 2 add nothing and at most two motions
    // remain.
    for (int n = 0; n < *count && !seen; ++n) kc_xform_is_same(&out[n], &out[*count], &seen);
    if (!seen) ++*count;
  }
  return 0;
}
