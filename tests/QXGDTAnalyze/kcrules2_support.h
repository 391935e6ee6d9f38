#pragma once
// The tolerance-module rig with the toleranced feature's geometry: one
// surface (plane, cylinder axis or sphere) and an optional size tolerance,
// both in the rig's own storage.
#include <initializer_list>

#include "kc_surf.h"
#include "kcrules_support.h"

namespace kcrules2 {

using kcrules::Fired;
using kcrules::Runner;

struct GeoRig : kcrules::Rig {
  Kc_Surface surface{};
  Kc_Surface face2{};
  Kc_Tolerance size_tol{};

  GeoRig(int characteristic, int feature_type) : Rig(characteristic, feature_type) {
    kc_ptrls_init(&feature.surfaces, 0);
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

}  // namespace kcrules2
