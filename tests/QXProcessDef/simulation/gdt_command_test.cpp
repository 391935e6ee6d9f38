// "Analyze GD&T" on the process tree: the report of every part in the
// results dialog, the failures that stop a run, and an engine that is
// always torn down afterwards.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "gdt_install.h"
#include "kc_core.h"
#include "kc_errqu.h"
#include "kc_hostadapter.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_ucfig.h"
#include "qxtest/paths.h"
#include "sample_document.h"
#include "simulation/GdtResultsDialog.h"

namespace gdt_command_test {

// The linker routes these engine calls of the command through the test
// (-Wl,--wrap with their mangled names), so that a test can make one fail.
struct Kc_FFReport;
struct Kc_Part;
extern "C" {
int __real__Z13kc_ffrpt_initP11Kc_FFReportPKciS2_iPFvS2_EPK13Kc_UserConfig(Kc_FFReport*, const char*, int,
                                                                           const char*, int, Kc_RptLineFunc,
                                                                           const Kc_UserConfig*);
int __real__Z20kc_ffrpt_report_partP11Kc_FFReportP7Kc_PartPi(Kc_FFReport*, Kc_Part*, int*);
int __real__Z12kc_core_initPK13Kc_UserConfig(const Kc_UserConfig*);
int __real__Z17kc_core_terminatev();
}

namespace {

struct Faults {
  bool reportPart = false;
  std::string removeAfterReport;  // a file that goes away once a part is reported
  bool coreInit = false;
  bool terminate = false;
  std::string standard;  // Tol_Standard as the engine was started with
  // The report's title, destinations and options (key=value) as the first
  // set-up of a run gave them (the part report sets up silent ones of its own).
  bool reportSetUp = false;
  std::string title;
  int destinations = -1;
  std::vector<std::string> options;
} g_faults;

}  // namespace

extern "C" {
int __wrap__Z13kc_ffrpt_initP11Kc_FFReportPKciS2_iPFvS2_EPK13Kc_UserConfig(Kc_FFReport* r, const char* title,
                                                                           int destinations, const char* path,
                                                                           int mode, Kc_RptLineFunc func,
                                                                           const Kc_UserConfig* config) {
  if (g_faults.reportSetUp)
    return __real__Z13kc_ffrpt_initP11Kc_FFReportPKciS2_iPFvS2_EPK13Kc_UserConfig(r, title, destinations, path,
                                                                                  mode, func, config);
  g_faults.reportSetUp = true;
  g_faults.title = title ? title : "(null)";
  g_faults.destinations = destinations;
  Kc_StrList keys{}, values{};
  kc_strls_init(&keys, 1);
  kc_strls_init(&values, 1);
  if (config && kc_ucfig_to_lists(config, &keys, &values) == 0) {
    int n = 0;
    kc_strls_get_count(&keys, &n);
    for (int i = 0; i < n; ++i) {
      char *key = nullptr, *value = nullptr;
      kc_strls_get(&keys, i, &key);
      kc_strls_get(&values, i, &value);
      g_faults.options.push_back(std::string(key) + "=" + value);
    }
  }
  kc_strls_free(&keys);
  kc_strls_free(&values);
  return __real__Z13kc_ffrpt_initP11Kc_FFReportPKciS2_iPFvS2_EPK13Kc_UserConfig(r, title, destinations, path, mode,
                                                                                func, config);
}
int __wrap__Z20kc_ffrpt_report_partP11Kc_FFReportP7Kc_PartPi(Kc_FFReport* r, Kc_Part* p, int* problems) {
  if (g_faults.reportPart) {
    kc_errqu_post(KC_ERR_UNEXPECTED, "test", __LINE__, "");
    return 1;
  }
  const int result = __real__Z20kc_ffrpt_report_partP11Kc_FFReportP7Kc_PartPi(r, p, problems);
  if (!g_faults.removeAfterReport.empty()) std::filesystem::remove(g_faults.removeAfterReport);
  return result;
}
int __wrap__Z12kc_core_initPK13Kc_UserConfig(const Kc_UserConfig* settings) {
  char value[KC_UCFIG_VALUE_MAX + 1] = {};
  int found = 0;
  if (settings) kc_ucfig_get(settings, "Tol_Standard", value, &found);
  g_faults.standard = found ? value : "";
  if (g_faults.coreInit) {
    kc_errqu_post(KC_ERR_UNEXPECTED, "test", __LINE__, "");
    return 1;
  }
  return __real__Z12kc_core_initPK13Kc_UserConfig(settings);
}
int __wrap__Z17kc_core_terminatev() {
  const int r = __real__Z17kc_core_terminatev();
  return g_faults.terminate ? 1 : r;
}
}

namespace {

namespace fs = std::filesystem;
using qx::procmodel::Builder;

constexpr const char* kCaption = "Results of GD&T Analysis";
constexpr const char* kNoProblems = "No Features With Problems Were Found";

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class GdtCommandTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    qxtest::RegisterGdtResultsResources();
    StartAndDock();
    g_faults = Faults{};
    install_ = qxtest::MakeGdtInstall("gdtcmd_install");
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind != qx::afx::ShownKind::Dialog || e.caption != kCaption) return;
      ++dialogs;
      lines = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, qx::tolerance::IDC_GDT_RESULTS_LIST));
    });
  }
  void TearDown() override {
    g_faults = Faults{};
    ::unsetenv("QOR_INSTALL");
    fs::remove_all(install_);
    FrameTest::TearDown();
  }
  fs::path Folder() const { return qxtest::GdtProgramFolder(install_); }

  void Open(IAPDocument* doc) {
    documents.emplace_back(doc);
    const ULONG view = host->OpenView(doc);
    host->ActivateView(view);
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
  }
  void OpenSample() {
    Builder b;
    qx::sample::BuildSampleDocument(b);
    Open(b.document());
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  // The item at a path of names separated by '/'.
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  BOOL Analyze(const std::string& path) {
    HTREEITEM item = Find(path);
    EXPECT_TRUE(item) << path;
    qx::afx::Agent().ClearShown();
    return Tree().OnAnalyzeGdt(item);
  }
  int CountOf(const std::string& text) const {
    int n = 0;
    for (const std::string& l : lines) n += Trimmed(l) == text ? 1 : 0;
    return n;
  }
  // Nothing of the engine is left: the adapter holds no node, the model no
  // part.
  void ExpectEngineIdle() const {
    EXPECT_EQ(TheKcHostAdapter().Document(), nullptr);
    EXPECT_EQ(TheKcHostAdapter().ProcessNode(), nullptr);
    Kc_PtrList* parts = nullptr;
    int count = -1;
    kc_core_get_parts(&parts, &count);
    EXPECT_EQ(count, 0);
  }

  CQXProcessDefMgr* impl = nullptr;  // the view's manager, held by the host
  fs::path install_;
  int dialogs = 0;
  std::vector<std::string> lines;
};

// A part whose one callout is correct: a flatness without datums.
void CleanPart(Builder& b, const char* name) {
  CComPtr<IAPNode> part = b.Part(nullptr, name, "");
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  b.GdtTolerance(face, "Face Flatness", 6, 0.05);
}

// --- Runs that show their results ---

TEST_F(GdtCommandTest, EveryCleanPartEndsWithItsOwnNoProblemsLine) {
  Builder b;
  CleanPart(b, "Left");
  CleanPart(b, "Right");
  Open(b.document());
  EXPECT_TRUE(Analyze("Process"));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(CountOf(kNoProblems), 2) << ::testing::PrintToString(lines);
  // The line closes each part's report: the last line is the second part's.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Trimmed(lines.back()), kNoProblems);
  ExpectEngineIdle();
}

// A part the engine cannot read (a pin without an axis) is reported as not
// checked, with the engine's error, and gets no "no problems" line; the good
// parts around it are reported as before. Analysed alone it says the same.
TEST_F(GdtCommandTest, PartThatCannotBeBuiltIsReportedAsNotChecked) {
  Builder b;
  CleanPart(b, "Good");
  CComPtr<IAPNode> bad = b.Part(nullptr, "Bad", "");
  b.Pin(bad, "Peg", {0, 0, 0}, {0, 0, 0}, 1, 5);
  CleanPart(b, "Good2");
  Open(b.document());
  const struct {
    const char* node;
    int clean;
  } cases[] = {{"Process", 2}, {"Process/Bad", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    dialogs = 0;
    EXPECT_TRUE(Analyze(c.node));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(CountOf(kNoProblems), c.clean) << ::testing::PrintToString(lines);
    EXPECT_EQ(CountOf("Part Not Checked"), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(CountOf("Peg: Host model query failed"), 1) << ::testing::PrintToString(lines);
    // Bad's report is not followed by a "no problems" line.
    auto notChecked = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return Trimmed(l) == "Part Not Checked"; });
    auto next = std::find_if(notChecked, lines.end(),
                             [](const std::string& l) { return Trimmed(l).rfind("Part Good", 0) == 0; });
    EXPECT_EQ(std::count_if(notChecked, next, [](const std::string& l) { return Trimmed(l) == kNoProblems; }), 0);
    ExpectEngineIdle();
  }
}

TEST_F(GdtCommandTest, NodeWithoutPartsOpensAnEmptyList) {
  Builder b;
  b.Assembly(nullptr, "Empty");
  CleanPart(b, "Elsewhere");
  Open(b.document());
  EXPECT_TRUE(Analyze("Process/Empty"));
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
  ExpectEngineIdle();
}

TEST_F(GdtCommandTest, RunningTwiceGivesTheSameLinesButTheClock) {
  OpenSample();
  ASSERT_TRUE(Analyze("Process"));
  std::vector<std::string> first = lines;
  ASSERT_TRUE(Analyze("Process"));
  ASSERT_EQ(first.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(':') == std::string::npos) {
      EXPECT_EQ(first[i], lines[i]) << i;
    }
  }
}

// The report is set up with an empty title, no destination of its own and
// exactly these options, in this order.
TEST_F(GdtCommandTest, ReportTakesTheCommandsOptions) {
  OpenSample();
  EXPECT_TRUE(Analyze("Process"));
  EXPECT_EQ(g_faults.title, "");
  EXPECT_EQ(g_faults.destinations, 0);
  const std::vector<std::string> expected = {
      "ffrpt_show_long_msg=TRUE",
      "ffrpt_rules_to_suppress= 10010 20000 20010 20011 20020 20030 20040 20050 20060 20061 20070 20071 20080 "
      "20090 20095 20100 20110 20111 20120 20121 20122 20130 20140 20150",
      "ffrpt_show_feature_dof=FALSE",
      "ffrpt_show_datums_first=FALSE",
      "ffrpt_show_untoleranced_features=FALSE",
      "ffrpt_show_feature_stats=FALSE"};
  EXPECT_EQ(g_faults.options, expected);
}

// Every menu that offers the command reaches it with its item.
TEST_F(GdtCommandTest, EachMenuEntryRunsTheCommand) {
  OpenSample();
  const std::pair<UINT, const char*> entries[] = {{33024, "Process"}, {33026, "Process"}, {33025, "Process/Cover"}};
  for (const auto& [id, path] : entries) {
    dialogs = 0;
    Tree().DispatchCommand(Find(path), id);
    EXPECT_EQ(dialogs, 1) << id;
  }
}

struct StandardCase {
  int preference;
  const char* standard;
};

class DraftingStandard : public GdtCommandTest, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(DraftingStandard, FollowsTheDocumentPreference) {
  Builder b;
  CleanPart(b, "Body");
  CComPtr<IAPElement5> root;
  ASSERT_HRESULT_SUCCEEDED(b.root()->QueryInterface(IID_IAPElement5, reinterpret_cast<void**>(&root)));
  ASSERT_HRESULT_SUCCEEDED(root->SetGdtStandard(GetParam().preference));
  Open(b.document());
  EXPECT_TRUE(Analyze("Process"));
  EXPECT_EQ(g_faults.standard, GetParam().standard);
}

INSTANTIATE_TEST_SUITE_P(Preferences, DraftingStandard,
                         ::testing::Values(StandardCase{1, "ISO"}, StandardCase{0, "ANSI94"},
                                           StandardCase{2, "ANSI94"}));

// --- Runs that cannot start ---

struct MessageFileCase {
  const char* name;
  std::vector<const char*> missing;
  const char* malformed;  // written without a single entry
  const char* says;
};

class MessageFiles : public GdtCommandTest, public ::testing::WithParamInterface<MessageFileCase> {};

TEST_P(MessageFiles, StopTheRunWithTheEnginesError) {
  for (const char* name : GetParam().missing) fs::remove(Folder() / name);
  if (GetParam().malformed) std::ofstream(Folder() / GetParam().malformed) << "no entries here\n";
  OpenSample();
  EXPECT_FALSE(Analyze("Process"));
  EXPECT_EQ(dialogs, 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].flags, 0x2030u);
  EXPECT_EQ(boxes[0].text.rfind("The GD&T analysis could not start.", 0), 0u) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find(GetParam().says), std::string::npos) << boxes[0].text;
  ExpectEngineIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFiles,
    ::testing::Values(MessageFileCase{"report_texts", {"kc_rpts.msg"}, nullptr, "Message file kc_rpts.msg not found"},
                      MessageFileCase{"rule_texts", {"kc_rules.msg"}, nullptr, "Message file kc_rules.msg not found"},
                      // Without the error texts the error is named by its code.
                      MessageFileCase{"none", {"kc_error.msg", "kc_rules.msg", "kc_rpts.msg"}, nullptr,
                                      "Error 38: kc_error.msg"},
                      MessageFileCase{"malformed", {}, "kc_rpts.msg", "kc_rpts.msg holds no messages"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdtCommandTest, FailedModelBuildShowsTheEnginesError) {
  OpenSample();
  g_faults.coreInit = true;
  EXPECT_FALSE(Analyze("Process"));
  EXPECT_EQ(dialogs, 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Unexpected value"), std::string::npos) << boxes[0].text;
  ExpectEngineIdle();
}

// Preconditions that fail show nothing and leave the adapter detached.
TEST_F(GdtCommandTest, UnusableItemsShowNothing) {
  OpenSample();
  HTREEITEM noElement = Tree().InsertItem("Loose", 0, nullptr, qxitem::kAssembly, Find("Process"), -1);
  ASSERT_TRUE(noElement);
  CQXProcessTreeCtrl unbound;
  struct {
    const char* name;
    CQXProcessTreeCtrl* tree;
    HTREEITEM item;
  } cases[] = {{"no item", &Tree(), nullptr},
               {"item without element", &Tree(), noElement},
               {"tolerance, not a node", &Tree(), Find("Process/Base Plate/Top Face/Top Flatness")},
               {"tree without document", &unbound, Find("Process")}};
  for (const auto& c : cases) {
    qx::afx::Agent().ClearShown();
    EXPECT_FALSE(c.tree->OnAnalyzeGdt(c.item)) << c.name;
    EXPECT_TRUE(qx::afx::Agent().Shown().empty()) << c.name;
    EXPECT_EQ(TheKcHostAdapter().Document(), nullptr) << c.name;
  }
  Tree().RemoveItem(noElement);
}

// --- Failures after the start: no dialog, and the whole teardown ---

TEST_F(GdtCommandTest, FailingPartReportShowsNothingAndTearsDown) {
  OpenSample();
  g_faults.reportPart = true;
  EXPECT_FALSE(Analyze("Process"));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(Boxes().empty());
  ExpectEngineIdle();
  // The next run starts from a clean engine.
  g_faults.reportPart = false;
  EXPECT_TRUE(Analyze("Process"));
  EXPECT_EQ(dialogs, 1);
}

// Report texts that go away during the run leave the later parts
// unchecked: the run stops and says so, no part is taken for clean.
TEST_F(GdtCommandTest, ReportTextsLostDuringTheRunStopIt) {
  OpenSample();
  g_faults.removeAfterReport = (Folder() / "kc_rpts.msg").string();
  EXPECT_FALSE(Analyze("Process"));
  EXPECT_EQ(dialogs, 0);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text.rfind("The GD&T analysis stopped.", 0), 0u) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("Message file kc_rpts.msg not found"), std::string::npos) << boxes[0].text;
  ExpectEngineIdle();
}

TEST_F(GdtCommandTest, FailingTeardownStepStillDetachesAndFails) {
  OpenSample();
  g_faults.terminate = true;
  EXPECT_FALSE(Analyze("Process"));
  EXPECT_EQ(dialogs, 1);
  ExpectEngineIdle();
}

}  // namespace

}  // namespace gdt_command_test
