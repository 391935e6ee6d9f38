#include "model/SubtreeResets.h"

#include "common/ComObjects.h"

namespace qx::model {
namespace {
using qx::As;

// Empties the stored values and the result entries of one operation; true
// when it has none left.
template <class Op>
bool ClearResults(Op* op) {
  bool ok = SUCCEEDED(op->SetResults(nullptr));
  int entries = 0;
  if (FAILED(op->GetNumResultEntries(&entries))) return false;
  for (int i = 0; i < entries; ++i) ok = SUCCEEDED(op->RemoveResultEntry(0)) && ok;
  return ok;
}

// Runs edit on every node below node, depth first; false when a child
// could not be reached or any edit failed.
template <class Edit>
bool EachBelow(IAPDocument* document, IAPNode* node, Edit edit) {
  int count = 0;
  if (!document || !node || FAILED(document->GetNumChildren(node, &count))) return false;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(document->GetChild(node, i, &child)) || !child) {
      ok = false;
      continue;
    }
    ok = edit(child.p) && ok;
    ok = EachBelow(document, child, edit) && ok;
  }
  return ok;
}
}  // namespace

bool DeleteStoredResults(IAPDocument* document, IAPNode* node) {
  return EachBelow(document, node, [](IAPNode* child) {
    if (As<IAPMeasurementOperation>(child)) {
      if (CComPtr<IAPMeasurementOperation2> m = As<IAPMeasurementOperation2>(child)) return ClearResults(m.p);
    } else if (As<IAPCustomOperation>(child)) {
      if (CComPtr<IAPCustomOperation2> c = As<IAPCustomOperation2>(child)) return ClearResults(c.p);
    }
    return true;
  });
}

bool ResetToleranceSimulationMode(IAPDocument* document, IAPNode* node) {
  return EachBelow(document, node, [](IAPNode* child) {
    if (!As<IAPFeature>(child)) return true;
    CComPtr<IAPFeature2> feature = As<IAPFeature2>(child);
    return feature && SUCCEEDED(feature->SetDataSource(1));
  });
}

}  // namespace qx::model
