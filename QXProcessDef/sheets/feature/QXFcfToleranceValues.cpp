#include "sheets/feature/QXFcfToleranceValues.h"

#include "tolerance/CGdtTolerance.h"

QXFcfToleranceValues QXFcfToleranceValues::Of(const CGdtTolerance& t) {
  QXFcfToleranceValues v;
  v.present = t.m_present;
  v.category = t.m_category;
  v.characteristic = t.m_characteristic;
  v.zoneSize = t.m_zoneSize;
  v.zoneShape = t.m_zoneShape;
  v.materialModifier = t.m_materialModifier;
  v.compositeType = t.m_compositeType;
  v.compositeFrame = t.m_compositeFrame;
  v.lowerZoneSize = t.m_lowerZoneSize;
  v.drf = t.m_pDrf;
  v.lowerDrf = t.m_pLowerDrf;
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    v.datumModifiers[i] = t.m_datumModifiers[i];
    v.datumLabels[i] = t.m_datumLabels[i];
    v.lowerDatumModifiers[i] = t.m_lowerDatumModifiers[i];
    v.lowerDatumLabels[i] = t.m_lowerDatumLabels[i];
  }
  return v;
}

void QXFcfToleranceValues::ApplyTo(CGdtTolerance& t) const {
  t.m_present = present;
  t.m_category = category;
  t.m_characteristic = characteristic;
  t.m_zoneSize = zoneSize;
  t.m_zoneShape = zoneShape;
  t.m_materialModifier = materialModifier;
  t.m_compositeType = compositeType;
  t.m_lowerZoneSize = lowerZoneSize;
  t.m_pDrf = drf;
  t.m_pLowerDrf = lowerDrf;
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    t.m_datumModifiers[i] = datumModifiers[i];
    t.m_datumLabels[i] = datumLabels[i];
    t.m_lowerDatumModifiers[i] = lowerDatumModifiers[i];
    t.m_lowerDatumLabels[i] = lowerDatumLabels[i];
  }
}

bool QXFcfToleranceValues::operator==(const QXFcfToleranceValues& o) const {
  if (present != o.present || category != o.category || characteristic != o.characteristic || zoneSize != o.zoneSize ||
      zoneShape != o.zoneShape || materialModifier != o.materialModifier || compositeType != o.compositeType ||
      lowerZoneSize != o.lowerZoneSize || drf.p != o.drf.p || lowerDrf.p != o.lowerDrf.p)
    return false;
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    if (datumModifiers[i] != o.datumModifiers[i] || datumLabels[i] != o.datumLabels[i] ||
        lowerDatumModifiers[i] != o.lowerDatumModifiers[i] || lowerDatumLabels[i] != o.lowerDatumLabels[i])
      return false;
  }
  return true;
}

void QXFcfToleranceValues::ReadCompositeOf(IAPTolerance* element) {
  CComQIPtr<IAPGdtTolerance2> frame(element);
  if (!frame || FAILED(frame->GetCompositeType(&compositeType)) || FAILED(frame->GetLowerZoneSize(&lowerZoneSize))) {
    compositeType = 1;
    lowerZoneSize = 0.0;
  }
}

void QXFcfToleranceValues::KeepIn(CGdtTolerance& target, IAPTolerance* element) const {
  QXFcfToleranceValues kept = *this;
  if (!element) kept.category = target.m_category;
  kept.present = 1;
  kept.compositeType = target.m_compositeType;
  kept.lowerZoneSize = target.m_lowerZoneSize;
  kept.lowerDrf = target.m_pLowerDrf;
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    kept.lowerDatumLabels[i] = target.m_lowerDatumLabels[i];
    kept.lowerDatumModifiers[i] = target.m_lowerDatumModifiers[i];
  }
  if (target.m_compositeFrame == 1 && compositeFrame != 1) kept.ReadCompositeOf(element);
  kept.ApplyTo(target);
}

bool QXFcfToleranceValues::Holds(const QXFcfToleranceValues& read) const {
  QXFcfToleranceValues mine = *this;
  if (read.compositeFrame != 1) {
    mine.compositeType = read.compositeType;
    mine.lowerZoneSize = read.lowerZoneSize;
    mine.lowerDrf = read.lowerDrf;
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      mine.lowerDatumLabels[i] = read.lowerDatumLabels[i];
      mine.lowerDatumModifiers[i] = read.lowerDatumModifiers[i];
    }
  }
  return mine == read;
}

void QXFcfToleranceValues::SegmentDatumsInto(bool lower, int* modifiers, CString* labels,
                                             CComPtr<IAPDrf>& drf) const {
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    labels[i] = lower ? lowerDatumLabels[i] : datumLabels[i];
    modifiers[i] = lower ? lowerDatumModifiers[i] : datumModifiers[i];
  }
  drf = lower ? lowerDrf : this->drf;
}
