/*
 * Builds one point feature node completely and only then hangs it under its parent, so every early
 * return drops a node the tree has not seen.
 */
#include "model/PointFeatureImport.h"

#include "model/ModelWalk.h"

namespace qx::model {

HRESULT AddPointFeature(IAPDocument* document, IAPNode* parent, const char* name, const char* description,
                        const double at[6], double size, bool scan) {
  CComPtr<IAPNode> node;
  if (!document ||
      FAILED(document->CreateProcessElement(CLSID_APPointFeature, IID_IAPNode, reinterpret_cast<void**>(&node))) ||
      !node)
    return E_FAIL;
  CComPtr<IAPElement> element = As<IAPElement>(node.p);
  if (!element) return E_FAIL;
  element->SetName(name);
  element->SetDescription(description);
  CComPtr<IAPPointFeature> point = As<IAPPointFeature>(node.p);
  if (!point || FAILED(point->SetGeometry(at[0], at[1], at[2], at[3], at[4], at[5], size))) return E_FAIL;
  if (scan) {
    // The scan mark needs the second point interface; an element that does not offer it fails the
    // call rather than come in as a plain point.
    CComPtr<IAPPointFeature2> point2 = As<IAPPointFeature2>(node.p);
    if (!point2 || FAILED(point2->SetScanPoint())) return E_FAIL;
  }
  return FAILED(document->AddChild(parent, node)) ? E_FAIL : S_OK;
}

}  // namespace qx::model
