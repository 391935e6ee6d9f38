/*
 * Runs the geometry page of a plane, whose values come from the edits, from single picks or from
 * one picked face. The pick buttons only start a pick; OnJtPickResult takes what it yields and
 * refreshes the page. Handlers that change fields read the edits first and write them back last,
 * so text typed meanwhile survives. While a B-rep is held there are two sets of point and normal,
 * the rounded one on show and the full one, and the sheet has to call CommitPickedGeometry before
 * it stores.
 */
#include "sheets/feature/CFeatPlanarGeomPage.h"

#include <cstdio>
#include <cstdlib>

#include "common/DecimalNumber.h"
#include "jt/JtBrep.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPlaneDialog.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatPlanarGeomPage, CFeatGeomPage)

BEGIN_MESSAGE_MAP(CFeatPlanarGeomPage, CFeatGeomPage)
  ON_BN_CLICKED(IDC_GEOM_PICK_FEATURE, OnPickPlane)
  ON_BN_CLICKED(IDC_GEOM_PICK_POINT, OnPickPoint)
  ON_BN_CLICKED(IDC_GEOM_PICK_DIRECTION, OnPickDirection)
  ON_BN_CLICKED(IDC_PLANE_PICK_LENGTH, OnPickLength)
  ON_BN_CLICKED(IDC_PLANE_PICK_WIDTH, OnPickWidth)
  ON_BN_CLICKED(IDC_GEOM_FLIP, OnFlipDirection)
  ON_BN_CLICKED(IDC_PLANE_DERIVE, OnDeriveFromSelection)
END_MESSAGE_MAP()

namespace {
// What a derived plane locks: its values and the single-value picks. The
// face pick and the flip stay.
constexpr int kDerivedControls[] = {IDC_GEOM_I,          IDC_GEOM_J,           IDC_GEOM_K,
                                    IDC_GEOM_X,          IDC_GEOM_Y,           IDC_GEOM_Z,
                                    IDC_PLANE_LENGTH,    IDC_PLANE_WIDTH,      IDC_GEOM_PICK_DIRECTION,
                                    IDC_GEOM_PICK_POINT, IDC_PLANE_PICK_LENGTH, IDC_PLANE_PICK_WIDTH};
}  // namespace

CFeatPlanarGeomPage::CFeatPlanarGeomPage() : CFeatGeomPage(IDD_PLANE_GEOM, 5) {}

CFeatPlanarGeomPage::~CFeatPlanarGeomPage() { ReleaseBrep(); }

REFIID CFeatPlanarGeomPage::PageFeatureIid() const { return IID_IAPPlaneFeature; }

bool CFeatPlanarGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatPlanarGeomPage::OwnerLocksLibrary() const { return m_pSheet && m_pSheet->m_bLibraryClass; }

// On false the two outputs are left untouched, so the caller must not read them.
bool CFeatPlanarGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}

void CFeatPlanarGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_GEOM_X, m_dX);
  DDX_Text(dx, IDC_GEOM_Y, m_dY);
  DDX_Text(dx, IDC_GEOM_Z, m_dZ);
  DDX_Text(dx, IDC_GEOM_I, m_dI);
  DDX_Text(dx, IDC_GEOM_J, m_dJ);
  DDX_Text(dx, IDC_GEOM_K, m_dK);
  DDX_Text(dx, IDC_GEOM_NAME, m_strName);
  DDX_Text(dx, IDC_PLANE_LENGTH, m_dLength);
  DDX_Text(dx, IDC_PLANE_WIDTH, m_dWidth);
  DDX_Check(dx, IDC_PLANE_DERIVE, m_bDeriveFromSelection);
  DDX_CBString(dx, IDC_LIB_GROUP, m_strGroup);
  DDX_CBString(dx, IDC_LIB_CLASS, m_strClass);
  DDX_Radio(dx, IDC_LIB_USE, m_nLibraryChoice);
}

// A property page has no window until it is first opened, and UpdateData needs one. Until then the
// fields keep what the sheet loaded.
void CFeatPlanarGeomPage::ReadPage() {
  if (GetSafeHwnd()) UpdateData(TRUE);
}

void CFeatPlanarGeomPage::ShowPage() {
  if (GetSafeHwnd()) UpdateData(FALSE);
}

// Clearing the pointer after unref lets this run again, as in the destructor, without giving the
// reference back twice.
void CFeatPlanarGeomPage::ReleaseBrep() {
  if (m_pPickedBrep) m_pPickedBrep->unref();
  m_pPickedBrep = nullptr;
}

// 0.70710678 becomes the text 0.70711 and then the number 0.70711, so reading the edit back later
// changes nothing.
double CFeatPlanarGeomPage::RoundForDisplay(double value) { return qx::ReadCNumber(qx::FixedText(value, 5).c_str()); }

void CFeatPlanarGeomPage::RoundShown(double* x, double* y, double* z) {
  for (double* v : {x, y, z}) *v = RoundForDisplay(*v);
}

// Also undoes the sign change a flip made to the shown normal; the flip then lives on in
// m_nOrientationSense alone.
void CFeatPlanarGeomPage::CommitPickedGeometry() {
  if (!m_pPickedBrep) return;
  m_dX = m_dPickedPoint[0], m_dY = m_dPickedPoint[1], m_dZ = m_dPickedPoint[2];
  m_dI = m_dPickedNormal[0], m_dJ = m_dPickedNormal[1], m_dK = m_dPickedNormal[2];
}

BOOL CFeatPlanarGeomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The bitmaps are members because a button does not own the handle it is given; they must last
  // as long as the buttons.
  if (m_bmpPick.LoadBitmap(IDB_GEOM_PICK))
    for (int id : {IDC_GEOM_PICK_FEATURE, IDC_GEOM_PICK_POINT, IDC_GEOM_PICK_DIRECTION, IDC_PLANE_PICK_LENGTH,
                   IDC_PLANE_PICK_WIDTH})
      if (auto* button = static_cast<CButton*>(GetDlgItem(id)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(m_bmpPick.GetSafeHandle()));
  if (m_bmpFlip.LoadBitmap(IDB_GEOM_FLIP))
    if (auto* button = static_cast<CButton*>(GetDlgItem(IDC_GEOM_FLIP)))
      button->SetBitmap(reinterpret_cast<HBITMAP>(m_bmpFlip.GetSafeHandle()));

  // The sheet may have set the B-rep before the window existed. The loaded values are copied
  // before they are rounded; in the other order CommitPickedGeometry would store the rounded ones.
  if (m_pPickedBrep) {
    m_bDeriveFromSelection = 1;
    m_dPickedPoint[0] = m_dX, m_dPickedPoint[1] = m_dY, m_dPickedPoint[2] = m_dZ;
    m_dPickedNormal[0] = m_dI, m_dPickedNormal[1] = m_dJ, m_dPickedNormal[2] = m_dK;
    RoundShown(&m_dX, &m_dY, &m_dZ);
    RoundShown(&m_dI, &m_dJ, &m_dK);
  } else {
    m_bDeriveFromSelection = 0;
  }
  ShowUnreadFaces(*this, m_strUnreadFaces);
  ShowPage();
  // Sets the enabled state to match the check box. It starts by reading the page, so the ShowPage
  // above must come first or the blank edits would replace the loaded values.
  OnDeriveFromSelection();
  InitLibraryChoice();
  // Only flips made from here on count when the sheet's AfterStore decides whether to update child
  // points.
  m_bOrientationFlipped = 0;
  return TRUE;
}

void CFeatPlanarGeomPage::OnDeriveFromSelection() {
  ReadPage();
  const bool derived = m_bDeriveFromSelection != 0;
  for (int id : kDerivedControls)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(derived ? FALSE : TRUE);
  if (CWnd* flip = GetDlgItem(IDC_GEOM_FLIP)) flip->EnableWindow(TRUE);
  ShowPage();
}

// These numbers are the result types that OnJtPickResult tests, so both places must change
// together.
void CFeatPlanarGeomPage::OnPickPlane() { StartJtPick(12, m_spView); }
void CFeatPlanarGeomPage::OnPickPoint() { StartJtPick(1, m_spView); }
void CFeatPlanarGeomPage::OnPickDirection() { StartJtPick(2, m_spView); }
void CFeatPlanarGeomPage::OnPickLength() { StartJtPick(7, m_spView); }
void CFeatPlanarGeomPage::OnPickWidth() { StartJtPick(8, m_spView); }

void CFeatPlanarGeomPage::OnJtPickResult(int resultType, double* values) {
  ReadPage();
  if (resultType == 12) {
    ReleaseBrep();
    // For this type the argument is the B-rep itself, not an array of doubles. The page takes its
    // own reference to keep it after the call.
    m_pPickedBrep = reinterpret_cast<JtBrep*>(values);
    if (m_pPickedBrep) m_pPickedBrep->ref();
    m_bDeriveFromSelection = 1;
    // The tick must reach the check box before OnDeriveFromSelection reads the page, or that read
    // would bring back the box's old state.
    ShowPage();
    OnDeriveFromSelection();
  } else if (values) {
    switch (resultType) {
      case 1:
        m_dX = values[0], m_dY = values[1], m_dZ = values[2];
        if (m_pPickedBrep) {
          for (int k = 0; k < 3; ++k) m_dPickedPoint[k] = values[k];
          RoundShown(&m_dX, &m_dY, &m_dZ);
        }
        break;
      case 2:
        m_dI = values[0], m_dJ = values[1], m_dK = values[2];
        if (m_pPickedBrep) {
          for (int k = 0; k < 3; ++k) m_dPickedNormal[k] = values[k];
          RoundShown(&m_dI, &m_dJ, &m_dK);
        }
        break;
      case 7: m_dLength = values[0]; break;
      case 8: m_dWidth = values[0]; break;
      default: break;
    }
  }
  ShowPage();
}

void CFeatPlanarGeomPage::OnFlipDirection() {
  ReadPage();
  m_dI = -m_dI, m_dJ = -m_dJ, m_dK = -m_dK;
  // The picked normal stays the face's: the flip goes to the model as the
  // orientation sense.
  m_nOrientationSense = -m_nOrientationSense;
  // Two flips bring the sense back to its start and this flag to 0, so the child points are then
  // left alone.
  m_bOrientationFlipped = !m_bOrientationFlipped;
  ShowPage();
}
