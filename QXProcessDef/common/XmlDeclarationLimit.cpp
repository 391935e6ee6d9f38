#include "common/XmlDeclarationLimit.h"

#include <xercesc/util/QName.hpp>
#include <xercesc/validators/common/ContentSpecNode.hpp>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/XmlSupport.h"

namespace {

using xercesc::ContentSpecNode;

// The node's kind without the flags schemas add.
int KindOf(const ContentSpecNode* node) { return node->getType() & 0x0f; }

bool IsRepetition(int kind) {
  return kind == ContentSpecNode::ZeroOrOne || kind == ContentSpecNode::ZeroOrMore ||
         kind == ContentSpecNode::OneOrMore;
}

std::string Quoted(const XMLCh* name) {
  std::string quoted(1, '"');
  quoted += qx::XmlToUtf8(name);
  quoted += '"';
  return quoted;
}

std::string ModelOf(const std::string& element) {
  std::string model = "the content model of element \"";
  model += element;
  model += '"';
  return model;
}

std::string ModelOf(const xercesc::DTDElementDecl& element) { return ModelOf(qx::XmlToUtf8(element.getFullName())); }

bool IsText(const ContentSpecNode* leaf) {
  const xercesc::QName* name = leaf->getElement();
  return name && name->getURI() == xercesc::XMLElementDecl::fgPCDataElemId;
}

// How many names the model holds and how deep its groups nest, counted
// until either is past its bound.
struct Size {
  std::size_t names = 0;
  std::size_t nesting = 0;
};
Size SizeOf(const ContentSpecNode* root) {
  Size size;
  struct Item {
    const ContentSpecNode* node;
    std::size_t nesting;
    int enclosing;  // the kind of the node above, -1 at the top
  };
  std::vector<Item> open{{root, 0, -1}};
  while (!open.empty() && size.names <= qx::kXmlMaxModelNames && size.nesting <= qx::kXmlMaxModelNesting) {
    const Item item = open.back();
    open.pop_back();
    if (!item.node) continue;
    const int kind = KindOf(item.node);
    if (kind == ContentSpecNode::Leaf) {
      if (!IsText(item.node)) ++size.names;
      continue;
    }
    // A sequence inside a sequence (a choice inside a choice) continues
    // the same group.
    const std::size_t nesting = item.nesting + (IsRepetition(kind) || kind != item.enclosing ? 1 : 0);
    size.nesting = std::max(size.nesting, nesting);
    open.push_back({item.node->getSecond(), nesting, kind});
    open.push_back({item.node->getFirst(), nesting, kind});
  }
  return size;
}

// Whether the model is deterministic: no two places of one name are open
// to the same element, neither at the start (the first places) nor after
// any place (the places that may follow it). The places are the model's
// names, numbered from the left; the sets are worked out bottom up.
class Determinism {
 public:
  explicit Determinism(std::size_t places) : m_words((places + 63) / 64), m_follow(places * m_words, 0) {}

  // The name that two places open at once share; empty when there is none.
  std::u16string AmbiguousName(const ContentSpecNode* root) {
    struct Step {
      const ContentSpecNode* node;
      bool childrenDone;
    };
    std::vector<Step> todo{{root, false}};
    std::vector<Sets> done;
    while (!todo.empty()) {
      const Step step = todo.back();
      todo.pop_back();
      const ContentSpecNode* node = step.node;
      const int kind = KindOf(node);
      if (!step.childrenDone && kind != ContentSpecNode::Leaf) {
        todo.push_back({node, true});
        if (node->getSecond()) todo.push_back({node->getSecond(), false});
        if (node->getFirst()) todo.push_back({node->getFirst(), false});
        continue;
      }
      if (kind == ContentSpecNode::Leaf) {
        const auto place = static_cast<std::uint32_t>(m_names.size());
        const xercesc::QName* name = node->getElement();
        const std::u16string text = name && name->getRawName() ? std::u16string(name->getRawName()) : u"";
        m_names.push_back(m_ids.try_emplace(text, static_cast<std::uint32_t>(m_ids.size())).first->second);
        m_text.push_back(text);
        done.push_back({false, {place}, {place}});
        continue;
      }
      const bool two = node->getFirst() && node->getSecond();
      if (!node->getFirst() && !node->getSecond()) {
        done.push_back({true, {}, {}});  // nothing in it
        continue;
      }
      if (IsRepetition(kind) || !two) {
        Sets& inner = done.back();
        if (kind == ContentSpecNode::ZeroOrMore || kind == ContentSpecNode::OneOrMore)
          Follow(inner.last, inner.first);
        if (kind == ContentSpecNode::ZeroOrOne || kind == ContentSpecNode::ZeroOrMore) inner.nullable = true;
        continue;
      }
      Sets right = std::move(done.back());
      done.pop_back();
      Sets& left = done.back();
      if (kind == ContentSpecNode::Sequence) {
        Follow(left.last, right.first);
        if (left.nullable) left.first.insert(left.first.end(), right.first.begin(), right.first.end());
        if (right.nullable) right.last.insert(right.last.end(), left.last.begin(), left.last.end());
        left.last = std::move(right.last);
        left.nullable = left.nullable && right.nullable;
      } else {
        left.first.insert(left.first.end(), right.first.begin(), right.first.end());
        left.last.insert(left.last.end(), right.last.begin(), right.last.end());
        left.nullable = left.nullable || right.nullable;
      }
    }
    if (done.empty()) return {};
    // Each set is checked with its own mark on the names it holds.
    std::vector<std::size_t> seenIn(m_ids.size(), static_cast<std::size_t>(-1));
    std::size_t set = 0;
    for (std::uint32_t place : done.back().first) {
      if (seenIn[m_names[place]] == set) return m_text[place];
      seenIn[m_names[place]] = set;
    }
    for (std::size_t from = 0; from < m_names.size(); ++from) {
      ++set;
      for (std::size_t w = 0; w < m_words; ++w)
        for (std::uint64_t bits = m_follow[from * m_words + w]; bits; bits &= bits - 1) {
          const std::size_t place = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
          if (seenIn[m_names[place]] == set) return m_text[place];
          seenIn[m_names[place]] = set;
        }
    }
    return {};
  }

 private:
  struct Sets {
    bool nullable;
    std::vector<std::uint32_t> first, last;
  };
  // Every place of to may follow every place of from.
  void Follow(const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& to) {
    if (from.empty() || to.empty()) return;
    std::vector<std::uint64_t> bits(m_words, 0);
    for (std::uint32_t p : to) bits[p / 64] |= std::uint64_t{1} << (p % 64);
    for (std::uint32_t q : from)
      for (std::size_t w = 0; w < m_words; ++w) m_follow[q * m_words + w] |= bits[w];
  }

  std::size_t m_words;
  std::vector<std::uint64_t> m_follow;  // a row of bits a place
  std::vector<std::uint32_t> m_names;   // each place's name, numbered
  std::vector<std::u16string> m_text;   // each place's name
  std::unordered_map<std::u16string, std::uint32_t> m_ids;
};

}  // namespace

namespace qx {

std::string XmlModelNamesRefusal(const std::string& element) {
  return ModelOf(element) + " names more than " + std::to_string(kXmlMaxModelNames) + " elements";
}

std::string XmlElementAttributesRefusal(const std::string& element) {
  return "the attribute list of element \"" + element + "\" declares more than " +
         std::to_string(kXmlMaxElementAttributes) + " attributes";
}

std::string XmlModelNestingRefusal(const std::string& element) {
  return ModelOf(element) + " nests its groups more than " + std::to_string(kXmlMaxModelNesting) + " deep";
}

std::string XmlModelNamesInAllRefusal() {
  return "the content models of its document type name more than " + std::to_string(kXmlMaxModelNamesInAll) +
         " elements";
}

XmlDeclarationRefusal XmlDeclarationLimit::AddElement(const xercesc::DTDElementDecl& element, bool ignored) {
  const auto model = element.getModelType();
  if (model != xercesc::DTDElementDecl::Children && model != xercesc::DTDElementDecl::Mixed_Simple) return {};
  const ContentSpecNode* root = element.getContentSpec();
  if (!root) return {};
  const Size size = SizeOf(root);
  const std::string name = XmlToUtf8(element.getFullName());
  if (size.names > kXmlMaxModelNames) return {XmlModelNamesRefusal(name)};
  if (size.nesting > kXmlMaxModelNesting) return {XmlModelNestingRefusal(name)};
  m_names += size.names;
  if (m_names > kXmlMaxModelNamesInAll) return {XmlModelNamesInAllRefusal(), true};
  // Mixed content is checked name by name, whatever its order.
  if (ignored || model != xercesc::DTDElementDecl::Children) return {};
  const std::u16string twice = Determinism(size.names).AmbiguousName(root);
  if (!twice.empty())
    return {ModelOf(element) + " is not deterministic: an element " + Quoted(twice.c_str()) +
            " can match more than one place in it"};
  return {};
}

XmlDeclarationRefusal XmlDeclarationLimit::AddAttribute(const xercesc::DTDElementDecl& element,
                                                        const xercesc::DTDAttDef& attribute) {
  // An attribute declared again is ignored, and never reaches here.
  if (++m_attributes[&element] > kXmlMaxElementAttributes)
    return {XmlElementAttributesRefusal(XmlToUtf8(element.getFullName()))};
  const auto type = attribute.getType();
  if (type != xercesc::XMLAttDef::Enumeration && type != xercesc::XMLAttDef::Notation) return {};
  const XMLCh* list = attribute.getEnumeration();
  if (!list) return {};
  // The values stand one space apart.
  std::size_t length = 0, values = 1;
  for (; list[length]; ++length)
    if (list[length] == u' ') ++values;
  if (values > kXmlMaxEnumerationValues)
    return {"the enumeration of attribute " + Quoted(attribute.getFullName()) + " of element " +
            Quoted(element.getFullName()) + " holds more than " + std::to_string(kXmlMaxEnumerationValues) + " values"};
  m_enumerationText += length;
  if (m_enumerationText > kXmlMaxEnumerationText)
    return {"the enumerations of its document type hold more than " + std::to_string(kXmlMaxEnumerationText) +
                " characters",
            true};
  return {};
}

}  // namespace qx
