#pragma once
// CSpcXyzMeas: ties the X, Y and Z components of a coordinate measurement
// (spcxyz element) together: checks they are there, derives the target
// point when the file gives none, compares their subgroup sizes. The
// components are evaluated before, as variables measurements.
#include <xercesc/dom/DOMNode.hpp>

#include <string>

#include "common/XmlErrorHandler.h"

class CSpcXyzMeas {
 public:
  CSpcXyzMeas() = default;
  explicit CSpcXyzMeas(xercesc::DOMNode* element);
  virtual ~CSpcXyzMeas() = default;

  HRESULT Analyze(CXmlErrorHandler* errors);

 private:
  xercesc::DOMNode* element_ = nullptr;
  std::string name_;
  xercesc::DOMNode* x_ = nullptr;
  xercesc::DOMNode* y_ = nullptr;
  xercesc::DOMNode* z_ = nullptr;
  xercesc::DOMNode* fourth_ = nullptr;
};
