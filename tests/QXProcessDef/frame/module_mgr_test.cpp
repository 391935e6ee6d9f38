// The module manager: start, toolbar sets, the host-event switch, the view
// flows and the routing of commands.
#include <set>
#include <string>
#include <vector>

#include "afx/commandnames.h"
#include "afx/linereader.h"
#include "frame_fixture.h"

namespace {

// Compared with the whole flags value of a recorded box, so any other change in its style fails a
// test just as a change of its buttons does.
constexpr UINT kBoxOk = 0x2030;
constexpr UINT kBoxYesNo = 0x2034;

// The expected ids and their order are what the host received during the start. Changing a command
// id, a set's name or the order of the sets in the module means changing this table too.
TEST_F(FrameTest, StartAddsMenuStaticToolbarAndTheFiveSetsInOrder) {
  StartAndDock();
  auto& frame = host->Frame();
  ASSERT_EQ(frame.Menus().size(), 1u);
  EXPECT_EQ(frame.Menus()[0].primaryManager, host->ModuleManager3DHandle());
  EXPECT_EQ(frame.Menus()[0].secondaryManager, handle);
  EXPECT_EQ(frame.Menus()[0].menuId, 349u);
  ASSERT_EQ(frame.ToolBars().size(), 1u);
  EXPECT_EQ(frame.ToolBars()[0].name, u"ZurEru");
  EXPECT_EQ(frame.ToolBars()[0].resourceId, 417u);
  ASSERT_EQ(frame.DynamicToolBars().size(), 1u);
  EXPECT_EQ(frame.DynamicToolBars()[0].resourceId, 313u);

  // The zeros in the lists are entries of the set like the commands: they count towards its length
  // and are compared in their places.
  struct Set {
    std::u16string name;
    std::vector<UINT> ids;
  };
  const std::vector<Set> expected = {
      {u"KYT Element",
       {32905, 0, 32891, 32890, 32892, 0, 32820, 32836, 32837, 32838, 32840, 32839, 0, 32901, 0, 32888, 0, 33028}},
      {u"KYT Simulation", {32863, 32864, 32865, 0, 32873}},
      {u"KYT Measurement", {32896, 0, 32897, 32898, 32899, 32908, 32909, 32912, 32911}},
      {u"Quality Data", {32975, 0, 32971, 32972}},
      {u"Point Cloud", {33003, 0, 33007, 33004, 33002, 33008, 33005, 33006}},
  };
  // The sizes must agree before the loop, which indexes the host's sets by the positions of the
  // expected ones.
  ASSERT_EQ(frame.ButtonSets().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(frame.ButtonSets()[i].name, expected[i].name) << "set " << i + 1;
    EXPECT_EQ(frame.ButtonSets()[i].ids, expected[i].ids) << "set " << i + 1;
    // The value is the same for each set and depends on the handle the host gave the 3-D module
    // manager, so it is computed here rather than written as a constant.
    EXPECT_EQ(frame.ButtonSets()[i].value, host->ModuleManager3DHandle() + 0x400) << "set " << i + 1;
  }
  EXPECT_TRUE(Boxes().empty());
  // The menu resource the host is pointed at exists.
  HINSTANCE resources = nullptr;
  ASSERT_HRESULT_SUCCEEDED(moduleMgr->GetResourceInstance(&resources));
  const qx::afx::MenuTemplate* menu = qx::afx::FindMenu(resources, 349);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 1u);
  EXPECT_EQ(menu->items[0].text, "&File");
  ASSERT_EQ(menu->items[0].popup.size(), 1u);
  EXPECT_EQ(menu->items[0].popup[0].text, "Save Process Doc&ument...");
  EXPECT_EQ(menu->items[0].popup[0].id, 32922u);
}

// What the host prints of the module's commands: every command of its
// menu, its toolbars and their sets has a name a person sees on it (but the
// dynamic toolbar's four places that have no text), each printed name is
// another, and each typed back names its command.
TEST_F(FrameTest, EveryCommandOfTheMenuAndToolbarsIsNamedAndItsNameReadsBack) {
  StartAndDock();
  auto& frame = host->Frame();
  HINSTANCE resources = nullptr;
  ASSERT_HRESULT_SUCCEEDED(moduleMgr->GetResourceInstance(&resources));
  std::vector<UINT> menus, toolbars, more;
  for (const auto& m : frame.Menus()) menus.push_back(m.menuId);
  for (const auto& t : frame.ToolBars()) toolbars.push_back(t.resourceId);
  for (const auto& d : frame.DynamicToolBars()) toolbars.push_back(d.resourceId);
  // The ids of the sets go in beside the resources, so that a command found only in a set is named
  // and checked as well.
  for (const auto& set : frame.ButtonSets()) more.insert(more.end(), set.ids.begin(), set.ids.end());
  const qx::afx::CommandNames names(resources, menus, toolbars, more);
  const std::set<UINT> noText = {32862, 32869, 32878, 32881};
  std::set<std::string> printed;
  // Keeps the loop below from passing on an empty or badly shortened list.
  ASSERT_GE(names.Ids().size(), 50u);
  for (UINT id : names.Ids()) {
    const std::string name = names.Name(id);
    // Checks both directions: a command that lost its text fails, and so does one of the four in
    // noText that gains one. The four then skip the rest, having no name to read back.
    EXPECT_EQ(name.empty(), noText.count(id) == 1) << names.Printed(id);
    if (name.empty()) continue;
    // The insertion fails for a name already printed, which is how two commands sharing one name
    // are caught.
    EXPECT_TRUE(printed.insert(name).second) << names.Printed(id);
    qx::afx::LineReader line;
    ASSERT_TRUE(line.Read("button " + name)) << name;
    UINT read = 0;
    std::size_t next = 0;
    // Reading begins at word 1, since word 0 is "button". The name may itself hold several words,
    // so it is read from the line and not from a single word.
    EXPECT_TRUE(names.Read(line, 1, read, next)) << name;
    EXPECT_EQ(read, id) << name;
  }
  EXPECT_EQ(names.Printed(32864), "32864 \"Run Simulations\"");
  // The number in brackets belongs to the printed name and sets this command apart where the text
  // alone would not be enough.
  EXPECT_EQ(names.Printed(32972), "32972 \"Preferences\" (2)");
  EXPECT_EQ(names.Printed(32922), "32922 \"Save Process Document...\"");
}

// The counter says which set the next call hands out. Once it is past the fifth, a call still
// succeeds and gives the number of sets, but leaves the other outputs alone; their odd starting
// values (-1, 7, a null name) show that nothing was written.
TEST_F(FrameTest, SixthToolbarSetCallWritesOnlyTheCountAndARestartHandsTheSetsOutAgain) {
  StartAndDock();  // the host asked five times
  CComBSTR name;
  int count = -1, buttons = -1;
  UINT ids[64] = {};
  ULONG value = 7;
  EXPECT_EQ(moduleMgr->GetToolBarInfo(&name, &count, &buttons, ids, 64, &value), S_OK);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(buttons, -1);
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(name.m_str, nullptr);

  // A new start begins with the first set again.
  host->StartModule(handle);
  // The start put the counter back to 1 and the host's five fetches moved it on to 6. The host
  // holds five sets and not ten, so those of the first start are gone.
  EXPECT_EQ(moduleMgr->ToolBarSetCounter(), 6);
  ASSERT_EQ(host->Frame().ButtonSets().size(), 5u);
  EXPECT_EQ(host->Frame().ButtonSets()[0].name, u"KYT Element");
}

// A refused call must not use up the set. With the counter at 1 the next set is "KYT Element" with
// 18 entries, which does not fit into 4; the counter is still 1 afterwards, so the caller can ask
// again with a larger buffer.
TEST_F(FrameTest, ToolbarSetIntoATooSmallBufferIsRefusedWithoutWriting) {
  host->StartModule(handle);
  Event(HOST_EVENT_START, handle);  // counter back at 1, no fetch by the host
  CComBSTR name;
  int count = 0, buttons = -1;
  UINT ids[4] = {};
  ULONG value = 0;
  EXPECT_EQ(moduleMgr->GetToolBarInfo(&name, &count, &buttons, ids, 4, &value), E_INVALIDARG);
  EXPECT_EQ(buttons, -1);
  EXPECT_EQ(moduleMgr->ToolBarSetCounter(), 1);
}

// One host call that fails during the start, and what is left behind: nth says which call of the
// method fails, and the two counts are the toolbars that were already added by then.
struct RefusalCase {
  const char* what;
  const char* method;
  int nth;
  const char* message;  // null: none
  size_t toolbars, dynamicToolbars;
};

class StartRefusal : public FrameTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StartRefusal, ShowsTheMessageAndAddsNothingAfter) {
  const RefusalCase& c = GetParam();
  // The fault has to be in place before the start, because the toolbars are added and the sets
  // fetched within StartModule.
  host->GetJournal().InjectFault(c.method, c.nth, E_FAIL);
  host->StartModule(handle);
  std::vector<qx::afx::ShownEvent> boxes = Boxes();
  if (c.message) {
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].flags, kBoxOk);
  } else {
    EXPECT_TRUE(boxes.empty()) << c.what;
  }
  EXPECT_EQ(host->Frame().ToolBars().size(), c.toolbars) << c.what;
  EXPECT_EQ(host->Frame().DynamicToolBars().size(), c.dynamicToolbars) << c.what;
}

// The counts follow the order of the start: the static toolbar, then the dynamic one, then the
// sets. A refused static toolbar leaves 0 and 0, a refused dynamic one leaves 1 and 0, and a
// failure at the first set leaves 1 and 1. Without a toolbar host the start adds nothing and shows
// no box.
INSTANTIATE_TEST_SUITE_P(
    Faults, StartRefusal,
    ::testing::Values(
        RefusalCase{"static toolbar refused", "IJWToolBarHost::AddToolBar", 1,
                    "Internal Error. Failed to add toolbar.", 0, 0},
        RefusalCase{"dynamic toolbar refused", "IJWToolBarHost::AddDynamicToolBar", 1,
                    "Internal Error. Failed to add dynamic toolbar.", 1, 0},
        // Frame, then 3-D module manager for the menu, then for the first set.
        RefusalCase{"no 3-D module manager for the sets", "IJWObjectBroker::EnumRunningObjectsByClass", 3,
                    "Internal Error. Failed to get handle for Zel3DModuleManager. Toolbar count = 1", 1, 1},
        RefusalCase{"no toolbar host", "IJWObjectBroker::GetInterface", 2, nullptr, 0, 0}));

TEST_F(FrameTest, HostEventSwitchAnswersSOkForEveryCodeAndIgnoresUnknownOnes) {
  StartAndDock();
  ULONG view = OpenView();
  // Ignoring a code also means making no call to the host, so the journal must not have grown
  // after the loop.
  const size_t calls = host->GetJournal().Calls().size();
  host->GetJournal().Enable(true);
  // The codes lie between, beside and far beyond the known ones, up to the largest a USHORT holds.
  // Each is sent with the handle of a real view, so a wrongly handled code would find something to
  // act on.
  for (USHORT code : {0, 4, 6, 7, 10, 11, 13, 14, 16, 100, 0xFFFF}) {
    EXPECT_EQ(Event(code, view), S_OK) << "code " << code;
    EXPECT_EQ(moduleMgr->ActiveView(), 0u) << "code " << code;
    EXPECT_EQ(moduleMgr->ViewCount(), 1u) << "code " << code;
  }
  EXPECT_EQ(host->GetJournal().Calls().size(), calls) << host->GetJournal().Text();
  // Known codes answer S_OK too, even with no message at all (the view of
  // handle 0 that code 3 made is closed without saving; a save declined
  // would keep it, answered S_FALSE).
  qx::afx::Agent().AnswerMessageBox(IDNO);
  for (USHORT code : {1, 2, 3, 5, 8, 9, 12, 15})
    EXPECT_EQ(moduleMgr->Notify(code, 0, nullptr), S_OK) << "code " << code;
}

TEST_F(FrameTest, ViewCreatedOpensTheSecondaryWindowOnceAndRegistersTheSinks) {
  StartAndDock();
  EXPECT_TRUE(PlaceholderVisible());
  ULONG first = OpenView();
  ULONG second = OpenView(qx::host::ViewOptions{1});
  const auto& windows = host->Frame().SecondaryWindows();
  // Two views were opened, but they share one secondary window: the first makes it and the second
  // finds it there.
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].title, u"ZurERU");
  EXPECT_EQ(windows[0].registryName, u"ZurERU");
  EXPECT_EQ(windows[0].frameType, 3);
  EXPECT_EQ(windows[0].iconId, 337u);
  EXPECT_EQ(windows[0].canKill, 0);
  EXPECT_EQ(moduleMgr->ViewCount(), 2u);
  // Creating a view is enough to hide the placeholder, although no view is active yet.
  EXPECT_FALSE(PlaceholderVisible());
  EXPECT_EQ(moduleMgr->ActiveView(), 0u);  // only event 8 activates

  qx::host::ProcessView* v1 = host->View(first);
  EXPECT_EQ(v1->PickSinks().size(), 1u);
  EXPECT_EQ(v1->VisibilitySinks().size(), 1u);
  EXPECT_EQ(v1->SessionSinks().size(), 1u);
  EXPECT_EQ(v1->ContextMenuSinks().size(), 1u);
  // A view without IProcessViewManager2 gets no session sink.
  qx::host::ProcessView* v2 = host->View(second);
  EXPECT_EQ(v2->PickSinks().size(), 1u);
  EXPECT_EQ(v2->SessionSinks().size(), 0u);
}

// The fault is set after docking, so it hits the window that the first view asks for. The host
// still has the view, but the module keeps no manager for it and leaves no sink behind.
TEST_F(FrameTest, ViewIsNotTakenOnWhenTheSecondaryWindowIsRefused) {
  StartAndDock();
  host->GetJournal().InjectFault("IJWFrameBroker::CreateSecondaryWindow", 1, E_FAIL);
  ULONG view = OpenView();
  EXPECT_EQ(moduleMgr->ViewCount(), 0u);
  EXPECT_FALSE(ManagerOf(view));
  EXPECT_TRUE(host->View(view)->PickSinks().empty());
}

TEST_F(FrameTest, ActivationSwapsTreesAndThePlaceholder) {
  StartAndDock();
  ULONG a = OpenView();
  ULONG b = OpenView();
  host->ActivateView(a);
  EXPECT_EQ(moduleMgr->ActiveView(), a);
  EXPECT_FALSE(PlaceholderVisible());
  // Handle 0 stands for no view: activating it clears the active view and brings the placeholder
  // back.
  host->ActivateView(0);
  EXPECT_EQ(moduleMgr->ActiveView(), 0u);
  EXPECT_TRUE(PlaceholderVisible());
  host->ActivateView(b);
  // Deactivating a view that is not active changes nothing.
  host->DeactivateView(a);
  EXPECT_EQ(moduleMgr->ActiveView(), b);
  host->DeactivateView(b);
  EXPECT_EQ(moduleMgr->ActiveView(), 0u);
  EXPECT_FALSE(PlaceholderVisible());  // deactivation does not show it
  host->ActivateView(a);
  host->LoseActiveView();
  EXPECT_EQ(moduleMgr->ActiveView(), 0u);
  EXPECT_TRUE(PlaceholderVisible());
}

TEST_F(FrameTest, ClosingAnsweredNoEndsTheSinksReleasesTheManagerAndRemovesTheWindow) {
  StartAndDock();
  ULONG a = OpenView();
  ULONG b = OpenView();
  host->ActivateView(a);
  // The temporary from ManagerOf drops its reference at the end of this statement. The raw pointer
  // is only compared with null and does not keep the manager alive through the closing.
  IQXProcessDefMgr* raw = ManagerOf(a);
  ASSERT_NE(raw, nullptr);
  qx::host::ProcessView* view = host->View(a);

  // The answer is queued first, because the box comes up inside the event call.
  qx::afx::Agent().AnswerMessageBox(IDNO);
  // Only the event is sent, not host->CloseView, so the host's view can still be inspected for
  // leftover sinks.
  Event(HOST_EVENT_VIEW_CLOSING, a);
  std::vector<qx::afx::ShownEvent> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Do you wish to save the document?");
  EXPECT_EQ(boxes[0].caption, "WARNING");
  EXPECT_EQ(boxes[0].flags, kBoxYesNo);
  EXPECT_TRUE(view->PickSinks().empty());
  EXPECT_TRUE(view->VisibilitySinks().empty());
  EXPECT_TRUE(view->SessionSinks().empty());
  EXPECT_TRUE(view->ContextMenuSinks().empty());
  EXPECT_FALSE(ManagerOf(a));
  EXPECT_EQ(host->Frame().SecondaryWindows().size(), 1u);  // b still holds it
  EXPECT_EQ(moduleMgr->ActiveView(), a);                  // not changed by closing

  qx::afx::Agent().AnswerMessageBox(IDNO);
  host->CloseView(b);
  // The shared window goes with the last view that has a manager, here b.
  EXPECT_TRUE(host->Frame().SecondaryWindows().empty());
  // A closing view without a manager asks nothing.
  Event(HOST_EVENT_VIEW_CLOSING, a);
  // The two boxes are those of a and b; the repeated closing of a added none.
  EXPECT_EQ(Boxes().size(), 2u);
}

// Which manager of which view was offered what, in order.
struct Offer {
  // Serves only as an identity to compare with the manager of a view; it holds no reference.
  IQXProcessDefMgr* owner;
  std::string manager;
  std::string kind;
  int command;
};

TEST_F(FrameTest, CommandsReachOnlyTheActiveViewsManagerAndAllSixInOrder) {
  std::vector<Offer> offers;
  // The callback writes to a local of this test, so it must not outlive the body in use: TearDown
  // removes the trace before it closes any view.
  qx::frame::SetCommandTrace([&](IQXProcessDefMgr* owner, const char* m, const char* k, int c) {
    offers.push_back(Offer{owner, m, k, c});
  });
  StartAndDock();
  ULONG a = OpenView();
  ULONG b = OpenView();
  host->SendCommand(handle, 32905);
  EXPECT_TRUE(offers.empty()) << "no active view";

  host->ActivateView(b);
  host->SendCommand(handle, 32905);
  const std::vector<std::string> order = {"CFeatureCreateTool", "CAnimationMgr",    "CNodeCreateTool",
                                          "CMeasurementTool",   "CQualityDataTool", "CPointCloudTool"};
  // A command goes round all six managers in this fixed order, and the managers of the other open
  // view are not asked. A manager added to the module changes this count and the two counts below.
  ASSERT_EQ(offers.size(), order.size());
  IQXProcessDefMgr* managerB = ManagerOf(b);
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(offers[i].manager, order[i]);
    EXPECT_EQ(offers[i].kind, "Handle");
    EXPECT_EQ(offers[i].command, 32905);
    EXPECT_EQ(offers[i].owner, managerB);
  }
  EXPECT_NE(ManagerOf(a).p, managerB);

  // Dynamic toolbar clicks (the state the button shows first) and state
  // queries follow the same route.
  offers.clear();
  ASSERT_HRESULT_SUCCEEDED(host->Frame().PressButton(32863));
  // Six Update offers followed by six Handle offers: entries 0 to 5 ask for the state, 6 to 11
  // carry out the command.
  ASSERT_EQ(offers.size(), 12u);
  EXPECT_EQ(offers[0].kind, "Update");
  EXPECT_EQ(offers[6].kind, "Handle");
  EXPECT_EQ(offers[6].owner, managerB);
  offers.clear();
  int flags = 0;
  ASSERT_HRESULT_SUCCEEDED(host->Frame().QueryButtonState(32863, &flags));
  // A query stops after the state round, so entry 5 is the last and still an Update.
  ASSERT_EQ(offers.size(), 6u);
  EXPECT_EQ(offers[5].kind, "Update");
}

// flagsIn is what the caller already holds when it asks, and flagsOut what it must find
// afterwards.
struct StateCase {
  const char* what;
  int command;
  bool activeView;
  int flagsIn;
  int flagsOut;
};

class CommandState : public FrameTest, public ::testing::WithParamInterface<StateCase> {};

// The flags go in and out through one variable and bits are only added: 0x10 handed in for command
// 32922 comes back as 0x11, while 32906, for which no manager sets a bit, keeps 0x10. Clearing the
// variable first would lose the caller's bits.
TEST_P(CommandState, OnlyAddsBitsThatSomeoneSets) {
  const StateCase& c = GetParam();
  StartAndDock();
  ULONG view = OpenView();
  // Without this the view and its manager exist, but the query is not routed to them and the flags
  // stay as they were.
  if (c.activeView) host->ActivateView(view);
  int flags = c.flagsIn;
  EXPECT_EQ(moduleMgr->UpdateCommandUI(c.command, &flags), S_OK);
  EXPECT_EQ(flags, c.flagsOut) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Flags, CommandState,
                         ::testing::Values(StateCase{"save always enabled", 32922, true, 0, 0x01},
                                           StateCase{"save keeps the checked bit", 32922, true, 0x10, 0x11},
                                           StateCase{"unowned command untouched", 32906, true, 0x10, 0x10},
                                           StateCase{"element mode toggle enabled", 32905, true, 0x10, 0x11},
                                           StateCase{"no active view: flags as handed in", 32922, false, 0x10,
                                                     0x10}));

TEST_F(FrameTest, ToolbarButtonsGoToTheHostUnderTheWideName) {
  StartAndDock();
  const UINT ids[] = {32866, 32867};
  // Position -1 appends: the two ids land behind 32873, the last entry of the set as the start
  // handed it out.
  EXPECT_EQ(moduleMgr->AddToolBarButtons("KYT Simulation", -1, 2, ids), S_OK);
  const auto* set = host->Frame().FindButtonSet(u"KYT Simulation");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->ids, (std::vector<UINT>{32863, 32864, 32865, 0, 32873, 32866, 32867}));
  EXPECT_EQ(moduleMgr->RemoveToolBarButtons("KYT Simulation", 2, ids), S_OK);
  host->GetJournal().InjectFault("IJWToolBarHost::AddToolBarButtons", 1, E_OUTOFMEMORY);
  // The host's own error code is not passed on; E_OUTOFMEMORY reaches the caller as E_FAIL.
  EXPECT_EQ(moduleMgr->AddToolBarButtons("KYT Simulation", 0, 2, ids), E_FAIL);
}

TEST_F(FrameTest, ResizeMovesThePlaceholderAndSlotsAnswerFixedValues) {
  StartAndDock();
  // The arguments are left, top, width and height, not two corners: 5 + 100 gives the right edge
  // 105 and 6 + 200 the bottom 206.
  EXPECT_EQ(moduleMgr->SetWindowRect(5, 6, 100, 200), S_OK);
  RECT r = qx::afx::WindowRect(moduleMgr->Placeholder()->m_hWnd);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right, 105);
  EXPECT_EQ(r.bottom, 206);
  ULONG viewHandle = 99;
  // S_FALSE means there is no answer, and the caller's variable keeps its 99.
  EXPECT_EQ(moduleMgr->GetViewHandle(&viewHandle), S_FALSE);
  EXPECT_EQ(viewHandle, 99u);
  LONG a = 5, b = 5;
  EXPECT_EQ(moduleMgr->Reserved9(&a, &b), S_OK);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(moduleMgr->Reserved4(&a), S_OK);
  EXPECT_EQ(a, 0);
}

}  // namespace

namespace {

// The container follows the pane it was last attached to, while the placeholder is made once and
// lives on through later attaching and detaching. Code that keeps the Placeholder pointer relies
// on this.
TEST_F(FrameTest, ALaterAttachSubclassesTheNewPaneButKeepsThePlaceholder) {
  StartAndDock();
  CWnd* placeholder = moduleMgr->Placeholder();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(qx::afx::WindowText(placeholder->m_hWnd), "TXR Default Tree CWnd");
  EXPECT_EQ(qx::afx::ControlId(placeholder->m_hWnd), 0);
  HWND second = qx::afx::CreatePlainWindow(nullptr, "Second pane", WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0);
  EXPECT_EQ(moduleMgr->AttachWindow(second, 0), S_OK);
  EXPECT_EQ(moduleMgr->Placeholder(), placeholder);
  EXPECT_EQ(moduleMgr->Container().m_hWnd, second);
  EXPECT_EQ(moduleMgr->DetachWindow(), S_OK);
  EXPECT_EQ(moduleMgr->Container().m_hWnd, nullptr);
  EXPECT_TRUE(::IsWindow(placeholder->m_hWnd)) << "detaching keeps the placeholder";
}

TEST_F(FrameTest, SameViewCreatedTwiceReplacesItsManager) {
  StartAndDock();
  ULONG view = OpenView();
  IQXProcessDefMgr* first = ManagerOf(view);
  // Announces the same handle again, as if the view were new. The count and the secondary window
  // stay at one, because views are told apart by handle.
  host->AnnounceView(view);
  EXPECT_EQ(moduleMgr->ViewCount(), 1u);
  EXPECT_NE(ManagerOf(view).p, first);
  EXPECT_EQ(host->Frame().SecondaryWindows().size(), 1u);
  // Both managers registered their sinks; closing ends the second one's.
  EXPECT_EQ(host->View(view)->PickSinks().size(), 2u);
}

// The module hears of views through the interest it registered with the broker, exactly one entry
// while it runs.
TEST_F(FrameTest, StopWithdrawsTheInterestInViews) {
  StartAndDock();
  EXPECT_EQ(host->Broker().Interested(CLSID_ProcessViewManager).size(), 1u);
  host->StopModule(handle);
  EXPECT_TRUE(host->Broker().Interested(CLSID_ProcessViewManager).empty());
  // The host can still open views after the stop, but the module makes no manager for them.
  ULONG view = OpenView();
  EXPECT_EQ(moduleMgr->ViewCount(), 0u);
  EXPECT_FALSE(ManagerOf(view));
}

}  // namespace
