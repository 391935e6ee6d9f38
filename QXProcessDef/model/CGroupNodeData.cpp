/*
 * Keeps the three texts of a group node, taken from the element or from defaults as the
 * constructor's mode decides, and writes them back through a CRecordStore.
 */
#include "model/CGroupNodeData.h"

#include <utility>

#include "model/CRecordStore.h"

CGroupNodeData::CGroupNodeData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
    : CNodeData(0, element, view, parent), m_nMode(mode) {
  LoadFromModel();
}

HRESULT CGroupNodeData::SetTexts(CString name, CString description, CString notes) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  return S_OK;
}

HRESULT CGroupNodeData::GetTexts(CString* name, CString* description, CString* notes) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes))) return E_FAIL;
  return S_OK;
}

HRESULT CGroupNodeData::LoadFromModel() {
  if (m_nMode == QX_RECORD_EDIT) return LoadTexts();
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = "GroupNode";
    m_description.Empty();
    m_notes.Empty();
  }
  return S_OK;
}

HRESULT CGroupNodeData::StoreToModel() {
  // Every mode other than edit is stored as a creation.
  CRecordStore store(*this, m_nMode == QX_RECORD_EDIT ? QX_RECORD_EDIT : QX_RECORD_CREATE, CLSID_APGroupNode);
  // The steps run left to right and stop at the first failure; the store then goes out of scope
  // without a commit, which is what undoes the write.
  if (FAILED(store.Begin()) || FAILED(store.WriteTexts()) || FAILED(store.Place())) return E_FAIL;
  store.Commit();
  return S_OK;
}
