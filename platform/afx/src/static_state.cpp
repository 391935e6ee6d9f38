// The module state of the binary this library is linked into. Hidden, so
// the host program and each module keep their own.
#include <dlfcn.h>

#include <string>

#include "afx/app.h"

extern "C" AFX_MODULE_STATE* qx_afx_static_module_state() {
  static AFX_MODULE_STATE* state = [] {
    static AFX_MODULE_STATE s("module");
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&qx_afx_static_module_state), &info) && info.dli_fname)
      s.m_modulePath = info.dli_fname;
    return &s;
  }();
  return state;
}
