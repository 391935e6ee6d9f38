/*
 * Takes down which datums and drfs a part holds and later removes those that were added since.
 * Read has to succeed first, as Restore does nothing without a part. Restore only removes: an
 * entry taken away in between is not put back.
 */
#include "model/CPartDatumsState.h"

#include <algorithm>

namespace {

template <class T>
bool Listed(const std::vector<CComPtr<T>>& list, T* item) {
  // Entries are compared by pointer. The counted references in the saved lists keep those
  // addresses from being reused by new objects.
  return std::any_of(list.begin(), list.end(), [item](const CComPtr<T>& p) { return p.p == item; });
}

}  // namespace

HRESULT CPartDatumsState::ReadLists(IAPPart* part, std::vector<CComPtr<IAPDatum>>* datums,
                                    std::vector<CComPtr<IAPDrf>>* drfs) {
  int count = 0;
  if (FAILED(part->GetNumDatums(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> datum;
    if (FAILED(part->GetDatum(i, &datum))) return E_FAIL;
    datums->push_back(datum);
  }
  if (FAILED(part->GetNumDrfs(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDrf> drf;
    if (FAILED(part->GetDrf(i, &drf))) return E_FAIL;
    drfs->push_back(drf);
  }
  return S_OK;
}

HRESULT CPartDatumsState::Read(IAPPart* part) {
  // Both lists are read into locals and taken over together, so a failing read keeps the former
  // state whole.
  std::vector<CComPtr<IAPDatum>> datums;
  std::vector<CComPtr<IAPDrf>> drfs;
  if (!part || FAILED(ReadLists(part, &datums, &drfs))) return E_FAIL;
  m_part = part;
  m_datums = std::move(datums);
  m_drfs = std::move(drfs);
  return S_OK;
}

void CPartDatumsState::Restore() const {
  if (!m_part) return;
  std::vector<CComPtr<IAPDatum>> datums;
  std::vector<CComPtr<IAPDrf>> drfs;
  // A list read part-way still names what it read.
  ReadLists(m_part, &datums, &drfs);
  // The loops run over local lists, so removing from the part does not shift the entries still to
  // be visited.
  for (const CComPtr<IAPDrf>& drf : drfs)
    if (drf && !Listed(m_drfs, drf.p)) m_part->RemoveDrf(drf);
  for (const CComPtr<IAPDatum>& datum : datums)
    if (datum && !Listed(m_datums, datum.p)) m_part->RemoveDatum(datum);
}
