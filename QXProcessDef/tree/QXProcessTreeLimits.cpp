// The one check every command that makes or moves nodes makes before it
// changes anything: the tree's limits, said in the command's words.
#include <string>

#include "frame/QXProcessTreeCtrl.h"
#include "tree/TreeModel.h"

bool CQXProcessTreeCtrl::KeepsTreeLimits(HTREEITEM parentItem, const QXTreeLimits::Growth& growth,
                                         const char* refused) {
  QXTreeItemData* data = parentItem ? ItemData(parentItem) : nullptr;
  CComPtr<IAPNode> parent = data ? qx::tree::As<IAPNode>(data->element) : nullptr;
  // Without a node there is nothing to place under: the command fails as it would.
  if (!parent) return true;
  const std::string why = QXTreeLimits::Refusal(m_document, parent, growth, refused);
  if (why.empty()) return true;
  ::MessageBox(nullptr, why.c_str(), "Warning", qx::tree::kBoxOk);
  return false;
}
