#pragma once
// The benchmarks' process document: many parts, each with a datum plane and
// 19 holes, two of them with a size tolerance.
#include <string>

#include "procmodel/builder.h"

namespace qxbench {

inline constexpr int kHolesPerPart = 19;  // and one datum plane: 20 features

inline void FillModelDocument(qx::procmodel::Builder &b, int parts) {
  for (int p = 0; p < parts; ++p) {
    CComPtr<IAPNode> part = b.Part(nullptr, ("Part " + std::to_string(p)).c_str());
    CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 200, 50);
    b.Datum(part, "A", {top});
    for (int h = 0; h < kHolesPerPart; ++h) {
      CComPtr<IAPNode> hole =
          b.Hole(part, ("Hole " + std::to_string(h)).c_str(), {10.0 * h, 0, 10}, {0, 0, -1}, 2, 10);
      if (h < 2) b.SizeTolerance(hole, "Size", -0.1, 0.1);
    }
  }
}

}  // namespace qxbench
