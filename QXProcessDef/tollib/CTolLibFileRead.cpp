// The reading half of CTolLibFile: a library file into the library
// document, one group and one class after the other.
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/DocumentHandler.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>


#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/creation.h"
#include "common/DecimalNumber.h"
#include "common/UnreadableFile.h"
#include "common/XmlDefaultLimit.h"
#include "common/XmlEntityLimit.h"
#include "common/XmlSupport.h"
#include "files/file_descriptor.h"
#include "files/regular_file.h"
#include "files/xml_file_source.h"
#include "files/xml_parse.h"
#include "files/xml_root_bound.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatPointData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/CTolLibFile.h"
#include "tollib/TolLibDatumCheck.h"
#include "tollib/TolLibHeldMemory.h"
#include "tollib/TolLibParsedFile.h"
#include "tollib/TolLibPaths.h"
#include "tollib/TolLibText.h"
#include "tollib/TolLibWords.h"

namespace {

constexpr const char* kDtdName = "tl_standard.dtd";
// The prolog is measured before the parse (XmlEntityLimit.h); the root's
// start tag, a few counts, is bounded here.
constexpr qx::files::XmlRootBounds kRootBounds{};

// Only the library's own DTD, from the file's folder, is ever loaded; any
// other external entity makes the parse fail. The DTD is read as a file of
// the parse with that memory.
class LibraryEntityResolver : public xercesc::XMLEntityResolver {
 public:
  LibraryEntityResolver(std::string folder, CXmlErrorHandler* errors, qx::files::XmlParseMemory* memory)
      : m_folder(std::move(folder)), m_errors(errors), m_memory(memory) {}

  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
    const std::string system = qx::XmlToUtf8(id->getSystemId());
    const std::string publicId = qx::XmlToUtf8(id->getPublicId());
    if (system == kDtdName && publicId.empty()) {
      const std::string path = m_folder + kDtdName;
      std::string why;
      if (const qx::files::FileDescriptor fd(qx::files::OpenRegularFile(path, &why)); fd)
        return new qx::files::XmlFileSource(path, m_memory);
      if (why == qx::files::kNotRegularFile) m_errors->AddMessage((path + ": " + why).c_str(), 0);
      m_errors->AddMessage(("The document type definition \"" + path + "\" cannot be read").c_str(), 0);
    } else {
      m_errors->AddMessage(("The external entity \"" + (system.empty() ? publicId : system) + "\" is refused").c_str(),
                           0);
    }
    // Nothing loaded in its place; the recorded message fails the parse.
    static const XMLByte kNothing[] = {0};
    return new xercesc::MemBufInputSource(kNothing, 0, "refused");
  }

 private:
  std::string m_folder;
  CXmlErrorHandler* m_errors;
  qx::files::XmlParseMemory* m_memory;
};

// The element children of parent with that tag, in document order.
template <class Fn>
void ForEachChild(const TolLibElement* parent, const char* tag, Fn fn) {
  for (const TolLibElement* n = parent->firstChild; n; n = n->nextSibling)
    if (n->Is(tag)) fn(n);
}

// The classes nested in parent at any depth: what is lost with it when it
// is not read. Walked without recursion, as deep as the file nests them.
int CountNestedClasses(const TolLibElement* parent) {
  int n = 0;
  std::vector<const TolLibElement*> open{parent->firstChild};
  while (!open.empty()) {
    const TolLibElement* node = open.back();
    if (!node) {
      open.pop_back();
      continue;
    }
    open.back() = node->nextSibling;
    if (node->Is("featclass")) {
      ++n;
      open.push_back(node->firstChild);
    }
  }
  return n;
}

// What goes with an element that is not read: the classes nested in it.
std::string NotReadWithIt(int nested) {
  if (nested <= 0) return {};
  return " (nor the " + (nested == 1 ? std::string("class") : std::to_string(nested) + " classes") + " in it)";
}

std::optional<std::string> Attribute(const TolLibElement* element, const char* name) {
  const std::optional<std::string_view> value = element->Attribute(name);
  if (!value) return std::nullopt;
  return std::string(*value);
}

std::string Text(const TolLibElement* element, const char* name) {
  return std::string(element->Attribute(name).value_or(std::string_view()));
}
// A real the element holds, once HasReals found it there and a number.
double Real(const TolLibElement* element, const char* name) {
  return TolLibReadReal(element->Attribute(name).value_or(std::string_view())).value_or(0.0);
}

// A value as a fault quotes it: its start, when it is long.
std::string Quoted(std::string_view value) {
  constexpr std::size_t kShown = 40;
  std::string quoted(1, '"');
  quoted.append(value.substr(0, kShown));
  quoted += value.size() > kShown ? "...\"" : "\"";
  return quoted;
}

std::string Format(const char* format, const std::string& a, const std::string& b) {
  const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
  return out;
}

// The element's description and note from desc and notes, where present.
// A text the element holds already is not set again: each set tells the
// window, which then has to look at the names of the siblings anew.
void SetTexts(IAPElement* element, const TolLibElement* node) {
  CString current;
  if (const auto desc = Attribute(node, "desc")) {
    if (FAILED(ReadElementDescription(element, &current)) || std::string(current.GetString()) != *desc)
      element->SetDescription(desc->c_str());
  }
  if (const auto notes = Attribute(node, "notes")) {
    CComQIPtr<IAPNode> n(element);
    if (n && (FAILED(ReadNodeNote(n, &current)) || std::string(current.GetString()) != *notes)) n->SetNote(notes->c_str());
  }
}

std::unique_ptr<CFeatData> MakeFeature(int itemType, IProcessViewManager* view, IAPElement* parent,
                                       CTolLibDialog* dialog) {
  switch (itemType) {
    case 50: return std::make_unique<CFeatPinData>(1, nullptr, view, parent, 1, dialog);
    case 51: return std::make_unique<CFeatHoleData>(1, nullptr, view, parent, 1, dialog);
    case 52: return std::make_unique<CFeatTabData>(1, nullptr, view, parent, 1, dialog);
    case 53: return std::make_unique<CFeatSlotData>(1, nullptr, view, parent, 1, dialog);
    case 54: return std::make_unique<CFeatPlaneData>(1, nullptr, view, parent, 1, dialog);
    case 55: return std::make_unique<CFeatPointData>(1, nullptr, view, parent, 1, dialog);
    default: return nullptr;
  }
}

}  // namespace

CTolLibFile::CTolLibFile(CTolLibDialog* dialog) : m_pDialog(dialog) {
  try {
    xercesc::XMLPlatformUtils::Initialize();
    m_xmlStarted = true;
  } catch (...) {
    m_xmlStarted = false;
  }
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&m_pUtilities))))
    m_pUtilities = nullptr;
}

CTolLibFile::~CTolLibFile() {
  if (m_xmlStarted) xercesc::XMLPlatformUtils::Terminate();
}

void CTolLibFile::ReleaseDocument() { m_parsed.reset(); }

bool CTolLibFile::ReadFile(const char* path, HTREEITEM parent, bool renumber) {
  if (FAILED(Parse(path))) return false;
  const CTolLibDialog::IdDraws draws(*m_pDialog);
  Build(parent, renumber);
  return true;
}

namespace {

// Thrown out of the parse at an element the library may not hold: a
// value longer than a library's text, or one past what a library may take
// in memory.
struct PastABound {};

// Keeps every element the parse reports, with its attributes, in the
// parsed file; a value longer than a text of a library, or an element that
// takes the library past its memory, stops the parse there, before it is
// kept.
class ElementKeeper : public xercesc::DocumentHandler {
  // The text as UTF-8 after out: ASCII as it is, the rest (from the first
  // other unit on) as the conversions of every layer take it.
  static void AppendUtf8(std::string& out, const XMLCh* text) {
    const XMLCh* at = text;
    while (*at && *at < 0x80) ++at;
    const std::size_t ascii = static_cast<std::size_t>(at - text), from = out.size();
    out.resize(from + ascii);
    char* to = out.data() + from;
    for (std::size_t i = 0; i < ascii; ++i) to[i] = static_cast<char>(text[i]);
    if (*at) out += qx::XmlToUtf8(at);
  }

 public:
  ElementKeeper(TolLibParsedFile* file, const std::string* path, TolLibHeldMemory* held)
      : m_file(file), m_path(path), m_held(held) {}

  const std::string& Refusal() const { return m_refusal; }

  void setDocumentLocator(const xercesc::Locator* const locator) override { m_locator = locator; }
  void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override {
    const std::uint64_t line = m_locator ? m_locator->getLineNumber() : 0;
    const XMLSize_t count = attributes.getLength();
    // Room for them all when they are ASCII, as a library's are mostly.
    std::size_t units = 0;
    for (XMLSize_t i = 0; i < count; ++i) {
      const std::size_t length = xercesc::XMLString::stringLen(attributes.getValue(i));
      units += xercesc::XMLString::stringLen(attributes.getName(i)) + length + 2;
      if (length <= kTolLibMaxText) continue;
      m_refusal = *m_path + ":" + std::to_string(line) + ": the value of " + qx::XmlToUtf8(attributes.getName(i)) +
                  " in " + qx::XmlToUtf8(name) + " holds " + std::to_string(length) + " characters, more than the " +
                  std::to_string(kTolLibMaxText) + " a text of a tolerance library may hold";
      throw PastABound{};
    }
    std::string tag = qx::XmlToUtf8(name), kept;
    kept.reserve(units);
    std::size_t texts = 0;
    for (XMLSize_t i = 0; i < count; ++i) {
      const std::size_t from = kept.size();
      AppendUtf8(kept, attributes.getName(i));
      const bool text = TolLibHeldMemory::IsText(std::string_view(kept).substr(from));
      kept += '\0';
      AppendUtf8(kept, attributes.getValue(i));
      kept += '\0';
      if (text) texts += kept.size() - from;
    }
    if (!m_held->Add(tag, texts, kept.size() - texts)) {
      m_refusal = *m_path + ":" + std::to_string(line) + ": the library to this element " + m_held->Excess();
      throw PastABound{};
    }
    m_file->Open(std::move(tag), line).attributes = std::move(kept);
  }
  void endElement(const XMLCh* const /*name*/) override { m_file->Close(); }
  void characters(const XMLCh* const, const XMLSize_t) override {}
  void ignorableWhitespace(const XMLCh* const, const XMLSize_t) override {}
  void processingInstruction(const XMLCh* const, const XMLCh* const) override {}
  void startDocument() override {}
  void endDocument() override {}
  void resetDocument() override {}

 private:
  TolLibParsedFile* m_file;
  const std::string* m_path;
  TolLibHeldMemory* m_held;
  const xercesc::Locator* m_locator = nullptr;
  std::string m_refusal;
};

}  // namespace

HRESULT CTolLibFile::Parse(const char* path) {
  m_parsed.reset();
  m_held = TolLibHeldMemory();
  m_errors.Clear();
  m_unopened = false;
  if (!m_xmlStarted || !path) return E_FAIL;
  const std::string file(path);
  m_path = file;
  if (std::string irregular; qx::files::IsNotRegularFile(file, &irregular)) {
    m_errors.AddMessage(irregular.c_str(), 0);
    return E_FAIL;
  }
  if (const std::string why = qx::UnreadableFileReason(file); !why.empty()) {
    m_errors.AddMessage(why.c_str(), 0);
    m_unopened = true;
    return E_FAIL;
  }
  // The parse keeps nothing of the text but the element it is on: its
  // memory holds the parser's buffers for the longest token a file may
  // give and the DTD, whatever the file's size.
  qx::files::XmlParseMemory memory(kParseMemoryBytes);
  LibraryEntityResolver resolver(TolLibFolderOf(file), &m_errors, &memory);
  auto parsed = std::make_unique<TolLibParsedFile>();
  {
    // The bound counts the entities of the DTD beside the file too; what
    // the look-ahead finds wrong with the DTD the parse reports.
    CXmlErrorHandler unheard;
    LibraryEntityResolver lookAhead(TolLibFolderOf(file), &unheard, &memory);
    const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(path, &lookAhead);
    if (!bound.refusal.empty()) {
      m_errors.AddMessage(bound.refusal.c_str(), 0);
      return bound.outOfMemory ? E_OUTOFMEMORY : E_FAIL;
    }
    std::string exceeded;
    ElementKeeper keeper(parsed.get(), &file, &m_held);
    qx::files::XmlRootStop stopped = qx::files::XmlRootStop::kNone;
    const qx::files::XmlParseEnd end = qx::files::ParseWithin(&memory, [&] {
      xercesc::SecurityManager security;
      security.setEntityExpansionLimit(bound.expansions);
      qx::files::XmlMemoryParser<qx::XmlDefaultLimited<xercesc::SAXParser>> parser(&memory);
      // The DTD-only scanner: the general one leaks a declaration for every
      // external DTD it reads.
      parser.useScanner(xercesc::XMLUni::fgDGXMLScanner);
      parser.setValidationScheme(xercesc::SAXParser::Val_Auto);
      parser.setDoNamespaces(false);
      parser.setDisableDefaultEntityResolution(true);
      parser.setXMLEntityResolver(&resolver);
      parser.setSecurityManager(&security);
      parser.setDocumentHandler(&keeper);
      parser.setErrorHandler(&m_errors);
      try {
        // A local file only, by its exact name: the path is never taken for a URL.
        qx::files::XmlReadBound bound;
        qx::files::XmlFileSource source{file, &memory, &bound};
        stopped = qx::files::ParseFromTheRoot(parser, source, bound, kRootBounds);
      } catch (const qx::XmlElementsExceeded&) {
        exceeded = parser.Defaults().Refusal(file);
      } catch (const PastABound&) {
        exceeded = keeper.Refusal();
      }
    });
    if (!exceeded.empty()) {
      m_errors.AddMessage(exceeded.c_str(), 0);
      return E_FAIL;
    }
    if (stopped != qx::files::XmlRootStop::kNone) {
      m_errors.AddMessage(Format("%s: %s", file, qx::files::XmlRootRefusal(stopped, kRootBounds)).c_str(), 0);
      return E_FAIL;
    }
    if (end.kind == qx::files::XmlParseEnd::Kind::kPastLimit) {
      m_errors.AddMessage(memory.Refusal(file).c_str(), 0);
      return E_FAIL;
    }
    if (!end.parsed()) {
      m_errors.AddMessage(Format("Exception parsing '%s': %s", file, end.why).c_str(), 0);
      return end.kind == qx::files::XmlParseEnd::Kind::kOutOfMemory ? E_OUTOFMEMORY : E_FAIL;
    }
    if (m_errors.HasErrors()) return E_FAIL;
  }
  if (!parsed->Root()) {
    m_errors.AddMessage(Format("%s: %s", file, "no kyttollib element").c_str(), 0);
    return E_FAIL;
  }
  if (const std::string repeat = TolLibRepeatedDatum(*parsed, file); !repeat.empty()) {
    m_errors.AddMessage(repeat.c_str(), 0);
    return E_FAIL;
  }
  m_parsed = std::move(parsed);
  return S_OK;
}

bool CTolLibFile::Build(HTREEITEM parent, bool renumber) {
  m_abandoned = 0;
  m_faults.clear();
  m_faultCount = 0;
  m_pending.clear();
  m_groupsBuilt.clear();
  if (!m_parsed || !m_pDialog) return false;
  SetCountersFrom(m_parsed->Root());
  for (const TolLibElement* group : m_parsed->Groups()) ReadGroup(group, parent, renumber);
  return true;
}

bool CTolLibFile::TakeCounters() {
  if (!m_parsed || !m_pDialog) return false;
  SetCountersFrom(m_parsed->Root());
  return true;
}

void CTolLibFile::SetCountersFrom(const TolLibElement* root) {
  static constexpr struct {
    const char* name;
    int kind;
  } kCounts[] = {{"groupcount", 91}, {"holecount", 51}, {"pincount", 50}, {"planecount", 54},
                 {"slotcount", 53},  {"tabcount", 52},  {"pointcount", 55}};
  // A counter never goes below what it has handed out, nor below the file's.
  for (const auto& c : kCounts) RaiseCounter(c.kind, TolLibReadCount(Text(root, c.name)).value_or(0));
}

void CTolLibFile::RaiseCounter(int kind, std::uint32_t id) {
  std::uint32_t current = 0;
  if (m_pDialog->GetClassCounter(kind, &current) && id > current) m_pDialog->SetClassCounter(kind, id);
}

void CTolLibFile::Fault(const TolLibElement* element, const std::string& what) {
  m_pending.push_back(m_path + ":" + std::to_string(element->line) + ": " + what);
}

void CTolLibFile::KeepFault(std::string fault) {
  if (m_faults.size() < kKeptFaults) m_faults.push_back(std::move(fault));
  ++m_faultCount;
}

void CTolLibFile::KeepPending(const std::string& consequence) {
  for (const std::string& fault : m_pending) KeepFault(fault + consequence);
  m_pending.clear();
}

bool CTolLibFile::HasAll(const TolLibElement* element, std::initializer_list<const char*> names) {
  bool all = true;
  for (const char* n : names)
    if (!element->Attribute(n)) {
      Fault(element, element->tag + " has no " + n);
      all = false;
    }
  return all;
}

bool CTolLibFile::HasReals(const TolLibElement* element, std::initializer_list<const char*> names) {
  bool all = true;
  for (const char* n : names) {
    const std::optional<std::string_view> text = element->Attribute(n);
    if (!text) {
      Fault(element, element->tag + " has no " + n);
      all = false;
    } else if (const qx::NumberField read = qx::ReadNumberField(*text, static_cast<double*>(nullptr));
               read != qx::NumberField::kNumber) {
      Fault(element, std::string(n) + " " + Quoted(*text) + " of " + element->tag + " " + qx::NumberFieldFault(read));
      all = false;
    }
  }
  return all;
}

bool CTolLibFile::ReadGroup(const TolLibElement* node, HTREEITEM parent, bool renumber) {
  const std::optional<std::string> name = Attribute(node, "name");
  if (!name) {
    const int nested = CountNestedClasses(node);
    HasAll(node, {"name"});
    KeepPending(": the group is not read" + NotReadWithIt(nested));
    return m_abandoned += 1 + nested, false;
  }
  CComPtr<IAPElement> group;
  HTREEITEM item = m_pDialog->CreateGroup(name->c_str(), parent, &group, 0);
  if (!group) return m_abandoned += 1 + CountNestedClasses(node), false;
  m_groupsBuilt.emplace_back(group, *name);
  SetTexts(group, node);
  if (!item) {
    m_abandoned += CountNestedClasses(node);
    return true;
  }
  ForEachChild(node, "featclass", [&](const TolLibElement* c) { ReadFeatureClass(c, item, renumber, 1); });
  return true;
}

bool CTolLibFile::ReadFeatureClass(const TolLibElement* node, HTREEITEM parent, bool renumber, int depth) {
  // A class not read takes the classes nested in it along.
  const auto abandon = [&] {
    m_abandoned += 1 + CountNestedClasses(node);
    return false;
  };
  // A class with a value the file does not give whole is not built: no
  // default stands in for it, in the class or in the features linked to
  // the class.
  const auto refuse = [&] {
    const std::optional<std::string> named = Attribute(node, "name");
    KeepPending(": the class " + (named ? Quoted(*named) + " " : std::string()) + "is not read" +
                NotReadWithIt(CountNestedClasses(node)));
    return abandon();
  };
  if (depth > kMaxNesting) return abandon();
  if (!HasAll(node, {"name", "type", "default"})) return refuse();
  const std::string name = Text(node, "name");
  const int kind = TolLibKindItemType(Text(node, "type"));
  if (!kind) {
    Fault(node, "type " + Quoted(Text(node, "type")) + " of featclass is no kind of class a library holds");
    return refuse();
  }
  QXTreeItemData* data = m_pDialog->ItemData(parent);
  if (!data || !data->element) return abandon();

  std::unique_ptr<CFeatData> object = MakeFeature(kind, m_pDialog->ProcessView(), data->element, m_pDialog);
  if (!object) return abandon();
  ForEachChild(node, TolLibGeometryElement(kind), [&](const TolLibElement* g) { ReadGeometry(object.get(), kind, g); });
  for (CTolerance* t : {static_cast<CTolerance*>(object->m_pSizeTol), static_cast<CTolerance*>(object->m_pLocTol),
                        static_cast<CTolerance*>(object->m_pOrtTol), static_cast<CTolerance*>(object->m_pFormTol)})
    if (t) t->m_present = 0;
  ForEachChild(node, "tol", [&](const TolLibElement* tol) {
    if (HasAll(tol, {"category"})) ReadTolerance(object.get(), tol, Text(tol, "category"));
  });
  object->SetName(CString(name));
  if (const TolLibElement* distinfo = node->FirstChild("distinfo")) ReadDistributions(object.get(), distinfo);
  if (!m_pending.empty()) return refuse();

  const HRESULT stored = object->StoreToModel();
  CComPtr<IAPElement> element = object->m_pElement;
  object.reset();
  // A class stored in part, or left without its id, is no class of the
  // file: it goes again.
  const auto drop = [&] {
    if (CComQIPtr<IAPNode> partial{element.p}) m_pDialog->LibraryDocument()->DeleteNodeFromProcess(partial);
    return abandon();
  };
  if (FAILED(stored) && element) return drop();
  if (!element) return abandon();
  CComQIPtr<IAPFeature> feature(element.p);
  IAPDocument2* library2 = m_pDialog->LibraryDocument2();
  if (!feature || !library2) return abandon();
  HTREEITEM item = m_pDialog->FindItem(kind, element);
  if (TolLibWordEquals(Text(node, "default"), "true")) {
    if (item) m_pDialog->SetDefaultClass(item);
    library2->SetDefaultFeature(feature);
  }
  SetTexts(element, node);
  CComQIPtr<IAPFeature3> feature3(element.p);
  if (!feature3) return abandon();
  // A class keeps its file id unless it has none usable (0, or past what
  // a link holds); then, as on import, it draws a new one.
  std::optional<std::uint32_t> id;
  if (!renumber) {
    id = TolLibReadCount(Text(node, "featid"));
    if (id && (*id == 0 || *id > CTolLibDialog::kLargestClassId)) id.reset();
  }
  if (!id) {
    std::uint32_t drawn = 0;
    if (!m_pDialog->NextClassId(kind, &drawn)) return drop();
    id = drawn;
  } else {
    RaiseCounter(kind, *id);
  }
  if (FAILED(feature3->SetLibraryLink(0, static_cast<int>(*id)))) return abandon();

  if (!item) {
    m_abandoned += CountNestedClasses(node);
    return true;
  }
  ForEachChild(node, "featclass", [&](const TolLibElement* c) { ReadFeatureClass(c, item, renumber, depth + 1); });
  return true;
}

bool CTolLibFile::ReadGeometry(CFeatData* object, int itemType, const TolLibElement* g) {
  const auto r = [&](const char* n) { return Real(g, n); };
  switch (itemType) {
    case 50:
    case 51:
      if (!HasReals(g, {"x", "y", "z", "i", "j", "k", "radius", "height"})) return false;
      static_cast<CFeatAxisData*>(object)->SetGeometry(r("x"), r("y"), r("z"), r("i"), r("j"), r("k"),
                                                       2 * r("radius"), r("height"));
      return true;
    case 52:
      if (!HasReals(g, {"x", "y", "z", "ilen", "jlen", "klen", "iup", "jup", "kup", "length", "width", "depth"}))
        return false;
      static_cast<CFeatElongatedData*>(object)->SetGeometry(r("x"), r("y"), r("z"), r("iup"), r("jup"), r("kup"),
                                                            r("ilen"), r("jlen"), r("klen"), r("length"),
                                                            r("width"), r("depth"));
      return true;
    case 53:
      if (!HasReals(g, {"x", "y", "z", "ilen", "jlen", "klen", "iup", "jup", "kup", "length", "cornerrad", "depth"}))
        return false;
      static_cast<CFeatElongatedData*>(object)->SetGeometry(
          r("x"), r("y"), r("z"), r("iup"), r("jup"), r("kup"), r("ilen"), r("jlen"), r("klen"),
          r("length") + 2 * r("cornerrad"), 2 * r("cornerrad"), r("depth"));
      return true;
    case 54:
      if (!HasReals(g, {"x", "y", "z", "i", "j", "k", "length", "width"})) return false;
      static_cast<CFeatPlaneData*>(object)->SetGeometry(r("x"), r("y"), r("z"), r("i"), r("j"), r("k"),
                                                        r("length"), r("width"));
      return true;
    case 55: {
      if (!HasReals(g, {"x", "y", "z", "i", "j", "k"})) return false;
      auto* point = static_cast<CFeatPointData*>(object);
      point->SetAnchor(r("x"), r("y"), r("z"));
      point->SetDirection(r("i"), r("j"), r("k"));
      return true;
    }
    default:
      return false;
  }
}

bool CTolLibFile::ReadTolerance(CFeatData* object, const TolLibElement* tol, const std::string& categoryWord) {
  const int category = TolLibCode(TolLibVocabulary::kCategory, categoryWord);
  CTolerance* target = category == 4   ? static_cast<CTolerance*>(object->m_pSizeTol)
                       : category == 1 ? object->m_pLocTol
                       : category == 2 ? object->m_pOrtTol
                       : category == 3 ? object->m_pFormTol
                                       : nullptr;
  // A tolerance of none of the four categories is written with the word
  // for none and nothing in it, and a class copies nothing of it: that
  // reads as nothing. Any other word names a tolerance the class would
  // lose.
  if (!target) {
    if (!TolLibWordEquals(categoryWord, TolLibWord(TolLibVocabulary::kCategory, 0)) || tol->firstChild)
      Fault(tol, "category " + Quoted(categoryWord) + " of tol is no category a library holds");
    return false;
  }
  target->m_present = 1;
  target->m_category = category;
  // Without its values the tolerance would reach the class, and the
  // features linked to it, with the values a new feature starts with.
  const auto lacking = [&](const char* element) {
    Fault(tol, "tol of category " + Quoted(categoryWord) + " has no " + element);
    return false;
  };
  if (category == 4) {
    const TolLibElement* size = tol->FirstChild("sizetol");
    if (!size) return lacking("sizetol");
    const bool typed = HasAll(size, {"type"});
    if (!HasReals(size, {"min", "max"}) || !typed) return false;
    auto* sizeTol = static_cast<CSizeTolerance*>(target);
    sizeTol->SetLimits(Real(size, "min"), Real(size, "max"));
    sizeTol->m_sizeType = TolLibCode(TolLibVocabulary::kSizeForm, Text(size, "type"));
    return true;
  }
  auto* gdt = static_cast<CGdtTolerance*>(target);
  const TolLibElement* g = tol->FirstChild("gdttol");
  if (!g) return lacking("gdttol");
  const bool worded = HasAll(g, {"shape", "modifier", "type"});
  if (!HasReals(g, {"size"}) || !worded) return false;
  // The frame is the file's alone: nothing of the template the new object
  // started from stays in it.
  for (int place = 0; place < QX_DATUM_PLACES; ++place) {
    gdt->m_datumLabels[place] = CString();
    gdt->m_datumModifiers[place] = 4;
    gdt->m_lowerDatumLabels[place] = CString();
    gdt->m_lowerDatumModifiers[place] = 4;
  }
  gdt->m_compositeFrame = 0;
  gdt->m_lowerZoneSize = 0.0;
  gdt->SetCharacteristic(TolLibCode(TolLibVocabulary::kCharacteristic, Text(g, "type")));
  gdt->m_zoneSize = Real(g, "size");
  gdt->m_zoneShape = TolLibCode(TolLibVocabulary::kZoneShape, Text(g, "shape"));
  gdt->m_materialModifier = TolLibCode(TolLibVocabulary::kModifier, Text(g, "modifier"));
  if (const TolLibElement* drf = g->FirstChild("drf")) ReadDrf(gdt, drf, false);
  const TolLibElement* composite = g->FirstChild("composite");
  if (!composite) return true;
  const bool kind = HasAll(composite, {"type"});
  if (!HasReals(composite, {"size"}) || !kind) return false;
  gdt->m_compositeFrame = 1;
  gdt->SetCompositeType(TolLibCode(TolLibVocabulary::kFrameKind, Text(composite, "type")));
  gdt->m_lowerZoneSize = Real(composite, "size");
  if (const TolLibElement* drf = composite->FirstChild("drf")) ReadDrf(gdt, drf, true);
  return true;
}

bool CTolLibFile::ReadDrf(CGdtTolerance* tolerance, const TolLibElement* drf, bool lowerSegment) {
  CString* labels = lowerSegment ? tolerance->m_lowerDatumLabels : tolerance->m_datumLabels;
  int* modifiers = lowerSegment ? tolerance->m_lowerDatumModifiers : tolerance->m_datumModifiers;
  int filled[3] = {0, 0, 0};
  ForEachChild(drf, "datum", [&](const TolLibElement* datum) {
    if (!HasAll(datum, {"label", "type", "modifier"})) return;
    const int level = TolLibCode(TolLibVocabulary::kLevel, Text(datum, "type"));
    if (level < 1 || filled[level - 1] >= 2) return;  // another level word, or a third datum of a level
    const int place = 2 * (level - 1) + filled[level - 1]++;
    labels[place] = CString(Text(datum, "label"));
    modifiers[place] = TolLibCode(TolLibVocabulary::kModifier, Text(datum, "modifier"));
  });
  return true;
}

bool CTolLibFile::ReadDistributions(CFeatData* object, const TolLibElement* distinfo) {
  static constexpr const char* kNames[3][3] = {{"sizetype", "sizeskew", "sizekurt"},
                                               {"ortloctype", "ortlocskew", "ortlockurt"},
                                               {"formtype", "formskew", "formkurt"}};
  int* types[3] = {&object->m_sizeDistrib, &object->m_locOrtDistrib, &object->m_formDistrib};
  double* skews[3] = {&object->m_sizeSkewness, &object->m_locOrtSkewness, &object->m_formSkewness};
  double* kurts[3] = {&object->m_sizeKurtosis, &object->m_locOrtKurtosis, &object->m_formKurtosis};
  for (int i = 0; i < 3; ++i) {
    if (!HasAll(distinfo, {kNames[i][0], kNames[i][1], kNames[i][2]})) continue;
    const int type = TolLibCode(TolLibVocabulary::kDistribution, Text(distinfo, kNames[i][0]));
    if (type == AP_DISTRIB_TYPE_PEARSON && !HasReals(distinfo, {kNames[i][1], kNames[i][2]})) continue;
    *types[i] = type;
    if (type == AP_DISTRIB_TYPE_PEARSON) {
      *skews[i] = Real(distinfo, kNames[i][1]);
      *kurts[i] = Real(distinfo, kNames[i][2]);
    }
  }
  return true;
}

namespace {

// The name of the first element of an XML text's head, past its
// declaration, comments, processing instructions and document type; empty
// when the head holds no element (nothing but those, or nothing at all),
// and none when it holds text before one or ends inside a declaration.
std::optional<std::string> FirstElementName(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  };
  auto skipPast = [&](std::string_view end) {
    const std::size_t found = head.find(end, at);
    at = found == std::string_view::npos ? std::string_view::npos : found + end.size();
    return at != std::string_view::npos;
  };
  for (;;) {
    skipSpace();
    if (at >= head.size()) return std::string();
    const std::string_view rest = head.substr(at);
    if (rest.substr(0, 4) == "<!--") {
      at += 4;
      if (!skipPast("-->")) return std::nullopt;
    } else if (rest.substr(0, 2) == "<?") {
      if (!skipPast("?>")) return std::nullopt;
    } else if (rest.substr(0, 9) == "<!DOCTYPE") {
      // To the '>' that closes it, past an internal subset in brackets and
      // the quoted values and comments in it.
      int depth = 0;
      for (at += 9; at < head.size() && !(head[at] == '>' && depth == 0);) {
        const char c = head[at];
        if (c == '"' || c == '\'') {
          const std::size_t close = head.find(c, at + 1);
          if (close == std::string_view::npos) return std::nullopt;
          at = close + 1;
        } else if (head.substr(at, 4) == "<!--") {
          at += 4;
          if (!skipPast("-->")) return std::nullopt;
        } else {
          depth += c == '[' ? 1 : c == ']' ? -1 : 0;
          ++at;
        }
      }
      if (at >= head.size()) return std::nullopt;
      ++at;
    } else if (rest[0] == '<') {
      std::size_t end = 1;
      while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\r' && rest[end] != '\n' &&
             rest[end] != '>' && rest[end] != '/')
        ++end;
      return std::string(rest.substr(1, end - 1));
    } else {
      return std::nullopt;
    }
  }
}

}  // namespace

bool CTolLibFile::HoldsOtherForm(const std::string& path) {
  // The head a library file's first element is found in, however long its
  // comments or document type.
  constexpr std::size_t kHead = 64 * 1024;
  const qx::files::FileDescriptor fd(qx::files::OpenRegularFile(path));
  if (!fd) return false;
  std::string head(kHead, '\0');
  head.resize(qx::files::ReadUpTo(fd.get(), head.data(), head.size()));
  const std::optional<std::string> first = FirstElementName(head);
  if (!first) return true;
  // An empty file, or one of only a prolog, holds nothing a library would lose.
  return !first->empty() && *first != "kyttollib";
}
