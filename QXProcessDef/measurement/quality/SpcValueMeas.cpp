/*
 * Prepares a variables measurement and drives its evaluation. Evaluate makes relative limits
 * absolute, lets ReadSubgroups drop the unusable subgroups and summarise the rest, then runs
 * either the moments alone or the histogram, charts, rule checks and box-whisker in a fixed order.
 * ReadSubgroups also fills the caches behind CachedPoints and Subgroups. The subgroup list and the
 * result elements found so far are shared only while Evaluate runs its steps; at other times they
 * are looked up in the document again.
 */
#include "measurement/quality/SpcValueMeas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/DecimalNumber.h"
#include "common/DomHelpers.h"
#include "measurement/quality/SpcFactors.h"
#include "measurement/quality/SpcNumbers.h"
#include "measurement/quality/SpcSubgroupFate.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"

using xercesc::DOMNode;

namespace qx::spc {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = qx::FormatCV(format, args);
  va_end(args);
  return out;
}

}  // namespace qx::spc

using namespace qx::spc;

CSpcValueMeas::CSpcValueMeas(DOMNode* element) : element_(element) {
  DomGetAttributeString(element_, "name", &name_);
}

HRESULT CSpcValueMeas::Analyze(CXmlErrorHandler* errors) { return Evaluate(true, errors); }

HRESULT CSpcValueMeas::AnalyzeDistribution(CXmlErrorHandler* errors) { return Evaluate(false, errors); }

HRESULT CSpcValueMeas::Evaluate(bool whole, CXmlErrorHandler* errors) {
  if (element_ == nullptr) return E_FAIL;
  hasLsl_ = SUCCEEDED(DomGetAttributeDouble(element_, "lsl", &lsl_));
  hasUsl_ = SUCCEEDED(DomGetAttributeDouble(element_, "usl", &usl_));
  bool relative = false;
  DomGetAttributeBool(element_, "rel", &relative);
  // Relative limits are offsets from the target: lsl -0.5 with tar 10 becomes 9.5. This has to
  // come before the steps below, which work with absolute limits.
  if (relative && (hasLsl_ || hasUsl_)) {
    double target = 0.0;
    bool shift = true;
    if (FAILED(DomGetAttributeDouble(element_, "tar", &target))) {
      // This runs before ReadSubgroups, so the mean standing in for the target also covers values
      // of subgroups that are removed afterwards.
      CDoubleTupleArray values;
      if (FAILED(CollectValues(&values))) return E_FAIL;
      // Without a single value there is nothing to anchor the offsets to:
      // the limits stay as the file gives them (still relative).
      shift = values.count > 0;
      if (shift) {
        ComputeSampleMean(&target);
        Report(errors, Format("%s: No target for relative spec limits. Sample mean used.", name_.c_str()), kNotice);
      }
    }
    if (shift) {
      if (hasLsl_) {
        lsl_ += target;
        if (FAILED(DomSetAttributeDouble(element_, "lsl", lsl_))) return E_FAIL;
      }
      if (hasUsl_) {
        usl_ += target;
        if (FAILED(DomSetAttributeDouble(element_, "usl", usl_))) return E_FAIL;
      }
      // Marks the limits as absolute in the document, so that a second evaluation does not add the
      // target again.
      if (FAILED(DomSetAttributeBool(element_, "rel", false))) return E_FAIL;
    } else {
      // The offsets are useless as limits, so this evaluation goes on as if there were none, while
      // the document keeps them and rel.
      hasLsl_ = hasUsl_ = false;
    }
  } else if (relative) {
    if (FAILED(DomSetAttributeBool(element_, "rel", false))) return E_FAIL;
  }
  writeSubgroupSummaries_ = whole;
  const HRESULT read = ReadSubgroups(errors);
  // Set back before the result is looked at, so that a later direct call of ReadSubgroups writes
  // the summaries even after a failure here.
  writeSubgroupSummaries_ = true;
  if (FAILED(read)) return E_FAIL;
  long kept = 0;
  if (FAILED(DomGetAttributeLong(element_, "nsg", &kept))) return E_FAIL;
  // With no subgroup left there is nothing to compute, which counts as success; ReadSubgroups has
  // already reported it.
  if (kept <= 0) return S_OK;
  shareSubgroups_ = keptSubgroups_.count == kept;
  // Ends the sharing on every way out, including a failed step or an exception, so that later
  // calls do not rely on a list that may no longer match the document.
  struct Sharing {
    bool& on;
    ~Sharing() { on = false; }
  } sharing{shareSubgroups_};
  if (!whole) return ComputeMoments(errors);
  // The order matters: each chart must be written before its rules are checked, because the rules
  // read centre line and limits from the chart element.
  HRESULT (CSpcValueMeas::*steps[])(CXmlErrorHandler*) = {
      &CSpcValueMeas::ComputeHistogram, &CSpcValueMeas::ComputeXbarRChart, &CSpcValueMeas::ComputeXbarSChart,
      &CSpcValueMeas::CheckSigmaRules,  &CSpcValueMeas::CheckXbarSRules,   &CSpcValueMeas::CheckRangeRules,
      &CSpcValueMeas::CheckXbarRRules,  &CSpcValueMeas::ComputeBoxWhisker,
  };
  for (auto step : steps)
    if (FAILED((this->*step)(errors))) return E_FAIL;
  return S_OK;
}

HRESULT CSpcValueMeas::ReadSubgroups(CXmlErrorHandler* errors) {
  // All caches are dropped first, and haveSummaries_ is set again only at the very end, so a
  // failure halfway leaves no partial summaries in use.
  haveHistogramValues_ = false;
  haveSummaries_ = false;
  shareSubgroups_ = false;
  bareSubgroups_ = true;
  sigmaHits_ = xbarSHits_ = -1;
  resultNodes_.clear();
  keptSubgroups_.Clear();
  summaries_.clear();
  keptValues_.clear();
  keptMissing_ = 0;
  if (FAILED(DomGetAttributeLong(element_, "sgs", &declaredSize_))) return E_FAIL;
  // Only usedSize_ is forced into the range. Subgroups are still measured against the declared
  // size: with sgs 30, usedSize_ is 25 but a subgroup needs 30 values to be kept.
  usedSize_ = declaredSize_;
  if (declaredSize_ < kSpcMinSubgroupSize) {
    Report(errors,
           Format("%s: Subgroup size %ld outside supported range. Will use minimum supported size of 2.",
                  name_.c_str(), declaredSize_),
           kNotice);
    usedSize_ = kSpcMinSubgroupSize;
  } else if (declaredSize_ > kSpcMaxSubgroupSize) {
    Report(errors,
           Format("%s: Subgroup size %ld outside supported range. Will use maximum supported size of 25.",
                  name_.c_str(), declaredSize_),
           kNotice);
    usedSize_ = kSpcMaxSubgroupSize;
  }
  CSpcNodeTable subgroups, removed;
  if (FAILED(DomGetChildElements(element_, "sg", &subgroups))) return E_FAIL;
  std::vector<double> values;
  std::vector<char> missing;
  for (int i = 0; i < subgroups.count; ++i) {
    DOMNode* sg = subgroups.columns[0][i];
    // Unusable subgroups are only noted in this loop and removed after it, so the numbers in the
    // notices are positions in the element as it was read.
    const int number = i + 1;
    DOMNode* vals = nullptr;
    if (FAILED(DomFindChildElement(sg, "vals", &vals))) return E_FAIL;
    if (FAILED(DomReadDoubleList(vals, &values, &missing))) return E_FAIL;
    // Summaries a file may carry from an earlier evaluation never survive.
    DomRemoveAttributes(sg, {"mn", "r", "sd", "nm"});
    const long tokens = static_cast<long>(values.size());
    const long absent = static_cast<long>(std::count(missing.begin(), missing.end(), 1));
    if (const SubgroupFate fate = FateOfSubgroup(tokens, absent, declaredSize_); fate != SubgroupFate::kKept) {
      if (fate == SubgroupFate::kNoValues)
        Report(errors, Format("%s, subgroup %d: No values in subgroup. Subgroup removed.", name_.c_str(), number),
               kNotice);
      else if (fate == SubgroupFate::kOtherSize)
        Report(errors,
               Format("%s, subgroup %d: %ld values, subgroup size is %ld. Subgroup removed.", name_.c_str(), number,
                      tokens, declaredSize_),
               kNotice);
      else
        Report(errors,
               Format("%s, subgroup %d: Contains only missing values. Subgroup removed.", name_.c_str(), number),
               kNotice);
      if (FAILED(removed.Append(&sg))) return E_FAIL;
      continue;
    }
    long n = 0;
    double sum = 0.0, lo = 0.0, hi = 0.0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (missing[k]) continue;
      const double v = values[k];
      if (n == 0) {
        lo = hi = v;
      } else if (v < lo) {
        lo = v;
      } else if (v > hi) {
        hi = v;
      }
      sum += v;
      ++n;
    }
    // n is at least 1 here, because a subgroup with no valid value was sorted out above. For 9, a
    // missing value and 11 the mean is 10, the range 2, and sd is the square root of 2 / (2 - 1),
    // about 1.414; nm becomes 1.
    const double mean = sum / static_cast<double>(n);
    double sd = 0.0;
    // A single valid value has no spread to estimate; sd stays 0 and the division by n - 1 = 0 is
    // avoided.
    if (n > 1) {
      // Two passes: the deviations are small even when the values are large.
      double squares = 0.0;
      for (std::size_t k = 0; k < values.size(); ++k)
        if (!missing[k]) squares += (values[k] - mean) * (values[k] - mean);
      sd = std::sqrt(std::max(0.0, squares / static_cast<double>(n - 1)));
    }
    if (writeSubgroupSummaries_) {
      if (FAILED(DomSetAttributeDouble(sg, "mn", mean)) || FAILED(DomSetAttributeDouble(sg, "r", hi - lo)) ||
          FAILED(DomSetAttributeDouble(sg, "sd", sd)))
        return E_FAIL;
      if (tokens > n && FAILED(DomSetAttributeLong(sg, "nm", tokens - n))) return E_FAIL;
    }
    summaries_.push_back(
        {mean, hi - lo, sd, SpcAsWritten(mean), SpcAsWritten(hi - lo), SpcAsWritten(sd), tokens - n});
    if (FAILED(keptSubgroups_.Append(&sg))) return E_FAIL;
    // The vals element must be the only child node. Whitespace text beside it also counts as a
    // child, and one such subgroup clears the flag for the whole measurement, which only costs the
    // search for earlier hits.
    if (bareSubgroups_ && (sg->getFirstChild() != vals || vals->getNextSibling() != nullptr)) bareSubgroups_ = false;
    for (std::size_t k = 0; k < values.size(); ++k)
      if (!missing[k]) keptValues_.push_back(values[k]);
    keptMissing_ += tokens - n;
  }
  for (int i = 0; i < removed.count; ++i) {
    DOMNode* sg = removed.columns[0][i];
    // removeChild hands the node back and release frees it, so the handles in removed, and their
    // twins in subgroups, must not be followed afterwards; only the counts are used below.
    element_->removeChild(sg)->release();
  }
  const long kept = subgroups.count - removed.count;
  if (kept < 1) Report(errors, Format("%s: Measurement has no valid subgroups", name_.c_str()), kNotice);
  if (FAILED(DomSetAttributeLong(element_, "nsg", kept)) || FAILED(DomSetAttributeLong(element_, "msg", removed.count)))
    return E_FAIL;
  haveSummaries_ = true;
  return S_OK;
}

bool CSpcValueMeas::CachedPoints(const char* statistic, int subgroups, std::vector<double>* points) const {
  // A differing count means the summaries no longer match the subgroups one to one. False sends
  // the rules back to the attributes in the document.
  if (!haveSummaries_ || static_cast<int>(summaries_.size()) != subgroups) return false;
  const std::string which(statistic);
  if (which != "mn" && which != "r" && which != "sd") return false;
  // The rules compare these with limits read back from the document.
  double Summary::*field =
      which == "mn" ? &Summary::shownMean : which == "r" ? &Summary::shownRange : &Summary::shownSd;
  points->clear();
  for (const Summary& s : summaries_) points->push_back(s.*field);
  return true;
}

HRESULT CSpcValueMeas::Subgroups(CSpcNodeTable* scratch, const CSpcNodeTable** out) const {
  // The result points either into this object or to the caller's scratch table, so it is valid
  // only while that table lives and is unchanged.
  if (shareSubgroups_) {
    *out = &keptSubgroups_;
    return S_OK;
  }
  *out = scratch;
  return DomGetChildElements(element_, "sg", scratch);
}

DOMNode* CSpcValueMeas::KnownResult(const char* name) const {
  // Handles are trusted only during the steps of Evaluate; ReadSubgroups clears the list before
  // each new run.
  if (shareSubgroups_)
    for (const auto& [known, node] : resultNodes_)
      if (known == name) return node;
  return nullptr;
}

HRESULT CSpcValueMeas::FindOrAppendResult(const char* name, DOMNode** out) {
  if ((*out = KnownResult(name)) != nullptr) return S_OK;
  if (FAILED(DomFindOrAppendChildElement(element_, name, out))) return E_FAIL;
  // Remembered only while sharing, as KnownResult would not look at the entry otherwise.
  if (shareSubgroups_) resultNodes_.emplace_back(name, *out);
  return S_OK;
}

HRESULT CSpcValueMeas::FindResult(const char* name, DOMNode** out) {
  if ((*out = KnownResult(name)) != nullptr) return S_OK;
  if (FAILED(DomFindChildElement(element_, name, out))) return E_FAIL;
  if (shareSubgroups_) resultNodes_.emplace_back(name, *out);
  return S_OK;
}

HRESULT CSpcValueMeas::CollectValues(CDoubleTupleArray* values) {
  if (values == nullptr) return E_FAIL;
  CSpcNodeTable subgroups;
  if (FAILED(DomGetChildElements(element_, "sg", &subgroups))) return E_FAIL;
  std::vector<double> list;
  std::vector<char> missing;
  for (int i = 0; i < subgroups.count; ++i) {
    DOMNode* vals = nullptr;
    if (FAILED(DomFindChildElement(subgroups.columns[0][i], "vals", &vals))) return E_FAIL;
    if (FAILED(DomReadDoubleList(vals, &list, &missing))) return E_FAIL;
    // Values are added to what the table already holds, so a caller wanting only this
    // measurement's values passes an empty one.
    for (std::size_t k = 0; k < list.size(); ++k)
      if (!missing[k]) values->Append(&list[k]);
  }
  return S_OK;
}

HRESULT CSpcValueMeas::ComputeSampleMean(double* mean) {
  if (mean == nullptr) return E_FAIL;
  CDoubleTupleArray values;
  if (FAILED(CollectValues(&values)) || values.count == 0) return E_FAIL;
  // Each value weighs the same, whatever its subgroup: 1, 3 in one and 5 in another give 9 / 3 =
  // 3, not the 3.5 that averaging the subgroup means would give.
  double sum = 0.0;
  for (int i = 0; i < values.count; ++i) sum += values.columns[0][i];
  *mean = sum / values.count;
  return S_OK;
}
