#pragma once
// Every tolerance of a feature as the document holds it, for comparing a
// feature before and after a sheet's OK.
#include <string>
#include <vector>

#include "procmodel/journal.h"
#include "procmodel/procmodel.h"

namespace sheettest {

// One line a tolerance: name, category, characteristic, zone, zone shape,
// modifier and DRF name (a size tolerance: its limits and form); the
// elements themselves into elements when given.
inline std::string ToleranceElements(IAPNode* node, std::vector<IAPTolerance*>* elements = nullptr) {
  std::string out;
  CComQIPtr<IAPFeature> feature(node);
  int n = 0;
  if (!feature || FAILED(feature->GetNumTolerances(&n))) return "unreadable";
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPTolerance> t;
    feature->GetTolerance(i, &t);
    if (elements) elements->push_back(t.p);
    char name[64] = {};
    CComQIPtr<IAPElement>(t.p)->GetName(name, sizeof name);
    APTolCategoryType category = AP_TOL_CAT_UNKNOWN;
    t->GetCategory(&category);
    out += std::string(name) + " " + std::to_string(category);
    if (CComQIPtr<IAPSizeTolerance> size(t.p); size) {
      double min = 0, max = 0;
      int form = 0;
      size->GetMinValue(&min);
      size->GetMaxValue(&max);
      size->GetSizeType(&form);
      out += " " + std::to_string(min) + " " + std::to_string(max) + " " + std::to_string(form) + "; ";
      continue;
    }
    CComQIPtr<IAPGdtTolerance> gdt(t.p);
    int type = 0, shape = 0, modifier = 0, composite = 0;
    double zone = 0, lowerZone = 0;
    CComPtr<IAPDrf> drf, lowerDrf;
    gdt->GetGdtType(&type);
    gdt->GetZoneSize(&zone);
    gdt->GetZoneShape(&shape);
    gdt->GetMaterialModifier(&modifier);
    gdt->GetDrf(&drf);
    CComQIPtr<IAPGdtTolerance2> two(t.p);
    two->GetCompositeType(&composite);
    two->GetLowerZoneSize(&lowerZone);
    two->GetLowerDrf(&lowerDrf);
    auto drfName = [](IAPDrf* d) {
      char text[64] = {};
      if (d) CComQIPtr<IAPElement>(d)->GetName(text, sizeof text);
      return std::string(text);
    };
    out += " " + std::to_string(type) + " " + std::to_string(zone) + " " + std::to_string(shape) + " " +
           std::to_string(modifier) + " " + drfName(drf) + " " + std::to_string(composite) + " " +
           std::to_string(lowerZone) + " " + drfName(lowerDrf) + "; ";
  }
  return out;
}

// The tolerance writes the journal holds (IAPTolerance::SetCategory and
// the IAPGdtTolerance, IAPGdtTolerance2 and IAPSizeTolerance setters), one a
// line.
inline std::string ToleranceWrites() {
  std::string out;
  for (const auto& e : qx::procmodel::Journal::Entries()) {
    const std::string m = e.method;
    if (m == "IAPTolerance::SetCategory" || m.rfind("IAPGdtTolerance::Set", 0) == 0 ||
        m.rfind("IAPGdtTolerance2::Set", 0) == 0 || m.rfind("IAPSizeTolerance::Set", 0) == 0)
      out += m + "\n";
  }
  return out;
}

}  // namespace sheettest
