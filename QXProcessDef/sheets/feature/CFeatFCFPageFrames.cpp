// The frame page's handlers: what a characteristic, a frame kind, a datum or
// a DRF choice shows and hides, and the list of stored frames.
#include <algorithm>

#include "afx/controls.h"
#include "com/creation.h"
#include "model/CFeatData.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "tolerance/CFcfModel.h"

using namespace qx::tolerance;

namespace {
// Turns choices on the frame page into values of the shared CFcfModel, where a control's value is
// negative while hidden and 0 or more while shown. The handlers fetch the model, change its
// values, datum labels and counts, and typically finish with PushModel or a shared tail method.
// Whole frames move between these working values and numbered slots: SaveSlot copies out, LoadSlot
// copies in, and the value under IDC_FCF_FRAME_LIST names the current slot. m_bEditingNewFrame
// marks a working frame that has no slot of its own yet.
bool IsGeneralSurfacePlaneTabSlot(int kind) { return kind == 57 || kind == 54 || kind == 52 || kind == 53; }
bool IsTabOrSlot(int kind) { return kind == 52 || kind == 53; }
bool HasComposite(int kind) { return kind == 57 || kind == 58; }

// A value of 0 or more is left alone, so a button already chosen stays at 1.
void ShowIfHidden(CFcfModel::ValueMap& v, int id) {
  if (v[id] < 0) v[id] = 0;
}

// One segment: no second or additional segment; composite only where the
// kind has it.
void SingleSegmentValues(CFcfModel::ValueMap& v, int kind) {
  // For the three frame-kind buttons 1 means chosen, 0 offered but not chosen and -1 hidden. Kind
  // 57 gets 1, 0, 0 for single, composite and multi; kind 52 gets 1, -1, 0.
  v[IDC_FCF_SINGLE_SEGMENT] = 1;
  v[IDC_FCF_COMPOSITE] = HasComposite(kind) ? 0 : -1;
  v[IDC_FCF_MULTI_SEGMENT] = 0;
  v[696] = -1;
  v[IDC_FCF_ADDITIONAL] = -1;
  v[697] = -1;
}

// Only the count goes to 0; the old labels stay in m_rowDatumLabels, so readers must stop at the
// count. Levels count from 0 and rows from 1.
void EmptyCell(CFcfModel& model, int level, int row) { model.m_rowDatumCounts[CFcfModel::DatumSlot(level, row)] = 0; }
}  // namespace

// ---- characteristics ---------------------------------------------------------

void CFeatFCFPage::OnCharacteristic(int row, int selection) {
  CFcfModel* model = GetFcfModel();
  if (!model || row < 1 || row > 3) return;
  auto& v = model->m_controlValues;
  const FcfRowControls& r = kFcfRows[row - 1];
  int value = selection < 0 ? 0 : selection;
  if (row == 1) {
    // While composite is on, the list position is not the characteristic itself: position 1
    // becomes 4, position 2 becomes 8 and the rest 0. Picking position 2 therefore takes the value
    // == 8 branch below.
    if (v[IDC_FCF_COMPOSITE] == 1) value = selection == 1 ? 4 : selection == 2 ? 8 : 0;
    model->ResetFirstSegment();
  } else if (row == 2) {
    model->ResetSecondSegment();
  } else {
    model->ResetAdditionalSegment();
  }
  v[r.characteristic] = value;
  const bool form = value >= 1 && value <= 3;
  const bool orientation = value >= 5 && value <= 7;
  if (row == 3) {
    if (value == 9 || value == 4) {
      v[700] = -1;
      v[706] = -1;
    } else if (form) {
      for (int id : {718, 725, 728, 709, 712, 715, 721, 700, 706}) v[id] = -1;
      // Hiding the lists is not enough, because DrawDatumCells goes by the counts and would still
      // draw the labels.
      for (int l = 0; l < kFcfLevels; ++l) EmptyCell(*model, l, 3);
    } else if (orientation && IsGeneralSurfacePlaneTabSlot(m_nFeatureKind)) {
      v[700] = -1;
    } else if (value == 8 && IsTabOrSlot(m_nFeatureKind)) {
      v[700] = -1;
    }
    FinishCharacteristic(*model);
    return;
  }
  if (value == 9) {
    v[r.zoneShape] = -1;
    v[r.materialModifier] = -1;
    for (int id : r.datumModifier) v[id] = -1;
    ShowIfHidden(v, IDC_FCF_MULTI_SEGMENT);
    v[IDC_FCF_COMPOSITE] = -1;
    v[IDC_FCF_ADDITIONAL] = -1;
    v[697] = -1;
    SegmentTail();
  } else if (orientation) {
    ShowIfHidden(v, IDC_FCF_SINGLE_SEGMENT);
    ShowIfHidden(v, IDC_FCF_MULTI_SEGMENT);
    v[IDC_FCF_COMPOSITE] = -1;
    if (IsGeneralSurfacePlaneTabSlot(m_nFeatureKind)) v[r.zoneShape] = -1;
    SegmentTail();
  } else if (form && row == 1) {
    // Form has no datums and no second segment.
    v[IDC_FCF_SINGLE_SEGMENT] = 1;
    for (int id : r.datumModifier) v[id] = -1;
    for (int id : r.datumList) v[id] = -1;
    v[r.drfCombo] = -1;
    for (int l = 0; l < kFcfLevels; ++l) EmptyCell(*model, l, 1);
    v[IDC_FCF_COMPOSITE] = -1;
    v[IDC_FCF_MULTI_SEGMENT] = -1;
    v[696] = -1;
    v[IDC_FCF_ADDITIONAL] = -1;
    v[697] = -1;
    SegmentTail();
    // Written after SegmentTail, so -1 is what remains here whatever the tail set.
    v[r.zoneShape] = -1;
    v[r.materialModifier] = -1;
  } else if (form) {
    for (int id : r.datumModifier) v[id] = -1;
    for (int id : r.datumList) v[id] = -1;
    v[r.drfCombo] = -1;
    for (int l = 0; l < kFcfLevels; ++l) EmptyCell(*model, l, 2);
    v[r.zoneShape] = -1;
    v[r.materialModifier] = -1;
    v[IDC_FCF_COMPOSITE] = -1;
    SegmentTail();
  } else if (value == 4) {
    v[r.zoneShape] = -1;
    v[r.materialModifier] = -1;
    // Composite stays on offer with a 4 only for kind 57, and with an 8 only for kind 58. An 8 on
    // kind 57 hides it, although HasComposite is true there.
    if (row == 1 && m_nFeatureKind != 57) v[IDC_FCF_COMPOSITE] = -1;
  } else if (value == 8) {
    if (row == 1 && m_nFeatureKind != 58) v[IDC_FCF_COMPOSITE] = -1;
    if (IsTabOrSlot(m_nFeatureKind)) v[r.zoneShape] = -1;
  }
  FinishCharacteristic(*model);
}

void CFeatFCFPage::FinishCharacteristic(CFcfModel& model) {
  if (m_nMode == 2) model.ResetDatumControls();
  HideMaterialModifiersForKind(model);
  HideBeyondSegments(model);
  PushModel(false);
}

// ---- frame kind --------------------------------------------------------------

void CFeatFCFPage::OnSingleSegment() {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  SingleSegmentValues(model->m_controlValues, m_nFeatureKind);
  CommonTail();
}

// Keeps what is already in 696 and an additional segment that is already on. An additional value
// of -1 left by a single segment becomes 0, offered but off, except for kind 58, which gets none.
void CFeatFCFPage::OnMultiSegment() {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  auto& v = model->m_controlValues;
  v[IDC_FCF_MULTI_SEGMENT] = 1;
  ShowIfHidden(v, 696);
  v[IDC_FCF_COMPOSITE] = HasComposite(m_nFeatureKind) ? 0 : -1;
  v[IDC_FCF_SINGLE_SEGMENT] = 0;
  if (m_nFeatureKind == 58)
    v[IDC_FCF_ADDITIONAL] = -1;
  else if (v[IDC_FCF_ADDITIONAL] != 1)
    v[IDC_FCF_ADDITIONAL] = 0;
  CommonTail();
}

void CFeatFCFPage::OnComposite() {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  auto& v = model->m_controlValues;
  const int characteristic = v[695];
  // Only 4 and 8 can head a composite frame. A 6, for example, falls back to 0, and then neither
  // branch below shows controls for the second row.
  v[695] = characteristic == 4 || characteristic == 8 ? characteristic : 0;
  v[IDC_FCF_COMPOSITE] = 1;
  v[IDC_FCF_MULTI_SEGMENT] = 0;
  v[696] = -1;
  v[IDC_FCF_SINGLE_SEGMENT] = 0;
  if (m_nFeatureKind == 58)
    v[IDC_FCF_ADDITIONAL] = -1;
  else if (v[IDC_FCF_ADDITIONAL] != 1)
    v[IDC_FCF_ADDITIONAL] = 0;
  model->ResetSecondSegment();
  const FcfRowControls& r = kFcfRows[1];
  auto showDatums = [&] {
    for (int id : r.datumList) v[id] = 0;
    for (int id : r.datumModifier) v[id] = 0;
    v[r.drfCombo] = 0;
  };
  if (v[695] == 8) {
    v[r.zoneShape] = 0;
    v[r.materialModifier] = 0;
    showDatums();
  } else if (v[695] == 4) {
    v[r.zoneShape] = -1;
    v[r.materialModifier] = -1;
    showDatums();
  }
  CommonTail();
}

void CFeatFCFPage::OnAdditional(bool on) {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  auto& v = model->m_controlValues;
  v[IDC_FCF_ADDITIONAL] = on ? 1 : 0;
  v[697] = on ? 0 : -1;
  CommonTail();
}

// A negative selection is dropped, since storing it would mark the combo as hidden.
void CFeatFCFPage::OnSymbolCombo(int id, int selection) {
  CFcfModel* model = GetFcfModel();
  if (!model || selection < 0) return;
  model->m_controlValues[id] = selection;
  PushModel(false);
}

void CFeatFCFPage::OnToleranceText(int id, const CString& text) {
  // A zone is a row's value only: the frame kind stays the person's.
  if (CFcfModel* model = GetFcfModel()) model->m_controlTexts[id] = text;
}

// ---- datums ------------------------------------------------------------------

std::vector<CString> CFeatFCFPage::OfferedLabels(int listId) {
  std::vector<CString> out;
  CFcfModel* model = GetFcfModel();
  int row = 0, level = -1;
  for (int r = 1; r <= kFcfRowCount; ++r)
    for (int l = 0; l < kFcfLevels; ++l)
      if (kFcfRows[r - 1].datumList[l] == listId) row = r, level = l;
  if (!model || row == 0) return out;
  for (int i = 0; i < model->m_partDatumCount; ++i) {
    const CString& label = model->m_partDatumLabels[i];
    bool used = false;
    // Only the levels above in the same row hold a label back. With A at level 0 and B at level 1,
    // level 2 is offered neither, while level 0 is still offered both.
    for (int above = 0; above < level && !used; ++above) {
      const int slot = CFcfModel::DatumSlot(above, row);
      for (int k = 0; k < model->m_rowDatumCounts[slot]; ++k)
        if (model->m_rowDatumLabels[slot][k] == label) used = true;
    }
    if (!used) out.push_back(label);
  }
  return out;
}

// Stores one datum list's selection and keeps the row filled from the top down. A change in row 1
// first empties rows 2 and 3, because their allowable DRFs are built from row 1's datums. The
// selection then either clears this level and those below it, is refused because a higher level is
// empty, or is stored with at most two labels.
void CFeatFCFPage::OnDatumSelection(int listId, std::vector<CString> selected, const CString& clicked) {
  CFcfModel* model = GetFcfModel();
  int row = 0, level = -1;
  for (int r = 1; r <= kFcfRowCount; ++r)
    for (int l = 0; l < kFcfLevels; ++l)
      if (kFcfRows[r - 1].datumList[l] == listId) row = r, level = l;
  if (!model || row == 0) return;
  auto& v = model->m_controlValues;
  const FcfRowControls& r = kFcfRows[row - 1];
  if (row == 1) {
    model->m_allowableDrfCount = 0;
    for (int lower = 2; lower <= kFcfRowCount; ++lower)
      for (int l = 0; l < kFcfLevels; ++l) {
        EmptyCell(*model, l, lower);
        int& modifier = v[kFcfRows[lower - 1].datumModifier[l]];
        // Only rows the frame uses go back to 0; in the others a hidden modifier at -1 would
        // otherwise turn visible.
        if (lower <= SegmentCount(*model)) modifier = 0;
      }
  }
  if (selected.empty()) {
    for (int l = level; l < kFcfLevels; ++l) {
      EmptyCell(*model, l, row);
      v[r.datumModifier[l]] = 0;
    }
    PushModel(true);
    return;
  }
  auto count = [&](int l) { return model->m_rowDatumCounts[CFcfModel::DatumSlot(l, row)]; };
  if ((level == 1 && count(0) == 0) || (level == 2 && (count(0) == 0 || count(1) == 0))) {
    for (int l = level; l < kFcfLevels; ++l) EmptyCell(*model, l, row);
    PushModel(true);
    return;
  }
  // A datum and its co-datum at most: a third click is undone.
  if (selected.size() > 2) {
    // With A, B and C selected and C clicked, A and B stay. The resize covers a clicked label that
    // is not in the selection, or more than three selected, and keeps the first two.
    auto it = std::find(selected.begin(), selected.end(), clicked);
    if (it != selected.end()) selected.erase(it);
    if (selected.size() > 2) selected.resize(2);
  }
  const int slot = CFcfModel::DatumSlot(level, row);
  for (size_t i = 0; i < selected.size(); ++i) model->m_rowDatumLabels[slot][static_cast<int>(i)] = selected[i];
  model->m_rowDatumCounts[slot] = static_cast<int>(selected.size());
  ShowModifierForDatums(*model, row, level);
  // The lists have no drop-down notice here: offer the new DRFs at once.
  if (row == 1) OnAllowableDrfDropDown();
  PushModel(true);
}

// Returns the first datum of the part whose name equals the label. The result is null without a
// part, for an empty label, when the count fails or when nothing matches, so callers must test it.
// A datum that cannot be fetched or named is skipped and the search goes on.
CComPtr<IAPDatum> CFeatFCFPage::FindDatum(const CString& label) {
  CComPtr<IAPDatum> found;
  if (!m_pPart || label.IsEmpty()) return found;
  int n = 0;
  if (FAILED(m_pPart->GetNumDatums(&n))) return found;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPDatum> datum;
    if (FAILED(m_pPart->GetDatum(i, &datum)) || !datum) continue;
    CComQIPtr<IAPElement> element(datum.p);
    char name[256] = {};
    if (element && SUCCEEDED(element->GetName(name, sizeof name)) && label == name) return datum;
  }
  return found;
}

// True when the features of all the datums found share one type out of 1 to 4, 10 and 11. Types 2
// and 2 pass, 2 and 3 do not, even when they come from different labels. An empty label list gives
// true; a call that fails on a found datum or its features gives false.
bool CFeatFCFPage::IsSizeDatumSet(const std::vector<CString>& labels) {
  CComPtr<IAPUtilities> utilities;
  int type = 0;
  for (const CString& label : labels) {
    CComPtr<IAPDatum> datum = FindDatum(label);
    if (!datum) continue;  // no datum features: counts as a size datum
    int n = 0;
    if (FAILED(datum->GetNumFeatures(&n))) return false;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPFeature> feature;
      if (!utilities && FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER,
                                                   IID_IAPUtilities, reinterpret_cast<void**>(&utilities))))
        return false;
      int t = 0;
      if (FAILED(datum->GetFeature(i, &feature)) || !feature || FAILED(utilities->GetFeatureType(feature, &t)))
        return false;
      const bool size = (t >= 1 && t <= 4) || t == 10 || t == 11;
      if (!size || (type != 0 && t != type)) return false;
      type = t;
    }
  }
  return true;
}

// ---- DRFs --------------------------------------------------------------------

void CFeatFCFPage::OnExistingDrf(int selection) {
  CFcfModel* model = GetFcfModel();
  if (!model || selection < 0) return;
  if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kFcfRows[0].drfCombo))) model->ApplyExistingDrf(combo, 1);
  // Shown at once as every later refresh shows it.
  UpdateDatumModifiers(*model);
  PushModel(true);
}

// Builds the DRFs that rows 2 and 3 may take. The text is not cleared between levels, so each
// entry extends the one before. With A and modifier 1 at level 0, then B and C without it at level
// 1, the entries are A(M) and A(M) | B- C. The first empty level ends the list.
void CFeatFCFPage::OnAllowableDrfDropDown() {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  auto& v = model->m_controlValues;
  CString text;
  model->m_allowableDrfCount = 0;
  for (int level = 0; level < kFcfLevels; ++level) {
    const int slot = CFcfModel::DatumSlot(level, 1);
    const int count = model->m_rowDatumCounts[slot];
    if (count == 0) break;
    if (level > 0) text += "| ";
    const bool mmc = v[kFcfRows[0].datumModifier[level]] == 1;
    for (int i = 0; i < count && i < 2; ++i) {
      if (i > 0) text += "- ";
      text += model->m_rowDatumLabels[slot][i];
      if (mmc) text += "(M) ";
    }
    model->m_allowableDrfTexts[model->m_allowableDrfCount++] = text;
  }
  for (int id : {kFcfRows[1].drfCombo, kFcfRows[2].drfCombo}) {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
    if (!combo) continue;
    combo->ResetContent();
    combo->AddString("");
    for (int i = 0; i < model->m_allowableDrfCount; ++i) combo->AddString(model->m_allowableDrfTexts[i]);
  }
}

void CFeatFCFPage::OnAllowableDrf(int row, int selection) {
  CFcfModel* model = GetFcfModel();
  if (!model || row < 2 || row > 3) return;
  model->ApplyAllowableDrf(selection, row);
  UpdateDatumModifiers(*model);
  PushModel(true);
}

// ---- frame list --------------------------------------------------------------

bool CFeatFCFPage::IsBlankFrame(CFcfModel& model) {
  // Hidden (-1) and shown but unset (0) both count as blank. The list index is left out, since
  // sitting in slot 2 would otherwise make an empty frame look filled.
  for (const auto& [id, value] : model.m_controlValues)
    if (id != IDC_FCF_FRAME_LIST && value > 0) return false;
  for (const auto& [id, text] : model.m_controlTexts)
    if (!text.IsEmpty()) return false;
  return true;
}

int CFeatFCFPage::GetFrameCount() {
  CFcfModel* model = GetFcfModel();
  return model ? model->m_frameCount : 0;
}

// A slot outside the range is ignored, so a current slot of -1 saves nothing.
void CFeatFCFPage::SaveSlot(CFcfModel& model, int slot) {
  if (slot < 0 || slot >= kFcfFrameSlots) return;
  model.m_frameValues[slot] = model.m_controlValues;
  model.m_frameTexts[slot] = model.m_controlTexts;
  for (int i = 0; i < kFcfDatumSlots; ++i) {
    model.m_frameDatumLabels[i][slot] = model.m_rowDatumLabels[i];
    model.m_frameDatumCounts[i][slot] = model.m_rowDatumCounts[i];
  }
}

void CFeatFCFPage::LoadSlot(CFcfModel& model, int slot) {
  if (slot < 0 || slot >= kFcfFrameSlots) return;
  model.m_controlValues = model.m_frameValues[slot];
  model.m_controlTexts = model.m_frameTexts[slot];
  for (int i = 0; i < kFcfDatumSlots; ++i) {
    model.m_rowDatumLabels[i] = model.m_frameDatumLabels[i][slot];
    model.m_rowDatumCounts[i] = model.m_frameDatumCounts[i][slot];
  }
  // The copied map carries the index it was saved with, which can be out of date once WriteUiState
  // has moved frames down, so the real slot is written over it.
  model.m_controlValues[IDC_FCF_FRAME_LIST] = slot;
}

// A blank frame is not added. Once all slots are taken the count stays put and m_nNextOverwrite
// picks the slot to replace, returning to 0 after the last one.
void CFeatFCFPage::AddFrame() {
  CFcfModel* model = GetFcfModel();
  if (!model || IsBlankFrame(*model)) return;
  int slot = 0;
  const bool grew = model->m_frameCount < kFcfFrameSlots;
  if (grew) {
    slot = model->m_frameCount++;
  } else {
    slot = m_nNextOverwrite;
    m_nNextOverwrite = (m_nNextOverwrite + 1) % kFcfFrameSlots;
  }
  model->m_controlValues[IDC_FCF_FRAME_LIST] = slot;
  SaveSlot(*model, slot);
  LoadSlot(*model, slot);
  m_bEditingNewFrame = 0;
  // Redraws every stored picture, so the star moves to the new one.
  FillFrameList(*model);
  PushModel(false);
}

// Saves before drawing, since a stored picture is drawn from its slot. Slot 0 has picture 1,
// because picture 0 shows the working frame.
void CFeatFCFPage::RedisplayCurrentFrame() {
  CFcfModel* model = GetFcfModel();
  if (!model || IsBlankFrame(*model)) return;
  const int slot = model->m_controlValues[IDC_FCF_FRAME_LIST];
  SaveSlot(*model, slot);
  DrawFramePicture(slot + 1);
}

void CFeatFCFPage::ClearCurrentFrame() {
  CFcfModel* model = GetFcfModel();
  if (!model) return;
  if (!IsBlankFrame(*model)) {
    // A frame begun afresh goes to the list as a new frame; saving it into
    // the current slot would drop it (no slot stored yet) or overwrite the
    // frame in slot 0.
    if (m_bEditingNewFrame)
      AddFrame();
    else
      SaveSlot(*model, model->m_controlValues[IDC_FCF_FRAME_LIST]);
    const int slot = model->m_controlValues[IDC_FCF_FRAME_LIST];
    // With the index at -1 no stored picture matches it, so the redraw below takes the star off
    // the old frame.
    model->m_controlValues[IDC_FCF_FRAME_LIST] = -1;
    DrawFramePicture(slot + 1);
  }
  model->ResetAll();
  m_bEditingNewFrame = 1;
  if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FCF_FRAME_LIST))) list->SetCurSel(0);
  SingleSegmentValues(model->m_controlValues, m_nFeatureKind);
  HideMaterialModifiersForKind(*model);
  SegmentTail();
}

void CFeatFCFPage::SelectFrame(int item) {
  CFcfModel* model = GetFcfModel();
  if (!model || item < 1 || item > model->m_frameCount) return;
  // Read before LoadSlot overwrites the index. The old picture is redrawn to lose its star and the
  // new one to gain it.
  const int previous = model->m_controlValues[IDC_FCF_FRAME_LIST];
  LoadSlot(*model, item - 1);
  m_bEditingNewFrame = 0;
  DrawFramePicture(0);
  if (previous >= 0 && previous < model->m_frameCount) DrawFramePicture(previous + 1);
  DrawFramePicture(item);
  EnableOwnerClearAll(TRUE);
  if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FCF_FRAME_LIST))) list->SetCurSel(0);
  PushModel(true);
}
