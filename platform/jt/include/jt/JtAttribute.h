#pragma once
// Attributes a node carries, in order; a material gives its colour as red,
// green, blue and alpha.
#include <algorithm>

#include "jt/JtRefCounted.h"
#include "jt/JtString.h"

class JtAttribute : public JtRefCounted {
 public:
  static int classTypeID() { return 0x4a01; }
  virtual int typeID() const { return classTypeID(); }
  bool isOfType(int type) const { return typeID() == type; }

 protected:
  ~JtAttribute() override = default;
};

class JtMaterial final : public JtAttribute {
 public:
  static int classTypeID() { return 0x4a02; }
  int typeID() const override { return classTypeID(); }

  explicit JtMaterial(const float rgba[4]) { std::copy(rgba, rgba + 4, m_color); }
  const float* color() const { return m_color; }

 private:
  ~JtMaterial() override = default;
  float m_color[4];
};

// Keys of a node's properties; a property's value is an atom.
enum JtPropKey { jtPropName = 1 };

class JtPropAtom {
 public:
  explicit JtPropAtom(JtString value) : m_value(std::move(value)) {}
  const JtString& value() const { return m_value; }

 private:
  JtString m_value;
};
