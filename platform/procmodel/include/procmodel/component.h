#pragma once
// The process-model component itself (library qx_procmodel): class
// registration with the creation library and direct creation for callers
// that do without it.
#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qx::procmodel {

// Serves CLSID_APDocument, CLSID_APPointerList, CLSID_APUtilities,
// CLSID_APPropertyKey and CLSID_APStringProperty in this process, so that
// QORCoCreateInstance makes them. Element classes are made by documents
// (IAPDocument::CreateProcessElement).
HRESULT RegisterClasses();
void RevokeClasses();

CComPtr<IAPDocument> NewDocument();
CComPtr<IAPPointerList> NewPointerList();
CComPtr<IAPUtilities> NewUtilities();

}  // namespace qx::procmodel
