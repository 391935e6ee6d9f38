// A small module loaded by the tests with dlopen: it links the class
// library like a real module and must see the host's windows and user
// agent while keeping a module state of its own.
#include "afx/afx.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class ProbeWindow : public CWnd {
 protected:
  void PostNcDestroy() override { delete this; }
};

struct Resources {
  Resources() {
    qx::afx::ResourceSet set;
    set.strings[1] = "module string";
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
  }
  ~Resources() { qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle); }
} g_resources;

class ProbeApp : public CWinApp {
 public:
  ProbeApp() : CWinApp("Probe") {}
} theApp;

}  // namespace

PROBE_EXPORT AFX_MODULE_STATE* probe_state() { return AfxGetStaticModuleState(); }

PROBE_EXPORT HWND probe_create_window(const char* caption) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* w = new ProbeWindow;
  if (!w->Create(nullptr, caption, WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0)) {
    delete w;
    return nullptr;
  }
  return w->m_hWnd;
}

PROBE_EXPORT int probe_message_box(const char* text) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxMessageBox(text, MB_YESNO);
}

// The string with id 1 as the caller's current state loads it, and as the
// module's own state does.
PROBE_EXPORT void probe_strings(CString* asCaller, CString* asModule) {
  asCaller->LoadString(1);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  asModule->LoadString(1);
}
