#pragma once
// The custom-operation fixture driven through its tree: items by path, a
// sheet opened as the tree's Properties opens it, and what an operation
// holds by name.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "custom_fixture.h"
#include "frame/QXProcessTreeView.h"
#include "qxtest/procmodel.h"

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
  HWND OpenSheet(const std::string& path) {
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    EXPECT_TRUE(Tree().OnProperties(Find(path), FALSE)) << path;
    for (HWND h : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return nullptr;
  }

  // The names of the features each constraint of an operation holds, its
  // objects and its targets; none for what is no operation.
  struct ConstraintNames {
    std::vector<std::string> objects, targets;
  };
  static std::vector<ConstraintNames> ConstraintFeatures(IAPNode* node) {
    std::vector<ConstraintNames> out;
    CComQIPtr<IAPOperation> operation{node};
    if (!operation) return out;
    int constraints = 0;
    operation->GetNumConstraints(&constraints);
    for (int i = 0; i < constraints; ++i) {
      CComPtr<IAPConstraint> c;
      operation->GetConstraint(i, &c);
      int objects = 0, targets = 0;
      c->GetNumObjectFeatures(&objects);
      c->GetNumTargetFeatures(&targets);
      ConstraintNames& names = out.emplace_back();
      for (int o = 0; o < objects; ++o) {
        CComPtr<IAPFeature> f;
        c->GetObjectFeature(o, &f);
        names.objects.push_back(qxtest::NameOf(f));
      }
      for (int t = 0; t < targets; ++t) {
        CComPtr<IAPFeature> f;
        c->GetTargetFeature(t, &f);
        names.targets.push_back(qxtest::NameOf(f));
      }
    }
    return out;
  }
  // A custom operation's references, each key with the name of its element
  // ("(none)" for none); none for what is no custom operation.
  static std::vector<std::pair<std::string, std::string>> References(IAPNode* node) {
    std::vector<std::pair<std::string, std::string>> out;
    CComQIPtr<IAPCustomOperation> custom{node};
    if (!custom) return out;
    int references = 0;
    custom->GetNumReferences(&references);
    for (int i = 0; i < references; ++i) {
      char key[256] = {};
      CComPtr<IAPElement> target;
      custom->GetReference(i, key, sizeof key, &target);
      out.emplace_back(key, qxtest::NameOf(target));
    }
    return out;
  }
};

}  // namespace customtest
