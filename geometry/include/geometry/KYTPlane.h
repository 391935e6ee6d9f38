#pragma once
// CKYTPlane: an infinite plane held as a point on it and a normal, which
// keeps the length it was given (a cross product is stored unnormalised).
// The default is the point (0, 0, 0) with the normal (0, 0, 1). Tolerances
// are those of the plane module.
#include "com/hresult.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"

class CKYTLine;
class CKYTArc;

class CKYTPlane {
 public:
  CKYTPlane() = default;
  // The normal through SetIJK: a refused normal leaves (0, 0, 1).
  CKYTPlane(const double point[3], const double normal[3]);
  CKYTPlane(CKYTPoint point, CKYTVector normal) : m_point(point), m_normal(normal) {}
  CKYTPlane(double x, double y, double z, double i, double j, double k)
      : m_point(x, y, z), m_normal(i, j, k) {}
  // Point p1, normal (p2 - p1) x (p3 - p1); collinear points leave (0, 0, 1).
  CKYTPlane(CKYTPoint p1, CKYTPoint p2, CKYTPoint p3);
  // a x + b y + c z + d = 0; a refused normal leaves (0, 0, 1), and the point
  // stays (0, 0, 0) when no coefficient exceeds the zero epsilon.
  CKYTPlane(double a, double b, double c, double d);
  // Point; normal (A - point) x (B - point); a point on the line leaves (0, 0, 1).
  CKYTPlane(CKYTPoint point, CKYTLine line);
  // The plane through two lines; no check that they are parallel.
  CKYTPlane(CKYTLine line1, CKYTLine line2);
  // Centre and normal of the arc.
  explicit CKYTPlane(CKYTArc arc);
  virtual ~CKYTPlane() = default;

  HRESULT GetPoint(CKYTPoint* out) const;
  HRESULT GetNormal(CKYTVector* out) const;
  HRESULT GetPointAndNormal(CKYTPoint* point, CKYTVector* normal) const;
  // (a, b, c) = the normal as stored, d = -(x i + y j + z k).
  HRESULT GetCoefficients(double* a, double* b, double* c, double* d) const;
  // The point, and the point moved 10 along the X and Y axes of the frame
  // built from the normal.
  HRESULT GetThreePoints(CKYTPoint* p1, CKYTPoint* p2, CKYTPoint* p3) const;
  // Same point, negated normal.
  HRESULT GetReversed(CKYTPlane* out) const;
  // Angle between the normals, 0..180.
  double Angle(CKYTPlane other) const;
  HRESULT GetAngle(CKYTPlane other, double* out) const;
  // The line of intersection; E_FAIL, out untouched, when the planes are
  // parallel (or a normal is degenerate).
  HRESULT Intersect(CKYTPlane other, CKYTLine* out) const;
  // count 3 (identical: the three points of GetThreePoints), 0 (parallel) or
  // 2 (the two points of the intersection line); always S_OK.
  HRESULT GetIntersectionPoints(CKYTPlane other, int* count, CKYTPoint points[3]) const;

  // Both copied, no check.
  HRESULT Set(CKYTPoint point, CKYTVector normal);
  // The point is set first; E_FAIL when the normal is refused (new point stays).
  HRESULT Set(const double point[3], const double normal[3]);
  HRESULT SetPoint(CKYTPoint point);
  HRESULT SetNormal(CKYTVector normal);
  HRESULT SetFromArc(CKYTArc arc);
  // Point = a first; E_FAIL when b - a or c - a is zero or they are collinear
  // (the normal then unchanged, the point already a).
  HRESULT SetFromPoints(CKYTPoint a, CKYTPoint b, CKYTPoint c);
  // E_FAIL, unchanged, when no coefficient of the normal exceeds the zero
  // epsilon.
  HRESULT SetFromCoefficients(double a, double b, double c, double d);
  // Normal (A - point) x (B - point); E_FAIL, unchanged, when that is zero.
  HRESULT SetFromLineAndPoint(CKYTPoint point, CKYTLine line);
  // E_FAIL, unchanged, unless the lines are parallel; else the plane through
  // both.
  HRESULT SetFromParallelLines(CKYTLine line1, CKYTLine line2);

  // Relation tests on the angle between the normals (default angle epsilon);
  // the out forms always S_OK.
  HRESULT IsParallel(CKYTPlane other, bool* out) const;
  HRESULT IsParallel(CKYTPlane other, double tol, bool* out) const;
  bool IsParallel(CKYTPlane other, double tol) const;
  HRESULT IsPerpendicular(CKYTPlane other, bool* out) const;
  HRESULT IsPerpendicular(CKYTPlane other, double tol, bool* out) const;
  bool IsPerpendicular(CKYTPlane other, double tol) const;
  // Same-pointing normals and this plane's point on the other plane.
  HRESULT IsIdentical(CKYTPlane other, bool* out) const;
  bool IsIdentical(CKYTPlane other, double angleTol, double distanceTol) const;
  // As IsIdentical, opposite normals accepted.
  HRESULT IsCoincident(CKYTPlane other, bool* out) const;
  bool IsCoincident(CKYTPlane other, double angleTol, double distanceTol) const;

  // "CKYTPlane: ( x, y, z ) (<i>i, <j>j, <k>k )"
  HRESULT Print(int indent) const;

 private:
  CKYTPoint m_point;
  CKYTVector m_normal;
};
