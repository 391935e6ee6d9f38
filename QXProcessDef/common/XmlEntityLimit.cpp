#include "common/XmlEntityLimit.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>

#include "common/XmlSupport.h"

namespace {

// The prolog's faults are the real parse's to report.
class QuietErrors : public xercesc::ErrorHandler {
 public:
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  void fatalError(const xercesc::SAXParseException&) override {}
  void resetErrors() override {}
};

// Notes the longest value among the entities the internal subset declares.
class EntityScan : public xercesc::XercesDOMParser {
 public:
  void entityDecl(const xercesc::DTDEntityDecl& decl, bool isParameter, bool isIgnored) override {
    if (!decl.isExternal()) longest = std::max(longest, decl.getValueLen());
    xercesc::XercesDOMParser::entityDecl(decl, isParameter, isIgnored);
  }
  XMLSize_t longest = 0;
};

}  // namespace

namespace qx {

XMLSize_t XmlEntityExpansionLimit(const char* path) {
  EntityScan scan;
  QuietErrors quiet;
  xercesc::SecurityManager security;
  security.setEntityExpansionLimit(kXmlMaxEntityExpansions);
  scan.setErrorHandler(&quiet);
  scan.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
  scan.setDoNamespaces(false);
  scan.setLoadExternalDTD(false);
  scan.setDisableDefaultEntityResolution(true);
  scan.setSecurityManager(&security);
  try {
    xercesc::LocalFileInputSource source(XmlText(path ? path : ""));
    xercesc::XMLPScanToken token;
    // The first step of a progressive parse reads the prolog only.
    if (scan.parseFirst(source, token)) scan.parseReset(token);
  } catch (...) {
    // Unreadable: the real parse says why.
  }
  if (scan.longest == 0) return kXmlMaxEntityExpansions;
  return std::clamp<XMLSize_t>(kXmlMaxEntityText / scan.longest, 1, kXmlMaxEntityExpansions);
}

}  // namespace qx
