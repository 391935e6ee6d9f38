/*
 * Joins the constraint page and the notes page to one kinematic operation record. The constructor
 * hands the page its manager, view and record, then loads the notes; if that load fails, the page
 * gets no reference node for picks. On apply, both results and the page texts go to
 * StoreAppliedOperation, together with a callback that writes the record to the model.
 */
#include "sheets/operation/CKinematicAsmOpDialog.h"

#include "sheets/operation/AsmOpSupport.h"

IMPLEMENT_DYNAMIC(CKinematicAsmOpDialog, CPropertySheet)

using namespace qx::sheets::asmop;

CKinematicAsmOpDialog::CKinematicAsmOpDialog(IAPElement* element, int insertAfter, int mode,
                                             IProcessViewManager* view, IQXProcessDefMgr* manager,
                                             IAPElement* parent, const char* caption, CWnd* parentWnd,
                                             UINT selectPage)
    : CAsmOpSheet(mode, manager, caption, parentWnd, selectPage) {
  AddPage(&m_constraintPage);
  AddPage(&m_notesPage);
  m_constraintPage.m_pManager = manager;
  m_constraintPage.m_pView = view;
  m_pData = std::make_unique<CKinematicAsmOpData>(mode, element, insertAfter, view, parent);
  m_constraintPage.m_pData = m_pData.get();
  SetTitle("Kinematic Assembly Operation Properties");
  if (FAILED(m_pData->GetNotes(&m_notesPage.m_strNotes))) return;
  // Picks are tested against the scope of the node before the operation.
  m_constraintPage.m_pRefNode = ReferenceNode(view, parent, element, insertAfter);
}

// The constraint page keeps a raw pointer to this record, and that pointer dangles from here on,
// so the page's destructor must not use it.
CKinematicAsmOpDialog::~CKinematicAsmOpDialog() {
  m_pData.reset();
}

BOOL CKinematicAsmOpDialog::ApplyAndStore() {
  const bool pagesApplied = DefaultApply();
  // The rows are handed over again whether or not the pages got that far.
  const bool rowsApplied = m_constraintPage.OnApply();
  return StoreAppliedOperation(pagesApplied && rowsApplied, *m_pData, m_constraintPage.m_strName,
                               m_constraintPage.m_strDescription, m_notesPage.m_strNotes,
                               [this] { return m_pData->StoreToModel(); });
}
