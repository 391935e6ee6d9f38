#pragma once
// The custom-operation fixture driven through its tree: items by path, and
// a sheet opened as the tree's Properties opens it.
#include <algorithm>
#include <string>
#include <vector>

#include "custom_fixture.h"
#include "frame/QXProcessTreeView.h"

namespace customtest {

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
  HWND OpenSheet(const std::string& path) {
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    EXPECT_TRUE(Tree().OnProperties(Find(path), FALSE)) << path;
    for (HWND h : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return nullptr;
  }
};

}  // namespace customtest
