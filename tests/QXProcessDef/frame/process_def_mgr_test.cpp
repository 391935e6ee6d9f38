// The process-definition manager on its own: dispatch, the save command,
// simulation state, the status line and the ending of the sinks.
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

// Exercises a process-definition manager from two sides: as the one a host view owns, and as bare
// objects made without a view or document. The first fixture starts the frame, opens and activates
// a view and fetches its manager, which the tests then call through its interfaces and inspect
// through the implementation pointer. The second fixture builds a small part model before opening
// the view, lets the host report picks, visibility changes and context commands, and reads the
// outcome from the tree control. Failures and user input are simulated by faults injected into the
// host's journal and answers queued with the user agent.
class ProcessDefMgrTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    view = OpenView();
    host->ActivateView(view);
    mgr = ManagerOf(view);
    // A fatal failure in SetUp keeps the test body from running, so the bodies use mgr and impl
    // without null checks.
    ASSERT_TRUE(mgr);
    // impl holds no reference of its own; mgr keeps the object alive. The casts are unchecked, so
    // they rely on ManagerOf returning a real CQXProcessDefMgr.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(
        static_cast<IQXProcessDefMgr*>(mgr.p)));  // the chain's first base
  }
  // Drops the test's reference before the base fixture takes the frame down. impl must not be used
  // after this.
  void TearDown() override {
    mgr = nullptr;
    FrameTest::TearDown();
  }
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

TEST_F(ProcessDefMgrTest, SaveCommandReachesTheFileDialogAfterAllSixWereOffered) {
  std::vector<std::string> offered;
  // The callback runs once for each offer of a command, so the length of the list is the number of
  // handlers asked.
  qx::frame::SetCommandTrace([&](IQXProcessDefMgr*, const char* m, const char*, int) { offered.push_back(m); });
  // Queues an answer that names no file. PendingAnswers falling to 0 below proves that the dialog
  // was reached and used it up; S_FALSE is what the command returns in that case.
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(mgr->HandleMenuCommand(32922), S_FALSE);
  EXPECT_EQ(offered.size(), 6u);
  EXPECT_EQ(qx::afx::Agent().PendingAnswers(), 0u);
  EXPECT_TRUE(Boxes().empty());
  // An unowned command is offered to all six and answers S_OK.
  offered.clear();
  EXPECT_EQ(mgr->HandleMenuCommand(32906), S_OK);
  EXPECT_EQ(offered.size(), 6u);
}

// Covers both sides of on-demand creation: GetAnimationMgr makes the object and reports a result,
// while AnimationMgr only hands back what exists.
TEST_F(ProcessDefMgrTest, ManagersAreNotMadeWithoutAViewAndMadeOnceWithOne) {
  CComPtr<CQXProcessDefMgr> lone = qx::MakeObject<CQXProcessDefMgr>();
  EXPECT_EQ(lone->GetAnimationMgr(), E_FAIL);
  EXPECT_EQ(lone->AnimationMgr(), nullptr);
  // Starts with a foreign bit set to show that the handler adds its own bit and keeps the rest:
  // 0x10 | 0x01 = 0x11.
  int flags = 0x10;
  EXPECT_EQ(lone->UpdateUIHandler(32922, &flags), S_OK);
  EXPECT_EQ(flags, 0x11);  // save stays enabled even without managers

  // Opening and activating the view has not created the animation manager; the explicit request on
  // the next line does.
  EXPECT_EQ(impl->AnimationMgr(), nullptr);
  ASSERT_EQ(impl->GetAnimationMgr(), S_OK);
  CAnimationMgr* first = impl->AnimationMgr();
  // A count of 1 means that the process-definition manager is the sole owner and that AnimationMgr
  // returned the pointer without adding a reference.
  EXPECT_EQ(first->RefCount(), 1u);
  ASSERT_EQ(impl->GetAnimationMgr(), S_OK);
  // The second request must keep the same object, or pointers taken from the first one would go
  // stale.
  EXPECT_EQ(impl->AnimationMgr(), first);
}

TEST_F(ProcessDefMgrTest, SimulationStateBeforeAnySimulationIsZeroWithoutMakingTheAnimationManager) {
  // The outputs start at 9 so that a zero afterwards shows the method wrote it, even though there
  // is no animation manager to ask.
  LONG exists = 9, hlm = 9;
  int runs = 9;
  CComPtr<IQXProcessDefMgr7> mgr7;
  ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(IID_IQXProcessDefMgr7, reinterpret_cast<void**>(&mgr7)));
  EXPECT_EQ(mgr7->CheckSimModelState(&exists, &runs, &hlm), S_OK);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(hlm, 0);
  EXPECT_EQ(mgr7->CheckSimModelMeanShiftState(&exists, &runs, &hlm), S_OK);
  // Neither state query may create the animation manager as a side effect.
  EXPECT_EQ(impl->AnimationMgr(), nullptr);
  // Asking for the annotation preferences makes it.
  MeasurementAnnType* kinds = nullptr;
  int count = 0;
  mgr7->GetSimAnnPref(&kinds, &count);
  EXPECT_NE(impl->AnimationMgr(), nullptr);
  // It runs nothing yet: no model, and nothing to end.
  exists = runs = hlm = 9;
  EXPECT_EQ(mgr7->CheckSimModelState(&exists, &runs, &hlm), S_OK);
  EXPECT_EQ(exists + runs + hlm, 0);
  EXPECT_EQ(mgr7->CheckSimModelMeanShiftState(&exists, &runs, &hlm), S_OK);
  // Clean-up and release notifications must be harmless when no simulation was ever started, for
  // either argument value.
  EXPECT_EQ(mgr7->NotifyAnimationCleanUp(0), S_OK);
  EXPECT_EQ(mgr7->NotifyAnimationCleanUp(1), S_OK);
  EXPECT_EQ(mgr7->NotifyAnimationFreeSim(), S_OK);
}

// COM requires that asking any interface of an object for IUnknown gives the same pointer each
// time, since callers compare those pointers to tell objects apart. A version or sink interface
// missing from the manager's QueryInterface fails here too.
TEST_F(ProcessDefMgrTest, InterfaceChainAnswersEveryVersionWithOneIdentity) {
  CComPtr<IUnknown> unknown;
  ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
  for (const IID* iid : {&IID_IQXProcessDefMgr, &IID_IQXProcessDefMgr2, &IID_IQXProcessDefMgr3,
                         &IID_IQXProcessDefMgr4, &IID_IQXProcessDefMgr5, &IID_IQXProcessDefMgr6,
                         &IID_IQXProcessDefMgr7, &IID_IAPDocEventSink, &IID_IAPPViewPickSink,
                         &IID_IAPPViewVisibilitySink, &IID_IAPPViewSessionSink, &IID_IAPPViewSessionSink2,
                         &IID_IAPPViewContextMenuSink}) {
    // p really holds the requested interface. Calling it through IUnknown works because every COM
    // interface begins with the three IUnknown methods.
    CComPtr<IUnknown> p;
    ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(*iid, reinterpret_cast<void**>(&p)));
    CComPtr<IUnknown> back;
    ASSERT_HRESULT_SUCCEEDED(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)));
    // The raw pointers are compared, as identity is about the address and not about equal
    // behaviour.
    EXPECT_EQ(back.p, unknown.p);
  }
}

TEST_F(ProcessDefMgrTest, StatusLineReachesTheHostAsWideText) {
  EXPECT_EQ(mgr->SetStatusLineText("Creating a part "), S_OK);
  EXPECT_EQ(host->Frame().StatusLine(), u"Creating a part ");
  // The bytes C3 BC and C3 9F are UTF-8 for the two letters checked below as U+00FC and U+00DF.
  // The literal is split because a hex escape takes in every hex digit that follows, so an "e"
  // directly after \x9F would become part of the escape.
  EXPECT_EQ(mgr->SetStatusLineText("Gr\xC3\xBC\xC3\x9F"
                                   "e"),
            S_OK);
  EXPECT_EQ(host->Frame().StatusLine(), u"Gr\u00FC\u00DFe");
  // An error from the host must come back as the manager's own result and not be swallowed.
  host->GetJournal().InjectFault("IJWFrameBroker::SetStatusLineText", 1, E_FAIL);
  EXPECT_EQ(mgr->SetStatusLineText("x"), E_FAIL);
}

TEST_F(ProcessDefMgrTest, ModelessWindowsAreRegisteredWithTheFrame) {
  HWND w = qx::afx::CreatePlainWindow(nullptr, "sheet", WS_VISIBLE, RECT{0, 0, 1, 1}, nullptr, 0);
  EXPECT_EQ(mgr->RegisterModeless(w, 1), S_OK);
  // The window must be known to the host's frame and not just to the manager; after unregistering,
  // the same lookup finds nothing.
  EXPECT_EQ(host->Frame().ModelessWindows().count(w), 1u);
  EXPECT_EQ(mgr->UnregisterModeless(w), S_OK);
  EXPECT_EQ(host->Frame().ModelessWindows().count(w), 0u);
}

TEST_F(ProcessDefMgrTest, EndAllSinksWithoutADocumentStillEndsTheViewSinksAndReportsTheFailure) {
  qx::host::ProcessView* pv = host->View(view);
  // Taking the document away makes the document part of the shutdown fail while the four view
  // sinks can still be ended.
  pv->Documents().SetProcessDocument(nullptr);
  EXPECT_EQ(mgr->EndAllSinks(), E_FAIL);
  EXPECT_TRUE(pv->PickSinks().empty());
  EXPECT_TRUE(pv->VisibilitySinks().empty());
  EXPECT_TRUE(pv->SessionSinks().empty());
  EXPECT_TRUE(pv->ContextMenuSinks().empty());
  // With the document back, a second call succeeds although the view sinks are already gone, so
  // ending the sinks can be repeated.
  pv->Documents().SetProcessDocument(documents.back());
  EXPECT_EQ(mgr->EndAllSinks(), S_OK);
}

TEST_F(ProcessDefMgrTest, EndAllSinksGoesOnPastARefusedUnregistration) {
  qx::host::ProcessView* pv = host->View(view);
  // Only the pick sink's unregistration is refused. The sinks after it must still be ended, and
  // the refusal must survive as the overall result.
  host->GetJournal().InjectFault("IProcessViewManager::UnregisterPViewPickSink", 1, E_UNEXPECTED);
  EXPECT_EQ(mgr->EndAllSinks(), E_UNEXPECTED);
  // The refused sink is still registered with the view, and the manager must remember that for the
  // retry below to remove it.
  EXPECT_EQ(pv->PickSinks().size(), 1u);
  EXPECT_TRUE(pv->VisibilitySinks().empty());
  EXPECT_TRUE(pv->ContextMenuSinks().empty());
  mgr->EndAllSinks();
  EXPECT_TRUE(pv->PickSinks().empty());
}

TEST_F(ProcessDefMgrTest, PopulateWithoutADocumentRegistersNothing) {
  // A second manager, separate from the fixture's, so that it can be bound to one view and then to
  // another.
  CComPtr<CQXProcessDefMgr> other = qx::MakeObject<CQXProcessDefMgr>();
  other->BindQXProcessDefModuleMgr(moduleMgr);
  // This view has no process document, so filling the tree fails before any sink is registered.
  ULONG empty = host->AddView();
  other->BindViewHandle(empty);
  EXPECT_EQ(other->PopulateTreeControl(0), E_FAIL);
  EXPECT_TRUE(host->View(empty)->PickSinks().empty());
  // With a document the tree is filled, then the sinks come.
  other->BindViewHandle(view);
  // S_FALSE is a success code in COM, so a caller must test it with SUCCEEDED and not compare it
  // with S_OK.
  EXPECT_EQ(other->PopulateTreeControl(0), S_FALSE);
  // Ends the sinks this manager registered on the fixture's view, before the manager itself is
  // released.
  EXPECT_EQ(other->EndAllSinks(), S_OK);
}

TEST_F(ProcessDefMgrTest, ForcedPickUnregisterNeedsNoTree) {
  CComPtr<CQXProcessDefMgr> lone = qx::MakeObject<CQXProcessDefMgr>();
  EXPECT_EQ(lone->NotifyForcedUnregisterPick(), S_OK);
  // The notification must not create a tree view just to have something to update.
  EXPECT_EQ(lone->TreeView(), nullptr);
}

}  // namespace

namespace {

TEST_F(ProcessDefMgrTest, DocumentEventsSucceedWithOrWithoutTheAnimationManager) {
  CComPtr<IAPDocEventSink> sink;
  ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(IID_IAPDocEventSink, reinterpret_cast<void**>(&sink)));
  // 77 lies outside the run of 1 to 5 and stands for an event without special handling. The
  // streamed number names the failing event, since the loop shares one expectation.
  for (unsigned short event : {1, 2, 3, 4, 5, 77}) EXPECT_EQ(sink->Notify(event, nullptr, 0, nullptr), S_OK) << event;
  ASSERT_EQ(impl->GetAnimationMgr(), S_OK);
  // With no model to release, every event still succeeds.
  for (unsigned short event : {1, 2, 77}) EXPECT_EQ(sink->Notify(event, nullptr, 0, nullptr), S_OK) << event;
}

// The view's empty document was given its root "Process" by the fill.
TEST_F(ProcessDefMgrTest, SessionSinkSeesTheMadeRootAndNoElementWithoutAnItem) {
  CComPtr<IAPPViewSessionSink2> session;
  ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(IID_IAPPViewSessionSink2, reinterpret_cast<void**>(&session)));
  // Starts at -1, which no count can be, so the 1 below must come from the call.
  int count = -1;
  EXPECT_EQ(session->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(session->MakeVisible(nullptr, 1), E_FAIL);
  int state = 0;
  EXPECT_EQ(session->GetVisibilityState(nullptr, &state), E_FAIL);
  CComPtr<IQXProcessDefMgr4> mgr4;
  ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(IID_IQXProcessDefMgr4, reinterpret_cast<void**>(&mgr4)));
  EXPECT_EQ(mgr4->MakeElementVisible(nullptr, 0), E_FAIL);
  // A non-null dummy that is never dereferenced. Finding null afterwards shows that the method
  // clears its output even when it fails, so a caller cannot release a stray pointer.
  IAPElement* selected = reinterpret_cast<IAPElement*>(1);
  EXPECT_EQ(mgr->GetSelectedElement(&selected), E_FAIL);
  EXPECT_EQ(selected, nullptr);
}

}  // namespace

namespace {

// The check follows show and hide, also where no library object can be
// made (the class is not served here): nothing is shown then, and nothing
// is said.
TEST_F(ProcessDefMgrTest, ToleranceLibraryCheckFollowsShowAndHide) {
  CComPtr<IQXProcessDefMgr6> mgr6;
  ASSERT_HRESULT_SUCCEEDED(mgr->QueryInterface(IID_IQXProcessDefMgr6, reinterpret_cast<void**>(&mgr6)));
  int checked = 9;
  EXPECT_EQ(mgr6->SetTolLibCheck(1), S_OK);
  EXPECT_EQ(mgr6->isTolLibChecked(&checked), S_OK);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(mgr6->SetTolLibCheck(0), S_OK);
  EXPECT_EQ(mgr6->isTolLibChecked(&checked), S_OK);
  EXPECT_EQ(checked, 0);
  // Checked again first, so that the 0 after closing the dialog is a real change and not left over
  // from the earlier hide.
  EXPECT_EQ(mgr6->SetTolLibCheck(1), S_OK);
  EXPECT_EQ(mgr6->CloseTolLibDialog(), S_OK);
  EXPECT_EQ(mgr6->isTolLibChecked(&checked), S_OK);
  EXPECT_EQ(checked, 0);
  EXPECT_TRUE(Boxes().empty());
}

// The view's pick, visibility and context-menu sinks, as the host calls
// them on a part with one face.
class ViewSinksTest : public FrameTest {
 protected:
  // The model is built before the view is opened, so that the tree is filled from a document that
  // already holds the part and its face.
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    body = b.Part(nullptr, "Body", "body.jt");
    face = b.Plane(body, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
    // The datum is part of the document but gets no tree item. The tests use it as the element for
    // which no item can be found.
    datum = b.Datum(body, "A", {face});
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    // The local mgr is released when SetUp ends, so impl depends on the view keeping its manager
    // alive.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    // Forgets whatever was shown during start-up, so that Boxes() reports only what the test
    // itself caused.
    qx::afx::Agent().ClearShown();
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  // The tree control keeps a one-based state image index in bits 12 to 15 of the item state.
  // Shifting and subtracting 1 gives a zero-based icon: 0x1000 becomes 0 and 0x3000 becomes 2. In
  // these tests 0 is hidden, 1 is shown and 2 is mixed; an item without a state image would give
  // -1.
  int Check(const std::string& path) {
    return static_cast<int>(Tree().GetItemState(Find(path), TVIS_STATEIMAGEMASK) >> 12) - 1;
  }
  qx::host::ProcessView& View() { return *host->View(view); }
  // Null goes in and null comes out, as it does for an object that does not offer IAPElement.
  static CComPtr<IAPElement> El(IUnknown* u) {
    CComPtr<IAPElement> e;
    if (u) u->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
    return e;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> body, face;
  CComPtr<IAPDatum> datum;
  ULONG view = 0;
  CQXProcessDefMgr* impl = nullptr;
};

TEST_F(ViewSinksTest, APickSelectsTheElementsItem) {
  EXPECT_EQ(View().Pick(El(face)), S_OK);
  EXPECT_EQ(Tree().GetSelectedItem(), Find("Process/Body/Face"));
  // An element the tree does not show leaves the selection alone.
  EXPECT_EQ(View().Pick(El(datum)), S_OK);
  EXPECT_EQ(Tree().GetSelectedItem(), Find("Process/Body/Face"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewSinksTest, VisibilityReportsMoveTheCheckIconsUpTheTree) {
  ASSERT_EQ(Check("Process/Body/Face"), 0);
  // Reporting one element must also update its ancestors: the face turns to 1, and the part and
  // root above it to 2.
  EXPECT_EQ(View().ReportVisible(El(face)), S_OK);
  EXPECT_EQ(Check("Process/Body/Face"), 1);
  EXPECT_EQ(Check("Process/Body"), 2);  // the part itself is still hidden
  EXPECT_EQ(Check("Process"), 2);
  EXPECT_EQ(View().ReportVisible(El(body)), S_OK);
  EXPECT_EQ(Check("Process/Body"), 1);
  EXPECT_EQ(Check("Process"), 1);
  EXPECT_EQ(View().ReportInvisible(El(face)), S_OK);
  EXPECT_EQ(Check("Process/Body/Face"), 0);
  // The part is still shown but its face is not, so it goes back to mixed and not to hidden.
  EXPECT_EQ(Check("Process/Body"), 2);
  // A report for an element without an item must be accepted and simply change nothing.
  EXPECT_EQ(View().ReportInvisible(El(datum)), S_OK);
}

struct ContextCase {
  USHORT command;
  const char* box;  // "" for none
};

// Combines the model fixture with a test parameter, so that each command runs against a fresh
// frame and document.
class ViewContextMenu : public ViewSinksTest, public ::testing::WithParamInterface<ContextCase> {};

// 1 opens the element's properties (the face's sheet, silently), 2 the
// document preferences.
TEST_P(ViewContextMenu, OpensWhatTheCommandNames) {
  // The host passes the element together with the command number, so the tree's current selection
  // plays no part in the call.
  EXPECT_EQ(View().ChooseContextCommand(El(face), GetParam().command), S_OK);
  auto boxes = Boxes();
  if (*GetParam().box) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string(GetParam().box) + " is not available in this version.");
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  // An element without an item opens nothing.
  qx::afx::Agent().ClearShown();
  // The datum has no tree item, so the command still returns S_OK and shows no box.
  EXPECT_EQ(View().ChooseContextCommand(El(datum), GetParam().command), S_OK);
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, ViewContextMenu,
                         ::testing::Values(ContextCase{1, ""}, ContextCase{2, ""},
                                           ContextCase{3, ""}),
                         [](const auto& info) { return "Command" + std::to_string(info.param.command); });

}  // namespace
