#pragma once
// One constraint of an assembly or kinematic assembly operation: the object
// and target features by compound name, and the values of one of two forms.
// Assembly form: float, fastener and fastener diameter; kinematic form:
// type (0 Coincident, 1 Tangent, 2 Perpendicular, 3 Parallel, 4 Dimension),
// dimension and weight in percent. The other form's fields stay zero.
#include <vector>

#include "afx/cstring.h"
#include "com/hresult.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CConstraintData {
 public:
  CConstraintData(CString object, CString target, int isFloat, int fastener, double fastenerDiameter);
  CConstraintData(CString object, CString target, int constraintType, double dimension, int weight);

  HRESULT SetObject(CString text);
  HRESULT GetObject(CString* out) const;
  HRESULT SetTarget(CString text);
  HRESULT GetTarget(CString* out) const;
  HRESULT SetFloat(int value);
  HRESULT GetFloat(int* out) const;
  HRESULT SetFastener(int value);
  HRESULT GetFastener(int* out) const;
  HRESULT SetFastenerDiameter(double value);
  HRESULT GetFastenerDiameter(double* out) const;
  HRESULT SetConstraintType(int value);
  HRESULT GetConstraintType(int* out) const;
  HRESULT SetDimension(double value);
  HRESULT GetDimension(double* out) const;
  HRESULT SetWeight(int value);
  HRESULT GetWeight(int* out) const;
  // An end the model gave no one name (no feature, or several): the
  // features it had, which a store puts back while the end has no name.
  using Features = std::vector<CComPtr<IAPFeature>>;
  void SetFeaturesAsRead(bool object, Features features) { (object ? m_objectsAsRead : m_targetsAsRead) = std::move(features); }
  const Features& FeaturesAsRead(bool object) const { return object ? m_objectsAsRead : m_targetsAsRead; }

 private:
  CString m_object;
  CString m_target;
  int m_float = 0;
  int m_fastener = 0;
  double m_fastenerDiameter = 0.0;
  int m_constraintType = 0;
  double m_dimension = 0.0;
  int m_weight = 0;
  Features m_objectsAsRead;
  Features m_targetsAsRead;
};
