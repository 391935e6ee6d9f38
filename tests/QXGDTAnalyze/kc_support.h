#pragma once
// Shared helpers of the engine tests: process-model classes registered once,
// documents made with the builder, and a fixture that attaches the host
// adapter and clears the error queue around every test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "com/creation.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_hostadapter.h"
#include "kc_hwrap.h"
#include "kc_part.h"
#include "kc_feat.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"

namespace kctest {

inline const bool kRegistered = [] {
  qx::procmodel::RegisterClasses();
  return true;
}();

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A general-surface feature under parent (the builder has none).
inline CComPtr<IAPNode> GeneralSurface(qx::procmodel::Builder &b, IAPNode *parent, const char *name) {
  CComPtr<IAPNode> n;
  b.document()->CreateProcessElement(CLSID_APGeneralSurfaceFeature, IID_IAPNode, reinterpret_cast<void **>(&n));
  CComQIPtr<IAPElement>(n)->SetName(name);
  b.document()->AddChild(parent, n);
  return n;
}

// The part's feature of that name; a test failure and null when it has none.
inline Kc_Feature *FeatureNamed(Kc_Part *part, const char *name) {
  int n = 0;
  kc_ptrls_get_count(&part->features, &n);
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(&part->features, i, &p);
    if (std::string(static_cast<Kc_Feature *>(p)->name) == name) return static_cast<Kc_Feature *>(p);
  }
  ADD_FAILURE() << "no feature " << name;
  return nullptr;
}

// Codes of the errors in the queue, oldest first; the queue is emptied.
inline std::vector<long> DrainErrors() {
  std::vector<long> codes;
  Kc_Error e;
  int found = 1;
  while (kc_errqu_pop(&e, &found) == 0 && found) codes.push_back(e.message.id);
  return codes;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
    TheKcHostAdapter().Detach();
  }
  void TearDown() override {
    TheKcHostAdapter().Detach();
    kc_errqu_clear();
  }
  CKcHostAdapter &Host() { return TheKcHostAdapter(); }
  // Attaches the builder's process root.
  void Attach(qx::procmodel::Builder &b) { ASSERT_EQ(1, Host().AttachElement(b.root())); }
  // The handles of the parts, in host order.
  std::vector<Kc_Handle> Parts() {
    int n = 0;
    Kc_Handle *h = nullptr;
    EXPECT_EQ(0, kc_hwrap_get_process_parts(&n, &h));
    std::vector<Kc_Handle> out(h, h + n);
    kc_hwrap_free(h);
    return out;
  }
  std::vector<Kc_Handle> List(int (*entry)(const Kc_Handle *, int *, Kc_Handle **), const Kc_Handle &owner) {
    int n = 0;
    Kc_Handle *h = nullptr;
    EXPECT_EQ(0, entry(&owner, &n, &h));
    std::vector<Kc_Handle> out(h, h + n);
    kc_hwrap_free(h);
    return out;
  }
  std::string FeatureName(const Kc_Handle &h) {
    char name[KC_HWRAP_NAME_MAX + 1] = "";
    EXPECT_EQ(0, kc_hwrap_get_feature_name(&h, name));
    return name;
  }
};

}  // namespace kctest
