#pragma once
// Every test starts with this binary's module state current, its own
// resources registered, no windows and a fresh user agent.
#include <gtest/gtest.h>

#include "afx/afx.h"

class AfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_prev = AfxSetModuleState(AfxGetStaticModuleState());
    AfxSetResourceHandle(AfxGetInstanceHandle());
    qx::afx::Agent().Reset();
  }
  void TearDown() override {
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetInstanceHandle());
    AfxSetModuleState(m_prev);
  }
  void UseResources(qx::afx::ResourceSet set) { qx::afx::RegisterResources(AfxGetInstanceHandle(), std::move(set)); }
  const std::vector<qx::afx::ShownEvent>& Shown() { return qx::afx::Agent().Shown(); }
  // The shown events of one kind.
  std::vector<qx::afx::ShownEvent> ShownOf(qx::afx::ShownKind kind) {
    std::vector<qx::afx::ShownEvent> out;
    for (const auto& e : Shown())
      if (e.kind == kind) out.push_back(e);
    return out;
  }

 private:
  AFX_MODULE_STATE* m_prev = nullptr;
};
