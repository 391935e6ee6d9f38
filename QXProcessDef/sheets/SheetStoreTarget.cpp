#include "sheets/SheetStoreTarget.h"

#include "model/CNodeData.h"
#include "model/ModelLookup.h"
#include "model/QXRecordMode.h"

namespace qx::sheets {
BOOL StoreTargetPresent(IAPElement* element, IAPElement* parent) {
  IAPElement* left = nullptr;
  // A model that cannot tell is left to the store, which says so.
  if (element && HasElementLeftDocument(element)) left = element;
  else if (parent && HasElementLeftDocument(parent)) left = parent;
  if (!left) return TRUE;
  SayElementLeft(left, "Nothing was stored.");
  return FALSE;
}

BOOL StoreTargetPresent(const CNodeData& record, int mode) {
  if (mode == QX_RECORD_DEFAULT_FEATURE) return TRUE;
  return StoreTargetPresent(mode == QX_RECORD_EDIT ? record.m_pElement.p : nullptr, record.m_pParent);
}

}  // namespace qx::sheets
