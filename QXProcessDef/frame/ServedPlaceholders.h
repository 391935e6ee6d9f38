#pragma once
// The pick actors as the class objects serve them until their subsystem
// builds them: every operation answers E_NOTIMPL.
#include "com/object.h"
#include "QXProcessDefInterfaces.h"

class CFeaturePickActor final : public qx::ComObject<IFeaturePickActor, IAPPViewPickSink> {
  QX_BEGIN_INTERFACE_MAP(CFeaturePickActor)
  QX_INTERFACE_ENTRY(IFeaturePickActor)
  QX_INTERFACE_ENTRY(IAPPViewPickSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT Bind(unsigned long*, IProcessViewManager*) override { return E_NOTIMPL; }
  HRESULT DoPick(int*, int) override { return E_NOTIMPL; }
  HRESULT EndPick() override { return E_NOTIMPL; }
  HRESULT NotifyPick(IAPElement*) override { return E_NOTIMPL; }
  HRESULT NotifyForcedUnregisterPick() override { return E_NOTIMPL; }
};

class CJtPickActor final : public qx::ComObject<IJtPickActor2, IAPPViewJtPickSink> {
  QX_BEGIN_INTERFACE_MAP(CJtPickActor)
  QX_INTERFACE_ENTRY2(IJtPickActor, IJtPickActor2)
  QX_INTERFACE_ENTRY(IJtPickActor2)
  QX_INTERFACE_ENTRY(IAPPViewJtPickSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT Bind(unsigned long*, IProcessViewManager*) override { return E_NOTIMPL; }
  HRESULT DoPick(int) override { return E_NOTIMPL; }
  HRESULT EndPick() override { return E_NOTIMPL; }
  HRESULT AddABrepToExistingBrep(unsigned long*, unsigned long*) override { return E_NOTIMPL; }
  HRESULT SetIsTaperFeature(LONG) override { return E_NOTIMPL; }
  HRESULT GetIsTaperFeature(LONG*) override { return E_NOTIMPL; }
  HRESULT SetTaperAngle(double) override { return E_NOTIMPL; }
  HRESULT GetTaperAngle(double*) override { return E_NOTIMPL; }
  HRESULT NotifyJtPick(IPickResult*) override { return E_NOTIMPL; }
  HRESULT NotifyForcedUnregisterJtPick() override { return E_NOTIMPL; }
};
