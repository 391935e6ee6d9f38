/*
 * Joins one assembly operation's record to the pages that edit it. The constructor builds the
 * record, which the dialog owns, and lends it to the constraint page as a raw pointer.
 * ApplyAndStore gathers the pages' fields and supplies the call that writes the record to the
 * model.
 */
#include "sheets/operation/CAsmOpDialog.h"

#include "sheets/operation/AsmOpSupport.h"

IMPLEMENT_DYNAMIC(CAsmOpDialog, CPropertySheet)

using namespace qx::sheets::asmop;

CAsmOpDialog::CAsmOpDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                           IQXProcessDefMgr* manager, IAPElement* parent, const char* caption, CWnd* parentWnd,
                           UINT selectPage)
    : CAsmOpSheet(mode, manager, caption, parentWnd, selectPage) {
  AddPage(&m_constraintPage);
  AddPage(&m_notesPage);
  m_constraintPage.m_pManager = manager;
  m_constraintPage.m_pView = view;
  m_pData = std::make_unique<CAsmOpData>(mode, element, insertAfter, view, parent);
  m_constraintPage.m_pData = m_pData.get();
  SetTitle("Assembly Operation Properties");
  m_pData->GetNotes(&m_notesPage.m_strNotes);
  // Picks are tested against the scope of the node before the operation.
  m_constraintPage.m_pRefNode = ReferenceNode(view, parent, element, insertAfter);
}

CAsmOpDialog::~CAsmOpDialog() {
  m_pData.reset();
}

BOOL CAsmOpDialog::ApplyAndStore() {
  // The result is passed on to StoreAppliedOperation, not tested here, and the model store goes
  // along as a callback.
  const bool applied = DefaultApply();
  return StoreAppliedOperation(applied, *m_pData, m_constraintPage.m_strName, m_constraintPage.m_strDescription,
                               m_notesPage.m_strNotes, [this] { return m_pData->StoreToModel(); });
}
