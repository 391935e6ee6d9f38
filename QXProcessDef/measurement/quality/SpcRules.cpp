/*
 * Walks the subgroups of one measurement in order and tests each chart point against the run
 * rules, with a QXRuleChart record supplying the names, texts and switches in which the charts
 * differ. SpcCheckRules reads the centre line and limits, removes earlier hits, then carries one
 * run table for each of rules 2 to 8 from subgroup to subgroup, so the order of the subgroups
 * decides the result. CheckRulesOf feeds it from the caches of CSpcValueMeas and needs the chart
 * element to exist by then.
 */
#include "measurement/quality/SpcRules.h"

#include <cmath>
#include <vector>

#include "common/DomHelpers.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"
#include "measurement/quality/SpcValueMeas.h"

using xercesc::DOMNode;
using namespace qx::spc;

// The texts must hold one %ld in rule1 and one %d in rule2: SpcCheckRules passes them to Format
// with a long and an int, and the compiler cannot match texts picked at run time. This chart
// counts a point exactly on a zone limit for rules 5 and 6; kXbarSRules does not.
const QXRuleChart kXbarRRules{"xbarr", "xbb", "lclx", "uclx", true, true, true, "mn", "xrtr", true, false,
                              "Point more than %ld sigmas from center (X-bar) line",
                              "%d points in a row on same side of center (X-bar) line", "X-bar chart of X-bar/R"};
const QXRuleChart kXbarSRules{"xbars", "xbb", "lclx", "uclx", true, true, true, "mn", "xstr", true, true,
                              "Point more than %ld sigmas from center (X-bar) line",
                              "%d points in a row on same side of center (X-bar) line", "X-bar chart of X-bar/S"};
// The range and sigma charts can do without a lower limit: if it cannot be read, only the lower
// half of rule 1 is off.
const QXRuleChart kRangeRules{"xbarr", "rbar", "lclr", "uclr", true, false, true, "r", "rtr", false, false,
                              "Point more than %ld sigmas from center (R-bar) line",
                              "%d points in a row on same side of center (R-bar) line", "R chart"};
const QXRuleChart kSigmaRules{"xbars", "sbar", "lcls", "ucls", true, false, true, "sd", "str", false, false,
                              "Point more than %ld sigmas from center (S-bar) line",
                              "%d points in a row on same side of center (S-bar) line", "S chart"};
// The p and q charts require no line at all. An unreadable centre line turns rule 2 off, an
// unreadable limit its half of rule 1; rules 3 and 4 need neither.
const QXRuleChart kPChartRules{"pchart", "pbar", "lclp", "uclp", false, false, false, "p", "ptr", false, false,
                               "Point more than %ld sigmas from average proportion nonconforming line",
                               "%d points in a row on same side of average proportion nonconforming line",
                               "p chart"};
const QXRuleChart kQChartRules{"qchart", "qbar", "lclq", "uclq", false, false, false, "q", "qtr", false, false,
                               "Point more than %ld sigmas from average proportion conforming line",
                               "%d points in a row on same side of average proportion conforming line", "q chart"};

namespace {

// Run lengths and windows of the rules.
constexpr int kSideRun = 9, kTrendRun = 6, kAlternatingRun = 14, kInnerRun = 15, kOuterRun = 8;
constexpr int kTwoSigmaWindow = 3, kTwoSigmaHits = 2, kOneSigmaWindow = 5, kOneSigmaHits = 4;

HRESULT AddHit(DOMNode* sg, const QXRuleChart& chart, long* added, int rule, const std::string& message) {
  // The count goes up before the element is built, so it is exact only after S_OK; CheckRulesOf
  // stores it only then.
  ++*added;
  DOMNode* hit = nullptr;
  if (FAILED(DomAppendChildElement(sg, chart.hit, &hit)) || FAILED(DomAppendText(hit, message.c_str())) ||
      FAILED(DomSetAttributeString(hit, "tag", Format("WestElec%d", rule).c_str())))
    return E_FAIL;
  return S_OK;
}

// The run's last entry, 0.0 for an empty run (as CSpcValueTable::GetLastRow).
double Last(const CSpcValueTable& run) { return run.count > 0 ? run.columns[0][run.count - 1] : 0.0; }

// Empties a run and keeps its storage: runs restart at most points, and
// freeing and growing them again each time costs more than the rules.
void Empty(CSpcValueTable& run) { run.count = 0; }

// v is a copy, so it may come from the run's own last entry, as in rules 3 and 4.
void Restart(CSpcValueTable& run, double v) {
  Empty(run);
  run.Append(&v);
}

// Rules 5 and 6: the newest entries of a one-sided run beyond a zone.
bool ZoneWindowFires(const CSpcValueTable& run, double limit, int window, int needed, bool strict) {
  int counted = 0;
  // Looks back from the newest entry over at most window entries. For 2 of 3 at limit 2, the run
  // 2.5, 0.4, 2.1 counts 2.1, passes over 0.4, counts 2.5 and fires. A shorter run is looked at
  // whole, so 2.1, 2.5 fires after two points.
  for (int i = run.count - 1, seen = 0; i >= 0 && seen < window; --i, ++seen) {
    const double a = std::fabs(run.columns[0][i]);
    if (strict ? a > limit : a >= limit) ++counted;
    if (counted >= needed) return true;
  }
  return false;
}

}  // namespace

HRESULT SpcCheckRules(DOMNode* element, const std::string& name, const QXRuleChart& chart,
                      CXmlErrorHandler* errors, const std::vector<double>* points,
                      const CSpcNodeTable* subgroups, bool noEarlierHits, long* hitsAdded,
                      DOMNode* chartNode) {
  long uncounted = 0;
  long* added = hitsAdded != nullptr ? hitsAdded : &uncounted;
  *added = 0;
  DOMNode* node = chartNode;
  if (node == nullptr && FAILED(DomFindChildElement(element, chart.chart, &node))) return E_FAIL;
  double c = 0.0, lower = 0.0, upper = 0.0;
  const bool hasCenter = SUCCEEDED(DomGetAttributeDouble(node, chart.center, &c));
  const bool hasLower = SUCCEEDED(DomGetAttributeDouble(node, chart.lower, &lower));
  const bool hasUpper = SUCCEEDED(DomGetAttributeDouble(node, chart.upper, &upper));
  // Refused here, before the earlier hits are removed, so this failure leaves the subgroups as
  // they were.
  if ((chart.centerRequired && !hasCenter) || (chart.lowerRequired && !hasLower) ||
      (chart.upperRequired && !hasUpper))
    return E_FAIL;
  long sigmas = 0;
  bool hasSigmas = SUCCEEDED(DomGetAttributeLong(element, "clsig", &sigmas));
  if (chart.xbar && !hasSigmas) return E_FAIL;

  // One sigma of an X-bar chart; the zone rules need a real one. Zero (no
  // spread, or clsig 0) or undefined would make them never fire or fire at
  // every point.
  double s = 0.0;
  bool zones = false;
  if (chart.xbar) {
    // With centre 10, upper limit 13 and clsig 3, s is 1. This is a floating-point division, so
    // clsig 0 gives infinity or NaN, and isfinite then keeps the zone rules off.
    s = (upper - c) / static_cast<double>(sigmas);
    zones = std::isfinite(s) && std::fabs(s) >= kZeroSigma;
  }

  CSpcNodeTable collected;
  if (subgroups == nullptr) {
    if (FAILED(DomGetChildElements(element, "sg", &collected))) return E_FAIL;
    // From here on the pointer may refer to the local table, which therefore has to live as long
    // as the loop below.
    subgroups = &collected;
  }
  if (subgroups->count == 0) return S_OK;
  if (chart.xbar && !zones)
    Report(errors,
           Format("%s: Sigma of the %s is zero or undefined. Zone rules 5 to 8 not applied.", name.c_str(),
                  chart.label),
           kNotice);
  // Hits are results: those of an earlier evaluation never stay beside new ones.
  if (!noEarlierHits)
    for (int i = 0; i < subgroups->count; ++i) DomRemoveChildElements(subgroups->columns[0][i], chart.hit);

  double tipMin = 0.0, tipMax = 0.0;
  const bool hasTipMin = chart.xbar && SUCCEEDED(DomGetAttributeDouble(element, "tipmin", &tipMin));
  const bool hasTipMax = chart.xbar && SUCCEEDED(DomGetAttributeDouble(element, "tipmax", &tipMax));

  // The first three tables hold the points as they are, the other four hold z, the distance from
  // the centre line in sigmas. They live outside the loop because a run spans subgroups.
  CSpcValueTable side, trend, alternation, twoSigma, oneSigma, inner, outer;
  bool increasing = false, wentUp = false;
  std::vector<double> values;
  std::vector<char> missing;
  for (int i = 0; i < subgroups->count; ++i) {
    DOMNode* sg = subgroups->columns[0][i];
    double v = 0.0;
    // The caller's points are used only when there is exactly one for each subgroup; otherwise the
    // attribute is read, and a subgroup without it ends the check.
    if (points != nullptr && static_cast<int>(points->size()) == subgroups->count)
      v = (*points)[static_cast<std::size_t>(i)];
    else if (FAILED(DomGetAttributeDouble(sg, chart.point, &v)))
      return E_FAIL;
    // With centre 10 and s 1, a point at 12.5 has z 2.5. The 0.0 is a filler: z is read only where
    // zones is true.
    const double z = chart.xbar && zones ? (v - c) / s : 0.0;

    // Rule 1: beyond a control limit.
    bool beyond = (hasLower && v < lower) || (hasUpper && v > upper);
    // Without a spread the limits fall on the centre line and the least rounding difference would
    // count as beyond. The negated comparison also holds for a NaN sigma, which s <= kZeroSigma
    // would let through.
    if (chart.xbar && !(s > kZeroSigma)) beyond = false;
    if (beyond) {
      // clsig is needed here only for the message. Charts other than X-bar get this far without it
      // and fail only once a point lies beyond a limit.
      if (!hasSigmas) return E_FAIL;
      if (FAILED(AddHit(sg, chart, added, 1, Format(chart.rule1, sigmas)))) return E_FAIL;
    }

    // Rule 2: a run on one side of the centre line.
    if (hasCenter) {
      if (side.count == 0) {
        side.Append(&v);
      } else {
        const double w = Last(side);
        // A point exactly on the centre line is on neither side, so it ends the run, and the next
        // point starts a new one. The ninth point on one side gives the first hit and a tenth
        // gives another, as the run is not emptied by a hit.
        if ((w < c && v < c) || (w > c && v > c)) {
          side.Append(&v);
          if (side.count >= kSideRun && FAILED(AddHit(sg, chart, added, 2, Format(chart.rule2, kSideRun))))
            return E_FAIL;
        } else {
          Restart(side, v);
        }
      }
    }

    // Rule 3: a steadily rising or falling run.
    if (trend.count == 0) {
      trend.Append(&v);
    } else if (trend.count == 1) {
      increasing = v > Last(trend);
      trend.Append(&v);
    } else {
      const double w = Last(trend);
      if ((v > w && increasing) || (v < w && !increasing)) {
        trend.Append(&v);
        if (trend.count >= kTrendRun &&
            FAILED(AddHit(sg, chart, added, 3,
                          Format(increasing ? "%d points in a row, all increasing" : "%d points in a row, all decreasing",
                                 kTrendRun))))
          return E_FAIL;
      } else {
        // The turning point belongs to both runs: after 1, 2, 3 a following 2 starts the falling
        // run 3, 2. That is why the last entry is kept and the direction flips.
        Restart(trend, w);
        trend.Append(&v);
        increasing = !increasing;
      }
    }

    // Rule 4: alternating up and down.
    if (alternation.count == 0) {
      alternation.Append(&v);
    } else if (alternation.count == 1) {
      wentUp = v > Last(alternation);
      alternation.Append(&v);
    } else {
      const double w = Last(alternation);
      // wentUp is the direction of the last step, so the new point has to go the other way.
      if ((v > w && !wentUp) || (v < w && wentUp)) {
        alternation.Append(&v);
        if (alternation.count >= kAlternatingRun &&
            FAILED(AddHit(sg, chart, added, 4, Format("%d points in a row, alternating up and down", kAlternatingRun))))
          return E_FAIL;
        wentUp = !wentUp;
      } else {
        // The last step can begin a new pattern: after 1, 3, 5 the run becomes 3, 5. That step
        // went up like the one before it, so wentUp is still right and stays as it is.
        Restart(alternation, w);
        alternation.Append(&v);
      }
    }

    // Rules for all charts belong above this line; what follows is reached by X-bar charts only.
    if (!chart.xbar) continue;

    if (zones) {
      // Rules 5 and 6: points beyond 2 (1) sigma within a one-sided run.
      struct Zone {
        // A reference, because this array is built anew for each subgroup while the runs must
        // carry over.
        CSpcValueTable& run;
        double limit;
        int window, needed, rule;
        const char* below;
        const char* above;
      } zoneRules[] = {
          {twoSigma, 2.0, kTwoSigmaWindow, kTwoSigmaHits, 5,
           "%d out of %d points in a row more than 2 sigma below center (X-bar) line",
           "%d out of %d points in a row more than 2 sigma above center (X-bar) line"},
          {oneSigma, 1.0, kOneSigmaWindow, kOneSigmaHits, 6,
           "%d out of %d points in a row more than 1 sigma below the center (X-bar) line",
           "%d out of %d points in a row more than 1 sigma above the center (X-bar) line"},
      };
      for (Zone& zone : zoneRules) {
        if (zone.run.count == 0) {
          zone.run.Append(&z);
          continue;
        }
        const double w = Last(zone.run);
        // The run ends where the points cross the centre line, so far points on opposite sides do
        // not add up: 2.5, -2.5 gives no hit.
        if ((w < 0 && z < 0) || (w > 0 && z > 0)) {
          zone.run.Append(&z);
          // The newest point must itself reach the limit. Otherwise, after 2.5, 2.1, a point at
          // 0.4 would get a hit for the two before it.
          if (std::fabs(z) >= zone.limit &&
              ZoneWindowFires(zone.run, zone.limit, zone.window, zone.needed, chart.strictZones) &&
              FAILED(AddHit(sg, chart, added, zone.rule,
                            Format(z < 0 ? zone.below : zone.above, zone.needed, zone.window))))
            return E_FAIL;
        } else {
          Restart(zone.run, z);
        }
      }
      // Rule 7: a run within 1 sigma; rule 8: a run beyond it.
      if (std::fabs(z) <= 1.0) {
        inner.Append(&z);
        if (inner.count >= kInnerRun &&
            FAILED(AddHit(sg, chart, added, 7,
                          Format("%d points in a row within 1 sigma of center (X-bar) line", kInnerRun))))
          return E_FAIL;
      } else {
        Empty(inner);
      }
      if (std::fabs(z) > 1.0) {
        outer.Append(&z);
        if (outer.count >= kOuterRun &&
            FAILED(AddHit(sg, chart, added, 8,
                          Format("%d points in a row more than 1 sigma from the center (X-bar) line", kOuterRun))))
          return E_FAIL;
      } else {
        Empty(outer);
      }
    }

    // Rule 9: individual values beyond the TIP limits, once per side.
    if (hasTipMin || hasTipMax) {
      // This needs no sigma, so it also runs when the zone rules are off. The limits are held
      // against the single values in vals, not against the chart point.
      DOMNode* vals = nullptr;
      if (FAILED(DomFindChildElement(sg, "vals", &vals)) || FAILED(DomReadDoubleList(vals, &values, &missing)))
        return E_FAIL;
      auto scan = [&](bool below, double limit, const char* message) -> HRESULT {
        for (std::size_t k = 0; k < values.size(); ++k) {
          if (missing[k]) continue;
          if (below ? values[k] < limit : values[k] > limit) return AddHit(sg, chart, added, 9, Format(message, limit));
        }
        return S_OK;
      };
      // The sides are scanned separately, so a subgroup with one value below tipmin and another
      // above tipmax gets two hits.
      if (hasTipMin && FAILED(scan(true, tipMin, "Individual value below minimum TIP value (%.4f)"))) return E_FAIL;
      if (hasTipMax && FAILED(scan(false, tipMax, "Individual value above maximum TIP value (%.4f)"))) return E_FAIL;
    }
  }
  return S_OK;
}

// Passes on what the analysis already knows, so that the rules need not search the document again.
// Outside an analysis the subgroups are collected anew and earlier hits are looked for.
HRESULT CSpcValueMeas::CheckRulesOf(const QXRuleChart& chart, CXmlErrorHandler* errors) {
  CSpcNodeTable scratch;
  const CSpcNodeTable* subgroups = nullptr;
  if (FAILED(Subgroups(&scratch, &subgroups))) return E_FAIL;
  std::vector<double> points;
  const bool known = CachedPoints(chart.point, subgroups->count, &points);
  // Subgroups that held nothing but their values when read carry no hits
  // of this chart: each chart is checked once per analysis.
  const bool bare = shareSubgroups_ && bareSubgroups_;
  long added = 0;
  DOMNode* chartNode = nullptr;
  // Fails when the chart element cannot be found, which is why Evaluate computes both charts
  // before the checks.
  if (FAILED(FindResult(chart.chart, &chartNode))) return E_FAIL;
  const HRESULT hr =
      SpcCheckRules(element_, name_, chart, errors, known ? &points : nullptr, subgroups, bare, &added, chartNode);
  if (bare && SUCCEEDED(hr)) {
    // The chart is recognised by its address, so a copy of the record would leave the count at -1.
    if (&chart == &kSigmaRules) sigmaHits_ = added;
    if (&chart == &kXbarSRules) xbarSHits_ = added;
  }
  return hr;
}

HRESULT CSpcValueMeas::CheckXbarRRules(CXmlErrorHandler* errors) { return CheckRulesOf(kXbarRRules, errors); }
HRESULT CSpcValueMeas::CheckXbarSRules(CXmlErrorHandler* errors) { return CheckRulesOf(kXbarSRules, errors); }
HRESULT CSpcValueMeas::CheckRangeRules(CXmlErrorHandler* errors) { return CheckRulesOf(kRangeRules, errors); }
HRESULT CSpcValueMeas::CheckSigmaRules(CXmlErrorHandler* errors) { return CheckRulesOf(kSigmaRules, errors); }
