// The list-box datums page, made by dynamic creation as nothing adds it:
// its label generator, the rules against feature 0, target numbers kept
// through a load and a Modify, and Add's label checks.
#include "sheets/part/CDatumPage.h"

#include <cmath>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "model/CPartData.h"
#include "procmodel/builder.h"
#include "sheets/part/DatumResources.h"

namespace datum_page_test {

namespace {

using namespace qx::sheets;

// Gives an empty string for an object that has no IAPElement interface, because buf starts out
// empty and is returned untouched.
std::string Name(IUnknown* p) {
  CComQIPtr<IAPElement> e(p);
  char buf[256] = "";
  if (e) e->GetName(buf, sizeof buf);
  return buf;
}

TEST(DatumPageLabels, GeneratorSkipsNoLetterAndWraps) {
  CDatumPage page;
  struct Case {
    const char* start;  // letters set before the step
    const char* next;
  } cases[] = {{"", "A"},   {"H", "I"},   {"N", "O"},  {"Z", "AA"},
               {"AZ", "BA"}, {"ZA", "ZB"}, {"ZZ", "A"}, {"AB", "AC"}};
  for (const Case& c : cases) {
    page.SetLabelLetters(c.start);
    EXPECT_EQ(c.next, page.NextLabel().str()) << c.start;
  }
  // "B" raises the first letter, "AC" the second; the step gives "BD".
  page.SetLabelLetters("");
  // The two letters are raised independently: after both calls they stand at "BC", a label that
  // neither call passed in, and the step from there gives "BD".
  page.RaiseLabelPast("B");
  page.RaiseLabelPast("AC");
  EXPECT_EQ("BD", page.NextLabel().str());
  // A one-letter label does not move a two-letter proposal.
  page.SetLabelLetters("AB");
  page.RaiseLabelPast("Z");
  EXPECT_EQ("AB", page.CurrentLabel().str());
  // Holding shows a loaded label until the proposal is asked for again.
  page.HoldLabel("Q");
  // The two members are read before CurrentLabel is called, since that call is what brings the
  // proposal "AB" back in place of the held "Q".
  EXPECT_EQ("Q", (page.m_strFirst + page.m_strSecond).str());
  EXPECT_EQ("AB", page.CurrentLabel().str());
}

class DatumPageTest : public FrameTest {
 protected:
  // The order matters: the view is opened on the builder's document, and both managers are then
  // looked up through that view's id. Open is left to the tests, so that they can put features and
  // datums on the part before the page loads it.
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate");
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
  }
  // Windows go first, while the C++ sheet and page behind them still exist; only then are the
  // objects deleted. The interface pointers are released before the base class takes down the
  // host. A test that never called Open deletes null pointers, which is harmless.
  void TearDown() override {
    qx::afx::DestroyAllWindows();
    delete sheet;
    delete page;
    delete record;
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // Stands in for the dialog that would normally host the page. The view, manager and part record
  // are set before the sheet is created, because creating it builds the page window and loads the
  // part's datums and the first label proposal. A failed ASSERT here leaves only this helper, not
  // the calling test.
  void Open() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    record = new CPartData(0, CComQIPtr<IAPElement>(part.p), viewMgr, nullptr, 0, 0, nullptr, nullptr);
    page = static_cast<CDatumPage*>(CDatumPage::CreateObject());
    ASSERT_TRUE(page);
    page->SetView(viewMgr);
    page->m_spDefMgr = mgr;
    page->m_pPartData = record;
    sheet = new CPropertySheet("Datums");
    sheet->AddPage(page);
    ASSERT_TRUE(sheet->Create());
    h = page->m_hWnd;
  }
  // Calls the page's pick handler directly, so no selection in the view is needed.
  void Pick(IAPNode* f) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    page->OnFeaturePicked(CComQIPtr<IAPElement>(f));
  }
  void Press(int id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::PressButton(h, id)) << id;
  }
  std::string Text(int id) {
    CString t;
    page->GetDlgItem(id)->GetWindowText(t);
    return t.str();
  }
  std::vector<std::string> Rows(int id) {
    auto* list = static_cast<CListBox*>(page->GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString t;
      list->GetText(i, t);
      out.push_back(t.str());
    }
    return out;
  }
  // Returns an empty string when no box was shown, so comparing with "" checks that the page
  // stayed silent.
  std::string LastBox() {
    auto boxes = Boxes();
    return boxes.empty() ? "" : boxes.back().text;
  }
  // Reads the numbers from the model, not from the page, and joins them with blanks, as in "1 3
  // 4".
  std::string Numbers(IAPDatum* d) {
    CComQIPtr<IAPDatum2> d2(d);
    int n = 0;
    d2->GetNumTargetNumbers(&n);
    std::string s;
    for (int i = 0; i < n; ++i) {
      char buf[64];
      d2->GetTargetNumber(i, buf, sizeof buf);
      s += (i ? " " : "") + std::string(buf);
    }
    return s;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  // Raw pointers owned by the fixture: Open creates them and TearDown deletes them.
  CPartData* record = nullptr;
  CDatumPage* page = nullptr;
  CPropertySheet* sheet = nullptr;
  HWND h = nullptr;
};

// The first pick of each case becomes feature 0, and the second is judged against it. Parallel
// pins 50 apart are accepted, a pin with a hole fails on type, and planes or points fail on
// geometry once their normals are too far apart.
TEST_F(DatumPageTest, RulesCompareWithFeatureZero) {
  // Unit normals tilted from +Z in the XZ plane. Their dot product with the normal of "Top" is the
  // cosine: -0.5 at 120 degrees, which is refused, and about 0.87 at 30 degrees, which is
  // accepted.
  const double c120 = std::cos(120.0 * M_PI / 180), s120 = std::sin(120.0 * M_PI / 180);
  const double c30 = std::cos(30.0 * M_PI / 180), s30 = std::sin(30.0 * M_PI / 180);
  CComPtr<IAPNode> pin1 = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin2 = b.Pin(part, "Pin 2", {50, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> p120 = b.Plane(part, "P120", {0, 0, 0}, {s120, 0, c120}, 10, 10);
  CComPtr<IAPNode> p30 = b.Plane(part, "P30", {0, 0, 0}, {s30, 0, c30}, 10, 10);
  CComPtr<IAPNode> pt1 = b.Point(part, "Pt 1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> pt2 = b.Point(part, "Pt 2", {1, 0, 0}, {1, 0, 0});
  Open();
  EXPECT_EQ("A", Text(IDC_DATUMS_LABEL));
  EXPECT_EQ("1", Text(IDC_DP_TARGET_NUMBER));
  const char* kType = " Incorrect Feature Type for Multiple Feature Datum: Ignored";
  const char* kGeometry = " Incorrect Feature Geometry for Multiple Feature Datum: Ignored";
  struct Case {
    IAPNode* first;
    IAPNode* second;
    const char* message;
  } cases[] = {{pin1, pin2, ""}, {pin1, hole, kType}, {top, p120, kGeometry},
               {top, p30, ""},   {pt1, pt2, kGeometry}};
  for (const Case& k : cases) {
    // Without Clear, the features of the previous case would stay collected and its first one
    // would still be feature 0. Dropping the old boxes lets an empty LastBox mean that this case
    // raised no message.
    Press(IDC_DATUMS_CLEAR);
    qx::afx::Agent().ClearShown();
    Pick(k.first);
    Pick(k.second);
    EXPECT_EQ(k.message, LastBox()) << Name(k.second);
    EXPECT_EQ(*k.message ? 1u : 2u, page->m_collected.size()) << Name(k.second);
  }
}

// The stored numbers 1 and 3 leave a gap on purpose. Counting the features would propose 3 again;
// taking the highest number plus one gives 4. Modify must then write 1, 3 and 4 without closing
// the gap.
TEST_F(DatumPageTest, TargetNumbersSurviveLoadAndModify) {
  CComPtr<IAPNode> pt1 = b.Point(part, "Pt 1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> pt2 = b.Point(part, "Pt 2", {1, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> pt3 = b.Point(part, "Pt 3", {2, 0, 0}, {0, 0, 1});
  CComPtr<IAPDatum> d = b.Datum(part, "B", {pt1, pt2});
  CComQIPtr<IAPDatum2> d2(d.p);
  d2->SetIsTarget(1);
  d2->AddTargetNumber("1");
  d2->AddTargetNumber("3");
  Open();
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SelectControlIndex(h, IDC_DP_DATUMS, 0));
  }
  // Numbers belong to features by position: the second number, 3, goes with the second feature, Pt
  // 2.
  EXPECT_EQ((std::vector<std::string>{"B1 : Pt 1", "B3 : Pt 2"}), Rows(IDC_DP_FEATURES));
  EXPECT_EQ("4", Text(IDC_DP_TARGET_NUMBER)) << "the next after the highest";
  Pick(pt3);
  EXPECT_EQ("B4 : Pt 3", Rows(IDC_DP_FEATURES).back());
  Press(IDC_DATUMS_MODIFY);
  EXPECT_EQ("1 3 4", Numbers(d)) << "one number per feature";
  int features = 0;
  d->GetNumFeatures(&features);
  EXPECT_EQ(3, features);
}

TEST_F(DatumPageTest, AddChecksTheLabelAndRemoveResets) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {});
  // Datum A is used on two levels, so the test can see that Remove clears it from both the primary
  // and the secondary one.
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF", {a}, {a});
  Open();
  EXPECT_EQ("B", Text(IDC_DATUMS_LABEL));
  Pick(pin);
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::SetControlText(h, IDC_DATUMS_LABEL, "A");
  }
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ("The label A has been used.", LastBox());
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::SetControlText(h, IDC_DATUMS_LABEL, "");
  }
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ("Must have a label", LastBox());
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::SetControlText(h, IDC_DATUMS_LABEL, "C");
  }
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), Rows(IDC_DP_DATUMS));
  // The proposal moves on from the label just typed and added, C, and not from the earlier
  // proposal B.
  EXPECT_EQ("D", Text(IDC_DATUMS_LABEL));

  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SelectControlIndex(h, IDC_DP_DATUMS, 0));
  }
  Press(IDC_DATUMS_REMOVE);
  EXPECT_EQ((std::vector<std::string>{"C"}), Rows(IDC_DP_DATUMS));
  // Starting at -1 keeps a call that writes nothing from passing as a count of zero.
  int primary = -1, secondary = -1;
  drf->GetNumPrimaryDatums(&primary);
  drf->GetNumSecondaryDatums(&secondary);
  EXPECT_EQ(0, primary);
  EXPECT_EQ(0, secondary);
}

// A collected feature that left the document before Add is not written
// into the datum; the part itself gone, Add names it and writes nothing.
TEST_F(DatumPageTest, AddWritesOnlyWhatStillStandsInThePart) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin2 = b.Pin(part, "Pin 2", {5, 0, 0}, {0, 0, 1}, 2, 10);
  Open();
  Pick(pin);
  Pick(pin2);
  ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(pin2));
  Press(IDC_DATUMS_ADD);
  // This pointer is kept past the deletion of the part below, so its datums can still be counted
  // afterwards.
  CComQIPtr<IAPPart> plate(part.p);
  int datums = 0;
  ASSERT_HRESULT_SUCCEEDED(plate->GetNumDatums(&datums));
  ASSERT_EQ(1, datums);
  CComPtr<IAPDatum> added;
  plate->GetDatum(0, &added);
  int features = 0;
  added->GetNumFeatures(&features);
  EXPECT_EQ(1, features) << "Pin 2 was deleted after its pick";

  // The pick is made while the part is still in the document, so the Add below starts with a
  // collected feature and can fail only on the missing part.
  Pick(pin);
  ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(part));
  qx::afx::Agent().ClearShown();
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ("Plate is no longer in the document. Nothing was stored.", LastBox());
  ASSERT_HRESULT_SUCCEEDED(plate->GetNumDatums(&datums));
  EXPECT_EQ(1, datums);
}

}  // namespace

}  // namespace datum_page_test
