/*
 * Moves the clipboard slot's node into the document as one step that can be undone. Place gives
 * the guard an undo for references and tolerances before it changes either, so its early returns
 * need no clean-up. Keep disarms the guard; otherwise the destructor resets it and then restores
 * the name. Since the guard exists from the first Place on, a second call is refused.
 */
#include "model/CPasteEdit.h"

#include <functional>
#include <memory>
#include <vector>

#include "common/ComObjects.h"
#include "core/QXTreeText.h"
#include "model/CClipboardSlot.h"
#include "model/CReferenceSearch.h"
#include "model/WholeImport.h"

using qx::As;

CPasteEdit::CPasteEdit(IAPDocument* document, CClipboardSlot& slot)
    : m_document(document), m_slot(slot), m_node(slot.Node()), m_element(As<IAPElement>(slot.Node())) {
  m_started = m_document && m_element && qx::frame::ReadElementName(m_element, m_name);
}

CPasteEdit::~CPasteEdit() {
  // The node out again, and what was done to it given back; then its name.
  m_guard.reset();
  if (m_kept || !m_started) return;
  try {
    std::string now;
    if (qx::frame::ReadElementName(m_element, now) && now != m_name) m_element->SetName(m_name.c_str());
  } catch (...) {
  }
}

bool CPasteEdit::Place(IAPNode* parent, IAPNode* reference, bool after, const QXReferenceMap& confirmed,
                       const CReferenceSearch& search) {
  if (!m_started || !parent || m_guard) return false;
  m_guard = std::make_unique<WholeImport>(m_document, parent, m_node);
  // The take-back of the references is in the guard before the first goes.
  auto references = std::make_shared<std::function<void()>>();
  // RemoveReferences fills the shared function before it removes anything, so a removal that stops
  // half-way is reversed too.
  m_guard->AlsoUndo([references] {
    if (*references) (*references)();
  });
  if (!search.RemoveReferences(confirmed, references.get())) return false;
  if (As<IAPFeature>(parent)) {
    if (CComPtr<IAPPointFeature> point = As<IAPPointFeature>(m_node.p)) {
      CComPtr<IAPFeature> feature = As<IAPFeature>(m_node.p);
      int count = 0;
      if (!feature || FAILED(feature->GetNumTolerances(&count))) return false;
      // A point under a feature carries no tolerances; its own come back,
      // in their order, with the point to the slot.
      auto had = std::make_shared<std::vector<CComPtr<IAPTolerance>>>();
      had->reserve(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPTolerance> tolerance;
        if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance) return false;
        had->push_back(tolerance);
      }
      // Whatever is left goes first: if the second of three removals fails, two tolerances remain,
      // and adding all three back would otherwise duplicate them.
      m_guard->AlsoUndo([feature, had] {
        int left = 0;
        if (FAILED(feature->GetNumTolerances(&left))) return;
        for (int i = 0; i < left; ++i) feature->RemoveToleranceByIndex(0);
        for (const CComPtr<IAPTolerance>& tolerance : *had) feature->AddTolerance(tolerance);
      });
      for (int i = 0; i < count; ++i)
        if (FAILED(feature->RemoveToleranceByIndex(0))) return false;
    }
  }
  if (reference) {
    int index = -1;
    if (FAILED(parent->FindChild(reference, &index)) || index < 0) return false;
    // InsertChild puts the node behind the child at index. For a reference at 2, after passes 2
    // and before passes 1; before the first child passes -1.
    if (!after) --index;
    if (FAILED(m_document->InsertChild(parent, m_node, index))) return false;
  } else if (FAILED(m_document->AddChild(parent, m_node))) {
    return false;
  }
  return true;
}

// Call only after Place returned true: the test sees only that placing began.
void CPasteEdit::Keep() {
  if (!m_guard) return;
  m_guard->Keep();
  m_kept = true;
  m_slot.Placed();
}
