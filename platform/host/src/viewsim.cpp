// The process view's simulation services: runs of the bound model, the
// measurement reports, and the build, Monte Carlo and high-low animations.
// Nothing is drawn; every action becomes a line the host program prints.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "afx/commdlg.h"
#include "afx/wnd.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "files/atomic_file.h"
#include "hostimpl/resultsdisplay.h"
#include "hostimpl/view.h"
#include "procmodel/heldresults.h"
#include "procmodel/nodes.h"

namespace qx::host {

namespace {

template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

// Depth-first search below a node. A match is appended before the matches beneath it, so the list
// follows the order of the tree. The starting node itself is not tested, matches are added to
// whatever out already holds, a child that cannot be read is skipped while its siblings go on, and
// the depth limit ends the recursion on a very deep or cyclic tree.
void Walk(IAPDocument* doc, IAPNode* node, const IID& iid, std::vector<CComPtr<IAPElement>>& out, int depth = 0) {
  int n = 0;
  if (depth > 256 || FAILED(doc->GetNumChildren(node, &n))) return;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(doc->GetChild(node, i, &child)) || !child) continue;
    CComPtr<IUnknown> answer;
    // The answer only shows that the child supports iid. What is kept is the child's IAPElement,
    // so one list type serves whichever interface was searched for.
    if (SUCCEEDED(child->QueryInterface(iid, reinterpret_cast<void**>(&answer))) && answer)
      out.push_back(As<IAPElement>(child));
    Walk(doc, child, iid, out, depth + 1);
  }
}

// COM promises a stable pointer only for IUnknown. Two interface pointers to one object may
// differ, so both are brought to IUnknown before the comparison. Two nulls count as the same.
bool Same(IUnknown* a, IUnknown* b) { return As<IUnknown>(a) == As<IUnknown>(b); }

// Stored contributors through an operation's count and read calls; a name
// cut by its buffer (S_FALSE) is read again into a larger one.
template <class Count, class Get>
std::vector<ResultsDisplay::Contributor> StoredContributors(Count count, Get get) {
  std::vector<ResultsDisplay::Contributor> out;
  int n = 0;
  if (FAILED(count(&n))) return out;
  for (int i = 0; i < n; ++i) {
    ResultsDisplay::Contributor c;
    int drf = 0;
    // The buffer doubles from 256 up to 1048576 bytes. A name of 300 characters is cut in the
    // first pass and read whole at 512. A failed read ends the tries but the entry is still added,
    // with the name read so far or an empty one, so the list keeps one entry per stored
    // contributor.
    for (long size = 256; size <= (1L << 20); size *= 2) {
      std::string name(static_cast<std::size_t>(size), '\0');
      const HRESULT hr = get(i, name.data(), size, &c.percent, &drf);
      if (FAILED(hr)) break;
      // Assigning through c_str() stops at the first terminator and so drops the padding of the
      // oversized buffer.
      c.name = name.c_str();
      if (hr == S_OK) break;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

void ProcessView::Act(std::string line) {
  // The sink gets the line before it is moved into actions_; the other way round it would be
  // handed an emptied string.
  if (actionSink_) actionSink_(line);
  actions_.push_back(std::move(line));
}

// The buffer starts as an empty string, so a null element, or an object that is no IAPElement, has
// an empty name and callers can print the result without a test.
std::string ProcessView::NameOf(IUnknown* element) {
  CComPtr<IAPElement> e = As<IAPElement>(element);
  char name[AP_NAME_BUFFER] = "";
  if (e) e->GetName(name, sizeof name);
  return name;
}

// Gives the first root of the process document. The document fills a pointer list created here,
// and element 0 is taken from it. With no document, no list or no root the result is an empty
// pointer.
CComPtr<IAPNode> ProcessView::ProcessRoot() {
  IAPDocument* doc = docs_ ? docs_->ProcessDocument() : nullptr;
  CComPtr<IAPPointerList> roots;
  CComPtr<IAPNode> root;
  if (doc &&
      SUCCEEDED(QORCoCreateInstance(CLSID_APPointerList, nullptr, 1, IID_IAPPointerList,
                                    reinterpret_cast<void**>(&roots))) &&
      roots && SUCCEEDED(doc->GetRoots(roots)))
    roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
  return root;
}

// The document's number of decimal places in reports (within what the
// preference page offers) and its process report sigma level; a document
// without them gets the defaults.
ProcessView::ReportStyle ProcessView::Style() {
  // The two settings are read independently and each overwrites its default only when its own call
  // succeeds, so a document that has one of them still gets that one.
  ReportStyle style;
  CComPtr<IAPNode> root = ProcessRoot();
  CComPtr<IAPUtilities> utilities;
  int places = 0, level = 0;
  if (root &&
      SUCCEEDED(QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities,
                                    reinterpret_cast<void**>(&utilities))) &&
      utilities && SUCCEEDED(utilities->GetReportDecimalPlaces(root, &places)))
    style.places = std::clamp(places, 0, kMostPlaces);
  // A level of zero or below is taken as not set and leaves the default sigma level.
  if (CComPtr<IAPElement5> e = As<IAPElement5>(root); e && SUCCEEDED(e->GetProcessRptSigmaLevel(&level)) && level > 0)
    style.sigmaLevel = level;
  return style;
}

// Collects either the measurement operations or the custom operations below the process root, in
// tree order. Callers that want both go through it twice, with false and then true, which puts the
// custom ones last.
std::vector<CComPtr<IAPElement>> ProcessView::Measurements(bool custom) {
  std::vector<CComPtr<IAPElement>> out;
  IAPDocument* doc = docs_ ? docs_->ProcessDocument() : nullptr;
  CComPtr<IAPNode> root = ProcessRoot();
  if (doc && root) Walk(doc, root, custom ? IID_IAPCustomOperation : IID_IAPMeasurementOperation, out);
  if (custom)
    std::erase_if(out, [](const CComPtr<IAPElement>& e) {
      // Custom operations stay in the list only when their kind reads as 1; one whose kind cannot
      // be read is dropped too.
      int kind = 0;
      CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(e);
      return !c || FAILED(c->GetKind(&kind)) || kind != 1;
    });
  return out;
}

namespace {
// Looks a report up by object identity, not by name, so measurements of the same name stay apart.
// The pointer leads into the vector and is good only until that vector grows, shrinks or is
// replaced.
ProcessView::MeasurementReport* Find(std::vector<ProcessView::MeasurementReport>& reports, IAPElement* measurement) {
  for (ProcessView::MeasurementReport& r : reports)
    if (Same(r.element, measurement)) return &r;
  return nullptr;
}
}  // namespace

// A run of the bound model replaces the stored results in what is shown;
// until it has samples, and once it is released, they are shown again.
bool ProcessView::ShowsStored() const {
  // Without loaded results the answer is false even when no model is bound, and the callers then
  // work on the reports of the model, which may be empty. A model whose sample count cannot be
  // read is treated like one without samples.
  if (!storedLoaded_) return false;
  int samples = 0;
  return !model_ || FAILED(model_->GetNumberSimulations(&samples)) || samples == 0;
}

// Looks up what was read before and refreshes nothing. CurrentReport is the counterpart that reads
// the figures again first.
ProcessView::MeasurementReport* ProcessView::ReportOf(IAPElement* measurement) {
  return Find(ShowsStored() ? storedReports_ : reports_, measurement);
}

// Gives the bound model's run interface. No model and a model that cannot be run both end in
// E_FAIL, so on success the caller may use model_ as well as run.
HRESULT ProcessView::RunnableModel(CComPtr<IKytSimModelRun>& run) {
  if (!model_) return E_FAIL;
  run = As<IKytSimModelRun>(model_);
  return run ? S_OK : E_FAIL;
}

HRESULT ProcessView::BindIKytSimModel(IKytSimModel* model) {
  HRESULT hr = Enter("IProcessViewManager::BindIKytSimModel", FormatArgs(Name(model)));
  if (FAILED(hr)) return hr;
  model_ = model;
  // The reports were read from the model bound before, so they go with it, their annotations
  // included. The stored reports do not depend on the model and stay.
  reports_.clear();
  return S_OK;
}

// A custom measurement has statistics and an HLM value, no mean shift.
bool ProcessView::ReadModelReport(IAPElement* e, MeasurementReport& r) {
  CComPtr<IAPMeasurementOperation> op = As<IAPMeasurementOperation>(e);
  CComPtr<IAPCustomOperation> custom = op ? nullptr : As<IAPCustomOperation>(e);
  CComPtr<IKytSimModel3> m3 = As<IKytSimModel3>(model_);
  CComPtr<IMeasureStatistics> stats;
  // The report needs a bound model, and a custom operation also needs that model to offer
  // IKytSimModel3. The next call relies on this test: when op is empty, both custom and m3 are
  // set.
  if (!model_ || (!op && !(custom && m3))) return false;
  if (FAILED(op ? model_->GetMeasurementStatistics(op, &stats) : m3->GetCustomMeasurementStatistics(custom, &stats)) ||
      !stats)
    return false;
  CComPtr<IKytSimModel4> m4 = As<IKytSimModel4>(model_);
  CComPtr<IKytSimModel5> m5 = As<IKytSimModel5>(model_);
  long hlm = 0, shift = 0;
  // Both flags start at zero, so a model without IKytSimModel5 counts as one with no mean shift
  // analysis.
  model_->WasHlmAnalysisPerformed(&hlm);
  if (m5) m5->WasMeanShiftAnalysisPerformed(&shift);
  r.element = e;
  r.name = NameOf(e);
  r.values.clear();
  double v = 0;
  // The values are copied out one by one until the model answers anything but S_OK, so the report
  // no longer needs the statistics object afterwards.
  for (HRESULT got = stats->GetFirstValue(&v); got == S_OK; got = stats->GetNextValue(&v)) r.values.push_back(v);
  stats->GetMean(&r.mean);
  stats->GetStdDeviation(&r.deviation);
  int set = 0;
  stats->GetNominal(&set, &r.nominal);
  r.nominalSet = set != 0;
  // The value counts only if the analysis was performed and the model answers exactly S_OK; a
  // success code such as S_FALSE leaves the figure unset.
  r.hlmSet = hlm && m4 &&
             (op ? m4->GetMeasurementHlmValue(op, &r.hlm) : m4->GetCustomMeasurementHlmValue(custom, &r.hlm)) == S_OK;
  // Both mean shift figures must be there, because reports print them as a pair under this one
  // flag.
  r.shiftSet = op && shift && m5 && m5->GetMeasurementMeanShiftValue(op, &r.shift) == S_OK &&
               m5->GetMeasurementMeanShiftValue2(op, &r.shift2) == S_OK;
  CComPtr<IKytSimModelRun> run = As<IKytSimModelRun>(model_);
  // The median is asked for measurement operations only. A custom operation therefore has an HLM
  // value but no median here, and HlmBuilds gives no low and high build for it.
  if (double median = 0; r.hlmSet && op && run && run->GetMeasurementHlmMedian(op, &median) == S_OK)
    r.hlmMedian = median;
  // These two calls come last because they depend on what was just filled in: the limits need the
  // nominal and its flag, the contributors need hlmSet and shiftSet.
  ReadLimits(e, r);
  ReadModelContributors(e, r);
  return true;
}

// Relative limits lie around the nominal: without one they cannot be
// placed and are not shown. A measurement whose limits the user never gave
// has none.
void ProcessView::ReadLimits(IAPElement* e, MeasurementReport& r) {
  // Cleared first, so that each early return below leaves the report without limits and not with
  // those of an earlier reading.
  r.low.reset();
  r.high.reset();
  double low = 0, high = 0;
  bool lowSet = false, highSet = false, relative = false;
  if (CComPtr<IAPMeasurementOperation> op = As<IAPMeasurementOperation>(e)) {
    // The flag starts at 1: an operation without IAPMeasurementOperation4 cannot tell whether
    // limits were given, and they are then taken as given. Where the interface exists but the call
    // fails, they are taken as not given.
    long specified = 1, rel = 0;
    if (CComPtr<IAPMeasurementOperation4> op4 = As<IAPMeasurementOperation4>(e))
      if (FAILED(op4->GetLimitsSpecified(&specified))) specified = 0;
    if (!specified) return;
    lowSet = SUCCEEDED(op->GetLowDesignLimit(&low));
    highSet = SUCCEEDED(op->GetHighDesignLimit(&high));
    relative = SUCCEEDED(op->GetIsRelative(&rel)) && rel != 0;
  } else if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(e)) {
    int isLow = 0, isHigh = 0, rel = 0;
    // Each side has its own set flag on a custom operation, so a measurement may end up with a
    // lower limit only, an upper limit only, both or none.
    lowSet = SUCCEEDED(custom->IsLowerLimitSet(&isLow)) && isLow && SUCCEEDED(custom->GetLowerLimit(&low));
    highSet = SUCCEEDED(custom->IsUpperLimitSet(&isHigh)) && isHigh && SUCCEEDED(custom->GetUpperLimit(&high));
    relative = SUCCEEDED(custom->GetIsRelative(&rel)) && rel != 0;
  }
  if (relative && !r.nominalSet) return;
  // With a nominal of 10, relative limits of -0.2 and 0.3 become 9.8 and 10.3. Absolute limits are
  // added to 0 and stay as they are.
  const double base = relative ? r.nominal : 0;
  // An infinite or NaN limit is treated as no limit on that side, which keeps it out of the report
  // and out of the count of values out of spec.
  if (lowSet && std::isfinite(low)) r.low = base + low;
  if (highSet && std::isfinite(high)) r.high = base + high;
}

// Prefers the compound name the document builds for the node and falls back on the element's own
// name when there is no document, the element is no node or the call gives nothing.
std::string ProcessView::ContributorName(IAPElement* element) {
  IAPDocument* doc = docs_ ? docs_->ProcessDocument() : nullptr;
  CComPtr<IAPNode> node = As<IAPNode>(element);
  char* name = nullptr;
  if (doc && node && SUCCEEDED(doc->GetCompoundNameForNode2(node, &name)) && name) {
    std::string out = name;
    // The string was allocated for the caller, so it is copied first and then released with the
    // COM task allocator.
    CoTaskMemFree(name);
    return out;
  }
  return NameOf(element);
}

void ProcessView::ReadModelContributors(IAPElement* e, MeasurementReport& r) {
  // Both lists are emptied before anything is asked, so a report whose flags are unset ends up
  // with no contributors.
  r.hlmContributors.clear();
  r.shiftContributors.clear();
  CComPtr<IAPMeasurementOperation> op = As<IAPMeasurementOperation>(e);
  CComPtr<IAPCustomOperation> custom = op ? nullptr : As<IAPCustomOperation>(e);
  // Shared frame for the contributor calls of the model: it makes the pointer list, lets the call
  // fill it together with a count and an array of percentages, and joins the two by index into
  // out. If a step fails, out stays as it was.
  auto take = [&](auto&& call, std::vector<ResultsDisplay::Contributor>& out) {
    CComPtr<IAPPointerList> list;
    if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, 1, IID_IAPPointerList,
                                   reinterpret_cast<void**>(&list))) ||
        !list)
      return;
    int count = 0;
    double* percent = nullptr;
    if (call(list.p, &count, &percent) != S_OK || !percent) return;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPElement> element;
      list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element));
      // A contributor whose element cannot be fetched keeps its place with an empty name, so its
      // percentage is still shown.
      out.push_back({element ? ContributorName(element) : std::string(), percent[i]});
    }
  };
  // ReadModelReport has set this flag already; contributors are asked for only where the HLM value
  // itself was obtained. The source depends on the kind of operation, model_ for a measurement and
  // IKytSimModel3 for a custom one.
  if (r.hlmSet) {
    if (op)
      take([&](IAPPointerList* l, int* n, double** p) { return model_->GetMeasurementHlmContributors(op, n, l, p); },
           r.hlmContributors);
    else if (CComPtr<IKytSimModel3> m3 = As<IKytSimModel3>(model_); m3 && custom)
      take([&](IAPPointerList* l, int* n, double** p) {
             return m3->GetCustomMeasurementHlmContributors(custom, n, l, p);
           },
           r.hlmContributors);
  }
  if (r.shiftSet && op)
    if (CComPtr<IKytSimModel5> m5 = As<IKytSimModel5>(model_))
      take([&](IAPPointerList* l, int* n, double** p) {
             return m5->GetMeasurementMeanShiftContributors(op, n, l, p);
           },
           r.shiftContributors);
}

// Reads the figures again from the source now shown and returns the entry in that source's list.
// It may add an entry to that list, which invalidates report pointers taken earlier.
ProcessView::MeasurementReport* ProcessView::CurrentReport(IAPElement* measurement) {
  return ShowsStored() ? StoredReport(measurement) : ModelReport(measurement);
}

namespace {
// The fresh figures into the list, the annotations shown kept.
ProcessView::MeasurementReport* Refresh(std::vector<ProcessView::MeasurementReport>& reports,
                                        ProcessView::MeasurementReport fresh) {
  if (ProcessView::MeasurementReport* r = Find(reports, fresh.element)) {
    // The fresh report was read from the model or the document and has no annotations of its own,
    // so they are moved over before the old entry is overwritten.
    fresh.annotations = std::move(r->annotations);
    *r = std::move(fresh);
    return r;
  }
  reports.push_back(std::move(fresh));
  // The address is taken after the insertion, since push_back may move the whole vector.
  return &reports.back();
}
}  // namespace

// While a model is bound, a report shows what the model holds now (a later
// HLM or mean-shift run included).
ProcessView::MeasurementReport* ProcessView::ModelReport(IAPElement* measurement) {
  MeasurementReport fresh;
  // When the model has nothing for the measurement, the last report held for it is returned
  // unchanged, or null if there was none.
  if (!model_ || !ReadModelReport(measurement, fresh)) return Find(reports_, measurement);
  return Refresh(reports_, std::move(fresh));
}

// What the document stores now: a save after a run may have replaced what
// was loaded, and the limits may have changed since.
ProcessView::MeasurementReport* ProcessView::StoredReport(IAPElement* measurement) {
  MeasurementReport fresh;
  // False here means that no values are stored, even if HLM or mean shift figures are.
  // ComputedReport covers that case by reading into its own scratch report.
  if (!ReadStoredReport(measurement, fresh)) {
    // Stored values gone: nothing to show, the annotations still there.
    MeasurementReport* r = Find(storedReports_, measurement);
    // The entry is reduced to its element, name and annotations. The figures are reset so that old
    // numbers cannot be shown as current, while RemoveAMeasurementAnnotation can still find the
    // entry.
    if (r) {
      MeasurementReport none;
      none.element = r->element;
      none.name = r->name;
      none.annotations = std::move(r->annotations);
      *r = std::move(none);
    }
    return r;
  }
  return Refresh(storedReports_, std::move(fresh));
}

void ProcessView::RefreshStoredReports() {
  // Goes over the measurements of the document and not over the list, so one that gained stored
  // values since the last reading is added as well.
  for (bool custom : {false, true})
    for (const CComPtr<IAPElement>& e : Measurements(custom)) StoredReport(e);
  // Entries left with neither values nor annotations go, among them those of measurements that
  // StoredReport emptied above. Report pointers held across this call are no longer good.
  std::erase_if(storedReports_, [](const MeasurementReport& r) { return r.values.empty() && r.annotations.empty(); });
}

HRESULT ProcessView::InitializeMeasurementReports() {
  HRESULT hr = Enter("IProcessViewManager::InitializeMeasurementReports", {});
  if (FAILED(hr)) return hr;
  int samples = 0;
  // Needs a model with samples; otherwise it fails and leaves the reports already held untouched.
  if (!model_ || FAILED(model_->GetNumberSimulations(&samples)) || samples == 0) return E_FAIL;
  // The new list is built aside and then replaces the old one as a whole, so annotations on the
  // earlier reports are dropped, unlike in Refresh, which keeps them.
  std::vector<MeasurementReport> reports;
  for (const CComPtr<IAPElement>& e : Measurements()) {
    MeasurementReport r;
    if (ReadModelReport(e, r)) reports.push_back(std::move(r));
  }
  reports_ = std::move(reports);
  Act(ResultsDisplay::Format("Measurement reports: %d measurements, %d samples", static_cast<int>(reports_.size()), samples));
  return S_OK;
}

// What the record holds is what the tree's displays ask (heldresults.h);
// the HLM builds lie around the nominal moved by the mean shift.
bool ProcessView::ReadStoredReport(IAPElement* e, MeasurementReport& r) {
  // The result tells only whether stored values could be read. The HLM and mean shift figures, the
  // contributors and the limits are filled in either way, and ComputedReport depends on that when
  // it ignores the result.
  r = MeasurementReport{};
  r.element = e;
  r.name = NameOf(e);
  const qx::procmodel::HeldResults held = qx::procmodel::HeldResultsOf(e);
  // A generic lambda, since measurement and custom operations offer the same calls on different
  // interfaces. Values not held or a failed count give false; a count of zero still gives true,
  // with an empty list.
  auto values = [&](auto* op) {
    int count = 0;
    if (!held.values || FAILED(op->GetNumResultValues(&count))) return false;
    for (int i = 0; i < count; ++i) {
      double v = 0;
      op->GetResultValue(i, &v);
      r.values.push_back(v);
    }
    int set = 0;
    op->GetResultNominal(&set, &r.nominal);
    r.nominalSet = set != 0;
    return true;
  };
  auto hlm = [&](auto* op) {
    // The figures are read whether or not they are held; it is hlmSet, taken from the held
    // results, that tells the users of the report whether the HLM value counts.
    op->GetResultStdDeviation(&r.deviation);
    op->GetHlmValue(&r.hlm);
    r.hlmSet = held.hlm;
    r.hlmContributors = StoredContributors([&](int* n) { return op->GetNumHlmContributors(n); },
                                           [&](int i, char* name, long size, double* pct, int* drf) {
                                             return op->GetHlmContributor(i, name, size, pct, drf);
                                           });
  };
  bool stored = false;
  if (CComPtr<IAPMeasurementOperation3> op = As<IAPMeasurementOperation3>(e)) {
    stored = values(op.p);
    hlm(op.p);
    if (CComPtr<IAPMeasurementOperation4> op4 = As<IAPMeasurementOperation4>(e)) {
      op4->GetResultMean(&r.mean);
      op4->GetMeanShiftValue(&r.shift);
      op4->GetMeanShiftValue2(&r.shift2);
      r.shiftSet = held.meanShift;
      r.shiftContributors = StoredContributors([&](int* n) { return op4->GetNumMeanShiftContributors(n); },
                                               [&](int i, char* name, long size, double* pct, int* drf) {
                                                 return op4->GetMeanShiftContributor(i, name, size, pct, drf);
                                               });
      // The stored results give no median, so it is derived. A nominal of 10 and a shift of 0.05
      // give 10.05, and an HLM of 0.4 then puts the builds at 9.85 and 10.25. If either part is
      // missing, the median stays empty and no builds are shown.
      if (r.shiftSet && r.nominalSet) r.hlmMedian = r.nominal + r.shift;
    }
  } else if (CComPtr<IAPCustomOperation3> custom = As<IAPCustomOperation3>(e)) {
    // The values have to be read before the mean below is added up from them. With none, that loop
    // does not run, so nothing is divided by zero.
    stored = values(custom.p);
    hlm(custom.p);
    // No mean is stored on a custom measurement: it is the values'.
    for (double v : r.values) r.mean += v / static_cast<double>(r.values.size());
  }
  // Comes after the stored nominal has been read, because relative limits are placed around that
  // one.
  ReadLimits(e, r);
  return stored;
}

HRESULT ProcessView::InitializeStoredMeasurementReports() {
  HRESULT hr = Enter("IProcessViewManager4::InitializeStoredMeasurementReports", {});
  if (FAILED(hr)) return hr;
  std::vector<MeasurementReport> reports;
  for (bool custom : {false, true})
    for (const CComPtr<IAPElement>& e : Measurements(custom)) {
      MeasurementReport r;
      if (ReadStoredReport(e, r)) reports.push_back(std::move(r));
    }
  // Failing before the assignment keeps the stored reports loaded earlier, together with their
  // annotations.
  if (reports.empty()) return E_FAIL;
  storedReports_ = std::move(reports);
  // From here on ShowsStored can answer true, which switches the lookups to the stored list while
  // no model with samples is bound.
  storedLoaded_ = true;
  Act(ResultsDisplay::Format("Stored measurement reports: %d measurements", static_cast<int>(storedReports_.size())));
  return S_OK;
}

HRESULT ProcessView::CreateAllMeasIcons(int kind) {
  HRESULT hr = Enter("IProcessViewManager::CreateAllMeasIcons", FormatArgs(kind));
  if (FAILED(hr)) return hr;
  // The kind is remembered once, and before the reports are looked at, so it is kept even when the
  // call ends in S_FALSE for want of reports.
  if (std::find(measIcons_.begin(), measIcons_.end(), kind) == measIcons_.end()) measIcons_.push_back(kind);
  // The refresh comes before the reference is taken, as it may add and erase entries of that very
  // list.
  if (ShowsStored()) RefreshStoredReports();
  std::vector<MeasurementReport>& reports = ShowsStored() ? storedReports_ : reports_;
  if (reports.empty()) return S_FALSE;
  // A kind is added at most once to a report, so calling this again does not pile up duplicates. A
  // later removal takes out a single entry and relies on that.
  for (MeasurementReport& r : reports)
    if (std::find(r.annotations.begin(), r.annotations.end(), kind) == r.annotations.end())
      r.annotations.push_back(kind);
  Act(ResultsDisplay::Format("Measurement icons of kind %d on %d measurements", kind, static_cast<int>(reports.size())));
  return S_OK;
}

HRESULT ProcessView::CreateAMeasurementAnnotation(IAPElement* measurement, int kind) {
  HRESULT hr = Enter("IProcessViewManager::CreateAMeasurementAnnotation", FormatArgs(Name(measurement), kind));
  if (FAILED(hr)) return hr;
  // The stored side is read again here, but the model's side is only looked up. A run's report
  // must already have been read, by InitializeMeasurementReports or by drawing a report, or the
  // call fails.
  MeasurementReport* r = ShowsStored() ? StoredReport(measurement) : ReportOf(measurement);
  // StoredReport may return an entry that holds nothing but annotations; without values there is
  // nothing to annotate, so it counts as no report.
  if (r && r->values.empty()) r = nullptr;
  if (!r) return E_FAIL;
  if (std::find(r->annotations.begin(), r->annotations.end(), kind) == r->annotations.end())
    r->annotations.push_back(kind);
  Act(ResultsDisplay::Format("Annotation of kind %d on %s", kind, r->name.c_str()));
  return S_OK;
}

HRESULT ProcessView::RemoveAMeasurementAnnotation(IAPElement* measurement, int kind) {
  HRESULT hr = Enter("IProcessViewManager::RemoveAMeasurementAnnotation", FormatArgs(Name(measurement), kind));
  if (FAILED(hr)) return hr;
  // Only looks the report up, without a refresh or a test for values, so an annotation can still
  // be taken off a measurement whose stored values are gone. A kind that is not on the report
  // gives S_FALSE.
  MeasurementReport* r = ReportOf(measurement);
  if (!r) return E_FAIL;
  auto it = std::find(r->annotations.begin(), r->annotations.end(), kind);
  if (it == r->annotations.end()) return S_FALSE;
  r->annotations.erase(it);
  Act(ResultsDisplay::Format("Annotation of kind %d removed from %s", kind, r->name.c_str()));
  return S_OK;
}

// Every measurement of the document, with its statistics or why it has
// none; then, for a run of the bound model, what the run left out.
std::string ProcessView::TextReport() {
  const ReportStyle style = Style();
  const int p = style.places;
  // While no stored results are loaded this is true for any bound model, even one without samples.
  const bool run = model_ && !ShowsStored();
  std::string t = "Simulation report\n";
  if (run) {
    int samples = 0, accepted = 0;
    model_->GetNumberSimulations(&samples);
    // Counts all samples as accepted unless the model offers IKytSimModel2 and reports its own
    // figure.
    accepted = samples;
    if (CComPtr<IKytSimModel2> m2 = As<IKytSimModel2>(model_)) m2->GetNumberAcceptedSimulations(&accepted);
    t += ResultsDisplay::Format("Samples: %d run, %d accepted\n", samples, accepted);
  }
  CComPtr<IKytSimModelRun2> run2 = run ? As<IKytSimModelRun2>(model_) : nullptr;
  for (bool custom : {false, true})
    for (const CComPtr<IAPElement>& e : Measurements(custom)) {
      t += "\nMeasurement: " + NameOf(e) + "\n";
      // Uses the reports as they stand and reads nothing again; WriteTextReportFile refreshes them
      // before it asks for the text.
      const MeasurementReport* found = ReportOf(e);
      if (!found) {
        const char* why = nullptr;
        if (!run)
          t += "  No statistics: no stored results\n";
        else if (custom)
          t += "  No statistics: the model computes none for custom operations\n";
        else if (CComPtr<IAPMeasurementOperation> op = As<IAPMeasurementOperation>(e);
                 run2 && run2->GetMeasurementProblem(op, &why) == S_OK && why)
          t += std::string("  No statistics: the measurement ") + why + "\n";
        else
          t += "  No statistics: the run has none for it\n";
        continue;
      }
      const MeasurementReport& r = *found;
      t += ResultsDisplay::Format("  Samples: %d\n", static_cast<int>(r.values.size()));
      if (r.nominalSet) t += ResultsDisplay::Format("  Nominal: %.*f\n", p, r.nominal);
      t += ResultsDisplay::Format("  Mean: %.*f\n  Std Dev: %.*f\n", p, r.mean, p, r.deviation);
      if (!r.values.empty()) {
        // Guarded by the test for values, because minmax_element gives end iterators on an empty
        // list and these must not be dereferenced.
        const auto [lo, hi] = std::minmax_element(r.values.begin(), r.values.end());
        t += ResultsDisplay::Format("  Min: %.*f\n  Max: %.*f\n", p, *lo, p, *hi);
      }
      if (r.low) t += ResultsDisplay::Format("  Lower Limit: %.*f\n", p, *r.low);
      if (r.high) t += ResultsDisplay::Format("  Upper Limit: %.*f\n", p, *r.high);
      if ((r.low || r.high) && !r.values.empty()) {
        // A value exactly on a limit is within spec, and a side without a limit rejects nothing.
        // With 200 values of which 3 lie outside, the line shows 1.5 %, written to the document's
        // number of places.
        const auto out = std::count_if(r.values.begin(), r.values.end(),
                                       [&](double v) { return (r.low && v < *r.low) || (r.high && v > *r.high); });
        t += "  Out of Spec: " +
             ResultsDisplay::Percent(100.0 * static_cast<double>(out) / static_cast<double>(r.values.size()), p) +
             " %\n";
      }
      if (r.hlmSet) t += ResultsDisplay::Format("  HLM: %.*f\n", p, r.hlm);
      if (auto builds = HlmBuilds(r))
        t += ResultsDisplay::Format("  HLM Low Build: %.*f\n  HLM High Build: %.*f\n", p, builds->first, p,
                                    builds->second);
      for (const ResultsDisplay::Contributor& c : r.hlmContributors)
        t += "  HLM Contributor: " + c.name + " " + ResultsDisplay::Percent(c.percent, p) + " %\n";
      if (r.shiftSet)
        t += ResultsDisplay::Format("  Mean Shift: %.*f\n  Sampled Mean Shift: %.*f\n", p, r.shift, p, r.shift2);
      for (const ResultsDisplay::Contributor& c : r.shiftContributors)
        t += "  Mean Shift Contributor: " + c.name + " " + ResultsDisplay::Percent(c.percent, p) + " %\n";
    }
  // The list of problems belongs to a run, so a report on stored results ends here.
  if (!run) return t;
  int problems = 0;
  if (run2) run2->GetNumProblems(&problems);
  t += problems > 0 ? "\nProblems:\n" : "\nProblems: none\n";
  // The loop body uses run2 without a test: problems can be above zero only if run2 was there to
  // count them.
  for (int i = 0; i < problems; ++i)
    if (const char* text = nullptr; run2->GetProblem(i, &text) == S_OK && text) t += std::string("  ") + text + "\n";
  return t;
}

HRESULT ProcessView::WriteTextReportFile() {
  HRESULT hr = Enter("IProcessViewManager::WriteTextReportFile", {});
  if (FAILED(hr)) return hr;
  // The report tells what the model or the document holds now: an HLM or
  // mean-shift run since the reports were read has its lines, as a save
  // since the stored results were loaded has its figures.
  if (ShowsStored())
    RefreshStoredReports();
  else
    for (const CComPtr<IAPElement>& e : Measurements()) CurrentReport(e);
  // Checked before the dialog opens, so nobody is asked for a file name when there is nothing to
  // write.
  if (Reports().empty()) return E_FAIL;
  // Asks before it replaces a file, as every save dialog does.
  CFileDialog dialog(FALSE, nullptr, "Simulation Report.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
  if (dialog.DoModal() != IDOK) return S_FALSE;
  const std::string path = dialog.GetPathName().str();
  // The name as it was when chosen: a file another program makes or
  // changes there before the write is replaced only when the person says so.
  const qx::files::FileIdentity chosen = qx::files::TargetAsKnown({}, path);
  qx::files::WriteOptions options;
  options.replaceChanged = [](const std::string& named) {
    const std::string question = named + " has been changed since it was chosen.\nDo you want to replace it?";
    return ::MessageBox(nullptr, question.c_str(), "Warning",
                        MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_DEFBUTTON2) == IDYES;
  };
  std::string what;
  // The text is put together only now, after the dialog. ECANCELED is told apart from real
  // failures: it gives S_FALSE and no line, while another error is reported through Act and gives
  // E_FAIL.
  if (const int error = qx::files::WriteFilesAtomically({{path, TextReport(), &chosen}}, options, &what);
      error == ECANCELED) {
    return S_FALSE;  // the person kept that file, as a cancelled dialog
  } else if (error != 0) {
    Act("Text report not written: " + what);
    return E_FAIL;
  }
  Act("Text report written to " + path);
  return S_OK;
}

ResultsDisplay::Figures ProcessView::FiguresOf(const MeasurementReport& r) {
  // Turns the flags of a report into optional figures: what is not set stays empty, so a formatter
  // cannot take a leftover zero for a result. The places and the sigma level are read from the
  // document each time, so a changed setting shows in the next report.
  ResultsDisplay::Figures f;
  const ReportStyle style = Style();
  f.places = style.places;
  f.sigmaLevel = style.sigmaLevel;
  f.name = r.name;
  f.values = r.values;
  f.mean = r.mean;
  f.deviation = r.deviation;
  if (r.nominalSet) f.nominal = r.nominal;
  f.low = r.low;
  f.high = r.high;
  if (r.hlmSet) f.hlm = r.hlm;
  if (r.shiftSet) {
    f.shift = r.shift;
    f.sampledShift = r.shift2;
  }
  f.hlmContributors = r.hlmContributors;
  f.shiftContributors = r.shiftContributors;
  if (auto builds = HlmBuilds(r)) {
    f.lowBuild = builds->first;
    f.highBuild = builds->second;
  }
  return f;
}

// The HLM value is the full distance between the low and the high build, so half of it lies on
// each side of the median. A median of 10 and an HLM of 0.4 give 9.8 and 10.2. Without either
// figure there are no builds.
std::optional<std::pair<double, double>> ProcessView::HlmBuilds(const MeasurementReport& r) {
  if (!r.hlmSet || !r.hlmMedian) return std::nullopt;
  return std::make_pair(*r.hlmMedian - r.hlm / 2, *r.hlmMedian + r.hlm / 2);
}

namespace {

// Declared ahead because DrawReport uses it before its definition further down.
std::vector<std::string> Lines(ProcessView::ReportKind kind, const ResultsDisplay::Figures& f);

}  // namespace

// A contributor report needs its analysis, not samples: the bound model's
// analysis where it ran one, else what the document stores (with or without
// values stored beside it).
ProcessView::MeasurementReport* ProcessView::ComputedReport(ReportKind kind, IAPElement* measurement,
                                                            MeasurementReport& scratch) {
  // Decides by kind what makes a report worth showing: the HLM flag, the mean shift flag, or at
  // least one value for the histogram and the process report. A missing report never qualifies.
  auto computed = [kind](const MeasurementReport* report) {
    if (!report) return false;
    if (kind == ReportKind::Hlm) return report->hlmSet;
    if (kind == ReportKind::MeanShift) return report->shiftSet;
    return !report->values.empty();
  };
  MeasurementReport* r = CurrentReport(measurement);
  if (computed(r)) return r;
  // Histogram and process reports need values, and CurrentReport has already looked for those in
  // the source now shown, so there is nothing to fall back on.
  if (kind != ReportKind::Hlm && kind != ReportKind::MeanShift) return nullptr;
  // The result is ignored on purpose: it speaks of values, while the flags tested next may be set
  // without them.
  ReadStoredReport(measurement, scratch);
  if (computed(&scratch)) return &scratch;
  // Has to be emptied before the model is read into it. ReadModelReport writes hlmMedian only when
  // it gets one, so a median from the document could otherwise be paired with the model's HLM
  // value.
  scratch = MeasurementReport{};
  // Stored results are also shown while the bound model has no samples, yet that model may have
  // run the analysis. It is asked last in that case.
  if (ShowsStored() && model_ && ReadModelReport(measurement, scratch) && computed(&scratch)) return &scratch;
  return nullptr;
}

HRESULT ProcessView::DrawReport(const char* method, ReportKind kind, IAPElement* measurement) {
  HRESULT hr = Enter(method, FormatArgs(Name(measurement)));
  if (FAILED(hr)) return hr;
  // ComputedReport may return the address of this object, so it must live as long as r is used.
  MeasurementReport scratch;
  const MeasurementReport* r = ComputedReport(kind, measurement, scratch);
  if (!r) return E_FAIL;
  for (std::string& line : Lines(kind, FiguresOf(*r))) Act(std::move(line));
  return S_OK;
}

namespace {

std::vector<std::string> Lines(ProcessView::ReportKind kind, const ResultsDisplay::Figures& f) {
  switch (kind) {
    case ProcessView::ReportKind::Histogram:
      return ResultsDisplay::Histogram(f);
    case ProcessView::ReportKind::Process:
      return ResultsDisplay::ProcessReport(f);
    case ProcessView::ReportKind::Hlm:
      return ResultsDisplay::HlmReport(f);
    case ProcessView::ReportKind::MeanShift:
      return ResultsDisplay::MeanShiftReport(f);
  }
  return {};
}

// The words that name a report in the title of the printed page and in the action lines.
const char* KindName(ProcessView::ReportKind kind) {
  switch (kind) {
    case ProcessView::ReportKind::Histogram:
      return "Histogram";
    case ProcessView::ReportKind::Process:
      return "Process report";
    case ProcessView::ReportKind::Hlm:
      return "HLM report";
    case ProcessView::ReportKind::MeanShift:
      return "Mean shift report";
  }
  return "";
}

}  // namespace

HRESULT ProcessView::DrawHistogramRpt(IAPElement* m) {
  return DrawReport("IProcessViewManager::DrawHistogramRpt", ReportKind::Histogram, m);
}
HRESULT ProcessView::DrawProcessRpt(IAPElement* m) {
  return DrawReport("IProcessViewManager::DrawProcessRpt", ReportKind::Process, m);
}
HRESULT ProcessView::DrawHLMRpt(IAPElement* m) {
  return DrawReport("IProcessViewManager::DrawHLMRpt", ReportKind::Hlm, m);
}
HRESULT ProcessView::DrawMeanShiftRpt(IAPElement* m) {
  return DrawReport("IProcessViewManager8::DrawMeanShiftRpt", ReportKind::MeanShift, m);
}

// A printed report holds what its display shows, and is written only where
// the display has something to show: an HLM report of a measurement no HLM
// analysis reached is no report.
HRESULT ProcessView::PrintReport(const char* method, ReportKind kind, IAPElement* measurement, LONG print,
                                 const char* device, const char* file) {
  HRESULT hr = Enter(method, FormatArgs(Name(measurement), print, device, file));
  if (FAILED(hr)) return hr;
  // The file is needed in each case, the device only when print is 1.
  if (!file || (print == 1 && !device)) return E_POINTER;
  // The file as it is when the report is asked for: one another program
  // makes or changes there before the write is not replaced.
  const qx::files::FileIdentity asked = qx::files::TargetAsKnown({}, file);
  const char* name = KindName(kind);
  MeasurementReport scratch;
  const MeasurementReport* r = ComputedReport(kind, measurement, scratch);
  // Leaves before anything is written, so an existing file of that name stays as it is.
  if (!r) {
    Act(ResultsDisplay::Format("%s of %s not written: nothing was computed for it", name,
                               NameOf(measurement).c_str()));
    return E_FAIL;
  }
  // Built from the same lines that DrawReport shows, so the page and the display cannot drift
  // apart.
  const std::string text = ResultsDisplay::PostScript(std::string(name) + " of " + r->name, Lines(kind, FiguresOf(*r)));
  // Unlike the text report, no question is set up for a file changed in the meantime: any error,
  // that one included, ends in E_FAIL.
  if (qx::files::WriteFilesAtomically({{file, text, &asked}}) != 0) return E_FAIL;
  // The print is recorded only after the file was written, so each recorded entry names a file
  // that was produced.
  if (print == 1) printed_.push_back({device, file});
  // Named without its folder, so that what the host prints does not depend
  // on where the reports go.
  const char* slash = std::strrchr(file, '/');
  // A path such as out/reports/r.ps is printed as r.ps; a name without a slash is printed whole.
  Act(ResultsDisplay::Format("%s of %s written to %s%s%s", name, r->name.c_str(), slash ? slash + 1 : file,
             print == 1 ? ", printed on " : "", print == 1 ? device : ""));
  return S_OK;
}

HRESULT ProcessView::PrintHistogramReport(IAPElement* m, LONG print, const char* device, const char* file) {
  return PrintReport("IProcessViewManager5::PrintHistogramReport", ReportKind::Histogram, m, print, device, file);
}
HRESULT ProcessView::PrintProcessReport(IAPElement* m, LONG print, const char* device, const char* file) {
  return PrintReport("IProcessViewManager5::PrintProcessReport", ReportKind::Process, m, print, device, file);
}
HRESULT ProcessView::PrintHlmReport(IAPElement* m, LONG print, const char* device, const char* file) {
  return PrintReport("IProcessViewManager5::PrintHlmReport", ReportKind::Hlm, m, print, device, file);
}

HRESULT ProcessView::ChangeFeatureMaterial(IAPElement* feature) {
  HRESULT hr = Enter("IProcessViewManager::ChangeFeatureMaterial", FormatArgs(Name(feature)));
  if (FAILED(hr)) return hr;
  return feature ? S_OK : E_POINTER;
}

HRESULT ProcessView::ChangePartMaterial(IAPElement* part) {
  HRESULT hr = Enter("IProcessViewManager::ChangePartMaterial", FormatArgs(Name(part)));
  if (FAILED(hr)) return hr;
  return part ? S_OK : E_POINTER;
}

// ---- Monte Carlo

HRESULT ProcessView::AnimateMonteCarloInit(IAPGeometryNode* node, float amplification, LONG justSimulate,
                                           LONG showStatus) {
  HRESULT hr = Enter("IProcessViewManager::AnimateMonteCarloInit",
                     FormatArgs(Name(node), amplification, justSimulate, showStatus));
  if (FAILED(hr)) return hr;
  if (!node) return E_POINTER;
  // Marks the animation as running. AnimateMonteCarloNomSim requires this, and
  // AnimateMonteCarloFree and EndMonteCarloAnimations clear it.
  monteCarlo_ = true;
  return S_OK;
}

// Runs samples on the bound model, whether or not AnimateMonteCarloInit was called. A count of
// zero is passed on to the model, a negative one is refused, and an error from the run is returned
// unchanged.
HRESULT ProcessView::AnimateMonteCarloSims(int count) {
  HRESULT hr = Enter("IProcessViewManager::AnimateMonteCarloSims", FormatArgs(count));
  if (FAILED(hr)) return hr;
  if (count < 0) return E_INVALIDARG;
  CComPtr<IKytSimModelRun> run;
  if (FAILED(RunnableModel(run))) return E_FAIL;
  if (HRESULT ran = run->RunSimulations(count); FAILED(ran)) return ran;
  int total = 0, accepted = 0;
  // The total is read back from the model and not taken from count, since the line tells this
  // run's samples and all of the model's samples separately.
  model_->GetNumberSimulations(&total);
  accepted = total;
  if (CComPtr<IKytSimModel2> m2 = As<IKytSimModel2>(model_)) m2->GetNumberAcceptedSimulations(&accepted);
  Act(ResultsDisplay::Format("Monte Carlo: %d samples run, %d in all, %d accepted", count, total, accepted));
  // What the model refused to model goes with every run it shapes.
  if (CComPtr<IKytSimModelRun2> run2 = As<IKytSimModelRun2>(model_)) {
    int problems = 0;
    run2->GetNumProblems(&problems);
    for (int i = 0; i < problems; ++i)
      if (const char* text = nullptr; SUCCEEDED(run2->GetProblem(i, &text)) && text)
        Act(std::string("Monte Carlo: problem: ") + text);
  }
  return S_OK;
}

HRESULT ProcessView::AnimateMonteCarloNomSim() {
  HRESULT hr = Enter("IProcessViewManager::AnimateMonteCarloNomSim", {});
  if (FAILED(hr)) return hr;
  if (!monteCarlo_) return E_FAIL;
  Act("Monte Carlo: nominal build shown");
  return S_OK;
}

HRESULT ProcessView::AnimateMonteCarloFree() {
  HRESULT hr = Enter("IProcessViewManager::AnimateMonteCarloFree", {});
  if (FAILED(hr)) return hr;
  // Freeing twice is harmless: the second call finds the flag cleared and answers S_FALSE. The
  // model and its samples are left alone.
  const bool was = monteCarlo_;
  monteCarlo_ = false;
  return was ? S_OK : S_FALSE;
}

HRESULT ProcessView::EndMonteCarloAnimations() {
  HRESULT hr = Enter("IProcessViewManager7::EndMonteCarloAnimations", {});
  if (FAILED(hr)) return hr;
  // Has the same effect as AnimateMonteCarloFree, offered under another interface.
  const bool was = monteCarlo_;
  monteCarlo_ = false;
  return was ? S_OK : S_FALSE;
}

HRESULT ProcessView::PerformHlmAnalysisWithStatus(LONG showStatus) {
  HRESULT hr = Enter("IProcessViewManager7::PerformHlmAnalysisWithStatus", FormatArgs(showStatus));
  if (FAILED(hr)) return hr;
  CComPtr<IKytSimModelRun> run;
  if (FAILED(RunnableModel(run))) return E_FAIL;
  // Only the analysis is run here; no report is touched. ModelReport picks the new figures up the
  // next time a report is read, because it asks the model again.
  if (HRESULT ran = run->RunHlmAnalysis(); FAILED(ran)) return ran;
  Act("HLM analysis run");
  return S_OK;
}

HRESULT ProcessView::PerformMeanShiftAnalysis() {
  HRESULT hr = Enter("IProcessViewManager8::PerformMeanShiftAnalysis", {});
  if (FAILED(hr)) return hr;
  CComPtr<IKytSimModelRun> run;
  if (FAILED(RunnableModel(run))) return E_FAIL;
  // As with the HLM analysis, the results stay in the model until a report is read from it. The
  // error of a failed run goes to the caller unchanged.
  if (HRESULT ran = run->RunMeanShiftAnalysis(); FAILED(ran)) return ran;
  Act("Mean shift analysis run");
  return S_OK;
}

HRESULT ProcessView::GetSkipResultsFlag(LONG* skip) {
  HRESULT hr = Enter("IProcessViewManager7::GetSkipResultsFlag", {});
  // The pointer is checked and the flag zeroed before the result of Enter is looked at, so a
  // caller that ignores the failure still reads a defined value.
  if (!skip) return E_POINTER;
  *skip = 0;
  if (FAILED(hr)) return hr;
  *skip = skipResults_;
  return S_OK;
}

HRESULT ProcessView::SetSkipResultsFlag(LONG skip) {
  HRESULT hr = Enter("IProcessViewManager7::SetSkipResultsFlag", FormatArgs(skip));
  if (FAILED(hr)) return hr;
  skipResults_ = skip;
  return S_OK;
}

// ---- build animation

HRESULT ProcessView::AnimateStepByStepInit(IAPGeometryNode* node) {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepInit", FormatArgs(Name(node)));
  if (FAILED(hr)) return hr;
  CComPtr<IAPNode> start = As<IAPNode>(node);
  IAPDocument* doc = docs_ ? docs_->ProcessDocument() : nullptr;
  // A missing document gives the same E_POINTER as a null node or one that is no IAPNode.
  if (!start || !doc) return E_POINTER;
  // Walk appends, so the list of an earlier build has to be emptied first.
  buildOperations_.clear();
  Walk(doc, start, IID_IAPAssemblyOperation, buildOperations_);
  // assembled_ counts the operations in place from the front of the list, and is also the index of
  // the next one to assemble; it must stay between 0 and the list's size. A build starts
  // assembled: with 3 operations it is 3, exploding takes back index 2 and leaves 2, and
  // assembling next puts index 2 in place again.
  assembled_ = static_cast<int>(buildOperations_.size());
  stepping_ = true;
  Act(ResultsDisplay::Format("Build of %s: %d operations, assembled", NameOf(node).c_str(), assembled_));
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepSetPrefs(int steps, int pauseMs, LONG showProblems) {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepSetPrefs", FormatArgs(steps, pauseMs, showProblems));
  if (FAILED(hr)) return hr;
  // Both figures are checked before any is stored, so a refused call leaves the former preferences
  // whole. No build has to be started for this.
  if (steps < 1 || pauseMs < 0) return E_INVALIDARG;
  buildSteps_ = steps;
  buildPause_ = pauseMs;
  showProblems_ = showProblems;
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepAssembleNext() {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepAssembleNext", {});
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  if (assembled_ >= BuildOperationCount()) return S_FALSE;
  // Uses the index before raising it, so the operation named is the first one not yet in place.
  // The test above keeps the index inside the list.
  Act("Assembled " + NameOf(buildOperations_[static_cast<std::size_t>(assembled_++)]));
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepExplodePrevious() {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepExplodePrevious", {});
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  if (assembled_ <= 0) return S_FALSE;
  // Lowers the count first, as the last operation in place sits at index assembled_ - 1. This is
  // the exact reverse of AnimateStepByStepAssembleNext.
  Act("Exploded " + NameOf(buildOperations_[static_cast<std::size_t>(--assembled_)]));
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepAssembleCycles(int cycles) {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepAssembleCycles", FormatArgs(cycles));
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  if (cycles < 0) return E_INVALIDARG;
  if (cycles == 0) return S_FALSE;
  // The cycles are not played one by one: only the end state is set and told in one line. Zero
  // cycles return earlier and leave the state as it was.
  assembled_ = BuildOperationCount();
  Act(ResultsDisplay::Format("Build cycled %d times, ending assembled", cycles));
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepExplodeCycles(int cycles) {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepExplodeCycles", FormatArgs(cycles));
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  if (cycles < 0) return E_INVALIDARG;
  if (cycles == 0) return S_FALSE;
  // Mirrors the assembling cycles, with the build ending at zero operations in place whatever
  // state it was in before.
  assembled_ = 0;
  Act(ResultsDisplay::Format("Build cycled %d times, ending exploded", cycles));
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepAssembleAll() {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepAssembleAll", {});
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  // A build without operations is already complete, so it gives S_FALSE here and in
  // AnimateStepByStepExplodeAll as well.
  if (assembled_ == BuildOperationCount()) return S_FALSE;
  assembled_ = BuildOperationCount();
  Act("Assembled all");
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepExplodeAll() {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepExplodeAll", {});
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  if (assembled_ == 0) return S_FALSE;
  assembled_ = 0;
  Act("Exploded all");
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepGetStatus(LONG* assembleNext, LONG* explodePrevious, LONG* allAssembled,
                                                LONG* allExploded) {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepGetStatus", {});
  // The four outputs are checked together and cleared before any other failure is returned, so the
  // caller never reads undefined flags.
  if (!assembleNext || !explodePrevious || !allAssembled || !allExploded) return E_POINTER;
  *assembleNext = *explodePrevious = *allAssembled = *allExploded = 0;
  if (FAILED(hr)) return hr;
  if (!stepping_) return E_FAIL;
  // With 3 operations and 1 in place, both steps are possible and neither end state holds. With no
  // operations, both end states hold at once and no step is possible.
  const int n = BuildOperationCount();
  *assembleNext = assembled_ < n;
  *explodePrevious = assembled_ > 0;
  *allAssembled = assembled_ == n;
  *allExploded = assembled_ == 0;
  return S_OK;
}

HRESULT ProcessView::AnimateStepByStepFree() {
  HRESULT hr = Enter("IProcessViewManager::AnimateStepByStepFree", {});
  if (FAILED(hr)) return hr;
  const bool was = stepping_;
  // Ends the build and lets go of the operations it held, while the preferences set for steps and
  // pauses stay for the next build.
  stepping_ = false;
  buildOperations_.clear();
  assembled_ = 0;
  return was ? S_OK : S_FALSE;
}

// ---- high-low animation

HRESULT ProcessView::AnimateHighLowInit(IAPGeometryNode* node, float amplification, int steps) {
  HRESULT hr = Enter("IProcessViewManager::AnimateHighLowInit", FormatArgs(Name(node), amplification, steps));
  if (FAILED(hr)) return hr;
  if (!node) return E_POINTER;
  // HighLowBuild refuses to work until this is set, and AnimateHighLowFree clears it.
  highLow_ = true;
  return S_OK;
}

// The builds of the bound model's HLM run, as its HLM report shows them.
HRESULT ProcessView::HighLowBuild(IAPElement* measurement, int sign) {
  // Read straight from the model into a local report, so the figures are current, the stored
  // results are never used and the shown reports stay as they are.
  MeasurementReport r;
  // Custom operations are turned away here; ReadModelReport would accept them but finds no median
  // for them.
  if (!highLow_ || !As<IAPMeasurementOperation>(measurement) || !ReadModelReport(measurement, r)) return E_FAIL;
  const auto builds = HlmBuilds(r);
  // Happens when the model has run no HLM analysis or gives no median for this measurement.
  if (!builds) return E_FAIL;
  const auto [low, high] = *builds;
  const std::string name = NameOf(measurement);
  const int p = Style().places;
  // A positive sign tells the high build, a negative one the low build, and zero both in one line.
  if (sign > 0)
    Act(ResultsDisplay::Format("High build of %s: %.*f", name.c_str(), p, high));
  else if (sign < 0)
    Act(ResultsDisplay::Format("Low build of %s: %.*f", name.c_str(), p, low));
  else
    Act(ResultsDisplay::Format("High-low builds of %s: %.*f to %.*f", name.c_str(), p, low, p, high));
  return S_OK;
}

HRESULT ProcessView::AnimateHighLowSimsForMeasOp(IAPElement* measurement, int cycles) {
  HRESULT hr = Enter("IProcessViewManager::AnimateHighLowSimsForMeasOp", FormatArgs(Name(measurement), cycles));
  if (FAILED(hr)) return hr;
  // The cycle count is only checked; zero is accepted and the line printed is the same for any
  // count.
  if (cycles < 0) return E_INVALIDARG;
  return HighLowBuild(measurement, 0);
}
HRESULT ProcessView::AnimateHighLowHighForMeasOp(IAPElement* measurement) {
  HRESULT hr = Enter("IProcessViewManager::AnimateHighLowHighForMeasOp", FormatArgs(Name(measurement)));
  if (FAILED(hr)) return hr;
  return HighLowBuild(measurement, 1);
}
HRESULT ProcessView::AnimateHighLowLowForMeasOp(IAPElement* measurement) {
  HRESULT hr = Enter("IProcessViewManager::AnimateHighLowLowForMeasOp", FormatArgs(Name(measurement)));
  if (FAILED(hr)) return hr;
  return HighLowBuild(measurement, -1);
}

HRESULT ProcessView::AnimateHighLowFree(LONG resetToNominal) {
  HRESULT hr = Enter("IProcessViewManager::AnimateHighLowFree", FormatArgs(resetToNominal));
  if (FAILED(hr)) return hr;
  const bool was = highLow_;
  highLow_ = false;
  // The line about the parts appears only if the animation was really running and the caller asked
  // for the reset; a repeated call prints nothing and gives S_FALSE.
  if (was && resetToNominal) Act("Parts back at nominal");
  return was ? S_OK : S_FALSE;
}

}  // namespace qx::host
