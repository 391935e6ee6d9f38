#pragma once
// Kc_Line: the engine's straight line through two points; its direction is
// Pt2 - Pt1. Every relation test treats the line as infinite.
//
// kc_line_from_points and the point setters keep the two points at least the
// point epsilon apart; kc_line_set_xyz and kc_line_init store what they get.
// Conventions as kc_vec. Every direction-based test fails with 6 when the two
// points are equal within the zero epsilon.

#include "kc_point.h"

struct Kc_Arc;

struct Kc_Line {
  Kc_Point Pt1;  // first point
  Kc_Point Pt2;  // second point
};

// Writes "\n Line Pt1 ... Pt2 ..." to standard output.
int kc_line_print(const Kc_Line* line);
int kc_line_get(const Kc_Line* line, Kc_Point* pt1, Kc_Point* pt2);
int kc_line_get_point1(const Kc_Line* line, Kc_Point* p);
int kc_line_get_point2(const Kc_Line* line, Kc_Point* p);
// (0, 0, 0) to (1, 1, 1).
int kc_line_init(Kc_Line* line);
// Crossings with the full circle: count 0, 1 (tangent) or 2; 1 when the line
// is not in the circle's plane.
int kc_line_intersect_arc(const Kc_Line* line, const Kc_Arc* arc, int* count, Kc_Point* p1, Kc_Point* p2);
// Point where the line meets the plane; 1 when the line is parallel to it.
int kc_line_intersect_plane(const Kc_Line* line, const Kc_Plane* plane, Kc_Point* point);
// 1 when both points of b lie within the point epsilon of line a (not symmetric).
int kc_line_is_collinear(const Kc_Line* a, const Kc_Line* b, int* result);
// 1 when both points lie on the plane; 24 for a degenerate normal.
int kc_line_is_in_plane(const Kc_Line* line, const Kc_Plane* plane, int* result);
int kc_line_is_parallel(const Kc_Line* a, const Kc_Line* b, int* result);
int kc_line_is_parallel_to_plane(const Kc_Line* line, const Kc_Plane* plane, int* result);
int kc_line_is_perpendicular(const Kc_Line* a, const Kc_Line* b, int* result);
int kc_line_is_normal_to_plane(const Kc_Line* line, const Kc_Plane* plane, int* result);
// Angle to the normal <= tol or >= 180 - tol (no zero-epsilon margin).
int kc_line_is_normal_to_plane_within(const Kc_Line* line, const Kc_Plane* plane, double tol, int* result);
// Angle < tol + zero eps or >= 180 - tol - zero eps.
int kc_line_is_parallel_within(const Kc_Line* a, const Kc_Line* b, double tol, int* result);
// 90 - tol - zero eps <= angle to the normal <= 90 + tol + zero eps.
int kc_line_is_parallel_to_plane_within(const Kc_Line* line, const Kc_Plane* plane, double tol, int* result);
// Point of a nearest to b (the intersection when they meet); 1 when parallel,
// and 1 when the iteration does not settle within its pass limit.
int kc_line_intersect_line(const Kc_Line* a, const Kc_Line* b, Kc_Point* point);
// Both points replaced by their feet on the plane; 23 when the line is normal to it.
int kc_line_project_to_plane(const Kc_Line* line, const Kc_Plane* plane, Kc_Line* out);
// Pt1 = p1, Pt2 = p2; 10 when they are closer than the point epsilon (line unchanged).
int kc_line_from_points(Kc_Line* line, const Kc_Point* p1, const Kc_Point* p2);
int kc_line_set_xyz(Kc_Line* line, double x1, double y1, double z1, double x2, double y2, double z2);
// Pt1 = p, Pt2 = p + unit(dir); 6 for a zero dir.
int kc_line_from_point_direction(Kc_Line* line, const Kc_Point* p, const Kc_Vector* dir);
// 10 when p is closer than the point epsilon to the other point (line unchanged).
int kc_line_set_point1(Kc_Line* line, const Kc_Point* p);
int kc_line_set_point2(Kc_Line* line, const Kc_Point* p);
