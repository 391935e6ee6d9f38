/*
 * Reads and sets an operation's active state through whichever interface the element offers, the
 * custom operation's first and the plain one's second.
 */
#include "model/OperationActivity.h"

#include "common/ComObjects.h"

namespace qx::model {

bool IsOperationActive(IAPElement* operation) {
  long active = 1;
  if (CComPtr<IAPCustomOperation2> custom = qx::As<IAPCustomOperation2>(operation)) custom->GetActive(&active);
  else if (CComPtr<IAPOperation2> op = qx::As<IAPOperation2>(operation)) op->GetActive(&active);
  return active != 0;
}

HRESULT SetOperationActive(IAPElement* operation, bool active) {
  // Stays E_FAIL when the element offers neither interface.
  HRESULT set = E_FAIL;
  if (CComPtr<IAPCustomOperation2> custom = qx::As<IAPCustomOperation2>(operation))
    set = custom->SetActive(active ? TRUE : FALSE);
  else if (CComPtr<IAPOperation2> op = qx::As<IAPOperation2>(operation))
    set = op->SetActive(active ? TRUE : FALSE);
  if (FAILED(set)) return E_FAIL;
  if (!active) return S_OK;
  CComPtr<IAPOperation3> marked = qx::As<IAPOperation3>(operation);
  // An operation without IAPOperation3 has no mark to clear, which counts as success.
  return !marked || SUCCEEDED(marked->SetInactiveMark(FALSE)) ? S_OK : E_FAIL;
}

}  // namespace qx::model
