#include "simulation/CGlobalPreferenceDialog.h"

#include <new>

#include "afx/app.h"
#include "afx/msg.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"

IMPLEMENT_DYNAMIC(CGlobalPreferenceDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CGlobalPreferenceDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CGlobalPreferenceDialog::CGlobalPreferenceDialog(IProcessViewManager* view, IQXProcessDefMgr* manager,
                                                 CQXProcessTreeCtrl* tree, const char*, CWnd* parent,
                                                 UINT startPage)
    : CPropertySheet("", parent, startPage),
      m_manager(manager),
      m_tree(tree) {
  AddPage(&m_generalPage);
  AddPage(&m_filtersPage);
  AddPage(&m_simulationPage);
  AddPage(&m_resultsPage);
  AddPage(&m_tableAnnotationPage);
  AddPage(&m_pointCloudPage);
  m_generalPage.m_view = view;
  m_generalPage.m_manager = manager;
  m_generalPage.m_tree = tree;
  m_filtersPage.m_tree = tree;
  m_simulationPage.m_tree = tree;
  m_resultsPage.m_tree = tree;
  m_tableAnnotationPage.m_pOwner = tree;
  m_pointCloudPage.m_tree = tree;
  SetTitle("Process Document Preferences");
}

CGlobalPreferenceDialog::~CGlobalPreferenceDialog() {
  if (m_deleted) *m_deleted = true;
  if (m_registered && m_manager) m_manager->UnregisterModeless(m_registered);
}

CGlobalPreferenceDialog* CGlobalPreferenceDialog::Open(IProcessViewManager* view, IQXProcessDefMgr* manager,
                                                       CQXProcessTreeCtrl* tree, CWnd* parent, UINT startPage) {
  // The templates are the module's own, whoever calls.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* sheet = new (std::nothrow) CGlobalPreferenceDialog(view, manager, tree, "", nullptr, startPage);
  if (!sheet) return nullptr;
  bool deleted = false;
  sheet->m_deleted = &deleted;
  const BOOL created = sheet->Create(parent, static_cast<DWORD>(-1), 0);
  // A window that went during its creation has taken the sheet with it.
  if (deleted) return nullptr;
  sheet->m_deleted = nullptr;
  if (!created) {
    if (sheet->m_hWnd) sheet->DestroyWindow();
    else delete sheet;
    return nullptr;
  }
  return sheet;
}

BOOL CGlobalPreferenceDialog::OnInitDialog() {
  // Cleared around the base start-up, which keeps the button row only for
  // a modal sheet.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(GetActiveIndex());
  if (m_manager && SUCCEEDED(m_manager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  return result;
}

bool CGlobalPreferenceDialog::TakesEveryPage() {
  // The page in front first: a refusal there keeps it in front.
  const int active = GetActiveIndex();
  if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd && !page->OnKillActive()) return false;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (i == active || !page->m_hWnd || page->OnKillActive()) continue;
    SetActivePage(i);
    return false;
  }
  return true;
}

void CGlobalPreferenceDialog::OnApplyNow() { ApplyPages(); }

bool CGlobalPreferenceDialog::ApplyPages() {
  if (!TakesEveryPage()) return false;
  CPropertyPage* order[] = {&m_filtersPage, &m_generalPage,         &m_simulationPage,
                            &m_resultsPage, &m_tableAnnotationPage, &m_pointCloudPage};
  // A page never shown has no window: what it would show is not written.
  for (CPropertyPage* page : order)
    if (page->m_hWnd) page->OnApply();
  if (m_simulationPage.m_hWnd && m_simulationPage.IsStoreNeeded() && m_tree) m_tree->StorePreferences();
  return true;
}

void CGlobalPreferenceDialog::OnOK() {
  if (ApplyPages()) EndDialog(IDOK);
}

void CGlobalPreferenceDialog::OnCancel() { EndDialog(IDCANCEL); }

void CGlobalPreferenceDialog::OnClose() { EndDialog(IDCANCEL); }

void CGlobalPreferenceDialog::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  delete this;
}

// A page is made from the module's template when first shown, whoever
// sends the message that shows it.
BOOL CGlobalPreferenceDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPropertySheet::OnWndMsg(message, wParam, lParam, result);
}
