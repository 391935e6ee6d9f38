#include "tolerance/CGdtTolerance.h"

#include "model/CFeatData.h"

CGdtTolerance::CGdtTolerance(CFeatData* owner, int category) {
  m_pOwner = owner;
  m_category = category;
}

CGdtTolerance::CGdtTolerance(CFeatData* owner, int category, int compositeType) : CGdtTolerance(owner, category) {
  m_compositeType = compositeType;
  m_compositeFrame = 1;
}

CGdtTolerance::CGdtTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* ownerElement, int category,
                             CFeatData* owner)
    : CTolerance(source, view, ownerElement) {
  m_pOwner = owner;
  m_category = category;
}

CGdtTolerance::CGdtTolerance(int characteristic) { m_characteristic = characteristic; }

CGdtTolerance* CGdtTolerance::FromTreeItemType(int itemType) {
  return new CGdtTolerance(itemType == 21 ? 12 : itemType == 22 ? 10 : 15);
}

CGdtTolerance::~CGdtTolerance() { ClearSelfDatums(); }

HRESULT CGdtTolerance::Clone(CTolerance**) { return E_FAIL; }
HRESULT CGdtTolerance::CloneWithDatums(CTolerance**) { return E_FAIL; }
CString CGdtTolerance::GetDescription() { return CString(); }

int CGdtTolerance::SetCharacteristic(int characteristic) {
  m_characteristic = characteristic;
  return 0;
}
int CGdtTolerance::GetCharacteristic(int* characteristic) const {
  if (characteristic) *characteristic = m_characteristic;
  return 0;
}
int CGdtTolerance::SetZoneSize(double size) {
  m_zoneSize = size;
  return 0;
}
int CGdtTolerance::GetZoneSize(double* size) const {
  if (size) *size = m_zoneSize;
  return 0;
}
int CGdtTolerance::SetCompositeType(int type) {
  m_compositeType = type;
  return 0;
}
int CGdtTolerance::GetCompositeType(int* type) const {
  if (type) *type = m_compositeType;
  return 0;
}
