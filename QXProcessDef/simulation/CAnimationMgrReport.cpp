// The animation manager's problem report: rejected Monte Carlo samples with
// the assembly operations that interfered, and the inputs that made HLM
// builds interfere.
#include <cstdio>
#include <string>
#include <vector>

#include "simulation/CAnimationMgr.h"
#include "simulation/CSimulationReportDialog.h"
#include "com/creation.h"
#include "core/QXTreeText.h"
#include "host/processview.h"
#include "simmodel/IKytSimModel.h"

namespace {
constexpr UINT kPlainBox = MB_TASKMODAL;
constexpr std::size_t kMaxLines = 1000;
constexpr std::size_t kMaxLineLength = 2055;
// The limits work together. The rejected part has 8 heading lines and at most 900 operations, 908
// in all; the separator and the second heading add 6, making 914. Inputs then stop at 950 lines,
// leaving room for 36 of them and keeping the report below kMaxLines.
constexpr int kMaxOperations = 900;
constexpr std::size_t kMaxLinesBeforeInputs = 950;
constexpr DWORD kInProcServer = 1;

// Appends to a vector it does not own, which must outlive it.
class ReportLines {
 public:
  explicit ReportLines(std::vector<std::string>* lines) : m_lines(lines) {}
  void Add(std::string line) {
    // Lines past the limit are dropped without a sign, so callers need no check of their own.
    if (m_lines->size() >= kMaxLines) return;
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    m_lines->push_back(std::move(line));
  }
  template <class... Args>
  void Format(const char* format, Args... args) {
    char text[128];
    // Cuts the text at 127 characters plus the terminator; meant for short lines with numbers,
    // while names go through Add.
    std::snprintf(text, sizeof text, format, args...);
    Add(text);
  }
  std::size_t Count() const { return m_lines->size(); }

 private:
  std::vector<std::string>* m_lines;
};

// Returns null on failure, which the callers must test; otherwise the returned pointer holds the
// reference.
CComPtr<IAPPointerList> NewPointerList() {
  CComPtr<IAPPointerList> list;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, kInProcServer, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&list))))
    return nullptr;
  return list;
}
}  // namespace

HRESULT CAnimationMgr::ReportSimulationProblems(BOOL reportNoProblems) {
  std::vector<std::string> lines;
  if (FAILED(GatherProblemLines(reportNoProblems, &lines))) return E_FAIL;
  // Empty lines with a success code mean there is nothing to list, so no dialog opens.
  if (!lines.empty()) CSimulationReportDialog::Show(std::move(lines));
  return S_OK;
}

HRESULT CAnimationMgr::GatherProblemLines(BOOL reportNoProblems, std::vector<std::string>* out) {
  // The output is emptied at once and filled only by the final move. Any failure on the way
  // therefore leaves it empty, never half a report.
  out->clear();
  CComQIPtr<IProcessViewManager7> view7(m_view.p);
  LONG skip = 0;
  if (!view7 || FAILED(view7->GetSkipResultsFlag(&skip))) return E_FAIL;
  // Skipped results give an empty report and no box, even when reportNoProblems is set.
  if (skip) return S_OK;
  if (!m_model) {
    ShowBox("Run Simulations before running report", "ERROR", kPlainBox);
    return S_OK;
  }
  // Holds the model while names are read: nothing here may drop it.
  CComPtr<IKytSimModel> model = m_model;
  CComQIPtr<IKytSimModel2> model2(model.p);
  int samples = 0, accepted = 0;
  long hlmDone = 0;
  if (FAILED(model->GetNumberSimulations(&samples)) || !model2 ||
      FAILED(model2->GetNumberAcceptedSimulations(&accepted)) || FAILED(model->WasHlmAnalysisPerformed(&hlmDone)))
    return E_FAIL;
  // HLM results without samples are enough to go on: accepted < samples is then 0 < 0, so only the
  // inputs part can appear.
  if (samples == 0 && !hlmDone) {
    ShowBox("Run Simulations before running report", "ERROR", kPlainBox);
    return S_OK;
  }
  CComPtr<IAPDocument> document;
  if (FAILED(ProcessDocument(&document))) return E_FAIL;
  CComPtr<IAPPointerList> inputs = NewPointerList();
  if (!inputs) return E_FAIL;
  int inputCount = 0;
  // Without an HLM analysis the list stays empty and inputCount stays 0, which leaves out the
  // second part.
  if (hlmDone && FAILED(model2->GetHlmInterferenceInputs(inputs, &inputCount))) return E_FAIL;
  CComPtr<IAPPointerList> operations = NewPointerList();
  if (!operations) return E_FAIL;
  // With 500 samples and 480 accepted this is true, and the report gives 20 rejected.
  const bool rejected = accepted < samples;
  if (!rejected && inputCount == 0) {
    // A run passes FALSE and stays silent.
    if (reportNoProblems) ShowBox("No problems to report", "OK", kPlainBox);
    return S_OK;
  }

  std::vector<std::string> lines;
  ReportLines report(&lines);
  if (rejected) {
    int operationCount = 0;
    // Fetched only for rejected samples, since no other part of the report uses the operations.
    if (FAILED(model2->GetInterferenceAssemblyOperations(operations, &operationCount))) return E_FAIL;
    report.Add("Warning: some Monte Carlo simulation samples were rejected due to");
    report.Add("interference in one or more Assemble Operations.");
    report.Add("");
    report.Format("Number of simulations: %d", samples);
    report.Format("Number of accepted simulations: %d", accepted);
    report.Format("Number of rejected simulations: %d", samples - accepted);
    report.Add("");
    report.Add("Assembly opertions with interference(count): ");
    for (int i = 0; i < operationCount && i < kMaxOperations; ++i) {
      CComPtr<IAPAssemblyOperation> operation;
      // One unreadable entry fails the whole report instead of leaving a gap in the list.
      if (FAILED(operations->GetElement(i, IID_IAPAssemblyOperation, reinterpret_cast<void**>(&operation))) ||
          !operation)
        return E_FAIL;
      CComQIPtr<IAPElement> element(operation.p);
      CComQIPtr<IAPNode> node(operation.p);
      std::string name;
      int count = 0;
      if (!element || !node || !qx::frame::ReadCompoundName(document, node, name) ||
          FAILED(model2->GetAssemblyOperationInterferenceCount(operation, &count)))
        return E_FAIL;
      char tail[32];
      // A count has at most 11 characters with its sign, so the tail needs at most 14 and fits the
      // buffer.
      std::snprintf(tail, sizeof tail, " (%d)", count);
      report.Add(name + tail);
    }
  }
  if (inputCount > 0) {
    // The separator is needed only when the rejected part stands above.
    if (rejected) {
      report.Add(std::string(60, '_'));
      report.Add("");
    }
    report.Add("Warning: some HLM simulation samples resulted in interference in one or");
    report.Add("more Assemble Operations. Contributor analysis results maybe unreliable.");
    report.Add("");
    report.Add("Inputs which caused interference builds:");
    // Counts the lines already written, not just the inputs: without the rejected part 4 heading
    // lines precede, so up to 946 inputs fit.
    for (int i = 0; i < inputCount && report.Count() < kMaxLinesBeforeInputs; ++i) {
      CComPtr<IAPElement> element;
      if (FAILED(inputs->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element))) || !element)
        return E_FAIL;
      CComQIPtr<IAPNode> node(element.p);
      std::string name;
      if (!node || !qx::frame::ReadCompoundName(document, node, name)) return E_FAIL;
      report.Add(name);
    }
  }
  *out = std::move(lines);
  return S_OK;
}
