#pragma once
// Where a feature record finds its template: the tolerance library's
// defaults, else the process document's.
#include "com/ptr.h"
#include "common/ComObjects.h"
#include "host/processview.h"
#include "model/CFeatData.h"
#include "procmodel/procmodel.h"

namespace featsteps {

// Finds the template of a new feature in m_pElement: the first candidate
// that matches, from the library's defaults when it lists any (*library),
// else from the process document's; *found false when none matches.
template <class MatchFn>
HRESULT FindTemplate(CFeatData& d, MatchFn matches, bool* library, bool* found) {
  *library = *found = false;
  if (!d.m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(d.m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(manager->GetAPDocInterface(&document)) || !document) return E_FAIL;
  CComPtr<IAPPointerList> candidates;
  if (FAILED(qx::NewPointerList(&candidates))) return E_FAIL;
  int hasClasses = 0;
  *library = SUCCEEDED(d.GetLibraryFeatures(manager, candidates, &hasClasses)) && hasClasses != 0;
  if (!*library) {
    candidates.Release();
    if (FAILED(qx::NewPointerList(&candidates)) || FAILED(document->GetDefaults(candidates))) return E_FAIL;
  }
  int length = 0;
  if (FAILED(candidates->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length && !*found; ++i) {
    d.m_pElement.Release();
    if (FAILED(candidates->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&d.m_pElement)))) return E_FAIL;
    *found = d.m_pElement && matches(d.m_pElement.p);
  }
  return S_OK;
}

// S_OK and the first library default that matches; S_FALSE when the
// library has none; E_FAIL when it cannot be walked.
template <class MatchFn>
HRESULT FindLibraryDefault(CFeatData& d, MatchFn matches, IAPElement** found) {
  if (!d.m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(d.m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPPointerList> classes;
  int hasClasses = 0;
  if (FAILED(qx::NewPointerList(&classes)) || FAILED(d.GetLibraryFeatures(manager, classes, &hasClasses))) return E_FAIL;
  int length = 0;
  if (FAILED(classes->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPElement> element;
    if (FAILED(classes->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element)))) return E_FAIL;
    if (element && matches(element.p)) {
      *found = element.Detach();
      return S_OK;
    }
  }
  return S_FALSE;
}

}  // namespace featsteps
