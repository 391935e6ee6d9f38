#pragma once
// Kc_DiscretizedPointSet: points sampled on a surface or outline, each with
// an optional normal, stored as rows x, y, z, i, j, k of a six-column double
// table. A normal whose components all lie within the zero epsilon of 0
// means none; points added without a normal store (0, 0, 0). Normals are kept
// unnormalised. Order is insertion order until a sort or duplicate removal.
//
// The set owns its table: init allocates it, free releases it. Every
// operation returns 0 or 1; failures are posted (1 for a bad index or a set
// with too few points, 11 when the table cannot grow).

#include "kc_dbltb.h"
#include "kc_xform.h"

struct Kc_Report;

struct Kc_DiscretizedPointSet {
  int point_count;          // the table's row count; 0 after init, clear and free
  Kc_DoubleTable points;    // per row x, y, z, i, j, k
};

int kc_dscpt_init(Kc_DiscretizedPointSet* set);
int kc_dscpt_free(Kc_DiscretizedPointSet* set);
int kc_dscpt_clear(Kc_DiscretizedPointSet* set);
int kc_dscpt_get_count(const Kc_DiscretizedPointSet* set, int* n);
// Appends the point with its normal, or (0, 0, 0) when has_normal is 0.
int kc_dscpt_add_point(Kc_DiscretizedPointSet* set, const Kc_Point* point, const Kc_Vector* normal, int has_normal);
// Adds every point of src, in order, with its normal.
int kc_dscpt_append_set(Kc_DiscretizedPointSet* set, const Kc_DiscretizedPointSet* src);
// Row i; has_normal 0 and the normal untouched when the stored one is zero.
int kc_dscpt_get_point(const Kc_DiscretizedPointSet* set, int i, Kc_Point* point, Kc_Vector* normal,
                       int* has_normal);
// Points moved by the rigid motion; normals turned by its rotation alone.
int kc_dscpt_transform(Kc_DiscretizedPointSet* set, const Kc_Transform* t);
// First point coinciding with the given one (point epsilon).
int kc_dscpt_find_point(const Kc_DiscretizedPointSet* set, const Kc_Point* point, int* index, int* found);
// Deletes every point coinciding with the given one.
int kc_dscpt_remove_point(Kc_DiscretizedPointSet* set, const Kc_Point* point);
// Nearest point; ties within the zero epsilon keep the earlier. 1 when empty.
int kc_dscpt_find_nearest(const Kc_DiscretizedPointSet* set, const Kc_Point* point, int* index);
// The pair farthest apart (first of equals kept); 1 with fewer than 2 points.
int kc_dscpt_get_farthest_pair(const Kc_DiscretizedPointSet* set, int* i, int* j);
// The farthest pair and the point spanning the largest triangle with it;
// 1 with fewer than 3 points.
int kc_dscpt_get_spread_triple(const Kc_DiscretizedPointSet* set, int* i, int* j, int* k, double* area);
// Mean of the points; 1 when empty.
int kc_dscpt_get_centroid(const Kc_DiscretizedPointSet* set, Kc_Point* point);
// World bounds; 1 when empty.
int kc_dscpt_get_bounds(const Kc_DiscretizedPointSet* set, double* xmin, double* xmax, double* ymin, double* ymax,
                        double* zmin, double* zmax);
// World position of the centre of the points' box aligned with the frame; 1 when empty.
int kc_dscpt_get_extents_in_frame(const Kc_DiscretizedPointSet* set, const Kc_RefFrame* frame, Kc_Point* centre);
// Least and greatest points along directions turned about the frame's Z axis
// in steps (degrees, positive) from 0 up to below 180, added to out.
int kc_dscpt_select_extreme_points(const Kc_DiscretizedPointSet* set, const Kc_RefFrame* frame, double step,
                                   Kc_DiscretizedPointSet* out);
// Adds to out, without normal, every point lying on the line; then removes duplicates from out.
int kc_dscpt_select_on_line(const Kc_DiscretizedPointSet* set, const Kc_Line* line, Kc_DiscretizedPointSet* out);
int kc_dscpt_select_on_plane(const Kc_DiscretizedPointSet* set, const Kc_Plane* plane,
                             Kc_DiscretizedPointSet* out);
// Adds to out, without normal, the foot of every point; then removes duplicates from out.
int kc_dscpt_project_to_line(const Kc_DiscretizedPointSet* set, const Kc_Line* line, Kc_DiscretizedPointSet* out);
int kc_dscpt_project_to_plane(const Kc_DiscretizedPointSet* set, const Kc_Plane* plane,
                              Kc_DiscretizedPointSet* out);
// Ascending on x, then y, then z.
int kc_dscpt_sort(Kc_DiscretizedPointSet* set);
// Sorts, then deletes each row coinciding with its predecessor.
int kc_dscpt_remove_duplicates(Kc_DiscretizedPointSet* set);
int kc_dscpt_describe(const Kc_DiscretizedPointSet* set, Kc_Report* rpt);
int kc_dscpt_print(const Kc_DiscretizedPointSet* set);
