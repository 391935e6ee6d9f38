// A two-segment position frame on a hole pattern, its lower segment's
// datums taken from "Allowable DRFs" as the person does: the OK right
// after the choice takes the frame the page shows, just as the OK after the
// page was shown again does; both store the same frame, which reads back
// from the saved file and gives the same GD&T analysis.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "frame_fixture.h"
#include "gdt_install.h"
#include "procmodel/builder.h"
#include "sheets/part/CPatternDialog.h"
#include "tolerance/CFcfModel.h"

namespace pattern_two_segment_test {

namespace {

namespace fs = std::filesystem;
using qx::procmodel::Builder;

constexpr const char* kResultsCaption = "Results of GD&T Analysis";

struct Frame {
  const char* what;
  // Rows 1 and 2 as typed on the frame page, in the session language;
  // between them the frame kind is chosen.
  const char* row1;
  const char* kind;
  const char* row2;
  const char* stored;  // the saved position: kind, zones, both frames
};

class PatternTwoSegmentTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    qxtest::RegisterGdtResultsResources();
    StartAndDock();
    dir = qxtest::MakeGdtInstall("pattern_two_segment");
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == kResultsCaption)
        report = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, qx::tolerance::IDC_GDT_RESULTS_LIST));
    });
  }
  void TearDown() override {
    ::unsetenv("QOR_INSTALL");
    FrameTest::TearDown();
    fs::remove_all(dir);
  }

  // A flange: datum A on its face, D on a second face in the same plane, B
  // on the bore, C on a dowel hole, and the DRF A|B|C; a circle of four
  // holes to be framed.
  static CComPtr<IAPDocument> Flange() {
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Flange");
    CComPtr<IAPNode> face = b.Plane(part, "Face", {0, -30, 0}, {0, 0, -1}, 120, 60);
    CComPtr<IAPNode> face2 = b.Plane(part, "Face 2", {0, 30, 0}, {0, 0, -1}, 120, 60);
    CComPtr<IAPNode> bore = b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 25, 20);
    CComPtr<IAPNode> dowel = b.Hole(part, "Dowel", {60, 0, 0}, {0, 0, 1}, 4, 10);
    b.SizeTolerance(bore, "Bore Size", 50, 50.03, 3);
    b.SizeTolerance(dowel, "Dowel Size", 8, 8.015, 3);
    CComPtr<IAPDatum> a = b.Datum(part, "A", {face});
    CComPtr<IAPDatum> bd = b.Datum(part, "B", {bore});
    CComPtr<IAPDatum> c = b.Datum(part, "C", {dowel});
    b.Datum(part, "D", {face2});
    b.Drf(part, "A|B|C", {a}, {bd}, {c});
    CComPtr<IAPNode> circle = b.Pattern(part, "Circle", AP_FEATURE_HOLE);
    const double xs[4] = {40, 0, -40, 0}, ys[4] = {0, 40, 0, -40};
    for (int i = 0; i < 4; ++i)
      b.Hole(circle, ("Hole " + std::to_string(i + 1)).c_str(), {xs[i], ys[i], 0}, {0, 0, 1}, 4.6, 20);
    b.SizeTolerance(circle, "Circle Size", 9, 9.2, 3);
    return b.document();
  }

  // A view of the document: its manager, and the host's view manager the
  // sheets are given.
  struct View {
    CQXProcessDefMgr* mgr = nullptr;
    CComPtr<IProcessViewManager> viewMgr;
  };
  View Open(IAPDocument* doc) {
    documents.emplace_back(doc);
    const ULONG id = host->OpenView(doc);
    host->ActivateView(id);
    View view;
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(id);
    view.mgr = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    host->Broker().GetInterface(id, IID_IProcessViewManager, reinterpret_cast<void**>(&view.viewMgr));
    return view;
  }
  static CComPtr<IAPNode> Node(IAPDocument* doc, const char* path) {
    CComPtr<IAPNode> node;
    doc->GetNodeWithCompoundName(path, &node);
    return node;
  }
  // The pattern's sheet, as the tree opens it on an existing pattern.
  static HWND OpenSheet(const View& view, IAPDocument* doc) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* sheet =
        new CPatternDialog(CComQIPtr<IAPElement>(Node(doc, "Process:Flange:Circle")).p, 0, view.viewMgr, view.mgr,
                           CComQIPtr<IAPElement>(Node(doc, "Process:Flange")).p, "", nullptr, 0);
    if (!sheet->Create()) {
      delete sheet;
      return nullptr;
    }
    return sheet->m_hWnd;
  }
  static void Play(const std::string& line) {
    std::string error;
    ASSERT_TRUE(qx::afx::Agent().Command(line, &error)) << line << ": " << error;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
  // The pattern's position as saved: frame kind, zones and both frames as
  // the DRF texts show them.
  static std::string StoredPosition(IAPDocument* doc) {
    CComQIPtr<IAPFeature> feature(Node(doc, "Process:Flange:Circle").p);
    int n = 0;
    feature->GetNumTolerances(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPTolerance> t;
      feature->GetTolerance(i, &t);
      CComQIPtr<IAPGdtTolerance2> two(t.p);
      if (!two) continue;
      int type = 0;
      double zone = 0, lowerZone = 0;
      CComPtr<IAPDrf> drf, lowerDrf;
      two->GetCompositeType(&type);
      two->GetZoneSize(&zone);
      two->GetLowerZoneSize(&lowerZone);
      two->GetDrf(&drf);
      two->GetLowerDrf(&lowerDrf);
      CFcfModel texts;
      char line[256];
      std::snprintf(line, sizeof line, "%d %g %s/ %g %s", type, zone, texts.FormatDrf(drf).str().c_str(), lowerZone,
                    texts.FormatDrf(lowerDrf).str().c_str());
      return line;
    }
    return "no position";
  }
  // Each datum modifier of rows 1 and 2 as the frame page shows it: hidden,
  // or the entry it shows.
  static std::string ShownModifiers(HWND sheet) {
    auto* s = static_cast<CPatternDialog*>(CWnd::FromHandlePermanent(sheet));
    std::string out;
    for (int row : {1, 2})
      for (int id : qx::tolerance::kFcfRows[row - 1].datumModifier) {
        auto* combo = dynamic_cast<CComboBox*>(s->m_fcfPage.GetDlgItem(id));
        out += std::to_string(id) + " ";
        if (!combo || !(qx::afx::WindowStyle(combo->m_hWnd) & WS_VISIBLE))
          out += "hidden; ";
        else
          out += std::to_string(combo->GetCurSel()) + "; ";
      }
    return out;
  }
  // Every line of the analysis of the process but those that tell the time.
  std::vector<std::string> Analysis(CQXProcessDefMgr* mgr) {
    report.clear();
    CQXProcessTreeCtrl& tree = mgr->TreeView()->Tree();
    EXPECT_TRUE(tree.OnAnalyzeGdt(qx::afx::FindTreeItem(tree.m_hWnd, TreePath("Process"))));
    static const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    std::vector<std::string> lines;
    for (const std::string& l : report)
      if (!std::regex_search(l, clock)) lines.push_back(l);
    return lines;
  }

  // The frame typed and taken by OK (the pages shown between or not), the
  // document saved and opened again: what the reopened pattern holds, its
  // analysis, and whether its sheet takes an untouched OK.
  struct Outcome {
    std::string shown;  // the datum modifiers of both rows before the OK
    std::string stored;
    std::vector<std::string> analysis;
  };
  Outcome TypeSaveReopen(const Frame& f, bool pagesBetween, const std::string& file) {
    Outcome out;
    CComPtr<IAPDocument> doc = Flange();
    const View view = Open(doc);
    qx::afx::Agent().ClearShown();
    HWND h = OpenSheet(view, doc);
    EXPECT_TRUE(h);
    if (!h) return out;
    Play(std::string("window \"Pattern\" page 2; ") + f.row1);
    Play(std::string("window \"Pattern\" ") + f.kind);
    Play(std::string("window \"Pattern\" ") + f.row2);
    if (pagesBetween) Play("window \"Pattern\" page 1; page 2");
    out.shown = ShownModifiers(h);
    Play("window \"Pattern\" press IDOK");
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
    EXPECT_FALSE(::IsWindow(h)) << "the OK is refused";
    const std::string path = (dir / file).string();
    qx::afx::Agent().AnswerFileDialog(path);
    EXPECT_EQ(S_OK, view.mgr->Save());

    CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
    EXPECT_EQ(S_OK, back->OpenDocument(path.c_str()));
    const View reopened = Open(back);
    out.stored = StoredPosition(back);
    out.analysis = Analysis(reopened.mgr);
    // Read back from the file, the frame passes its own checks untouched.
    qx::afx::Agent().ClearShown();
    HWND again = OpenSheet(reopened, back);
    EXPECT_TRUE(again);
    if (!again) return out;
    Play("window \"Pattern\" page 2; press IDOK");
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts()) << "reopened";
    EXPECT_FALSE(::IsWindow(again)) << "the reopened frame's OK is refused";
    EXPECT_EQ(out.stored, StoredPosition(back)) << "an untouched OK changes the frame";
    return out;
  }

  fs::path dir;
  std::vector<std::string> report;
};

TEST_F(PatternTwoSegmentTest, TheOkAfterTheAllowableDrfTakesTheFrameAsTheRefreshedPageDoes) {
  // Position (8), Diameter, (M); row 1's datums in its lists, row 2's the
  // Allowable DRF of so many levels.
  const Frame frames[] = {
      {"composite, a plane primary: 0.2 (M) A|B|C over 0.05 (M) A",
       "select 695 8; set 701 \"0.2\"; select 698 1; select 704 1; choose 707 \"A\"; choose 710 \"B\"; "
       "choose 713 \"C\"",
       "check 570 1", "set 702 \"0.05\"; select 699 1; select 705 1; select 720 1",
       "3 0.2 A| B| C| / 0.05 A| "},
      {"composite, a bore primary at MMC and a plane secondary: 0.2 (M) B(M)|A|C over 0.05 (M) B(M)|A",
       "select 695 8; set 701 \"0.2\"; select 698 1; select 704 1; choose 707 \"B\"; select 716 1; "
       "choose 710 \"A\"; choose 713 \"C\"",
       "check 570 1", "set 702 \"0.05\"; select 699 1; select 705 1; select 720 2",
       "3 0.2 B(M) | A| C| / 0.05 B(M) | A| "},
      {"composite, a co-datum of two faces primary: 0.2 (M) A-D|B|C over 0.05 (M) A-D",
       "select 695 8; set 701 \"0.2\"; select 698 1; select 704 1; choose 707 \"A\"; choose 707 \"D\"; "
       "choose 710 \"B\"; choose 713 \"C\"",
       "check 570 1", "set 702 \"0.05\"; select 699 1; select 705 1; select 720 1",
       "3 0.2 A- D| B| C| / 0.05 A- D| "},
      {"composite, row 1 an existing DRF: 0.2 (M) A|B|C over 0.05 (M) A|B",
       "select 695 8; set 701 \"0.2\"; select 698 1; select 704 1; select 719 0", "check 570 1",
       "set 702 \"0.05\"; select 699 1; select 705 1; select 720 2", "3 0.2 A| B| C| / 0.05 A| B| "},
      {"multi-segment: 0.3 (M) A|B|C over 0.1 (M) A|B",
       "select 695 8; set 701 \"0.3\"; select 698 1; select 704 1; choose 707 \"A\"; choose 710 \"B\"; "
       "choose 713 \"C\"",
       "check 569 1", "select 696 8; set 702 \"0.1\"; select 699 1; select 705 1; select 720 2",
       "2 0.3 A| B| C| / 0.1 A| B| "},
  };
  int n = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    ++n;
    const Outcome refreshed = TypeSaveReopen(f, true, "refreshed" + std::to_string(n) + ".pdo");
    const Outcome direct = TypeSaveReopen(f, false, "direct" + std::to_string(n) + ".pdo");
    EXPECT_EQ(refreshed.shown, direct.shown);
    EXPECT_EQ(f.stored, refreshed.stored);
    EXPECT_EQ(f.stored, direct.stored);
    EXPECT_FALSE(refreshed.analysis.empty());
    EXPECT_EQ(refreshed.analysis, direct.analysis);
  }
}

}  // namespace

}  // namespace pattern_two_segment_test
