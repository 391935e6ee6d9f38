// Memory that runs out while a view's tree fills and while the GD&T analysis
// runs: the command ends and says so, nothing of it is left half made, and
// the documents are as they were. The limit is this program's own operator
// new (memory_limit.cpp).
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "memory_limit.h"
#include "kc_core.h"
#include "kc_hostadapter.h"
#include "kc_ptrls.h"
#include "qxtest/paths.h"
#include "simulation/GdtResultsDialog.h"

namespace {

namespace fs = std::filesystem;
using qx::procmodel::Builder;
using qxtest::PeakMark;

void Limit(long long bytes) { qxtest::LimitMemory(bytes); }
void Unlimit() { qxtest::UnlimitMemory(); }

// Parts enough that the tree and the analysis take far more than the rest:
// a face with a flatness and a hole located to it.
void FramedParts(Builder& b, int count) {
  for (int p = 0; p < count; ++p) {
    CComPtr<IAPNode> part = b.Part(nullptr, ("Plate " + std::to_string(p)).c_str(), "");
    CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, -1}, 100, 50);
    CComPtr<IAPNode> hole = b.Hole(part, "Hole", {10, 10, 0}, {0, 0, -1}, 2, 10);
    CComPtr<IAPDatum> a = b.Datum(part, "A", {face});
    CComPtr<IAPDrf> onA = b.Drf(part, "A", {a});
    b.GdtTolerance(face, "Flatness", 6, 0.05);
    b.SizeTolerance(hole, "Size", 3.9, 4.1, 3);
    b.GdtTolerance(hole, "Perpendicularity", 9, 0.02, onA, 1, 3);
  }
}

class OutOfMemoryTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::tolerance::AddGdtResultsResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    StartAndDock();
    install_ = fs::temp_directory_path() / ("oom_install_" + std::to_string(::getpid()));
    const fs::path folder = install_ / "Program" / "ZurEru";
    fs::create_directories(folder);
    for (const char* name : {"kc_error.msg", "kc_rules.msg", "kc_rpts.msg"})
      fs::copy_file(qxtest::DataPath(name), folder / name, fs::copy_options::overwrite_existing);
    ::setenv("QOR_INSTALL", install_.c_str(), 1);
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Results of GD&T Analysis")
        lines = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, qx::tolerance::IDC_GDT_RESULTS_LIST));
    });
    Builder b;
    FramedParts(b, 20);
    doc = b.document();
    documents.emplace_back(doc);
  }
  void TearDown() override {
    Unlimit();
    ::unsetenv("QOR_INSTALL");
    fs::remove_all(install_);
    FrameTest::TearDown();
  }

  // The document as its file would hold it.
  std::string Saved() {
    const fs::path path = install_ / "saved.pdo";
    EXPECT_EQ(doc->Save(path.c_str()), S_OK);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  CQXProcessTreeCtrl& TreeOf(ULONG view) {
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p))->TreeView()->Tree();
  }
  static int Items(CTreeCtrl& tree, HTREEITEM first) {
    int n = 0;
    for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i)) n += 1 + Items(tree, tree.GetChildItem(i));
    return n;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& e : Boxes()) texts.push_back(e.text);
    return texts;
  }
  // The report without its date lines.
  static std::vector<std::string> Undated(const std::vector<std::string>& report) {
    static const std::regex date(R"(\w{3} \w{3} \d{2} \d{4}  \d{2}:\d{2}:\d{2})");
    std::vector<std::string> kept;
    for (const std::string& l : report)
      if (!std::regex_search(l, date)) kept.push_back(l);
    return kept;
  }
  void Close(ULONG view) {
    qx::afx::Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
  }

  CComPtr<IAPDocument> doc;
  fs::path install_;
  std::vector<std::string> lines;
};

TEST_F(OutOfMemoryTest, ATreeThatCannotBeFilledIsLeftEmptyAndTheDocumentWhole) {
  const std::string before = Saved();
  // A view opened once before: what is made once for all views is there.
  Close(host->OpenView(doc));
  PeakMark mark;
  ULONG view = host->OpenView(doc);
  const long long needed = mark.Taken();
  const int items = Items(TreeOf(view), TreeOf(view).GetRootItem());
  ASSERT_GT(items, 20 * 6);
  Close(view);
  for (const double share : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE(share);
    qx::afx::Agent().ClearShown();
    Limit(static_cast<long long>(needed * share));
    ASSERT_NO_THROW(view = host->OpenView(doc));
    Unlimit();
    EXPECT_THAT(BoxTexts(), ::testing::ElementsAre(::testing::StartsWith("Out of memory: the process tree")));
    EXPECT_EQ(TreeOf(view).GetRootItem(), nullptr) << "no tree filled in part";
    EXPECT_EQ(Saved(), before);
    Close(view);
  }
  view = host->OpenView(doc);
  EXPECT_EQ(Items(TreeOf(view), TreeOf(view).GetRootItem()), items) << "a later fill is whole";
}

TEST_F(OutOfMemoryTest, AnAnalysisThatRunsOutSaysSoAndLeavesNothingOfTheEngine) {
  const std::string before = Saved();
  ULONG view = host->OpenView(doc);
  host->ActivateView(view);
  CQXProcessTreeCtrl& tree = TreeOf(view);
  HTREEITEM process = tree.GetRootItem();
  // A run before: what is made once for all runs is there.
  ASSERT_TRUE(tree.OnAnalyzeGdt(process));
  PeakMark mark;
  ASSERT_TRUE(tree.OnAnalyzeGdt(process));
  const long long needed = mark.Taken();
  const std::vector<std::string> report = lines;
  ASSERT_FALSE(report.empty());
  // Memory runs out in the host's queries while the model is built, in the
  // engine's own work, and in the results as they are shown.
  for (const double share : {0.05, 0.15, 0.25, 0.5, 0.9}) {
    SCOPED_TRACE(share);
    qx::afx::Agent().ClearShown();
    lines.clear();
    Limit(static_cast<long long>(needed * share));
    BOOL ran = TRUE;
    ASSERT_NO_THROW(ran = tree.OnAnalyzeGdt(process));
    Unlimit();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(lines.empty()) << "no results shown";
    EXPECT_THAT(BoxTexts(), ::testing::ElementsAre("The GD&T analysis stopped: out of memory."));
    EXPECT_EQ(TheKcHostAdapter().ProcessNode(), nullptr);
    Kc_PtrList* parts = nullptr;
    int count = -1;
    kc_core_get_parts(&parts, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Saved(), before);
  }
  lines.clear();
  EXPECT_TRUE(tree.OnAnalyzeGdt(process));
  EXPECT_EQ(Undated(lines), Undated(report)) << "a later run reports as the first";
}

}  // namespace
