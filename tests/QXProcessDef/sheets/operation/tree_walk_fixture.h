#pragma once
// The custom-operation fixture driven through its tree: items by path, a
// sheet opened as the tree's Properties opens it, and what an operation
// holds by name.
#include <string>
#include <utility>
#include <vector>

#include "custom_fixture.h"
#include "frame/QXProcessTreeView.h"
#include "qxtest/procmodel.h"
#include "sheet_ok_fixture.h"

namespace customtest {

// A custom measurement as its sheet stores one: references A and B, a
// value V, and its limits.
inline void CustomMeasurement(qx::procmodel::Builder& b, const char* name, IAPNode* a, IAPNode* other) {
  CComQIPtr<IAPCustomOperation> op(b.CustomOperation(nullptr, name, 1, "Test.Set", "M1").p);
  op->SetReference("A", CComQIPtr<IAPElement>(a));
  op->SetReference("B", CComQIPtr<IAPElement>(other));
  op->AddValue("V", "V", "1");
  op->SetLowerLimit(-1);
  op->SetUpperLimit(1);
}

class TreeWalkTest : public CustomTest {
 protected:
  void TearDown() override {
    qx::afx::Agent().SetPrompt(nullptr);
    CustomTest::TearDown();
  }
  CQXProcessTreeCtrl& Tree() {
    return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager.p))->TreeView()->Tree();
  }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  // The window the Properties of the item opened; null when none.
  HWND OpenSheet(const std::string& path) { return sheettest::OpenSheet(Tree(), Find(path)); }

  using ConstraintNames = sheettest::ConstraintNames;
  static std::vector<ConstraintNames> ConstraintFeatures(IAPNode* node) { return sheettest::ConstraintFeatures(node); }
  static std::vector<std::pair<std::string, std::string>> References(IAPNode* node) {
    return sheettest::References(node);
  }
};

}  // namespace customtest
