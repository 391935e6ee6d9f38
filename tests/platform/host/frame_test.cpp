/*
 * Exercises the host's frame through two of its COM interfaces, IJWFrameBroker2 and
 * IJWToolBarHost, and reads the outcome back from host.Frame() and host.GetWindows(). Button sets
 * flow from module to frame: a module registers a sink with a dynamic toolbar, and FetchButtonSets
 * collects the sets through the sink's GetToolBarInfo, which hands out one per call. Clicks and
 * state queries then go back to that sink. RecordingModule remembers in nextSet how far it has
 * got, so a test that wants its sets again must reset that first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fakes.h"
#include "hostimpl/host.h"

namespace {

using hosttest::RecordingModule;

QX_DEFINE_CLSID(FrameTestModule, "{A0000000-0000-0000-0000-000000000002}");

// The interface pointers are declared after host, so they are released before it is destroyed.
struct FrameTest : ::testing::Test {
  qx::host::Host host;
  CComPtr<IJWFrameBroker2> frame;
  CComPtr<IJWToolBarHost> toolbars;

  // gtest skips the test body when an ASSERT fails in SetUp, so the tests use both pointers
  // without checking them.
  void SetUp() override {
    ASSERT_EQ(host.Broker().GetInterface(host.FrameHandle(), IID_IJWFrameBroker2, reinterpret_cast<void**>(&frame)),
              S_OK);
    ASSERT_EQ(host.Broker().GetInterface(host.FrameHandle(), IID_IJWToolBarHost, reinterpret_cast<void**>(&toolbars)),
              S_OK);
  }
};

TEST_F(FrameTest, SecondaryWindowIsMadeWithItsTitleAndRemovedByKey) {
  ULONG key = 0;
  ASSERT_EQ(frame->CreateSecondaryWindow(5, 5, 3, u"ZurERU", 337, &key, u"ZurERU", 0), S_OK);
  // key started at 0, so a nonzero value proves that the call wrote it.
  ASSERT_NE(key, 0u);
  ASSERT_EQ(host.Frame().SecondaryWindows().size(), 1u);
  const auto& w = host.Frame().SecondaryWindows()[0];
  EXPECT_EQ(w.title, u"ZurERU");
  EXPECT_EQ(w.registryName, u"ZurERU");
  EXPECT_EQ(w.iconId, 337u);
  ASSERT_TRUE(host.GetWindows().IsWindow(w.window));
  EXPECT_EQ(host.GetWindows().Find(w.window)->title, "ZurERU");
  // Copied because w refers to an entry of the frame's list, which the removal below takes away.
  HWND window = w.window;

  // Both refused removals must leave the window alone; the third call, with type and key right,
  // could not succeed otherwise.
  EXPECT_EQ(frame->RemoveSecondaryWindow(3, key + 1), E_INVALIDARG);
  EXPECT_EQ(frame->RemoveSecondaryWindow(2, key), E_INVALIDARG) << "the frame type is part of the key";
  EXPECT_EQ(frame->RemoveSecondaryWindow(3, key), S_OK);
  EXPECT_TRUE(host.Frame().SecondaryWindows().empty());
  EXPECT_FALSE(host.GetWindows().IsWindow(window));
  // Same arguments as the first call except for the missing key pointer.
  EXPECT_EQ(frame->CreateSecondaryWindow(5, 5, 3, u"ZurERU", 337, nullptr, u"ZurERU", 0), E_POINTER);
}

TEST_F(FrameTest, MenusStatusTextsAndModelessWindowsAreRecorded) {
  frame->AddMenuToMenuPage(host.ModuleManager3DHandle(), 9, 349);
  frame->SetStatusLineText(u"Pick a face");
  // Replaces the current line but not the history: StatusTexts keeps both texts in order,
  // StatusLine gives the last. The umlauts show that text outside ASCII survives.
  frame->SetStatusLineText(u"Überprüfung");
  ASSERT_EQ(host.Frame().Menus().size(), 1u);
  EXPECT_EQ(host.Frame().Menus()[0].primaryManager, host.ModuleManager3DHandle());
  EXPECT_EQ(host.Frame().Menus()[0].secondaryManager, 9u);
  EXPECT_EQ(host.Frame().Menus()[0].menuId, 349u);
  EXPECT_EQ(host.Frame().StatusTexts(), (std::vector<std::u16string>{u"Pick a face", u"Überprüfung"}));
  EXPECT_EQ(host.Frame().StatusLine(), u"Überprüfung");

  HWND sheet = host.GetWindows().Create("sheet");
  HWND dialog = host.GetWindows().Create("dialog");
  struct Step {
    const char* what;
    // True registers the window, false unregisters it; isSheet is used only when registering.
    bool reg;
    HWND window;
    LONG isSheet;
    HRESULT expected;
  };
  // The steps build on each other, so their order matters. Sheet and dialog go in, the repeated
  // sheet and the null window change nothing, and the dialog goes out, which leaves {sheet, 1}.
  const Step steps[] = {
      {"register a sheet", true, sheet, 1, S_OK},
      {"register a dialog", true, dialog, 0, S_OK},
      {"register again", true, sheet, 1, S_FALSE},
      {"no window", true, nullptr, 0, E_INVALIDARG},
      {"unregister", false, dialog, 0, S_OK},
      {"unregister again", false, dialog, 0, S_FALSE},
  };
  for (const auto& s : steps)
    EXPECT_EQ(s.reg ? frame->RegisterModelessWindow(s.window, s.isSheet) : frame->UnregisterModelessWindow(s.window),
              s.expected)
        << s.what;
  EXPECT_EQ(host.Frame().ModelessWindows(), (std::map<HWND, LONG>{{sheet, 1}}));
}

// Gives each test a module that owns one plain and one dynamic toolbar, with both of its button
// sets already fetched.
struct ToolBarTest : FrameTest {
  CComPtr<RecordingModule> module = qx::MakeObject<RecordingModule>();
  ULONG owner = host.AddModule(CLSID_FrameTestModule, static_cast<IJWBrokeredObject*>(module.p));

  // The base SetUp must run first, as it obtains toolbars. The sets must be filled in before the
  // fetch, because GetToolBarInfo reads them at that moment. An id of 0 is a separator.
  void SetUp() override {
    FrameTest::SetUp();
    module->sets = {{"KYT Simulation", {32863, 32864, 32865, 0, 32873}}, {"Quality Data", {32975, 0, 32971, 32972}}};
    ASSERT_EQ(toolbars->AddToolBar(owner, 417, 0, u"ZurEru"), S_OK);
    ASSERT_EQ(toolbars->AddDynamicToolBar(owner, 313, 0, static_cast<IJWDynamicToolBarSink*>(module.p)), S_OK);
    ASSERT_EQ(host.Frame().FetchButtonSets(), S_OK);
  }
  // Returns a copy, so a saved result does not change with the frame's set. The set must exist,
  // since the result of the lookup is dereferenced at once.
  std::vector<UINT> Simulation() { return host.Frame().FindButtonSet(u"KYT Simulation")->ids; }
};

TEST_F(ToolBarTest, DynamicSetsAreFetchedFromTheOwner) {
  // Two toolbars were added, but the dynamic one is not listed here.
  ASSERT_EQ(host.Frame().ToolBars().size(), 1u);
  EXPECT_EQ(host.Frame().ToolBars()[0].name, u"ZurEru");
  EXPECT_EQ(host.Frame().ToolBars()[0].resourceId, 417u);
  ASSERT_EQ(host.Frame().ButtonSets().size(), 2u);
  EXPECT_EQ(Simulation(), (std::vector<UINT>{32863, 32864, 32865, 0, 32873}));
  EXPECT_EQ(host.Frame().ButtonSets()[1].name, u"Quality Data");
  // GetToolBarInfo advances nextSet before adding it to 1024, so the second set gets 1024 + 2.
  EXPECT_EQ(host.Frame().ButtonSets()[1].value, 1026u);
  EXPECT_EQ(module->nextSet, 2u) << "asked once per set";
}

TEST_F(ToolBarTest, ButtonsAreInsertedAtTheirPositionAndRemovedByList) {
  struct Case {
    const char* what;
    // Index in the set before which the new ids go: 2 puts 32866 between 32864 and 32865.
    int position;
    std::vector<UINT> added;
    std::vector<UINT> removed;
    std::vector<UINT> expected;
  };
  // Removal traced: appending 32863 gives two of them; the list {32863, 32999} takes the first,
  // and the unknown 32999 is passed over without an error. Position 5 is the end of the five-entry
  // set, so {0, 32866, 32867} forms a run there and the same list removes it whole. In the last
  // row the set ends in 0, 32866, but the list reads {32866, 0}; no such run exists, so only 32866
  // goes and both separators stay.
  const Case cases[] = {
      {"at the front", 0, {32866, 32867}, {}, {32866, 32867, 32863, 32864, 32865, 0, 32873}},
      {"in the middle", 2, {32866}, {}, {32863, 32864, 32866, 32865, 0, 32873}},
      {"negative appends", -1, {32866}, {}, {32863, 32864, 32865, 0, 32873, 32866}},
      {"past the end appends", 99, {32866}, {}, {32863, 32864, 32865, 0, 32873, 32866}},
      {"removal takes the first of each id", -1, {32863}, {32863, 32999}, {32864, 32865, 0, 32873, 32863}},
      // The set's own separator (index 3) stays when a group's goes.
      {"a group with its separator goes whole", 5, {0, 32866, 32867}, {0, 32866, 32867},
       {32863, 32864, 32865, 0, 32873}},
      {"separators of a list not found whole stay", 5, {0, 32866}, {32866, 0}, {32863, 32864, 32865, 0, 32873, 0}},
  };
  const std::vector<UINT> initial = Simulation();
  for (const auto& c : cases) {
    ASSERT_EQ(toolbars->AddToolBarButtons(owner, u"KYT Simulation", c.position, static_cast<UINT>(c.added.size()),
                                          c.added.data(), module),
              S_OK)
        << c.what;
    if (!c.removed.empty()) {
      ASSERT_EQ(toolbars->RemoveToolBarButtons(owner, u"KYT Simulation", static_cast<UINT>(c.removed.size()),
                                               c.removed.data(), module),
                S_OK)
          << c.what;
    }
    EXPECT_EQ(Simulation(), c.expected) << c.what;
    // Back to the set as fetched for the next case.
    module->nextSet = 0;
    // A set fetched under a known name replaces the edited one. With nextSet still at 2 the module
    // would answer without a set and the edits would leak into the next case.
    ASSERT_EQ(host.Frame().FetchButtonSets(), S_OK);
    ASSERT_EQ(Simulation(), initial);
  }
  // A valid one-entry list, so the unknown set name is the only thing wrong.
  UINT id = 1;
  EXPECT_EQ(toolbars->AddToolBarButtons(owner, u"No Such Set", 0, 1, &id, module), E_INVALIDARG);
  EXPECT_EQ(toolbars->RemoveToolBarButtons(owner, u"No Such Set", 1, &id, module), E_INVALIDARG);
}

TEST_F(ToolBarTest, ButtonClicksAndStateQueriesReachTheOwnersSink) {
  // RecordingModule only sets the lowest bit, for a command that is not disabled, and never clears
  // any. Starting from 0 makes the 1 below its doing.
  int flags = 0;
  EXPECT_EQ(host.Frame().PressButton(32864), S_OK);
  EXPECT_EQ(host.Frame().QueryButtonState(32971, &flags), S_OK);
  EXPECT_EQ(flags, 1);
  // 0 occurs in both sets and is refused all the same. Neither this press nor the next reaches the
  // module, as the recorded calls show.
  EXPECT_EQ(host.Frame().PressButton(0), E_INVALIDARG) << "a separator is no button";
  EXPECT_EQ(host.Frame().PressButton(12345), E_INVALIDARG);
  // A click shows the button as its owner has it now.
  EXPECT_EQ(module->calls,
            (std::vector<std::string>{"UpdateCommandUI 32864", "HandleCommand 32864", "UpdateCommandUI 32971"}));
}

// What a person cannot click sends nothing: a grayed button, or a menu
// item of a module whose state shows it grayed.
TEST_F(ToolBarTest, DisabledButtonsAndMenuItemsSendNothing) {
  module->disabled = {32864};
  struct Case {
    const char* what;
    // Runs inside the loop, after the records are cleared, not while the table is built.
    std::function<HRESULT()> choose;
    HRESULT expected;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a grayed button", [&] { return host.Frame().PressButton(32864); }, E_ACCESSDENIED, {"UpdateCommandUI 32864"}},
      {"an enabled button", [&] { return host.Frame().PressButton(32865); }, S_OK,
       {"UpdateCommandUI 32865", "HandleCommand 32865"}},
      {"a grayed menu item", [&] { return host.ChooseCommand(owner, 32864); }, E_ACCESSDENIED,
       {"UpdateCommandUI 32864"}},
      {"an enabled menu item", [&] { return host.ChooseCommand(owner, 32922); }, S_OK, {"UpdateCommandUI 32922"}},
  };
  for (const Case& c : cases) {
    // Both records are emptied so that each case is judged by its own traffic.
    module->calls.clear();
    module->events.clear();
    EXPECT_EQ(c.choose(), c.expected) << c.what;
    EXPECT_EQ(module->calls, c.calls) << c.what;
    const bool sent = std::any_of(module->events.begin(), module->events.end(),
                                  [](const auto& e) { return e.code == HOST_EVENT_COMMAND; });
    // A button click arrives as a HandleCommand call, a menu choice as a HOST_EVENT_COMMAND event,
    // so just one row expects an event. The row is found by its label: rewording it there means
    // changing it here too.
    EXPECT_EQ(sent, std::string(c.what) == "an enabled menu item") << c.what;
  }
}

TEST_F(FrameTest, SecondaryWindowBecomesTheManagersPaneUnlessItHasOne) {
  CComPtr<RecordingModule> a = qx::MakeObject<RecordingModule>();
  CComPtr<RecordingModule> b = qx::MakeObject<RecordingModule>();
  ULONG ha = host.AddModule(CLSID_FrameTestModule, static_cast<IJWBrokeredObject*>(a.p));
  ULONG hb = host.AddModule(CLSID_FrameTestModule, static_cast<IJWBrokeredObject*>(b.p));
  // Gives b a pane before its secondary window exists. Its calls are then cleared, so any later
  // entry would mean that the pane was touched.
  HWND docked = host.DockModule(hb);
  b->calls.clear();

  ULONG ka = 0, kb = 0;
  ASSERT_EQ(frame->CreateSecondaryWindow(ha, ha, 3, u"ZurERU", 337, &ka, u"ZurERU", 0), S_OK);
  ASSERT_EQ(frame->CreateSecondaryWindow(hb, hb, 3, u"ZurERU", 337, &kb, u"ZurERU", 0), S_OK);
  // Attached and sized before the call returned, so the caller's trees find
  // their container.
  EXPECT_EQ(a->calls, (std::vector<std::string>{"AttachWindow", "SetWindowRect 0 0 250 600"}));
  ASSERT_NE(a->attached, nullptr);
  // The pane is a child of the secondary window, not that window itself. Index 0 belongs to a,
  // whose window was made first.
  EXPECT_EQ(host.GetWindows().Find(a->attached)->parent, host.Frame().SecondaryWindows()[0].window);
  EXPECT_TRUE(b->calls.empty()) << "a docked manager keeps its pane";
  EXPECT_EQ(b->attached, docked);

  // Removing a's window also detaches the pane made inside it. Removing b's must not reach the
  // docked pane, which never belonged to that window.
  ASSERT_EQ(frame->RemoveSecondaryWindow(3, ka), S_OK);
  ASSERT_EQ(frame->RemoveSecondaryWindow(3, kb), S_OK);
  EXPECT_EQ(a->calls.back(), "DetachWindow");
  EXPECT_EQ(a->attached, nullptr);
  EXPECT_TRUE(b->calls.empty());
  EXPECT_TRUE(host.GetWindows().IsWindow(docked));
}

TEST_F(FrameTest, StartedModuleHasItsButtonSetsFetchedOnce) {
  CComPtr<RecordingModule> module = qx::MakeObject<RecordingModule>();
  module->sets = {{"Point Cloud", {33003, 0, 33007}}};
  // On the start event the module looks up the frame through its broker and adds a dynamic
  // toolbar, with the event's value as owner.
  module->addToolBarOnStart = true;
  ULONG owner = host.AddModule(CLSID_FrameTestModule, static_cast<IJWBrokeredObject*>(module.p));
  // The test makes no fetch of its own before the checks below, so the set must have been
  // collected during the start.
  ASSERT_EQ(host.StartModule(owner), S_OK);
  ASSERT_EQ(host.Frame().DynamicToolBars().size(), 1u);
  ASSERT_EQ(host.Frame().ButtonSets().size(), 1u);
  EXPECT_EQ(host.Frame().ButtonSets()[0].ids, (std::vector<UINT>{33003, 0, 33007}));

  // Later answers carry no set: nothing is added or lost.
  EXPECT_EQ(host.Frame().FetchButtonSets(owner), S_OK);
  ASSERT_EQ(host.Frame().ButtonSets().size(), 1u);
  EXPECT_EQ(host.Frame().ButtonSets()[0].name, u"Point Cloud");
  EXPECT_EQ(host.Frame().FetchButtonSets(owner + 100), S_FALSE) << "no dynamic toolbar there";
}

}  // namespace
