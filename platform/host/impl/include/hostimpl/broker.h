#pragma once
// The object broker: the table of running host objects by handle, the
// interests of modules, and the sending of host events.
#include <optional>
#include <vector>

#include "com/object.h"
#include "host/broker.h"
#include "host/protocol.h"
#include "hostimpl/context.h"

namespace qx::host {

class ObjectBroker final : public qx::ComObject<IJWObjectBroker> {
  QX_BEGIN_INTERFACE_MAP(ObjectBroker)
  QX_INTERFACE_ENTRY(IJWObjectBroker)
  QX_END_INTERFACE_MAP()

 public:
  explicit ObjectBroker(ContextPtr context) : context_(std::move(context)) {}

  struct Interest {
    ULONG handle;
    ULONG kind;
    CLSID clsid;
  };

  // IJWObjectBroker
  HRESULT EnumRunningObjectsByClass(REFCLSID clsid, ULONG* count, ULONG* handles) override;
  HRESULT GetInterface(ULONG handle, REFIID iid, void** ppv) override;
  HRESULT RegisterInterest(ULONG handle, ULONG kind, REFCLSID clsid) override;
  HRESULT UnregisterInterest(ULONG handle, ULONG kind, REFCLSID clsid) override;

  // Host side. A running object gets the next handle (never 0) and is held
  // with a reference until removed.
  ULONG Add(REFCLSID clsid, IUnknown* object);
  bool Remove(ULONG handle);
  // Null for a handle that names nothing; no reference added.
  IUnknown* Find(ULONG handle) const;
  template <class I>
  CComPtr<I> Get(ULONG handle) const {
    CComPtr<I> p;
    if (IUnknown* u = Find(handle)) u->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&p));
    return p;
  }
  std::optional<CLSID> ClassOf(ULONG handle) const;
  const std::vector<Interest>& Interests() const { return interests_; }
  // Handles of the objects interested in clsid, in registration order.
  std::vector<ULONG> Interested(REFCLSID clsid) const;

  // Sends a host event to the object's IJWBrokeredObject: value as the
  // 32-bit message, or no message. E_NOINTERFACE when the object is not a
  // brokered object.
  HRESULT Notify(ULONG target, USHORT code, std::optional<ULONG> value);
  // Sends the event to every object interested in clsid. S_FALSE when one
  // of them answered S_FALSE or failed (for a closing view: it keeps the
  // view open; a module that could not finish its closing has not let the
  // view go).
  HRESULT NotifyInterested(REFCLSID clsid, USHORT code, std::optional<ULONG> value);

  // Drops every object and interest (the host's shutdown; breaks the cycle
  // of a module that holds the broker).
  void Clear();

 private:
  struct Entry {
    ULONG handle;
    CLSID clsid;
    CComPtr<IUnknown> object;
  };
  const Entry* FindEntry(ULONG handle) const;

  ContextPtr context_;
  std::vector<Entry> objects_;
  std::vector<Interest> interests_;
  ULONG next_ = 1;
};

}  // namespace qx::host
