// The exchange between a feature sheet's frame model and the feature's
// location, orientation and form tolerances.
#include <array>
#include <new>

#include "common/DecimalNumber.h"
#include "model/CFeatData.h"
#include "model/FeatureDistributions.h"
#include "model/FeatureSourceAndLink.h"
#include "model/FeatureTolerances.h"
#include "model/ModelLookup.h"
#include "sheets/feature/CFeatGeomPage.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/FollowReadElements.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"

using namespace qx::tolerance;

namespace {
constexpr int kSurface = 57;
}  // namespace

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
  m_pFcfModel->m_controlTexts[ids.zoneSize] = qx::FixedText(zone).c_str();
  v[ids.materialModifier] = materialModifiers ? (t.m_materialModifier == 1 ? 1 : 0) : -1;
  m_pFcfModel->ShowSegmentDatums(row, t.m_datumModifiers, t.m_datumLabels);
  RowAsReadRecord& read = m_rows[row - 1];
  read.tolerance = &t;
  read.element = t.m_pModelTol;
  read.values = QXFcfToleranceValues::Of(t);
  // Only the document gives a category; the frame checks give the others.
  if (!read.element) read.values.category = 0;
  read.fromLowerSegment = false;
}

void CFeatSheet::LoadFcfModel() {
  if (!m_pFcfModel) return;
  CFeatData* f = Feature();
  CFcfModel& m = *m_pFcfModel;
  auto& v = m.m_controlValues;
  m_rows = {};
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
    if (t != f->m_pLocTol) m.ClearDatumSelections(row);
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
      m.m_controlTexts[ids.zoneSize] = qx::FixedText(t->m_lowerZoneSize).c_str();
      v[ids.materialModifier] = -1;
      m.ClearDatumSelections(2);
      m.ShowSegmentDatums(2, t->m_lowerDatumModifiers, t->m_lowerDatumLabels);
      m_rows[1].tolerance = t;
      m_rows[1].element = t->m_pModelTol;
      m_rows[1].values = QXFcfToleranceValues::Of(*t);
      if (!t->m_pModelTol) m_rows[1].values.category = 0;
      m_rows[1].fromLowerSegment = true;
      ++used;
    }
  }
  for (int row = 1; row <= kFcfRowCount; ++row) m_rows[row - 1].shown = m.CaptureRow(row);
  m_frameShown = {v[IDC_FCF_SINGLE_SEGMENT], v[IDC_FCF_MULTI_SEGMENT], v[IDC_FCF_COMPOSITE], v[IDC_FCF_ADDITIONAL]};
  TakeTolerancesAsRead();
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
  // A sheet that cannot hear of its part's datums would offer datums that
  // may be gone: memory has run out, and the sheet stops as it would at any
  // other allocation.
  if (!sink) throw std::bad_alloc();
  CFeatData* f = Feature();
  if (SUCCEEDED(sink->Listen(
          document, [this] { RefreshDatums(); }, f ? f->m_pElement.p : nullptr, [this] { FeatureChangedOutside(); })))
    m_datumSink = sink;
}

void CFeatSheet::FeatureChangedOutside() {
  if (m_bStoring || m_bChangedOutside) return;
  // Read once the change is over, not from inside it.
  m_bChangedOutside = true;
  if (GetSafeHwnd()) PostMessage(QX_WM_FEATURE_CHANGED, 0, 0);
}

LRESULT CFeatSheet::OnFeatureChanged(WPARAM, LPARAM) {
  ReadAgainUntouched();
  return 0;
}

void CFeatSheet::ReadAgainUntouched() {
  if (!m_bChangedOutside) return;
  m_bChangedOutside = false;
  CFeatData* f = Feature();
  CComQIPtr<IAPFeature> element(f ? f->m_pElement.p : nullptr);
  FollowLibraryLink();
  // A library class chosen on the sheet supplies the tolerances it shows.
  if (m_bClassChosen || !m_pFcfModel || !element || !f->m_pLocTol || !f->m_pOrtTol || !f->m_pFormTol) return;
  // What the person touched is decided against the page as it was read.
  bool frameTouched = false;
  for (int row = 1; row <= kFcfRowCount; ++row) frameTouched = frameTouched || SegmentEdited(row);
  const auto& v = m_pFcfModel->m_controlValues;
  frameTouched = frameTouched || m_frameShown != std::array<int, 4>{v.at(IDC_FCF_SINGLE_SEGMENT),
                                                                    v.at(IDC_FCF_MULTI_SEGMENT),
                                                                    v.at(IDC_FCF_COMPOSITE), v.at(IDC_FCF_ADDITIONAL)};
  // A page's window holds what was typed there: its members first. A page
  // that refuses what it holds keeps it all.
  const bool sizeReadable = !m_SizePage.GetSafeHwnd() || m_SizePage.UpdateData(TRUE);
  const bool distributionsReadable = !m_DistPage.GetSafeHwnd() || m_DistPage.UpdateData(TRUE);
  const bool distributionsTouched = !distributionsReadable || DistPageValues() != m_distShown;
  featsteps::LoadTolerances(*f);
  TakeTolerancesAsRead();
  featsteps::ReadDistributions(element, *f);
  ReadDocumentTolerances();
  // The general surface's model is read once (its part lists would be
  // read twice): its rows follow one by one.
  if (!frameTouched && !m_traits.generalSurface) {
    LoadFcfModel();
  } else {
    // The untouched rows follow their tolerances; the person's rows stay.
    const bool modifiers = !m_traits.generalSurface && !m_traits.plane && !m_traits.point;
    for (int row = 1; row <= kFcfRowCount; ++row) {
      RowAsReadRecord& read = m_rows[row - 1];
      if (read.fromLowerSegment || !read.element || SegmentEdited(row)) continue;
      for (CGdtTolerance* t : {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol}) {
        if (t->m_pModelTol != read.element || !t->m_present) continue;
        if (t != f->m_pLocTol) m_pFcfModel->ClearDatumSelections(row);
        LoadSegment(row, *t, t == f->m_pLocTol, modifiers);
        read.shown = m_pFcfModel->CaptureRow(row);
      }
    }
  }
  m_FcfPage.RefreshDatumLists();
  // The size page field by field: what the person changed stays.
  if (sizeReadable) {
    CTolSizePage& p = m_SizePage;
    const SizeAsRead was = m_sizeAsRead;
    const int apply = p.m_bApplySize, kind = p.m_nSizeKind;
    const double lower = p.m_dLower, upper = p.m_dUpper;
    FillSizePage();
    if (apply != was.apply) p.m_bApplySize = apply;
    if (kind != was.kind) p.m_nSizeKind = kind;
    if (lower != was.lower) p.m_dLower = lower;
    if (upper != was.upper) p.m_dUpper = upper;
    if (p.GetSafeHwnd()) p.UpdateData(FALSE);
  }
  if (!distributionsTouched) {
    m_DistPage.LoadFrom(*f);
    TakeDistributionsAsRead();
    if (m_DistPage.GetSafeHwnd()) m_DistPage.UpdateData(FALSE);
  }
}

void CFeatSheet::FollowLibraryLink() {
  CFeatData* f = Feature();
  CComQIPtr<IAPFeature3> stored(f ? f->m_pElement.p : nullptr);
  if (!stored) return;
  // The store writes the link the feature object holds: as the document
  // has it now (an Open of another library or an update severs it).
  featsteps::ReadLink(stored, *f);
  CFeatGeomPage* geometry = LibraryPage();
  if (geometry && geometry->FollowLink() && HasFramePages() && !m_traits.generalSurface)
    LockLibraryPages(geometry->m_nLibraryChoice == 0);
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
  // The rows as read follow too, so a renamed datum does not count as an
  // edit of the frame.
  for (RowAsReadRecord& read : m_rows) {
    for (int level = 0; level < kFcfLevels; ++level) {
      int count = read.shown.counts[level];
      followCell(&read.shown.labels[2 * level], &count);
      read.shown.counts[level] = count;
    }
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      follow(read.values.datumLabels[i]);
      follow(read.values.lowerDatumLabels[i]);
    }
  }
  if (CFeatData* f = Feature())
    for (CGdtTolerance* t : {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol})
      if (t)
        for (int i = 0; i < QX_DATUM_PLACES; ++i) {
          follow(t->m_datumLabels[i]);
          follow(t->m_lowerDatumLabels[i]);
        }
  for (ToleranceAsRead& t : m_tolerancesAsRead)
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      follow(t.values.datumLabels[i]);
      follow(t.values.lowerDatumLabels[i]);
    }
  m_heldDatums = std::move(now);
  m.ReloadPartLists();
  m_FcfPage.RefreshDatumLists();
}

void CFeatSheet::ReadDocumentTolerances() {
  m_asRead.clear();
  CFeatData* f = Feature();
  if (!f) return;
  for (CGdtTolerance* t : {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol})
    if (t && t->m_present && t->m_pModelTol) m_asRead.emplace_back(t->m_pModelTol, QXFcfToleranceValues::Of(*t));
}

void CFeatSheet::TakeTolerancesAsRead() {
  CFeatData* f = Feature();
  const CGdtTolerance* tolerances[3] = {f ? f->m_pLocTol : nullptr, f ? f->m_pOrtTol : nullptr,
                                        f ? f->m_pFormTol : nullptr};
  for (int i = 0; i < 3; ++i)
    m_tolerancesAsRead[i] = tolerances[i] ? ToleranceAsRead{tolerances[i]->m_pModelTol,
                                                            QXFcfToleranceValues::Of(*tolerances[i])}
                                          : ToleranceAsRead{};
}

void CFeatSheet::PutTolerancesAsRead() {
  CFeatData* f = Feature();
  CGdtTolerance* tolerances[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
  for (int i = 0; i < 3; ++i) {
    if (!tolerances[i]) continue;
    m_tolerancesAsRead[i].values.ApplyTo(*tolerances[i]);
    tolerances[i]->m_pModelTol = m_tolerancesAsRead[i].element;
  }
}

void CFeatSheet::RowsStored() {
  if (!m_pFcfModel) return;
  ReadDocumentTolerances();
  TakeTolerancesAsRead();
  // A row the frame stored now holds what it went into; one it did not
  // store (beyond the frame kind) holds nothing.
  for (int row = 1; row <= kFcfRowCount; ++row) {
    RowAsReadRecord& read = m_rows[row - 1];
    CGdtTolerance* into = m_storedIn[row - 1];
    read.fromLowerSegment = into && row == 2 && m_traits.generalSurface && into == Feature()->m_pLocTol;
    read.tolerance = into;
    read.element = into ? into->m_pModelTol : nullptr;
    read.values = into ? QXFcfToleranceValues::Of(*into) : QXFcfToleranceValues();
    if (!read.element) read.values.category = 0;
    read.shown = m_pFcfModel->CaptureRow(row);
  }
  const auto& v = m_pFcfModel->m_controlValues;
  m_frameShown = {v.at(IDC_FCF_SINGLE_SEGMENT), v.at(IDC_FCF_MULTI_SEGMENT), v.at(IDC_FCF_COMPOSITE),
                  v.at(IDC_FCF_ADDITIONAL)};
}

bool CFeatSheet::SegmentEdited(int row) { return !(m_pFcfModel->CaptureRow(row) == m_rows[row - 1].shown); }

bool CFeatSheet::DatumsAsRead(int row) {
  const RowAsReadRecord& read = m_rows[row - 1];
  return read.tolerance && m_pFcfModel->CaptureRow(row).SameDatums(read.shown);
}

int CFeatSheet::PlusMinusShownAs(const RowAsReadRecord& read) const {
  // The plane shows a plus/minus location as its profile.
  return m_traits.plane && read.tolerance && read.tolerance == Feature()->m_pLocTol ? 12 : 10;
}

void CFeatSheet::StoreSegmentValues(int row, QXFcfToleranceValues& out) {
  const RowAsReadRecord& read = m_rows[row - 1];
  QXFcfToleranceValues::StoreRow(*m_pFcfModel, row, read.tolerance ? &read.values : nullptr, read.shown,
                                 read.fromLowerSegment, PlusMinusShownAs(read), out);
}

bool CFeatSheet::SegmentKept(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount) return false;
  return m_rows[row - 1].tolerance && !SegmentEdited(row);
}

const QXFcfToleranceValues* CFeatSheet::RowAsRead(int row) {
  // A location's second segment is no tolerance of its own: outside its
  // frame the row holds what it shows.
  return SegmentKept(row) && !m_rows[row - 1].fromLowerSegment ? &m_rows[row - 1].values : nullptr;
}

void CFeatSheet::StoreSegment(int row, CGdtTolerance& target) {
  const RowAsReadRecord& read = m_rows[row - 1];
  CFeatData* f = Feature();
  m_storedIn[row - 1] = &target;
  if (!read.fromLowerSegment && SegmentKept(row)) {
    CGdtTolerance* objects[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
    for (int i = 0; i < 3; ++i)
      if (objects[i] == &target) m_storedFrom[i] = read.element;
    // An untouched row goes back as it was read, with what the page cannot
    // show (other characteristics, zone shapes, modifiers) and, when it was
    // read from the document, its category. Only the plus/minus form turns
    // into the frame it is shown as.
    QXFcfToleranceValues kept = read.values;
    if (kept.characteristic == 16) {
      kept.characteristic = PlusMinusShownAs(read);
      kept.zoneSize *= 2.0;
    }
    kept.KeepIn(target, read.element);
    return;
  }
  QXFcfToleranceValues values = QXFcfToleranceValues::Of(target);
  StoreSegmentValues(row, values);
  values.present = 1;
  values.ApplyTo(target);
}

void CFeatSheet::StoreFcfModel() {
  if (!m_pFcfModel) return;
  CFeatData* f = Feature();
  if (!f->m_pLocTol || !f->m_pOrtTol || !f->m_pFormTol) return;
  PutTolerancesAsRead();
  // The frame names datums as the part has them now.
  RefreshDatums();
  CGdtTolerance* const tolerances[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
  for (CGdtTolerance* t : tolerances) t->m_keptAsRead = false;
  m_storedFrom = {};
  m_storedIn = {};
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
  // A tolerance no row shows (a general surface's fourth frame) is the
  // person's as much as the rows: whatever the frame, it stays as it is.
  const bool ortHidden = NotShown(ort);
  const bool formHidden = NotShown(form);
  auto drop = [](CGdtTolerance* t, bool hidden) {
    if (!hidden) t->m_present = 0;
  };
  // A first row without characteristic is no frame, unless it holds one
  // the page cannot show.
  if (v[kFcfRows[0].characteristic] < 1 && !CharacteristicAsRead(1)) {
    drop(loc, NotShown(loc));
    drop(ort, ortHidden);
    drop(form, formHidden);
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
  // segment. Segment 3 goes back where it came from.
  // Both segments of a two-segment location untouched, in the frame kind
  // read: it keeps its kind and its second segment as read.
  const RowAsReadRecord& second = m_rows[1];
  const bool lowerKept = second.fromLowerSegment && SegmentKept(1) && SegmentKept(2) &&
                         m_frameShown[1] == v[IDC_FCF_MULTI_SEGMENT] && m_frameShown[2] == v[IDC_FCF_COMPOSITE];
  loc->m_compositeType = 1;
  StoreSegment(1, *loc);
  const bool composite = v[IDC_FCF_COMPOSITE] >= 1;
  const bool dual =
      lowerKept ? second.values.compositeType == 2 : !composite && m.IsCompositeProfileForSurface(kSurface);
  if (lowerKept) {
    m_storedIn[1] = loc;
    loc->m_compositeType = second.values.compositeType;
    loc->m_lowerZoneSize = second.values.lowerZoneSize;
    loc->m_pLowerDrf = second.values.lowerDrf;
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      loc->m_lowerDatumLabels[i] = second.values.lowerDatumLabels[i];
      loc->m_lowerDatumModifiers[i] = second.values.lowerDatumModifiers[i];
    }
  } else if (composite || dual) {
    m_storedIn[1] = loc;
    loc->m_compositeType = composite ? 3 : 2;
    QXFcfToleranceValues lower;
    StoreSegmentValues(2, lower);
    loc->m_lowerZoneSize = lower.zoneSize;
    loc->m_pLowerDrf = lower.drf;
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      loc->m_lowerDatumLabels[i] = lower.datumLabels[i];
      loc->m_lowerDatumModifiers[i] = lower.datumModifiers[i];
    }
  } else if (!second.fromLowerSegment && SegmentKept(1) && m_rows[0].values.compositeFrame == 1) {
    // A single frame as read keeps the kind it was read with (from another
    // tolerance, the row took its element's already).
    loc->m_compositeType = m_rows[0].values.compositeType;
    loc->m_lowerZoneSize = m_rows[0].values.lowerZoneSize;
  }
  if (!(v[IDC_FCF_MULTI_SEGMENT] >= 1 || composite)) {
    drop(ort, ortHidden);
    drop(form, formHidden);
    return;
  }
  drop(ort, ortHidden);
  const bool secondInOrientation = v[IDC_FCF_MULTI_SEGMENT] > 0 && !dual;
  if (secondInOrientation && !ortHidden) StoreSegment(2, *ort);
  if (v[IDC_FCF_ADDITIONAL] < 1) {
    drop(form, formHidden);
    return;
  }
  // Where it came from, unless the second segment took that.
  CGdtTolerance* third = m_rows[2].tolerance;
  if (secondInOrientation) third = form;
  if (third != ort && third != form) third = composite ? ort : (v[IDC_FCF_MULTI_SEGMENT] > 0 ? form : nullptr);
  // Never over a tolerance no row shows: the frame checks refuse a frame
  // that needs its place (it counts as one more of its category).
  if (third && !NotShown(third)) StoreSegment(3, *third);
}

bool CFeatSheet::NotShown(const CGdtTolerance* t) const {
  if (!t || !t->m_present) return false;
  for (const RowAsReadRecord& r : m_rows)
    if (r.tolerance == t && !r.fromLowerSegment) return false;
  // The location shows in row 1 whenever it is in use.
  return t != Feature()->m_pLocTol;
}

bool CFeatSheet::CharacteristicAsRead(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount) return false;
  const RowAsReadRecord& read = m_rows[row - 1];
  const CFcfModel::RowState now = m_pFcfModel->CaptureRow(row);
  // A row that shows neither a characteristic nor a zone (cleared) holds
  // none.
  const int characteristic = now.values[CFcfModel::RowState::kCharacteristic];
  return read.tolerance && !read.fromLowerSegment &&
         characteristic == read.shown.values[CFcfModel::RowState::kCharacteristic] &&
         (characteristic > 0 || !now.zoneText.IsEmpty());
}

const QXFcfToleranceValues* CFeatSheet::RowCharacteristicAsRead(int row) {
  return CharacteristicAsRead(row) ? &m_rows[row - 1].values : nullptr;
}

CFcfModel::RowState::Change CFeatSheet::RowChangeBesidesCharacteristic(int row) {
  if (!m_pFcfModel || row < 1 || row > kFcfRowCount) return CFcfModel::RowState::Change::kNone;
  return m_pFcfModel->CaptureRow(row).ChangeBesidesCharacteristic(m_rows[row - 1].shown);
}

std::vector<int> CFeatSheet::CategoriesNotShown() const {
  std::vector<int> out;
  CFeatData* f = Feature();
  if (!f) return out;
  const CGdtTolerance* tolerances[3] = {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol};
  for (int i = 0; i < 3; ++i)
    if (tolerances[i] && m_tolerancesAsRead[i].values.present && NotShown(tolerances[i]))
      out.push_back(m_tolerancesAsRead[i].values.category);
  return out;
}
