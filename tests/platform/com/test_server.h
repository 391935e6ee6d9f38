#pragma once
// What the test server library serves.
#include "com/guid.h"
#include "com/unknown.h"

struct IWidget : IUnknown {
  virtual int Answer() = 0;

 protected:
  ~IWidget() = default;
};
QX_DEFINE_IID(IWidget, "{5A1D2C3B-0000-4000-8000-000000000001}");
QX_DEFINE_CLSID(TestWidget, "{5A1D2C3B-0000-4000-8000-000000000002}");
