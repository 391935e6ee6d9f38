// Validating the stored operation and checking what its pairs move.
#include "afx/msg.h"
#include "com/creation.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/CAsmOpConstraintPage.h"
#include "validator/IProcessValidator.h"

using namespace qx::sheets::asmop;

// Reads the controls first, because showing the status rewrites every exchanged field and would
// otherwise wipe unsaved typing.
void CAsmOpConstraintPage::SetStatus(const char* text) {
  UpdateData(TRUE);
  m_strStatus = text;
  UpdateData(FALSE);
}

// Works on the operation as stored in the document, located through m_pData, so edits not yet
// applied are not judged. A finished validation, passed or failed, goes on to CheckMovedObjects
// unless some error could not be fetched.
void CAsmOpConstraintPage::OnValidate() {
  SetStatus("Validating....");
  CComPtr<IProcessValidator> validator;
  if (FAILED(QORCoCreateInstance(CLSID_ProcessValidator, nullptr, CLSCTX_INPROC_SERVER, IID_IProcessValidator,
                                 reinterpret_cast<void**>(&validator))) ||
      !validator) {
    SetStatus("Validation InComplete. ");
    return;
  }
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc || !m_pData) {
    SetStatus("Validation incomplete. ");
    return;
  }
  CComPtr<IAPNode> operationNode;
  if (!LocateStoredOperation(doc, *m_pData, &operationNode)) return;
  CComPtr<IAPAssemblyOperation> operation = As<IAPAssemblyOperation>(operationNode);
  CComPtr<IAPPointerList> errors;
  // The creation result is not looked at; a null errors pointer is caught by the test below.
  QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                      reinterpret_cast<void**>(&errors));
  long result = 0;
  if (!operation || !errors || FAILED(validator->ValidateAssemblyOperation(operation, &result, errors))) {
    SetStatus("Validation incomplete. ");
    return;
  }
  // Only the result 1 is reported as failure; any other value gives the success text.
  if (result == 1) {
    SetStatus("Validation Completed: Failure ");
    CString text = "The follow errors have occurred: \n\n";
    BOOL unfetchable = FALSE;
    if (!AppendValidationErrors(errors, &text, &unfetchable)) return;
    ::MessageBox(nullptr, text, "Validation Error", MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
    if (unfetchable) return;
  } else {
    SetStatus("Validation Completed: Successful ");
  }
  CheckMovedObjects(operationNode);
}

// Checks that every pair moves the same object. Pair 1's object comes from GetMovedObject on the
// located operation, and the later pairs, read from the record's own element, are compared with it
// by name. The first difference is shown and ends the check; a step that fails ends it with the
// old line still in place.
void CAsmOpConstraintPage::CheckMovedObjects(IAPNode* operationNode) {
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return;
  CComPtr<IAPNode> recordNode;
  CComPtr<IAPOperation> recordOperation;
  if (m_pData->m_pElement) {
    recordNode = As<IAPNode>(m_pData->m_pElement);
    recordOperation = As<IAPOperation>(m_pData->m_pElement);
    if (!recordNode || !recordOperation) return;
  }
  CString compound;
  if (!operationNode || !LongName(doc, recordNode, &compound)) {
    UpdateData(FALSE);
    return;
  }
  CComPtr<IAPUtilities> utilities;
  QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                      reinterpret_cast<void**>(&utilities));
  CComPtr<IAPAssemblyOperation> operation = As<IAPAssemblyOperation>(operationNode);
  CComPtr<IAPGeometryNode> moved;
  CString first;
  if (!utilities || !operation || FAILED(utilities->GetMovedObject(operation, &moved)) || !moved ||
      !ReadName(As<IAPElement>(moved), &first))
    return;
  int count = 0;
  if (!recordOperation || FAILED(recordOperation->GetNumConstraints(&count))) return;
  // Starts at 1, since pair 1 is the reference already read into first. Indexes count from 0 and
  // the message from 1, so a mismatch at i = 1 is reported as Pair 2.
  for (int i = 1; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    CComPtr<IAPGeometryNode> object, target;
    CString other;
    if (FAILED(recordOperation->GetConstraint(i, &constraint)) || !constraint ||
        FAILED(utilities->GetPairObjects(recordOperation, constraint, &object, &target)) || !object ||
        !ReadName(As<IAPElement>(object), &other))
      return;
    if (other != first) {
      m_strMovedObject.Format("%s %s %s %d %s %s %s", "Error: Pair 1 object is", static_cast<const char*>(first),
                              ", Pair", i + 1, "object is", static_cast<const char*>(other), "please resolve.");
      UpdateData(FALSE);
      return;
    }
  }
  // Also reached with no constraint or just one, when there is nothing to compare.
  m_strMovedObject.Format("%s %s", "Object being moved:", static_cast<const char*>(first));
  UpdateData(FALSE);
}
