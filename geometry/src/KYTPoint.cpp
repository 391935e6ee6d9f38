/*
 * Measures, moves, projects and compares a 3D point against other points, lines and planes. The
 * two perpendicular projections carry much of the work: distances to a line or plane and the
 * on-line and on-plane tests first find the foot, then measure to it with Distance. The bool
 * overloads hold the tests, and the HRESULT overloads forward to them, filling in the point
 * epsilon when the caller gives no tolerance. Results go out through pointers that must refer to
 * valid storage.
 */
#include "geometry/KYTPoint.h"

#include <cmath>
#include <iostream>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTRefFrame.h"

namespace {

const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }
double PointEps() { return g_epsilons.GetPointEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

}  // namespace

// Translate writes through its pointer only on success, so the members keep their initial values
// when the direction yields no unit vector.
CKYTPoint::CKYTPoint(CKYTPoint base, double distance, CKYTVector direction) {
  base.Translate(distance, direction, this);
}

CKYTPoint::CKYTPoint(CKYTArc arc) { arc.GetCentre(this); }

CKYTPoint::CKYTPoint(CKYTRefFrame frame) { frame.GetOrigin(this); }

HRESULT CKYTPoint::SetMidpoint(CKYTPoint a, CKYTPoint b) {
  *this = CKYTPoint(a, b);
  return S_OK;
}

HRESULT CKYTPoint::GetMidpoint(CKYTPoint other, CKYTPoint* out) const {
  *out = CKYTPoint(*this, other);
  return S_OK;
}

namespace {
// The distance formula of Distance, on coordinates read in place so that the
// searches do not copy every candidate.
inline double DistanceBetween(double x, double y, double z, double ox, double oy, double oz) {
  // Floating-point sums depend on their order, so regrouping the squares below can change the last
  // bits of a result. From (0, 0, 0) to (1, 2, 2) the sum is 4 + 4 + 1, giving 3.
  const double dx = ox - x;
  const double dy = oy - y;
  const double dz = oz - z;
  return std::sqrt(dz * dz + dy * dy + dx * dx);
}
}  // namespace

double CKYTPoint::Distance(CKYTPoint other) const {
  return DistanceBetween(m_x, m_y, m_z, other.m_x, other.m_y, other.m_z);
}

HRESULT CKYTPoint::GetDistance(CKYTPoint other, double* out) const {
  *out = Distance(other);
  return S_OK;
}

HRESULT CKYTPoint::GetDistanceToPlane(CKYTPlane plane, double* out) const {
  CKYTPoint foot;
  ProjectOntoPlane(plane, &foot);
  *out = Distance(foot);
  return S_OK;
}

HRESULT CKYTPoint::GetDistanceToPlane(CKYTPoint planePoint, CKYTVector planeNormal, double* out) const {
  return GetDistanceToPlane(CKYTPlane(planePoint, planeNormal), out);
}

double CKYTPoint::DistanceToPlane(CKYTPlane plane) const {
  double d;
  GetDistanceToPlane(plane, &d);
  return d;
}

HRESULT CKYTPoint::GetDistanceToLine(CKYTLine line, double* out) const {
  CKYTPoint foot;
  ProjectOntoLine(line, &foot);
  *out = Distance(foot);
  return S_OK;
}

double CKYTPoint::DistanceToLine(CKYTLine line) const {
  double d;
  GetDistanceToLine(line, &d);
  return d;
}

// Signed length of the offset to the other point, measured along the direction: negative when that
// point lies behind. From (1, 0, 0) to (4, 5, 0) along (2, 0, 0) it is 3; the sideways 5 drops
// out.
HRESULT CKYTPoint::GetDistanceAlong(CKYTPoint other, CKYTVector direction, double* out) const {
  if (FAILED(direction.Normalize())) return E_FAIL;
  double ui, uj, uk;
  direction.GetIJK(&ui, &uj, &uk);
  *out = (other.m_x - m_x) * ui + (other.m_y - m_y) * uj + (other.m_z - m_z) * uk;
  return S_OK;
}

HRESULT CKYTPoint::GetDistanceToPlaneAlong(CKYTPlane plane, CKYTVector direction, double* out) const {
  // Without a direction the line below would run towards the origin instead.
  CKYTVector unit;
  if (FAILED(direction.GetUnit(&unit))) return E_FAIL;
  const CKYTLine line(*this, direction);
  if (line.IsParallelToPlane(plane, AngleEps())) return E_FAIL;
  CKYTPoint hit;
  if (FAILED(line.IntersectPlane(plane, &hit))) return E_FAIL;
  // The hit may lie on either side, so a step of d forward settles the sign. From z = 5 to the
  // plane z = 0 along +Z, d is 5 and the step ends at z = 10, 10 away from the hit, so the result
  // is -5.
  const double d = Distance(hit);
  CKYTPoint ahead;
  Translate(d, direction, &ahead);
  *out = ahead.Distance(hit) > d ? -d : d;
  return S_OK;
}

// A later candidate must be closer by more than the epsilon, so among near ties the earliest index
// wins. Distances 5, 3, 3 select index 1.
HRESULT CKYTPoint::GetNearestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const {
  if (n < 1) return E_FAIL;
  const double eps = ZeroEps();
  int best = 0;
  double bestDistance = DistanceBetween(m_x, m_y, m_z, pts[0].m_x, pts[0].m_y, pts[0].m_z);
  for (int i = 1; i < n; ++i) {
    const double d = DistanceBetween(m_x, m_y, m_z, pts[i].m_x, pts[i].m_y, pts[i].m_z);
    if (d < bestDistance - eps) {
      best = i;
      bestDistance = d;
    }
  }
  *out = pts[best];
  return S_OK;
}

// Mirrors the nearest search: only a gain above the epsilon replaces the current best, so near
// ties keep the earlier point.
HRESULT CKYTPoint::GetFarthestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const {
  if (n < 1) return E_FAIL;
  const double eps = ZeroEps();
  int best = 0;
  double bestDistance = DistanceBetween(m_x, m_y, m_z, pts[0].m_x, pts[0].m_y, pts[0].m_z);
  for (int i = 1; i < n; ++i) {
    const double d = DistanceBetween(m_x, m_y, m_z, pts[i].m_x, pts[i].m_y, pts[i].m_z);
    if (d > bestDistance + eps) {
      best = i;
      bestDistance = d;
    }
  }
  *out = pts[best];
  return S_OK;
}

// The direction is reduced to a unit vector, so its length has no effect: 10 along (0, 0, 2) moves
// z by 10. A negative distance moves backwards.
HRESULT CKYTPoint::Translate(double distance, CKYTVector direction, CKYTPoint* out) const {
  CKYTVector u;
  if (FAILED(direction.GetUnit(&u))) return E_FAIL;
  double ui, uj, uk;
  u.GetIJK(&ui, &uj, &uk);
  *out = CKYTPoint(m_x + ui * distance, m_y + uj * distance, m_z + uk * distance);
  return S_OK;
}

HRESULT CKYTPoint::ProjectOntoLine(CKYTLine line, CKYTPoint* out) const {
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  const double eps = PointEps();
  // Measure from the end this point is not on.
  if (IsCoincident(a, eps)) {
    const CKYTPoint t = a;
    a = b;
    b = t;
    // Both ends lie within the point epsilon of this point, so they give no dependable direction
    // and the end itself serves as the foot.
    if (IsCoincident(a, eps)) {
      *out = a;
      return S_OK;
    }
  }
  CKYTVector u;
  CKYTVector(a, b).GetUnit(&u);
  // Distance along the line from a, not clamped to the segment. With a = (0, 0, 0), b = (10, 0, 0)
  // and this point (3, 4, 0), t is 3 and the foot (3, 0, 0).
  const double t = u.Dot(CKYTVector(a, *this));
  a.Translate(t, u, out);
  return S_OK;
}

HRESULT CKYTPoint::ProjectOntoPlane(CKYTPlane plane, CKYTPoint* out) const {
  double a, b, c, d;
  plane.GetCoefficients(&a, &b, &c, &d);
  // Dividing by the squared normal length allows coefficients of any scale. For 2z - 4 = 0 and z =
  // 5, k is 6 / 4 = 1.5 and the foot has z = 5 - 2 * 1.5 = 2.
  const double s = a * a + b * b + c * c;
  if (s < ZeroEps()) return E_FAIL;
  const double k = (a * m_x + c * m_z + b * m_y + d) / s;
  *out = CKYTPoint(m_x - a * k, m_y - b * k, m_z - c * k);
  return S_OK;
}

HRESULT CKYTPoint::IsCoincident(CKYTPoint other, bool* out) const {
  *out = IsCoincident(other, PointEps());
  return S_OK;
}
HRESULT CKYTPoint::IsCoincident(CKYTPoint other, double tol, bool* out) const {
  *out = IsCoincident(other, tol);
  return S_OK;
}
// The limit is inclusive, so a tolerance of 0 still accepts identical coordinates.
bool CKYTPoint::IsCoincident(CKYTPoint other, double tol) const { return Distance(other) <= tol; }

HRESULT CKYTPoint::IsOnLine(CKYTLine line, bool* out) const {
  *out = IsOnLine(line, PointEps());
  return S_OK;
}
HRESULT CKYTPoint::IsOnLine(CKYTLine line, double tol, bool* out) const {
  *out = IsOnLine(line, tol);
  return S_OK;
}
// The foot may fall beyond the two defining points, so the test covers the infinite line;
// IsBetweenLinePoints checks the extent.
bool CKYTPoint::IsOnLine(CKYTLine line, double tol) const {
  CKYTPoint foot;
  ProjectOntoLine(line, &foot);
  return IsCoincident(foot, tol);
}

HRESULT CKYTPoint::IsOnPlane(CKYTPlane plane, bool* out) const {
  *out = IsOnPlane(plane, PointEps());
  return S_OK;
}
HRESULT CKYTPoint::IsOnPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsOnPlane(plane, tol);
  return S_OK;
}
bool CKYTPoint::IsOnPlane(CKYTPlane plane, double tol) const {
  CKYTPoint foot;
  ProjectOntoPlane(plane, &foot);
  return IsCoincident(foot, tol);
}

// Tests only the position along the line; sideways distance is ignored. For points at x = 0 and x
// = 10 with tolerance 0.1, (10.05, 50, 0) passes. Both limits are exclusive, so a tolerance of 0
// rejects the end points themselves.
bool CKYTPoint::IsBetweenLinePoints(CKYTLine line, double tol) const {
  CKYTPoint p1, p2;
  line.GetPoints(&p1, &p2);
  const double length = p1.Distance(p2);
  CKYTVector u(p1, p2);
  u.Normalize();
  const double t = CKYTVector(p1, *this).Dot(u);
  return -tol < t && t < length + tol;
}

HRESULT CKYTPoint::Print(const char* label, int indent) const {
  std::cout << kyt_print::Indent(indent);
  if (label != nullptr)
    std::cout << label << " ( ";
  else
    std::cout << "CKYTPoint: ( ";
  std::cout << m_x << ", " << m_y << ", " << m_z << " )" << std::endl;
  return S_OK;
}
