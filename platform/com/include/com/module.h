#pragma once
// Serving an object map from a module: registration of every entry, the
// registry scripts with the module's own path, and the unload check. The
// module's exported entry points are built from these.
//
// Everything here that reads per-binary state is hidden, so each shared
// library answers for itself.
#include <dlfcn.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "com/object.h"
#include "com/registrar.h"

namespace qx {

// Full path of the binary this is compiled into; empty when unknown.
__attribute__((visibility("hidden"))) inline std::string ThisModulePath() {
  static const char anchor = 0;
  Dl_info info{};
  if (::dladdr(&anchor, &info) && info.dli_fname) return info.dli_fname;
  return {};
}

// Applies a registry script of this module; MODULE is this module's path.
__attribute__((visibility("hidden"))) inline HRESULT UpdateRegistryFromScript(std::string_view script, BOOL doRegister,
                                                                              RegistrarVariables vars = {}) {
  vars.insert_or_assign("MODULE", ThisModulePath());
  return ApplyRegistryScript(script, doRegister, vars);
}

// Registers every entry in map order; stops at the first failure.
template <std::size_t N>
HRESULT RegisterObjectMap(const ObjectMapEntry (&map)[N]) {
  for (const auto& e : map) {
    HRESULT hr = e.updateRegistry ? e.updateRegistry(TRUE) : S_OK;
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Unregisters every entry in map order, all of them even after a failure;
// the first failure is the result.
template <std::size_t N>
HRESULT UnregisterObjectMap(const ObjectMapEntry (&map)[N]) {
  HRESULT result = S_OK;
  for (const auto& e : map) {
    HRESULT hr = e.updateRegistry ? e.updateRegistry(FALSE) : S_OK;
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

// S_OK when no object or server lock of this module is outstanding.
__attribute__((visibility("hidden"))) inline HRESULT CanUnloadNow() {
  return ThisModule().GetLockCount() == 0 ? S_OK : S_FALSE;
}

}  // namespace qx
