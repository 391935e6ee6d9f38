#include "common/DomHelpers.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMText.hpp>
// The library's own node classes, where the build found the release they
// were written for: writing results takes the fast paths its parser takes,
// which skip the checks that cannot fail for a new node.
#if QX_XERCES_INTERNALS
#include <xercesc/dom/impl/DOMAttrImpl.hpp>
#include <xercesc/dom/impl/DOMAttrMapImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMElementImpl.hpp>
#include <xercesc/dom/impl/DOMNodeVector.hpp>
#include <xercesc/dom/impl/DOMTextImpl.hpp>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "common/DecimalNumber.h"
#include "common/ListText.h"
#include "common/XmlSupport.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace qx {

bool XmlNameEquals(const XMLCh* text, std::string_view name) {
  if (text == nullptr) return name.empty();
  std::size_t i = 0;
  for (; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) return std::u16string_view(text) == ToWide(name);
    if (text[i] != c) return false;  // also stops at the terminator
  }
  return text[i] == 0;
}

}  // namespace qx

namespace {

// A name or value converted for the library, without a heap allocation for
// the short ASCII texts that nearly every call passes.
class Wide {
 public:
  explicit Wide(const char* s) {
    std::string_view v(s ? s : "");
    bool ascii = v.size() < sizeof(small_) / sizeof(small_[0]);
    for (char c : v)
      if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (ascii) {
      for (std::size_t i = 0; i < v.size(); ++i) small_[i] = static_cast<unsigned char>(v[i]);
      small_[v.size()] = 0;
      p_ = small_;
    } else {
      big_ = qx::ToWide(v);
      p_ = big_.c_str();
    }
  }
  operator const XMLCh*() const { return p_; }

 private:
  XMLCh small_[128];
  std::u16string big_;
  const XMLCh* p_;
};

DOMElement* AsElement(DOMNode* node) {
  if (node == nullptr || node->getNodeType() != DOMNode::ELEMENT_NODE) return nullptr;
  return static_cast<DOMElement*>(node);
}

const XMLCh* AttributeText(DOMNode* node, const char* name) {
  DOMElement* e = AsElement(node);
  if (e == nullptr || name == nullptr) return nullptr;
  const xercesc::DOMAttr* a = e->getAttributeNode(Wide(name));
  return a ? a->getValue() : nullptr;
}

}  // namespace

bool ReadListText(DOMNode* element, ListText* list) {
  list->Clear();
  if (element == nullptr) return false;
  for (DOMNode* c = element->getFirstChild(); c != nullptr; c = c->getNextSibling()) {
    if (c->getNodeType() == DOMNode::TEXT_NODE) {
      list->AddText(c->getNodeValue(), true);
    } else {
      list->AddOther();
    }
  }
  return list->HasChild();
}

namespace {

bool EqualsNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    XMLCh c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<XMLCh>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(b[i])) return false;
  }
  return true;
}

// On wherever the node classes are built; DomUseLibraryInternals turns it off.
bool g_useInternals = QX_XERCES_INTERNALS != 0;

#if QX_XERCES_INTERNALS
// Slots an element's attribute list starts with when a result gives it its
// first attribute (the library's own default is 10): a subgroup takes at
// most four results, and the list grows by doubling past that.
constexpr XMLSize_t kFirstAttributeSlots = 4;

// The element's implementation when new nodes may be attached to it the
// fast way: a writable element of a document without ranges.
xercesc::DOMElementImpl* Writable(DOMElement* e) {
  auto* impl = static_cast<xercesc::DOMElementImpl*>(e);
  if (impl->fNode.isReadOnly()) return nullptr;
  auto* doc = static_cast<xercesc::DOMDocumentImpl*>(impl->fParent.fOwnerDocument);
  if (doc == nullptr || doc->getRanges() != nullptr) return nullptr;
  return impl;
}

// Appends a node just created in the parent's document.
void AppendNew(DOMNode* parent, DOMNode* child) {
  if (DOMElement* e = AsElement(parent); e && g_useInternals)
    if (xercesc::DOMElementImpl* impl = Writable(e)) {
      impl->fParent.appendChildFast(child);
      return;
    }
  parent->appendChild(child);
}

// The node vector of an element's attribute list, which the library keeps
// for its own classes; the parser fills it directly too.
struct AttributeListAccess : xercesc::DOMAttrMapImpl {
  static xercesc::DOMNodeVector*& Nodes(xercesc::DOMAttrMapImpl* list) {
    return list->*(&AttributeListAccess::fNodes);
  }
};

// A new attribute of the document holding the value in its one text node.
// The new nodes are linked directly: the library's own linking finds each
// node's parts through cross-casts, which cost more than the nodes.
xercesc::DOMAttrImpl* NewAttribute(xercesc::DOMDocumentImpl* doc, const XMLCh* name, const XMLCh* value) {
  auto* attr = static_cast<xercesc::DOMAttrImpl*>(doc->createAttribute(name));
  auto* text = static_cast<xercesc::DOMTextImpl*>(doc->createTextNode(value));
  text->fNode.fOwnerNode = attr;
  text->fNode.isOwned(true);
  text->fNode.isFirstChild(true);
  text->fChild.previousSibling = text;  // a first child links back to the last
  attr->fParent.fFirstChild = text;
  return attr;
}

HRESULT SetText(DOMNode* node, const XMLCh* name, const XMLCh* value) {
  DOMElement* e = AsElement(node);
  if (e == nullptr || name == nullptr || value == nullptr) return E_FAIL;
  try {
    xercesc::DOMElementImpl* impl = g_useInternals ? Writable(e) : nullptr;
    xercesc::DOMAttrMapImpl* list = impl ? impl->fAttributes : nullptr;
    // The list is kept sorted by name; a negative point encodes where a
    // new name goes.
    const int point = list ? list->findNamePoint(name) : 0;
    if (list == nullptr || point >= 0) {
      e->setAttribute(name, value);
      return S_OK;
    }
    // A new attribute, added as the parser adds one; its name is checked.
    auto* doc = static_cast<xercesc::DOMDocumentImpl*>(impl->fParent.fOwnerDocument);
    xercesc::DOMAttrImpl* attr = NewAttribute(doc, name, value);
    list->reserve(kFirstAttributeSlots);
    attr->fNode.fOwnerNode = impl;
    attr->fNode.isOwned(true);
    AttributeListAccess::Nodes(list)->insertElementAt(attr, static_cast<XMLSize_t>(-1 - point));
    doc->changed();
  } catch (const xercesc::DOMException&) {
    return E_FAIL;
  }
  return S_OK;
}
#else
void AppendNew(DOMNode* parent, DOMNode* child) { parent->appendChild(child); }

HRESULT SetText(DOMNode* node, const XMLCh* name, const XMLCh* value) {
  DOMElement* e = AsElement(node);
  if (e == nullptr || name == nullptr || value == nullptr) return E_FAIL;
  try {
    e->setAttribute(name, value);
  } catch (const xercesc::DOMException&) {
    return E_FAIL;
  }
  return S_OK;
}
#endif

HRESULT SetText(DOMNode* node, const char* name, const char* value) {
  if (name == nullptr) return E_FAIL;
  return SetText(node, Wide(name), Wide(value));
}

// "%.6f" of the value into out (at least 32 characters) by integer
// arithmetic, for magnitudes whose millionths a double holds exactly; false
// (out untouched) where that rounding could differ from the format's, near
// a half millionth or beyond 2^52 millionths, and for infinities and NaN.
bool FormatMicros(double value, char* out) {
  const double scaled = std::fabs(value) * 1e6;
  constexpr double kExact = 4503599627370496.0;  // 2^52
  if (!(scaled < kExact)) return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  // The product's rounding error is below one unit in its last place.
  if (std::fabs(fraction - 0.5) <= scaled * 0x1p-50 + 0x1p-60) return false;
  auto micros = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + micros % 10);
    micros /= 10;
  } while (micros != 0 || n < 7);
  char* p = out;
  if (std::signbit(value)) *p++ = '-';  // as the format: -0.000000 for small negatives
  while (n > 6) *p++ = digits[--n];
  *p++ = '.';
  while (n > 0) *p++ = digits[--n];
  *p = 0;
  return true;
}

}  // namespace

bool DomLibraryInternalsBuilt() { return QX_XERCES_INTERNALS != 0; }

void DomUseLibraryInternals(bool use) { g_useInternals = use && DomLibraryInternalsBuilt(); }

HRESULT DomFindChildElement(DOMNode* parent, const char* name, DOMNode** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (parent == nullptr || name == nullptr) return E_FAIL;
  for (DOMNode* c = parent->getFirstChild(); c != nullptr; c = c->getNextSibling())
    if (qx::XmlNameEquals(c->getNodeName(), name)) {
      *out = c;
      return S_OK;
    }
  return E_FAIL;
}

HRESULT DomAppendChildElement(DOMNode* parent, const char* name, DOMNode** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (parent == nullptr || name == nullptr) return E_FAIL;
  xercesc::DOMDocument* doc = parent->getOwnerDocument();
  if (doc == nullptr) return E_FAIL;
  try {
    DOMElement* e = doc->createElement(Wide(name));
    AppendNew(parent, e);
    *out = e;
  } catch (const xercesc::DOMException&) {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT DomFindOrAppendChildElement(DOMNode* parent, const char* name, DOMNode** out) {
  if (SUCCEEDED(DomFindChildElement(parent, name, out))) return S_OK;
  return DomAppendChildElement(parent, name, out);
}

HRESULT DomAppendText(DOMNode* parent, const char* text) {
  if (parent == nullptr) return E_FAIL;
  xercesc::DOMDocument* doc = parent->getOwnerDocument();
  if (doc == nullptr) return E_FAIL;
  try {
    AppendNew(parent, doc->createTextNode(Wide(text)));
  } catch (const xercesc::DOMException&) {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT DomGetChildElements(DOMNode* parent, const char* name, CDomNodeArray* table) {
  if (parent == nullptr || name == nullptr || table == nullptr) return E_FAIL;
  for (DOMNode* c = parent->getFirstChild(); c != nullptr; c = c->getNextSibling())
    if (qx::XmlNameEquals(c->getNodeName(), name) && FAILED(table->Append(&c))) throw std::bad_alloc();
  return S_OK;
}

void DomRemoveAttributes(DOMNode* element, std::initializer_list<const char*> names) {
  DOMElement* e = AsElement(element);
  if (e == nullptr || !e->hasAttributes()) return;
  for (const char* n : names) {
    Wide w(n);
    if (e->getAttributeNode(w) != nullptr) e->removeAttribute(w);
  }
}

void DomRemoveChildElements(DOMNode* parent, const char* name) {
  if (parent == nullptr || name == nullptr) return;
  DOMNode* c = parent->getFirstChild();
  while (c != nullptr) {
    DOMNode* next = c->getNextSibling();
    if (c->getNodeType() == DOMNode::ELEMENT_NODE && qx::XmlNameEquals(c->getNodeName(), name))
      parent->removeChild(c)->release();
    c = next;
  }
}

namespace {
thread_local DomNonFiniteWatch* t_watch = nullptr;
}  // namespace

DomNonFiniteWatch::DomNonFiniteWatch() : outer_(t_watch) { t_watch = this; }
DomNonFiniteWatch::~DomNonFiniteWatch() { t_watch = outer_; }

void DomNonFiniteWatch::Note(DOMNode* element, const char* attribute, std::string text, bool written) {
  DomNonFiniteWatch* w = t_watch;
  if (w == nullptr || w->noted_) return;
  w->noted_ = true;
  w->element_ = element;
  w->attribute_ = attribute ? attribute : "";
  w->text_ = std::move(text);
  w->written_ = written;
}

ListNumber ReadListNumber(std::u16string_view token, double* value) {
  *value = 0.0;
  switch (qx::ReadNumberField(token, value)) {
    case qx::NumberField::kNumber: return ListNumber::kNumber;
    case qx::NumberField::kOutOfRange: return ListNumber::kBeyondRange;
    default: return ListNumber::kMissing;
  }
}

HRESULT DomReadDoubleList(DOMNode* element, std::vector<double>* values, std::vector<char>* missing) {
  if (values == nullptr || missing == nullptr) return E_FAIL;
  values->clear();
  missing->clear();
  ListText list;
  if (!ReadListText(element, &list)) return E_FAIL;
  try {
    ForEachListToken(list.Text(), [&](std::u16string_view token) {
      double v = 0.0;
      const ListNumber read = ReadListNumber(token, &v);
      values->push_back(v);
      missing->push_back(read == ListNumber::kNumber ? 0 : 1);
    });
  } catch (const std::bad_alloc&) {
    // Memory that ran out is said as such, never taken for values that do
    // not read.
    values->clear();
    missing->clear();
    throw;
  } catch (...) {
    values->clear();
    missing->clear();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT DomReadBoolList(DOMNode* element, std::vector<char>* values, std::vector<char>* missing) {
  if (values == nullptr || missing == nullptr) return E_FAIL;
  values->clear();
  missing->clear();
  ListText list;
  if (!ReadListText(element, &list)) return E_FAIL;
  static constexpr std::string_view kTrue[] = {"yes", "y", "true", "t", "on", "1"};
  static constexpr std::string_view kFalse[] = {"no", "n", "false", "f", "off", "0"};
  try {
    ForEachListToken(list.Text(), [&](std::u16string_view token) {
      char verdict = 1, bad = 1;
      for (auto w : kTrue)
        if (EqualsNoCase(token, w)) bad = 0;
      if (bad)
        for (auto w : kFalse)
          if (EqualsNoCase(token, w)) verdict = 0, bad = 0;
      values->push_back(verdict);
      missing->push_back(bad);
    });
  } catch (const std::bad_alloc&) {
    values->clear();
    missing->clear();
    throw;
  } catch (...) {
    values->clear();
    missing->clear();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT DomSetAttributeString(DOMNode* element, const char* name, const char* value) {
  return SetText(element, name, value ? value : "");
}

HRESULT DomSetAttributeLong(DOMNode* element, const char* name, long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", value);
  return SetText(element, name, buf);
}

HRESULT DomSetAttributeDouble(DOMNode* element, const char* name, double value) {
  char buf[400];  // "%.6f" of the largest double takes 316 characters
  if (!std::isfinite(value)) {
    if (t_watch != nullptr) DomNonFiniteWatch::Note(element, name, qx::GeneralText(value).c_str(), true);
    return E_FAIL;
  }
  if (!FormatMicros(value, buf)) {
    // The same digits as "%.6f", without the cost of the format machinery.
    const std::string text = qx::FixedText(value);
    text.copy(buf, sizeof buf - 1);
    buf[std::min(text.size(), sizeof buf - 1)] = 0;
  }
  return SetText(element, name, buf);
}

HRESULT DomSetAttributeBool(DOMNode* element, const char* name, bool value) {
  return SetText(element, name, value ? "t" : "f");
}

HRESULT DomGetAttributeString(DOMNode* node, const char* name, std::string* out) {
  const XMLCh* t = AttributeText(node, name);
  if (t == nullptr) return E_FAIL;
  if (out != nullptr) *out = qx::XmlToUtf8(t);
  return S_OK;
}

HRESULT DomGetAttributeLong(DOMNode* node, const char* name, long* out) {
  return DomReadLong(AttributeText(node, name), out);
}

HRESULT DomReadLong(const XMLCh* t, long* out) {
  if (t == nullptr || out == nullptr) return E_FAIL;
  // Whole numbers of the files are 32-bit.
  std::int32_t v = 0;
  const bool read = qx::ReadWholeNumberField(std::u16string_view(t), &v) == qx::NumberField::kNumber;
  *out = read ? v : 0;
  return read ? S_OK : E_FAIL;
}

HRESULT DomGetAttributeDouble(DOMNode* node, const char* name, double* out) {
  const XMLCh* t = AttributeText(node, name);
  if (t == nullptr || out == nullptr) return E_FAIL;
  double v = 0.0;
  const qx::NumberField read = qx::ReadNumberField(std::u16string_view(t), &v);
  if (read == qx::NumberField::kOutOfRange && t_watch != nullptr)
    DomNonFiniteWatch::Note(node, name, qx::XmlToUtf8(t), false);
  *out = read == qx::NumberField::kNumber ? v : 0.0;
  return read == qx::NumberField::kNumber ? S_OK : E_FAIL;
}

HRESULT DomGetAttributeBool(DOMNode* node, const char* name, bool* out) {
  if (out == nullptr) return S_OK;
  *out = false;
  const XMLCh* t = AttributeText(node, name);
  if (t == nullptr) return S_OK;
  static constexpr std::string_view kTrue[] = {"yes", "y", "true", "t", "on", "1"};
  for (auto w : kTrue)
    if (EqualsNoCase(std::u16string_view(t), w)) *out = true;
  return S_OK;
}
