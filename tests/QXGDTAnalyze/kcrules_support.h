#pragma once
// Records of the tolerance-module tests, built by hand: one toleranced
// feature, one geometric tolerance with both segments, two DRFs and a few
// datums; FullRig and GeoRig add the feature's geometry. Every list is
// initialised here and freed with the rig.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <initializer_list>
#include <vector>

#include "kc_datum.h"
#include "kc_drf.h"
#include "kc_dtrgt.h"
#include "kc_eps.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_ftype.h"
#include "kc_mptls.h"
#include "kc_mes.h"
#include "kc_mesqu.h"
#include "kc_reffr.h"
#include "kc_str.h"
#include "kc_surf.h"
#include "kc_tol.h"
#include "kc_tolmod.h"

namespace kcrules {

using Runner = int (*)(Kc_Tolerance *, int *);

inline void InitLevel(Kc_DrfLevel &level) {
  kc_ptrls_init(&level.datums, 1);
  kc_ptrls_init(&level.pairs, 0);
}

struct Rig {
  Kc_Feature feature{};
  Kc_Tolerance tol{};
  Kc_Drf drf[2]{};  // 0: upper segment's, 1: lower segment's
  Kc_Datum datum[3]{};
  std::vector<Kc_Modifier> mods[2][3];
  std::deque<Kc_DatumTarget> targets;  // for Targets
  Kc_Feature face{};                    // the plane z = 0 that Contacts touches
  Kc_Surface face_plane{};

  Rig(int characteristic, int feature_type) {
    feature.record_kind = KC_FEAT_FUNCTIONAL;
    kc_reffr_init(&feature.frame);
    kc_ptrls_init(&feature.members, 0);
    face.record_kind = KC_FEAT_FIXTURE;
    face.type = KC_FT_PLANE;
    kc_str_ncopy(face.name, "Face", KC_FEATURE_NAME_MAX);
    kc_reffr_init(&face.frame);
    for (Kc_PtrList *l : {&face.surfaces, &face.points, &face.subfeatures, &face.members}) kc_ptrls_init(l, 1);
    kc_mptls_init(&face.modeling_points, 1);
    face_plane.kind = KC_SURF_PLANAR;
    face_plane.owner = &face;
    kc_reffr_init(&face_plane.frame);
    face_plane.p2 = Kc_Point{0, 0, 1};
    face_plane.plane = Kc_Plane{{0, 0, 0}, {0, 0, 1}};
    kc_ptrls_add(&face.surfaces, &face_plane);

    feature.type = feature_type;
    kc_str_ncopy(feature.name, "F1", KC_FEATURE_NAME_MAX);
    tol.kind = KC_TOLKIND_GEOMETRIC;
    tol.type = characteristic;
    tol.use_callout = 1;
    tol.feature = &feature;
    for (Kc_GdTolSegment *s : {&tol.geo.upper, &tol.geo.lower}) {
      s->size_callout = 0.1;
      s->size_stat = 0.1;
      s->shape = KC_ZONE_NON_DIAMETRAL;
      s->direction = Kc_Vector{0, 0, 1};
    }
    tol.geo.lower.size_callout = tol.geo.lower.size_stat = 0.05;
    const char *labels[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      kc_str_ncopy(datum[i].name, labels[i], KC_DATUM_NAME_MAX);
      datum[i].kind = KC_DATUM_FEATURES;
      kc_ptrls_init(&datum[i].features, 0);
      kc_ptrls_init(&datum[i].targets, 0);
      kc_ptrls_init(&datum[i].collected, 0);
    }
    for (Kc_Drf &d : drf) {
      kc_reffr_init(&d.frame);
      InitLevel(d.primary);
      InitLevel(d.secondary);
      InitLevel(d.tertiary);
      kc_ptrls_init(&d.other_datums, 1);
    }
  }
  ~Rig() {
    for (Kc_Drf &d : drf) {
      for (Kc_DrfLevel *l : {&d.primary, &d.secondary, &d.tertiary}) {
        kc_ptrls_free(&l->datums);
        FreePairs(&l->pairs);
      }
      kc_ptrls_free(&d.other_datums);
    }
    kc_ptrls_free(&feature.members);
    for (Kc_PtrList *l : {&face.surfaces, &face.points, &face.subfeatures, &face.members}) kc_ptrls_free(l);
    kc_mptls_free(&face.modeling_points);

    for (Kc_Datum &d : datum) {
      kc_ptrls_free(&d.features);
      kc_ptrls_free(&d.targets);
      kc_ptrls_free(&d.collected);
    }
  }
  Rig(const Rig &) = delete;
  Rig &operator=(const Rig &) = delete;

  Kc_GdTolSegment &Upper() { return tol.geo.upper; }
  Kc_GdTolSegment &Lower() { return tol.geo.lower; }
  // Gives segment 0 (upper) or 1 (lower) its DRF.
  Kc_Drf *Frame(int segment) {
    (segment ? tol.geo.lower : tol.geo.upper).drf = &drf[segment];
    return &drf[segment];
  }
  // Datum i referenced at level 1..3 (4: beyond the tertiary) of the segment's DRF.
  void Reference(int segment, int level, int i, int modifier = KC_MOD_NONE) {
    Kc_Drf *d = Frame(segment);
    Kc_DrfLevel *levels[3] = {&d->primary, &d->secondary, &d->tertiary};
    if (level == 4) {
      kc_ptrls_add(&d->other_datums, &datum[i]);
      return;
    }
    std::vector<Kc_Modifier> &m = mods[segment][level - 1];
    m.push_back(Kc_Modifier{modifier});
    kc_ptrls_add(&levels[level - 1]->datums, &datum[i]);
    levels[level - 1]->modifiers = m.data();
  }
  void Composite() { tol.geo.composite = 1; }
  // Datum i, referenced at the level, made by point targets on the face at
  // the points (normal +Z), and that level simulated into its pairs.
  void Contacts(int segment, int level, int i, std::initializer_list<Kc_Point> points) {
    datum[i].kind = KC_DATUM_TARGETS;
    for (const Kc_Point &p : points) {
      Kc_DatumTarget &t = targets.emplace_back();
      t.kind = KC_DTRGT_POINT;
      t.datum = &datum[i];
      t.feature = &face;
      t.p1 = p;
      t.d1 = Kc_Vector{0, 0, 1};
      kc_ptrls_add(&datum[i].targets, &t);
    }
    Kc_Drf *d = Frame(segment);
    Kc_DrfLevel *l = level == 1 ? &d->primary : level == 2 ? &d->secondary : &d->tertiary;
    EXPECT_EQ(0, kc_drf_build_fixture_pairs(d, &l->datums, l->modifiers, 0, nullptr, &l->pairs));
  }
  // A level's pairs with their fixtures, as the frame would free them.
  static void FreePairs(Kc_PtrList *pairs) {
    int n = 0;
    kc_ptrls_get_count(pairs, &n);
    for (int i = 0; i < n; ++i) {
      void *p = nullptr;
      kc_ptrls_get(pairs, i, &p);
      Kc_FeaturePair *pair = static_cast<Kc_FeaturePair *>(p);
      for (int k = 0; k < pair->target_count; ++k) kc_feat_free(pair->target[k]);
      kc_fpair_free(pair);
    }
    kc_ptrls_free(pairs);
  }
  // Datum i made by datum targets of the given kinds (Kc_DatumTargetKind).
  void Targets(int i, std::initializer_list<int> kinds) {
    datum[i].kind = KC_DATUM_TARGETS;
    for (int kind : kinds) {
      Kc_DatumTarget &t = targets.emplace_back();
      t.kind = kind;
      t.datum = &datum[i];
      kc_ptrls_add(&datum[i].targets, &t);
    }
  }
};

// The rig with the feature's geometry and applied tolerances: two parallel
// faces normal to Z 2 apart (a plane, or a slot's walls) whose first also
// gives the axial types an axis along X from the origin.
struct FullRig : Rig {
  Kc_Tolerance size_tol{};  // for GiveSizeTolerance
  Kc_Surface faces[2]{};

  FullRig(int characteristic, int feature_type) : Rig(characteristic, feature_type) {
    kc_ptrls_init(&feature.applied_tolerances, 0);
    kc_ptrls_init(&feature.surfaces, 0);
    for (int i = 0; i < 2; ++i) {
      faces[i].kind = KC_SURF_PLANAR;
      faces[i].owner = &feature;
      faces[i].plane = Kc_Plane{{0, 0, 2.0 * i}, {0, 0, 1}};
      faces[i].p1 = Kc_Point{0, 0, 0};
      faces[i].p2 = Kc_Point{10, 0, 0};
      kc_ptrls_add(&feature.surfaces, &faces[i]);
    }
  }
  ~FullRig() {
    kc_ptrls_free(&feature.applied_tolerances);
    kc_ptrls_free(&feature.surfaces);
  }
};

// Gives f a size tolerance among its applied tolerances (owned by the caller).
inline void GiveSizeTolerance(Kc_Feature &f, Kc_Tolerance &size_tol) {
  size_tol.kind = KC_TOLKIND_SIZE;
  size_tol.type = KC_TT_SIZE;
  size_tol.use_callout = 1;
  size_tol.size = KC_CONTROL_EXPLICIT;
  size_tol.feature = &f;
  size_tol.sz.low = -0.1;
  size_tol.sz.high = 0.1;
  kc_ptrls_add(&f.applied_tolerances, &size_tol);
}

// Runs a runner on a cleared queue; the ids of the queued messages, which
// must agree with the runner's count.
inline std::vector<long> Fired(Runner runner, Kc_Tolerance *tol) {
  kc_mesqu_clear();
  int count = -1;
  EXPECT_EQ(0, runner(tol, &count));
  std::vector<long> ids;
  Kc_Message m;
  int found = 1;
  while (kc_mesqu_pop(&m, &found) == 0 && found) ids.push_back(m.id);
  EXPECT_EQ(static_cast<int>(ids.size()), count);
  return ids;
}

// Codes of the queued errors, oldest first; the queue is emptied.
inline std::vector<long> DrainErrorCodes() {
  std::vector<long> codes;
  Kc_Error e;
  int found = 1;
  while (kc_errqu_pop(&e, &found) == 0 && found) codes.push_back(e.message.id);
  return codes;
}

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
    kc_tol_reset_standard();
    kc_mesqu_clear();
  }
  void TearDown() override {
    kc_tol_reset_standard();
    kc_mesqu_clear();
    kc_errqu_clear();
  }
};

struct GeoRig : Rig {
  Kc_Surface surface{};
  Kc_Surface face2{};
  Kc_Tolerance size_tol{};
  Kc_Feature other{};  // a second feature (a datum feature, a member), no tolerances

  GeoRig(int characteristic, int feature_type) : Rig(characteristic, feature_type) {
    kc_ptrls_init(&feature.surfaces, 0);
    kc_ptrls_init(&feature.applied_tolerances, 0);
    kc_ptrls_init(&other.applied_tolerances, 0);
    other.record_kind = KC_FEAT_FUNCTIONAL;
    kc_ptrls_add(&feature.surfaces, &surface);
    surface.owner = &feature;
    // A plane z = 0, or an axis along Z through the origin, or a sphere there.
    surface.plane.normal = Kc_Vector{0, 0, 1};
    surface.p2 = Kc_Point{0, 0, 10};
    surface.r1 = 5.0;
    size_tol.kind = KC_TOLKIND_SIZE;
    size_tol.type = KC_TT_SIZE;
    size_tol.use_callout = 1;
    size_tol.size = KC_CONTROL_EXPLICIT;
    size_tol.form = KC_CONTROL_IMPLIED;
    size_tol.feature = &feature;
    size_tol.sz.low = 9.9;
    size_tol.sz.high = 10.1;
  }
  ~GeoRig() {
    kc_ptrls_free(&feature.surfaces);
    kc_ptrls_free(&feature.applied_tolerances);
    kc_ptrls_free(&other.applied_tolerances);
  }
  // A slot's or tab's two faces at z = z1 and z = z2, facing each other.
  void Faces(double z1, double z2) {
    surface.plane = Kc_Plane{Kc_Point{0, 0, z1}, Kc_Vector{0, 0, 1}};
    face2.plane = Kc_Plane{Kc_Point{0, 0, z2}, Kc_Vector{0, 0, -1}};
    face2.owner = &feature;
    kc_ptrls_add(&feature.surfaces, &face2);
  }
  void SizeTolerance() { kc_ptrls_add(&feature.applied_tolerances, &size_tol); }
  // The feature's axis through a and b (holes, pins).
  void Axis(Kc_Point a, Kc_Point b) {
    surface.p1 = a;
    surface.p2 = b;
  }
  // Level 1..3 of the segment's DRF established as an axis through a and b.
  void LevelAxis(int segment, int level, Kc_Point a, Kc_Point b) {
    Kc_DrfLevel &l = LevelOf(segment, level);
    l.kind = KC_VG_AXIS;
    l.line.Pt1 = a;
    l.line.Pt2 = b;
  }
  void LevelPlane(int segment, int level, Kc_Point p, Kc_Vector n) {
    Kc_DrfLevel &l = LevelOf(segment, level);
    l.kind = KC_VG_PLANE;
    l.plane.point = p;
    l.plane.normal = n;
  }
  Kc_DrfLevel &LevelOf(int segment, int level) {
    Kc_Drf *d = Frame(segment);
    return level == 1 ? d->primary : level == 2 ? d->secondary : d->tertiary;
  }
};

// Sorted-insensitive check helper: the ids, as offsets from a block.
inline std::vector<long> Ids(long base, std::initializer_list<long> offsets) {
  std::vector<long> out;
  for (long o : offsets) out.push_back(base + o);
  return out;
}

// Gives a surface list those of an elongated hole 4 wide and 14 long: sides
// at y = -2 and y = 2, round ends of radius 2 about Z axes at x = 0 and x = 10.
inline void ElongatedHoleShape(Kc_PtrList *surfaces) {
  static Kc_Surface s[4]{};
  s[0].kind = s[1].kind = KC_SURF_PLANAR;
  s[0].plane = Kc_Plane{{0, 2, 0}, {0, -1, 0}};
  s[1].plane = Kc_Plane{{0, -2, 0}, {0, 1, 0}};
  s[2].kind = s[3].kind = KC_SURF_CYLINDRICAL;
  s[2].p1 = Kc_Point{0, 0, -1};
  s[2].p2 = Kc_Point{0, 0, 1};
  s[3].p1 = Kc_Point{10, 0, -1};
  s[3].p2 = Kc_Point{10, 0, 1};
  s[2].r1 = s[3].r1 = 2.0;
  kc_ptrls_clear(surfaces);
  for (Kc_Surface &surface : s) kc_ptrls_add(surfaces, &surface);
}

}  // namespace kcrules
