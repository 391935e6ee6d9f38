#pragma once
// Test stand-ins for what lives outside the host: a module that records the
// host events and calls it receives, the sinks a module registers with a
// view; and elements to annotate, made by the process model.
#include <set>
#include <string>
#include <vector>

#include "com/object.h"
#include "host/api.h"
#include "procmodel/builder.h"

namespace hosttest {

// An element of a document of its own (the element keeps its document).
inline CComPtr<IAPElement> MakeElement(const char* name = "Part") {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> node = b.Part(nullptr, name);
  CComQIPtr<IAPElement> element(static_cast<IUnknown*>(node.p));
  return CComPtr<IAPElement>(element.p);
}

// A host event as the module saw it.
struct Event {
  USHORT code;
  ULONG length;
  ULONG value;  // first 32-bit word of the message, 0 without one
  friend bool operator==(const Event&, const Event&) = default;
};

// A module that records what the host sends it. Its toolbar sets are given
// by the test.
class RecordingModule final
    : public qx::ComObject<IJWBrokeredObject, IJWSecondaryWindow, IJWCommandProvider, IJWDynamicToolBarSink> {
  QX_BEGIN_INTERFACE_MAP(RecordingModule)
  QX_INTERFACE_ENTRY(IJWBrokeredObject)
  QX_INTERFACE_ENTRY(IJWSecondaryWindow)
  QX_INTERFACE_ENTRY(IJWCommandProvider)
  QX_INTERFACE_ENTRY(IJWDynamicToolBarSink)
  QX_END_INTERFACE_MAP()

 public:
  struct Set {
    std::string name;
    std::vector<UINT> ids;
  };

  HRESULT Notify(USHORT command, ULONG length, const BYTE* message) override {
    ULONG v = 0;
    if (message && length >= 4) std::copy_n(message, 4, reinterpret_cast<BYTE*>(&v));
    events.push_back(Event{command, length, v});
    if (command == HOST_EVENT_START && addToolBarOnStart && broker) {
      ULONG count = 1, frame = 0;
      CComPtr<IJWToolBarHost> toolbars;
      if (broker->EnumRunningObjectsByClass(CLSID_JWFrame, &count, &frame) == S_OK &&
          SUCCEEDED(broker->GetInterface(frame, IID_IJWToolBarHost, reinterpret_cast<void**>(&toolbars))))
        toolbars->AddDynamicToolBar(v, 313, 0, this);
    }
    return command == HOST_EVENT_VIEW_CLOSING && keepViews ? S_FALSE : S_OK;
  }
  HRESULT SetObjectBroker(IJWObjectBroker* b) override {
    broker = b;
    return S_OK;
  }
  HRESULT SetWindowRect(int x, int y, int w, int h) override {
    calls.push_back("SetWindowRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                    std::to_string(h));
    return S_OK;
  }
  HRESULT AttachWindow(HWND pane, ULONG) override {
    attached = pane;
    calls.push_back("AttachWindow");
    return S_OK;
  }
  HRESULT DetachWindow() override {
    attached = nullptr;
    calls.push_back("DetachWindow");
    return S_OK;
  }
  HRESULT GetViewHandle(ULONG*) override { return S_FALSE; }
  HRESULT GetResourceInstance(HINSTANCE* i) override {
    *i = nullptr;
    return S_OK;
  }
  HRESULT Reserved4(LONG* v) override {
    *v = 0;
    return S_OK;
  }
  HRESULT Reserved5(LONG) override { return S_OK; }
  HRESULT UpdateCommandUI(int command, int* flags) override {
    calls.push_back("UpdateCommandUI " + std::to_string(command));
    if (!disabled.count(command)) *flags |= 1;
    return S_OK;
  }
  HRESULT GetToolBarInfo(BSTR* name, int* toolbarCount, int* buttonCount, UINT* ids, UINT room,
                         ULONG* value) override {
    *toolbarCount = static_cast<int>(sets.size());
    if (nextSet >= sets.size()) return S_OK;
    const Set& s = sets[nextSet++];
    *name = SysAllocString(qx::ToWide(s.name).c_str());
    *buttonCount = static_cast<int>(std::min<std::size_t>(s.ids.size(), room));
    std::copy_n(s.ids.begin(), *buttonCount, ids);
    *value = 1024 + static_cast<ULONG>(nextSet);
    return S_OK;
  }
  HRESULT Reserved8(LONG, LONG) override { return S_OK; }
  HRESULT Reserved9(LONG* a, LONG* b) override {
    *a = 0;
    *b = -1;
    return S_OK;
  }
  HRESULT HandleCommand(UINT command) override {
    calls.push_back("HandleCommand " + std::to_string(command));
    return S_OK;
  }

  std::vector<Event> events;
  std::vector<std::string> calls;
  CComPtr<IJWObjectBroker> broker;
  HWND attached = nullptr;
  std::vector<Set> sets;
  std::size_t nextSet = 0;
  bool addToolBarOnStart = false;
  bool keepViews = false;  // answer a closing view S_FALSE: it stays open
  std::set<int> disabled;  // commands shown grayed
};

// The sinks of one process-definition manager: records every callback as
// "Method element-index args".
class RecordingSinks final
    : public qx::ComObject<IAPPViewPickSink, IAPPViewVisibilitySink, IAPPViewSessionSink2, IAPPViewContextMenuSink> {
  QX_BEGIN_INTERFACE_MAP(RecordingSinks)
  QX_INTERFACE_ENTRY(IAPPViewPickSink)
  QX_INTERFACE_ENTRY(IAPPViewVisibilitySink)
  QX_INTERFACE_ENTRY(IAPPViewSessionSink2)
  QX_INTERFACE_ENTRY2(IAPPViewSessionSink, IAPPViewSessionSink2)
  QX_INTERFACE_ENTRY(IAPPViewContextMenuSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT NotifyPick(IAPElement* e) override { return Got("NotifyPick", e); }
  HRESULT NotifyForcedUnregisterPick() override { return Got("NotifyForcedUnregisterPick", nullptr); }
  HRESULT NotifyVisible(IAPElement* e) override { return Got("NotifyVisible", e); }
  HRESULT NotifyInvisible(IAPElement* e) override { return Got("NotifyInvisible", e); }
  HRESULT MakeVisible(IAPElement* e, LONG r) override { return Got("MakeVisible", e, std::to_string(r)); }
  HRESULT MakeInvisble(IAPElement* e, LONG r) override { return Got("MakeInvisble", e, std::to_string(r)); }
  HRESULT GetCount(int* count) override {
    *count = itemCount;
    return Got("GetCount", nullptr);
  }
  HRESULT GetVisibleElements(int* count, IAPPointerList*, int maxCount, int*) override {
    *count = 0;
    return Got("GetVisibleElements", nullptr, std::to_string(maxCount));
  }
  HRESULT GetVisibilityState(IAPElement* e, int* state) override {
    *state = 2;
    return Got("GetVisibilityState", e);
  }
  HRESULT NotifyCM(IAPElement* e, USHORT command) override { return Got("NotifyCM", e, std::to_string(command)); }

  // Index of an element among those the test named, for readable records.
  std::vector<IAPElement*> known;
  std::vector<std::string> got;
  int itemCount = 7;
  HRESULT result = S_OK;

 private:
  HRESULT Got(const char* what, IAPElement* e, const std::string& extra = {}) {
    std::string s = what;
    for (std::size_t i = 0; i < known.size(); ++i)
      if (known[i] == e) s += " e" + std::to_string(i);
    if (!extra.empty()) s += " " + extra;
    got.push_back(s);
    return result;
  }
};

}  // namespace hosttest
