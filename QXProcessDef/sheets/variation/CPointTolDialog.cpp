/*
 * Builds the feature object for one point element, hands it to a single page and lets that page
 * edit and store it. The first constructor reads parent and type, and without a match the sheet
 * stays empty, which is why later steps test the feature pointer. OK asks for a store target, then
 * applies the page, and closes on success. The sheet must live on the heap, because it deletes
 * itself after its window.
 */
#include "sheets/variation/CPointTolDialog.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "model/CFeatPointData.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/variation/VariationModel.h"

IMPLEMENT_DYNAMIC(CPointTolDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CPointTolDialog, CPropertySheet)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
constexpr int kPointType = 6;
}

CPointTolDialog::CPointTolDialog(int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                                 IAPElement* element, const char* caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {
  m_spMgr = manager;
  CComPtr<IAPElement> parentElement;
  int type = 0;
  if (FAILED(qx::sheets::variation::ReadFeatureParentAndType(element, &parentElement, &type)) || type != kPointType)
    return;
  m_pFeature = new CFeatPointData(mode, element, view, parentElement, 0, nullptr);
  AddPage(&m_pointPage);
  CString name;
  m_pFeature->GetName(&name);
  CString title;
  title.Format("Variation for Feature %s", name.GetString());
  SetTitle(title);
  m_spView = m_pFeature->m_pView;
  m_pointPage.m_pFeature = m_pFeature;
}

CPointTolDialog::CPointTolDialog(UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage) {}

CPointTolDialog::CPointTolDialog(const char* caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {}

CPointTolDialog::~CPointTolDialog() {
  // Uses the handle kept by OnInitDialog, since m_hWnd is already cleared when PostNcDestroy
  // deletes the sheet. It is null if the sheet never got that far, and then there is nothing to
  // unregister.
  if (m_registered && m_spMgr) m_spMgr->UnregisterModeless(m_registered);
  delete m_pFeature;
}

BOOL CPointTolDialog::OnInitDialog() {
  // Laid out as a modal sheet: OK and Cancel stay.
  m_bModeless = FALSE;
  const BOOL result = CPropertySheet::OnInitDialog();
  // Put back at once, because the sheet really is modeless and closes through DestroyWindow.
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_spMgr) {
    m_registered = m_hWnd;
    m_spMgr->RegisterModeless(m_hWnd, TRUE);
  }
  return result;
}

void CPointTolDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_pFeature && !qx::sheets::StoreTargetPresent(*m_pFeature, m_pFeature->m_mode)) return;
  // DestroyWindow ends in delete this, so no member may be touched after it.
  if (ApplyPage()) DestroyWindow();
}

void CPointTolDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DestroyWindow();
}

void CPointTolDialog::OnClose() { OnCancel(); }

void CPointTolDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  delete this;
}
