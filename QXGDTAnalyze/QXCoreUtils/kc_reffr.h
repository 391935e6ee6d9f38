#pragma once
// Kc_RefFrame: a right-handed orthonormal frame (three unit axes and an
// origin, world coordinates). Every axis setter leaves the axes unit length,
// mutually perpendicular and right-handed (Z = X x Y); kc_reffr_set_values
// only normalises. Conventions as kc_vec.

#include "kc_plane.h"

struct Kc_Report;

struct Kc_RefFrame {
  Kc_Vector x_axis;  // unit, world coordinates
  Kc_Vector y_axis;  // unit
  Kc_Vector z_axis;  // unit
  Kc_Point origin;   // world coordinates
};

// Kind of an entity given to kc_reffr_from_entities. A point entity is one
// point, an axis two (direction first to second), a plane three q0, q1, q2
// (through q0, normal (q1 - q0) x (q2 - q0)); each point is three doubles.
enum Kc_EntityKind { KC_ENTITY_NONE = 0, KC_ENTITY_POINT = 1, KC_ENTITY_AXIS = 2, KC_ENTITY_PLANE = 3 };

// World axes and origin.
int kc_reffr_init(Kc_RefFrame* f);
int kc_reffr_get(const Kc_RefFrame* f, Kc_Vector* x_axis, Kc_Vector* y_axis, Kc_Vector* z_axis, Kc_Point* origin);
// X, Y, Z, origin as 12 doubles.
int kc_reffr_get_values(const Kc_RefFrame* f, double out[12]);
// From 12 doubles; axes only normalised; 6 for an all-zero axis.
int kc_reffr_set_values(Kc_RefFrame* f, const double in[12]);
int kc_reffr_get_origin(const Kc_RefFrame* f, Kc_Point* origin);
int kc_reffr_set_origin(Kc_RefFrame* f, const Kc_Point* origin);
int kc_reffr_get_z_axis(const Kc_RefFrame* f, Kc_Vector* z);
// X keeps the direction of x, Y is y made perpendicular; 6 for parallel inputs.
int kc_reffr_set_axes_xy(Kc_RefFrame* f, const Kc_Vector* x, const Kc_Vector* y);
// Z keeps the direction of z, X is the hint made perpendicular; 6 when the hint
// is parallel to z. The origin is untouched.
int kc_reffr_set_axes_zx(Kc_RefFrame* f, const Kc_Vector* z, const Kc_Vector* x_hint);
// Axes from Z alone: X from the world X axis, or from world Y when z is
// within the angle epsilon of +-X. The origin is untouched.
int kc_reffr_set_axes_z(Kc_RefFrame* f, const Kc_Vector* z);
int kc_reffr_point_to_local(const Kc_RefFrame* f, const Kc_Point* p, Kc_Point* out);
// 6 when the result is a zero vector.
int kc_reffr_vector_to_local(const Kc_RefFrame* f, const Kc_Vector* v, Kc_Vector* out);
int kc_reffr_point_to_global(const Kc_RefFrame* f, const Kc_Point* local, Kc_Point* out);
int kc_reffr_vector_to_global(const Kc_RefFrame* f, const Kc_Vector* local, Kc_Vector* out);
// Azimuth about Z from X and elevation from the XY plane, degrees; 6 for a zero v.
int kc_reffr_get_direction_angles(const Kc_RefFrame* f, const Kc_Vector* v, double* azimuth, double* elevation);
// Four lines: origin and the three axes.
int kc_reffr_describe(const Kc_RefFrame* f, Kc_Report* rpt);
// Frame from up to three entities in datum order; reduced = 1 when a
// dependent entity was dropped. 1 for a kind combination outside the table.
int kc_reffr_from_entities(Kc_RefFrame* f, int kind1, const double* data1, int kind2, const double* data2,
                           int kind3, const double* data3, double angle_tol, int* reduced);
