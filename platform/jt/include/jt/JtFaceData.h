#pragma once
// A face's geometry as plain values, apart from any B-rep: what a face of
// a B-rep holds (read through the toolkit's calls) and what makes such a
// face again. An order of 0 stands for geometry the face lacks (a face
// without a surface, a coedge without an edge curve or a curve on the
// surface); every other value is as the toolkit holds it.
#include <cstddef>
#include <vector>

#include "jt/JtBrep.h"

namespace jt {

// A NURBS curve (one direction) or surface (two): orders, control-point
// counts, points of `values` numbers each, and the knots of each direction
// (count + order of them, none for a count of 0).
struct NurbsData {
  int order[2] = {1, 1};
  int count[2] = {0, 0};
  int values = 3;
  std::vector<double> knots[2];
  std::vector<double> points;
  bool operator==(const NurbsData&) const = default;
};

struct CoedgeData {
  bool reversed = false;
  NurbsData xyz, uv;
  bool operator==(const CoedgeData&) const = default;
};

struct LoopData {
  bool antiHole = false;
  std::vector<CoedgeData> coedges;
  bool operator==(const LoopData&) const = default;
};

struct FaceData {
  bool reversed = false;
  NurbsData surface;
  std::vector<LoopData> loops;
  bool operator==(const FaceData&) const = default;
};

// Knots of a direction as the toolkit keeps them: none for no points.
inline std::size_t KnotCount(int order, int count) {
  return count > 0 ? static_cast<std::size_t>(count) + static_cast<std::size_t>(order) : 0;
}

namespace detail {

inline void Absent(NurbsData& n) {
  n = NurbsData{};
  n.order[0] = n.order[1] = 0;
}

template <class Curve>
bool ReadCurve(const Curve* curve, NurbsData& out) {
  out = NurbsData{};
  if (!curve) {
    Absent(out);
    return true;
  }
  const double *knots = nullptr, *points = nullptr;
  if (!curve->getInternals(out.order[0], out.count[0], knots, points, out.values)) return false;
  const std::size_t k = KnotCount(out.order[0], out.count[0]);
  out.knots[0].assign(knots, knots + (knots ? k : 0));
  const std::size_t n = static_cast<std::size_t>(out.count[0]) * static_cast<std::size_t>(out.values);
  out.points.assign(points, points + (points ? n : 0));
  return true;
}

template <class Curve>
bool FillCurve(Curve& curve, const NurbsData& data) {
  return curve.setInternals(data.order[0], data.count[0], data.knots[0].data(), data.points.data(), data.values) != 0;
}

}  // namespace detail

// What face, of b, holds: false when the toolkit refused a read.
inline bool ReadFace(const JtBrep& b, JtBrepFace* face, FaceData& out) {
  out = FaceData{};
  if (!face) return false;
  out.reversed = face->isNormalReversed();
  auto* surface = face->surfaceIndex() < 0 ? nullptr : dynamic_cast<JtBrepNURBSSurface*>(b.surface(face->surfaceIndex()));
  if (face->surfaceIndex() >= 0 && !surface) return false;
  if (!surface) {
    detail::Absent(out.surface);
  } else {
    NurbsData& s = out.surface;
    const double *knotsU = nullptr, *knotsV = nullptr, *points = nullptr;
    if (!surface->getInternals(s.order[0], s.order[1], s.count[0], s.count[1], knotsU, knotsV, points, s.values))
      return false;
    s.knots[0].assign(knotsU, knotsU + (knotsU ? KnotCount(s.order[0], s.count[0]) : 0));
    s.knots[1].assign(knotsV, knotsV + (knotsV ? KnotCount(s.order[1], s.count[1]) : 0));
    const std::size_t n = static_cast<std::size_t>(s.count[0]) * static_cast<std::size_t>(s.count[1]) *
                          static_cast<std::size_t>(s.values);
    s.points.assign(points, points + (points ? n : 0));
  }
  const int first = face->firstLoopIndex(), last = face->lastLoopIndex();
  for (int l = 0; first >= 0 && l <= last - first; ++l) {
    JtBrepLoop* loop = b.loop(face, l);
    if (!loop) return false;
    LoopData& ld = out.loops.emplace_back();
    ld.antiHole = loop->isAntiHoleLoop();
    const int firstCoedge = loop->firstCoedgeIndex(), lastCoedge = loop->lastCoedgeIndex();
    for (int c = 0; firstCoedge >= 0 && c <= lastCoedge - firstCoedge; ++c) {
      JtBrepCoedge* coedge = b.coedge(loop, c);
      if (!coedge) return false;
      CoedgeData& cd = ld.coedges.emplace_back();
      cd.reversed = coedge->isXYZReversed();
      JtBrepEdge* edge = coedge->edgeIndex() < 0 ? nullptr : b.edge(coedge);
      if (coedge->edgeIndex() >= 0 && !edge) return false;
      const int xyzAt = edge ? edge->xyzCurveIndex() : -1, uvAt = coedge->uvCurveIndex();
      auto* xyz = xyzAt < 0 ? nullptr : dynamic_cast<JtBrepNURBSXYZCurve*>(b.xyzCurve(xyzAt));
      auto* uv = uvAt < 0 ? nullptr : dynamic_cast<JtBrepNURBSUVCurve*>(b.uvCurve(uvAt));
      if ((xyzAt >= 0 && !xyz) || (uvAt >= 0 && !uv)) return false;
      if (!detail::ReadCurve(xyz, cd.xyz) || !detail::ReadCurve(uv, cd.uv)) return false;
    }
  }
  return true;
}

// What every face of b holds, in the B-rep's order: false when the
// toolkit refused a read.
inline bool ReadFaces(const JtBrep& b, std::vector<FaceData>& out) {
  out.assign(static_cast<std::size_t>(b.numFaces()), FaceData{});
  for (int f = 0; f < b.numFaces(); ++f)
    if (!ReadFace(b, b.faceAt(f), out[static_cast<std::size_t>(f)])) return false;
  return true;
}

// Gives face, a new face of b without surface or loops, the geometry of
// data: each coedge with an edge curve on an edge of its own. False when
// the toolkit refused a step (the face then holds what was made before it).
inline bool FillFace(JtBrep& b, JtBrepFace* face, const FaceData& data) {
  face->setNormalReverseFlag(data.reversed);
  if (data.surface.order[0] > 0) {
    const NurbsData& s = data.surface;
    JtBrepSurface* made = nullptr;
    if (!b.newSurface(JtBrepNURBSSurface::classTypeID(), made) || !b.setSurfaceOnFace(face, made) ||
        !static_cast<JtBrepNURBSSurface*>(made)->setInternals(s.order[0], s.order[1], s.count[0], s.count[1],
                                                             s.knots[0].data(), s.knots[1].data(), s.points.data(),
                                                             s.values))
      return false;
  }
  for (const LoopData& l : data.loops) {
    JtBrepLoop* loop = nullptr;
    if (!b.newLoopOnFace(face, loop)) return false;
    loop->setAntiHoleLoopFlag(l.antiHole);
    for (const CoedgeData& c : l.coedges) {
      JtBrepCoedge* coedge = nullptr;
      if (!b.newCoedgeOnLoop(loop, coedge)) return false;
      coedge->setXYZReversed(c.reversed);
      if (c.xyz.order[0] > 0) {
        JtBrepEdge* edge = nullptr;
        JtBrepXYZCurve* xyz = nullptr;
        if (!b.newEdge(edge) || !b.setEdgeOnCoedge(coedge, edge) ||
            !b.newXYZCurve(JtBrepNURBSXYZCurve::classTypeID(), xyz) || !b.setXYZCurveOnEdge(edge, xyz) ||
            !detail::FillCurve(*static_cast<JtBrepNURBSXYZCurve*>(xyz), c.xyz))
          return false;
      }
      if (c.uv.order[0] > 0) {
        JtBrepUVCurve* uv = nullptr;
        if (!b.newUVCurve(JtBrepNURBSUVCurve::classTypeID(), uv) || !b.setUVCurveOnCoedge(coedge, uv) ||
            !detail::FillCurve(*static_cast<JtBrepNURBSUVCurve*>(uv), c.uv))
          return false;
      }
    }
  }
  return true;
}

}  // namespace jt
