#pragma once
// The tolerance library as the class objects serve it until its subsystem
// builds it: every operation answers E_NOTIMPL.
#include "com/object.h"
#include "QXProcessDefInterfaces.h"

class CToleranceLibrary final : public qx::ComObject<IToleranceLibrary, IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(CToleranceLibrary)
  QX_INTERFACE_ENTRY(IToleranceLibrary)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT Init(unsigned long*, unsigned long*) override { return E_NOTIMPL; }
  HRESULT ShowTolLibDialog(LONG) override { return E_NOTIMPL; }
  HRESULT Close() override { return E_NOTIMPL; }
  HRESULT SynchronizeWithPDoc(LONG, LONG) override { return E_NOTIMPL; }
  // Serves IToleranceLibrary::Notify and IAPDocEventSink::Notify.
  HRESULT Notify(unsigned short, IAPElement*, unsigned long, const unsigned char*) override { return E_NOTIMPL; }
};
