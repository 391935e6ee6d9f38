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

// The faces a feature's document held that the read could not make again,
// a line each, whole however many.
HRESULT ReadUnreadJtFaces(IAPFeature* feature, CString* out);

// A datum's label: the name of its element. E_FAIL when it has none.
HRESULT ReadDatumLabel(IAPDatum* datum, CString* label);

// The nearest part at or above element, walking first parents. E_FAIL when
// an element on the way has no parent (or a call fails).
HRESULT FindPartAbove(IAPDocument* document, IAPElement* element, IAPPart** part);

// Whether an element is in the document's process: a node that a chain of
// parents leads down to from one of the document's roots, a tolerance of
// such a feature, a constraint that such an operation holds. S_OK in it,
// S_FALSE not (deleted, cut out and waiting in a clipboard, a copy not yet
// placed, a tolerance or constraint taken off), a failure when the model
// could not be read. A holder of an element (an open sheet, a tool) asks
// this before it writes to the element, and says so when it has left.
HRESULT IsInProcess(IAPDocument* document, IUnknown* element);
// The same answered as yes or no for a node; a failing model gives false to
// both, so neither reads a failure as the answer.
bool IsNodeInDocument(IAPDocument* document, IAPNode* node);
bool HasLeftDocument(IAPDocument* document, IAPNode* node);
// The same for an element in its own document. An element that has no place
// in the process of its own (neither node, tolerance nor constraint) counts
// as in it.
bool IsElementInDocument(IAPElement* element);
bool HasElementLeftDocument(IAPElement* element);
// What a holder says of an element of its that left the document: a box
// "NAME is no longer in the document. " followed by what came of the step
// the person took ("Nothing was stored.").
void SayElementLeft(IAPElement* element, const char* outcome);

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
