#pragma once
// The feature records' vector steps: a finite test and a unit vector that
// keeps its previous value.
#include <cmath>

#include "geometry/KYTVector.h"

namespace featsteps {

inline bool Finite3(const double v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Replaces v by the unit vector of what the holder takes; a zero or
// non-finite v leaves the holder's previous value.
inline void MakeUnit(CKYTVector& holder, double v[3]) {
  if (Finite3(v)) holder.SetIJK(v);
  CKYTVector unit;
  holder.GetUnit(&unit);
  unit.GetIJK(v);
}

}  // namespace featsteps
