#include "measurement/SpcSaxHandler.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <iostream>

#include "common/DecimalNumber.h"
#include "common/XmlEntityLimit.h"
#include "common/XmlSupport.h"

namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n'; }

std::string Attribute(xercesc::AttributeList& attributes, const char* name) {
  return qx::XmlToUtf8(attributes.getValue(qx::XmlText(name)));
}

}  // namespace

CSpcSaxHandler::CSpcSaxHandler() {
  records.SetWidth(6);
}

void CSpcSaxHandler::Reset() {
  records.Clear();
  kinds.Clear();
  names.Clear();
  anchorKinds.Clear();
  for (double& v : values) v = 0.0;
  measurementCount = anchorCount = valueCount = inXyz = inValue = nested = 0;
  locator = nullptr;  // the next parse hands its own
  hasErrors = false;
}

HRESULT CSpcSaxHandler::GetCount(int* out) const {
  if (out == nullptr) return E_POINTER;
  *out = measurementCount;
  return S_OK;
}

HRESULT CSpcSaxHandler::GetName(int index, std::string* out) const {
  return out ? names.Get(index, out) : E_POINTER;
}
HRESULT CSpcSaxHandler::GetKind(int index, int* out) const { return out ? kinds.Get(index, out) : E_POINTER; }
HRESULT CSpcSaxHandler::GetAnchorKind(int index, int* out) const {
  return out ? anchorKinds.Get(index, out) : E_POINTER;
}
HRESULT CSpcSaxHandler::GetValues(int index, double out[6]) const {
  return out ? records.GetRecord(index, out) : E_POINTER;
}

void CSpcSaxHandler::ParseTriple(const std::string& text) {
  bool any = false;
  for (char c : text) any = any || IsSeparator(c);
  if (!any) return;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    std::size_t b = i;
    while (i < n && !IsSeparator(text[i])) ++i;
    if (valueCount < 6) values[valueCount++] = qx::ReadDecimal(std::string_view(text).substr(b, i - b));
    if (i >= n) break;
    while (i < n && IsSeparator(text[i])) ++i;
  }
}

void CSpcSaxHandler::setDocumentLocator(const xercesc::Locator* const locator) { this->locator = locator; }

void CSpcSaxHandler::startElement(const XMLCh* name, xercesc::AttributeList& attributes) {
  const bool xyz = qx::XmlNameEquals(name, "spcxyz");
  const bool value = !xyz && inXyz == 0 && qx::XmlNameEquals(name, "spcvalue");
  // A measurement inside another one (other than the components of an
  // spcxyz) would mix its numbers into the open one's record: refused, and
  // everything inside it left out.
  if (nested > 0 || ((xyz || value) && (inXyz == 1 || inValue == 1))) {
    if (nested++ == 0) RefuseNesting(name);
    return;
  }
  if (xyz || value) {
    (xyz ? inXyz : inValue) = 1;
    const int kind = xyz ? kXyz : kValue;
    // A measurement without a name is kept under an empty one, so that the
    // four lists stay parallel.
    const std::string measurement = Attribute(attributes, "name");
    if (SUCCEEDED(kinds.Append(&kind))) {
      if (SUCCEEDED(names.Append(&measurement))) ++measurementCount;
    }
    if (xyz) ParseTriple(Attribute(attributes, "tarxyz"));
  }
  if (inValue == 1 && anchorCount < 2 && qx::XmlNameEquals(name, "anchor")) {
    ++anchorCount;
    ParseTriple(Attribute(attributes, "xyz"));
  }
}

void CSpcSaxHandler::EndMeasurement(int anchorKind) {
  if (FAILED(anchorKinds.Append(&anchorKind))) return;
  if (FAILED(records.Append(values))) return;
  for (double& v : values) v = 0.0;
  valueCount = anchorCount = 0;
}

void CSpcSaxHandler::endElement(const XMLCh* name) {
  if (nested > 0) {
    --nested;
    return;
  }
  if (qx::XmlNameEquals(name, "spcxyz")) {
    EndMeasurement(kOneAnchor);
    inXyz = 0;
  } else if (inValue == 1 && qx::XmlNameEquals(name, "spcvalue")) {
    EndMeasurement(anchorCount == 2 ? kTwoAnchors : kOneAnchor);
    inValue = 0;
  }
}

void CSpcSaxHandler::Report(const char* header, const xercesc::SAXParseException& e) {
  std::cerr << header << qx::XmlToUtf8(e.getSystemId()) << ", line " << e.getLineNumber() << ", char "
            << e.getColumnNumber() << "\n  Message: " << qx::XmlToUtf8(e.getMessage()) << std::endl;
}

void CSpcSaxHandler::RefuseNesting(const XMLCh* name) {
  std::string open;
  names.Get(names.count - 1, &open);
  const std::string message = qx::XmlToUtf8(name) + " element inside the measurement \"" + open +
                              "\": measurements cannot be nested";
  const qx::XmlText text(message);
  if (locator != nullptr) {
    error(xercesc::SAXParseException(text, *locator));
  } else {
    error(xercesc::SAXParseException(text, nullptr, nullptr, 0, 0));
  }
}

void CSpcSaxHandler::warning(const xercesc::SAXParseException& e) { Report("\nWarning at file ", e); }

void CSpcSaxHandler::error(const xercesc::SAXParseException& e) {
  hasErrors = true;
  Report("\nError at file ", e);
}

void CSpcSaxHandler::fatalError(const xercesc::SAXParseException& e) {
  hasErrors = true;
  Report("\nFatal Error at file ", e);
}

HRESULT SpcParseFile(const char* path, CSpcSaxHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  xercesc::SAXParser parser;
  xercesc::SecurityManager security;
  security.setEntityExpansionLimit(qx::XmlEntityExpansionLimit(path));
  parser.setValidationScheme(xercesc::SAXParser::Val_Never);
  parser.setDoNamespaces(false);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setSecurityManager(&security);
  parser.setDocumentHandler(handler);
  parser.setErrorHandler(handler);
  try {
    xercesc::LocalFileInputSource source(qx::XmlText(path ? path : ""));
    parser.parse(source);
  } catch (...) {
    return E_FAIL;
  }
  return handler->HasErrors() ? E_FAIL : S_OK;
}
