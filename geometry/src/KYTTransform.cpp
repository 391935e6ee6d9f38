/*
 * Holds a rigid motion as twelve numbers: three triples that are the images of the x, y and z
 * axes, then the translation. SetFromFrame, Multiply and GetInverse hand their numbers to
 * SetMatrix, which also derives the flags m_rotates and m_identity. The transform, inverse and
 * product code branches on those flags instead of inspecting the numbers again, so whatever fills
 * m_m must keep the flags in step with it. The inverse is taken by transposing, which holds only
 * while the axis triples are orthonormal.
 */
#include "geometry/KYTTransform.h"

#include <cmath>
#include <iostream>

#include "geometry/KYTPrintSupport.h"
#include "geometry/KYTEpsilons.h"

namespace {

const CKYTEpsilons g_epsilons;

double ZeroEps() { return g_epsilons.GetZeroEpsilon(); }

// Fixed constants of the flag rules, not tolerance-object values.
constexpr double kRotationSlack = 1e-8;
constexpr double kTranslationSlack = 1e-5;
constexpr double kDefaultEqualTolerance = 1e-5;

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

}  // namespace

CKYTTransform::CKYTTransform(double m0, double m1, double m2, double m3, double m4, double m5, double m6, double m7,
                             double m8, double m9, double m10, double m11) {
  const double m[12] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11};
  SetMatrixAlt(m);
}

HRESULT CKYTTransform::SetMatrix(const double m[12]) {
  for (int n = 0; n < 12; ++n) m_m[n] = m[n];
  // The flag test relies on orthonormal, right-handed axes. Zeros at 1, 2 and 5 then leave only 1
  // or -1 on the diagonal, and the sum tells the cases apart: 3 without rotation, -1 for a half
  // turn, such as (-1, -1, 1) about z.
  auto beyond = [](double v) { return v > kRotationSlack || v < -kRotationSlack; };
  if (beyond(m_m[1]) || beyond(m_m[2]) || beyond(m_m[5]))
    m_rotates = true;
  else
    m_rotates = (m_m[8] + m_m[4]) + m_m[0] < 0.0;  // a half turn about an axis
  auto within = [](double v) { return -kTranslationSlack <= v && v <= kTranslationSlack; };
  // A translation within the slack stays stored, but code that tests m_identity treats it as none:
  // 5e-6 along each axis still counts as identity.
  m_identity = !m_rotates && within(m_m[9]) && within(m_m[10]) && within(m_m[11]);
  return S_OK;
}

HRESULT CKYTTransform::GetMatrix(double m[12]) const {
  for (int n = 0; n < 12; ++n) m[n] = m_m[n];
  return S_OK;
}

HRESULT CKYTTransform::Reset() {
  *this = CKYTTransform();
  return S_OK;
}

HRESULT CKYTTransform::SetFromFrame(CKYTRefFrame frame) {
  CKYTVector x, y, z;
  CKYTPoint o;
  frame.GetAxesAndOrigin(&x, &y, &z, &o);
  double m[12];
  x.GetIJK(&m[0]);
  y.GetIJK(&m[3]);
  z.GetIJK(&m[6]);
  o.GetXYZ(&m[9]);
  return SetMatrix(m);
}

HRESULT CKYTTransform::SetFromFrames(CKYTRefFrame from, CKYTRefFrame to) {
  const CKYTTransform fromFrame(from);
  const CKYTTransform toFrame(to);
  CKYTTransform toFromCoordinates;
  // Global to local in the first frame, then local to global in the second, so a point keeps its
  // local coordinates. With parallel axes and origins (1, 0, 0) and (5, 0, 0), the x translations
  // -1 and 5 add up to 4.
  fromFrame.GetInverse(&toFromCoordinates);
  return Multiply(toFromCoordinates, toFrame);
}

// Applies a first and b second. Both come by value, so this object may itself be an operand.
HRESULT CKYTTransform::Multiply(CKYTTransform a, CKYTTransform b) {
  double m[12];
  // Storing the exact identity drops leftovers within the slack, which would otherwise pile up
  // over repeated products.
  if (a.m_identity && b.m_identity) return SetMatrix(kIdentity);
  if (a.m_identity) return SetMatrix(b.m_m);
  if (b.m_identity) return SetMatrix(a.m_m);

  const double* ta = &a.m_m[9];
  const double* tb = &b.m_m[9];
  // Rb applied to a's translation, plus b's translation.
  auto rotatedTranslation = [&](double* t) {
    // If a moves by (1, 0, 0) and b is a quarter turn taking x to y, t becomes (0, 1, 0) plus tb.
    for (int r = 0; r < 3; ++r) t[r] = b.m_m[r] * ta[0] + b.m_m[3 + r] * ta[1] + b.m_m[6 + r] * ta[2] + tb[r];
  };
  if (!a.m_rotates && !b.m_rotates) {
    for (int n = 0; n < 9; ++n) m[n] = kIdentity[n];
    for (int r = 0; r < 3; ++r) m[9 + r] = tb[r] + ta[r];
  } else if (!a.m_rotates) {
    for (int n = 0; n < 9; ++n) m[n] = b.m_m[n];
    rotatedTranslation(&m[9]);
  } else if (!b.m_rotates) {
    for (int n = 0; n < 9; ++n) m[n] = a.m_m[n];
    for (int r = 0; r < 3; ++r) m[9 + r] = ta[r] + tb[r];
  } else {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) {
        double sum = 0.0;
        // Triple c of a is the image of axis c, and turning it by b gives that axis's image under
        // both.
        for (int k = 0; k < 3; ++k) sum += a.m_m[3 * c + k] * b.m_m[3 * k + r];
        m[3 * c + r] = sum;
      }
    rotatedTranslation(&m[9]);
  }
  return SetMatrix(m);
}

HRESULT CKYTTransform::GetInverse(CKYTTransform* out) const {
  double m[12];
  const double minusT[3] = {-m_m[9], -m_m[10], -m_m[11]};
  if (m_rotates) {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) m[3 * c + r] = m_m[3 * r + c];
    // Must follow the loop above, because it applies the transposed triples just written to the
    // negated translation.
    for (int r = 0; r < 3; ++r) m[9 + r] = m[r] * minusT[0] + m[3 + r] * minusT[1] + m[6 + r] * minusT[2];
  } else {
    for (int n = 0; n < 9; ++n) m[n] = kIdentity[n];
    for (int r = 0; r < 3; ++r) m[9 + r] = minusT[r];
  }
  return out->SetMatrix(m);
}

HRESULT CKYTTransform::TransformVector(CKYTVector v, CKYTVector* out) const {
  // A direction has no position, so a pure translation leaves it as it is.
  if (m_identity || !m_rotates) {
    *out = v;
    return S_OK;
  }
  double i, j, k;
  v.GetIJK(&i, &j, &k);
  out->SetIJK(m_m[0] * i + m_m[3] * j + m_m[6] * k, m_m[1] * i + m_m[4] * j + m_m[7] * k,
              m_m[2] * i + m_m[5] * j + m_m[8] * k);
  return S_OK;
}

HRESULT CKYTTransform::TransformLine(CKYTLine line, CKYTLine* out) const {
  if (m_identity) {
    *out = line;
    return S_OK;
  }
  CKYTPoint a, b;
  line.GetPoints(&a, &b);
  TransformPoint(a, &a);
  TransformPoint(b, &b);
  out->SetPoints(a, b);
  return S_OK;
}

HRESULT CKYTTransform::TransformPlane(CKYTPlane plane, CKYTPlane* out) const {
  if (m_identity) {
    *out = plane;
    return S_OK;
  }
  CKYTPoint point, movedPoint;
  CKYTVector normal, movedNormal;
  plane.GetPointAndNormal(&point, &normal);
  TransformPoint(point, &movedPoint);
  TransformVector(normal, &movedNormal);
  return out->Set(movedPoint, movedNormal);
}

HRESULT CKYTTransform::TransformFrame(CKYTRefFrame frame, CKYTRefFrame* out) const {
  if (m_identity) {
    *out = frame;
    return S_OK;
  }
  CKYTVector x, y, z;
  CKYTPoint o;
  frame.GetAxesAndOrigin(&x, &y, &z, &o);
  // Without rotation the axes are copied as they stand, free of rounding, and only the origin
  // moves.
  if (!m_rotates) {
    *out = frame;
    double ox, oy, oz;
    o.GetXYZ(&ox, &oy, &oz);
    return out->SetOrigin(CKYTPoint(ox + m_m[9], oy + m_m[10], oz + m_m[11]));
  }
  CKYTPoint movedOrigin;
  CKYTVector movedX, movedY;
  TransformPoint(o, &movedOrigin);
  TransformVector(x, &movedX);
  TransformVector(y, &movedY);
  out->SetOrigin(movedOrigin);
  return out->SetAxes(movedX, movedY);
}

HRESULT CKYTTransform::IsEqual(CKYTTransform other, bool* out) const {
  *out = IsEqual(other, kDefaultEqualTolerance);
  return S_OK;
}

HRESULT CKYTTransform::IsEqual(CKYTTransform other, double tol, bool* out) const {
  *out = IsEqual(other, tol);
  return S_OK;
}

bool CKYTTransform::IsEqual(CKYTTransform other, double tol) const {
  // Two identities are equal whatever tol is: x translations of 1e-5 and -1e-5 pass here although
  // they differ by 2e-5.
  if (m_identity && other.m_identity) return true;
  double mine[12], theirs[12];
  GetMatrixAlt(mine);
  other.GetMatrixAlt(theirs);
  for (int n = 11; n >= 0; --n)
    if (std::fabs(mine[n] - theirs[n]) > tol) return false;
  return true;
}

HRESULT CKYTTransform::Print(int indent) const {
  const double eps = ZeroEps();
  double m[12];
  for (int n = 0; n < 12; ++n) m[n] = kyt_print::ZeroIfTiny(m_m[n], eps);
  const std::string pad = kyt_print::Indent(indent);
  const char* heads[4] = {"CKYTTransform: | ", "               | ", "               | ", "               | "};
  for (int row = 0; row < 4; ++row)
    std::cout << pad << heads[row] << m[3 * row] << " " << m[3 * row + 1] << " " << m[3 * row + 2] << " |"
              << std::endl;
  return S_OK;
}
