// The process tree's openers of the document preference sheet and of the
// transparency dialog.
#include <new>

#include "afx/app.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "simulation/CGlobalPreferenceDialog.h"
#include "simulation/CTransparencyDialog.h"

HRESULT CQXProcessTreeCtrl::ShowDocumentPreferences(int page) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return E_FAIL;
  CComPtr<IQXProcessDefMgr> manager;
  if (FAILED(m_ownerView->GetManager(&manager)) || !manager) return S_OK;
  // Every request opens a further sheet; it owns and deletes itself.
  if (!CGlobalPreferenceDialog::Open(view, manager, this, nullptr, static_cast<UINT>(page))) return E_FAIL;
  return S_OK;
}

BOOL CQXProcessTreeCtrl::OnTransparency(HTREEITEM) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  CComPtr<IQXProcessDefMgr> manager;
  m_ownerView->GetManager(&manager);
  CTransparencyDialog* dialog = CTransparencyDialog::Open(view, this, manager);
  if (!dialog) return FALSE;
  // The host does not serve its keys, yet it is the view's: it closes with it.
  if (auto* own = dynamic_cast<CQXProcessDefMgr*>(manager.p)) own->KeepWithView(dialog->m_hWnd);
  return TRUE;
}
