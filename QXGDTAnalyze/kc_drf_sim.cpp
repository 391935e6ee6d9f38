// Datum simulation: fixture features touching the datum features and
// targets of each level, classification of each level's contacts into the
// virtual geometry they establish, validation and computation of a frame,
// sizing of the fixtures at virtual condition, and the read-only frame tests.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "kc_assem.h"
#include "kc_core.h"
#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_dtrgt.h"
#include "kc_eps.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fncft.h"
#include "kc_fpair.h"
#include "kc_ftype.h"
#include "kc_gdtol.h"
#include "kc_hlpin.h"
#include "kc_line.h"
#include "kc_mes.h"
#include "kc_mptls.h"
#include "kc_point.h"
#include "kc_tol.h"
#include "kc_tolmod.h"
#include "kc_vec.h"
#include "kc_xform.h"

// The reported line number is that of the place where the macro is used, because __LINE__ expands
// there.
#define KC_DRF_POST(code) kc_errqu_post((code), "kc_drf", __LINE__, "")
// Leaves the enclosing function at once with 1. Steps that still hold a fixture not yet in a pair
// use a plain if instead, so that they can free it first.
#define CK(x)        \
  do {               \
    if (x) return 1; \
  } while (0)

namespace {

// The cast is unchecked, so T must be the type the list was filled with. On failure *out is left
// as it was and 1 is returned.
template <class T>
int At(const Kc_PtrList *l, int i, T **out) {
  void *p = nullptr;
  CK(kc_ptrls_get(l, i, &p));
  *out = static_cast<T *>(p);
  return 0;
}

// The status of the count call is dropped. n starts at 0 so that the result is defined even if the
// call does not set it.
int Count(const Kc_PtrList *l) {
  int n = 0;
  kc_ptrls_get_count(l, &n);
  return n;
}

// Inputs shared by the pairs of one build call. The plane is only pointed to, so it must outlive
// the build; it is passed on together with plane_given, which says whether it counts.
struct PairSetup {
  Kc_Transform identity;
  int plane_given;
  const Kc_Plane *plane;
};

// Pairs one object feature with one fixture feature, both placed by the identity transform. On
// failure the pair is gone but the fixture is not released here, so the caller frees it; on
// success the pair is in the list and the caller must let go of the fixture.
int AddPair(const PairSetup &s, Kc_Feature *object, Kc_Feature *fixture, int floats, int fastener, Kc_PtrList *pairs) {
  Kc_FeaturePair *pair = nullptr;
  CK(kc_fpair_create(&pair, &object, 1, &s.identity, &fixture, 1, &s.identity, floats, fastener, 0.0, 0.0,
                     s.plane_given, s.plane));
  if (kc_ptrls_add(pairs, pair)) {
    kc_fpair_free(pair);
    return 1;
  }
  return 0;
}

// One contact of a datum target: a unit ball touching it, its modeling
// point on the target's feature, and the pair.
int Contact(const PairSetup &s, Kc_Feature *feature, const Kc_Point &p, const Kc_Vector &d, Kc_PtrList *pairs) {
  Kc_Feature *fx = nullptr;
  // A failed creation may still have set fx, hence the null test before freeing it.
  if (kc_fixft_create_from_points(&fx, &p, &d, feature)) {
    if (fx) kc_feat_free(fx);
    return 1;
  }
  if (AddPair(s, feature, fx, 0, 0, pairs)) {
    kc_feat_free(fx);
    return 1;
  }
  // From here on the fixture belongs to a listed pair, so a failure below returns without freeing
  // it.
  Kc_ModelPoint m;
  Kc_Vector offset;
  kc_vec_init(&offset);
  CK(kc_mpt_set(&m, "", &p, &d, 1, 0.0, &offset, 0, feature));
  return kc_mptls_add(&feature->modeling_points, &m);
}

// Turns one target into ball contacts according to its kind. The target must already be linked:
// its feature pointer is null until kc_dtrgt_link sets it, and Contact adds modeling points to
// that feature.
int TargetContacts(const PairSetup &s, Kc_DatumTarget *t, Kc_PtrList *pairs) {
  Kc_Feature *F = nullptr;
  CK(kc_dtrgt_get_feature(t, &F));
  switch (t->kind) {
    case KC_DTRGT_POINT: return Contact(s, F, t->p1, t->d1, pairs);
    case KC_DTRGT_LINE: return Contact(s, F, t->p1, t->d1, pairs) || Contact(s, F, t->p2, t->d2, pairs);
    case KC_DTRGT_CIRCLE: {
      Kc_RefFrame local;
      kc_reffr_init(&local);
      CK(kc_reffr_set_axes_z(&local, &t->d1));
      kc_reffr_set_origin(&local, &t->p1);
      // The larger radius is used whichever field holds it. With r = 2 the six contacts start at
      // local (2, 0), (1, 1.732) and (-1, 1.732), and all share the target's direction d1.
      const double r = t->r1 > t->r2 ? t->r1 : t->r2;
      for (int a = 0; a < 360; a += 60) {
        const double rad = a * 0.017453292519943295;
        const Kc_Point lp{r * std::cos(rad), r * std::sin(rad), 0.0};
        Kc_Point gp;
        CK(kc_reffr_point_to_global(&local, &lp, &gp));
        CK(Contact(s, F, gp, t->d1, pairs));
      }
      return 0;
    }
    case KC_DTRGT_POLYGON: {
      int n = 0;
      CK(kc_dscpt_get_count(&t->polygon, &n));
      for (int i = 0; i < n; ++i) {
        Kc_Point p;
        Kc_Vector v{0, 0, 0};
        int has = 0;
        CK(kc_dscpt_get_point(&t->polygon, i, &p, &v, &has));
        // A vertex without a usable direction gives no contact, so a polygon can yield fewer
        // contacts than it has points.
        if (!has || (v.i == 0.0 && v.j == 0.0 && v.k == 0.0)) continue;
        CK(Contact(s, F, p, v, pairs));
      }
      return 0;
    }
    case KC_DTRGT_CYLINDER: {
      Kc_Point a1, a2;
      double R = 0.0;
      // The target stores just its two extent points; the radius and axis come from the feature it
      // lies on.
      CK(kc_hlpin_get_cylinder(F, &a1, &a2, &R));
      Kc_Line axis;
      CK(kc_line_from_points(&axis, &a1, &a2));
      Kc_Vector z;
      CK(kc_vec_from_points(&z, &a1, &a2));
      for (const Kc_Point *end : {&t->p1, &t->p2}) {
        Kc_Point c;
        // The extent points need not lie on the axis, so each is first projected onto it. Three
        // contacts 120 degrees apart around each foot make six for the target.
        CK(kc_point_project_to_line(end, &axis, &c));
        Kc_RefFrame local;
        kc_reffr_init(&local);
        CK(kc_reffr_set_axes_z(&local, &z));
        kc_reffr_set_origin(&local, &c);
        for (int a = 0; a < 360; a += 120) {
          const double rad = a * 0.017453292519943295;
          const Kc_Point lp{R * std::cos(rad), R * std::sin(rad), 0.0};
          Kc_Point gp;
          Kc_Vector d;
          CK(kc_reffr_point_to_global(&local, &lp, &gp));
          // The direction runs from the axis outwards through the contact point, so it differs for
          // each of the three contacts, unlike on a circular target.
          CK(kc_vec_from_points(&d, &c, &gp));
          CK(Contact(s, F, gp, d, pairs));
        }
      }
      return 0;
    }
    default: KC_DRF_POST(KC_ERR_UNEXPECTED); return 1;
  }
}

// Two point targets across the diameter of one hole or pin: a two-plane fixture.
int TwoPointCase(const PairSetup &s, Kc_PtrList *datums, Kc_PtrList *pairs, int *done) {
  *done = 0;
  // A case that does not fit returns 0 with *done still 0, and kc_drf_build_fixture_pairs then
  // goes on to ordinary ball contacts. Only real failures return 1.
  if (Count(datums) != 1) return 0;
  Kc_Datum *d = nullptr;
  CK(At(datums, 0, &d));
  if (d->kind != KC_DATUM_TARGETS || Count(&d->targets) != 2) return 0;
  Kc_DatumTarget *t1 = nullptr, *t2 = nullptr;
  CK(At(&d->targets, 0, &t1));
  CK(At(&d->targets, 1, &t2));
  if (t1->kind != KC_DTRGT_POINT || t2->kind != KC_DTRGT_POINT || !t1->feature || t1->feature != t2->feature)
    return 0;
  Kc_Feature *F = t1->feature;
  if (F->type != KC_FT_HOLE && F->type != KC_FT_PIN) return 0;
  int r = 0;
  // Two equal points would define neither the line nor the direction built below.
  CK(kc_point_is_coincident(&t1->p1, &t2->p1, &r));
  if (r) return 0;
  Kc_Line axis, across;
  Kc_Point foot;
  CK(kc_axfet_get_axis(F, &axis));
  CK(kc_point_project_to_line(&t1->p1, &axis, &foot));
  CK(kc_line_from_points(&across, &t1->p1, &t2->p1));
  // The foot of p1 on the axis must lie on the line through both points, so that line has to cross
  // the axis at a right angle. With the axis along z and p1 = (5, 0, 0), p2 = (-5, 0, 0) passes,
  // while p2 = (-5, 0, 3) fails because the line meets x = 0 at z = 1.5 and the foot is at z = 0.
  CK(kc_point_is_on_line(&foot, &across, &r));
  if (!r) return 0;
  Kc_Vector dir;
  CK(kc_vec_from_points(&dir, &t1->p1, &t2->p1));
  Kc_Feature *fx = nullptr;
  if (kc_fixft_create_from_axis(&fx, F, &dir)) {
    if (fx) kc_feat_free(fx);
    return 1;
  }
  if (AddPair(s, F, fx, 0, 0, pairs)) {
    kc_feat_free(fx);
    return 1;
  }
  *done = 1;
  return 0;
}

// Copies just the members that belong to the kind; the others keep their former values, so readers
// must look at kind first.
void StoreGeometry(Kc_DrfLevel *l, int kind, const Kc_Point &p, const Kc_Line lines[2], const Kc_Plane &q) {
  l->kind = kind;
  switch (kind) {
    case KC_VG_POINT: l->point = p; break;
    case KC_VG_AXIS: l->line = lines[0]; break;
    case KC_VG_PLANE: l->plane = q; break;
    case KC_VG_AXIS_PATTERN:
    case KC_VG_VBLOCK:
      l->line = lines[0];
      l->line2 = lines[1];
      break;
    default: break;
  }
}

// Appends to the level's pairs without clearing them. A given geometry is handed on as a plane
// only when its kind is a plane; for other kinds the pairs are built as if none were given.
int Simulate(Kc_Drf *d, Kc_DrfLevel *l) {
  const int given = l->geometry_given && l->kind == KC_VG_PLANE;
  return kc_drf_build_fixture_pairs(d, &l->datums, l->modifiers, given, &l->plane, &l->pairs);
}

// Works on the pairs that Simulate left in the level, so it has to run after it. The level is
// written only once classification has succeeded.
int Classify(Kc_Drf *d, Kc_DrfLevel *l) {
  Kc_Point p{};
  Kc_Line lines[2]{};
  Kc_Plane q{};
  int kind = 0;
  CK(kc_drf_classify_pairs(d, &l->pairs, &kind, &p, lines, &q));
  StoreGeometry(l, kind, p, lines, q);
  return 0;
}

}  // namespace

// The modifiers array runs parallel to the datums, one entry per datum, and may be null. If a
// later step fails, pairs added before it stay in the list.
int kc_drf_build_fixture_pairs(Kc_Drf *, Kc_PtrList *datums, Kc_Modifier *modifiers, int plane_given,
                               const Kc_Plane *plane, Kc_PtrList *pairs) {
  PairSetup s;
  kc_xform_init(&s.identity);
  s.plane_given = plane_given;
  s.plane = plane;
  int done = 0;
  CK(TwoPointCase(s, datums, pairs, &done));
  if (done) return 0;
  const int n = Count(datums);
  for (int i = 0; i < n; ++i) {
    Kc_Datum *d = nullptr;
    CK(At(datums, i, &d));
    const int mod = modifiers ? modifiers[i].value : KC_MOD_NONE;
    if (d->kind == KC_DATUM_FEATURES) {
      const int nf = Count(&d->features);
      for (int k = 0; k < nf; ++k) {
        Kc_Feature *F = nullptr;
        CK(At(&d->features, k, &F));
        Kc_Feature *fx = nullptr;
        if (kc_fixft_create_from_feature(&fx, F)) {
          if (fx) kc_feat_free(fx);
          return 1;
        }
        int floats = 0, fastener = 0;
        // The two flags are worked out only at MMC or LMC; under other modifiers, and for target
        // contacts, they stay 0.
        if (mod == KC_MOD_MMC || mod == KC_MOD_LMC) kc_feat_size_relation(F, fx, &floats, &fastener);
        if (AddPair(s, F, fx, floats, fastener, pairs)) {
          kc_feat_free(fx);
          return 1;
        }
      }
    } else if (d->kind == KC_DATUM_TARGETS) {
      const int nt = Count(&d->targets);
      for (int k = 0; k < nt; ++k) {
        Kc_DatumTarget *t = nullptr;
        CK(At(&d->targets, k, &t));
        CK(TargetContacts(s, t, pairs));
      }
    } else {
      KC_DRF_POST(KC_ERR_UNEXPECTED);
      return 1;
    }
  }
  return 0;
}

// Tries one recognizer after another and takes the first that explains the whole list. The
// attempts share the output arguments, so only the one selected by *kind may be read. An empty
// list gives KC_VG_NONE, a list that nothing explains KC_VG_OTHER.
int kc_drf_classify_pairs(Kc_Drf *, Kc_PtrList *pairs, int *kind, Kc_Point *point, Kc_Line lines[2],
                          Kc_Plane *plane) {
  *kind = KC_VG_NONE;
  const int n = Count(pairs);
  if (n == 0) return 0;
  int found = 0, last = -1, pattern = 0;
  const int end = n - 1;
  Kc_Line axis;
// A match counts only if it reaches the last pair. With three pairs, end is 2, so a coaxial match
// covering pairs 0 and 1 reports last = 1 and is passed over. found and last are reset so that no
// earlier result leaks into the next attempt.
#define TRY(call, k)                  \
  do {                                \
    found = 0;                        \
    last = -1;                        \
    CK(call);                         \
    if (found && last == end) {       \
      *kind = (k);                    \
      return 0;                       \
    }                                 \
  } while (0)
  // The order decides the result when several recognizers would fit, so moving a line can change
  // the kind of a frame.
  TRY(kc_fpair_find_planar(pairs, 0, &found, plane, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_coaxial(pairs, 0, &found, &lines[0], &last), KC_VG_AXIS);
  TRY(kc_fpair_find_midplane(pairs, 0, &found, plane, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_axis_in_midplane(pairs, 0, &found, plane, &axis, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_concentric_spheres(pairs, 0, &found, point, &last), KC_VG_POINT);
  TRY(kc_fpair_find_coaxial_tapered(pairs, 0, &found, &lines[0], &last), KC_VG_AXIS);
  TRY(kc_fpair_test_ball_contact(pairs, 0, &found, plane, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_ball_plane(pairs, 0, &found, plane, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_ball_triple_plane(pairs, 0, &found, plane, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_three_point_axis(pairs, 0, &found, &lines[0], &lines[1], &last), KC_VG_AXIS);
  TRY(kc_fpair_find_six_point_axis(pairs, 0, &found, &lines[0], &lines[1], &last), KC_VG_AXIS);
  TRY(kc_fpair_find_vblock(pairs, 0, &found, lines, &last), KC_VG_VBLOCK);
  TRY(kc_fpair_find_axis_pattern(pairs, 0, &found, lines, &pattern, &last), KC_VG_AXIS_PATTERN);
  TRY(kc_fpair_find_axes_in_plane_pattern(pairs, 0, &found, plane, &last), KC_VG_PLANE);
  TRY(kc_fpair_find_two_point_axis(pairs, 0, &found, &lines[0], &last), KC_VG_AXIS);
#undef TRY
  *kind = KC_VG_OTHER;
  return 0;
}

// An unacceptable frame is reported through *valid and *message, with the return value telling
// only whether the work itself succeeded. It also fills the primary level that kc_drf_compute
// builds on.
int kc_drf_validate(Kc_Drf *drf, Kc_Tolerance *tol, int *valid, Kc_Message **message) {
  *valid = 1;
  *message = nullptr;
  Kc_DrfLevel *p = &drf->primary;
  if (Count(&p->datums) == 0) {
    *valid = 0;
    return kc_tol_new_message(122, tol, nullptr, message);
  }
  CK(Simulate(drf, p));
  // A given geometry is kept as it is: it is neither reclassified nor tested against the kinds
  // refused below.
  if (p->geometry_given) return 0;
  CK(Classify(drf, p));
  if (p->kind == KC_VG_NONE || p->kind == KC_VG_VBLOCK || p->kind == KC_VG_OTHER) {
    *valid = 0;
    return kc_tol_new_message(121, tol, nullptr, message);
  }
  return 0;
}

// Needs kc_drf_validate to have run, since the primary level is used here but neither simulated
// nor classified.
int kc_drf_compute(Kc_Drf *drf) {
  CK(Simulate(drf, &drf->secondary));
  CK(Simulate(drf, &drf->tertiary));
  for (Kc_DrfLevel *l : {&drf->secondary, &drf->tertiary}) {
    if (l->geometry_given) continue;
    CK(Classify(drf, l));
    // A level without datums has no pairs and classifies as KC_VG_NONE, so it does not become
    // unresolved.
    if (l->kind == KC_VG_OTHER) l->unresolved = 1;
  }
  const int kp = drf->primary.kind;
  // This range test leans on the numeric order of the KC_VG constants; a new constant placed
  // between these two would be let through as well.
  if (kp >= KC_VG_POINT && kp <= KC_VG_PLANE) CK(kc_drf_run_frame_handler(drf));
  Kc_PtrList move{};
  CK(kc_ptrls_init(&move, 1));
  int r = kc_ptrls_append_list(&move, &drf->primary.pairs);
  // The levels build on each other: if the secondary is unresolved or redundant, the tertiary
  // pairs are left out too, whatever their own state.
  if (!r && !drf->secondary.unresolved && !drf->secondary.redundant) {
    r = kc_ptrls_append_list(&move, &drf->secondary.pairs);
    if (!r && !drf->tertiary.unresolved && !drf->tertiary.redundant)
      r = kc_ptrls_append_list(&move, &drf->tertiary.pairs);
  }
  if (!r) r = kc_assem_create(&drf->move, &move);
  // The temporary list is freed on success and failure alike, which is why the steps above collect
  // r instead of returning.
  kc_ptrls_free(&move);
  return r;
}

// Requires drf->move, which kc_drf_compute creates.
int kc_drf_map_assembly(Kc_Drf *drf) { return kc_assem_map(drf->move); }

// Result is 1 when all primary pairs map as ball contacts and their points lie on one line or
// coincide. A single contact passes; an empty level does not.
int kc_drf_test_primary_contacts(Kc_Drf *drf, int *res) {
  *res = 0;
  Kc_PtrList *pairs = &drf->primary.pairs;
  const int n = Count(pairs);
  if (n == 0) return 0;
  Kc_Point p1{}, p2{};
  int have2 = 0;
  Kc_Line line{};
  for (int i = 0; i < n; ++i) {
    int ok = 0, ok2 = 0, last = 0;
    Kc_Plane plane;
    Kc_ModelPoint om, tm;
    Kc_Point op, tp;
    CK(kc_fpair_map_ball_contact(pairs, i, &ok, &ok2, &plane, &om, &op, &tm, &tp, &last));
    if (!ok || !ok2) return 0;
    if (i == 0) {
      p1 = op;
      continue;
    }
    // The line is drawn only once a second distinct point turns up. Points (0,0,0), (0,0,0),
    // (1,0,0), (2,0,0) skip the repeat, fix the line with the third and pass; a last point of
    // (0,1,0) would fail.
    if (!have2) {
      int same = 0;
      CK(kc_point_is_coincident(&p1, &op, &same));
      if (same) continue;
      p2 = op;
      have2 = 1;
      CK(kc_line_from_points(&line, &p1, &p2));
      continue;
    }
    int on = 0;
    CK(kc_point_is_on_line(&op, &line, &on));
    if (!on) return 0;
  }
  *res = 1;
  return 0;
}

// Result is 1 only on a planar primary, when all secondary pairs map as ball contacts at one and
// the same point. One contact is enough.
int kc_drf_test_secondary_contacts(Kc_Drf *drf, int *res) {
  *res = 0;
  Kc_PtrList *pairs = &drf->secondary.pairs;
  const int n = Count(pairs);
  if (drf->primary.kind != KC_VG_PLANE || n == 0) return 0;
  Kc_Point first{};
  for (int i = 0; i < n; ++i) {
    int ok = 0, ok2 = 0, last = 0;
    Kc_Plane plane;
    Kc_ModelPoint om, tm;
    Kc_Point op, tp;
    CK(kc_fpair_map_ball_contact(pairs, i, &ok, &ok2, &plane, &om, &op, &tm, &tp, &last));
    if (!ok || !ok2) return 0;
    if (i == 0) {
      first = op;
      continue;
    }
    int same = 0;
    CK(kc_point_is_coincident(&first, &op, &same));
    if (!same) return 0;
  }
  *res = 1;
  return 0;
}
