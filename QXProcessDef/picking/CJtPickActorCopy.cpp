// Copying a face of a part's B-rep into a B-rep of its own, in world
// coordinates: what a picked plane or general surface keeps of the face.
#include <vector>

#include "jt/JtBrep.h"
#include "picking/CJtPickActor.h"

namespace {

// Control points through a buffer of the copy's own, moved when asked.
bool MovedPoints(const double* points, size_t count, int perPoint, const JtMatrix4<float>* world,
                 std::vector<double>& out) {
  try {
    out.assign(points, points + count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (world) CJtPickActor::TransformControlPoints(out.data(), perPoint, static_cast<int>(count), *world);
  return true;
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
  const int points = count / valuesPerPoint;
  for (int n = 0; n < points; ++n) {
    double* p = values + static_cast<size_t>(n) * valuesPerPoint;
    const double w = valuesPerPoint == 4 ? p[3] : 1.0;
    float xyz[3];
    if (valuesPerPoint == 4) {
      xyz[0] = static_cast<float>(p[0] / w), xyz[1] = static_cast<float>(p[1] / w), xyz[2] = static_cast<float>(p[2] / w);
    } else {
      xyz[0] = static_cast<float>(p[0]), xyz[1] = static_cast<float>(p[1]), xyz[2] = static_cast<float>(p[2]);
    }
    TransformPoint(world, xyz);
    for (int i = 0; i < 3; ++i) p[i] = static_cast<double>(xyz[i]) * (valuesPerPoint == 4 ? w : 1.0);
  }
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
  std::vector<double> buffer;
  if (countU < 0 || countV < 0 || perPoint < 1 ||
      !MovedPoints(points, static_cast<size_t>(countU) * countV * perPoint, perPoint, world, buffer))
    return E_FAIL;
  if (!surface->setInternals(orderU, orderV, countU, countV, knotsU, knotsV, buffer.data(), perPoint)) return E_FAIL;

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
      if (!MovedPoints(cps, static_cast<size_t>(count) * perPoint, perPoint, world, buffer)) return E_FAIL;
      if (!static_cast<JtBrepNURBSXYZCurve*>(xyz)->setInternals(order, count, knots, buffer.data(), perPoint) ||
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
