#pragma once
// What the custom operation page and summary share: extension servers found
// by their programmatic id, their name lists copied out (and the server's
// arrays freed), and the "label|text" rows of the entry list.
#include <string>
#include <vector>

#include "afx/controls.h"
#include "afx/cstring.h"
#include "com/ptr.h"
#include "extension/IExtensionSet.h"

namespace qx::sheets::custom {

// The id trimmed of white space at both ends; empty when nothing is left.
std::u16string TrimmedId(const CString& name);

// The class id of a set name: E_FAIL when nothing is left after trimming or
// the programmatic id does not resolve.
HRESULT ResolveSet(const CString& name, CLSID* clsid);

// The server of a class; only classes registered as extension sets are
// created.
HRESULT CreateServer(REFCLSID clsid, CComPtr<IExtensionSet>& server);

// The extensions a server offers for an operation kind (2 assembly, else
// measurement), in the server's order.
HRESULT ListExtensions(IExtensionSet* server, int kind, std::vector<CString>* names);

// One extension's reference and value labels.
HRESULT ExtensionInputs(IExtensionSet* server, int kind, BSTR extension, std::vector<CString>* references,
                        std::vector<CString>* values);

// "label|text".
CString EntryRow(const CString& label, const CString& text);
// Split at the first "|": the text keeps any further "|" and ends before a
// line break; no "|" leaves the text empty.
void SplitEntryRow(const CString& row, CString* label, CString* text);

// Widens the list's horizontal scroll range to its widest row; never narrows.
void WidenExtent(CListBox* list);
// The same after adding the row line to a list already widened: only the
// new row is measured.
void WidenExtent(CListBox* list, const CString& line);

}  // namespace qx::sheets::custom
