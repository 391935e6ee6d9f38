#pragma once
// Scene nodes and the path of a pick from the scene's root to the picked
// leaf. Each node carries its transform to its parent's coordinates (row
// points, see JtMatrix4), a flag word whose upper 16 bits hold the
// toolkit's node flags, its attributes and its children. A non-empty name
// is the node's name property. Nodes form a tree: a node is never its own
// descendant.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "jt/JtAttribute.h"
#include "jt/JtBrep.h"
#include "jt/JtMatrix4.h"
#include "jt/JtRefCounted.h"

class JtPath;

class JtNode : public JtRefCounted {
 public:
  static int classTypeID() { return 0x4e01; }
  virtual int typeID() const { return classTypeID(); }
  bool isOfType(int type) const { return typeID() == type; }

  int flags() const { return m_flags; }
  void setFlags(int flags) { m_flags = flags; }
  // Flag n (1 to 16) of the upper half of the flag word.
  bool hasNodeFlag(int n) const { return n >= 1 && n <= 16 && ((static_cast<unsigned>(m_flags) >> 16) & (1u << (n - 1))); }
  const JtMatrix4<float>& transform() const { return m_transform; }
  void setTransform(const JtMatrix4<float>& m) { m_transform = m; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) {
    m_name = std::move(name);
    m_nameAtom = m_name.empty() ? nullptr : std::make_unique<JtPropAtom>(JtString(m_name.c_str()));
  }
  // 1 and the property's atom (the node's, valid while the node lives), or
  // 0 and null when the node has no such property.
  int propValue(JtPropKey key, const JtPropAtom*& atom) const {
    atom = key == jtPropName ? m_nameAtom.get() : nullptr;
    return atom ? 1 : 0;
  }

  virtual int numChildren() const { return static_cast<int>(m_children.size()); }
  // No reference added; null past the end.
  virtual JtNode* child(int index) const {
    return index >= 0 && index < numChildren() ? m_children[static_cast<size_t>(index)] : nullptr;
  }
  // Takes a reference, once listed: a list that cannot grow takes none.
  void addChild(JtNode* node) {
    if (!node) return;
    m_children.push_back(node);
    node->ref();
  }

  int numAttributes() const { return static_cast<int>(m_attributes.size()); }
  // The index-th attribute, no reference added (the path is not used).
  JtAttribute* attribute(int index, const JtPath* = nullptr) const {
    return index >= 0 && index < numAttributes() ? m_attributes[static_cast<size_t>(index)] : nullptr;
  }
  // Takes a reference.
  void addAttribute(JtAttribute* attribute) {
    if (!attribute) return;
    m_attributes.push_back(attribute);
    attribute->ref();
  }

 protected:
  ~JtNode() override {
    for (JtNode* c : m_children) c->unref();
    for (JtAttribute* a : m_attributes) a->unref();
  }

 private:
  int m_flags = 0;
  JtMatrix4<float> m_transform;
  std::string m_name;
  std::unique_ptr<JtPropAtom> m_nameAtom;
  std::vector<JtNode*> m_children;
  std::vector<JtAttribute*> m_attributes;
};

// A part's node: its B-rep stays unloaded until ensureBrep.
class ZelPartNode final : public JtNode {
 public:
  static int classTypeID() { return 0x4e02; }
  int typeID() const override { return classTypeID(); }

  // The B-rep the part's file holds (the node takes a reference).
  void setStoredBrep(JtBrep* brep) {
    if (brep) brep->ref();
    if (m_stored) m_stored->unref();
    m_stored = brep;
  }
  JtBrep* storedBrep() const { return m_stored; }
  // Non-zero once the B-rep is loaded; a part without one loads nothing.
  int ensureBrep() {
    if (jt::Faults::Fails("ZelPartNode::ensureBrep") || !m_stored) return 0;
    m_loaded = true;
    return 1;
  }
  // The loaded B-rep, no reference added; null before ensureBrep.
  JtBrep* brep() const { return m_loaded ? m_stored : nullptr; }

 private:
  ~ZelPartNode() override {
    if (m_stored) m_stored->unref();
  }
  JtBrep* m_stored = nullptr;
  bool m_loaded = false;
};

class JtPath final : public JtRefCounted {
 public:
  JtPath() = default;
  // A new path of the same nodes (with a reference each).
  JtPath(const JtPath& other) : JtRefCounted() {
    // Room first: a copy that cannot be made takes no reference.
    m_nodes.reserve(other.m_nodes.size());
    for (JtNode* n : other.m_nodes) append(n);
  }
  JtPath& operator=(const JtPath&) = delete;
  // Holds a reference on every node.
  void append(JtNode* node) {
    if (!node) return;
    m_nodes.push_back(node);
    node->ref();
  }
  int length() const { return static_cast<int>(m_nodes.size()); }
  JtNode* node(int index) const {
    return index >= 0 && index < length() ? m_nodes[index] : nullptr;
  }
  JtNode* last() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }

  // matrix := matrix times the transforms of nodes from..to (clamped),
  // leaf first: the path's local coordinates to its root's. 0 on failure,
  // the matrix unchanged.
  int accumulateTransforms(JtMatrix4<float>& matrix, int from, int to) const {
    if (jt::Faults::Fails("JtPath::accumulateTransforms")) return 0;
    from = std::max(from, 0);
    to = std::min(to, length() - 1);
    for (int i = to; i >= from; --i) matrix.multiply(m_nodes[i]->transform());
    return 1;
  }

 private:
  ~JtPath() override {
    for (JtNode* n : m_nodes) n->unref();
  }
  std::vector<JtNode*> m_nodes;
};

// A plain node of the scene (an assembly, a display of a process element).
class JtGroupNode final : public JtNode {
 public:
  JtGroupNode() = default;

 private:
  ~JtGroupNode() override = default;
};
