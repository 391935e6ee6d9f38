/*
 * Keeps running totals of the text and number of attribute defaults over a parse, and words the
 * refusal once a bound is passed. Add sums a declaration's defaults at its first element and
 * reuses that sum for later ones. AddGiven remembers a crowded element, after which Add fails too.
 */
#include "common/XmlDefaultLimit.h"

#include <xercesc/framework/XMLAttDef.hpp>
#include <xercesc/framework/XMLAttDefList.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>

#include "common/XmlSupport.h"

namespace qx {

bool XmlDefaultLimit::Add(const xercesc::XMLElementDecl& decl) {
  if (!decl.hasAttDefs()) return !Exceeded();
  auto known = m_costs.find(&decl);
  // Keyed by the declaration's address, so the list is walked once however many elements share it.
  if (known == m_costs.end()) {
    Cost cost;
    const xercesc::XMLAttDefList& list = decl.getAttDefList();
    // Whatever has a value is copied into the element: defaults and fixed
    // values, given in the element or not.
    for (XMLSize_t i = 0; i < list.getAttDefCount(); ++i) {
      const xercesc::XMLAttDef& def = list.getAttDef(i);
      if (def.getValue() == nullptr) continue;
      cost.text += xercesc::XMLString::stringLen(def.getFullName()) + xercesc::XMLString::stringLen(def.getValue());
      ++cost.attributes;
    }
    // Two defaults with 2-character names and 10-character values cost 24 characters and 2
    // attributes per element.
    known = m_costs.emplace(&decl, cost).first;
  }
  // Saturating: past the bounds is past them.
  m_text = std::min(m_text + known->second.text, kXmlMaxDefaultText + 1);
  // 99999 plus 5 is held at 100001, still past the bound of 100000.
  m_attributes = std::min(m_attributes + known->second.attributes, kXmlMaxDefaultAttributes + 1);
  return !Exceeded();
}

bool XmlDefaultLimit::AddGiven(const xercesc::XMLElementDecl& decl,
                               const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t count,
                               XMLFileLoc line) {
  XMLSize_t given = 0;
  // The count passed in may include defaulted attributes, which are not marked as specified.
  for (XMLSize_t i = 0; i < count; ++i)
    if (attributes.elementAt(i)->getSpecified()) ++given;
  if (given <= kXmlMaxGivenAttributes) return !Exceeded();
  m_crowded = XmlToUtf8(decl.getFullName());
  if (m_crowded.empty()) m_crowded.push_back('?');  // marks the bound as passed
  m_crowdedLine = line;
  return false;
}

std::string XmlDefaultLimit::Refusal(const std::string& path) const {
  if (!m_crowded.empty())
    return path + ", line " + std::to_string(m_crowdedLine) + ": element \"" + m_crowded + "\" carries more than " +
           std::to_string(kXmlMaxGivenAttributes) + " attributes";
  // Meaningful only once Exceeded() is true: with neither total past its bound, this would still
  // name the attribute bound.
  const std::string what = m_text > kXmlMaxDefaultText ? std::to_string(kXmlMaxDefaultText) + " characters"
                                                       : std::to_string(kXmlMaxDefaultAttributes) + " attributes";
  return path + ": the attribute defaults its document type declares add more than " + what + " to its elements";
}

}  // namespace qx
