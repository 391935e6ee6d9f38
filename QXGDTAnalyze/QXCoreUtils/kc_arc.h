#pragma once
// Kc_Arc: a full circle in space (centre, normal, radius) - the record has no
// start or end angle. The normal is stored as given by kc_arc_set and
// kc_arc_set_normal (unit length from kc_arc_from_points); the radius is never
// negative and at least the zero epsilon when set through kc_arc_set_radius.
// Operations on several circles take a caller array of n records.
// Conventions as kc_vec.

#include "kc_plane.h"

struct Kc_Report;

struct Kc_Arc {
  Kc_Point centre;   // centre of the circle
  Kc_Vector normal;  // normal of the circle's plane, any length
  double radius;     // never negative
};

int kc_arc_print(const Kc_Arc* arc);
// One line "Arc Center ... Normal ... Radius ...".
int kc_arc_describe(const Kc_Arc* arc, Kc_Report* rpt);
int kc_arc_get(const Kc_Arc* arc, Kc_Point* centre, Kc_Vector* normal, double* radius);
int kc_arc_get_center(const Kc_Arc* arc, Kc_Point* centre);
int kc_arc_get_normal(const Kc_Arc* arc, Kc_Vector* normal);
int kc_arc_get_radius(const Kc_Arc* arc, double* radius);
// Plane through the centre with the circle's normal.
int kc_arc_get_plane(const Kc_Arc* arc, Kc_Plane* plane);
// Centre (0, 0, 0), normal (0, 0, 1), radius 1.
int kc_arc_init(Kc_Arc* arc);
// Centres coincide, radii within the zero epsilon, normals parallel either sense; 6.
int kc_arc_is_same(const Kc_Arc* a, const Kc_Arc* b, int* result);
// Centre, normal, then radius; 7 as kc_arc_set_radius (centre and normal stored).
int kc_arc_set(Kc_Arc* arc, const Kc_Point* centre, const Kc_Vector* normal, double radius);
int kc_arc_set_center(Kc_Arc* arc, const Kc_Point* centre);
int kc_arc_set_normal(Kc_Arc* arc, const Kc_Vector* normal);
// radius = |r|; 7 when |r| is below the zero epsilon (radius unchanged).
int kc_arc_set_radius(Kc_Arc* arc, double r);
// Widths along the line of centres by kinds (1 disc common part, 0 union);
// 8 when the normals are not parallel, 1 for other kinds.
int kc_arc_get_widths(const Kc_Arc* a, int kind_a, const Kc_Arc* b, int kind_b, double* first, double* second);
// Half-extent along dir of the cylinder with end circles a and b (mode 0 whole,
// 1 common part); 9 when they are not the ends of one cylinder, 1 for another mode.
int kc_arc_get_cylinder_extent(const Kc_Arc* a, const Kc_Arc* b, int mode, const Kc_Vector* dir, Kc_Point* mid,
                               double* value);
// Crossings of two coplanar circles; 9 for the same circle twice or b's centre
// off a's plane.
int kc_arc_intersect_circle(const Kc_Arc* a, const Kc_Arc* b, int* count, Kc_Point* p1, Kc_Point* p2);
// Crossings with a plane; 1 when the circle lies in the plane.
int kc_arc_intersect_plane(const Kc_Arc* arc, const Kc_Plane* plane, int* count, Kc_Point* p1, Kc_Point* p2);
int kc_arc_is_in_plane(const Kc_Arc* arc, const Kc_Plane* plane, int* result);
int kc_arc_is_parallel_to_plane(const Kc_Arc* arc, const Kc_Plane* plane, int* result);
// Circle through three points; 26 for coincident or collinear points or an
// angle at p1 too narrow or too wide for the angle epsilon; 7; 6.
int kc_arc_from_points(Kc_Arc* arc, const Kc_Point* p1, const Kc_Point* p2, const Kc_Point* p3);
// Envelope of n >= 1 circles seen along dir (mode 0 encloses, 1 fits inside);
// ok 0 and diameter 0 when they have nothing in common; 1 for another mode.
int kc_arc_get_envelope(Kc_Arc* out, int n, const Kc_Arc circles[], const Kc_Vector* dir, int mode,
                        double* diameter, int* ok);
