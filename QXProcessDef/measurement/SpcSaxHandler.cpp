#include "measurement/SpcSaxHandler.h"

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <cmath>
#include <iostream>
#include <new>

#include "common/DecimalNumber.h"
#include "common/UnreadableFile.h"
#include "common/XmlDefaultLimit.h"
#include "common/XmlEntityLimit.h"
#include "files/regular_file.h"
#include "files/xml_file_source.h"
#include "files/xml_parse.h"
#include "files/xml_parse_memory.h"
#include "files/xml_root_bound.h"
#include "measurement/quality/QualityFileLimits.h"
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
  measurementCount = anchorCount = depth = inXyz = inValue = nested = 0;
  messages.clear();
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

bool CSpcSaxHandler::ParseTriple(const std::string& text, double out[3]) {
  double read[3] = {};
  int count = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    while (i < n && IsSeparator(text[i])) ++i;
    if (i >= n) break;
    std::size_t b = i;
    while (i < n && !IsSeparator(text[i])) ++i;
    const std::string_view piece = std::string_view(text).substr(b, i - b);
    std::size_t used = 0;
    const double v = qx::ReadDecimal(piece, &used);
    if (used != piece.size() || count == 3 || !std::isfinite(v)) return false;
    read[count++] = v;
  }
  if (count != 3) return false;
  for (int k = 0; k < 3; ++k) out[k] = read[k];
  return true;
}

void CSpcSaxHandler::RaiseError(const std::string& message) {
  const qx::XmlText text(message);
  if (locator != nullptr) {
    error(xercesc::SAXParseException(text, *locator));
  } else {
    error(xercesc::SAXParseException(text, nullptr, nullptr, 0, 0));
  }
}

void CSpcSaxHandler::ReadPoint(xercesc::AttributeList& attributes, const char* attribute, int slot) {
  const XMLCh* raw = attributes.getValue(qx::XmlText(attribute));
  if (raw == nullptr) return;
  const std::string text = qx::XmlToUtf8(raw);
  if (ParseTriple(text, values + slot)) return;
  std::string open;
  names.Get(names.count - 1, &open);
  // A number too large for a double is named as such.
  std::string why = "is not three numbers";
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    std::size_t b = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const std::string_view piece = std::string_view(text).substr(b, i - b);
    std::size_t used = 0;
    if (!piece.empty() && !std::isfinite(qx::ReadDecimal(piece, &used)) && used == piece.size()) {
      why = "holds " + std::string(piece) + ", beyond the range of numbers";
      break;
    }
  }
  RaiseError(std::string(attribute) + " \"" + text + "\" of the measurement \"" + open + "\" " + why);
}

void CSpcSaxHandler::setDocumentLocator(const xercesc::Locator* const locator) { this->locator = locator; }

void CSpcSaxHandler::startElement(const XMLCh* name, xercesc::AttributeList& attributes) {
  if (depth++ == 0 && !qx::XmlNameEquals(name, "zelquality")) {
    RaiseError(qx::XmlToUtf8(name) + " is not a quality-data file's root: zelquality expected");
    nested = 1;  // nothing of it is read
    return;
  }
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
    // The lists refuse only for want of memory: the file is then not read
    // at all, never read without a measurement.
    if (FAILED(kinds.Append(&kind)) || FAILED(names.Append(&measurement))) throw std::bad_alloc();
    ++measurementCount;
    if (xyz) ReadPoint(attributes, "tarxyz", 0);
  }
  if (inValue == 1 && anchorCount < 2 && qx::XmlNameEquals(name, "anchor")) {
    ReadPoint(attributes, "xyz", 3 * anchorCount);
    ++anchorCount;
  }
}

void CSpcSaxHandler::EndMeasurement(int anchorKind) {
  if (FAILED(anchorKinds.Append(&anchorKind)) || FAILED(records.Append(values))) throw std::bad_alloc();
  for (double& v : values) v = 0.0;
  anchorCount = 0;
}

void CSpcSaxHandler::endElement(const XMLCh* name) {
  --depth;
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
  // A refusal made before the parse has no place in the file: it names the
  // file itself.
  if (e.getLineNumber() == 0) {
    messages.push_back(qx::XmlToUtf8(e.getMessage()));
    return;
  }
  messages.push_back("Line " + std::to_string(e.getLineNumber()) + ", char " + std::to_string(e.getColumnNumber()) +
                     ": " + qx::XmlToUtf8(e.getMessage()));
}

void CSpcSaxHandler::RefuseNesting(const XMLCh* name) {
  std::string open;
  names.Get(names.count - 1, &open);
  RaiseError(qx::XmlToUtf8(name) + " element inside the measurement \"" + open + "\": measurements cannot be nested");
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
  if (std::string irregular; qx::files::IsNotRegularFile(path ? path : "", &irregular)) {
    handler->error(xercesc::SAXParseException(qx::XmlText(irregular), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  if (const std::string why = qx::UnreadableFileReason(path ? path : ""); !why.empty()) {
    handler->error(xercesc::SAXParseException(qx::XmlText(why), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  // The quality-data document reads files up to a size: nothing larger is
  // imported, so that every node made can be evaluated.
  if (const std::string large = qx::spc::QualityFileRefusal(path); !large.empty()) {
    handler->error(xercesc::SAXParseException(qx::XmlText(large), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(path);
  if (!bound.refusal.empty()) {
    handler->error(xercesc::SAXParseException(qx::XmlText(bound.refusal), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  const auto refuse = [&](const std::string& why) {
    handler->error(xercesc::SAXParseException(qx::XmlText(why), nullptr, nullptr, 0, 0));
    return E_FAIL;
  };
  const std::string file(path ? path : "");
  // The memory the parse may take, as the quality-data document's.
  qx::files::XmlParseMemory memory(qx::spc::kMaxQualityMemoryBytes);
  std::string exceeded;
  qx::files::XmlRootStop stopped = qx::files::XmlRootStop::kNone;
  const qx::files::XmlParseEnd end = qx::files::ParseWithin(&memory, [&] {
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(bound.expansions);
    qx::files::XmlMemoryParser<qx::XmlDefaultLimited<xercesc::SAXParser>> parser(&memory);
    // The quality-data document's rule: an internal subset alone is
    // validated against, so that the import takes no file the document
    // refuses.
    parser.setValidationScheme(bound.ValidatesAgainstSubset() ? xercesc::SAXParser::Val_Always
                                                              : xercesc::SAXParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSecurityManager(&security);
    parser.setDocumentHandler(handler);
    parser.setErrorHandler(handler);
    try {
      qx::files::XmlReadBound bound;
      qx::files::XmlFileSource source(file, &memory, &bound);
      stopped = qx::files::ParseFromTheRoot(parser, source, bound, qx::spc::kQualityRootBounds);
    } catch (const qx::XmlElementsExceeded&) {
      exceeded = parser.Defaults().Refusal(file);
    }
  });
  if (!exceeded.empty()) return refuse(exceeded);
  if (stopped != qx::files::XmlRootStop::kNone)
    return refuse(file + ": " + qx::files::XmlRootRefusal(stopped, qx::spc::kQualityRootBounds));
  if (!end.parsed()) return refuse(file + ": " + end.why);
  return handler->HasErrors() ? E_FAIL : S_OK;
}
