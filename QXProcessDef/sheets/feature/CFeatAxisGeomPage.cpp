/*
 * Drives the geometry page that hole and pin features share: position, direction, diameter,
 * heights and, for a tapered form, the linked values Diameter 2, taper angle and taper. One of
 * these three is the driver and the other two are computed from it, the diameter and the height.
 * Handlers first read the fields into the members, then change or derive values, then write the
 * members back. Picks are started here and their results arrive later in OnJtPickResult, which
 * follows the same path.
 */
#include "sheets/feature/CFeatAxisGeomPage.h"

#include <cmath>

#include "afx/dialog.h"
#include "afx/msg.h"
#include "model/CFeatAxisData.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNAMIC(CFeatAxisGeomPage, CFeatGeomPage)

// The form and driver radios differ between the hole and the pin: their
// pages map them.
BEGIN_MESSAGE_MAP(CFeatAxisGeomPage, CFeatGeomPage)
  ON_EN_KILLFOCUS(IDC_AXIS_DIAMETER2, OnKillFocusDiameter2)
  ON_EN_KILLFOCUS(IDC_AXIS_TAPER_ANGLE, OnKillFocusTaperAngle)
  ON_EN_KILLFOCUS(IDC_AXIS_TAPER, OnKillFocusTaper)
  ON_EN_KILLFOCUS(IDC_AXIS_DIAMETER, OnKillFocusDiameter)
  ON_EN_KILLFOCUS(IDC_AXIS_HEIGHT, OnKillFocusHeight)
  ON_EN_KILLFOCUS(IDC_AXIS_HEIGHT2, OnKillFocusHeight2)
  ON_BN_CLICKED(IDC_GEOM_PICK_FEATURE, OnPickFeature)
  ON_BN_CLICKED(IDC_GEOM_PICK_POINT, OnPickPoint)
  ON_BN_CLICKED(IDC_GEOM_PICK_DIRECTION, OnPickDirection)
  ON_BN_CLICKED(IDC_AXIS_PICK_DIAMETER, OnPickDiameter)
  ON_BN_CLICKED(IDC_AXIS_PICK_HEIGHT, OnPickHeight)
  ON_BN_CLICKED(IDC_AXIS_PICK_HEIGHT2, OnPickHeight2)
  ON_BN_CLICKED(IDC_GEOM_FLIP, OnFlipDirection)
END_MESSAGE_MAP()

namespace {
// Indexed by driver number: the order must match the cases in RecomputeTaper and the driver radios
// in m_traits.
constexpr int kDriverEdits[3] = {IDC_AXIS_DIAMETER2, IDC_AXIS_TAPER_ANGLE, IDC_AXIS_TAPER};
}  // namespace

// The traits carry what differs between the pages: the plain and tapered kinds, the radio ids and
// the pick type that derives a whole feature.
CFeatAxisGeomPage::CFeatAxisGeomPage(UINT templateId, int featureType, const QXAxisPageTraits& traits)
    : CFeatGeomPage(templateId, featureType), m_traits(traits) {}

CFeatAxisGeomPage::~CFeatAxisGeomPage() = default;

void CFeatAxisGeomPage::ReadPage() {
  // ShowPage writes the members over the fields, so a handler that skipped this step would lose
  // what the user had typed. Without a window the members stand as they are.
  if (GetSafeHwnd()) UpdateData(TRUE);
}

// True when each number field present on the page holds a readable number. Without a window there
// is no text to misread, and an id the page has no control for is skipped.
bool CFeatAxisGeomPage::NumbersReadable() const {
  if (!GetSafeHwnd()) return true;
  for (int id : {IDC_GEOM_X, IDC_GEOM_Y, IDC_GEOM_Z, IDC_GEOM_I, IDC_GEOM_J, IDC_GEOM_K, IDC_AXIS_DIAMETER,
                 IDC_AXIS_HEIGHT, IDC_AXIS_HEIGHT2, IDC_AXIS_DIAMETER2, IDC_AXIS_TAPER_ANGLE, IDC_AXIS_TAPER}) {
    CWnd* edit = GetDlgItem(id);
    if (edit && !qx::afx::ExchangedNumber(edit->m_hWnd)) return false;
  }
  return true;
}

void CFeatAxisGeomPage::ShowPage() {
  if (GetSafeHwnd()) UpdateData(FALSE);
}

void CFeatAxisGeomPage::Show(int id, bool shown) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CFeatAxisGeomPage::Enable(int id, bool enabled) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enabled ? TRUE : FALSE);
}

void CFeatAxisGeomPage::ShowTaperControls(bool shown) {
  for (int id : {IDC_AXIS_HEIGHT2_LABEL, IDC_AXIS_HEIGHT2, IDC_AXIS_PICK_HEIGHT2, m_traits.driverRadios[0],
                 IDC_AXIS_DIAMETER2, m_traits.driverRadios[1], IDC_AXIS_TAPER_ANGLE, m_traits.driverRadios[2],
                 IDC_AXIS_TAPER})
    Show(id, shown);
}

// Enables the driver's edit and disables the other two, whose values are computed; a number
// outside 0 to 2 disables all three.
void CFeatAxisGeomPage::EnableDriverEdit(int driver) {
  for (int k = 0; k < 3; ++k) Enable(kDriverEdits[k], k == driver);
}

bool CFeatAxisGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  CFeatSheet* sheet = OwnerSheet();
  if (!sheet) return false;
  sheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatAxisGeomPage::OwnerLocksLibrary() const {
  CFeatSheet* sheet = OwnerSheet();
  if (!sheet) return false;
  if (sheet->m_bLibraryClass) return true;
  // A pattern member takes its tolerances from the pattern.
  int inPattern = 0;
  CFeatAxisData* feature = OwnerFeature();
  // A failed query counts as not being in a pattern.
  return feature && SUCCEEDED(feature->GetIsInPattern(&inPattern)) && inPattern;
}

// Both outputs are left untouched when there is no feature, so a caller has to check the result
// first.
bool CFeatAxisGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  CFeatAxisData* feature = OwnerFeature();
  if (!feature) return false;
  *linked = feature->m_libraryFlag;
  *libraryId = feature->m_libraryId;
  return true;
}

void CFeatAxisGeomPage::SetKind(int kind) {
  if (CFeatAxisData* feature = OwnerFeature()) feature->SetKind(kind);
}

// ---- the taper values

void CFeatAxisGeomPage::DeriveFromDiameter2() {
  // Diameter 20, Diameter 2 of 10 and height 10 give a taper of 10 / 10 = 1 and an angle of 2 *
  // atan(0.5), about 53.13 degrees. A zero height gives an angle of 180 degrees either way or a
  // NaN, which the range test in RecomputeTaper refuses.
  m_dTaperAngle = 2.0 * std::atan((m_dDiameter - m_dDiameter2) / (2.0 * m_dHeight)) * kDegreesPerRadian;
  m_dTaper = (m_dDiameter - m_dDiameter2) / m_dHeight;
}

void CFeatAxisGeomPage::DeriveFromTaperAngle() {
  m_dTaperAngleRad = kRadiansPerDegree * m_dTaperAngle;
  // The reverse of DeriveFromDiameter2: 53.13 degrees gives a taper of 1 again, and with diameter
  // 20 and height 10 a Diameter 2 of 10.
  m_dTaper = 2.0 * std::tan(m_dTaperAngleRad / 2.0);
  m_dDiameter2 = std::fabs(m_dDiameter - m_dTaper * m_dHeight);
}

void CFeatAxisGeomPage::DeriveFromTaper() {
  m_dTaperAngle = 2.0 * std::atan(0.5 * m_dTaper) * kDegreesPerRadian;
  // The absolute value keeps the diameter from going negative when the taper runs past the cone's
  // tip. Diameter 10, taper 2 and height 8 give 6; with no second height RecomputeTaper then
  // refuses the 90 degree angle, as the limit is about 64.
  m_dDiameter2 = std::fabs(m_dDiameter - m_dTaper * m_dHeight);
}

// The limit is the angle of a cone that narrows from the widest end to a point over both heights
// together. It uses the taper and Diameter 2, so a Derive step must come first.
void CFeatAxisGeomPage::ComputeLimitAngle() {
  m_dLimitAngle = 0;
  const double length = m_dHeight + m_dHeight2;
  // With a second height the far end is extrapolated from Diameter 2: taper 1, heights 10 and 10
  // and Diameter 2 of 10 give 20 + 10 = 30, and so a limit of 2 * atan(30 / 40), about 73.7
  // degrees.
  const double far = m_dHeight2 > 0 ? std::fabs(length * m_dTaper + m_dDiameter2) : m_dDiameter;
  const double widest = far > m_dDiameter2 ? far : m_dDiameter2;
  m_dLimitAngle = 2.0 * std::atan(widest / (2.0 * length)) * kDegreesPerRadian;
}

// Reruns the step of the current driver and tells whether the resulting angle lies strictly inside
// the limit on both sides. An unreadable field or a refused Diameter 2 makes it false whatever the
// angle is.
bool CFeatAxisGeomPage::RecomputeTaper() {
  bool taken = true;
  switch (m_nTaperDriver) {
    case 0: taken = TakeDiameter2(); break;
    case 1: taken = TakeTaperAngle(); break;
    case 2: taken = TakeTaper(); break;
    default: break;
  }
  // Comparisons with a NaN are false: an undefined angle or limit fails.
  // The old angle must not pass for a given value the page refused.
  return taken && -m_dLimitAngle < m_dTaperAngle && m_dTaperAngle < m_dLimitAngle;
}

// Leaving a field only refreshes the page, so the result is dropped; RecomputeTaper is where it
// counts.
void CFeatAxisGeomPage::OnKillFocusDiameter2() { TakeDiameter2(); }
void CFeatAxisGeomPage::OnKillFocusTaperAngle() { TakeTaperAngle(); }
void CFeatAxisGeomPage::OnKillFocusTaper() { TakeTaper(); }

bool CFeatAxisGeomPage::TakeDiameter2() {
  // Asked before ReadPage, so half-typed text in any number field leaves the members and the other
  // fields as they are.
  if (!NumbersReadable()) return false;
  ReadPage();
  if (!Diameter2Taken(m_dDiameter2)) {
    ::MessageBox(nullptr, "Diameter2 must be greater than zero", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    ShowPage();
    return false;
  }
  DeriveFromDiameter2();
  ComputeLimitAngle();
  ShowPage();
  return true;
}

bool CFeatAxisGeomPage::TakeTaperAngle() {
  if (!NumbersReadable()) return false;
  ReadPage();
  // A zero angle is left to the feature object's validation.
  if (m_dTaperAngle == 0) return true;
  DeriveFromTaperAngle();
  ComputeLimitAngle();
  ShowPage();
  return true;
}

bool CFeatAxisGeomPage::TakeTaper() {
  if (!NumbersReadable()) return false;
  ReadPage();
  DeriveFromTaper();
  ComputeLimitAngle();
  ShowPage();
  return true;
}

// The sizes the taper depends on: the step RecomputeTaper runs reads the
// page itself.
void CFeatAxisGeomPage::OnKillFocusDiameter() {
  if (m_nForm == 1) RecomputeTaper();
}

void CFeatAxisGeomPage::OnKillFocusHeight() {
  // The plain form has no taper to follow the height, so nothing is recomputed for it.
  if (m_nForm == 1) RecomputeTaper();
}

void CFeatAxisGeomPage::OnKillFocusHeight2() {
  if (m_nForm == 1) RecomputeTaper();
}

// ---- form and driver

void CFeatAxisGeomPage::OnCylindrical() {
  // The feature object is told the new kind as well, so that it and the page agree on the form.
  SetKind(m_traits.plainKind);
  ReadPage();
  m_nForm = 0;
  ShowTaperControls(false);
  ShowPage();
}

// Switching to the tapered form starts with Diameter 2 as the driver, whichever was chosen before:
// its edit is enabled, the other two are disabled, and their values are computed from it.
void CFeatAxisGeomPage::OnTapered() {
  SetKind(m_traits.taperedKind);
  ReadPage();
  m_nForm = 1;
  ShowTaperControls(true);
  Enable(IDC_AXIS_TAPER_ANGLE, false);
  Enable(IDC_AXIS_TAPER, false);
  Enable(IDC_AXIS_DIAMETER2, true);
  Enable(IDC_AXIS_HEIGHT2, true);
  Enable(IDC_AXIS_PICK_HEIGHT2, true);
  m_nTaperDriver = 0;
  // Unchecked: a Diameter 2 not above zero is judged on apply.
  DeriveFromDiameter2();
  ComputeLimitAngle();
  ShowPage();
}

// Changing the driver only changes which edit is open. The three values stay as they are until an
// edit loses focus or RecomputeTaper runs.
void CFeatAxisGeomPage::OnDiameter2Driver() {
  ReadPage();
  EnableDriverEdit(0);
  ShowPage();
}

void CFeatAxisGeomPage::OnTaperAngleDriver() {
  ReadPage();
  EnableDriverEdit(1);
  ShowPage();
}

void CFeatAxisGeomPage::OnTaperDriver() {
  ReadPage();
  EnableDriverEdit(2);
  ShowPage();
}

// ---- start-up

BOOL CFeatAxisGeomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const struct {
    CBitmap* bitmap;
    UINT resource;
    std::initializer_list<int> buttons;
  } images[] = {
      {&m_bmpPick, IDB_GEOM_PICK,
       {IDC_GEOM_PICK_FEATURE, IDC_GEOM_PICK_POINT, IDC_GEOM_PICK_DIRECTION, IDC_AXIS_PICK_DIAMETER,
        IDC_AXIS_PICK_HEIGHT}},
      {&m_bmpPickSmall, IDB_GEOM_PICK_SMALL, {IDC_AXIS_PICK_HEIGHT2}},
      {&m_bmpFlip, IDB_GEOM_FLIP, {IDC_GEOM_FLIP}},
  };
  // The bitmaps are members because a button only borrows the handle it is given. One that cannot
  // be loaded leaves its buttons without a picture, and the page still opens.
  for (const auto& image : images) {
    if (!image.bitmap->LoadBitmap(image.resource)) continue;
    for (int id : image.buttons)
      if (auto* button = static_cast<CButton*>(GetDlgItem(id)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(image.bitmap->GetSafeHandle()));
  }

  InitLibraryChoice();

  CFeatAxisData* feature = OwnerFeature();
  int kind = 0;
  if (feature) feature->GetKind(&kind);
  // A feature loaded from the model keeps its form.
  const bool existing = feature && feature->m_kindLock;
  if (kind == m_traits.taperedKind) {
    m_nForm = 1;
    // The radio of the other form is disabled, so a loaded feature cannot be switched.
    if (existing) Enable(m_traits.cylindricalRadio, false);
    // For a driver from 0 to 2 the switch below has the last word on these edits: it opens the
    // driver's edit again.
    Enable(IDC_AXIS_TAPER_ANGLE, false);
    Enable(IDC_AXIS_DIAMETER2, false);
  } else if (kind == m_traits.plainKind) {
    m_nForm = 0;
    if (existing) Enable(m_traits.taperedRadio, false);
    ShowTaperControls(false);
  }
  // The limit angle waits for the first edit.
  switch (m_nTaperDriver) {
    case 0:
      EnableDriverEdit(0);
      DeriveFromDiameter2();
      break;
    case 1:
      EnableDriverEdit(1);
      DeriveFromTaperAngle();
      break;
    case 2:
      EnableDriverEdit(2);
      DeriveFromTaper();
      break;
    default:
      break;
  }
  ShowPage();
  return TRUE;
}

// ---- picks

void CFeatAxisGeomPage::OnPickFeature() { StartJtPick(m_traits.derivePick, m_spView); }
// The number passed here is the one the matching result comes back with in OnJtPickResult: 1 for
// the point, 2 for the direction, 4 for the diameter, 6 for a height.
void CFeatAxisGeomPage::OnPickPoint() { StartJtPick(1, m_spView); }
void CFeatAxisGeomPage::OnPickDirection() { StartJtPick(2, m_spView); }
void CFeatAxisGeomPage::OnPickDiameter() { StartJtPick(4, m_spView); }

void CFeatAxisGeomPage::OnPickHeight() {
  // Both heights use pick type 6, so the result alone cannot tell them apart; the flags can. The
  // other flag is cleared first, or a height pick begun earlier and never finished could claim
  // this result.
  m_bPickHeight2 = false;
  m_bPickHeight = true;
  StartJtPick(6, m_spView);
}

void CFeatAxisGeomPage::OnPickHeight2() {
  m_bPickHeight = false;
  m_bPickHeight2 = true;
  StartJtPick(6, m_spView);
}

// Takes one value or triple per call and writes it into the fields. A new diameter or height does
// not recompute the taper here; that is left to the next RecomputeTaper. Null values change
// nothing.
void CFeatAxisGeomPage::OnJtPickResult(int resultType, double* values) {
  ReadPage();
  // A whole-feature pick also reports its taper angle (18) and second
  // height (17): the page takes neither, so form and taper stay.
  if (values) {
    switch (resultType) {
      case 1: m_dX = values[0], m_dY = values[1], m_dZ = values[2]; break;
      case 2: m_dI = values[0], m_dJ = values[1], m_dK = values[2]; break;
      case 4: m_dDiameter = values[0]; break;
      case 6:
        // The flag is used up by one result, and a height that arrives with neither flag set is
        // dropped.
        if (m_bPickHeight) {
          m_dHeight = values[0];
          m_bPickHeight = false;
        } else if (m_bPickHeight2) {
          m_dHeight2 = values[0];
          m_bPickHeight2 = false;
        }
        break;
      default: break;
    }
  }
  ShowPage();
}

void CFeatAxisGeomPage::OnFlipDirection() {
  ReadPage();
  // Negating all three components reverses the direction and keeps its length.
  m_dI = -m_dI, m_dJ = -m_dJ, m_dK = -m_dK;
  ShowPage();
}
