// Plane-forming pattern mappers: planar contact, pins lying on a plane,
// axes and slots on a mid-plane, a pattern of parallel planes. Each turns
// its finder's run into three point pairs on the pattern plane.
#include <cmath>

#include "kc_eps.h"
#include "kc_fpair_impl.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"

using namespace kcfpair;

namespace {

// The face of a slot, tab or elongated hole nearer to plane (the second on a tie).
int NearerFace(Kc_Feature *f, const Kc_Transform *t, const Kc_Plane *plane, Kc_Plane *face) {
  // The faces are placed by t before they are compared, so plane must be in the assembly frame
  // too. Offsets are compared by size, not sign: with 4 and -1 the second face wins.
  Kc_Plane a, b;
  int da = 0, db = 0;
  double oa = 0.0, ob = 0.0;
  KC_FPAIR_CK(FacePlanesOf(f, t, &a, &b));
  KC_FPAIR_CK(kc_plane_get_offset(&a, plane, &da, &oa) || kc_plane_get_offset(&b, plane, &db, &ob));
  *face = std::fabs(oa) < std::fabs(ob) ? a : b;
  return 0;
}

// A planar contact side: its contact plane (before the face choice) by type.
int PlanarSidePlane(Kc_Feature *f, const Kc_Transform *t, Kc_Plane *plane) {
  int planar = 1;
  switch (f->type) {
    case KC_FT_PLANE:
    case KC_FT_COMPLEX: KC_FPAIR_CK(ContactPlaneOf(f, t, plane, &planar)); break;
    case KC_FT_SLOT:
    case KC_FT_TAB:
    case KC_FT_ELONGATED_HOLE: {
      Kc_Plane b;
      // The first face serves only as a reference for the other side's face choice; the second is
      // dropped.
      return FacePlanesOf(f, t, plane, &b);
    }
    default: return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  }
  // ContactPlaneOf reports a non-planar complex feature through planar 0 with a zero status, so it
  // is turned into an error here.
  return planar ? 0 : KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
}

// Contact points of one planar side against the other side's contact plane.
int PlanarSidePoints(Kc_Feature *f, const Kc_Transform *t, const Kc_Plane *other, Kc_ModelPointList *out) {
  if (f->type == KC_FT_PLANE) return AddPoints(f, t, out);
  if (f->type == KC_FT_COMPLEX) return AddMemberPoints(f, t, out);
  // The points of a slot, tab or elongated hole may lie on either face, so they are cut down to
  // the face nearer to the other side. Plane and complex sides skip this filter.
  Kc_Plane face;
  Points all;
  KC_FPAIR_CK(NearerFace(f, t, other, &face) || AddPoints(f, t, &all.l));
  return kc_mptls_select_on_plane(&all.l, &face, out);
}

// Offsets onto P, winding, back-transformation: the ending of the planar
// and pins-on-plane mappers.
int FinishOnPlane(Kc_PtrList *pairs, int start, int last, const Kc_Plane *p, Kc_ModelPoint om[3], Kc_Point op[3],
                  Kc_ModelPoint tm[3], Kc_Point tp[3]) {
  // Offsets must be in place before Winding, which compares effective locations. BackTransform
  // must be last because it moves the points out of the frame of p.
  for (int k = 0; k < 3; ++k) KC_FPAIR_CK(kc_mpt_offset_to_plane(&om[k], p));
  for (int k = 0; k < 3; ++k) KC_FPAIR_CK(kc_mpt_offset_to_plane(&tm[k], p));
  KC_FPAIR_CK(Winding(om, tm));
  return BackTransform(pairs, start, last, om, op, 3) || BackTransform(pairs, start, last, tm, tp, 3);
}

// Off-plane adjustment, winding, float and fastener rule, back-transformation:
// the ending of the midplane and plane-pattern mappers.
int FinishOffPlane(Kc_PtrList *pairs, int start, int last, const Kc_Plane *p, Kc_ModelPoint om[3], Kc_Point op[3],
                   Kc_ModelPoint tm[3], Kc_Point tp[3], int floats[3], int fastener[3], double os[3],
                   double ts[3]) {
  // Here the points may lie on an axis or mid-plane away from p, so each is first taken to its
  // owner's surface and then offset to p.
  for (int k = 0; k < 3; ++k) KC_FPAIR_CK(OffPlaneAdjust(pairs, start, last, p, &om[k]));
  for (int k = 0; k < 3; ++k) KC_FPAIR_CK(OffPlaneAdjust(pairs, start, last, p, &tm[k]));
  // Winding may exchange om[0] and om[1], so it runs before the loop that fills floats[k],
  // fastener[k] and the sizes. Those entries then describe the final pair k.
  KC_FPAIR_CK(Winding(om, tm));
  for (int k = 0; k < 3; ++k)
    KC_FPAIR_CK(FloatFastener(pairs, start, last, &om[k], &tm[k], SizeByType, nullptr, &floats[k], &fastener[k],
                              &os[k], &ts[k]));
  return BackTransform(pairs, start, last, om, op, 3) || BackTransform(pairs, start, last, tm, tp, 3);
}

}  // namespace

int kc_fpair_map_planar(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                        Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                        Kc_Point target_points[3], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_planar(pairs, start, found, plane, last));
  if (!*found) return 0;
  ContactLists c;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    KC_FPAIR_CK(Fetch(pairs, i, &v));
    Kc_Plane po, pt;
    // Both reference planes are needed before points are taken, because each side's face choice
    // depends on the other side's plane.
    KC_FPAIR_CK(PlanarSidePlane(v.obj, &v.op, &po) || PlanarSidePlane(v.tar, &v.tp, &pt));
    Points ob, tg;
    KC_FPAIR_CK(PlanarSidePoints(v.obj, &v.op, &pt, &ob.l) || PlanarSidePoints(v.tar, &v.tp, &po, &tg.l));
    KC_FPAIR_CK(SelectAdd(&c, &ob.l, &tg.l, plane));
  }
  int ok = 0;
  KC_FPAIR_CK(SelectThree(&c, plane, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  KC_FPAIR_CK(FinishOnPlane(pairs, start, *last, plane, object_mpts, object_points, target_mpts, target_points));
  *mapped = 1;
  return 0;
}

namespace {

// Works in terms of a pin and a planar side and puts the results back in object and target order.
// The target is taken as the pin whenever the object is not KC_FT_PIN. The output lists must be
// empty on entry, because the normal is set on the whole pin list.
int PinOnPlaneContacts(const PairView &v, Kc_ModelPointList *ob, Kc_ModelPointList *tg) {
  const bool pin_is_object = v.ot == KC_FT_PIN;
  Kc_Feature *pin = pin_is_object ? v.obj : v.tar, *planar = pin_is_object ? v.tar : v.obj;
  const Kc_Transform *pt = pin_is_object ? &v.op : &v.tp, *qt = pin_is_object ? &v.tp : &v.op;
  Kc_Point p1, p2;
  double r = 0.0;
  KC_FPAIR_CK(CylinderOf(pin, pt, &p1, &p2, &r));
  Kc_Plane contact;
  if (planar->type == KC_FT_PLANE) {
    int ok = 0;
    KC_FPAIR_CK(ContactPlaneOf(planar, qt, &contact, &ok));
  } else if (IsPlanarSize(planar->type)) {
    Kc_Plane a, b;
    double da = 0.0, db = 0.0;
    KC_FPAIR_CK(FacePlanesOf(planar, qt, &a, &b) || kc_point_distance_to_plane(&p1, &a, &da) ||
                kc_point_distance_to_plane(&p1, &b, &db));
    // A pin touching a face has its axis at distance r from it, so the face whose distance is
    // closest to r is chosen. With r 4 and distances 4 and 16 the differences are 0 and 12, and a
    // is taken; a tie gives b.
    contact = std::fabs(da - r) < std::fabs(db - r) ? a : b;
  } else {
    return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  }
  Kc_Vector u;
  int on = 0;
  KC_FPAIR_CK(kc_point_is_on_plane(&p1, &contact, &on));
  // With p1 on the plane, the vector to its foot has no length and gives no direction, so the
  // plane's normal is used. Otherwise u points from the axis toward the plane, whichever way the
  // normal faces.
  if (on) {
    KC_FPAIR_CK(kc_vec_normalize(&contact.normal, &u));
  } else {
    Kc_Point foot;
    KC_FPAIR_CK(kc_point_project_to_plane(&p1, &contact, &foot) || kc_vec_from_points(&u, &p1, &foot) ||
                kc_vec_normalize(&u, &u));
  }
  Kc_Point a, b;
  Kc_Line line;
  // Both axis ends take the same step r along u, which gives the contact line as long as the axis
  // is parallel to the plane.
  KC_FPAIR_CK(kc_point_offset(&p1, r, &u, &a) || kc_point_offset(&p2, r, &u, &b) || kc_line_from_points(&line, &a, &b));
  Points pin_all, planar_all;
  KC_FPAIR_CK(AddPoints(pin, pt, &pin_all.l) || AddPoints(planar, qt, &planar_all.l));
  Kc_ModelPointList *pin_out = pin_is_object ? ob : tg, *planar_out = pin_is_object ? tg : ob;
  KC_FPAIR_CK(kc_mptls_project_to_line(&pin_all.l, &line, pin_out) || kc_mptls_set_normal_all(pin_out, &u));
  if (planar->type == KC_FT_PLANE) return kc_mptls_append_list(planar_out, &planar_all.l);
  return kc_mptls_select_on_plane(&planar_all.l, &contact, planar_out);
}

}  // namespace

int kcfpair::CollectPinContacts(const Kc_PtrList *pairs, int start, int last, const Kc_Plane *p, ContactLists *c) {
  // ob and tg are made anew for each pair, so a point is matched only within its own pair while c
  // collects the whole run.
  for (int i = start; i <= last; ++i) {
    PairView v;
    Points ob, tg;
    KC_FPAIR_CK(Fetch(pairs, i, &v) || PinOnPlaneContacts(v, &ob.l, &tg.l) || SelectAdd(c, &ob.l, &tg.l, p));
  }
  return 0;
}

int kc_fpair_map_pins_on_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                               Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                               Kc_Point target_points[3], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_pins_on_plane(pairs, start, found, plane, last));
  if (!*found) return 0;
  ContactLists c;
  KC_FPAIR_CK(CollectPinContacts(pairs, start, *last, plane, &c));
  int ok = 0;
  KC_FPAIR_CK(SelectThree(&c, plane, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  KC_FPAIR_CK(FinishOnPlane(pairs, start, *last, plane, object_mpts, object_points, target_mpts, target_points));
  *mapped = 1;
  return 0;
}

namespace {

// Contact points of one midplane side; axis holds the axial side's axis.
int MidplaneSide(Kc_Feature *f, const Kc_Transform *t, Kc_ModelPointList *out) {
  if (IsAxial(f->type)) {
    Kc_Line axis;
    return AxisOf(f, t, &axis) || AddAxisPoints(f, t, &axis, out);
  }
  if (!IsPlanarSize(f->type)) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  Kc_Plane p;
  int ok = 0;
  Points all;
  // ok needs no test: ContactPlaneOf clears it only for KC_FT_COMPLEX, which IsPlanarSize has
  // ruled out.
  KC_FPAIR_CK(ContactPlaneOf(f, t, &p, &ok) || AddPoints(f, t, &all.l));
  return kc_mptls_select_on_plane(&all.l, &p, out);
}

// Replaces list by its projections onto line.
int OntoLine(Kc_ModelPointList *list, const Kc_Line *line) {
  // The projections are built in a second list, because list is their input and can be emptied
  // only once they are complete.
  Points moved;
  KC_FPAIR_CK(kc_mptls_project_to_line(list, line, &moved.l));
  return kc_mptls_clear(list) || kc_mptls_append_list(list, &moved.l);
}

// Both sides slots or elongated holes, or both tabs.
bool NarrowedAcross(int ot, int tt) {
  auto slotlike = [](int t) { return t == KC_FT_SLOT || t == KC_FT_ELONGATED_HOLE; };
  return (slotlike(ot) && slotlike(tt)) || (ot == KC_FT_TAB && tt == KC_FT_TAB);
}

// The two lines along direction through the farthest overlap points across
// it; each list replaced by its projections onto both lines.
int NarrowAcross(const Kc_Vector *direction, Kc_ModelPointList *ob, Kc_ModelPointList *tg) {
  // Only the normal of q matters, so it may pass through the origin. Projecting onto q drops the
  // position along direction: for direction z, points at x 0, 4 and 10 have their farthest pair at
  // 0 and 10, and the two lines run through those.
  Kc_Plane q;
  const Kc_Point origin{0.0, 0.0, 0.0};
  KC_FPAIR_CK(kc_plane_set(&q, &origin, direction));
  Points x, y, xy, proj;
  KC_FPAIR_CK(kc_mptls_select_overlap_about_axis(ob, tg, &q, &x.l, &y.l));
  KC_FPAIR_CK(kc_mptls_append_list(&xy.l, &x.l) || kc_mptls_append_list(&xy.l, &y.l));
  KC_FPAIR_CK(kc_mptls_project_to_plane(&xy.l, &q, 0, &proj.l) || kc_mptls_remove_coincident(&proj.l));
  // With no more than one position across direction there are no two lines to form, so both lists
  // stay as they were.
  if (proj.Size() <= 1) return 0;
  Kc_ModelPoint p0, p1;
  Kc_Line l0, l1;
  KC_FPAIR_CK(kc_mptls_get_farthest_pair(&proj.l, 0, &p0, &p1));
  KC_FPAIR_CK(kc_line_from_point_direction(&l0, &p0.location, direction) ||
              kc_line_from_point_direction(&l1, &p1.location, direction));
  // Each point yields one projection on l0 and one on l1, so a side of 4 points leaves with 8.
  // Coincident ones are dropped later, during selection.
  for (Kc_ModelPointList *side : {ob, tg}) {
    Points both;
    KC_FPAIR_CK(kc_mptls_project_to_line(side, &l0, &both.l) || kc_mptls_project_to_line(side, &l1, &both.l));
    KC_FPAIR_CK(kc_mptls_clear(side) || kc_mptls_append_list(side, &both.l));
  }
  return 0;
}

}  // namespace

int kc_fpair_map_midplane(Kc_PtrList *pairs, int start, const Kc_Vector *direction, int use_direction, int *found,
                          int *mapped, Kc_Plane *plane, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                          Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int floats[3], int fastener[3],
                          double object_sizes[3], double target_sizes[3], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_midplane(pairs, start, found, plane, last));
  if (!*found) return 0;
  // NarrowAcross uses direction as a plane normal and a line direction, so a null or zero-length
  // one is refused before the pairs are read. With use_direction 0 it is not looked at and may be
  // null.
  if (use_direction) {
    double length = 0.0, zero = 0.0;
    if (!direction) return KC_FPAIR_FAIL(KC_ERR_INVALID);
    kc_eps_get_zero(&zero);
    KC_FPAIR_CK(kc_vec_length(direction, &length));
    if (length <= zero) return KC_FPAIR_FAIL(KC_ERR_ZERO_VECTOR);
  }
  ContactLists c;
  for (int i = start; i <= *last; ++i) {
    PairView v;
    Points ob, tg;
    KC_FPAIR_CK(Fetch(pairs, i, &v) || MidplaneSide(v.obj, &v.op, &ob.l) || MidplaneSide(v.tar, &v.tp, &tg.l));
    Kc_Line axis;
    // Facing an axial feature, a slot, tab or elongated hole has its points moved onto that axis.
    // Such a pair alone gives points on one line, so another pair is needed to pass the area test
    // in SelectThree.
    if (IsPlanarSize(v.ot) && IsAxial(v.tt)) KC_FPAIR_CK(AxisOf(v.tar, &v.tp, &axis) || OntoLine(&ob.l, &axis));
    if (IsPlanarSize(v.tt) && IsAxial(v.ot)) KC_FPAIR_CK(AxisOf(v.obj, &v.op, &axis) || OntoLine(&tg.l, &axis));
    if (use_direction && NarrowedAcross(v.ot, v.tt)) KC_FPAIR_CK(NarrowAcross(direction, &ob.l, &tg.l));
    KC_FPAIR_CK(SelectAdd(&c, &ob.l, &tg.l, plane));
  }
  int ok = 0;
  KC_FPAIR_CK(SelectThree(&c, plane, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  KC_FPAIR_CK(FinishOffPlane(pairs, start, *last, plane, object_mpts, object_points, target_mpts, target_points,
                             floats, fastener, object_sizes, target_sizes));
  *mapped = 1;
  return 0;
}

namespace {

// Points of each member lying on its axis (parallel axial pattern) or on its
// contact plane (parallel plane pattern).
int PatternSide(Kc_Feature *f, const Kc_Transform *t, Kc_ModelPointList *out) {
  Kc_PtrList *members = nullptr;
  int n = 0;
  KC_FPAIR_CK(kc_feat_get_subfeatures(f, &members, &n));
  // Members take the placement of the whole pattern. The filter works per member, so a point is
  // kept only if it lies on that member's own axis or plane.
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    KC_FPAIR_CK(kc_ptrls_get(members, i, &p));
    Kc_Feature *m = static_cast<Kc_Feature *>(p);
    Points all;
    KC_FPAIR_CK(AddPoints(m, t, &all.l));
    if (f->type == KC_FT_PARALLEL_AXIAL_PATTERN) {
      Kc_Line axis;
      KC_FPAIR_CK(AxisOf(m, t, &axis) || kc_mptls_select_on_line(&all.l, &axis, out));
    } else {
      Kc_Plane plane;
      int ok = 0;
      KC_FPAIR_CK(ContactPlaneOf(m, t, &plane, &ok));
      // Unlike in MidplaneSide, the type is not checked beforehand, so a non-planar complex member
      // can arrive here and is refused.
      if (!ok) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
      KC_FPAIR_CK(kc_mptls_select_on_plane(&all.l, &plane, out));
    }
  }
  return 0;
}

}  // namespace

int kc_fpair_map_plane_pattern(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                               Kc_ModelPoint object_mpts[3], Kc_Point object_points[3], Kc_ModelPoint target_mpts[3],
                               Kc_Point target_points[3], int floats[3], int fastener[3], double object_sizes[3],
                               double target_sizes[3], int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_plane_pattern(pairs, start, found, plane, last));
  if (!*found) return 0;
  PairView v;
  Points ob, tg;
  ContactLists c;
  // Each side is one pattern feature whose members supply the points, so only pair start is read,
  // and start is also passed as the last index below.
  KC_FPAIR_CK(Fetch(pairs, start, &v) || PatternSide(v.obj, &v.op, &ob.l) || PatternSide(v.tar, &v.tp, &tg.l));
  KC_FPAIR_CK(SelectAdd(&c, &ob.l, &tg.l, plane));
  int ok = 0;
  KC_FPAIR_CK(SelectThree(&c, plane, object_mpts, target_mpts, &ok));
  if (!ok) return 0;
  KC_FPAIR_CK(FinishOffPlane(pairs, start, start, plane, object_mpts, object_points, target_mpts, target_points,
                             floats, fastener, object_sizes, target_sizes));
  *mapped = 1;
  return 0;
}
