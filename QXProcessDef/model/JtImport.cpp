/*
 * Builds part and assembly records under one parent element from a tree of JT nodes. Assembly
 * keeps the settings that Node reads, and Node then recurses: a part's node becomes a record and
 * ends its branch, while any other node goes on the path before its children are visited, so the
 * transforms met on the way down make up the part's placement. Part and Link write one record
 * without a tree. A refused step comes back as E_FAIL through every level, and the nodes made stay
 * only if Keep is called on the guard.
 */
#include "model/JtImport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "afx/cstring.h"
#include "jt/JtAttribute.h"
#include "jt/JtPartition.h"
#include "model/CPartData.h"
#include "model/NewNodes.h"
#include "model/QXRecordMode.h"

namespace {
// Cuts at the first dot, so "bolt.prt;1" gives "bolt"; without a dot find gives npos and the name
// stays whole.
std::string ShortName(const std::string& name) { return name.substr(0, name.find('.')); }

// The path with node appended.
JtHeld<JtPath> Walked(const JtPath& path, JtNode* node) {
  // A copy, so the caller's path is unchanged and each sibling starts from the same parent path.
  JtHeld<JtPath> walked(new JtPath(path));
  walked->append(node);
  return walked;
}

// The file of the first partition at or under node, after its last
// separator; empty when there is none.
std::string PartitionFileName(JtNode* node) {
  if (!node) return std::string();
  auto fileOf = [](JtNode* partition) {
    const std::string file = static_cast<JtPartition*>(partition)->fileName().c_str();
    // The slash counts only in a path without backslashes: "d:\jt\a.jt" and "d/jt/a.jt" both give
    // "a.jt".
    size_t cut = file.find_last_of('\\');
    if (cut == std::string::npos) cut = file.find_last_of('/');
    return cut == std::string::npos ? file : file.substr(cut + 1);
  };
  if (node->isOfType(JtPartition::classTypeID())) return fileOf(node);
  std::string name;
  for (int i = 0; i < node->numChildren(); ++i) {
    JtNode* child = node->child(i);
    if (!child) continue;
    // A partition directly below wins at once, even over a name already found deeper under an
    // earlier child.
    if (child->isOfType(JtPartition::classTypeID())) return fileOf(child);
    // A deeper partition is taken, the later children searching on.
    if (std::string below = PartitionFileName(child); !below.empty()) name = std::move(below);
  }
  return name;
}

std::string UnplacedBelow(JtNode* node, const JtPath& path) {
  if (!node) return std::string();
  JtHeld<JtPath> walked = Walked(path, node);
  std::string name;
  // The walk stops at a part, as Node's does, so nothing below one is checked. A part's name holds
  // its extension and is never empty, which lets an empty result mean that no part was found
  // unplaced.
  if (JtImport::NodeName(node, name) && JtImport::IsPartName(name)) {
    JtMatrix4<float> placement;
    // A placement that cannot be had is not given: the part stays where it is.
    if (!walked->accumulateTransforms(placement, 0, 2147483647)) return std::string();
    const float* m = placement.data();
    // One infinite or NaN value among the sixteen is enough to report the part.
    return std::all_of(m, m + 16, [](float v) { return std::isfinite(v); }) ? std::string() : name;
  }
  for (int i = 0; i < node->numChildren(); ++i)
    if (std::string unplaced = UnplacedBelow(node->child(i), *walked); !unplaced.empty()) return unplaced;
  return std::string();
}

// A part's record with what every import gives it.
HRESULT StorePart(CPartData& record, const JtImport::Color& color) {
  // With no colour set, rgb is still 0, 0, 0; passing it on would paint the part black.
  if (color.set) record.SetColor(color.rgb[0], color.rgb[1], color.rgb[2]);
  return record.StoreToModel();
}
}  // namespace

bool JtImport::NodeName(JtNode* node, std::string& name) {
  const JtPropAtom* atom = nullptr;
  // On failure name is left as it was, so callers must test the result first.
  if (!node || !node->propValue(jtPropName, atom) || !atom) return false;
  const JtString& text = atom->value();
  // One byte more than the length, for the terminator; assigning from c_str then leaves out
  // whatever follows the first zero byte.
  std::string buffer(static_cast<size_t>(text.length()) + 1, '\0');
  text.stringToMbs(buffer.data(), static_cast<int>(buffer.size()));
  name.assign(buffer.c_str());
  return true;
}

// The extension may stand anywhere in the name, so "wheel.prt;2" counts as a part.
bool JtImport::IsPartName(const std::string& name) {
  const JtString text(name.c_str());
  return text.contains(".part") || text.contains(".prt");
}

JtImport::JtImport(IAPDocument* document, IProcessViewManager* view, IAPElement* parent, IQXTreeControl* tree)
    : m_view(view), m_tree(tree), m_parent(parent), m_whole(document, CComQIPtr<IAPNode>(parent)) {}

HRESULT JtImport::Assembly(JtNode* top, const std::string& prefix, const std::string& assemblyFile, bool collapsed) {
  if (!Started() || !top) return E_FAIL;
  m_prefix = prefix;
  m_assemblyFile = assemblyFile;
  m_collapsed = collapsed;
  // The path starts empty because Node appends top itself; putting top on it here would apply its
  // transform twice.
  JtHeld<JtPath> empty(new JtPath);
  return Node(top, m_parent, *empty);
}

HRESULT JtImport::Node(JtNode* node, IAPElement* parent, const JtPath& path) {
  // A null child is passed over and does not fail the import.
  if (!node) return S_OK;
  std::string name;
  const bool named = NodeName(node, name);
  if (named && IsPartName(name)) {
    // Thrown when it cannot be made: the import is whole or nothing.
    auto record = std::make_unique<CPartData>(QX_RECORD_CREATE, nullptr, m_view, parent, 0, 0, m_tree, nullptr);
    record->SetName(ShortName(name).c_str());
    // With the prefix "jt\" and a partition file "d:\x\a.jt" the link is "jt\a.jt"; with no
    // partition it is the prefix alone. The instance name set below keeps the full node name that
    // ShortName cuts.
    record->SetLinkFileName(CString(m_prefix + PartitionFileName(node)));
    record->SetJtAssemblyFileName(m_assemblyFile.c_str());
    record->SetJtInstanceName(name.c_str());
    JtMatrix4<float> placement;
    if (Walked(path, node)->accumulateTransforms(placement, 0, 2147483647)) record->SetTransform(placement);
    return StorePart(*record, MaterialColor(node));
  }
  // Unnamed grouping nodes go on the path too: their transforms place the
  // parts below them.
  JtHeld<JtPath> walked = Walked(path, node);
  IAPElement* childParent = parent;
  CComPtr<IAPElement> assembly;
  if (named) {
    if (FAILED(qx::model::NewAssembly(m_view, parent, ShortName(name).c_str(), assembly))) return E_FAIL;
    // When collapsed, the assembly's node is still made, but what lies below it is placed beside
    // it under the same parent.
    if (!m_collapsed) childParent = assembly;
  }
  for (int i = 0; i < node->numChildren(); ++i)
    if (FAILED(Node(node->child(i), childParent, *walked))) return E_FAIL;
  return S_OK;
}

HRESULT JtImport::Part(const std::string& name, const std::string& link, const Color& color) {
  if (!Started()) return E_FAIL;
  // Thrown when it cannot be made, as the assembly's parts.
  auto record = std::make_unique<CPartData>(QX_RECORD_CREATE, nullptr, m_view, m_parent, 0, 0, m_tree, nullptr);
  record->SetName(name.c_str());
  record->SetLinkFileName(CString(link));
  return StorePart(*record, color);
}

HRESULT JtImport::Link(IProcessViewManager* view, IAPElement* part, IAPElement* parent, const std::string& link,
                       const Color& color, IQXTreeControl* tree) {
  if (!view || !part || !parent) return E_FAIL;
  // The record is opened on the existing part; only the link, and the colour if one is set, are
  // changed here.
  auto record = std::make_unique<CPartData>(QX_RECORD_EDIT, part, view, parent, 0, 0, tree, nullptr);
  record->SetLinkFileName(CString(link));
  return StorePart(*record, color);
}

HRESULT JtImport::StoreSearchPath(IAPDocument* document, const std::string& path) {
  return document && SUCCEEDED(document->SetAssemblyDirectory(path.c_str())) ? S_OK : E_FAIL;
}

JtImport::Color JtImport::MaterialColor(JtNode* node) {
  Color color;
  if (!node) return color;
  for (int i = 0; i < node->numAttributes(); ++i) {
    JtAttribute* attribute = node->attribute(i, nullptr);
    // The first material on the node itself ends the search, so children are asked only when the
    // node has none.
    if (!attribute || !attribute->isOfType(JtMaterial::classTypeID())) continue;
    const float* colour = static_cast<JtMaterial*>(attribute)->color();
    color.set = true;
    std::copy(colour, colour + 3, color.rgb);
    return color;
  }
  // Found when any child has one; the last child's colour is kept.
  for (int i = 0; i < node->numChildren(); ++i)
    if (Color below = MaterialColor(node->child(i)); below.set) color = below;
  return color;
}

std::string JtImport::UnplacedPart(JtNode* top) {
  JtHeld<JtPath> empty(new JtPath);
  return UnplacedBelow(top, *empty);
}
