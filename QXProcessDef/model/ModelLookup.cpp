#include "model/ModelLookup.h"

#include <string>
#include <unordered_set>
#include <vector>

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

namespace {
// Of a node without parents: S_OK with *root when it is a root of the
// document (its name, a path of one, finds it); one that left the tree finds
// nothing, or another. E_FAIL when the model could not tell.
HRESULT TopIsRoot(IAPDocument* document, IAPNode* node, bool* root) {
  *root = false;
  char* name = nullptr;
  if (FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return E_FAIL;
  CComPtr<IAPNode> found;
  const HRESULT hr = document->GetNodeWithCompoundName(name, &found);
  CoTaskMemFree(name);
  *root = SUCCEEDED(hr) && found && CComPtr<IUnknown>(found.p).IsEqualObject(node);
  return S_OK;
}
}  // namespace

HRESULT NodeInDocument(IAPDocument* document, IAPNode* node, bool* in) {
  *in = false;
  if (!document || !node) return E_FAIL;
  // Up through every parent: one way up to a root is enough (a linked node
  // stays while one of its parents does). The document keeps what it hands
  // out alive, so the nodes are told apart by identity.
  std::vector<CComPtr<IAPNode>> todo{CComPtr<IAPNode>(node)};
  std::unordered_set<IUnknown*> seen;
  while (!todo.empty()) {
    CComPtr<IAPNode> at = todo.back();
    todo.pop_back();
    CComPtr<IUnknown> identity;
    if (FAILED(at->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return E_FAIL;
    if (!seen.insert(identity.p).second) continue;
    int parents = 0;
    if (FAILED(at->GetNumParents(&parents))) return E_FAIL;
    for (int i = 0; i < parents; ++i) {
      CComPtr<IAPNode> parent;
      if (FAILED(at->GetParent(i, &parent)) || !parent) return E_FAIL;
      todo.push_back(parent);
    }
    if (parents != 0) continue;
    bool root = false;
    if (FAILED(TopIsRoot(document, at, &root))) return E_FAIL;
    if (root) {
      *in = true;
      return S_OK;
    }
  }
  return S_OK;
}

bool IsNodeInDocument(IAPDocument* document, IAPNode* node) {
  bool in = false;
  return SUCCEEDED(NodeInDocument(document, node, &in)) && in;
}

bool HasLeftDocument(IAPDocument* document, IAPNode* node) {
  bool in = false;
  return SUCCEEDED(NodeInDocument(document, node, &in)) && !in;
}

bool IsElementInDocument(IAPElement* element) {
  CComQIPtr<IAPNode> node(element);
  if (!node) return element != nullptr;
  CComPtr<IAPDocument> document;
  return SUCCEEDED(element->GetDocument(&document)) && IsNodeInDocument(document, node);
}

bool HasElementLeftDocument(IAPElement* element) {
  CComQIPtr<IAPNode> node(element);
  CComPtr<IAPDocument> document;
  return node && SUCCEEDED(element->GetDocument(&document)) && HasLeftDocument(document, node);
}
