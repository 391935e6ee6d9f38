#include "QXProcessTreeView.h"

// Out-pointers are cleared so that callers never read garbage.

HRESULT CQXProcessTreeView::CreateTreeControl(CWnd*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::ShowTreeControl(int) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::MoveTreeControl(int, int, int, int) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::PopulateTree(IAPDocument*) {
  return E_NOTIMPL;
}

BOOL CQXProcessTreeView::Save(int) {
  return FALSE;
}

HRESULT CQXProcessTreeView::CloseTolLibDialog() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::RefreshElementItem(IAPElement*, const unsigned char*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::RemoveElementItem(IAPElement*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::InsertElementItem(IAPElement*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::SelectElementItem(IAPElement*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::OnElementVisible(IAPElement*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::OnElementInvisible(IAPElement*) {
  return E_NOTIMPL;
}

BOOL CQXProcessTreeView::OnMakeVisible(IAPElement*, LONG) {
  return FALSE;
}

BOOL CQXProcessTreeView::OnMakeInvisible(IAPElement*, LONG) {
  return FALSE;
}

BOOL CQXProcessTreeView::GetItemCount(int*) {
  return FALSE;
}

BOOL CQXProcessTreeView::GetVisibleElements(int*, IAPPointerList*, int, int*) {
  return FALSE;
}

BOOL CQXProcessTreeView::GetVisibilityState(IAPElement*, int*) {
  return FALSE;
}

HRESULT CQXProcessTreeView::OnContextMenuCommand(IAPElement*, USHORT) {
  return E_NOTIMPL;
}

BOOL CQXProcessTreeView::MakeElementVisible(IAPElement*, LONG) {
  return FALSE;
}

HRESULT CQXProcessTreeView::GetSelectedElement(IAPElement** element) {
  if (element) *element = nullptr;
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetParentOfSelectedElement(IAPElement** element) {
  if (element) *element = nullptr;
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetRootNode(IAPNode** node) {
  if (node) *node = nullptr;
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::DisplayGlobalSimPrefs() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetAnimAndSimPrefs(int*, int*, int*, LONG*, float*, LONG*, LONG*, float*, int*, LONG*, int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetSimAnnPref(MeasurementAnnType** kinds, int*) {
  if (kinds) *kinds = nullptr;
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetSPCXYZPref(int*, int*, int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetMSCWithMCSimsFlag(LONG*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetExtremeSimulationFlag(LONG*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetProcessRptSigmaLevel(LONG*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::GetToleranceSigmaLevel(LONG*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::IsPartBasedCorrelationUsed(LONG*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::ShowNormal(IAPElement*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::HideNormal(IAPElement*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::ReadScanPoint() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::ViewScanPoint() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::DeleteScanPoint() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::ShowScanPoint() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::ShowScanPointNormal() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::DisplayGlobalScanPointPrefs() {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isReadScanMenuItemEnabled(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isViewScanMenuItemEnabled(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isDeleteScanMenuItemEnabled(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isShowScanMenuItemEnabled(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isScanNormalMenuItemEnabled(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isShowScanChecked(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isScanNormalChecked(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::isTolLibChecked(int*) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::SetShowScanCheck(int) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::SetScanNormalCheck(int) {
  return E_NOTIMPL;
}

HRESULT CQXProcessTreeView::SetTolLibCheck(int) {
  return E_NOTIMPL;
}
