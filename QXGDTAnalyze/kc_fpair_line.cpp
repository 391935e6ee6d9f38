// Line-contact pattern mappers: pins lying on a planar feature along one
// line, two pins side by side, and an axis in the mid-plane of a slot, tab
// or elongated hole. Each gives two point pairs along the contact line.
#include "kc_fpair_impl.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"

using namespace kcfpair;

// Takes the run start..*last and its contact plane from the finder, gathers contacts with
// CollectPinContacts and picks two points a side. A run without two distinct points is no error:
// the result is 0 with found 1 and mapped 0, so test mapped before reading the points.
int kc_fpair_map_pin_on_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                              Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2],
                              Kc_Point target_points[2], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_pin_on_plane(pairs, start, found, plane, last));
  if (!*found) return 0;
  ContactLists c;
  KC_FPAIR_CK(CollectPinContacts(pairs, start, *last, plane, &c));
  int ok = 0;
  KC_FPAIR_CK(SelectTwoOnPlane(&c, plane, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  // Offsets come before BackTransform, which reads the effective locations and then moves the
  // points into their owners' frames, where plane no longer applies.
  for (int k = 0; k < 2; ++k) KC_FPAIR_CK(kc_mpt_offset_to_plane(&object_mpts[k], plane));
  for (int k = 0; k < 2; ++k) KC_FPAIR_CK(kc_mpt_offset_to_plane(&target_mpts[k], plane));
  KC_FPAIR_CK(BackTransform(pairs, start, *last, object_mpts, object_points, 2) ||
              BackTransform(pairs, start, *last, target_mpts, target_points, 2));
  *mapped = 1;
  return 0;
}

namespace {

// One side's points projected onto its contact line: the axis p1-p2 moved by
// r toward the other axis; toward becomes the points' normal.
int OntoContactLine(Kc_Feature *f, const Kc_Transform *t, const Kc_Line *other_axis, Kc_ModelPointList *out) {
  // The step direction is taken at p1 and used for p2 as well, so the two axes must be parallel.
  // With radii 2 and 3 and axes at heights 0 and 5, one side's line lies at 0 + 2 = 2 and the
  // other's at 5 - 3 = 2, so both sides meet on one line.
  Kc_Point p1, p2, foot, a, b;
  double r = 0.0;
  Kc_Vector toward;
  Kc_Line line;
  KC_FPAIR_CK(CylinderOf(f, t, &p1, &p2, &r) || kc_point_project_to_line(&p1, other_axis, &foot) ||
              kc_vec_from_points(&toward, &p1, &foot) || kc_vec_normalize(&toward, &toward));
  KC_FPAIR_CK(kc_point_offset(&p1, r, &toward, &a) || kc_point_offset(&p2, r, &toward, &b) ||
              kc_line_from_points(&line, &a, &b));
  // The normal is set on a separate list before the append, because out may already hold points of
  // earlier pairs with other normals.
  Points all, moved;
  KC_FPAIR_CK(AddPoints(f, t, &all.l) || kc_mptls_project_to_line(&all.l, &line, &moved.l) ||
              kc_mptls_set_normal_all(&moved.l, &toward));
  return kc_mptls_append_list(out, &moved.l);
}

// The point of from nearest to the line through at along n, moved to its foot.
int NearestOnNormal(const Kc_ModelPointList *from, const Kc_Point *at, const Kc_Vector *n, Kc_ModelPoint *out) {
  Kc_Line l;
  Kc_ModelPoint m;
  return kc_line_from_point_direction(&l, at, n) || kc_mptls_nearest_to_line(from, &l, 0, &m) ||
         kc_mpt_project_to_line(&m, &l, 1, out);
}

// A side's own farthest pair across pc (fallback); mapped 0 without two points.
int OwnEnds(const Kc_ModelPointList *list, const Kc_Plane *pc, Kc_ModelPoint out[2], int *mapped) {
  *mapped = 0;
  // Points that differ only in height above pc count as one here. The chosen ends are then looked
  // up in list again, so the result starts from real points of this side.
  Points proj;
  KC_FPAIR_CK(kc_mptls_project_to_plane(list, pc, 0, &proj.l) || kc_mptls_remove_coincident(&proj.l));
  if (proj.Size() < 2) return 0;
  Kc_ModelPoint e[2];
  KC_FPAIR_CK(kc_mptls_get_farthest_pair(&proj.l, 0, &e[0], &e[1]));
  for (int k = 0; k < 2; ++k) KC_FPAIR_CK(NearestOnNormal(list, &e[k].location, &pc->normal, &out[k]));
  *mapped = 1;
  return 0;
}

}  // namespace

int kc_fpair_map_pin_on_pin(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *line, Kc_Plane *plane,
                            Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2],
                            Kc_Point target_points[2], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_pin_on_pin(pairs, start, found, line, plane, last));
  if (!*found) return 0;
  Points ol, tl;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    Kc_Line ao, at;
    KC_FPAIR_CK(Fetch(pairs, i, &v) || AxisOf(v.obj, &v.op, &ao) || AxisOf(v.tar, &v.tp, &at));
    KC_FPAIR_CK(OntoContactLine(v.obj, &v.op, &at, &ol.l) || OntoContactLine(v.tar, &v.tp, &ao, &tl.l));
  }
  Kc_Vector dir;
  Points x, y, c;
  KC_FPAIR_CK(kc_vec_from_line(&dir, line) || kc_mptls_select_overlap(&ol.l, &tl.l, 1, &dir, &x.l, &y.l));
  // Both overlaps go into one list and lose their coincident points, so the size of c counts
  // distinct positions on plane, whichever side they came from.
  KC_FPAIR_CK(kc_mptls_project_to_plane(&x.l, plane, 0, &c.l) || kc_mptls_project_to_plane(&y.l, plane, 0, &c.l) ||
              kc_mptls_remove_coincident(&c.l));
  // One shared position gives no direction. If the object spans 0 to 10, the target 10 to 20 and
  // the overlap is just the point at 10, the object keeps 0 and 10 and the target 10 and 20.
  if (c.Size() < 2) {
    int ok = 0;
    KC_FPAIR_CK(OwnEnds(&ol.l, plane, object_mpts, &ok));
    if (!ok) return 0;
    KC_FPAIR_CK(OwnEnds(&tl.l, plane, target_mpts, &ok));
    if (!ok) return 0;
  } else {
    Kc_ModelPoint e[2];
    KC_FPAIR_CK(kc_mptls_get_farthest_pair(&c.l, 0, &e[0], &e[1]));
    // Both sides are looked up along the same normal line, so object_mpts[k] and target_mpts[k]
    // differ only in height above plane.
    for (int k = 0; k < 2; ++k)
      KC_FPAIR_CK(NearestOnNormal(&ol.l, &e[k].location, &plane->normal, &object_mpts[k]) ||
                  NearestOnNormal(&tl.l, &e[k].location, &plane->normal, &target_mpts[k]));
  }
  for (int k = 0; k < 2; ++k)
    KC_FPAIR_CK(kc_mpt_offset_to_plane(&object_mpts[k], plane) || kc_mpt_offset_to_plane(&target_mpts[k], plane));
  // The last argument selects effective locations, so this has to follow the offsets. In the
  // fallback the two sides choose their ends independently and may run opposite ways.
  KC_FPAIR_CK(DirectionAgreement(object_mpts, target_mpts, 1));
  KC_FPAIR_CK(BackTransform(pairs, start, *last, object_mpts, object_points, 2) ||
              BackTransform(pairs, start, *last, target_mpts, target_points, 2));
  *mapped = 1;
  return 0;
}

namespace {

// Contact points of one side of an axis in a mid-plane; axis is the axial side's.
int AxisInMidplaneSide(Kc_Feature *f, const Kc_Transform *t, const Kc_Line *axis, Kc_ModelPointList *out) {
  // An axial side keeps the points already on its axis; a slot, tab or elongated hole has its
  // points projected onto that same axis. Both sides can then be compared along one line.
  if (IsAxial(f->type)) return AddAxisPoints(f, t, axis, out);
  if (!IsPlanarSize(f->type)) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  Points all;
  return AddPoints(f, t, &all.l) || kc_mptls_project_to_line(&all.l, axis, out);
}

}  // namespace

int kc_fpair_map_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                                  Kc_Line *axis, Kc_ModelPoint object_mpts[2], Kc_Point object_points[2],
                                  Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int floats[2],
                                  int fastener[2], double object_sizes[2], double target_sizes[2], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_axis_in_midplane(pairs, start, found, plane, axis, last));
  if (!*found) return 0;
  Points x, y, all_o, all_t;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    KC_FPAIR_CK(Fetch(pairs, i, &v));
    Kc_Line a;
    Kc_Plane p;
    int ok = 0;
    // The axis comes from the axial side and the plane from the other. ok needs no test:
    // ContactPlaneOf clears it only for KC_FT_COMPLEX, which AxisInMidplaneSide refuses below.
    if (IsAxial(v.ot))
      KC_FPAIR_CK(AxisOf(v.obj, &v.op, &a) || ContactPlaneOf(v.tar, &v.tp, &p, &ok));
    else
      KC_FPAIR_CK(AxisOf(v.tar, &v.tp, &a) || ContactPlaneOf(v.obj, &v.op, &p, &ok));
    Points ob, tg;
    KC_FPAIR_CK(AxisInMidplaneSide(v.obj, &v.op, &a, &ob.l) || AxisInMidplaneSide(v.tar, &v.tp, &a, &tg.l));
    KC_FPAIR_CK(kc_mptls_append_list(&all_o.l, &ob.l) || kc_mptls_append_list(&all_t.l, &tg.l));
    // The overlap is found within one pair, while x and y collect it over the run. all_o and all_t
    // keep the complete sides for the nearest-point lookup and the fallback.
    KC_FPAIR_CK(kc_mptls_select_overlap_about_axis(&ob.l, &tg.l, &p, &x.l, &y.l));
  }
  Points xy;
  int ok = 0;
  KC_FPAIR_CK(kc_mptls_append_list(&xy.l, &x.l) || kc_mptls_append_list(&xy.l, &y.l));
  KC_FPAIR_CK(AlongAxis(&xy.l, &all_o.l, &all_t.l, true, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  for (int k = 0; k < 2; ++k)
    KC_FPAIR_CK(FloatFastener(pairs, start, *last, &object_mpts[k], &target_mpts[k], SizeByType, nullptr, &floats[k],
                              &fastener[k], &object_sizes[k], &target_sizes[k]));
  KC_FPAIR_CK(DirectionAgreement(object_mpts, target_mpts, 0));
  KC_FPAIR_CK(BackTransform(pairs, start, *last, object_mpts, object_points, 2) ||
              BackTransform(pairs, start, *last, target_mpts, target_points, 2));
  *mapped = 1;
  return 0;
}
