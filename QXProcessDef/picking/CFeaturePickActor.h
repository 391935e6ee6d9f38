#pragma once
// Runs one feature pick for one listener: registered as the view's pick
// sink, it tests each picked element against the listener's feature types
// and hands the first accepted one to the listener.
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "core/QXProcessDefInterfaces.h"

class CPickListener;

class CFeaturePickActor final : public qx::ComObject<IFeaturePickActor, IAPPViewPickSink> {
  QX_BEGIN_INTERFACE_MAP(CFeaturePickActor)
  QX_INTERFACE_ENTRY(IFeaturePickActor)
  QX_INTERFACE_ENTRY(IAPPViewPickSink)
  QX_END_INTERFACE_MAP()

 public:
  CFeaturePickActor() = default;
  ~CFeaturePickActor() override;

  // IFeaturePickActor
  HRESULT Bind(unsigned long* pBackPtr, IProcessViewManager* pIPView) override;
  HRESULT DoPick(int* featureTypes, int numTypes) override;
  HRESULT EndPick() override;
  // IAPPViewPickSink
  HRESULT NotifyPick(IAPElement* pIAPElem) override;
  HRESULT NotifyForcedUnregisterPick() override;

  // The first code of the list whose interface the element answers; 0 when
  // none does.
  static int AcceptedType(IAPElement* element, const std::vector<int>& types);

  bool IsRegistered() const { return m_registered != 0; }
  const std::vector<int>& Types() const { return m_types; }

 private:
  CPickListener* m_pListener = nullptr;
  std::vector<int> m_types;
  int m_registered = 0;
  CComPtr<IProcessViewManager> m_spView;
};
