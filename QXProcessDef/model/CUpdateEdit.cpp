/*
 * Guards an import of operations so that it is kept whole or undone. The constructor records which
 * children each place holds; Apply runs the import and sets the state of what came in; the
 * destructor takes out whatever is new unless Keep was called first. A failure in Apply therefore
 * only returns, and the removal waits until the object goes.
 */
#include "model/CUpdateEdit.h"

#include "common/ComObjects.h"
#include "model/ModelWalk.h"
#include "model/WholeImport.h"

using qx::As;
using qx::Identity;

namespace {

// The identities of a node's children; false when they cannot be read.
bool ChildrenOf(IAPNode* node, std::unordered_set<IUnknown*>* out) {
  int count = 0;
  if (FAILED(node->GetNumChildren(&count))) return false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(node->GetChild(i, &child)) || !child) return false;
    // The set holds bare identity pointers, for comparison only; it owns no reference to the
    // children.
    out->insert(Identity(child.p).p);
  }
  return true;
}

}  // namespace

CUpdateEdit::CUpdateEdit(IAPDocument* document, const std::vector<CComPtr<IAPNode>>& places)
    : m_document(document), m_imported(qx::model::NewPointerList()) {
  if (!m_document || !m_imported) return;
  std::unordered_set<IUnknown*> known;
  for (const CComPtr<IAPNode>& place : places) {
    // A null place or one listed twice is skipped, so each parent is recorded once.
    if (!place || !known.insert(Identity(place.p).p).second) continue;
    std::unordered_set<IUnknown*> children;
    if (!ChildrenOf(place, &children)) return;
    m_held.emplace_back(place, std::move(children));
  }
  // Memory kept for the take-out, given back before it, as an import keeps
  // it: what fails for want of memory may have left none.
  m_room.reset(new char[WholeImport::kTakeOutRoom]);
  // Set last: after an early return above, Apply refuses to run and the destructor removes
  // nothing.
  m_started = true;
}

CUpdateEdit::~CUpdateEdit() {
  if (m_started && !m_kept) TakeOut();
}

HRESULT CUpdateEdit::Apply(IAPDocument* second, IAPNode* parent) {
  CComPtr<IAPDocument2> document2 = As<IAPDocument2>(m_document.p);
  if (!m_started || !document2) return E_FAIL;
  if (const HRESULT applied = document2->ImportForUpdate(second, parent, m_imported); FAILED(applied)) return applied;
  // Everything brought in is inactive and marked, or none of it stays.
  int count = 0;
  if (FAILED(m_imported->GetLength(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPElement> element;
    // Entries that are not elements are passed over, not counted as failures.
    if (FAILED(m_imported->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element))) || !element) continue;
    CComPtr<IAPOperation2> operation = As<IAPOperation2>(element.p);
    CComPtr<IAPOperation3> marked = As<IAPOperation3>(element.p);
    CComPtr<IAPCustomOperation2> custom2 = As<IAPCustomOperation2>(element.p);
    if ((operation && FAILED(operation->SetActive(FALSE))) || (marked && FAILED(marked->SetUpdateMark(TRUE))) ||
        (custom2 && FAILED(custom2->SetActive(FALSE))))
      return E_FAIL;
  }
  return S_OK;
}

void CUpdateEdit::TakeOut() noexcept {
  m_room.reset();
  try {
    std::vector<CComPtr<IAPNode>> brought;
    std::unordered_set<IUnknown*> seen;
    // A node can be both in the imported list and among a place's new children; seen lets it be
    // deleted only once.
    auto take = [&](IAPNode* node) {
      if (node && seen.insert(Identity(node).p).second) brought.emplace_back(node);
    };
    int made = 0;
    if (SUCCEEDED(m_imported->GetLength(&made)))
      for (int i = 0; i < made; ++i) {
        CComPtr<IAPNode> one;
        if (SUCCEEDED(m_imported->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&one)))) take(one);
      }
    // Compares with the children recorded at the start: a place that held A and B and now holds A,
    // B and C gives up only C. Collecting comes before any delete, so the child indexes do not
    // shift during the loop.
    for (const auto& [parent, before] : m_held) {
      int count = 0;
      if (FAILED(parent->GetNumChildren(&count))) continue;
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPNode> child;
        if (SUCCEEDED(parent->GetChild(i, &child)) && child && !before.count(Identity(child.p).p)) take(child);
      }
    }
    // The last brought goes first.
    for (auto it = brought.rbegin(); it != brought.rend(); ++it) m_document->DeleteNodeFromProcess(*it);
  } catch (...) {
  }
}
