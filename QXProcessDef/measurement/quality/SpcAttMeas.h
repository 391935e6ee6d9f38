#pragma once
// The attribute measurements: one pass/fail verdict per inspected unit.
// CSpcAttPMeas (spcattp) charts the proportion of nonconforming units (p
// chart), CSpcAttQMeas (spcattq) that of conforming units (q chart). Both
// write subgroup proportions, the chart's centre line and limits and the
// run-rule hits into the element.
#include <xercesc/dom/DOMNode.hpp>

#include <string>

#include "common/XmlErrorHandler.h"

// What tells the two charts apart.
struct QXAttributeChart;

class CSpcAttMeas {
 public:
  virtual ~CSpcAttMeas() = default;

  HRESULT Analyze(CXmlErrorHandler* errors);
  HRESULT ReadSubgroups(CXmlErrorHandler* errors);
  HRESULT CheckRules(CXmlErrorHandler* errors);

 protected:
  CSpcAttMeas(const QXAttributeChart& kind, xercesc::DOMNode* element);
  HRESULT ComputeChart(CXmlErrorHandler* errors);

 private:
  const QXAttributeChart& kind_;
  xercesc::DOMNode* element_ = nullptr;
  std::string name_;
  long declaredSize_ = 0;
};

class CSpcAttPMeas : public CSpcAttMeas {
 public:
  CSpcAttPMeas();
  explicit CSpcAttPMeas(xercesc::DOMNode* element);
  HRESULT ComputePChart(CXmlErrorHandler* errors) { return ComputeChart(errors); }
};

class CSpcAttQMeas : public CSpcAttMeas {
 public:
  CSpcAttQMeas();
  explicit CSpcAttQMeas(xercesc::DOMNode* element);
  HRESULT ComputeQChart(CXmlErrorHandler* errors) { return ComputeChart(errors); }
};
