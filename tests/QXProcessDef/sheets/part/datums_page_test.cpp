// The Datums page in a sheet on a shown document: label rules and
// proposals, the multiple-feature rules, Add, Modify and Remove on the model,
// validation and the faults of each model call.
#include "sheets/part/CDatumsPage.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "model/CPartData.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "sheets/part/DatumResources.h"
#include "validator/CProcessValidator.h"

namespace datums_page_test {

namespace {

using namespace qx::sheets;

// Gives an empty string for an object without IAPElement. ModelDatums relies on it for both datum
// and feature names.
std::string Name(IUnknown* p) {
  CComQIPtr<IAPElement> e(p);
  char buf[256] = "";
  if (e) e->GetName(buf, sizeof buf);
  return buf;
}

// I, O and Q are passed over, so H gives J, N gives P and P gives R. After Z a second letter is
// added, and from then on the second letter runs first: ZA gives ZB. When the second letter is
// already Z the first one steps and the Z stays, so HZ gives JZ. ZZ has no successor and yields
// "EOF"; three letters yield "ERROR".
TEST(DatumsPageLabels, NextLabelAfterTheGreatest) {
  const std::pair<const char*, const char*> cases[] = {
      {"A", "B"},   {"H", "J"},   {"N", "P"},  {"P", "R"},   {"Z", "ZA"},    {"ZA", "ZB"},
      {"YZ", "ZZ"}, {"AZ", "BZ"}, {"HZ", "JZ"}, {"ZZ", "EOF"}, {"ABC", "ERROR"}};
  for (const auto& [last, next] : cases) EXPECT_EQ(next, CDatumsPage::NextLabelAfter(last).str()) << last;
}

class DatumsPageTest : public FrameTest {
 protected:
  // Two parts are made because some tests need a feature that belongs to a part other than the one
  // shown. The view must be open before the managers can be looked up by its id, and the validator
  // is registered before any page exists.
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    RegisterProcessValidator();
    part = b.Part(nullptr, "Plate");
    other = b.Part(nullptr, "Cover");
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
  }
  // Injected faults are cleared first, so that a test that stopped early cannot make the teardown
  // or the next test fail. Windows are then destroyed before the sheet, page and record behind
  // them, and the interface pointers are released before the base class ends the host.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::afx::DestroyAllWindows();
    delete sheet;
    delete page;
    delete record;
    RevokeProcessValidator();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // The page in a sheet of its own, shown on the part.
  void Open(BYTE library = 0) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    record = new CPartData(0, CComQIPtr<IAPElement>(part.p), viewMgr, nullptr, 0, library, nullptr, nullptr);
    page = new CDatumsPage;
    // The view, manager, mode and record are all set before the sheet is created, since creation
    // is when the page fills its lists and sets its buttons. Here the view goes through m_nodeData
    // and not through the page itself.
    page->m_nodeData.SetView(viewMgr);
    page->m_spDefMgr = mgr;
    page->m_bLibraryMode = library;
    page->m_pPartData = record;
    sheet = new CPropertySheet("Part Properties");
    sheet->AddPage(page);
    ASSERT_TRUE(sheet->Create());
    hPage = page->m_hWnd;
    ASSERT_TRUE(hPage);
  }
  // Enters at the pick handler, so the tests need no real selection in the view. The module state
  // is switched for this scope only, as the helpers below also do.
  void Pick(IAPNode* feature) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    page->OnFeaturePicked(CComQIPtr<IAPElement>(feature));
  }
  void Press(int id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::PressButton(hPage, id)) << id;
  }
  // Clear is enabled only while something is collected.
  void Reset() {
    if (Enabled(IDC_DATUMS_CLEAR)) Press(IDC_DATUMS_CLEAR);
  }
  // Sets the text through the control, so the page reacts as it does to typing: it checks the
  // letters, turns them into capitals and relabels the collected rows.
  void Type(const char* text) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SetControlText(hPage, IDC_DATUMS_LABEL, text));
  }
  void SelectDatum(int row) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SelectControlIndex(hPage, IDC_DATUMS_LIST, row));
  }
  // Joins the two columns with a bar: "C|Pin 1" is label C with feature Pin 1, and "B|" is a datum
  // without features.
  std::vector<std::string> Rows(CListCtrl& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
      out.push_back(list.GetItemText(i, 0).str() + "|" + list.GetItemText(i, 1).str());
    return out;
  }
  // An empty result means that no box was shown, which is how the accepted cases are checked.
  std::string LastBox() {
    auto boxes = Boxes();
    return boxes.empty() ? "" : boxes.back().text;
  }
  std::string Label() {
    CString t;
    page->m_edtLabel.GetWindowText(t);
    return t.str();
  }
  bool Enabled(int id) { return qx::afx::IsEnabled(qx::afx::FindControl(hPage, id)); }
  // Describes each datum as the model holds it, in model order, independent of what the page
  // shows. A target B on P1 and P3 reads "B:P1,P3 target 1 2". Numbers are appended even when the
  // target flag is off, so numbers left on a plain datum would show up in a comparison.
  std::vector<std::string> ModelDatums() {
    std::vector<std::string> out;
    CComQIPtr<IAPPart> p(part.p);
    int n = 0;
    p->GetNumDatums(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPDatum> d;
      p->GetDatum(i, &d);
      std::string s = Name(d) + ":";
      int f = 0;
      d->GetNumFeatures(&f);
      for (int j = 0; j < f; ++j) {
        CComPtr<IAPFeature> x;
        d->GetFeature(j, &x);
        s += (j ? "," : "") + Name(x);
      }
      CComQIPtr<IAPDatum2> d2(d.p);
      long target = 0;
      d2->GetIsTarget(&target);
      int numbers = 0;
      d2->GetNumTargetNumbers(&numbers);
      if (target) s += " target";
      for (int j = 0; j < numbers; ++j) {
        char buf[64];
        d2->GetTargetNumber(j, buf, sizeof buf);
        s += std::string(" ") + buf;
      }
      out.push_back(s);
    }
    return out;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, other;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  CPartData* record = nullptr;
  CDatumsPage* page = nullptr;
  CPropertySheet* sheet = nullptr;
  HWND hPage = nullptr;
};

// The proposal follows the greatest label in use: with only B on the part it is C, although A is
// free. Add is enabled by the first collected feature, while Modify stays disabled because no
// datum is selected. After Add the collection is empty and the label box is disabled again.
TEST_F(DatumsPageTest, PickProposesALabelAndAddWritesTheDatum) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin2 = b.Pin(part, "Pin 2", {5, 0, 0}, {0, 0, 1}, 2, 10);
  b.Datum(part, "B", {});
  Open();
  EXPECT_EQ((std::vector<std::string>{"B|"}), Rows(page->m_lstDatums));
  EXPECT_TRUE(Enabled(IDC_DATUMS_VALIDATE));
  EXPECT_FALSE(Enabled(IDC_DATUMS_ADD));
  Pick(pin);
  EXPECT_EQ("C", Label());
  Pick(pin2);
  Pick(pin2);  // collected already: ignored
  EXPECT_EQ((std::vector<std::string>{"C|Pin 1", "C|Pin 2"}), Rows(page->m_lstFeatures));
  EXPECT_TRUE(Enabled(IDC_DATUMS_ADD));
  EXPECT_FALSE(Enabled(IDC_DATUMS_MODIFY));
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"B:", "C:Pin 1,Pin 2"}), ModelDatums());
  EXPECT_EQ((std::vector<std::string>{"B|", "C|Pin 1,Pin 2"}), Rows(page->m_lstDatums));
  EXPECT_TRUE(Rows(page->m_lstFeatures).empty());
  EXPECT_FALSE(Enabled(IDC_DATUMS_LABEL));
}

// The page holds its datums' features and the features it collected
// themselves: renamed, with the name given to another feature, a row shows
// the new name; one that left the document is marked (a delete takes a
// feature off its datum, a cut leaves it there), and Add writes none of it.
TEST_F(DatumsPageTest, RowsFollowTheirFeaturesAndMarkOnesThatLeft) {
  CComPtr<IAPNode> bottom = b.Plane(part, "Bottom", {0, 0, 0}, {0, 0, -1}, 10, 10);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin2 = b.Pin(part, "Pin 2", {5, 0, 0}, {0, 0, 1}, 2, 10);
  b.Datum(part, "A", {bottom});
  Open();
  Pick(pin);
  Pick(pin2);
  EXPECT_EQ((std::vector<std::string>{"A|Bottom"}), Rows(page->m_lstDatums));
  EXPECT_EQ((std::vector<std::string>{"B|Pin 1", "B|Pin 2"}), Rows(page->m_lstFeatures));

  // The freed name is given to a new plane straight away. A row that looked its feature up by name
  // would now show the wrong one, so "A|Old Bottom" proves that the row holds the feature itself.
  ASSERT_HRESULT_SUCCEEDED(CComQIPtr<IAPElement>(bottom.p)->SetName("Old Bottom"));
  b.Plane(part, "Bottom", {0, 0, 5}, {0, 0, 1}, 10, 10);
  ASSERT_HRESULT_SUCCEEDED(CComQIPtr<IAPElement>(pin.p)->SetName("Pin 9"));
  // The rows are read only after the waiting messages have been handled, so that refreshes posted
  // by the model changes have taken place.
  qx::afx::PumpMessages();
  EXPECT_EQ((std::vector<std::string>{"A|Old Bottom"}), Rows(page->m_lstDatums));
  EXPECT_EQ((std::vector<std::string>{"B|Pin 9", "B|Pin 2"}), Rows(page->m_lstFeatures));

  // The two ways of leaving are both used: Bottom is cut out of the part and Pin 2 is deleted.
  // Both rows get the mark, but datum A keeps Bottom in the model, as the last check shows.
  ASSERT_HRESULT_SUCCEEDED(b.document()->RemoveChild(part, bottom));
  ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(pin2));
  qx::afx::PumpMessages();
  EXPECT_EQ((std::vector<std::string>{"A|Old Bottom (missing)"}), Rows(page->m_lstDatums));
  EXPECT_EQ((std::vector<std::string>{"B|Pin 9", "B|Pin 2 (missing)"}), Rows(page->m_lstFeatures));
  // Add writes Pin 9 alone. The row marked as missing is dropped without stopping the Add.
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"A:Old Bottom", "B:Pin 9"}), ModelDatums());
}

// Three picks are refused: a feature of another part, a feature inside a pattern, and the pattern
// itself. Each must leave the list empty. The plain pin at the end shows that a refusal does not
// block later picks.
TEST_F(DatumsPageTest, RefusedPicksNameTheirReason) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> foreign = b.Pin(other, "Cover Pin", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pattern = b.Pattern(part, "Holes", 2);
  CComPtr<IAPNode> member = b.Hole(pattern, "Member", {0, 0, 0}, {0, 0, 1}, 2, 10);
  Open();
  const std::pair<IAPNode*, const char*> cases[] = {
      {foreign, " Datum Feature not in same Part: Ignored"},
      {member, " Datum Feature may not be Subfeature: Ignored"},
      {pattern, "Pattern feature is not supported here."},
  };
  for (const auto& [feature, message] : cases) {
    Pick(feature);
    EXPECT_EQ(message, LastBox());
    EXPECT_TRUE(Rows(page->m_lstFeatures).empty());
  }
  Pick(pin);
  EXPECT_EQ(1u, Rows(page->m_lstFeatures).size());
}

// Every case picks two fresh features into an emptied collection. An accepted pair leaves two rows
// and no message; a refused second pick leaves the first row standing.
TEST_F(DatumsPageTest, MultipleFeatureRules) {
  struct Case {
    const char* what;
    std::function<CComPtr<IAPNode>(const char*)> first, second;
    const char* message;  // empty: accepted
  };
  // These helpers return a maker that still needs a name, so that each case can create its own
  // features. The vectors are captured by value because the maker runs after the helper's
  // parameters are gone.
  auto plane = [&](qx::procmodel::Vec3 n) {
    return [this, n](const char* name) { return b.Plane(part, name, {0, 0, 0}, n, 10, 10); };
  };
  auto pin = [&](qx::procmodel::Vec3 at, qx::procmodel::Vec3 axis) {
    return [this, at, axis](const char* name) { return b.Pin(part, name, at, axis, 2, 10); };
  };
  auto point = [&](qx::procmodel::Vec3 n) {
    return [this, n](const char* name) { return b.Point(part, name, {0, 0, 0}, n); };
  };
  auto hole = [this](const char* name) { return b.Hole(part, name, {0, 0, 0}, {0, 0, 1}, 2, 10); };
  auto slot = [this](const char* name) { return b.Slot(part, name, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3); };
  // A normal 89.9 degrees from +Z has a dot product of about 0.0017 with it, just above zero.
  // Together with the cases at exactly 90 degrees, where the product is zero, this pins down the
  // limit as strictly less than 90.
  const double c = std::cos(89.9 * M_PI / 180), s = std::sin(89.9 * M_PI / 180);
  const char* kAngle = "Angle between any two plane/point feature normals must be less than 90 degree";
  const char* kType = " Incorrect Feature Type for Multiple Feature Datum: Ignored";
  // Two rules are easy to miss here. Pick order counts: a slot may follow a plane, but a plane may
  // not follow a slot. Direction counts for planes and points, where opposite normals are refused,
  // but not for pins, where an axis reversed to -Z still counts as parallel.
  const Case cases[] = {
      {"planes at 89.9", plane({0, 0, 1}), plane({s, 0, c}), ""},
      {"planes at 90", plane({0, 0, 1}), plane({1, 0, 0}), kAngle},
      {"opposite planes", plane({0, 0, 1}), plane({0, 0, -1}), kAngle},
      {"pins offset parallel", pin({0, 0, 0}, {0, 0, 1}), pin({5, 0, 0}, {0, 0, -1}), ""},
      {"pins coaxial", pin({0, 0, 0}, {0, 0, 1}), pin({0, 0, 20}, {0, 0, 1}), ""},
      {"pins skew", pin({0, 0, 0}, {0, 0, 1}), pin({5, 0, 0}, {0, 1, 0}), "Any two pin/hole features must be aligned"},
      {"plane after a hole", hole, plane({0, 0, 1}), kType},
      {"slot after a plane", plane({0, 0, 1}), slot, ""},
      {"plane after a slot", slot, plane({0, 0, 1}), kType},
      {"points at 89.9", point({0, 0, 1}), point({s, 0, c}), ""},
      {"points at 90", point({0, 0, 1}), point({1, 0, 0}), kAngle},
      {"points opposite", point({0, 0, 1}), point({0, 0, -1}), kAngle},
  };
  Open();
  int n = 0;
  for (const Case& k : cases) {
    // The suffixes give the two features of a case different names, and the case text in front
    // keeps them apart from those of other cases.
    std::string a = std::string(k.what) + " 1", z = std::string(k.what) + " 2";
    CComPtr<IAPNode> f1 = k.first(a.c_str()), f2 = k.second(z.c_str());
    // Old boxes are dropped before the picks, so an empty LastBox can only mean that neither pick
    // raised a message.
    qx::afx::Agent().ClearShown();
    Reset();
    Pick(f1);
    Pick(f2);
    EXPECT_EQ(k.message, LastBox()) << k.what;
    EXPECT_EQ(*k.message ? 1u : 2u, Rows(page->m_lstFeatures).size()) << k.what;
    ++n;
  }
  EXPECT_EQ(static_cast<int>(std::size(cases)), n);
}

// One bad character rejects the whole text: "A1" leaves the box empty and does not keep the A.
// Lower case is checked like upper case, so "i" is refused as I.
TEST_F(DatumsPageTest, LabelRulesOnTypedText) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  Open();
  Pick(pin);
  const std::pair<const char*, const char*> refused[] = {
      {"i", "The letters I, O and Q are not valid datum labels"},
      {"Q", "The letters I, O and Q are not valid datum labels"},
      {"1", "Must use letter(s)"},
      {"A1", "Must use letter(s)"},
  };
  for (const auto& [typed, message] : refused) {
    qx::afx::Agent().ClearShown();
    Type(typed);
    EXPECT_EQ(message, LastBox()) << typed;
    EXPECT_EQ("", Label()) << typed;
  }
  qx::afx::Agent().ClearShown();
  Type("bcd");
  EXPECT_EQ("BC", Label()) << "capitals, two at most";
  EXPECT_TRUE(Boxes().empty());
  // The collected row takes the new label at once, before any Add.
  EXPECT_EQ((std::vector<std::string>{"BC|Pin 1"}), Rows(page->m_lstFeatures));
}

// Collected points become targets, so their rows carry the label plus a number counted from 1.
// Changing the label keeps the numbers, while deleting a row closes the gap: without P2, P3 moves
// from 3 to 2.
TEST_F(DatumsPageTest, TargetsAreNumberedRelabelledAndRenumbered) {
  CComPtr<IAPNode> p1 = b.Point(part, "P1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> p2 = b.Point(part, "P2", {1, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> p3 = b.Point(part, "P3", {2, 0, 0}, {0, 0, 1});
  Open();
  Pick(p1);
  Pick(p2);
  Pick(p3);
  EXPECT_EQ((std::vector<std::string>{"A1|P1", "A2|P2", "A3|P3"}), Rows(page->m_lstFeatures));
  Type("B");
  EXPECT_EQ((std::vector<std::string>{"B1|P1", "B2|P2", "B3|P3"}), Rows(page->m_lstFeatures));
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Row 1 is P2, the middle one, so the deletion leaves a gap that has to be closed.
    ASSERT_TRUE(qx::afx::SelectControlIndex(hPage, IDC_DATUMS_FEATURES, 1));
  }
  Press(IDC_DATUMS_DELETE);
  EXPECT_EQ((std::vector<std::string>{"B1|P1", "B2|P3"}), Rows(page->m_lstFeatures));
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"B:P1,P3 target 1 2"}), ModelDatums());

  // Modify replaces the numbers, one per feature.
  SelectDatum(0);
  // Selecting the datum loads its features and numbers back into the collection, so the pick that
  // follows extends this datum instead of starting a new one.
  EXPECT_EQ((std::vector<std::string>{"B1|P1", "B2|P3"}), Rows(page->m_lstFeatures));
  Pick(p2);
  // With a datum selected, Modify takes the place of Add.
  EXPECT_TRUE(Enabled(IDC_DATUMS_MODIFY));
  EXPECT_FALSE(Enabled(IDC_DATUMS_ADD));
  Press(IDC_DATUMS_MODIFY);
  // P2 comes last because it was picked last, and gets the next number, 3, although it was number
  // 2 before its deletion.
  EXPECT_EQ((std::vector<std::string>{"B:P1,P3,P2 target 1 2 3"}), ModelDatums());
}

// The label check has to leave out the datum being edited; otherwise B could never be modified
// without a new label.
TEST_F(DatumsPageTest, ModifyRefusesALabelOfAnotherDatum) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Datum(part, "A", {pin});
  b.Datum(part, "B", {hole});
  Open();
  SelectDatum(1);
  EXPECT_EQ("B", Label());
  Type("A");
  Press(IDC_DATUMS_MODIFY);
  EXPECT_EQ("The label A has been used.", LastBox());
  // The refused Modify changes nothing in the model and leaves B selected, so the next label typed
  // still applies to it.
  EXPECT_EQ((std::vector<std::string>{"A:Pin 1", "B:Hole 1"}), ModelDatums());
  // Its own label is no conflict.
  Type("B");
  Press(IDC_DATUMS_MODIFY);
  EXPECT_EQ((std::vector<std::string>{"A:Pin 1", "B:Hole 1"}), ModelDatums());
  // An accepted Modify ends the editing of the datum, so the button is disabled until something is
  // selected again.
  EXPECT_FALSE(Enabled(IDC_DATUMS_MODIFY));
}

TEST_F(DatumsPageTest, RemoveTakesTheFirstEntryOfEachLevel) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {pin});
  CComPtr<IAPDatum> c = b.Datum(part, "C", {hole});
  // A stands first in the primary and secondary levels but second in the tertiary one. Its entry
  // must therefore be found by the datum and not by its position, leaving C, nothing and C.
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF", {a, c}, {a}, {c, a});
  Open();
  SelectDatum(0);
  Press(IDC_DATUMS_REMOVE);
  EXPECT_EQ((std::vector<std::string>{"C:Hole 1"}), ModelDatums());
  EXPECT_EQ((std::vector<std::string>{"C|Hole 1"}), Rows(page->m_lstDatums));
  // Joins the names of the datums on one level: 0 is primary, 1 secondary and 2 tertiary. The
  // modifier-like value returned in m is not looked at.
  auto level = [&](int l) {
    std::string s;
    int n = 0;
    if (l == 0) drf->GetNumPrimaryDatums(&n);
    if (l == 1) drf->GetNumSecondaryDatums(&n);
    if (l == 2) drf->GetNumTertiaryDatums(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPDatum> d;
      int m = 0;
      if (l == 0) drf->GetPrimaryDatum(i, &d, &m);
      if (l == 1) drf->GetSecondaryDatum(i, &d, &m);
      if (l == 2) drf->GetTertiaryDatum(i, &d, &m);
      s += Name(d);
    }
    return s;
  };
  EXPECT_EQ("C", level(0));
  EXPECT_EQ("", level(1));
  EXPECT_EQ("C", level(2));
  // The pointer a outlives the removal, so the test can see that Remove also takes the features
  // off the datum. The start value of -1 keeps a call that writes nothing from passing as zero.
  int features = -1;
  a->GetNumFeatures(&features);
  EXPECT_EQ(0, features);
}

TEST_F(DatumsPageTest, ValidateUsesTheModelIndexOfTheRow) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  // Model order: B (two kinds), A (placeholder); the list shows A, B.
  b.Datum(part, "B", {pin, hole});
  b.Datum(part, "A", {});
  Open();
  Press(IDC_DATUMS_VALIDATE);
  auto boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ("Validation Error", boxes.back().caption);
  EXPECT_EQ("The follow errors have occurred: \n\ndatum features are of more than one kind\n", boxes.back().text);

  qx::afx::Agent().ClearShown();
  // With the message lookup failing, the page still has to report that errors exist, using a fixed
  // text in place of the finding.
  qx::validator::InjectFault("IValidationError::GetError", 1, E_FAIL);
  Press(IDC_DATUMS_VALIDATE);
  EXPECT_EQ("The follow errors have occurred: \n\nCan not retreive validation messages.\n", LastBox());
  // The validator keeps its faults apart from those of the model, and TearDown calls only the
  // model's ClearFaults, so they are cleared here.
  qx::validator::ClearFaults();
}

TEST_F(DatumsPageTest, ValidateWithoutFindings) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Datum(part, "A", {pin});
  Open();
  Press(IDC_DATUMS_VALIDATE);
  EXPECT_EQ("Validation Completed: Successful ", LastBox());
}

// Points are used because they make the datum a target; with pins, the steps that set the target
// flag and add the numbers would not be reached. Whichever step fails, neither the part nor the
// list may show a datum.
TEST_F(DatumsPageTest, AFaultAtEachAddStepLeavesNoHalfDatumOnThePart) {
  CComPtr<IAPNode> p1 = b.Point(part, "P1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> p2 = b.Point(part, "P2", {1, 0, 0}, {0, 0, 1});
  const char* steps[] = {"IAPDocument::CreateProcessElement", "IAPDatum::AddFeature", "IAPDatum2::SetIsTarget",
                         "IAPDatum2::AddTargetNumber", "IAPElement::SetName", "IAPPart::AddDatum"};
  Open();
  for (const char* step : steps) {
    // A failed Add can leave its features collected, so each round starts by clearing them.
    Reset();
    Pick(p1);
    Pick(p2);
    qx::procmodel::InjectFault(step, 1, E_FAIL);
    Press(IDC_DATUMS_ADD);
    // The fault is lifted before the checks, so that they read the model undisturbed.
    qx::procmodel::ClearFaults();
    EXPECT_TRUE(ModelDatums().empty()) << step;
    EXPECT_TRUE(Rows(page->m_lstDatums).empty()) << step;
  }
  // After all the failures a normal Add must still work. The datum gets label A, since no failed
  // attempt used it up, and holds P1 alone with number 1.
  Press(IDC_DATUMS_CLEAR);
  Pick(p1);
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"A:P1 target 1"}), ModelDatums());
}

// When the model refuses the removal, the row has to stay, because the datum is still on the part.
TEST_F(DatumsPageTest, AFailedRemoveSaysSo) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Datum(part, "A", {pin});
  Open();
  SelectDatum(0);
  qx::procmodel::InjectFault("IAPPart::RemoveDatum", 1, E_FAIL);
  Press(IDC_DATUMS_REMOVE);
  EXPECT_EQ("Failed to remove the datum", LastBox());
  EXPECT_EQ(1u, Rows(page->m_lstDatums).size());
}

// In library mode there is nothing to pick: the pick button is disabled, and Add is enabled from
// the start and writes a datum without features. The label comes from a dialog, which turns "d"
// into "D", and a label already in use is refused as in normal mode.
TEST_F(DatumsPageTest, LibraryModeTakesTheLabelFromTheDialog) {
  Open(1);
  EXPECT_TRUE(Enabled(IDC_DATUMS_ADD));
  EXPECT_FALSE(Enabled(IDC_DATUMS_PICK));
  // The answers have to be queued before the click, because the dialog opens and closes inside the
  // Press call.
  qx::afx::Agent().ScriptDialog({"Datum Label - Tolerance Library",
                                 {{qx::afx::DialogAction::SetText, IDC_DATUM_LABEL_EDIT, "d"},
                                  {qx::afx::DialogAction::Press, IDOK}}});
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"D:"}), ModelDatums());
  qx::afx::Agent().ScriptDialog({"Datum Label - Tolerance Library",
                                 {{qx::afx::DialogAction::SetText, IDC_DATUM_LABEL_EDIT, "D"},
                                  {qx::afx::DialogAction::Press, IDOK}}});
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ("The label D has been used.", LastBox());
  EXPECT_EQ(1u, ModelDatums().size());
}

// As the host delivers a click: no module state set by the caller.
TEST_F(DatumsPageTest, LibraryAddAndModifyOpenTheLabelDialogFromAPlainClick) {
  Open(1);
  // The steps depend on each other: Modify selects the datum that Add made and changes its label
  // from A to E.
  const struct {
    int button;
    const char* label;
    std::vector<std::string> datums;
  } steps[] = {{IDC_DATUMS_ADD, "A", {"A:"}}, {IDC_DATUMS_MODIFY, "E", {"E:"}}};
  for (const auto& step : steps) {
    if (step.button == IDC_DATUMS_MODIFY) SelectDatum(0);
    qx::afx::Agent().ScriptDialog({"Datum Label - Tolerance Library",
                                   {{qx::afx::DialogAction::SetText, IDC_DATUM_LABEL_EDIT, step.label},
                                    {qx::afx::DialogAction::Press, IDOK}}});
    // Press is bypassed because it switches the module state itself, which would hide a handler
    // that fails to do so before opening the dialog.
    ASSERT_TRUE(qx::afx::PressButton(hPage, step.button)) << step.label;
    EXPECT_EQ(step.datums, ModelDatums()) << step.label;
  }
}

// After the move Pin 2 is still in the document, but under the other part. Checking only that a
// feature still exists would let it through; Add has to check that it belongs to this part.
TEST_F(DatumsPageTest, AFeatureMovedAwayBeforeAddIsDropped) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin2 = b.Pin(part, "Pin 2", {5, 0, 0}, {0, 0, 1}, 2, 10);
  Open();
  Pick(pin);
  Pick(pin2);
  // The page is modeless: the tree may move a collected feature meanwhile.
  ASSERT_EQ(S_OK, b.document()->RemoveChild(part, pin2));
  ASSERT_EQ(S_OK, b.document()->AddChild(other, pin2));
  Press(IDC_DATUMS_ADD);
  EXPECT_EQ((std::vector<std::string>{"A:Pin 1"}), ModelDatums());
}

// The page here has no window, view or sheet, so the handler must cope with none of them being
// there. Returning without a crash is the whole check.
TEST_F(DatumsPageTest, HideNormalsOnAPageNeverShownDoesNothing) {
  CDatumsPage never;
  never.OnHideNormals();
  SUCCEED();
}

}  // namespace

}  // namespace datums_page_test
