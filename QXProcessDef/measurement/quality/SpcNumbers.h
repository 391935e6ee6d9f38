#pragma once
// Numbers of a quality-data file as the evaluations read them: decimal only,
// so "0x10" is no number (a missing value in a list, an absent attribute),
// and the values the evaluations write back.
#include <xercesc/dom/DOMNode.hpp>

#include <vector>

#include "com/hresult.h"

// The numbers of the element's text-node children (joined in order; CDATA,
// comments and elements are skipped), split at blanks, commas, tabs and line
// feeds. A token is missing (flag 1, value 0) when it reads as 0 but holds a
// character other than '0' and '.', or when it reads as an infinity. E_FAIL
// (lists emptied) when the element has no child node at all.
HRESULT SpcReadValueList(xercesc::DOMNode* element, std::vector<double>* values, std::vector<char>* missing);

// A double attribute the file supplies. E_FAIL with *out untouched when the
// node is not an element or has no such attribute; E_FAIL with *out 0 when
// the text reads as an infinity, or as 0 while holding a character other
// than '0', '.' and '-'.
HRESULT SpcGetDouble(xercesc::DOMNode* node, const char* name, double* out);

// The value a result written with "%.6f" reads back as: what a later step
// finds in the document.
double SpcAsWritten(double value);
