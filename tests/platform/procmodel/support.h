#pragma once
// Shared helpers of the process-model tests.
#include <string>
#include <vector>

#include "com/object.h"
#include "procmodel/builder.h"
#include "com/creation.h"
#include "procmodel/component.h"

namespace pmtest {

// Records every document event: code, element name, changed interface.
class EventLog final : public qx::ComObject<IAPDocEventSink> {
 public:
  QX_BEGIN_INTERFACE_MAP(EventLog)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

  struct Event {
    unsigned short code;
    std::string name;
    IID changed;
    int parentsAtNotify;  // how many parents the element had when told
  };
  std::vector<Event> events;

  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override;
  std::string Text() const;  // "4 Hole 1; 1 Part A IAPElement; ..."
};

std::string NameOf(IUnknown* element);
std::string CompoundName(IAPDocument* doc, IUnknown* node);
// A temporary folder for the test, removed at the end of the process.
std::string TempDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// The document written to a string (saved to a temporary file and read back).
std::string Snapshot(IAPDocument* doc);

template <class I, class From>
CComPtr<I> As(From* p) {
  CComPtr<I> out;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out));
  return out;
}

}  // namespace pmtest

namespace pmtest {
// An object made through the creation library (the component's classes are
// registered for the whole test program).
template <class I>
CComPtr<I> Create(REFCLSID clsid) {
  CComPtr<I> p;
  QORCoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, qx::iid_of<I>(), reinterpret_cast<void**>(&p));
  return p;
}
}  // namespace pmtest
