// Node creation from the tree's context menus: parts and fixtures at once
// under a default name, assemblies and group nodes for their commands, and
// every other kind through its creation sheet. Items appear through the
// document's notifications only.
#include <memory>
#include <string>

#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/CAssemblyData.h"
#include "model/CGroupNodeData.h"
#include "model/CPartData.h"
#include "model/QXRecordMode.h"

namespace {
// The element of an item, or null.
IAPElement* ItemElement(const CQXProcessTreeCtrl& tree, HTREEITEM item) {
  QXTreeItemData* data = item ? tree.ItemData(item) : nullptr;
  return data ? data->element : nullptr;
}

// Creates a node through its record (assembly or group node) under the
// item's element; the record's element is the new node.
template <class Record>
BOOL CreateThroughRecord(CQXProcessTreeCtrl& tree, const char* name, HTREEITEM parentItem, IAPElement** newElement) {
  IAPElement* parent = ItemElement(tree, parentItem);
  if (!tree.Document() || !parent || !tree.TreeView()) return FALSE;
  CComPtr<IProcessViewManager> view;
  if (!tree.TreeView()->GetProcessView(&view) || !view) return FALSE;
  // Memory that runs out here ends the command, as any other allocation's.
  auto record = std::make_unique<Record>(QX_RECORD_CREATE, nullptr, view, parent);
  record->SetName(name ? name : "");
  record->StoreToModel();
  if (newElement) *newElement = record->m_pElement;
  return TRUE;
}
}  // namespace

BOOL CQXProcessTreeCtrl::CreateAssemblyNode(const char* name, HTREEITEM parentItem, IAPElement** newElement) {
  return CreateThroughRecord<CAssemblyData>(*this, name, parentItem, newElement);
}

BOOL CQXProcessTreeCtrl::CreateGroupNode(const char* name, HTREEITEM parentItem, IAPElement** newElement) {
  return CreateThroughRecord<CGroupNodeData>(*this, name, parentItem, newElement);
}

HTREEITEM CQXProcessTreeCtrl::CreatePartNode(const char* name, HTREEITEM parentItem, IAPElement** newElement,
                                             BOOL fixture) {
  IAPElement* parent = ItemElement(*this, parentItem);
  if (!m_document || !parent || !m_ownerView) return nullptr;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView->GetProcessView(&view) || !view) return nullptr;
  // Memory that runs out here ends the command, as any other allocation's.
  auto record = std::make_unique<CPartData>(QX_RECORD_CREATE, nullptr, view, parent,
                                            static_cast<BYTE>(fixture ? 1 : 0), 0, this, nullptr);
  record->SetName(fixture ? "Fixture" : (name ? name : ""));
  record->StoreToModel();
  IAPElement* made = record->m_pElement;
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
