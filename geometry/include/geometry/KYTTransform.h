#pragma once
// CKYTTransform: a rigid motion, a 3 x 3 rotation and a translation in twelve
// values m0..m11: m0-m2 the image of X, m3-m5 of Y, m6-m8 of Z, m9-m11 the
// translation, so that x' = m0 x + m3 y + m6 z + m9 and so on. Two derived
// flags let the common cases skip the arithmetic: with rotates false the
// stored rotation plays no part, with identity true nothing is applied. Every
// operation that replaces the matrix recomputes them (SetMatrix).
#include "com/hresult.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"
#include "geometry/KYTVector.h"

class CKYTTransform {
 public:
  // The identity.
  CKYTTransform() = default;
  CKYTTransform(const CKYTTransform&) = default;
  CKYTTransform& operator=(const CKYTTransform&) = default;
  explicit CKYTTransform(const double m[12]) { SetMatrix(m); }
  CKYTTransform(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
                double m8, double m9, double m10, double m11);
  explicit CKYTTransform(CKYTRefFrame frame) { SetFromFrame(frame); }
  CKYTTransform(CKYTRefFrame from, CKYTRefFrame to) { SetFromFrames(from, to); }
  // a first, then b.
  CKYTTransform(CKYTTransform a, CKYTTransform b) { Multiply(a, b); }
  virtual ~CKYTTransform() = default;

  // Copies the 12 values, then sets both flags.
  HRESULT SetMatrix(const double m[12]);
  HRESULT SetMatrixAlt(const double m[12]) { return SetMatrix(m); }
  HRESULT GetMatrix(double m[12]) const;
  HRESULT GetMatrixAlt(double m[12]) const { return GetMatrix(m); }
  HRESULT Reset();
  HRESULT IsIdentity(bool* out) const {
    *out = m_identity;
    return S_OK;
  }

  // Frame coordinates to global: axes and origin as the 12 values.
  HRESULT SetFromFrame(CKYTRefFrame frame);
  // The motion carrying frame from onto frame to.
  HRESULT SetFromFrames(CKYTRefFrame from, CKYTRefFrame to);
  // this = a followed by b.
  HRESULT Multiply(CKYTTransform a, CKYTTransform b);
  HRESULT GetInverse(CKYTTransform* out) const;

  HRESULT TransformXYZ(double x, double y, double z, double* ox, double* oy, double* oz) const {
    if (m_identity) {
      *ox = x;
      *oy = y;
      *oz = z;
    } else if (!m_rotates) {
      *ox = x + m_m[9];
      *oy = y + m_m[10];
      *oz = z + m_m[11];
    } else {
      const double rx = m_m[0] * x + m_m[3] * y + m_m[6] * z + m_m[9];
      const double ry = m_m[1] * x + m_m[4] * y + m_m[7] * z + m_m[10];
      const double rz = m_m[2] * x + m_m[5] * y + m_m[8] * z + m_m[11];
      *ox = rx;
      *oy = ry;
      *oz = rz;
    }
    return S_OK;
  }
  HRESULT TransformXYZ(const double in[3], double out[3]) const {
    return TransformXYZ(in[0], in[1], in[2], &out[0], &out[1], &out[2]);
  }
  HRESULT TransformPoint(CKYTPoint p, CKYTPoint* out) const {
    if (m_identity) {
      *out = p;
      return S_OK;
    }
    double x, y, z;
    p.GetXYZ(&x, &y, &z);
    TransformXYZ(x, y, z, &x, &y, &z);
    return out->SetXYZ(x, y, z);
  }
  // Rotation only; a zero result leaves out unchanged.
  HRESULT TransformVector(CKYTVector v, CKYTVector* out) const;
  // A coincident pair of results leaves out unchanged.
  HRESULT TransformLine(CKYTLine line, CKYTLine* out) const;
  HRESULT TransformPlane(CKYTPlane plane, CKYTPlane* out) const;
  // E_FAIL when the transformed X and Y axes are parallel (out's origin has
  // then been replaced already).
  HRESULT TransformFrame(CKYTRefFrame frame, CKYTRefFrame* out) const;

  // True when both carry the identity flag, or all 12 values agree within
  // tol (default 1e-5).
  HRESULT IsEqual(CKYTTransform other, bool* out) const;
  HRESULT IsEqual(CKYTTransform other, double tol, bool* out) const;
  bool IsEqual(CKYTTransform other, double tol) const;

  // Four lines of three values, near-zero values as 0.
  HRESULT Print(int indent) const;

  // The motion from the 3-2-1 frame of p1..p6 (three plane points, two line
  // points, the origin point) onto that of p7..p12; E_FAIL, unchanged, at
  // the first construction step that fails.
  HRESULT SetFromPlaneLinePoints(CKYTPoint p1, CKYTPoint p2, CKYTPoint p3, CKYTPoint p4, CKYTPoint p5,
                                 CKYTPoint p6, CKYTPoint p7, CKYTPoint p8, CKYTPoint p9, CKYTPoint p10,
                                 CKYTPoint p11, CKYTPoint p12);
  // The motion from the axis frame of p1..p4 (two axis points, the origin
  // point, the direction point) onto that of p5..p8; E_FAIL, unchanged.
  HRESULT SetFromAxisPoints(CKYTPoint p1, CKYTPoint p2, CKYTPoint p3, CKYTPoint p4, CKYTPoint p5, CKYTPoint p6,
                            CKYTPoint p7, CKYTPoint p8);

 private:
  bool m_rotates = false;
  double m_m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  bool m_identity = true;
};
