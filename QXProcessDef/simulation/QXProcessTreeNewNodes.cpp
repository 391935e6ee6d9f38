// "Add" > "Assembly" and "Group Node": an empty node under the clicked
// item's node, named after its kind and a counter of the tree control (the
// node itself is made by the tree's creation members). The tree item
// appears when the document reports the new element.
#include <string>

#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"

namespace {

constexpr const char* kAssemblyTypeName = "Assembly";     // node-type name 1
constexpr const char* kGroupNodeTypeName = "Group Node";  // node-type name 14

}  // namespace

// The counter advances whether or not the node could be made.
BOOL CQXProcessTreeCtrl::OnNewAssembly(HTREEITEM parent) {
  if (!parent) return FALSE;
  const std::string name = kAssemblyTypeName + std::to_string(m_newAssemblyCounter);
  IAPElement* created = nullptr;
  if (KeepsTreeLimits(parent, QXTreeLimits::NewNodes(1, 1), "The assembly cannot be added there"))
    CreateAssemblyNode(name.c_str(), parent, &created);
  ++m_newAssemblyCounter;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnNewGroupNode(HTREEITEM parent) {
  if (!parent) return FALSE;
  const std::string name = kGroupNodeTypeName + std::to_string(m_newGroupNodeCounter);
  IAPElement* created = nullptr;
  if (KeepsTreeLimits(parent, QXTreeLimits::NewNodes(1, 1), "The group node cannot be added there"))
    CreateGroupNode(name.c_str(), parent, &created);
  ++m_newGroupNodeCounter;
  return TRUE;
}
