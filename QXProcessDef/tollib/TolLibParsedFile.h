#pragma once
// A library file as its reader holds it between the parse and the build:
// every element with its attributes, its place among the others and the
// line of its start tag; texts between elements and comments are not kept.
// It lives in the program's own memory, a little more than the file's own
// size, while the parse that fills it takes memory of a bound whatever the
// file's size. Elements never move once made, so the pointers to them hold
// for as long as the file does.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TolLibElement {
  std::string tag;
  // Each attribute as its name, a zero, its value, a zero (XML carries no
  // zero in either), in the order the start tag gives them.
  std::string attributes;
  const TolLibElement* firstChild = nullptr;
  const TolLibElement* nextSibling = nullptr;
  std::uint64_t line = 0;  // of the start tag's end; 0 when not known

  // The value of the attribute of that name; none when the element has none.
  std::optional<std::string_view> Attribute(std::string_view name) const;
  // The element has an attribute of each of the names.
  bool HasAll(std::initializer_list<std::string_view> names) const;
  bool Is(std::string_view name) const { return tag == name; }
  // The first child of that tag; null for none.
  const TolLibElement* FirstChild(std::string_view tag) const;
};

class TolLibParsedFile {
 public:
  TolLibParsedFile() = default;
  TolLibParsedFile(const TolLibParsedFile&) = delete;
  TolLibParsedFile& operator=(const TolLibParsedFile&) = delete;

  // A new element, the last child of the one open (the first of the file
  // when none is), and open until Close; its attributes are then appended.
  TolLibElement& Open(std::string tag, std::uint64_t line);
  // The element open last is closed.
  void Close();

  // The first kyttollib element in document order, wherever it stands;
  // null for none.
  const TolLibElement* Root() const { return m_root; }
  // Every featgroup, and every featclass, in document order, at any depth.
  const std::vector<const TolLibElement*>& Groups() const { return m_groups; }
  const std::vector<const TolLibElement*>& Classes() const { return m_classes; }

 private:
  std::deque<TolLibElement> m_elements;
  // The open elements, outermost first, with the last child each has yet.
  std::vector<std::pair<TolLibElement*, TolLibElement*>> m_open;
  TolLibElement* m_lastTop = nullptr;
  const TolLibElement* m_root = nullptr;
  std::vector<const TolLibElement*> m_groups;
  std::vector<const TolLibElement*> m_classes;
};
