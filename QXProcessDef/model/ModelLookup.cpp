/*
 * Reads texts of model elements whole, finds the part above an element, and tells whether an
 * element still belongs to its document's process. The text readers ask for the length first and
 * then fill a buffer of that size. IsInProcess does the work behind the yes or no helpers, which
 * map its S_OK, S_FALSE and failure codes, so changing what it returns changes their answers too.
 */
#include "model/ModelLookup.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "afx/wnd.h"
#include "com/bstr.h"
#include "com/ptr.h"

namespace {

// Reads a text whose length the model tells first, so nothing is cut.
template <class SizeFn, class GetFn>
HRESULT ReadSized(SizeFn size, GetFn get, CString* out) {
  long length = 0;
  // A negative length would become a huge size in the cast below.
  if (FAILED(size(&length)) || length < 0) return E_FAIL;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // The getter is told the size with the terminator: a text of 5 characters gets a buffer of 6.
  // The resize then cuts at the first zero byte, so a shorter text carries no padding.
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

HRESULT ReadUnreadJtFaces(IAPFeature* feature, CString* out) {
  if (!feature || !out) return E_FAIL;
  return ReadSized([&](long* n) { return feature->GetUnreadJtFacesSize(n); },
                   [&](char* b, long n) { return feature->GetUnreadJtFaces(b, n); }, out);
}

HRESULT ReadDatumLabel(IAPDatum* datum, CString* label) {
  CComQIPtr<IAPElement> element(datum);
  if (!element) return E_FAIL;
  return ReadElementName(element, label);
}

HRESULT FindPartAbove(IAPDocument* document, IAPElement* element, IAPPart** part) {
  // Past this check *part is null on every failure, so the caller never holds a stale pointer.
  if (!part) return E_POINTER;
  *part = nullptr;
  if (!document || !element) return E_FAIL;
  CComPtr<IAPElement> current(element);
  for (;;) {
    // The element itself is tested before its parents, so a part is its own answer.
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

HRESULT IsInProcess(IAPDocument* document, IUnknown* element) {
  if (!document || !element) return E_INVALIDARG;
  CComQIPtr<IAPNode> node(element);
  // Tolerances and constraints are looked at only when the element is no node. Each is replaced by
  // the feature or operation that carries it, and the walk below goes on from there.
  if (CComQIPtr<IAPTolerance> tolerance{element}; !node && tolerance) {
    CComPtr<IAPFeature> feature;
    // E_FAIL is the model's "on no feature": taken off, it has left.
    const HRESULT on = tolerance->GetToleranceFeature(&feature);
    if (on == E_FAIL || (SUCCEEDED(on) && !feature)) return S_FALSE;
    if (FAILED(on)) return on;
    node = CComQIPtr<IAPNode>(feature.p);
  } else if (CComQIPtr<IAPConstraint> constraint{element}; !node && constraint) {
    CComPtr<IAPOperation> operation;
    if (FAILED(constraint->GetOperation(&operation))) return E_FAIL;
    int count = 0;
    if (!operation) return S_FALSE;
    if (FAILED(operation->GetNumConstraints(&count))) return E_FAIL;
    // Two interface pointers to one COM object may differ, but its IUnknown is always the same, so
    // identity is compared through IUnknown here and in the walk below.
    const CComQIPtr<IUnknown> self(element);
    bool held = false;
    // That the constraint names an operation is not enough: the operation's own list must hold it
    // too.
    for (int i = 0; i < count && !held; ++i) {
      CComPtr<IAPConstraint> listed;
      if (FAILED(operation->GetConstraint(i, &listed))) return E_FAIL;
      held = CComQIPtr<IUnknown>(listed.p) == self;
    }
    if (!held) return S_FALSE;
    node = CComQIPtr<IAPNode>(operation.p);
  }
  // IsElementInDocument reads this code as an element with no place of its own, so it must stay
  // distinct from the E_FAIL of a model that could not be read.
  if (!node) return E_NOINTERFACE;
  // Up every parent (a node shared by several parents is in the process
  // through any of them) to the nodes without one: such a node is a root
  // when the document's node of its name is that node.
  std::unordered_set<IUnknown*> seen;
  std::vector<CComPtr<IAPNode>> open{node};
  while (!open.empty()) {
    CComPtr<IAPNode> at = open.back();
    open.pop_back();
    const CComQIPtr<IUnknown> id(at.p);
    // An ancestor reached by several paths is handled once; two parents under the same root lead
    // to one look at that root.
    if (!seen.insert(id.p).second) continue;
    int parents = 0;
    if (FAILED(at->GetNumParents(&parents))) return E_FAIL;
    for (int i = 0; i < parents; ++i) {
      CComPtr<IAPNode> parent;
      // An unreadable parent fails the whole answer, because going on could end in S_FALSE and
      // claim that the element has left.
      if (FAILED(at->GetParent(i, &parent)) || !parent) return E_FAIL;
      open.push_back(parent);
    }
    if (parents > 0) continue;
    char* name = nullptr;
    if (FAILED(document->GetCompoundNameForNode2(at, &name)) || !name) return E_FAIL;
    CComPtr<IAPNode> named;
    const HRESULT found = document->GetNodeWithCompoundName(name, &named);
    // Freed before the result is judged, so no return below leaks the name.
    CoTaskMemFree(name);
    // E_FAIL is the model's "no node of that name"; any other failure
    // leaves the answer unknown.
    if (FAILED(found) && found != E_FAIL) return found;
    // The name alone does not decide: a node cut out of the document may be named like one still
    // in it. Only the same object counts, and otherwise the remaining ancestors are tried.
    if (SUCCEEDED(found) && CComQIPtr<IUnknown>(named.p) == id) return S_OK;
  }
  // Every ancestor was read and none of them was a root of the document.
  return S_FALSE;
}

bool IsNodeInDocument(IAPDocument* document, IAPNode* node) {
  return document && node && IsInProcess(document, node) == S_OK;
}

bool HasLeftDocument(IAPDocument* document, IAPNode* node) {
  return document && node && IsInProcess(document, node) == S_FALSE;
}

namespace {
HRESULT ElementInProcess(IAPElement* element) {
  if (!element) return E_INVALIDARG;
  CComPtr<IAPDocument> document;
  if (FAILED(element->GetDocument(&document)) || !document) return E_FAIL;
  return IsInProcess(document, element);
}
}  // namespace

bool IsElementInDocument(IAPElement* element) {
  const HRESULT hr = ElementInProcess(element);
  // Any other failure gives false here and in HasElementLeftDocument, so both being false means
  // the answer is unknown.
  return hr == S_OK || hr == E_NOINTERFACE;
}

bool HasElementLeftDocument(IAPElement* element) { return ElementInProcess(element) == S_FALSE; }

namespace {
CString LeftDocumentText(IAPElement* element, const char* outcome) {
  CString name;
  // The message is still shown when the name cannot be read, just without it.
  if (FAILED(ReadElementName(element, &name))) name.Empty();
  CString text;
  text.Format("%s is no longer in the document. %s", name.GetString(), outcome ? outcome : "");
  return text;
}
}  // namespace

// The box has no owner window, so MB_TASKMODAL is what disables the thread's other top-level
// windows until it is closed.
void SayElementLeft(IAPElement* element, const char* outcome) {
  ::MessageBox(nullptr, LeftDocumentText(element, outcome), "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}
