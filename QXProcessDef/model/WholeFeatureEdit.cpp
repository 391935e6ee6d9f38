#include "model/WholeFeatureEdit.h"

#include <algorithm>
#include <utility>

#include "model/ModelLookup.h"

WholeFeatureEdit::WholeFeatureEdit(IAPDocument* document)
    : m_document(document), m_room(new char[kPutBackRoom]) {}

WholeFeatureEdit::~WholeFeatureEdit() { PutBack(); }

HRESULT WholeFeatureEdit::Touch(IAPElement* feature, IAPElement* parent) {
  if (m_done || !feature) return E_FAIL;
  // The part's lists as they were before the first store into any of its
  // features: a store only adds to them.
  CComPtr<IAPPart> part;
  if (parent && SUCCEEDED(FindPartAbove(m_document, parent, &part)) && part &&
      std::none_of(m_partsRead.begin(), m_partsRead.end(), [&](const CComPtr<IAPPart>& p) { return p == part; })) {
    CPartDatumsState lists;
    if (FAILED(lists.Read(part))) return E_FAIL;
    m_partsRead.reserve(m_partsRead.size() + 1);
    m_parts.push_back(std::move(lists));
    m_partsRead.push_back(part);
  }
  Touched touched;
  touched.node = CComQIPtr<IAPNode>(feature);
  touched.parent = CComQIPtr<IAPNode>(parent);
  if (!touched.node || !touched.parent || FAILED(touched.parent->FindChild(touched.node, &touched.index)) ||
      touched.index < 0 || FAILED(touched.state.Read(feature)))
    return E_FAIL;
  m_features.push_back(std::move(touched));
  return S_OK;
}

void WholeFeatureEdit::Keep() {
  m_done = true;
  m_room.reset();
}

void WholeFeatureEdit::PutBack() noexcept {
  if (m_done) return;
  m_done = true;
  m_room.reset();
  // A feature's put-back that runs out of memory is tried again once the
  // others have given theirs back; one put back already differs no more
  // and is not written again.
  for (int round = 0; round < 3; ++round) {
    bool all = true;
    for (auto feature = m_features.rbegin(); feature != m_features.rend(); ++feature) {
      try {
        // Out of its place while it is put back, and back in it after, as
        // a store does it: whatever shows the feature shows it again whole
        // (its tolerances too). A store that could not put it back left
        // it out already.
        int index = -1;
        if (SUCCEEDED(feature->parent->FindChild(feature->node, &index)) && index >= 0)
          m_document->RemoveChild(feature->parent, feature->node);
        feature->state.Restore();
        m_document->InsertChild(feature->parent, feature->node, feature->index - 1);
      } catch (...) {
        all = false;
      }
    }
    if (all) break;
  }
  // The datums and DRFs after the tolerances that cite them.
  for (auto part = m_parts.rbegin(); part != m_parts.rend(); ++part) {
    try {
      part->Restore();
    } catch (...) {
    }
  }
}
