/*
 * Registers the five process-model classes under their CLSIDs, one after another until a
 * registration fails, and revokes all five again. A class added to RegisterClasses must be added
 * to the list in RevokeClasses too.
 */
#include "com/creation.h"
#include "document.h"
#include "objects.h"
#include "procmodel/component.h"

namespace qx::procmodel {

HRESULT RegisterClasses() {
  HRESULT hr = qx::RegisterClass<Document>(CLSID_APDocument);
  if (SUCCEEDED(hr)) hr = qx::RegisterClass<PointerList>(CLSID_APPointerList);
  if (SUCCEEDED(hr)) hr = qx::RegisterClass<Utilities>(CLSID_APUtilities);
  if (SUCCEEDED(hr)) hr = qx::RegisterClass<PropertyKey>(CLSID_APPropertyKey);
  if (SUCCEEDED(hr)) hr = qx::RegisterClass<StringProperty>(CLSID_APStringProperty);
  return hr;
}

void RevokeClasses() {
  for (const CLSID* c : {&CLSID_APDocument, &CLSID_APPointerList, &CLSID_APUtilities, &CLSID_APPropertyKey,
                         &CLSID_APStringProperty})
    qx::RevokeClassObject(*c);
}

}  // namespace qx::procmodel
