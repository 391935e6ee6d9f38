/*
 * Represents a plane by one point on it and a normal, and converts between that form and points,
 * lines, circles and the coefficients of ax + by + cz + d = 0. Constructors cannot report input
 * that defines no plane, whereas the matching setters return an HRESULT. Intersecting two planes
 * yields a CKYTLine built from both normals, which GetIntersectionPoints turns into sample points.
 * Relation tests compare the normals, and those for identity also measure the distance from this
 * plane's point to the other plane.
 */
#include "geometry/KYTPlane.h"

#include <cmath>
#include <iostream>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTRefFrame.h"

namespace {

// Default tolerances, constant and local to this file.
const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }
double PointEps() { return g_epsilons.GetPointEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

// The plane point on the first axis whose coefficient exceeds the zero
// epsilon; false when none does.
bool PointFromCoefficients(double a, double b, double c, double d, CKYTPoint* out) {
  // The zero tolerance keeps the division away from tiny coefficients. With 2x - 6 = 0, a = 2 and
  // d = -6 give (3, 0, 0).
  const double eps = ZeroEps();
  if (std::fabs(a) > eps) {
    *out = CKYTPoint(-d / a, 0, 0);
  } else if (std::fabs(b) > eps) {
    *out = CKYTPoint(0, -d / b, 0);
  } else if (std::fabs(c) > eps) {
    *out = CKYTPoint(0, 0, -d / c);
  } else {
    return false;
  }
  return true;
}

}  // namespace

CKYTPlane::CKYTPlane(const double point[3], const double normal[3]) : m_point(point) { m_normal.SetIJK(normal); }

CKYTPlane::CKYTPlane(CKYTPoint p1, CKYTPoint p2, CKYTPoint p3) : m_point(p1) {
  // The normal is perpendicular to both edges from p1; swapping p2 and p3 turns it round.
  m_normal.Cross(CKYTVector(p1, p2), CKYTVector(p1, p3));
}

CKYTPlane::CKYTPlane(double a, double b, double c, double d) {
  m_normal.SetIJK(a, b, c);
  // The result is dropped: with all three coefficients near zero, the point keeps its default.
  PointFromCoefficients(a, b, c, d, &m_point);
}

CKYTPlane::CKYTPlane(CKYTPoint point, CKYTLine line) : m_point(point) {
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  // The edges run from the point to the line's two points, so a point on the line itself spans no
  // plane.
  m_normal.Cross(CKYTVector(point, a), CKYTVector(point, b));
}

CKYTPlane::CKYTPlane(CKYTLine line1, CKYTLine line2) {
  CKYTPoint a1, b1, a2, b2;
  line1.GetPoints(&a1, &b1);
  line2.GetPoints(&a2, &b2);
  // The second direction must lead away from a1. When the lines share their first point, b2 of the
  // second line takes its place.
  const CKYTPoint p2 = a1.IsCoincident(a2, PointEps()) ? b2 : a2;
  m_normal.Cross(CKYTVector(a1, b1), CKYTVector(a1, p2));  // refused: the normal stays
  m_point = a1;
}

CKYTPlane::CKYTPlane(CKYTArc arc) {
  arc.GetCentre(&m_point);
  arc.GetNormal(&m_normal);
}

HRESULT CKYTPlane::GetPoint(CKYTPoint* out) const {
  *out = m_point;
  return S_OK;
}

HRESULT CKYTPlane::GetNormal(CKYTVector* out) const {
  *out = m_normal;
  return S_OK;
}

HRESULT CKYTPlane::GetPointAndNormal(CKYTPoint* point, CKYTVector* normal) const {
  *point = m_point;
  *normal = m_normal;
  return S_OK;
}

HRESULT CKYTPlane::GetCoefficients(double* a, double* b, double* c, double* d) const {
  double x, y, z, i, j, k;
  m_point.GetXYZ(&x, &y, &z);
  m_normal.GetIJK(&i, &j, &k);
  *a = i;
  *b = j;
  *c = k;
  *d = -(x * i + y * j + z * k);
  return S_OK;
}

HRESULT CKYTPlane::GetThreePoints(CKYTPoint* p1, CKYTPoint* p2, CKYTPoint* p3) const {
  CKYTRefFrame frame;
  frame.SetFromZAxis(m_normal);  // a refused normal leaves the identity axes
  CKYTVector x, y;
  frame.GetXAxis(&x);
  frame.GetYAxis(&y);
  *p1 = m_point;
  // The second and third points lie 10 units from m_point along two frame axes, far enough apart
  // to pass the point tolerance.
  m_point.Translate(10.0, x, p2);
  m_point.Translate(10.0, y, p3);
  return S_OK;
}

HRESULT CKYTPlane::GetReversed(CKYTPlane* out) const {
  CKYTVector reversed;
  // The point stays and the normal turns, so the same surface faces the other way.
  m_normal.GetReversed(&reversed);
  *out = CKYTPlane(m_point, reversed);
  return S_OK;
}

double CKYTPlane::Angle(CKYTPlane other) const { return m_normal.Angle(other.m_normal); }

HRESULT CKYTPlane::GetAngle(CKYTPlane other, double* out) const {
  *out = Angle(other);
  return S_OK;
}

// The line's direction is perpendicular to both normals; its start is found by walking from
// m_point inside this plane until the other plane is reached.
HRESULT CKYTPlane::Intersect(CKYTPlane other, CKYTLine* out) const {
  if (IsParallel(other, AngleEps())) return E_FAIL;
  const CKYTVector& n1 = m_normal;
  const CKYTVector& n2 = other.m_normal;
  CKYTVector u, w;
  // Only a degenerate normal can refuse these (parallel planes left above).
  if (FAILED(u.Cross(n1, n2)) || FAILED(u.Normalize())) return E_FAIL;
  // w lies in this plane at right angles to the common line, the shortest way to it. It is
  // normalized so that t below is a distance.
  if (FAILED(w.Cross(n1, u)) || FAILED(w.Normalize())) return E_FAIL;
  CKYTVector v;
  // No vector means that both planes are held by the same point, which therefore already lies on
  // the common line.
  if (FAILED(v.SetFromPoints(m_point, other.m_point))) return out->SetFromPointAndVector(m_point, u);
  // For z = 0 through the origin and x = 3 held by (3, 0, 0), w is (-1, 0, 0) and v is (3, 0, 0),
  // so t = -3 and x becomes (3, 0, 0).
  const double t = v.Dot(n2) / w.Dot(n2);
  CKYTPoint x;
  m_point.Translate(t, w, &x);
  return out->SetFromPointAndVector(x, u);
}

HRESULT CKYTPlane::GetIntersectionPoints(CKYTPlane other, int* count, CKYTPoint points[3]) const {
  // Tested before parallelism, because identical planes are parallel too and would otherwise be
  // reported as 0. A count of 3 means three points spanning the shared plane, 2 means two points
  // on the common line.
  if (IsIdentical(other, AngleEps(), PointEps())) {
    *count = 3;
    return GetThreePoints(&points[0], &points[1], &points[2]);
  }
  CKYTLine line;
  if (IsParallel(other, AngleEps()) || FAILED(Intersect(other, &line))) {
    *count = 0;
    return S_OK;
  }
  *count = 2;
  return line.GetPoints(&points[0], &points[1]);
}

HRESULT CKYTPlane::Set(CKYTPoint point, CKYTVector normal) {
  m_point = point;
  m_normal = normal;
  return S_OK;
}

HRESULT CKYTPlane::Set(const double point[3], const double normal[3]) {
  m_point.SetXYZ(point);
  return m_normal.SetIJK(normal);
}

HRESULT CKYTPlane::SetPoint(CKYTPoint point) {
  m_point = point;
  return S_OK;
}

HRESULT CKYTPlane::SetNormal(CKYTVector normal) {
  m_normal = normal;
  return S_OK;
}

HRESULT CKYTPlane::SetFromArc(CKYTArc arc) {
  *this = CKYTPlane(arc);
  return S_OK;
}

HRESULT CKYTPlane::SetFromPoints(CKYTPoint a, CKYTPoint b, CKYTPoint c) {
  // The point is stored before the edges are checked, so a refused edge leaves the old normal with
  // the new point.
  m_point = a;
  CKYTVector v1, v2;
  if (FAILED(v1.SetFromPoints(a, b))) return E_FAIL;
  if (FAILED(v2.SetFromPoints(a, c))) return E_FAIL;
  return m_normal.Cross(v1, v2);
}

HRESULT CKYTPlane::SetFromCoefficients(double a, double b, double c, double d) {
  // Normal and point are worked out in locals and stored together at the end, so E_FAIL leaves the
  // plane unchanged.
  CKYTVector normal = m_normal;
  if (FAILED(normal.SetIJK(a, b, c))) return E_FAIL;
  CKYTPoint point;
  if (!PointFromCoefficients(a, b, c, d, &point)) return E_FAIL;
  m_normal = normal;
  m_point = point;
  return S_OK;
}

HRESULT CKYTPlane::SetFromLineAndPoint(CKYTPoint point, CKYTLine line) {
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  CKYTVector normal;
  // Fails when the point and the line span no plane; nothing has been stored by then.
  if (FAILED(normal.Cross(CKYTVector(point, a), CKYTVector(point, b)))) return E_FAIL;
  m_normal = normal;
  m_point = point;
  return S_OK;
}

HRESULT CKYTPlane::SetFromParallelLines(CKYTLine line1, CKYTLine line2) {
  // Refusing other directions here is what separates this setter from the two-line constructor,
  // which makes no such test.
  if (!line1.IsParallel(line2, AngleEps())) return E_FAIL;
  // As the two-line constructor, except that a refused normal keeps the old
  // one rather than (0, 0, 1).
  CKYTPoint a1, b1, a2, b2;
  line1.GetPoints(&a1, &b1);
  line2.GetPoints(&a2, &b2);
  const CKYTPoint p2 = a1.IsCoincident(a2, PointEps()) ? b2 : a2;
  m_normal.Cross(CKYTVector(a1, b1), CKYTVector(a1, p2));
  m_point = a1;
  return S_OK;
}

// Relation tests ------------------------------------------------------------

HRESULT CKYTPlane::IsParallel(CKYTPlane other, bool* out) const {
  *out = IsParallel(other, AngleEps());
  return S_OK;
}
HRESULT CKYTPlane::IsParallel(CKYTPlane other, double tol, bool* out) const {
  *out = IsParallel(other, tol);
  return S_OK;
}
bool CKYTPlane::IsParallel(CKYTPlane other, double tol) const {
  return m_normal.IsParallel(other.m_normal, tol);
}

HRESULT CKYTPlane::IsPerpendicular(CKYTPlane other, bool* out) const {
  *out = IsPerpendicular(other, AngleEps());
  return S_OK;
}
HRESULT CKYTPlane::IsPerpendicular(CKYTPlane other, double tol, bool* out) const {
  *out = IsPerpendicular(other, tol);
  return S_OK;
}
bool CKYTPlane::IsPerpendicular(CKYTPlane other, double tol) const {
  return m_normal.IsPerpendicular(other.m_normal, tol);
}

HRESULT CKYTPlane::IsIdentical(CKYTPlane other, bool* out) const {
  *out = IsIdentical(other, AngleEps(), PointEps());
  return S_OK;
}
bool CKYTPlane::IsIdentical(CKYTPlane other, double angleTol, double distanceTol) const {
  // The normals must also point the same way, so a plane and its reversed copy are not identical.
  return Angle(other) <= angleTol && m_point.DistanceToPlane(other) <= distanceTol;
}

HRESULT CKYTPlane::IsCoincident(CKYTPlane other, bool* out) const {
  *out = IsCoincident(other, AngleEps(), PointEps());
  return S_OK;
}
bool CKYTPlane::IsCoincident(CKYTPlane other, double angleTol, double distanceTol) const {
  const double a = Angle(other);
  // Accepts opposite normals as well: with a tolerance of 0.1, angles up to 0.1 or from 179.9
  // degrees pass, so the facing side does not matter.
  return (a <= angleTol || a >= 180.0 - angleTol) && m_point.DistanceToPlane(other) <= distanceTol;
}

HRESULT CKYTPlane::Print(int indent) const {
  double x, y, z, i, j, k;
  m_point.GetXYZ(&x, &y, &z);
  m_normal.GetIJK(&i, &j, &k);
  std::cout << kyt_print::Indent(indent) << "CKYTPlane: ( " << x << ", " << y << ", " << z << " ) (" << i << "i, "
            << j << "j, " << k << "k )" << std::endl;
  return S_OK;
}
