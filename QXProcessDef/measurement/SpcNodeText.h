#pragma once
// The texts of an SPC measurement node, whole: the model cuts a text to the
// buffer it is given (S_FALSE), so the buffer grows until the text fits.
#include <string>

#include "procmodel/nodes.h"

// spc->*get into *out; an empty text when the model fails.
inline HRESULT SpcNodeText(IAPSPCMeasurement* spc, HRESULT (IAPSPCMeasurement::*get)(char*, long), std::string* out) {
  out->clear();
  if (spc == nullptr) return E_POINTER;
  std::string text;
  for (long size = 256;; size *= 4) {
    text.assign(static_cast<std::size_t>(size), '\0');
    const HRESULT hr = (spc->*get)(text.data(), size);
    if (FAILED(hr)) return hr;
    if (hr != S_FALSE) break;
    if (size > (1L << 28)) return E_FAIL;  // a model that never fits
  }
  *out = text.c_str();
  return S_OK;
}
