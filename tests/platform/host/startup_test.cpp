// The start of a module as the module manager runs it, played against the
// host: what the host records and the order of the calls.
#include <gtest/gtest.h>

#include "fakes.h"
#include "hostimpl/host.h"

namespace {

QX_DEFINE_CLSID(StartupTestModule, "{A0000000-0000-0000-0000-000000000003}");

// Start: frame broker, interest in views, menu, static and dynamic toolbar.
// First view: the secondary window.
class StartingModule final : public qx::ComObject<IJWBrokeredObject, IJWSecondaryWindow, IJWDynamicToolBarSink> {
  QX_BEGIN_INTERFACE_MAP(StartingModule)
  QX_INTERFACE_ENTRY(IJWBrokeredObject)
  QX_INTERFACE_ENTRY(IJWSecondaryWindow)
  QX_INTERFACE_ENTRY(IJWDynamicToolBarSink)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT Notify(USHORT command, ULONG length, const BYTE* message) override {
    ULONG value = 0;
    // The handle arrives as four raw bytes. Copying them needs no alignment of the buffer, and a
    // null or shorter message leaves value at 0.
    if (message && length >= 4) std::copy_n(message, 4, reinterpret_cast<BYTE*>(&value));
    if (command == HOST_EVENT_START) Start(value);
    // The counter is read and raised only for view events, because && stops at the first false
    // operand. The second and later views therefore open no further window.
    if (command == HOST_EVENT_VIEW_CREATED && views++ == 0) {
      ULONG key = 0;
      frame->CreateSecondaryWindow(own, own, 3, u"ZurERU", 337, &key, u"ZurERU", 0);
      // AttachWindow sets pane, so a non-null pane at this point means the host attached the
      // window from inside CreateSecondaryWindow and not at some later time.
      attachedBeforeReturn = pane != nullptr;
    }
    return S_OK;
  }
  HRESULT SetObjectBroker(IJWObjectBroker* b) override {
    broker = b;
    return S_OK;
  }
  HRESULT SetWindowRect(int, int, int, int) override { return S_OK; }
  HRESULT AttachWindow(HWND p, ULONG) override {
    pane = p;
    return S_OK;
  }
  HRESULT DetachWindow() override { return S_OK; }
  HRESULT GetViewHandle(ULONG*) override { return S_FALSE; }
  HRESULT GetResourceInstance(HINSTANCE* i) override {
    *i = nullptr;
    return S_OK;
  }
  HRESULT Reserved8(LONG, LONG) override { return S_OK; }
  HRESULT UpdateCommandUI(int, int*) override { return S_OK; }
  HRESULT HandleCommand(UINT) override { return S_OK; }

  CComPtr<IJWObjectBroker> broker;
  CComPtr<IJWFrameBroker> frame;
  ULONG own = 0;
  int views = 0;
  HWND pane = nullptr;
  bool attachedBeforeReturn = false;

 private:
  // Relies on SetObjectBroker having run before the start event, since broker is used without a
  // check. It also fills frame, which the first view event uses unchecked.
  void Start(ULONG handle) {
    own = handle;
    ULONG count = 1, frameHandle = 0, mm = 0;
    broker->EnumRunningObjectsByClass(CLSID_JWFrame, &count, &frameHandle);
    broker->GetInterface(frameHandle, IID_IJWFrameBroker, reinterpret_cast<void**>(&frame));
    broker->RegisterInterest(own, 1, CLSID_ProcessViewManager);
    // The count is passed by address and may have been changed by the first search, so it is set
    // back to 1, the room for one handle in mm.
    count = 1;
    broker->EnumRunningObjectsByClass(CLSID_Zel3DModuleManager, &count, &mm);
    frame->AddMenuToMenuPage(mm, own, 349);
    CComPtr<IJWToolBarHost> toolbars;
    broker->GetInterface(frameHandle, IID_IJWToolBarHost, reinterpret_cast<void**>(&toolbars));
    toolbars->AddToolBar(own, 417, 0, u"ZurEru");
    toolbars->AddDynamicToolBar(own, 313, 0, this);
  }
};

TEST(Startup, ModuleStartAndFirstViewLeaveTheirMarksInOrder) {
  qx::host::Host host;
  CComPtr<StartingModule> module = qx::MakeObject<StartingModule>();
  ULONG h = host.AddModule(CLSID_StartupTestModule, static_cast<IJWBrokeredObject*>(module.p));
  // Enabled after AddModule, so the expected list can begin with the Notify of the start event.
  host.GetJournal().Enable(true);
  ASSERT_EQ(host.StartModule(h), S_OK);
  ULONG view = host.OpenView(nullptr);

  const auto& frame = host.Frame();
  ASSERT_EQ(frame.Menus().size(), 1u);
  EXPECT_EQ(frame.Menus()[0].primaryManager, host.ModuleManager3DHandle());
  ASSERT_EQ(frame.ToolBars().size(), 1u);
  // The toolbar name and the window title differ in case, ZurEru against ZurERU, so a mix-up of
  // the two would fail here.
  EXPECT_EQ(frame.ToolBars()[0].name, u"ZurEru");
  ASSERT_EQ(frame.DynamicToolBars().size(), 1u);
  EXPECT_TRUE(frame.ButtonSets().empty()) << "the module offers no command provider";
  ASSERT_EQ(frame.SecondaryWindows().size(), 1u);
  EXPECT_EQ(frame.SecondaryWindows()[0].title, u"ZurERU");
  EXPECT_TRUE(module->attachedBeforeReturn);
  EXPECT_EQ(host.DockingPane(h), module->pane);

  // The whole list is compared, so an extra, lost or swapped call fails. CreateSecondaryWindow
  // stands before AttachWindow although the attach happens during it: the outer call is entered
  // first.
  EXPECT_EQ(host.GetJournal().Names(),
            (std::vector<std::string>{
                "IJWBrokeredObject::Notify", "IJWObjectBroker::EnumRunningObjectsByClass",
                "IJWObjectBroker::GetInterface", "IJWObjectBroker::RegisterInterest",
                "IJWObjectBroker::EnumRunningObjectsByClass", "IJWFrameBroker::AddMenuToMenuPage",
                "IJWObjectBroker::GetInterface", "IJWToolBarHost::AddToolBar", "IJWToolBarHost::AddDynamicToolBar",
                "IJWBrokeredObject::Notify", "IJWFrameBroker::CreateSecondaryWindow",
                "IJWSecondaryWindow::AttachWindow", "IJWSecondaryWindow::SetWindowRect"}));
  // Index 9 counts from zero: entries 0 to 8 belong to the start, so this is the Notify for the
  // opened view. Its arguments hold the module's handle first and the view's handle last.
  EXPECT_EQ(host.GetJournal().Calls()[9].args, std::to_string(h) + ", 3, " + std::to_string(view));
}

}  // namespace
