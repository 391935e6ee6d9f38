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

// Moves count doubles of points from src to dst (which may be src, or null
// to check only): each point through single precision, weighted points
// divided by their weight and weighted again. False at the first point of
// weight 0 or with a coordinate that is not finite once moved: such a point
// has no place, and dst is not written past the point before it.
bool MovePoints(const double* src, double* dst, int perPoint, int count, const JtMatrix4<float>& world) {
  const float* m = world.data();
  const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6], m8 = m[8], m9 = m[9],
              m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
  const int points = count / perPoint;
  for (int n = 0; n < points; ++n, src += perPoint) {
    const double w = perPoint == 4 ? src[3] : 1.0;
    const float x = static_cast<float>(src[0] / w), y = static_cast<float>(src[1] / w),
                z = static_cast<float>(src[2] / w);
    const double to[3] = {static_cast<double>(m0 * x + m4 * y + m8 * z + m12) * w,
                          static_cast<double>(m1 * x + m5 * y + m9 * z + m13) * w,
                          static_cast<double>(m2 * x + m6 * y + m10 * z + m14) * w};
    // The sum is finite only when every term is.
    if (w == 0 || !std::isfinite(to[0] + to[1] + to[2] + w)) return false;
    if (!dst) continue;
    dst[0] = to[0], dst[1] = to[1], dst[2] = to[2];
    if (perPoint == 4) dst[3] = w;
    dst += perPoint;
  }
  // A last partial point is copied as it is.
  if (dst)
    for (int i = 0; i < count - points * perPoint; ++i) dst[i] = src[i];
  return true;
}

// The copy's own buffer for control points, kept between calls: the toolkit
// copies what it is given, and a fresh buffer per array would cost as much
// as the copy itself.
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
// be had or a point has no place in the world.
const double* MovedPoints(const double* points, size_t count, int perPoint, const JtMatrix4<float>* world) {
  if (!world || count == 0) return points;
  thread_local Scratch scratch;
  double* out = scratch.Get(count);
  if (!out) return nullptr;
  if (perPoint == 3 || perPoint == 4) {
    if (!MovePoints(points, out, perPoint, static_cast<int>(count), *world)) return nullptr;
  } else {
    std::copy(points, points + count, out);
  }
  return out;
}

}  // namespace

int CJtPickActor::TransformPoint(const JtMatrix4<float>& m, float xyz[3]) {
  const float* v = m.data();
  const float x = xyz[0], y = xyz[1], z = xyz[2];
  xyz[0] = v[0] * x + v[4] * y + v[8] * z + v[12];
  xyz[1] = v[1] * x + v[5] * y + v[9] * z + v[13];
  xyz[2] = v[2] * x + v[6] * y + v[10] * z + v[14];
  return 1;
}

bool CJtPickActor::TransformControlPoints(double* values, int valuesPerPoint, int count,
                                          const JtMatrix4<float>& world) {
  if (!values || (valuesPerPoint != 3 && valuesPerPoint != 4)) return false;
  const int whole = count - count % valuesPerPoint;
  // Checked whole first: a refused array stays as it was.
  return MovePoints(values, nullptr, valuesPerPoint, whole, world) &&
         MovePoints(values, values, valuesPerPoint, whole, world);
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
