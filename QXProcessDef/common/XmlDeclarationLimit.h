#pragma once
// What a document type may declare for a validating parse to build from.
// The parser turns an element's content model into an automaton the first
// time an element of that type is checked, one state for each set of
// places of the model the content read so far could have reached: a model
// such as ((a|b)*, a, (a|b), (a|b), ...) with K choices after the a needs
// 2^K of them, so a file of a few hundred bytes takes minutes and
// gigabytes. XML asks content models to be deterministic (each element of
// the content matches one place of the model, known without looking
// ahead), and the automaton of a deterministic model has a state a place
// at most. The parser also checks each value of an enumeration against
// the rest of its list. Both are measured from the declarations as the
// prolog is read, before anything is built from them; past a bound the
// document type is refused.
#include <xercesc/validators/DTD/DTDAttDef.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

#include <cstddef>
#include <string>

namespace qx {

// Element names one content model may name, repeats counted, and how deep
// its groups and repetitions may stand inside each other (a sequence or
// choice of several names is one group).
inline constexpr std::size_t kXmlMaxModelNames = 1000;
inline constexpr std::size_t kXmlMaxModelNesting = 64;
// Element names all the content models of a document type may name.
inline constexpr std::size_t kXmlMaxModelNamesInAll = 10000;
// Values of one attribute's enumeration, and the characters of all the
// enumerations of a document type.
inline constexpr std::size_t kXmlMaxEnumerationValues = 1000;
inline constexpr std::size_t kXmlMaxEnumerationText = 65536;

class XmlDeclarationLimit {
 public:
  // Each takes one declaration and answers why the document type is
  // refused (no file named), or "" while it is within the bounds.
  std::string AddElement(const xercesc::DTDElementDecl& element);
  std::string AddAttribute(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attribute);

 private:
  std::size_t m_names = 0;
  std::size_t m_enumerationText = 0;
};

}  // namespace qx
