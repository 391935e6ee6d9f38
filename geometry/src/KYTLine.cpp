/*
 * Represents an unbounded line by two points on it and derives its direction from them whenever
 * one is needed. The setters and constructors accept points, a direction, a plane's normal or a
 * circle's axis, and reduce each to such a pair. Intersections first refuse directions that have
 * no single answer, then work with projections and distances along the line. Relation tests
 * compare either the two points with the other object or the direction with its direction or
 * normal, and their HRESULT overloads forward to the bool ones.
 */
#include "geometry/KYTLine.h"

#include <cmath>
#include <iostream>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTPlane.h"

namespace {

// Constant defaults for this file; a method without a tolerance parameter has no other way to take
// one.
const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }
double PointEps() { return g_epsilons.GetPointEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

}  // namespace

// The second point is set one unit along dir, since the line keeps points and not a vector.
CKYTLine::CKYTLine(CKYTPoint p, CKYTVector dir) : m_first(p), m_second(p, 1.0, dir) {}

CKYTLine::CKYTLine(CKYTPoint p, CKYTPlane plane) : m_first(p), m_second(p, 1.0, CKYTVector(plane)) {}

// The line is the circle's axis: through its centre, along its normal.
CKYTLine::CKYTLine(CKYTArc arc) : m_first(arc), m_second(CKYTPoint(arc), 1.0, CKYTVector(arc)) {}

HRESULT CKYTLine::GetPoints(CKYTPoint* first, CKYTPoint* second) const {
  *first = m_first;
  *second = m_second;
  return S_OK;
}

HRESULT CKYTLine::GetFirstPoint(CKYTPoint* out) const {
  *out = m_first;
  return S_OK;
}

HRESULT CKYTLine::GetSecondPoint(CKYTPoint* out) const {
  *out = m_second;
  return S_OK;
}

HRESULT CKYTLine::SetPoints(CKYTPoint first, CKYTPoint second) {
  // Two points closer than the point tolerance give no reliable direction, so the old pair is
  // kept.
  if (first.IsCoincident(second, PointEps())) return E_FAIL;
  m_first = first;
  m_second = second;
  return S_OK;
}

HRESULT CKYTLine::SetPoints(double x1, double y1, double z1, double x2, double y2, double z2) {
  m_first.SetXYZ(x1, y1, z1);
  m_second.SetXYZ(x2, y2, z2);
  // The coordinates are stored before this test, so E_FAIL here reports on the pair the line now
  // holds.
  return m_first.IsCoincident(m_second, PointEps()) ? E_FAIL : S_OK;
}

HRESULT CKYTLine::SetFirstPoint(CKYTPoint p) {
  // The new point is tested against the one that stays. To move both ends, use SetPoints, as an
  // intermediate pair could be refused.
  if (p.IsCoincident(m_second, PointEps())) return E_FAIL;
  m_first = p;
  return S_OK;
}

HRESULT CKYTLine::SetSecondPoint(CKYTPoint p) {
  if (p.IsCoincident(m_first, PointEps())) return E_FAIL;
  m_second = p;
  return S_OK;
}

HRESULT CKYTLine::SetFromPointAndVector(CKYTPoint p, CKYTVector dir) {
  m_first = p;
  m_second = CKYTPoint(p, 1.0, dir);
  return S_OK;
}

HRESULT CKYTLine::SetFromPointAndPlane(CKYTPoint p, CKYTPlane plane) {
  return SetFromPointAndVector(p, CKYTVector(plane));
}

HRESULT CKYTLine::SetFromArc(CKYTArc arc) {
  arc.GetCentre(&m_first);
  // Starts from the centre just stored in m_first, so the two steps cannot be swapped.
  m_first.Translate(1.0, CKYTVector(arc), &m_second);
  return S_OK;
}

// Returns the point of pts closest to the line, or E_FAIL with out untouched when n < 1.
HRESULT CKYTLine::GetNearestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const {
  if (n < 1) return E_FAIL;
  const double eps = ZeroEps();
  int best = 0;
  double bestDistance = pts[0].DistanceToLine(*this);
  for (int i = 1; i < n; ++i) {
    const double d = pts[i].DistanceToLine(*this);
    // A later point must be closer by more than the zero tolerance, so among equals the first
    // wins: distances 2, 1.5, 1.5 select index 1.
    if (d < bestDistance - eps) {
      best = i;
      bestDistance = d;
    }
  }
  *out = pts[best];
  return S_OK;
}

HRESULT CKYTLine::GetFarthestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const {
  if (n < 1) return E_FAIL;
  const double eps = ZeroEps();
  int best = 0;
  double bestDistance = pts[0].DistanceToLine(*this);
  for (int i = 1; i < n; ++i) {
    const double d = pts[i].DistanceToLine(*this);
    // The mirror of GetNearestPoint: a later point must be farther by more than the tolerance, so
    // rounding noise does not displace an earlier one.
    if (d > bestDistance + eps) {
      best = i;
      bestDistance = d;
    }
  }
  *out = pts[best];
  return S_OK;
}

HRESULT CKYTLine::IntersectPlane(CKYTPlane plane, CKYTPoint* out) const {
  // A line nearly parallel to the plane would make the denominator below approach zero.
  if (IsParallelToPlane(plane, AngleEps())) return E_FAIL;
  const double length = m_first.Distance(m_second);
  double a, b, c, d;
  plane.GetCoefficients(&a, &b, &c, &d);
  double x1, y1, z1, x2, y2, z2;
  m_first.GetXYZ(&x1, &y1, &z1);
  m_second.GetXYZ(&x2, &y2, &z2);
  const double denominator = a * (x2 - x1) + b * (y2 - y1) + c * (z2 - z1);
  // t is the position on the line, 0 at m_first and 1 at m_second, and is not limited to that
  // span. From (0,0,0) to (0,0,2) with the plane z = 6, the coefficients 0, 0, 1, -6 give t = 6 /
  // 2 = 3.
  const double t = -(a * x1 + b * y1 + c * z1 + d) / denominator;
  // A degenerate normal would make the parameter infinite or undefined.
  if (!std::isfinite(t)) return E_FAIL;
  // t counts in lengths of the defining pair, so it is scaled to a distance: 3 times 2 gives 6 in
  // the example.
  return m_first.Translate(t * length, CKYTVector(m_first, m_second), out);
}

HRESULT CKYTLine::IntersectArc(CKYTArc arc, double tol, int* count, CKYTPoint pts[2]) const {
  const CKYTPlane circlePlane(arc);
  // A line along the circle's axis would project to a single point and leave no chord to measure.
  if (IsPerpendicularToPlane(circlePlane, AngleEps())) return E_FAIL;
  // The line need not lie in the circle's plane; the points returned belong to its projection
  // there.
  CKYTLine projected;
  if (FAILED(ProjectOntoPlane(circlePlane, &projected))) return E_FAIL;
  CKYTPoint centre;
  arc.GetCentre(&centre);
  double r;
  arc.GetRadius(&r);
  CKYTPoint foot;
  centre.ProjectOntoLine(projected, &foot);
  // h is the distance from the centre to the projected line, and comparing it with r decides the
  // count: outside, touching within tol, or cutting.
  const double h = centre.Distance(foot);
  if (h > r + tol) {
    *count = 0;
  } else if (h >= r - tol) {
    *count = 1;
    pts[0] = foot;
  } else {
    // Half the chord, from the right triangle of r and h: r = 5 and h = 3 give w = 4, so the
    // points lie 4 to either side of foot.
    const double w = std::sqrt(r * r - h * h);
    const CKYTVector along(projected);
    foot.Translate(w, along, &pts[0]);
    foot.Translate(-w, along, &pts[1]);
    *count = 2;
  }
  return S_OK;
}

// The result lies on this line. For lines that pass without meeting, it is the point of this line
// nearest to the other, so S_OK does not prove that they touch.
HRESULT CKYTLine::Intersect(CKYTLine other, CKYTPoint* out) const {
  if (IsParallel(other, AngleEps())) return E_FAIL;
  CKYTVector v1, v2, w;
  // A line without direction cannot be intersected.
  if (FAILED(v1.SetFromPoints(m_first, m_second)) || FAILED(v1.Normalize())) return E_FAIL;
  if (FAILED(v2.SetFromPoints(other.m_first, other.m_second)) || FAILED(v2.Normalize())) return E_FAIL;
  // w is perpendicular to both lines; moving the other line along w brings it into the plane q.
  if (FAILED(w.Cross(v1, v2)) || FAILED(w.Normalize())) return E_FAIL;
  // The plane through this line, parallel to the other.
  const CKYTPlane q(m_first, w);
  CKYTPoint r;
  if (FAILED(other.m_first.ProjectOntoPlane(q, &r))) return E_FAIL;
  CKYTVector u;
  // No vector means that r coincides with m_first, which is then itself the crossing.
  if (FAILED(u.SetFromPoints(m_first, r))) {
    *out = m_first;
    return S_OK;
  }
  CKYTVector t;
  if (FAILED(t.Cross(w, v1))) return E_FAIL;
  // t is perpendicular to this line within q, so s is how far to go from r along v2 until the
  // offset from this line is zero.
  const double s = -u.Dot(t) / v2.Dot(t);
  return r.Translate(s, v2, out);
}

HRESULT CKYTLine::ProjectOntoPlane(CKYTPlane plane, CKYTLine* out) const {
  // A perpendicular line would shrink to one point, which cannot define a line.
  if (IsPerpendicularToPlane(plane, AngleEps())) return E_FAIL;
  CKYTPoint a, b;
  // Both projections go to locals first, so a failure leaves out untouched and out may be this
  // same line.
  if (FAILED(m_first.ProjectOntoPlane(plane, &a)) || FAILED(m_second.ProjectOntoPlane(plane, &b))) return E_FAIL;
  out->m_first = a;
  out->m_second = b;
  return S_OK;
}

// Relation tests ------------------------------------------------------------

HRESULT CKYTLine::IsCoincident(CKYTLine other, bool* out) const {
  *out = IsCoincident(other, PointEps());
  return S_OK;
}
HRESULT CKYTLine::IsCoincident(CKYTLine other, double tol, bool* out) const {
  *out = IsCoincident(other, tol);
  return S_OK;
}
bool CKYTLine::IsCoincident(CKYTLine other, double tol) const {
  // Both defining points of this line must lie near the other. The tolerance holds at those points
  // and not along the whole line, which may drift away farther out.
  return m_first.DistanceToLine(other) <= tol && m_second.DistanceToLine(other) <= tol;
}

HRESULT CKYTLine::IsInPlane(CKYTPlane plane, bool* out) const {
  *out = IsInPlane(plane, PointEps());
  return S_OK;
}
HRESULT CKYTLine::IsInPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsInPlane(plane, tol);
  return S_OK;
}
bool CKYTLine::IsInPlane(CKYTPlane plane, double tol) const {
  return m_first.DistanceToPlane(plane) <= tol && m_second.DistanceToPlane(plane) <= tol;
}

HRESULT CKYTLine::IsParallel(CKYTLine other, bool* out) const {
  *out = IsParallel(other, AngleEps());
  return S_OK;
}
HRESULT CKYTLine::IsParallel(CKYTLine other, double tol, bool* out) const {
  *out = IsParallel(other, tol);
  return S_OK;
}
bool CKYTLine::IsParallel(CKYTLine other, double tol) const {
  return CKYTVector(*this).IsParallel(CKYTVector(other), tol);
}

HRESULT CKYTLine::IsPerpendicular(CKYTLine other, bool* out) const {
  *out = IsPerpendicular(other, AngleEps());
  return S_OK;
}
HRESULT CKYTLine::IsPerpendicular(CKYTLine other, double tol, bool* out) const {
  *out = IsPerpendicular(other, tol);
  return S_OK;
}
bool CKYTLine::IsPerpendicular(CKYTLine other, double tol) const {
  return CKYTVector(*this).IsPerpendicular(CKYTVector(other), tol);
}

HRESULT CKYTLine::IsParallelToPlane(CKYTPlane plane, bool* out) const {
  *out = IsParallelToPlane(plane, AngleEps());
  return S_OK;
}
HRESULT CKYTLine::IsParallelToPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsParallelToPlane(plane, tol);
  return S_OK;
}
bool CKYTLine::IsParallelToPlane(CKYTPlane plane, double tol) const {
  // The line runs along the plane when its direction is at right angles to the normal, hence the
  // opposite vector test.
  return CKYTVector(*this).IsPerpendicular(CKYTVector(plane), tol);
}

HRESULT CKYTLine::IsPerpendicularToPlane(CKYTPlane plane, bool* out) const {
  *out = IsPerpendicularToPlane(plane, AngleEps());
  return S_OK;
}
HRESULT CKYTLine::IsPerpendicularToPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsPerpendicularToPlane(plane, tol);
  return S_OK;
}
bool CKYTLine::IsPerpendicularToPlane(CKYTPlane plane, double tol) const {
  // Here the direction has to follow the normal, so the vector test is the parallel one.
  return CKYTVector(*this).IsParallel(CKYTVector(plane), tol);
}

HRESULT CKYTLine::Print(const char* label, int indent) const {
  double x1, y1, z1, x2, y2, z2;
  m_first.GetXYZ(&x1, &y1, &z1);
  m_second.GetXYZ(&x2, &y2, &z2);
  std::cout << kyt_print::Indent(indent);
  // A null label selects the class name as the heading.
  if (label != nullptr)
    std::cout << label << " ( ";
  else
    std::cout << "CKYTLine: ( ";
  std::cout << x1 << ", " << y1 << ", " << z1 << " ) (" << x2 << ", " << y2 << ", " << z2 << " )" << std::endl;
  return S_OK;
}
