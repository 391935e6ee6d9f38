#include "sheets/SheetStoreTarget.h"

#include "afx/msg.h"
#include "model/CNodeData.h"
#include "model/ModelLookup.h"

namespace qx::sheets {

CString LeftDocumentText(IAPElement* element) {
  CString name;
  if (FAILED(ReadElementName(element, &name))) name.Empty();
  CString text;
  text.Format("%s is no longer in the document. Nothing was stored.", name.GetString());
  return text;
}

BOOL StoreTargetPresent(IAPElement* element, IAPElement* parent) {
  IAPElement* left = nullptr;
  if (element && !IsElementInDocument(element)) left = element;
  else if (parent && !IsElementInDocument(parent)) left = parent;
  if (!left) return TRUE;
  ::MessageBox(nullptr, LeftDocumentText(left), kLeftCaption, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  return FALSE;
}

BOOL StoreTargetPresent(const CNodeData& record) { return StoreTargetPresent(record.m_pElement, record.m_pParent); }

}  // namespace qx::sheets
