#include "sheets/part/CPartDialog.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "procmodel/procmodel.h"

IMPLEMENT_DYNAMIC(CPartDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CPartDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
BYTE IsFixtureElement(IAPElement* element) {
  CComQIPtr<IAPNode> node(element);
  CComQIPtr<IAPPart> part(node.p);
  CComQIPtr<IAPPart2> part2(part.p);
  long fixture = 0;
  if (!part2 || FAILED(part2->IsFixture(&fixture))) return 0;
  return fixture != 0 ? 1 : 0;
}
}  // namespace

CPartDialog::CPartDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                         IAPElement* parent, CQXProcessTreeCtrl* treeCtrl, BYTE inLibrary, void* owner,
                         const char* caption, CWnd* parentWindow, UINT firstPage)
    : CPropertySheet(caption ? caption : "", parentWindow, firstPage), m_pManager(manager), m_nMode(mode) {
  AddPage(&m_infoPage);
  AddPage(&m_datumsPage);
  AddPage(&m_notesPage);
  m_pData = std::make_unique<CPartData>(mode, element, view, parent, IsFixtureElement(element), inLibrary, treeCtrl,
                                        owner);
  // All of it before the page has a window: its start-up reads them.
  m_datumsPage.m_pPartData = m_pData.get();
  m_datumsPage.m_pTreeCtrl = treeCtrl;
  m_datumsPage.m_bLibraryMode = inLibrary;
  m_datumsPage.m_nodeData.SetView(view);
  m_datumsPage.m_spDefMgr = manager;
  SetTitle("Part Properties");
  m_pData->GetName(&m_infoPage.m_strName);
  m_pData->GetDescription(&m_infoPage.m_strDescription);
  m_pData->GetNotes(&m_notesPage.m_strNotes);
  m_pData->GetLinkFileName(&m_infoPage.m_strLinkFile);
  m_infoPage.m_bLinkToJt = m_infoPage.m_strLinkFile.IsEmpty() ? 0 : 1;
  m_infoPage.m_bInLibrary = inLibrary;
  m_bShowDatumsPage = 0;
}

CPartDialog::~CPartDialog() {
  m_pData.reset();
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

BOOL CPartDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(m_bShowDatumsPage ? 1 : 0);
  if (m_pManager && SUCCEEDED(m_pManager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

CPartDialog::ApplyResult CPartDialog::ApplyAndStore() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!ApplyAll()) return ApplyResult::kPageRefused;
  // Unticked, the part is stored without a JT file.
  const CString link = m_infoPage.m_bLinkToJt ? m_infoPage.m_strLinkFile : CString();
  if (FAILED(m_pData->SetTexts(m_infoPage.m_strName, m_infoPage.m_strDescription, m_notesPage.m_strNotes, link)) ||
      FAILED(m_pData->StoreToModel()))
    return ApplyResult::kStoreFailed;
  m_datumsPage.OnHideNormals();
  return ApplyResult::kStored;
}

void CPartDialog::OnApplyNow() { ApplyAndStore(); }

void CPartDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  switch (ApplyAndStore()) {
    case ApplyResult::kStored:
      EndDialog(IDOK);
      break;
    case ApplyResult::kStoreFailed:
      // Closing now would lose the edits without a word.
      ::MessageBox(nullptr, "Unable to store the part.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
      break;
    case ApplyResult::kPageRefused:
      break;
  }
}

void CPartDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CPartDialog::OnClose() { EndDialog(IDCANCEL); }

void CPartDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  delete this;
}
