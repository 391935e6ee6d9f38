// A member the link takes: some of its functions reached, some not.
#include "fixture/shape.h"

namespace fixture {
int Shape::Area() const { return 4; }
int Shape::Perimeter(const Unit& unit) const { return unit.scale * 8; }
}

int Reached() { return 1; }
int KeptOnPurpose(double x) { return static_cast<int>(x); }
