/*
 * Edits one measurement: its type, up to six features, direction, axis, nominal and limits. The
 * features are held as nodes in slots 0 to 5, FROM then TO, with a name string beside each for
 * display. Most button handlers follow one path: read the controls into the members, adjust them,
 * recompute the nominal or the enabled controls, and write everything back. UpdateControls may
 * empty slots and replace the limit fields, so a write must follow it. Validate decides whether
 * the members are complete enough for the owning sheet to store.
 */
#include "sheets/operation/CPt2PtMeasurementPage.h"

#include <cmath>

#include "afx/msg.h"
#include "common/ComObjects.h"
#include "measurement/CMeasurementOpData.h"
#include "model/ModelLookup.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/MeasurementPageResources.h"

using namespace qx::sheets::measurement;

IMPLEMENT_DYNCREATE(CPt2PtMeasurementPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPt2PtMeasurementPage, CPropertyPage)
ON_BN_CLICKED(226, OnPickFrom1)
ON_BN_CLICKED(229, OnPickFrom2)
ON_BN_CLICKED(231, OnPickFrom3)
ON_BN_CLICKED(227, OnPickTo1)
ON_BN_CLICKED(233, OnPickTo2)
ON_BN_CLICKED(235, OnPickTo3)
ON_BN_CLICKED(370, OnSelectFrom1)
ON_BN_CLICKED(376, OnSelectFrom2)
ON_BN_CLICKED(377, OnSelectFrom3)
ON_BN_CLICKED(378, OnSelectTo1)
ON_BN_CLICKED(379, OnSelectTo2)
ON_BN_CLICKED(380, OnSelectTo3)
ON_BN_CLICKED(366, OnTypePoint)
ON_BN_CLICKED(462, OnTypePointToPoint)
ON_BN_CLICKED(359, OnTypeGapFlush)
ON_BN_CLICKED(464, OnTypeOther)
ON_BN_CLICKED(465, OnTypeOther)
ON_BN_CLICKED(466, OnTypeOther)
ON_BN_CLICKED(467, OnTypeClearance)
ON_BN_CLICKED(474, OnTypeClearance)
ON_BN_CLICKED(IDC_AXIS_X, OnAxis)
ON_BN_CLICKED(IDC_AXIS_Y, OnAxis)
ON_BN_CLICKED(IDC_AXIS_Z, OnAxis)
ON_EN_KILLFOCUS(IDC_DIR_I, OnDirectionEdited)
ON_EN_KILLFOCUS(IDC_DIR_J, OnDirectionEdited)
ON_EN_KILLFOCUS(IDC_DIR_K, OnDirectionEdited)
ON_BN_CLICKED(IDC_PICK_DIRECTION, OnPickDirection)
ON_BN_CLICKED(IDC_REVERSE, OnReverse)
ON_BN_CLICKED(IDC_SPECIFY_LIMITS, OnSpecifyLimits)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_MESSAGE(QX_WM_DOCUMENT_CHANGED, OnDocumentChanged)
END_MESSAGE_MAP()

namespace {
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;
// Direction components below this count as zero.
constexpr double kTinyComponent = 1e-20;
// Characters refused in a measurement name; Validate's message lists the same set.
constexpr const char kForbidden[] = "(){}[]/\\><:\"?*|";

// Compares by magnitude, so a tiny negative component counts as zero as well.
bool IsZero(const double* d) {
  return std::fabs(d[0]) < kTinyComponent && std::fabs(d[1]) < kTinyComponent && std::fabs(d[2]) < kTinyComponent;
}

using qx::As;
}  // namespace

CPt2PtMeasurementPage::CPt2PtMeasurementPage() : CPropertyPage(IDD_MEASUREMENT_PAGE) {}

CPt2PtMeasurementPage::~CPt2PtMeasurementPage() {
  if (m_manager) m_manager->SetStatusLineText("");
}

void CPt2PtMeasurementPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_DESCRIPTION, m_description);
  DDX_Text(dx, kSlotEdits[0], m_from1);
  DDX_Text(dx, IDC_NAME, m_name);
  DDX_Text(dx, kSlotEdits[3], m_to1);
  const int directionEdits[3] = {IDC_DIR_I, IDC_DIR_J, IDC_DIR_K};
  for (int i = 0; i < 3; ++i) {
    DDX_Text(dx, directionEdits[i], m_direction[i]);
    // Has to follow its own DDX_Text directly, because a failed range check puts the focus on the
    // control exchanged last. A value such as 1.5 makes UpdateData fail, and the handlers then
    // stop without changing anything.
    DDV_MinMaxDouble(dx, m_direction[i], -1.0, 1.0);
  }
  DDX_Text(dx, IDC_LSL, m_lowLimit);
  DDX_Text(dx, IDC_USL, m_highLimit);
  DDX_Text(dx, IDC_NOMINAL, m_nominal);
  // Takes the first button of a group and exchanges a zero-based index, with -1 for no choice. The
  // same holds for the type and axis groups below.
  DDX_Radio(dx, IDC_RELATIVE, m_limitKind);
  DDX_Radio(dx, kTypeRadios[0], m_kind);
  DDX_Radio(dx, IDC_AXIS_X, m_axis);
  DDX_Text(dx, kSlotEdits[4], m_to2);
  DDX_Text(dx, kSlotEdits[5], m_to3);
  DDX_Text(dx, kSlotEdits[1], m_from2);
  DDX_Text(dx, kSlotEdits[2], m_from3);
  DDX_Check(dx, IDC_SPECIFY_LIMITS, m_limitsSpecified);
}

BOOL CPt2PtMeasurementPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowWindow(SW_RESTORE);
  UpdateData(TRUE);
  m_arrowBitmap.LoadBitmap(IDB_PICK_ARROW);
  m_treeBitmap.LoadBitmap(IDB_TREE_PICK);
  m_reverseBitmap.LoadBitmap(IDB_REVERSE);
  auto setBitmap = [&](int id, CBitmap& bitmap) {
    if (auto* button = static_cast<CButton*>(GetDlgItem(id))) button->SetBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
  };
  for (int s = 0; s < 6; ++s) {
    setBitmap(kSlotPicks[s], m_arrowBitmap);
    setBitmap(kSlotTrees[s], m_treeBitmap);
  }
  setBitmap(IDC_PICK_DIRECTION, m_arrowBitmap);
  setBitmap(IDC_REVERSE, m_reverseBitmap);
  // Changes members as well as enabling controls, notably the limits, so the write at the end must
  // come after it.
  UpdateControls();
  // Needs the window handle, since changes arrive as the message that OnDocumentChanged handles.
  m_watch.Start(Document(), m_hWnd);
  if (!m_manager || FAILED(m_manager->SetStatusLineText(""))) return FALSE;
  UpdateData(FALSE);
  return TRUE;
}

LRESULT CPt2PtMeasurementPage::OnDocumentChanged(WPARAM, LPARAM) {
  m_watch.Taken();
  // Updates just the name boxes, so whatever the user is typing in the other fields survives a
  // document change.
  ShowSlotNames();
  return 0;
}

// Holds the feature and sets its name member, but not the control; the caller writes that. A null
// feature empties the slot. If the name cannot be formed the feature is still held, with empty
// text.
void CPt2PtMeasurementPage::SetSlot(int slot, IAPNode* feature) {
  m_slotFeatures[slot] = feature;
  CString name;
  CComPtr<IAPDocument> document = Document();
  if (feature && !(document && qx::sheets::asmop::LongName(document, feature, &name))) name.Empty();
  Slot(slot) = name;
}

// A feature that left the document can no longer give its long name, so its own name with the
// missing mark is shown. If no name can be read, the previous text stays. The control is set
// directly, not through UpdateData, so other fields keep unsaved typing.
void CPt2PtMeasurementPage::ShowSlotNames() {
  CComPtr<IAPDocument> document = Document();
  if (!document) return;
  for (int s = 0; s < 6; ++s) {
    IAPNode* feature = m_slotFeatures[s];
    if (!feature) continue;
    CString name;
    if (HasLeftDocument(document, feature)) {
      if (FAILED(ReadElementName(As<IAPElement>(feature), &name))) continue;
      name += qx::sheets::kMissingMark;
    } else if (!qx::sheets::asmop::LongName(document, feature, &name)) {
      continue;
    }
    Slot(s) = name;
    if (m_hWnd) SetDlgItemText(kSlotEdits[s], name);
  }
}

// Returns the lowest slot whose feature has gone, or -1 if none has. Empty slots do not count as
// gone.
int CPt2PtMeasurementPage::LeftSlot() const {
  CComPtr<IAPDocument> document = Document();
  for (int s = 0; s < 6; ++s)
    if (m_slotFeatures[s] && HasLeftDocument(document, m_slotFeatures[s])) return s;
  return -1;
}

void CPt2PtMeasurementPage::OnOK() { CPropertyPage::OnOK(); }

// Succeeds without a window, so the handlers also work on a page that has not been opened yet.
bool CPt2PtMeasurementPage::ReadControls() { return !m_hWnd || UpdateData(TRUE); }

void CPt2PtMeasurementPage::WriteControls() {
  if (m_hWnd) UpdateData(FALSE);
}

void CPt2PtMeasurementPage::Enable(int id, bool on) {
  if (!m_hWnd) return;
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

// Any failing step yields null, so callers need just one test.
CComPtr<IAPDocument> CPt2PtMeasurementPage::Document() const {
  CComPtr<IProcessDocManager> docs;
  CComPtr<IAPDocument> document;
  if (!m_view || FAILED(m_view->GetProcessDoc(&docs)) || !docs || FAILED(docs->GetAPDocInterface(&document)))
    document.Release();
  return document;
}

// The order matches kSlotEdits, kSlotPicks and kSlotTrees. The index is not checked and must be 0
// to 5.
CString& CPt2PtMeasurementPage::Slot(int slot) {
  CString* slots[6] = {&m_from1, &m_from2, &m_from3, &m_to1, &m_to2, &m_to3};
  return *slots[slot];
}

// Ticked, the limit fields take the held values; unticked, they show zeros and no radio. The held
// values themselves are not altered here, so ticking the box again brings them back.
void CPt2PtMeasurementPage::ApplyLimits() {
  const bool on = m_limitsSpecified != FALSE;
  for (int id : {IDC_LSL, IDC_USL, IDC_RELATIVE, IDC_ABSOLUTE}) Enable(id, on);
  if (on) {
    m_lowLimit = m_heldLowLimit;
    m_highLimit = m_heldHighLimit;
    m_limitKind = m_heldLimitKind;
  } else {
    m_lowLimit = m_highLimit = 0;
    m_limitKind = -1;
  }
}

// Disables nearly everything first, then opens what the current type needs, so a control left over
// from the previous type cannot stay usable. Slot 0 is left out of the disabling loop and keeps
// its state when no type is chosen.
int CPt2PtMeasurementPage::UpdateControls() {
  for (int id : {IDC_DIR_I, IDC_DIR_J, IDC_DIR_K, IDC_PICK_DIRECTION, IDC_REVERSE, IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z})
    Enable(id, false);
  for (int s = 1; s < 6; ++s) {
    Enable(kSlotPicks[s], false);
    Enable(kSlotTrees[s], false);
  }
  for (int id : kTypeRadios) Enable(id, false);
  const int kind = m_kind >= QX_MEAS_POINT && m_kind <= QX_MEAS_MAX_VIRT_CLEAR ? m_kind : -1;
  if (kind != -1) {
    // The types a chosen type may still change to.
    switch (kind) {
      case QX_MEAS_POINT_TO_POINT: case QX_MEAS_GAP_FLUSH:
        Enable(kTypeRadios[1], true);
        Enable(kTypeRadios[2], true);
        break;
      case QX_MEAS_MIN_VIRT_CLEAR: case QX_MEAS_MAX_VIRT_CLEAR:
        Enable(kTypeRadios[6], true);
        Enable(kTypeRadios[7], true);
        break;
      // The type value doubles as the index of its radio. Such a type is locked in, and Clear is
      // what opens the full choice again.
      default:
        Enable(kTypeRadios[kind], true);
    }
    Enable(kSlotPicks[0], true);
    Enable(kSlotTrees[0], true);
    if (kind != QX_MEAS_POINT) {
      Enable(kSlotPicks[3], true);
      Enable(kSlotTrees[3], true);
    }
    // A point alone defines neither a line nor a plane, so a point in the first slot of a side
    // calls for further points there.
    const bool fromPoint = As<IAPPointFeature>(SlotFeature(0)) != nullptr;
    const bool toPoint = As<IAPPointFeature>(SlotFeature(3)) != nullptr;
    auto enableSlot = [&](int slot) {
      Enable(kSlotPicks[slot], true);
      Enable(kSlotTrees[slot], true);
    };
    // When the first TO feature is not a point it stands by itself, and the extra slots are
    // emptied so that no hidden feature gets stored. For a point-to-plane measurement a point in
    // slot 3 opens slots 4 and 5, giving three points for the plane.
    auto secondTo = [&](bool third) {
      if (toPoint) {
        enableSlot(4);
        if (third) enableSlot(5);
      } else {
        SetSlot(4, nullptr);
        SetSlot(5, nullptr);
      }
    };
    switch (kind) {
      case QX_MEAS_POINT:
        for (int id : {IDC_AXIS_X, IDC_AXIS_Y, IDC_AXIS_Z}) Enable(id, true);
        break;
      case QX_MEAS_GAP_FLUSH:
        for (int id : {IDC_DIR_I, IDC_DIR_J, IDC_DIR_K, IDC_PICK_DIRECTION, IDC_REVERSE}) Enable(id, true);
        break;
      case QX_MEAS_ANGLE:
        if (fromPoint) {
          enableSlot(1);
        } else {
          SetSlot(1, nullptr);
          SetSlot(2, nullptr);
        }
        secondTo(false);
        break;
      case QX_MEAS_POINT_TO_LINE:
        secondTo(false);
        break;
      case QX_MEAS_POINT_TO_PLANE:
        secondTo(true);
        break;
      default:
        break;
    }
  } else {
    // With no type chosen yet, the whole type group is open.
    for (int id : kTypeRadios) Enable(id, true);
  }
  ApplyLimits();
  return 1;
}

// Returns 1 when the members can be stored, else 0. Without showMessages the limit check is
// skipped altogether, not merely silenced, while a forbidden character in the name still brings up
// its box.
int CPt2PtMeasurementPage::Validate(BOOL showMessages) {
  bool ok = true;
  if (showMessages && m_limitsSpecified) {
    // Relative limits must enclose zero: -0.5 and 0.5 pass, 1 and 2 do not. Absolute limits only
    // need to be in order, so 1 and 2 pass there but 2 and 2 fail.
    if (m_limitKind == 0) {
      if (!(m_lowLimit <= 0 && m_highLimit >= 0)) {
        ::MessageBox(nullptr, "Upper limit must be greater than 0 and lower limit less than 0", "Error", kBox);
        ok = false;
      }
    } else if (!(m_lowLimit < m_highLimit)) {
      ::MessageBox(nullptr, "Upper limit must be greater than lower limit", "Error", kBox);
      ok = false;
    }
  }
  const int kind = m_kind >= QX_MEAS_POINT && m_kind <= QX_MEAS_VIRTUAL_SIZE ? m_kind : -1;
  if (ok && kind == -1) ok = false;
  if (ok && !SlotFeature(0)) ok = false;
  if (ok) {
    const std::string name = m_name.GetString();
    // A name like Gap/1 is refused; an empty name passes this test.
    if (name.find_first_of(kForbidden) != std::string::npos) {
      ::MessageBox(nullptr,
                   "A measurement name cannot contain any of the following characters:\n"
                   " ( ) { } [ ] / \\ > < : \" ? * |  ",
                   "Information", kBox);
      ok = false;
    }
  }
  if (ok) {
    int unique = 1;
    CheckFeaturesUnique(&unique);
    if (!unique) {
      if (showMessages) ::MessageBox(nullptr, "All the features must be unique.", "Error", kBox);
      ok = false;
    }
  }
  // A point measurement needs slot 0 alone; the other types also need slot 3.
  if (ok && kind != QX_MEAS_POINT) {
    if (!SlotFeature(3)) {
      ok = false;
    } else {
      auto isPoint = [&](int slot) { return As<IAPPointFeature>(SlotFeature(slot)) != nullptr; };
      // An angle whose first FROM feature is a point needs a second FROM point to give it a line.
      const bool fromComplete = !(isPoint(0) && kind == QX_MEAS_ANGLE) || SlotFeature(1);
      bool toComplete = false;
      if (fromComplete) {
        const bool point = isPoint(3);
        toComplete = true;
        // The TO side follows the same idea: a point needs one more for an angle or a line, and
        // two more for a plane.
        if (point && (kind == QX_MEAS_ANGLE || kind == QX_MEAS_POINT_TO_LINE)) toComplete = SlotFeature(4);
        if (point && kind == QX_MEAS_POINT_TO_PLANE) toComplete = SlotFeature(4) && SlotFeature(5);
      }
      ok = fromComplete && toComplete;
    }
  }
  if (!ok) {
    if (showMessages)
      ::MessageBox(nullptr, "Fill all required fields before clicking OK. You can choose to Cancel.", "Information",
                   kBox);
    return 0;
  }
  CPropertyPage::OnOK();
  return 1;
}

// Compares COM identity, not names, so one feature picked twice is caught even when held through
// different interface pointers. Empty slots are skipped, and the search stops at the first pair
// found.
BOOL CPt2PtMeasurementPage::CheckFeaturesUnique(int* unique) {
  *unique = 1;
  for (int i = 0; i < 6 && *unique; ++i) {
    if (!m_slotFeatures[i]) continue;
    for (int j = i + 1; j < 6; ++j)
      if (m_slotFeatures[j] && m_slotFeatures[i].IsEqualObject(m_slotFeatures[j])) {
        *unique = 0;
        break;
      }
  }
  return TRUE;
}

void CPt2PtMeasurementPage::OnTypePoint() {
  if (!ReadControls()) return;
  // Index 0 is the X axis, so the type starts with an axis chosen.
  m_axis = 0;
  UpdateControls();
  WriteControls();
}

void CPt2PtMeasurementPage::OnTypePointToPoint() {
  if (!ReadControls()) return;
  // This type offers no direction fields, so a direction left from before is cleared ahead of the
  // nominal.
  m_direction[0] = m_direction[1] = m_direction[2] = 0;
  ComputeNominal();
  UpdateControls();
  WriteControls();
}

void CPt2PtMeasurementPage::OnTypeGapFlush() {
  if (!ReadControls()) return;
  // A gap needs a direction to measure along: (0, 0, 0) becomes (1, 0, 0), while an existing (0,
  // 0, -1) is kept.
  if (IsZero(m_direction)) {
    m_direction[0] = 1;
    m_direction[1] = m_direction[2] = 0;
  }
  ComputeNominal();
  UpdateControls();
  WriteControls();
}

void CPt2PtMeasurementPage::OnTypeOther() {
  if (!ReadControls()) return;
  UpdateControls();
  WriteControls();
}

void CPt2PtMeasurementPage::OnTypeClearance() {
  if (!ReadControls()) return;
  ComputeNominal();
  UpdateControls();
  WriteControls();
}

void CPt2PtMeasurementPage::OnAxis() {
  if (!ReadControls()) return;
  ComputeNominal();
  WriteControls();
}

void CPt2PtMeasurementPage::OnDirectionEdited() {
  if (!ReadControls()) return;
  ComputeNominal();
  WriteControls();
}

void CPt2PtMeasurementPage::OnReverse() {
  if (!ReadControls()) return;
  // Flips the sign only, so the length stays the same: (0, 0.6, 0.8) becomes (0, -0.6, -0.8).
  for (double& c : m_direction) c = -c;
  ComputeNominal();
  WriteControls();
}

void CPt2PtMeasurementPage::OnSpecifyLimits() {
  if (!ReadControls()) return;
  ApplyLimits();
  WriteControls();
}

void CPt2PtMeasurementPage::OnClear() {
  // Writes only: what was typed since the last exchange is replaced.
  for (int s = 0; s < 6; ++s) SetSlot(s, nullptr);
  // The direction, limits and nominal go to zero and the three radio groups to -1, which makes
  // UpdateControls open the type choice again.
  m_direction[0] = m_direction[1] = m_direction[2] = 0;
  m_limitsSpecified = FALSE;
  m_lowLimit = m_highLimit = m_nominal = 0;
  m_limitKind = m_kind = m_axis = -1;
  UpdateControls();
  WriteControls();
}

void CPt2PtMeasurementPage::OnPickDirection() {
  // A pick still running is ended and released before a new one starts, so two are not active
  // together.
  if (m_spJtPickActor) {
    m_spJtPickActor->EndPick();
    m_spJtPickActor.Release();
  }
  // The 2 asks for a direction; OnJtPickResult takes over the values only for that same result
  // type.
  StartJtPick(2, m_view);
}

void CPt2PtMeasurementPage::OnJtPickResult(int resultType, double* values) {
  ReadControls();
  if (resultType == 2 && values)
    for (int i = 0; i < 3; ++i) m_direction[i] = values[i];
  double length = 0;
  for (double& c : m_direction) {
    // Keeps the length above zero, so the division below is always defined. For (0, 0, 2) the
    // result is (0, 0, 1) to within rounding; three zeros would give three equal components of
    // about 0.577.
    if (std::fabs(c) < kTinyComponent) c = kTinyComponent;
    length += c * c;
  }
  length = std::sqrt(length);
  for (double& c : m_direction) c /= length;
  if (!m_spJtPickActor || FAILED(m_spJtPickActor->EndPick())) return;
  ComputeNominal();
  WriteControls();
}
