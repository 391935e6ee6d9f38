#pragma once
// The store of every record that creates tolerances: the record store's
// steps and guards, and more. An edit reads what its store may change
// before it writes; a failed edit puts that back, so the document after it
// is the document before. A failed store, edit or creation, leaves the
// tolerance objects with the model tolerances they held before it, so the
// next store makes again what this one made. A committed store keeps all.
// The guard never throws.
#include "com/ptr.h"
#include "model/CFeatModelState.h"
#include "model/CRecordStore.h"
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
    return m_creation ? S_OK : m_before.Read(Element());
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
  bool m_creation;
  bool m_done = false;
  CFeatModelState m_before;  // read by an edit's Begin
};
