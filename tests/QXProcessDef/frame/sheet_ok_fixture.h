#pragma once
// A sheet opened on a tree's item as its Properties opens it, its OK
// pressed with the boxes it showed, and what an operation holds: shared by
// the tests that walk sheets while the document changes under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/QXProcessTreeView.h"
#include "qxtest/procmodel.h"

namespace sheettest {

// The window the Properties of the item opened; null when none.
inline HWND OpenSheet(CQXProcessTreeCtrl& tree, HTREEITEM item) {
  const std::vector<HWND> before = qx::afx::TopLevelWindows();
  EXPECT_TRUE(item && tree.OnProperties(item, FALSE));
  for (HWND h : qx::afx::TopLevelWindows())
    if (std::find(before.begin(), before.end(), h) == before.end()) return h;
  return nullptr;
}

// Presses the sheet's OK; the texts of the boxes it showed, in order.
inline std::vector<std::string> PressOk(HWND sheet) {
  qx::afx::Agent().ClearShown();
  std::string why;
  EXPECT_TRUE(qx::afx::Agent().ActOnWindow(sheet, {{qx::afx::DialogAction::Press, IDOK}}, &why)) << why;
  std::vector<std::string> boxes;
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::MessageBox) boxes.push_back(e.text);
  return boxes;
}

// The box of an OK whose element (or the node above it) left the document.
inline std::string LeftDocumentBox(const std::string& name) {
  return name + " is no longer in the document. Nothing was stored.";
}

// The features each constraint of an operation holds, its objects and its
// targets; none for what is no operation.
struct ConstraintFeatureList {
  std::vector<CComPtr<IAPFeature>> objects, targets;
};
inline std::vector<ConstraintFeatureList> ConstraintFeatureLists(IAPNode* node) {
  std::vector<ConstraintFeatureList> out;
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
    ConstraintFeatureList& features = out.emplace_back();
    for (int o = 0; o < objects; ++o) c->GetObjectFeature(o, &features.objects.emplace_back());
    for (int t = 0; t < targets; ++t) c->GetTargetFeature(t, &features.targets.emplace_back());
  }
  return out;
}

// The same by name.
struct ConstraintNames {
  std::vector<std::string> objects, targets;
};
inline std::vector<ConstraintNames> ConstraintFeatures(IAPNode* node) {
  std::vector<ConstraintNames> out;
  for (const ConstraintFeatureList& c : ConstraintFeatureLists(node)) {
    ConstraintNames& names = out.emplace_back();
    for (const auto& f : c.objects) names.objects.push_back(qxtest::NameOf(f));
    for (const auto& f : c.targets) names.targets.push_back(qxtest::NameOf(f));
  }
  return out;
}

// A custom operation's references, each key with the name of its element
// ("(none)" for none); none for what is no custom operation.
inline std::vector<std::pair<std::string, std::string>> References(IAPNode* node) {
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

}  // namespace sheettest
