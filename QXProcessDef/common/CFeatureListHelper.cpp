/*
 * Works out the state of the preferences page's source controls for a feature, and sizes combo
 * drop-downs. For the first, the feature supplies its data source and sigma range, a table turns
 * the source into nine flags, and the document's extreme simulation flag can then lock the
 * controls. Outputs are written after the last read that can fail.
 */
#include "common/CFeatureListHelper.h"

#include "afx/controls.h"
#include "afx/dc.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace {

// The nine flags per data source: enable override, override on, then enable
// and select of geometric, statistical and synchronized, then enable sigma.
struct SourceRow {
  int source;
  int flags[9];
};
// Source 4, for example, turns the override on, enables the three source choices, selects the
// statistical one and enables sigma. Source 1 enables just the override box and leaves the rest
// off.
constexpr SourceRow kSourceRows[] = {
    {1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {2, {1, 1, 1, 1, 1, 0, 1, 0, 1}},
    {4, {1, 1, 1, 0, 1, 1, 1, 0, 1}},
    // Synchronized data needs no sigma range.
    {3, {1, 1, 1, 0, 1, 0, 1, 1, 0}},
};

}  // namespace

HRESULT CFeatureListHelper::GetDataSourceChoices(IUnknown* feature, IAPDocument* document, int* enableOverride,
                                                 int* overrideOn, int* enableGeometric, int* selectGeometric,
                                                 int* enableStatistical, int* selectStatistical,
                                                 int* enableSynchronized, int* selectSynchronized, int* enableSigma,
                                                 int* sigmaRange) {
  int* out[9] = {enableOverride,    overrideOn,         enableGeometric,    selectGeometric, enableStatistical,
                 selectStatistical, enableSynchronized, selectSynchronized, enableSigma};
  for (int* p : out)
    if (!p) return E_POINTER;
  // A null sigmaRange gives E_FAIL, while a null among the nine flag pointers has already given
  // E_POINTER.
  if (!sigmaRange || !feature || !document) return E_FAIL;

  // Both reads go through the feature's chain; a feature that stops short
  // of the sigma range cannot answer.
  CComQIPtr<IAPFeature3> chain(feature);
  if (!chain) return E_FAIL;
  int source = 1;
  int sigma = 3;
  if (FAILED(chain->GetDataSource(&source)) || FAILED(chain->GetSigmaRange(&sigma))) return E_FAIL;

  CComPtr<IAPPointerList> roots;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(document->GetRoots(roots)))
    return E_FAIL;
  CComPtr<IAPNode> root;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return E_FAIL;
  CComQIPtr<IAPElement> rootElement(root.p);
  if (!rootElement) return E_FAIL;
  long extreme = 0;
  CComQIPtr<IAPElement5> preferences(rootElement.p);
  // A root without this interface, or a failed read of the flag, counts as the flag being off and
  // does not fail the call.
  if (!preferences || FAILED(preferences->GetExtremeSimulationFlag(&extreme))) extreme = 0;

  *sigmaRange = sigma;
  for (const SourceRow& row : kSourceRows) {
    if (row.source != source) continue;
    // The order of out must match the order of flags in SourceRow, since they are paired by index
    // alone.
    for (int i = 0; i < 9; ++i) *out[i] = row.flags[i];
  }
  // With source 4 the five enables drop to 0, while overrideOn and selectStatistical stay 1.
  if (extreme) {
    // Extreme simulations decide the source: nothing may be changed, the
    // selection stays.
    *enableOverride = *enableGeometric = *enableStatistical = *enableSynchronized = *enableSigma = 0;
  }
  return S_OK;
}

HRESULT CFeatureListHelper::FitComboDropWidth(CComboBox* combo) {
  if (!combo) return E_FAIL;
  // Without a device context each text measures 0, and the width rests on the scroll bar and edges
  // alone.
  CDC* dc = combo->GetDC();
  int widest = 0;
  const int count = combo->GetCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    if (combo->GetLBText(i, text) == CB_ERR) continue;
    CSize extent = dc ? dc->GetTextExtent(text) : CSize(0, 0);
    if (extent.cx > widest) widest = extent.cx;
  }
  if (dc) combo->ReleaseDC(dc);
  // If the widest text is 120, the scroll bar 17 and an edge 2, the drop-down needs 120 + 17 + 4 =
  // 141.
  widest += GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE);
  if (combo->GetDroppedWidth() < widest) combo->SetDroppedWidth(static_cast<UINT>(widest));
  return S_OK;
}
