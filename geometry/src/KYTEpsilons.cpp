/*
 * Holds the three tolerances that the geometry classes compare against: point distance, near-zero
 * value and angle. Each object starts from the defaults below and carries its own values, so a
 * setter affects that object alone.
 */
#include "geometry/KYTEpsilons.h"

#include <iostream>

#include "geometry/KYTPrintSupport.h"

namespace {
constexpr double kDefaultPointEpsilon = 0.001;
constexpr double kDefaultZeroEpsilon = 1e-9;
// In degrees: the plane code compares angles with 180.0 minus this value.
constexpr double kDefaultAngleEpsilon = 0.1;
}  // namespace

CKYTEpsilons::CKYTEpsilons()
    : m_point(kDefaultPointEpsilon), m_zero(kDefaultZeroEpsilon), m_angle(kDefaultAngleEpsilon) {}

HRESULT CKYTEpsilons::GetPointEpsilon(double* out) const {
  *out = m_point;
  return S_OK;
}
double CKYTEpsilons::GetPointEpsilon() const { return m_point; }

HRESULT CKYTEpsilons::GetZeroEpsilon(double* out) const {
  *out = m_zero;
  return S_OK;
}
double CKYTEpsilons::GetZeroEpsilon() const { return m_zero; }

HRESULT CKYTEpsilons::GetAngleEpsilon(double* out) const {
  *out = m_angle;
  return S_OK;
}
double CKYTEpsilons::GetAngleEpsilon() const { return m_angle; }

// Like the other two setters, stores the value without a range check and returns S_OK; a negative
// tolerance would make tests of the form distance <= tolerance fail.
HRESULT CKYTEpsilons::SetPointEpsilon(double value) {
  m_point = value;
  return S_OK;
}
HRESULT CKYTEpsilons::SetZeroEpsilon(double value) {
  m_zero = value;
  return S_OK;
}
HRESULT CKYTEpsilons::SetAngleEpsilon(double value) {
  m_angle = value;
  return S_OK;
}

HRESULT CKYTEpsilons::Print(int indent) const {
  const std::string pad = kyt_print::Indent(indent);
  std::cout << pad << "Epsilons:" << std::endl;
  std::cout << pad << "  Angle Epsilon: " << m_angle << std::endl;
  std::cout << pad << "  Point Epsilon: " << m_point << std::endl;
  std::cout << pad << "  Zero Epsilon: " << m_zero << std::endl;
  return S_OK;
}
