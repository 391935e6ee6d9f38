#include "sheets/SheetStoreTarget.h"

#include "afx/msg.h"
#include "model/CNodeData.h"
#include "model/ModelLookup.h"
#include "model/QXRecordMode.h"

namespace qx::sheets {
namespace {
CString LeftDocumentText(IAPElement* element) {
  CString name;
  if (FAILED(ReadElementName(element, &name))) name.Empty();
  CString text;
  text.Format("%s is no longer in the document. Nothing was stored.", name.GetString());
  return text;
}
}  // namespace

BOOL StoreTargetPresent(IAPElement* element, IAPElement* parent) {
  IAPElement* left = nullptr;
  // A model that cannot tell is left to the store, which says so.
  if (element && HasElementLeftDocument(element)) left = element;
  else if (parent && HasElementLeftDocument(parent)) left = parent;
  if (!left) return TRUE;
  ::MessageBox(nullptr, LeftDocumentText(left), "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  return FALSE;
}

BOOL StoreTargetPresent(const CNodeData& record, int mode) {
  if (mode == QX_RECORD_DEFAULT_FEATURE) return TRUE;
  return StoreTargetPresent(mode == QX_RECORD_EDIT ? record.m_pElement.p : nullptr, record.m_pParent);
}

}  // namespace qx::sheets
