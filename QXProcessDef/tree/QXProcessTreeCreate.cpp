// Node creation from the tree's context menus: parts and fixtures at once
// under a default name, assemblies and group nodes for their commands, and
// every other kind through its creation sheet. The model makes the nodes
// (model/NewNodes); items appear through the document's notifications only.
#include <memory>
#include <string>

#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/NewNodes.h"
#include "tree/TreeModel.h"

namespace {
// The element of an item, or null.
IAPElement* ItemElement(const CQXProcessTreeCtrl& tree, HTREEITEM item) {
  QXTreeItemData* data = item ? tree.ItemData(item) : nullptr;
  return data ? data->element : nullptr;
}

// A node made by the model under the item's element (make: the model's
// creation for its kind); *newElement the new node's element, null when
// the model refused it (FALSE, said as "The <what> could not be added.").
// Memory that runs out ends the command, as any other allocation's.
template <class Make>
BOOL CreateThroughModel(CQXProcessTreeCtrl& tree, HTREEITEM parentItem, IAPElement** newElement, const char* what,
                        Make make) {
  IAPElement* parent = ItemElement(tree, parentItem);
  if (!tree.Document() || !parent || !tree.TreeView()) return FALSE;
  CComPtr<IProcessViewManager> view;
  if (!tree.TreeView()->GetProcessView(&view) || !view) return FALSE;
  CComPtr<IAPElement> made;
  const HRESULT hr = make(view, parent, made);
  // The document holds the node.
  if (newElement) *newElement = made;
  if (SUCCEEDED(hr)) return TRUE;
  ::MessageBox(nullptr, ("The " + std::string(what) + " could not be added.").c_str(), "Error", qx::tree::kBoxOk);
  return FALSE;
}
}  // namespace

BOOL CQXProcessTreeCtrl::CreateAssemblyNode(const char* name, HTREEITEM parentItem, IAPElement** newElement) {
  return CreateThroughModel(*this, parentItem, newElement, "assembly", [name](auto view, auto parent, auto& made) {
    return qx::model::NewAssembly(view, parent, name, made);
  });
}

BOOL CQXProcessTreeCtrl::CreateGroupNode(const char* name, HTREEITEM parentItem, IAPElement** newElement) {
  return CreateThroughModel(*this, parentItem, newElement, "group node", [name](auto view, auto parent, auto& made) {
    return qx::model::NewGroupNode(view, parent, name, made);
  });
}

HTREEITEM CQXProcessTreeCtrl::CreatePartNode(const char* name, HTREEITEM parentItem, IAPElement** newElement,
                                             BOOL fixture) {
  IAPElement* made = nullptr;
  if (!m_document || !CreateThroughModel(*this, parentItem, &made, fixture ? "fixture" : "part",
                                         [&](auto view, auto parent, auto& element) {
                                           return qx::model::NewPart(view, parent, fixture ? "Fixture" : name,
                                                                     fixture != FALSE, this, element);
                                         }))
    return nullptr;
  if (newElement) *newElement = made;
  return made ? FindItem(qxitem::kPartWithoutJt, made) : nullptr;
}

BOOL CQXProcessTreeCtrl::OnNewPart(HTREEITEM parentItem) {
  const std::string name = std::string(QXNodeTypeNames[3]) + std::to_string(m_newPartCounter);
  IAPElement* element = nullptr;
  if (KeepsTreeLimits(parentItem, QXTreeLimits::NewNodes(1, 1), "The part cannot be added there"))
    CreatePartNode(name.c_str(), parentItem, &element, FALSE);
  ++m_newPartCounter;
  return TRUE;
}

// A fixture takes a number too, so Part0, Fixture, Part2 in a row.
BOOL CQXProcessTreeCtrl::OnNewFixture(HTREEITEM parentItem) {
  const std::string name = std::string(QXNodeTypeNames[3]) + std::to_string(m_newPartCounter);
  IAPElement* element = nullptr;
  if (KeepsTreeLimits(parentItem, QXTreeLimits::NewNodes(1, 1), "The fixture cannot be added there"))
    CreatePartNode(name.c_str(), parentItem, &element, TRUE);
  ++m_newPartCounter;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnCreateNode(long nodeType, HTREEITEM parentItem, BOOL) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  IAPElement* parent = ItemElement(*this, parentItem);
  if (!parent) return FALSE;
  // Asked before the sheet opens: nothing typed into it is lost.
  if (!KeepsTreeLimits(parentItem, QXTreeLimits::NewNodes(1, 1), "The node cannot be added there")) return TRUE;
  OpenElementDialog(nullptr, nodeType, parent, TRUE, FALSE);
  return TRUE;
}
