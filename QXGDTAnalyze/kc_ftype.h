#pragma once
/*
 * The feature-type modules: per type a recogniser, a DOF builder (out mask
 * cleared by the caller), a frame builder (out frame set to the world frame
 * by the caller) and an extent builder (out 0.0 from the caller), plus the
 * shared queries of features of size, planar features and fixture features.
 * The feature base (kc_feat) dispatches to them by type and asks the
 * recognisers in a fixed order. A recogniser answers "no" through its out
 * flags; it returns 1 only when something it calls fails.
 * Holes and pins are served by kc_hlpin (kc_hlpin.h).
 */
#include "kc_dof.h"
#include "kc_plane.h"
#include "kc_line.h"
#include "kc_reffr.h"

struct Kc_Feature;
struct Kc_ModelPointList;
struct Kc_Report;
struct Kc_Tolerance;

// Plane (1), parallel plane pattern (16), mutually perpendicular plane pattern (17).
int kc_plnft_recognize(Kc_Feature *f, int *plane);
int kc_plnft_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_plnft_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_plnft_get_extent(Kc_Feature *f, double *extent);
int kc_pplpt_recognize(Kc_Feature *f, int *pattern);
int kc_pplpt_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_pplpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_mpppt_recognize(Kc_Feature *f, int *pattern);
int kc_mpppt_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_mpppt_get_frame(Kc_Feature *f, Kc_RefFrame *frame);

// Tapered hole (4) and pin (5); complex hole (6) and pin (7).
int kc_taper_recognize(Kc_Feature *f, int *tapered_hole, int *tapered_pin);
int kc_taper_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_taper_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_taper_get_extent(Kc_Feature *f, double *extent);
int kc_taper_get_axis_points(Kc_Feature *f, Kc_Point *p1, double *r1, Kc_Point *p2, double *r2);
int kc_cxhpn_recognize(Kc_Feature *f, int *complex_hole, int *complex_pin);
int kc_cxhpn_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_cxhpn_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_cxhpn_get_extent(Kc_Feature *f, double *extent);
int kc_cxhpn_get_axis(Kc_Feature *f, Kc_Point *p1, Kc_Point *p2);

// Slot (8) and tab (9); ball (11) and socket (12); elongated hole (18) and its pattern (19).
int kc_sltab_recognize(Kc_Feature *f, int *slot, int *tab);
int kc_sltab_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_sltab_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_sltab_get_extent(Kc_Feature *f, double *extent);
int kc_balsk_recognize(Kc_Feature *f, int *ball, int *socket);
int kc_balsk_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_balsk_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_balsk_get_extent(Kc_Feature *f, double *extent);
int kc_balsk_get_sphere(Kc_Feature *f, Kc_Point *centre, double *radius);
int kc_elhol_recognize(Kc_Feature *f, int *elongated_hole);
int kc_elhol_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_elhol_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_elhol_get_extent(Kc_Feature *f, double *extent);
int kc_elhol_get_geometry(Kc_Feature *f, Kc_Plane *centre_plane, double *width, Kc_Plane *cross_plane,
                          double *length);
int kc_elhol_get_zone_axes(Kc_Feature *f, Kc_Tolerance *tol, int *along_length, int *along_width);
int kc_ehpat_recognize(Kc_Feature *f, int *pattern);
int kc_ehpat_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_ehpat_get_frame(Kc_Feature *f, Kc_RefFrame *frame);

// Axial patterns: coaxial (13), parallel (14), spoke (15).
int kc_coxpt_recognize(Kc_Feature *f, int *pattern);
int kc_coxpt_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_coxpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_coxpt_get_axis(Kc_Feature *f, Kc_Line *axis);
int kc_paxpt_recognize(Kc_Feature *f, int *pattern);
int kc_paxpt_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_paxpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_spkpt_recognize(Kc_Feature *f, int *pattern);
int kc_spkpt_get_dof_mask(Kc_Feature *f, Kc_DofMask *mask);
int kc_spkpt_get_frame(Kc_Feature *f, Kc_RefFrame *frame);

// Fall-back types: complex feature (20) and general surface feature (21).
int kc_cxfet_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_gsfet_get_frame(Kc_Feature *f, Kc_RefFrame *frame);
int kc_gsfet_get_extent(Kc_Feature *f, double *extent);

// Features of size and planar features.
int kc_szfet_is_size_feature(const Kc_Feature *f, int *res);
int kc_szfet_get_size_kind(const Kc_Feature *f, int *kind);
int kc_szfet_get_size(Kc_Feature *f, Kc_Tolerance *size_tol, double *lmc, double *mmc);
int kc_szfet_get_size_geometry(Kc_Feature *f, double *size, double *second, int *has_second);
int kc_plfet_get_plane(Kc_Feature *f, Kc_Plane *plane);

// Fixture features (record kind 102).
int kc_fixft_print(const Kc_Feature *f);
int kc_fixft_print_full(const Kc_Feature *f);
int kc_fixft_describe(const Kc_Feature *f, Kc_Report *rpt);
int kc_fixft_describe_full(const Kc_Feature *f, Kc_Report *rpt);
int kc_fixft_free(Kc_Feature *f);

// Shared planar operations (kc_plfet).
int kc_plfet_has_plane(const Kc_Feature *f, int *res);
int kc_plfet_build_frame(Kc_Feature *f, Kc_RefFrame *frame);
// Z and origin kept, X from the feature's locating frame (world when none).
int kc_plfet_align_frame(Kc_Feature *f, Kc_RefFrame *frame);
// Origin to the centre of the modeling points' box in the frame's axes;
// has 0 (frame untouched) when the feature has no modeling points.
int kc_plfet_centre_origin(Kc_Feature *f, Kc_RefFrame *frame, int *has);
// Narrowest spread of the points over six directions in the XY plane of the
// feature's stored frame; 0.0 for fewer than two points.
int kc_plfet_get_planar_extent(Kc_Feature *f, const Kc_ModelPointList *points, double *extent);
int kc_plnft_get_plane(Kc_Feature *f, Kc_Plane *plane);
int kc_sltab_get_planes(Kc_Feature *f, Kc_Plane *face1, Kc_Plane *face2, Kc_Plane *mid, double *width);
int kc_sltab_set_size(Kc_Feature *f, double width);
int kc_mpppt_get_planes(Kc_Feature *f, Kc_Line *axis);
// The first member's frame by its type, origin centred on the pattern's points.
int kc_pplpt_build_pattern_frame(Kc_Feature *f, Kc_RefFrame *frame);

// Features of size (kc_szfet) and the size changes of the types.
int kc_szfet_is_external(const Kc_Feature *f, int *res);
int kc_szfet_set_size(Kc_Feature *f, double size);
int kc_balsk_set_size(Kc_Feature *f, double diameter);
int kc_elhol_get_side_plane(Kc_Feature *f, Kc_Plane *side_a, Kc_Plane *side_b, Kc_Plane *mid, double *width);
int kc_elhol_set_size(Kc_Feature *f, double width);
// Walk of the axial patterns (kc_coxpt): no own surfaces, two or more
// members, every member a Hole or Pin; a0 gets the first member's axis and
// visit each further one's, and clears go to reject. ok 1 when all passed.
int kc_axpat_walk(Kc_Feature *f, int *ok, Kc_Line *a0, int (*visit)(void *ctx, const Kc_Line *l, int *go), void *ctx);
int kc_spkpt_get_centre(Kc_Feature *f, Kc_Line *axis, Kc_Point *centre);

// Fixture feature constructors (kc_fixft); the out record is set right after
// allocation, so a failed construction leaves it reachable for release.
int kc_fixft_create_from_feature(Kc_Feature **out, Kc_Feature *basis);
int kc_fixft_create_from_points(Kc_Feature **out, const Kc_Point *point, const Kc_Vector *normal, Kc_Feature *basis);
int kc_fixft_create_from_axis(Kc_Feature **out, Kc_Feature *basis, const Kc_Vector *direction);
int kc_fixft_get_basis(const Kc_Feature *f, Kc_Feature **basis);
