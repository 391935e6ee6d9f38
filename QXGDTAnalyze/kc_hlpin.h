#pragma once
// Derived feature geometry: holes and pins (types 2 and 3, module kc_hlpin)
// and the axis of axial features (module kc_axfet).
#include "kc_dof.h"
#include "kc_reffr.h"

struct Kc_Feature;

int kc_hlpin_recognize(Kc_Feature *f, int *hole, int *pin);
int kc_hlpin_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_hlpin_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_hlpin_get_extent(Kc_Feature *f, double *extent);
int kc_hlpin_get_cylinder(Kc_Feature *f, Kc_Point *p1, Kc_Point *p2, double *radius);
int kc_hlpin_set_size(Kc_Feature *f, double diameter);
int kc_hlpin_set_draft_angle(double degrees);
int kc_hlpin_get_draft_angle(double *degrees);
int kc_hlpin_reset_draft_angle(void);

int kc_axfet_build_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_axfet_get_axis(Kc_Feature *f, Kc_Line *axis);
int kc_axfet_get_axis_extent(Kc_Feature *f, Kc_Point *low, Kc_Point *high, int *found);
int kc_axfet_get_axis_in_frame(const Kc_RefFrame *f, const Kc_RefFrame *d, Kc_RefFrame *out);
int kc_axfet_has_axis(const Kc_Feature *f, int *res);
// Frame with in's Z axis and origin, X from the reference axis after the one
// most aligned with Z (cycle X, Y, Z); in and out may be the same.
int kc_axfet_align_frame(const Kc_RefFrame *in, const Kc_RefFrame *reference, Kc_RefFrame *out);
// 1 when the derived axes of a and b are parallel but not collinear.
int kc_axfet_axes_parallel_offset(Kc_Feature *a, Kc_Feature *b, int *res);
struct Kc_ModelPoint;
int kc_axfet_get_axis_points(Kc_Feature *f, Kc_ModelPoint *lowest, Kc_ModelPoint *highest, int *found);
int kc_axfet_get_axis_midpoint(Kc_Feature *f, Kc_Point *mid, int *found);
