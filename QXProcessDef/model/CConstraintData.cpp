/*
 * Keeps one constraint's two feature names and its numbers as plain values, moved in by the
 * setters and handed out by copy. Both constructors go through the same setters, and a value they
 * do not take keeps the zero its member starts with. Nothing is checked on the way in, so a caller
 * that needs a range must test it before the call.
 */
#include "model/CConstraintData.h"

#include <utility>

// The two constructors differ only in the types of the last two arguments: after the names, (1, 2,
// 5.0) lands here and (4, 2.5, 100) in the other. Three ints, as in (4, 2, 100), are ambiguous and
// do not compile, so a whole dimension must be written 2.0.
CConstraintData::CConstraintData(CString object, CString target, int isFloat, int fastener, double fastenerDiameter) {
  SetObject(std::move(object));
  SetTarget(std::move(target));
  SetFloat(isFloat);
  SetFastener(fastener);
  SetFastenerDiameter(fastenerDiameter);
}

CConstraintData::CConstraintData(CString object, CString target, int constraintType, double dimension, int weight) {
  SetObject(std::move(object));
  SetTarget(std::move(target));
  SetConstraintType(constraintType);
  SetDimension(dimension);
  SetWeight(weight);
}

namespace {
// A null out means the value is not wanted: nothing is written and the call still succeeds.
template <class T, class U>
HRESULT CopyOut(const T& field, U* out) {
  if (out) *out = field;
  return S_OK;
}
}  // namespace

HRESULT CConstraintData::SetObject(CString text) {
  m_object = std::move(text);
  return S_OK;
}
HRESULT CConstraintData::GetObject(CString* out) const { return CopyOut(m_object, out); }
HRESULT CConstraintData::SetTarget(CString text) {
  m_target = std::move(text);
  return S_OK;
}
HRESULT CConstraintData::GetTarget(CString* out) const { return CopyOut(m_target, out); }
HRESULT CConstraintData::SetFloat(int value) {
  m_float = value;
  return S_OK;
}
HRESULT CConstraintData::GetFloat(int* out) const { return CopyOut(m_float, out); }
HRESULT CConstraintData::SetFastener(int value) {
  m_fastener = value;
  return S_OK;
}
HRESULT CConstraintData::GetFastener(int* out) const { return CopyOut(m_fastener, out); }
HRESULT CConstraintData::SetFastenerDiameter(double value) {
  m_fastenerDiameter = value;
  return S_OK;
}
HRESULT CConstraintData::GetFastenerDiameter(double* out) const { return CopyOut(m_fastenerDiameter, out); }
HRESULT CConstraintData::SetConstraintType(int value) {
  m_constraintType = value;
  return S_OK;
}
HRESULT CConstraintData::GetConstraintType(int* out) const { return CopyOut(m_constraintType, out); }
HRESULT CConstraintData::SetDimension(double value) {
  m_dimension = value;
  return S_OK;
}
HRESULT CConstraintData::GetDimension(double* out) const { return CopyOut(m_dimension, out); }
HRESULT CConstraintData::SetWeight(int value) {
  m_weight = value;
  return S_OK;
}
HRESULT CConstraintData::GetWeight(int* out) const { return CopyOut(m_weight, out); }
