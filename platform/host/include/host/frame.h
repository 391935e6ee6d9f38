#pragma once
// The host frame: secondary windows, menu pages, status line, modeless
// windows, and its toolbars.
#include "com/bstr.h"
#include "com/unknown.h"
#include "host/ids.h"
#include "host/protocol.h"

struct IJWFrameBroker : IUnknown {
  // A secondary window of frameType for the view and manager handles; *key
  // names it for RemoveSecondaryWindow.
  virtual HRESULT CreateSecondaryWindow(ULONG viewHandle, ULONG managerHandle, int frameType, LPCOLESTR title,
                                        UINT iconId, ULONG* key, LPCOLESTR registryName, BOOL canKill) = 0;
  virtual HRESULT RemoveSecondaryWindow(int frameType, ULONG key) = 0;
  // Adds menu resource menuId of the secondary manager to the menu page of
  // the primary manager.
  virtual HRESULT AddMenuToMenuPage(ULONG primaryManager, ULONG secondaryManager, UINT menuId) = 0;
  virtual HRESULT SetStatusLineText(LPCOLESTR text) = 0;
  // Titles the window of a view, named by the handle its IJWSecondaryWindow
  // gives (GetViewHandle).
  virtual HRESULT SetTitle(ULONG viewHandle, LPCOLESTR title) = 0;

 protected:
  ~IJWFrameBroker() = default;
};

struct IJWFrameBroker2 : IJWFrameBroker {
  // The frame's message loop handles the dialog keys of registered windows.
  virtual HRESULT RegisterModelessWindow(HWND window, LONG isPropertySheet) = 0;
  virtual HRESULT UnregisterModelessWindow(HWND window) = 0;

 protected:
  ~IJWFrameBroker2() = default;
};

struct IJWToolBarHost : IUnknown {
  // A static toolbar from the owner's resource, shown under name.
  virtual HRESULT AddToolBar(ULONG owner, UINT resourceId, ULONG flags, LPCOLESTR name) = 0;
  // A dynamic toolbar; the host then fetches its button sets from the
  // owner's IJWCommandProvider::GetToolBarInfo and sends clicks to sink.
  virtual HRESULT AddDynamicToolBar(ULONG owner, UINT resourceId, ULONG flags, IJWDynamicToolBarSink* sink) = 0;
  // Inserts count buttons into the named set at position (past the end, or
  // negative: appended).
  virtual HRESULT AddToolBarButtons(ULONG owner, LPCOLESTR name, int position, UINT count, const UINT* ids,
                                    IJWDynamicToolBarSink* sink) = 0;
  // Removes the first button with each id from the named set.
  virtual HRESULT RemoveToolBarButtons(ULONG owner, LPCOLESTR name, UINT count, const UINT* ids,
                                       IJWDynamicToolBarSink* sink) = 0;

 protected:
  ~IJWToolBarHost() = default;
};
