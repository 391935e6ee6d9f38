/*
 * Builds, edits, compares and intersects full circles in space, each described by a centre, a
 * radius and a normal. Setters report a refused value through their HRESULT, which the
 * constructors cannot do. The relation tests leave the work to a bool overload with explicit
 * tolerances; the HRESULT overloads pass it the default or the caller's tolerance. Cutting with a
 * plane goes through CKYTPlane for the common line and CKYTLine for the points, while two circles
 * are solved here from a triangle of radii and centre distance.
 */
#include "geometry/KYTArc.h"

#include <cmath>
#include <iostream>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTRefFrame.h"

namespace {

// Tolerances at their built-in defaults. The object is const and local to this file, so setters
// called on another CKYTEpsilons do not change the tests here.
const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }
double PointEps() { return g_epsilons.GetPointEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

}  // namespace

// A negative radius is stored as its absolute value, so -5 becomes 5, whereas Set and SetRadius
// refuse it.
CKYTArc::CKYTArc(CKYTPoint centre, double radius, CKYTVector normal)
    : m_centre(centre), m_radius(std::fabs(radius)), m_normal(normal) {}

CKYTArc::CKYTArc(const double centre[3], double radius, const double normal[3])
    : m_centre(centre), m_radius(std::fabs(radius)) {
  m_normal.SetIJK(normal);
}

CKYTArc::CKYTArc(double x, double y, double z, double radius, double i, double j, double k)
    : m_centre(x, y, z), m_radius(std::fabs(radius)) {
  m_normal.SetIJK(i, j, k);
}

// Takes a and b as the ends of a diameter, without the coincidence test that SetFromDiameterPoints
// makes.
CKYTArc::CKYTArc(CKYTPoint a, CKYTPoint b, CKYTVector normal) : m_centre(a, b), m_normal(normal) {
  m_radius = m_centre.Distance(a);
}

// The result is dropped: points that SetFromThreePoints refuses leave the members at their
// defaults.
CKYTArc::CKYTArc(CKYTPoint a, CKYTPoint b, CKYTPoint c) { SetFromThreePoints(a, b, c); }

HRESULT CKYTArc::GetCentre(CKYTPoint* out) const {
  *out = m_centre;
  return S_OK;
}

HRESULT CKYTArc::GetRadius(double* out) const {
  *out = m_radius;
  return S_OK;
}

HRESULT CKYTArc::GetDiameter(double* out) const {
  *out = m_radius + m_radius;
  return S_OK;
}

HRESULT CKYTArc::GetNormal(CKYTVector* out) const {
  *out = m_normal;
  return S_OK;
}

HRESULT CKYTArc::Set(CKYTPoint centre, double radius, CKYTVector normal) {
  m_centre = centre;
  if (radius < ZeroEps()) return E_FAIL;
  m_radius = radius;
  m_normal = normal;
  return S_OK;
}

HRESULT CKYTArc::Set(const double centre[3], double radius, const double normal[3]) {
  m_centre.SetXYZ(centre);
  if (radius < ZeroEps()) return E_FAIL;
  m_radius = radius;
  return m_normal.SetIJK(normal);
}

HRESULT CKYTArc::SetCentre(CKYTPoint centre) {
  m_centre = centre;
  return S_OK;
}

HRESULT CKYTArc::SetRadius(double radius) {
  if (radius < ZeroEps()) return E_FAIL;
  m_radius = radius;
  return S_OK;
}

HRESULT CKYTArc::SetDiameter(double diameter) {
  if (diameter < ZeroEps()) return E_FAIL;
  m_radius = diameter * 0.5;
  return S_OK;
}

HRESULT CKYTArc::SetNormal(CKYTVector normal) {
  m_normal = normal;
  return S_OK;
}

HRESULT CKYTArc::SetFromDiameterPoints(CKYTPoint a, CKYTPoint b, CKYTVector normal) {
  if (a.IsCoincident(b, PointEps())) return E_FAIL;
  m_centre = CKYTPoint(a, b);
  m_radius = m_centre.Distance(a);
  m_normal = normal;
  return S_OK;
}

// Finds the centre where the perpendicular bisectors of chords a-b and a-c cross. For (0,0,0),
// (6,0,0) and (0,8,0) the bisectors are x = 3 and y = 4, giving centre (3,4,0) and radius 5. The
// members are written after the last check, so E_FAIL leaves the arc unchanged.
HRESULT CKYTArc::SetFromThreePoints(CKYTPoint a, CKYTPoint b, CKYTPoint c) {
  const double pointEps = PointEps();
  // The pairs are tested first because the line through a and b in the next test needs two
  // distinct points.
  if (a.IsCoincident(b, pointEps) || a.IsCoincident(c, pointEps) || b.IsCoincident(c, pointEps)) return E_FAIL;
  if (c.IsOnLine(CKYTLine(a, b), pointEps)) return E_FAIL;

  // Work in a frame with the circle in its XY plane.
  CKYTRefFrame frame;
  frame.SetAxes(CKYTVector(a, b), CKYTVector(a, c));
  CKYTPoint la, lb, lc;
  frame.PointToLocal(a, &la);
  frame.PointToLocal(b, &lb);
  frame.PointToLocal(c, &lc);
  const CKYTPoint m1(la, lb);
  const CKYTPoint m2(la, lc);
  const CKYTVector d1(la, lb);
  const CKYTVector d2(la, lc);
  CKYTVector n;
  n.Cross(d1, d2);

  // The perpendicular bisector of each chord.
  auto bisector = [&n](CKYTPoint mid, CKYTVector chord) {
    CKYTRefFrame chordFrame;
    chordFrame.SetAxesSwapped(n, chord);
    CKYTVector y;
    chordFrame.GetYAxis(&y);
    return CKYTLine(mid, y);
  };
  const CKYTLine b1 = bisector(m1, d1);
  const CKYTLine b2 = bisector(m2, d2);
  // The bisectors meet at the same angle as the chords, so points almost in line that passed the
  // distance test are still refused here.
  if (b1.IsParallel(b2, AngleEps())) return E_FAIL;
  CKYTPoint localCentre;
  if (FAILED(b1.Intersect(b2, &localCentre))) return E_FAIL;
  CKYTPoint centre;
  if (FAILED(frame.PointToGlobal(localCentre, &centre))) return E_FAIL;

  m_centre = centre;
  // The centre is global again, so it is measured against a and not against la.
  m_radius = centre.Distance(a);
  frame.GetZAxis(&m_normal);
  return S_OK;
}

// Relation tests ------------------------------------------------------------

HRESULT CKYTArc::IsCoincident(CKYTArc other, bool* out) const {
  *out = IsCoincident(other, PointEps(), AngleEps());
  return S_OK;
}
// The normals must point the same way: a circle with the reversed normal does not match, although
// it covers the same points.
bool CKYTArc::IsCoincident(CKYTArc other, double pointTol, double angleTol) const {
  return m_centre.Distance(other.m_centre) <= pointTol && std::fabs(m_radius - other.m_radius) <= pointTol &&
         m_normal.Angle(other.m_normal) <= angleTol;
}

HRESULT CKYTArc::IsParallel(CKYTArc other, bool* out) const {
  *out = IsParallel(other, AngleEps());
  return S_OK;
}
HRESULT CKYTArc::IsParallel(CKYTArc other, double tol, bool* out) const {
  *out = IsParallel(other, tol);
  return S_OK;
}
bool CKYTArc::IsParallel(CKYTArc other, double tol) const {
  return m_normal.IsParallel(other.m_normal, tol);
}

HRESULT CKYTArc::IsParallelToPlane(CKYTPlane plane, bool* out) const {
  *out = IsParallelToPlane(plane, AngleEps());
  return S_OK;
}
HRESULT CKYTArc::IsParallelToPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsParallelToPlane(plane, tol);
  return S_OK;
}
bool CKYTArc::IsParallelToPlane(CKYTPlane plane, double tol) const {
  return m_normal.IsParallel(CKYTVector(plane), tol);
}

// Intersections -------------------------------------------------------------

HRESULT CKYTArc::IntersectArc(CKYTArc other, double tol, int* count, CKYTPoint points[2]) const {
  // On S_OK, count is the number of points, or 3 when both are the same circle; points is then
  // left unwritten.
  if (!IsParallel(other, AngleEps())) return E_FAIL;
  // The other circle is taken into this circle's plane.
  CKYTPoint c2;
  if (FAILED(other.m_centre.ProjectOntoPlane(CKYTPlane(*this), &c2))) return E_FAIL;
  const CKYTPoint& c1 = m_centre;
  const double r1 = m_radius;
  const double r2 = other.m_radius;
  const double d = c1.Distance(c2);

  // Concentric circles are settled first, because the steps below need a direction from c1 to c2
  // and divide by d.
  if (d <= tol) {
    *count = std::fabs(r1 - r2) <= tol ? 3 : 0;
    return S_OK;
  }
  if (std::fabs(d - r1 - r2) <= tol) {
    *count = 1;
    c1.Translate(r1, CKYTVector(c1, c2), &points[0]);
    return S_OK;
  }
  // The circles lie apart or one lies inside the other. Past this test, a triangle with sides r1,
  // r2 and d exists.
  if (d > r1 + r2 || d + r1 < r2 || r2 + d < r1) {
    *count = 0;
    return S_OK;
  }
  CKYTVector v(c1, c2);
  v.Normalize();
  CKYTVector w;
  w.Cross(m_normal, v);
  // a is the distance from c1 along v to the common chord, h half the chord's length. With r1 = r2
  // = 5 and d = 6, a = 36 / 12 = 3 and h = 4.
  const double a = (r1 * r1 + d * d - r2 * r2) / (2.0 * d);
  // Near tangency, rounding can turn the difference slightly negative; fabs keeps sqrt from
  // returning NaN.
  const double h = std::sqrt(std::fabs(r1 * r1 - a * a));
  CKYTPoint base;
  c1.Translate(a, v, &base);
  base.Translate(h, w, &points[0]);
  base.Translate(-h, w, &points[1]);
  *count = 2;
  return S_OK;
}

HRESULT CKYTArc::IntersectPlane(CKYTPlane plane, double tol, int* count, CKYTPoint points[2]) const {
  const CKYTPlane own(*this);
  // Parallel planes share no single line, so the centre decides: 3 means that the circle lies in
  // the plane, 0 that it misses it.
  if (own.IsParallel(plane, AngleEps())) {
    *count = m_centre.IsOnPlane(plane, PointEps()) ? 3 : 0;
    return S_OK;
  }
  CKYTLine line;
  if (FAILED(plane.Intersect(own, &line)) || FAILED(line.IntersectArc(*this, tol, count, points))) *count = 0;
  return S_OK;
}

HRESULT CKYTArc::Print(int indent) const {
  double x, y, z, i, j, k;
  m_centre.GetXYZ(&x, &y, &z);
  m_normal.GetIJK(&i, &j, &k);
  std::cout << kyt_print::Indent(indent) << "CKYTArc: ( " << x << ", " << y << ", " << z << " ) (" << i << "i, " << j
            << "j, " << k << "k ) Rad " << m_radius << std::endl;
  return S_OK;
}
