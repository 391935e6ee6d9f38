// Mating-pattern finders: each accepts the run of consecutive pairs from a
// start index that forms its pattern and agrees with itself.
#include <new>
#include <vector>

#include "kc_dscpt.h"
#include "kc_fpair_impl.h"
#include "kc_ftype.h"

using namespace kcfpair;

namespace {

// kStop ends the run quietly and keeps what was accepted before it, while kFail turns the whole
// scan into an error return.
enum Verdict { kAccept, kStop, kFail };

// The common scan: test(view, first) judges one pair (first: nothing
// accepted yet); an accepted pair moves last on.
template <class Test>
int Scan(Kc_PtrList *pairs, int start, int *found, int *last, Test test) {
  *found = 0;
  // start at or beyond the count is no error: the loop body is skipped and the scan returns 0 with
  // *found at 0. A negative start posts KC_ERR_INVALID. *last is written on acceptance alone, so
  // it keeps the caller's value when the first pair is refused; read it after checking *found.
  int n = 0;
  KC_FPAIR_CK(Count(pairs, &n));
  if (start < 0) return KC_FPAIR_FAIL(KC_ERR_INVALID);
  bool first = true;
  for (int i = start; i < n; ++i) {
    PairView v;
    KC_FPAIR_CK(Fetch(pairs, i, &v));
    // A side with more than one feature ends the run just as a mismatch does, so the pairs
    // accepted before it still count.
    if (!v.single) break;
    const Verdict r = test(v, first);
    // On failure *found and *last may already hold values from earlier pairs, so a caller must
    // drop them when the return is nonzero.
    if (r == kFail) return 1;
    if (r == kStop) break;
    *last = i;
    first = false;
  }
  return 0;
}

// Counterpart of KC_FPAIR_CK for functions that return a Verdict: a nonzero kc status becomes
// kFail, which Scan turns back into a return of 1. The x argument is often an || chain, which
// stops at the first failing call, so later calls in it don't run on geometry that was not
// computed.
#define KC_FPAIR_TRY(x) \
  do {                  \
    if (x) return kFail; \
  } while (0)

// *v is written on an error alone, so callers preset it to kAccept and, when the result is false,
// look at it to tell a failed test from planes that are not parallel.
bool PlaneParallel(const Kc_Plane &a, const Kc_Plane &b, Verdict *v) {
  int r = 0;
  if (kc_plane_is_parallel(&a, &b, &r)) *v = kFail;
  return r != 0;
}

int Collinear(const Kc_Line &a, const Kc_Line &b, int *r) { return kc_line_is_collinear(&a, &b, r); }

// Pin side and planar side of a pins-on-plane pair; 0 when the types do not fit.
bool PinAndPlanar(const PairView &v, Kc_Feature **pin, const Kc_Transform **pt, Kc_Feature **planar,
                  const Kc_Transform **qt) {
  auto planar_type = [](int t) { return t == KC_FT_PLANE || IsPlanarSize(t); };
  // pt and qt point at the transforms inside v, so they must not outlive the PairView they came
  // from.
  if (v.ot == KC_FT_PIN && planar_type(v.tt)) {
    *pin = v.obj, *pt = &v.op, *planar = v.tar, *qt = &v.tp;
    return true;
  }
  if (v.tt == KC_FT_PIN && planar_type(v.ot)) {
    *pin = v.tar, *pt = &v.tp, *planar = v.obj, *qt = &v.op;
    return true;
  }
  return false;
}

// The pin's axis and the planar side's contact plane when the axis is
// parallel to the plane and off it.
Verdict PinOverPlane(const PairView &v, Kc_Line *axis, Kc_Plane *plane) {
  // An axis lying in the contact plane is refused here; that arrangement is what the midplane
  // finders accept. The pin may be on the object or the target side, and the caller gets the same
  // axis and plane roles either way.
  Kc_Feature *pin = nullptr, *planar = nullptr;
  const Kc_Transform *pt = nullptr, *qt = nullptr;
  if (!PinAndPlanar(v, &pin, &pt, &planar, &qt)) return kStop;
  int ok = 0, par = 0, in = 0;
  KC_FPAIR_TRY(AxisOf(pin, pt, axis) || ContactPlaneOf(planar, qt, plane, &ok));
  KC_FPAIR_TRY(kc_line_is_parallel_to_plane(axis, plane, &par) || kc_line_is_in_plane(axis, plane, &in));
  return (ok && par && !in) ? kAccept : kStop;
}

}  // namespace

// Member planes need to be parallel to the first member, not coplanar with it, so a stepped face
// counts as planar and is represented by its first step. A member of another type gives *is_planar
// 0 without an error. *plane can already be filled in that case, so test *is_planar before using
// it.
int kc_cmplx_get_plane(Kc_Feature *f, int *is_planar, Kc_Plane *plane) {
  *is_planar = 0;
  Kc_PtrList *subs = nullptr;
  int n = 0;
  KC_FPAIR_CK(kc_feat_get_subfeatures(f, &subs, &n));
  void *p = nullptr;
  KC_FPAIR_CK(kc_ptrls_get(subs, 0, &p));
  Kc_Feature *s = static_cast<Kc_Feature *>(p);
  if (s->type != KC_FT_PLANE) return 0;
  KC_FPAIR_CK(kc_plnft_get_plane(s, plane));
  for (int i = 1; i < n; ++i) {
    KC_FPAIR_CK(kc_ptrls_get(subs, i, &p));
    s = static_cast<Kc_Feature *>(p);
    if (s->type != KC_FT_PLANE) return 0;
    Kc_Plane other;
    int par = 0;
    KC_FPAIR_CK(kc_plnft_get_plane(s, &other) || kc_plane_is_parallel(plane, &other, &par));
    if (!par) return 0;
  }
  *is_planar = 1;
  return 0;
}

// *plane is the target side's contact plane of the first accepted pair. Parallel planes at
// different offsets stay in one run, because coplanarity is not tested.
int kc_fpair_find_planar(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    // Two planar size features facing each other are left out of this table, while one of them
    // against a plane or a complex feature fits. kc_fpair_find_midplane takes the size against
    // size case.
    const bool ok_types = ((v.ot == KC_FT_PLANE || v.ot == KC_FT_COMPLEX) &&
                           (v.tt == KC_FT_PLANE || IsPlanarSize(v.tt) || v.tt == KC_FT_COMPLEX)) ||
                          (IsPlanarSize(v.ot) && (v.tt == KC_FT_PLANE || v.tt == KC_FT_COMPLEX));
    if (!ok_types) return kStop;
    Kc_Plane po, pt;
    int po_ok = 0, pt_ok = 0;
    KC_FPAIR_TRY(ContactPlaneOf(v.obj, &v.op, &po, &po_ok) || ContactPlaneOf(v.tar, &v.tp, &pt, &pt_ok));
    if (!po_ok || !pt_ok) return kStop;
    Verdict r = kAccept;
    if (!PlaneParallel(po, pt, &r)) return r == kFail ? kFail : kStop;
    if (first) {
      *plane = pt;
      *found = 1;
      return kAccept;
    }
    // Testing the object plane is enough for both sides, since it was just found parallel to its
    // own target plane.
    if (!PlaneParallel(po, *plane, &r)) return r == kFail ? kFail : kStop;
    return kAccept;
  });
}

namespace {

// Coaxial scan over a type family.
int FindCoaxialOf(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last, bool (*family)(int)) {
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    if (!family(v.ot) || !family(v.tt)) return kStop;
    Kc_Line ao, at;
    int c = 0;
    KC_FPAIR_TRY(AxisOf(v.obj, &v.op, &ao) || AxisOf(v.tar, &v.tp, &at) || Collinear(ao, at, &c));
    if (!c) return kStop;
    if (first) {
      *axis = at;
      *found = 1;
      return kAccept;
    }
    KC_FPAIR_TRY(Collinear(*axis, at, &c));
    return c ? kAccept : kStop;
  });
}

}  // namespace

int kc_fpair_find_coaxial(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) {
  return FindCoaxialOf(pairs, start, found, axis, last, IsAxial);
}

int kc_fpair_find_coaxial_tapered(Kc_PtrList *pairs, int start, int *found, Kc_Line *axis, int *last) {
  return FindCoaxialOf(pairs, start, found, axis, last, IsTapered);
}

// Radii are fetched because SphereOf delivers them, but they play no part in the match: spheres of
// different size agree as long as their centres coincide. *centre is the first pair's target
// centre, and later target centres are compared with it.
int kc_fpair_find_concentric_spheres(Kc_PtrList *pairs, int start, int *found, Kc_Point *centre, int *last) {
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    if (!IsSpherical(v.ot) || !IsSpherical(v.tt)) return kStop;
    Kc_Point co, ct;
    double ro = 0.0, rt = 0.0;
    int same = 0;
    KC_FPAIR_TRY(SphereOf(v.obj, &v.op, &co, &ro) || SphereOf(v.tar, &v.tp, &ct, &rt) ||
                 kc_point_is_coincident(&co, &ct, &same));
    if (!same) return kStop;
    if (first) {
      *centre = ct;
      *found = 1;
      return kAccept;
    }
    KC_FPAIR_TRY(kc_point_is_coincident(centre, &ct, &same));
    return same ? kAccept : kStop;
  });
}

namespace {

// Pins lying on planar sides with parallel contact planes. along_one: every
// pin axis collinear with the first (found at once); else found waits for
// an axis off the first one's line.
int FindPinsOnPlane(Kc_PtrList *pairs, int start, bool along_one, int *found, Kc_Plane *plane, int *last) {
  // Lives outside the test so that the first pin's axis survives from one pair to the next.
  Kc_Line first_axis;
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    Kc_Line axis;
    Kc_Plane cp;
    const Verdict r = PinOverPlane(v, &axis, &cp);
    if (r != kAccept) return r;
    if (first) {
      *plane = cp;
      first_axis = axis;
      if (along_one) *found = 1;
      return kAccept;
    }
    Verdict pr = kAccept;
    // The pins may rest on planes at different heights, as only parallelism with the first contact
    // plane is required.
    if (!PlaneParallel(cp, *plane, &pr)) return pr == kFail ? kFail : kStop;
    int c = 0;
    KC_FPAIR_TRY(Collinear(first_axis, axis, &c));
    if (along_one) return c ? kAccept : kStop;
    // One axis off the first line is enough, and later pins may lie on either side of that or back
    // on the line. With axes A, A, B the first two pairs are accepted with *found still 0, and the
    // third sets it. With A, A alone the scan moves *last on but reports nothing found.
    if (!c) *found = 1;
    return kAccept;
  });
}

}  // namespace

int kc_fpair_find_pins_on_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  return FindPinsOnPlane(pairs, start, false, found, plane, last);
}

int kc_fpair_find_pin_on_plane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  return FindPinsOnPlane(pairs, start, true, found, plane, last);
}

// Two kinds of pair fit: an axial feature whose axis lies in the other side's plane, and two
// planar size features with coplanar planes. A size against size pair settles the plane by itself,
// whereas an axial pair needs a second one that agrees.
int kc_fpair_find_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    const bool oa = IsAxial(v.ot), ta = IsAxial(v.tt);
    if (!(oa || IsPlanarSize(v.ot)) || !(ta || IsPlanarSize(v.tt)) || (oa && ta)) return kStop;
    Kc_Plane ref;
    int ok = 1, r = 0;
    if (oa || ta) {
      Kc_Line axis;
      KC_FPAIR_TRY(oa ? AxisOf(v.obj, &v.op, &axis) || ContactPlaneOf(v.tar, &v.tp, &ref, &ok)
                      : AxisOf(v.tar, &v.tp, &axis) || ContactPlaneOf(v.obj, &v.op, &ref, &ok));
      KC_FPAIR_TRY(kc_line_is_in_plane(&axis, &ref, &r));
      if (!r) return kStop;
      // A single axis in a plane leaves the pattern undecided, so the plane is kept but *found
      // stays 0. The next axial pair with a parallel plane sets it.
      if (first && !*found) {
        *plane = ref;
        return kAccept;
      }
      Verdict pr = kAccept;
      if (!PlaneParallel(ref, *plane, &pr)) return pr == kFail ? kFail : kStop;
      *found = 1;
      return kAccept;
    }
    Kc_Plane po;
    KC_FPAIR_TRY(ContactPlaneOf(v.obj, &v.op, &po, &ok) || ContactPlaneOf(v.tar, &v.tp, &ref, &ok));
    KC_FPAIR_TRY(kc_plane_is_coplanar(&po, &ref, &r));
    if (!r) return kStop;
    // Once the pattern is found, a further pair needs a plane parallel to the stored one and does
    // not replace it.
    if (*found) {
      Verdict pr = kAccept;
      if (!PlaneParallel(ref, *plane, &pr)) return pr == kFail ? kFail : kStop;
      return kAccept;
    }
    *plane = ref;
    *found = 1;
    return kAccept;
  });
}

namespace {

// Contact lines of two pins side by side: each axis moved by its radius
// toward the other axis; n is the direction from target toward object.
struct PinPin {
  Kc_Line ao, at, lo, lt;
  Kc_Vector to_target, to_object;
};

Verdict PinPinGeometry(const PairView &v, PinPin *g) {
  Kc_Point o1, o2, t1, t2, foot;
  double ro = 0.0, rt = 0.0;
  KC_FPAIR_TRY(CylinderOf(v.obj, &v.op, &o1, &o2, &ro) || CylinderOf(v.tar, &v.tp, &t1, &t2, &rt));
  KC_FPAIR_TRY(kc_line_from_points(&g->ao, &o1, &o2) || kc_line_from_points(&g->at, &t1, &t2));
  int par = 0, col = 0;
  KC_FPAIR_TRY(kc_line_is_parallel(&g->ao, &g->at, &par) || Collinear(g->ao, g->at, &col));
  // Collinear axes must be turned away before the projections below: a point would fall on its own
  // foot, and the vector between them would have no length to normalize.
  if (!par || col) return kStop;
  Kc_Point a, b;
  // One direction, taken at the first end, serves both ends because the axes are parallel. With
  // the object axis at x = 0, radius 3, and the target axis at x = 5, radius 2, lo lies at 0 + 3 =
  // 3 and lt at 5 - 2 = 3, so the contact lines meet when the pins touch.
  KC_FPAIR_TRY(kc_point_project_to_line(&o1, &g->at, &foot) || kc_vec_from_points(&g->to_target, &o1, &foot) ||
               kc_vec_normalize(&g->to_target, &g->to_target));
  KC_FPAIR_TRY(kc_point_offset(&o1, ro, &g->to_target, &a) || kc_point_offset(&o2, ro, &g->to_target, &b) ||
               kc_line_from_points(&g->lo, &a, &b));
  KC_FPAIR_TRY(kc_point_project_to_line(&t1, &g->ao, &foot) || kc_vec_from_points(&g->to_object, &t1, &foot) ||
               kc_vec_normalize(&g->to_object, &g->to_object));
  KC_FPAIR_TRY(kc_point_offset(&t1, rt, &g->to_object, &a) || kc_point_offset(&t2, rt, &g->to_object, &b) ||
               kc_line_from_points(&g->lt, &a, &b));
  return kAccept;
}

}  // namespace

// *line is the target pin's contact line in the first pair, and *plane passes through it with the
// normal pointing toward the object pin. Beyond finding the pattern, this function also changes
// the pairs: it clears floats on each pair of the accepted run.
int kc_fpair_find_pin_on_pin(Kc_PtrList *pairs, int start, int *found, Kc_Line *line, Kc_Plane *plane, int *last) {
  Kc_Line ao, at;
  KC_FPAIR_CK(Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    if (v.ot != KC_FT_PIN || v.tt != KC_FT_PIN) return kStop;
    PinPin g;
    const Verdict r = PinPinGeometry(v, &g);
    if (r != kAccept) return r;
    if (first) {
      *found = 1;
      *line = g.lt;
      KC_FPAIR_TRY(kc_plane_set(plane, &g.lt.Pt1, &g.to_object));
      ao = g.ao;
      at = g.at;
      return kAccept;
    }
    // Both axes must repeat, not just one, so that the stored contact line and plane hold for the
    // whole run.
    int c1 = 0, c2 = 0;
    KC_FPAIR_TRY(Collinear(ao, g.ao, &c1) || Collinear(at, g.at, &c2));
    return (c1 && c2) ? kAccept : kStop;
  }));
  // Without a found pattern *last may never have been set, so the loop below must not be reached.
  if (!*found) return 0;
  for (int i = start; i <= *last; ++i) {
    Kc_FeaturePair *p = nullptr;
    KC_FPAIR_CK(GetPair(pairs, i, &p));
    p->floats = 0;
  }
  return 0;
}

int kc_fpair_find_axis_in_midplane(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, Kc_Line *axis,
                                   int *last) {
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    // The two flags also tell which side gives the axis and which the plane. Two axial sides or
    // two planar size sides match neither and end the run.
    const bool oa = IsAxial(v.ot) && IsPlanarSize(v.tt), ta = IsAxial(v.tt) && IsPlanarSize(v.ot);
    if (!oa && !ta) return kStop;
    Kc_Line a;
    Kc_Plane p;
    int ok = 0, in = 0;
    KC_FPAIR_TRY(oa ? AxisOf(v.obj, &v.op, &a) || ContactPlaneOf(v.tar, &v.tp, &p, &ok)
                    : AxisOf(v.tar, &v.tp, &a) || ContactPlaneOf(v.obj, &v.op, &p, &ok));
    KC_FPAIR_TRY(kc_line_is_in_plane(&a, &p, &in));
    if (!in) return kStop;
    if (first) {
      *plane = p;
      *axis = a;
      *found = 1;
      return kAccept;
    }
    // The stored plane and axis describe the whole run, so a later pair must match both; a
    // parallel plane or a parallel axis is not enough here.
    int cp = 0, c = 0;
    KC_FPAIR_TRY(kc_plane_is_coplanar(&p, plane, &cp) || Collinear(*axis, a, &c));
    return (cp && c) ? kAccept : kStop;
  });
}

int kc_fpair_find_offset_axes(Kc_PtrList *pairs, int start, int *found, Kc_Line *object_axis, Kc_Line *target_axis,
                              int *last) {
  return Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    if (!IsAxial(v.ot) || !IsAxial(v.tt)) return kStop;
    Kc_Line ao, at;
    int par = 0, c = 0;
    KC_FPAIR_TRY(AxisOf(v.obj, &v.op, &ao) || AxisOf(v.tar, &v.tp, &at));
    KC_FPAIR_TRY(kc_line_is_parallel(&ao, &at, &par) || Collinear(ao, at, &c));
    // Collinear axes belong to the coaxial finder; here the pair needs a real offset between
    // parallel axes.
    if (!par || c) return kStop;
    if (first) {
      *object_axis = ao;
      *target_axis = at;
      *found = 1;
      return kAccept;
    }
    // Object axes are compared with the first object axis and target axes with the first target
    // axis, so the offset stays the same throughout the run.
    int c1 = 0, c2 = 0;
    KC_FPAIR_TRY(Collinear(*object_axis, ao, &c1) || Collinear(*target_axis, at, &c2));
    return (c1 && c2) ? kAccept : kStop;
  });
}

namespace {

// Axes of the direct members of a pattern, carried by t.
int MemberAxes(Kc_Feature *f, const Kc_Transform *t, std::vector<Kc_Line> *axes) {
  Kc_PtrList *subs = nullptr;
  int count = 0;
  KC_FPAIR_CK(kc_feat_get_subfeatures(f, &subs, &count));
  // The allocation failure is turned into the module's posted error, so callers see the same
  // nonzero status as for a failed kc call.
  try {
    axes->assign(static_cast<size_t>(count), Kc_Line{});
  } catch (const std::bad_alloc &) {
    return KC_FPAIR_FAIL(KC_ERR_NO_MEMORY);
  }
  for (int i = 0; i < count; ++i) {
    void *m = nullptr;
    KC_FPAIR_CK(kc_ptrls_get(subs, i, &m));
    KC_FPAIR_CK(AxisOf(static_cast<Kc_Feature *>(m), t, &(*axes)[static_cast<size_t>(i)]));
  }
  return 0;
}

int AddAxisPoint(Kc_DiscretizedPointSet *set, const Kc_Line &axis) {
  Kc_Vector d;
  return kc_vec_from_line(&d, &axis) || kc_dscpt_add_point(set, &axis.Pt1, &d, 1);
}

// Ties the point set to its scope, so the early returns hidden in the KC_FPAIR macros still free
// it.
struct DscSet {
  Kc_DiscretizedPointSet s;
  DscSet() { kc_dscpt_init(&s); }
  ~DscSet() { kc_dscpt_free(&s); }
};

}  // namespace

int kc_fpair_find_axis_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Line lines[2], int *pattern, int *last) {
  *pattern = 0;
  // Number of entries of lines that are settled: 0 before the first pair, 1 after a single coaxial
  // pair, 2 once a second axis is there. *found is set whenever it reaches 2.
  int known = 0;
  DscSet set;
  KC_FPAIR_CK(Scan(pairs, start, found, last, [&](const PairView &v, bool first) {
    auto fits = [](int t) { return IsAxial(t) || t == KC_FT_PARALLEL_AXIAL_PATTERN; };
    if (!fits(v.ot) || !fits(v.tt)) return kStop;
    const bool po = v.ot == KC_FT_PARALLEL_AXIAL_PATTERN, pt = v.tt == KC_FT_PARALLEL_AXIAL_PATTERN;
    // A parallel axial pattern can pair with nothing but another one, whereas the other axial
    // types may be mixed.
    if (v.ot != v.tt && (po || pt)) return kStop;
    if (po && pt) {
      std::vector<Kc_Line> om, tm;
      KC_FPAIR_TRY(MemberAxes(v.obj, &v.op, &om) || MemberAxes(v.tar, &v.tp, &tm));
      const int no = static_cast<int>(om.size()), nt = static_cast<int>(tm.size());
      if (nt < 2) return kStop;
      for (int i = 0; i < nt; ++i) {
        int partner = 0;
        // Each target member needs a collinear object member, but the object may have more members
        // than the target. The inner loop stops at the first partner.
        for (int j = 0; j < no && !partner; ++j) KC_FPAIR_TRY(Collinear(tm[i], om[j], &partner));
        if (!partner) return kStop;
      }
      if (first) {
        lines[0] = tm[0];
        lines[1] = tm[1];
        *found = 1;
        known = 2;
      } else {
        int par = 0;
        KC_FPAIR_TRY(kc_line_is_parallel(&tm[0], &lines[0], &par));
        if (!par) return kStop;
        if (known == 1) {
          lines[1] = tm[0];
          *found = 1;
          known = 2;
        }
      }
      *pattern = 1;
      // The object's members are gathered, including those without a target partner, so they can
      // widen the span chosen at the end.
      for (int j = 0; j < no; ++j) KC_FPAIR_TRY(AddAxisPoint(&set.s, om[j]));
      return kAccept;
    }
    Kc_Line ao, at;
    int c = 0;
    KC_FPAIR_TRY(AxisOf(v.obj, &v.op, &ao) || AxisOf(v.tar, &v.tp, &at) || Collinear(ao, at, &c));
    if (!c) return kStop;
    if (first) {
      lines[0] = at;
      known = 1;
    } else if (known == 2) {
      // With two lines settled, a further axis needs only the common direction. Its point still
      // goes into the set and can become one of the final extremes.
      int par = 0;
      KC_FPAIR_TRY(kc_line_is_parallel(&at, &lines[0], &par));
      if (!par) return kStop;
    } else {
      KC_FPAIR_TRY(Collinear(lines[0], at, &c));
      // An axis collinear with the first adds no second line, so the pair is accepted and known
      // stays 1.
      if (!c) {
        int par = 0;
        KC_FPAIR_TRY(kc_line_is_parallel(&at, &lines[0], &par));
        if (!par) return kStop;
        lines[1] = at;
        *found = 1;
        known = 2;
      }
    }
    if (v.ot == KC_FT_COAXIAL_PATTERN || v.tt == KC_FT_COAXIAL_PATTERN) *pattern = 1;
    KC_FPAIR_TRY(AddAxisPoint(&set.s, at));
    return kAccept;
  }));
  if (!*found) return 0;
  Kc_Vector d;
  Kc_Plane across;
  // d is taken before lines[0] is overwritten below, and both final lines use it, which makes them
  // exactly parallel.
  KC_FPAIR_CK(kc_vec_from_line(&d, &lines[0]) || kc_plane_set(&across, &lines[0].Pt1, &d));
  DscSet proj;
  int i = 0, j = 0;
  // The stored points sit at arbitrary heights along their axes, so they are flattened before
  // distances are compared. Take axes along z at x = 0, 4 and 10 with points at z = 0, 50 and 0:
  // unprojected, the pair 4 and 10 would win with about 50.4; projected, 0 and 10 win with 10.
  KC_FPAIR_CK(kc_dscpt_project_to_plane(&set.s, &across, &proj.s) || kc_dscpt_get_farthest_pair(&proj.s, &i, &j));
  Kc_Point pi, pj;
  Kc_Vector n;
  int has = 0;
  KC_FPAIR_CK(kc_dscpt_get_point(&proj.s, i, &pi, &n, &has) || kc_dscpt_get_point(&proj.s, j, &pj, &n, &has));
  // The provisional lines from the scan are replaced by the two axes that lie farthest apart.
  return kc_line_from_point_direction(&lines[0], &pi, &d) || kc_line_from_point_direction(&lines[1], &pj, &d);
}

namespace {

// Every member plane of a must hold (or lie coplanar with) a partner of b.
int AllPartnered(Kc_Feature *planes_side, const Kc_Transform *pt, Kc_Feature *other, const Kc_Transform *ot,
                 bool other_axial, int *ok, Kc_Plane *stored, bool store_partner) {
  *ok = 0;
  Kc_PtrList *ps = nullptr, *os = nullptr;
  int np = 0, no = 0;
  KC_FPAIR_CK(kc_feat_get_subfeatures(planes_side, &ps, &np) || kc_feat_get_subfeatures(other, &os, &no));
  // *stored comes from the first member alone: its own plane, or with store_partner the coplanar
  // plane found on the other side. It means something only when *ok ends up 1.
  for (int i = 0; i < np; ++i) {
    void *m = nullptr;
    Kc_Plane plane;
    int planar = 0;
    KC_FPAIR_CK(kc_ptrls_get(ps, i, &m) || ContactPlaneOf(static_cast<Kc_Feature *>(m), pt, &plane, &planar));
    if (!planar) return 0;
    int partner = 0;
    for (int j = 0; j < no && !partner; ++j) {
      void *o = nullptr;
      KC_FPAIR_CK(kc_ptrls_get(os, j, &o));
      Kc_Feature *of = static_cast<Kc_Feature *>(o);
      if (other_axial) {
        Kc_Line axis;
        KC_FPAIR_CK(AxisOf(of, ot, &axis) || kc_line_is_in_plane(&axis, &plane, &partner));
      } else {
        Kc_Plane op;
        KC_FPAIR_CK(ContactPlaneOf(of, ot, &op, &planar));
        // A partner member without a plane is skipped rather than ending the search, unlike a
        // member of planes_side, which must be planar.
        if (planar) KC_FPAIR_CK(kc_plane_is_coplanar(&plane, &op, &partner));
        if (partner && i == 0 && store_partner) *stored = op;
      }
    }
    if (!partner) return 0;
    if (i == 0 && !store_partner) *stored = plane;
  }
  *ok = np > 0 ? 1 : 0;
  return 0;
}

}  // namespace

// Unlike the other finders this one examines the single pair at start and does not extend the run,
// so *last equals start on success.
int kc_fpair_find_plane_pattern(Kc_PtrList *pairs, int start, int *found, Kc_Plane *plane, int *last) {
  *found = 0;
  PairView v;
  KC_FPAIR_CK(Fetch(pairs, start, &v));
  if (!v.single) return 0;
  const int axial = KC_FT_PARALLEL_AXIAL_PATTERN, planes = KC_FT_PARALLEL_PLANE_PATTERN;
  int ok = 0;
  Kc_Plane stored;
  if (v.ot == axial && v.tt == planes) {
    // The plane pattern goes in as the side to be covered whichever side of the pair holds it, so
    // each of its planes must contain an axis, while surplus axes are ignored.
    KC_FPAIR_CK(AllPartnered(v.tar, &v.tp, v.obj, &v.op, true, &ok, &stored, false));
  } else if (v.ot == planes && v.tt == axial) {
    KC_FPAIR_CK(AllPartnered(v.obj, &v.op, v.tar, &v.tp, true, &ok, &stored, false));
  } else if (v.ot == planes && v.tt == planes) {
    // For two plane patterns each object plane needs a coplanar target plane, and the target may
    // have extra ones. store_partner makes the reported plane the target's, as in
    // kc_fpair_find_planar.
    KC_FPAIR_CK(AllPartnered(v.obj, &v.op, v.tar, &v.tp, false, &ok, &stored, true));
  } else {
    *last = start;
    return 0;
  }
  // A pair of fitting types whose members don't match is an ordinary miss: the return is 0, and
  // *plane and *last keep the caller's values.
  if (!ok) return 0;
  *plane = stored;
  *found = 1;
  *last = start;
  return 0;
}
