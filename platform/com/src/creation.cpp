/*
 * Creates objects from a class id: a factory registered in this process is used first, otherwise
 * the library named in the registry is loaded and asked for one, and the factory then makes the
 * object. All tables sit in one process-wide Classes under a single mutex, which is not held while
 * a library loads, an object is created or a replaced factory is released. The reference and
 * module tables answer separate queries and do not influence creation here.
 */
#include "com/creation.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "com/registry.h"

namespace {

struct Classes {
  // Not recursive: code called while it is held must not come back into these functions, or the
  // thread deadlocks.
  std::mutex mutex;
  std::map<CLSID, CComPtr<IClassFactory>> objects;  // served in this process
  std::map<CLSID, CLSID> references;
  std::map<CLSID, HINSTANCE> registered;
  std::map<std::string, void*> libraries;  // loaded once, kept for the process's life
};

Classes& TheClasses() {
  static Classes c;
  return c;
}

// The InprocServer32 default value of clsid under root\clsid, if any.
bool FindServer(const std::string& root, REFCLSID clsid, std::string& path) {
  std::string sub = root + "\\" + qx::FormatGuid(clsid) + "\\InprocServer32";
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, sub.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = false;
  // The size counts the terminating zero, so a size of 1 is an empty text and no server.
  if (RegQueryValueEx(k, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 1) {
    std::string buf(size, '\0');
    if (RegQueryValueEx(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
      // Drops the terminating zero: "a.so" is reported as size 5 and kept as 4 characters.
      buf.resize(size > 0 ? size - 1 : 0);
      path = buf;
      ok = !path.empty();
    }
  }
  RegCloseKey(k);
  return ok;
}

HRESULT ClassObjectFromLibrary(REFCLSID clsid, IClassFactory** cf) {
  std::string path;
  const char* product = std::getenv("QOR_DEVELOPER_ENV");
  // The variable's value names a key under HKEY_CLASSES_ROOT that is searched before CLSID; when
  // it is unset, empty or holds no server for the class, CLSID decides.
  bool found = product && *product && FindServer(product, clsid, path);
  if (!found) found = FindServer("CLSID", clsid, path);
  if (!found) return REGDB_E_CLASSNOTREG;

  Classes& c = TheClasses();
  void* lib = nullptr;
  {
    // The lock ends before dlopen because a library's static initialisers may call
    // RegisterClassObject, which takes the same mutex.
    std::lock_guard lock(c.mutex);
    auto it = c.libraries.find(path);
    if (it != c.libraries.end()) lib = it->second;
  }
  if (!lib) {
    lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return CO_E_DLLNOTFOUND;
    std::lock_guard lock(c.mutex);
    auto [it, fresh] = c.libraries.emplace(path, lib);
    if (!fresh) {
      ::dlclose(lib);  // another caller got there first; drop the extra reference
      lib = it->second;
    }
  }
  auto entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(lib, "DllGetClassObject"));
  if (!entry) return CO_E_ERRORINDLL;
  HRESULT hr = entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(cf));
  if (FAILED(hr)) {
    *cf = nullptr;
    return hr;
  }
  // A success without a factory counts as an error, so the caller may use cf without testing it.
  return *cf ? S_OK : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT QORCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsctx == 0) return E_INVALIDARG;
  CComPtr<IClassFactory> cf;
  {
    Classes& c = TheClasses();
    std::lock_guard lock(c.mutex);
    auto it = c.objects.find(clsid);
    // The copy holds its own reference, so a revoke on another thread cannot free the factory
    // during CreateInstance.
    if (it != c.objects.end()) cf = it->second;
  }
  if (!cf) {
    HRESULT hr = ClassObjectFromLibrary(clsid, &cf);
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = cf->CreateInstance(outer, iid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

// A class without an entry answers itself. Only one step is followed, so entries that point at
// each other cannot loop.
HRESULT QORGetReferenceGUID(REFCLSID requested, CLSID* out) {
  if (!out) return E_POINTER;
  Classes& c = TheClasses();
  std::lock_guard lock(c.mutex);
  auto it = c.references.find(requested);
  *out = it == c.references.end() ? requested : it->second;
  return S_OK;
}

HRESULT QORRegisterClass(REFCLSID clsid, HINSTANCE module) {
  Classes& c = TheClasses();
  std::lock_guard lock(c.mutex);
  c.registered[clsid] = module;
  return S_OK;
}

HRESULT QORUnregisterClass(REFCLSID clsid, HINSTANCE module) {
  Classes& c = TheClasses();
  std::lock_guard lock(c.mutex);
  auto it = c.registered.find(clsid);
  // Only the module registered last can remove the entry; one that has been replaced gets S_FALSE
  // and leaves its successor in place.
  if (it == c.registered.end() || it->second != module) return S_FALSE;
  c.registered.erase(it);
  return S_OK;
}

namespace qx {

HRESULT RegisterClassObject(REFCLSID clsid, IClassFactory* factory) {
  if (!factory) return E_POINTER;
  CComPtr<IClassFactory> old;
  Classes& c = TheClasses();
  {
    std::lock_guard lock(c.mutex);
    auto& slot = c.objects[clsid];
    old = std::move(slot);
    slot = factory;
  }
  return S_OK;  // old is released outside the lock
}

HRESULT RevokeClassObject(REFCLSID clsid) {
  // Declared before the locked block, so the last reference may go only after the mutex is free.
  CComPtr<IClassFactory> old;
  Classes& c = TheClasses();
  {
    std::lock_guard lock(c.mutex);
    auto it = c.objects.find(clsid);
    if (it == c.objects.end()) return S_FALSE;
    old = std::move(it->second);
    c.objects.erase(it);
  }
  return S_OK;
}

void SetReferenceGUID(REFCLSID requested, REFCLSID served) {
  Classes& c = TheClasses();
  std::lock_guard lock(c.mutex);
  // Mapping a class to itself means the same as having no entry, so the entry is dropped.
  if (requested == served)
    c.references.erase(requested);
  else
    c.references[requested] = served;
}

void ClearReferenceGUIDs() {
  Classes& c = TheClasses();
  std::lock_guard lock(c.mutex);
  c.references.clear();
}

HINSTANCE RegisteredClassModule(REFCLSID clsid) {
  Classes& c = TheClasses();
  std::lock_guard lock(c.mutex);
  auto it = c.registered.find(clsid);
  return it == c.registered.end() ? nullptr : it->second;
}

}  // namespace qx
