#pragma once
// Small model look-ups shared by the records and the tolerance objects.
#include <string>

#include "afx/cstring.h"
#include "procmodel/procmodel.h"

// An element's name or description read whole, however long.
HRESULT ReadElementName(IAPElement* element, CString* out);
HRESULT ReadElementDescription(IAPElement* element, CString* out);

// A node's notes read whole.
HRESULT ReadNodeNote(IAPNode* node, CString* out);

// A datum's label: the name of its element. E_FAIL when it has none.
HRESULT ReadDatumLabel(IAPDatum* datum, CString* label);

// The nearest part at or above element, walking first parents. E_FAIL when
// an element on the way has no parent (or a call fails).
HRESULT FindPartAbove(IAPDocument* document, IAPElement* element, IAPPart** part);

// Whether the node stands in the document's tree: a way up through its
// parents reaches one of the document's roots. A node deleted, cut, or below
// one that was, does not; nor does one never placed. E_FAIL when the model
// could not tell.
HRESULT NodeInDocument(IAPDocument* document, IAPNode* node, bool* in);
// Told so by the model: in the tree, or surely not (a failing model gives
// false to both).
bool IsNodeInDocument(IAPDocument* document, IAPNode* node);
bool HasLeftDocument(IAPDocument* document, IAPNode* node);
// The same for an element in its own document. An element that is no node
// (it has no place in the tree) counts as in it.
bool IsElementInDocument(IAPElement* element);
bool HasElementLeftDocument(IAPElement* element);

// A text from a getter into a caller's buffer that answers S_FALSE when it
// had to cut: read again into larger buffers until it fits.
template <class GetFn>
HRESULT ReadWhole(GetFn get, CString* out) {
  for (long size = 256;; size *= 4) {
    std::string text(static_cast<size_t>(size), '\0');
    HRESULT hr = get(text.data(), size);
    if (FAILED(hr)) return E_FAIL;
    if (hr == S_OK || size > (1L << 28)) {
      text.resize(std::char_traits<char>::length(text.c_str()));
      *out = CString(std::move(text));
      return S_OK;
    }
  }
}
