#pragma once
// CKYTRefFrame: a local coordinate system, an origin and three axes. After a
// successful SetAxes, SetAxesSwapped, SetFromZAxis or SetZAxisKeepY the axes
// are unit, pairwise perpendicular and X x Y = Z; the conversions rely on it.
// The default is the identity frame. Angles are in degrees.
#include "com/hresult.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"

class CKYTPlane;
class CKYTArc;

class CKYTRefFrame {
 public:
  // The identity frame.
  CKYTRefFrame() : m_x(1, 0, 0), m_y(0, 1, 0), m_z(0, 0, 1) {}
  // Axes by SetAxesSwapped(z, x), then the origin. A failure is not reported:
  // the axes then stay (0, 0, 1) each.
  CKYTRefFrame(CKYTVector zDirection, CKYTVector xDirection, CKYTPoint origin);
  // SetFromZAxis(normal), origin = the plane's point; not reported either.
  explicit CKYTRefFrame(CKYTPlane plane);
  // SetFromZAxis(normal), origin = the centre.
  explicit CKYTRefFrame(CKYTArc arc);
  virtual ~CKYTRefFrame() = default;

  HRESULT Reset();
  HRESULT SetOrigin(CKYTPoint origin);
  // X along u, Y in the plane of u and v on the side of v; E_FAIL, unchanged,
  // when u and v are parallel or zero.
  HRESULT SetAxes(CKYTVector u, CKYTVector v);
  // Z along u, X the part of v perpendicular to u, Y = Z x X; E_FAIL,
  // unchanged, when u and v are parallel or zero.
  HRESULT SetAxesSwapped(CKYTVector u, CKYTVector v);
  // Z along z, X and Y by a fixed formula on the dominant component; E_FAIL
  // for a zero vector, which is then left in Z with X and Y unchanged.
  HRESULT SetFromZAxis(CKYTVector z);
  // Z along z, Y the reference Y made perpendicular to z, X = Y x Z; the
  // origin is kept. E_FAIL from SetAxesSwapped.
  HRESULT SetZAxisKeepY(CKYTRefFrame reference, CKYTVector z);

  HRESULT GetAxesAndOrigin(CKYTVector* x, CKYTVector* y, CKYTVector* z, CKYTPoint* origin) const;
  HRESULT GetOrigin(CKYTPoint* out) const;
  HRESULT GetXAxis(CKYTVector* out) const;
  HRESULT GetYAxis(CKYTVector* out) const;
  HRESULT GetZAxis(CKYTVector* out) const;
  // Same origin and Y, X and Z reversed.
  HRESULT GetFlipped(CKYTRefFrame* out) const;
  // This origin and Z, X from the reference frame; E_FAIL, out untouched,
  // when the axes cannot be built.
  HRESULT GetAlignedFrame(CKYTRefFrame reference, CKYTRefFrame* out) const;
  // Azimuth in (-180, 180] about Z from X, elevation from the XY plane; 0 and
  // 0 for a vector without direction.
  HRESULT GetAxisAngle(CKYTVector v, double* azimuth, double* elevation) const;

  HRESULT PointToLocal(CKYTPoint global, CKYTPoint* out) const;
  // E_FAIL when the inverse frame cannot be built.
  HRESULT PointToGlobal(CKYTPoint local, CKYTPoint* out) const;
  // E_FAIL when the result is a zero vector; out holds it all the same.
  HRESULT VectorToLocal(CKYTVector global, CKYTVector* out) const;
  HRESULT VectorToGlobal(CKYTVector local, CKYTVector* out) const;

  // Four lines: the X, Y and Z axes and the origin.
  HRESULT Print(int indent) const;

  // Frame from up to three datum features in precedence order; codes 0 none,
  // 1 point (3 doubles), 2 line (6), 3 plane (9). *redundant is true when the
  // result is S_OK and a feature was dropped. E_FAIL for invalid codes (with a
  // message on standard output) and for any failing construction; the frame
  // is then left with the identity axes.
  HRESULT SetBYGeom(int primaryCode, const double* primary, int secondaryCode, const double* secondary,
                    int tertiaryCode, const double* tertiary, double angleTolerance, bool* redundant);
  // The same with the features given as point arrays.
  HRESULT SetBYGeom(int primaryCode, const CKYTPoint primary[], int secondaryCode, const CKYTPoint secondary[],
                    int tertiaryCode, const CKYTPoint tertiary[], double angleTolerance, bool* redundant);

 private:
  CKYTPoint m_origin;
  CKYTVector m_x;
  CKYTVector m_y;
  CKYTVector m_z;
};
