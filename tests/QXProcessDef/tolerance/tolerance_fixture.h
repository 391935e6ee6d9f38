/*
 * Backs the tolerance tests with a fresh model per test and turns DRFs and journal entries into
 * short strings that can be compared. TolTest builds its members in declaration order, from the
 * builder through the part and hole to the feature object, and tests add datums, DRFs and
 * tolerances through them. Fault and journal settings live outside the fixture object, so a test
 * switches them on when it needs them and TearDown keeps them from reaching the next test.
 */
#pragma once
// A part with a hole whose feature object owns the tolerance under test,
// helpers to build and read datums and DRFs, and the procmodel seams reset
// after every test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/CFeatData.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/journal.h"
#include "qxtest/procmodel.h"

namespace toltest {

using qxtest::As;
using qxtest::Calls;
using qxtest::NameOf;

// Only the method names of those lines, joined by blanks.
inline std::string Methods(std::initializer_list<const char*> prefixes) {
  std::string text;
  for (const auto& e : qx::procmodel::Journal::Entries()) {
    for (const char* p : prefixes) {
      // A match at position 0 means the entry starts with the prefix: "IAPPart::" takes
      // "IAPPart::AddDatum" and yields "AddDatum". The break keeps an entry that fits two prefixes
      // from being listed twice.
      if (e.method.rfind(p, 0) == 0) {
        text += (text.empty() ? "" : " ") + e.method.substr(e.method.find("::") + 2);
        break;
      }
    }
  }
  return text;
}

// A DRF as text: each level's entries "label:modifier", levels closed by "|".
inline std::string DrfText(IAPDrf* drf) {
  if (!drf) return "(no DRF)";
  using CountFn = HRESULT (IAPDrf::*)(int*);
  using EntryFn = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);
  // Both tables are indexed by level and must keep the same order: primary, secondary, tertiary.
  const CountFn counts[] = {&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetNumSecondaryDatums,
                            &IAPDrf::GetNumTertiaryDatums};
  const EntryFn entries[] = {&IAPDrf::GetPrimaryDatum, &IAPDrf::GetSecondaryDatum, &IAPDrf::GetTertiaryDatum};
  std::string text;
  for (int level = 0; level < 3; ++level) {
    int count = 0;
    (drf->*counts[level])(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDatum> datum;
      int modifier = 0;
      (drf->*entries[level])(i, &datum, &modifier);
      text += NameOf(datum) + ":" + std::to_string(modifier) + " ";
    }
    // An empty level still gets its bar, so A in the primary and B in the secondary level give
    // "A:4 | B:4 | |".
    text += "|";
    if (level < 2) text += " ";
  }
  return text;
}

// A concrete owner whose own load and store do nothing, so the model calls seen in a test come
// from the tolerance. It just supplies an element and a parent, either of which may be null.
class Feature : public CFeatData {
 public:
  Feature(IAPElement* element, IAPElement* parent) : CFeatData(QX_FEATURE_HOLE, element, nullptr, parent) {}
  HRESULT LoadFromModel() override { return S_OK; }
  HRESULT StoreToModel() override { return S_OK; }
};

using Entry = std::pair<IAPDatum*, int>;

struct TolTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses())); }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::procmodel::Journal::Enable(false);
    qx::procmodel::Journal::Clear();
  }
  void StartJournal() {
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
  }

  CComPtr<IAPDatum> Datum(const char* label, std::initializer_list<IAPNode*> features = {}) {
    return b.Datum(part, label, features);
  }
  CComPtr<IAPDrf> Drf(std::initializer_list<Entry> primary, std::initializer_list<Entry> secondary = {},
                      std::initializer_list<Entry> tertiary = {}) {
    CComPtr<IAPDrf> drf;
    b.document()->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(&drf));
    for (const Entry& e : primary) drf->AddPrimaryDatum(e.first, e.second);
    for (const Entry& e : secondary) drf->AddSecondaryDatum(e.first, e.second);
    for (const Entry& e : tertiary) drf->AddTertiaryDatum(e.first, e.second);
    partApi->AddDrf(drf);
    return drf;
  }
  int NumDatums() {
    // Starts at -1 so that a failed read is not taken for an empty part.
    int n = -1;
    partApi->GetNumDatums(&n);
    return n;
  }
  int NumDrfs() {
    int n = -1;
    partApi->GetNumDrfs(&n);
    return n;
  }
  int NumTolerances(IAPNode* feature) {
    int n = -1;
    As<IAPFeature>(feature)->GetNumTolerances(&n);
    return n;
  }
  CComPtr<IAPTolerance> ToleranceAt(IAPNode* feature, int index) {
    CComPtr<IAPTolerance> t;
    As<IAPFeature>(feature)->GetTolerance(index, &t);
    return t;
  }
  CComPtr<IAPDrf> UpperDrf(IAPTolerance* t) {
    CComPtr<IAPDrf> drf;
    As<IAPGdtTolerance>(t)->GetDrf(&drf);
    return drf;
  }
  CComPtr<IAPDrf> LowerDrf(IAPTolerance* t) {
    CComPtr<IAPDrf> drf;
    As<IAPGdtTolerance2>(t)->GetLowerDrf(&drf);
    return drf;
  }

  // Order matters: the members below are built from the ones above them, so the builder has to
  // come first.
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A");
  CComPtr<IAPPart> partApi = As<IAPPart>(part.p);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 1, 5);
  Feature feature{As<IAPElement>(hole.p), As<IAPElement>(part.p)};
};

}  // namespace toltest
