// Module states, resource tables and the application object.
#include "afx/app.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <map>
#include <memory>

namespace qx::afx {
namespace {

// The load count only records AfxLoadLibrary calls not yet matched by AfxFreeLibrary. Reaching
// zero does not drop the entry; UnregisterResourceLibrary does that.
struct Library {
  HINSTANCE instance;
  int loads = 0;
};

struct Registry {
  std::map<HINSTANCE, ResourceSet> sets;
  std::map<std::string, Library> libraries;
  std::uintptr_t nextInstance = 1;
};

Registry& R() {
  static Registry* r = new Registry;  // used by static module states at exit
  return *r;
}

}  // namespace

// Handles are numbers, not addresses: the counter starts at 1 and is shifted left by 8, giving
// 0x100, then 0x200, so none of the first ones is null. Module states and resource libraries draw
// from the same counter, so their handles don't collide.
HINSTANCE NewInstanceHandle() { return reinterpret_cast<HINSTANCE>(R().nextInstance++ << 8); }

// Registering an instance again replaces its whole set, so entry pointers handed out from the old
// set must not be kept. A null instance is ignored.
void RegisterResources(HINSTANCE instance, ResourceSet set) {
  if (instance) R().sets[instance] = std::move(set);
}
void UnregisterResources(HINSTANCE instance) { R().sets.erase(instance); }
// The result points into the map, whose nodes stay put while other instances come and go. It holds
// until this instance is unregistered.
const ResourceSet* FindResources(HINSTANCE instance) {
  auto it = R().sets.find(instance);
  return it == R().sets.end() ? nullptr : &it->second;
}

HINSTANCE RegisterResourceLibrary(const std::string& absolutePath, ResourceSet set) {
  if (absolutePath.empty() || absolutePath[0] != '/') return nullptr;
  auto& libs = R().libraries;
  auto it = libs.find(absolutePath);
  // A path registered a second time keeps its handle and its load count, so code that already
  // loaded the library finds the new resources through the handle it holds.
  HINSTANCE h = it != libs.end() ? it->second.instance : NewInstanceHandle();
  libs[absolutePath].instance = h;
  RegisterResources(h, std::move(set));
  return h;
}
// The load count is not consulted: the handle stops finding resources at once, even for callers
// that have not freed it.
void UnregisterResourceLibrary(const std::string& absolutePath) {
  auto& libs = R().libraries;
  auto it = libs.find(absolutePath);
  if (it == libs.end()) return;
  UnregisterResources(it->second.instance);
  libs.erase(it);
}

namespace {
// The member pointer picks the table, so one search serves each table keyed by id. Null means
// either that the instance has no set or that the set lacks the id.
template <class T>
const T* Lookup(HINSTANCE instance, std::map<UINT, T> ResourceSet::*table, UINT id) {
  const ResourceSet* set = FindResources(instance);
  if (!set) return nullptr;
  auto& t = set->*table;
  auto it = t.find(id);
  return it == t.end() ? nullptr : &it->second;
}
}  // namespace

const std::string* FindString(HINSTANCE i, UINT id) { return Lookup(i, &ResourceSet::strings, id); }
const MenuTemplate* FindMenu(HINSTANCE i, UINT id) { return Lookup(i, &ResourceSet::menus, id); }
const ToolBarTemplate* FindToolBar(HINSTANCE i, UINT id) { return Lookup(i, &ResourceSet::toolbars, id); }
const DialogTemplate* FindDialog(HINSTANCE i, UINT id) { return Lookup(i, &ResourceSet::dialogs, id); }
const ImageTemplate* FindIcon(HINSTANCE i, UINT id) { return Lookup(i, &ResourceSet::icons, id); }
const ImageTemplate* FindBitmap(HINSTANCE i, UINT id) { return Lookup(i, &ResourceSet::bitmaps, id); }
const std::string* FindCustom(HINSTANCE instance, const std::string& type, UINT id) {
  const ResourceSet* set = FindResources(instance);
  if (!set) return nullptr;
  auto t = set->custom.find(type);
  if (t == set->custom.end()) return nullptr;
  auto it = t->second.find(id);
  return it == t->second.end() ? nullptr : &it->second;
}

}  // namespace qx::afx

// No file is opened. The path must match a registered library exactly, character for character,
// and each successful call adds one load for AfxFreeLibrary to take back.
HINSTANCE AfxLoadLibrary(const char* path) {
  if (!path || path[0] != '/') return nullptr;
  auto& libs = qx::afx::R().libraries;
  auto it = libs.find(path);
  if (it == libs.end()) return nullptr;
  ++it->second.loads;
  return it->second.instance;
}

// The map is keyed by path, so the handle is found by a linear search. A library with no
// outstanding loads gives FALSE, which keeps the count from going negative.
BOOL AfxFreeLibrary(HINSTANCE library) {
  for (auto& [path, lib] : qx::afx::R().libraries)
    if (lib.instance == library && lib.loads > 0) {
      --lib.loads;
      return TRUE;
    }
  return FALSE;
}

int LoadString(HINSTANCE instance, UINT id, char* buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  buffer[0] = '\0';
  const std::string* s = qx::afx::FindString(instance, id);
  if (!s) return 0;
  // One byte is kept for the terminator. "Hello" with a bufferMax of 4 is stored as "Hel" and 3 is
  // returned, the count without the terminator.
  size_t n = std::min(s->size(), static_cast<size_t>(bufferMax - 1));
  std::memcpy(buffer, s->data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

namespace {
// The list is allocated once and not destroyed, so module states that end during process exit can
// still remove themselves from it.
std::vector<AFX_MODULE_STATE*>& States() {
  static auto* states = new std::vector<AFX_MODULE_STATE*>;
  return *states;
}
}  // namespace

// Members are initialised in the order the class declares them, so the instance handle must be
// declared before the resource handle that copies it. A module thus starts out using its own
// resources.
AFX_MODULE_STATE::AFX_MODULE_STATE(const char* moduleName)
    : m_moduleName(moduleName ? moduleName : ""),
      m_hCurrentInstanceHandle(qx::afx::NewInstanceHandle()),
      m_hCurrentResourceHandle(m_hCurrentInstanceHandle) {
  States().push_back(this);
}

AFX_MODULE_STATE::~AFX_MODULE_STATE() {
  // A current state that goes away must not stay current; after the reset, AfxGetModuleState falls
  // back to the process state.
  if (AfxGetModuleState() == this) AfxSetModuleState(nullptr);
  std::erase(States(), this);
}

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = '\0';
  std::string path;
  if (!module) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 0;
    // readlink writes no terminator, so the path is built from the length it returns.
    path.assign(exe, static_cast<size_t>(n));
  } else {
    auto& states = States();
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const AFX_MODULE_STATE* s) { return s->m_hCurrentInstanceHandle == module; });
    if (it == states.end() || (*it)->m_modulePath.empty()) return 0;
    path = (*it)->m_modulePath;
  }
  size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  // A result equal to size means the path was cut. A path of 10 bytes gives 10 with a size of 11,
  // but with a size of 10 only 9 bytes are copied and 10 is returned.
  return n < path.size() ? size : static_cast<DWORD>(n);
}

namespace {
AFX_MODULE_STATE*& Current() {
  static AFX_MODULE_STATE* current = nullptr;
  return current;
}
AFX_MODULE_STATE* ProcessState() {
  static AFX_MODULE_STATE* state = new AFX_MODULE_STATE("process");
  return state;
}
}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return Current() ? Current() : ProcessState(); }

// The previous value may be null, meaning the process state was in effect. Handing it back later
// restores exactly that.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* prev = Current();
  Current() = state;
  return prev;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AfxSetResourceHandle(HINSTANCE instance) { AfxGetModuleState()->m_hCurrentResourceHandle = instance; }
HINSTANCE AfxFindResourceHandle() { return AfxGetResourceHandle(); }
CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}
const char* AfxGetAppName() {
  AFX_MODULE_STATE* s = AfxGetModuleState();
  return s->m_lpszCurrentAppName ? s->m_lpszCurrentAppName : s->m_moduleName.c_str();
}

CWinApp::CWinApp(const char* appName, AFX_MODULE_STATE* state) : m_appName(appName), m_pModuleState(state) {
  if (appName) m_pszAppName = m_appName.GetString();
  if (state) {
    state->m_pCurrentWinApp = this;
    // The state borrows the name pointer from the application object, which is why the destructor
    // has to clear it.
    state->m_lpszCurrentAppName = m_pszAppName;
  }
}

CWinApp::~CWinApp() {
  // If another application has since registered itself with the same state, its registration is
  // left alone.
  if (m_pModuleState && m_pModuleState->m_pCurrentWinApp == this) {
    m_pModuleState->m_pCurrentWinApp = nullptr;
    m_pModuleState->m_lpszCurrentAppName = nullptr;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

namespace qx::afx {
BOOL StartApplication(CWinApp* app) {
  if (!app) return FALSE;
  // The application's module state is current for the length of the call, so resource lookups made
  // inside InitInstance go to its module and not the caller's.
  AFX_MANAGE_STATE(app->GetModuleState());
  return app->InitInstance();
}
int StopApplication(CWinApp* app) {
  if (!app) return 0;
  AFX_MANAGE_STATE(app->GetModuleState());
  return app->ExitInstance();
}
}  // namespace qx::afx
