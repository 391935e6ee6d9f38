#pragma once
// The Western Electric run rules, one algorithm for all six charts. A check
// walks the subgroups of a measurement in document order, one chart point
// each, and appends a hit element (tag "WestElec<n>", text the message)
// under the subgroup for every rule that fires there.
#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <vector>

#include "common/XmlErrorHandler.h"

// How one chart differs from the others.
struct QXRuleChart {
  const char* chart;                  // chart element under the measurement
  const char* center;                 // centre-line attribute
  const char* lower;                  // lower-limit attribute
  const char* upper;                  // upper-limit attribute
  bool centerRequired, lowerRequired, upperRequired;
  const char* point;                  // point attribute of every sg
  const char* hit;                    // hit element name
  bool xbar;                          // X-bar chart: zone rules 5 to 8 and rule 9
  bool strictZones;                   // zones count only points strictly beyond them
  const char* rule1;                  // messages of rules 1 and 2
  const char* rule2;
  const char* label;                  // the chart in notices
};

extern const QXRuleChart kXbarRRules, kXbarSRules, kRangeRules, kSigmaRules, kPChartRules, kQChartRules;

class CSpcNodeTable;

// Runs the rules of that chart on the measurement element. E_FAIL at the
// first failure, the hits appended so far staying. points, when given, are
// the point attributes of the sg elements in order, known to the caller;
// subgroups, when given, are those sg elements, just collected by the caller.
// noEarlierHits: the caller knows no sg holds a hit of this chart, so none
// is looked for. *hitsAdded, when given, counts the hits appended.
// chartNode, when given, is the chart element, found by the caller.
HRESULT SpcCheckRules(xercesc::DOMNode* element, const std::string& name, const QXRuleChart& chart,
                      CXmlErrorHandler* errors, const std::vector<double>* points = nullptr,
                      const CSpcNodeTable* subgroups = nullptr, bool noEarlierHits = false,
                      long* hitsAdded = nullptr, xercesc::DOMNode* chartNode = nullptr);
