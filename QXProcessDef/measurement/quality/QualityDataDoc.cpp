#include "measurement/quality/QualityDataDoc.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "common/DomHelpers.h"
#include "common/UnreadableFile.h"
#include "common/XmlDefaultLimit.h"
#include "common/XmlEntityLimit.h"
#include "files/regular_file.h"
#include "files/xml_file_source.h"
#include "files/xml_parse.h"
#include "files/xml_parse_memory.h"
#include "files/xml_root_bound.h"
#include "measurement/quality/QualityFileLimits.h"
#include "measurement/quality/SpcAttMeas.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"
#include "measurement/quality/SpcValueMeas.h"
#include "measurement/quality/SpcXyzMeas.h"

using xercesc::DOMNode;
using namespace qx::spc;

namespace {

enum Kind { kValue, kXyz, kAttP, kAttQ, kKinds };
constexpr const char* kKindNames[kKinds] = {"spcvalue", "spcxyz", "spcattp", "spcattq"};

// The measurement elements anywhere in the document, by kind, in document
// order. Evaluations add and remove only elements below them, so the lists
// stay valid throughout.
void CollectMeasurements(DOMNode* root, std::vector<DOMNode*> (&lists)[kKinds]) {
  // The walk keeps its own path: asking a node for its parent costs a
  // cross-cast inside the library.
  std::vector<DOMNode*> path;
  DOMNode* node = root;
  while (node != nullptr) {
    if (node->getNodeType() == DOMNode::ELEMENT_NODE) {
      for (int k = 0; k < kKinds; ++k)
        if (qx::XmlNameEquals(node->getNodeName(), kKindNames[k])) lists[k].push_back(node);
    }
    if (DOMNode* child = node->getFirstChild()) {
      path.push_back(node);
      node = child;
      continue;
    }
    while (!path.empty() && node->getNextSibling() == nullptr) {
      node = path.back();
      path.pop_back();
    }
    if (path.empty()) break;
    node = node->getNextSibling();
  }
}

// whole false: only what the measured data of a point reads.
HRESULT Evaluate(Kind kind, DOMNode* element, CXmlErrorHandler* errors, bool whole = true) {
  switch (kind) {
    case kValue: {
      CSpcValueMeas measurement(element);
      return whole ? measurement.Analyze(errors) : measurement.AnalyzeDistribution(errors);
    }
    case kXyz: return CSpcXyzMeas(element).Analyze(errors);
    case kAttP: return CSpcAttPMeas(element).Analyze(errors);
    default: return CSpcAttQMeas(element).Analyze(errors);
  }
}

// Notes the line of each measurement element's start tag, so that a
// refusal can say where the measurement stands in the file.
class LinedParser : public qx::XmlDefaultLimited<xercesc::XercesDOMParser> {
 public:
  using XmlDefaultLimited::XmlDefaultLimited;
  void startElement(const xercesc::XMLElementDecl& decl, const unsigned int urlId, const XMLCh* const prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, const XMLSize_t count, const bool isEmpty,
                    const bool isRoot) override {
    XmlDefaultLimited::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
    // An empty element is closed again at once: it is then the last child.
    DOMNode* element = isEmpty ? getCurrentNode()->getLastChild() : getCurrentNode();
    if (element == nullptr || element->getNodeType() != DOMNode::ELEMENT_NODE) return;
    for (const char* kind : kKindNames)
      if (qx::XmlNameEquals(element->getNodeName(), kind)) {
        lines.Note(element, getScanner()->getLocator()->getLineNumber());
        return;
      }
  }
  qx::XmlElementLines lines;
};

// Evaluates one measurement, and refuses it with the file, its line and the
// number when a number it read or computed lies beyond the range of a
// double. A failed evaluation that said nothing still says that it failed.
HRESULT EvaluateChecked(Kind kind, DOMNode* element, const char* path, const qx::XmlElementLines& lines,
                        CXmlErrorHandler* errors, bool whole = true) {
  const long before = errors->GetCount();
  DomNonFiniteWatch watch;
  const HRESULT hr = Evaluate(kind, element, errors, whole);
  std::string name;
  DomGetAttributeString(element, "name", &name);
  const std::string where =
      Format("%s, line %lu: %s", path, static_cast<unsigned long>(lines.Of(element)), name.c_str());
  if (watch.Noted()) {
    std::string place = watch.Attribute();
    const bool inside = watch.Element() != nullptr && watch.Element() != element;
    if (inside) place += (place.empty() ? "" : " of ") + qx::XmlToUtf8(watch.Element()->getNodeName());
    if (watch.Written()) {
      Report(errors,
             Format("%s: The computed %s is %s: the values are too large to evaluate.", where.c_str(), place.c_str(),
                    watch.Text().c_str()),
             kError);
    } else {
      Report(errors,
             Format("%s: The number %s in %s is beyond the range of numbers.", where.c_str(), watch.Text().c_str(),
                    place.c_str()),
             kError);
    }
    return E_FAIL;
  }
  if (FAILED(hr)) {
    bool said = false;
    for (long i = before; i < errors->GetCount() && !said; ++i) {
      const char* text = nullptr;
      long flag = 1;
      said = SUCCEEDED(errors->GetMessage(i, &text, &flag)) && flag == kError;
    }
    if (!said) Report(errors, Format("%s: The measurement cannot be evaluated.", where.c_str()), kError);
  }
  return hr;
}

// Why the document of the file is given up when its memory reached the
// limit, or a token of it the memory's bound.
std::string MemoryRefusal(const char* path, const qx::files::XmlParseMemory& memory) {
  if (memory.TokenTooLong()) return memory.Refusal(path ? path : "");
  return Format("%s: reading and evaluating the file would take more than %zu bytes of memory", path ? path : "",
                memory.Limit());
}

// A measurement as the named evaluation takes it: a coordinate
// measurement's components first.
HRESULT EvaluateNamed(Kind kind, DOMNode* element, const char* path, const qx::XmlElementLines& lines,
                      CXmlErrorHandler* errors) {
  if (kind == kXyz) {
    CSpcNodeTable components;
    if (FAILED(DomGetChildElements(element, "spcvalue", &components))) return E_FAIL;
    for (int i = 0; i < components.count; ++i)
      if (FAILED(EvaluateChecked(kValue, components.columns[0][i], path, lines, errors))) return E_FAIL;
  }
  return EvaluateChecked(kind, element, path, lines, errors);
}

// One parse of the file with nothing external loaded, refused past that
// many entity expansions, past the bounds of attribute defaults and past
// the memory given. The document keeps the memory for as long as it lives.
qx::XmlDocumentPtr Parse(const char* path, bool validate, XMLSize_t expansions,
                         const std::shared_ptr<qx::files::XmlParseMemory>& memory, qx::XmlElementLines* lines,
                         CXmlErrorHandler* errors, bool* outOfMemory) {
  const std::string file(path ? path : "");
  std::string exceeded;
  qx::files::XmlRootStop stopped = qx::files::XmlRootStop::kNone;
  xercesc::DOMDocument* document = nullptr;
  const qx::files::XmlParseEnd end = qx::files::ParseWithin(memory.get(), [&] {
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(expansions);
    qx::files::XmlMemoryParser<LinedParser> parser(memory.get());
    parser.setValidationScheme(validate ? xercesc::XercesDOMParser::Val_Always
                                        : xercesc::XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setSecurityManager(&security);
    parser.setErrorHandler(errors);
    try {
      // A local file only, by its exact name: the path is never taken for a URL.
      qx::files::XmlReadBound bound;
      qx::files::XmlFileSource source(file, memory.get(), &bound);
      stopped = qx::files::ParseFromTheRoot(parser, source, bound, qx::spc::kQualityRootBounds);
    } catch (const qx::XmlElementsExceeded&) {
      exceeded = parser.Defaults().Refusal(file);
      return;
    }
    if (stopped != qx::files::XmlRootStop::kNone) return;
    *lines = std::move(parser.lines);
    document = parser.adoptDocument();
  });
  if (!exceeded.empty()) {
    Report(errors, "XML Parsing Error in " + exceeded, kError);
    return nullptr;
  }
  if (stopped != qx::files::XmlRootStop::kNone) {
    Report(errors, "XML Parsing Error in " + file + ": " + qx::files::XmlRootRefusal(stopped, qx::spc::kQualityRootBounds),
           kError);
    return nullptr;
  }
  if (end.kind == qx::files::XmlParseEnd::Kind::kPastLimit) {
    Report(errors, "XML Parsing Error in " + MemoryRefusal(path, *memory), kError);
    return nullptr;
  }
  if (!end.parsed()) {
    *outOfMemory = end.kind == qx::files::XmlParseEnd::Kind::kOutOfMemory;
    Report(errors, Format("XML Parsing Error in %s (line 0, char 0): %s", file.c_str(), end.why.c_str()), kError);
    return nullptr;
  }
  if (document == nullptr) return nullptr;
  return qx::XmlDocumentPtr(document, [memory](xercesc::DOMDocument* d) { d->release(); });
}

// Evaluates every measurement of the document; whole false, only the
// variables and coordinate measurements, as far as the measured data of a
// point reads them.
HRESULT EvaluateAll(DOMNode* doc, const char* path, const qx::XmlElementLines& lines, CXmlErrorHandler* errors,
                    bool whole) {
  std::vector<DOMNode*> lists[kKinds];
  CollectMeasurements(doc, lists);
  for (int k = 0; k < (whole ? kKinds : kXyz + 1); ++k)
    for (DOMNode* element : lists[k])
      if (FAILED(EvaluateChecked(static_cast<Kind>(k), element, path, lines, errors, whole))) return E_FAIL;
  return S_OK;
}

// Results written past the memory given stop the evaluation as a failed
// measurement does; the document keeps what was written.
template <class Evaluation>
HRESULT WithinMemory(const char* path, const qx::files::XmlParseMemory* memory, CXmlErrorHandler* errors,
                     Evaluation evaluate) {
  try {
    return evaluate();
  } catch (const xercesc::OutOfMemoryException&) {
    if (memory != nullptr && memory->LimitReached()) {
      Report(errors, MemoryRefusal(path, *memory), kError);
      return E_FAIL;
    }
  } catch (const std::bad_alloc&) {
  }
  Report(errors, Format("%s: out of memory", path ? path : ""), kError);
  return E_OUTOFMEMORY;
}

}  // namespace

HRESULT CQualityDataDoc::LoadAndAnalyze(const char* path, CXmlErrorHandler* errors) {
  return Load(path, Evaluation::kWhole, errors);
}

HRESULT CQualityDataDoc::LoadMeasuredData(const char* path, CXmlErrorHandler* errors) {
  return Load(path, Evaluation::kMeasuredData, errors);
}

HRESULT CQualityDataDoc::Open(const char* path, CXmlErrorHandler* errors) {
  return Load(path, Evaluation::kNone, errors);
}

HRESULT CQualityDataDoc::AnalyzeMeasurement(const char* measurement, CXmlErrorHandler* errors,
                                            xercesc::DOMNode** element) {
  if (element != nullptr) *element = nullptr;
  CXmlErrorHandler local;
  if (errors == nullptr) errors = &local;
  auto it = named_.find(measurement ? measurement : "");
  if (it == named_.end()) return S_OK;
  if (element != nullptr) *element = it->second.second;
  return WithinMemory(openedPath_.c_str(), memory_.get(), errors, [&] {
    return EvaluateNamed(static_cast<Kind>(it->second.first), it->second.second, openedPath_.c_str(), lines_,
                         errors);
  });
}

HRESULT CQualityDataDoc::GetDocument(qx::XmlDocumentPtr* out) const {
  if (out != nullptr) *out = document_;
  return 0;
}

HRESULT CQualityDataDoc::Load(const char* path, Evaluation evaluation, CXmlErrorHandler* errors) {
  errors_ = errors;
  openedPath_.clear();
  named_.clear();
  memory_.reset();
  CXmlErrorHandler local;
  if (errors == nullptr) errors = &local;
  if (std::string irregular; qx::files::IsNotRegularFile(path ? path : "", &irregular)) {
    Report(errors, "XML Parsing Error in " + irregular, kError);
    return E_FAIL;
  }
  if (const std::string why = qx::UnreadableFileReason(path ? path : ""); !why.empty()) {
    Report(errors, "XML Parsing Error in " + why, kError);
    return E_FAIL;
  }
  if (const std::string large = QualityFileRefusal(path); !large.empty()) {
    Report(errors, "XML Parsing Error in " + large, kError);
    return E_FAIL;
  }
  const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(path);
  if (!bound.refusal.empty()) {
    Report(errors, "XML Parsing Error in " + bound.refusal, kError);
    return bound.outOfMemory ? E_OUTOFMEMORY : E_FAIL;
  }
  const auto memory = std::make_shared<qx::files::XmlParseMemory>(kMaxQualityMemoryBytes);
  bool outOfMemory = false;
  qx::XmlDocumentPtr doc =
      Parse(path, bound.ValidatesAgainstSubset(), bound.expansions, memory, &lines_, errors, &outOfMemory);
  if (outOfMemory) return E_OUTOFMEMORY;
  if (errors->HasErrors() || !doc) return E_FAIL;
  if (xercesc::DOMDocumentType* type = doc->getDoctype()) {
    const std::string system = qx::XmlToUtf8(type->getSystemId());
    const std::string publicId = qx::XmlToUtf8(type->getPublicId());
    if (!system.empty() || !publicId.empty())
      Report(errors,
             Format("%s: Document type names the external DTD \"%s\", which is not loaded; the file is not validated.",
                    path ? path : "", system.empty() ? publicId.c_str() : system.c_str()),
             kNotice);
    // The document type has done its work: the elements the evaluation
    // adds take no defaults from it.
    doc->removeChild(type)->release();
  }
  document_ = doc;

  if (evaluation == Evaluation::kNone) {
    return WithinMemory(path, memory.get(), errors, [&] {
      std::vector<DOMNode*> lists[kKinds];
      CollectMeasurements(doc.get(), lists);
      for (int k = 0; k < kKinds; ++k)
        for (DOMNode* element : lists[k]) {
          std::string name;
          if (SUCCEEDED(DomGetAttributeString(element, "name", &name))) named_.try_emplace(name, k, element);
        }
      openedPath_ = path ? path : "";
      memory_ = memory;
      return S_OK;
    });
  }
  return WithinMemory(path, memory.get(), errors, [&] {
    return EvaluateAll(doc.get(), path ? path : "", lines_, errors, evaluation == Evaluation::kWhole);
  });
}
