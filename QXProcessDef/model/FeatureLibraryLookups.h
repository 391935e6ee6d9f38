#pragma once
// What a feature record reads of its class in the tolerance library: the
// group's name, the class's name and its library id.
#include "afx/cstring.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "model/ModelLookup.h"
#include "procmodel/procmodel.h"

namespace featsteps {

// The name of the group that holds a found class in library; a name that
// cannot be read keeps what the caller had.
inline void ReadGroupName(IAPDocument* library, IAPElement* found, CString* groupName) {
  CComQIPtr<IAPNode> node(found);
  CComPtr<IAPNode> parent;
  if (!node || FAILED(library->GetParent(node, 0, &parent)) || !parent) return;
  CComQIPtr<IAPElement> parentElement(parent.p);
  CString name;
  if (parentElement && SUCCEEDED(ReadElementName(parentElement, &name))) *groupName = name;
}

// The lookups around a found class: find is the object's own FindClass
// (S_OK found, S_FALSE none, else not walked). A name that cannot be read
// keeps what the caller had; each answers S_OK.
template <class FindFn>
HRESULT LibraryGroupName(FindFn find, IProcessViewManager* view, CString* groupName) {
  CComPtr<IAPElement> found;
  HRESULT hr = find(&found);
  if (hr == S_FALSE) groupName->Empty();
  if (hr != S_OK) return S_OK;
  CComPtr<IProcessDocManager> manager;
  view->GetProcessDoc(&manager);
  CComQIPtr<IProcessDocManager2> manager2(manager.p);
  CComPtr<IAPDocument> library;
  if (!manager2 || FAILED(manager2->GetToleranceLibraryDocument(&library)) || !library) return S_OK;
  ReadGroupName(library, found, groupName);
  return S_OK;
}

template <class FindFn>
HRESULT LibraryClassName(FindFn find, CString* className) {
  CComPtr<IAPElement> found;
  HRESULT hr = find(&found);
  if (hr == S_FALSE) className->Empty();
  if (hr != S_OK) return S_OK;
  CString name;
  if (SUCCEEDED(ReadElementName(found, &name))) *className = name;
  return S_OK;
}

template <class FindFn, class Id>
HRESULT FirstLibraryClass(FindFn find, Id* libraryId) {
  *libraryId = 0;
  CComPtr<IAPElement> found;
  if (find(&found) != S_OK) return S_OK;
  CComQIPtr<IAPFeature3> feature3(found.p);
  if (!feature3) return S_OK;
  long linked = 0;
  int id = 0;
  if (SUCCEEDED(feature3->GetLibraryLink(&linked, &id))) *libraryId = static_cast<Id>(id);
  return S_OK;
}

}  // namespace featsteps
