#pragma once
// The store of every record that creates tolerances: the record store's
// steps and guards, and one more: a failed creation deletes the element,
// so the tolerance objects forget the model tolerances they made on it and
// the next store makes them again. An edit, or a store that is committed,
// keeps them.
#include "com/ptr.h"
#include "model/CRecordStore.h"
#include "procmodel/procmodel.h"

class CFeatData;

class CFeatStore : public CRecordStore {
 public:
  CFeatStore(CFeatData& feature, int mode, REFCLSID elementClass);
  ~CFeatStore();
  CFeatStore(const CFeatStore&) = delete;
  CFeatStore& operator=(const CFeatStore&) = delete;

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
};
