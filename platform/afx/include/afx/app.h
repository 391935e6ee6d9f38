#pragma once
// Application object and module state. Every binary that links the class
// library (the host program, each module) has a static module state of its
// own; one of them is current at a time, process-wide. Resources load from
// the current state's resource handle. AFX_MANAGE_STATE makes a module's
// state current for a scope and restores the previous one at its end.
#include <string>

#include "afx/cstring.h"
#include "afx/object.h"
#include "afx/resources.h"

class CWinApp;
class CWnd;

struct AFX_MODULE_STATE {
  explicit AFX_MODULE_STATE(const char* moduleName);
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;
  ~AFX_MODULE_STATE();

  std::string m_moduleName;
  std::string m_modulePath;            // full path of the binary, when known
  HINSTANCE m_hCurrentInstanceHandle;  // the module's own resources
  HINSTANCE m_hCurrentResourceHandle;  // where resources load from now
  CWinApp* m_pCurrentWinApp = nullptr;
  const char* m_lpszCurrentAppName = nullptr;
};

// The state that is current now (the process's default state before any
// module made its own current).
AFX_MODULE_STATE* AfxGetModuleState();
// Makes `state` current and returns the previous one.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
// The state of the binary that calls it (each binary has its own copy).
extern "C" AFX_MODULE_STATE* qx_afx_static_module_state() __attribute__((visibility("hidden")));
#define AfxGetStaticModuleState() (::qx_afx_static_module_state())

// Scope guard behind AFX_MANAGE_STATE.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_pPrevModuleState(AfxSetModuleState(state)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_pPrevModuleState); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _afxManageState_(p)

// The full path of the binary whose module state owns `module` (null: the
// program); copies at most size - 1 bytes and a zero. Returns the length
// copied, `size` when the path was cut, 0 when the handle is unknown.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
// Where resources are looked up now: the current resource handle.
HINSTANCE AfxFindResourceHandle();
CWinApp* AfxGetApp();
const char* AfxGetAppName();
// The current application's main window; null when it has none (a module
// inside a host that keeps its frame to itself).
CWnd* AfxGetMainWnd();

class CWinApp : public CObject {
 public:
  // Registers the application with the module state of the binary that
  // constructs it.
  __attribute__((visibility("hidden"))) explicit CWinApp(const char* appName = nullptr)
      : CWinApp(appName, AfxGetStaticModuleState()) {}
  CWinApp(const char* appName, AFX_MODULE_STATE* state);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();

  // Icons from the current resource module; null when there is none.
  HICON LoadIcon(UINT id) const;
  CString GetAppName() const { return m_appName; }
  AFX_MODULE_STATE* GetModuleState() const { return m_pModuleState; }

  const char* m_pszAppName = nullptr;
  CWnd* m_pMainWnd = nullptr;  // not owned

 private:
  CString m_appName;
  AFX_MODULE_STATE* m_pModuleState;
};

namespace qx::afx {
// The loader's part: runs the application's InitInstance (and later
// ExitInstance) with the application's module state current.
BOOL StartApplication(CWinApp* app);
int StopApplication(CWinApp* app);
}  // namespace qx::afx
