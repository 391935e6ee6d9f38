// The X-bar/R and X-bar/S charts with their capability indices.
#include <algorithm>

#include "common/DomHelpers.h"
#include "measurement/quality/SpcFactors.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"
#include "measurement/quality/SpcValueMeas.h"

using xercesc::DOMNode;
using namespace qx::spc;

// Names and factors of one chart; the algorithm is shared.
struct CSpcValueMeas::ChartKind {
  const char* chart;      // chart element
  const char* statistic;  // subgroup dispersion read
  const char* center;     // dispersion centre line
  const char* lower;      // dispersion lower limit
  const char* upper;      // dispersion upper limit
  int lowerFromSize;      // the lower dispersion limit exists from this size on
  // Pointers to members let each chart pick its columns of the factor row, so the shared algorithm
  // never asks which chart it is drawing.
  double QXShewhartFactors::*meanFactor;
  double QXShewhartFactors::*lowFactor;
  double QXShewhartFactors::*highFactor;
  double QXShewhartFactors::*sigmaFactor;
  // A format taking the measurement name and then a long, in that order; any new chart must keep
  // both.
  const char* notice;
};


// Averages the subgroup summaries into centre lines, derives the control limits from them and then
// the capability indices. The histogram step must have run before: without its sd the method
// fails, after the limits are already written.
HRESULT CSpcValueMeas::ComputeChart(const ChartKind& kind, CXmlErrorHandler* errors) {
  DOMNode* chart = nullptr;
  if (FAILED(FindOrAppendResult(kind.chart, &chart))) return E_FAIL;
  bool lock = false;
  DomGetAttributeBool(chart, "cllock", &lock);
  // Results of an earlier evaluation never feed this one; only the limits a
  // locked chart keeps survive.
  DomRemoveAttributes(chart, {"sighat", "cp", "cpk", "pp", "ppk"});
  // The lower dispersion limit goes too, so a subgroup size that no longer has one leaves no stale
  // value behind.
  if (!lock) DomRemoveAttributes(chart, {"xbb", kind.center, "lclx", "uclx", kind.lower, kind.upper});

  CSpcNodeTable scratch;
  const CSpcNodeTable* shared = nullptr;
  if (FAILED(Subgroups(&scratch, &shared))) return E_FAIL;
  const CSpcNodeTable& subgroups = *shared;
  double sumMean = 0.0, sumStat = 0.0;
  int m = 0;
  // The summaries ReadSubgroups just wrote, unrounded.
  const bool cached = haveSummaries_ && static_cast<int>(summaries_.size()) == subgroups.count;
  for (int i = 0; i < subgroups.count; ++i) {
    DOMNode* sg = subgroups.columns[0][i];
    long missing = 0;
    double mean = 0.0, stat = 0.0;
    if (cached) {
      const Summary& s = summaries_[static_cast<std::size_t>(i)];
      // One missing value drops the whole subgroup, because the factors hold for a single subgroup
      // size.
      if (s.missing >= 1) continue;
      mean = s.mean;
      // The first letter alone decides: "r" takes the range, "sd" the deviation.
      stat = kind.statistic[0] == 'r' ? s.range : s.sd;
    } else {
      // A subgroup without a readable nm counts as complete.
      if (SUCCEEDED(DomGetAttributeLong(sg, "nm", &missing)) && missing >= 1) continue;
      if (FAILED(DomGetAttributeDouble(sg, "mn", &mean)) || FAILED(DomGetAttributeDouble(sg, kind.statistic, &stat)))
        return E_FAIL;
    }
    sumMean += mean;
    sumStat += stat;
    ++m;
  }
  // This also guards the divisions by m below.
  if (m == 0) {
    Report(errors, Format("%s: Every subgroup has missing values", name_.c_str()), kError);
    return E_FAIL;
  }
  const double computedMean = sumMean * (1.0 / m);
  const double computedStat = sumStat * (1.0 / m);

  // On a locked chart the stored value wins; one that is absent or unreadable is filled in from
  // the data even there.
  auto inEffect = [&](const char* attr, double computed, double* value) -> HRESULT {
    if (lock && SUCCEEDED(DomGetAttributeDouble(chart, attr, value))) return S_OK;
    *value = computed;
    return DomSetAttributeDouble(chart, attr, computed);
  };
  double xbb = 0.0, center = 0.0;
  if (FAILED(inEffect("xbb", computedMean, &xbb)) || FAILED(inEffect(kind.center, computedStat, &center)))
    return E_FAIL;

  long sigmas = 3;
  // An unreadable clsig is set to 3 and stored on the measurement. A value outside 1 to 6 only
  // raises a notice and is still used.
  if (FAILED(DomGetAttributeLong(element_, "clsig", &sigmas))) {
    sigmas = 3;
    if (FAILED(DomSetAttributeLong(element_, "clsig", 3))) return E_FAIL;
  } else if (sigmas < 1 || sigmas > 6) {
    Report(errors, Format(kind.notice, name_.c_str(), sigmas), kNotice);
  }
  const QXShewhartFactors& f = SpcShewhartFactors(static_cast<int>(usedSize_));
  // The tabulated factors describe three-sigma limits, so a clsig of 2 scales by 2/3.
  const double scale = static_cast<double>(sigmas) * (1.0 / 3.0);
  auto limit = [&](const char* attr, double value) -> HRESULT {
    double kept = 0.0;
    if (lock && SUCCEEDED(DomGetAttributeDouble(chart, attr, &kept))) return S_OK;
    return DomSetAttributeDouble(chart, attr, value);
  };
  // Uses the centre lines in effect, which a lock may have kept. For ranges of size 5, A2 is about
  // 0.577: a centre of 4 gives a half width near 2.31, or 1.54 at two sigmas.
  const double halfWidth = (center * (f.*kind.meanFactor)) * scale;
  if (FAILED(limit("lclx", xbb - halfWidth)) || FAILED(limit("uclx", xbb + halfWidth))) return E_FAIL;
  // Below the kind's threshold size the standard lower factor is zero, so no limit is written.
  if (usedSize_ >= kind.lowerFromSize && FAILED(limit(kind.lower, (center * (f.*kind.lowFactor)) * scale)))
    return E_FAIL;
  if (FAILED(limit(kind.upper, (center * (f.*kind.highFactor)) * scale))) return E_FAIL;

  // Capability always comes from the subgroups, whatever is locked.
  auto indices = [&](double sigma, const char* cpName, const char* cpkName) -> HRESULT {
    // Written as a negation so that a NaN sigma is turned away as well; the indices then stay
    // absent and the call still succeeds.
    if (!(sigma > kZeroSigma)) return S_OK;
    if (hasLsl_ && hasUsl_ && FAILED(DomSetAttributeDouble(chart, cpName, (usl_ - lsl_) / (6.0 * sigma))))
      return E_FAIL;
    // With one limit only that side counts, with both the nearer one. Limits 4 and 10, mean 8 and
    // sigma 0.5 give distances of 8 and 4 sigmas, hence cpk 4/3 and cp 2.
    if (hasLsl_ || hasUsl_) {
      double k = hasLsl_ ? (computedMean - lsl_) / sigma : (usl_ - computedMean) / sigma;
      if (hasLsl_ && hasUsl_) k = std::min(k, (usl_ - computedMean) / sigma);
      if (FAILED(DomSetAttributeDouble(chart, cpkName, k * (1.0 / 3.0)))) return E_FAIL;
    }
    return S_OK;
  };
  // The within-subgroup sigma comes from the computed average, not the locked centre: an average
  // range of 4 at size 5, with d2 about 2.326, gives 1.72.
  const double sighat = computedStat / (f.*kind.sigmaFactor);
  if (FAILED(DomSetAttributeDouble(chart, "sighat", sighat))) return E_FAIL;
  if (FAILED(indices(sighat, "cp", "cpk"))) return E_FAIL;
  DOMNode* histo = nullptr;
  double overall = 0.0;
  if (FAILED(FindResult("histo", &histo)) || FAILED(DomGetAttributeDouble(histo, "sd", &overall)))
    return E_FAIL;
  // The histogram of this analysis, before its sd was rounded into the text.
  if (haveHistogramValues_) overall = histogramSd_;
  // The overall sd also holds the shifts between subgroups, which sighat leaves out.
  return indices(overall, "pp", "ppk");
}

HRESULT CSpcValueMeas::ComputeXbarRChart(CXmlErrorHandler* errors) {
  static const ChartKind kind{"xbarr",
                              "r",
                              "rbar",
                              "lclr",
                              "uclr",
                              7,
                              &QXShewhartFactors::A2,
                              &QXShewhartFactors::D3,
                              &QXShewhartFactors::D4,
                              &QXShewhartFactors::d2,
                              "%s: %ld is questionable Range control limit sigma"};
  return ComputeChart(kind, errors);
}

// ComputeBoxWhisker reads the ppk written here to choose its colour, so this chart has to be
// computed first.
HRESULT CSpcValueMeas::ComputeXbarSChart(CXmlErrorHandler* errors) {
  static const ChartKind kind{"xbars",
                              "sd",
                              "sbar",
                              "lcls",
                              "ucls",
                              6,
                              &QXShewhartFactors::A3,
                              &QXShewhartFactors::B3,
                              &QXShewhartFactors::B4,
                              &QXShewhartFactors::c4,
                              "%s: %ld is questionable Sigma control limit sigma"};
  return ComputeChart(kind, errors);
}
