#pragma once
// Kc_Plane: the engine's oriented plane, a point and a normal. The normal is
// stored as given (not normalised); its sense orients the plane. Every
// operation works with a normal of any non-zero length. The plane equation is
// a*x + b*y + c*z + d = 0 with (a, b, c) the normal, d = -(normal . point).
// Conventions as kc_vec.

#include "kc_line.h"

struct Kc_Plane {
  Kc_Point point;    // a point of the plane
  Kc_Vector normal;  // normal direction, any length
};

// Angle between the normals, 0..180; 6.
int kc_plane_get_angle(const Kc_Plane* a, const Kc_Plane* b, double* degrees);
// Writes "\n Plane Point ... Normal ..." to standard output.
int kc_plane_print(const Kc_Plane* plane);
int kc_plane_get(const Kc_Plane* plane, Kc_Point* point, Kc_Vector* normal);
int kc_plane_get_equation(const Kc_Plane* plane, double* a, double* b, double* c, double* d);
int kc_plane_get_normal(const Kc_Plane* plane, Kc_Vector* normal);
// Signed distance from a to parallel plane b (positive toward a's normal);
// distinct 0 when they coincide; 1 when not parallel.
int kc_plane_get_offset(const Kc_Plane* a, const Kc_Plane* b, int* distinct, double* distance);
int kc_plane_get_point(const Kc_Plane* plane, Kc_Point* point);
// The point and one unit step along the X and Y axes of a frame on the normal.
int kc_plane_get_points(const Kc_Plane* plane, Kc_Point* p0, Kc_Point* p1, Kc_Point* p2);
// Point (0, 0, 0), normal (0, 0, 1).
int kc_plane_init(Kc_Plane* plane);
// Line of intersection; 1 when parallel, 10 when the points found coincide.
int kc_plane_intersect_plane(const Kc_Plane* a, const Kc_Plane* b, Kc_Line* line);
// Same point, negated normal.
int kc_plane_reverse(const Kc_Plane* plane, Kc_Plane* out);
// 1 when three points of a lie on b; the senses do not matter.
int kc_plane_is_coplanar(const Kc_Plane* a, const Kc_Plane* b, int* result);
// 1 when the normals are within the angle epsilon (same sense) and a's point
// within the point epsilon of b (both inclusive); 6, 24.
int kc_plane_is_same(const Kc_Plane* a, const Kc_Plane* b, int* result);
int kc_plane_is_parallel(const Kc_Plane* a, const Kc_Plane* b, int* result);
int kc_plane_is_perpendicular(const Kc_Plane* a, const Kc_Plane* b, int* result);
int kc_plane_set(Kc_Plane* plane, const Kc_Point* point, const Kc_Vector* normal);
int kc_plane_set_normal(Kc_Plane* plane, const Kc_Vector* normal);
int kc_plane_set_point(Kc_Plane* plane, const Kc_Point* point);
// Point (x, y, z), normal through kc_vec_set: 6 for a zero normal (point already stored).
int kc_plane_set_xyz(Kc_Plane* plane, double x, double y, double z, double i, double j, double k);
// Plane of a*x + b*y + c*z + d = 0; 6 for a zero normal; 5 when no coefficient
// exceeds the zero epsilon (normal already replaced).
int kc_plane_set_equation(Kc_Plane* plane, double a, double b, double c, double d);
// Plane containing both lines; 1 for one and the same line or skew lines.
int kc_plane_from_lines(Kc_Plane* plane, const Kc_Line* l1, const Kc_Line* l2);
// Plane through p and the line; 1 when p lies on the line; 6.
int kc_plane_from_point_line(Kc_Plane* plane, const Kc_Point* p, const Kc_Line* line);
// Point p0, normal (p1 - p0) x (p2 - p0); 6 for coincident or collinear
// points (the point is already p0).
int kc_plane_from_points(Kc_Plane* plane, const Kc_Point* p0, const Kc_Point* p1, const Kc_Point* p2);
