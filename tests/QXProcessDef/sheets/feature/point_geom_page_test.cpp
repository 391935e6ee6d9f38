// The point "Geometry" page: picks and the subfeature direction rule, the
// measured-data tabs on small quality-data files, the statistics and the
// location analysis.
#include <gtest/gtest.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "common/DomHelpers.h"
#include "feature_sheet_fixture.h"
#include "measurement/CSpcMeasurementDialog.h"
#include "measurement/SpcResources.h"
#include "procmodel/journal.h"
#include "sheets/feature/PointGeomResources.h"
#include "curvefit/CurveFit.h"
#include "stats/CMeasureStatistics.h"

namespace {

using namespace qx::sheets;
using xercesc::DOMNode;

// Each test gets the statistics and curve-fit objects registered and the XML library running, and
// gives them back in TearDown. Fragments made by Element belong to the fixture, so their nodes can
// be used until the test ends.
class PointPageTest : public FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    RegisterMeasureStatistics();
    // The quality engine fits its histograms.
    RegisterCurveFit();
    // Started before a test can parse anything: the parser in Element works only while the XML
    // platform is up.
    xml = std::make_unique<qx::XmlPlatform>();
  }
  void TearDown() override {
    // The documents must be released while the XML platform still runs, so they go first and the
    // platform after them.
    docs.clear();
    xml.reset();
    // A fault that was set but never reached would otherwise hit the next test.
    qx::stats::ClearFaults();
    RevokeMeasureStatistics();
    RevokeCurveFit();
    FeatureSheetTest::TearDown();
  }

  std::string File(const std::string& name, const std::string& text) {
    // The prefix is part of the file name, and the test of stored files depends on it. One name
    // gives one path, so a second call with the same name overwrites the file.
    const std::string path = ::testing::TempDir() + "point_page_" + name;
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // A parsed fragment, not analysed: the first element under the root.
  DOMNode* Element(const std::string& text) {
    xercesc::XercesDOMParser parser;
    xercesc::MemBufInputSource in(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "fixture");
    parser.parse(in);
    // The document is taken over from the local parser, which would otherwise destroy it on return
    // and leave the returned node dangling.
    docs.push_back(qx::AdoptDocument(parser.adoptDocument()));
    DOMNode* root = docs.back()->getDocumentElement();
    // Skips white space and other nodes that are not elements. A root without a child element is
    // returned itself, and a text without a root gives null.
    for (DOMNode* c = root ? root->getFirstChild() : nullptr; c; c = c->getNextSibling())
      if (c->getNodeType() == DOMNode::ELEMENT_NODE) return c;
    return root;
  }
  static std::string BoxTexts(const std::vector<qx::afx::ShownEvent>& boxes) {
    std::string out;
    // A bar follows each text, so "" means that no box was shown and "A|B|" means two boxes in
    // that order.
    for (const auto& b : boxes) out += b.text + "|";
    return out;
  }
  static bool Visible(CWnd* page, int id) {
    CWnd* w = page->GetDlgItem(id);
    // Looks at the control's own style bit, not at whether its parents are visible too. A missing
    // control counts as not visible.
    return w && (qx::afx::WindowStyle(w->m_hWnd) & WS_VISIBLE);
  }
  static bool Enabled(CWnd* page, int id) {
    CWnd* w = page->GetDlgItem(id);
    // A missing control counts as disabled, so an EXPECT_FALSE on this cannot tell the two apart.
    return w && !(qx::afx::WindowStyle(w->m_hWnd) & WS_DISABLED);
  }
  static std::string Text(CWnd* page, int id) {
    CString t;
    page->GetDlgItem(id)->GetWindowText(t);
    return t.str();
  }
  static std::vector<std::string> Names(CFeatPointGeomPage& page) {
    std::vector<std::string> out;
    // Reads the combo from top to bottom, so the result shows the order of the list as well as its
    // content.
    for (int i = 0; i < page.m_cbMeasurementName.GetCount(); ++i) {
      CString t;
      page.m_cbMeasurementName.GetLBText(i, t);
      out.push_back(t.str());
    }
    return out;
  }
  static bool Act(CWnd* page, std::vector<qx::afx::DialogAction> actions) {
    // The actions run with the module's state set. The test of the plain click calls the agent
    // directly to go without it.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return qx::afx::Agent().ActOnWindow(page->m_hWnd, actions);
  }
  static qx::afx::DialogAction Press(int id) { return {qx::afx::DialogAction::Press, id, "", 0}; }
  static qx::afx::DialogAction Select(int id, int index) {
    return {qx::afx::DialogAction::SelectIndex, id, "", index};
  }

  // Declared before the documents, so that even without TearDown they would be destroyed before
  // the platform.
  std::unique_ptr<qx::XmlPlatform> xml;
  std::vector<qx::XmlDocumentPtr> docs;
};

// Two location measurements out of name order, one size measurement.
const char* kQuality = R"(<?xml version="1.0"?>
<zelquality>
  <spcxyz name="Zeta" tarxyz="1, 2, 3" tarijk="0 0 1">
    <spcvalue name="zx" sgs="2"><sg><vals>1.01 0.99</vals></sg><sg><vals>1 1.02</vals></sg></spcvalue>
    <spcvalue name="zy" sgs="2"><sg><vals>2.01 1.99</vals></sg><sg><vals>2 2.03</vals></sg></spcvalue>
    <spcvalue name="zz" sgs="2"><sg><vals>3.1 2.9</vals></sg><sg><vals>3.3 3.0</vals></sg></spcvalue>
  </spcxyz>
  <spcxyz name="Alpha" tarijk="0 0 1">
    <spcvalue name="ax" sgs="2" tar="0"><sg><vals>0.01 -0.01</vals></sg><sg><vals>0 0.02</vals></sg></spcvalue>
    <spcvalue name="ay" sgs="2" tar="0"><sg><vals>0.02 -0.01</vals></sg><sg><vals>0 0.01</vals></sg></spcvalue>
    <spcvalue name="az" sgs="2" tar="0"><sg><vals>0.1 -0.1</vals></sg><sg><vals>0.2 0.0</vals></sg></spcvalue>
  </spcxyz>
  <spcvalue name="Bore" sgs="4"><sg><vals>2.0 2.1 1.9 2.0</vals></sg><sg><vals>2.2 1.8 2.0 2.05</vals></sg></spcvalue>
</zelquality>
)";

// Sample moments as the quality engine writes them, for the expectations.
struct Moments {
  double mean, sd, skew, kurt;
};
// Needs at least four values that are not all equal: the kurtosis divides by N - 3 and both higher
// moments by the standard deviation. For 0.1, -0.1, 0.3 and 0 the mean is 0.075, the squares sum
// to 0.0875, and the deviation is the root of 0.0875 / 3, about 0.1708.
Moments SampleMoments(const std::vector<double>& v) {
  const double N = static_cast<double>(v.size());
  double m = 0;
  for (double x : v) m += x;
  m /= N;
  double s2 = 0, s3 = 0, s4 = 0;
  for (double x : v) s2 += (x - m) * (x - m);
  const double sd = std::sqrt(s2 / (N - 1));
  for (double x : v) {
    const double z = (x - m) / sd;
    s3 += z * z * z;
    s4 += z * z * z * z;
  }
  // The factors correct for the sample size, and the last term of the kurtosis makes it an excess
  // over the normal distribution, the same scale on which the page checks its limit.
  const double skew = N / ((N - 1) * (N - 2)) * s3;
  const double kurt = N * (N + 1) / ((N - 1) * (N - 2) * (N - 3)) * s4 - 3 * (N - 1) * (N - 1) / ((N - 2) * (N - 3));
  return {m, sd, skew, kurt};
}

TEST_F(PointPageTest, TheMeasuredDataAreaFollowsTheParent) {
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> pattern = b.Pattern(part, "Pattern 1", 1);
  // The number of tabs is compared only where the area is shown. A hole is the one parent here
  // that adds a second tab, for its size.
  struct Case {
    const char* what;
    IAPNode* parent;
    bool shown;
    int tabs;
  } const cases[] = {{"part", part, true, 1},
                     {"hole", hole, true, 2},
                     {"plane", plane, true, 1},
                     {"pattern", pattern, false, 0}};
  for (const Case& c : cases) {
    CComPtr<IAPNode> point = b.Point(c.parent, "P", {0, 0, 0}, {0, 0, 1});
    CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, c.parent);
    ASSERT_TRUE(sheet) << c.what;
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    EXPECT_EQ(c.shown, Visible(&g, IDC_MEAS_BROWSE)) << c.what;
    EXPECT_EQ(c.shown, Visible(&g, IDC_MEAS_FILE_LABEL)) << c.what;
    if (c.shown) {
      EXPECT_EQ(c.tabs, g.m_tabMeasurement.GetItemCount()) << c.what;
      EXPECT_FALSE(Enabled(&g, IDC_MEAS_FILE)) << c.what;
      EXPECT_FALSE(Enabled(&g, IDC_MEAS_KURTOSIS)) << c.what;
      EXPECT_TRUE(Enabled(&g, IDC_MEAS_UPDATE)) << c.what;
    }
    // Subfeatures have their library choice locked.
    EXPECT_EQ(c.parent == part, Enabled(&g, IDC_LIB_GROUP)) << c.what;
    sheet->DestroyWindow();
  }
}

TEST_F(PointPageTest, APickedDirectionTakesTheParentsWhereThePointLiesOnIt) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 1, 10);
  CComPtr<IAPNode> tab = b.Tab(part, "Tab 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 3);
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 10);
  struct Case {
    const char* what;
    IAPNode* parent;
    double point[3];
    double expected[3];
  } const cases[] = {
      {"on the pin's axis", pin, {0, 0.00005, 4}, {0, 0, 1}},
      {"0.001 off the axis", pin, {0.001, 0, 4}, {0.6, 0.8, 0}},
      // Length x up: (1,0,0) x (0,0,1).
      {"in the tab's mid-plane", tab, {3, 0, 1}, {0, -1, 0}},
      {"off the mid-plane", tab, {3, 0.01, 1}, {0.6, 0.8, 0}},
      {"under a plane", plane, {0, 0, 0}, {0.6, 0.8, 0}},
  };
  // The picked direction (0.6, 0.8, 0) has unit length and equals none of the parents' directions,
  // so the result shows which source was used. A point 0.00005 off the pin's axis still counts as
  // on it, and one 0.001 off does not.
  for (const Case& c : cases) {
    // The sheet is made without opening a window, so the members are set directly and no control
    // text comes between.
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, c.parent);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    g.m_dX = c.point[0], g.m_dY = c.point[1], g.m_dZ = c.point[2];
    // A fresh array for each case, as the page receives it through a pointer that is not const.
    double picked[3] = {0.6, 0.8, 0};
    EXPECT_TRUE(g.SetPickedDirection(picked)) << c.what;
    EXPECT_NEAR(c.expected[0], g.m_dI, 1e-12) << c.what;
    EXPECT_NEAR(c.expected[1], g.m_dJ, 1e-12) << c.what;
    EXPECT_NEAR(c.expected[2], g.m_dK, 1e-12) << c.what;
  }
  // A failing read of the parent keeps the pick and says so.
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, pin);
  // Makes the first call of GetHeight fail, so the page cannot find out whether the point lies on
  // the pin.
  qx::procmodel::InjectFault("IAPPinFeature::GetHeight", 1, E_FAIL);
  double picked[3] = {1, 0, 0};
  EXPECT_FALSE(sheet->m_GeomPage.SetPickedDirection(picked));
  EXPECT_EQ(1.0, sheet->m_GeomPage.m_dI);
}

TEST_F(PointPageTest, PickResultsAndFlipReachTheControls) {
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  double where[3] = {0.25, 2, -4};
  double along[3] = {0, 1, 0};
  g.OnJtPickResult(1, where);
  g.OnJtPickResult(2, along);
  // This code would carry a length. The values of where are handed in again, and the point read
  // below must still be the one picked with code 1.
  g.OnJtPickResult(7, where);  // not the page's: ignored
  ASSERT_TRUE(Act(&g, {Press(IDC_POINT_FLIP)}));
  // Reads the controls back into the members, so the checks below cover the texts the person sees
  // and not just what the pick stored.
  g.UpdateData(TRUE);
  EXPECT_EQ(0.25, g.m_dX);
  EXPECT_EQ(-4, g.m_dZ);
  // The picked direction (0, 1, 0) after one flip.
  EXPECT_EQ(-1, g.m_dJ);
  sheet->DestroyWindow();
}

TEST_F(PointPageTest, ThePickAndFlipButtonsShowTheirBitmaps) {
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  const HBITMAP pick = reinterpret_cast<HBITMAP>(g.m_bmpPick.GetSafeHandle());
  const HBITMAP flip = reinterpret_cast<HBITMAP>(g.m_bmpFlip.GetSafeHandle());
  // Two missing bitmaps would compare equal to buttons without one, so the handles must exist
  // first.
  ASSERT_TRUE(pick && flip);
  for (auto [id, bitmap] : {std::pair{IDC_POINT_PICK_BOTH, pick}, std::pair{IDC_POINT_PICK_POINT, pick},
                            std::pair{IDC_POINT_PICK_DIRECTION, pick}, std::pair{IDC_POINT_FLIP, flip}}) {
    EXPECT_EQ(bitmap, static_cast<CButton*>(g.GetDlgItem(id))->GetBitmap()) << id;
    // Shown in place of the caption, as a person sees it.
    EXPECT_EQ(qx::afx::ReadControl(g.GetDlgItem(id)->m_hWnd).picture,
              id == IDC_POINT_FLIP ? "reverse arrows" : "pick arrow")
        << id;
  }
  sheet->DestroyWindow();
}

// A click as the host delivers it, without the module's state set by the
// caller: a file that cannot be read is listed in the "ERROR" dialog.
TEST_F(PointPageTest, AnUnreadableFileIsListedInTheErrorDialogAfterAPlainClick) {
  const std::string path = File("broken.xml", "<QualityData><Measurement");
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  // Leaves just the events of the click below in the list that is searched.
  qx::afx::Agent().ClearShown();
  // The answer is queued first, because the file dialog opens while the click is being handled.
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_TRUE(qx::afx::Agent().ActOnWindow(sheet->m_GeomPage.m_hWnd, {Press(IDC_MEAS_BROWSE)}));
  bool listed = false;
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "ERROR") listed = true;
  EXPECT_TRUE(listed);
  sheet->DestroyWindow();
}

TEST_F(PointPageTest, BrowseListsTheTabsMeasurementsSortedAndUpdateComputesThem) {
  const std::string path = File("quality.xml", kQuality);
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_BROWSE)}));
  // The file has "Zeta" first and then "Alpha", so this order comes from sorting. "Bore" is a size
  // measurement and is left out of the location tab.
  EXPECT_EQ((std::vector<std::string>{"Alpha", "Zeta"}), Names(g));
  EXPECT_EQ(path, Text(&g, IDC_MEAS_FILE));
  EXPECT_FALSE(Text(&g, IDC_MEAS_FILE_TIME).empty());
  // "Zeta": its own nominal point and direction; deviations along z from 3.
  ASSERT_TRUE(Act(&g, {Select(IDC_MEAS_NAME, 1), Press(IDC_MEAS_UPDATE)}));
  EXPECT_EQ("", BoxTexts(Boxes()));
  // The z values 3.1, 2.9, 3.3 and 3.0 less the target's 3. The direction is (0, 0, 1), so x and y
  // do not count.
  const Moments zeta = SampleMoments({0.1, -0.1, 0.3, 0.0});
  EXPECT_EQ(4, g.m_nSampleSize);
  EXPECT_NEAR(zeta.mean, g.m_dMeanShift, 1e-12);
  EXPECT_NEAR(zeta.sd, g.m_dStdDev, 1e-12);
  EXPECT_NEAR(zeta.skew, g.m_dSkewness, 1e-12);
  EXPECT_NEAR(zeta.kurt, g.m_dKurtosis, 1e-12);
  ASSERT_EQ(4u, g.m_pLocDeviations.size());
  EXPECT_NEAR(-0.1, g.m_pLocDeviations[1], 1e-12);

  // OK stores the tab's record with the feature.
  HWND h = sheet->m_hWnd;
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ("", BoxTexts(Boxes()));
  // The handle was saved before OK because the sheet may no longer be touched once it has closed.
  EXPECT_FALSE(::IsWindow(h));
  // A second sheet on the same node shows what was really stored, not what the first page still
  // held.
  auto again = Make<CFeatPointDialog>(point, 0, part);
  EXPECT_EQ(path, again->m_GeomPage.m_strLocFile.str());
  EXPECT_EQ("Zeta", again->m_GeomPage.m_strLocMeasName.str());
  EXPECT_NEAR(zeta.sd, again->m_GeomPage.m_dLocStdDev, 1e-9);
  EXPECT_EQ(4, again->m_GeomPage.m_nLocSampleSize);
}

TEST_F(PointPageTest, UpdateCoordinatesTakesOnlyTheMeasurementsOwnPoint) {
  const std::string path = File("coords.xml", kQuality);
  for (const char* name : {"Zeta", "Alpha"}) {
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    g.m_bUpdateCoordinates = TRUE;
    // A value the file does not contain, so an untouched coordinate can be recognised: "Zeta"
    // brings z = 3, and "Alpha", which has no point of its own, leaves 9.
    g.m_dX = 9, g.m_dY = 9, g.m_dZ = 9;
    ASSERT_TRUE(g.ReadMeasurement(path.c_str(), name)) << name << BoxTexts(Boxes());
    // "Alpha"'s point was computed by the reader (xyz_en): not its own.
    EXPECT_EQ(std::string(name) == "Zeta" ? 3.0 : 9.0, g.m_dZ) << name;
  }
}

// One quality file through both of its point readers, the part placed in
// several ways: the SPC import's target and the point sheet's "Update
// Coordinates From XML File" land on the one point the part's own
// coordinates map to, and the sheet measures the points around it in the
// same frame.
TEST_F(PointPageTest, OneQualityFileReadsInOneFrameThroughTheImportAndThePointSheet) {
  // The x and y values equal the target, and the z values 19.9, 20.1, 20 and 20 average to it, so
  // the mean shift is zero if both are placed in the same frame.
  const std::string path = File("frames.xml", R"(<zelquality><spcxyz name="Top" tarxyz="70, 7.5, 20">
    <spcvalue name="X" sgs="2"><sg><vals>70 70</vals></sg><sg><vals>70 70</vals></sg></spcvalue>
    <spcvalue name="Y" sgs="2"><sg><vals>7.5 7.5</vals></sg><sg><vals>7.5 7.5</vals></sg></spcvalue>
    <spcvalue name="Z" sgs="2"><sg><vals>19.9 20.1</vals></sg><sg><vals>20 20</vals></sg></spcvalue>
  </spcxyz></zelquality>)");
  // Each placement is four rows of four with the translation in the last row. For the quarter
  // turn, (70, 7.5, 20) gives x = -7.5 + 5 = -2.5 and y = 70, with z unchanged.
  struct Case {
    const char* what;
    std::vector<float> placement;  // empty: never placed
    double point[3];
  } const cases[] = {
      {"never placed", {}, {70, 7.5, 20}},
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {70, 7.5, 20}},
      {"placed 20 down", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1}, {70, 7.5, 0}},
      // A row vector: x goes through row 0, so a quarter turn sends x to y.
      {"a quarter turn and moved along x", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1}, {-2.5, 70, 20}},
  };
  CComQIPtr<IAPPart> placed(part.p);
  for (const Case& c : cases) {
    // A count of 0 with a null pointer is the part that was never placed.
    placed->SetInstanceTransforms(c.placement.empty() ? 0 : 1, c.placement.empty() ? nullptr : c.placement.data());
    qx::procmodel::Journal::Clear();
    // The journal is cleared and switched on just for the import, so the entry found below is this
    // case's own.
    qx::procmodel::Journal::Enable(true);
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      qx::afx::Agent().AnswerFileDialog(path);
      // The file answer and the dialog's script are both set up before DoModal, which does not
      // return until the dialog has closed.
      qx::afx::Agent().ScriptDialog({"SPC Measurement", {Press(qx::measurement::IDC_SPC_BROWSE), Press(IDOK)}});
      CSpcMeasurementDialog import(nullptr, 1, viewMgr, mgr, El(part));
      ASSERT_EQ(import.DoModal(), IDOK) << c.what;
    }
    double imported[3] = {0, 0, 0};
    int kind = 0, anchors = 0;
    for (const auto& e : qx::procmodel::Journal::Entries())
      if (e.method == "IAPSPCMeasurement::SetAnchors")
        anchors += std::sscanf(e.args.c_str(), "%d, %lf, %lf, %lf", &kind, &imported[0], &imported[1],
                               &imported[2]) == 4;
    qx::procmodel::Journal::Enable(false);
    ASSERT_EQ(anchors, 1) << c.what;

    auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    // The file gives no direction, so the measurement is taken along the point's own, which is
    // zero in a new sheet until it is set.
    g.m_dK = 1;
    g.m_bUpdateCoordinates = TRUE;
    ASSERT_TRUE(g.ReadMeasurement(path.c_str(), "Top")) << c.what << BoxTexts(Boxes());
    const double sheetPoint[3] = {g.m_dX, g.m_dY, g.m_dZ};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(imported[k], c.point[k], 1e-9) << c.what << ": the import, coordinate " << k;
      EXPECT_NEAR(sheetPoint[k], c.point[k], 1e-9) << c.what << ": the point sheet, coordinate " << k;
    }
    EXPECT_NEAR(g.m_dMeanShift, 0, 1e-9) << c.what << ": the measured points lie around the target";
  }
}

TEST_F(PointPageTest, TheSizeTabSharesTheDocumentOfTheSameFile) {
  const std::string path = File("shared.xml", kQuality);
  CComPtr<IAPNode> point = b.Point(hole, "P", {1, 2, 3}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, hole);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  EXPECT_FALSE(Enabled(&g, IDC_MEAS_PEARSON));  // in-plane location: no typed parameters
  qx::afx::Agent().AnswerFileDialog(path);
  // The location tab loads the file first; the size tab is still without one after the switch.
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_BROWSE), Select(IDC_MEAS_TABS, 1)}));
  EXPECT_EQ(1, g.m_nCurrentTab);
  // Only the record's chosen name (none yet) after a switch.
  EXPECT_EQ((std::vector<std::string>{""}), Names(g));
  EXPECT_TRUE(Enabled(&g, IDC_MEAS_PEARSON));
  EXPECT_FALSE(Enabled(&g, IDC_MEAS_UPDATE_COORDS));
  // With the file gone, the second Browse can succeed only by using the document the location tab
  // already holds.
  std::remove(path.c_str());  // shared, so never read again
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_BROWSE)}));
  // Both tabs hold the same document object, not two documents with equal content.
  EXPECT_EQ(g.m_domLoc.get(), g.m_domSize.get());
  EXPECT_EQ((std::vector<std::string>{"Bore"}), Names(g));
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_UPDATE)}));
  // The histogram's figures; the record keeps every value.
  const Moments bore = SampleMoments({2.0, 2.1, 1.9, 2.0, 2.2, 1.8, 2.0, 2.05});
  // The tolerance is wider than for the location tab because these figures come through the
  // histogram, not straight from the eight values.
  EXPECT_NEAR(bore.mean, g.m_dMeanShift, 2e-6);
  EXPECT_NEAR(bore.sd, g.m_dStdDev, 2e-6);
  EXPECT_NEAR(bore.kurt, g.m_dKurtosis, 2e-6);
  EXPECT_EQ(8u, g.m_pSizeValues.size());
  EXPECT_EQ(8, g.m_nSizeSampleSize);
  // Back to "Loc": its file is still there, its own record shown.
  ASSERT_TRUE(Act(&g, {Select(IDC_MEAS_TABS, 0)}));
  EXPECT_EQ(path, g.m_strXmlFileName.str());
  // The size record keeps its choice while the location tab is in front.
  EXPECT_EQ("Bore", g.m_strSizeMeasName.str());
  sheet->DestroyWindow();
}

TEST_F(PointPageTest, CancelInTheFileDialogChangesNothing) {
  const std::string path = File("cancel.xml", kQuality);
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  qx::afx::Agent().AnswerFileDialog(path);
  // Answers are used in the order they were queued, so the first Browse loads the file and the
  // second, without an answer, counts as cancelled.
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_BROWSE), Press(IDC_MEAS_BROWSE)}));
  EXPECT_EQ(path, Text(&g, IDC_MEAS_FILE));
  EXPECT_EQ(2u, Names(g).size());
  EXPECT_TRUE(g.m_bLocDomLoaded);
  sheet->DestroyWindow();
}

TEST_F(PointPageTest, FilesWithoutMeasurementsOfTheTabsKindListNothing) {
  // The file holds a size measurement alone, while a point under a part has just the location tab.
  const std::string path = File("empty.xml",
                                "<?xml version=\"1.0\"?><zelquality><spcvalue name=\"S\" sgs=\"2\">"
                                "<sg><vals>1 2</vals></sg><sg><vals>2 4</vals></sg></spcvalue></zelquality>");
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  qx::afx::Agent().AnswerFileDialog(path);
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_BROWSE)}));
  EXPECT_TRUE(Names(g).empty());
  EXPECT_EQ("", Text(&g, IDC_MEAS_FILE));
  EXPECT_FALSE(g.m_bLocDomLoaded);
  EXPECT_FALSE(g.m_domLoc);
  // Such a file is refused silently: no path is shown, no document is kept and no box appears.
  EXPECT_EQ("", BoxTexts(Boxes()));

  // A document without the root has no measurements at all.
  Element("<other><spcxyz name=\"A\"/></other>");
  // The document and its flag are set together, so that the page takes the document for one it has
  // loaded.
  g.m_domLoc = docs.back();
  g.m_bLocDomLoaded = TRUE;
  EXPECT_FALSE(g.ReadMeasurement(path.c_str(), "A"));
  EXPECT_EQ("Measurement NOT available in XML file|", BoxTexts(Boxes()));
  sheet->DestroyWindow();
}

TEST_F(PointPageTest, AFailedApplyReadStopsTheApplyAndClearsTheRecord) {
  const std::string path = File("apply.xml", kQuality);
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  qx::afx::Agent().AnswerFileDialog(path);
  // No name is selected by hand. Update computes the entry that Browse left chosen, "Alpha", the
  // first in sorted order.
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_BROWSE), Press(IDC_MEAS_UPDATE)}));
  // A document that no longer has the chosen name.
  for (DOMNode* c = g.m_domLoc->getDocumentElement()->getFirstChild(); c; c = c->getNextSibling()) {
    std::string name;
    // Nodes between the elements have no name and are skipped by the first condition. The page
    // holds this same document, so the change takes effect without the file being touched.
    if (SUCCEEDED(DomGetAttributeString(c, "name", &name)) && name == "Alpha") DomSetAttributeString(c, "name", "Gone");
  }
  sheet->PressButton(PSBTN_OK);
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  // OK reads the measurement again, so the miss appears now although Update had succeeded. The
  // first box comes from the read, the second from the apply that gives up.
  EXPECT_EQ("Measurement NOT available in XML file|Error in getting Pearson Parameters|", BoxTexts(Boxes()));
  // The earlier result of four values must not stay behind once the read has failed.
  EXPECT_EQ(0, g.m_nLocSampleSize);
  EXPECT_TRUE(g.m_pLocDeviations.empty());
  sheet->DestroyWindow();
}

TEST_F(PointPageTest, TypedParametersAreCheckedAtApply) {
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  // Typing the parameters and computing them exclude each other: the check opens the fields and
  // turns Update off.
  ASSERT_TRUE(Act(&g, {{qx::afx::DialogAction::SetCheck, IDC_MEAS_PEARSON, "", 1}}));
  EXPECT_TRUE(Enabled(&g, IDC_MEAS_SKEWNESS));
  EXPECT_FALSE(Enabled(&g, IDC_MEAS_UPDATE));
  // With these two values the checked sum is 1 - 4 + 2 = -1, so OK is refused.
  Type(&g, IDC_MEAS_SKEWNESS, "2.0");
  Type(&g, IDC_MEAS_KURTOSIS, "1.0");
  sheet->PressButton(PSBTN_OK);
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  EXPECT_EQ("LOCATION TOL: Kurtosis - square of Skewness + 2     must be greater than 0|", BoxTexts(Boxes()));
  qx::afx::Agent().ClearShown();
  // Now 2.5 - 4 + 2 = 0.5, which is above zero, and the same sheet closes on the next OK.
  Type(&g, IDC_MEAS_KURTOSIS, "2.5");
  HWND h = sheet->m_hWnd;
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ("", BoxTexts(Boxes()));
  EXPECT_FALSE(::IsWindow(h));
}

TEST_F(PointPageTest, ThePearsonCheckIsStrictAndRefusesNonNumbers) {
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double skew, kurt;
    bool valid;
  } const cases[] = {
      {1.0, -1.0, false}, {0.0, -1.8, true},  // v = 0 and 0.2
      {0.0, -2.0, false}, {2.0, 2.0, false},  // Bernoulli(1/2) and a two-point pair on the bound
      {2.0, 1.0, false},  {nan, 0.0, false},  {0.0, nan, false},
      {0.0, std::numeric_limits<double>::infinity(), false},
  };
  // The rule is v = kurtosis - skewness * skewness + 2 > 0. The pair 1 and -1 gives exactly 0 and
  // is refused, 0 and -1.8 gives 0.2 and passes. Infinity would satisfy the comparison, so it has
  // to be refused separately.
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so an output the method never writes fails the
    // test.
    bool valid = !c.valid;
    // The return value says that the check was carried out, not that the values passed; the
    // verdict is in valid. With false as the fifth argument no box is shown.
    EXPECT_TRUE(g.CheckPearsonParameters(0, 1, c.skew, c.kurt, false, &valid));
    EXPECT_EQ(c.valid, valid) << c.skew << " " << c.kurt;
  }
  EXPECT_TRUE(Boxes().empty());
  // The current tab decides how the message begins: "SIZE TOL" here, "LOCATION TOL" on the first
  // tab.
  g.m_nCurrentTab = 1;
  bool valid = true;
  g.CheckPearsonParameters(0, 1, 2.0, 1.0, true, &valid);
  EXPECT_EQ("SIZE TOL: Kurtosis - square of Skewness + 2     must be greater than 0|", BoxTexts(Boxes()));
}

TEST_F(PointPageTest, ComputedStatisticsFallBackOutsideThePearsonSystemAndFailWithTheObject) {
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  // Bernoulli-like: two values lie on the bound v = 0.
  const double two[] = {0, 1, 0, 1, 0, 1, 0, 1};
  // The starting 9s cannot be mistaken for results.
  double mean = 0, sd = 0, skew = 9, kurt = 9;
  bool ok = false;
  ASSERT_TRUE(g.ComputeStatistics(8, two, &mean, &sd, &skew, &kurt, &ok));
  ASSERT_TRUE(ok);
  EXPECT_EQ(0.5, mean);
  EXPECT_EQ(0, skew);
  // Skewness 0 and kurtosis -1.8 replace the computed pair. They give v = 0.2, so the fallback
  // passes the check itself; the mean is kept as computed.
  EXPECT_EQ(-1.8, kurt);
  EXPECT_TRUE(Boxes().empty());
  for (const char* method : {"IMeasureStatistics::GetMean", "IMeasureStatistics::GetKurtosis"}) {
    qx::stats::InjectFault(method, 1, E_FAIL);
    // A failing statistics call is reported through ok, while the method itself still returns
    // true. Callers have to look at both.
    ASSERT_TRUE(g.ComputeStatistics(8, two, &mean, &sd, &skew, &kurt, &ok));
    EXPECT_FALSE(ok) << method;
  }
  // With the object no longer registered it cannot be created, and the failure is reported in the
  // same way as that of a single call.
  RevokeMeasureStatistics();
  ASSERT_TRUE(g.ComputeStatistics(8, two, &mean, &sd, &skew, &kurt, &ok));
  EXPECT_FALSE(ok);
}

TEST_F(PointPageTest, AHistogramIsCleanedAndCheckedUnlessParametersAreTyped) {
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, hole);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  g.m_nCurrentTab = 1;
  struct Case {
    const char* sk;
    const char* ku;
    double skew, kurt;
  } const cases[] = {
      {"0.5", "5e-101", 0.5, 0},  {"0.5", "-1e-100", 0.5, -1e-100}, {"-1e101", "0.5", 0, 0.5},
      {"0.1", "-9e100", 0, -1.8}, {"2.0", "1.0", 0, -1.8},
  };
  // The size 5e-101 is taken as 0, while -1e-100 is kept. At the other end -1e101 becomes 0, but
  // -9e100 is kept, fails the Pearson check and brings the fallback 0 and -1.8. The last pair
  // gives v = -1 and ends there too.
  for (const Case& c : cases) {
    DOMNode* m = Element(std::string("<zelquality><spcvalue sgs=\"2\"><histo mn=\"1.5\" sd=\"0.2\" sk=\"") + c.sk +
                         "\" ku=\"" + c.ku + "\" ns=\"12.9\"/><sg><vals>1 2</vals></sg></spcvalue></zelquality>");
    ASSERT_TRUE(g.ReadSizeMeasurement(m)) << c.sk << " " << c.ku;
    EXPECT_EQ(c.skew, g.m_dSizeSkewness) << c.sk << " " << c.ku;
    EXPECT_EQ(c.kurt, g.m_dSizeKurtosis) << c.sk << " " << c.ku;
    // The histogram's count "12.9" is cut to a whole number, not rounded.
    EXPECT_EQ(12, g.m_nSampleSize);
    EXPECT_EQ(2, g.m_nSizeSampleSize);  // the values read
  }
  // With typed parameters the histogram's skewness 0 must not replace the 7, and no box may
  // complain about it.
  g.m_bSizeSpecifyPearson = TRUE;
  g.m_dSizeSkewness = 7;
  ASSERT_TRUE(g.ReadSizeMeasurement(Element(
      "<zelquality><spcvalue sgs=\"1\"><histo sk=\"0\"/><sg><vals>4</vals></sg></spcvalue></zelquality>")));
  EXPECT_EQ(7, g.m_dSizeSkewness);
  EXPECT_EQ((std::vector<double>{4}), g.m_pSizeValues);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PointPageTest, SubgroupsAreReadWithinWhatTheMeasurementAnnounces) {
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  const std::string five = "<sg><vals>1 2 3 4 5</vals></sg>";
  struct Case {
    const char* what;
    std::string attributes, body;
    // The number of values expected. The attribute sgs gives the size of a subgroup and nsg how
    // many there are; together they set the room for the values.
    int count;  // -1: fails
    bool message;
  } const cases[] = {
      {"three of five", "sgs=\"5\" nsg=\"3\"", five + five + five, 15, false},
      {"capacity from the child nodes", "sgs=\"5\"", "\n" + five + "\n" + five + "\n", 10, false},
      {"six numbers use five", "sgs=\"5\" nsg=\"1\"", "<sg><vals>1 2 3 4 5 6</vals></sg>", 5, false},
      {"a word among five", "sgs=\"5\" nsg=\"1\"", "<sg><vals>1 2 x 4 5</vals></sg>", -1, true},
      {"more subgroups than announced", "sgs=\"5\" nsg=\"1\"", five + five, -1, true},
      {"subgroup size 0", "sgs=\"0\" nsg=\"1\"", five, -1, true},
      {"negative count", "sgs=\"5\" nsg=\"-2\"", five, -1, true},
      {"no subgroup size", "nsg=\"1\"", five, -1, true},
      {"huge sizes", "sgs=\"2147483647\" nsg=\"2147483647\"", five, -1, true},
      {"a subgroup without values", "sgs=\"5\" nsg=\"2\"", five + "<sg/>", -1, true},
      {"an empty value list", "sgs=\"5\" nsg=\"1\"", "<sg><vals/></sg>", -1, false},
  };
  // Announcing more than is there is fine: three subgroups of five announced read as 15 values
  // from three. Without nsg the child nodes, line breaks included, set the upper limit, and the
  // result still has only the 10 values found. More subgroups than announced fail the read, as do
  // sizes whose product does not fit an int.
  for (const Case& c : cases) {
    DOMNode* m = Element("<zelquality><spcvalue " + c.attributes + ">" + c.body + "</spcvalue></zelquality>");
    // The count and the vector start with values no case expects, so results left unwritten are
    // noticed.
    int count = -7;
    std::vector<double> values{9};
    const bool read = g.ReadSubgroupValues(m, &count, &values);
    EXPECT_EQ(c.count >= 0, read) << c.what;
    if (read) {
      EXPECT_EQ(c.count, count) << c.what;
      // An ASSERT, because the fifth element is read next. It is 5 in each case that reads, also
      // where a sixth number was dropped.
      ASSERT_EQ(static_cast<std::size_t>(c.count), values.size()) << c.what;
      EXPECT_EQ(5, values[4]) << c.what;
    }
    // An empty value list is the one failing case here that shows no box.
    EXPECT_EQ(c.message ? "Unable to get sub group values|" : "", BoxTexts(Boxes())) << c.what;
    qx::afx::Agent().ClearShown();
  }
}

std::string Xyz(const std::string& attributes, const std::vector<std::string>& components) {
  std::string out = "<zelquality><spcxyz " + attributes + ">";
  // Each component has subgroups of size 1, which fits the one value for each subgroup that Values
  // writes.
  for (const auto& c : components) out += "<spcvalue sgs=\"1\">" + c + "</spcvalue>";
  return out + "</spcxyz></zelquality>";
}
std::string Values(std::initializer_list<double> values) {
  std::string out;
  // Written with six decimals, which is exact for the small whole numbers the tests pass.
  for (double v : values) out += "<sg><vals>" + std::to_string(v) + "</vals></sg>";
  return out;
}

TEST_F(PointPageTest, TheNominalPointAndDirectionComeFromTheFirstThreeValidNumbers) {
  const std::string comps[] = {Values({1, 1, 1, 1}), Values({2, 2, 2, 2}), Values({3, 4, 5, 7})};
  struct Case {
    const char* what;
    std::string attributes;
    bool read;
    const char* message;
    double mean;
  } const cases[] = {
      {"word skipped", "tarxyz=\"1.0, abc, 2.0 3.0\" tarijk=\"0 0 1\"", true, "", 1.75},
      {"computed point ignored", "tarxyz=\"1 2 3\" xyz_en=\"YES\" tarijk=\"0 0 1\"", true, "", 4.75},
      {"short point", "tarxyz=\"1 2\" tarijk=\"0 0 1\"", false, "Error in getting point coordinates from XML file",
       0},
      {"short direction", "tarxyz=\"1 2 3\" tarijk=\"0 x 1\"", false,
       "Error in getting point coordinates from XML file", 0},
      {"no direction: the part's point's own", "tarxyz=\"0 0 0\"", true, "", 4.75},
  };
  // The z values 3, 4, 5 and 7 average 4.75. In the first case the word is skipped and the target
  // is (1, 2, 3), so the mean shift is 4.75 - 3 = 1.75. Where the file's point is marked as
  // computed the page's own origin stays the target, and the shift is the full 4.75.
  for (const Case& c : cases) {
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    // Gives the new point the direction (0, 0, 1). The case without tarijk falls back on it, and
    // the others are compared with it.
    g.m_dK = 1;
    g.m_bUpdateCoordinates = TRUE;
    DOMNode* m = Element(Xyz(c.attributes, {comps[0], comps[1], comps[2]}));
    EXPECT_EQ(c.read, g.ReadLocationMeasurement(m)) << c.what;
    std::string boxes = BoxTexts(Boxes());
    // Takes off the bar that BoxTexts puts after the text; the empty case is kept apart because
    // there is no bar to remove.
    EXPECT_EQ(c.message, boxes.empty() ? "" : boxes.substr(0, boxes.size() - 1)) << c.what;
    if (c.read) {
      EXPECT_NEAR(c.mean, g.m_dMeanShift, 1e-12) << c.what;
    }
    qx::afx::Agent().ClearShown();
  }
}

TEST_F(PointPageTest, TheMeasurementsDirectionMustBeParallelToThePoints) {
  const std::string comps = Values({0, 0, 0, 0});
  // The x and y components are zero, so a deviation is z times the cosine of the tilt; the last
  // one, 6, is the value checked.
  const std::string zs = Values({1, 2, 3, 6});
  const double rad = 3.14159265358979323846 / 180;
  struct Case {
    double degrees;
    bool read;
    double sign;
  } const cases[] = {{0, true, 1}, {4.9, true, 1}, {90, false, 0}, {175.1, true, -1}, {180, true, -1}};
  // Angles of 4.9 and 175.1 degrees pass, so the check allows a small tilt either way and accepts
  // an opposite direction.
  for (const Case& c : cases) {
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    g.m_dK = 1;  // the point's own direction under a part
    char ijk[96];
    // Seventeen digits carry each double through the text unchanged, which the 1e-9 comparison
    // below depends on.
    std::snprintf(ijk, sizeof ijk, "tarxyz=\"0 0 0\" tarijk=\"%.17g 0 %.17g\"", std::sin(c.degrees * rad),
                  std::cos(c.degrees * rad));
    EXPECT_EQ(c.read, g.ReadLocationMeasurement(Element(Xyz(ijk, {comps, comps, zs})))) << c.degrees;
    if (c.read) {
      ASSERT_EQ(4u, g.m_pLocDeviations.size());
      // An opposite direction is turned round before measuring. The sign cancels the negative
      // cosine, so 175.1 degrees gives about +5.978, the same as 4.9.
      EXPECT_NEAR(c.sign * 6 * std::cos(c.degrees * rad), g.m_pLocDeviations[3], 1e-9) << c.degrees;
    } else {
      EXPECT_EQ("Point geometry vector and XML measurement vector are NOT parallel|", BoxTexts(Boxes()));
    }
    qx::afx::Agent().ClearShown();
  }
  // A slot's point has a "Size" tab: no check at all.
  CComPtr<IAPNode> slot = b.Slot(part, "Slot 1", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 3);
  // The file's direction lies across the slot's z axis, which would be refused under a part.
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, slot);
  EXPECT_TRUE(sheet->m_GeomPage.ReadLocationMeasurement(
      Element(Xyz("tarxyz=\"0 0 0\" tarijk=\"1 0 0\"", {comps, comps, zs}))));
}

// A target, a direction or measured points the part's placement takes past
// the finite numbers fail the read, saying why, and nothing of them is
// taken; where the placement keeps them within, they read.
TEST_F(PointPageTest, APointThePlacementTakesPastTheNumbersFailsTheRead) {
  // The cosine and sine of 45 degrees as a float, the type in which placements are stored.
  const float c = 0.70710677f;
  const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const std::vector<float> turned = {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const std::string none = Values({0, 0, 0, 0}), zs = Values({1, 2, 3, 6});
  std::string far;
  // Each number is finite by itself. After the 45 degree turn y becomes c * x + c * y, about
  // 2.1e308, which is beyond the largest double.
  for (int i = 0; i < 4; ++i) far += "<sg><vals>1.5e308</vals></sg>";
  const struct {
    const char* what;
    std::string text;
    bool readsAtTheIdentity;
  } cases[] = {
      {"the target", Xyz("tarxyz=\"1.5e308 1.5e308 20\" tarijk=\"0 0 1\"", {none, none, zs}), true},
      {"the direction", Xyz("tarxyz=\"0 0 0\" tarijk=\"1.5e308 1.5e308 0\"", {none, none, zs}), false},
      {"the measured points", Xyz("tarxyz=\"0 0 0\" tarijk=\"0 0 1\"", {far, far, zs}), true},
  };
  CComQIPtr<IAPPart> placed(part.p);
  // Each text is read with the part unturned and then turned, so the failure can be put down to
  // the placement. The direction case leaves out the first read because its vector lies across the
  // point's (0, 0, 1).
  for (const auto& k : cases) {
    ASSERT_EQ(S_OK, placed->SetInstanceTransforms(1, identity.data()));
    {
      auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
      sheet->m_GeomPage.m_dK = 1;
      if (k.readsAtTheIdentity) {
        EXPECT_TRUE(sheet->m_GeomPage.ReadLocationMeasurement(Element(k.text))) << k.what << BoxTexts(Boxes());
      }
    }
    // The boxes are cleared so that the single message below must come from the turned part.
    qx::afx::Agent().ClearShown();
    ASSERT_EQ(S_OK, placed->SetInstanceTransforms(1, turned.data()));
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, part);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    g.m_dK = 1;
    EXPECT_FALSE(g.ReadLocationMeasurement(Element(k.text))) << k.what;
    EXPECT_EQ("The point coordinates of the XML measurement lie beyond the numbers a process document holds once "
              "placed as the part is|",
              BoxTexts(Boxes()))
        << k.what;
    // Nothing of a refused measurement is kept, even where the other components were finite.
    EXPECT_TRUE(g.m_pLocDeviations.empty()) << k.what;
    qx::afx::Agent().ClearShown();
  }
}

TEST_F(PointPageTest, ComponentsAndReferenceDirectionsThatDoNotFitFailTheRead) {
  CComPtr<IAPNode> group = b.Group(nullptr, "Group 1");
  // One list is shorter by a single value, the smallest mismatch between components.
  const std::string ten = Values({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), nine = Values({1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Case {
    const char* what;
    IAPNode* parent;
    std::string text;
    bool read;
  } const cases[] = {
      {"10, 10 and 9 values", part, Xyz("tarijk=\"0 0 1\"", {ten, ten, nine}), false},
      {"two components", part, Xyz("tarijk=\"0 0 1\"", {ten, ten}), false},
      {"a parent without a direction, with tarijk", group, Xyz("tarijk=\"0 0 1\"", {ten, ten, ten}), true},
      {"a parent without a direction, no tarijk", group, Xyz("", {ten, ten, ten}), false},
      {"no parent: the page's own direction", nullptr, Xyz("", {ten, ten, ten}), true},
  };
  // The direction can come from the file, from the parent, or, for a point without a parent, from
  // the page. A group has none to offer, so there the read depends on tarijk.
  for (const Case& c : cases) {
    auto sheet = Make<CFeatPointDialog>(nullptr, 1, c.parent);
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    g.m_dK = 1;
    EXPECT_EQ(c.read, g.ReadLocationMeasurement(Element(c.text))) << c.what;
    // These failures show no box; the return value alone reports them.
    EXPECT_EQ("", BoxTexts(Boxes())) << c.what;
    for (double v : g.m_pLocDeviations) EXPECT_TRUE(std::isfinite(v)) << c.what;
  }
}

TEST_F(PointPageTest, TheInPlaneAnalysisFindsItsAxesFromTheFarthestPoints) {
  auto sheet = Make<CFeatPointDialog>(nullptr, 1, hole);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  ASSERT_TRUE(g.m_bAxialParent);
  // Without a target and a direction from the file the page falls back on its own point, (1, 2,
  // 0), and on the hole's axis.
  g.m_bHasTargetPoint = FALSE;
  g.m_bHasTargetVector = FALSE;
  g.m_dX = 1, g.m_dY = 2, g.m_dZ = 0;  // the hole's axis is (0, 0, 1)
  {
    // Heights along the axis do not count.
    const double x[] = {2, 1, 0, 1}, y[] = {2, 3, 2, 1}, z[] = {5, -1, 2, 7};
    // A is the point farthest from the first, here (0, 2), and B the one farthest from A, here (2,
    // 2), both seen along the axis. That gives U = (2, 0, 0), and U x D = (0, -2, 0) gives W = (0,
    // -1, 0).
    ASSERT_TRUE(g.AnalyzeRadialLocation(4, x, y, z));
    // U = B - A, not normalised; W = unit(U x D).
    EXPECT_EQ((std::vector<double>{2, 0, 0}), std::vector<double>(g.m_dLocAxis1, g.m_dLocAxis1 + 3));
    EXPECT_NEAR(-1, g.m_dLocAxis2[1], 1e-12);
    // The deviations are true distances from (1, 2) along U, so U is brought to unit length for
    // them although it is stored as it is.
    EXPECT_EQ((std::vector<double>{1, 0, -1, 0}), g.m_pLocDeviations);
    EXPECT_NEAR(-1, g.m_pLocDeviations2[1], 1e-12);
    EXPECT_NEAR(0, g.m_dLocMeanShift, 1e-12);
    // The four points lie evenly around the centre, so both axes show the same spread.
    EXPECT_NEAR(g.m_dLocStdDev, g.m_dLocStdDev2, 1e-12);
  }
  {
    // Two points equally far from the first: the earlier one is A.
    const double x[] = {1, 2, 0, 1.5}, y[] = {2, 2, 2, 2}, z[] = {0, 0, 0, 0};
    // The first point is at x = 1, with 2 and 0 both at distance 1. Taking the earlier one makes A
    // = 2 and B = 0, hence -2; the later one would give +2.
    ASSERT_TRUE(g.AnalyzeRadialLocation(4, x, y, z));
    EXPECT_EQ((std::vector<double>{-2, 0, 0}), std::vector<double>(g.m_dLocAxis1, g.m_dLocAxis1 + 3));
  }
  {
    // All on the axis: no first axis, nothing kept.
    const double x[] = {1, 1, 1}, y[] = {2, 2, 2}, z[] = {0, 3, 6};
    // The points differ in height alone, so they coincide in the plane and the axis would have no
    // length. The result of the call before must be cleared, not left in place.
    EXPECT_FALSE(g.AnalyzeRadialLocation(3, x, y, z));
    EXPECT_TRUE(g.m_pLocDeviations.empty());
    EXPECT_EQ(0, g.m_dLocAxis1[0]);
  }
}

}  // namespace

namespace {

TEST_F(PointPageTest, StoredFilesAreShownWhereTheyAreFound) {
  // The assembly directory holds a file of the stored name's base name.
  const std::string folder = ::testing::TempDir();
  // File adds its prefix, so the name on disk is the base name that the first case stores under a
  // folder that is gone.
  File("located.xml", kQuality);
  // Removes a leftover of that name, which would turn the second case into a found file.
  std::remove((folder + "point_page_nowhere.xml").c_str());
  b.document()->SetAssemblyDirectory(folder.c_str());
  struct Case {
    const char* what;
    std::string loc, size;
    std::string shown, sizeAfter;
  } const cases[] = {
      {"found elsewhere", "/gone/point_page_located.xml", "/gone/point_page_located.xml",
       folder + "point_page_located.xml", folder + "point_page_located.xml"},
      {"nowhere", "/gone/point_page_nowhere.xml", "/gone/point_page_nowhere.xml", "/gone/point_page_nowhere.xml",
       "/gone/point_page_nowhere.xml"},
  };
  // A file found by its base name replaces the stored path in both records, also in that of the
  // tab that is not shown. One found nowhere keeps its stored path, so the reference is not lost.
  for (const Case& c : cases) {
    CComPtr<IAPNode> point = b.Point(hole, "P", {0, 0, 0}, {0, 0, 1});
    auto made = Make<CFeatPointDialog>(point, 0, hole);
    made->m_GeomPage.m_strLocFile = c.loc.c_str();
    made->m_GeomPage.m_strSizeFile = c.size.c_str();
    // The file names have to be set before the window opens, so the sheet is made first and shown
    // by hand. After release the test ends it with DestroyWindow, not through the smart pointer.
    CFeatPointDialog* sheet = made.release();
    ASSERT_TRUE(CFeatSheet::ShowModeless(sheet)) << c.what;
    CFeatPointGeomPage& g = sheet->m_GeomPage;
    EXPECT_EQ(c.shown, Text(&g, IDC_MEAS_FILE)) << c.what;
    EXPECT_EQ(c.shown, g.m_strLocFile.str()) << c.what;
    EXPECT_EQ(c.sizeAfter, g.m_strSizeFile.str()) << c.what;
    sheet->DestroyWindow();
  }
}

TEST_F(PointPageTest, ALibraryClassTakesTheMeasuredDataControlsAndGivesThemBack) {
  lib.Point(libGroup, "Point class", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, part);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  // The group comes first, because the class combo is filled by that choice.
  ASSERT_TRUE(Act(&g, {{qx::afx::DialogAction::SelectString, IDC_LIB_GROUP, "Group A", 0},
                       {qx::afx::DialogAction::SelectString, IDC_LIB_CLASS, "Point class", 0}}));
  for (int id : {IDC_MEAS_BROWSE, IDC_MEAS_UPDATE, IDC_MEAS_PEARSON, IDC_MEAS_NAME})
    EXPECT_FALSE(Enabled(&g, id)) << id;
  // Giving the class up must return each control to its own earlier state and not simply enable
  // them all, which the last two checks cover.
  ASSERT_TRUE(Act(&g, {{qx::afx::DialogAction::SetCheck, IDC_LIB_DO_NOT_USE, "", 1}}));
  for (int id : {IDC_MEAS_BROWSE, IDC_MEAS_UPDATE, IDC_MEAS_PEARSON, IDC_MEAS_NAME})
    EXPECT_TRUE(Enabled(&g, id)) << id;
  // Display-only fields stay so, and typed statistics stay off.
  EXPECT_FALSE(Enabled(&g, IDC_MEAS_FILE));
  EXPECT_FALSE(Enabled(&g, IDC_MEAS_KURTOSIS));
  sheet->DestroyWindow();
}

// A file as large as a quality-data file may be, of 100,000 subgroups
// rising steadily past the limits (where the whole evaluation's rules hit
// every subgroup and its results take hundreds of bytes for each byte of
// the file): the size tab lists its measurement and takes its figures.
TEST_F(PointPageTest, TheSizeTabReadsAFileOfRisingValuesAsLargeAsTheBoundTakes) {
  constexpr int kSubgroups = 100000;
  std::string text = "<?xml version=\"1.0\"?>\n<zelquality>\n<spcvalue name=\"Rising\" sgs=\"3\" lsl=\"9\" usl=\"11\">\n";
  std::vector<double> values;
  char line[96];
  for (int g = 0; g < kSubgroups; ++g) {
    // Each subgroup starts one higher than the one before. Even the first value, 10000, is far
    // above the upper limit 11.
    const int base = 10000 + g;
    std::snprintf(line, sizeof line, "<sg><vals>%d %d %d</vals></sg>\n", base, base + 1, base + 2);
    text += line;
    for (int k = 0; k < 3; ++k) values.push_back(base + k);
  }
  text += "</spcvalue>\n</zelquality>\n";
  // A line takes 40 characters with five-digit numbers and up to 43 with six, which makes about
  // 4.03 million against 4,194,304. More subgroups or longer lines would soon pass the bound and
  // test something else.
  ASSERT_LE(text.size(), std::size_t{4} << 20);
  const std::string path = File("rising.xml", text);
  CComPtr<IAPNode> point = b.Point(hole, "P", {1, 2, 3}, {0, 0, 1});
  CFeatPointDialog* sheet = Open<CFeatPointDialog>(point, 0, hole);
  ASSERT_TRUE(sheet);
  CFeatPointGeomPage& g = sheet->m_GeomPage;
  qx::afx::Agent().AnswerFileDialog(path);
  // The size tab is chosen first, so that Browse looks for size measurements; the location tab
  // would find none in this file.
  ASSERT_TRUE(Act(&g, {Select(IDC_MEAS_TABS, 1), Press(IDC_MEAS_BROWSE)}));
  EXPECT_EQ((std::vector<std::string>{"Rising"}), Names(g));
  ASSERT_TRUE(Act(&g, {Press(IDC_MEAS_UPDATE)}));
  EXPECT_EQ("", BoxTexts(Boxes()));
  const Moments rising = SampleMoments(values);
  EXPECT_EQ(3 * kSubgroups, g.m_nSampleSize);
  // The tolerance is relative because the figures are large: the mean is 60000.5, which allows a
  // difference of about 0.06.
  EXPECT_NEAR(rising.mean, g.m_dMeanShift, 1e-6 * rising.mean);
  EXPECT_NEAR(rising.sd, g.m_dStdDev, 1e-6 * rising.sd);
  std::remove(path.c_str());
  sheet->DestroyWindow();
}

}  // namespace
