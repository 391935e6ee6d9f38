// The exchange between the pattern sheet's frame model and the pattern's
// location, orientation and form tolerances.
#include "sheets/part/CPatternDialog.h"

#include "common/DecimalNumber.h"
#include "sheets/feature/FollowReadElements.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"

using namespace qx::tolerance;
using namespace qx::sheets::pattern;

namespace {
constexpr int kPatternKind = 58;
constexpr int kLowerOfLocation = 3;  // m_rowSlots: row 2 shown from the location's second segment

CString ZoneText(double zone) { return CString(qx::FixedText(zone).c_str()); }
}  // namespace

CGdtTolerance* CPatternDialog::SlotTolerance(int slot) const {
  switch (slot) {
    case kLocation: return m_pData->m_pLocTol;
    case kOrientation: return m_pData->m_pOrtTol;
    case kForm: return m_pData->m_pFormTol;
    default: return nullptr;
  }
}

void CPatternDialog::ShowInRow(int row, const CGdtTolerance& t, bool resetSelections) {
  CFcfModel& m = *m_pFcfModel;
  const FcfRowControls& ids = kFcfRows[row - 1];
  m.m_controlValues[ids.characteristic] = CFcfModel::CharacteristicToComboIndex(t.m_characteristic);
  m.m_controlValues[ids.zoneShape] = t.m_zoneShape == 3 ? 1 : 0;
  m.m_controlTexts[ids.zoneSize] = ZoneText(t.m_zoneSize);
  m.m_controlValues[ids.materialModifier] = t.m_materialModifier == 1 ? 1 : 0;
  if (resetSelections) m.ClearDatumSelections(row);
  m.ShowSegmentDatums(row, t.m_datumModifiers, t.m_datumLabels);
}

void CPatternDialog::LoadFcfModel() {
  CFcfModel& m = *m_pFcfModel;
  auto& v = m.m_controlValues;
  m_rowSlots = {-1, -1, -1};
  m.LoadPartDatums(m_pData.get());
  int n = 0;
  CGdtTolerance& location = *m_pData->m_pLocTol;
  if (location.m_present) {
    v[IDC_FCF_SINGLE_SEGMENT] = 1;
    n = 1;
    ShowInRow(1, location, false);
    m_rowSlots[0] = kLocation;
    const int type = location.m_compositeType;
    if (location.m_compositeFrame == 1 && (type == 2 || type == 3)) {
      v[IDC_FCF_SINGLE_SEGMENT] = 0;
      if (type == 2) {
        n = 2;
        location.m_compositeFrame = 0;
        v[IDC_FCF_MULTI_SEGMENT] = 1;
        v[IDC_FCF_ADDITIONAL] = -1;
        v[kFcfRows[1].characteristic] = CFcfModel::CharacteristicToComboIndex(location.m_characteristic);
      } else {
        n = 3;
        v[IDC_FCF_COMPOSITE] = 1;
        v[IDC_FCF_ADDITIONAL] = -1;
      }
      const FcfRowControls& r2 = kFcfRows[1];
      v[r2.zoneShape] = location.m_zoneShape == 3 ? 1 : 0;
      m.m_controlTexts[r2.zoneSize] = ZoneText(location.m_lowerZoneSize);
      v[r2.materialModifier] = location.m_materialModifier == 1 ? 1 : 0;
      m.ClearDatumSelections(2);
      m.ShowSegmentDatums(2, location.m_lowerDatumModifiers, location.m_lowerDatumLabels);
      m_rowSlots[1] = kLowerOfLocation;
    }
  }
  for (int slot : {kOrientation, kForm}) {
    CGdtTolerance& t = *SlotTolerance(slot);
    if (!t.m_present) continue;
    int row = 0;
    switch (n) {
      case 0:
        v[IDC_FCF_SINGLE_SEGMENT] = 1;
        n = 1;
        row = 1;
        break;
      case 1:
        v[IDC_FCF_SINGLE_SEGMENT] = 0;
        v[IDC_FCF_MULTI_SEGMENT] = 1;
        v[IDC_FCF_ADDITIONAL] = -1;
        n = 2;
        row = 2;
        break;
      case 2:
      case 3:
        v[IDC_FCF_ADDITIONAL] = 1;
        n = 4;
        row = 3;
        break;
      default:
        continue;  // every row taken: the record keeps it as it is
    }
    ShowInRow(row, t, true);
    m_rowSlots[row - 1] = slot;
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const CGdtTolerance& t = *SlotTolerance(slot);
    m_slotsLoaded[slot] = {t.m_pModelTol, QXFcfToleranceValues::Of(t)};
  }
  m_frameShown = {v[IDC_FCF_MULTI_SEGMENT], v[IDC_FCF_COMPOSITE]};
  for (int row = 1; row <= kFcfRowCount; ++row) {
    m_rowShown[row - 1] = m.CaptureRow(row);
    m_rowElements[row - 1] = nullptr;
    const int slot = m_rowSlots[row - 1];
    if (slot < 0) continue;
    const CGdtTolerance& from = slot == kLowerOfLocation ? location : *SlotTolerance(slot);
    m_rowLoaded[row - 1] = QXFcfToleranceValues::Of(from);
    if (slot != kLowerOfLocation) m_rowElements[row - 1] = from.m_pModelTol;
    // Only the document gives a category; the frame checks give the others.
    if (!m_rowElements[row - 1]) m_rowLoaded[row - 1].category = 0;
  }
}

bool CPatternDialog::RowKept(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount || m_rowSlots[row - 1] < 0) return false;
  return m_pFcfModel->CaptureRow(row) == m_rowShown[row - 1];
}

const QXFcfToleranceValues* CPatternDialog::RowAsRead(int row) {
  return RowKept(row) ? &m_rowLoaded[row - 1] : nullptr;
}

const QXFcfToleranceValues* CPatternDialog::RowCharacteristicAsRead(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount) return nullptr;
  const int slot = m_rowSlots[row - 1];
  if (slot < 0 || slot == kLowerOfLocation) return nullptr;
  // A row that shows neither a characteristic nor a zone (cleared) holds
  // none.
  const CFcfModel::RowState now = m_pFcfModel->CaptureRow(row);
  return now.values[0] == m_rowShown[row - 1].values[0] && (now.values[0] > 0 || !now.zoneText.IsEmpty())
             ? &m_rowLoaded[row - 1]
             : nullptr;
}

CFcfModel::RowState::Change CPatternDialog::RowChangeBesidesCharacteristic(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount) return CFcfModel::RowState::Change::kNone;
  return m_pFcfModel->CaptureRow(row).ChangeBesidesCharacteristic(m_rowShown[row - 1]);
}

bool CPatternDialog::SlotNotShown(int slot) const {
  if (!m_slotsLoaded[slot].second.present) return false;
  for (int shownSlot : m_rowSlots)
    if (shownSlot == slot) return false;
  return true;
}

std::vector<int> CPatternDialog::CategoriesNotShown() const {
  std::vector<int> out;
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (SlotNotShown(slot)) out.push_back(m_slotsLoaded[slot].second.category);
  return out;
}

void CPatternDialog::ReadRow(int row, CGdtTolerance& t) {
  const bool lower = m_rowSlots[row - 1] == kLowerOfLocation;
  if (!lower && RowKept(row)) {
    // An untouched row goes back as it was loaded, with what the page cannot
    // show and, when read from the document, its category; plus/minus is
    // stored as the Position it shows.
    QXFcfToleranceValues kept = m_rowLoaded[row - 1];
    if (kept.characteristic == 16) {
      kept.characteristic = 10;
      kept.zoneSize *= 2.0;
    }
    kept.KeepIn(t, m_rowElements[row - 1]);
    return;
  }
  QXFcfToleranceValues values = QXFcfToleranceValues::Of(t);
  QXFcfToleranceValues::StoreRow(*m_pFcfModel, row, m_rowSlots[row - 1] >= 0 ? &m_rowLoaded[row - 1] : nullptr,
                                 m_rowShown[row - 1], lower, 10, values);
  values.present = 1;
  values.ApplyTo(t);
}

void CPatternDialog::SaveFcfModel() {
  CFcfModel& m = *m_pFcfModel;
  auto& v = m.m_controlValues;
  // Every store starts from the slots as loaded: nothing of an OK the
  // sheet refused reaches the next one.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    CGdtTolerance& t = *SlotTolerance(slot);
    m_slotsLoaded[slot].second.ApplyTo(t);
    t.m_compositeFrame = m_slotsLoaded[slot].second.compositeFrame;
    t.m_pModelTol = m_slotsLoaded[slot].first;
  }
  // A first row without characteristic is no frame, unless it holds one
  // the page cannot show; a tolerance no row shows stays whatever the
  // frame.
  if (v[kFcfRows[0].characteristic] < 1 && !RowCharacteristicAsRead(1)) {
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (!SlotNotShown(slot)) SlotTolerance(slot)->m_present = 0;
    return;
  }
  FrameKind kind = FrameKind::kSingle;
  if (v[IDC_FCF_COMPOSITE] >= 1)
    kind = FrameKind::kComposite;
  else if (v[IDC_FCF_MULTI_SEGMENT] >= 1)
    kind = FrameKind::kMulti;
  // A two-segment location whose rows are both untouched, in the frame kind
  // read, stays as read.
  const bool lowerKept = m_rowSlots[1] == kLowerOfLocation && RowKept(1) && RowKept(2) &&
                         m_frameShown[0] == v[IDC_FCF_MULTI_SEGMENT] && m_frameShown[1] == v[IDC_FCF_COMPOSITE];
  const bool twoSegment = kind == FrameKind::kMulti && (lowerKept || m.IsCompositePositionForPattern(kPatternKind));
  const bool additional = v[IDC_FCF_ADDITIONAL] >= 1;
  const FrameRoute& route = RouteFor(kind, twoSegment, additional);
  SlotSource sources[kSlotCount] = {route.slots[0], route.slots[1], route.slots[2]};

  // A row shown from a slot goes back to it, unless the positional layout
  // moved it up into a slot that let it go: written elsewhere it would
  // either stay twice or overwrite a tolerance the page never showed.
  for (int row = 1; row <= 3; ++row) {
    const int from = m_rowSlots[row - 1];
    if (from < 0 || from >= kSlotCount) continue;
    int to = -1;
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (RowOf(sources[slot]) == row || (row == 2 && (sources[slot] == SlotSource::kRow1WithLower2 ||
                                                       sources[slot] == SlotSource::kRow1WithLower3)))
        to = slot;
    if (to < 0 || to == from) continue;
    if (to == kLocation) {
      // Made the second segment: it no longer stands on its own.
      if (sources[from] == SlotSource::kKeep) sources[from] = SlotSource::kUnset;
      continue;
    }
    if (to < from && sources[from] != SlotSource::kKeep) continue;
    sources[from] = row == 2 ? SlotSource::kRow2 : SlotSource::kRow3;
    sources[to] = SlotSource::kKeep;
  }
  // A tolerance no row shows stays as it is, whatever the frame; the frame
  // checks refuse a frame that needs its place (it counts as one more of
  // its category).
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (SlotNotShown(slot)) sources[slot] = SlotSource::kKeep;

  std::array<CComPtr<IAPTolerance>, 3> wanted;
  std::array<int, 3> keptRow{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    CGdtTolerance& t = *SlotTolerance(slot);
    t.m_keptAsRead = false;
    const SlotSource source = sources[slot];
    if (RowOf(source) > 0 && RowKept(RowOf(source))) {
      keptRow[slot] = RowOf(source);
      wanted[slot] = m_rowElements[RowOf(source) - 1];
    }
    switch (source) {
      case SlotSource::kUnset: t.m_present = 0; break;
      case SlotSource::kKeep: break;
      default: {
        ReadRow(RowOf(source), t);
        if (slot != kLocation) break;
        // The location always writes its frame type, so a frame that lost
        // its second segment does not keep the old one in the model; a
        // frame that never had one keeps the type it had.
        t.m_compositeFrame = 1;
        if (source == SlotSource::kRow1) {
          if (t.m_compositeType == 2 || t.m_compositeType == 3) t.m_compositeType = 1;
          break;
        }
        if (lowerKept) {
          const QXFcfToleranceValues& lower = m_rowLoaded[1];
          t.m_compositeType = lower.compositeType;
          t.m_lowerZoneSize = lower.lowerZoneSize;
          t.m_pLowerDrf = lower.lowerDrf;
          for (int i = 0; i < QX_DATUM_PLACES; ++i) {
            t.m_lowerDatumLabels[i] = lower.lowerDatumLabels[i];
            t.m_lowerDatumModifiers[i] = lower.lowerDatumModifiers[i];
          }
          break;
        }
        t.m_compositeType = source == SlotSource::kRow1WithLower3 ? 3 : 2;
        QXFcfToleranceValues lower;
        QXFcfToleranceValues::StoreRow(m, 2, m_rowSlots[1] >= 0 ? &m_rowLoaded[1] : nullptr, m_rowShown[1],
                                       m_rowSlots[1] == kLowerOfLocation, 10, lower);
        t.m_lowerZoneSize = lower.zoneSize;
        t.m_pLowerDrf = lower.drf;
        for (int i = 0; i < QX_DATUM_PLACES; ++i) {
          t.m_lowerDatumLabels[i] = lower.datumLabels[i];
          t.m_lowerDatumModifiers[i] = lower.datumModifiers[i];
        }
        break;
      }
    }
  }
  // An untouched row is updated in place, its name and DRF kept, wherever
  // the frame put it; one that holds what it was loaded with (the sheet has
  // no other source) is not written at all.
  CGdtTolerance* const tolerances[3] = {m_pData->m_pLocTol, m_pData->m_pOrtTol, m_pData->m_pFormTol};
  qx::sheets::FollowReadElements(tolerances, wanted);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    CGdtTolerance& t = *tolerances[slot];
    const int row = keptRow[slot];
    // A location with a second segment holds it as read only when that row
    // is the one read and untouched too.
    const bool withLower = sources[kLocation] == SlotSource::kRow1WithLower2 ||
                           sources[kLocation] == SlotSource::kRow1WithLower3;
    const bool lowerEdited = slot == kLocation && (m_rowSlots[1] == kLowerOfLocation || withLower) && !lowerKept;
    if (row >= 1 && !lowerEdited && wanted[slot] && t.m_pModelTol == wanted[slot])
      t.m_keptAsRead = QXFcfToleranceValues::Of(t).Holds(m_rowLoaded[row - 1]);
  }
}
