#pragma once
// The store of every record that creates tolerances: the record store's
// steps and guards, and more. An edit reads what its store may change
// before it writes; a failed edit puts that back, so the document after it
// is the document before. A failed store, edit or creation, takes the
// datums and DRFs it added off the part again, and leaves the tolerance
// objects with the model tolerances and DRFs they held before it, so the
// next store makes again what this one made. A committed store keeps all.
// The guard never throws.
#include "com/ptr.h"
#include "model/CFeatModelState.h"
#include "model/CPartDatumsState.h"
#include "model/CRecordStore.h"
#include "model/ModelLookup.h"
#include "procmodel/procmodel.h"

class CFeatData;

class CFeatStore : public CRecordStore {
 public:
  CFeatStore(CFeatData& feature, int mode, REFCLSID elementClass);
  ~CFeatStore();
  CFeatStore(const CFeatStore&) = delete;
  CFeatStore& operator=(const CFeatStore&) = delete;

  // The record store's Begin; an edit then reads what the store may change.
  // E_FAIL when it cannot: nothing is written.
  HRESULT Begin() {
    if (FAILED(CRecordStore::Begin())) return E_FAIL;
    if (!m_creation && FAILED(m_before.Read(Element()))) return E_FAIL;
    // The part the tolerances find their datums and DRFs in, when one of
    // them cites datums; none above the parent, none for them to add.
    if (!m_citesDatums) return S_OK;
    IAPElement* parent = Parent();
    CComPtr<IAPDocument> document;
    CComPtr<IAPPart> part;
    if (!parent || FAILED(parent->GetDocument(&document)) || FAILED(FindPartAbove(document, parent, &part)) ||
        !part)
      return S_OK;
    return m_partBefore.Read(part);
  }

  // The store succeeded: the element and its tolerances stay.
  void Commit() {
    CRecordStore::Commit();
    m_done = true;
  }

 private:
  CFeatData& m_feature;
  // Size, location, orientation, form.
  CComPtr<IAPTolerance> m_held[4];
  // Location, orientation, form: the DRFs of the upper and lower segment.
  CComPtr<IAPDrf> m_heldDrfs[3][2];
  bool m_creation;
  bool m_citesDatums = false;  // a geometric tolerance in use of category 1 to 3
  bool m_done = false;
  CFeatModelState m_before;        // read by an edit's Begin
  CPartDatumsState m_partBefore;   // read by Begin, when the parent is in a part
};
