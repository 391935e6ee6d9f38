// Transforms between two frames that are each given only by points.
#include "geometry/KYTTransform.h"

namespace {

// The 3-2-1 frame: plane q1 q2 q3, secondary line q4 q5, origin from q6.
HRESULT FrameFromPlaneLinePoints(const CKYTPoint q[6], CKYTRefFrame* frame) {
  // The order of the first three points fixes which way the normal faces: (0,0,0), (1,0,0),
  // (0,1,0) give +z, and swapping the last two gives -z. Collinear points have no usable cross
  // product and fail.
  CKYTVector a, b, n, w;
  if (FAILED(a.SetFromPoints(q[0], q[1]))) return E_FAIL;
  if (FAILED(b.SetFromPoints(q[0], q[2]))) return E_FAIL;
  if (FAILED(n.Cross(a, b))) return E_FAIL;
  if (FAILED(w.SetFromPoints(q[3], q[4]))) return E_FAIL;
  CKYTPlane primary;
  if (FAILED(primary.SetFromPoints(q[0], q[1], q[2]))) return E_FAIL;
  CKYTLine secondary, projected;
  if (FAILED(secondary.SetPoints(q[3], q[4]))) return E_FAIL;
  if (FAILED(secondary.ProjectOntoPlane(primary, &projected))) return E_FAIL;
  CKYTPoint origin;
  // Projecting onto the line already laid into the plane puts the origin on both.
  if (FAILED(q[5].ProjectOntoLine(projected, &origin))) return E_FAIL;
  // Built aside, so the caller's frame is written only after every step has succeeded.
  CKYTRefFrame result;
  result.SetOrigin(origin);
  if (FAILED(result.SetAxesSwapped(n, w))) return E_FAIL;
  *frame = result;
  return S_OK;
}

// The axis frame: axis q1 q2, origin from q3, direction towards q4.
HRESULT FrameFromAxisPoints(const CKYTPoint q[4], CKYTRefFrame* frame) {
  CKYTVector v, w;
  if (FAILED(v.SetFromPoints(q[0], q[1]))) return E_FAIL;
  CKYTLine axis;
  if (FAILED(axis.SetPoints(q[0], q[1]))) return E_FAIL;
  CKYTPoint origin;
  if (FAILED(q[2].ProjectOntoLine(axis, &origin))) return E_FAIL;
  // Measured from the projected origin, not from q3, so a q4 that coincides with that origin
  // fails. With the z axis as axis and q3 at (2, 0, 5), the origin is (0, 0, 5).
  if (FAILED(w.SetFromPoints(origin, q[3]))) return E_FAIL;
  CKYTRefFrame result;
  result.SetOrigin(origin);
  if (FAILED(result.SetAxesSwapped(v, w))) return E_FAIL;
  *frame = result;
  return S_OK;
}

}  // namespace

// The first six points give the start frame and the last six the target frame. Only the frames are
// matched, so p1 need not land on p7 when the two sets differ in shape.
HRESULT CKYTTransform::SetFromPlaneLinePoints(CKYTPoint p1, CKYTPoint p2, CKYTPoint p3, CKYTPoint p4, CKYTPoint p5,
                                              CKYTPoint p6, CKYTPoint p7, CKYTPoint p8, CKYTPoint p9, CKYTPoint p10,
                                              CKYTPoint p11, CKYTPoint p12) {
  const CKYTPoint first[6] = {p1, p2, p3, p4, p5, p6};
  const CKYTPoint second[6] = {p7, p8, p9, p10, p11, p12};
  CKYTRefFrame from, to;
  if (FAILED(FrameFromPlaneLinePoints(first, &from))) return E_FAIL;
  if (FAILED(FrameFromPlaneLinePoints(second, &to))) return E_FAIL;
  return FAILED(SetFromFrames(from, to)) ? E_FAIL : S_OK;
}

HRESULT CKYTTransform::SetFromAxisPoints(CKYTPoint p1, CKYTPoint p2, CKYTPoint p3, CKYTPoint p4, CKYTPoint p5,
                                         CKYTPoint p6, CKYTPoint p7, CKYTPoint p8) {
  const CKYTPoint first[4] = {p1, p2, p3, p4};
  const CKYTPoint second[4] = {p5, p6, p7, p8};
  CKYTRefFrame from, to;
  // Both frames are complete before SetFromFrames runs, so bad points leave this transform
  // unchanged.
  if (FAILED(FrameFromAxisPoints(first, &from))) return E_FAIL;
  if (FAILED(FrameFromAxisPoints(second, &to))) return E_FAIL;
  return FAILED(SetFromFrames(from, to)) ? E_FAIL : S_OK;
}
