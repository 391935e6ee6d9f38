#pragma once
// The entities of a JT B-rep. The B-rep owns them and hands out plain
// pointers; topology refers to other entities by index into the B-rep's
// tables (-1: none). A face's loops and a loop's coedges are consecutive
// entries of those tables.
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "jt/JtFaults.h"

// Where an entity stands in its B-rep's table: the B-rep finds an entity
// handed back to it at once, however many it holds.
class JtBrepTableEntry {
 private:
  friend class JtBrep;
  int m_tableIndex = -1;
};

class JtBrepRegion : public JtBrepTableEntry {
 public:
  int firstShellIndex() const { return m_firstShell; }
  int lastShellIndex() const { return m_lastShell; }

 private:
  friend class JtBrep;
  int m_firstShell = -1, m_lastShell = -1;
};

class JtBrepShell : public JtBrepTableEntry {
 public:
  int firstFaceIndex() const { return m_firstFace; }
  int lastFaceIndex() const { return m_lastFace; }

 private:
  friend class JtBrep;
  int m_firstFace = -1, m_lastFace = -1;
};

// What the host's shape recognition reads of a face; the B-rep's builder
// says what the face is, and what it is called. Axis and range as the
// host's primitives give them.
struct JtFaceShape {
  enum Kind { Other, Planar, Cylinder, Cone };
  Kind kind = Other;
  std::array<double, 3> origin{};  // plane point, axis origin
  std::array<double, 3> axis{0, 0, 1};  // plane normal, axis
  double radius = 0;  // cylinder radius
  double slope = 0;   // cone: radius per unit of axis parameter
  double t0 = 0, t1 = 0;  // extent along the unit axis
  std::array<double, 3> edgeStart{}, edgeEnd{};  // planar: its longest edge
  std::string label;
};

class JtBrepFace : public JtBrepTableEntry {
 public:
  int tag() const { return m_tag; }
  int surfaceIndex() const { return m_surface; }
  bool isNormalReversed() const { return m_reversed; }
  void setNormalReverseFlag(bool reversed) { m_reversed = reversed; }
  int firstLoopIndex() const { return m_firstLoop; }
  int lastLoopIndex() const { return m_lastLoop; }
  const JtFaceShape& shape() const { return m_shape; }
  void setShape(const JtFaceShape& shape) { m_shape = shape; }

 private:
  friend class JtBrep;
  int m_tag = 0;
  int m_surface = -1;
  bool m_reversed = false;
  int m_firstLoop = -1, m_lastLoop = -1;
  JtFaceShape m_shape;
};

class JtBrepLoop : public JtBrepTableEntry {
 public:
  bool isAntiHoleLoop() const { return m_antiHole; }
  void setAntiHoleLoopFlag(bool antiHole) { m_antiHole = antiHole; }
  int firstCoedgeIndex() const { return m_firstCoedge; }
  int lastCoedgeIndex() const { return m_lastCoedge; }

 private:
  friend class JtBrep;
  bool m_antiHole = false;
  int m_firstCoedge = -1, m_lastCoedge = -1;
};

class JtBrepCoedge : public JtBrepTableEntry {
 public:
  bool isXYZReversed() const { return m_reversed; }
  void setXYZReversed(bool reversed) { m_reversed = reversed; }
  int uvCurveIndex() const { return m_uvCurve; }
  int edgeIndex() const { return m_edge; }

 private:
  friend class JtBrep;
  bool m_reversed = false;
  int m_uvCurve = -1, m_edge = -1;
};

class JtBrepEdge : public JtBrepTableEntry {
 public:
  int xyzCurveIndex() const { return m_xyzCurve; }

 private:
  friend class JtBrep;
  int m_xyzCurve = -1;
};

// The numbers of one geometry, knots and points one after the other, held
// in the entity itself while they are no more than Inline (a line's, a
// bilinear patch's): a B-rep of tens of thousands of faces then asks the
// heap for no block of its own for each curve, and its entities stay
// small. Only the values held are ever read.
template <std::size_t Inline>
class JtBrepValues {
 public:
  // The parts, each its first value and count, replacing what was held.
  void assign(std::initializer_list<std::pair<const double*, std::size_t>> parts) {
    std::size_t total = 0;
    for (const auto& part : parts) total += part.second;
    std::vector<double> heap(total > Inline ? total : 0);
    double* out = total > Inline ? heap.data() : m_inline;
    for (const auto& part : parts) out = std::copy(part.first, part.first + part.second, out);
    m_heap.swap(heap);
    m_size = total;
  }
  const double* data() const { return m_heap.empty() ? m_inline : m_heap.data(); }
  std::size_t size() const { return m_size; }
  // Null for a part of no values, as an empty array has none.
  const double* at(std::size_t first, std::size_t count) const { return count ? data() + first : nullptr; }
  std::vector<double> from(std::size_t first) const { return {data() + first, data() + m_size}; }

 private:
  double m_inline[Inline];  // the first m_size are set while m_heap is empty
  std::vector<double> m_heap;
  std::size_t m_size = 0;
};

// Geometry: each kind has a class type id; only NURBS geometry exists.
class JtBrepGeometry : public JtBrepTableEntry {
 public:
  virtual ~JtBrepGeometry() = default;
  virtual int typeID() const = 0;
};

class JtBrepSurface : public JtBrepGeometry {};

// A NURBS surface: orders in u and v, control-point counts in u and v, knot
// vectors of count + order values each, control points row by row (u
// fastest) of 3 values, or 4 for weighted points (x w, y w, z w, w).
class JtBrepNURBSSurface final : public JtBrepSurface {
 public:
  static int classTypeID() { return 0x5301; }
  int typeID() const override { return classTypeID(); }

  // The arrays stay the surface's; valid until the next setInternals.
  int getInternals(int& orderU, int& orderV, int& countU, int& countV, const double*& knotsU,
                   const double*& knotsV, const double*& points, int& valuesPerPoint) const {
    if (jt::Faults::Fails("JtBrepNURBSSurface::getInternals")) return 0;
    orderU = m_orderU;
    orderV = m_orderV;
    countU = m_countU;
    countV = m_countV;
    knotsU = m_values.at(0, m_knotsU);
    knotsV = m_values.at(m_knotsU, m_knotsV);
    points = m_values.at(m_knotsU + m_knotsV, m_values.size() - m_knotsU - m_knotsV);
    valuesPerPoint = m_valuesPerPoint;
    return 1;
  }
  // Keeps copies of every array.
  int setInternals(int orderU, int orderV, int countU, int countV, const double* knotsU, const double* knotsV,
                   const double* points, int valuesPerPoint) {
    if (jt::Faults::Fails("JtBrepNURBSSurface::setInternals")) return 0;
    if (orderU < 1 || orderV < 1 || countU < 0 || countV < 0 || valuesPerPoint < 1) return 0;
    if ((countU * countV > 0 && !points) || (!knotsU && countU) || (!knotsV && countV)) return 0;
    const std::size_t inU = countU ? countU + orderU : 0, inV = countV ? countV + orderV : 0;
    m_values.assign({{knotsU, inU}, {knotsV, inV}, {points, static_cast<std::size_t>(countU) * countV * valuesPerPoint}});
    m_knotsU = inU;
    m_knotsV = inV;
    m_orderU = orderU;
    m_orderV = orderV;
    m_countU = countU;
    m_countV = countV;
    m_valuesPerPoint = valuesPerPoint;
    return 1;
  }
  std::vector<double> points() const { return m_values.from(m_knotsU + m_knotsV); }

 private:
  int m_orderU = 1, m_orderV = 1, m_countU = 0, m_countV = 0, m_valuesPerPoint = 3;
  std::size_t m_knotsU = 0, m_knotsV = 0;  // how many of the values are knots in u, then in v
  JtBrepValues<20> m_values;               // the knots in u, in v, then the points
};

namespace jt::detail {
inline constexpr char kXyzGet[] = "JtBrepNURBSXYZCurve::getInternals";
inline constexpr char kXyzSet[] = "JtBrepNURBSXYZCurve::setInternals";
inline constexpr char kUvGet[] = "JtBrepNURBSUVCurve::getInternals";
inline constexpr char kUvSet[] = "JtBrepNURBSUVCurve::setInternals";
}  // namespace jt::detail

// A NURBS curve: order, control-point count, count + order knots, control
// points of valuesPerPoint values each.
template <const char* GetName, const char* SetName>
class JtBrepNURBSCurveData {
 public:
  int getInternals(int& order, int& count, const double*& knots, const double*& points,
                   int& valuesPerPoint) const {
    if (jt::Faults::Fails(GetName)) return 0;
    order = m_order;
    count = m_count;
    knots = m_values.at(0, m_knots);
    points = m_values.at(m_knots, m_values.size() - m_knots);
    valuesPerPoint = m_valuesPerPoint;
    return 1;
  }
  // Keeps copies of both arrays.
  int setInternals(int order, int count, const double* knots, const double* points, int valuesPerPoint) {
    if (jt::Faults::Fails(SetName)) return 0;
    if (order < 1 || count < 0 || valuesPerPoint < 1 || (count && (!knots || !points))) return 0;
    const std::size_t inKnots = count ? count + order : 0;
    m_values.assign({{knots, inKnots}, {points, static_cast<std::size_t>(count) * valuesPerPoint}});
    m_knots = inKnots;
    m_order = order;
    m_count = count;
    m_valuesPerPoint = valuesPerPoint;
    return 1;
  }
  std::vector<double> points() const { return m_values.from(m_knots); }
  int valuesPerPoint() const { return m_valuesPerPoint; }

 private:
  int m_order = 1, m_count = 0, m_valuesPerPoint = 3;
  std::size_t m_knots = 0;  // how many of the values are knots
  JtBrepValues<10> m_values;  // the knots, then the points
};


class JtBrepXYZCurve : public JtBrepGeometry {};
class JtBrepUVCurve : public JtBrepGeometry {};

class JtBrepNURBSXYZCurve final
    : public JtBrepXYZCurve,
      public JtBrepNURBSCurveData<jt::detail::kXyzGet, jt::detail::kXyzSet> {
 public:
  static int classTypeID() { return 0x5302; }
  int typeID() const override { return classTypeID(); }
};

class JtBrepNURBSUVCurve final
    : public JtBrepUVCurve,
      public JtBrepNURBSCurveData<jt::detail::kUvGet, jt::detail::kUvSet> {
 public:
  static int classTypeID() { return 0x5303; }
  int typeID() const override { return classTypeID(); }
};
