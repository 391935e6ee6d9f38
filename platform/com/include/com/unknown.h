#pragma once
// The root interface: identity, interface lookup and reference counting.
#include "com/guid.h"
#include "com/hresult.h"

struct IUnknown {
  // Sets *ppv to the object's interface for riid (with a reference) or to
  // null with E_NOINTERFACE. The same object answers the same pointer for the
  // same interface every time.
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(qx::iid_of<Q>(), reinterpret_cast<void**>(pp));
  }

 protected:
  ~IUnknown() = default;
};
QX_DEFINE_IID(IUnknown, "{00000000-0000-0000-C000-000000000046}");

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};
QX_DEFINE_IID(IClassFactory, "{00000001-0000-0000-C000-000000000046}");

// Class contexts of object creation.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = 0x17;
