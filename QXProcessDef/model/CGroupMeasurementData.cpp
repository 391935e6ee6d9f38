/*
 * Moves a measurement group between the model and a record of three texts and an ordered list of
 * member operations. The constructor loads at once: an edit reads the group behind the element, a
 * creation starts from defaults. Storing runs through a CRecordStore, and an edit empties the
 * group and refills it from the record. Two guards, the store and MemberGuard, both have to be
 * committed, and that happens only after the last step that can fail.
 */
#include "model/CGroupMeasurementData.h"

#include <utility>

#include "model/CRecordStore.h"
#include "model/QXRecordMode.h"

namespace {

// The members a model group holds, counted, in order; false when one cannot
// be read.
bool ReadMembers(IAPMeasurementGroup* group, std::vector<CComPtr<IAPMeasurementOperation>>* out) {
  // A failure part-way leaves the entries read so far in the list. LoadFromModel therefore reads
  // into a local list, and MemberGuard ignores a list whose read failed.
  int count = 0;
  if (FAILED(group->GetNumMeasurements(&count))) return false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPMeasurementOperation> member;
    if (FAILED(group->GetMeasurement(i, &member)) || !member) return false;
    out->push_back(member);
  }
  return true;
}

// Puts the former members back into an edited group whose store failed.
class MemberGuard {
 public:
  explicit MemberGuard(IAPMeasurementGroup* group) : m_group(group) {}
  ~MemberGuard() {
    // Without a completely saved list nothing is touched, so a creation, which never calls Save,
    // and an edit whose Save failed both leave the members alone here.
    if (m_committed || !m_group || !m_saved) return;
    int count = 0;
    if (SUCCEEDED(m_group->GetNumMeasurements(&count)))
      for (int i = 0; i < count; ++i) m_group->RemoveMeasurementByIndex(0);
    for (IAPMeasurementOperation* member : m_former) m_group->AddMeasurement(member);
  }
  MemberGuard(const MemberGuard&) = delete;
  MemberGuard& operator=(const MemberGuard&) = delete;

  bool Save() { return m_saved = ReadMembers(m_group, &m_former); }
  void Commit() { m_committed = true; }

 private:
  CComPtr<IAPMeasurementGroup> m_group;
  // Counted references keep the former operations alive while they are out of the group, unlike
  // the record's plain pointers.
  std::vector<CComPtr<IAPMeasurementOperation>> m_former;
  bool m_saved = false;
  bool m_committed = false;
};

}  // namespace

CGroupMeasurementData::CGroupMeasurementData(int mode, int insertAfter, IAPElement* element,
                                             IProcessViewManager* view, IAPElement* parent)
    : CNodeData(0, element, view, parent), m_nMode(mode), m_nInsertAfter(insertAfter) {
  LoadFromModel();
}

CGroupMeasurementData::~CGroupMeasurementData() { m_members.clear(); }

HRESULT CGroupMeasurementData::SetTexts(CString name, CString description, CString notes) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  return S_OK;
}

HRESULT CGroupMeasurementData::GetTexts(CString* name, CString* description, CString* notes) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes))) return E_FAIL;
  return S_OK;
}

HRESULT CGroupMeasurementData::SetMembers(IAPPointerList* operations) {
  // Cleared before the list is checked, so a null list or an unreadable length also leaves the
  // record without members.
  m_members.clear();
  if (!operations) return E_FAIL;
  int length = 0;
  if (FAILED(operations->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length; ++i) {
    IAPMeasurementOperation* operation = nullptr;
    if (FAILED(operations->GetElement(i, IID_IAPMeasurementOperation, reinterpret_cast<void**>(&operation))) ||
        !operation)
      return E_FAIL;
    m_members.push_back(operation);
    // The list and the document keep it alive.
    operation->Release();
  }
  return S_OK;
}

HRESULT CGroupMeasurementData::GetMembers(IAPPointerList* out) const {
  if (!out) return E_FAIL;
  for (IAPMeasurementOperation* member : m_members)
    if (FAILED(out->AppendElement(member))) return E_FAIL;
  return S_OK;
}

HRESULT CGroupMeasurementData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = "Group";
    m_description.Empty();
    m_members.clear();
    return S_OK;
  }
  if (m_nMode != QX_RECORD_EDIT) return S_OK;
  // S_FALSE is a success code, so the result is compared with S_OK and not tested with FAILED: an
  // element that is no node keeps its name and description and returns before the group is asked
  // for.
  HRESULT hr = LoadTexts(S_FALSE);
  if (hr != S_OK) return hr;
  CComQIPtr<IAPMeasurementGroup> group(m_pElement.p);
  if (!group) return E_FAIL;
  m_members.clear();
  // The members are read into a counted local list first, so a failing read leaves m_members empty
  // and not half filled.
  std::vector<CComPtr<IAPMeasurementOperation>> members;
  if (!ReadMembers(group, &members)) return E_FAIL;
  for (const auto& member : members) m_members.push_back(member.p);
  return S_OK;
}

HRESULT CGroupMeasurementData::StoreToModel() {
  // Every mode other than edit is stored as a creation.
  CRecordStore store(*this, m_nMode == QX_RECORD_EDIT ? QX_RECORD_EDIT : QX_RECORD_CREATE,
                     CLSID_APMeasurementGroup);
  if (FAILED(store.Begin())) return E_FAIL;
  CComQIPtr<IAPMeasurementGroup> group(store.Node());
  if (!group) return E_FAIL;
  // Declared after the store, so the members are back before the group is.
  MemberGuard former(group);
  if (m_nMode == QX_RECORD_EDIT) {
    // The former members must be saved before the first removal, or a later failure would have
    // nothing to put back.
    if (!former.Save()) return E_FAIL;
    int count = 0;
    if (FAILED(group->GetNumMeasurements(&count))) return E_FAIL;
    // Index 0 is removed count times, which relies on the remaining members moving up: with three
    // members, the second becomes index 0 after the first removal.
    for (int i = 0; i < count; ++i)
      if (FAILED(group->RemoveMeasurementByIndex(0))) return E_FAIL;
  }
  // Every failing write fails the group's store, its name and description too.
  IAPElement* element = store.Element();
  if (!element || FAILED(element->SetName(m_name)) || FAILED(element->SetDescription(m_description)) ||
      FAILED(store.Node()->SetNote(m_notes)))
    return E_FAIL;
  for (IAPMeasurementOperation* member : m_members)
    if (FAILED(group->AddMeasurement(member))) return E_FAIL;
  if (FAILED(store.PlaceAlwaysAfter(m_nInsertAfter))) return E_FAIL;
  // Nothing between the two commits can fail, so the members and the group are either both kept or
  // both undone.
  former.Commit();
  store.Commit();
  return S_OK;
}
