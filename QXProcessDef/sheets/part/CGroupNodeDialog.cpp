/*
 * Fills the group node's pages from its data record at construction and, once the base sheet has
 * collected the page fields on OK, writes them back into the record and stores it.
 */
#include "sheets/part/CGroupNodeDialog.h"

IMPLEMENT_DYNAMIC(CGroupNodeDialog, CPropertySheet)

CGroupNodeDialog::CGroupNodeDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                   IQXProcessDefMgr* manager, IAPElement* parent, const char* caption,
                                   CWnd* parentWindow, UINT firstPage)
    : CNodePropertySheet(mode, manager, "Unable to store the group node.", caption, parentWindow, firstPage) {
  AddPage(&m_groupPage);
  AddPage(&m_notesPage);
  m_pData = std::make_unique<CGroupNodeData>(mode, element, view, parent);
  SetTitle("Properties of Group Node");
  // A failed read ends the filling but not the construction, so the fields after it keep their
  // empty text.
  if (FAILED(m_pData->GetName(&m_groupPage.m_strName))) return;
  if (FAILED(m_pData->GetDescription(&m_groupPage.m_strDescription))) return;
  m_pData->GetNotes(&m_notesPage.m_strNotes);
}

CGroupNodeDialog::~CGroupNodeDialog() {
  m_pData.reset();
}

bool CGroupNodeDialog::StoreRecord() {
  // Any name is taken as typed, colons and empty ones included.
  return SUCCEEDED(m_pData->SetTexts(m_groupPage.m_strName, m_groupPage.m_strDescription, m_notesPage.m_strNotes)) &&
         SUCCEEDED(m_pData->StoreToModel());
}
