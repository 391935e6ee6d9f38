#pragma once
// A 4x4 matrix of the JT toolkit, row by row; the identity unless given.
#include <algorithm>
#include <array>

template <class T>
class JtMatrix4 {
 public:
  JtMatrix4() : m_values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  // From 16 values in row order.
  explicit JtMatrix4(const T* values) { std::copy(values, values + 16, m_values.begin()); }

  T* data() { return m_values.data(); }
  const T* data() const { return m_values.data(); }
  T& operator()(int row, int column) { return m_values[row * 4 + column]; }
  T operator()(int row, int column) const { return m_values[row * 4 + column]; }
  bool operator==(const JtMatrix4&) const = default;

 private:
  std::array<T, 16> m_values;
};
