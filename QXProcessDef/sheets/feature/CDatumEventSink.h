#pragma once
// Listens to a process document for changes of datums (a datum renamed, or
// a part whose datum list changed) and of one feature (the element or one
// of its tolerances). An open sheet uses it to follow what the datum pages
// and the tolerance library do meanwhile.
#include <functional>

#include "com/object.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CDatumEventSink final : public qx::ComObject<IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(CDatumEventSink)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

 public:
  // Registers with the document; the callbacks run inside the changing
  // call: changed for datums and parts, featureChanged for feature.
  HRESULT Listen(IAPDocument* document, std::function<void()> changed, IAPElement* feature = nullptr,
                 std::function<void()> featureChanged = {});
  // Unregisters; the callback is not called again. Never throws.
  void Stop();

  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override;

 private:
  CComPtr<IAPDocument> m_document;
  std::function<void()> m_changed;
  CComPtr<IAPElement> m_feature;
  std::function<void()> m_featureChanged;
};
