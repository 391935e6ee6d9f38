// The module state of the binary this library is linked into. Hidden, so
// the host program and each module keep their own.
#include <string>

#include "afx/app.h"

extern "C" AFX_MODULE_STATE* qx_afx_static_module_state() {
  static AFX_MODULE_STATE state("module");
  return &state;
}
