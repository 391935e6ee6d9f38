#pragma once
// Kc_ModelPointList: modeling points in insertion order, a one-column
// Kc_ModelPointTable with an allocated flag and a duplicates switch, and the
// geometric queries that features, surfaces and assembly moves run on their
// points. Two points are equal when they have the very same owner and
// coincident stored locations; names, normals and offsets do not count.
// Queries read the stored location unless use_offset asks for the effective
// one. "Adds" means kc_mptls_add on the output list, whose own duplicates
// rule applies.
//
// The list owns its table storage; kc_mptls_free releases it. Failures post
// error 1 (bad index, too few points, list not set up) or 11 (no memory); a
// loop stops at its first failure and keeps what it added before.

#include "kc_mpttb.h"

struct Kc_Report;

struct Kc_ModelPointList {
  Kc_ModelPointTable table;  // one column, the points in order
  int allocated;             // 1 after init, 0 after free
  int dups_allowed;          // 0: add skips a point equal to one present
};

int kc_mptls_init(Kc_ModelPointList* list, int dups_allowed);
// Frees the table when allocated; both flags 0.
int kc_mptls_free(Kc_ModelPointList* list);
int kc_mptls_clear(Kc_ModelPointList* list);
int kc_mptls_get_count(const Kc_ModelPointList* list, int* n);
// Copy of point i; error 1 out of range.
int kc_mptls_get(const Kc_ModelPointList* list, int i, Kc_ModelPoint* point);
// Appends a copy unless duplicates are not allowed and an equal point is present.
int kc_mptls_add(Kc_ModelPointList* list, const Kc_ModelPoint* point);
int kc_mptls_append_list(Kc_ModelPointList* list, const Kc_ModelPointList* src);
// Adds a moved copy of every point of src.
int kc_mptls_append_transformed(Kc_ModelPointList* list, const Kc_ModelPointList* src, const Kc_Transform* t);
int kc_mptls_transform(Kc_ModelPointList* list, const Kc_Transform* t);
int kc_mptls_set_offset_all(Kc_ModelPointList* list, double distance, const Kc_Vector* direction);
int kc_mptls_set_normal_all(Kc_ModelPointList* list, const Kc_Vector* normal);
int kc_mptls_set_owner_all(Kc_ModelPointList* list, Kc_Feature* owner);
int kc_mptls_find(const Kc_ModelPointList* list, const Kc_ModelPoint* point, int* found);
int kc_mptls_find_from(const Kc_ModelPointList* list, int start, const Kc_ModelPoint* point, int* index,
                       int* found);
// First point named exactly so (case-sensitive).
int kc_mptls_find_by_name(const Kc_ModelPointList* list, const char* name, Kc_ModelPoint* point, int* found);
// A stored location coinciding with the given one, owner ignored; an empty
// list reports not found.
int kc_mptls_find_location(const Kc_ModelPointList* list, const Kc_Point* location, int* found);
// As above from start; start outside 0 to count - 1 is error 1.
int kc_mptls_find_location_from(const Kc_ModelPointList* list, int start, const Kc_Point* location, int* index,
                                int* found);
// Deletes the first equal point.
int kc_mptls_remove(Kc_ModelPointList* list, const Kc_ModelPoint* point);
// Deletes every point that has an equal point later in the list.
int kc_mptls_remove_duplicates(Kc_ModelPointList* list);
// Keeps the first of every group of coincident locations, owners ignored.
int kc_mptls_remove_coincident(Kc_ModelPointList* list);
int kc_mptls_select_by_owner(const Kc_ModelPointList* list, const Kc_Feature* owner, Kc_ModelPointList* out);
int kc_mptls_select_on_line(const Kc_ModelPointList* list, const Kc_Line* line, Kc_ModelPointList* out);
int kc_mptls_select_on_plane(const Kc_ModelPointList* list, const Kc_Plane* plane, Kc_ModelPointList* out);
// Points of each list inside the overlap of both lists' ranges along every
// direction (widened by the point epsilon); nothing when a range pair does
// not overlap. ndirs < 1: error 1.
int kc_mptls_select_overlap(const Kc_ModelPointList* list_a, const Kc_ModelPointList* list_b, int ndirs,
                            const Kc_Vector dirs[], Kc_ModelPointList* out_a, Kc_ModelPointList* out_b);
// The overlap along four directions in the plane, 45 degrees apart about its normal.
int kc_mptls_select_overlap_about_axis(const Kc_ModelPointList* list_a, const Kc_ModelPointList* list_b,
                                       const Kc_Plane* plane, Kc_ModelPointList* out_a, Kc_ModelPointList* out_b);
// Every pair of coincident stored locations, a's order first.
int kc_mptls_match_coincident(const Kc_ModelPointList* list_a, const Kc_ModelPointList* list_b, int* count,
                              Kc_ModelPointList* out_a, Kc_ModelPointList* out_b);
// Unnamed copies at the feet, without normal or offset, same owner.
int kc_mptls_project_to_line(const Kc_ModelPointList* list, const Kc_Line* line, Kc_ModelPointList* out);
int kc_mptls_project_to_plane(const Kc_ModelPointList* list, const Kc_Plane* plane, int set_normal,
                              Kc_ModelPointList* out);
// Nearest point; ties within the zero epsilon keep the earlier. 1 when empty.
int kc_mptls_nearest_to_point(const Kc_ModelPointList* list, const Kc_Point* point, int use_offset,
                              Kc_ModelPoint* nearest);
int kc_mptls_nearest_to_line(const Kc_ModelPointList* list, const Kc_Line* line, int use_offset,
                             Kc_ModelPoint* nearest);
// 1 with fewer than 2 points.
int kc_mptls_get_farthest_pair(const Kc_ModelPointList* list, int use_offset, Kc_ModelPoint* p1, Kc_ModelPoint* p2);
// 1 with fewer than 3 points.
int kc_mptls_get_spread_triple(const Kc_ModelPointList* list, int use_offset, Kc_ModelPoint* p1, Kc_ModelPoint* p2,
                               Kc_ModelPoint* p3, double* area);
// Lowest and highest along the axis direction; ties keep the earlier. 1 with fewer than 2.
int kc_mptls_get_extremes_along_axis(const Kc_ModelPointList* list, const Kc_Line* axis, int use_offset,
                                     Kc_ModelPoint* min_point, Kc_ModelPoint* max_point);
// Of the stored locations; 1 when empty.
int kc_mptls_get_centroid(const Kc_ModelPointList* list, Kc_Point* point);
int kc_mptls_get_bounds(const Kc_ModelPointList* list, double* xmin, double* xmax, double* ymin, double* ymax,
                        double* zmin, double* zmax);
int kc_mptls_describe(const Kc_ModelPointList* list, Kc_Report* rpt);
int kc_mptls_print(const Kc_ModelPointList* list);
