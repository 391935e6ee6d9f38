// The pattern sheet as the person at the screen uses it: what it shows of a
// stored pattern, OK's checks in their order, the size and frame checks,
// the size forms and distributions stored and read back, the buttons laid
// out per page and frame kind, and a failing store kept open.
#include "sheets/part/CPatternDialog.h"

#include <memory>
#include <string>

#include "afx/useragent.h"
#include "frame_fixture.h"
#include "model_fixture.h"
#include "procmodel/builder.h"
#include "frame/QXProcessDefMgr.h"
#include "sheets/SheetResources.h"
#include "sheets/feature/FeatSheetResources.h"
#include "tolerance_elements.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

namespace ids = qx::sheets;
using modeltest::ChildNames;
using namespace qx::tolerance;

// Validate starts its error text with this heading even when no rule is broken, so the heading
// alone means that there were no errors.
constexpr const char* kHeading = "The following errors have occurred: \n\n";

// The part Cover holds Top, Hole Pattern and Bottom, so the pattern sits at index 1 and a new one
// lands at index 3. Tests either Open a sheet with its window and press its buttons, or Build one
// without a window to see what the constructor reads from the model. The second way also checks
// what an earlier sheet has stored.
class PatternDialogTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    // The document is complete before the view opens on it, and the manager and the view interface
    // can be asked for only once that view exists.
    part = b.Part(nullptr, "Cover");
    b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
    pattern = b.Pattern(part, "Hole Pattern", 2);
    b.Plane(part, "Bottom", {0, 0, -1}, {0, 0, -1}, 10, 10);
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
  }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    // Sheets a test has left open go first, while the manager and view interfaces they were given
    // are still held. Those are released before the base class takes the frame down.
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // No window is made here and the caller owns the sheet. A null node gives a null element, which
  // together with mode 1 means a new pattern under part.
  CPatternDialog* Build(int mode, IAPNode* node) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return new CPatternDialog(node ? CComQIPtr<IAPElement>(node).p : nullptr, mode, viewMgr, mgr,
                              CComQIPtr<IAPElement>(part), "", nullptr, 0);
  }
  HWND Open(int mode, IAPNode* node) {
    CPatternDialog* s = Build(mode, node);
    if (!s->Create()) {
      delete s;
      return nullptr;
    }
    sheet = s;
    return s->m_hWnd;
  }
  CWnd* Item(int id) { return sheet->m_patternPage.GetDlgItem(id); }
  void Type(int id, const char* text) {
    CWnd* w = Item(id);
    ASSERT_TRUE(w);
    w->SetWindowText(text);
  }
  // The four radio buttons have consecutive ids from IDC_PATTERN_HOLE on. Each is set on its own
  // because BM_SETCHECK does not clear the others of a group; -1 matches none and so leaves all
  // four unticked.
  void Choose(int kind) {
    for (int i = 0; i < 4; ++i) Item(ids::IDC_PATTERN_HOLE + i)->SendMessage(BM_SETCHECK, i == kind, 0);
  }
  void Ok() { sheet->PressButton(PSBTN_OK); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
  IAPFeature* Feature() { return CComQIPtr<IAPFeature>(pattern).p; }
  bool Registered(HWND h) const { return host->Frame().ModelessWindows().count(h) == 1; }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, pattern;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  CPatternDialog* sheet = nullptr;
};

// Stored forms 1, 2 and 3 select radio 0, 1 and 2, and form 4 selects none although the size still
// applies. Form 1 shows 0.0 as its lower value where 0.1 was stored, since that form has only an
// upper value on the page.
TEST_F(PatternDialogTest, TheSizePageShowsTheStoredValueForm) {
  struct Case {
    int form;  // 0: no size tolerance
    int apply, radio;
    double lower, upper;
  } cases[] = {{0, 0, -1, 0.0, 0.0},  {1, 1, 0, 0.0, 0.4}, {2, 1, 1, 0.1, 0.4},
               {3, 1, 2, 0.1, 0.4}, {4, 1, -1, 0.1, 0.4}};
  for (const Case& c : cases) {
    // A pattern of its own for each case, so that no size tolerance is left over from the case
    // before.
    CComPtr<IAPNode> node = b.Pattern(part, "Sized", 1);
    if (c.form) b.SizeTolerance(node, "Size", 0.1, 0.4, c.form);
    std::unique_ptr<CPatternDialog> s(Build(0, node));
    EXPECT_EQ(c.apply, s->m_sizePage.m_bApplySize) << c.form;
    EXPECT_EQ(c.radio, s->m_sizePage.m_nSizeKind) << c.form;
    EXPECT_DOUBLE_EQ(c.lower, s->m_sizePage.m_dLower) << c.form;
    EXPECT_DOUBLE_EQ(c.upper, s->m_sizePage.m_dUpper) << c.form;
    // The page and the sheet's data share one size tolerance object, not two copies.
    EXPECT_EQ(s->m_pData->m_pSizeTol, s->m_sizePage.m_pSizeTol);
  }
}

// Several stored codes can fall on one kind: 2 and 11 give kind 0, 1 and 10 give kind 1, while 7
// and 99 are not known and give -1. A distribution outside the four known ones likewise selects no
// radio button. Kind and distribution are read independently of each other.
TEST_F(PatternDialogTest, TheKindAndDistributionsComeFromTheModel) {
  struct Case {
    int code, kind;
    APDistribType distribution;
    int radio;
  } cases[] = {{2, 0, AP_DISTRIB_TYPE_NORMAL, 0},     {11, 0, AP_DISTRIB_TYPE_UNIFORM, 1},
               {1, 1, AP_DISTRIB_TYPE_EXTREME, 2},    {10, 1, AP_DISTRIB_TYPE_PEARSON, 3},
               {4, 2, AP_DISTRIB_TYPE_NORMAL, 0},     {3, 3, AP_DISTRIB_TYPE_NORMAL, 0},
               {7, -1, static_cast<APDistribType>(5), -1}, {99, -1, AP_DISTRIB_TYPE_NORMAL, 0}};
  for (const Case& c : cases) {
    CComPtr<IAPNode> node = b.Pattern(part, "Kind", 2);
    CComQIPtr<IAPPatternFeature>(node)->SetPatternFeatureType(c.code);
    CComQIPtr<IAPFeature> feature(node);
    feature->SetSizeDistributionType(c.distribution);
    feature->SetLocOrtDistributionType(c.distribution);
    // The values are stored in each case, but the page takes them over only for the Pearson
    // distribution, radio 3. In the others the skewness shows as 0.0 and not as the stored 0.5.
    feature->SetSizeDistributionValues(0.5, 3.5);
    std::unique_ptr<CPatternDialog> s(Build(0, node));
    EXPECT_EQ(c.kind, s->m_patternPage.m_nMemberType) << c.code;
    EXPECT_EQ(c.radio, s->m_distPage.m_nSizeDist) << c.code;
    EXPECT_EQ(c.radio, s->m_distPage.m_nLocOrtDist) << c.code;
    EXPECT_EQ(-1, s->m_distPage.m_nFormDist) << c.code;
    EXPECT_DOUBLE_EQ(c.radio == 3 ? 0.5 : 0.0, s->m_distPage.m_dSizeSkewness) << c.code;
  }
}

TEST_F(PatternDialogTest, StartsOnThePatternPageWithTheStoredKindLocked) {
  CComQIPtr<IAPNode>(pattern)->SetNote("eight holes");
  HWND h = Open(0, pattern);
  ASSERT_TRUE(h);
  CString title;
  sheet->GetWindowText(title);
  EXPECT_EQ("Pattern", title.str());
  ASSERT_EQ(5, sheet->GetPageCount());
  EXPECT_EQ(&sheet->m_fcfPage, sheet->GetPage(2));
  EXPECT_EQ(0, sheet->GetActiveIndex());
  EXPECT_FALSE(sheet->GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
  ASSERT_TRUE(Registered(h));
  EXPECT_EQ(1, host->Frame().ModelessWindows().at(h));
  EXPECT_EQ("eight holes", sheet->m_notesPage.m_strNotes.str());
  // A stored pattern may not change its kind: the button of kind 0 stays enabled and the three
  // others are disabled.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i == 0, Item(ids::IDC_PATTERN_HOLE + i)->IsWindowEnabled()) << i;
  EXPECT_EQ(1, static_cast<int>(Item(ids::IDC_PATTERN_HOLE)->SendMessage(BM_GETCHECK, 0, 0)));
  // The frame page works on the sheet's frame model itself, with its owner flag off. That is why
  // other tests can change a frame through GetFcfModel.
  EXPECT_FALSE(sheet->m_fcfPage.GetOwnerFlag());
  EXPECT_EQ(sheet->GetFcfModel(), sheet->m_fcfPage.GetFcfModel());
  EXPECT_TRUE(sheet->m_btnClearAll.GetSafeHwnd());
  sheet->PressButton(PSBTN_CANCEL);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(Registered(h));

  // A new pattern leaves every kind open.
  ASSERT_TRUE(Open(1, nullptr));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Item(ids::IDC_PATTERN_HOLE + i)->IsWindowEnabled()) << i;
  EXPECT_EQ(-1, sheet->m_patternPage.m_nMemberType);
}

// The checks stop at the first failure: with a bad name and no kind chosen, only the name is
// reported. The case that is stored comes last, because it adds a fourth child to the part.
TEST_F(PatternDialogTest, OkChecksTheNameThenTheKind) {
  struct Case {
    const char* name;
    int kind;
    const char* message;  // empty: stored
  } cases[] = {{"Left:Right", -1, "Invalid character (:) found in name."},
               {"Left:Right", 1, "Invalid character (:) found in name."},
               {"", -1, "Please enter a name."},
               {"Pins", -1, "Please select 'Type of Features in Pattern'"},
               {"Pins", 1, ""}};
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    HWND h = Open(1, nullptr);
    ASSERT_TRUE(h);
    Type(ids::IDC_NODE_NAME, c.name);
    Choose(c.kind);
    Ok();
    // After a refusal the sheet must still be open, so it is cancelled here; after a store it is
    // already gone and must not be touched.
    if (*c.message) {
      ASSERT_EQ(1u, Boxes().size()) << c.name;
      EXPECT_EQ(c.message, Boxes()[0].text);
      EXPECT_EQ("Error", Boxes()[0].caption);
      EXPECT_TRUE(::IsWindow(h));
      EXPECT_EQ("Cover", ChildNames(b.root()));
      sheet->PressButton(PSBTN_CANCEL);
    } else {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_FALSE(::IsWindow(h));
      EXPECT_EQ("Top Hole Pattern Bottom Pins", ChildNames(part));
    }
  }
  // The new pattern holds pins.
  CComPtr<IAPNode> added;
  // Index 3 is the place behind Top, Hole Pattern and Bottom.
  part->GetChild(3, &added);
  int code = 0;
  CComQIPtr<IAPPatternFeature>(added)->GetPatternFeatureType(&code);
  EXPECT_EQ(1, code);
}

// The upper value must be strictly greater than the lower one, so 0.2 and 0.2 fail. Radio 2 also
// wants a lower value above zero: 0.0 and 0.2 break that rule alone, -1.0 and -2.0 break both, and
// the texts come in that order. With no radio selected the order rule still holds; with the size
// not applied neither is checked.
TEST_F(PatternDialogTest, ValidateListsEveryBrokenSizeRule) {
  const std::string absolute = "Absolute Size Zone must be greater than zero. \n";
  const std::string order = "Upper Size Zone must be greater than Lower Size Zone. \n";
  struct Case {
    int apply, radio;
    double lower, upper;
    std::string errors;
  } cases[] = {
      {0, 2, 0.0, 0.0, ""},          {1, 0, 0.3, 0.2, ""},  // "+-" has no lower limit of its own
      {1, 0, 0.3, 0.0, order},       {1, 1, 0.1, 0.2, ""},  {1, 1, 0.2, 0.2, order},
      {1, 2, 0.0, 0.2, absolute},    {1, 2, -1.0, -2.0, absolute + order},
      {1, -1, 0.5, 0.2, order},
  };
  // One sheet serves all the cases, so Validate has to start its error text afresh on each call.
  std::unique_ptr<CPatternDialog> s(Build(0, pattern));
  for (const Case& c : cases) {
    s->m_sizePage.m_bApplySize = c.apply;
    s->m_sizePage.m_nSizeKind = c.radio;
    s->m_sizePage.m_dLower = c.lower;
    s->m_sizePage.m_dUpper = c.upper;
    EXPECT_EQ(c.errors.empty() ? S_OK : E_FAIL, s->Validate()) << c.radio << " " << c.lower;
    EXPECT_EQ(kHeading + c.errors, s->m_strErrors.str()) << c.radio << " " << c.lower;
    // For radio 0 Validate sets the lower value to zero on the page before it compares. So 0.3 and
    // 0.2 pass, as 0.2 is above 0, while 0.3 and 0.0 fail.
    if (c.radio == 0) {
      EXPECT_DOUBLE_EQ(0.0, s->m_sizePage.m_dLower);
    }
  }
}

TEST_F(PatternDialogTest, ARefusedOkShowsTheErrorsAndKeepsThePage) {
  HWND h = Open(0, pattern);
  ASSERT_TRUE(h);
  // The size page is at index 3. It is brought to the front so that the check below can show that
  // a refusal does not switch pages.
  ASSERT_TRUE(sheet->ClickTab(3));
  qx::afx::PumpMessages();
  sheet->m_sizePage.m_bApplySize = 1;
  sheet->m_sizePage.m_nSizeKind = 2;
  sheet->m_sizePage.m_dLower = 0.0;
  sheet->m_sizePage.m_dUpper = 0.4;
  Ok();
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ(std::string(kHeading) + "Absolute Size Zone must be greater than zero. \n", Boxes()[0].text);
  EXPECT_EQ(3, sheet->GetActiveIndex());
  ASSERT_TRUE(::IsWindow(h));
  sheet->m_sizePage.m_dLower = 0.1;
  Ok();
  // The boxes are not cleared in between, so a count that is still 1 means the second OK showed
  // none.
  EXPECT_EQ(1u, Boxes().size());
  EXPECT_FALSE(::IsWindow(h));
  CComPtr<IAPTolerance> size;
  std::unique_ptr<CPatternDialog> again(Build(0, pattern));
  // Radio 2 is stored as form 3, and the corrected lower value arrives as its minimum.
  EXPECT_EQ(3, again->m_pData->m_pSizeTol->m_sizeType);
  EXPECT_DOUBLE_EQ(0.1, again->m_pData->m_pSizeTol->m_min);
}

TEST_F(PatternDialogTest, FrameRulesFollowTheSizeRulesInOneBox) {
  b.GdtTolerance(pattern, "Position", 10, 0.5);
  HWND h = Open(0, pattern);
  ASSERT_TRUE(h);
  // A second segment without a characteristic.
  auto& v = sheet->GetFcfModel()->m_controlValues;
  // Written straight into the frame model: two segments instead of one, the second with no
  // characteristic. The size values below break the order rule at the same time.
  v[IDC_FCF_SINGLE_SEGMENT] = 0;
  v[IDC_FCF_MULTI_SEGMENT] = 1;
  v[kFcfRows[1].characteristic] = 0;
  sheet->m_sizePage.m_bApplySize = 1;
  sheet->m_sizePage.m_nSizeKind = 1;
  sheet->m_sizePage.m_dLower = 0.3;
  sheet->m_sizePage.m_dUpper = 0.2;
  Ok();
  ASSERT_EQ(1u, Boxes().size());
  const std::string text = Boxes()[0].text;
  // Position 0 means the box starts with the heading and the size error. The frame error only has
  // to appear somewhere after that, since other frame rules may add texts of their own.
  EXPECT_EQ(0u, text.find(std::string(kHeading) + "Upper Size Zone must be greater than Lower Size Zone. \n"));
  EXPECT_NE(std::string::npos, text.find("Geometric callout in second segment must have a value\n"));
  EXPECT_TRUE(::IsWindow(h));
}

// A zone that reads as no finite number is refused once, the sheet stays
// open and the stored zone is kept.
TEST_F(PatternDialogTest, AZoneThatIsNoFiniteNumberIsRefusedAndNothingStored) {
  CComPtr<IAPTolerance> t = b.GdtTolerance(pattern, "Position", 10, 0.5);
  CComQIPtr<IAPGdtTolerance> gdt(t.p);
  ASSERT_TRUE(gdt);
  // 1e999 is written like a number but is far above the largest double, about 1.8e308, so it has
  // to be refused just as inf is.
  for (const char* bad : {"nan", "inf", "1e999"}) {
    qx::afx::Agent().ClearShown();
    HWND h = Open(0, pattern);
    ASSERT_TRUE(h) << bad;
    sheet->GetFcfModel()->m_controlTexts[kFcfRows[0].zoneSize] = bad;
    Ok();
    ASSERT_EQ(1u, Boxes().size()) << bad;
    EXPECT_EQ("Please enter a number.", Boxes()[0].text) << bad;
    EXPECT_TRUE(::IsWindow(h)) << bad;
    // The sheet opened on page 0, so this refusal has brought the frame page, index 2, to the
    // front. The message also comes without the heading that Validate puts before its errors.
    EXPECT_EQ(2, sheet->GetActiveIndex()) << bad;
    double zone = 0;
    ASSERT_EQ(S_OK, gdt->GetZoneSize(&zone)) << bad;
    EXPECT_DOUBLE_EQ(0.5, zone) << bad;
    sheet->PressButton(PSBTN_CANCEL);
  }
}

// A frame rule that fails without a text (the user declined the composite
// warning) stops OK with no error box.
TEST_F(PatternDialogTest, AFrameRuleWithoutATextStopsOkSilently) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {});
  CComPtr<IAPDrf> drf = b.Drf(part, "A", {a});
  CComPtr<IAPTolerance> t = b.GdtTolerance(pattern, "Position", 10, 0.5, drf);
  CComQIPtr<IAPGdtTolerance2> two(t.p);
  // A composite frame whose lower segment refers to the same DRF as the upper one, which makes the
  // frame check ask before it goes on.
  two->SetCompositeType(3);
  two->SetLowerZoneSize(0.2);
  two->SetLowerDrf(drf);
  HWND h = Open(0, pattern);
  ASSERT_TRUE(h);
  // Queued before OK, because the question is asked and answered while the button press is still
  // running.
  qx::afx::Agent().AnswerMessageBox(IDNO);
  Ok();
  // The one box is the question itself. An error box after the answer would make it two.
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Warning", Boxes()[0].caption);
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ(0, sheet->GetActiveIndex());
}

TEST_F(PatternDialogTest, SizeFormsAndDistributionsAreStoredAndReadBack) {
  struct Case {
    int radio;
    double lower, upper;
    int form;
    double min, max;
    int back;
    double backLower;
  } cases[] = {{0, 0.0, 0.3, 1, 0.3, 0.3, 0, 0.0},
               {1, 0.1, 0.3, 2, 0.1, 0.3, 1, 0.1},
               {2, 0.1, 0.3, 3, 0.1, 0.3, 2, 0.1},
               {-1, 0.1, 0.3, 4, 0.1, 0.3, -1, 0.1}};
  for (const Case& c : cases) {
    // All rounds edit the same pattern, so each form also has to replace the one stored before it.
    HWND h = Open(0, pattern);
    ASSERT_TRUE(h);
    sheet->m_sizePage.m_bApplySize = 1;
    sheet->m_sizePage.m_nSizeKind = c.radio;
    sheet->m_sizePage.m_dLower = c.lower;
    sheet->m_sizePage.m_dUpper = c.upper;
    sheet->m_distPage.m_nSizeDist = 3;
    sheet->m_distPage.m_dSizeSkewness = 0.25;
    sheet->m_distPage.m_dSizeKurtosis = 2.5;
    sheet->m_distPage.m_nLocOrtDist = 1;
    sheet->m_distPage.m_nFormDist = 2;
    Ok();
    ASSERT_FALSE(::IsWindow(h)) << c.radio;
    // Read by a second sheet built from the model, so the values cannot come from the members of
    // the first.
    std::unique_ptr<CPatternDialog> again(Build(0, pattern));
    const CSizeTolerance& size = *again->m_pData->m_pSizeTol;
    EXPECT_EQ(c.form, size.m_sizeType) << c.radio;
    EXPECT_DOUBLE_EQ(c.min, size.m_min) << c.radio;
    EXPECT_DOUBLE_EQ(c.max, size.m_max) << c.radio;
    EXPECT_EQ(c.back, again->m_sizePage.m_nSizeKind) << c.radio;
    EXPECT_DOUBLE_EQ(c.backLower, again->m_sizePage.m_dLower) << c.radio;
    EXPECT_EQ(3, again->m_distPage.m_nSizeDist);
    EXPECT_DOUBLE_EQ(0.25, again->m_distPage.m_dSizeSkewness);
    EXPECT_DOUBLE_EQ(2.5, again->m_distPage.m_dSizeKurtosis);
    EXPECT_EQ(1, again->m_distPage.m_nLocOrtDist);
    EXPECT_EQ(-1, again->m_distPage.m_nFormDist) << "the form distribution never reaches the model";
  }
  // Unticked: the size tolerance goes.
  ASSERT_TRUE(Open(0, pattern));
  // Clearing the flag is enough to remove the stored tolerance. The data object still exists
  // afterwards and only reports that nothing is present.
  sheet->m_sizePage.m_bApplySize = 0;
  Ok();
  std::unique_ptr<CPatternDialog> again(Build(0, pattern));
  EXPECT_FALSE(again->m_pData->m_pSizeTol->m_present);
}

// GetWindowRect gives screen coordinates, while the buttons are compared by their place inside the
// sheet, hence the conversion.
RECT ClientRect(CWnd* sheet, CWnd* child) {
  RECT r;
  child->GetWindowRect(&r);
  sheet->ScreenToClient(&r);
  return r;
}
SIZE WindowSize(CWnd* w) {
  RECT r;
  w->GetWindowRect(&r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The remembered places are screen coordinates from when the sheet stood elsewhere. A relayout has
// to add the distance the sheet has moved since then and the offset for the page in front, and
// must leave the sheet's own corner where it is.
TEST_F(PatternDialogTest, ButtonsFollowThePageTheFrameKindAndTheSheetsMove) {
  ASSERT_TRUE(Open(0, pattern));
  CPatternDialog& s = *sheet;
  // Synthetic remembered places, taken with the sheet 30 left and 20 up of
  // where it is now; frame offsets by segment count.
  RECT now;
  s.GetWindowRect(&now);
  const int dx = 30, dy = 20;
  s.m_layout.sheet = RECT{now.left - dx, now.top - dy, now.left - dx + 700, now.top - dy + 500};
  s.m_layout.tab = SIZE{680, 440};
  auto screen = [&](int x, int y, int w, int hgt) {
    return RECT{s.m_layout.sheet.left + x, s.m_layout.sheet.top + y, s.m_layout.sheet.left + x + w, s.m_layout.sheet.top + y + hgt};
  };
  // With Apply hidden the row moves up by one: OK is expected at the remembered place of Cancel, x
  // 500, and Cancel at that of Apply, x 600. The sizes below differ from the 75 by 23 used here,
  // so the checks show that they come from okSize and cancelSize and not from these rectangles.
  s.m_layout.cancel = screen(500, 460, 75, 23);
  s.m_layout.apply = screen(600, 460, 75, 23);
  s.m_layout.clearAll = screen(246, 455, 114, 23);
  s.m_layout.okSize = SIZE{70, 21};
  s.m_layout.cancelSize = SIZE{72, 22};
  s.m_layout.clearAllSize = SIZE{114, 23};
  // The frame page takes its own offsets when its window is made.
  ASSERT_TRUE(s.SetActivePage(2));
  // One height offset for one, two and three segments, in that order: the more segments, the less
  // is cut from the full height.
  s.m_fcfPage.m_nYOffsets = {-120, -60, 0};
  RECT origin{0, 0, 0, 0};
  // The screen's origin in client coordinates; adding it to a screen point turns that point into a
  // client point.
  s.ScreenToClient(&origin);
  // Client position of a synthetic place after the sheet's move.
  auto client = [&](int x, int y) { return POINT{s.m_layout.sheet.left + x + dx + origin.left, s.m_layout.sheet.top + y + dy + origin.top}; };

  // ox and oy are the expected differences from the remembered sheet. Away from the frame page
  // they are -290 and -15 whatever the frame kind, as the notes case with three segments shows. On
  // the frame page the width is full and oy comes from the list of offsets.
  struct Case {
    const char* what;
    int page;
    int frameKind;  // 0 single, 1 multi, 2 composite with additional
    int ox, oy;
    bool clearAll;
  } cases[] = {{"pattern page", 0, 0, -290, -15, false},
               {"notes page", 4, 2, -290, -15, false},
               {"frame page, one segment", 2, 0, 0, -120, true},
               {"frame page, two segments", 2, 1, 0, -60, true},
               {"frame page, three segments", 2, 2, 0, 0, true}};
  // On the pattern page the sheet becomes 700 - 290 = 410 wide and 500 - 15 = 485 high. OK then
  // lies 500 - 290 = 210 from the sheet's left edge and 460 - 15 = 445 from its top, as the 30 and
  // 20 of the move cancel out.
  for (const Case& c : cases) {
    auto& v = s.GetFcfModel()->m_controlValues;
    v[IDC_FCF_MULTI_SEGMENT] = c.frameKind == 1;
    v[IDC_FCF_COMPOSITE] = c.frameKind == 2;
    v[IDC_FCF_ADDITIONAL] = c.frameKind == 2 ? 1 : -1;
    ASSERT_TRUE(s.SetActivePage(c.page));
    // Called directly, so that the checks need not wait for a posted message as a click on a tab
    // would make them do.
    s.RelayoutButtons();
    EXPECT_EQ(700 + c.ox, WindowSize(&s).cx) << c.what;
    EXPECT_EQ(500 + c.oy, WindowSize(&s).cy) << c.what;
    EXPECT_EQ(680 + c.ox, WindowSize(s.GetTabControl()).cx) << c.what;
    EXPECT_EQ(440 + c.oy, WindowSize(s.GetTabControl()).cy) << c.what;
    RECT ok = ClientRect(&s, s.GetDlgItem(IDOK));
    EXPECT_EQ(client(500, 460).x + c.ox, ok.left) << c.what;
    EXPECT_EQ(client(500, 460).y + c.oy, ok.top) << c.what;
    EXPECT_EQ(70, ok.right - ok.left) << c.what;
    RECT cancel = ClientRect(&s, s.GetDlgItem(IDCANCEL));
    EXPECT_EQ(client(600, 460).x + c.ox, cancel.left) << c.what;
    EXPECT_EQ(client(600, 460).y + c.oy, cancel.top) << c.what;
    EXPECT_EQ(22, cancel.bottom - cancel.top) << c.what;
    EXPECT_FALSE(s.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible()) << c.what;
    EXPECT_EQ(c.clearAll, s.m_btnClearAll.IsWindowVisible()) << c.what;
    if (c.clearAll) {
      RECT clear = ClientRect(&s, &s.m_btnClearAll);
      EXPECT_EQ(client(246, 455).x, clear.left) << c.what << ": never moved by ox";
      EXPECT_EQ(client(246, 455).y + c.oy, clear.top) << c.what;
    }
    EXPECT_EQ(c.page, s.GetActiveIndex()) << c.what;
    RECT kept;
    s.GetWindowRect(&kept);
    // The relayout changes the size of the sheet and not its corner; otherwise the window would
    // jump with each change of page.
    EXPECT_EQ(now.left, kept.left) << c.what;
    EXPECT_EQ(now.top, kept.top) << c.what;
  }
}

TEST_F(PatternDialogTest, ATabChangeRelaysOutOnceTheNewPageIsInFront) {
  ASSERT_TRUE(Open(0, pattern));
  const SIZE start = WindowSize(sheet);
  EXPECT_FALSE(sheet->m_btnClearAll.IsWindowVisible());
  ASSERT_TRUE(sheet->ClickTab(2));
  qx::afx::PumpMessages();
  EXPECT_TRUE(sheet->m_btnClearAll.IsWindowVisible());
  // The frame page uses the full width, and the page before it 290 less, so the sheet grows by
  // that amount.
  EXPECT_EQ(start.cx + 290, WindowSize(sheet).cx);
  ASSERT_TRUE(sheet->ClickTab(1));
  // Hidden by the notification itself; the size follows the posted message.
  EXPECT_FALSE(sheet->m_btnClearAll.IsWindowVisible());
  EXPECT_EQ(start.cx + 290, WindowSize(sheet).cx);
  // The resize waits in the message queue because the new page is not yet in front during the
  // notification. Pumping the queue brings back the starting size exactly, so going to and fro
  // adds up no error.
  qx::afx::PumpMessages();
  EXPECT_EQ(start.cx, WindowSize(sheet).cx);
  EXPECT_EQ(start.cy, WindowSize(sheet).cy);
}

TEST_F(PatternDialogTest, ClearAllAndTheFrameCommandsReachTheFramePage) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {});
  b.GdtTolerance(pattern, "Position", 10, 0.5, b.Drf(part, "A", {a}));
  ASSERT_TRUE(Open(0, pattern));
  auto& v = sheet->GetFcfModel()->m_controlValues;
  // The control holds 8 for the tolerance that was built with type 10, so the values in this map
  // are not the type codes of the model.
  ASSERT_EQ(8, v[kFcfRows[0].characteristic]);
  // The commands go to the sheet and not to the page, so these checks cover the forwarding between
  // the two.
  auto command = [&](int id) { sheet->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  command(ids::IDC_CLEAR_ALL);
  EXPECT_EQ(8, v[kFcfRows[0].characteristic]) << "only on the frame page";
  ASSERT_TRUE(sheet->ClickTab(2));
  qx::afx::PumpMessages();
  const int frames = sheet->m_fcfPage.GetFrameCount();
  // This command adds a frame to the page, seen in the count. For the other one, 110, the test
  // asks only that the sheet survives it.
  command(109);
  EXPECT_EQ(frames + 1, sheet->m_fcfPage.GetFrameCount());
  command(ids::IDC_CLEAR_ALL);
  EXPECT_EQ(0, v[kFcfRows[0].characteristic]);
  command(110);
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  // Cleared and confirmed: the pattern loses its frame.
  Ok();
  // The cleared row is stored as a removal: the location tolerance read back is no longer present.
  std::unique_ptr<CPatternDialog> again(Build(0, pattern));
  EXPECT_FALSE(again->m_pData->m_pLocTol->m_present);
}

TEST_F(PatternDialogTest, AFailingStoreSaysSoAndKeepsTheEdits) {
  struct Case {
    int mode;
    const char* call;
  } cases[] = {{0, "IAPNode::FindChild"},
               {0, "IAPPatternFeature::SetPatternFeatureType"},
               {0, "IAPDocument::InsertChild"},
               {1, "IAPDocument::CreateProcessElement"},
               {1, "IAPDocument::AddChild"}};
  for (const Case& c : cases) {
    qx::afx::Agent().ClearShown();
    HWND h = Open(c.mode, c.mode == 0 ? pattern.p : nullptr);
    ASSERT_TRUE(h) << c.call;
    Type(ids::IDC_NODE_NAME, "Renamed");
    // A new pattern has no kind yet, and OK would stop at the kind check before it reached the
    // store. For the stored pattern 0 is the kind it has already.
    Choose(0);
    qx::procmodel::InjectFault(c.call, 1, E_FAIL);
    Ok();
    qx::procmodel::ClearFaults();
    ASSERT_EQ(1u, Boxes().size()) << c.call;
    EXPECT_EQ("Unable to store the pattern.", Boxes()[0].text) << c.call;
    EXPECT_EQ("Error", Boxes()[0].caption) << c.call;
    ASSERT_TRUE(::IsWindow(h)) << c.call;
    CString name;
    Item(ids::IDC_NODE_NAME)->GetWindowText(name);
    EXPECT_EQ("Renamed", name.str()) << c.call;
    // No new node, and the edited one back at its place.
    CComPtr<IAPNode> second;
    part->GetChild(1, &second);
    // Holds for both modes: the edited pattern is the same object at its old index, and a new one
    // that failed halfway leaves the count at three.
    EXPECT_EQ(pattern.p, second.p) << c.call;
    int count = 0;
    part->GetNumChildren(&count);
    EXPECT_EQ(3, count) << c.call;
    sheet->PressButton(PSBTN_CANCEL);
  }
}

// Showing the frame page and pressing OK leaves the pattern's tolerances as
// they were read, those the page cannot show among them: the same elements
// with names, categories, values and DRFs, and nothing of them written.
TEST_F(PatternDialogTest, AnUnchangedOkKeepsEveryToleranceAsRead) {
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {}), bd = b.Datum(part, "B", {}), c = b.Datum(part, "C", {side});
  CComPtr<IAPDrf> abc = b.Drf(part, "A|B|C", {a}, {bd}, {c}), onA = b.Drf(part, "A", {a});
  // A position above 1 is the composite type of a frame with a second segment: type 3 gets a lower
  // DRF on A, type 2 one on A and B. Circularity is a second tolerance, or the only one when
  // position is 0.
  struct Case {
    const char* what;
    int position;  // 0 none, else its frame kind
    bool circularity;
  };
  const Case cases[] = {
      {"circularity alone", 0, true},
      {"position, then circularity", 1, true},
      {"composite position, least material", 3, false},
      {"two-segment position", 2, false},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CComPtr<IAPNode> p = b.Pattern(part, ("Pattern " + std::to_string(++n)).c_str(), 2);
    if (k.position) {
      CComPtr<IAPTolerance> t = b.GdtTolerance(p, "Position", 10, 0.5, abc, 2, 2);
      if (k.position > 1) {
        CComQIPtr<IAPGdtTolerance2> two(t.p);
        two->SetCompositeType(k.position);
        two->SetLowerZoneSize(0.2);
        two->SetLowerDrf(k.position == 3 ? onA : b.Drf(part, "A|B", {a}, {bd}));
      }
    }
    if (k.circularity) b.GdtTolerance(p, "Roundness", 2, 0.05, nullptr, 3, 4);
    std::vector<IAPTolerance*> before, after;
    // Keeps both a text of the values and the element pointers, in order, to hold against the
    // state after OK.
    const std::string read = sheettest::ToleranceElements(p, &before);
    qx::afx::Agent().ClearShown();
    HWND h = Open(0, p);
    ASSERT_TRUE(h);
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      sheet->SetActivePage(CPatternDialog::kFramePage);
    }
    // The journal runs only around OK, so the writes that built the pattern do not count.
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    Ok();
    qx::procmodel::Journal::Enable(false);
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(read, sheettest::ToleranceElements(p, &after));
    // Equal values alone would also fit tolerances that were deleted and made again; equal
    // pointers rule that out, and the empty journal rules out writing the same values back.
    EXPECT_EQ(before, after);
    // Nothing of them is written.
    EXPECT_EQ("", sheettest::ToleranceWrites());
  }
}

// An edited row whose datums the person left keeps the DRF they were read
// with, its name and the modifiers the page shows as none; changed datums
// go to a DRF that holds them as shown.
TEST_F(PatternDialogTest, AnEditedRowKeepsItsDrfWhileItsDatumsAreAsRead) {
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {}), bd = b.Datum(part, "B", {}), c = b.Datum(part, "C", {side});
  // The builder gives each datum the file's modifier 0.
  CComPtr<IAPDrf> abc = b.Drf(part, "A|B|C", {a}, {bd}, {c}), ab = b.Drf(part, "A|B", {a}, {bd});
  struct Case {
    const char* what;
    int compositeType;  // of the Position
    int row;            // whose zone is typed
    int list;           // a datum list of row 1 emptied; 0 leaves the datums
    const char* stored;  // what the Position holds after OK, from its type on
    int newDrfs;
  };
  // In the second case the upper zone keeps its 0.5 and the typed 0.3 lands in the lower segment,
  // with both DRF names unchanged. In the last case the datums differ from those read, so the
  // tolerance gets one new DRF, without a name, and A|B|C is not altered to fit.
  const Case cases[] = {
      {"position, zone typed", 1, 1, 0, " 10 0.300000 1 4 A|B|C 0 0.000000 ; ", 0},
      {"two-segment position, second zone typed", 2, 2, 0, " 10 0.500000 1 4 A|B|C 2 0.300000 A|B; ", 0},
      {"composite position, first zone typed", 3, 1, 0, " 10 0.300000 1 4 A|B|C 3 0.200000 A|B; ", 0},
      {"position, its tertiary datum taken off", 1, 1, 713, " 10 0.300000 1 4  0 0.000000 ; ", 1},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CComPtr<IAPNode> p = b.Pattern(part, ("Edited " + std::to_string(++n)).c_str(), 2);
    CComPtr<IAPTolerance> t = b.GdtTolerance(p, "Position", 10, 0.5, abc, 4, 1);
    if (k.compositeType > 1) {
      CComQIPtr<IAPGdtTolerance2> two(t.p);
      two->SetCompositeType(k.compositeType);
      two->SetLowerZoneSize(0.2);
      two->SetLowerDrf(ab);
    }
    // Counted after the frame and its DRFs are built, so the difference below is what OK has
    // added.
    int drfsBefore = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDrfs(&drfsBefore);
    HWND h = Open(0, p);
    ASSERT_TRUE(h);
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      sheet->SetActivePage(CPatternDialog::kFramePage);
      CFeatFCFPage& page = sheet->m_fcfPage;
      // Typed into the control and not into the model, so the value takes the way of a person's
      // edit. Rows count from 1 in the cases and from 0 in kFcfRows.
      ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, kFcfRows[k.row - 1].zoneSize, "0.3"));
      // An empty selection takes all datums out of that list.
      if (k.list) page.OnDatumSelection(k.list, {});
    }
    Ok();
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
    EXPECT_FALSE(::IsWindow(h));
    const std::string stored = sheettest::ToleranceElements(p);
    EXPECT_NE(std::string::npos, stored.find(k.stored)) << stored;
    int drfsAfter = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDrfs(&drfsAfter);
    EXPECT_EQ(drfsBefore + k.newDrfs, drfsAfter) << stored;
    qx::afx::Agent().ClearShown();
  }
}

TEST_F(PatternDialogTest, AnElementThatIsNoPatternOpensWithDefaultsAndRefusesToStore) {
  CComPtr<IAPNode> hole = b.Hole(part, "Not A Pattern", {0, 0, 0}, {0, 0, 1}, 1, 5);
  HWND h = Open(0, hole);
  ASSERT_TRUE(h);
  EXPECT_EQ("Not A Pattern", sheet->m_patternPage.m_strName.str());
  EXPECT_EQ(-1, sheet->m_patternPage.m_nMemberType);
  // Chosen so that OK gets past the kind check; the refusal then comes from the store, with its
  // own message.
  Choose(2);
  Ok();
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Unable to store the pattern.", Boxes()[0].text);
  EXPECT_TRUE(::IsWindow(h));
  // The hole keeps its name and its place as the last child after the refused store.
  EXPECT_EQ("Top Hole Pattern Bottom Not A Pattern", ChildNames(part));
}

}  // namespace
