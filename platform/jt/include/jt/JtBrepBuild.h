#pragma once
// Builders of simple faces in a B-rep, for the host's sample geometry and
// tests: a rectangle as one bilinear patch, a cylinder as a rational
// quadratic surface of revolution. Each answers the new face's tag, 0 when
// the toolkit refused a step.
#include <array>
#include <cmath>

#include "jt/JtBrep.h"

namespace jt {

using Vec3 = std::array<double, 3>;

inline Vec3 Unit(const double v[3], Vec3 fallback = {0, 0, 1}) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 0) || !std::isfinite(l)) return fallback;
  return {v[0] / l, v[1] / l, v[2] / l};
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Two unit axes u, v with u x v = n.
inline void PlaneAxes(const Vec3& n, Vec3& u, Vec3& v) {
  const Vec3 a = std::fabs(n[2]) < 0.9 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  u = Unit(Cross(a, n).data());
  v = Cross(n, u);
}

// One curve of order 2 through two points (3 values each, or 2 for uv).
template <class Curve>
int LineCurve(Curve& c, const double* a, const double* b, int values) {
  const double knots[4] = {0, 0, 1, 1};
  double pts[6];
  for (int i = 0; i < values; ++i) pts[i] = a[i], pts[values + i] = b[i];
  return c.setInternals(2, 2, knots, pts, values);
}

// A coedge on the loop with a new edge carrying xyz (order 2 line, or the
// given rational curve) and a uv line.
inline int AddCoedge(JtBrep& b, JtBrepLoop* loop, const double* xyzA, const double* xyzB, const double* uvA,
                     const double* uvB, const std::vector<double>* rational = nullptr,
                     const std::vector<double>* rationalKnots = nullptr) {
  JtBrepCoedge* ce = nullptr;
  JtBrepEdge* e = nullptr;
  JtBrepXYZCurve* xyz = nullptr;
  JtBrepUVCurve* uv = nullptr;
  if (!b.newCoedgeOnLoop(loop, ce) || !b.newEdge(e) || !b.setEdgeOnCoedge(ce, e)) return 0;
  if (!b.newXYZCurve(JtBrepNURBSXYZCurve::classTypeID(), xyz) || !b.setXYZCurveOnEdge(e, xyz)) return 0;
  if (!b.newUVCurve(JtBrepNURBSUVCurve::classTypeID(), uv) || !b.setUVCurveOnCoedge(ce, uv)) return 0;
  auto* x = static_cast<JtBrepNURBSXYZCurve*>(xyz);
  const int ok = rational ? x->setInternals(3, static_cast<int>(rational->size() / 4), rationalKnots->data(),
                                            rational->data(), 4)
                          : LineCurve(*x, xyzA, xyzB, 3);
  return ok && LineCurve(*static_cast<JtBrepNURBSUVCurve*>(uv), uvA, uvB, 2);
}

// A new face in the B-rep's first shell (made when missing), without
// geometry.
inline JtBrepFace* NewShellFace(JtBrep& b) {
  JtBrepRegion* region = b.region(0);
  JtBrepShell* shell = region ? b.shell(region, 0) : nullptr;
  if (!region && !b.newRegionOnBrep(region)) return nullptr;
  if (!shell && !b.newShellOnRegion(region, shell)) return nullptr;
  JtBrepFace* face = nullptr;
  return b.newFaceOnShell(shell, face) ? face : nullptr;
}

// A new face in the B-rep's first shell with a NURBS surface.
inline JtBrepFace* NewFace(JtBrep& b, JtBrepNURBSSurface*& surface) {
  JtBrepFace* face = NewShellFace(b);
  JtBrepSurface* s = nullptr;
  if (!face || !b.newSurface(JtBrepNURBSSurface::classTypeID(), s) || !b.setSurfaceOnFace(face, s)) return nullptr;
  surface = static_cast<JtBrepNURBSSurface*>(s);
  return face;
}

inline int AddPlanarFace(JtBrep& b, const double origin[3], const double normal[3], double length, double width) {
  const Vec3 n = Unit(normal);
  Vec3 u, v;
  PlaneAxes(n, u, v);
  double c[4][3];
  const double su[4] = {-0.5, 0.5, -0.5, 0.5}, sv[4] = {-0.5, -0.5, 0.5, 0.5};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) c[k][i] = origin[i] + su[k] * length * u[i] + sv[k] * width * v[i];
  JtBrepNURBSSurface* surface = nullptr;
  JtBrepFace* face = NewFace(b, surface);
  const double knots[4] = {0, 0, 1, 1};
  if (!face || !surface->setInternals(2, 2, 2, 2, knots, knots, &c[0][0], 3)) return 0;
  JtBrepLoop* loop = nullptr;
  if (!b.newLoopOnFace(face, loop)) return 0;
  const int order[5] = {0, 1, 3, 2, 0};
  const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 4; ++k)
    if (!AddCoedge(b, loop, c[order[k]], c[order[k + 1]], uv[order[k]], uv[order[k + 1]])) return 0;
  JtFaceShape shape;
  shape.kind = JtFaceShape::Planar;
  shape.origin = {origin[0], origin[1], origin[2]};
  shape.axis = n;
  const int far = length >= width ? 1 : 2;
  shape.edgeStart = {c[0][0], c[0][1], c[0][2]};
  shape.edgeEnd = {c[far][0], c[far][1], c[far][2]};
  face->setShape(shape);
  return face->tag();
}

// The side of a cylinder: axis through origin, radius, from t0 to t1 along
// the unit axis; bounded by its two end circles.
inline int AddCylinderFace(JtBrep& b, const double origin[3], const double axis[3], double radius, double t0,
                           double t1) {
  const Vec3 a = Unit(axis);
  Vec3 e1, e2;
  PlaneAxes(a, e1, e2);
  const double h = std::sqrt(0.5);
  const double dirs[9][3] = {{1, 0, 1}, {1, 1, h}, {0, 1, 1}, {-1, 1, h}, {-1, 0, 1},
                             {-1, -1, h}, {0, -1, 1}, {1, -1, h}, {1, 0, 1}};
  auto ring = [&](double t) {
    std::vector<double> pts;
    for (const auto& d : dirs) {
      const double w = d[2];
      for (int i = 0; i < 3; ++i) pts.push_back((origin[i] + t * a[i] + radius * (d[0] * e1[i] + d[1] * e2[i])) * w);
      pts.push_back(w);
    }
    return pts;
  };
  const std::vector<double> bottom = ring(t0), top = ring(t1);
  std::vector<double> points = bottom;
  points.insert(points.end(), top.begin(), top.end());
  const std::vector<double> knotsU = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double knotsV[4] = {0, 0, 1, 1};
  JtBrepNURBSSurface* surface = nullptr;
  JtBrepFace* face = NewFace(b, surface);
  if (!face || !surface->setInternals(3, 2, 9, 2, knotsU.data(), knotsV, points.data(), 4)) return 0;
  const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int k = 0; k < 2; ++k) {
    JtBrepLoop* loop = nullptr;
    if (!b.newLoopOnFace(face, loop)) return 0;
    const std::vector<double>& circle = k ? top : bottom;
    if (!AddCoedge(b, loop, nullptr, nullptr, uv[2 * k], uv[2 * k + 1], &circle, &knotsU)) return 0;
  }
  JtFaceShape shape;
  shape.kind = JtFaceShape::Cylinder;
  shape.origin = {origin[0], origin[1], origin[2]};
  shape.axis = a;
  shape.radius = radius;
  shape.t0 = t0;
  shape.t1 = t1;
  face->setShape(shape);
  return face->tag();
}

}  // namespace jt

inline JtBrep* JtBrep::MakePlanarFace(const double origin[3], const double normal[3], double length,
                                      double width) {
  JtBrep* brep = new JtBrep;
  jt::AddPlanarFace(*brep, origin, normal, length, width);
  return brep;
}
