// The exchange between a feature sheet's frame model and the feature's
// location, orientation and form tolerances.
#include <array>

#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/FollowReadElements.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"

using namespace qx::tolerance;

namespace {
constexpr int kSurface = 57;
}  // namespace

void CFeatSheet::ResetSegmentControls(int row) {
  const FcfRowControls& ids = kFcfRows[row - 1];
  auto& v = m_pFcfModel->m_controlValues;
  for (int level = 0; level < kFcfLevels; ++level) {
    v[ids.datumList[level]] = 0;
    v[ids.datumModifier[level]] = 0;
  }
  v[ids.drfCombo] = 0;
}

void CFeatSheet::SetSegmentDatums(int row, const int* modifiers, const CString* labels) {
  const FcfRowControls& ids = kFcfRows[row - 1];
  CFcfModel& m = *m_pFcfModel;
  for (int level = 0; level < kFcfLevels; ++level) {
    const int slot = CFcfModel::DatumSlot(level, row);
    int count = 0;
    const CString& datum = labels[2 * level];
    const CString& co = labels[2 * level + 1];
    if (!datum.IsEmpty()) {
      m.m_rowDatumLabels[slot][0] = datum;
      count = 1;
      if (modifiers[2 * level] == 1) m.m_controlValues[ids.datumModifier[level]] = 1;
    }
    if (!co.IsEmpty()) {
      // A co-datum without its datum is the level's only datum.
      m.m_rowDatumLabels[slot][count] = co;
      ++count;
    }
    m.m_rowDatumCounts[slot] = count;
  }
}

void CFeatSheet::LoadSegment(int row, CGdtTolerance& t, bool location, bool materialModifiers) {
  const FcfRowControls& ids = kFcfRows[row - 1];
  auto& v = m_pFcfModel->m_controlValues;
  int index = CFcfModel::CharacteristicToComboIndex(t.m_characteristic);
  double zone = t.m_zoneSize;
  if (t.m_characteristic == 16) {
    zone *= 2.0;
    index = m_traits.plane && location ? 4 : 8;
  }
  v[ids.characteristic] = index;
  v[ids.zoneShape] = t.m_zoneShape == 3 ? 1 : 0;
  m_pFcfModel->m_controlTexts[ids.zoneSize].Format("%f", zone);
  v[ids.materialModifier] = materialModifiers ? (t.m_materialModifier == 1 ? 1 : 0) : -1;
  SetSegmentDatums(row, t.m_datumModifiers, t.m_datumLabels);
  SegmentSource& source = m_segments[row - 1];
  source.tolerance = &t;
  source.element = t.m_pModelTol;
  source.loaded = QXFcfToleranceValues::Of(t);
  source.fromLowerSegment = false;
}

void CFeatSheet::LoadFcfModel() {
  if (!m_pFcfModel) return;
  CFeatData* f = Feature();
  CFcfModel& m = *m_pFcfModel;
  auto& v = m.m_controlValues;
  m_segments = {};
  const bool surface = m_traits.generalSurface;
  if (!surface) {
    m.ResetAll();
    v[IDC_FCF_COMPOSITE] = -1;
    v[IDC_FCF_MULTI_SEGMENT] = 0;
    v[IDC_FCF_SINGLE_SEGMENT] = 0;
  }
  if (m_nMode != 2) m.LoadPartDatums(f);
  const bool modifiers = !surface && !m_traits.plane && !m_traits.point;
  int used = 0;
  CGdtTolerance* tolerances[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
  for (CGdtTolerance* t : tolerances) {
    if (!t || !t->m_present) continue;
    int row = 0;
    if (used == 0) {
      row = 1;
      v[IDC_FCF_SINGLE_SEGMENT] = 1;
    } else if (used == 1) {
      row = 2;
      v[IDC_FCF_SINGLE_SEGMENT] = 0;
      v[IDC_FCF_MULTI_SEGMENT] = 1;
      v[IDC_FCF_ADDITIONAL] = 0;
    } else if (used == 2) {
      row = 3;
      v[IDC_FCF_ADDITIONAL] = 1;
    } else {
      break;  // not shown; the store leaves it as it is
    }
    if (t != f->m_pLocTol) ResetSegmentControls(row);
    LoadSegment(row, *t, t == f->m_pLocTol, modifiers);
    ++used;
    // The general surface's location may carry its own second segment.
    if (surface && t == f->m_pLocTol && t->m_compositeFrame == 1 &&
        (t->m_compositeType == 2 || t->m_compositeType == 3)) {
      const FcfRowControls& ids = kFcfRows[1];
      v[IDC_FCF_SINGLE_SEGMENT] = 0;
      if (t->m_compositeType == 3) {
        v[IDC_FCF_COMPOSITE] = 1;
      } else {
        v[IDC_FCF_MULTI_SEGMENT] = 1;
        v[ids.characteristic] = v[kFcfRows[0].characteristic];
      }
      v[IDC_FCF_ADDITIONAL] = 0;
      v[ids.zoneShape] = t->m_zoneShape == 3 ? 1 : 0;
      m.m_controlTexts[ids.zoneSize].Format("%f", t->m_lowerZoneSize);
      v[ids.materialModifier] = -1;
      ResetSegmentControls(2);
      SetSegmentDatums(2, t->m_lowerDatumModifiers, t->m_lowerDatumLabels);
      m_segments[1].tolerance = t;
      m_segments[1].element = t->m_pModelTol;
      m_segments[1].loaded = QXFcfToleranceValues::Of(*t);
      m_segments[1].fromLowerSegment = true;
      ++used;
    }
  }
  TakeSnapshots();
  // What the document holds: a library class chosen later loads other values.
  if (!m_bAsReadTaken) {
    m_bAsReadTaken = true;
    for (CGdtTolerance* t : tolerances)
      if (t && t->m_present && t->m_pModelTol) m_asRead.emplace_back(t->m_pModelTol, QXFcfToleranceValues::Of(*t));
  }
  m_heldDatums.clear();
  if (m.m_pPart && ReadPartDatums(&m_heldDatums)) ListenToDatums();
}

bool CFeatSheet::ReadPartDatums(std::vector<HeldDatum>* out) const {
  out->clear();
  IAPPart* part = m_pFcfModel ? m_pFcfModel->m_pPart.p : nullptr;
  int count = 0;
  if (!part || FAILED(part->GetNumDatums(&count))) return false;
  for (int i = 0; i < count; ++i) {
    HeldDatum held;
    if (FAILED(part->GetDatum(i, &held.datum)) || !held.datum || FAILED(ReadDatumLabel(held.datum, &held.label)))
      return false;
    out->push_back(std::move(held));
  }
  return true;
}

void CFeatSheet::ListenToDatums() {
  if (m_datumSink) return;
  CComQIPtr<IAPElement> part(m_pFcfModel->m_pPart.p);
  CComPtr<IAPDocument> document;
  if (!part || FAILED(part->GetDocument(&document)) || !document) return;
  CComPtr<CDatumEventSink> sink = qx::MakeObject<CDatumEventSink>();
  if (SUCCEEDED(sink->Listen(document, [this] { RefreshDatums(); }))) m_datumSink = sink;
}

void CFeatSheet::RefreshDatums() {
  if (!m_pFcfModel || !m_pFcfModel->m_pPart) return;
  std::vector<HeldDatum> now;
  if (!ReadPartDatums(&now)) return;
  // A label read from a datum follows that datum: its new name, or none
  // when the part no longer has it. Other labels stay as they are.
  auto follow = [&](CString& label) {
    if (label.IsEmpty()) return;
    for (const HeldDatum& held : m_heldDatums) {
      if (held.label != label) continue;
      label.Empty();
      for (const HeldDatum& current : now)
        if (current.datum.p == held.datum.p) label = current.label;
      return;
    }
  };
  // A cell keeps its labels in order, the emptied ones taken out.
  auto followCell = [&](CString* labels, int* count) {
    int kept = 0;
    for (int i = 0; i < *count && i < 2; ++i) {
      CString label = labels[i];
      follow(label);
      if (!label.IsEmpty()) labels[kept++] = label;
    }
    for (int i = kept; i < *count && i < 2; ++i) labels[i].Empty();
    *count = kept;
  };
  CFcfModel& m = *m_pFcfModel;
  for (int row = 1; row <= kFcfRowCount; ++row)
    for (int level = 0; level < kFcfLevels; ++level) {
      const int slot = CFcfModel::DatumSlot(level, row);
      CString cell[2] = {m.m_rowDatumLabels[slot][0], m.m_rowDatumLabels[slot][1]};
      int count = m.m_rowDatumCounts[slot];
      followCell(cell, &count);
      for (int i = 0; i < 2; ++i)
        if (i < count || m.m_rowDatumLabels[slot].count(i)) m.m_rowDatumLabels[slot][i] = cell[i];
      m.m_rowDatumCounts[slot] = count;
    }
  // What the segments were loaded from follows too, so a renamed datum does
  // not count as an edit of the frame.
  for (SegmentSource& source : m_segments) {
    for (int level = 0; level < kFcfLevels; ++level) {
      int count = source.snapshot.counts[level];
      followCell(&source.snapshot.labels[2 * level], &count);
      source.snapshot.counts[level] = count;
    }
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      follow(source.loaded.datumLabels[i]);
      follow(source.loaded.lowerDatumLabels[i]);
    }
  }
  if (CFeatData* f = Feature())
    for (CGdtTolerance* t : {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol})
      if (t)
        for (int i = 0; i < QX_DATUM_PLACES; ++i) {
          follow(t->m_datumLabels[i]);
          follow(t->m_lowerDatumLabels[i]);
        }
  m_heldDatums = std::move(now);
  m.ReloadPartLists();
  m_FcfPage.RefreshDatumLists();
}

void CFeatSheet::TakeSnapshots() {
  for (int row = 1; row <= 3; ++row) m_segments[row - 1].snapshot = m_pFcfModel->CaptureRow(row);
}

bool CFeatSheet::SegmentEdited(int row) { return !(m_pFcfModel->CaptureRow(row) == m_segments[row - 1].snapshot); }

void CFeatSheet::StoreSegmentValues(int row, QXFcfToleranceValues& out) {
  const FcfRowControls& ids = kFcfRows[row - 1];
  CFcfModel& m = *m_pFcfModel;
  auto& v = m.m_controlValues;
  out.characteristic = CFcfModel::ComboIndexToCharacteristic(v[ids.characteristic]);
  out.zoneShape = v[ids.zoneShape] == 1 ? 3 : 1;
  out.zoneSize = ParseZoneSize(m.m_controlTexts[ids.zoneSize].GetString());
  out.materialModifier = v[ids.materialModifier] == 1 ? 1 : 4;
  for (int level = 0; level < kFcfLevels; ++level) {
    const int slot = CFcfModel::DatumSlot(level, row);
    const int count = m.m_rowDatumCounts[slot];
    const int modifier = v[ids.datumModifier[level]] == 1 ? 1 : 4;
    if (count >= 1) {
      out.datumLabels[2 * level] = m.m_rowDatumLabels[slot][0];
      out.datumModifiers[2 * level] = modifier;
    } else {
      out.datumLabels[2 * level] = "";
    }
    if (count >= 2) {
      out.datumLabels[2 * level + 1] = m.m_rowDatumLabels[slot][1];
      out.datumModifiers[2 * level + 1] = modifier;
    } else {
      out.datumLabels[2 * level + 1] = "";
      out.datumModifiers[2 * level + 1] = 4;
    }
  }
}

bool CFeatSheet::SegmentKept(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount) return false;
  return m_segments[row - 1].tolerance && !SegmentEdited(row);
}

bool CFeatSheet::SegmentKeptAsRead(int row) { return SegmentKept(row) && m_segments[row - 1].element; }

void CFeatSheet::StoreSegment(int row, CGdtTolerance& target) {
  const SegmentSource& source = m_segments[row - 1];
  CFeatData* f = Feature();
  if (!source.fromLowerSegment && SegmentKept(row)) {
    CGdtTolerance* objects[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
    for (int i = 0; i < 3; ++i)
      if (objects[i] == &target) m_storedFrom[i] = source.element;
    // An untouched row goes back as it was loaded, with what the page
    // cannot show (other characteristics, zone shapes, modifiers) and, when
    // it was read from the document, its category. Only the plus/minus form
    // turns into the frame it is shown as.
    QXFcfToleranceValues kept = source.loaded;
    if (kept.characteristic == 16) {
      kept.characteristic = m_traits.plane && source.tolerance == f->m_pLocTol ? 12 : 10;
      kept.zoneSize *= 2.0;
    }
    kept.KeepIn(target, source.element);
    return;
  }
  QXFcfToleranceValues values = QXFcfToleranceValues::Of(target);
  StoreSegmentValues(row, values);
  values.present = 1;
  values.ApplyTo(target);
}

void CFeatSheet::StoreFcfModel() {
  if (!m_pFcfModel) return;
  // The frame names datums as the part has them now.
  RefreshDatums();
  CFeatData* f = Feature();
  if (!f->m_pLocTol || !f->m_pOrtTol || !f->m_pFormTol) return;
  CGdtTolerance* const tolerances[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
  for (CGdtTolerance* t : tolerances) t->m_keptAsRead = false;
  m_storedFrom = {};
  StoreSegments();
  // An untouched row is updated in place, its name and DRF kept, wherever
  // the frame put it; one that holds what the document holds is not
  // written at all.
  qx::sheets::FollowReadElements(tolerances, m_storedFrom);
  for (int i = 0; i < 3; ++i) {
    CGdtTolerance& t = *tolerances[i];
    if (!m_storedFrom[i] || t.m_pModelTol != m_storedFrom[i]) continue;
    for (const auto& [element, values] : m_asRead)
      if (element == t.m_pModelTol && QXFcfToleranceValues::Of(t).Holds(values)) t.m_keptAsRead = true;
  }
}

void CFeatSheet::StoreSegments() {
  CFeatData* f = Feature();
  CFcfModel& m = *m_pFcfModel;
  auto& v = m.m_controlValues;
  CGdtTolerance* loc = f->m_pLocTol;
  CGdtTolerance* ort = f->m_pOrtTol;
  CGdtTolerance* form = f->m_pFormTol;
  if (m_traits.axis) m.m_tapered = IsTapered();
  if (v[kFcfRows[0].characteristic] < 1 && !SegmentKept(1)) {
    loc->m_present = ort->m_present = form->m_present = 0;
    return;
  }
  if (!m_traits.generalSurface) {
    StoreSegment(1, *loc);
    if (!(v[IDC_FCF_MULTI_SEGMENT] >= 1 || v[IDC_FCF_COMPOSITE] >= 1)) {
      ort->m_present = form->m_present = 0;
      return;
    }
    ort->m_present = 0;
    if (v[IDC_FCF_MULTI_SEGMENT] > 0) StoreSegment(2, *ort);
    if (v[IDC_FCF_ADDITIONAL] < 1) {
      form->m_present = 0;
      return;
    }
    if (v[IDC_FCF_MULTI_SEGMENT] > 0) StoreSegment(3, *form);
    return;
  }

  // The general surface: segment 2 may be the location's own second
  // segment. Segment 3 goes back where it came from; a tolerance the page
  // did not show is left as it is.
  auto shown = [&](CGdtTolerance* t) {
    for (const SegmentSource& s : m_segments)
      if (s.tolerance == t && !s.fromLowerSegment) return true;
    return false;
  };
  const bool ortHidden = ort->m_present && !shown(ort);
  const bool formHidden = form->m_present && !shown(form);
  // Both segments of a two-segment location untouched: it keeps its frame
  // kind and its second segment as read.
  const SegmentSource& second = m_segments[1];
  const bool lowerKept = second.fromLowerSegment && SegmentKept(1) && SegmentKept(2);
  loc->m_compositeType = 1;
  StoreSegment(1, *loc);
  const bool composite = v[IDC_FCF_COMPOSITE] >= 1;
  const bool dual =
      lowerKept ? second.loaded.compositeType == 2 : !composite && m.IsCompositeProfileForSurface(kSurface);
  if (lowerKept) {
    loc->m_compositeType = second.loaded.compositeType;
    loc->m_lowerZoneSize = second.loaded.lowerZoneSize;
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      loc->m_lowerDatumLabels[i] = second.loaded.lowerDatumLabels[i];
      loc->m_lowerDatumModifiers[i] = second.loaded.lowerDatumModifiers[i];
    }
  } else if (composite || dual) {
    loc->m_compositeType = composite ? 3 : 2;
    const FcfRowControls& ids = kFcfRows[1];
    loc->m_lowerZoneSize = ParseZoneSize(m.m_controlTexts[ids.zoneSize].GetString());
    QXFcfToleranceValues lower;
    StoreSegmentValues(2, lower);
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      loc->m_lowerDatumLabels[i] = lower.datumLabels[i];
      loc->m_lowerDatumModifiers[i] = lower.datumModifiers[i];
    }
  } else if (!second.fromLowerSegment && SegmentKept(1) && m_segments[0].loaded.compositeFrame == 1) {
    // A single frame as read keeps the kind it was read with (from another
    // tolerance, the row took its element's already).
    loc->m_compositeType = m_segments[0].loaded.compositeType;
    loc->m_lowerZoneSize = m_segments[0].loaded.lowerZoneSize;
  }
  if (!(v[IDC_FCF_MULTI_SEGMENT] >= 1 || composite)) {
    if (!ortHidden) ort->m_present = 0;
    if (!formHidden) form->m_present = 0;
    return;
  }
  if (!ortHidden) ort->m_present = 0;
  if (v[IDC_FCF_MULTI_SEGMENT] > 0 && !dual) StoreSegment(2, *ort);
  if (v[IDC_FCF_ADDITIONAL] < 1) {
    if (!formHidden) form->m_present = 0;
    return;
  }
  CGdtTolerance* third = m_segments[2].tolerance;
  if (third != ort && third != form) third = composite ? ort : (v[IDC_FCF_MULTI_SEGMENT] > 0 ? form : nullptr);
  if (third) StoreSegment(3, *third);
}
