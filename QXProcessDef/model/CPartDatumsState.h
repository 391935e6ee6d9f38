#pragma once
// The datums and DRFs a part lists, read before a store that may add to
// them (a datum for a label the part has not, a DRF for datums no DRF of
// the part holds) and put back when the store fails: what the store added
// leaves the part again. A store never changes a datum or a DRF it found,
// so the lists are all there is to put back.
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CPartDatumsState {
 public:
  // E_FAIL when a list cannot be read: nothing is kept then.
  HRESULT Read(IAPPart* part);
  // Detaches each DRF, then each datum, the part lists now and did not list
  // when read (nothing when nothing was read). One that cannot be detached
  // stays; the others still go.
  void Restore() const;

 private:
  static HRESULT ReadLists(IAPPart* part, std::vector<CComPtr<IAPDatum>>* datums,
                           std::vector<CComPtr<IAPDrf>>* drfs);

  CComPtr<IAPPart> m_part;
  std::vector<CComPtr<IAPDatum>> m_datums;
  std::vector<CComPtr<IAPDrf>> m_drfs;
};
