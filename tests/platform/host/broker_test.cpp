/*
 * Checks the host's object broker and the notices modules receive from the host. Tests obtain
 * handles from the host by adding or opening views, adding modules or asking for the frame, then
 * hand them to the broker to fetch interfaces, list running objects or register interest. The
 * module tests drive the host and compare what a RecordingModule stored with the exact sequence
 * expected. Interest has to be registered before a view opens for the module to hear of it. gtest
 * builds a new fixture for each test, so handles, interest and recorded events do not carry over.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "hostimpl/host.h"

namespace {

using hosttest::Event;
using hosttest::RecordingModule;

// BrokerTest adds nothing under this id, which the enumeration test needs for its S_FALSE row;
// ModuleTest runs two modules under it.
QX_DEFINE_CLSID(TestModule, "{A0000000-0000-0000-0000-000000000001}");

struct BrokerTest : ::testing::Test {
  qx::host::Host host;
  // Points into host, so it must stay declared after it: members are initialized in declaration
  // order.
  IJWObjectBroker* broker = &host.Broker();
};

TEST_F(BrokerTest, SameHandleAndInterfaceGiveTheSamePointer) {
  ULONG view = host.AddView();
  CComPtr<IProcessViewManager> a, b;
  ASSERT_EQ(broker->GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(broker->GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&b)), S_OK);
  // Raw pointers are compared here because handle and interface are both the same. Another
  // interface of the object may sit at another address, hence SameObject below.
  EXPECT_EQ(a.p, b.p);
  CComPtr<IProcessViewManager2> v2;
  ASSERT_EQ(broker->GetInterface(view, IID_IProcessViewManager2, reinterpret_cast<void**>(&v2)), S_OK);
  EXPECT_TRUE(qx::SameObject(a, v2));

  ULONG other = host.AddView();
  CComPtr<IProcessViewManager> c;
  ASSERT_EQ(broker->GetInterface(other, IID_IProcessViewManager, reinterpret_cast<void**>(&c)), S_OK);
  EXPECT_FALSE(qx::SameObject(a, c));
}

TEST_F(BrokerTest, GetInterfaceFailuresClearTheOutput) {
  struct Case {
    const char* what;
    ULONG handle;
    IID iid;
    HRESULT expected;
  };
  ULONG frame = host.FrameHandle();
  const Case cases[] = {
      {"no handle 0", 0, IID_IJWFrameBroker, E_INVALIDARG},
      {"handle never given", 9999, IID_IJWFrameBroker, E_INVALIDARG},
      {"frame has no process view", frame, IID_IProcessViewManager, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    // Starts non-null so that clearing shows: an output left untouched would still be 0x1.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(broker->GetInterface(c.handle, c.iid, &out), c.expected) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  EXPECT_EQ(broker->GetInterface(frame, IID_IJWFrameBroker, nullptr), E_POINTER);
}

TEST_F(BrokerTest, EnumRunningObjectsByClassFillsAtMostTheRoom) {
  ULONG v1 = host.AddView();
  ULONG v2 = host.AddView();
  struct Case {
    const char* what;
    CLSID clsid;
    // Passed in as the count; on return the count holds how many handles were written.
    ULONG room;
    HRESULT expected;
    std::vector<ULONG> handles;
  };
  const Case cases[] = {
      {"the frame", CLSID_JWFrame, 1, S_OK, {host.FrameHandle()}},
      {"the frame broker is the frame", CLSID_JWFrameBroker, 1, S_OK, {host.FrameHandle()}},
      {"the 3-D module manager", CLSID_Zel3DModuleManager, 1, S_OK, {host.ModuleManager3DHandle()}},
      {"room for one of two views", CLSID_ProcessViewManager, 1, S_OK, {v1}},
      {"room for more than there are", CLSID_ProcessViewManager, 5, S_OK, {v1, v2}},
      {"a class nothing runs", CLSID_TestModule, 3, S_FALSE, {}},
      {"no room", CLSID_JWFrame, 0, S_FALSE, {}},
  };
  for (const auto& c : cases) {
    ULONG count = c.room;
    // One slot more than the room, so that data() points at real storage even for room 0. The 77s
    // are filler: with room 5 and two views there are six slots, count comes back as 2, and the
    // resize leaves {v1, v2}.
    std::vector<ULONG> handles(c.room + 1, 77);
    EXPECT_EQ(broker->EnumRunningObjectsByClass(c.clsid, &count, handles.data()), c.expected) << c.what;
    // Must stop here on a mismatch, since the resize below uses count.
    ASSERT_EQ(count, c.handles.size()) << c.what;
    handles.resize(count);
    EXPECT_EQ(handles, c.handles) << c.what;
  }
}

// Two modules run under one class id; only the first ever registers interest, so the bystander
// shows whether events leak to the wrong module. Each module must be declared before the handle
// made from it.
struct ModuleTest : BrokerTest {
  CComPtr<RecordingModule> module = qx::MakeObject<RecordingModule>();
  ULONG handle = host.AddModule(CLSID_TestModule, static_cast<IJWBrokeredObject*>(module.p));
  CComPtr<RecordingModule> bystander = qx::MakeObject<RecordingModule>();
  ULONG bystanderHandle = host.AddModule(CLSID_TestModule, static_cast<IJWBrokeredObject*>(bystander.p));

  // A failed ASSERT returns only from this helper; the calling test is marked failed but runs on.
  void Interested() { ASSERT_EQ(broker->RegisterInterest(handle, 1, CLSID_ProcessViewManager), S_OK); }
};

TEST_F(ModuleTest, ModuleGetsTheBrokerAndItsStartAndStop) {
  // StartModule has not run yet, so the broker must have arrived while the module was being added.
  EXPECT_TRUE(qx::SameObject(module->broker, broker));
  host.StartModule(handle);
  host.SendCommand(handle, 32922);
  host.StopModule(handle);
  // Each entry is code, message length and first 32-bit word. Start and stop carry the module's
  // own handle, a command carries its id.
  EXPECT_EQ(module->events, (std::vector<Event>{{HOST_EVENT_START, 4, handle},
                                                {HOST_EVENT_COMMAND, 4, 32922},
                                                {HOST_EVENT_STOP, 4, handle}}));
  EXPECT_TRUE(bystander->events.empty());
}

TEST_F(ModuleTest, InterestedModuleHearsTheViewEventsInOrder) {
  Interested();
  ULONG v1 = host.OpenView(nullptr);
  ULONG v2 = host.OpenView(nullptr);
  host.ActivateView(v1);
  // Activating 0 is still an event with a four-byte message holding 0, whereas LoseActiveView
  // below sends length 0.
  host.ActivateView(0);
  host.DeactivateView(v2);
  host.LoseActiveView();
  host.CloseView(v1);

  EXPECT_EQ(module->events, (std::vector<Event>{{HOST_EVENT_VIEW_CREATED, 4, v1},
                                                {HOST_EVENT_VIEW_CREATED, 4, v2},
                                                {HOST_EVENT_VIEW_ACTIVATED, 4, v1},
                                                {HOST_EVENT_VIEW_ACTIVATED, 4, 0},
                                                {HOST_EVENT_VIEW_DEACTIVATED, 4, v2},
                                                {HOST_EVENT_ACTIVE_VIEW_LOST, 0, 0},
                                                {HOST_EVENT_VIEW_CLOSING, 4, v1}}));
  EXPECT_TRUE(bystander->events.empty()) << "a module without interest hears nothing";

  // A closed view is no longer running.
  CComPtr<IProcessViewManager> gone;
  // A closed handle fails just like one that was never given out.
  EXPECT_EQ(broker->GetInterface(v1, IID_IProcessViewManager, reinterpret_cast<void**>(&gone)), E_INVALIDARG);
  EXPECT_EQ(host.View(v1), nullptr);
  EXPECT_NE(host.View(v2), nullptr);
}

TEST_F(ModuleTest, AModuleThatAnswersAClosingViewWithSFalseKeepsItOpen) {
  Interested();
  ULONG v = host.OpenView(nullptr);
  // Makes Notify answer the closing event with S_FALSE. That is a success code, so the host must
  // look at the exact value and not just at SUCCEEDED.
  module->keepViews = true;
  EXPECT_FALSE(host.CloseView(v));
  EXPECT_NE(host.View(v), nullptr);
  module->keepViews = false;
  // A refusal is not remembered: the module is asked again at the next close.
  EXPECT_TRUE(host.CloseView(v));
  EXPECT_EQ(host.View(v), nullptr);
  EXPECT_FALSE(host.CloseView(v)) << "no such view";
}

TEST_F(ModuleTest, InterestIsKeptOnceAndEndsWhenWithdrawn) {
  Interested();
  // The repeat adds nothing, so the view opened next yields one event, not two.
  EXPECT_EQ(broker->RegisterInterest(handle, 1, CLSID_ProcessViewManager), S_FALSE);
  host.OpenView(nullptr);
  ASSERT_EQ(module->events.size(), 1u);

  // One withdrawal ends the interest although it was registered twice; no count is kept.
  EXPECT_EQ(broker->UnregisterInterest(handle, 1, CLSID_ProcessViewManager), S_OK);
  EXPECT_EQ(broker->UnregisterInterest(handle, 1, CLSID_ProcessViewManager), S_FALSE);
  host.OpenView(nullptr);
  EXPECT_EQ(module->events.size(), 1u);
  EXPECT_EQ(broker->RegisterInterest(4242, 1, CLSID_ProcessViewManager), E_INVALIDARG)
      << "only a running object can be interested";
}

TEST_F(ModuleTest, JournalShowsTheModulesCallsAndTheHostsEventsInOrder) {
  // Switched on after the fixture added its modules, so the journal begins with RegisterInterest.
  host.GetJournal().Enable(true);
  Interested();
  ULONG view = host.OpenView(nullptr);
  ULONG count = 1, frame = 0;
  broker->EnumRunningObjectsByClass(CLSID_JWFrame, &count, &frame);
  CComPtr<IProcessViewManager> pv;
  broker->GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&pv));

  // Notify stands before the enumeration because the view event went out during OpenView. It
  // appears once, as the bystander has no interest.
  EXPECT_EQ(host.GetJournal().Names(),
            (std::vector<std::string>{"IJWObjectBroker::RegisterInterest", "IJWBrokeredObject::Notify",
                                      "IJWObjectBroker::EnumRunningObjectsByClass",
                                      "IJWObjectBroker::GetInterface"}));
  const auto& calls = host.GetJournal().Calls();
  EXPECT_EQ(calls[0].args, std::to_string(handle) + ", 1, CLSID_ProcessViewManager");
  EXPECT_EQ(calls[1].args, std::to_string(handle) + ", 3, " + std::to_string(view));
  EXPECT_EQ(calls[2].args, "CLSID_JWFrame, 1");
  EXPECT_EQ(calls[3].args, std::to_string(view) + ", IProcessViewManager");
}

TEST_F(ModuleTest, DockingPaneIsAttachedSizedAndTakenBack) {
  // The RECT holds edges, while SetWindowRect takes a size: 260 - 10 = 250 wide and 620 - 20 = 600
  // high.
  HWND pane = host.DockModule(handle, RECT{10, 20, 260, 620});
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(module->attached, pane);
  EXPECT_TRUE(host.GetWindows().IsWindow(pane));
  host.ResizeDock(handle, 0, 0, 300, 400);
  EXPECT_EQ(host.UndockModule(handle), S_OK);
  EXPECT_FALSE(host.GetWindows().IsWindow(pane));
  // The pane is attached before it is first sized, and detached last.
  EXPECT_EQ(module->calls, (std::vector<std::string>{"AttachWindow", "SetWindowRect 10 20 250 600",
                                                     "SetWindowRect 0 0 300 400", "DetachWindow"}));
}

}  // namespace
