#pragma once
// Implementing component objects.
//
//   class Thing : public qx::ComObject<IAPElement6, IAPNode> {
//     QX_BEGIN_INTERFACE_MAP(Thing)
//       QX_INTERFACE_ENTRY(IAPElement6)
//       QX_INTERFACE_ENTRY2(IAPElement, IAPElement6)   // reached through IAPElement6
//       QX_INTERFACE_ENTRY(IAPNode)
//     QX_END_INTERFACE_MAP()
//     ...
//   };
//   CComPtr<Thing> t = qx::MakeObject<Thing>(args...);
//
// QueryInterface answers from the map in its order; IID_IUnknown gets the
// first entry, so an object always gives the same IUnknown pointer. An object
// made with an outer unknown (aggregation) hands its IUnknown methods to the
// outer object; the outer holds the inner's own, non-delegating IUnknown.
//
// Every live object holds a lock on the binary that built it (the executable
// or one shared library); that count is what DllCanUnloadNow reads.
#include <atomic>
#include <new>
#include <utility>

#include "com/ptr.h"
#include "com/unknown.h"

#define QX_BEGIN_INTERFACE_MAP(Class)                 \
 public:                                              \
  void* FindInterface(REFIID qx_iid) noexcept override { \
    [[maybe_unused]] bool qx_first = true;

// Answers interface I (the class derives from I).
#define QX_INTERFACE_ENTRY(I)                                                      \
  if (qx_iid == ::qx::iid_of<I>() || (qx_first && qx_iid == IID_IUnknown))         \
    return static_cast<void*>(static_cast<I*>(this));                              \
  qx_first = false;

// Answers interface I through the base Via that derives from it.
#define QX_INTERFACE_ENTRY2(I, Via)                                                \
  if (qx_iid == ::qx::iid_of<I>() || (qx_first && qx_iid == IID_IUnknown))         \
    return static_cast<void*>(static_cast<I*>(static_cast<Via*>(this)));           \
  qx_first = false;

// Answers interface I from an inner object held through its IUnknown member.
#define QX_INTERFACE_ENTRY_AGGREGATE(I, innerUnknown)                              \
  if (qx_iid == ::qx::iid_of<I>() && (innerUnknown)) {                             \
    void* qx_p = nullptr;                                                          \
    if (SUCCEEDED((innerUnknown)->QueryInterface(qx_iid, &qx_p)) && qx_p) {        \
      static_cast<IUnknown*>(qx_p)->Release();                                     \
      return qx_p;                                                                 \
    }                                                                              \
  }                                                                                \
  qx_first = false;

// Continues with the map of a base implementation class.
#define QX_CHAIN_INTERFACE_MAP(Base)                      \
  if (void* qx_p = Base::FindInterface(qx_iid)) return qx_p; \
  qx_first = false;

#define QX_END_INTERFACE_MAP() \
  return nullptr;              \
  }

namespace qx {

// Lock count of one loaded binary.
class ComModule {
 public:
  LONG Lock() noexcept { return ++locks_; }
  LONG Unlock() noexcept { return --locks_; }
  LONG GetLockCount() const noexcept { return locks_.load(); }

 private:
  std::atomic<LONG> locks_{0};
};

// One per binary: hidden, so each shared library keeps its own count.
__attribute__((visibility("hidden"))) inline ComModule& ThisModule() {
  static ComModule m;
  return m;
}

template <class T>
__attribute__((visibility("hidden"))) HRESULT CreateObject(IUnknown* outer, REFIID iid, void** ppv);
template <class T, class... Args>
__attribute__((visibility("hidden"))) CComPtr<T> MakeObject(Args&&... args);

// The lock is taken on the binary whose CreateObject / MakeObject made the
// object (both are hidden, so each binary runs its own), and given back to
// the same count. Inline constructors are shared between binaries by the
// dynamic linker, so which binary's constructor ran says nothing.
class ComObjectRoot {
 public:
  ComObjectRoot() noexcept : inner_(this), module_(&ThisModule()) { module_->Lock(); }
  ComObjectRoot(const ComObjectRoot&) = delete;
  ComObjectRoot& operator=(const ComObjectRoot&) = delete;
  virtual ~ComObjectRoot() { module_->Unlock(); }

  // The interface for iid from the map, without a reference, or null.
  virtual void* FindInterface(REFIID iid) noexcept = 0;

  // The non-delegating unknown: what an outer object holds of its inner one.
  IUnknown* GetInnerUnknown() noexcept { return &inner_; }
  IUnknown* GetOuterUnknown() const noexcept { return outer_; }
  ULONG GetRefCount() const noexcept { return refs_.load(); }

  // Called once the object is built and holds its first reference; a failure
  // destroys it. Override for start-up work that can fail.
  virtual HRESULT FinalConstruct() { return S_OK; }
  // Called before the last release destroys the object.
  virtual void FinalRelease() {}

 protected:
  HRESULT InternalQueryInterface(REFIID iid, void** ppv) noexcept {
    if (!ppv) return E_POINTER;
    *ppv = FindInterface(iid);
    if (!*ppv) return E_NOINTERFACE;
    OuterAddRef();
    return S_OK;
  }
  ULONG InternalAddRef() noexcept { return ++refs_; }
  ULONG InternalRelease() noexcept {
    ULONG left = --refs_;
    if (left == 0) {
      refs_ = 1;  // keeps a release during FinalRelease from deleting twice
      FinalRelease();
      delete this;
    }
    return left;
  }
  ULONG OuterAddRef() noexcept { return outer_ ? outer_->AddRef() : InternalAddRef(); }
  ULONG OuterRelease() noexcept { return outer_ ? outer_->Release() : InternalRelease(); }
  HRESULT OuterQueryInterface(REFIID iid, void** ppv) noexcept {
    return outer_ ? outer_->QueryInterface(iid, ppv) : InternalQueryInterface(iid, ppv);
  }

 private:
  template <class T>
  friend HRESULT CreateObject(IUnknown* outer, REFIID iid, void** ppv);
  template <class T, class... Args>
  friend CComPtr<T> MakeObject(Args&&... args);

  struct Inner final : IUnknown {
    explicit Inner(ComObjectRoot* r) noexcept : root(r) {}
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (iid == IID_IUnknown) {
        *ppv = static_cast<IUnknown*>(this);
        root->InternalAddRef();
        return S_OK;
      }
      *ppv = root->FindInterface(iid);
      if (!*ppv) return E_NOINTERFACE;
      root->OuterAddRef();
      return S_OK;
    }
    ULONG AddRef() override { return root->InternalAddRef(); }
    ULONG Release() override { return root->InternalRelease(); }
    ComObjectRoot* root;
  };

  void CountOn(ComModule& m) noexcept {
    if (&m == module_) return;
    m.Lock();
    module_->Unlock();
    module_ = &m;
  }

  std::atomic<ULONG> refs_{0};
  IUnknown* outer_ = nullptr;
  Inner inner_;
  ComModule* module_;
};

// Base of an implementation deriving from the interfaces Is...; it supplies
// the one IUnknown implementation that all of them share.
template <class... Is>
class ComObject : public ComObjectRoot, public Is... {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override { return OuterQueryInterface(iid, ppv); }
  ULONG AddRef() override { return OuterAddRef(); }
  ULONG Release() override { return OuterRelease(); }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(qx::iid_of<Q>(), reinterpret_cast<void**>(pp));
  }
};

// Makes an object of class T through its default constructor. With an outer
// unknown, T becomes the inner object of that aggregate: only IID_IUnknown may
// be asked (the inner's own unknown), and a class with
// `static constexpr bool kAggregatable = false` refuses.
template <class T>
HRESULT CreateObject(IUnknown* outer, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) {
    if constexpr (requires { T::kAggregatable; }) {
      if (!T::kAggregatable) return CLASS_E_NOAGGREGATION;
    }
    if (iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  }
  T* obj = new (std::nothrow) T();
  if (!obj) return E_OUTOFMEMORY;
  ComObjectRoot* root = obj;
  root->CountOn(ThisModule());
  root->outer_ = outer;
  root->InternalAddRef();  // held while starting up
  HRESULT hr = root->FinalConstruct();
  if (SUCCEEDED(hr)) {
    hr = outer ? root->GetInnerUnknown()->QueryInterface(iid, ppv) : root->InternalQueryInterface(iid, ppv);
  }
  root->InternalRelease();
  return hr;
}

// Makes a stand-alone object with constructor arguments; null when it fails
// to start.
template <class T, class... Args>
CComPtr<T> MakeObject(Args&&... args) {
  T* obj = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!obj) return nullptr;
  ComObjectRoot* root = obj;
  root->CountOn(ThisModule());
  root->InternalAddRef();
  HRESULT hr = root->FinalConstruct();
  CComPtr<T> p;
  if (SUCCEEDED(hr)) p = obj;
  root->InternalRelease();
  return p;
}

// The class object of T.
template <class T>
class ClassFactory final : public ComObject<IClassFactory> {
  QX_BEGIN_INTERFACE_MAP(ClassFactory)
  QX_INTERFACE_ENTRY(IClassFactory)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
    return CreateObject<T>(outer, iid, ppv);
  }
  __attribute__((visibility("hidden"))) HRESULT LockServer(BOOL lock) override {
    if (lock)
      ThisModule().Lock();
    else
      ThisModule().Unlock();
    return S_OK;
  }
};

// A class served by a binary: its class id, its class object and its
// registration routine.
struct ObjectMapEntry {
  const CLSID* clsid;
  HRESULT (*getClassObject)(REFIID iid, void** ppv);
  HRESULT (*updateRegistry)(BOOL doRegister);
};

template <class T>
HRESULT GetClassObjectOf(REFIID iid, void** ppv) {
  CComPtr<ClassFactory<T>> cf = MakeObject<ClassFactory<T>>();
  if (!cf) return E_OUTOFMEMORY;
  return cf->QueryInterface(iid, ppv);
}

// The class object of clsid from a map; CLASS_E_CLASSNOTAVAILABLE when the
// map does not serve it.
template <std::size_t N>
HRESULT GetClassObjectFromMap(const ObjectMapEntry (&map)[N], REFCLSID clsid, REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const auto& e : map)
    if (*e.clsid == clsid) return e.getClassObject(iid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace qx
