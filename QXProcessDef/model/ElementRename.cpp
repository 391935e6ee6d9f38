/*
 * Sets an element's name; a null element also gives E_FAIL.
 */
#include "model/ElementRename.h"

namespace qx::model {

HRESULT RenameElement(IAPElement* element, const std::string& name) {
  if (!element) return E_FAIL;
  return FAILED(element->SetName(name.c_str())) ? E_FAIL : S_OK;
}

}  // namespace qx::model
