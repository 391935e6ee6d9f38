#pragma once
// CKYTVector: a direction of three doubles (i, j, k), not necessarily of unit
// length; the default is (0, 0, 1). The operations that need a unit direction
// normalise a copy. Tolerances are those of the vector module (zero 1e-9,
// angle 0.1 degree). Angles are in degrees.
#include "com/hresult.h"

class CKYTPoint;
class CKYTLine;
class CKYTPlane;
class CKYTArc;
class CKYTRefFrame;

class CKYTVector {
 public:
  CKYTVector() = default;
  // The given components, no check.
  CKYTVector(double i, double j, double k) : m_i(i), m_j(j), m_k(k) {}
  explicit CKYTVector(const double ijk[3]) : m_i(ijk[0]), m_j(ijk[1]), m_k(ijk[2]) {}
  // to - from, no check.
  CKYTVector(const double from[3], const double to[3])
      : m_i(to[0] - from[0]), m_j(to[1] - from[1]), m_k(to[2] - from[2]) {}
  CKYTVector(CKYTPoint from, CKYTPoint to);
  // The line's second point minus its first.
  explicit CKYTVector(CKYTLine line);
  // The plane's normal.
  explicit CKYTVector(CKYTPlane plane);
  // The arc's normal.
  explicit CKYTVector(CKYTArc arc);
  // The frame's Z axis.
  explicit CKYTVector(CKYTRefFrame frame);
  // a x b through Cross; a zero product leaves (0, 0, 1).
  CKYTVector(CKYTVector a, CKYTVector b);
  virtual ~CKYTVector() = default;

  HRESULT GetIJK(double* i, double* j, double* k) const;
  HRESULT GetIJK(double ijk[3]) const;
  // Stores the components; E_FAIL, unchanged, when all three lie within the
  // zero epsilon of 0 (bounds included).
  HRESULT SetIJK(double i, double j, double k);
  HRESULT SetIJK(const double ijk[3]);
  // Stores to - from; E_FAIL when every component is below the zero epsilon in
  // magnitude, the difference staying stored.
  HRESULT SetFromPoints(CKYTPoint from, CKYTPoint to);
  // SetFromPoints(first, second); always S_OK.
  HRESULT SetFromLine(CKYTLine line);
  // The arc's normal; always S_OK.
  HRESULT SetFromArc(CKYTArc arc);
  // this = a x b through SetIJK; E_FAIL, unchanged, when the product is zero.
  HRESULT Cross(CKYTVector a, CKYTVector b);

  // i*i' + j*j' + k*k', summed in that order.
  HRESULT GetDot(CKYTVector other, double* out) const;
  double Dot(CKYTVector other) const;
  HRESULT GetLength(double* out) const;
  double Length() const;

  // Scales to unit length; left as is when |v|^2 is within 1e-12 of 1;
  // E_FAIL, unchanged, when the length is below the zero epsilon.
  HRESULT Normalize();
  // out = normalised copy; returns Normalize's result (E_FAIL: out holds the
  // unnormalised copy).
  HRESULT GetUnit(CKYTVector* out) const;
  HRESULT GetReversed(CKYTVector* out) const;
  HRESULT Reverse();

  // Angle 0..180 between the directions; E_FAIL, out untouched, when the
  // product of the lengths is below the zero epsilon.
  HRESULT GetAngle(CKYTVector other, double* deg) const;
  // The same angle; NaN when it is undefined, so that every angle-based
  // relation test answers false for a zero-length direction.
  double Angle(CKYTVector other) const;
  // Angle after projecting both onto the plane through the origin with the
  // normal; E_FAIL when a projection fails or the angle is undefined.
  HRESULT GetProjectedAngle(CKYTVector other, CKYTVector normal, double* deg) const;
  // The projected angle, positive when this turns onto other counter-clockwise
  // seen from the tip of the normal; failures as GetProjectedAngle.
  HRESULT GetSignedProjectedAngle(CKYTVector other, CKYTVector normal, double* deg) const;
  // Component perpendicular to the plane's normal (its point plays no part);
  // E_FAIL when this is parallel to the normal or the normal is degenerate.
  HRESULT ProjectOntoPlane(CKYTPlane plane, CKYTVector* out) const;
  // Rotated by deg about the axis, right-handed; an unchanged copy when this
  // is parallel to the axis (or either of them has no direction).
  HRESULT Rotate(CKYTVector axis, double deg, CKYTVector* out) const;
  // The point farthest along this direction, the earliest of near-equal ones;
  // E_FAIL when n < 1.
  HRESULT GetExtremePoint(int n, const CKYTPoint pts[], CKYTPoint* out) const;

  // Relation tests: default tolerance (vector angle epsilon), explicit
  // tolerance with out-parameter (always S_OK), explicit tolerance as bool.
  HRESULT IsCodirectional(CKYTVector other, bool* out) const;
  HRESULT IsCodirectional(CKYTVector other, double tol, bool* out) const;
  bool IsCodirectional(CKYTVector other, double tol) const;
  HRESULT IsParallel(CKYTVector other, bool* out) const;
  HRESULT IsParallel(CKYTVector other, double tol, bool* out) const;
  bool IsParallel(CKYTVector other, double tol) const;
  HRESULT IsPerpendicular(CKYTVector other, bool* out) const;
  HRESULT IsPerpendicular(CKYTVector other, double tol, bool* out) const;
  bool IsPerpendicular(CKYTVector other, double tol) const;
  HRESULT IsParallelToPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsParallelToPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsParallelToPlane(CKYTPlane plane, double tol) const;
  HRESULT IsPerpendicularToPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsPerpendicularToPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsPerpendicularToPlane(CKYTPlane plane, double tol) const;

  // "CKYTVector: ( <i>i, <j>j, <k>k )", near-zero components as 0.
  HRESULT Print(int indent) const;

 private:
  double m_i = 0.0;
  double m_j = 0.0;
  double m_k = 1.0;
};
