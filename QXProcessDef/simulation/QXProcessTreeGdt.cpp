// "Analyze GD&T": one complete run of the analysis engine over the parts
// under a tree item, its functional-feature report shown in the results
// dialog. Nothing of the engine outlives the command.
#include <memory>
#include <new>
#include <string>

#include "afx/app.h"
#include "common/UnreadableFile.h"
#include "frame/QXProcessTreeCtrl.h"
#include "kc_core.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_ffrpt.h"
#include "kc_hostadapter.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"
#include "kc_strls.h"
#include "kc_ucfig.h"
#include "simulation/GdtResultsDialog.h"

namespace {

constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONEXCLAMATION;  // 0x2030
constexpr int kIsoStandard = 1;                                // the tree's GD&T standard preference
constexpr int kReportWidth = 80;
constexpr const char* kNoProblems = "No Features With Problems Were Found";

// The Position rule and every functional-feature rule stay out of the report.
constexpr const char* kRulesToSuppress =
    " 10010 20000 20010 20011 20020 20030 20040 20050 20060 20061 20070 20071 20080 20090 20095 20100 20110 20111"
    " 20120 20121 20122 20130 20140 20150";

struct ReportOption {
  const char* key;
  const char* value;
};
constexpr ReportOption kReportOptions[] = {
    {"ffrpt_show_long_msg", "TRUE"},
    {"ffrpt_rules_to_suppress", kRulesToSuppress},
    {"ffrpt_show_feature_dof", "FALSE"},
    {"ffrpt_show_datums_first", "FALSE"},
    {"ffrpt_show_untoleranced_features", "FALSE"},
    {"ffrpt_show_feature_stats", "FALSE"},
};

// Everything one run sets up, and what of it is set up, so that teardown
// releases exactly that, in order, every step whatever the others did.
struct GdtRun {
  Kc_UserConfig engineConfig{};
  Kc_UserConfig reportConfig{};
  Kc_FFReport report{};
  Kc_StrList lines{};
  bool attached = false;
  bool engineConfigReady = false;
  bool engineStarted = false;
  bool reportConfigReady = false;
  bool reportReady = false;
  bool linesReady = false;

  ~GdtRun() { TearDown(); }

  // True when every step succeeded; a second call does nothing.
  bool TearDown() {
    bool ok = true;
    if (linesReady) ok = kc_strls_free(&lines) == 0 && ok;
    if (reportReady) ok = kc_ffrpt_free(&report) == 0 && ok;
    if (reportConfigReady) ok = kc_ucfig_free(&reportConfig) == 0 && ok;
    if (engineStarted) ok = kc_core_terminate() == 0 && ok;
    if (engineConfigReady) ok = kc_ucfig_free(&engineConfig) == 0 && ok;
    if (attached) TheKcHostAdapter().Detach();
    linesReady = reportReady = reportConfigReady = engineStarted = engineConfigReady = attached = false;
    return ok;
  }
};

// The texts of the errors the engine has queued, oldest first, one a line;
// an error whose text cannot be read is named by its code.
std::string QueuedErrorText() {
  std::string text;
  auto error = std::make_unique<Kc_Error>();  // large: 250 tokens
  for (int found = 1; kc_errqu_pop(error.get(), &found) == 0 && found;) {
    int exists = 0;
    kc_mes_exists(&error->message, &exists);
    std::string line;
    if (exists) {
      char summary[KC_MES_TEXT_MAX + 1] = {};
      kc_err_get_summary(error.get(), summary);
      line = summary;
    } else {
      line = "Error " + std::to_string(error->message.id);
      if (error->message.tokens[0][0]) line += std::string(": ") + error->message.tokens[0];
    }
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// An "Error" box: the lead line, then what the engine queued.
void ShowEngineFailure(const char* lead) {
  std::string errors = QueuedErrorText();
  std::string text = lead;
  if (!errors.empty()) text += "\n\n" + errors;
  ::MessageBox(nullptr, text.c_str(), "Error", kErrorBox);
}

// Whether the report texts can still be read: without them a part report
// says nothing about the part and must not be taken for a clean one.
bool ReportTextsReadable() {
  char* path = nullptr;
  kc_core_get_report_msg_file(&path);
  return path && qx::UnreadableFileReason(path).empty();
}

// Said once the engine is torn down, so that what it held is back for the box.
void ShowOutOfMemory() { ::MessageBox(nullptr, "The GD&T analysis stopped: out of memory.", "Error", kErrorBox); }

enum class Reported { kAll, kFailed, kTextsLost };

// Writes every part's report into the run's lines, stopping at the first
// failing call.
Reported ReportParts(GdtRun& run) {
  if (kc_strls_init(&run.lines, 1)) return Reported::kFailed;
  run.linesReady = true;
  if (kc_rpt_init_strlist(&run.report.sink, &run.lines)) return Reported::kFailed;
  Kc_PtrList* parts = nullptr;
  int count = 0;
  if (kc_core_get_parts(&parts, &count)) return Reported::kFailed;
  for (int i = 0; i < count; ++i) {
    void* part = nullptr;
    int problems = 0;
    if (kc_ptrls_get(parts, i, &part)) return Reported::kFailed;
    if (!ReportTextsReadable()) {
      kc_errqu_post(KC_CORE_ERR_MSG_FILE_MISSING, "QXProcessTreeGdt", __LINE__, KC_REPORT_MSG_FILE);
      return Reported::kTextsLost;
    }
    if (kc_ffrpt_report_part(&run.report, static_cast<Kc_Part*>(part), &problems)) return Reported::kFailed;
    if (problems == 0 && kc_rpt_print_centered(&run.report.sink, kNoProblems, kReportWidth))
      return Reported::kFailed;
  }
  return Reported::kAll;
}

}  // namespace

BOOL CQXProcessTreeCtrl::OnAnalyzeGdt(HTREEITEM item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_document) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  CComPtr<IAPNode> node;
  if (FAILED(data->element->QueryInterface(IID_IAPNode, reinterpret_cast<void**>(&node))) || !node) return FALSE;

  // Memory that runs out anywhere in the run ends the run, not the program:
  // the engine is torn down (the run's destructor, or below when the host
  // adapter caught it) before the box says so.
  try {
    GdtRun run;
    auto outOfMemory = [&run] {
      if (!TheKcHostAdapter().OutOfMemory()) return false;
      run.TearDown();
      ShowOutOfMemory();
      return true;
    };
    if (!TheKcHostAdapter().AttachElement(node)) return FALSE;
    run.attached = true;
    bool ok = true;
    {
      [[maybe_unused]] CWaitCursor wait;
      ok = kc_ucfig_init(&run.engineConfig) == 0;
      run.engineConfigReady = ok;
      ok = ok && kc_ucfig_set(&run.engineConfig, "Tol_Standard",
                              GdtStandard() == kIsoStandard ? "ISO" : "ANSI94") == 0;
      // From here on the engine holds state that only terminate releases.
      run.engineStarted = true;
      if (!ok || kc_core_find_message_files() || kc_core_init(&run.engineConfig)) {
        if (outOfMemory()) return FALSE;
        ShowEngineFailure("The GD&T analysis could not start.");
        run.TearDown();
        return FALSE;
      }
      if (outOfMemory()) return FALSE;
      run.reportConfigReady = kc_ucfig_init(&run.reportConfig) == 0;
      for (const ReportOption& option : kReportOptions)
        if (run.reportConfigReady) kc_ucfig_set(&run.reportConfig, option.key, option.value);
      // A report that could not take its options still reports with their
      // defaults; only the lines below decide the run.
      kc_ffrpt_init(&run.report, "", 0, nullptr, 0, nullptr, &run.reportConfig);
      run.reportReady = true;
      const Reported reported = ReportParts(run);
      if (outOfMemory()) return FALSE;
      if (reported == Reported::kTextsLost) ShowEngineFailure("The GD&T analysis stopped.");
      ok = reported == Reported::kAll;
    }
    if (ok) {
      auto dialog = std::make_unique<CGdtResultsDialog>(&run.lines, nullptr);
      dialog->DoModal();
    }
    return run.TearDown() && ok ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return FALSE;
  }
}
