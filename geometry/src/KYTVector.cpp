/*
 * Does the arithmetic of 3D directions: differences, products, angles in degrees, projection,
 * rotation and tolerance tests. Operations that can have no answer report it through HRESULT,
 * mostly when a vector is too short for the zero epsilon. The relation tests all go through Angle,
 * which turns such a failure into NaN, so they answer false. Projection and rotation treat the
 * vector as a point seen from the global origin and let the plane and frame classes do the
 * geometry.
 */
#include "geometry/KYTVector.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTArc.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"

namespace {

const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }
double AngleEps() { return g_epsilons.GetAngleEpsilon(); }

constexpr double kPi = 3.141592653589793;
// |v|^2 this close to 1 counts as unit already.
constexpr double kUnitSquaredSlack = 1e-12;

}  // namespace

// Stores the plain difference and accepts coinciding points; SetFromPoints adds the zero test.
CKYTVector::CKYTVector(CKYTPoint from, CKYTPoint to) {
  double fx, fy, fz, tx, ty, tz;
  from.GetXYZ(&fx, &fy, &fz);
  to.GetXYZ(&tx, &ty, &tz);
  m_i = tx - fx;
  m_j = ty - fy;
  m_k = tz - fz;
}

CKYTVector::CKYTVector(CKYTLine line) {
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  *this = CKYTVector(a, b);
}

CKYTVector::CKYTVector(CKYTPlane plane) { plane.GetNormal(this); }

CKYTVector::CKYTVector(CKYTArc arc) { arc.GetNormal(this); }

CKYTVector::CKYTVector(CKYTRefFrame frame) { frame.GetZAxis(this); }

CKYTVector::CKYTVector(CKYTVector a, CKYTVector b) { Cross(a, b); }

HRESULT CKYTVector::GetIJK(double* i, double* j, double* k) const {
  *i = m_i;
  *j = m_j;
  *k = m_k;
  return S_OK;
}

HRESULT CKYTVector::GetIJK(double ijk[3]) const { return GetIJK(&ijk[0], &ijk[1], &ijk[2]); }

HRESULT CKYTVector::SetIJK(double i, double j, double k) {
  // A triple lying wholly within eps is refused and the old components stay in place.
  const double eps = ZeroEps();
  // The first component outside [-eps, eps] accepts the whole triple.
  for (double c : {i, j, k}) {
    if (c > eps || c < -eps) {
      m_i = i;
      m_j = j;
      m_k = k;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CKYTVector::SetIJK(const double ijk[3]) { return SetIJK(ijk[0], ijk[1], ijk[2]); }

HRESULT CKYTVector::SetFromPoints(CKYTPoint from, CKYTPoint to) {
  *this = CKYTVector(from, to);
  const double eps = ZeroEps();
  // Strict here, unlike SetIJK: a component of exactly eps passes.
  if (std::fabs(m_i) < eps && std::fabs(m_j) < eps && std::fabs(m_k) < eps) return E_FAIL;
  return S_OK;
}

HRESULT CKYTVector::SetFromLine(CKYTLine line) {
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  SetFromPoints(a, b);
  return S_OK;
}

HRESULT CKYTVector::SetFromArc(CKYTArc arc) {
  arc.GetNormal(this);
  return S_OK;
}

HRESULT CKYTVector::Cross(CKYTVector a, CKYTVector b) {
  // Goes through SetIJK, so parallel inputs fail and leave this vector as it was. The product
  // shrinks with both lengths, so very short inputs can fail even at right angles.
  return SetIJK(a.m_j * b.m_k - a.m_k * b.m_j, a.m_k * b.m_i - a.m_i * b.m_k, a.m_i * b.m_j - a.m_j * b.m_i);
}

HRESULT CKYTVector::GetDot(CKYTVector other, double* out) const {
  *out = Dot(other);
  return S_OK;
}

double CKYTVector::Dot(CKYTVector other) const { return m_i * other.m_i + m_j * other.m_j + m_k * other.m_k; }

HRESULT CKYTVector::GetLength(double* out) const {
  *out = Length();
  return S_OK;
}

double CKYTVector::Length() const { return std::sqrt(m_i * m_i + m_j * m_j + m_k * m_k); }

HRESULT CKYTVector::Normalize() {
  const double s = m_i * m_i + m_j * m_j + m_k * m_k;
  // Skipping a vector that is already unit keeps its bits unchanged when it is normalized again.
  if (-kUnitSquaredSlack <= s - 1.0 && s - 1.0 <= kUnitSquaredSlack) return S_OK;
  const double len = std::sqrt(s);
  if (len < ZeroEps()) return E_FAIL;
  // For (3, 4, 0), s is 25 and f is 0.2, which gives (0.6, 0.8, 0).
  const double f = 1.0 / len;
  m_i *= f;
  m_j *= f;
  m_k *= f;
  return S_OK;
}

// When the vector is too short, out still receives the unscaled copy along with the E_FAIL.
HRESULT CKYTVector::GetUnit(CKYTVector* out) const {
  *out = *this;
  return out->Normalize();
}

HRESULT CKYTVector::GetReversed(CKYTVector* out) const {
  *out = CKYTVector(-m_i, -m_j, -m_k);
  return S_OK;
}

HRESULT CKYTVector::Reverse() {
  m_i = -m_i;
  m_j = -m_j;
  m_k = -m_k;
  return S_OK;
}

HRESULT CKYTVector::GetAngle(CKYTVector other, double* deg) const {
  const double d = Dot(other);
  const double l = Length() * other.Length();
  // The product of the lengths is tested, not each length, and deg is left unwritten on failure.
  if (l < ZeroEps()) return E_FAIL;
  double c = d / l;
  // Rounding can push the cosine of nearly parallel vectors just past 1 or -1, where acos would
  // return NaN.
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  *deg = std::acos(c) * (180.0 / kPi);
  return S_OK;
}

double CKYTVector::Angle(CKYTVector other) const {
  // Stays NaN when GetAngle fails. Comparisons such as <= and >= with NaN are false, so a zero
  // vector is neither parallel nor perpendicular to anything.
  double deg = std::numeric_limits<double>::quiet_NaN();
  GetAngle(other, &deg);
  return deg;
}

HRESULT CKYTVector::GetProjectedAngle(CKYTVector other, CKYTVector normal, double* deg) const {
  const CKYTPlane plane(CKYTPoint(0, 0, 0), normal);
  CKYTVector a, b;
  if (FAILED(ProjectOntoPlane(plane, &a))) return E_FAIL;
  if (FAILED(other.ProjectOntoPlane(plane, &b))) return E_FAIL;
  return a.GetAngle(b, deg);
}

HRESULT CKYTVector::GetSignedProjectedAngle(CKYTVector other, CKYTVector normal, double* deg) const {
  const CKYTPlane plane(CKYTPoint(0, 0, 0), normal);
  CKYTVector a, b;
  if (FAILED(ProjectOntoPlane(plane, &a))) return E_FAIL;
  if (FAILED(other.ProjectOntoPlane(plane, &b))) return E_FAIL;
  double angle;
  if (FAILED(a.GetAngle(b, &angle))) return E_FAIL;
  const double eps = ZeroEps();
  // Near 0 and 180 degrees the cross product nearly vanishes and its direction means nothing, so
  // the angle keeps its plus sign: a half turn is 180, not -180.
  if (!(std::fabs(angle) < eps || angle > 180.0 - eps)) {
    CKYTVector c;
    // Positive means turning from this vector to the other counterclockwise as seen from the tip
    // of normal. With normal z, from x to y is 90 and from y to x is -90.
    if (SUCCEEDED(c.Cross(a, b)) && normal.Angle(c) > 90.0) angle = -angle;
  }
  *deg = angle;
  return S_OK;
}

HRESULT CKYTVector::ProjectOntoPlane(CKYTPlane plane, CKYTVector* out) const {
  CKYTVector n;
  plane.GetNormal(&n);
  // Along the normal nothing would be left after projection, so there is no direction to return.
  if (IsParallel(n, AngleEps())) return E_FAIL;
  CKYTPoint projected;
  // A direction has no location, so the plane is moved to the origin and only its normal counts.
  // With normal z, (1, 2, 3) becomes (1, 2, 0), which is not normalized.
  if (FAILED(CKYTPoint(m_i, m_j, m_k).ProjectOntoPlane(CKYTPlane(CKYTPoint(0, 0, 0), n), &projected)))
    return E_FAIL;
  double x, y, z;
  projected.GetXYZ(&x, &y, &z);
  *out = CKYTVector(x, y, z);
  return S_OK;
}

HRESULT CKYTVector::Rotate(CKYTVector axis, double deg, CKYTVector* out) const {
  *out = *this;
  // Turning a vector about its own direction changes nothing, and the pair could not span a frame
  // either.
  if (IsParallel(axis, AngleEps())) return S_OK;
  CKYTRefFrame frame;
  // A zero axis or vector gives no frame: the copy stands.
  if (FAILED(frame.SetAxesSwapped(axis, *this))) return S_OK;
  CKYTPoint local;
  frame.PointToLocal(CKYTPoint(m_i, m_j, m_k), &local);
  double x, y, z;
  local.GetXYZ(&x, &y, &z);
  // The frame's x axis points to the vector's side of the axis, so the vector starts at angle 0,
  // and its distance r from the axis and height z are all the turn needs. Local (1, 0, 2) turned
  // by 90 degrees becomes (0, 1, 2).
  const double r = std::sqrt(y * y + x * x);
  const double theta = kPi * (1.0 / 180.0) * deg;
  CKYTPoint global;
  if (FAILED(frame.PointToGlobal(CKYTPoint(r * std::cos(theta), r * std::sin(theta), z), &global))) return S_OK;
  global.GetXYZ(&x, &y, &z);
  *out = CKYTVector(x, y, z);
  return S_OK;
}

HRESULT CKYTVector::GetExtremePoint(int n, const CKYTPoint pts[], CKYTPoint* out) const {
  if (n < 1) return E_FAIL;
  CKYTRefFrame frame;
  frame.SetFromZAxis(*this);  // a zero direction stays in Z: every measure 0
  // The measure is the height along this direction. The frame's origin shifts every height alike,
  // so it does not affect which point wins.
  auto measure = [&frame](const CKYTPoint& p) {
    CKYTPoint local;
    frame.PointToLocal(p, &local);
    double z;
    local.GetZ(&z);
    return z;
  };
  const double eps = ZeroEps();
  int best = 0;
  double bestMeasure = measure(pts[0]);
  for (int i = 1; i < n; ++i) {
    const double m = measure(pts[i]);
    // A later point must win by more than eps, so among near ties the earlier one stays, and the
    // result can lie up to eps below the true maximum.
    if (m > bestMeasure + eps) {
      best = i;
      bestMeasure = m;
    }
  }
  *out = pts[best];
  return S_OK;
}

// Relation tests ------------------------------------------------------------

HRESULT CKYTVector::IsCodirectional(CKYTVector other, bool* out) const {
  *out = IsCodirectional(other, AngleEps());
  return S_OK;
}
HRESULT CKYTVector::IsCodirectional(CKYTVector other, double tol, bool* out) const {
  *out = IsCodirectional(other, tol);
  return S_OK;
}
// The tolerance is in degrees and inclusive, and opposite directions fail, unlike in IsParallel.
bool CKYTVector::IsCodirectional(CKYTVector other, double tol) const { return Angle(other) <= tol; }

HRESULT CKYTVector::IsParallel(CKYTVector other, bool* out) const {
  *out = IsParallel(other, AngleEps());
  return S_OK;
}
HRESULT CKYTVector::IsParallel(CKYTVector other, double tol, bool* out) const {
  *out = IsParallel(other, tol);
  return S_OK;
}
bool CKYTVector::IsParallel(CKYTVector other, double tol) const {
  const double a = Angle(other);
  // Either sense counts: with tol 0.1, both 0.05 and 179.95 degrees pass.
  return a <= tol || a >= 180.0 - tol;
}

HRESULT CKYTVector::IsPerpendicular(CKYTVector other, bool* out) const {
  *out = IsPerpendicular(other, AngleEps());
  return S_OK;
}
HRESULT CKYTVector::IsPerpendicular(CKYTVector other, double tol, bool* out) const {
  *out = IsPerpendicular(other, tol);
  return S_OK;
}
bool CKYTVector::IsPerpendicular(CKYTVector other, double tol) const {
  const double a = Angle(other);
  return 90.0 - tol <= a && a <= 90.0 + tol;
}

HRESULT CKYTVector::IsParallelToPlane(CKYTPlane plane, bool* out) const {
  *out = IsParallelToPlane(plane, AngleEps());
  return S_OK;
}
HRESULT CKYTVector::IsParallelToPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsParallelToPlane(plane, tol);
  return S_OK;
}
bool CKYTVector::IsParallelToPlane(CKYTPlane plane, double tol) const {
  // A plane is represented by its normal, so the tests trade places: parallel to the plane means
  // perpendicular to the normal.
  return IsPerpendicular(CKYTVector(plane), tol);
}

HRESULT CKYTVector::IsPerpendicularToPlane(CKYTPlane plane, bool* out) const {
  *out = IsPerpendicularToPlane(plane, AngleEps());
  return S_OK;
}
HRESULT CKYTVector::IsPerpendicularToPlane(CKYTPlane plane, double tol, bool* out) const {
  *out = IsPerpendicularToPlane(plane, tol);
  return S_OK;
}
bool CKYTVector::IsPerpendicularToPlane(CKYTPlane plane, double tol) const {
  return IsParallel(CKYTVector(plane), tol);
}

HRESULT CKYTVector::Print(int indent) const {
  // Rounding residue is cleaned from the printed values only; the stored components stay as they
  // are.
  const double eps = ZeroEps();
  std::cout << kyt_print::Indent(indent) << "CKYTVector: ( " << kyt_print::ZeroIfTiny(m_i, eps) << "i, "
            << kyt_print::ZeroIfTiny(m_j, eps) << "j, " << kyt_print::ZeroIfTiny(m_k, eps) << "k )" << std::endl;
  return S_OK;
}
