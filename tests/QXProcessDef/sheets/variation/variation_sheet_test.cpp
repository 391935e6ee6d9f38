// The variation sheet with its location and orientation pages on a small
// part, as the tolerance list page opens it: what it loads and stores, the
// datum lists the pages offer, the checks on OK, faults in the model, and
// the datum manager behind the pages.
#include "sheets/variation/CTolDialog.h"

#include <memory>
#include <string>
#include <vector>

#include "afx/msg.h"
#include "afx/wm.h"
#include "frame_fixture.h"
#include "model/CFeatHoleData.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "qxtest/file_text.h"
#include "sheets/part/CDatumManagerDialog.h"
#include "sheets/variation/CFeatTolsPage.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace variation_sheet_test {

namespace {

using namespace qx::sheets;

// A feature object of any kind that never reaches a model.
class BareFeature : public CFeatData {
 public:
  // The kind is both handed to the base and set as m_nodeType, while element, view manager and
  // parent are null. Load and store below succeed without doing anything, so a sheet can work on
  // any kind number, even one with no real feature behind it.
  explicit BareFeature(int kind) : CFeatData(kind, nullptr, nullptr, nullptr) { m_nodeType = kind; }
  HRESULT LoadFromModel() override { return S_OK; }
  HRESULT StoreToModel() override { return S_OK; }
};

// Each test gets a running host, a small part in an open view and a hole feature loaded from that
// part. Tests open a sheet on the feature, drive its controls through the helpers, then read the
// pages, the feature's tolerances or the model. The fixture owns the feature and the sheet only
// borrows it, so tolerance references taken from the feature stay valid after the sheet has
// closed.
class VariationSheetTest : public FrameTest {
 protected:
  // The order matters: the host must run before a view can open, the view must be active before
  // its managers are fetched, and the feature comes last because its constructor takes viewMgr. A
  // failed assertion here keeps the test body from running.
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate");
    hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
    pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 4);
    top = b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    side = b.Plane(part, "Side", {10, 0, 0}, {1, 0, 0}, 20, 10);
    a = b.Datum(part, "A", {top});
    bd = b.Datum(part, "B", {pin});
    c = b.Datum(part, "C", {side});
    d = b.Datum(part, "D", {hole});  // references the toleranced feature
    // The frame ties A, B and C as primary, secondary and tertiary. The location page lists it as
    // "A| B| C| ", which several tests compare against.
    b.Drf(part, "F1", {a}, {bd}, {c});
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(mgr && viewMgr);
    feature = Feature(hole, part);
  }
  // Faults go first so that closing windows meets no injected failure. Windows are destroyed
  // before the feature, since an open sheet still points at it, and the interface pointers are
  // released before the base class shuts the host down.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::procmodel::Journal::Enable(false);
    qx::afx::DestroyAllWindows();
    feature.reset();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // Makes a separate feature object for the same node. A test that calls this after OK sees what
  // reached the model, not what an earlier object still holds in memory.
  std::unique_ptr<CFeatData> Feature(IAPNode* node, IAPNode* parent) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return std::make_unique<CFeatHoleData>(0, CComQIPtr<IAPElement>(node), viewMgr, CComQIPtr<IAPElement>(parent));
  }
  // The sheet as the tolerance list page opens it; it deletes itself.
  CTolDialog* Open(CFeatData* f, IQXProcessDefMgr* manager = nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Without an explicit manager the fixture's own is used. The object is made with plain new and
    // no smart pointer may hold it, because closing the window deletes it.
    auto* s = new CTolDialog(f, 0, manager ? manager : mgr.p, "", nullptr, 0);
    // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void.
    EXPECT_TRUE(s->Create(nullptr, static_cast<DWORD>(-1), 0));
    sheet = s;
    // The handle is kept apart from the sheet pointer because the pointer dangles once the sheet
    // closes. Tests therefore ask ::IsWindow(h) and do not touch sheet after a successful OK or a
    // Cancel.
    h = s->m_hWnd;
    return s;
  }
  // Index 0 is Size, 1 Location, 2 Orientation, 3 Form and 4 Distributions. A page sets itself up
  // when it is first shown, so a test goes to the page before it uses the controls there.
  void Page(int index) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(sheet->ClickTab(index)) << index;
  }
  HWND PageWnd(CPropertyPage& page) const { return page.m_hWnd; }
  void Choose(CPropertyPage& page, int id, const char* text) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SelectControlString(page.m_hWnd, id, text)) << id << " " << text;
  }
  void Check(CPropertyPage& page, int id, int value) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SetControlCheck(page.m_hWnd, id, value)) << id;
  }
  void Type(CPropertyPage& page, int id, const char* text) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, id, text)) << id;
  }
  void Ok() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::PressButton(h, IDOK);
  }
  // Does nothing when the window is already gone, so a test may end with it whether or not an
  // earlier OK closed the sheet.
  void Cancel() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (::IsWindow(h)) qx::afx::PressButton(h, IDCANCEL);
  }
  // Brackets keep blank entries visible: a list holding a blank and A gives "[][A]", a list
  // holding just the blank gives "[]", and a list with no entries at all gives "". The fault tests
  // depend on telling the last two apart.
  static std::string Entries(const CPropertyPage& page, int id) {
    std::string out;
    for (const std::string& e : qx::afx::ListItems(::GetDlgItem(page.m_hWnd, id))) out += "[" + e + "]";
    return out;
  }
  static std::string Shown(const CPropertyPage& page, int id) { return qx::afx::WindowText(::GetDlgItem(page.m_hWnd, id)); }
  static bool Enabled(const CPropertyPage& page, int id) { return qx::afx::IsEnabled(::GetDlgItem(page.m_hWnd, id)); }
  // Asks the part in the model, not the sheet, so a datum that some page or check created on the
  // side would show up in the number.
  int DatumCount() {
    int n = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDatums(&n);
    return n;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, hole, pin, top, side;
  CComPtr<IAPDatum> a, bd, c, d;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  std::unique_ptr<CFeatData> feature;
  CTolDialog* sheet = nullptr;
  HWND h = nullptr;
};

// Gives one digit for each id, in the order of the ids, 1 for enabled. For the six location
// buttons "100101" reads as POS, +/- and (M) enabled, the other three disabled.
std::string States(const CPropertyPage& page, std::initializer_list<int> ids) {
  std::string s;
  for (int id : ids) s += qx::afx::IsEnabled(::GetDlgItem(page.m_hWnd, id)) ? '1' : '0';
  return s;
}

TEST_F(VariationSheetTest, SymbolButtonsFollowTheFeatureKind) {
  // Location: POS, SP, TR, +/-, DIA, (M). Orientation: PER, PAR, ANG, TR,
  // DIA, (M), then "Apply Orientation Variation".
  const struct {
    // The two strings hold the expected digits from States, in the button order given above. Kind
    // 99 stands for a number without rules of its own and ends like 56 and 58: no symbols, but
    // orientation can still be applied. Kind 55 is the one row where even that is disabled.
    int kind;
    const char* location;
    const char* orientation;
  } cases[] = {
      {50, "111111", "1110111"}, {51, "111111", "1110111"}, {52, "100101", "1110011"},
      {53, "100101", "1110011"}, {54, "010100", "1111001"}, {55, "010000", "0000000"},
      {56, "000000", "0000001"}, {57, "010000", "0000001"}, {58, "000000", "0000001"},
      {59, "111111", "1110111"}, {60, "111111", "1110111"}, {99, "000000", "0000001"},
  };
  for (const auto& k : cases) {
    BareFeature bare(k.kind);
    Open(&bare);
    // Both pages are shown before any state is read, because their controls are looked up through
    // the page windows.
    Page(1);
    Page(2);
    EXPECT_EQ(k.location, States(sheet->m_locPage, {IDC_LOC_POSITION, IDC_LOC_PROFILE, IDC_LOC_RUNOUT,
                                                    IDC_LOC_PLUS_MINUS, IDC_LOC_DIAMETER, IDC_LOC_MMC}))
        << "kind " << k.kind;
    EXPECT_EQ(k.orientation,
              States(sheet->m_ortPage, {IDC_ORT_PERPENDICULARITY, IDC_ORT_PARALLELISM, IDC_ORT_ANGULARITY,
                                        IDC_ORT_RUNOUT, IDC_ORT_DIAMETER, IDC_ORT_MMC, IDC_ORT_APPLY}))
        << "kind " << k.kind;
    // Without a parent the pages never count as ready.
    EXPECT_EQ(0, sheet->m_bLocPageReady);
    // The sheet must close inside the loop body: bare is a local of this round and the sheet
    // points at it.
    Cancel();
  }
}

TEST_F(VariationSheetTest, OpensOnSizeWithItsFivePagesAndRegistersItsWindow) {
  Open(feature.get(), mgr);
  std::string tabs;
  for (int i = 0; i < sheet->GetPageCount(); ++i) tabs += (i ? "|" : "") + sheet->GetPage(i)->GetTitle().str();
  EXPECT_EQ("Size|Location|Orientation|Form|Distributions", tabs);
  EXPECT_EQ("Variation for Feature Hole 1", qx::afx::WindowText(h));
  EXPECT_EQ(0, sheet->GetActiveIndex());
  EXPECT_FALSE(qx::afx::IsVisible(::GetDlgItem(h, ID_APPLY_NOW)));
  EXPECT_TRUE(qx::afx::IsVisible(::GetDlgItem(h, IDOK)));
  // The frame keeps a set of its modeless windows. The handle has to be there exactly while the
  // sheet is open, so it is counted here and again after Cancel, where a leftover entry would name
  // a dead window.
  EXPECT_EQ(1u, host->Frame().ModelessWindows().count(h));
  EXPECT_EQ(nullptr, sheet->m_distPage.m_pFeatData) << "the sheet never locks its pages";
  EXPECT_EQ(0, sheet->m_sizePage.m_bReadOnly);
  Cancel();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(0u, host->Frame().ModelessWindows().count(h));
}

// Covers the constructor that takes a model element in place of a feature object. A part and a
// pattern yield no feature and hence no pages, while the hole yields a feature that belongs to the
// sheet.
TEST_F(VariationSheetTest, ASheetOnAnElementBuildsStoresAndDeletesItsOwnFeatureObject) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IAPNode> pattern = b.Pattern(part, "Holes", 2);
  for (IAPNode* element : {part.p, pattern.p}) {
    // This sheet may live on the stack because its window is never created, so the deletion that
    // comes with closing a window does not happen. The one made for the hole below is created and
    // has to come from new.
    CTolDialog other(0, viewMgr, mgr, element, "Caption", nullptr, 0);
    EXPECT_EQ(nullptr, other.m_pFeature);
    EXPECT_EQ(0, other.GetPageCount());
    EXPECT_EQ("Caption", other.m_strCaption.str());
  }
  sheet = new CTolDialog(0, viewMgr, mgr, hole, "", nullptr, 0);
  ASSERT_TRUE(sheet->m_pFeature);
  EXPECT_EQ(0, sheet->m_bCallerOwnsFeature);
  ASSERT_TRUE(sheet->Create(nullptr, static_cast<DWORD>(-1), 0));
  h = sheet->m_hWnd;
  EXPECT_EQ("Variation for Feature Hole 1", qx::afx::WindowText(h));
  Page(3);
  Check(sheet->m_formPage, IDC_FORM_APPLY, 1);
  Check(sheet->m_formPage, IDC_FORM_CYLINDRICITY, 1);
  Type(sheet->m_formPage, IDC_FORM_ZONE, "0.01");
  Ok();
  ASSERT_FALSE(::IsWindow(h));
  // The sheet's feature object went away with the sheet, so the values are read through a fresh
  // one. Finding them there shows that OK wrote to the model. Characteristic 5 is what the
  // cylindricity button stores.
  auto stored = Feature(hole, part);
  EXPECT_EQ(1, stored->m_pFormTol->m_present);
  EXPECT_EQ(5, stored->m_pFormTol->m_characteristic);
  EXPECT_EQ(1, stored->m_formDistrib);
}

// The values are put straight into the feature object, and the sheet loads from there. Page and
// feature number the symbols differently: 16 loads as page value 3 and is stored as 16 again, and
// orientation 1 loads as 2 and returns as 1. In the label arrays index 0 is the primary, 2 the
// secondary and 4 the tertiary, each followed by its co-datum.
TEST_F(VariationSheetTest, LoadsTheTolerancesAndStoresThePagesOnOk) {
  CGdtTolerance& loc = *feature->m_pLocTol;
  loc.m_present = 1;
  loc.m_characteristic = 16;
  loc.m_zoneSize = 0.25;
  loc.m_zoneShape = 3;
  loc.m_materialModifier = 2;  // LMC loads as no (M)
  loc.m_datumLabels[0] = "B";
  loc.m_datumModifiers[0] = 1;
  loc.m_datumLabels[5] = "C";  // a hidden tertiary co-datum
  CGdtTolerance& ort = *feature->m_pOrtTol;
  ort.m_present = 1;
  ort.m_characteristic = 1;
  ort.m_zoneSize = 0.1;
  ort.m_datumLabels[4] = "C";  // orientation has no tertiary
  feature->m_pSizeTol->m_present = 1;
  feature->m_pSizeTol->m_sizeType = 1;
  feature->m_pSizeTol->SetLimits(0.05, 0.05);
  Open(feature.get());
  EXPECT_EQ(3, sheet->m_locPage.m_nCharacteristic);
  EXPECT_EQ(1, sheet->m_locPage.m_bDiameter);
  EXPECT_EQ(0, sheet->m_locPage.m_bZoneMmc);
  EXPECT_EQ("B", sheet->m_locPage.m_strPrimary.str());
  EXPECT_EQ(2, sheet->m_ortPage.m_nCharacteristic);
  EXPECT_EQ(0.0, sheet->m_sizePage.m_dLower) << "a bilateral size shows lower 0";
  Page(1);
  EXPECT_EQ("B", Shown(sheet->m_locPage, IDC_LOC_PRIMARY));
  EXPECT_TRUE(Enabled(sheet->m_locPage, IDC_LOC_PRIMARY_MMC)) << "B stands on a pin";
  // A stands on a plane, so it can take no (M) and its modifier is stored as 4 below, while B on
  // the pin keeps the modifier 1 it was loaded with.
  Choose(sheet->m_locPage, IDC_LOC_SECONDARY, "A");
  Ok();
  ASSERT_FALSE(::IsWindow(h)) << "the sheet closes";
  EXPECT_EQ(16, loc.m_characteristic);
  EXPECT_EQ(3, loc.m_zoneShape);
  // The round trip is not neutral here: the page knows just (M) on or off, so the loaded 2 became
  // off and off is stored as 4.
  EXPECT_EQ(4, loc.m_materialModifier);
  EXPECT_EQ("B", loc.m_datumLabels[0].str());
  EXPECT_EQ(1, loc.m_datumModifiers[0]);
  EXPECT_EQ("A", loc.m_datumLabels[2].str());
  EXPECT_EQ(4, loc.m_datumModifiers[2]);
  EXPECT_EQ("", loc.m_datumLabels[5].str()) << "an empty tertiary takes its co-datum";
  EXPECT_EQ(1, ort.m_characteristic);
  EXPECT_EQ("", ort.m_datumLabels[4].str());
  EXPECT_EQ(1, feature->m_locOrtDistrib) << "applied location: Normal";
  EXPECT_EQ(1, feature->m_sizeDistrib);
  EXPECT_EQ(5, feature->m_formDistrib) << "form not applied: unset";
  EXPECT_EQ(0.05, feature->m_pSizeTol->m_min) << "bilateral stores the upper limit as both";
}

TEST_F(VariationSheetTest, DatumListsLeaveOutUsedDatumsAndTheFeaturesOwnInTheTertiary) {
  Open(feature.get());
  Page(1);
  CTolLocPage& p = sheet->m_locPage;
  EXPECT_EQ(1, sheet->m_bLocPageReady);
  // The leading blank entry stands for no datum. D is offered here although it stands on the hole
  // itself; that choice is refused later, by the check on OK.
  EXPECT_EQ("[][A][B][C][D]", Entries(p, IDC_LOC_PRIMARY));
  // A co-datum needs a primary to go with it, and none is chosen yet, so the list holds just the
  // blank.
  EXPECT_EQ("[]", Entries(p, IDC_LOC_PRIMARY_CO));
  EXPECT_EQ("[A| B| C| ]", Entries(p, IDC_LOC_DRFS));
  Choose(p, IDC_LOC_PRIMARY, "A");
  // Each choice refills the lists after it: with A taken as primary, the secondary offers B, C and
  // D.
  EXPECT_EQ("[][B][C][D]", Entries(p, IDC_LOC_SECONDARY));
  EXPECT_FALSE(Enabled(p, IDC_LOC_PRIMARY_MMC)) << "A stands on a plane";
  Choose(p, IDC_LOC_SECONDARY, "B");
  EXPECT_EQ("[][C]", Entries(p, IDC_LOC_TERTIARY)) << "D references the hole";
  // B is the secondary at this point. Moving it to primary empties the secondary, and without a
  // secondary the tertiary list falls back to its blank.
  Choose(p, IDC_LOC_PRIMARY, "B");
  EXPECT_EQ("", p.m_strSecondary.str()) << "a primary equal to the secondary clears it";
  EXPECT_EQ("[]", Entries(p, IDC_LOC_TERTIARY));
  // Total runout takes every datum (M); position gives them back by kind.
  Check(p, IDC_LOC_RUNOUT, 1);
  EXPECT_FALSE(Enabled(p, IDC_LOC_PRIMARY_MMC));
  Check(p, IDC_LOC_POSITION, 1);
  EXPECT_TRUE(Enabled(p, IDC_LOC_PRIMARY_MMC));
  // A frame from the list.
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Picking the frame fills all three datum boxes at once, replacing the B chosen above. Index 0
    // is F1, the one frame of the part.
    ASSERT_TRUE(qx::afx::SelectControlIndex(p.m_hWnd, IDC_LOC_DRFS, 0));
  }
  EXPECT_EQ("A B C", p.m_strPrimary.str() + " " + p.m_strSecondary.str() + " " + p.m_strTertiary.str());
  EXPECT_EQ("C", Shown(p, IDC_LOC_TERTIARY));
  Cancel();
}

// While location applies, orientation may use just the datums location uses, each in its own
// place. With A-C as primary and B as secondary, the orientation lists shrink to A and to B, and C
// is not offered alone because it belongs to A as co-datum.
TEST_F(VariationSheetTest, OrientationFollowsTheLocationDatumsWhileLocationApplies) {
  Open(feature.get());
  Page(1);
  CTolLocPage& loc = sheet->m_locPage;
  Check(loc, IDC_LOC_APPLY, 1);
  Choose(loc, IDC_LOC_PRIMARY, "A");
  Choose(loc, IDC_LOC_PRIMARY_CO, "C");
  Choose(loc, IDC_LOC_SECONDARY, "B");
  Page(2);
  CTolOrtPage& ort = sheet->m_ortPage;
  EXPECT_EQ("[][A]", Entries(ort, IDC_ORT_PRIMARY));
  EXPECT_EQ("[][B]", Entries(ort, IDC_ORT_SECONDARY));
  Choose(ort, IDC_ORT_PRIMARY, "A");
  EXPECT_EQ("C", ort.m_strPrimaryCo.str()) << "the co-datum comes with its datum";
  Page(1);
  // The orientation lists are refilled from here, although the location page is the one being
  // shown. The full set of datums returns and the chosen A survives.
  Check(loc, IDC_LOC_APPLY, 0);
  EXPECT_EQ("[][A][B][C][D]", Entries(ort, IDC_ORT_PRIMARY));
  EXPECT_EQ("A", ort.m_strPrimary.str()) << "labels that still name datums stay";
  Cancel();
}

// Two errors are set up at once: both zones are 0.1, while orientation must be strictly smaller,
// and D as location primary stands on the toleranced hole. One box must carry both lines, and the
// feature object must stay untouched.
TEST_F(VariationSheetTest, AFailedCheckShowsTheErrorsOnThePageOfOkAndCopiesNothing) {
  Open(feature.get());
  Page(1);
  Check(sheet->m_locPage, IDC_LOC_APPLY, 1);
  Check(sheet->m_locPage, IDC_LOC_POSITION, 1);
  Type(sheet->m_locPage, IDC_LOC_ZONE, "0.1");
  Choose(sheet->m_locPage, IDC_LOC_PRIMARY, "D");
  Page(2);
  Check(sheet->m_ortPage, IDC_ORT_APPLY, 1);
  Type(sheet->m_ortPage, IDC_ORT_ZONE, "0.1");
  Ok();
  ASSERT_TRUE(::IsWindow(h));
  const auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Error", boxes[0].caption);
  EXPECT_EQ(
      "The follow errors have occurred: \n\nOrientation Zone must be less than Location Zone. \n"
      "Location Tolerance Primary Datum may not reference toleranced feature. \n",
      boxes[0].text);
  // The sheet stays on Orientation, where OK was pressed, although one of the errors concerns
  // Location.
  EXPECT_EQ(2, sheet->GetActiveIndex());
  EXPECT_EQ(0, feature->m_pLocTol->m_present);
  // A box without a number stops OK before the check.
  Type(sheet->m_ortPage, IDC_ORT_ZONE, "abc");
  Ok();
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ("Please enter a number.", Boxes().back().text);
  // The count covers the whole test: the error box from before and this one. The unreadable number
  // ended OK early, so the zone and datum errors, which still stand, were not reported a second
  // time.
  EXPECT_EQ(2u, Boxes().size());
  Cancel();
  EXPECT_EQ(0, feature->m_pOrtTol->m_present);
}

// Guards against a lookup by label that creates the datum it does not find. Z and Y are unknown
// when the pages load, and C becomes unknown before OK; had any of the three been created, the
// count at the end would be too high.
TEST_F(VariationSheetTest, OpeningCheckingAndCancellingAddNoDatumToThePart) {
  CGdtTolerance& loc = *feature->m_pLocTol;
  loc.m_present = 1;
  loc.m_characteristic = 10;
  loc.m_zoneSize = 0.1;
  loc.m_datumLabels[0] = "Z";  // names no datum
  CGdtTolerance& ort = *feature->m_pOrtTol;
  ort.m_present = 1;
  ort.m_zoneSize = 0.1;
  ort.m_datumLabels[0] = "Y";
  const int before = DatumCount();
  Open(feature.get());
  Page(1);
  Page(2);
  EXPECT_EQ("", sheet->m_locPage.m_strPrimary.str()) << "an unknown label is cleared";
  // A label whose datum went after the lists were filled reaches the check.
  Page(1);
  Choose(sheet->m_locPage, IDC_LOC_PRIMARY, "C");
  // Removed directly in the model, so the page still holds the label C when OK runs its check.
  // This accounts for the one datum fewer in the final count.
  CComQIPtr<IAPPart>(part.p)->RemoveDatum(c);
  Ok();
  EXPECT_TRUE(::IsWindow(h)) << "equal zones refuse OK";
  Cancel();
  EXPECT_EQ(before - 1, DatumCount());
}

TEST_F(VariationSheetTest, AFaultAtAModelCallLeavesThePageUnreadyOrItsListsEmptyWithoutABox) {
  // The feature stands in a group, so the part is found through a parent.
  CComPtr<IAPNode> group = b.Group(part, "Holes");
  CComPtr<IAPNode> inner = b.Hole(group, "Hole 2", {0, 5, 0}, {0, 0, 1}, 2, 10);
  std::unique_ptr<CFeatData> f = Feature(inner, group);
  const struct {
    // Each row fails the nth call of one model method while the location page sets itself up, and
    // gives the ready flag and the frame list expected afterwards. The same method can matter
    // differently by turn: the first datum count looks for the feature's own datums and may fail,
    // the second fills the lists and may not.
    const char* method;
    int nth;
    int ready;
    const char* frames;
  } cases[] = {
      {"IAPElement::GetDocument", 1, 0, ""},
      {"IAPDocument::GetParent", 1, 0, ""},
      {"IAPPart::GetNumDatums", 1, 1, "[A| B| C| ]"},  // the self datums: none recorded
      {"IAPPart::GetNumDatums", 2, 0, ""},           // the lists
      {"IAPPart::GetNumDrfs", 1, 0, ""},
      {"IAPPart::GetDrf", 1, 0, ""},
      {"IAPDrf::GetNumPrimaryDatums", 1, 1, "[]"},  // one frame without its text
  };
  for (const auto& k : cases) {
    Open(f.get());
    qx::afx::Agent().Reset();
    // Injected after Open and before the page is first shown, so the count starts with the page's
    // own setup. It is cleared before anything is read, so that neither Cancel nor the next round
    // meets it.
    qx::procmodel::InjectFault(k.method, k.nth, E_FAIL);
    Page(1);
    qx::procmodel::ClearFaults();
    EXPECT_EQ(k.ready, sheet->m_bLocPageReady) << k.method << " " << k.nth;
    EXPECT_EQ(k.frames, Entries(sheet->m_locPage, IDC_LOC_DRFS)) << k.method << " " << k.nth;
    EXPECT_TRUE(Boxes().empty()) << k.method;
    Cancel();
  }
  // Refill: a failing read empties the lists; the next refill restores them.
  Open(f.get());
  Page(1);
  for (const char* method : {"IAPPart::GetNumDatums", "IAPPart::GetDatum", "IAPElement::GetName"}) {
    qx::procmodel::InjectFault(method, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, sheet->m_locPage.FillDatumLists()) << method;
    qx::procmodel::ClearFaults();
    // A failed refill leaves no entries at all, not even the blank one, so no outdated datum can
    // be picked. The failure is reported through the return value and without a box.
    EXPECT_EQ("", Entries(sheet->m_locPage, IDC_LOC_PRIMARY)) << method;
    sheet->RefreshDatumLists();
    EXPECT_EQ("[][A][B][C][D]", Entries(sheet->m_locPage, IDC_LOC_PRIMARY)) << method;
  }
  EXPECT_TRUE(Boxes().empty());
  Cancel();
}

TEST_F(VariationSheetTest, TheDatumManagerRefreshesTheSheetUntilItGoes) {
  Open(feature.get());
  Page(1);
  const auto openManager = [this]() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The page keeps its button hidden; the command is what a click sends.
    ::SendMessage(sheet->m_locPage.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LOC_DATUMS, BN_CLICKED), 0);
    return qx::afx::FindWindowByCaption("Manage Datums");
  };
  HWND manager = openManager();
  ASSERT_TRUE(manager);
  // The datum is added to the model behind the manager's back. The open sheet learns of it when
  // the manager's OK makes it refill its lists.
  b.Datum(part, "E", {side});
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::PressButton(manager, IDOK);
  }
  EXPECT_EQ("[][A][B][C][D][E]", Entries(sheet->m_locPage, IDC_LOC_PRIMARY));
  manager = openManager();
  ASSERT_TRUE(manager);
  // The sheet closes while the manager it opened stays up. The manager's OK afterwards must not
  // call back into the deleted sheet.
  Cancel();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  qx::afx::PressButton(manager, IDOK);  // the sheet is gone: nothing to refresh
  EXPECT_FALSE(::IsWindow(manager));
}

// As the host delivers the click: no module state set by the caller.
TEST_F(VariationSheetTest, TheDatumManagerOpensFromAPlainClick) {
  Open(feature.get());
  Page(1);
  ::SendMessage(sheet->m_locPage.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LOC_DATUMS, BN_CLICKED), 0);
  HWND manager = qx::afx::FindWindowByCaption("Manage Datums");
  ASSERT_TRUE(manager);
  // Set here for pressing the button; the click above had to find the module's resources without
  // it.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  qx::afx::PressButton(manager, IDCANCEL);
  Cancel();
}

TEST_F(VariationSheetTest, TheToleranceListOpensTheSheetAndFollowsItsOk) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  feature->m_pSizeTol->m_present = 1;
  feature->m_pSizeTol->m_sizeType = 3;
  feature->m_pSizeTol->SetLimits(6.0, 6.012);
  feature->m_sizeDistrib = 4;
  // Declared before owner and therefore destroyed after it, since the property sheet refers to the
  // page. The page in turn borrows the fixture's feature and manager.
  auto page = std::make_unique<CFeatTolsPage>();
  page->m_pFeature = feature.get();
  page->m_spMgr = mgr;
  auto owner = std::make_unique<CPropertySheet>("Feature");
  owner->AddPage(page.get());
  ASSERT_TRUE(owner->Create());
  const auto lines = [&page]() { return qx::afx::ListItems(::GetDlgItem(page->m_hWnd, IDC_TOLS_LIST)); };
  // With a size tolerance alone the list has the size line, a blank line and the size
  // distribution.
  ASSERT_EQ(3u, lines().size());
  EXPECT_EQ("", lines()[1]);
  EXPECT_EQ(0u, lines()[2].rfind("Size Distribution: Pearson", 0)) << lines()[2];
  ASSERT_TRUE(qx::afx::PressButton(page->m_hWnd, IDC_TOLS_EDIT));
  sheet = page->VariationSheet();
  ASSERT_TRUE(sheet);
  h = sheet->m_hWnd;
  EXPECT_EQ(1, sheet->m_bCallerOwnsFeature);
  Page(1);
  Check(sheet->m_locPage, IDC_LOC_APPLY, 1);
  Check(sheet->m_locPage, IDC_LOC_POSITION, 1);
  Type(sheet->m_locPage, IDC_LOC_ZONE, "0.2");
  Ok();
  EXPECT_FALSE(::IsWindow(h));
  // The page must forget the sheet when it closes, as the sheet deletes itself and the pointer
  // would dangle.
  EXPECT_EQ(nullptr, page->VariationSheet());
  EXPECT_EQ(5u, lines().size()) << "size, location, blank, size and loc/ort distributions";
  // The opener going first takes the sheet with it: it borrows the feature.
  ASSERT_TRUE(qx::afx::PressButton(page->m_hWnd, IDC_TOLS_EDIT));
  h = page->VariationSheet()->m_hWnd;
  // Destroying the property sheet must also close the variation sheet opened by its page.
  owner->DestroyWindow();
  EXPECT_FALSE(::IsWindow(h));
}

// A sheet on an element, its feature deleted or the part above it while it
// is open: the OK names the feature, stores nothing and keeps the sheet.
TEST_F(VariationSheetTest, OkAfterTheFeatureLeftTheDocumentNamesItAndStoresNothing) {
  const std::string path = testing::TempDir() + "variation_left.pdo";
  // Saves the document and returns the file's content, so comparing two results shows any change
  // to the stored model, not just to the bore.
  auto saved = [&] {
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    return qxtest::ReadFile(path);
  };
  // First the bore alone is deleted, then the part that holds it. Each round builds its own part,
  // because the deletion uses it up.
  for (const bool parentDeleted : {false, true}) {
    CComPtr<IAPNode> holder = b.Part(nullptr, parentDeleted ? "Holder" : "Keeper");
    CComPtr<IAPNode> bore = b.Hole(holder, "Bore", {0, 0, 0}, {0, 0, 1}, 2, 10);
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      sheet = new CTolDialog(0, viewMgr, mgr, bore, "", nullptr, 0);
      ASSERT_TRUE(sheet->Create(nullptr, static_cast<DWORD>(-1), 0));
      h = sheet->m_hWnd;
    }
    Page(3);
    Check(sheet->m_formPage, IDC_FORM_APPLY, 1);
    Check(sheet->m_formPage, IDC_FORM_CYLINDRICITY, 1);
    Type(sheet->m_formPage, IDC_FORM_ZONE, "0.01");
    ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(parentDeleted ? holder : bore));
    qx::afx::Agent().ClearShown();
    // Taken after the deletion, so the comparison below shows what OK changed and nothing else.
    const std::string before = saved();
    Ok();
    std::vector<std::string> boxes;
    for (const auto& e : Boxes()) boxes.push_back(e.text);
    EXPECT_EQ(boxes, std::vector<std::string>{"Bore is no longer in the document. Nothing was stored."})
        << parentDeleted;
    EXPECT_TRUE(::IsWindow(h)) << parentDeleted;
    EXPECT_EQ(saved(), before) << parentDeleted;
    Cancel();
  }
}

}  // namespace

}  // namespace variation_sheet_test
