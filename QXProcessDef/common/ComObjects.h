#pragma once
// Asking an object for one of its interfaces, and making the in-process
// objects of the process model that code makes for one use (pointer lists,
// utilities). Each answers null when it cannot; MakeOrThrow throws when
// memory runs out.
#include <new>

#include "com/creation.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qx {

// The object's interface Itf; null for a null object or one without it.
template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

template <class Itf, class From>
CComPtr<Itf> As(const CComPtr<From>& from) {
  return As<Itf>(from.p);
}

// The object's identity (its IUnknown), the key that maps and lists of
// elements compare.
template <class From>
CComPtr<IUnknown> Identity(From* from) {
  return As<IUnknown>(from);
}

// An in-process object of the class, null when it cannot be made.
template <class Itf>
CComPtr<Itf> MakeInstance(REFCLSID clsid) {
  CComPtr<Itf> made;
  if (FAILED(QORCoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, qx::iid_of<Itf>(),
                                 reinterpret_cast<void**>(&made))))
    return nullptr;
  return made;
}

// A model call that failed for want of memory ends the command as an
// allocation that fails does, rather than reading as an answer: the
// command's own undo runs as the exception passes, and the host hears why.
inline HRESULT ThrowIfOutOfMemory(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  return hr;
}

// An in-process object of the class, null when it cannot be made for
// another reason than memory.
template <class Itf>
CComPtr<Itf> MakeOrThrow(REFCLSID clsid) {
  CComPtr<Itf> made;
  if (FAILED(ThrowIfOutOfMemory(QORCoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, qx::iid_of<Itf>(),
                                                    reinterpret_cast<void**>(&made)))))
    return nullptr;
  return made;
}

// An empty pointer list, null when it cannot be made.
inline CComPtr<IAPPointerList> NewPointerList() { return MakeInstance<IAPPointerList>(CLSID_APPointerList); }

// The same for code that answers in HRESULTs: E_FAIL, and *list null, when
// no list can be made.
inline HRESULT NewPointerList(IAPPointerList** list) {
  *list = NewPointerList().Detach();
  return *list ? S_OK : E_FAIL;
}

inline CComPtr<IAPUtilities> NewUtilities() { return MakeInstance<IAPUtilities>(CLSID_APUtilities); }

}  // namespace qx
