#pragma once
// The creation library: makes objects by class id, whoever serves them.
//
// A class is found first among the class objects served in this process
// (stand-ins and tests register theirs with qx::RegisterClassObject), then
// through the registry hive: the default value of
// HKEY_CLASSES_ROOT\<product key>\{class id}\InprocServer32, the product key
// being the value of QOR_DEVELOPER_ENV (then "CLSID" is tried as well), names
// a shared library, which is loaded (and kept loaded) and asked through its
// DllGetClassObject for the class object.
#include "com/object.h"
#include "com/unknown.h"

// Creates an object of a class. REGDB_E_CLASSNOTREG when no one serves the
// class; CO_E_DLLNOTFOUND / CO_E_ERRORINDLL when its library cannot be loaded
// or has no DllGetClassObject; E_INVALIDARG for a zero class context. A
// library once loaded stays loaded. *ppv is null on failure.
HRESULT QORCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID iid, void** ppv);

// The class id to serve for a requested one (the identity unless a mapping
// was set with qx::SetReferenceGUID); fills *out on success.
HRESULT QORGetReferenceGUID(REFCLSID requested, CLSID* out);

// Records that a module serves a class (a later call replaces the module),
// and forgets it again: S_FALSE when the class is not recorded for that
// module.
HRESULT QORRegisterClass(REFCLSID clsid, HINSTANCE module);
HRESULT QORUnregisterClass(REFCLSID clsid, HINSTANCE module);

// Entry point a module exports (extern "C") to hand out its class objects.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** ppv);

namespace qx {

// Serves a class object in this process; replaces an earlier one for the
// same class. The library keeps a reference until revoked.
HRESULT RegisterClassObject(REFCLSID clsid, IClassFactory* factory);
HRESULT RevokeClassObject(REFCLSID clsid);

// Maps a requested class id to the one QORGetReferenceGUID answers
// (mapping an id to itself removes its mapping); Clear removes all.
void SetReferenceGUID(REFCLSID requested, REFCLSID served);
void ClearReferenceGUIDs();

// The module QORRegisterClass recorded for a class, or null.
HINSTANCE RegisteredClassModule(REFCLSID clsid);

// Serves class T (made through qx::ClassFactory<T>).
template <class T>
HRESULT RegisterClass(REFCLSID clsid) {
  CComPtr<IClassFactory> cf;
  HRESULT hr = GetClassObjectOf<T>(IID_IClassFactory, reinterpret_cast<void**>(&cf));
  return FAILED(hr) ? hr : RegisterClassObject(clsid, cf);
}

}  // namespace qx
