// The feature sheets from construction to self-deletion: what each sheet
// puts into its pages before any window exists, the button row it keeps and
// moves, OK's name checks, and Cancel storing nothing.
#include "feature_sheet_fixture.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "tolerance/CFcfModel.h"

namespace {

using qx::sheets::IDC_GEOM_NAME;

// Tab captions in page order, joined as Tabs() returns them. The position gives the zero-based
// index that ClickTab takes: 1 is Size, 2 the frame page, 4 Notes.
constexpr const char* kSix = "Geometry|Size|Feature Control Frame|Distributions|Notes|Preferences";
// The short set for pattern members and subfeatures. Indices shift with it: here 1 is Notes, not
// Size.
constexpr const char* kThree = "Geometry|Notes|Preferences";

TEST_F(FeatureSheetTest, EachSheetHasItsTitleAndPagesAndPatternMembersAndSubfeaturesHaveNoFrames) {
  CComPtr<IAPNode> holes = b.Pattern(part, "Holes", 2);
  CComPtr<IAPNode> member = b.Hole(holes, "Member", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> pins = b.Pattern(part, "Pins", 1);
  CComPtr<IAPNode> pinMember = b.Pin(pins, "Pin M", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> slot = b.Slot(part, "Slot 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3);
  CComPtr<IAPNode> tab = b.Tab(part, "Tab 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3);
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPNode> point = b.Point(part, "Point 1", {0, 0, 0}, {0, 0, 1});
  // A point whose parent is a plane. The parent alone makes the difference: the same kind of point
  // directly under the part gets six pages, this one three.
  CComPtr<IAPNode> sub = b.Point(plane, "Point 2", {0, 0, 0}, {0, 0, 1});
  struct Case {
    const char* what;
    // A deferred call, so that a sheet is opened when its turn in the loop comes and is destroyed
    // before the next one opens. The second argument of Open goes with the others: 0 with an
    // existing feature, 1 with no feature but a parent, 2 with neither, which gives the "Default"
    // titles.
    std::function<CFeatSheet*()> open;
    const char* title;
    const char* tabs;
  };
  const Case cases[] = {
      {"hole", [&] { return Open<CFeatHoleDialog>(hole, 0, part); }, "Hole Feature Properties", kSix},
      {"hole member", [&] { return Open<CFeatHoleDialog>(member, 0, holes); }, "Hole Feature Properties", kThree},
      {"pin", [&] { return Open<CFeatPinDialog>(pin, 0, part); }, "Pin Feature Properties", kSix},
      {"pin member", [&] { return Open<CFeatPinDialog>(pinMember, 0, pins); }, "Pin Feature Properties", kThree},
      {"slot", [&] { return Open<CFeatSlotDialog>(slot, 0, part); }, "Slot Feature Properties", kSix},
      {"tab", [&] { return Open<CFeatTabDialog>(tab, 0, part); }, "Tab Feature Properties", kSix},
      {"plane", [&] { return Open<CFeatPlaneDialog>(plane, 0, part); }, "Plane Feature Properties", kSix},
      {"point", [&] { return Open<CFeatPointDialog>(point, 0, part); }, "Point Feature Properties", kSix},
      {"subfeature", [&] { return Open<CFeatPointDialog>(sub, 0, plane); }, "Point Feature Properties", kThree},
      {"surface", [&] { return Open<CFeatGSDialog>(nullptr, 1, part); }, "Properties of General Surface Feature",
       kSix},
      {"default hole", [&] { return Open<CFeatHoleDialog>(nullptr, 2, nullptr); }, "Default Hole Feature Properties",
       kSix},
      {"default surface", [&] { return Open<CFeatGSDialog>(nullptr, 2, nullptr); },
       "Default General Surface Feature Properties", kSix},
  };
  for (const Case& c : cases) {
    CFeatSheet* sheet = c.open();
    ASSERT_TRUE(sheet) << c.what;
    EXPECT_EQ(c.title, Title(sheet)) << c.what;
    EXPECT_EQ(c.tabs, Tabs(sheet)) << c.what;
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address. The result then drives the model and "Clear All" checks, so a new row in the
    // table needs no flag of its own.
    const bool frames = std::string(c.tabs) == kSix;
    EXPECT_EQ(frames, sheet->GetFcfModel() != nullptr) << c.what;
    // No "Clear All" without the frame page; Apply is always hidden.
    EXPECT_EQ(frames, sheet->m_btnClearAll.m_hWnd != nullptr) << c.what;
    EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowVisible()) << c.what;
    EXPECT_TRUE(Registered(sheet->m_hWnd)) << c.what;
    // An opened sheet deletes itself with its window, so the pointer is dead after this call and
    // must not be deleted as well.
    sheet->DestroyWindow();
  }
}

TEST_F(FeatureSheetTest, ConstructionFillsThePagesFromTheFeature) {
  CComQIPtr<IAPFeature3> f(hole);
  ASSERT_HRESULT_SUCCEEDED(f->SetFeatureColor(0.5, 1.0, 0.2));
  ASSERT_HRESULT_SUCCEEDED(f->SetDataSource(3));
  ASSERT_HRESULT_SUCCEEDED(f->SetSigmaRange(6));
  // Equal deviations of -0.1 and +0.1 are chosen to reach size kind 0, where the page shows the
  // single value 0.1 as upper and leaves lower at 0.0 instead of -0.1.
  b.SizeTolerance(hole, "Size", -0.1, 0.1, 1);
  auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
  EXPECT_EQ("Hole 1", sheet->m_GeomPage.m_strName.str());
  EXPECT_EQ(1.0, sheet->m_GeomPage.m_dX);
  EXPECT_EQ(5.0, sheet->m_GeomPage.m_dDiameter);
  // Colour parts are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 1.0 gives
  // 255, 0.2 gives 51.
  EXPECT_EQ(RGB(127, 255, 51), sheet->m_PrefPage.m_crColor);
  EXPECT_EQ(1, sheet->m_PrefPage.m_bOverridePreferences);
  // The radio choice is not the stored number: source 3 shows as choice 2 here, and source 4 as
  // choice 1 in the test of the failing library lookup.
  EXPECT_EQ(2, sheet->m_PrefPage.m_nSourceChoice);
  // The list index is the stored range less 3 in both cases tested: 6 gives 3 here, 5 gives 2
  // below.
  EXPECT_EQ(3, sheet->m_PrefPage.m_nSigmaIndex);
  EXPECT_EQ(1, sheet->m_SizePage.m_bApplySize);
  EXPECT_EQ(0, sheet->m_SizePage.m_nSizeKind);
  EXPECT_EQ(0.0, sheet->m_SizePage.m_dLower);
  EXPECT_EQ(0.1, sheet->m_SizePage.m_dUpper);
  EXPECT_EQ(1, sheet->m_GeomPage.m_nLibraryChoice);
  // Unset distributions leave their radio groups without a choice.
  EXPECT_EQ(-1, sheet->m_DistPage.m_nSizeDist);
}

TEST_F(FeatureSheetTest, EachSheetCopiesItsGeometryNameAndColourChoice) {
  // The coordinates 1 to 9 differ across the three features, so a page that mixed up two axes or
  // took another feature's position would fail.
  CComPtr<IAPNode> slot = b.Slot(part, "Slot 1", {1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3);
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {4, 5, 6}, {0, 1, 0}, 10, 5);
  CComPtr<IAPNode> point = b.Point(part, "Point 1", {7, 8, 9}, {1, 0, 0});
  CComQIPtr<IAPFeature3>(slot)->SetFeatureColor(1.0, 0.0, 0.0);
  auto s = Make<CFeatSlotDialog>(slot, 0, part);
  EXPECT_EQ("Slot 1", s->m_GeomPage.m_strName.str());
  EXPECT_EQ(1.0, s->m_GeomPage.m_dX);
  // m_dLi is the x part of the slot's first direction (1, 0, 0), m_dK the z part of its second (0,
  // 0, 1). A swap of the two vectors would give 0 in both.
  EXPECT_EQ(1.0, s->m_GeomPage.m_dLi);
  EXPECT_EQ(1.0, s->m_GeomPage.m_dK);
  EXPECT_EQ(RGB(255, 0, 0), s->m_PrefPage.m_crColor);
  EXPECT_EQ(1, s->m_PrefPage.m_nColorChoice);
  auto p = Make<CFeatPlaneDialog>(plane, 0, part);
  EXPECT_EQ(6.0, p->m_GeomPage.m_dZ);
  EXPECT_EQ(1.0, p->m_GeomPage.m_dJ);
  EXPECT_EQ(10.0, p->m_GeomPage.m_dLength);
  EXPECT_EQ(5.0, p->m_GeomPage.m_dWidth);
  auto q = Make<CFeatPointDialog>(point, 0, part);
  EXPECT_EQ(8.0, q->m_GeomPage.m_dY);
  EXPECT_EQ(1.0, q->m_GeomPage.m_dI);
  auto g = Make<CFeatGSDialog>(nullptr, 2, nullptr);
  EXPECT_EQ(1, g->m_PrefPage.m_bHideVariation);
  EXPECT_EQ(1, g->m_PrefPage.m_bSaveAsDefault);
}

TEST_F(FeatureSheetTest, DataSourceAndSigmaReachThePageWhenTheLibraryLookupFails) {
  // The sheet's library lookup fails: OK must still not write defaults over
  // the feature's own source and range.
  CComQIPtr<IAPFeature3> f(hole);
  f->SetDataSource(4);
  f->SetSigmaRange(5);
  auto& journal = host->GetJournal();
  journal.Enable(true);
  journal.Clear();
  // A dry run: the temporary sheet is gone at the end of the statement, and the journal keeps the
  // lookups that one construction makes.
  Make<CFeatHoleDialog>(hole, 0, part);
  const auto lookups = journal.Names("IProcessDocManager2::GetToleranceLibraryDocument").size();
  // Without a lookup the fault below would hit nothing and the test would prove nothing.
  ASSERT_GE(lookups, 1u);
  // The count from the dry run serves as the ordinal of the call to fail, so the fault hits the
  // last lookup of the second, identical construction. If the constructor starts to look up more
  // or less often, the number follows by itself.
  journal.InjectFault("IProcessDocManager2::GetToleranceLibraryDocument", static_cast<int>(lookups), E_FAIL);
  auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
  // Shows that the fault took effect; the checks after it mean something only without a library
  // document.
  EXPECT_FALSE(sheet->m_pTolLibDoc);
  EXPECT_EQ(1, sheet->m_PrefPage.m_nSourceChoice);
  EXPECT_EQ(2, sheet->m_PrefPage.m_nSigmaIndex);
  // The sheet also keeps the raw source number, 4, beside the choice 1 that the page shows.
  EXPECT_EQ(4, sheet->m_nDataSource);
}

TEST_F(FeatureSheetTest, APointsMeasuredDataFlagsFollowItsParent) {
  CComPtr<IAPNode> slot = b.Slot(part, "Slot 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3);
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  struct Case {
    const char* what;
    // Borrowed pointers: the CComPtr variables of the test and fixture hold the references and
    // outlive the table.
    IAPNode* parent;
    BOOL allowed, sizeTab, axial;
  };
  const Case cases[] = {
      {"part", part, 1, 0, 0}, {"hole", hole, 1, 1, 1}, {"slot", slot, 1, 1, 0}, {"plane", plane, 1, 0, 0}};
  for (const Case& c : cases) {
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, c.parent);
    EXPECT_EQ(c.allowed, sheet->m_GeomPage.m_bMeasuredDataAllowed) << c.what;
    EXPECT_EQ(c.sizeTab, sheet->m_GeomPage.m_bSizeTabAllowed) << c.what;
    EXPECT_EQ(c.axial, sheet->m_GeomPage.m_bAxialParent) << c.what;
    // The part is the one parent in the table that leaves this flag at 0; under a hole, slot or
    // plane the point is a subfeature.
    EXPECT_EQ(c.parent == part ? 0 : 1, sheet->m_PrefPage.m_bHideVariation2) << c.what;
  }
}

TEST_F(FeatureSheetTest, OpeningAPlaneOrPointLeavesTheNormalsShown) {
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPNode> point = b.Point(plane, "Point A", {0, 0, 0}, {0, 0, 1});
  host->GetJournal().Enable(true);
  // Drops what was recorded so far, so that the loop below judges just the calls made by the two
  // constructions.
  host->GetJournal().Clear();
  auto sheet = Make<CFeatPlaneDialog>(plane, 0, part);
  auto pointSheet = Make<CFeatPointDialog>(point, 0, plane);
  for (const auto& call : host->GetJournal().Calls()) EXPECT_NE(call.name, "IProcessViewManager3::RemoveNormal");
  EXPECT_EQ(kSix, Tabs(sheet.get()));
  EXPECT_EQ("Plane 1", sheet->m_GeomPage.m_strName.str());
}

// Layout: rectangles in the sheet's client coordinates.
RECT ClientRect(CWnd* sheet, CWnd* child) {
  RECT r;
  child->GetWindowRect(&r);
  sheet->ScreenToClient(&r);
  return r;
}
// Turns a screen rectangle kept in m_layout into client coordinates of the sheet as it stands now.
// The rectangle is first shifted by as much as the sheet has travelled: if the sheet was recorded
// at left 100 and is now at 140, it moves 40 to the right. Without that shift, ScreenToClient
// would put the result 40 too far left.
RECT InitialClient(CFeatSheet* sheet, RECT screen) {
  RECT r = screen;
  RECT now;
  sheet->GetWindowRect(&now);
  // The initial rectangles were taken at the sheet's first position.
  const int x = now.left - sheet->m_layout.sheet.left, y = now.top - sheet->m_layout.sheet.top;
  r.left += x;
  r.right += x;
  r.top += y;
  r.bottom += y;
  sheet->ScreenToClient(&r);
  return r;
}
SIZE WindowSize(CWnd* w) {
  RECT r;
  w->GetWindowRect(&r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST_F(FeatureSheetTest, ButtonsMoveWithTheSheetByPageAndKind) {
  CComPtr<IAPNode> point = b.Point(part, "Point 1", {0, 0, 0}, {0, 0, 1});
  struct Case {
    const char* what;
    std::function<CFeatSheet*()> open;
    // Height change against the recorded initial size on pages other than the frame page; it
    // depends on the feature kind, while the width change there is -310 for both.
    int dy;
  };
  const Case cases[] = {{"hole", [&] { return Open<CFeatHoleDialog>(hole, 0, part); }, -35},
                        {"point", [&] { return Open<CFeatPointDialog>(point, 0, part); }, -5}};
  for (const Case& c : cases) {
    CFeatSheet* sheet = c.open();
    ASSERT_TRUE(sheet) << c.what;
    const SIZE init{sheet->m_layout.sheet.right - sheet->m_layout.sheet.left,
                    sheet->m_layout.sheet.bottom - sheet->m_layout.sheet.top};
    // OK is expected in the initial place of Cancel, and Cancel in that of the hidden Apply, both
    // shifted by the same dx and dy as the sheet's size. For the hole at the start, OK's left edge
    // is Cancel's initial one less 310 and its top less 35.
    auto expectLayout = [&](int dx, int dy, bool clearAll, const char* when) {
      EXPECT_EQ(init.cx + dx, WindowSize(sheet).cx) << c.what << when;
      EXPECT_EQ(init.cy + dy, WindowSize(sheet).cy) << c.what << when;
      RECT ok = ClientRect(sheet, sheet->GetDlgItem(IDOK));
      RECT cancelPlace = InitialClient(sheet, sheet->m_layout.cancel);
      EXPECT_EQ(cancelPlace.left + dx, ok.left) << c.what << when;
      EXPECT_EQ(cancelPlace.top + dy, ok.top) << c.what << when;
      RECT cancel = ClientRect(sheet, sheet->GetDlgItem(IDCANCEL));
      RECT applyPlace = InitialClient(sheet, sheet->m_layout.apply);
      EXPECT_EQ(applyPlace.left + dx, cancel.left) << c.what << when;
      EXPECT_EQ(applyPlace.top + dy, cancel.top) << c.what << when;
      EXPECT_EQ(clearAll, sheet->m_btnClearAll.IsWindowVisible()) << c.what << when;
    };
    expectLayout(-310, c.dy, false, " at start");
    // A one-segment frame: the frame page drops the height of segments 2
    // and 3; "Clear All" shows under it.
    ASSERT_TRUE(sheet->ClickTab(2));
    qx::afx::PumpMessages();
    // The frame page takes the full initial width, and its height depends on the number of
    // segments, not on the feature kind: hence -150 for both cases instead of c.dy.
    expectLayout(0, -150, true, " on the frame page");
    RECT clearAll = ClientRect(sheet, &sheet->m_btnClearAll);
    EXPECT_EQ(246, clearAll.left) << c.what;
    // The user's move is kept; the buttons go with the sheet.
    RECT r;
    sheet->GetWindowRect(&r);
    // Moves the sheet by 40 and 25 at unchanged size while the frame page shows, so the next tab
    // change has to resize it without putting it back to its old position.
    sheet->MoveWindow(r.left + 40, r.top + 25, r.right - r.left, r.bottom - r.top);
    ASSERT_TRUE(sheet->ClickTab(4));
    qx::afx::PumpMessages();
    RECT moved;
    sheet->GetWindowRect(&moved);
    EXPECT_EQ(r.left + 40, moved.left) << c.what;
    EXPECT_EQ(r.top + 25, moved.top) << c.what;
    expectLayout(-310, c.dy, false, " after the move");
    EXPECT_EQ(4, sheet->GetActiveIndex());
    sheet->DestroyWindow();
  }
}

TEST_F(FeatureSheetTest, APatternMembersButtonsStayWhereTheStartUpPutThem) {
  CComPtr<IAPNode> holes = b.Pattern(part, "Holes", 2);
  CComPtr<IAPNode> member = b.Hole(holes, "Member", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(member, 0, holes);
  ASSERT_TRUE(sheet);
  const SIZE before = WindowSize(sheet);
  const RECT ok = ClientRect(sheet, sheet->GetDlgItem(IDOK));
  // In the three-page set this is Notes. The size and the OK button must stay, unlike on a
  // six-page sheet, where the frame page changes both.
  ASSERT_TRUE(sheet->ClickTab(1));
  qx::afx::PumpMessages();
  EXPECT_EQ(before.cx, WindowSize(sheet).cx);
  EXPECT_EQ(before.cy, WindowSize(sheet).cy);
  EXPECT_EQ(ok.left, ClientRect(sheet, sheet->GetDlgItem(IDOK)).left);
  sheet->DestroyWindow();
}

TEST_F(FeatureSheetTest, ClearAllIsDisabledForTheDefaultFeatureAndWhileTheLibraryLocksTheFrames) {
  CFeatHoleDialog* byDefault = Open<CFeatHoleDialog>(nullptr, 2, nullptr);
  ASSERT_TRUE(byDefault);
  ASSERT_TRUE(byDefault->ClickTab(2));
  EXPECT_FALSE(byDefault->m_btnClearAll.IsWindowEnabled());
  byDefault->DestroyWindow();

  CComPtr<IAPNode> standard = lib.Hole(libGroup, "Std Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  // The same 7 here and in the Link below ties the hole to this library hole; with different
  // numbers the frames would not lock.
  lib.LibraryClass(standard, 7);
  b.Link(hole, 7);
  CFeatHoleDialog* locked = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(locked);
  EXPECT_TRUE(locked->m_FcfPage.IsReadOnly());
  EXPECT_TRUE(locked->m_SizePage.m_bReadOnly);
  EXPECT_TRUE(locked->m_DistPage.m_bReadOnly);
  ASSERT_TRUE(locked->ClickTab(2));
  EXPECT_FALSE(locked->m_btnClearAll.IsWindowEnabled());
  locked->DestroyWindow();

  // The general surface never locks and keeps "Clear All" usable.
  CFeatGSDialog* surface = Open<CFeatGSDialog>(nullptr, 1, part);
  ASSERT_TRUE(surface);
  ASSERT_TRUE(surface->ClickTab(2));
  EXPECT_FALSE(surface->m_FcfPage.IsReadOnly());
  EXPECT_TRUE(surface->m_btnClearAll.IsWindowEnabled());
  surface->DestroyWindow();
}

TEST_F(FeatureSheetTest, NamesWithAColonOrEmptyAreRefusedAndTheSheetStaysOpen) {
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case c : {Case{"Ho:le", "Invalid character (:) found in name."}, Case{"", "Please enter a name."}}) {
    // Forgets the boxes of the previous pass; otherwise the second pass would count two instead of
    // one.
    qx::afx::Agent().Reset();
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    // The handle is kept because the sheet would delete itself if OK closed it; IsWindow can then
    // be asked without touching the pointer.
    HWND h = sheet->m_hWnd;
    Type(&sheet->m_GeomPage, IDC_GEOM_NAME, c.name);
    sheet->PressButton(PSBTN_OK);
    // An ASSERT, since the lines below use the sheet again and a closed one is already deleted.
    ASSERT_TRUE(::IsWindow(h)) << c.name;
    ASSERT_EQ(1u, Boxes().size()) << c.name;
    EXPECT_EQ(c.message, Boxes()[0].text);
    EXPECT_EQ("Error", Boxes()[0].caption);
    EXPECT_EQ("Hole 1", NameOf(hole));
    sheet->DestroyWindow();
  }
}

TEST_F(FeatureSheetTest, CancelAndCloseStoreNothingAndUnregisterTheWindow) {
  for (bool close : {false, true}) {
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    HWND h = sheet->m_hWnd;
    // Gives the sheet a change to lose: without it the unchanged name at the end would say
    // nothing.
    Type(&sheet->m_GeomPage, IDC_GEOM_NAME, "Renamed");
    if (close)
      sheet->SendMessage(WM_CLOSE, 0, 0);
    else
      sheet->PressButton(PSBTN_CANCEL);
    EXPECT_FALSE(::IsWindow(h)) << close;
    EXPECT_FALSE(Registered(h)) << close;
    EXPECT_EQ("Hole 1", NameOf(hole)) << close;
  }
  // Neither way out asks about the unsaved name; boxes from both passes would show here.
  EXPECT_TRUE(Boxes().empty());
}

// A sheet whose window cannot be made (here: no templates where its pages
// look) is deleted once, and nothing is left open.
TEST_F(FeatureSheetTest, ASheetThatGetsNoWindowIsDeletedOnce) {
  // Built by hand since the opening is meant to fail. ShowModeless takes over the sheet and
  // deletes it on failure, so there is no delete here and the pointer is not used after that call.
  auto* sheet = new CFeatHoleDialog(El(hole), 0, viewMgr, mgr, El(part), 0, nullptr, "", nullptr, 0, 0);
  const HINSTANCE resources = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  qx::afx::ResourceSet none;
  // Replaces the registered resources with an empty set, so that the pages find no dialog
  // templates.
  qx::afx::RegisterResources(resources, none);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EXPECT_FALSE(CFeatSheet::ShowModeless(sheet));
  EXPECT_FALSE(qx::afx::FindWindowByCaption("Hole Feature Properties"));
  // Puts the frame's resources back for the tests that follow in the same process. The checks
  // above are EXPECTs, so a failure there does not skip this.
  qx::afx::ResourceSet set;
  qx::frame::AddFrameResources(set);
  qx::afx::RegisterResources(resources, set);
}

TEST_F(FeatureSheetTest, APatternTakesOnlyFeaturesOfItsMemberKind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IAPNode> pins = b.Pattern(part, "Pins", 1);
  // Plain static casts down to the implementing class, with no check at run time: they hold only
  // while mgr points to a CQXProcessDefMgr object in this process.
  auto* impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
  CQXProcessTreeCtrl& tree = impl->TreeView()->Tree();
  struct Case {
    long type;
    const char* title;  // of the sheet that opens, else null
    const char* box;
  };
  // The pattern holds pins. Types 50 and 59 open the pin sheet, 51, 60, 52 and 53 are refused with
  // a message that names their kind, 54 still opens the plane sheet, and 56 has neither sheet nor
  // message.
  const Case cases[] = {
      {50, "Pin Feature Properties", nullptr},
      {59, "Pin Feature Properties", nullptr},
      {51, nullptr, "Cannot add hole features to this pattern."},
      {60, nullptr, "Cannot add hole features to this pattern."},
      {52, nullptr, "Cannot add tab features to this pattern."},
      {53, nullptr, "Cannot add slot features to this pattern."},
      {54, "Plane Feature Properties", nullptr},
      {56, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    const int result = tree.OpenElementDialog(nullptr, c.type, El(pins), TRUE, FALSE);
    // A type without a sheet opens nothing and is no failure.
    EXPECT_EQ(c.box ? E_FAIL : 1, result) << c.type;
    auto boxes = Boxes();
    ASSERT_EQ(c.box ? 1u : 0u, boxes.size()) << c.type;
    if (c.box) {
      EXPECT_EQ(c.box, boxes[0].text) << c.type;
    }
    // OpenElementDialog returns just a number, so the sheet has to be found by its caption.
    HWND sheet = c.title ? qx::afx::FindWindowByCaption(c.title) : nullptr;
    EXPECT_EQ(c.title != nullptr, sheet != nullptr) << c.type;
    // Must go before the next case: 50 and 59 share a caption, and a leftover sheet would let 59
    // pass without opening its own.
    if (sheet) ::DestroyWindow(sheet);
  }
}

}  // namespace
