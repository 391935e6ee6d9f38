// Copying a face of a part's B-rep into a B-rep of its own, in world
// coordinates: what a picked plane or general surface keeps of the face.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "jt/JtBrep.h"
#include "picking/CJtPickActor.h"

namespace {

// Moves the whole points of count doubles from src to dst: each point
// through single precision, weighted points divided by their weight and
// weighted again. False at the first point of weight 0 or with a coordinate
// that is not finite once moved: such a point has no place, and dst is not
// written past the point before it.
bool MovePoints(const double* src, double* dst, int perPoint, int count, const JtMatrix4<float>& world) {
  const int points = count / perPoint;
  for (int n = 0; n < points; ++n, src += perPoint, dst += perPoint) {
    const double w = perPoint == 4 ? src[3] : 1.0;
    float xyz[3] = {static_cast<float>(src[0] / w), static_cast<float>(src[1] / w), static_cast<float>(src[2] / w)};
    CJtPickActor::TransformPoint(world, xyz);
    const double to[3] = {static_cast<double>(xyz[0]) * w, static_cast<double>(xyz[1]) * w,
                          static_cast<double>(xyz[2]) * w};
    // The sum is finite only when every term is.
    if (w == 0 || !std::isfinite(to[0] + to[1] + to[2] + w)) return false;
    dst[0] = to[0], dst[1] = to[1], dst[2] = to[2];
    if (perPoint == 4) dst[3] = w;
  }
  return true;
}

// A buffer for control points, kept between calls: the toolkit copies what
// it is given, and a fresh buffer per array would cost as much as the copy
// itself.
struct Scratch {
  std::unique_ptr<double[]> data;
  size_t capacity = 0;
  double* Get(size_t count) {
    if (count > capacity) {
      data.reset(new (std::nothrow) double[count]);
      capacity = data ? count : 0;
    }
    return data.get();
  }
};

// The points moved when asked, or as they are; null when no buffer could
// be had or a point has no place in the world. Widths other than 3 and 4
// are copied unmoved.
const double* MovedPoints(const double* points, size_t count, int perPoint, const JtMatrix4<float>* world) {
  if (!world || count == 0) return points;
  thread_local Scratch scratch;
  double* out = scratch.Get(count);
  if (!out) return nullptr;
  std::copy(points, points + count, out);
  const bool movable = perPoint == 3 || perPoint == 4;
  if (movable && !CJtPickActor::TransformControlPoints(out, perPoint, static_cast<int>(count), *world)) return nullptr;
  return out;
}

}  // namespace

bool CJtPickActor::TransformControlPoints(double* values, int valuesPerPoint, int count,
                                          const JtMatrix4<float>& world) {
  if (!values || (valuesPerPoint != 3 && valuesPerPoint != 4)) return false;
  const int whole = count - count % valuesPerPoint;
  if (whole <= 0) return true;
  // Moved into a buffer of their own, then copied back: a refused array
  // stays as it was, and every point is worked out once.
  thread_local Scratch scratch;
  double* moved = scratch.Get(static_cast<size_t>(whole));
  if (!moved || !MovePoints(values, moved, valuesPerPoint, whole, world)) return false;
  std::copy(moved, moved + whole, values);
  return true;
}

HRESULT CJtPickActor::CopyFaceInto(JtBrep* source, JtBrepFace* sourceFace, JtBrep* target, JtBrepFace* face,
                                   JtBrepNURBSSurface* surface, const JtMatrix4<float>* world) {
  face->setNormalReverseFlag(sourceFace->isNormalReversed());
  auto* sSurface = dynamic_cast<JtBrepNURBSSurface*>(source->surface(sourceFace->surfaceIndex()));
  if (!sSurface) return E_FAIL;
  int orderU, orderV, countU, countV, perPoint;
  const double *knotsU, *knotsV, *points;
  if (!sSurface->getInternals(orderU, orderV, countU, countV, knotsU, knotsV, points, perPoint)) return E_FAIL;
  if (countU < 0 || countV < 0 || perPoint < 1) return E_FAIL;
  const double* moved = MovedPoints(points, static_cast<size_t>(countU) * countV * perPoint, perPoint, world);
  if (!moved || !surface->setInternals(orderU, orderV, countU, countV, knotsU, knotsV, moved, perPoint))
    return E_FAIL;

  const int first = sourceFace->firstLoopIndex(), last = sourceFace->lastLoopIndex();
  const int loops = first == -1 || last == -1 ? 0 : last - first + 1;
  for (int n = 0; n < loops; ++n) {
    JtBrepLoop* loop = nullptr;
    if (!target->newLoopOnFace(face, loop) || !loop) return E_FAIL;
    JtBrepLoop* sLoop = source->loop(sourceFace, n);
    if (!sLoop) return E_FAIL;
    loop->setAntiHoleLoopFlag(sLoop->isAntiHoleLoop());
    const int coedges = sLoop->firstCoedgeIndex() == -1 || sLoop->lastCoedgeIndex() == -1
                            ? 0
                            : sLoop->lastCoedgeIndex() - sLoop->firstCoedgeIndex() + 1;
    for (int m = 0; m < coedges; ++m) {
      JtBrepCoedge* coedge = nullptr;
      if (!target->newCoedgeOnLoop(loop, coedge) || !coedge) return E_FAIL;
      JtBrepCoedge* sCoedge = source->coedge(sLoop, m);
      if (!sCoedge) return E_FAIL;
      coedge->setXYZReversed(sCoedge->isXYZReversed());
      JtBrepEdge* sEdge = source->edge(sCoedge);
      if (!sEdge) return E_FAIL;
      // Every coedge gets an edge of its own, also where the source shares one.
      JtBrepEdge* edge = nullptr;
      if (!target->newEdge(edge) || !edge || !target->setEdgeOnCoedge(coedge, edge)) return E_FAIL;
      auto* sUv = dynamic_cast<JtBrepNURBSUVCurve*>(source->uvCurve(sCoedge->uvCurveIndex()));
      auto* sXyz = dynamic_cast<JtBrepNURBSXYZCurve*>(source->xyzCurve(sEdge->xyzCurveIndex()));
      if (!sUv || !sXyz) return E_FAIL;

      JtBrepXYZCurve* xyz = nullptr;
      if (!target->newXYZCurve(JtBrepNURBSXYZCurve::classTypeID(), xyz) || !xyz) return E_FAIL;
      int order, count;
      const double *knots, *cps;
      if (!sXyz->getInternals(order, count, knots, cps, perPoint) || count < 0 || perPoint < 1) return E_FAIL;
      const double* movedCps = MovedPoints(cps, static_cast<size_t>(count) * perPoint, perPoint, world);
      if (!movedCps || !static_cast<JtBrepNURBSXYZCurve*>(xyz)->setInternals(order, count, knots, movedCps, perPoint) ||
          !target->setXYZCurveOnEdge(edge, xyz))
        return E_FAIL;

      // Parameter-space points stay as they are.
      JtBrepUVCurve* uv = nullptr;
      if (!target->newUVCurve(JtBrepNURBSUVCurve::classTypeID(), uv) || !uv) return E_FAIL;
      if (!sUv->getInternals(order, count, knots, cps, perPoint)) return E_FAIL;
      if (!static_cast<JtBrepNURBSUVCurve*>(uv)->setInternals(order, count, knots, cps, perPoint) ||
          !target->setUVCurveOnCoedge(coedge, uv))
        return E_FAIL;
    }
  }
  return S_OK;
}

namespace {

// A region, a shell, a face and its NURBS surface in the target.
HRESULT NewFace(JtBrep* target, JtBrepFace*& face, JtBrepNURBSSurface*& surface) {
  JtBrepRegion* region = nullptr;
  JtBrepShell* shell = nullptr;
  JtBrepSurface* s = nullptr;
  if (!target->newRegionOnBrep(region) || !region || !target->newShellOnRegion(region, shell) || !shell ||
      !target->newFaceOnShell(shell, face) || !face ||
      !target->newSurface(JtBrepNURBSSurface::classTypeID(), s) || !s || !target->setSurfaceOnFace(face, s))
    return E_FAIL;
  surface = static_cast<JtBrepNURBSSurface*>(s);
  return S_OK;
}

}  // namespace

HRESULT CJtPickActor::CopyFaceToBrep(JtBrep* partBrep, int faceTag, JtBrep* target, const JtMatrix4<float>& world) {
  if (!partBrep || !target) return E_FAIL;
  JtBrepFace* face = nullptr;
  JtBrepNURBSSurface* surface = nullptr;
  if (FAILED(NewFace(target, face, surface))) return E_FAIL;
  JtBrepFace* sourceFace = partBrep->getFaceByTag(faceTag);
  if (!sourceFace) return E_FAIL;
  return CopyFaceInto(partBrep, sourceFace, target, face, surface, &world);
}

HRESULT CJtPickActor::CopyBrep(JtBrep* source, JtBrep** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  if (!source) return E_FAIL;
  auto* target = new JtBrep();
  for (int i = 0; i < source->numFaces(); ++i) {
    JtBrepFace* sourceFace = source->faceAt(i);
    JtBrepFace* face = nullptr;
    JtBrepNURBSSurface* surface = nullptr;
    if (!sourceFace || FAILED(NewFace(target, face, surface)) ||
        FAILED(CopyFaceInto(source, sourceFace, target, face, surface, nullptr))) {
      target->unref();
      return E_FAIL;
    }
  }
  *copy = target;
  return S_OK;
}

HRESULT CJtPickActor::AddABrepToExistingBrep(unsigned long* inJtBrep, unsigned long* oneFaceBrep) {
  auto* target = reinterpret_cast<JtBrep*>(inJtBrep);
  auto* source = reinterpret_cast<JtBrep*>(oneFaceBrep);
  if (!target || !source) return E_FAIL;
  JtBrepFace* face = nullptr;
  JtBrepNURBSSurface* surface = nullptr;
  if (FAILED(NewFace(target, face, surface))) return E_FAIL;
  JtBrepFace* sourceFace = source->face(source->shell(source->region(0), 0), 0);
  if (!sourceFace) return E_FAIL;
  return CopyFaceInto(source, sourceFace, target, face, surface, nullptr);
}
