#pragma once
// The JT pick sink a module registers with a process view while it picks
// faces of JT parts.
#include "com/guid.h"
#include "com/unknown.h"

struct IPickResult;
struct IAPPViewJtPickSink;

QX_DEFINE_IID(IAPPViewJtPickSink, "{05D8B624-C4A9-452D-A42F-EBBC39E74139}");

struct IAPPViewJtPickSink : IUnknown {
  // A picked JT face.
  virtual HRESULT NotifyJtPick(IPickResult* result) = 0;
  // The view dropped its JT pick sinks on its own.
  virtual HRESULT NotifyForcedUnregisterJtPick() = 0;

 protected:
  ~IAPPViewJtPickSink() = default;
};
