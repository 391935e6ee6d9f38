#pragma once
// A document preference's value as the tree control holds it: a number (in
// a double, whatever type the root stores it in), a text, a list, or three
// numbers.
#include <array>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/WholeNumber.h"

namespace qx::simulation {

using PreferenceValue = std::variant<double, std::string, std::vector<int>, std::array<double, 3>>;

// The value as one number, for telling whether it changed: a text or a
// list by a hash of it, three numbers as the first, twice the second and
// four times the third.
double Digest(const PreferenceValue& value);

// A held number in the type the root or a caller keeps it in: a whole
// number truncated and kept within its type's range.
template <class T>
T NumberAs(double value) {
  if constexpr (std::is_integral_v<T>) return qx::Truncated<T>(value);
  else return static_cast<T>(value);
}

}  // namespace qx::simulation
