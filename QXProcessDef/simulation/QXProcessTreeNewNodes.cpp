// "Add" > "Assembly" and "Group Node": an empty node under the clicked
// item's node, named after its kind and a counter of the tree control. The
// tree item appears when the document reports the new element.
#include <string>

#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/CAssemblyData.h"
#include "model/CGroupNodeData.h"
#include "model/QXRecordMode.h"

namespace {

constexpr const char* kAssemblyTypeName = "Assembly";     // node-type name 1
constexpr const char* kGroupNodeTypeName = "Group Node";  // node-type name 14

// The record stores itself under the parent; its result is not tested, as
// the document's notification inserts the item.
template <class Record>
BOOL CreateNode(CQXProcessTreeCtrl& tree, const char* name, HTREEITEM parent, IAPElement** newElement) {
  QXTreeItemData* data = tree.ItemData(parent);
  CComPtr<IProcessViewManager> view;
  if (!tree.Document() || !data || !data->element || !tree.TreeView() || !tree.TreeView()->GetProcessView(&view) ||
      !view)
    return FALSE;
  Record record(QX_RECORD_CREATE, nullptr, view, data->element);
  record.SetName(name);
  record.StoreToModel();
  if (newElement) *newElement = record.m_pElement.p;
  return TRUE;
}

}  // namespace

BOOL CQXProcessTreeCtrl::CreateAssemblyNode(const char* name, HTREEITEM parent, IAPElement** newElement) {
  return CreateNode<CAssemblyData>(*this, name, parent, newElement);
}

BOOL CQXProcessTreeCtrl::CreateGroupNode(const char* name, HTREEITEM parent, IAPElement** newElement) {
  return CreateNode<CGroupNodeData>(*this, name, parent, newElement);
}

// The counter advances whether or not the node could be made.
BOOL CQXProcessTreeCtrl::OnNewAssembly(HTREEITEM parent) {
  if (!parent) return FALSE;
  const std::string name = kAssemblyTypeName + std::to_string(m_newAssemblyCounter);
  IAPElement* created = nullptr;
  CreateAssemblyNode(name.c_str(), parent, &created);
  ++m_newAssemblyCounter;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnNewGroupNode(HTREEITEM parent) {
  if (!parent) return FALSE;
  const std::string name = kGroupNodeTypeName + std::to_string(m_newGroupNodeCounter);
  IAPElement* created = nullptr;
  CreateGroupNode(name.c_str(), parent, &created);
  ++m_newGroupNodeCounter;
  return TRUE;
}
