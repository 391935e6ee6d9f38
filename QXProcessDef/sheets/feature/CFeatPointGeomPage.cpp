/*
 * Runs the geometry page of a point: its position and direction, its library class, and the
 * measured data for location and size. The edits show one measurement at a time through a shared
 * set of fields, which OnInitDialog fills from the location values, while the Loc and Size fields
 * hold what the sheet loads and stores. The sheet has to set the measured data flags, parent and
 * document before the window opens, since they decide which controls appear and where files are
 * looked for. Picks come in through OnJtPickResult, which may replace a picked direction with one
 * taken from the parent.
 */
#include "sheets/feature/CFeatPointGeomPage.h"

#include <cmath>

#include "com/bstr.h"
#include "com/creation.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTPlane.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPointDialog.h"
#include "sheets/feature/FeaturePageResources.h"
#include "sheets/feature/PointGeomResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatPointGeomPage, CFeatGeomPage)

BEGIN_MESSAGE_MAP(CFeatPointGeomPage, CFeatGeomPage)
  ON_BN_CLICKED(IDC_POINT_PICK_BOTH, OnPickPointAndDirection)
  ON_BN_CLICKED(IDC_POINT_PICK_POINT, OnPickPoint)
  ON_BN_CLICKED(IDC_POINT_PICK_DIRECTION, OnPickDirection)
  ON_BN_CLICKED(IDC_POINT_FLIP, OnFlipDirection)
  ON_BN_CLICKED(IDC_MEAS_BROWSE, OnBrowse)
  ON_NOTIFY(TCN_SELCHANGE, IDC_MEAS_TABS, OnTabSelChange)
  ON_BN_CLICKED(IDC_MEAS_UPDATE, OnUpdateParameters)
  ON_CBN_SELCHANGE(IDC_MEAS_NAME, OnMeasurementSelChange)
  ON_BN_CLICKED(IDC_MEAS_PEARSON, OnSpecifyPearson)
  ON_CBN_SELCHANGE(IDC_LIB_CLASS, OnSelChangeClassAndData)
  ON_BN_CLICKED(IDC_LIB_DO_NOT_USE, OnDoNotUseLibraryAndData)
END_MESSAGE_MAP()

namespace {
// Below this distance (model units) a point lies on its parent's axis or
// mid-plane.
constexpr double kOnParent = 0.0001;

// The controls a library class takes over, in the order they are switched.
constexpr int kDataControls[] = {IDC_MEAS_FILE,          IDC_MEAS_NAME,    IDC_MEAS_FILE_TIME, IDC_MEAS_SAMPLE_SIZE,
                                 IDC_MEAS_UPDATE_COORDS, IDC_MEAS_PEARSON, IDC_MEAS_MEAN_SHIFT, IDC_MEAS_STD_DEV,
                                 IDC_MEAS_SKEWNESS,      IDC_MEAS_KURTOSIS, IDC_MEAS_BROWSE,   IDC_MEAS_UPDATE};
// What the area shows, labels included.
constexpr int kAreaControls[] = {IDC_MEAS_FILE,       IDC_MEAS_SAMPLE_SIZE, IDC_MEAS_FILE_TIME, IDC_MEAS_PEARSON,
                                 IDC_MEAS_UPDATE_COORDS, IDC_MEAS_KURTOSIS, IDC_MEAS_MEAN_SHIFT, IDC_MEAS_SKEWNESS,
                                 IDC_MEAS_STD_DEV,    IDC_MEAS_GROUP,       IDC_MEAS_BROWSE,    IDC_MEAS_UPDATE,
                                 IDC_MEAS_TABS,       IDC_MEAS_NAME,        IDC_MEAS_FILE_LABEL, IDC_MEAS_NAME_LABEL,
                                 IDC_MEAS_TIME_LABEL, IDC_MEAS_SIZE_LABEL,  IDC_MEAS_MEAN_LABEL, IDC_MEAS_SD_LABEL,
                                 IDC_MEAS_SKEW_LABEL, IDC_MEAS_KURT_LABEL};
// EnableDataControls(true) switches these on with the rest, so whoever calls it has to disable
// them again.
constexpr int kDisplayOnly[] = {IDC_MEAS_FILE, IDC_MEAS_SAMPLE_SIZE, IDC_MEAS_FILE_TIME};

// A null object or a failed query gives an empty pointer, so callers can test the result right in
// an if.
template <class Itf>
CComPtr<Itf> As(IUnknown* object, REFIID iid) {
  CComPtr<Itf> p;
  if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&p)))) p.Release();
  return p;
}

// Location, axis and height of an axial parent; false when a read fails.
template <class Axial>
bool ReadAxis(Axial* parent, double location[3], double axis[3], double* height) {
  // Stops at the first read that fails, which leaves the later outputs unset; on false none of
  // them may be used.
  return SUCCEEDED(parent->GetLocation(location)) && SUCCEEDED(parent->GetDirection(axis)) &&
         SUCCEEDED(parent->GetHeight(height));
}

// The length and up directions span the mid-plane, and the location is a point on it.
template <class Elongated>
bool ReadMidPlane(Elongated* parent, double length[3], double up[3], double location[3]) {
  return SUCCEEDED(parent->GetLengthDirection(length)) && SUCCEEDED(parent->GetUpDirection(up)) &&
         SUCCEEDED(parent->GetLocation(location));
}
}  // namespace

CFeatPointGeomPage::CFeatPointGeomPage() : CFeatGeomPage(IDD_POINT_GEOM, 6) {}

CFeatPointGeomPage::~CFeatPointGeomPage() {
  // The documents go before the XML library stops.
  m_domLoc.reset();
  m_domSize.reset();
  m_xmlPlatform.reset();
}

REFIID CFeatPointGeomPage::PageFeatureIid() const { return IID_IAPPointFeature; }

bool CFeatPointGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatPointGeomPage::OwnerLocksLibrary() const { return m_pSheet && m_pSheet->m_bLibraryClass; }

// The outputs are written only when true is returned.
bool CFeatPointGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}

void CFeatPointGeomPage::ReadPage() {
  if (GetSafeHwnd()) UpdateData(TRUE);
}

void CFeatPointGeomPage::ShowPage() {
  if (GetSafeHwnd()) UpdateData(FALSE);
}

// The measurement fields exchanged here belong to the tab on show. A change in these edits does
// not by itself reach the Loc or Size fields that the sheet stores.
void CFeatPointGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_MEAS_TABS, m_tabMeasurement);
  DDX_Control(dx, IDC_MEAS_NAME, m_cbMeasurementName);
  DDX_Text(dx, IDC_POINT_X, m_dX);
  DDX_Text(dx, IDC_POINT_Y, m_dY);
  DDX_Text(dx, IDC_POINT_Z, m_dZ);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_POINT_I, m_dI);
  DDX_Text(dx, IDC_POINT_J, m_dJ);
  DDX_Text(dx, IDC_POINT_K, m_dK);
  DDX_Text(dx, IDC_GEOM_NAME, m_strName);
  DDX_Text(dx, IDC_MEAS_FILE, m_strXmlFileName);
  DDX_Text(dx, IDC_MEAS_KURTOSIS, m_dKurtosis);
  DDX_Text(dx, IDC_MEAS_MEAN_SHIFT, m_dMeanShift);
  DDX_Text(dx, IDC_MEAS_SAMPLE_SIZE, m_nSampleSize);
  DDX_Text(dx, IDC_MEAS_SKEWNESS, m_dSkewness);
  DDX_Check(dx, IDC_MEAS_PEARSON, m_bSpecifyPearson);
  DDX_Text(dx, IDC_MEAS_STD_DEV, m_dStdDev);
  DDX_Text(dx, IDC_MEAS_FILE_TIME, m_strFileDateTime);
  DDX_Check(dx, IDC_MEAS_UPDATE_COORDS, m_bUpdateCoordinates);
  DDX_CBString(dx, IDC_LIB_GROUP, m_strGroup);
  DDX_CBString(dx, IDC_LIB_CLASS, m_strClass);
  DDX_Radio(dx, IDC_LIB_USE, m_nLibraryChoice);
}

void CFeatPointGeomPage::ShowMeasuredDataArea(bool shown) {
  for (int id : kAreaControls)
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CFeatPointGeomPage::EnableDataControls(bool on) {
  for (int id : kDataControls)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

void CFeatPointGeomPage::LocateQualityFiles() {
  CComPtr<IAPUtilities3> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities3,
                                 reinterpret_cast<void**>(&utilities))))
    utilities.Release();
  // Where a stored file is now: as named, found elsewhere, or nowhere (the
  // stored name stays).
  auto locate = [&](const CString& name, long* foundAsNamed, long* foundElsewhere, CString* location) {
    *foundAsNamed = 0;
    *foundElsewhere = 0;
    // Both flags are already 0 here, so with no name, no document or no utilities object the
    // stored name is kept.
    if (!utilities || name.IsEmpty() || !m_spParentDoc) return;
    BSTR path = nullptr;
    if (FAILED(utilities->LocateFile(m_spParentDoc, name, foundAsNamed, foundElsewhere, &path))) {
      *foundAsNamed = *foundElsewhere = 0;
    } else if (*foundElsewhere && path) {
      *location = qx::ToUtf8(path).c_str();
    }
    // Stands after both branches, so a path is freed whether or not the call succeeded.
    if (path) SysFreeString(path);
  };
  long found = 0, elsewhere = 0;
  CString location;
  locate(m_strLocFile, &found, &elsewhere, &location);
  // A name found only elsewhere is replaced by the place it was found. If a.xml is now at d/a.xml,
  // both the shown name and m_strLocFile become d/a.xml; if it is found as named, or nowhere, they
  // stay a.xml.
  m_strXmlFileName = !found && elsewhere ? location : m_strLocFile;
  m_strLocFile = m_strXmlFileName;
  // Emptied so that the location file's path cannot end up as the size file's.
  location.Empty();
  locate(m_strSizeFile, &found, &elsewhere, &location);
  if (elsewhere) m_strSizeFile = location;
}

BOOL CFeatPointGeomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (m_bmpPick.LoadBitmap(IDB_SLOT_PICK))
    for (int id : {IDC_POINT_PICK_BOTH, IDC_POINT_PICK_POINT, IDC_POINT_PICK_DIRECTION})
      if (auto* button = static_cast<CButton*>(GetDlgItem(id)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(m_bmpPick.GetSafeHandle()));
  if (m_bmpFlip.LoadBitmap(IDB_SLOT_REVERSE))
    if (auto* button = static_cast<CButton*>(GetDlgItem(IDC_POINT_FLIP)))
      button->SetBitmap(reinterpret_cast<HBITMAP>(m_bmpFlip.GetSafeHandle()));
  m_nCurrentTab = 0;
  // With no measured data allowed, the area is hidden and its fields are not filled from the
  // location values.
  if (!m_bMeasuredDataAllowed) {
    ShowMeasuredDataArea(false);
  } else {
    for (int id : kDisplayOnly)
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    m_tabMeasurement.DeleteAllItems();
    m_tabMeasurement.InsertItem(0, "Loc");
    if (m_bSizeTabAllowed) m_tabMeasurement.InsertItem(1, "Size");
    m_tabMeasurement.SetCurSel(0);
    m_bSpecifyPearson = m_bLocSpecifyPearson;
    EnableMeasurementControls();
    // Has to run before the UpdateData(FALSE) at the end, which puts the located file name into
    // its edit.
    LocateQualityFiles();
    m_dKurtosis = m_dLocKurtosis;
    m_dMeanShift = m_dLocMeanShift;
    m_nSampleSize = m_nLocSampleSize;
    m_dSkewness = m_dLocSkewness;
    m_dStdDev = m_dLocStdDev;
    m_tFileTime = m_tLocFileTime;
    // A time of 0 counts as none and shows blank; ctime would turn it into a date around the start
    // of 1970.
    m_strFileDateTime = m_tFileTime == 0 ? CString() : CString(std::ctime(&m_tFileTime));
    m_cbMeasurementName.ResetContent();
    // AddString returns the index where the name landed, so the right entry is selected even if
    // the list sorts itself.
    m_cbMeasurementName.SetCurSel(m_cbMeasurementName.AddString(m_strLocMeasName));
    FitNameList();
  }

  int subfeature = 0;
  if (m_pSheet && m_pSheet->m_pFeatData) m_pSheet->m_pFeatData->GetIsSubfeature(&subfeature);
  if (subfeature || OwnerLocksLibrary()) {
    m_strGroup.Empty();
    m_strClass.Empty();
    for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS})
      if (CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(id))) combo->ResetContent();
    for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS, IDC_LIB_USE, IDC_LIB_DO_NOT_USE})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    // With -1, DDX_Radio leaves both library buttons unmarked.
    m_nLibraryChoice = -1;
  }
  // A sheet that edits a library class cannot link to another one, so its data controls are locked
  // and InitLibraryChoice is skipped.
  if (OwnerLocksLibrary()) {
    EnableDataControls(false);
  } else {
    // The library part may stop early; the values above are shown all the same.
    InitLibraryChoice();
    // Repeats the disabling above, so a subfeature's library controls end up off whatever
    // InitLibraryChoice did to them.
    if (subfeature)
      for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS, IDC_LIB_USE, IDC_LIB_DO_NOT_USE})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  }
  // CPropertyPage::OnInitDialog has already written the controls once, but the fields changed
  // since then; this second write shows them.
  UpdateData(FALSE);
  return TRUE;
}

void CFeatPointGeomPage::OnPickPointAndDirection() { StartJtPick(15, m_spView); }
void CFeatPointGeomPage::OnPickPoint() { StartJtPick(1, m_spView); }
void CFeatPointGeomPage::OnPickDirection() { StartJtPick(2, m_spView); }

void CFeatPointGeomPage::OnJtPickResult(int resultType, double* values) {
  // The typed coordinates must be in the fields first, because SetPickedDirection measures from
  // them to the parent. Without values the page is just shown again.
  ReadPage();
  if (values && resultType == 1) {
    m_dX = values[0];
    m_dY = values[1];
    m_dZ = values[2];
  } else if (values && resultType == 2) {
    SetPickedDirection(values);
  }
  ShowPage();
}

// Takes the pick as it is, then replaces it with the parent's own direction if the point lies on
// the parent's axis or mid-plane. False means a read from the parent failed; the pick is kept then
// too.
bool CFeatPointGeomPage::SetPickedDirection(const double* direction) {
  m_dI = direction[0];
  m_dJ = direction[1];
  m_dK = direction[2];
  const CKYTPoint point(m_dX, m_dY, m_dZ);
  auto axial = [&](auto* parent) {
    double location[3], axis[3], height = 0;
    if (!ReadAxis(parent, location, axis, &height)) return false;
    CKYTLine line;
    const CKYTPoint end(location[0] + height * axis[0], location[1] + height * axis[1],
                        location[2] + height * axis[2]);
    // A line of no length has no distance to measure: the pick stays.
    if (FAILED(line.SetPoints(CKYTPoint(location), end))) return true;
    // For a pin at the origin with axis (0, 0, 1) and height 5, the line ends at (0, 0, 5). A
    // point at (0.00005, 0, 2) is 0.00005 away, under kOnParent, so its direction becomes (0, 0,
    // 1); a point at (1, 0, 2) keeps the pick.
    if (std::fabs(point.DistanceToLine(line)) < kOnParent) {
      m_dI = axis[0];
      m_dJ = axis[1];
      m_dK = axis[2];
    }
    return true;
  };
  auto elongated = [&](auto* parent) {
    double length[3], up[3], location[3];
    if (!ReadMidPlane(parent, length, up, location)) return false;
    CKYTVector normal;
    // The order of the operands sets the sign: length (1, 0, 0) and up (0, 0, 1) give a normal
    // along -Y. If no normal can be formed, the pick stays.
    if (FAILED(normal.Cross(CKYTVector(length), CKYTVector(up)))) return true;
    if (std::fabs(point.DistanceToPlane(CKYTPlane(CKYTPoint(location), normal))) < kOnParent)
      normal.GetIJK(&m_dI, &m_dJ, &m_dK);
    return true;
  };
  // The first interface the parent answers to settles the matter, so a parent that is both a pin
  // and a tapered pin is read as a pin. Under a plane, or with no parent, the pick stands.
  IUnknown* parent = m_spParent;
  if (auto pin = As<IAPPinFeature>(parent, IID_IAPPinFeature)) return axial(pin.p);
  if (auto pin = As<IAPTaperedPinFeature>(parent, IID_IAPTaperedPinFeature)) return axial(pin.p);
  if (auto hole = As<IAPHoleFeature>(parent, IID_IAPHoleFeature)) return axial(hole.p);
  if (auto hole = As<IAPTaperedHoleFeature>(parent, IID_IAPTaperedHoleFeature)) return axial(hole.p);
  if (auto tab = As<IAPTabFeature>(parent, IID_IAPTabFeature)) return elongated(tab.p);
  if (auto slot = As<IAPSlotFeature>(parent, IID_IAPSlotFeature)) return elongated(slot.p);
  return true;
}

// The sign change is the whole flip here; unlike the plane page, no separate orientation sense is
// kept.
void CFeatPointGeomPage::OnFlipDirection() {
  ReadPage();
  m_dI = -m_dI;
  m_dJ = -m_dJ;
  m_dK = -m_dK;
  ShowPage();
}

void CFeatPointGeomPage::OnSelChangeClassAndData() {
  // The message map sends the class change here, so the shared handler must be called by hand. The
  // test comes after it to see the choice and class it leaves behind.
  OnSelChangeClass();
  if (m_nLibraryChoice == 0 && !m_strClass.IsEmpty()) EnableDataControls(false);
}

void CFeatPointGeomPage::OnDoNotUseLibraryAndData() {
  OnDoNotUseLibrary();
  // Switches on the whole group at once; the steps below then take back what must stay off.
  EnableDataControls(true);
  if (!m_bMeasuredDataAllowed) {
    ShowMeasuredDataArea(false);
    return;
  }
  for (int id : kDisplayOnly)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  // Comes last so that its settings are not overridden by the general enabling above.
  EnableMeasurementControls();
}
