#pragma once
// CSpcValueMeas: evaluates one variables measurement (an spcvalue element):
// absolute limits, subgroup summaries, histogram with fitted curve, X-bar/R
// and X-bar/S charts with capability, run-rule hits and the box-whisker
// summary, all written into the element. The document owns the element; the
// object lives for one Analyze.
#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <utility>
#include <vector>

#include "common/XmlErrorHandler.h"
#include "geometry/TupleArray.h"
#include "measurement/quality/SpcTables.h"

struct QXRuleChart;

class CSpcValueMeas {
 public:
  CSpcValueMeas() = default;
  // Keeps the element and reads its name (absent: empty).
  explicit CSpcValueMeas(xercesc::DOMNode* element);
  virtual ~CSpcValueMeas() = default;

  // The whole evaluation; E_FAIL at the first failing step, what was
  // written before staying in the document.
  HRESULT Analyze(CXmlErrorHandler* errors);
  // What the measured data of a point reads of the measurement: its limits,
  // its subgroups (the unusable ones removed, nsg and msg written) and the
  // moments of its values in the histo child; nothing on a subgroup, no
  // bins, curve, chart, rule or box-whisker, which grow with the subgroups
  // to many times the file. E_FAIL as Analyze.
  HRESULT AnalyzeDistribution(CXmlErrorHandler* errors);
  // Subgroup summaries; removes the subgroups that cannot be used and
  // writes nsg and msg. E_FAIL when sgs is unreadable, an sg has no vals or
  // a list cannot be read.
  HRESULT ReadSubgroups(CXmlErrorHandler* errors);
  // Mean of every valid value of every subgroup now in the element; E_FAIL
  // when the values cannot be gathered or there is none.
  HRESULT ComputeSampleMean(double* mean);

  // Histogram and moments into the histo child.
  HRESULT ComputeHistogram(CXmlErrorHandler* errors);
  // The moments alone: count, missing values, extremes, values beyond the
  // limits, mean, standard deviation, mean shift, skewness, kurtosis and the
  // capability indices.
  HRESULT ComputeMoments(CXmlErrorHandler* errors);
  // Appends every valid value of every subgroup, in document order.
  HRESULT CollectValues(CDoubleTupleArray* values);
  // The measuring unit: a positive finite mu, else derived from the values
  // (those the histogram gathered, once it has).
  HRESULT GetMeasurementUnit(double* unit);
  // mn, sd, sk and ku of the histo child; E_FAIL when any is missing.
  HRESULT GetHistogramMoments(double* mean, double* sd, double* skew, double* kurt);

  HRESULT ComputeXbarRChart(CXmlErrorHandler* errors);
  HRESULT ComputeXbarSChart(CXmlErrorHandler* errors);

  HRESULT CheckSigmaRules(CXmlErrorHandler* errors);
  HRESULT CheckXbarSRules(CXmlErrorHandler* errors);
  HRESULT CheckRangeRules(CXmlErrorHandler* errors);
  HRESULT CheckXbarRRules(CXmlErrorHandler* errors);

  HRESULT ComputeBoxWhisker(CXmlErrorHandler* errors);

 private:
  struct ChartKind;
  HRESULT ComputeChart(const ChartKind& kind, CXmlErrorHandler* errors);
  // Analyze, whole or only what AnalyzeDistribution takes.
  HRESULT Evaluate(bool whole, CXmlErrorHandler* errors);
  // What ComputeMoments found, for the bins and the curve.
  struct Moments {
    xercesc::DOMNode* histo;
    long n;
    double lo, hi, mean, sd, skew, kurt;
  };
  HRESULT WriteMoments(Moments* out);
  double UnitFromValues(const double* values, int count) const;
  HRESULT CheckRulesOf(const QXRuleChart& chart, CXmlErrorHandler* errors);

  xercesc::DOMNode* element_ = nullptr;  // the spcvalue element
  std::string name_;                     // for messages
  long declaredSize_ = 0;                // sgs as written
  long usedSize_ = 0;                    // sgs forced into 2..25
  double lsl_ = 0.0, usl_ = 0.0;         // absolute once Analyze has made them so
  bool hasLsl_ = false, hasUsl_ = false;
  // The valid values the histogram gathered, for the measuring unit and the
  // box-whisker summary of the same analysis (the subgroups do not change in
  // between).
  std::vector<double> histogramValues_;
  bool haveHistogramValues_ = false;
  // Their standard deviation, unrounded, for pp and ppk.
  double histogramSd_ = 0.0;
  // What ReadSubgroups wrote on every kept sg, in document order, for the
  // charts and the rule checks of the same analysis: the charts' centre
  // lines and indices come from the values, the rules compare the points as
  // the document holds them, so that equal texts stay equal.
  struct Summary {
    double mean, range, sd;
    double shownMean, shownRange, shownSd;
    long missing;
  };
  std::vector<Summary> summaries_;
  bool haveSummaries_ = false;
  // ReadSubgroups writes each kept subgroup's mn, r, sd (and nm); only the
  // whole evaluation reads them.
  bool writeSubgroupSummaries_ = true;
  // The valid values of those subgroups in document order, and the count
  // of their missing ones, for the histogram.
  std::vector<double> keptValues_;
  long keptMissing_ = 0;
  // The summaries' column for a subgroup statistic ("mn", "r", "sd"), when
  // they still describe the element's subgroups.
  bool CachedPoints(const char* statistic, int subgroups, std::vector<double>* points) const;
  // The sg elements ReadSubgroups kept, in document order. Within Analyze
  // nothing adds or removes an sg after it, so its steps share this list
  // instead of walking the children again.
  CSpcNodeTable keptSubgroups_;
  bool shareSubgroups_ = false;
  // Every kept sg held only its vals when read: no hit of an earlier
  // evaluation to remove or find.
  bool bareSubgroups_ = false;
  // Hits the S chart and the X-bar chart of X-bar/S rules appended to bare
  // subgroups in this analysis; -1 when not known.
  long sigmaHits_ = -1, xbarSHits_ = -1;
  // The sg elements now in the element: the shared list within Analyze,
  // else *scratch, collected anew.
  HRESULT Subgroups(CSpcNodeTable* scratch, const CSpcNodeTable** out) const;
  // The result children (histo, the charts, boxwhisker) the steps of
  // Analyze found or appended, so that later steps need not walk past every
  // sg to find them again.
  std::vector<std::pair<std::string, xercesc::DOMNode*>> resultNodes_;
  xercesc::DOMNode* KnownResult(const char* name) const;
  HRESULT FindOrAppendResult(const char* name, xercesc::DOMNode** out);
  HRESULT FindResult(const char* name, xercesc::DOMNode** out);
};
