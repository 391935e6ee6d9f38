// Sphere and ball-contact mappers: a ball or socket seated concentrically,
// single ball contacts, and the lines, planes and rings they combine into;
// plus the tests the datum classification runs on them.
#include <utility>

#include "kc_eps.h"
#include "kc_fpair_impl.h"
#include "kc_ftype.h"
#include "kc_hlpin.h"

using namespace kcfpair;

namespace {

// Names the points that are built from geometry here instead of being read from a feature's point
// list.
const char kBuiltName[] = " ";

// A null normal makes a point without one: a filler direction is still passed, but with its flag
// at 0, so readers have to test has_normal before using the vector.
int BuiltPoint(Kc_ModelPoint *m, const Kc_Point *at, const Kc_Vector *normal, Kc_Feature *owner) {
  const Kc_Vector none{0.0, 0.0, 1.0};
  return kc_mpt_set(m, kBuiltName, at, normal ? normal : &none, normal ? 1 : 0, 0.0, &none, 0, owner);
}

// Takes a point from assembly coordinates back to its feature's own by the inverse placement. If
// the inversion fails the point is left as it was.
int ToOwner(const Kc_Transform *placement, Kc_ModelPoint *m) {
  Kc_Transform inv;
  return kc_xform_invert(placement, &inv) || kc_mpt_transform(m, &inv);
}

}  // namespace

// Builds the three points of each side instead of searching for them: the common centre, and one
// surface point along assembly x and one along y. Only the pair at start is read.
int kc_fpair_map_concentric_spheres(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Point *centre,
                                    Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                    Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *floats, int *last) {
  *found = 0;
  *mapped = 0;
  KC_FPAIR_CK(kc_fpair_find_concentric_spheres(pairs, start, found, centre, last));
  if (!*found) return 0;
  PairView v;
  KC_FPAIR_CK(Fetch(pairs, start, &v));
  *floats = v.pair->floats;
  struct {
    Kc_Feature *f;
    const Kc_Transform *t;
    Kc_ModelPoint *m;
    Kc_Point *p;
  } sides[2] = {{v.obj, &v.op, object_mpts, object_points}, {v.tar, &v.tp, target_mpts, target_points}};
  for (auto &s : sides) {
    Kc_Point c;
    double r = 0.0;
    // Only the radius is used from this call; the centre comes from the finder, so both sides are
    // built about the same point.
    KC_FPAIR_CK(kc_balsk_get_sphere(s.f, &c, &r));
    // The normal points outward on a ball and inward on its mate. For a centre at (10, 0, 0) and
    // radius 5, point 1 is (15, 0, 0) with normal (1, 0, 0) on the ball and (-1, 0, 0) on the
    // socket.
    const double sense = s.f->type == KC_FT_BALL ? 1.0 : -1.0;
    const Kc_Vector nx{sense, 0.0, 0.0}, ny{0.0, sense, 0.0};
    s.p[0] = *centre;
    // Each side uses its own radius, so clearance survives as a gap: radii 5 and 5.1 about x = 10
    // give x = 15 and x = 15.1.
    s.p[1] = {centre->x + r, centre->y, centre->z};
    s.p[2] = {centre->x, centre->y + r, centre->z};
    KC_FPAIR_CK(BuiltPoint(&s.m[0], &s.p[0], nullptr, s.f) || BuiltPoint(&s.m[1], &s.p[1], &nx, s.f) ||
                BuiltPoint(&s.m[2], &s.p[2], &ny, s.f));
    // Only the model points go back to owner coordinates; s.p keeps the assembled locations. The
    // points must be built first, since they are built from s.p.
    for (int k = 0; k < 3; ++k) KC_FPAIR_CK(ToOwner(s.t, &s.m[k]));
  }
  *mapped = 1;
  return 0;
}

// Maps one pair in which a ball touches a plane or another feature at a point. found, mapped and
// last are set together at the very end, so an early return leaves last unchanged, though plane
// may already be written.
int kc_fpair_map_ball_contact(Kc_PtrList *pairs, int index, int *found, int *mapped, Kc_Plane *plane,
                              Kc_ModelPoint *object_mpt, Kc_Point *object_point, Kc_ModelPoint *target_mpt,
                              Kc_Point *target_point, int *last) {
  *found = 0;
  *mapped = 0;
  PairView v;
  KC_FPAIR_CK(Fetch(pairs, index, &v));
  int has_plane = 0;
  // A plane carried by the pair takes precedence; one is derived below only when has_plane is 0.
  KC_FPAIR_CK(kc_fpair_get_plane(v.pair, &has_plane, plane));
  if (!v.single) return 0;
  // When both features are balls, the object plays the ball and the target the mate. The result is
  // put back into object and target order at the end.
  const bool object_is_ball = v.ot == KC_FT_BALL;
  if (!object_is_ball && v.tt != KC_FT_BALL) return 0;
  Kc_Feature *ball = object_is_ball ? v.obj : v.tar, *mate = object_is_ball ? v.tar : v.obj;
  const Kc_Transform *bt = object_is_ball ? &v.op : &v.tp, *mt = object_is_ball ? &v.tp : &v.op;
  Kc_Point b;
  double r = 0.0;
  KC_FPAIR_CK(SphereOf(ball, bt, &b, &r));
  if (IsSpherical(mate->type)) {
    Kc_Point c;
    double rm = 0.0;
    int same = 0;
    KC_FPAIR_CK(SphereOf(mate, mt, &c, &rm) || kc_point_is_coincident(&b, &c, &same));
    // Spheres sharing a centre are seated in one another and do not touch at a single point, so
    // they are not a ball contact.
    if (same) return 0;
  }
  Kc_ModelPoint bp, mp;
  if (mate->type == KC_FT_PLANE) {
    Kc_Plane mplane;
    int ok = 0;
    KC_FPAIR_CK(ContactPlaneOf(mate, mt, &mplane, &ok));
    if (!has_plane) *plane = mplane;
    Kc_Point foot;
    Kc_Vector n, u;
    int on = 0;
    // The foot of the ball centre on the plane becomes the mate's point. The ball's own point lies
    // on its surface in the direction of that foot.
    KC_FPAIR_CK(kc_point_project_to_plane(&b, &mplane, &foot) || kc_vec_normalize(&mplane.normal, &n) ||
                kc_point_is_on_plane(&b, &mplane, &on));
    // With the centre in the plane, centre and foot coincide and give no direction, so the plane
    // normal stands in for it.
    if (on)
      u = n;
    else
      KC_FPAIR_CK(kc_vec_from_points(&u, &b, &foot) || kc_vec_normalize(&u, &u));
    Kc_Point at;
    // For a centre at (0, 0, 5) above the plane z = 0, u is (0, 0, -1). Radius 5 puts the ball
    // point at (0, 0, 0), on the foot; radius 4 puts it at (0, 0, 1), leaving a gap of 1.
    KC_FPAIR_CK(kc_point_offset(&b, r, &u, &at) || BuiltPoint(&mp, &foot, &n, mate) || BuiltPoint(&bp, &at, &u, ball));
  } else {
    Points bl, ml, mb, mm;
    int count = 0;
    KC_FPAIR_CK(AddPoints(ball, bt, &bl.l) || AddPoints(mate, mt, &ml.l));
    // For a mate that is not a plane, contact is recognised by a point on each side at the same
    // place. Without such a match there is no contact; with several, the first is used.
    KC_FPAIR_CK(kc_mptls_match_coincident(&bl.l, &ml.l, &count, &mb.l, &mm.l));
    if (count == 0) return 0;
    KC_FPAIR_CK(kc_mptls_get(&mb.l, 0, &bp) || kc_mptls_get(&mm.l, 0, &mp));
    if (!has_plane) {
      // The contact plane passes through the mate's point. The mate's normal is preferred and the
      // ball's is the substitute; if neither exists the plane is undefined and the pair is
      // refused.
      if (mp.has_normal)
        KC_FPAIR_CK(kc_plane_set(plane, &mp.location, &mp.normal));
      else if (bp.has_normal)
        KC_FPAIR_CK(kc_plane_set(plane, &mp.location, &bp.normal));
      else
        return 0;
    }
  }
  // Applies to both branches, so both points refer to one plane, whether it came from the pair or
  // was derived.
  KC_FPAIR_CK(kc_mpt_offset_to_plane(&bp, plane) || kc_mpt_offset_to_plane(&mp, plane));
  *object_mpt = object_is_ball ? bp : mp;
  *target_mpt = object_is_ball ? mp : bp;
  // The locations must be read before the next step: they are reported in assembly coordinates,
  // while the model points are then taken back to their owners.
  KC_FPAIR_CK(kc_mpt_get_effective_location(object_mpt, object_point) ||
              kc_mpt_get_effective_location(target_mpt, target_point));
  KC_FPAIR_CK(ToOwner(&v.op, object_mpt) || ToOwner(&v.tp, target_mpt));
  *found = 1;
  *mapped = 1;
  *last = index;
  return 0;
}

namespace {

// One ball contact in caller slots.
struct Contact {
  // om and tm are in the coordinates of their owners, op and tp are assembled locations.
  // Comparisons between contacts therefore use op and tp.
  Kc_ModelPoint om, tm;
  Kc_Point op, tp;
  Kc_Plane plane;
};

int MapContact(Kc_PtrList *pairs, int index, Contact *c, int *ok, int *last) {
  int found = 0, mapped = 0;
  // last is written only when the contact maps, so after a failure it still names the last contact
  // accepted. Callers rely on this.
  KC_FPAIR_CK(kc_fpair_map_ball_contact(pairs, index, &found, &mapped, &c->plane, &c->om, &c->op, &c->tm, &c->tp,
                                        last));
  *ok = found && mapped;
  return 0;
}

// Carries a point of pair range first..last into assembly coordinates,
// offsets it to plane and carries it back; at gets its assembled location.
int OffsetVia(const Kc_PtrList *pairs, int first, int last, const Kc_Plane *plane, Kc_ModelPoint *m, Kc_Point *at) {
  // The location has to be read between the two transforms, while m is still in assembly
  // coordinates. The final flag of 1 selects the way back.
  KC_FPAIR_CK(ToAssembly(pairs, first, last, m, 0) || kc_mpt_offset_to_plane(m, plane) ||
              kc_mpt_get_effective_location(m, at));
  return ToAssembly(pairs, first, last, m, 1);
}

}  // namespace

// The first contact sets the reference plane. The scan then goes on until a contact is found at a
// different place, passing over those that coincide with the first.
int kc_fpair_map_two_ball_contacts(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                                   Kc_ModelPoint object_mpts[2], Kc_Point object_points[2],
                                   Kc_ModelPoint target_mpts[2], Kc_Point target_points[2], int *last) {
  *found = 0;
  *mapped = 0;
  Contact c0;
  int ok = 0, n = 0;
  KC_FPAIR_CK(MapContact(pairs, start, &c0, &ok, last));
  if (!ok) return 0;
  *plane = c0.plane;
  object_mpts[0] = c0.om, object_points[0] = c0.op, target_mpts[0] = c0.tm, target_points[0] = c0.tp;
  KC_FPAIR_CK(Count(pairs, &n));
  bool second = false;
  for (int i = *last + 1; i < n && !second; ++i) {
    Contact c1;
    KC_FPAIR_CK(MapContact(pairs, i, &c1, &ok, last));
    // Until a second distinct contact turns up, a pair that is no ball contact ends the search
    // with found at 0. So does a contact whose plane is not parallel.
    if (!ok) return 0;
    int par = 0, cop = 0;
    KC_FPAIR_CK(kc_plane_is_parallel(&c1.plane, plane, &par));
    if (!par) return 0;
    KC_FPAIR_CK(kc_plane_is_coplanar(&c1.plane, plane, &cop));
    // A parallel plane at another height is accepted, and its points are moved onto the first
    // plane so that both contacts share one.
    if (!cop)
      KC_FPAIR_CK(OffsetVia(pairs, i, i, plane, &c1.om, &c1.op) || OffsetVia(pairs, i, i, plane, &c1.tm, &c1.tp));
    object_mpts[1] = c1.om, object_points[1] = c1.op, target_mpts[1] = c1.tm, target_points[1] = c1.tp;
    int same = 0;
    // Only the object points are compared. A coincident contact still fills slot 1, to be
    // overwritten by the next one; if none follows, mapped stays 0.
    KC_FPAIR_CK(kc_point_is_coincident(&object_points[1], &object_points[0], &same));
    second = !same;
  }
  // Without a second distinct contact the pattern is there but gives one point.
  *found = 1;
  *mapped = second ? 1 : 0;
  return 0;
}

// Gathers the run of consecutive ball contacts whose planes are parallel to the first, then picks
// three well-spread ones. last ends on the final contact of the run.
int kc_fpair_map_ball_contact_plane(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Plane *plane,
                                    Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                    Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) {
  *found = 0;
  *mapped = 0;
  Contact c;
  int ok = 0, n = 0;
  KC_FPAIR_CK(MapContact(pairs, start, &c, &ok, last));
  KC_FPAIR_CK(Count(pairs, &n));
  // ok has to be tested first, because last is not written when the first contact fails.
  if (!ok || *last + 1 >= n) return 0;
  *plane = c.plane;
  Points ol, tl;
  // MapContact returns its points in owner coordinates. Here they are carried into the assembly,
  // moved onto the first contact's plane and left there, so the lists can be compared;
  // BackTransform undoes the placement at the end.
  auto collect = [&](int i, Contact *k) {
    return ToAssembly(pairs, i, i, &k->om, 0) || kc_mpt_offset_to_plane(&k->om, plane) ||
           ToAssembly(pairs, i, i, &k->tm, 0) || kc_mpt_offset_to_plane(&k->tm, plane) ||
           kc_mptls_add(&ol.l, &k->om) || kc_mptls_add(&tl.l, &k->tm);
  };
  KC_FPAIR_CK(collect(start, &c));
  for (int i = *last + 1; i < n; ++i) {
    Contact k;
    KC_FPAIR_CK(MapContact(pairs, i, &k, &ok, last));
    // No correction of last is needed here, since a failed contact did not move it.
    if (!ok) break;
    int par = 0;
    KC_FPAIR_CK(kc_plane_is_parallel(&k.plane, plane, &par));
    if (!par) {
      *last = i - 1;
      break;
    }
    KC_FPAIR_CK(collect(i, &k));
  }
  // Three points are the least that fix a plane; a shorter run is reported as not found.
  if (tl.Size() <= 2) return 0;
  double area = 0.0, eps = 0.0;
  // The spread is judged on the target side alone. The object points then follow as the nearest to
  // each chosen target point, which keeps the two sides in matching order.
  KC_FPAIR_CK(kc_mptls_get_spread_triple(&tl.l, 1, &target_mpts[0], &target_mpts[1], &target_mpts[2], &area));
  kc_eps_get_point(&eps);
  // An area this small means the three points are nearly in line and cannot fix a plane.
  if (area < eps) return 0;
  for (int k = 0; k < 3; ++k) {
    Kc_Point at;
    KC_FPAIR_CK(kc_mpt_get_effective_location(&target_mpts[k], &at) ||
                kc_mptls_nearest_to_point(&ol.l, &at, 1, &object_mpts[k]));
  }
  KC_FPAIR_CK(BackTransform(pairs, start, *last, object_mpts, object_points, 3) ||
              BackTransform(pairs, start, *last, target_mpts, target_points, 3));
  *found = 1;
  *mapped = 1;
  return 0;
}

namespace {

// The axial owner of a contact: the object point's owner when it has an
// axis, else the target point's; null when neither has.
int AxialOwner(const Contact &c, Kc_Feature **owner) {
  *owner = nullptr;
  for (const Kc_ModelPoint *m : {&c.om, &c.tm}) {
    Kc_Feature *f = nullptr;
    int has = 0;
    KC_FPAIR_CK(kc_mpt_get_owner(m, &f));
    // A failing axis query counts as having no axis and is not passed on as an error, so the
    // target side still gets its turn.
    if (f && !kc_axfet_has_axis(f, &has) && has) {
      *owner = f;
      return 0;
    }
  }
  return 0;
}

// The owner's axis in assembly coordinates (placement over first..last).
int OwnerAxis(const Kc_PtrList *pairs, int first, int last, Kc_Feature *owner, Kc_Line *axis) {
  Kc_Transform t;
  int found = 0;
  KC_FPAIR_CK(kc_fpair_find_placement_of(pairs, first, last, owner, &t, &found));
  // The owner was taken from a contact within this range, so a missing placement is an error and
  // not just a pattern that does not fit.
  if (!found) return KC_FPAIR_FAIL(KC_ERR_UNEXPECTED);
  return AxisOf(owner, &t, axis);
}

// The direction from foot to p; ok 0 when p lies at the foot.
int Radial(const Kc_Point *foot, const Kc_Point *p, Kc_Vector *d, int *ok) {
  int same = 0;
  KC_FPAIR_CK(kc_point_is_coincident(foot, p, &same));
  *ok = !same;
  // When the points coincide d is left unset, so callers must check ok before using it.
  return same ? 0 : kc_vec_from_points(d, foot, p);
}

int AngleBetween(const Kc_Vector *a, const Kc_Vector *b, double *deg) { return kc_vec_angle(a, b, deg); }

void Put(const Contact &c, int k, Kc_ModelPoint *om, Kc_Point *op, Kc_ModelPoint *tm, Kc_Point *tp) {
  om[k] = c.om, op[k] = c.op, tm[k] = c.tm, tp[k] = c.tp;
}

}  // namespace

// Accepts three consecutive contacts on one axial feature, at one cross-section and 120 degrees
// apart. The first contact settles the feature, the axis and the centre; the other two are checked
// against them.
int kc_fpair_map_three_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                                 Kc_Point *centre, Kc_ModelPoint object_mpts[3], Kc_Point object_points[3],
                                 Kc_ModelPoint target_mpts[3], Kc_Point target_points[3], int *last) {
  *found = 0;
  *mapped = 0;
  int n = 0, ok = 0;
  KC_FPAIR_CK(Count(pairs, &n));
  if (start < 0 || n - start < 3) return 0;
  Contact c[3];
  KC_FPAIR_CK(MapContact(pairs, start, &c[0], &ok, last));
  if (!ok) return 0;
  Kc_Feature *a = nullptr;
  KC_FPAIR_CK(AxialOwner(c[0], &a));
  if (!a) return 0;
  // The foot of the first object point on the axis marks the cross-section that the other contacts
  // have to share.
  KC_FPAIR_CK(OwnerAxis(pairs, start, *last, a, axis) || kc_point_project_to_line(&c[0].op, axis, centre));
  for (int k = 1; k < 3; ++k) {
    KC_FPAIR_CK(MapContact(pairs, start + k, &c[k], &ok, last));
    if (!ok) return 0;
    Kc_Feature *oo = nullptr, *to = nullptr;
    KC_FPAIR_CK(kc_mpt_get_owner(&c[k].om, &oo) || kc_mpt_get_owner(&c[k].tm, &to));
    // The shared feature may be on either side of a contact, so it is enough that one of the two
    // owners matches.
    if (oo != a && to != a) return 0;
    Kc_Point foot;
    int same = 0;
    KC_FPAIR_CK(kc_point_project_to_line(&c[k].op, axis, &foot) || kc_point_is_coincident(&foot, centre, &same));
    if (!same) return 0;
  }
  Kc_Vector d[3];
  for (int k = 0; k < 3; ++k) {
    KC_FPAIR_CK(Radial(centre, &c[k].op, &d[k], &ok));
    // A contact point on the axis itself has no radial direction, so no angle could be measured
    // from it.
    if (!ok) return 0;
  }
  const double eps = kc_eps_angle();
  for (int k = 0; k < 3; ++k) {
    double deg = 0.0;
    // The modulo closes the ring, comparing 0-1, 1-2 and 2-0. Directions at 0, 120 and 240 degrees
    // pass; 0, 90 and 240 fail at the first comparison with 90.
    KC_FPAIR_CK(AngleBetween(&d[k], &d[(k + 1) % 3], &deg));
    if (deg < 120.0 - eps || deg > 120.0 + eps) return 0;
  }
  // The point arrays are filled only after every test has passed. axis and centre may already have
  // been written when a later test fails.
  for (int k = 0; k < 3; ++k) Put(c[k], k, object_mpts, object_points, target_mpts, target_points);
  *found = 1;
  *mapped = 1;
  return 0;
}

// Two rings of three contacts, one after the other, on a common axis. With start 0 the first ring
// covers pairs 0 to 2 and the second 3 to 5.
int kc_fpair_map_six_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                               Kc_Point centres[2], Kc_ModelPoint object_mpts[6], Kc_Point object_points[6],
                               Kc_ModelPoint target_mpts[6], Kc_Point target_points[6], int *last) {
  *found = 0;
  *mapped = 0;
  int n = 0, f = 0, m = 0;
  KC_FPAIR_CK(Count(pairs, &n));
  if (start < 0 || n - start < 6) return 0;
  // Writes directly into slots 0 to 2, so those may be filled even when the second ring fails and
  // found stays 0.
  KC_FPAIR_CK(kc_fpair_map_three_ball_axis(pairs, start, &f, &m, axis, &centres[0], object_mpts, object_points,
                                           target_mpts, target_points, last));
  if (!f || !m || *last + 1 >= n) return 0;
  Kc_Line second;
  KC_FPAIR_CK(kc_fpair_map_three_ball_axis(pairs, *last + 1, &f, &m, &second, &centres[1], object_mpts + 3,
                                           object_points + 3, target_mpts + 3, target_points + 3, last));
  if (!f || !m) return 0;
  int col = 0, same = 0;
  KC_FPAIR_CK(kc_line_is_collinear(axis, &second, &col) || kc_point_is_coincident(&centres[0], &centres[1], &same));
  // Both rings must lie on one line but at different places along it; with equal centres there
  // would be no second cross-section to give the direction.
  if (!col || same) return 0;
  *found = 1;
  *mapped = 1;
  return 0;
}

namespace {

// A contact with its axial owner's axis and the foot of its object point.
struct AxialContact {
  Contact c;
  Kc_Line axis;
  Kc_Point foot;
};

// Maps the contact at index and works out its axis. start is the first pair of the whole pattern,
// so the owner's placement is looked up over all pairs from there to this contact.
int MapAxialContact(Kc_PtrList *pairs, int start, int index, AxialContact *a, int *ok, int *last) {
  KC_FPAIR_CK(MapContact(pairs, index, &a->c, ok, last));
  if (!*ok) return 0;
  Kc_Feature *owner = nullptr;
  KC_FPAIR_CK(AxialOwner(a->c, &owner));
  *ok = owner != nullptr;
  // A contact between features without an axis is a pattern that does not fit, reported through ok
  // and not as an error.
  if (!*ok) return 0;
  return OwnerAxis(pairs, start, *last, owner, &a->axis) || kc_point_project_to_line(&a->c.op, &a->axis, &a->foot);
}

// Two contacts about one axis at one cross-section, apart by an angle
// between the angle epsilon and 180 less it.
int SameSection(const AxialContact &a, const AxialContact &b, int *ok) {
  *ok = 0;
  int col = 0, same = 0;
  KC_FPAIR_CK(kc_line_is_collinear(&a.axis, &b.axis, &col) || kc_point_is_coincident(&a.foot, &b.foot, &same));
  // Equal feet on collinear axes mean the same cross-section, which makes the two radial
  // directions comparable.
  if (!col || !same) return 0;
  Kc_Vector da, db;
  int ra = 0, rb = 0;
  KC_FPAIR_CK(Radial(&a.foot, &a.c.op, &da, &ra) || Radial(&b.foot, &b.c.op, &db, &rb));
  if (!ra || !rb) return 0;
  double deg = 0.0;
  const double eps = kc_eps_angle();
  KC_FPAIR_CK(AngleBetween(&da, &db, &deg));
  *ok = deg >= eps && deg <= 180.0 - eps;
  return 0;
}

}  // namespace

// Needs two consecutive contacts at one cross-section. Their points reach the caller only after
// SameSection accepts them; the axis reported is that of the first contact.
int kc_fpair_map_two_ball_axis(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line *axis,
                               Kc_ModelPoint object_mpts[2], Kc_Point object_points[2], Kc_ModelPoint target_mpts[2],
                               Kc_Point target_points[2], int *last) {
  *found = 0;
  *mapped = 0;
  int n = 0, ok = 0;
  KC_FPAIR_CK(Count(pairs, &n));
  if (start < 0 || n - start < 2) return 0;
  AxialContact a[2];
  for (int k = 0; k < 2; ++k) {
    KC_FPAIR_CK(MapAxialContact(pairs, start, start + k, &a[k], &ok, last));
    if (!ok) return 0;
  }
  KC_FPAIR_CK(SameSection(a[0], a[1], &ok));
  if (!ok) return 0;
  *axis = a[0].axis;
  for (int k = 0; k < 2; ++k) Put(a[k].c, k, object_mpts, object_points, target_mpts, target_points);
  *found = 1;
  *mapped = 1;
  return 0;
}

// Takes four consecutive contacts that form two pairs, each pair about its own axis. The contacts
// may come in any order, and the output slots follow the grouping, not the pair order.
int kc_fpair_map_ball_pairs_two_axes(Kc_PtrList *pairs, int start, int *found, int *mapped, Kc_Line axes[2],
                                     Kc_ModelPoint object_mpts[4], Kc_Point object_points[4],
                                     Kc_ModelPoint target_mpts[4], Kc_Point target_points[4], int *last) {
  *found = 0;
  *mapped = 0;
  int n = 0, ok = 0;
  KC_FPAIR_CK(Count(pairs, &n));
  if (start < 0 || n - start < 4) return 0;
  AxialContact a[4];
  for (int k = 0; k < 4; ++k) {
    KC_FPAIR_CK(MapAxialContact(pairs, start, start + k, &a[k], &ok, last));
    if (!ok) return 0;
  }
  int c01 = 0, c02 = 0, c03 = 0;
  KC_FPAIR_CK(kc_line_is_collinear(&a[0].axis, &a[1].axis, &c01));
  // Brings the partner of contact 0 into slot 1. With axes A, B, A, B the swap of 1 and 2 gives A,
  // A, B, B; with A, B, B, A the swap of 1 and 3 does the same.
  if (!c01) {
    KC_FPAIR_CK(kc_line_is_collinear(&a[0].axis, &a[2].axis, &c02));
    if (c02) {
      std::swap(a[1], a[2]);
    } else {
      KC_FPAIR_CK(kc_line_is_collinear(&a[0].axis, &a[3].axis, &c03));
      if (!c03) return 0;
      std::swap(a[1], a[3]);
    }
  }
  int c23 = 0;
  // c02 is measured again because the swap may have put another contact in slot 2. It must now be
  // 0: four contacts on a single axis are refused.
  KC_FPAIR_CK(kc_line_is_collinear(&a[2].axis, &a[3].axis, &c23) || kc_line_is_collinear(&a[0].axis, &a[2].axis, &c02));
  if (!c23 || c02) return 0;
  int s01 = 0, s23 = 0;
  KC_FPAIR_CK(SameSection(a[0], a[1], &s01) || SameSection(a[2], a[3], &s23));
  if (!s01 || !s23) return 0;
  // After the grouping, slots 0 and 1 belong to axes[0] and slots 2 and 3 to axes[1]. For A, B, A,
  // B, slot 1 therefore holds the contact of pair start + 2.
  axes[0] = a[0].axis;
  axes[1] = a[2].axis;
  for (int k = 0; k < 4; ++k) Put(a[k].c, k, object_mpts, object_points, target_mpts, target_points);
  *found = 1;
  *mapped = 1;
  return 0;
}

// The tests: the mapper with scratch outputs.
int kc_fpair_test_ball_contact(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  Kc_ModelPoint om, tm;
  Kc_Point op, tp;
  int mapped = 0;
  return kc_fpair_map_ball_contact(pairs, start, found, &mapped, plane, &om, &op, &tm, &tp, last);
}

int kc_fpair_test_two_ball_contacts(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  Kc_ModelPoint om[2], tm[2];
  Kc_Point op[2], tp[2];
  int mapped = 0;
  // mapped is dropped here, so the test also reports found when all contacts coincide and only one
  // distinct point exists.
  return kc_fpair_map_two_ball_contacts(pairs, start, found, &mapped, plane, om, op, tm, tp, last);
}

int kc_fpair_test_ball_contact_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  Kc_ModelPoint om[3], tm[3];
  Kc_Point op[3], tp[3];
  int mapped = 0;
  return kc_fpair_map_ball_contact_plane(pairs, start, found, &mapped, plane, om, op, tm, tp, last);
}

int kc_fpair_test_three_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Point *centre,
                                  int *last) {
  Kc_ModelPoint om[3], tm[3];
  Kc_Point op[3], tp[3];
  int mapped = 0;
  return kc_fpair_map_three_ball_axis(pairs, start, found, &mapped, axis, centre, om, op, tm, tp, last);
}

int kc_fpair_test_six_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Point centres[2],
                                int *last) {
  Kc_ModelPoint om[6], tm[6];
  Kc_Point op[6], tp[6];
  int mapped = 0;
  return kc_fpair_map_six_ball_axis(pairs, start, found, &mapped, axis, centres, om, op, tm, tp, last);
}

int kc_fpair_test_ball_pairs_two_axes(Kc_PtrList *pairs, int start, int *found, Kc_Line axes[2], int *last) {
  Kc_ModelPoint om[4], tm[4];
  Kc_Point op[4], tp[4];
  int mapped = 0;
  return kc_fpair_map_ball_pairs_two_axes(pairs, start, found, &mapped, axes, om, op, tm, tp, last);
}

int kc_fpair_test_two_ball_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) {
  Kc_ModelPoint om[2], tm[2];
  Kc_Point op[2], tp[2];
  int mapped = 0;
  return kc_fpair_map_two_ball_axis(pairs, start, found, &mapped, axis, om, op, tm, tp, last);
}

// The classification's names (kc_fpair.h).
int kc_fpair_find_axes_in_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  return kc_fpair_find_plane_pattern(pairs, start, found, plane, last);
}

int kc_fpair_find_ball_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  // Inherits the loose reading of found: a single distinct contact is enough, so found does not
  // promise two points.
  return kc_fpair_test_two_ball_contacts(pairs, start, found, plane, last);
}

int kc_fpair_find_ball_triple_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  return kc_fpair_test_ball_contact_plane(pairs, start, found, plane, last);
}

int kc_fpair_find_two_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) {
  return kc_fpair_test_two_ball_axis(pairs, start, found, axis, last);
}

namespace {

int AxisThrough(const Kc_Line *axis, const Kc_Point *at, Kc_Line *out) {
  Kc_Vector d;
  // Gives a line with the direction of axis that starts from the given point.
  return kc_vec_from_line(&d, axis) || kc_line_from_point_direction(out, at, &d);
}

}  // namespace

int kc_fpair_find_three_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second,
                                   int *last) {
  Kc_Point centre;
  KC_FPAIR_CK(kc_fpair_test_three_ball_axis(pairs, start, found, axis, &centre, last));
  // The centre is a foot on the axis, so second is the same line anchored at the ring of contacts.
  // It is left unset when nothing is found.
  return *found ? AxisThrough(axis, &centre, second) : 0;
}

int kc_fpair_find_six_point_axis(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, Kc_Line *second,
                                 int *last) {
  Kc_Point centres[2];
  KC_FPAIR_CK(kc_fpair_test_six_ball_axis(pairs, start, found, axis, centres, last));
  // found guarantees that the two centres differ, so the line through them has a direction,
  // running from the first ring to the second.
  return *found ? kc_line_from_points(second, &centres[0], &centres[1]) : 0;
}

int kc_fpair_find_vblock(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *last) {
  // lines[0] is the axis of the contact at start, lines[1] the axis of the other two contacts.
  return kc_fpair_test_ball_pairs_two_axes(pairs, start, found, lines, last);
}
