#include "model/ModelLookup.h"

#include <string>

#include "com/bstr.h"
#include "com/ptr.h"

namespace {

// Reads a text whose length the model tells first, so nothing is cut.
template <class SizeFn, class GetFn>
HRESULT ReadSized(SizeFn size, GetFn get, CString* out) {
  long length = 0;
  if (FAILED(size(&length)) || length < 0) return E_FAIL;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (FAILED(get(text.data(), length + 1))) return E_FAIL;
  text.resize(std::char_traits<char>::length(text.c_str()));
  *out = CString(std::move(text));
  return S_OK;
}

}  // namespace

HRESULT ReadElementName(IAPElement* element, CString* out) {
  if (!element || !out) return E_FAIL;
  return ReadSized([&](long* n) { return element->GetNameSize(n); },
                   [&](char* b, long n) { return element->GetName(b, n); }, out);
}

HRESULT ReadElementDescription(IAPElement* element, CString* out) {
  if (!element || !out) return E_FAIL;
  return ReadSized([&](long* n) { return element->GetDescriptionSize(n); },
                   [&](char* b, long n) { return element->GetDescription(b, n); }, out);
}

HRESULT ReadNodeNote(IAPNode* node, CString* out) {
  if (!node || !out) return E_FAIL;
  long size = 0;
  if (FAILED(node->GetNoteSize(&size)) || size < 0) return E_FAIL;
  std::string note(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(node->GetNote(note.data(), size + 1))) return E_FAIL;
  note.resize(std::char_traits<char>::length(note.c_str()));
  *out = CString(std::move(note));
  return S_OK;
}

HRESULT ReadDatumLabel(IAPDatum* datum, CString* label) {
  CComQIPtr<IAPElement> element(datum);
  if (!element) return E_FAIL;
  return ReadElementName(element, label);
}

HRESULT FindPartAbove(IAPDocument* document, IAPElement* element, IAPPart** part) {
  if (!part) return E_POINTER;
  *part = nullptr;
  if (!document || !element) return E_FAIL;
  CComPtr<IAPElement> current(element);
  for (;;) {
    CComQIPtr<IAPPart> asPart(current.p);
    CComQIPtr<IAPNode> node(current.p);
    if (!node) return E_FAIL;
    if (asPart) {
      *part = asPart.Detach();
      return S_OK;
    }
    // A parent chain is finite and acyclic in the model, so this ends at a
    // part or at a root (GetParent fails).
    CComPtr<IAPNode> parent;
    if (FAILED(document->GetParent(node, 0, &parent)) || !parent) return E_FAIL;
    CComQIPtr<IAPElement> next(parent.p);
    if (!next) return E_FAIL;
    current = next;
  }
}

bool IsNodeInDocument(IAPDocument* document, IAPNode* node) {
  if (!document || !node) return false;
  char* name = nullptr;
  if (FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return false;
  CComPtr<IAPNode> found;
  const HRESULT hr = document->GetNodeWithCompoundName(name, &found);
  CoTaskMemFree(name);
  return SUCCEEDED(hr) && found && CComPtr<IUnknown>(found.p).IsEqualObject(node);
}

bool IsElementInDocument(IAPElement* element) {
  if (!element) return false;
  CComQIPtr<IAPNode> node(element);
  if (!node) return true;
  CComPtr<IAPDocument> document;
  return SUCCEEDED(element->GetDocument(&document)) && IsNodeInDocument(document, node);
}
