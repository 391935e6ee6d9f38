#pragma once
// Kc_Transform: a rigid motion of space. The matrix is stored column by
// column: X column m0..m2, Y column m3..m5, Z column m6..m8, translation
// m9..m11; a point maps to R*p + t. The identity flag is recomputed by every
// operation that writes a matrix; while it is set, every apply copies its
// input without arithmetic. The rotation is taken to be orthonormal.
// The module posts nothing itself; failures come from the geometry it calls.

#include "kc_reffr.h"

struct Kc_Report;

struct Kc_Transform {
  double m[12];  // columns X, Y, Z, translation
  int identity;  // 1 when the matrix is the identity within the zero epsilon
};

// Identity, flag 1.
int kc_xform_init(Kc_Transform* t);
int kc_xform_set_matrix(Kc_Transform* t, const double m[12]);
int kc_xform_get_matrix(const Kc_Transform* t, double out[12]);
// 1 when the diagonal is within the zero epsilon of 1 and every other value
// within it of 0 (inclusive).
int kc_xform_matrix_is_identity(const double m[12], int* result);
// Image of the point (x, y, z); never fails.
inline int kc_xform_apply_xyz(const Kc_Transform* t, double x, double y, double z, double* ox, double* oy,
                              double* oz) {
  // Inline: point sets and modeling point lists move every point through here.
  if (t->identity) {
    *ox = x;
    *oy = y;
    *oz = z;
    return 0;
  }
  const double* m = t->m;
  const double rx = m[0] * x + m[3] * y + m[6] * z + m[9];
  const double ry = m[1] * x + m[4] * y + m[7] * z + m[10];
  const double rz = m[2] * x + m[5] * y + m[8] * z + m[11];
  *ox = rx;
  *oy = ry;
  *oz = rz;
  return 0;
}
// Image of p; never fails.
inline int kc_xform_apply_point(const Kc_Transform* t, const Kc_Point* p, Kc_Point* out) {
  return kc_xform_apply_xyz(t, p->x, p->y, p->z, &out->x, &out->y, &out->z);
}
// Rotation alone; 6 for a zero vector.
int kc_xform_apply_vector(const Kc_Transform* t, const Kc_Vector* v, Kc_Vector* out);
// 10 when the two images coincide.
int kc_xform_apply_line(const Kc_Transform* t, const Kc_Line* line, Kc_Line* out);
int kc_xform_apply_plane(const Kc_Transform* t, const Kc_Plane* plane, Kc_Plane* out);
int kc_xform_print(const Kc_Transform* t);
// Underlined title and the four columns, indented by 4.
int kc_xform_describe(const Kc_Transform* t, Kc_Report* rpt);
// Inverse rigid motion (transposed rotation, -R^T t).
int kc_xform_invert(const Kc_Transform* t, Kc_Transform* out);
// 1 when both map the three unit points to coincident images.
int kc_xform_is_same(const Kc_Transform* a, const Kc_Transform* b, int* result);
// Frame coordinates to world coordinates. Does not fail.
int kc_xform_from_frame(Kc_Transform* t, const Kc_RefFrame* f);
// The motion carrying frame from onto frame to.
int kc_xform_frame_to_frame(Kc_Transform* t, const Kc_RefFrame* from, const Kc_RefFrame* to);
// Applies first, then second.
int kc_xform_compose(Kc_Transform* out, const Kc_Transform* first, const Kc_Transform* second);
// The distinct motions (up to four) carrying the object entities onto the
// target entities; out must hold four transforms.
int kc_xform_from_entity_sets(int* count, Kc_Transform out[4], int okind1, const double* odata1, int tkind1,
                              const double* tdata1, int okind2, const double* odata2, int tkind2,
                              const double* tdata2, int okind3, const double* odata3, int tkind3,
                              const double* tdata3, double angle_tol);
