#pragma once
// CKYTLine: an infinite line carried by two points; its direction is second
// minus first. The default runs from (0, 0, 0) to (0, 0, 1). The setters
// refuse two points within the point epsilon; the constructors do not check.
// Tolerances are those of the line module.
#include "com/hresult.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"

class CKYTPlane;
class CKYTArc;

class CKYTLine {
 public:
  CKYTLine() : m_first(0, 0, 0), m_second(0, 0, 1) {}
  CKYTLine(CKYTPoint a, CKYTPoint b) : m_first(a), m_second(b) {}
  CKYTLine(const double a[3], const double b[3]) : m_first(a), m_second(b) {}
  CKYTLine(double x1, double y1, double z1, double x2, double y2, double z2)
      : m_first(x1, y1, z1), m_second(x2, y2, z2) {}
  // p, p + unit(dir); the second point is (0, 0, 0) when dir cannot be
  // normalised.
  CKYTLine(CKYTPoint p, CKYTVector dir);
  // p, p + unit(plane normal), the same way.
  CKYTLine(CKYTPoint p, CKYTPlane plane);
  // The arc's axis: centre, centre + unit(normal).
  explicit CKYTLine(CKYTArc arc);
  virtual ~CKYTLine() = default;

  HRESULT GetPoints(CKYTPoint* first, CKYTPoint* second) const;
  HRESULT GetFirstPoint(CKYTPoint* out) const;
  HRESULT GetSecondPoint(CKYTPoint* out) const;
  // E_FAIL, unchanged, when the points coincide within the point epsilon.
  HRESULT SetPoints(CKYTPoint first, CKYTPoint second);
  // Stores both points first, then E_FAIL when they coincide (they stay).
  HRESULT SetPoints(double x1, double y1, double z1, double x2, double y2, double z2);
  // E_FAIL, unchanged, when p coincides with the other point.
  HRESULT SetFirstPoint(CKYTPoint p);
  HRESULT SetSecondPoint(CKYTPoint p);
  // first = p, second = CKYTPoint(p, 1.0, dir); always S_OK.
  HRESULT SetFromPointAndVector(CKYTPoint p, CKYTVector dir);
  HRESULT SetFromPointAndPlane(CKYTPoint p, CKYTPlane plane);
  // first = centre, second = centre + unit(normal); a normal that cannot be
  // normalised keeps the old second point. Always S_OK.
  HRESULT SetFromArc(CKYTArc arc);

  // Nearest (farthest) of n points to the line, earliest of near-equal ones;
  // E_FAIL when n < 1.
  HRESULT GetNearestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const;
  HRESULT GetFarthestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const;
  // E_FAIL, out untouched, when the line is parallel to the plane or either
  // has no direction.
  HRESULT IntersectPlane(CKYTPlane plane, CKYTPoint* out) const;
  // 0, 1 or 2 points of the arc's circle on this line's projection onto the
  // circle's plane; E_FAIL when the line is perpendicular to that plane.
  HRESULT IntersectArc(CKYTArc arc, double tol, int* count, CKYTPoint pts[2]) const;
  // The point of this line closest to the other; E_FAIL when parallel.
  HRESULT Intersect(CKYTLine other, CKYTPoint* out) const;
  // Both points projected; E_FAIL when perpendicular to the plane.
  HRESULT ProjectOntoPlane(CKYTPlane plane, CKYTLine* out) const;

  // Relation tests (default tolerances: point epsilon for IsCoincident and
  // IsInPlane, angle epsilon for the others); the out forms always S_OK.
  // IsCoincident asks whether this line's two points lie on the other line.
  HRESULT IsCoincident(CKYTLine other, bool* out) const;
  HRESULT IsCoincident(CKYTLine other, double tol, bool* out) const;
  bool IsCoincident(CKYTLine other, double tol) const;
  HRESULT IsInPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsInPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsInPlane(CKYTPlane plane, double tol) const;
  HRESULT IsParallel(CKYTLine other, bool* out) const;
  HRESULT IsParallel(CKYTLine other, double tol, bool* out) const;
  bool IsParallel(CKYTLine other, double tol) const;
  HRESULT IsPerpendicular(CKYTLine other, bool* out) const;
  HRESULT IsPerpendicular(CKYTLine other, double tol, bool* out) const;
  bool IsPerpendicular(CKYTLine other, double tol) const;
  HRESULT IsParallelToPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsParallelToPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsParallelToPlane(CKYTPlane plane, double tol) const;
  HRESULT IsPerpendicularToPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsPerpendicularToPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsPerpendicularToPlane(CKYTPlane plane, double tol) const;

  // "<label> ( x1, y1, z1 ) (x2, y2, z2 )" or with "CKYTLine: ( ".
  HRESULT Print(const char* label, int indent) const;

 private:
  CKYTPoint m_first;
  CKYTPoint m_second;
};
