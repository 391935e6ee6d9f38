/*
 * Fills an assembly's name, description and notes when constructed, from defaults or from the
 * element depending on the mode, and writes them back through a CRecordStore.
 */
#include "model/CAssemblyData.h"

#include <utility>

#include "model/CRecordStore.h"

CAssemblyData::CAssemblyData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
    : CNodeData(0, element, view, parent), m_nMode(mode) {
  LoadFromModel();
}

HRESULT CAssemblyData::SetTexts(CString name, CString description, CString notes) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  return S_OK;
}

HRESULT CAssemblyData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = "Assembly";
    m_description.Empty();
    m_notes.Empty();
    return S_OK;
  }
  if (FAILED(LoadTexts())) return E_FAIL;
  return S_OK;
}

HRESULT CAssemblyData::StoreToModel() {
  CRecordStore store(*this, m_nMode == QX_RECORD_EDIT ? QX_RECORD_EDIT : QX_RECORD_CREATE, CLSID_APAssembly);
  // The steps run left to right and stop at the first failure. Returning before Commit leaves the
  // store uncommitted, so Commit must stay last.
  if (FAILED(store.Begin()) || FAILED(store.WriteTexts()) || FAILED(store.Place())) return E_FAIL;
  store.Commit();
  return S_OK;
}
