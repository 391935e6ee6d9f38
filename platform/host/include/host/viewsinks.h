#pragma once
// Callbacks a module registers with a process view. The view calls them on
// the user-interface thread, inside the host action that causes them.
#include "com/unknown.h"
#include "host/ids.h"
#include "host/model.h"

struct IAPPViewPickSink : IUnknown {
  // The user picked the element in the 3-D view.
  virtual HRESULT NotifyPick(IAPElement* element) = 0;
  // The view dropped its pick sinks on its own; sent before they go.
  virtual HRESULT NotifyForcedUnregisterPick() = 0;

 protected:
  ~IAPPViewPickSink() = default;
};

struct IAPPViewVisibilitySink : IUnknown {
  // The view made the element's annotation visible or invisible.
  virtual HRESULT NotifyVisible(IAPElement* element) = 0;
  virtual HRESULT NotifyInvisible(IAPElement* element) = 0;

 protected:
  ~IAPPViewVisibilitySink() = default;
};

// The view's session asks the module to show or hide elements and reads
// which are shown.
struct IAPPViewSessionSink : IUnknown {
  virtual HRESULT MakeVisible(IAPElement* element, LONG recurse) = 0;
  virtual HRESULT MakeInvisble(IAPElement* element, LONG recurse) = 0;
  virtual HRESULT GetCount(int* count) = 0;
  // Appends up to maxCount shown elements to list; states[i] is 1 for a
  // fully shown subtree, 2 for an element shown on its own.
  virtual HRESULT GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states) = 0;

 protected:
  ~IAPPViewSessionSink() = default;
};

struct IAPPViewSessionSink2 : IAPPViewSessionSink {
  virtual HRESULT GetVisibilityState(IAPElement* element, int* state) = 0;

 protected:
  ~IAPPViewSessionSink2() = default;
};

struct IAPPViewContextMenuSink : IUnknown {
  // A command of the view's own context menu, chosen on the element.
  virtual HRESULT NotifyCM(IAPElement* element, USHORT command) = 0;

 protected:
  ~IAPPViewContextMenuSink() = default;
};
