/*
 * Builds coordinate frames with perpendicular unit axes and converts points and vectors between a
 * frame and global space. Two cross-product setters and SetFromZAxis establish right-handed axes,
 * and the constructors and derived frames go through them. PointToLocal is the basic conversion:
 * vectors are converted as differences of two converted points, and the way back to global applies
 * PointToLocal on an inverse frame. The conversions therefore rely on the axes being perpendicular
 * and of unit length.
 */
#include "geometry/KYTRefFrame.h"

#include <cmath>
#include <iostream>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTPlane.h"

namespace {

const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

// Within this distance of 1 the square root is replaced by its tangent, (s + 1) / 2. The
// difference is about (s - 1)^2 / 8, at most near 1e-25, far below double precision.
constexpr double kUnitSquaredSlack = 1e-12;

}  // namespace

// The non-default constructors start from the members' own defaults (every
// axis (0, 0, 1)), which remain when the axis setting fails.

CKYTRefFrame::CKYTRefFrame(CKYTVector zDirection, CKYTVector xDirection, CKYTPoint origin) {
  SetAxesSwapped(zDirection, xDirection);
  m_origin = origin;
}

CKYTRefFrame::CKYTRefFrame(CKYTPlane plane) {
  CKYTPoint point;
  CKYTVector normal;
  plane.GetPointAndNormal(&point, &normal);
  SetFromZAxis(normal);
  m_origin = point;
}

CKYTRefFrame::CKYTRefFrame(CKYTArc arc) {
  CKYTVector normal;
  arc.GetNormal(&normal);
  SetFromZAxis(normal);
  arc.GetCentre(&m_origin);
}

HRESULT CKYTRefFrame::Reset() {
  *this = CKYTRefFrame();
  return S_OK;
}

HRESULT CKYTRefFrame::SetOrigin(CKYTPoint origin) {
  m_origin = origin;
  return S_OK;
}

// X follows u exactly; v only picks the side of the XY plane. For u = (2, 0, 0) and v = (1, 1, 0),
// Z is (0, 0, 1) and Y is (0, 1, 0). Both products are formed before the members change, so a
// failed one leaves the old axes.
HRESULT CKYTRefFrame::SetAxes(CKYTVector u, CKYTVector v) {
  CKYTVector r, q;
  if (FAILED(r.Cross(u, v))) return E_FAIL;
  if (FAILED(q.Cross(r, u))) return E_FAIL;
  u.GetUnit(&m_x);
  q.GetUnit(&m_y);
  r.GetUnit(&m_z);
  return S_OK;
}

// Here u becomes Z and v is a hint for X, of which only the part perpendicular to u counts. For u
// = (0, 0, 1) and v = (1, 0, 1), X is (1, 0, 0) and Y is (0, 1, 0).
HRESULT CKYTRefFrame::SetAxesSwapped(CKYTVector u, CKYTVector v) {
  CKYTVector r, q;
  if (FAILED(r.Cross(u, v))) return E_FAIL;
  if (FAILED(q.Cross(r, u))) return E_FAIL;
  q.GetUnit(&m_x);
  r.GetUnit(&m_y);
  u.GetUnit(&m_z);
  return S_OK;
}

HRESULT CKYTRefFrame::SetFromZAxis(CKYTVector z) {
  m_z = z;
  if (FAILED(m_z.Normalize())) return E_FAIL;
  double i, j, k;
  m_z.GetIJK(&i, &j, &k);
  // The dominant component; a later one wins only when strictly larger.
  int dominant = 0;
  double largest = std::fabs(i);
  if (std::fabs(j) > largest) {
    dominant = 1;
    largest = std::fabs(j);
  }
  if (std::fabs(k) > largest) dominant = 2;

  auto root = [](double s) { return std::fabs(s - 1.0) <= kUnitSquaredSlack ? (s + 1.0) / 2.0 : std::sqrt(s); };
  // Each divisor l includes the dominant component, whose square is at least 1/3 in a unit vector,
  // so it stays clear of zero. Z = (1, 0, 0) gives X = (0, 1, 0) and Y = (0, 0, 1). X and Y can
  // jump when a small change of Z switches the dominant component.
  if (dominant == 0) {
    const double l = root(i * i + k * k);
    m_y = CKYTVector(-k / l, 0.0, i / l);
    m_x = CKYTVector(-i * j / l, l, -j * k / l);
  } else if (dominant == 1) {
    const double l = root(i * i + j * j);
    m_y = CKYTVector(j / l, -i / l, 0.0);
    m_x = CKYTVector(-i * k / l, -j * k / l, l);
  } else {
    const double l = root(j * j + k * k);
    m_y = CKYTVector(0.0, k / l, -j / l);
    m_x = CKYTVector(l, -i * j / l, -i * k / l);
  }
  return S_OK;
}

HRESULT CKYTRefFrame::SetZAxisKeepY(CKYTRefFrame reference, CKYTVector z) {
  CKYTVector w;  // stays (0, 0, 1) when the reference Y is parallel to z
  w.Cross(reference.m_y, z);
  // With w as the X hint, Y becomes z cross w, which is the reference Y less its part along z. The
  // origin is not touched.
  return SetAxesSwapped(z, w);
}

HRESULT CKYTRefFrame::GetAxesAndOrigin(CKYTVector* x, CKYTVector* y, CKYTVector* z, CKYTPoint* origin) const {
  *x = m_x;
  *y = m_y;
  *z = m_z;
  *origin = m_origin;
  return S_OK;
}

HRESULT CKYTRefFrame::GetOrigin(CKYTPoint* out) const {
  *out = m_origin;
  return S_OK;
}

HRESULT CKYTRefFrame::GetXAxis(CKYTVector* out) const {
  *out = m_x;
  return S_OK;
}

HRESULT CKYTRefFrame::GetYAxis(CKYTVector* out) const {
  *out = m_y;
  return S_OK;
}

HRESULT CKYTRefFrame::GetZAxis(CKYTVector* out) const {
  *out = m_z;
  return S_OK;
}

// Reversing both Z and X keeps Y and the handedness, so this is a half turn about Y.
HRESULT CKYTRefFrame::GetFlipped(CKYTRefFrame* out) const {
  CKYTVector minusZ, minusX;
  m_z.GetReversed(&minusZ);
  m_x.GetReversed(&minusX);
  *out = CKYTRefFrame(minusZ, minusX, m_origin);
  return S_OK;
}

HRESULT CKYTRefFrame::GetAlignedFrame(CKYTRefFrame reference, CKYTRefFrame* out) const {
  const CKYTVector& z = m_z;
  const double d1 = std::fabs(z.Dot(reference.m_x));
  const double d2 = std::fabs(z.Dot(reference.m_y));
  const double d3 = std::fabs(z.Dot(reference.m_z));
  // The reference axis that follows, cyclically, the one nearest to z.
  CKYTVector v;
  // The axis after the nearest one cannot be parallel to z: its dot product is no larger than the
  // nearest one's, hence at most about 0.707. If z equals the reference X, the new X is the
  // reference Y.
  if (d1 >= d2 && d1 >= d3)
    v = reference.m_y;
  else if (d2 >= d1 && d2 >= d3)
    v = reference.m_z;
  else
    v = reference.m_x;
  CKYTVector w, u;
  w.Cross(z, v);
  u.Cross(w, z);
  CKYTRefFrame aligned;
  if (FAILED(aligned.SetAxesSwapped(z, u))) return E_FAIL;
  aligned.m_origin = m_origin;
  *out = aligned;
  return S_OK;
}

HRESULT CKYTRefFrame::GetAxisAngle(CKYTVector v, double* azimuth, double* elevation) const {
  // A vector without direction has no angles; report 0 and 0.
  if (v.Length() < ZeroEps()) {
    *azimuth = 0.0;
    *elevation = 0.0;
    return S_OK;
  }
  const double eps = AngleEps();
  const double a = v.Angle(m_z);
  if (a < eps) {
    *azimuth = 0.0;
    *elevation = 90.0;
    return S_OK;
  }
  if (a > 180.0 - eps) {
    *azimuth = 0.0;
    *elevation = -90.0;
    return S_OK;
  }
  CKYTVector w;
  v.ProjectOntoPlane(CKYTPlane(CKYTPoint(0, 0, 0), m_z), &w);
  double az = m_x.Angle(w);
  // Angle has no sign, so the cross product supplies it: n points along Z for positive azimuths
  // and against it for negative ones. Near 0 and 180 degrees n almost vanishes and its direction
  // means nothing, so az stays positive.
  if (eps < az && az < 180.0 - eps) {
    CKYTVector n;
    n.Cross(m_x, w);
    if (m_z.Angle(n) > eps) az = -az;
  }
  *azimuth = az;
  *elevation = 90.0 - m_z.Angle(v);
  return S_OK;
}

HRESULT CKYTRefFrame::PointToLocal(CKYTPoint global, CKYTPoint* out) const {
  const CKYTVector p(CKYTPoint(0, 0, 0), global);
  const CKYTVector o(CKYTPoint(0, 0, 0), m_origin);
  *out = CKYTPoint(m_x.Dot(p) - m_x.Dot(o), m_y.Dot(p) - m_y.Dot(o), m_z.Dot(p) - m_z.Dot(o));
  return S_OK;
}

// Only X and Y are needed for the inverse, since SetAxes derives Z from them; this holds for
// right-handed frames.
HRESULT CKYTRefFrame::PointToGlobal(CKYTPoint local, CKYTPoint* out) const {
  // Through the inverse frame: where the global origin and axes sit in this
  // frame.
  CKYTPoint inverseOrigin;
  PointToLocal(CKYTPoint(0, 0, 0), &inverseOrigin);
  CKYTVector inverseX, inverseY;
  VectorToLocal(CKYTVector(1, 0, 0), &inverseX);
  VectorToLocal(CKYTVector(0, 1, 0), &inverseY);
  CKYTRefFrame inverse;
  if (FAILED(inverse.SetAxes(inverseX, inverseY))) return E_FAIL;
  inverse.m_origin = inverseOrigin;
  return inverse.PointToLocal(local, out);
}

HRESULT CKYTRefFrame::VectorToLocal(CKYTVector global, CKYTVector* out) const {
  double i, j, k;
  global.GetIJK(&i, &j, &k);
  CKYTPoint tip, base;
  // Subtracting the converted base cancels the origin, leaving pure rotation.
  PointToLocal(CKYTPoint(i, j, k), &tip);
  PointToLocal(CKYTPoint(0, 0, 0), &base);
  return out->SetFromPoints(base, tip);
}

HRESULT CKYTRefFrame::VectorToGlobal(CKYTVector local, CKYTVector* out) const {
  double i, j, k, x, y, z;
  local.GetIJK(&i, &j, &k);
  m_origin.GetXYZ(&x, &y, &z);
  CKYTPoint tip, base;
  // The base point cancels in the difference, so the origin's coordinates can serve here as a
  // local position.
  PointToGlobal(CKYTPoint(x + i, y + j, z + k), &tip);
  PointToGlobal(m_origin, &base);
  return out->SetFromPoints(base, tip);
}

HRESULT CKYTRefFrame::Print(int indent) const {
  const std::string pad = kyt_print::Indent(indent);
  auto axis = [&pad](const char* head, const CKYTVector& v) {
    double i, j, k;
    v.GetIJK(&i, &j, &k);
    std::cout << pad << head << i << ", " << j << ", " << k << " )" << std::endl;
  };
  axis("CKYTRefFrame: X Axis ( ", m_x);
  axis("              Y Axis ( ", m_y);
  axis("              Z Axis ( ", m_z);
  double x, y, z;
  m_origin.GetXYZ(&x, &y, &z);
  std::cout << pad << "              Origin ( " << x << ", " << y << ", " << z << " )" << std::endl;
  return S_OK;
}
