// The module: its application object, the object map of the five classes
// it serves, the four exported entry points of a server and the host's way
// into the tolerance library reader.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "afx/app.h"
#include "com/creation.h"
#include "com/module.h"
#include "frame/FrameResources.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessDefModuleMgr.h"
#include "picking/CFeaturePickActor.h"
#include "picking/CJtPickActor.h"
#include "ProductKey.h"
#include "RegistryScripts.h"
#include "simulation/GdtResultsDialog.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/TolLibResources.h"
#include "tollib/ToleranceLibrary.h"

#define QX_EXPORT extern "C" __attribute__((visibility("default")))

class CQXProcessDefApp : public CWinApp {
 public:
  CQXProcessDefApp() : CWinApp(nullptr) {}
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  HINSTANCE m_resourceLibrary = nullptr;
};

namespace {

CQXProcessDefApp theApp;

HINSTANCE ModuleInstance() { return AfxGetStaticModuleState()->m_hCurrentInstanceHandle; }

template <UINT ScriptId>
HRESULT UpdateRegistry(BOOL doRegister) {
  const std::string* script = qx::afx::FindCustom(ModuleInstance(), "REGISTRY", ScriptId);
  if (!script) return E_UNEXPECTED;
  // The product key is determined afresh each time.
  std::string fault;
  std::string product = qx::module::ProductKey(qx::ThisModulePath(), &fault);
  if (!fault.empty()) {
    qx::NoteRegistrationError(fault);
    return E_INVALIDARG;
  }
  return qx::UpdateRegistryFromScript(*script, doRegister, {{"PRODUCT", product}});
}

const qx::ObjectMapEntry kObjectMap[] = {
    {&CLSID_QXProcessDefModuleMgr, &qx::GetClassObjectOf<CQXProcessDefModuleMgr>,
     &UpdateRegistry<qx::module::IDR_QXPROCESSDEFMODULEMGR>},
    {&CLSID_QXProcessDefMgr, &qx::GetClassObjectOf<CQXProcessDefMgr>, &UpdateRegistry<qx::module::IDR_QXPROCESSDEFMGR>},
    {&CLSID_FeaturePickActor, &qx::GetClassObjectOf<CFeaturePickActor>,
     &UpdateRegistry<qx::module::IDR_FEATUREPICKACTOR>},
    {&CLSID_JtPickActor, &qx::GetClassObjectOf<CJtPickActor>, &UpdateRegistry<qx::module::IDR_JTPICKACTOR>},
    {&CLSID_ToleranceLibrary, &qx::GetClassObjectOf<ToleranceLibrary>,
     &UpdateRegistry<qx::module::IDR_TOLERANCELIBRARY>},
};

// Runs the application's start-up when the library is loaded and its
// shut-down when it is unloaded.
struct ModuleLifetime {
  ModuleLifetime() { qx::afx::StartApplication(&theApp); }
  ~ModuleLifetime() { qx::afx::StopApplication(&theApp); }
} g_lifetime;

}  // namespace

BOOL CQXProcessDefApp::InitInstance() {
  qx::afx::ResourceSet resources;
  qx::frame::AddFrameResources(resources);
  qx::module::AddRegistryScripts(resources);
  qx::tolerance::AddGdtResultsResources(resources);
  qx::tollib::AddTolLibResources(resources);
  qx::afx::RegisterResources(ModuleInstance(), std::move(resources));
  // A replacement resource library is taken only from an absolute folder,
  // never through a search order.
  if (std::optional<std::string> path = qx::module::ResourceLibraryPath(std::getenv("QOR_RESPATH"))) {
    if (HINSTANCE library = AfxLoadLibrary(path->c_str())) {
      m_resourceLibrary = library;
      AfxSetResourceHandle(library);
    }
  }
  return CWinApp::InitInstance();
}

int CQXProcessDefApp::ExitInstance() {
  if (m_resourceLibrary) {
    AfxSetResourceHandle(ModuleInstance());
    AfxFreeLibrary(m_resourceLibrary);
    m_resourceLibrary = nullptr;
  }
  qx::afx::UnregisterResources(ModuleInstance());
  return CWinApp::ExitInstance();
}

QX_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  CLSID served{};
  if (SUCCEEDED(QORGetReferenceGUID(clsid, &served))) return qx::GetClassObjectFromMap(kObjectMap, served, iid, ppv);
  return qx::GetClassObjectFromMap(kObjectMap, clsid, iid, ppv);
}

QX_EXPORT HRESULT DllCanUnloadNow() { return qx::CanUnloadNow(); }

QX_EXPORT HRESULT DllRegisterServer() {
  for (const auto& e : kObjectMap) QORUnregisterClass(*e.clsid, ModuleInstance());
  HRESULT hr = qx::RegisterObjectMap(kObjectMap);
  for (const auto& e : kObjectMap) QORRegisterClass(*e.clsid, ModuleInstance());
  return hr;
}

QX_EXPORT HRESULT DllUnregisterServer() {
  for (const auto& e : kObjectMap) QORUnregisterClass(*e.clsid, ModuleInstance());
  return qx::UnregisterObjectMap(kObjectMap);
}

// Reads the tolerance library file at path into the library document of a
// view before its library window opens, and records it as the view's
// library file; a null path reads the file the view's process document
// names, if it names one; a null view only checks the file. S_OK when read
// whole (or there is nothing to read), S_FALSE when some elements were left
// out, E_FAIL when the file cannot be read (nothing changed). reason (size
// bytes, cut to fit) says why.
QX_EXPORT HRESULT QXReadToleranceLibrary(IProcessViewManager* view, const char* path, char* reason,
                                         unsigned long size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  std::string why;
  const bool read = CTolLibDialog::ReadViewLibrary(view, path, &why);
  if (reason && size > 0) {
    const size_t n = std::min<size_t>(why.size(), size - 1);
    std::memcpy(reason, why.data(), n);
    reason[n] = '\0';
  }
  if (!read) return E_FAIL;
  return why.empty() ? S_OK : S_FALSE;
}

// Whether a save of a view's document now would write anything its last
// save (or its open) did not, asked of the module manager the host started
// (moduleManager) for the view of that handle (for a view closed: as its
// close left it, the close's own questions answered): S_OK when nothing, S_FALSE
// when something, its parts named in parts ("the process document, the
// simulation results"; size bytes, cut to fit); E_FAIL when it cannot be
// told (no such view, memory ran out), nothing named.
QX_EXPORT HRESULT QXUnsavedChanges(IUnknown* moduleManager, ULONG viewHandle, char* parts, unsigned long size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (parts && size > 0) *parts = '\0';
  try {
    CComPtr<IQXProcessDefModuleMgr> module;
    if (!moduleManager || FAILED(moduleManager->QueryInterface(IID_IQXProcessDefModuleMgr,
                                                               reinterpret_cast<void**>(&module))))
      return E_FAIL;
    auto* own = dynamic_cast<CQXProcessDefModuleMgr*>(module.p);
    if (!own) return E_FAIL;
    CComPtr<IQXProcessDefMgr> manager;
    std::optional<std::vector<std::string>> unsaved;
    if (own->FindViewManager(viewHandle, &manager)) {
      auto* view = dynamic_cast<CQXProcessDefMgr*>(manager.p);
      if (view) unsaved = view->UnsavedParts();
    } else {
      unsaved = own->UnsavedAtClose(viewHandle);
    }
    if (!unsaved) return E_FAIL;
    std::string named;
    for (const std::string& part : *unsaved) named += (named.empty() ? "" : ", ") + part;
    if (parts && size > 0) {
      const size_t n = std::min<size_t>(named.size(), size - 1);
      std::memcpy(parts, named.data(), n);
      parts[n] = '\0';
    }
    return unsaved->empty() ? S_OK : S_FALSE;
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
}
