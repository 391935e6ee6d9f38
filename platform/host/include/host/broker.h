#pragma once
// The host's object broker: every running host object has a handle; a module
// finds objects by class and asks for their interfaces by handle.
#include "com/unknown.h"
#include "host/ids.h"

struct IJWObjectBroker : IUnknown {
  // Handles of the running objects of a class, in the order they started.
  // *count holds the room of handles on entry and the number written on
  // return; S_FALSE with *count 0 when none runs.
  virtual HRESULT EnumRunningObjectsByClass(REFCLSID clsid, ULONG* count, ULONG* handles) = 0;
  // The interface iid of the object with this handle, with a reference; the
  // same pointer every time. E_INVALIDARG for a handle that names nothing.
  virtual HRESULT GetInterface(ULONG handle, REFIID iid, void** ppv) = 0;
  // Interest of the object `handle` in the objects of a class (kind 1: new
  // objects). For CLSID_ProcessViewManager the host then sends the view
  // events of HostEvent to that object's IJWBrokeredObject.
  virtual HRESULT RegisterInterest(ULONG handle, ULONG kind, REFCLSID clsid) = 0;
  virtual HRESULT UnregisterInterest(ULONG handle, ULONG kind, REFCLSID clsid) = 0;

 protected:
  ~IJWObjectBroker() = default;
};
