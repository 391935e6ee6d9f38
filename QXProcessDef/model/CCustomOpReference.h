#pragma once
// One labelled reference of a custom operation: the label the extension
// gives it, the compound name of its target (empty while unset) and, once
// known, the target itself, which the name then shows.
#include <utility>

#include "afx/cstring.h"
#include "com/hresult.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CCustomOpReference {
 public:
  CCustomOpReference(CString label, CString target) : m_strLabel(std::move(label)), m_strTarget(std::move(target)) {}

  HRESULT GetLabel(CString* out) const {
    if (out) *out = m_strLabel;
    return S_OK;
  }
  HRESULT SetLabel(CString label) {
    m_strLabel = std::move(label);
    return S_OK;
  }
  HRESULT GetTarget(CString* out) const {
    if (out) *out = m_strTarget;
    return S_OK;
  }
  HRESULT SetTarget(CString target) {
    m_strTarget = std::move(target);
    return S_OK;
  }

  CString m_strLabel;
  CString m_strTarget;
  // A store takes it rather than what its name finds now.
  CComPtr<IAPElement> m_target;
};
