#pragma once
// CKYTEpsilons: the three comparison tolerances of the geometry classes.
// Every source module of the library keeps its own private instance with the
// defaults; a setter changes only the object it is called on.
#include "com/hresult.h"

class CKYTEpsilons {
 public:
  // point 0.001 (model units), zero 1e-9, angle 0.1 (degrees)
  CKYTEpsilons();
  virtual ~CKYTEpsilons() = default;

  // Distance tolerance for coincident points, points on lines and planes.
  HRESULT GetPointEpsilon(double* out) const;
  double GetPointEpsilon() const;
  // Tolerance for zero: zero-length vectors, undefined angles, tie-breaks.
  HRESULT GetZeroEpsilon(double* out) const;
  double GetZeroEpsilon() const;
  // Angle tolerance in degrees for parallel, perpendicular and codirectional.
  HRESULT GetAngleEpsilon(double* out) const;
  double GetAngleEpsilon() const;

  // Store the value as given, no check.
  HRESULT SetPointEpsilon(double value);
  HRESULT SetZeroEpsilon(double value);
  HRESULT SetAngleEpsilon(double value);

  // "Epsilons:" then the angle, point and zero epsilons, one line each.
  HRESULT Print(int indent) const;

 private:
  double m_point;
  double m_zero;
  double m_angle;
};
