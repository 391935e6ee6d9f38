#include "common/XmlEntityLimit.h"

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLAttDef.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/XmlDeclarationLimit.h"
#include "common/XmlDeclarationText.h"
#include "files/xml_file_source.h"
#include "files/xml_parse.h"
#include "files/xml_parse_memory.h"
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

// Thrown out of the scan at the first declaration past a bound.
struct DeclarationRefused {};

// The texts of the document type as the scan reads them, and the first
// refusal of any, named.
struct Measure {
  explicit Measure(qx::files::XmlParseMemory* m) : memory(m) {}
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  qx::files::XmlParseMemory* memory;  // the scan's, whose streams these are
  std::string document;        // the file's name
  std::string external;        // the external text last read from, for what it declares
  qx::XmlDeclarationText::Shared shared;
  std::deque<qx::XmlDeclarationText> texts;
  std::string refusal;

  void Refuse(const qx::XmlDeclarationRefusal& why, const std::string& text) {
    if (refusal.empty()) refusal = (why.ofAll || text.empty() ? document : text) + ": " + why.why;
  }
};

// Each block of a text is measured before the parser is handed it; past a
// bound the text ends there for the parser, which stops with a fault of
// its own that is not reported.
class MeasuredStream : public qx::files::XmlParseMemory::Stream {
 public:
  MeasuredStream(xercesc::BinInputStream* inner, qx::XmlDeclarationText* text, std::string name, bool external,
                 Measure* measure)
      : qx::files::XmlParseMemory::Stream(measure->memory),
        m_inner(inner),
        m_text(text),
        m_name(std::move(name)),
        m_external(external),
        m_measure(measure) {}
  ~MeasuredStream() override { delete m_inner; }
  XMLFilePos curPos() const override { return m_inner->curPos(); }
  XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override {
    if (!m_measure->refusal.empty()) return 0;
    const XMLSize_t read = m_inner->readBytes(toFill, maxToRead);
    if (read > 0 && m_external) m_measure->external = m_name;
    const qx::XmlDeclarationRefusal why = m_text->Read(toFill, read);
    if (why.empty()) return read;
    m_measure->Refuse(why, m_name);
    return 0;
  }
  const XMLCh* getContentType() const override { return m_inner->getContentType(); }
  const XMLCh* getEncoding() const override { return m_inner->getEncoding(); }

 private:
  xercesc::BinInputStream* m_inner;
  qx::XmlDeclarationText* m_text;
  std::string m_name;
  bool m_external;
  Measure* m_measure;
};

class MeasuredSource : public xercesc::InputSource {
 public:
  MeasuredSource(xercesc::InputSource* inner, qx::XmlDeclarationText::Kind kind, Measure* measure)
      : m_inner(inner), m_kind(kind), m_measure(measure) {}
  ~MeasuredSource() override { delete m_inner; }
  xercesc::BinInputStream* makeStream() const override {
    std::unique_ptr<xercesc::BinInputStream> stream(m_inner->makeStream());
    if (!stream) return nullptr;
    m_measure->texts.emplace_back(m_kind, m_measure->shared);
    const bool external = m_kind == qx::XmlDeclarationText::Kind::kExternal;
    std::string name = external ? qx::XmlToUtf8(getSystemId()) : m_measure->document;
    auto made = std::make_unique<MeasuredStream>(stream.get(), &m_measure->texts.back(), std::move(name), external,
                                                 m_measure);
    stream.release();
    return made.release();
  }
  const XMLCh* getEncoding() const override { return m_inner->getEncoding(); }
  const XMLCh* getPublicId() const override { return m_inner->getPublicId(); }
  const XMLCh* getSystemId() const override { return m_inner->getSystemId(); }
  bool getIssueFatalErrorIfNotFound() const override { return m_inner->getIssueFatalErrorIfNotFound(); }

 private:
  xercesc::InputSource* m_inner;
  qx::XmlDeclarationText::Kind m_kind;
  Measure* m_measure;
};

// Hands the scan what the reader's own resolver gives, measured.
class MeasuredResolver : public xercesc::XMLEntityResolver {
 public:
  MeasuredResolver(xercesc::XMLEntityResolver* inner, Measure* measure) : m_inner(inner), m_measure(measure) {}
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
    std::unique_ptr<xercesc::InputSource> source(m_inner->resolveEntity(id));
    if (!source) return nullptr;
    auto* measured = new MeasuredSource(source.get(), qx::XmlDeclarationText::Kind::kExternal, m_measure);
    source.release();
    return measured;
  }

 private:
  xercesc::XMLEntityResolver* m_inner;
  Measure* m_measure;
};

// Notes the longest value among the entities the file declares, and keeps
// the general ones to follow their references; measures every element and
// attribute declaration, and stops at the first past a bound.
class EntityScan : public qx::files::XmlMemoryParser<xercesc::XercesDOMParser> {
 public:
  explicit EntityScan(qx::files::XmlParseMemory* memory) : XmlMemoryParser(memory) {}
  void elementDecl(const xercesc::DTDElementDecl& decl, const bool isIgnored) override {
    Refuse(declarations.AddElement(decl, isIgnored), decl.isExternal());
    xercesc::XercesDOMParser::elementDecl(decl, isIgnored);
  }
  void attDef(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attribute,
              const bool ignoring) override {
    if (!ignoring) Refuse(declarations.AddAttribute(element, attribute), attribute.isExternal());
    xercesc::XercesDOMParser::attDef(element, attribute, ignoring);
  }
  void entityDecl(const xercesc::DTDEntityDecl& decl, bool isParameter, bool isIgnored) override {
    if (!decl.isExternal()) {
      longest = std::max(longest, decl.getValueLen());
      // The first declaration of a name is the one that holds.
      if (!isParameter && decl.getValue())
        general.try_emplace(std::u16string(decl.getName()), std::u16string(decl.getValue(), decl.getValueLen()));
    }
    xercesc::XercesDOMParser::entityDecl(decl, isParameter, isIgnored);
  }
  using Type = qx::XmlEntityBound::DocumentType;
  void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* const publicId, const XMLCh* const systemId,
                   const bool hasIntSubset, const bool hasExtSubset) override {
    const bool external = (publicId && *publicId) || (systemId && *systemId);
    documentType = external ? Type::kExternal : Type::kInternalSubset;
    xercesc::XercesDOMParser::doctypeDecl(root, publicId, systemId, hasIntSubset, hasExtSubset);
  }
  Type documentType = Type::kNone;
  XMLSize_t longest = 0;
  std::map<std::u16string, std::u16string> general;
  qx::XmlDeclarationRefusal refusal;  // why a declaration is past its bound
  bool refusedExternal = false;        // declared in the external DTD

 private:
  void Refuse(qx::XmlDeclarationRefusal why, bool external) {
    if (why.empty()) return;
    refusal = std::move(why);
    refusedExternal = external;
    throw DeclarationRefused{};
  }
  qx::XmlDeclarationLimit declarations;
};

// What one reference to an entity comes to once every entity inside it is
// expanded too: the expansions it takes and the text it adds. Both are
// worked out from the declarations, before any of it is built, and
// saturate just past the bounds (so does a reference that loops). The walk
// keeps its own stack: a chain of entities, each naming the next, is as
// long as the file makes it.
class EntityCost {
 public:
  EntityCost(const std::map<std::u16string, std::u16string>& values, std::uint64_t ceiling)
      : m_values(values), m_ceiling(ceiling) {}
  struct Cost {
    std::uint64_t expansions = 0;
    std::uint64_t text = 0;
  };
  Cost Of(const std::u16string& name) {
    if (const auto known = m_done.find(name); known != m_done.end()) return known->second;
    if (!Enter(name)) return {};  // predefined, or not declared: no expansion of its own
    Cost result;
    while (!m_stack.empty()) {
      Frame& frame = m_stack.back();
      const std::u16string& v = *frame.value;
      // The next reference inside the value, if the cost is not past the
      // bound already.
      std::size_t at = std::u16string::npos, end = std::u16string::npos;
      if (frame.cost.expansions < m_ceiling) {
        at = v.find(u'&', frame.from);
        if (at != std::u16string::npos) end = v.find(u';', at + 1);
      }
      if (end == std::u16string::npos) {
        const Cost done = m_done[*frame.name] = frame.cost;
        m_busy.erase(*frame.name);
        m_stack.pop_back();
        if (m_stack.empty())
          result = done;
        else
          Add(m_stack.back().cost, done);
        continue;
      }
      frame.from = at + 1;
      if (at + 1 < end && v[at + 1] == u'#') continue;
      const std::u16string inner = v.substr(at + 1, end - at - 1);
      if (const auto known = m_done.find(inner); known != m_done.end()) {
        Add(frame.cost, known->second);
      } else if (m_busy.count(inner)) {
        Add(frame.cost, {m_ceiling, m_ceiling});
      } else {
        Enter(inner);  // invalidates frame
      }
    }
    return result;
  }

 private:
  struct Frame {
    const std::u16string* name;   // the map's key
    const std::u16string* value;  // the map's value
    std::size_t from;             // where the search for the next reference goes on
    Cost cost;
  };
  // Starts the walk of a declared entity; false for one not declared.
  bool Enter(const std::u16string& name) {
    const auto value = m_values.find(name);
    if (value == m_values.end()) return false;
    m_busy.insert(name);
    m_stack.push_back({&value->first, &value->second, 0, {1, value->second.size()}});
    return true;
  }
  void Add(Cost& to, const Cost& more) const {
    to.expansions = std::min(m_ceiling, to.expansions + more.expansions);
    to.text = std::min(m_ceiling, to.text + more.text);
  }

  const std::map<std::u16string, std::u16string>& m_values;
  std::uint64_t m_ceiling;
  std::map<std::u16string, Cost> m_done;
  std::set<std::u16string> m_busy;
  std::vector<Frame> m_stack;
};

}  // namespace

namespace qx {

std::string XmlEntityTextRefusal() {
  return "the entities its document type declares hold more than " + std::to_string(kXmlMaxEntityText) +
         " characters";
}

XmlEntityBound XmlEntityExpansionLimit(const char* path, xercesc::XMLEntityResolver* externalDtd) {
  const std::string file(path ? path : "");
  const std::string refusal = file + ": " + XmlEntityTextRefusal();
  XmlEntityBound bound;
  XMLSize_t longest = 0;
  std::map<std::u16string, std::u16string> general;
  const auto refused = [&]() {
    bound.expansions = 0;
    bound.refusal = refusal;
    return bound;
  };
  // What the scan stopped with leaves some of the parser's blocks behind;
  // they go with the memory.
  qx::files::XmlParseMemory memory(kXmlMaxDocumentTypeMemory);
  Measure measure(&memory);
  measure.document = file;
  // A text past a bound stops the scan before its memory runs out: that
  // refusal is the one to give.
  const auto measured = [&]() {
    bound.expansions = 0;
    bound.refusal = measure.refusal;
    return bound;
  };
  const auto outOfMemory = [&](const qx::files::XmlParseEnd& end) {
    if (!measure.refusal.empty()) return measured();
    bound.expansions = 0;
    bound.outOfMemory = end.kind == qx::files::XmlParseEnd::Kind::kOutOfMemory && !memory.LimitReached();
    bound.refusal = memory.LimitReached() && !memory.TokenTooLong()
                        ? file + ": reading its document type would take more than " +
                              std::to_string(kXmlMaxDocumentTypeMemory) + " bytes of memory"
                        : memory.Refusal(file);
    return bound;
  };
  const qx::files::XmlParseEnd end = qx::files::ParseWithin(&memory, [&] {
    EntityScan scan(&memory);
    // What the scan found is kept however it ends.
    struct Found {
      EntityScan& scan;
      XmlEntityBound& bound;
      XMLSize_t& longest;
      std::map<std::u16string, std::u16string>& general;
      ~Found() {
        bound.documentType = scan.documentType;
        longest = scan.longest;
        general = std::move(scan.general);
      }
    } found{scan, bound, longest, general};
    MeasuredResolver resolver(externalDtd, &measure);
    QuietErrors quiet;
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kXmlMaxEntityExpansions);
    scan.setErrorHandler(&quiet);
    scan.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    scan.setDoNamespaces(false);
    scan.setLoadExternalDTD(externalDtd != nullptr);
    if (externalDtd) scan.setXMLEntityResolver(&resolver);
    scan.setDisableDefaultEntityResolution(true);
    scan.setSecurityManager(&security);
    try {
      MeasuredSource source(new qx::files::XmlFileSource(file, &memory), XmlDeclarationText::Kind::kDocument,
                            &measure);
      xercesc::XMLPScanToken token;
      // The first step of a progressive parse reads the prolog only.
      if (scan.parseFirst(source, token)) scan.parseReset(token);
    } catch (const DeclarationRefused&) {
      if (measure.refusal.empty()) measure.Refuse(scan.refusal, scan.refusedExternal ? measure.external : file);
    }
  });
  if (end.outOfMemory()) return outOfMemory(end);
  if (!measure.refusal.empty()) return measured();
  // A scan that ended otherwise read what it could: the real parse says
  // what is wrong with the file.
  if (longest == 0) return bound;
  if (longest > kXmlMaxEntityText) return refused();
  const XMLSize_t limit = std::clamp<XMLSize_t>(kXmlMaxEntityText / longest, 1, kXmlMaxEntityExpansions);
  // An entity whose one reference already takes more than the limit or
  // adds more than the text allowed is refused at its first expansion, not
  // after the limit's worth of them: the parser builds a reader for every
  // expansion, and inside an attribute value it cannot stop sooner.
  EntityCost cost(general, std::uint64_t{kXmlMaxEntityText} + 1);
  bound.expansions = limit;
  for (const auto& entry : general) {
    const EntityCost::Cost c = cost.Of(entry.first);
    if (c.expansions > limit || c.text > kXmlMaxEntityText) {
      bound.expansions = 0;
      break;
    }
  }
  return bound;
}

}  // namespace qx
