/*
 * Ties the controls of a feature control frame to the frame model that the owning sheet supplies.
 * OnInitDialog settles the feature kind, the part and the page offsets, fills the lists and pushes
 * the model; from then on OnCommand turns control notifications into handler calls, while
 * SegmentTail and CommonTail trim the model before PushModel shows it. Rows count from 1 but index
 * kFcfRows from 0, and datum levels count from 0. Questions to the owner are routed by
 * m_nFeatureKind, 58 to CPatternDialog and the rest of 50 to 60 to CFeatSheet, so SetOwner and the
 * kind must come first.
 */
#include "sheets/feature/CFeatFCFPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "afx/commdlg.h"
#include "afx/controls.h"
#include "afx/msg.h"
#include "model/CFeatData.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/FeatSheetResources.h"
#include "sheets/part/CPatternDialog.h"
#include "tolerance/CFcfModel.h"

using namespace qx::tolerance;

// Only creation and showing go through the message map; the notifications of the frame's controls
// are decoded in OnCommand.
IMPLEMENT_DYNCREATE(CFeatFCFPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CFeatFCFPage, CPropertyPage)
  ON_WM_CREATE()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {
// The control PushModel stretches down to the last characteristic cell it has to span.
constexpr int kCharacteristicColumn = 677;

// Every control id of one row, datum cells aside.
std::vector<int> RowIds(int row) {
  const FcfRowControls& r = kFcfRows[row - 1];
  // The zone size edit is left out: it has no visibility value here, and PushModel shows or hides
  // it by the segment count instead.
  return {r.characteristic, r.zoneShape, r.materialModifier, r.datumList[0], r.datumList[1], r.datumList[2],
          r.datumModifier[0], r.datumModifier[1], r.datumModifier[2], r.drfCombo};
}

// Which row and level a datum list id stands for.
bool ListCell(int listId, int* row, int* level) {
  // The outputs are written only on a match, so the caller's starting values survive a miss.
  for (int r = 1; r <= kFcfRowCount; ++r)
    for (int l = 0; l < kFcfLevels; ++l)
      if (kFcfRows[r - 1].datumList[l] == listId) {
        *row = r;
        *level = l;
        return true;
      }
  return false;
}
}  // namespace

CFeatFCFPage::CFeatFCFPage() : CPropertyPage(qx::sheets::IDD_FEAT_FCF) {}
CFeatFCFPage::~CFeatFCFPage() = default;

// The model is kept as a callback and asked for again on each use, so the page holds no model
// pointer that could go stale.
void CFeatFCFPage::SetOwner(CPropertySheet* owner, std::function<CFcfModel*()> model) {
  m_pOwner = owner;
  m_model = std::move(model);
}

// ---- owner services --------------------------------------------------------

// The pattern sheet owns the page for kind 58.
static constexpr int kPatternKind = 58;

// Kind 58 bypasses the callback and asks the pattern sheet itself. Null means there is no frame to
// work on, and callers have to test for it.
CFcfModel* CFeatFCFPage::GetFcfModel() {
  if (m_nFeatureKind == kPatternKind) {
    auto* sheet = dynamic_cast<CPatternDialog*>(m_pOwner);
    return sheet ? sheet->GetFcfModel() : nullptr;
  }
  // The feature sheets answer kinds 50 to 57.
  if (m_nFeatureKind < 50 || m_nFeatureKind > 60) return nullptr;
  // Kind 58 has already returned, so 50 to 57, 59 and 60 get here. The test keeps an unset
  // std::function from being called, which would throw.
  return m_model ? m_model() : nullptr;
}

void CFeatFCFPage::RelayoutOwnerSheet() {
  if (m_nFeatureKind == kPatternKind) {
    // Buttons can be moved only once the sheet has a window; before that the request is dropped.
    if (auto* sheet = dynamic_cast<CPatternDialog*>(m_pOwner); sheet && sheet->GetSafeHwnd()) sheet->RelayoutButtons();
    return;
  }
  if (m_nFeatureKind < 50 || m_nFeatureKind > 60) return;
  if (auto* sheet = dynamic_cast<CFeatSheet*>(m_pOwner); sheet && sheet->GetSafeHwnd()) sheet->RepositionButtons();
}

void CFeatFCFPage::EnableOwnerClearAll(BOOL enable) {
  if (m_nFeatureKind == kPatternKind) {
    if (auto* sheet = dynamic_cast<CPatternDialog*>(m_pOwner)) sheet->EnableClearAll(enable);
    return;
  }
  if (m_nFeatureKind < 50 || m_nFeatureKind > 60) return;
  if (auto* sheet = dynamic_cast<CFeatSheet*>(m_pOwner)) sheet->EnableFrameButton(enable);
}

// TRUE makes OnInitDialog read the saved state and take a snapshot of the frame. A missing or
// differently typed owner answers FALSE.
BOOL CFeatFCFPage::GetOwnerFlag() {
  if (m_nFeatureKind == kPatternKind) {
    auto* sheet = dynamic_cast<CPatternDialog*>(m_pOwner);
    return sheet ? sheet->GetOwnerFlag() : FALSE;
  }
  if (m_nFeatureKind < 50 || m_nFeatureKind > 60) return FALSE;
  auto* sheet = dynamic_cast<CFeatSheet*>(m_pOwner);
  return sheet && sheet->IsPageForced() ? TRUE : FALSE;
}

// The callable is a generic lambda instantiated for both sheet classes, so a method it calls must
// exist in CPatternDialog and in CFeatSheet. The fallback fixes the Answer type and is returned
// when the kind is out of range or the owner is of another class.
template <class Ask, class Answer>
Answer CFeatFCFPage::AskFrameOwner(Ask ask, Answer none) {
  // Both sheets answer the row questions alike.
  if (m_nFeatureKind == kPatternKind) {
    auto* sheet = dynamic_cast<CPatternDialog*>(m_pOwner);
    return sheet ? ask(*sheet) : none;
  }
  if (m_nFeatureKind < 50 || m_nFeatureKind > 60) return none;
  auto* sheet = dynamic_cast<CFeatSheet*>(m_pOwner);
  return sheet ? ask(*sheet) : none;
}

const QXFcfToleranceValues* CFeatFCFPage::OwnerRowAsRead(int row) {
  // The cast gives Answer its pointer type; a bare nullptr would deduce std::nullptr_t and the
  // sheet's answer would not convert to it.
  return AskFrameOwner([row](auto& sheet) { return sheet.RowAsRead(row); },
                       static_cast<const QXFcfToleranceValues*>(nullptr));
}

const QXFcfToleranceValues* CFeatFCFPage::OwnerCharacteristicAsRead(int row) {
  return AskFrameOwner([row](auto& sheet) { return sheet.RowCharacteristicAsRead(row); },
                       static_cast<const QXFcfToleranceValues*>(nullptr));
}

CFcfModel::RowState::Change CFeatFCFPage::OwnerRowChange(int row) {
  return AskFrameOwner([row](auto& sheet) { return sheet.RowChangeBesidesCharacteristic(row); },
                       CFcfModel::RowState::Change::kNone);
}

bool CFeatFCFPage::OwnerCompositeAsRead() {
  return AskFrameOwner([](auto& sheet) { return sheet.CompositeAsRead(); }, false);
}

std::vector<int> CFeatFCFPage::OwnerCategoriesNotShown() {
  return AskFrameOwner([](auto& sheet) { return sheet.CategoriesNotShown(); }, std::vector<int>());
}

// Only the right and bottom edges move, so the top left corner stays put. The offset is added to
// the page's present size, so repeated calls add up unless the page is set back to full size in
// between.
void CFeatFCFPage::PositionForFrameType(CFcfModel* model) {
  if (!m_pOwner || !model || !GetSafeHwnd()) return;
  int dx = 0, dy = 0;
  GetFrameTypeOffsets(model, &dx, &dy);
  RECT r;
  GetWindowRect(&r);
  // MoveWindow takes a child's position in its parent's client coordinates, while GetWindowRect
  // gives screen ones.
  m_pOwner->ScreenToClient(&r);
  r.right += dx;
  r.bottom += dy;
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CFeatFCFPage::GetFrameTypeOffsets(CFcfModel* model, int* dx, int* dy) const {
  if (dx) *dx = 0;
  if (!dy) return;
  *dy = 0;
  if (!model) return;
  // One segment takes entry 0, two take entry 1 and three take entry 2, whose offset is zero.
  const int segments = SegmentCount(*model);
  *dy = m_nYOffsets[std::clamp(segments, 1, 3) - 1];
}

int CFeatFCFPage::UnreadZoneText(CFcfModel& model) {
  const int segments = SegmentCount(model);
  // Rows past the segment count are not checked, so a bad text left in a hidden edit does not
  // block the apply.
  for (int row = 1; row <= segments && row <= qx::tolerance::kFcfRowCount; ++row) {
    const int id = qx::tolerance::kFcfRows[row - 1].zoneSize;
    if (!std::isfinite(qx::tolerance::ParseZoneSize(model.m_controlTexts[id].GetString()))) return id;
  }
  return 0;
}

bool CFeatFCFPage::ZoneTextsRead(CFcfModel* model, CPropertySheet* sheet) {
  // A null model has nothing to refuse and counts as read.
  const int id = model ? UnreadZoneText(*model) : 0;
  if (id == 0) return true;
  AfxMessageBox(qx::afx::kEnterNumber, MB_ICONEXCLAMATION);
  // The page is brought forward before the field is looked up, because a property sheet creates a
  // page's window only when the page is first shown.
  if (sheet && sheet->GetSafeHwnd()) sheet->SetActivePage(this);
  if (CWnd* field = GetSafeHwnd() ? GetDlgItem(id) : nullptr) field->SetFocus();
  return false;
}

// Composite and multi-segment together add one row, not two, and the additional segment adds
// another: composite 1 with additional 1 gives 3, multi-segment 1 alone gives 2. Hidden controls
// hold -1 and add nothing.
int CFeatFCFPage::SegmentCount(CFcfModel& model) {
  auto& v = model.m_controlValues;
  int n = 1;
  if (v[IDC_FCF_COMPOSITE] == 1 || v[IDC_FCF_MULTI_SEGMENT] == 1) ++n;
  if (v[IDC_FCF_ADDITIONAL] == 1) ++n;
  return n;
}

// ---- start-up and showing ----------------------------------------------------

bool CFeatFCFPage::WalkToPart() {
  // Cleared first, so a failed walk leaves no part from an earlier one.
  m_pPart = nullptr;
  // Climbs from the feature's parent: an element that is not a part is looked up as a node in its
  // document, and that node's parent is tried next. Any failed step ends the walk with false.
  CComPtr<IAPElement> element = m_pFeatData ? m_pFeatData->m_pParent : nullptr;
  // A document's nesting is finite; the bound only stops a cycle.
  for (int depth = 0; element && depth < 1024; ++depth) {
    CComQIPtr<IAPPart> part(element.p);
    if (part) {
      m_pPart = part;
      return true;
    }
    CComQIPtr<IAPNode> node(element.p);
    CComPtr<IAPDocument> document;
    CComPtr<IAPNode> parent;
    if (!node || FAILED(element->GetDocument(&document)) || !document ||
        FAILED(document->GetParent(node, 0, &parent)) || !parent)
      return false;
    element = CComQIPtr<IAPElement>(parent.p);
  }
  return false;
}

BOOL CFeatFCFPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  {
    // The inner block gives the device context back as soon as the colour depth is read.
    CClientDC dc(this);
    m_nBitsPerPixel = dc.GetDeviceCaps(BITSPIXEL);
  }
  if (!m_pOwner) return TRUE;
  // Set before GetOwnerFlag and GetFcfModel are called, since both choose the owner by this kind.
  if (m_pFeatData) m_nFeatureKind = m_pFeatData->m_nodeType;
  // Mode 2, the document's default, works without a part, so only the other modes need a parent
  // and a walk.
  if (m_nMode != 2) {
    if (!m_pFeatData || !m_pFeatData->m_pParent) return FALSE;
    if (!WalkToPart()) return TRUE;
  }
  // A control the template lacks gives 0, because the rectangle starts zeroed.
  auto bottom = [this](int id) {
    RECT r{};
    if (CWnd* w = GetDlgItem(id)) {
      w->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    return r.bottom;
  };
  // With cell bottoms at 100, 130 and 160 for 680, 681 and 682 the offsets are -60, -30 and 0: the
  // page shrinks for one or two segments and keeps its full height for three.
  m_nYOffsets = {bottom(680) - bottom(682), bottom(680) - bottom(681), 0};

  const BOOL forced = GetOwnerFlag();
  if (forced) ReadUiState();
  CFcfModel* model = GetFcfModel();
  if (!model) return TRUE;
  if (forced) {
    // The copy is taken after ReadUiState, so it holds the frame as it stands once the saved state
    // has been read.
    model->m_snapshotValues = model->m_controlValues;
    model->m_snapshotTexts = model->m_controlTexts;
    for (int i = 0; i < kFcfDatumSlots; ++i) {
      model->m_snapshotDatumLabels[i] = model->m_rowDatumLabels[i];
      model->m_snapshotDatumCounts[i] = model->m_rowDatumCounts[i];
    }
  }
  if (model->m_frameCount > 0 && forced) {
    model->m_controlValues = model->m_snapshotValues;
    model->m_controlTexts = model->m_snapshotTexts;
    for (int i = 0; i < kFcfDatumSlots; ++i) {
      model->m_rowDatumLabels[i] = model->m_snapshotDatumLabels[i];
      model->m_rowDatumCounts[i] = model->m_snapshotDatumCounts[i];
    }
  }
  // The pictures have to exist before DrawFramePicture or FillFrameList draws into them.
  CreatePictureList(*model);
  m_bEditingNewFrame = model->m_frameCount == 0 ? 1 : 0;
  if (model->m_frameCount == 0)
    DrawFramePicture(0);
  else
    FillFrameList(*model);
  if (auto* existing = static_cast<CComboBox*>(GetDlgItem(kFcfRows[0].drfCombo))) {
    existing->ResetContent();
    for (int i = 0; i < model->m_partDrfCount; ++i) existing->AddString(model->m_partDrfTexts[i]);
  }
  FillSymbolCombos(*model);
  // This and the two steps below only change model values; they take effect on screen through the
  // PushModel at the end.
  HideMaterialModifiersForKind(*model);
  UpdateDatumModifiers(*model);
  if (m_nMode == 2) model->ResetDatumControls();
  OnAllowableDrfDropDown();
  // The owner is not laid out again during start-up; OnShowWindow does that when the page appears.
  PushModel(false);
  return TRUE;
}

void CFeatFCFPage::RefreshDatumLists() {
  CFcfModel* model = GetFcfModel();
  if (!model || !GetSafeHwnd()) return;
  if (auto* existing = static_cast<CComboBox*>(GetDlgItem(kFcfRows[0].drfCombo))) {
    existing->ResetContent();
    for (int i = 0; i < model->m_partDrfCount; ++i) existing->AddString(model->m_partDrfTexts[i]);
  }
  // A changed datum may have gained or lost its size, so the modifiers are settled again before
  // the controls are refreshed.
  UpdateDatumModifiers(*model);
  PushModel(false);
}

void CFeatFCFPage::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  if (!show) return;
  if (CFcfModel* model = GetFcfModel()) {
    UpdateDatumModifiers(*model);
    PushModel(true);
  }
  // Applied at each showing, so a read-only state set while the page was hidden takes effect here.
  EnableWindow(m_bReadOnly ? FALSE : TRUE);
}

// ---- layout ------------------------------------------------------------------

namespace {
// Symbol combo items: images only, item i showing image images[i].
const std::vector<int> kCharacteristicImages = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// In a composite frame the first row's item number differs from its image: items 0, 1 and 2 stand
// for 0, 4 and 8. PushModel translates the stored value back to the item.
const std::vector<int> kCompositeImages = {0, 4, 8};
const std::vector<int> kTwoImages = {0, 1};

void Fill(CComboBoxEx* combo, CImageList& images, const std::vector<int>& items) {
  if (!combo) return;
  // PushModel comes through here each time, so a combo already showing the right images is left
  // alone; refilling it would drop its selection.
  if (combo->GetCount() == static_cast<int>(items.size())) {
    bool same = true;
    for (size_t i = 0; i < items.size() && same; ++i) same = combo->GetItemImage(static_cast<int>(i)) == items[i];
    if (same) return;
  }
  combo->SetImageList(&images);
  combo->ResetContent();
  for (size_t i = 0; i < items.size(); ++i) {
    COMBOBOXEXITEM item;
    // The mask tells the control to read only the image fields, so the text and the other unset
    // members are ignored.
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = static_cast<int>(i);
    item.iImage = item.iSelectedImage = items[i];
    combo->InsertItem(&item);
  }
}
}  // namespace

void CFeatFCFPage::FillSymbolCombos(CFcfModel& model) {
  auto combo = [this](int id) { return dynamic_cast<CComboBoxEx*>(GetDlgItem(id)); };
  const bool composite = model.m_controlValues[IDC_FCF_COMPOSITE] >= 1;
  for (int row = 1; row <= kFcfRowCount; ++row) {
    const FcfRowControls& r = kFcfRows[row - 1];
    Fill(combo(r.characteristic), m_ilCharacteristics,
         row == 1 && composite ? kCompositeImages : kCharacteristicImages);
    Fill(combo(r.zoneShape), m_ilZone, kTwoImages);
    Fill(combo(r.materialModifier), m_ilMaterial, kTwoImages);
    for (int id : r.datumModifier) Fill(combo(id), m_ilDatumModifier, kTwoImages);
  }
}

void CFeatFCFPage::FillFrameList(CFcfModel& model) {
  auto* list = dynamic_cast<CComboBoxEx*>(GetDlgItem(IDC_FCF_FRAME_LIST));
  if (!list) return;
  // The list ends up with one item more than there are stored frames: two stored frames give items
  // 0, 1 and 2.
  list->ResetContent();
  // Item n shows picture n: 0 the frame being edited, then the stored ones.
  for (int n = 0; n <= model.m_frameCount; ++n) {
    if (n > 0) DrawFramePicture(n);
    COMBOBOXEXITEM item;
    item.mask = CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = n;
    item.iImage = item.iSelectedImage = n;
    list->InsertItem(&item);
  }
  DrawFramePicture(0);
  // Setting the selection from code sends no CBN_SELCHANGE, so SelectFrame does not run here.
  list->SetCurSel(0);
}

// With two segments only row 3 is cleared. Its earlier selections are lost, not remembered, so
// whoever brings the row back must give its controls values of 0 or more. The zone text stays, as
// it is read only for used rows.
void CFeatFCFPage::HideBeyondSegments(CFcfModel& model) {
  const int segments = SegmentCount(model);
  for (int row = segments + 1; row <= kFcfRowCount; ++row) {
    for (int id : RowIds(row)) model.m_controlValues[id] = -1;
    for (int l = 0; l < kFcfLevels; ++l) model.m_rowDatumCounts[CFcfModel::DatumSlot(l, row)] = 0;
  }
}

void CFeatFCFPage::HideMaterialModifiersForKind(CFcfModel& model) {
  static constexpr int kSizeKinds[] = {50, 51, 52, 53, 58, 59, 60};
  // Kinds such as 54 to 57 fall through and lose the material modifier in all rows, whatever the
  // segment count.
  if (std::find(std::begin(kSizeKinds), std::end(kSizeKinds), m_nFeatureKind) != std::end(kSizeKinds)) return;
  for (const auto& r : kFcfRows) model.m_controlValues[r.materialModifier] = -1;
}

// Trims the unused rows before pushing, so PushModel never shows values of a row that has just
// gone.
void CFeatFCFPage::SegmentTail() {
  if (CFcfModel* model = GetFcfModel()) HideBeyondSegments(*model);
  PushModel(true);
}

// Does the work of SegmentTail and, for the default features, also resets the datum controls a
// handler may have touched.
void CFeatFCFPage::CommonTail() {
  if (CFcfModel* model = GetFcfModel()) {
    HideBeyondSegments(*model);
    if (m_nMode == 2) model->ResetDatumControls();
  }
  PushModel(true);
}

// Writes the model into the window, one way only. It does nothing without a model or a window,
// which lets handlers call it before the page exists.
void CFeatFCFPage::PushModel(bool relayoutOwner) {
  CFcfModel* model = GetFcfModel();
  if (!model || !GetSafeHwnd()) return;
  auto& v = model->m_controlValues;
  const int segments = SegmentCount(*model);
  const bool composite = v[IDC_FCF_COMPOSITE] == 1;
  // The combos get their items before selections are set below, since SetCurSel needs the item to
  // be there.
  FillSymbolCombos(*model);
  DrawFramePicture(0);
  for (auto& [id, value] : v) {
    CWnd* w = GetDlgItem(id);
    // The frame list keeps its own selection, which marks the frame chosen and not a value of the
    // frame.
    if (!w || id == IDC_FCF_FRAME_LIST) continue;
    w->ShowWindow(value < 0 ? SW_HIDE : SW_SHOW);
    if (id == IDC_FCF_SINGLE_SEGMENT || id == IDC_FCF_MULTI_SEGMENT || id == IDC_FCF_COMPOSITE ||
        id == IDC_FCF_ADDITIONAL) {
      static_cast<CButton*>(w)->SetCheck(value == 1 ? 1 : 0);
    } else if (w->IsKindOf(RUNTIME_CLASS(CComboBox))) {
      // A hidden combo is put on its first item. In a composite frame the first characteristic is
      // mapped to the short list, so a stored 8 selects item 2.
      int item = value < 0 ? 0 : value;
      if (id == kFcfRows[0].characteristic && composite) item = value == 4 ? 1 : value == 8 ? 2 : 0;
      static_cast<CComboBox*>(w)->SetCurSel(item);
    }
  }
  for (int row = 1; row <= kFcfRowCount; ++row) {
    const FcfRowControls& r = kFcfRows[row - 1];
    if (CWnd* edit = GetDlgItem(r.zoneSize)) {
      edit->ShowWindow(row <= segments ? SW_SHOW : SW_HIDE);
      edit->SetWindowText(model->m_controlTexts[r.zoneSize]);
    }
    for (int level = 0; level < kFcfLevels; ++level) {
      auto* list = dynamic_cast<CListBox*>(GetDlgItem(r.datumList[level]));
      if (!list) continue;
      list->ResetContent();
      for (const CString& label : OfferedLabels(r.datumList[level])) list->AddString(label);
      const int slot = CFcfModel::DatumSlot(level, row);
      // Labels the part lacks stay in their cell and show as typed.
      for (int i = 0; i < model->m_rowDatumCounts[slot]; ++i) {
        const CString& label = model->m_rowDatumLabels[slot][i];
        int at = list->FindStringExact(-1, label);
        if (at < 0) at = list->AddString(label);
        // Selecting an item from code sends no LBN_SELCHANGE, so this loop does not set off
        // OnDatumSelection.
        list->SetSel(at, TRUE);
      }
      // Datums of the second and third rows are shown but cannot be clicked; the DRF combos of
      // those rows still respond.
      if (row > 1) list->EnableWindow(FALSE);
      if (row > 1) {
        if (CWnd* m = GetDlgItem(r.datumModifier[level])) m->EnableWindow(FALSE);
      }
    }
  }
  auto showGroup = [this](int id, bool show) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
  };
  showGroup(678, v[IDC_FCF_MULTI_SEGMENT] == 1);
  showGroup(679, v[IDC_FCF_ADDITIONAL] == 1);
  // Parts of the second row appear from two segments on, those of the third only with three.
  for (int id : {681, 684, 687, 690, 693}) showGroup(id, segments >= 2);
  for (int id : {682, 685, 688, 691, 694}) showGroup(id, segments >= 3);
  if (!relayoutOwner) return;
  if (CWnd* column = GetDlgItem(kCharacteristicColumn)) {
    RECT c, cell;
    column->GetWindowRect(&c);
    ScreenToClient(&c);
    // The column ends at the bottom of 680 for one segment and of 681 for two or three; only its
    // height changes.
    if (CWnd* to = GetDlgItem(segments == 1 ? 680 : 681)) {
      to->GetWindowRect(&cell);
      ScreenToClient(&cell);
      column->MoveWindow(c.left, c.top, c.right - c.left, cell.bottom - c.top, TRUE);
    }
  }
  RelayoutOwnerSheet();
}

void CFeatFCFPage::UpdateDatumModifiers(CFcfModel& model) {
  // The document's default features have no datums: their datum controls
  // stay hidden.
  if (m_nMode == 2) return;
  // Unused rows are passed over, since HideBeyondSegments has set their modifiers to -1 and
  // showing one would bring back a control of a hidden row.
  const int segments = SegmentCount(model);
  for (int row = 1; row <= segments; ++row)
    for (int level = 0; level < kFcfLevels; ++level) ShowModifierForDatums(model, row, level);
}

void CFeatFCFPage::ShowModifierForDatums(CFcfModel& model, int row, int level) {
  const int slot = CFcfModel::DatumSlot(level, row);
  std::vector<CString> labels;
  // At most two labels of a level are looked at, even if the stored count is higher.
  for (int i = 0; i < model.m_rowDatumCounts[slot] && i < 2; ++i) labels.push_back(model.m_rowDatumLabels[slot][i]);
  // Taken by reference, so the model changes directly. For size datums -1 becomes 0 and a 1 stays
  // 1; otherwise the value turns -1 and the earlier choice is forgotten.
  int& modifier = model.m_controlValues[kFcfRows[row - 1].datumModifier[level]];
  if (IsSizeDatumSet(labels)) {
    if (modifier < 0) modifier = 0;
  } else {
    modifier = -1;
  }
}

// Control notifications arrive with the id in the low word and the code in the high word.
// Returning TRUE ends the handling; whatever matches no branch goes on to the base class.
BOOL CFeatFCFPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  CWnd* w = GetDlgItem(id);
  auto* combo = dynamic_cast<CComboBox*>(w);
  auto comboSel = [combo] { return combo ? combo->GetCurSel() : -1; };
  // List boxes share the selection-change code with combo boxes.
  int row = 0, level = 0;
  // Tested before the combo branch, because both codes have the same value and only the id tells a
  // datum list apart.
  if (code == LBN_SELCHANGE && ListCell(id, &row, &level)) {
    auto* list = dynamic_cast<CListBox*>(w);
    std::vector<CString> selected;
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetSel(i) > 0) {
        CString label;
        list->GetText(i, label);
        selected.push_back(label);
      }
    // In a multiple-selection list the current item is the one clicked.
    CString clicked;
    if (list && list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), clicked);
    OnDatumSelection(id, std::move(selected), clicked);
    return TRUE;
  }
  if (code == CBN_SELCHANGE && combo) {
    for (int segment = 1; segment <= kFcfRowCount; ++segment)
      if (id == kFcfRows[segment - 1].characteristic) {
        OnCharacteristic(segment, comboSel());
        return TRUE;
      }
    if (id == IDC_FCF_FRAME_LIST) {
      SelectFrame(comboSel());
      return TRUE;
    }
    // The DRF combos act when their list closes.
    if (id == kFcfRows[0].drfCombo || id == kFcfRows[1].drfCombo || id == kFcfRows[2].drfCombo) return TRUE;
    OnSymbolCombo(id, comboSel());
    return TRUE;
  }
  // These two lists are filled afresh as they open, while the first row's list is filled by
  // OnInitDialog and RefreshDatumLists.
  if (code == CBN_DROPDOWN && combo && (id == kFcfRows[1].drfCombo || id == kFcfRows[2].drfCombo)) {
    OnAllowableDrfDropDown();
    return TRUE;
  }
  // A list also closes when nothing was picked, so the handlers may get the standing selection
  // again, or -1 for none.
  if (code == CBN_CLOSEUP && combo) {
    if (id == kFcfRows[0].drfCombo) {
      OnExistingDrf(comboSel());
      return TRUE;
    }
    if (id == kFcfRows[1].drfCombo || id == kFcfRows[2].drfCombo) {
      OnAllowableDrf(id == kFcfRows[1].drfCombo ? 2 : 3, comboSel());
      return TRUE;
    }
  }
  if (code == BN_CLICKED) {
    if (id == IDC_FCF_SINGLE_SEGMENT) OnSingleSegment();
    if (id == IDC_FCF_MULTI_SEGMENT) OnMultiSegment();
    if (id == IDC_FCF_COMPOSITE) OnComposite();
    if (id == IDC_FCF_ADDITIONAL && w) OnAdditional(static_cast<CButton*>(w)->GetCheck() == 1);
    // Clicks on other controls are left for the base class.
    if (id == IDC_FCF_SINGLE_SEGMENT || id == IDC_FCF_MULTI_SEGMENT || id == IDC_FCF_COMPOSITE ||
        id == IDC_FCF_ADDITIONAL)
      return TRUE;
  }
  // Setting the text of a single-line edit from code raises EN_CHANGE just as typing does, so the
  // handler can be entered with the text the model already holds.
  if (code == EN_CHANGE && w && (id == 701 || id == 702 || id == 703)) {
    CString text;
    w->GetWindowText(text);
    OnToleranceText(id, text);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
