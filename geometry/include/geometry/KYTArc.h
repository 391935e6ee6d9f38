#pragma once
// CKYTArc: a circle given by its centre, radius and the normal of its plane.
// The default has centre (0, 0, 0), radius 1 and normal (0, 0, 1).
// Tolerances are those of the arc module. Intersections report a count:
// 0 no point, 1 or 2 points in the first entries, 3 infinitely many.
#include "com/hresult.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"

class CKYTPlane;

class CKYTArc {
 public:
  CKYTArc() = default;
  // |radius|; no other check.
  CKYTArc(CKYTPoint centre, double radius, CKYTVector normal);
  // |radius|; the normal through SetIJK (a refused normal leaves (0, 0, 1)).
  CKYTArc(const double centre[3], double radius, const double normal[3]);
  CKYTArc(double x, double y, double z, double radius, double i, double j, double k);
  // The circle on the diameter a-b; no check that a and b differ.
  CKYTArc(CKYTPoint a, CKYTPoint b, CKYTVector normal);
  // SetFromThreePoints; the default arc remains when it fails.
  CKYTArc(CKYTPoint a, CKYTPoint b, CKYTPoint c);
  virtual ~CKYTArc() = default;

  HRESULT GetCentre(CKYTPoint* out) const;
  HRESULT GetRadius(double* out) const;
  HRESULT GetDiameter(double* out) const;
  HRESULT GetNormal(CKYTVector* out) const;

  // The centre is set first; E_FAIL when radius < zero epsilon (radius and
  // normal unchanged).
  HRESULT Set(CKYTPoint centre, double radius, CKYTVector normal);
  // As above, then E_FAIL when SetIJK refuses the normal (centre and radius
  // stay new).
  HRESULT Set(const double centre[3], double radius, const double normal[3]);
  HRESULT SetCentre(CKYTPoint centre);
  // E_FAIL, unchanged, when below the zero epsilon (so negative too).
  HRESULT SetRadius(double radius);
  HRESULT SetDiameter(double diameter);
  HRESULT SetNormal(CKYTVector normal);
  // E_FAIL, unchanged, when a and b coincide within the point epsilon.
  HRESULT SetFromDiameterPoints(CKYTPoint a, CKYTPoint b, CKYTVector normal);
  // The circumscribed circle; E_FAIL, unchanged, for coincident or collinear
  // points.
  HRESULT SetFromThreePoints(CKYTPoint a, CKYTPoint b, CKYTPoint c);

  // Centres and radii within the point tolerance and normals pointing the
  // same way within the angle tolerance.
  HRESULT IsCoincident(CKYTArc other, bool* out) const;
  bool IsCoincident(CKYTArc other, double pointTol, double angleTol) const;
  HRESULT IsParallel(CKYTArc other, bool* out) const;
  HRESULT IsParallel(CKYTArc other, double tol, bool* out) const;
  bool IsParallel(CKYTArc other, double tol) const;
  HRESULT IsParallelToPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsParallelToPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsParallelToPlane(CKYTPlane plane, double tol) const;

  // E_FAIL, count untouched, unless the circles' planes are parallel; the
  // other circle is taken into this circle's plane.
  HRESULT IntersectArc(CKYTArc other, double tol, int* count, CKYTPoint points[2]) const;
  // Always S_OK.
  HRESULT IntersectPlane(CKYTPlane plane, double tol, int* count, CKYTPoint points[2]) const;

  // "CKYTArc: ( x, y, z ) (<i>i, <j>j, <k>k ) Rad <r>"
  HRESULT Print(int indent) const;

 private:
  CKYTPoint m_centre;
  double m_radius = 1.0;
  CKYTVector m_normal;
};
