#pragma once
// A 4x4 matrix of the JT toolkit, row by row; the identity unless given.
// Points are rows: p' = p M, so values 12 to 14 carry the translation.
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

  // this := this * other: first this, then other, for row points.
  void multiply(const JtMatrix4& other) {
    std::array<T, 16> r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        T s = 0;
        for (int k = 0; k < 4; ++k) s += (*this)(i, k) * other(k, j);
        r[i * 4 + j] = s;
      }
    m_values = r;
  }
  static JtMatrix4 translation(T x, T y, T z) {
    JtMatrix4 m;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
  }

 private:
  std::array<T, 16> m_values;
};
