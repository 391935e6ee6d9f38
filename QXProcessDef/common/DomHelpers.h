#pragma once
// Free functions over the DOM that the module's XML readers and writers
// share. Names are 8-bit (UTF-8) texts compared exactly, case included; only
// direct children are looked at. Every function returns S_OK or E_FAIL and
// shows nothing; callers decide what a missing element or attribute means.
//
// Number formats are the conventions of the module's XML files: doubles are
// written "%.6f", longs "%d", booleans "t" or "f".
#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "com/hresult.h"
#include "geometry/TupleArray.h"

class ListText;

// New children and result attributes are linked the way the library's own
// parser links them, through its node classes, when the build found the
// release that code was written for; otherwise, or once told not to, through
// the public DOM calls. Both give the same document.
bool DomLibraryInternalsBuilt();
void DomUseLibraryInternals(bool use);  // no effect when they are not built

// A one-column list of node handles; the document owns the nodes.
using CDomNodeArray = CTupleArray<xercesc::DOMNode*>;

// *out = the first child of parent whose node name equals name; E_FAIL
// (*out null) when there is none.
HRESULT DomFindChildElement(xercesc::DOMNode* parent, const char* name, xercesc::DOMNode** out);
// As DomFindChildElement, appending the element when there is none; E_FAIL
// only when the append fails.
HRESULT DomFindOrAppendChildElement(xercesc::DOMNode* parent, const char* name, xercesc::DOMNode** out);
// Appends a new element as parent's last child; E_FAIL when parent has no
// owning document (the document node itself).
HRESULT DomAppendChildElement(xercesc::DOMNode* parent, const char* name, xercesc::DOMNode** out);
// Appends a text node as parent's last child; E_FAIL without an owning document.
HRESULT DomAppendText(xercesc::DOMNode* parent, const char* text);
// Appends every child whose node name equals name, in document order;
// finding none is S_OK. A list that cannot grow throws std::bad_alloc (the
// matches so far stay).
HRESULT DomGetChildElements(xercesc::DOMNode* parent, const char* name, CDomNodeArray* table);

// Removes every attribute of the element whose name is listed.
void DomRemoveAttributes(xercesc::DOMNode* element, std::initializer_list<const char*> names);
// Removes (and releases) every child element of that name.
void DomRemoveChildElements(xercesc::DOMNode* parent, const char* name);

// The tokens of a number or verdict list's text, in order: the text split
// at blanks, commas, tabs and line feeds.
template <class OnToken>
void ForEachListToken(std::u16string_view text, OnToken on) {
  const auto separator = [](char16_t c) { return c == u' ' || c == u',' || c == u'\t' || c == u'\n'; };
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && separator(text[i])) ++i;
    if (i >= n) break;
    const std::size_t b = i;
    while (i < n && !separator(text[i])) ++i;
    on(text.substr(b, i - b));
  }
}
// One token of a number list as DomReadDoubleList reads it into *value (0
// for a missing value): a number, the token whole, or a missing value; a
// number beyond the range of a double is missing too.
enum class ListNumber { kNumber, kMissing, kBeyondRange };
ListNumber ReadListNumber(std::u16string_view token, double* value);

// The element's children gathered into *list (ListText.h); false when it
// has none.
bool ReadListText(xercesc::DOMNode* element, ListText* list);

// The numbers of the element's list text (ReadListText), split at blanks,
// commas, tabs and line feeds. A token that is not one number whole
// ("5O.009", "50.01x", "1e999") is missing (flag 1, value 0). E_FAIL (lists
// emptied) when the element has no child node at all; memory that runs out
// throws std::bad_alloc (lists emptied).
HRESULT DomReadDoubleList(xercesc::DOMNode* element, std::vector<double>* values, std::vector<char>* missing);
// The verdicts of the same kind of list: true for yes, y, true, t, on, 1;
// false for no, n, false, f, off, 0 (any case); any other token is missing
// (flag 1, verdict true).
HRESULT DomReadBoolList(xercesc::DOMNode* element, std::vector<char>* values, std::vector<char>* missing);

// Setters: E_FAIL (nothing changed) when the node is not an element, and
// for a double that is an infinity or NaN.
HRESULT DomSetAttributeString(xercesc::DOMNode* element, const char* name, const char* value);
HRESULT DomSetAttributeLong(xercesc::DOMNode* element, const char* name, long value);
HRESULT DomSetAttributeDouble(xercesc::DOMNode* element, const char* name, double value);
HRESULT DomSetAttributeBool(xercesc::DOMNode* element, const char* name, bool value);

// The attribute's text; E_FAIL when the node is not an element or has no
// such attribute (*out untouched).
HRESULT DomGetAttributeString(xercesc::DOMNode* node, const char* name, std::string* out);
// The attribute as a whole number of 32 bits, its whole text (blanks and
// tabs around it aside). E_FAIL when absent (*out untouched), and when it
// is anything else, the empty text included (*out 0).
HRESULT DomGetAttributeLong(xercesc::DOMNode* node, const char* name, long* out);
// An attribute's text (null: absent) read as DomGetAttributeLong reads it.
HRESULT DomReadLong(const XMLCh* text, long* out);
// The same for a double: one finite decimal number, the whole text; E_FAIL
// (*out 0) for anything else.
HRESULT DomGetAttributeDouble(xercesc::DOMNode* node, const char* name, double* out);
// *out = true for yes, y, true, t, on, 1 (any case), false otherwise and
// when absent. Always S_OK.
HRESULT DomGetAttributeBool(xercesc::DOMNode* node, const char* name, bool* out);

// While a watch lives, the number helpers above note on its thread the first
// number beyond the range of a double: an attribute that reads as one, or a
// double asked to be written that is an infinity or NaN (a list's token
// beyond the range is a missing value like any other that does not read).
// Readers stay as they are (such a number is unreadable); the code that set
// the watch decides what the note means. Watches nest: the innermost notes.
class DomNonFiniteWatch {
 public:
  DomNonFiniteWatch();
  ~DomNonFiniteWatch();
  DomNonFiniteWatch(const DomNonFiniteWatch&) = delete;
  DomNonFiniteWatch& operator=(const DomNonFiniteWatch&) = delete;

  bool Noted() const { return noted_; }
  // Where: the element, the attribute (empty for the element's text), and
  // the text read or the value to be written; whether it was written.
  xercesc::DOMNode* Element() const { return element_; }
  const std::string& Attribute() const { return attribute_; }
  const std::string& Text() const { return text_; }
  bool Written() const { return written_; }

  static void Note(xercesc::DOMNode* element, const char* attribute, std::string text, bool written);

 private:
  DomNonFiniteWatch* outer_;
  bool noted_ = false;
  xercesc::DOMNode* element_ = nullptr;
  std::string attribute_, text_;
  bool written_ = false;
};
