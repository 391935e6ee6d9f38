#pragma once
// Moving a feature's point children with it.
#include "com/ptr.h"
#include "geometry/KYTTransform.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

namespace featsteps {

// Each point feature among the node's children takes the move: its
// location, and with turn its direction too (turned with the feature, its
// length kept); its annotation is dropped for the view to draw anew. E_FAIL
// at the first call that fails; the points before it stay moved.
inline HRESULT MovePointChildren(IAPNode* node, const CKYTTransform& move, bool turn, IProcessViewManager* view) {
  int count = 0;
  if (FAILED(node->GetNumChildren(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(node->GetChild(i, &child))) return E_FAIL;
    CComQIPtr<IAPPointFeature> point(child.p);
    if (!point) continue;
    double p[3], n[3], size = 0.0, p1[3];
    if (FAILED(point->GetLocation(p))) return E_FAIL;
    move.TransformXYZ(p, p1);
    if (FAILED(point->GetDirection(n))) return E_FAIL;
    double n1[3] = {n[0], n[1], n[2]};
    if (turn) {
      double q[3], q1[3];
      for (int c = 0; c < 3; ++c) q[c] = p[c] + 100.0 * n[c];
      move.TransformXYZ(q, q1);
      for (int c = 0; c < 3; ++c) n1[c] = (q1[c] - p1[c]) / 100.0;
    }
    if (FAILED(point->GetSize(&size))) return E_FAIL;
    if (FAILED(point->SetGeometry(p1[0], p1[1], p1[2], n1[0], n1[1], n1[2], size))) return E_FAIL;
    CComQIPtr<IAPFeature> feature(child.p);
    CComQIPtr<IAPElement> element(feature.p);
    if (feature && element) view->DeletePDocElementAnn(element);
  }
  return S_OK;
}

}  // namespace featsteps
