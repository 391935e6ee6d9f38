/*
 * Builds, copies and describes a geometric tolerance in memory, and gives access to its basic
 * values. The constructors differ in what they fix: owner and category for a new frame, a
 * composite type on top of these, a load from a model element, or only a characteristic. Both
 * clone methods go through CopyBase and differ in whether the upper segment's datum references
 * come along. GetDescription turns the upper segment into one line of text, level by level through
 * AppendLevel.
 */
#include "tolerance/CGdtTolerance.h"

#include "common/DecimalNumber.h"
#include "model/CFeatData.h"

CGdtTolerance::CGdtTolerance(CFeatData* owner, int category) {
  m_pOwner = owner;
  m_category = category;
}

// Marks the frame as composite whatever type is passed, 0 included.
CGdtTolerance::CGdtTolerance(CFeatData* owner, int category, int compositeType) : CGdtTolerance(owner, category) {
  m_compositeType = compositeType;
  m_compositeFrame = 1;
}

CGdtTolerance::CGdtTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* ownerElement, int category,
                             CFeatData* owner)
    : CTolerance(source, view, ownerElement) {
  m_pOwner = owner;
  m_category = category;
  LoadFrom(ownerElement);
}

CGdtTolerance::CGdtTolerance(int characteristic) { m_characteristic = characteristic; }

CGdtTolerance* CGdtTolerance::FromTreeItemType(int itemType) {
  return new CGdtTolerance(itemType == 21 ? 12 : itemType == 22 ? 10 : 15);
}

// The collected datums are bare pointers without a reference count, so emptying the list releases
// nothing.
CGdtTolerance::~CGdtTolerance() { ClearSelfDatums(); }

// Copies neither datum references nor the lower segment, composite data, DRFs or made datums;
// those keep their defaults in the copy. A field added to the class has to be added here too, or
// clones lose it.
void CGdtTolerance::CopyBase(CGdtTolerance* copy) const {
  copy->m_present = m_present;
  copy->m_zoneSize = m_zoneSize;
  copy->m_zoneShape = m_zoneShape;
  copy->m_materialModifier = m_materialModifier;
  copy->m_characteristic = m_characteristic;
  copy->m_category = m_category;
  copy->m_pOwner = m_pOwner;
  copy->m_pSourceTol = m_pSourceTol;
}

HRESULT CGdtTolerance::Clone(CTolerance** out) {
  auto* copy = new CGdtTolerance();
  CopyBase(copy);
  *out = copy;
  return S_OK;
}

// Adds the six upper places to what Clone copies; the lower segment stays at its defaults.
HRESULT CGdtTolerance::CloneWithDatums(CTolerance** out) {
  auto* copy = new CGdtTolerance();
  CopyBase(copy);
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    copy->m_datumLabels[i] = m_datumLabels[i];
    copy->m_datumModifiers[i] = m_datumModifiers[i];
  }
  *out = copy;
  return S_OK;
}

namespace {

// Indexed by characteristic code minus 1, so the order is fixed: code 10 reads entry 9, "Position
// ".
const char* const kCharacteristicWords[] = {
    "Angularity ",   "Circularity ",  "Circular Runout ", "Concentricity ",   "Cylindricity ", "Flatness ",
    "Line Profile ", "Parallelism ",  "Perpendicularity ", "Position ",       "Straightness ", "Surface Profile ",
    "Total Runout ", "Symmetry ",     "Unknown ",          "+/- ",
};

// Datum A with modifier 1 and co-datum B with modifier 4 give "A(M) - B| ". The dash depends on
// the co-datum's label, the closing bar on the first label. A null coLabel leaves the co-datum out
// altogether.
void AppendLevel(CString& text, const CString& label, int modifier, const CString* coLabel, int coModifier) {
  text += label;
  if (modifier == 1) text += "(M) ";
  if (coLabel) {
    if (!coLabel->IsEmpty()) text += "- ";
    text += *coLabel;
    if (coModifier == 1) text += "(M) ";
  }
  if (!label.IsEmpty()) text += "| ";
}

}  // namespace

CString CGdtTolerance::GetDescription() {
  CString text;
  // The range test keeps the table index within 0 to 15; a code outside it gives a text without a
  // characteristic word.
  if (m_characteristic >= 1 && m_characteristic <= 16) text += kCharacteristicWords[m_characteristic - 1];
  text += " | ";
  if (m_zoneShape == 3) text += "Dia ";
  text += (qx::FixedText(m_zoneSize) + " ").c_str();
  if (m_materialModifier == 1) text += "(M) ";
  text += "| ";
  AppendLevel(text, m_datumLabels[QX_DATUM_PRIMARY], m_datumModifiers[QX_DATUM_PRIMARY],
              &m_datumLabels[QX_DATUM_PRIMARY_CO], m_datumModifiers[QX_DATUM_PRIMARY_CO]);
  AppendLevel(text, m_datumLabels[QX_DATUM_SECONDARY], m_datumModifiers[QX_DATUM_SECONDARY],
              &m_datumLabels[QX_DATUM_SECONDARY_CO], m_datumModifiers[QX_DATUM_SECONDARY_CO]);
  // The tertiary co-datum is kept but not shown.
  AppendLevel(text, m_datumLabels[QX_DATUM_TERTIARY], m_datumModifiers[QX_DATUM_TERTIARY], nullptr, 0);
  return text;
}

int CGdtTolerance::SetCharacteristic(int characteristic) {
  m_characteristic = characteristic;
  return 0;
}
// Like the other getters, accepts a null pointer, writes nothing then and still returns 0.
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
