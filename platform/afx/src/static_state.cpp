// The module state of the binary this library is linked into. Hidden, so
// the host program and each module keep their own. The module's name is
// its file name without folder, "lib" prefix and extension, as the
// application name defaults to it.
#include <dlfcn.h>

#include <string>

#include "afx/app.h"

extern "C" AFX_MODULE_STATE* qx_afx_static_module_state() {
  static AFX_MODULE_STATE* state = [] {
    static AFX_MODULE_STATE s("module");
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&qx_afx_static_module_state), &info) && info.dli_fname && *info.dli_fname) {
      s.m_modulePath = info.dli_fname;
      std::string name = s.m_modulePath.substr(s.m_modulePath.rfind('/') + 1);
      if (name.rfind("lib", 0) == 0 && name.size() > 3) name.erase(0, 3);
      if (size_t dot = name.find('.'); dot != std::string::npos && dot > 0) name.erase(dot);
      if (!name.empty()) s.m_moduleName = name;
    }
    return &s;
  }();
  return state;
}
