/*
 * Drives a process view of the host through its COM interface and checks the result on the host
 * object behind it, so that both the returned codes and the recorded state are covered.
 * Annotations, normals and settings go in through the interface pointer and are read back from the
 * view's records. Sinks travel the other way: they are registered through the interface, the host
 * object raises events, and the recorded strings show who heard what and in which order. Further
 * tests follow handles through the broker to the 3-D view, the frame and the documents, and arm
 * faults in the journal to see that a failed call leaves no trace.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fakes.h"
#include "hostimpl/host.h"

namespace {

using hosttest::MakeElement;
using hosttest::RecordingSinks;

// The members depend on each other in declaration order: the host makes the view, the handle finds
// it, and pv points into it. Reordering them would read members not yet initialised. GoogleTest
// builds a new fixture for each test, so no state passes between tests.
struct ViewTest : ::testing::Test {
  qx::host::Host host;
  ULONG handle = host.AddView();
  qx::host::ProcessView& view = *host.View(handle);
  IProcessViewManager8* pv = &view;
  CComPtr<IAPElement> e1 = MakeElement();
  CComPtr<IAPElement> e2 = MakeElement();
};

// Each row runs its calls on a new element, so the rows cannot disturb one another although they
// share one view. The result of every call is compared, then the state left at the end.
TEST_F(ViewTest, AnnotationFollowsTheCallsMadeOfIt) {
  enum Op { Create, Show, Hide, Highlight, Unhighlight, Delete, ScanPoint };
  struct Case {
    const char* what;
    std::vector<Op> ops;
    std::vector<HRESULT> results;
    bool created, shown, highlighted, scanPoint;
  };
  // A missing annotation is not treated alike by all calls: show, highlight and delete answer
  // S_FALSE, while hide answers E_FAIL. In the last row the scan point call itself brings the
  // annotation back after the delete, which is why the show that follows returns S_OK and created
  // ends true.
  const Case cases[] = {
      {"created hidden", {Create}, {S_OK}, true, false, false, false},
      {"created twice", {Create, Create}, {S_OK, S_FALSE}, true, false, false, false},
      {"shown", {Create, Show}, {S_OK, S_OK}, true, true, false, false},
      {"shown then hidden", {Create, Show, Hide}, {S_OK, S_OK, S_OK}, true, false, false, false},
      {"highlighted and back", {Create, Highlight, Unhighlight}, {S_OK, S_OK, S_OK}, true, false, false, false},
      {"highlighted stays while shown", {Create, Show, Highlight}, {S_OK, S_OK, S_OK}, true, true, true, false},
      {"nothing to show", {Show}, {S_FALSE}, false, false, false, false},
      {"nothing to hide or highlight", {Hide, Highlight}, {E_FAIL, S_FALSE}, false, false, false, false},
      {"nothing to delete", {Delete}, {S_FALSE}, false, false, false, false},
      {"deleted forgets shown and highlight", {Create, Show, Highlight, Delete}, {S_OK, S_OK, S_OK, S_OK}, false,
       false, false, false},
      {"created again after delete starts hidden", {Create, Show, Delete, Create}, {S_OK, S_OK, S_OK, S_OK}, true,
       false, false, false},
      {"scan point replaces a deleted annotation and can be shown",
       {Create, Delete, ScanPoint, Show},
       {S_OK, S_OK, S_OK, S_OK},
       true,
       true,
       false,
       true},
  };
  const double colour[7] = {0.1, 0.9, 0.2, 1, 0, 0, 2.5};
  for (const auto& c : cases) {
    CComPtr<IAPElement> e = MakeElement();
    std::vector<HRESULT> got;
    for (Op op : c.ops) {
      switch (op) {
        case Create: got.push_back(pv->CreatePDocElementAnn(e)); break;
        case Show: got.push_back(pv->ShowPDocElementAnn(e)); break;
        case Hide: got.push_back(pv->NoShowPDocElementAnn(e)); break;
        case Highlight: got.push_back(pv->HighlightPDocElementAnn(e, 1)); break;
        case Unhighlight: got.push_back(pv->HighlightPDocElementAnn(e, 0)); break;
        case Delete: got.push_back(pv->DeletePDocElementAnn(e)); break;
        case ScanPoint: got.push_back(pv->DisplayScanPoint(e, 1, 2.5, colour)); break;
      }
    }
    EXPECT_EQ(got, c.results) << c.what;
    qx::host::ElementDisplay d = view.Display(e);
    EXPECT_EQ(d.created, c.created) << c.what;
    EXPECT_EQ(d.shown, c.shown) << c.what;
    EXPECT_EQ(d.highlighted, c.highlighted) << c.what;
    EXPECT_EQ(d.scanPoint, c.scanPoint) << c.what;
    // Starts at -1, which is neither of the two valid answers, so a call that returned S_OK
    // without writing its output would be noticed.
    LONG created = -1;
    EXPECT_EQ(pv->IsCreatedPDocElementAnn(e, &created), S_OK);
    EXPECT_EQ(created, c.created ? 1 : 0) << c.what;
  }
}

// What a module shows or hides reaches the visibility sinks as the person's
// changes do, once per change of what the view shows.
TEST_F(ViewTest, ModuleShowsAndHidesReachTheVisibilitySinks) {
  enum Op { Create, Show, Hide, Highlight, Delete };
  struct Case {
    const char* what;
    std::vector<Op> ops;
    std::vector<std::string> heard;
  };
  const std::string visible = "NotifyVisible e0", invisible = "NotifyInvisible e0";
  // Repeating a state is silent: create, show, show gives one NotifyVisible, and hiding what is
  // already hidden gives none. Deleting a shown annotation sends no NotifyInvisible either, so the
  // last row hears two NotifyVisible in succession.
  const Case cases[] = {
      {"created only", {Create}, {}},
      {"shown", {Create, Show}, {visible}},
      {"shown twice", {Create, Show, Show}, {visible}},
      {"shown then hidden", {Create, Show, Hide}, {visible, invisible}},
      {"hidden while hidden", {Create, Hide}, {}},
      {"nothing to show", {Show}, {}},
      {"highlighted while shown", {Create, Show, Highlight}, {visible}},
      {"shown again after delete", {Create, Show, Delete, Create, Show}, {visible, visible}},
  };
  for (const auto& c : cases) {
    CComPtr<IAPElement> e = MakeElement();
    CComPtr<RecordingSinks> sink = qx::MakeObject<RecordingSinks>();
    // The sink names an element by its position in known, so the single element of a row is
    // reported as e0.
    sink->known = {e};
    ASSERT_EQ(pv->RegisterPViewVisibilitySink(sink), S_OK);
    for (Op op : c.ops) {
      switch (op) {
        case Create: pv->CreatePDocElementAnn(e); break;
        case Show: pv->ShowPDocElementAnn(e); break;
        case Hide: pv->NoShowPDocElementAnn(e); break;
        case Highlight: pv->HighlightPDocElementAnn(e, 1); break;
        case Delete: pv->DeletePDocElementAnn(e); break;
      }
    }
    EXPECT_EQ(sink->got, c.heard) << c.what;
    // The sink leaves before the next row registers its own, so no earlier sink stays behind in
    // the shared view.
    ASSERT_EQ(pv->UnregisterPViewVisibilitySink(sink), S_OK);
  }

  // A sink that fails takes nothing from the show it heard of.
  CComPtr<RecordingSinks> failing = qx::MakeObject<RecordingSinks>();
  failing->result = E_FAIL;
  ASSERT_EQ(pv->RegisterPViewVisibilitySink(failing), S_OK);
  ASSERT_EQ(pv->CreatePDocElementAnn(e1), S_OK);
  EXPECT_EQ(pv->ShowPDocElementAnn(e1), S_OK);
  EXPECT_TRUE(view.Display(e1).shown);
  EXPECT_EQ(pv->NoShowPDocElementAnn(e1), S_OK);
  EXPECT_FALSE(view.Display(e1).shown);
  // One entry for the show and one for the hide: the sink is still told of the second change after
  // failing on the first.
  EXPECT_EQ(failing->got.size(), 2u);
}

// The marks are split over two elements, scan point and disc points on e1, normal and datum on e2,
// so a mark recorded on the wrong element shows up.
TEST_F(ViewTest, ScanPointsNormalsDatumsAndGridPointsAreRecordedPerElement) {
  const double colour[3] = {0.0, 1.0, 0.5};
  ASSERT_EQ(pv->DisplayScanPoint(e1, 1, 3.5, colour), S_OK);
  const float origin[3] = {1, 2, 3}, direction[3] = {0, 0, 1}, other[3] = {1, 0, 0};
  ASSERT_EQ(pv->ShowNormal(e2, origin, direction, 2.0f), S_OK);
  ASSERT_EQ(pv->ShowNormal(e2, origin, other, 4.0f), S_OK) << "a second normal replaces the first";
  ASSERT_EQ(pv->CreateAnnForDatumFeat(e2), S_OK);
  ASSERT_EQ(pv->ShowDiscPoints(e1), S_OK);

  qx::host::ElementDisplay d1 = view.Display(e1), d2 = view.Display(e2);
  EXPECT_TRUE(d1.scanPoint);
  EXPECT_EQ(d1.shape, 1);
  EXPECT_EQ(d1.size, 3.5);
  EXPECT_EQ(d1.colour, (std::array<double, 3>{0.0, 1.0, 0.5}));
  EXPECT_TRUE(d1.discPoints);
  EXPECT_FALSE(d1.normal);
  EXPECT_TRUE(d2.normal);
  EXPECT_EQ(d2.normalOrigin, (std::array<float, 3>{1, 2, 3}));
  // The direction and the length come from the second ShowNormal, {1, 0, 0} and 4, and nothing of
  // the first call's {0, 0, 1} and 2 remains.
  EXPECT_EQ(d2.normalDirection, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(d2.normalLength, 4.0f);
  EXPECT_TRUE(d2.datumAnnotation);

  EXPECT_EQ(pv->RemoveNormal(e2), S_OK);
  // The first removal took the normal away, so the second finds nothing and says so with S_FALSE,
  // not with an error.
  EXPECT_EQ(pv->RemoveNormal(e2), S_FALSE);
  EXPECT_EQ(pv->DeleteAnnForDatumFeat(e2), S_OK);
  EXPECT_EQ(pv->RemoveDiscPoints(e1), S_OK);
  EXPECT_FALSE(view.Display(e2).normal);
  EXPECT_FALSE(view.Display(e2).datumAnnotation);
  EXPECT_FALSE(view.Display(e1).discPoints);

  const int prefs[] = {1, 3, 22};
  // The first argument is the number of entries in the array. The view keeps them in the order
  // given.
  EXPECT_EQ(pv->SetProcessAnnotationPrefs(3, prefs), S_OK);
  EXPECT_EQ(pv->RemoveAllMeasIcons(5), S_OK);
  EXPECT_EQ(view.AnnotationPrefs(), (std::vector<int>{1, 3, 22}));
  EXPECT_EQ(view.RemovedMeasIconKinds(), (std::vector<int>{5}));
}

TEST_F(ViewTest, RegisteredSinksHearTheViewAndUnregisteredOnesDoNot) {
  CComPtr<RecordingSinks> tree = qx::MakeObject<RecordingSinks>();
  CComPtr<RecordingSinks> other = qx::MakeObject<RecordingSinks>();
  // Both sinks know the elements in the same order, so e1 is reported as "e0" and e2 as "e1" in
  // the strings below.
  for (RecordingSinks* s : {tree.p, other.p}) s->known = {e1, e2};
  ASSERT_EQ(pv->RegisterPViewPickSink(tree), S_OK);
  ASSERT_EQ(pv->RegisterPViewPickSink(tree), S_FALSE) << "kept once";
  ASSERT_EQ(pv->RegisterPViewVisibilitySink(tree), S_OK);
  ASSERT_EQ(pv->RegisterPViewSessionSink(static_cast<IAPPViewSessionSink2*>(tree.p)), S_OK);
  ASSERT_EQ(pv->RegisterPViewContextMenuSink(tree), S_OK);
  ASSERT_EQ(pv->RegisterPViewPickSink(other), S_OK);

  EXPECT_EQ(view.Pick(e1), S_OK);
  EXPECT_EQ(view.ReportVisible(e2), S_OK);
  EXPECT_EQ(view.ReportInvisible(e1), S_OK);
  EXPECT_EQ(view.ChooseContextCommand(e2, 33100), S_OK);
  EXPECT_EQ(view.AskMakeVisible(e1, 1), S_OK);
  EXPECT_EQ(view.AskMakeInvisible(e2, 0), S_OK);
  // Both start at 0, so the expected 7 and 2 can only be there if the calls wrote them.
  int count = 0, state = 0;
  EXPECT_EQ(view.AskCount(&count), S_OK);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(view.AskVisibilityState(e1, &state), S_OK);
  EXPECT_EQ(state, 2);
  // Although tree was offered twice as a pick sink, it hears the pick once. The other sink was
  // registered for picks alone and hears none of the remaining events.
  EXPECT_EQ(tree->got, (std::vector<std::string>{"NotifyPick e0", "NotifyVisible e1", "NotifyInvisible e0",
                                                 "NotifyCM e1 33100", "MakeVisible e0 1", "MakeInvisble e1 0",
                                                 "GetCount", "GetVisibilityState e0"}));
  EXPECT_EQ(other->got, (std::vector<std::string>{"NotifyPick e0"}));

  ASSERT_EQ(pv->UnregisterPViewPickSink(tree), S_OK);
  ASSERT_EQ(pv->UnregisterPViewPickSink(tree), S_FALSE);
  ASSERT_EQ(pv->UnregisterPViewVisibilitySink(tree), S_OK);
  ASSERT_EQ(pv->UnregisterPViewSessionSink(static_cast<IAPPViewSessionSink2*>(tree.p)), S_OK);
  ASSERT_EQ(pv->UnregisterPViewContextMenuSink(tree), S_OK);
  // Emptied after the unregistrations, so that anything found in it further down must have been
  // sent to a sink that had already left.
  tree->got.clear();
  view.Pick(e2);
  // Having nobody to tell is harmless and gives S_FALSE, but a question without a sink has no
  // answer and gives E_FAIL.
  EXPECT_EQ(view.ReportVisible(e2), S_FALSE) << "no sink to tell";
  EXPECT_EQ(view.AskCount(&count), E_FAIL) << "no sink to ask";
  EXPECT_TRUE(tree->got.empty());
  EXPECT_EQ(other->got.back(), "NotifyPick e1");

  // A forced unregistration tells the pick sinks and drops them.
  EXPECT_EQ(view.ForceUnregisterPick(), S_OK);
  EXPECT_EQ(other->got.back(), "NotifyForcedUnregisterPick");
  EXPECT_TRUE(view.PickSinks().empty());
}

// The failing sink is registered first, so a walk in that order that stopped at the first error
// would leave the other one empty. Here the error reaches the caller, unlike in
// ShowPDocElementAnn, which returns S_OK whatever its sinks answer.
TEST_F(ViewTest, SinkFailureIsPassedBackAndEverySinkIsStillCalled) {
  CComPtr<RecordingSinks> failing = qx::MakeObject<RecordingSinks>();
  CComPtr<RecordingSinks> fine = qx::MakeObject<RecordingSinks>();
  failing->result = E_FAIL;
  pv->RegisterPViewVisibilitySink(failing);
  pv->RegisterPViewVisibilitySink(fine);
  EXPECT_EQ(view.ReportVisible(e1), E_FAIL);
  EXPECT_EQ(fine->got.size(), 1u);
}

// A sink that unregisters itself from its own callback, as a closing tree may.
class LeavingSink final : public qx::ComObject<IAPPViewPickSink> {
  QX_BEGIN_INTERFACE_MAP(LeavingSink)
  QX_INTERFACE_ENTRY(IAPPViewPickSink)
  QX_END_INTERFACE_MAP()

 public:
  explicit LeavingSink(IProcessViewManager* v) : view(v) {}
  HRESULT NotifyPick(IAPElement*) override {
    ++picks;
    // This may give up the last reference that the view's list holds, so the count is raised
    // beforehand and no member is touched afterwards.
    return view->UnregisterPViewPickSink(this);
  }
  HRESULT NotifyForcedUnregisterPick() override { return S_OK; }
  // A plain pointer that holds no reference. The view keeps its sinks alive, and a counted pointer
  // back would form a cycle. The view must therefore outlive the sink.
  IProcessViewManager* view;
  int picks = 0;
};

TEST_F(ViewTest, SinkMayUnregisterDuringItsCallback) {
  CComPtr<LeavingSink> a = qx::MakeObject<LeavingSink>(pv);
  CComPtr<LeavingSink> b = qx::MakeObject<LeavingSink>(pv);
  pv->RegisterPViewPickSink(a);
  pv->RegisterPViewPickSink(b);
  IAPPViewPickSink* raw = a;
  a.Release();  // the view holds the last reference
  // Both sinks leave while the view is still going through them. The view has to keep a alive
  // until its callback returns, and must not skip b when the list shrinks under it. The test keeps
  // its own reference to b so that the pick count can be read afterwards.
  EXPECT_EQ(view.Pick(e1), S_OK);
  EXPECT_EQ(b->picks, 1);
  EXPECT_TRUE(view.PickSinks().empty());
  (void)raw;
}

TEST_F(ViewTest, ViewAnswersTheVersionsUpToItsLevel) {
  // A view of level 1 answers the first interface version and refuses the later ones, while the
  // fixture's view, made with the default options, answers version 8 as well.
  ULONG old = host.AddView(qx::host::ViewOptions{1});
  struct Case {
    IID iid;
    bool answered;
  };
  const Case cases[] = {{IID_IProcessViewManager, true},   {IID_IProcessViewManager2, false},
                        {IID_IProcessViewManager6, false}, {IID_IProcessViewManager8, false}};
  for (const auto& c : cases) {
    // One pointer type serves for all versions, because every COM interface begins with the
    // methods of IUnknown and can be released through it.
    CComPtr<IUnknown> p;
    HRESULT hr = host.Broker().GetInterface(old, c.iid, reinterpret_cast<void**>(&p));
    EXPECT_EQ(SUCCEEDED(hr), c.answered) << qx::FormatGuid(c.iid);
  }
  CComPtr<IProcessViewManager> v1;
  CComPtr<IProcessViewManager8> v8;
  ASSERT_EQ(host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&v1)), S_OK);
  ASSERT_EQ(host.Broker().GetInterface(handle, IID_IProcessViewManager8, reinterpret_cast<void**>(&v8)), S_OK);
  // Equal addresses show that the old and the new version are one object reached through one chain
  // of interfaces, not two separate answers.
  EXPECT_EQ(v1.p, static_cast<IProcessViewManager*>(v8.p));
}

TEST_F(ViewTest, ViewLeadsToItsBrokerAnd3DViewAndScene) {
  CComPtr<IJWObjectBroker> broker;
  ASSERT_EQ(pv->GetJWObjectBroker(&broker), S_OK);
  EXPECT_TRUE(qx::SameObject(broker, &host.Broker()));
  ULONG h3d = 0;
  ASSERT_EQ(pv->Get3DViewHandle(&h3d), S_OK);
  EXPECT_EQ(h3d, host.View3DHandleOf(handle));

  // The extent is set on the host's own object and read through the scene the broker finds by
  // handle, which proves that both lead to the same 3-D view.
  host.View3DOf(handle)->SetExtent({-1, -2, -3, 2, 2, 1});
  CComPtr<IJW3DScene> scene;
  ASSERT_EQ(broker->GetInterface(h3d, IID_IJW3DScene, reinterpret_cast<void**>(&scene)), S_OK);
  float extent[6] = {};
  ASSERT_EQ(scene->GetExtent(extent), S_OK);
  EXPECT_EQ(std::vector<float>(extent, extent + 6), (std::vector<float>{-1, -2, -3, 2, 2, 1}));

  CComPtr<IJW3DView> view3d;
  ASSERT_EQ(broker->GetInterface(h3d, IID_IJW3DView, reinterpret_cast<void**>(&view3d)), S_OK);
  CComPtr<IJW3DViewSettings> s1, s2;
  ASSERT_EQ(view3d->GetSettings(&s1), S_OK);
  ASSERT_EQ(view3d->GetSettings(&s2), S_OK);
  // The settings object is shared between callers, so a change made through one pointer is seen
  // through the other.
  EXPECT_EQ(s1.p, s2.p);
}

// The 3-D view's window names its process view; the frame titles only the
// windows of open process views.
TEST_F(ViewTest, ThreeDWindowNamesItsViewAndTheFrameTitlesIt) {
  CComPtr<IJWSecondaryWindow> window;
  ASSERT_EQ(host.Broker().GetInterface(host.View3DHandleOf(handle), IID_IJWSecondaryWindow,
                                       reinterpret_cast<void**>(&window)),
            S_OK);
  ULONG named = 0;
  ASSERT_EQ(window->GetViewHandle(&named), S_OK);
  EXPECT_EQ(named, handle);
  CComPtr<IJWFrameBroker> frame;
  ASSERT_EQ(host.Broker().GetInterface(host.FrameHandle(), IID_IJWFrameBroker, reinterpret_cast<void**>(&frame)),
            S_OK);
  EXPECT_EQ(frame->SetTitle(named, u"/tmp/a.pdo"), S_OK);
  EXPECT_EQ(frame->SetTitle(named, u"/tmp/b.pdo"), S_OK);
  EXPECT_EQ(host.Frame().TitleOf(handle), u"/tmp/b.pdo");
  EXPECT_EQ(frame->SetTitle(host.View3DHandleOf(handle), u"x"), E_INVALIDARG);
  EXPECT_EQ(frame->SetTitle(0, u"x"), E_INVALIDARG);
  EXPECT_EQ(frame->SetTitle(named, nullptr), E_POINTER);
  // Both accepted titles are counted although they went to the same view, so this is a record of
  // calls and not one entry per view. The three refused calls added nothing.
  EXPECT_EQ(host.Frame().Titles().size(), 2u);
}

TEST_F(ViewTest, AnnotationSettingsAreKeptAsLastHanded) {
  CComPtr<IProcessViewManager7> pv7;
  ASSERT_EQ(pv->QueryInterface(IID_IProcessViewManager7, reinterpret_cast<void**>(&pv7)), S_OK);
  EXPECT_FALSE(view.LeaderLine().has_value());
  EXPECT_FALSE(view.MeasurementDescription().has_value());
  // Zero is handed in on purpose: the view must tell a setting of 0 from one that was never made,
  // which the empty optionals above stand for.
  EXPECT_EQ(pv7->SetAnnotationLeaderLine(0), S_OK);
  EXPECT_EQ(pv7->SetShowMeasurementDescription(1), S_OK);
  EXPECT_EQ(view.LeaderLine(), 0);
  EXPECT_EQ(view.MeasurementDescription(), 1);
}

TEST_F(ViewTest, FileSearchPathKeepsItsLimit) {
  IJW3DViewSettings* settings = &host.View3DOf(handle)->Settings();
  struct Case {
    const char* what;
    std::size_t length;
    HRESULT expected;
  };
  const Case cases[] = {
      {"empty", 0, S_OK},
      {"exactly the limit", JW_MAX_FILE_SEARCH_PATH, S_OK},
      {"one over the limit", JW_MAX_FILE_SEARCH_PATH + 1, E_INVALIDARG},
  };
  for (const auto& c : cases) {
    settings->SetFileSearchPath("A/*");
    std::string path(c.length, 'x');
    // Calling back() on an empty string is undefined, so the empty row skips this step.
    if (c.length) path.back() = '*';
    EXPECT_EQ(settings->SetFileSearchPath(path.c_str()), c.expected) << c.what;
    std::string expected = SUCCEEDED(c.expected) ? path : "A/*";
    // The buffer has one place more than the size passed to the call, for the terminating null.
    // The limit therefore counts characters without it.
    std::vector<char> buffer(JW_MAX_FILE_SEARCH_PATH + 1, '#');
    ASSERT_EQ(settings->GetFileSearchPath(JW_MAX_FILE_SEARCH_PATH, buffer.data()), S_OK) << c.what;
    EXPECT_EQ(std::string(buffer.data()), expected) << c.what;
  }

  // A buffer too small for the path gets nothing rather than a cut path.
  settings->SetFileSearchPath("C:/parts/*D:/jt/*");
  char small[8];
  std::memset(small, '#', sizeof small);
  // The stored path has 17 characters and the call allows 7. The first byte must become null,
  // otherwise the caller would read the '#' filling as a path.
  EXPECT_EQ(settings->GetFileSearchPath(7, small), E_INVALIDARG);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(settings->SetFileSearchPath(nullptr), E_POINTER);
  EXPECT_EQ(host.View3DOf(handle)->Settings().FileSearchPath(), "C:/parts/*D:/jt/*");
}

TEST_F(ViewTest, InjectedFailuresChangeNothingAndClearOutputs) {
  auto& journal = host.GetJournal();
  journal.Enable(true);
  // The 1 arms the first call of that name: the first create fails and the second succeeds. The
  // journal uses the name of the base interface even though the call is made through version 8.
  journal.InjectFault("IProcessViewManager::CreatePDocElementAnn", 1, E_OUTOFMEMORY);
  journal.InjectFault("IProcessViewManager::GetProcessDoc", 1, E_FAIL);
  journal.InjectFault("IProcessViewManager::RegisterPViewPickSink", 1, E_FAIL);

  EXPECT_EQ(pv->CreatePDocElementAnn(e1), E_OUTOFMEMORY);
  // The injected failure must strike before the view records anything, or the element would count
  // as created here.
  EXPECT_FALSE(view.Display(e1).created);
  EXPECT_EQ(pv->CreatePDocElementAnn(e1), S_OK) << "only the armed call fails";

  // A made-up address that is never dereferenced. It only serves to show that the failing call
  // overwrites the output with null.
  IProcessDocManager* docs = reinterpret_cast<IProcessDocManager*>(0x1);
  EXPECT_EQ(pv->GetProcessDoc(&docs), E_FAIL);
  EXPECT_EQ(docs, nullptr);

  CComPtr<RecordingSinks> sinks = qx::MakeObject<RecordingSinks>();
  EXPECT_EQ(pv->RegisterPViewPickSink(sinks), E_FAIL);
  EXPECT_TRUE(view.PickSinks().empty());

  auto calls = journal.Calls();
  // Stops the test before front() is called on a list that might be empty, which would be
  // undefined.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().name, "IProcessViewManager::CreatePDocElementAnn");
  EXPECT_EQ(calls.front().injected, E_OUTOFMEMORY);
}

TEST_F(ViewTest, DocumentManagerHandsOutTheViewsDocuments) {
  qx::procmodel::Builder process, library("Library");
  // The first document becomes the view's process document and the second its tolerance library,
  // as the two comparisons at the end confirm.
  ULONG opened = host.OpenView(process.document(), library.document());
  CComPtr<IProcessViewManager> v;
  ASSERT_EQ(host.Broker().GetInterface(opened, IID_IProcessViewManager, reinterpret_cast<void**>(&v)), S_OK);
  CComPtr<IProcessDocManager> docs, again;
  ASSERT_EQ(v->GetProcessDoc(&docs), S_OK);
  ASSERT_EQ(v->GetProcessDoc(&again), S_OK);
  EXPECT_EQ(docs.p, again.p);
  CComPtr<IAPDocument> doc, lib;
  ASSERT_EQ(docs->GetAPDocInterface(&doc), S_OK);
  EXPECT_EQ(doc.p, process.document());
  // CComQIPtr asks the object for the interface while it is constructed and stays empty if the
  // answer is no, hence the check before its use.
  CComQIPtr<IProcessDocManager2> docs2(static_cast<IUnknown*>(docs.p));
  ASSERT_TRUE(docs2);
  ASSERT_EQ(docs2->GetToleranceLibraryDocument(&lib), S_OK);
  EXPECT_EQ(lib.p, library.document());
}

TEST_F(ViewTest, DocumentManagerWithoutDocumentsAnswersNone) {
  CComPtr<IProcessDocManager> docs;
  // The fixture's view was added without documents. It still hands out a manager, and only the
  // questions put to that manager fail.
  ASSERT_EQ(pv->GetProcessDoc(&docs), S_OK);
  CComQIPtr<IProcessDocManager2> docs2(static_cast<IUnknown*>(docs.p));
  ASSERT_TRUE(docs2);
  IAPDocument* doc = reinterpret_cast<IAPDocument*>(0x1);
  EXPECT_EQ(docs->GetAPDocInterface(&doc), E_FAIL);
  EXPECT_EQ(doc, nullptr);
  // The previous call has cleared the pointer, so it is set to a non-null value again. Otherwise
  // the last check would pass without the second call writing anything.
  doc = reinterpret_cast<IAPDocument*>(0x1);
  EXPECT_EQ(docs2->GetToleranceLibraryDocument(&doc), E_FAIL);
  EXPECT_EQ(doc, nullptr);
}

}  // namespace
