/*
 * Moves a tolerance's values between the tolerance object, a snapshot and the rows of a feature
 * control frame. Of takes the snapshot and ApplyTo writes one back. An untouched row goes back
 * through KeepIn, while an edited row goes through StoreRow, which compares the row now with the
 * row as first shown and falls back on the read values wherever the two agree. This keeps values
 * the controls can only show rounded or simplified. Holds and the comparison tell whether two
 * snapshots say the same.
 */
#include "sheets/feature/QXFcfToleranceValues.h"

#include "tolerance/CGdtTolerance.h"

using qx::tolerance::kFcfLevels;
using qx::tolerance::kFcfRows;

// The DRFs are shared, not cloned: the snapshot holds its own reference to the same objects.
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

// Writes everything Of reads except compositeFrame, which tells whether the tolerance deals in
// frame kinds at all and so stays the target's own.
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

// Zone sizes are compared exactly, without a tolerance, and DRFs by identity: two DRF objects with
// equal datums count as different. compositeFrame is left out, as in ApplyTo.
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
    // Both are reset even if only the second call failed, so a frame kind is never paired with a
    // zone that wasn't read. A null element ends here too.
    compositeType = 1;
    lowerZoneSize = 0.0;
  }
}

void QXFcfToleranceValues::KeepIn(CGdtTolerance& target, IAPTolerance* element) const {
  // Works on a copy, so the snapshot can be put into several targets.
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
  // Has to follow the copying above, which it overrides: the target's own frame kind and lower
  // zone give way to the element's, or to 1 and 0 with a null element.
  if (target.m_compositeFrame == 1 && compositeFrame != 1) kept.ReadCompositeOf(element);
  kept.ApplyTo(target);
}

bool QXFcfToleranceValues::Holds(const QXFcfToleranceValues& read) const {
  QXFcfToleranceValues mine = *this;
  // Taking over read's second segment makes those fields compare equal. With read.compositeFrame
  // 0, a lower zone of 0.2 here against 0.0 there is no difference.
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

// The arrays must have room for QX_DATUM_PLACES entries. All places are written, empty ones too,
// so nothing of the old datums remains.
void QXFcfToleranceValues::SegmentDatumsInto(bool lower, int* modifiers, CString* labels,
                                             CComPtr<IAPDrf>& drf) const {
  for (int i = 0; i < QX_DATUM_PLACES; ++i) {
    labels[i] = lower ? lowerDatumLabels[i] : datumLabels[i];
    modifiers[i] = lower ? lowerDatumModifiers[i] : datumModifiers[i];
  }
  // The parameter hides the member of the same name, hence this->.
  drf = lower ? lowerDrf : this->drf;
}

void QXFcfToleranceValues::StoreRow(CFcfModel& m, int row, const QXFcfToleranceValues* read,
                                    const CFcfModel::RowState& shownAsRead, bool lower, int plusMinusAs,
                                    QXFcfToleranceValues& out) {
  // Rows count from 1, the table from 0: row 1 uses kFcfRows[0].
  const qx::tolerance::FcfRowControls& ids = kFcfRows[row - 1];
  auto& v = m.m_controlValues;
  const CFcfModel::RowState now = m.CaptureRow(row);
  // A second segment has no characteristic, zone shape or modifier of its
  // own: those are the location's.
  const bool upper = read && !lower;
  // 16 is the plus/minus characteristic. Its zone is stored doubled: a read value of 0.05 goes
  // into out as 0.1, and the characteristic becomes plusMinusAs.
  const bool plusMinus = upper && read->characteristic == 16;
  if (upper && now.values[0] == shownAsRead.values[0])
    out.characteristic = plusMinus ? plusMinusAs : read->characteristic;
  else
    out.characteristic = CFcfModel::ComboIndexToCharacteristic(v[ids.characteristic]);
  // The zone as read, not as its six decimals show it; plus/minus shows
  // the whole zone.
  if (read && now.zoneText == shownAsRead.zoneText)
    out.zoneSize = lower ? read->lowerZoneSize : plusMinus ? 2.0 * read->zoneSize : read->zoneSize;
  else
    out.zoneSize = qx::tolerance::ParseZoneSize(m.m_controlTexts[ids.zoneSize].GetString());
  // Shapes and modifiers the page cannot show (vector, spherical, LMC,
  // RFS) stay while their combo shows them as read.
  out.zoneShape = upper && now.values[1] == shownAsRead.values[1] ? read->zoneShape : v[ids.zoneShape] == 1 ? 3 : 1;
  // Once changed, only two values can result: combo index 1 gives 1, any other index gives 4.
  out.materialModifier =
      upper && now.values[2] == shownAsRead.values[2] ? read->materialModifier : v[ids.materialModifier] == 1 ? 1 : 4;
  // Datums as read keep the modifiers the page shows as none and the DRF
  // they were read with.
  if (read && now.SameDatums(shownAsRead)) {
    read->SegmentDatumsInto(lower, out.datumModifiers, out.datumLabels, out.drf);
    return;
  }
  // The datums differ from those read, so the old DRF no longer stands for them.
  out.drf = nullptr;
  for (int level = 0; level < kFcfLevels; ++level) {
    const int slot = CFcfModel::DatumSlot(level, row);
    const int count = m.m_rowDatumCounts[slot];
    // One modifier per cell: it goes to both datums when the cell holds two.
    const int modifier = v[ids.datumModifier[level]] == 1 ? 1 : 4;
    if (count >= 1) {
      // Each level owns two neighbouring places: level 1 fills 2 and 3.
      out.datumLabels[2 * level] = m.m_rowDatumLabels[slot][0];
      out.datumModifiers[2 * level] = modifier;
    } else {
      // An empty cell keeps the datum's modifier.
      out.datumLabels[2 * level] = "";
    }
    if (count >= 2) {
      out.datumLabels[2 * level + 1] = m.m_rowDatumLabels[slot][1];
      out.datumModifiers[2 * level + 1] = modifier;
    } else {
      out.datumLabels[2 * level + 1] = "";
      // Unlike the first place, an empty second place falls back to 4, the default.
      out.datumModifiers[2 * level + 1] = 4;
    }
  }
}
