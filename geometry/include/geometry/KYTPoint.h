#pragma once
// CKYTPoint: a 3-D point of three doubles; the default is (0, 0, 0).
// Tolerances are those of the point module (point 0.001, zero 1e-9,
// angle 0.1 degree).
#include "com/hresult.h"
#include "geometry/KYTVector.h"

class CKYTLine;
class CKYTPlane;
class CKYTArc;
class CKYTRefFrame;

class CKYTPoint {
 public:
  CKYTPoint() = default;
  CKYTPoint(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
  explicit CKYTPoint(const double xyz[3]) : m_x(xyz[0]), m_y(xyz[1]), m_z(xyz[2]) {}
  // base + distance * unit(direction); (0, 0, 0) when the direction cannot be
  // normalised.
  CKYTPoint(CKYTPoint base, double distance, CKYTVector direction);
  // The midpoint (b + a) * 0.5.
  CKYTPoint(CKYTPoint a, CKYTPoint b)
      : m_x((b.m_x + a.m_x) * 0.5), m_y((b.m_y + a.m_y) * 0.5), m_z((b.m_z + a.m_z) * 0.5) {}
  // The arc's centre.
  explicit CKYTPoint(CKYTArc arc);
  // The frame's origin.
  explicit CKYTPoint(CKYTRefFrame frame);
  virtual ~CKYTPoint() = default;

  HRESULT GetXYZ(double* x, double* y, double* z) const {
    *x = m_x;
    *y = m_y;
    *z = m_z;
    return S_OK;
  }
  HRESULT GetXYZ(double xyz[3]) const {
    xyz[0] = m_x;
    xyz[1] = m_y;
    xyz[2] = m_z;
    return S_OK;
  }
  HRESULT GetX(double* out) const {
    *out = m_x;
    return S_OK;
  }
  HRESULT GetY(double* out) const {
    *out = m_y;
    return S_OK;
  }
  HRESULT GetZ(double* out) const {
    *out = m_z;
    return S_OK;
  }
  // Sets the coordinates, no check.
  HRESULT SetXYZ(double x, double y, double z) {
    m_x = x;
    m_y = y;
    m_z = z;
    return S_OK;
  }
  HRESULT SetXYZ(const double xyz[3]) { return SetXYZ(xyz[0], xyz[1], xyz[2]); }
  // this = (b + a) * 0.5
  HRESULT SetMidpoint(CKYTPoint a, CKYTPoint b);
  // out = (other + this) * 0.5
  HRESULT GetMidpoint(CKYTPoint other, CKYTPoint* out) const;

  // sqrt(dz^2 + dy^2 + dx^2), d = other - this.
  double Distance(CKYTPoint other) const;
  HRESULT GetDistance(CKYTPoint other, double* out) const;
  // Distance to the projection on the plane; never negative; always S_OK (a
  // plane whose normal the projection refuses measures to the origin).
  HRESULT GetDistanceToPlane(CKYTPlane plane, double* out) const;
  HRESULT GetDistanceToPlane(CKYTPoint planePoint, CKYTVector planeNormal, double* out) const;
  double DistanceToPlane(CKYTPlane plane) const;
  // Distance to the projection on the infinite line; always S_OK.
  HRESULT GetDistanceToLine(CKYTLine line, double* out) const;
  double DistanceToLine(CKYTLine line) const;
  // Signed component of (other - this) along the unit direction; E_FAIL when
  // the direction cannot be normalised.
  HRESULT GetDistanceAlong(CKYTPoint other, CKYTVector direction, double* out) const;
  // Signed distance to the plane measured along the direction (negative when
  // the plane lies behind); E_FAIL when the direction is parallel to the
  // plane, cannot be normalised, or the line misses the plane.
  HRESULT GetDistanceToPlaneAlong(CKYTPlane plane, CKYTVector direction, double* out) const;

  // Nearest (farthest) of n points to this one; a later point wins only when
  // better by more than the zero epsilon. E_FAIL, out untouched, when n < 1.
  HRESULT GetNearestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const;
  HRESULT GetFarthestPoint(int n, const CKYTPoint pts[], CKYTPoint* out) const;

  // out = this + distance * unit(direction); E_FAIL, out untouched, when the
  // direction cannot be normalised.
  HRESULT Translate(double distance, CKYTVector direction, CKYTPoint* out) const;
  // Foot of the perpendicular on the infinite line; always S_OK.
  HRESULT ProjectOntoLine(CKYTLine line, CKYTPoint* out) const;
  // Foot of the perpendicular on the plane; E_FAIL, out untouched, when the
  // squared length of the normal is below the zero epsilon.
  HRESULT ProjectOntoPlane(CKYTPlane plane, CKYTPoint* out) const;

  // Relation tests (default: point epsilon); the out forms always S_OK.
  HRESULT IsCoincident(CKYTPoint other, bool* out) const;
  HRESULT IsCoincident(CKYTPoint other, double tol, bool* out) const;
  bool IsCoincident(CKYTPoint other, double tol) const;
  HRESULT IsOnLine(CKYTLine line, bool* out) const;
  HRESULT IsOnLine(CKYTLine line, double tol, bool* out) const;
  bool IsOnLine(CKYTLine line, double tol) const;
  HRESULT IsOnPlane(CKYTPlane plane, bool* out) const;
  HRESULT IsOnPlane(CKYTPlane plane, double tol, bool* out) const;
  bool IsOnPlane(CKYTPlane plane, double tol) const;
  // True when -tol < t < L + tol (strict), t the position along the line
  // from its first point, L the distance between its points.
  bool IsBetweenLinePoints(CKYTLine line, double tol) const;

  // "<label> ( x, y, z )" or "CKYTPoint: ( x, y, z )".
  HRESULT Print(const char* label, int indent) const;

 private:
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
};
