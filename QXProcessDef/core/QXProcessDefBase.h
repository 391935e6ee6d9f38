#pragma once
// Base of the command managers and the process tree view: an intrusive,
// non-interlocked reference count (all users are on the UI thread), held
// through QXRefPtr.
#include <cstdint>

#include "afx/object.h"

class CQXProcessDefBase : public CObject {
  DECLARE_DYNAMIC(CQXProcessDefBase)

 public:
  CQXProcessDefBase() = default;
  ~CQXProcessDefBase() override = default;
  CQXProcessDefBase(const CQXProcessDefBase&) = delete;
  CQXProcessDefBase& operator=(const CQXProcessDefBase&) = delete;

  // Both always answer 0; Release deletes the object when the count reaches 0.
  std::uint32_t AddRef();
  std::uint32_t Release();
  std::uint32_t RefCount() const { return m_refCount; }

 private:
  std::uint32_t m_refCount = 0;
};

// Owning pointer of objects derived from CQXProcessDefBase.
template <class T>
class QXRefPtr {
 public:
  QXRefPtr() = default;
  QXRefPtr(T* p) : m_p(p) {  // NOLINT: converting on purpose
    if (m_p) m_p->AddRef();
  }
  QXRefPtr(const QXRefPtr& o) : QXRefPtr(o.m_p) {}
  ~QXRefPtr() {
    if (m_p) m_p->Release();
  }
  // The new pointer is referenced before the held one is released, so
  // assigning the held pointer is safe.
  QXRefPtr& operator=(const QXRefPtr& o) { return Assign(o.m_p); }
  QXRefPtr& operator=(T* p) { return Assign(p); }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  QXRefPtr& Assign(T* p) {
    if (p) p->AddRef();
    T* old = m_p;
    m_p = p;
    if (old) old->Release();
    return *this;
  }
  T* m_p = nullptr;
};
