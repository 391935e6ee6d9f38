/*
 * Computes distances, clearances and angles from plain vectors and sizes, keeping no state between
 * calls. Each function returns false for input it cannot measure, such as a direction of zero
 * length, and then leaves its outputs untouched. Where a gradient is given, it is the unit vector
 * along which the value is measured, so moving the first point by a small step changes the value
 * by their dot product.
 */
#include "procmodel/measure.h"

#include <algorithm>
#include <cmath>

namespace qx::procmodel {

namespace {
double Dot(const MeasureVec& a, const MeasureVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const MeasureVec& a) { return std::sqrt(Dot(a, a)); }
MeasureVec Minus(const MeasureVec& a, const MeasureVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
MeasureVec Scaled(const MeasureVec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
// Shorter vectors count as zero.
constexpr double kZeroLength = 1e-12;
}  // namespace

bool MeasureBetweenPoints(APMeasureType type, const MeasureVec& from, const MeasureVec* to,
                          const MeasureVec& direction, double* value, MeasureVec* gradient) {
  const MeasureVec origin{0, 0, 0};
  // Without a second point the origin takes its place, which only the coordinate measures accept;
  // the gap and distance cases refuse a null one.
  const MeasureVec d = Minus(from, to ? *to : origin);
  MeasureVec g{0, 0, 0};
  switch (type) {
    case AP_MEASURE_GAPFLUSH: {
      const double n = Norm(direction);
      if (!to || n < kZeroLength) return false;
      g = Scaled(direction, 1.0 / n);
      break;
    }
    case AP_MEASURE_ABSDISTANCE: {
      const double n = Norm(d);
      if (!to || n < kZeroLength) return false;
      g = Scaled(d, 1.0 / n);
      break;
    }
    case AP_MEASURE_XCOORD:
    case AP_MEASURE_YCOORD:
    case AP_MEASURE_ZCOORD:
      // Picks the axis by offset from the X enumerator, so the three coordinate enumerators must
      // stay consecutive and in this order.
      g[static_cast<std::size_t>(type - AP_MEASURE_XCOORD)] = 1.0;
      break;
    default:
      return false;
  }
  *value = Dot(d, g);
  *gradient = g;
  return true;
}

bool MeasurePointToPlane(const MeasureVec& point, const MeasureVec& planePoint, const MeasureVec& planeNormal,
                         double* value, MeasureVec* gradient) {
  const double n = Norm(planeNormal);
  if (n < kZeroLength) return false;
  const MeasureVec u = Scaled(planeNormal, 1.0 / n);
  *value = Dot(Minus(point, planePoint), u);
  *gradient = u;
  return true;
}

// With hole 10.2, pin 10 and zones 0.1 and 0.05, the minimum is 0.2 - 0.15 = 0.05 and the maximum
// 0.2 + 0.15 = 0.35. A negative result means interference and is still a success.
bool MeasureClearance(APMeasureType type, double holeSize, double pinSize, double holeZone, double pinZone,
                      double* value) {
  if (holeSize < 0 || pinSize < 0 || holeZone < 0 || pinZone < 0) return false;
  if (type == AP_MEASURE_MIN_VIRTCLEARANCE)
    *value = holeSize - pinSize - (holeZone + pinZone);
  else if (type == AP_MEASURE_MAX_VIRTCLEARANCE)
    *value = holeSize - pinSize + (holeZone + pinZone);
  else
    return false;
  return true;
}

bool MeasureAngle(const MeasureVec& from, const MeasureVec& to, double* value) {
  const double a = Norm(from), b = Norm(to);
  if (a < kZeroLength || b < kZeroLength) return false;
  // Rounding can carry the cosine just past 1.
  const double c = std::clamp(Dot(from, to) / (a * b), -1.0, 1.0);
  *value = std::acos(c) * 180.0 / std::acos(-1.0);
  return true;
}

bool MeasurePointToLine(const MeasureVec& point, const MeasureVec& linePoint, const MeasureVec& lineDirection,
                        double* value) {
  const double n = Norm(lineDirection);
  if (n < kZeroLength) return false;
  // With a unit direction, the cross product's length is the perpendicular distance: point (3, 4,
  // 0) against the X axis gives (0, 0, -4), so 4.
  const MeasureVec u = Scaled(lineDirection, 1.0 / n);
  const MeasureVec d = Minus(point, linePoint);
  const MeasureVec c{d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
  *value = Norm(c);
  return true;
}

}  // namespace qx::procmodel
