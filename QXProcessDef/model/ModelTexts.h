#pragma once
// Texts of the model read whole (keys, labels and values of custom
// operations, node labels, reasons): the model cuts a text to the buffer
// (S_FALSE), so the buffer grows until it fits.
#include <cstring>
#include <string>

#include "procmodel/procmodel.h"

namespace qx::model {

// get(buffer, size) -> HRESULT, as the model's text getters.
template <class Get>
HRESULT ReadWholeText(Get get, std::string& text, long first = 256) {
  for (long size = first;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    const HRESULT hr = get(buffer.data(), size);
    if (FAILED(hr)) return hr;
    if (hr != S_FALSE) {
      text.assign(buffer.c_str());
      return S_OK;
    }
  }
}

inline HRESULT ReadReference(IAPCustomOperation* operation, int index, std::string& key, CComPtr<IAPElement>& target) {
  for (long size = 256;; size *= 2) {
    std::string buffer(static_cast<size_t>(size), '\0');
    target = nullptr;
    HRESULT hr = operation->GetReference(index, buffer.data(), size, &target);
    if (FAILED(hr)) return hr;
    if (hr != S_FALSE) {
      key.assign(buffer.c_str());
      return S_OK;
    }
  }
}

inline HRESULT ReadValue(IAPCustomOperation* operation, int index, std::string& key, std::string& label,
                         std::string& value) {
  for (long size = 256;; size *= 2) {
    std::string k(static_cast<size_t>(size), '\0'), l = k, v = k;
    HRESULT hr = operation->GetValue(index, k.data(), l.data(), v.data(), size);
    if (FAILED(hr)) return hr;
    if (hr != S_FALSE) {
      key.assign(k.c_str());
      label.assign(l.c_str());
      value.assign(v.c_str());
      return S_OK;
    }
  }
}

}  // namespace qx::model
