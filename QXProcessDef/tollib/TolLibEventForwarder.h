#pragma once
// A library document holds its event sinks; this small forwarder stands in
// for the listener there, so the document never keeps the listener alive.
// The listener clears m_target when it stops listening.
#include "com/object.h"
#include "procmodel/document.h"

template <class Target>
class TolLibEventForwarder final : public qx::ComObject<IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(TolLibEventForwarder)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override {
    return m_target ? m_target->Notify(event, element, length, message) : S_OK;
  }
  Target* m_target = nullptr;  // not owned
};
