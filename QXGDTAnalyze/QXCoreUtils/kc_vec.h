#pragma once
// Kc_Vector: the engine's double-precision direction or displacement.
//
// A vector need not be unit length; operations that need a direction
// normalise a copy. The setters never store a vector whose three components
// all lie below the zero epsilon. Every tolerance decision reads the current
// engine epsilons (kc_eps). Every operation returns 0 on success and 1 on
// failure; the failing check posts one error (code given per operation) and
// the outputs keep their previous values. Outputs may alias inputs.

struct Kc_Line;
struct Kc_Point;
struct Kc_Plane;
struct Kc_Report;

struct Kc_Vector {
  double i;  // x component
  double j;  // y component
  double k;  // z component
};

// Opens a console report and prints an empty line and the description.
int kc_vec_print(const Kc_Vector* v);
// One line " Vector  i, j, k : ..." (ending in its own newline) to the sink.
int kc_vec_describe(const Kc_Vector* v, Kc_Report* rpt);
// (1, 1, 1), not a unit vector.
int kc_vec_init(Kc_Vector* v);
// (-i, -j, -k).
int kc_vec_negate(const Kc_Vector* v, Kc_Vector* out);
// 1 when the unit vectors coincide as points (point epsilon); 6 for a zero vector.
int kc_vec_is_same_direction(const Kc_Vector* a, const Kc_Vector* b, int* result);
int kc_vec_get(const Kc_Vector* v, double* i, double* j, double* k);
// Stores the components; 6 when all three are below the zero epsilon (v unchanged).
int kc_vec_set(Kc_Vector* v, double i, double j, double k);
// Pt2 - Pt1 of the line; 6 as kc_vec_from_points.
int kc_vec_from_line(Kc_Vector* out, const Kc_Line* line);
// to - from; 6 when every component is below the zero epsilon (out already holds it).
int kc_vec_from_points(Kc_Vector* out, const Kc_Point* from, const Kc_Point* to);
// Parallel or anti-parallel: angle < eps or > 180 - eps; 6 from kc_vec_angle.
int kc_vec_is_parallel(const Kc_Vector* a, const Kc_Vector* b, int* result);
// 90 - eps <= angle <= 90 + eps; 6 from kc_vec_angle.
int kc_vec_is_perpendicular(const Kc_Vector* a, const Kc_Vector* b, int* result);
// Perpendicular to the plane normal.
int kc_vec_is_parallel_to_plane(const Kc_Vector* v, const Kc_Plane* plane, int* result);
// Parallel to the plane normal.
int kc_vec_is_perpendicular_to_plane(const Kc_Vector* v, const Kc_Plane* plane, int* result);
// Unsigned angle 0..180 degrees; 6 when |a|*|b| is below the zero epsilon.
int kc_vec_angle(const Kc_Vector* a, const Kc_Vector* b, double* degrees);
// Angle between the projections onto the plane through the origin with that normal; 6.
int kc_vec_angle_in_plane(const Kc_Vector* a, const Kc_Vector* b, const Kc_Vector* normal, double* degrees);
// Angle from a to b seen about the axis, -180..180; 23 when a or b is parallel to the axis.
int kc_vec_signed_angle_about(const Kc_Vector* a, const Kc_Vector* b, const Kc_Vector* axis, double* degrees);
// Component of v in the plane; 6 when v is parallel to the plane normal.
int kc_vec_project_to_plane(const Kc_Vector* v, const Kc_Plane* plane, Kc_Vector* out);
// v / |v|; 6 when |v| is below the zero epsilon.
int kc_vec_normalize(const Kc_Vector* v, Kc_Vector* out);
// a x b through kc_vec_set; 6 for a zero product (out unchanged).
int kc_vec_cross(const Kc_Vector* a, const Kc_Vector* b, Kc_Vector* out);
int kc_vec_dot(const Kc_Vector* a, const Kc_Vector* b, double* d);
int kc_vec_length(const Kc_Vector* v, double* len);
// v turned right-handed about the axis by degrees; v itself when parallel to the axis.
int kc_vec_rotate_about(const Kc_Vector* v, const Kc_Vector* axis, double degrees, Kc_Vector* out);
