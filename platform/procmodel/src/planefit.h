#pragma once
// The plane a process-model plane feature takes from a picked face: a
// least-squares fit through every control point of the B-rep's surfaces and
// edge curves (weighted points divided by their weight).
#include <array>

class JtBrep;

namespace qx::procmodel {

struct PlaneFit {
  std::array<double, 3> location{};  // centre of the points' extent in the plane
  std::array<double, 3> normal{};    // unit; on the side of the first face's normal
  double length = 0;                 // extent along the first surface's u direction
  double width = 0;                  // extent across it
};

// False, out unchanged, for a B-rep without three points off one line or
// with points that are not finite.
bool FitPlane(const JtBrep& brep, PlaneFit& out);

}  // namespace qx::procmodel
