/*
 * Builds the element tree in the order of the tags and answers lookups in it. Open hangs an
 * element under the innermost open one and Close ends that one, so the calls must nest as the tags
 * do.
 */
#include "tollib/TolLibParsedFile.h"

std::optional<std::string_view> TolLibElement::Attribute(std::string_view name) const {
  const std::string_view all(attributes);
  // In name, zero, A, zero, type, zero, zero, the search for type steps from 0 to 7 and gives an
  // empty value, which differs from none. The view points into attributes and holds until that
  // string changes.
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t nameEnd = all.find('\0', at);
    const std::size_t valueEnd = all.find('\0', nameEnd + 1);
    if (all.substr(at, nameEnd - at) == name) return all.substr(nameEnd + 1, valueEnd - nameEnd - 1);
    at = valueEnd + 1;
  }
  return std::nullopt;
}

bool TolLibElement::HasAll(std::initializer_list<std::string_view> names) const {
  for (std::string_view n : names)
    if (!Attribute(n)) return false;
  return true;
}

const TolLibElement* TolLibElement::FirstChild(std::string_view name) const {
  for (const TolLibElement* n = firstChild; n; n = n->nextSibling)
    if (n->Is(name)) return n;
  return nullptr;
}

TolLibElement& TolLibParsedFile::Open(std::string tag, std::uint64_t line) {
  TolLibElement& element = m_elements.emplace_back();
  element.tag = std::move(tag);
  element.line = line;
  if (m_open.empty()) {
    if (m_lastTop) m_lastTop->nextSibling = &element;
    m_lastTop = &element;
  } else {
    auto& [parent, last] = m_open.back();
    (last ? last->nextSibling : parent->firstChild) = &element;
    last = &element;
  }
  m_open.emplace_back(&element, nullptr);
  if (element.Is("kyttollib") && !m_root) m_root = &element;
  if (element.Is("featgroup")) m_groups.push_back(&element);
  if (element.Is("featclass")) m_classes.push_back(&element);
  return element;
}

void TolLibParsedFile::Close() {
  if (!m_open.empty()) m_open.pop_back();
}
