#pragma once
// What a measurement operation measures, as plain functions of its
// features' geometry: the value and its first-order sensitivity to the
// features' displacements. The simulation model stacks tolerances with
// them; measurement utilities evaluate the same formulas.
#include <array>

#include "procmodel/types.h"

namespace qx::procmodel {

using MeasureVec = std::array<double, 3>;

// Types 1 to 5 between the points from and to. 1: (from - to) along the
// unit direction; 2: |from - to|; 3 to 5: the x, y or z of from - to, or of
// from alone when to is null. *gradient is d value / d from (d value / d to
// is its negative). False (outputs untouched) for another type, a missing
// to for types 1 and 2, a zero direction for type 1 or coincident points
// for type 2.
bool MeasureBetweenPoints(APMeasureType type, const MeasureVec& from, const MeasureVec* to,
                          const MeasureVec& direction, double* value, MeasureVec* gradient);

// Type 12: the signed distance of point from the plane through planePoint
// with the given normal; *gradient is d value / d point (the unit normal; a
// displacement of the plane counts with the opposite sign). False for a zero
// normal.
bool MeasurePointToPlane(const MeasureVec& point, const MeasureVec& planePoint, const MeasureVec& planeNormal,
                         double* value, MeasureVec* gradient);

// Types 13 and 14: the hole's size less the pin's, less (13) or plus (14)
// both position zones. False for another type or a negative size or zone.
bool MeasureClearance(APMeasureType type, double holeSize, double pinSize, double holeZone, double pinZone,
                      double* value);

// Type 6: the angle in degrees (0 to 180) between two directions. False when
// either is zero.
bool MeasureAngle(const MeasureVec& from, const MeasureVec& to, double* value);

// Type 11: the distance of point from the line through linePoint along
// lineDirection. False for a zero direction.
bool MeasurePointToLine(const MeasureVec& point, const MeasureVec& linePoint, const MeasureVec& lineDirection,
                        double* value);

}  // namespace qx::procmodel
