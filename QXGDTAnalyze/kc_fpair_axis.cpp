// Axis-forming pattern mappers: pins in holes on one axis (plain and
// tapered), parallel but offset axes, and a pattern of parallel axes.
#include "kc_fpair_impl.h"
#include "kc_ftype.h"

using namespace kcfpair;

namespace {

// The first point of list whose location is off the axis; found 0 when none.
int FirstOffAxis(const Kc_ModelPointList *list, const Kc_Line *axis, Kc_ModelPoint *out, int *found) {
  *found = 0;
  int n = 0;
  KC_FPAIR_CK(kc_mptls_get_count(list, &n));
  for (int i = 0; i < n; ++i) {
    int on = 0;
    // Points are read straight into out, so out holds the last one examined even when found stays
    // 0. The caller has to test found before using it.
    KC_FPAIR_CK(kc_mptls_get(list, i, out) || kc_point_is_on_line(&out->location, axis, &on));
    if (!on) {
      *found = 1;
      return 0;
    }
  }
  return 0;
}

// The coaxial mapper and its tapered form (no fallback, no float rule).
int MapCoaxial(Kc_PtrList *pairs, int start, bool tapered, int *found, int *mapped, Kc_Line *axis,
               Kc_ModelPoint om[3], Kc_Point op[3], Kc_ModelPoint tm[3], Kc_Point tp[3], int floats[2],
               int fastener[2], double os[2], double ts[2], int *last) {
  *found = 0;
  *mapped = 0;
  // Both finders fill the same outputs. last closes the range start..last that every later step
  // walks, so nothing below may run before this.
  KC_FPAIR_CK(tapered ? kc_fpair_find_coaxial_tapered(pairs, start, found, axis, last)
                      : kc_fpair_find_coaxial(pairs, start, found, axis, last));
  // From here on a plain return leaves found at 1 and mapped at 0: the pattern is there, but no
  // three usable points came out of it.
  if (!*found) return 0;
  Points o_all, t_all, oa, ta;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    Kc_Line ao, at;
    KC_FPAIR_CK(Fetch(pairs, i, &v) || AxisOf(v.obj, &v.op, &ao) || AxisOf(v.tar, &v.tp, &at));
    Points o, t;
    // A coaxial pattern takes its points from its member features, under the pattern's own
    // placement; other features give their own points.
    KC_FPAIR_CK(v.ot == KC_FT_COAXIAL_PATTERN ? AddMemberPoints(v.obj, &v.op, &o.l) : AddPoints(v.obj, &v.op, &o.l));
    KC_FPAIR_CK(v.tt == KC_FT_COAXIAL_PATTERN ? AddMemberPoints(v.tar, &v.tp, &t.l) : AddPoints(v.tar, &v.tp, &t.l));
    KC_FPAIR_CK(kc_mptls_append_list(&o_all.l, &o.l) || kc_mptls_append_list(&t_all.l, &t.l));
    // Points on the pair's own axis go to oa and ta, from which the first two points are chosen.
    // The unfiltered o_all and t_all are kept because the third point has to lie off the axis.
    KC_FPAIR_CK(kc_mptls_select_on_line(&o.l, &ao, &oa.l) || kc_mptls_select_on_line(&t.l, &at, &ta.l));
  }
  Kc_Vector dir;
  Points x, y, xy;
  KC_FPAIR_CK(kc_vec_from_line(&dir, axis) || kc_mptls_select_overlap(&oa.l, &ta.l, 1, &dir, &x.l, &y.l));
  KC_FPAIR_CK(kc_mptls_append_list(&xy.l, &x.l) || kc_mptls_append_list(&xy.l, &y.l));
  int ok = 0;
  // The fourth argument allows the fallback, which the tapered form does without. Only the first
  // two entries of om and tm are filled here.
  KC_FPAIR_CK(AlongAxis(&xy.l, &oa.l, &ta.l, !tapered, om, tm, &ok));
  if (!ok) return 0;
  // Runs while om[2] and tm[2] are still unset, so it can deal with the two axis points only.
  KC_FPAIR_CK(DirectionAgreement(om, tm, 0));
  int has_o = 0, has_t = 0;
  KC_FPAIR_CK(FirstOffAxis(&o_all.l, axis, &om[2], &has_o) || FirstOffAxis(&t_all.l, axis, &tm[2], &has_t));
  // Three points on one line would leave the turn about the axis open, so both sides must offer a
  // point off it.
  if (!has_o || !has_t) return 0;
  // Turning about the axis does not change the distance to it, so the object size measured below
  // is the same before and after this step.
  KC_FPAIR_CK(kc_mpt_rotate_about_axis_toward(&om[2], axis, &tm[2].location));
  if (!tapered) {
    double sizes[2];
    KC_FPAIR_CK(kc_point_distance_to_line(&om[2].location, axis, &sizes[0]) ||
                kc_point_distance_to_line(&tm[2].location, axis, &sizes[1]));
    // The distances are radii and are doubled to diameters: a point 6 from the axis gives a size
    // of 12. Both axis points share this one object and target size.
    sizes[0] *= 2.0;
    sizes[1] *= 2.0;
    for (int k = 0; k < 2; ++k)
      KC_FPAIR_CK(FloatFastener(pairs, start, *last, &om[k], &tm[k], nullptr, sizes, &floats[k], &fastener[k],
                                &os[k], &ts[k]));
  }
  // Has to come after all the geometry above: axis and the points compared with it are in assembly
  // coordinates until here.
  KC_FPAIR_CK(BackTransform(pairs, start, *last, om, op, 3) || BackTransform(pairs, start, *last, tm, tp, 3));
  *mapped = 1;
  return 0;
}

}  // namespace

int kc_fpair_map_coaxial(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                         Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                         Kc_Point target_points[3], int floats[2], int fastener[2], double object_sizes[2],
                         double target_sizes[2], int *last) {
  return MapCoaxial(pairs, start, false, found, mapped, axis, object_mpts, object_points, target_mpts, target_points,
                    floats, fastener, object_sizes, target_sizes, last);
}

int kc_fpair_map_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                                 Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                 Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) {
  // The null float and size arrays are never touched, because MapCoaxial fills them only in its
  // non-tapered branch.
  return MapCoaxial(pairs, start, true, found, mapped, axis, object_mpts, object_points, target_mpts, target_points,
                    nullptr, nullptr, nullptr, nullptr, last);
}

// Finds positions along the target axis that both sides share, then moves the nearest point of
// each side onto its own axis at those positions. The two sides end up at the same cross-sections
// while the offset between the axes is kept.
int kc_fpair_map_offset_axes(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *object_axis,
                             Kc_Line *target_axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2],
                             Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int floats[2], int fastener[2],
                             double object_sizes[2], double target_sizes[2], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_offset_axes(pairs, start, found, object_axis, target_axis, last));
  if (!*found) return 0;
  Kc_Vector dir;
  KC_FPAIR_CK(kc_vec_from_line(&dir, target_axis));
  Points ol, tl, x, y;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    Kc_Line ao, at;
    Points ob, tg;
    KC_FPAIR_CK(Fetch(pairs, i, &v) || AxisOf(v.obj, &v.op, &ao) || AxisOf(v.tar, &v.tp, &at));
    KC_FPAIR_CK(AddAxisPoints(v.obj, &v.op, &ao, &ob.l) || AddAxisPoints(v.tar, &v.tp, &at, &tg.l));
    KC_FPAIR_CK(kc_mptls_append_list(&ol.l, &ob.l) || kc_mptls_append_list(&tl.l, &tg.l));
    // ob and tg are new in every pass, so overlap is looked for within one pair and not between
    // points of different pairs.
    KC_FPAIR_CK(kc_mptls_select_overlap(&ob.l, &tg.l, 1, &dir, &x.l, &y.l));
  }
  Points xy, c;
  int n = 0;
  // Projecting both sides onto the target axis removes the sideways offset, so the points can be
  // compared by their position along it alone.
  KC_FPAIR_CK(kc_mptls_project_to_line(&x.l, target_axis, &xy.l) || kc_mptls_project_to_line(&y.l, target_axis, &xy.l));
  KC_FPAIR_CK(Distinct(&xy.l, &c.l, &n));
  // One shared position cannot give a direction. The fallback then uses the full lists ol and tl
  // instead of the overlap.
  if (n < 2) {
    int ok = 0;
    KC_FPAIR_CK(OwnFarthestPairs(&ol.l, &tl.l, object_mpts, target_mpts, &ok));
    if (!ok) return 0;
  } else {
    Kc_ModelPoint e[2];
    KC_FPAIR_CK(kc_mptls_get_farthest_pair(&c.l, 0, &e[0], &e[1]));
    for (int k = 0; k < 2; ++k) {
      Kc_Point fo, ft;
      // Drops one position onto both axes. With the axes along z at x = 0 and x = 0.2, a position
      // at z = 10 gives the feet (0, 0, 10) and (0.2, 0, 10).
      KC_FPAIR_CK(kc_point_project_to_line(&e[k].location, object_axis, &fo) ||
                  kc_point_project_to_line(&e[k].location, target_axis, &ft));
      KC_FPAIR_CK(NearestMovedTo(&ol.l, &e[k], &fo, &object_mpts[k]) ||
                  NearestMovedTo(&tl.l, &e[k], &ft, &target_mpts[k]));
    }
  }
  KC_FPAIR_CK(DirectionAgreement(object_mpts, target_mpts, 0));
  for (int k = 0; k < 2; ++k)
    KC_FPAIR_CK(FloatFastener(pairs, start, *last, &object_mpts[k], &target_mpts[k], SizeByCylinder, nullptr,
                              &floats[k], &fastener[k], &object_sizes[k], &target_sizes[k]));
  KC_FPAIR_CK(BackTransform(pairs, start, *last, object_mpts, object_points, 2) ||
              BackTransform(pairs, start, *last, target_mpts, target_points, 2));
  *mapped = 1;
  return 0;
}

namespace {

// Points of one axial feature on its own axis, filed by which pattern axis
// that axis lies on.
int FileByAxis(Kc_Feature *f, const Kc_Transform *t, const Kc_Line axes[2], Kc_ModelPointList *first,
               Kc_ModelPointList *second) {
  Kc_Line axis;
  int c0 = 0, c1 = 0;
  KC_FPAIR_CK(AxisOf(f, t, &axis) || kc_line_is_collinear(&axes[0], &axis, &c0));
  // The second axis is tried only when the first fails, so a feature is filed in one list at most
  // and the first axis wins.
  if (!c0) KC_FPAIR_CK(kc_line_is_collinear(&axes[1], &axis, &c1));
  // A feature on neither axis adds nothing and is not an error.
  if (!c0 && !c1) return 0;
  Points all;
  KC_FPAIR_CK(AddPoints(f, t, &all.l));
  return kc_mptls_select_on_line(&all.l, &axis, c0 ? first : second);
}

// Opens a pattern feature one level deep and files its members singly, since they may lie on
// different axes. The members use the placement of the pattern itself.
int FileSide(Kc_Feature *f, const Kc_Transform *t, const Kc_Line axes[2], Kc_ModelPointList *first,
             Kc_ModelPointList *second) {
  if (f->type != KC_FT_COAXIAL_PATTERN && f->type != KC_FT_PARALLEL_AXIAL_PATTERN)
    return FileByAxis(f, t, axes, first, second);
  Kc_PtrList *members = nullptr;
  int n = 0;
  KC_FPAIR_CK(kc_feat_get_subfeatures(f, &members, &n));
  for (int i = 0; i < n; ++i) {
    void *m = nullptr;
    KC_FPAIR_CK(kc_ptrls_get(members, i, &m) || FileByAxis(static_cast<Kc_Feature *>(m), t, axes, first, second));
  }
  return 0;
}

}  // namespace

// Takes two points along axes[0] and a third from axes[1], so the three span a triangle that also
// fixes the turn about the first axis.
int kc_fpair_map_axis_pattern(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line axes[2], int *pattern,
                              Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                              Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3],
                              double target_sizes[3], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_axis_pattern(pairs, start, found, axes, pattern, last));
  if (!*found) return 0;
  Points o0, t0, o1, t1;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    KC_FPAIR_CK(Fetch(pairs, i, &v) || FileSide(v.obj, &v.op, axes, &o0.l, &o1.l) ||
                FileSide(v.tar, &v.tp, axes, &t0.l, &t1.l));
  }
  Kc_Plane q;
  // The axes are parallel, so the plane through axes[0] and one point of axes[1] contains both.
  // The same plane serves the overlap search on either axis.
  KC_FPAIR_CK(kc_plane_from_point_line(&q, &axes[1].Pt1, &axes[0]));
  Points x, y, xy;
  KC_FPAIR_CK(kc_mptls_select_overlap_about_axis(&o0.l, &t0.l, &q, &x.l, &y.l));
  KC_FPAIR_CK(kc_mptls_append_list(&xy.l, &x.l) || kc_mptls_append_list(&xy.l, &y.l));
  int ok = 0;
  KC_FPAIR_CK(AlongAxis(&xy.l, &o0.l, &t0.l, true, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  Points x1, y1;
  KC_FPAIR_CK(kc_mptls_select_overlap_about_axis(&o1.l, &t1.l, &q, &x1.l, &y1.l));
  // With no overlap on the second axis, the first filed point of each side is taken as it is. Both
  // sides must have one, otherwise the result stays unmapped.
  if (x1.Size() == 0 && y1.Size() == 0) {
    if (o1.Size() == 0 || t1.Size() == 0) return 0;
    KC_FPAIR_CK(kc_mptls_get(&o1.l, 0, &object_mpts[2]) || kc_mptls_get(&t1.l, 0, &target_mpts[2]));
  } else {
    Kc_ModelPoint q0;
    KC_FPAIR_CK(kc_mptls_get(x1.Size() ? &x1.l : &y1.l, 0, &q0));
    // Both sides are moved to the same location q0, so the third object and target points meet
    // there.
    KC_FPAIR_CK(NearestMovedTo(&o1.l, &q0, &q0.location, &object_mpts[2]) ||
                NearestMovedTo(&t1.l, &q0, &q0.location, &target_mpts[2]));
  }
  // Needs all three points, so it must follow the choice of the third.
  KC_FPAIR_CK(Winding(object_mpts, target_mpts));
  for (int k = 0; k < 3; ++k)
    KC_FPAIR_CK(FloatFastener(pairs, start, *last, &object_mpts[k], &target_mpts[k], SizeByCylinder, nullptr,
                              &floats[k], &fastener[k], &object_sizes[k], &target_sizes[k]));
  KC_FPAIR_CK(BackTransform(pairs, start, *last, object_mpts, object_points, 3) ||
              BackTransform(pairs, start, *last, target_mpts, target_points, 3));
  *mapped = 1;
  return 0;
}
