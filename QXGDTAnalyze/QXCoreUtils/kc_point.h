#pragma once
// Kc_Point: the engine's double-precision position, and the point
// operations: distances, projections onto lines and planes, offsets.
//
// Any values are accepted. Conventions as kc_vec: 0 success, 1 failure with
// one posted error, outputs unchanged on failure, outputs may alias inputs.

#include "kc_vec.h"

struct Kc_Point {
  double x;  // x coordinate
  double y;  // y coordinate
  double z;  // z coordinate
};

// Writes "\n Point  x, y, z\t: ..." to standard output.
int kc_point_print(const Kc_Point* p);
// Distance to the foot on the infinite line; errors as kc_point_project_to_line.
int kc_point_distance_to_line(const Kc_Point* p, const Kc_Line* line, double* d);
// Unsigned distance to the foot on the plane; 24 for a degenerate normal.
int kc_point_distance_to_plane(const Kc_Point* p, const Kc_Plane* plane, double* d);
// Signed distance to the plane measured along dir; 1 when dir is parallel to
// the plane, 6 for a zero dir.
int kc_point_distance_to_plane_along(const Kc_Point* p, const Kc_Plane* plane, const Kc_Vector* dir, double* d);
// (0, 0, 0).
int kc_point_init(Kc_Point* p);
int kc_point_get(const Kc_Point* p, double* x, double* y, double* z);
int kc_point_get_x(const Kc_Point* p, double* c);
int kc_point_get_y(const Kc_Point* p, double* c);
int kc_point_get_z(const Kc_Point* p, double* c);
// 1 when the distance is below the point epsilon.
int kc_point_is_coincident(const Kc_Point* a, const Kc_Point* b, int* result);
// 1 when p coincides with its foot on the infinite line.
int kc_point_is_on_line(const Kc_Point* p, const Kc_Line* line, int* result);
// 1 when p coincides with its foot on the plane; 24 for a degenerate normal.
int kc_point_is_on_plane(const Kc_Point* p, const Kc_Plane* plane, int* result);
int kc_point_set(Kc_Point* p, double x, double y, double z);
int kc_point_set_x(Kc_Point* p, double c);
int kc_point_set_y(Kc_Point* p, double c);
int kc_point_set_z(Kc_Point* p, double c);
int kc_point_distance(const Kc_Point* a, const Kc_Point* b, double* d);
// The same, for use inside expressions.
double kc_point_dist(const Kc_Point& a, const Kc_Point& b);
// Distance from a to b perpendicular to dir; 24 when dir is zero.
int kc_point_distance_across(const Kc_Point* a, const Kc_Point* b, const Kc_Vector* dir, double* d);
// Signed component of b - a along dir; 6 for a zero dir.
int kc_point_distance_along(const Kc_Point* a, const Kc_Point* b, const Kc_Vector* dir, double* d);
// p + dist * unit(dir); 6 for a zero dir.
int kc_point_offset(const Kc_Point* p, double dist, const Kc_Vector* dir, Kc_Point* out);
// Foot on the infinite line, snapped to Pt1 or Pt2 within the point epsilon;
// 6 when the line's points coincide within the zero epsilon.
int kc_point_project_to_line(const Kc_Point* p, const Kc_Line* line, Kc_Point* out);
// Foot on the plane (normal of any length); 24 when the normal is degenerate.
int kc_point_project_to_plane(const Kc_Point* p, const Kc_Plane* plane, Kc_Point* out);
// (a + b) / 2.
int kc_point_midpoint(const Kc_Point* a, const Kc_Point* b, Kc_Point* out);
