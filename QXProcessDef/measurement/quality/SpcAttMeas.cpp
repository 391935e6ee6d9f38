/*
 * Evaluates an attribute control chart inside the DOM: subgroups of true/false verdicts become
 * counts and proportions, and these give a centre line with two limits. One code path serves both
 * chart kinds; a constant table picks the attribute names, the verdict counted and the lockable
 * limit. The steps pass their results on mainly as attributes of the document, so the subgroups
 * must be read first, then the chart computed, then the rules checked. Invalid subgroups are
 * deleted from the document, not just skipped.
 */
#include "measurement/quality/SpcAttMeas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/DomHelpers.h"
#include "measurement/quality/SpcRules.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"

using xercesc::DOMNode;
using namespace qx::spc;

struct QXAttributeChart {
  bool countConforming;  // q counts the true verdicts, p the false ones
  const char* count;     // per subgroup
  const char* proportion;
  const char* chart;
  const char* center;
  const char* lower;
  const char* upper;
  bool locksLower;       // which limit a locked chart keeps: q its lower, p its upper
  const char* notice;
  const QXRuleChart& rules;
};

namespace {

const QXAttributeChart kPChart{false, "np", "p", "pchart", "pbar", "lclp", "uclp", false,
                               "%s: %ld is questionable P Chart control limit sigma", kPChartRules};
const QXAttributeChart kQChart{true, "nq", "q", "qchart", "qbar", "lclq", "uclq", true,
                               "%s: %ld is questionable Q Chart control limit sigma", kQChartRules};

// A subgroup takes part in the centre line with at most this fraction missing.
constexpr double kMaxMissingFraction = 0.25;

}  // namespace

CSpcAttMeas::CSpcAttMeas(const QXAttributeChart& kind, DOMNode* element) : kind_(kind), element_(element) {
  DomGetAttributeString(element_, "name", &name_);
}

CSpcAttPMeas::CSpcAttPMeas() : CSpcAttMeas(kPChart, nullptr) {}
CSpcAttPMeas::CSpcAttPMeas(DOMNode* element) : CSpcAttMeas(kPChart, element) {}
CSpcAttQMeas::CSpcAttQMeas() : CSpcAttMeas(kQChart, nullptr) {}
CSpcAttQMeas::CSpcAttQMeas(DOMNode* element) : CSpcAttMeas(kQChart, element) {}

// The number of kept subgroups is read back from nsg, which ReadSubgroups has just written. With
// none kept, the evaluation succeeds without touching chart or rules.
HRESULT CSpcAttMeas::Analyze(CXmlErrorHandler* errors) {
  if (element_ == nullptr || FAILED(ReadSubgroups(errors))) return E_FAIL;
  long kept = 0;
  if (FAILED(DomGetAttributeLong(element_, "nsg", &kept))) return E_FAIL;
  if (kept < 1) return S_OK;
  if (FAILED(ComputeChart(errors))) return E_FAIL;
  return CheckRules(errors);
}

HRESULT CSpcAttMeas::ReadSubgroups(CXmlErrorHandler* errors) {
  if (FAILED(DomGetAttributeLong(element_, "sgs", &declaredSize_))) return E_FAIL;
  CSpcNodeTable subgroups, removed;
  if (FAILED(DomGetChildElements(element_, "sg", &subgroups))) return E_FAIL;
  std::vector<char> verdicts, missing;
  for (int i = 0; i < subgroups.count; ++i) {
    DOMNode* sg = subgroups.columns[0][i];
    const int number = i + 1;
    DOMNode* vals = nullptr;
    if (FAILED(DomFindChildElement(sg, "vals", &vals)) || FAILED(DomReadBoolList(vals, &verdicts, &missing)))
      return E_FAIL;
    // nm is written below only when values are missing, so one left from an earlier evaluation
    // would otherwise still be read by ComputeChart.
    DomRemoveAttributes(sg, {kind_.count, kind_.proportion, "nm"});
    const long tokens = static_cast<long>(verdicts.size());
    std::string message;  // why the subgroup is removed
    long absent = 0, counted = 0;
    for (std::size_t k = 0; k < verdicts.size(); ++k) {
      if (missing[k])
        ++absent;
      else if ((verdicts[k] != 0) == kind_.countConforming)
        ++counted;
    }
    // A subgroup that passes these three tests has exactly sgs values with at least one present,
    // so the division below never meets zero, and sgs is positive whenever a subgroup is kept.
    if (tokens == 0) {
      message = Format("%s, subgroup %d: No values in subgroup. Subgroup removed.", name_.c_str(), number);
    } else if (tokens != declaredSize_) {
      message = Format("%s, subgroup %d: %ld values, subgroup size is %ld. Subgroup removed.", name_.c_str(), number,
                       tokens, declaredSize_);
    } else if (tokens - absent < 1) {
      message = Format("%s, subgroup %d: Contains only missing values. Subgroup removed.", name_.c_str(), number);
    }
    if (!message.empty()) {
      Report(errors, message, kNotice);
      if (FAILED(removed.Append(&sg))) return E_FAIL;
      continue;
    }
    // With 10 verdicts, 2 missing and 1 false, np is 1 and p is 1/8 = 0.125; the Q chart gets nq 7
    // and q 0.875.
    if (FAILED(DomSetAttributeLong(sg, kind_.count, counted)) ||
        FAILED(DomSetAttributeDouble(sg, kind_.proportion,
                                     static_cast<double>(counted) / static_cast<double>(tokens - absent))))
      return E_FAIL;
    if (absent > 0 && FAILED(DomSetAttributeLong(sg, "nm", absent))) return E_FAIL;
  }
  // Each node is detached first because Xerces refuses to release one that still has a parent.
  for (int i = 0; i < removed.count; ++i) element_->removeChild(removed.columns[0][i])->release();
  const long kept = subgroups.count - removed.count;
  if (kept < 1) Report(errors, Format("%s: Measurement has no valid subgroups", name_.c_str()), kNotice);
  if (FAILED(DomSetAttributeLong(element_, "nsg", kept)) || FAILED(DomSetAttributeLong(element_, "msg", removed.count)))
    return E_FAIL;
  return S_OK;
}

HRESULT CSpcAttMeas::ComputeChart(CXmlErrorHandler* errors) {
  DOMNode* chart = nullptr;
  if (FAILED(DomFindOrAppendChildElement(element_, kind_.chart, &chart))) return E_FAIL;
  bool lock = false;
  DomGetAttributeBool(chart, "cllock", &lock);
  const char* keptLimit = kind_.locksLower ? kind_.lower : kind_.upper;
  const char* otherLimit = kind_.locksLower ? kind_.upper : kind_.lower;
  // Earlier results never feed this evaluation; a locked chart keeps its
  // centre line and its one lockable limit.
  if (lock)
    DomRemoveAttributes(chart, {otherLimit});
  else
    DomRemoveAttributes(chart, {kind_.center, kind_.lower, kind_.upper});

  CSpcNodeTable subgroups;
  if (FAILED(DomGetChildElements(element_, "sg", &subgroups))) return E_FAIL;
  double counted = 0.0, total = 0.0;
  int taking = 0;
  for (int i = 0; i < subgroups.count; ++i) {
    DOMNode* sg = subgroups.columns[0][i];
    long absent = 0;
    // No nm means that nothing is missing.
    if (FAILED(DomGetAttributeLong(sg, "nm", &absent))) absent = 0;
    // Of 20 values, 5 missing (0.25) still takes part and 6 (0.3) does not. A subgroup left out
    // here stays in the document with its proportion.
    if (declaredSize_ <= 0 || static_cast<double>(absent) / static_cast<double>(declaredSize_) > kMaxMissingFraction)
      continue;
    long c = 0;
    if (FAILED(DomGetAttributeLong(sg, kind_.count, &c))) return E_FAIL;
    counted += static_cast<double>(c);
    total += static_cast<double>(declaredSize_ - absent);
    ++taking;
  }
  // This still counts as success, so Analyze goes on to the rules although no centre line was
  // computed.
  if (taking < 1) {
    Report(errors, Format("%s: Every subgroup has >25%% missing values", name_.c_str()), kNotice);
    return S_OK;
  }
  double center = 0.0;
  if (!(lock && SUCCEEDED(DomGetAttributeDouble(chart, kind_.center, &center)))) {
    // Pooling weights each subgroup by its present values: 1 of 8 and 3 of 10 give 4/18 = 0.222,
    // not the mean of the proportions, 0.2125.
    center = counted / total;
    if (FAILED(DomSetAttributeDouble(chart, kind_.center, center))) return E_FAIL;
  }
  long sigmas = 3;
  if (FAILED(DomGetAttributeLong(element_, "clsig", &sigmas))) {
    sigmas = 3;
    DomSetAttributeLong(element_, "clsig", 3);
  } else if (sigmas < 1 || sigmas > 6) {
    // A value outside 1..6 only draws the notice; the limits are still computed with it.
    Report(errors, Format(kind_.notice, name_.c_str(), sigmas), kNotice);
  }
  // A locked centre line outside 0..1 would make the root undefined.
  const double spread = std::max(0.0, center * (1.0 - center));
  // The thirds cancel, leaving sigmas * sqrt(c(1 - c) / n). Centre 0.1, size 25 and 3 sigmas give
  // 3 * 0.3 / 5 = 0.18, so the upper limit is 0.28 and the lower, -0.08, is written as 0. The
  // declared size is used even where values are missing, which keeps the limits the same for every
  // subgroup.
  const double h = (static_cast<double>(sigmas) * (1.0 / 3.0)) *
                   (3.0 * std::sqrt(spread) / std::sqrt(static_cast<double>(declaredSize_)));
  // Computed limits are proportions: they stay within 0..1.
  auto write = [&](const char* attr, double value) {
    return DomSetAttributeDouble(chart, attr, std::clamp(value, 0.0, 1.0));
  };
  double kept = 0.0;
  // A locked chart whose limit cannot be read gets a computed one.
  if (!(lock && SUCCEEDED(DomGetAttributeDouble(chart, keptLimit, &kept))) &&
      FAILED(write(keptLimit, kind_.locksLower ? center - h : center + h)))
    return E_FAIL;
  // The other limit of a locked chart was removed above and stays absent.
  if (lock) return S_OK;
  return write(otherLimit, kind_.locksLower ? center + h : center - h);
}

HRESULT CSpcAttMeas::CheckRules(CXmlErrorHandler* errors) {
  return SpcCheckRules(element_, name_, kind_.rules, errors);
}
