#pragma once
// Small helpers of the frame-model tests: a feature object to hang the model
// on, DRFs with modifiers, and row datums written as the page writes them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "model/CFeatData.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "tolerance/CFcfModel.h"

namespace fcftest {

template <class I, class From>
CComPtr<I> As(From* p) {
  CComPtr<I> out;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out));
  return out;
}

// A feature object with nothing to load or store of its own.
class TestFeature : public CFeatData {
 public:
  TestFeature(int kind, IAPElement* element, IAPElement* parent) : CFeatData(kind, element, nullptr, parent) {}
  HRESULT LoadFromModel() override { return S_OK; }
  HRESULT StoreToModel() override { return S_OK; }
};

using Entry = std::pair<IAPDatum*, int>;  // datum, material modifier

// A DRF of the part with the given (datum, modifier) entries per level.
inline CComPtr<IAPDrf> MakeDrf(IAPDocument* doc, IAPNode* part, std::vector<Entry> primary,
                               std::vector<Entry> secondary = {}, std::vector<Entry> tertiary = {}) {
  CComPtr<IAPDrf> drf;
  EXPECT_TRUE(SUCCEEDED(doc->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(&drf))));
  for (auto [d, m] : primary) EXPECT_TRUE(SUCCEEDED(drf->AddPrimaryDatum(d, m)));
  for (auto [d, m] : secondary) EXPECT_TRUE(SUCCEEDED(drf->AddSecondaryDatum(d, m)));
  for (auto [d, m] : tertiary) EXPECT_TRUE(SUCCEEDED(drf->AddTertiaryDatum(d, m)));
  EXPECT_TRUE(SUCCEEDED(As<IAPPart>(part)->AddDrf(drf)));
  return drf;
}

// Row datum labels of one (level, row), as the page writes a selection.
inline void SetLabels(CFcfModel& m, int level, int row, std::initializer_list<const char*> labels) {
  const int slot = CFcfModel::DatumSlot(level, row);
  int i = 0;
  for (const char* l : labels) m.m_rowDatumLabels[slot][i++] = l;
  m.m_rowDatumCounts[slot] = i;
}

inline std::vector<std::string> Labels(CFcfModel& m, int level, int row) {
  const int slot = CFcfModel::DatumSlot(level, row);
  std::vector<std::string> out;
  for (int i = 0; i < m.m_rowDatumCounts[slot]; ++i) out.push_back(m.m_rowDatumLabels[slot][i].str());
  return out;
}

// Every test starts and ends without faults or journal.
class ModelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::procmodel::Journal::Enable(false);
    qx::procmodel::Journal::Clear();
  }
};

}  // namespace fcftest
