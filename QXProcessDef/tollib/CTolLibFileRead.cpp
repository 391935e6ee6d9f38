// The reading half of CTolLibFile: a library file into the library
// document, one group and one class after the other.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/util/XMLUni.hpp>


#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "com/creation.h"
#include "common/UnreadableFile.h"
#include "common/XmlDefaultLimit.h"
#include "common/XmlEntityLimit.h"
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
#include "tollib/TolLibPaths.h"
#include "tollib/TolLibText.h"
#include "tollib/TolLibWords.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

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

bool IsElement(const DOMNode* node, const char* tag) {
  return node->getNodeType() == DOMNode::ELEMENT_NODE && qx::XmlNameEquals(node->getNodeName(), tag);
}

// The element children of parent with that tag, in document order.
template <class Fn>
void ForEachChild(DOMElement* parent, const char* tag, Fn fn) {
  for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
    if (IsElement(n, tag)) fn(static_cast<DOMElement*>(n));
}

DOMElement* FirstChild(DOMElement* parent, const char* tag) {
  for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
    if (IsElement(n, tag)) return static_cast<DOMElement*>(n);
  return nullptr;
}

// The classes nested in parent at any depth: what is lost with it when it
// is not read. Walked without recursion, as deep as the file nests them.
int CountNestedClasses(DOMElement* parent) {
  int n = 0;
  std::vector<DOMNode*> open{parent->getFirstChild()};
  while (!open.empty()) {
    DOMNode* node = open.back();
    if (!node) {
      open.pop_back();
      continue;
    }
    open.back() = node->getNextSibling();
    if (IsElement(node, "featclass")) {
      ++n;
      open.push_back(node->getFirstChild());
    }
  }
  return n;
}

std::optional<std::string> Attribute(DOMElement* element, const char* name) {
  const xercesc::DOMAttr* attr = element->getAttributeNode(qx::XmlText(name));
  if (!attr) return std::nullopt;
  return qx::XmlToUtf8(attr->getValue());
}

bool HasAll(DOMElement* element, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (!element->getAttributeNode(qx::XmlText(n))) return false;
  return true;
}

std::string Text(DOMElement* element, const char* name) { return Attribute(element, name).value_or(std::string()); }
double Real(DOMElement* element, const char* name) { return TolLibReadReal(Text(element, name)); }

std::string Format(const char* format, const std::string& a, const std::string& b) {
  const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
  return out;
}

// The element's description and note from desc and notes, where present.
// A text the element holds already is not set again: each set tells the
// window, which then has to look at the names of the siblings anew.
void SetTexts(IAPElement* element, DOMElement* node) {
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
  // The document belongs to the XML library: it goes before the library stops.
  m_document.reset();
  if (m_xmlStarted) xercesc::XMLPlatformUtils::Terminate();
}

std::size_t CTolLibFile::ParseMemoryLimit(std::uintmax_t fileBytes) {
  constexpr std::uintmax_t kBytesPerFileByte = 64;
  constexpr std::uintmax_t kFloor = std::uintmax_t{64} << 20;  // the DTD beside it, the parser's own
  constexpr std::uintmax_t kMost = std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(
      fileBytes > (kMost - kFloor) / kBytesPerFileByte ? kMost : fileBytes * kBytesPerFileByte + kFloor);
}

bool CTolLibFile::ReadFile(const char* path, HTREEITEM parent, bool renumber) {
  if (FAILED(Parse(path))) return false;
  const CTolLibDialog::IdDraws draws(*m_pDialog);
  Build(parent, renumber);
  return true;
}

HRESULT CTolLibFile::Parse(const char* path) {
  m_document.reset();
  m_errors.Clear();
  m_unopened = false;
  if (!m_xmlStarted || !path) return E_FAIL;
  const std::string file(path);
  if (std::string irregular; qx::files::IsNotRegularFile(file, &irregular)) {
    m_errors.AddMessage(irregular.c_str(), 0);
    return E_FAIL;
  }
  if (const std::string why = qx::UnreadableFileReason(file); !why.empty()) {
    m_errors.AddMessage(why.c_str(), 0);
    m_unopened = true;
    return E_FAIL;
  }
  if (const std::string large = qx::OversizedFileReason(file, kMaxFileBytes, "a tolerance library");
      !large.empty()) {
    m_errors.AddMessage(large.c_str(), 0);
    return E_FAIL;
  }
  LibraryEntityResolver resolver(TolLibFolderOf(file), &m_errors, &m_memory);
  qx::XmlDocumentPtr document;
  qx::XmlElementLines lines;
  {
    // The bound counts the entities of the DTD beside the file too; what
    // the look-ahead finds wrong with the DTD the parse reports.
    CXmlErrorHandler unheard;
    LibraryEntityResolver lookAhead(TolLibFolderOf(file), &unheard, &m_memory);
    const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(path, &lookAhead);
    if (!bound.refusal.empty()) {
      m_errors.AddMessage(bound.refusal.c_str(), 0);
      return bound.outOfMemory ? E_OUTOFMEMORY : E_FAIL;
    }
    std::error_code sizeUnknown;
    const std::uintmax_t bytes = std::filesystem::file_size(file, sizeUnknown);
    m_memory.SetLimit(ParseMemoryLimit(sizeUnknown ? 0 : bytes));
    std::string exceeded;
    qx::files::XmlRootStop stopped = qx::files::XmlRootStop::kNone;
    const qx::files::XmlParseEnd end = qx::files::ParseWithin(&m_memory, [&] {
      xercesc::SecurityManager security;
      security.setEntityExpansionLimit(bound.expansions);
      qx::files::XmlMemoryParser<qx::XmlDefaultLimited<TolLibLinedParser>> parser(&m_memory);
      // The DTD-only scanner: the general one leaks a declaration for every
      // external DTD it reads.
      parser.useScanner(xercesc::XMLUni::fgDGXMLScanner);
      parser.setValidationScheme(xercesc::XercesDOMParser::Val_Auto);
      parser.setDoNamespaces(false);
      parser.setDisableDefaultEntityResolution(true);
      parser.setXMLEntityResolver(&resolver);
      parser.setCreateEntityReferenceNodes(false);
      parser.setSecurityManager(&security);
      parser.setErrorHandler(&m_errors);
      try {
        // A local file only, by its exact name: the path is never taken for a URL.
        qx::files::XmlReadBound bound;
        qx::files::XmlFileSource source{file, &m_memory, &bound};
        stopped = qx::files::ParseFromTheRoot(parser, source, bound, kRootBounds);
      } catch (const qx::XmlElementsExceeded&) {
        exceeded = parser.Defaults().Refusal(file);
        return;
      }
      if (stopped != qx::files::XmlRootStop::kNone || m_errors.HasErrors()) return;
      document = qx::AdoptDocument(parser.adoptDocument());
      lines = std::move(parser.lines);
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
      m_errors.AddMessage(m_memory.Refusal(file).c_str(), 0);
      return E_FAIL;
    }
    if (!end.parsed()) {
      m_errors.AddMessage(Format("Exception parsing '%s': %s", file, end.why).c_str(), 0);
      return end.kind == qx::files::XmlParseEnd::Kind::kOutOfMemory ? E_OUTOFMEMORY : E_FAIL;
    }
    if (m_errors.HasErrors()) return E_FAIL;
  }
  if (!document) return E_FAIL;
  xercesc::DOMNodeList* roots = document->getElementsByTagName(qx::XmlText("kyttollib"));
  if (!roots || roots->getLength() == 0) {
    m_errors.AddMessage(Format("%s: %s", file, "no kyttollib element").c_str(), 0);
    return E_FAIL;
  }
  if (const std::string repeat = TolLibRepeatedDatum(document.get(), lines, file); !repeat.empty()) {
    m_errors.AddMessage(repeat.c_str(), 0);
    return E_FAIL;
  }
  m_document = std::move(document);
  return S_OK;
}

bool CTolLibFile::Build(HTREEITEM parent, bool renumber) {
  m_abandoned = 0;
  m_groupsBuilt.clear();
  if (!m_document || !m_pDialog) return false;
  xercesc::DOMNodeList* roots = m_document->getElementsByTagName(qx::XmlText("kyttollib"));
  SetCountersFrom(static_cast<DOMElement*>(roots->item(0)));
  xercesc::DOMNodeList* groups = m_document->getElementsByTagName(qx::XmlText("featgroup"));
  const XMLSize_t count = groups ? groups->getLength() : 0;
  for (XMLSize_t i = 0; i < count; ++i) ReadGroup(static_cast<DOMElement*>(groups->item(i)), parent, renumber);
  return true;
}

bool CTolLibFile::TakeCounters() {
  if (!m_document || !m_pDialog) return false;
  xercesc::DOMNodeList* roots = m_document->getElementsByTagName(qx::XmlText("kyttollib"));
  SetCountersFrom(static_cast<DOMElement*>(roots->item(0)));
  return true;
}

void CTolLibFile::SetCountersFrom(DOMElement* root) {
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

bool CTolLibFile::ReadGroup(DOMElement* node, HTREEITEM parent, bool renumber) {
  const std::optional<std::string> name = Attribute(node, "name");
  if (!name) return m_abandoned += 1 + CountNestedClasses(node), false;
  CComPtr<IAPElement> group;
  HTREEITEM item = m_pDialog->CreateGroup(name->c_str(), parent, &group, 0);
  if (!group) return m_abandoned += 1 + CountNestedClasses(node), false;
  m_groupsBuilt.emplace_back(group, *name);
  SetTexts(group, node);
  if (!item) {
    m_abandoned += CountNestedClasses(node);
    return true;
  }
  ForEachChild(node, "featclass", [&](DOMElement* c) { ReadFeatureClass(c, item, renumber, 1); });
  return true;
}

bool CTolLibFile::ReadFeatureClass(DOMElement* node, HTREEITEM parent, bool renumber, int depth) {
  // A class not read takes the classes nested in it along.
  const auto abandon = [&] {
    m_abandoned += 1 + CountNestedClasses(node);
    return false;
  };
  if (depth > kMaxNesting || !HasAll(node, {"name", "type", "default"})) return abandon();
  const std::string name = Text(node, "name");
  const int kind = TolLibKindItemType(Text(node, "type"));
  QXTreeItemData* data = kind ? m_pDialog->ItemData(parent) : nullptr;
  if (!data || !data->element) return abandon();

  std::unique_ptr<CFeatData> object = MakeFeature(kind, m_pDialog->ProcessView(), data->element, m_pDialog);
  if (!object) return abandon();
  ForEachChild(node, TolLibGeometryElement(kind), [&](DOMElement* g) {
    if (!ReadGeometry(object.get(), kind, g)) ++m_abandoned;
  });
  for (CTolerance* t : {static_cast<CTolerance*>(object->m_pSizeTol), static_cast<CTolerance*>(object->m_pLocTol),
                        static_cast<CTolerance*>(object->m_pOrtTol), static_cast<CTolerance*>(object->m_pFormTol)})
    if (t) t->m_present = 0;
  ForEachChild(node, "tol", [&](DOMElement* tol) {
    if (const auto category = Attribute(tol, "category")) {
      ReadTolerance(object.get(), tol, *category);
    } else {
      ++m_abandoned;
    }
  });
  object->SetName(CString(name));
  if (DOMElement* distinfo = FirstChild(node, "distinfo")) ReadDistributions(object.get(), distinfo);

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
  ForEachChild(node, "featclass", [&](DOMElement* c) { ReadFeatureClass(c, item, renumber, depth + 1); });
  return true;
}

bool CTolLibFile::ReadGeometry(CFeatData* object, int itemType, DOMElement* g) {
  const auto r = [&](const char* n) { return Real(g, n); };
  switch (itemType) {
    case 50:
    case 51:
      if (!HasAll(g, {"x", "y", "z", "i", "j", "k", "radius", "height"})) return false;
      static_cast<CFeatAxisData*>(object)->SetGeometry(r("x"), r("y"), r("z"), r("i"), r("j"), r("k"),
                                                       2 * r("radius"), r("height"));
      return true;
    case 52:
      if (!HasAll(g, {"x", "y", "z", "ilen", "jlen", "klen", "iup", "jup", "kup", "length", "width", "depth"}))
        return false;
      static_cast<CFeatElongatedData*>(object)->SetGeometry(r("x"), r("y"), r("z"), r("iup"), r("jup"), r("kup"),
                                                            r("ilen"), r("jlen"), r("klen"), r("length"),
                                                            r("width"), r("depth"));
      return true;
    case 53:
      if (!HasAll(g, {"x", "y", "z", "ilen", "jlen", "klen", "iup", "jup", "kup", "length", "cornerrad", "depth"}))
        return false;
      static_cast<CFeatElongatedData*>(object)->SetGeometry(
          r("x"), r("y"), r("z"), r("iup"), r("jup"), r("kup"), r("ilen"), r("jlen"), r("klen"),
          r("length") + 2 * r("cornerrad"), 2 * r("cornerrad"), r("depth"));
      return true;
    case 54:
      if (!HasAll(g, {"x", "y", "z", "i", "j", "k", "length", "width"})) return false;
      static_cast<CFeatPlaneData*>(object)->SetGeometry(r("x"), r("y"), r("z"), r("i"), r("j"), r("k"),
                                                        r("length"), r("width"));
      return true;
    case 55: {
      if (!HasAll(g, {"x", "y", "z", "i", "j", "k"})) return false;
      auto* point = static_cast<CFeatPointData*>(object);
      point->SetAnchor(r("x"), r("y"), r("z"));
      point->SetDirection(r("i"), r("j"), r("k"));
      return true;
    }
    default:
      return false;
  }
}

bool CTolLibFile::ReadTolerance(CFeatData* object, DOMElement* tol, const std::string& categoryWord) {
  const int category = TolLibCode(TolLibVocabulary::kCategory, categoryWord);
  CTolerance* target = category == 4   ? static_cast<CTolerance*>(object->m_pSizeTol)
                       : category == 1 ? object->m_pLocTol
                       : category == 2 ? object->m_pOrtTol
                       : category == 3 ? object->m_pFormTol
                                       : nullptr;
  if (!target) return false;
  target->m_present = 1;
  target->m_category = category;
  if (category == 4) {
    DOMElement* size = FirstChild(tol, "sizetol");
    if (!size) return false;
    if (!HasAll(size, {"min", "max", "type"})) return ++m_abandoned, false;
    auto* sizeTol = static_cast<CSizeTolerance*>(target);
    sizeTol->SetLimits(Real(size, "min"), Real(size, "max"));
    sizeTol->m_sizeType = TolLibCode(TolLibVocabulary::kSizeForm, Text(size, "type"));
    return true;
  }
  auto* gdt = static_cast<CGdtTolerance*>(target);
  DOMElement* g = FirstChild(tol, "gdttol");
  if (!g) return false;
  if (!HasAll(g, {"size", "shape", "modifier", "type"})) return ++m_abandoned, false;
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
  if (DOMElement* drf = FirstChild(g, "drf")) ReadDrf(gdt, drf, false);
  DOMElement* composite = FirstChild(g, "composite");
  if (!composite) return true;
  if (!HasAll(composite, {"type", "size"})) return ++m_abandoned, false;
  gdt->m_compositeFrame = 1;
  gdt->SetCompositeType(TolLibCode(TolLibVocabulary::kFrameKind, Text(composite, "type")));
  gdt->m_lowerZoneSize = Real(composite, "size");
  if (DOMElement* drf = FirstChild(composite, "drf")) ReadDrf(gdt, drf, true);
  return true;
}

bool CTolLibFile::ReadDrf(CGdtTolerance* tolerance, DOMElement* drf, bool lowerSegment) {
  CString* labels = lowerSegment ? tolerance->m_lowerDatumLabels : tolerance->m_datumLabels;
  int* modifiers = lowerSegment ? tolerance->m_lowerDatumModifiers : tolerance->m_datumModifiers;
  int filled[3] = {0, 0, 0};
  ForEachChild(drf, "datum", [&](DOMElement* datum) {
    if (!HasAll(datum, {"label", "type", "modifier"})) {
      ++m_abandoned;
      return;
    }
    const int level = TolLibCode(TolLibVocabulary::kLevel, Text(datum, "type"));
    if (level < 1 || filled[level - 1] >= 2) return;  // another level word, or a third datum of a level
    const int place = 2 * (level - 1) + filled[level - 1]++;
    labels[place] = CString(Text(datum, "label"));
    modifiers[place] = TolLibCode(TolLibVocabulary::kModifier, Text(datum, "modifier"));
  });
  return true;
}

bool CTolLibFile::ReadDistributions(CFeatData* object, DOMElement* distinfo) {
  static constexpr const char* kNames[3][3] = {{"sizetype", "sizeskew", "sizekurt"},
                                               {"ortloctype", "ortlocskew", "ortlockurt"},
                                               {"formtype", "formskew", "formkurt"}};
  int* types[3] = {&object->m_sizeDistrib, &object->m_locOrtDistrib, &object->m_formDistrib};
  double* skews[3] = {&object->m_sizeSkewness, &object->m_locOrtSkewness, &object->m_formSkewness};
  double* kurts[3] = {&object->m_sizeKurtosis, &object->m_locOrtKurtosis, &object->m_formKurtosis};
  for (int i = 0; i < 3; ++i) {
    if (!HasAll(distinfo, {kNames[i][0], kNames[i][1], kNames[i][2]})) {
      ++m_abandoned;
      continue;
    }
    *types[i] = TolLibCode(TolLibVocabulary::kDistribution, Text(distinfo, kNames[i][0]));
    if (*types[i] == AP_DISTRIB_TYPE_PEARSON) {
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
