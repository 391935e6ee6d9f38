/*
 * Manages interface references by pairing AddRef and Release with the lifetime of a smart pointer.
 * Copies add a reference, while moves, Attach and Detach pass an existing one along without
 * touching the count. The querying variant builds on the same storage but obtains its pointer
 * through QueryInterface, and identity tests compare the IUnknown pointers that objects answer
 * with.
 */
#pragma once
// Counted interface pointers. The pointer holds one reference while set and
// releases it when replaced or destroyed; out-parameters come through
// operator& on an empty pointer.
#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>

#include "com/unknown.h"

template <class T>
class CComPtr {
 public:
  CComPtr() noexcept = default;
  CComPtr(std::nullptr_t) noexcept {}
  // Adds a reference of its own, so the caller still owns the one it had; use Attach to hand that
  // one over.
  CComPtr(T* q) noexcept : p(q) {
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& o) noexcept : CComPtr(o.p) {}
  CComPtr(CComPtr&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  CComPtr(const CComPtr<U>& o) noexcept : CComPtr(static_cast<T*>(o.p)) {}
  ~CComPtr() { Release(); }

  CComPtr& operator=(T* q) noexcept {
    // The new reference is taken before the old one is dropped, so assigning the pointer already
    // held cannot destroy the object in between.
    if (q) q->AddRef();
    T* old = std::exchange(p, q);
    if (old) old->Release();
    return *this;
  }
  CComPtr& operator=(const CComPtr& o) noexcept { return *this = o.p; }
  CComPtr& operator=(CComPtr&& o) noexcept {
    // std::addressof is needed because operator& is overloaded here and asserts that the pointer
    // is empty.
    if (this != std::addressof(o)) {
      T* old = std::exchange(p, std::exchange(o.p, nullptr));
      if (old) old->Release();
    }
    return *this;
  }
  CComPtr& operator=(std::nullptr_t) noexcept {
    Release();
    return *this;
  }

  operator T*() const noexcept { return p; }
  T& operator*() const noexcept { return *p; }
  T* operator->() const noexcept {
    assert(p);
    return p;
  }
  // Address for an out-parameter: the pointer must be empty, so nothing leaks.
  T** operator&() noexcept {
    assert(!p);
    return &p;
  }
  bool operator!() const noexcept { return p == nullptr; }

  void Release() noexcept {
    // The member is cleared before the call, so code that re-enters during the object's
    // destruction finds null and cannot release twice.
    if (T* old = std::exchange(p, nullptr)) old->Release();
  }
  // Takes over the caller's reference without AddRef; Detach is the reverse and leaves the caller
  // to release.
  void Attach(T* q) noexcept {
    T* old = std::exchange(p, q);
    if (old) old->Release();
  }
  T* Detach() noexcept { return std::exchange(p, nullptr); }
  // The receiver gets its own reference; an empty pointer stores null and still returns S_OK.
  HRESULT CopyTo(T** out) const noexcept {
    if (!out) return E_POINTER;
    *out = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** out) const noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!p) return E_POINTER;
    return p->QueryInterface(qx::iid_of<Q>(), reinterpret_cast<void**>(out));
  }
  // True when both pointers reach the same object (compared through IUnknown).
  bool IsEqualObject(IUnknown* other) const noexcept;

  T* p = nullptr;
};

// A pointer filled by asking another pointer for interface T.
template <class T>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() noexcept = default;
  CComQIPtr(std::nullptr_t) noexcept {}
  CComQIPtr(T* q) noexcept : CComPtr<T>(q) {}
  CComQIPtr(const CComQIPtr& o) noexcept : CComPtr<T>(o.p) {}
  CComQIPtr(IUnknown* u) noexcept { Ask(u); }
  template <class U>
    requires(!std::is_convertible_v<U*, T*>)
  CComQIPtr(const CComPtr<U>& o) noexcept {
    Ask(o.p);
  }
  CComQIPtr& operator=(const CComQIPtr& o) noexcept {
    CComPtr<T>::operator=(o.p);
    return *this;
  }
  CComQIPtr& operator=(T* q) noexcept {
    CComPtr<T>::operator=(q);
    return *this;
  }
  // The query finishes before the old pointer is released, so u may depend on the object held
  // here. A null or refusing u leaves this pointer empty.
  CComQIPtr& operator=(IUnknown* u) noexcept {
    CComPtr<T> keep;
    if (u) u->QueryInterface(qx::iid_of<T>(), reinterpret_cast<void**>(&keep.p));
    this->Attach(keep.Detach());
    return *this;
  }

 private:
  void Ask(IUnknown* u) noexcept {
    if (u) u->QueryInterface(qx::iid_of<T>(), reinterpret_cast<void**>(&this->p));
  }
};

// With T as IUnknown, the T* and IUnknown* constructors of the general template would have the
// same signature, hence this specialization.
template <>
class CComQIPtr<IUnknown> : public CComPtr<IUnknown> {
 public:
  CComQIPtr() noexcept = default;
  CComQIPtr(IUnknown* u) noexcept {
    if (u) u->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&this->p));
  }
};

template <class T>
bool CComPtr<T>::IsEqualObject(IUnknown* other) const noexcept {
  if (!p && !other) return true;
  if (!p || !other) return false;
  CComPtr<IUnknown> a, b;
  // Different interfaces of one object can have different addresses, so only the IUnknown answers
  // are compared; a and b release them on return.
  p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a.p));
  other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b.p));
  return a.p == b.p;
}

namespace qx {
// Identity of two interface pointers: equal when they reach the same object.
inline bool SameObject(IUnknown* a, IUnknown* b) {
  CComPtr<IUnknown> pa(a);
  return pa.IsEqualObject(b);
}
}  // namespace qx
