#pragma once
// What a plug-in module implements towards the host: the numbered host
// events, the docking pane, and its menu and toolbar commands.
#include "com/bstr.h"
#include "com/unknown.h"
#include "host/broker.h"
#include "host/ids.h"

// Codes of IJWBrokeredObject::Notify. The event's value travels as the first
// 32-bit word of the message.
enum HostEvent : USHORT {
  HOST_EVENT_START = 1,              // value: the module's own handle
  HOST_EVENT_STOP = 2,               // value: the module's own handle
  HOST_EVENT_VIEW_CREATED = 3,       // value: the process view's handle
  HOST_EVENT_COMMAND = 5,            // value: menu or toolbar command id
  HOST_EVENT_VIEW_ACTIVATED = 8,     // value: view handle, 0 for none
  HOST_EVENT_VIEW_DEACTIVATED = 9,   // value: view handle
  HOST_EVENT_VIEW_CLOSING = 12,      // value: view handle
  HOST_EVENT_ACTIVE_VIEW_LOST = 15,  // no value
};

struct IJWBrokeredObject : IUnknown {
  // A host event; message holds length bytes (may be null when length is 0).
  virtual HRESULT Notify(USHORT command, ULONG length, const BYTE* message) = 0;
  virtual HRESULT SetObjectBroker(IJWObjectBroker* broker) = 0;

 protected:
  ~IJWBrokeredObject() = default;
};

// The docking pane the host hands to a module.
struct IJWSecondaryWindow : IUnknown {
  virtual HRESULT SetWindowRect(int x, int y, int width, int height) = 0;
  virtual HRESULT AttachWindow(HWND pane, ULONG reserved) = 0;
  virtual HRESULT DetachWindow() = 0;
  virtual HRESULT GetViewHandle(ULONG* handle) = 0;

 protected:
  ~IJWSecondaryWindow() = default;
};

// Bits of the flags of UpdateCommandUI.
enum HostCommandState : int {
  HOST_COMMAND_ENABLED = 0x01,  // a person can choose it
  HOST_COMMAND_CHECKED = 0x10,
};

// Menus and toolbars of a module. The Reserved slots are part of the host's
// table; a module answers them with fixed values.
struct IJWCommandProvider : IUnknown {
  virtual HRESULT GetResourceInstance(HINSTANCE* instance) = 0;
  virtual HRESULT Reserved4(LONG* value) = 0;
  virtual HRESULT Reserved5(LONG value) = 0;
  // flags in/out: bit 0x01 enabled, 0x10 checked.
  virtual HRESULT UpdateCommandUI(int command, int* flags) = 0;
  // One dynamic toolbar set per call: *toolbarCount is the number of sets,
  // *name the set's name (allocated by the module, freed by the host), and
  // up to idCapacity button ids (0 a separator) with *buttonCount of them.
  virtual HRESULT GetToolBarInfo(BSTR* name, int* toolbarCount, int* buttonCount, UINT* buttonIds,
                                 UINT idCapacity, ULONG* value) = 0;
  virtual HRESULT Reserved8(LONG a, LONG b) = 0;
  virtual HRESULT Reserved9(LONG* a, LONG* b) = 0;

 protected:
  ~IJWCommandProvider() = default;
};

// Buttons of a dynamic toolbar: the host asks their state and reports clicks.
// Its first three slots have the forms of the command provider's slots.
struct IJWDynamicToolBarSink : IUnknown {
  virtual HRESULT GetResourceInstance(HINSTANCE* instance) = 0;
  virtual HRESULT Reserved8(LONG a, LONG b) = 0;
  virtual HRESULT UpdateCommandUI(int command, int* flags) = 0;
  virtual HRESULT HandleCommand(UINT command) = 0;

 protected:
  ~IJWDynamicToolBarSink() = default;
};
