#pragma once
// The lines of the start tags of the elements a parse noted, kept beside
// the document rather than on its nodes: a document whose nodes carry user
// data asks for memory while it is released, and a release runs in
// destructors, where memory that runs out ends the program.
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <unordered_map>

namespace qx {

class XmlElementLines {
 public:
  void Note(const xercesc::DOMNode* element, XMLFileLoc line) { m_lines[element] = line; }
  // 0 for an element not noted.
  XMLFileLoc Of(const xercesc::DOMNode* element) const {
    const auto it = m_lines.find(element);
    return it == m_lines.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<const xercesc::DOMNode*, XMLFileLoc> m_lines;
};

}  // namespace qx
