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
// the rest of its list, and at every start tag each attribute its element
// declares. All are measured from the declarations as the prolog is read,
// before anything is built from them; past a bound the document type is
// refused.
#include <xercesc/validators/DTD/DTDAttDef.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace qx {

// Element names one content model may name, repeats counted (#PCDATA is
// none), and how deep its groups and repetitions may stand inside each
// other (a sequence or choice of several names is one group, a sequence in
// a sequence or a choice in a choice continues it, a group of one item is
// that item).
inline constexpr std::size_t kXmlMaxModelNames = 1000;
inline constexpr std::size_t kXmlMaxModelNesting = 64;
// Element names all the content models of a document type may name.
inline constexpr std::size_t kXmlMaxModelNamesInAll = 10000;
// Values of one attribute's enumeration, and the characters of all the
// enumerations of a document type.
inline constexpr std::size_t kXmlMaxEnumerationValues = 1000;
inline constexpr std::size_t kXmlMaxEnumerationText = 65536;
// Attributes declared for one element: the parser walks every one of them
// at each start tag of that element, given or not, so a file of many
// elements whose type declares thousands costs their product.
inline constexpr std::size_t kXmlMaxElementAttributes = 256;

// Why a document type is refused (no file named); empty while it is within
// the bounds. Past a bound of one declaration, the text that declares it is
// the one to name; past a bound of them all, the document.
struct XmlDeclarationRefusal {
  std::string why;
  bool ofAll = false;
  bool empty() const { return why.empty(); }
};

// The texts of the refusals, the element named in UTF-8.
std::string XmlModelNamesRefusal(const std::string& element);
std::string XmlElementAttributesRefusal(const std::string& element);
std::string XmlModelNestingRefusal(const std::string& element);
std::string XmlModelNamesInAllRefusal();

class XmlDeclarationLimit {
 public:
  // Each takes one declaration and answers why the document type is
  // refused. A declaration the parser ignores (of an element declared
  // before) is measured too, as it was built, but never made an automaton.
  XmlDeclarationRefusal AddElement(const xercesc::DTDElementDecl& element, bool ignored = false);
  XmlDeclarationRefusal AddAttribute(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attribute);

 private:
  std::size_t m_names = 0;
  std::size_t m_enumerationText = 0;
  // The attributes declared so far for each element.
  std::unordered_map<const xercesc::DTDElementDecl*, std::size_t> m_attributes;
};

}  // namespace qx
