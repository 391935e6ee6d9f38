// Validating the stored kinematic operation and listing its dynamic and
// static parts.
#include "afx/msg.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/CKinematicAsmOpConstraintPage.h"
#include "validator/IProcessValidator.h"

using namespace qx::sheets::asmop;

namespace {
// With no owner window given to the boxes, the task-modal flag is what blocks this thread's other
// top-level windows until the box is answered.
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;
}

// Reads the controls first because the write-back covers the whole page: without that read, text
// typed since the last exchange would be replaced by stale members.
void CKinematicAsmOpConstraintPage::SetStatus(const char* text) {
  UpdateData(TRUE);
  m_strStatus = text;
  UpdateData(FALSE);
}

// Validates the operation as stored in the document, not the rows as edited on the page. The
// call's HRESULT says whether validation ran at all, while the result value carries the verdict, 1
// meaning errors. The part lists are refreshed after a success, and also after a failure if the
// errors could be fetched.
void CKinematicAsmOpConstraintPage::OnValidate() {
  SetStatus("Validating....");
  CComPtr<IProcessValidator> validator = MakeInstance<IProcessValidator>(CLSID_ProcessValidator);
  if (!validator) {
    SetStatus("Validation InComplete. ");
    return;
  }
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc || !m_pData) {
    SetStatus("Validation incomplete. ");
    return;
  }
  CComPtr<IAPNode> operationNode;
  if (!LocateStoredOperation(doc, m_pData->NodeRecord(), &operationNode)) return;
  CComPtr<IAPKinematicAssemblyOperation> operation = As<IAPKinematicAssemblyOperation>(operationNode);
  // The error list is created only for a node that really is a kinematic operation, so the one
  // null test below covers both a wrong node type and a failed creation.
  CComPtr<IAPPointerList> errors = operation ? MakeInstance<IAPPointerList>(CLSID_APPointerList) : nullptr;
  if (!errors) {
    SetStatus("Validation incomplete. ");
    return;
  }
  CComPtr<IProcessValidator2> kinematic = As<IProcessValidator2>(validator);
  if (!kinematic) return;
  long result = 0;
  if (FAILED(kinematic->ValidateKinematicOperation(operation, &result, errors))) {
    SetStatus("Validation incomplete. ");
    return;
  }
  if (result == 1) {
    SetStatus("Validation Completed: Failure ");
    CString text = "The follow errors have occurred: \n\n";
    BOOL unfetchable = FALSE;
    if (!AppendValidationErrors(errors, &text, &unfetchable)) return;
    ::MessageBox(nullptr, text, "Validation Error", kBox);
    if (unfetchable) return;
  } else {
    SetStatus("Validation Completed: Successful ");
  }
  RefreshParts(operationNode);
}

// Uses m_pData without a null test, so the caller must have checked it, as OnValidate does. The
// two lists fetched here serve only for their counts; the fill methods query the parts again
// themselves.
void CKinematicAsmOpConstraintPage::RefreshParts(IAPNode* operationNode) {
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return;
  if (m_pData->m_pElement) {
    CComPtr<IAPNode> node = As<IAPNode>(m_pData->m_pElement);
    CString compound;
    // The name is not used further; being able to form it is the test that the element still
    // resolves as an operation.
    if (!node || !As<IAPOperation>(m_pData->m_pElement) || !LongName(doc, node, &compound)) return;
  }
  CComPtr<IAPUtilities4> utilities = As<IAPUtilities4>(MakeInstance<IAPUtilities>(CLSID_APUtilities));
  CComPtr<IAPKinematicAssemblyOperation> operation = As<IAPKinematicAssemblyOperation>(operationNode);
  if (!utilities || !operation) return;
  CComPtr<IAPPointerList> dynamicParts = MakeInstance<IAPPointerList>(CLSID_APPointerList);
  CComPtr<IAPPointerList> staticParts = MakeInstance<IAPPointerList>(CLSID_APPointerList);
  int dynamicCount = 0, staticCount = 0;
  // No dynamic parts counts as incomplete and leaves both lists as they were. No static parts is
  // treated differently: the lists are filled first, then the box appears.
  if (!dynamicParts || !staticParts || FAILED(utilities->GetKinematicParts(operation, dynamicParts, staticParts)) ||
      FAILED(dynamicParts->GetLength(&dynamicCount)) || dynamicCount == 0 ||
      FAILED(staticParts->GetLength(&staticCount))) {
    SetStatus("Validation incomplete. ");
    return;
  }
  FillDynamicPartsList();
  FillStaticPartsList();
  UpdateData(FALSE);
  if (staticCount == 0) {
    ::MessageBox(nullptr, "Cannot find static (fixed) parts.).", "Error", kBox);
    SetStatus("Validation incomplete. ");
  }
}

// Clears the list before any check, so an early return leaves it empty, or holding just the rows
// added so far. The operation is looked up again by its long name in the element's own document.
void CKinematicAsmOpConstraintPage::FillPartsList(CListCtrl& list, bool dynamicParts) {
  list.DeleteAllItems();
  CComPtr<IAPUtilities4> utilities = As<IAPUtilities4>(MakeInstance<IAPUtilities>(CLSID_APUtilities));
  CComPtr<IAPPointerList> moving = MakeInstance<IAPPointerList>(CLSID_APPointerList);
  CComPtr<IAPPointerList> fixed = MakeInstance<IAPPointerList>(CLSID_APPointerList);
  if (!utilities || !moving || !fixed || !m_pData) return;
  CComPtr<IAPNode> node = As<IAPNode>(m_pData->m_pElement);
  CComPtr<IAPElement> element = As<IAPElement>(m_pData->m_pElement);
  CComPtr<IAPDocument> doc;
  if (!node || !element || FAILED(element->GetDocument(&doc)) || !doc) return;
  CString compound;
  CComPtr<IAPNode> found;
  if (!LongName(doc, node, &compound) || FAILED(doc->GetNodeWithCompoundName(compound, &found)) || !found) return;
  CComPtr<IAPKinematicAssemblyOperation> operation = As<IAPKinematicAssemblyOperation>(found);
  if (!operation || FAILED(utilities->GetKinematicParts(operation, moving, fixed))) return;
  IAPPointerList* parts = dynamicParts ? moving.p : fixed.p;
  int count = 0;
  if (FAILED(parts->GetLength(&count))) return;
  for (int i = 0; i < count; ++i) {
    // The part is fetched under two interfaces: the element gives the name for column 0, the node
    // the compound name for column 1.
    CComPtr<IAPNode> part;
    CComPtr<IAPElement> partElement;
    CString name, partCompound;
    if (FAILED(parts->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&part))) || !part ||
        FAILED(parts->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&partElement))) || !partElement ||
        !ReadName(partElement, &name))
      return;
    const int row = list.InsertItem(i, name);
    if (row < 0 || !LongName(doc, part, &partCompound)) return;
    list.SetItemText(row, 1, partCompound);
  }
}

void CKinematicAsmOpConstraintPage::FillDynamicPartsList() { FillPartsList(m_dynamicPartsList, true); }

void CKinematicAsmOpConstraintPage::FillStaticPartsList() { FillPartsList(m_staticPartsList, false); }
