// The point tolerance sheet on a point of a small part: what it loads and
// stores, labels against list moves by mouse and keyboard, the
// distribution check, and what a failed store or a Cancel leaves.
#include "sheets/variation/CPointTolDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/msg.h"
#include "afx/wm.h"
#include "frame_fixture.h"
#include "model/CFeatPointData.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "qxtest/file_text.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CGdtTolerance.h"

namespace {

using namespace qx::sheets;

// Each test drives a real sheet window over a freshly built part and compares what the controls
// show with what the model then holds. Show puts a sheet made by Make on screen and records its
// handles. Act runs user actions in the module's state, Ok confirms, and Stored reads the point
// back from the model independently of the sheet. Tests that need unusual loaded data change the
// sheet's feature between Make and Show, before the page fills its controls.
class PointTolSheetTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate");
    point = b.Point(part, "Point 1", {1, 2, 3}, {0, 0, 1});
    pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 4);
    top = b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    a = b.Datum(part, "A", {top});
    bd = b.Datum(part, "B", {pin});
    c = b.Datum(part, "C", {point});
    // Datums A and B share the first compartment and C takes the second, which the frame list
    // shows as "A- B| C| ".
    b.Drf(part, "F1", {a, bd}, {c});
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(mgr && viewMgr);
  }
  void TearDown() override {
    // Faults go first: a test stopped by an ASSERT may leave one armed. Windows are destroyed
    // while the managers they were given are still held, and the base class tears down last.
    qx::procmodel::ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // The sheet on its window; it deletes itself.
  CPointTolDialog* Make(IAPNode* element) {
    // MFC looks up dialog resources and window maps through the current module state, so code that
    // makes or drives the sheet from the test has to switch to it first.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return new CPointTolDialog(0, viewMgr, mgr, CComQIPtr<IAPElement>(element), "Caption", nullptr, 0);
  }
  void Show(CPointTolDialog* s) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A style of -1 asks MFC for its default modeless sheet style. Create returns with the window
    // open, so the handles can be taken straight away.
    ASSERT_TRUE(s->Create(nullptr, static_cast<DWORD>(-1), 0));
    sheet = s;
    h = s->m_hWnd;
    pg = s->m_pointPage.m_hWnd;
  }
  void Open() { Show(Make(point)); }
  // What the model holds for the point now.
  std::unique_ptr<CFeatPointData> Stored() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // A new data object is loaded from the model, so edits still pending in an open sheet do not
    // show up here.
    return std::make_unique<CFeatPointData>(0, CComQIPtr<IAPElement>(point.p), viewMgr,
                                            CComQIPtr<IAPElement>(part.p));
  }
  bool Act(std::function<bool()> action) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return action();
  }
  // The brackets tell a list with one blank entry, "[]", from a list with no entries, "".
  std::string Entries(int id) const {
    std::string out;
    for (const std::string& e : qx::afx::ListItems(::GetDlgItem(pg, id))) out += "[" + e + "]";
    return out;
  }
  int DatumCount() {
    int n = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDatums(&n);
    return n;
  }
  void Ok() {
    Act([this] { return qx::afx::PressButton(h, IDOK); });
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, point, pin, top;
  CComPtr<IAPDatum> a, bd, c;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  // Set anew by each Show. Once the window has closed the object has deleted itself, so sheet must
  // not be followed then; h may still be given to IsWindow.
  CPointTolDialog* sheet = nullptr;
  HWND h = nullptr, pg = nullptr;
};

TEST_F(PointTolSheetTest, AnElementThatIsNoPointGivesASheetWithoutPage) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (IAPNode* element : {pin.p, part.p}) {
    // No window is created for these sheets, so they do not delete themselves and the unique_ptr
    // has to.
    std::unique_ptr<CPointTolDialog> s(Make(element));
    EXPECT_EQ(nullptr, s->m_pFeature);
    EXPECT_EQ(0, s->GetPageCount());
    EXPECT_EQ("Caption", s->m_strCaption.str());
  }
}

TEST_F(PointTolSheetTest, OkWritesSurfaceProfileAndTheFrameWhateverWasLoaded) {
  // The 0.3 differs from the 0.4 typed below, so an OK that left the old tolerance in place would
  // be noticed.
  b.GdtTolerance(point, "Pos", 10, 0.3);
  CPointTolDialog* s = Make(point);
  // Labels go in pairs: 0, 2 and 4 are primary, secondary and tertiary, each followed by its
  // co-datum. Index 5 is filled while 4 stays blank, so a store that closed gaps would move "B" up
  // to 4.
  s->m_pFeature->m_pLocTol->m_datumLabels[5] = "B";  // a hidden tertiary co-datum
  Show(s);
  EXPECT_EQ("Variation for Feature Point 1", qx::afx::WindowText(h));
  // The frame counts the sheet among its modeless windows while it is open and must have dropped
  // it after the OK.
  EXPECT_EQ(1u, host->Frame().ModelessWindows().count(h));
  EXPECT_FALSE(qx::afx::IsVisible(::GetDlgItem(pg, IDC_PT_LOWER)));
  EXPECT_EQ("0.", sheet->m_pointPage.m_strLowerLimit.str());
  EXPECT_EQ("[][A][B][C]", Entries(IDC_PT_PRIMARY)) << "the page keeps the point's own datum";
  EXPECT_EQ("[A- B| C| ]", Entries(IDC_PT_DRFS));
  ASSERT_TRUE(Act([this] { return qx::afx::SelectControlString(pg, IDC_PT_PRIMARY, "A"); }));
  ASSERT_TRUE(Act([this] { return qx::afx::SelectControlString(pg, IDC_PT_SECONDARY, "B"); }));
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlText(pg, IDC_PT_ZONE, "0.4"); }));
  // The radio ids run on from IDC_PT_DIST. The one at offset 1 is stored as distribution 2,
  // checked at the end.
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_DIST + 1, 1); }));
  Ok();
  ASSERT_FALSE(::IsWindow(h));
  EXPECT_EQ(0u, host->Frame().ModelessWindows().count(h));
  auto stored = Stored();
  const CGdtTolerance& t = *stored->m_pLocTol;
  EXPECT_EQ(1, t.m_present);
  EXPECT_EQ(12, t.m_characteristic);
  EXPECT_EQ(0.4, t.m_zoneSize);
  EXPECT_EQ(1, t.m_zoneShape);
  EXPECT_EQ(4, t.m_materialModifier);
  EXPECT_EQ("A", t.m_datumLabels[0].str());
  EXPECT_EQ("B", t.m_datumLabels[2].str());
  EXPECT_EQ("", t.m_datumLabels[4].str()) << "the co-datum nobody chose did not become the tertiary";
  EXPECT_EQ(2, stored->m_locOrtDistrib);
}

TEST_F(PointTolSheetTest, AKeyboardMoveIsTakenAtOkAndAMouseChoiceAtOnce) {
  Open();
  // A point without a tolerance loads with m_present 0, so the tests that start from the bare
  // point tick this box to have one stored.
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_APPLY, 1); }));
  // The entries are blank, A, B, C, so index 1 is A and index 2, used further down, is B. The key
  // moves the selection without closing the list up, so neither the label nor the co-datum list
  // follows yet.
  ASSERT_TRUE(Act([this] { return qx::afx::KeySelectControlIndex(pg, IDC_PT_PRIMARY, 1); }));
  EXPECT_EQ("", sheet->m_pointPage.m_strPrimary.str()) << "no close-up yet";
  EXPECT_EQ("[]", Entries(IDC_PT_PRIMARY_CO));
  ASSERT_TRUE(Act([this] { return qx::afx::SelectControlIndex(pg, IDC_PT_SECONDARY, 0); }))
      << "a mouse choice elsewhere closes its list up";
  EXPECT_EQ("A", sheet->m_pointPage.m_strPrimary.str());
  EXPECT_EQ("[][B][C]", Entries(IDC_PT_PRIMARY_CO));
  // No other list is touched after this move, so the OK itself has to pick up B; otherwise the
  // earlier A would be stored.
  ASSERT_TRUE(Act([this] { return qx::afx::KeySelectControlIndex(pg, IDC_PT_PRIMARY, 2); }));
  Ok();
  ASSERT_FALSE(::IsWindow(h));
  EXPECT_EQ("B", Stored()->m_pLocTol->m_datumLabels[0].str()) << "the label shown is the label stored";
}

TEST_F(PointTolSheetTest, KurtosisLessSquaredSkewnessPlusTwoMustStayAboveZero) {
  // The cases sit on either side of the limit. Skewness 1 with kurtosis -1 gives -1 - 1 + 2 = 0
  // and is refused; -0.99 gives 0.01 and passes. Skewness 2 with 2.01 gives 2.01 - 4 + 2 = 0.01,
  // which shows that the skewness is squared.
  const struct {
    const char *skew, *kurt;
    bool accepted;
  } cases[] = {{"1", "-1", false}, {"1", "-0.99", true}, {"0", "-2", false}, {"0", "-1.99", true}, {"2", "2.01", true}};
  for (const auto& k : cases) {
    Open();
    // Messages of the previous case are dropped, so the count of one below belongs to this case.
    qx::afx::Agent().Reset();
    ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_APPLY, 1); }));
    // The fourth radio comes first because the two parameters are typed while it is chosen; the
    // switch to Normal afterwards disables their boxes.
    ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_DIST + 3, 1); }));
    ASSERT_TRUE(Act([&] { return qx::afx::SetControlText(pg, IDC_PT_SKEW, k.skew); }));
    ASSERT_TRUE(Act([&] { return qx::afx::SetControlText(pg, IDC_PT_KURT, k.kurt); }));
    // Normal disables the boxes but keeps their values for the check.
    ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_DIST, 1); }));
    EXPECT_FALSE(qx::afx::IsEnabled(::GetDlgItem(pg, IDC_PT_SKEW)));
    Ok();
    EXPECT_EQ(!k.accepted, ::IsWindow(h) != 0) << k.skew << " " << k.kurt;
    const auto boxes = Boxes();
    if (!k.accepted) {
      ASSERT_EQ(1u, boxes.size());
      EXPECT_EQ("Kurtosis - square of Skewness + 2     must be greater than 0", boxes[0].text);
      EXPECT_EQ("Error", boxes[0].caption);
      // A refused sheet is still open and has to be cancelled before the next case opens its own.
      Act([this] { return qx::afx::PressButton(h, IDCANCEL); });
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_FALSE(::IsWindow(h));
  }
}

TEST_F(PointTolSheetTest, AFailedStoreOrABadNumberKeepsTheSheetOpenAndTheModelUnchanged) {
  Open();
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_APPLY, 1); }));
  // 1e999 is beyond the largest double, about 1.8e308, so it is refused like text that is no
  // number.
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlText(pg, IDC_PT_ZONE, "1e999"); }));
  Ok();
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ("Please enter a number.", Boxes().back().text);
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlText(pg, IDC_PT_ZONE, "0.2"); }));
  // The number is good now, so it is the model call that fails during this OK.
  qx::procmodel::InjectFault("IAPPointFeature::SetGeometry", 1, E_FAIL);
  Ok();
  qx::procmodel::ClearFaults();
  EXPECT_TRUE(::IsWindow(h)) << "a failed store keeps the sheet";
  // With the fault gone the same sheet is confirmed again without retyping, so the failed attempt
  // must have left its entries usable.
  Ok();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(1, Stored()->m_pLocTol->m_present);
}

TEST_F(PointTolSheetTest, AFaultAtAModelCallOfTheStartLeavesListsEmptyWithoutABox) {
  CComPtr<IAPNode> group = b.Group(part, "Points");
  // The point lies in a group inside the part, so the sheet has to look beyond the direct parent
  // to find the part's datums and frames.
  CComPtr<IAPNode> inner = b.Point(group, "Point 2", {0, 1, 0}, {0, 0, 1});
  // Datums and frames are read separately: a failure in one leaves the other list filled. When a
  // frame's secondary datums cannot be read, its row stays but is blank, hence "[]" and not "".
  const struct {
    const char* method;
    const char* datums;
    const char* frames;
  } cases[] = {
      {"IAPElement::GetDocument", "", ""},  // no part: nothing listed
      {"IAPPart::GetNumDatums", "", "[A- B| C| ]"},
      {"IAPPart::GetNumDrfs", "[][A][B][C]", ""},
      {"IAPDrf::GetNumSecondaryDatums", "[][A][B][C]", "[]"},
  };
  for (const auto& k : cases) {
    // The sheet is constructed before the fault is armed, so the fault meets the calls made while
    // the window opens and not those of the constructor.
    CPointTolDialog* s = Make(inner);
    qx::afx::Agent().Reset();
    qx::procmodel::InjectFault(k.method, 1, E_FAIL);
    Show(s);
    qx::procmodel::ClearFaults();
    EXPECT_EQ(k.datums, Entries(IDC_PT_PRIMARY)) << k.method;
    EXPECT_EQ(k.frames, Entries(IDC_PT_DRFS)) << k.method;
    EXPECT_TRUE(Boxes().empty()) << k.method;
    Act([this] { return qx::afx::PressButton(h, IDCANCEL); });
  }
}

TEST_F(PointTolSheetTest, OpeningRefusingAndCancellingAddNoDatumToThePart) {
  CPointTolDialog* s = Make(point);
  // The part has datums A, B and C but no Z. The unknown label must load as blank and must not
  // bring a new datum into the part.
  s->m_pFeature->m_pLocTol->m_datumLabels[0] = "Z";
  // This changes the sheet's own copy, not the model, so the 0 read back at the end shows that
  // Cancel discarded it.
  s->m_pFeature->m_pLocTol->m_present = 1;
  const int before = DatumCount();
  Show(s);
  EXPECT_EQ("", sheet->m_pointPage.m_strPrimary.str());
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlCheck(pg, IDC_PT_DIST + 3, 1); }));
  // Refused whatever the skewness is: its square is never negative, so -5 less the square plus 2
  // is at most -3.
  ASSERT_TRUE(Act([this] { return qx::afx::SetControlText(pg, IDC_PT_KURT, "-5"); }));
  Ok();
  EXPECT_TRUE(::IsWindow(h));
  Act([this] { return qx::afx::PressButton(h, IDCANCEL); });
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(before, DatumCount());
  EXPECT_EQ(0, Stored()->m_pLocTol->m_present) << "Cancel stores nothing";
}

// Its point deleted, or the part above it, while it is open: the OK names
// the point, stores nothing and keeps the sheet open.
TEST_F(PointTolSheetTest, OkAfterThePointLeftTheDocumentNamesItAndStoresNothing) {
  const std::string path = testing::TempDir() + "point_tol_left.pdo";
  // The whole saved document is compared, because Stored reads the fixture's point and not the one
  // deleted here.
  auto saved = [&] {
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    return qxtest::ReadFile(path);
  };
  for (const bool parentDeleted : {false, true}) {
    // Each pass gets a part of its own, so deleting it or its point leaves the fixture's part
    // alone.
    CComPtr<IAPNode> holder = b.Part(nullptr, parentDeleted ? "Holder" : "Keeper");
    CComPtr<IAPNode> spot = b.Point(holder, "Spot", {1, 2, 3}, {0, 0, 1});
    b.GdtTolerance(spot, "Pos", 10, 0.3);
    Show(Make(spot));
    ASSERT_TRUE(Act([this] { return qx::afx::SetControlText(pg, IDC_PT_ZONE, "0.4"); }));
    ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(parentDeleted ? holder : spot));
    qx::afx::Agent().ClearShown();
    // Taken after the deletion, so a difference found later can come from the OK alone.
    const std::string before = saved();
    Ok();
    std::vector<std::string> boxes;
    for (const auto& e : Boxes()) boxes.push_back(e.text);
    EXPECT_EQ(boxes, std::vector<std::string>{"Spot is no longer in the document. Nothing was stored."})
        << parentDeleted;
    EXPECT_TRUE(::IsWindow(h)) << parentDeleted;
    EXPECT_EQ(saved(), before) << parentDeleted;
    Act([this] { return qx::afx::PressButton(h, IDCANCEL); });
  }
}

}  // namespace
