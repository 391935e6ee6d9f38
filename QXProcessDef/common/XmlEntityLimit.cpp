#include "common/XmlEntityLimit.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <cstddef>
#include <new>

#include "common/XmlDeclarationLimit.h"
#include "common/XmlParseMemory.h"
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

// Notes the longest value among the entities the file declares, and keeps
// the general ones to follow their references; measures every element and
// attribute declaration, and stops at the first past a bound.
class EntityScan : public xercesc::XercesDOMParser {
 public:
  explicit EntityScan(xercesc::MemoryManager* memory) : xercesc::XercesDOMParser(nullptr, memory) {}
  void elementDecl(const xercesc::DTDElementDecl& decl, const bool isIgnored) override {
    if (!isIgnored) Refuse(declarations.AddElement(decl));
    xercesc::XercesDOMParser::elementDecl(decl, isIgnored);
  }
  void attDef(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attribute,
              const bool ignoring) override {
    if (!ignoring) Refuse(declarations.AddAttribute(element, attribute));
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
  std::string refusal;  // why a declaration is past its bound

 private:
  void Refuse(std::string why) {
    if (why.empty()) return;
    refusal = std::move(why);
    throw DeclarationRefused{};
  }
  qx::XmlDeclarationLimit declarations;
};

// What one reference to an entity comes to once every entity inside it is
// expanded too: the expansions it takes and the text it adds. Both are
// worked out from the declarations, before any of it is built, and
// saturate just past the bounds (so does a reference that loops).
class EntityCost {
 public:
  EntityCost(const std::map<std::u16string, std::u16string>& values, std::uint64_t ceiling)
      : m_values(values), m_ceiling(ceiling) {}
  struct Cost {
    std::uint64_t expansions = 0;
    std::uint64_t text = 0;
  };
  Cost Of(const std::u16string& name) {
    const auto known = m_done.find(name);
    if (known != m_done.end()) return known->second;
    const auto value = m_values.find(name);
    if (value == m_values.end()) return {};  // predefined, or not declared: no expansion of its own
    if (!m_busy.insert(name).second) return {m_ceiling, m_ceiling};
    Cost cost{1, value->second.size()};
    const std::u16string& v = value->second;
    for (std::size_t at = v.find(u'&'); at != std::u16string::npos && cost.expansions < m_ceiling;
         at = v.find(u'&', at + 1)) {
      const std::size_t end = v.find(u';', at + 1);
      if (end == std::u16string::npos) break;
      if (at + 1 < end && v[at + 1] == u'#') continue;
      const Cost inner = Of(v.substr(at + 1, end - at - 1));
      cost.expansions = std::min(m_ceiling, cost.expansions + inner.expansions);
      cost.text = std::min(m_ceiling, cost.text + inner.text);
    }
    m_busy.erase(name);
    return m_done[name] = cost;
  }

 private:
  const std::map<std::u16string, std::u16string>& m_values;
  std::uint64_t m_ceiling;
  std::map<std::u16string, Cost> m_done;
  std::set<std::u16string> m_busy;
};

// Room for the whole entity text six times over (two bytes a character),
// the scanner's own buffers included, and soon spent: parameter entities of
// an external DTD build their values while the DTD is read, long before any
// count of expansions could stop them, so the scan itself must not grow
// without end.
constexpr std::size_t kScanMemory = std::size_t{48} << 20;

}  // namespace

namespace qx {

XmlEntityBound XmlEntityExpansionLimit(const char* path, xercesc::XMLEntityResolver* externalDtd) {
  const std::string refusal = std::string(path ? path : "") +
                              ": the entities its document type declares hold more than " +
                              std::to_string(kXmlMaxEntityText) + " characters";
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
  qx::XmlParseMemory memory(kScanMemory);
  // Past the scan's own bound the entities are too large; memory the
  // system has not is said as such.
  const auto outOfMemory = [&]() {
    if (memory.LimitReached()) return refused();
    bound.expansions = 0;
    bound.refusal = memory.Refusal(path ? path : "");
    return bound;
  };
  try {
    EntityScan scan(&memory);
    QuietErrors quiet;
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kXmlMaxEntityExpansions);
    scan.setErrorHandler(&quiet);
    scan.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    scan.setDoNamespaces(false);
    scan.setLoadExternalDTD(externalDtd != nullptr);
    if (externalDtd) scan.setXMLEntityResolver(externalDtd);
    scan.setDisableDefaultEntityResolution(true);
    scan.setSecurityManager(&security);
    try {
      xercesc::LocalFileInputSource source(XmlText(path ? path : ""));
      xercesc::XMLPScanToken token;
      // The first step of a progressive parse reads the prolog only.
      if (scan.parseFirst(source, token)) scan.parseReset(token);
    } catch (const xercesc::OutOfMemoryException&) {
      bound.documentType = scan.documentType;
      return outOfMemory();
    } catch (const DeclarationRefused&) {
      bound.documentType = scan.documentType;
      bound.expansions = 0;
      bound.refusal = std::string(path ? path : "") + ": " + scan.refusal;
      return bound;
    } catch (...) {
      // Unreadable: the real parse says why.
    }
    bound.documentType = scan.documentType;
    longest = scan.longest;
    general = std::move(scan.general);
  } catch (const xercesc::OutOfMemoryException&) {
    return outOfMemory();
  }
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
