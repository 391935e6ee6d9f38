/*
 * Holds a label and a value as plain strings; the getters skip a null out pointer, the setters
 * move their by-value argument in, and every getter and setter returns S_OK without checking the
 * text.
 */
#pragma once
// One labelled value of a custom operation, as the user typed it.
#include <utility>

#include "afx/cstring.h"
#include "com/hresult.h"

class CCustomOpValue {
 public:
  CCustomOpValue(CString label, CString value) : m_strLabel(std::move(label)), m_strValue(std::move(value)) {}

  HRESULT GetLabel(CString* out) const {
    if (out) *out = m_strLabel;
    return S_OK;
  }
  HRESULT SetLabel(CString label) {
    m_strLabel = std::move(label);
    return S_OK;
  }
  HRESULT GetValue(CString* out) const {
    if (out) *out = m_strValue;
    return S_OK;
  }
  HRESULT SetValue(CString value) {
    m_strValue = std::move(value);
    return S_OK;
  }

  CString m_strLabel;
  CString m_strValue;
};
