/*
 * Runs the geometry page shared by slots and tabs, where values are typed, picked singly or
 * computed from two side faces. Buttons start a pick and set m_nPickStep; the answer arrives later
 * in OnJtPickResult, which uses that step to decide what the result means. Faces go through
 * TakePlane, which keeps a pair only if parallel, and a length vector picked at step 4 leads to
 * DeriveFromPlanes. Members and controls are synchronised by ReadPage before a change and ShowPage
 * after it, so edits typed meanwhile survive.
 */
#include "sheets/feature/CFeatSlotTabGeomPage.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "geometry/KYTPlane.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTRefFrame.h"
#include "geometry/KYTVector.h"
#include "host/processview.h"
#include "jt/JtBrep.h"
#include "model/TemporaryPlane.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNAMIC(CFeatSlotTabGeomPage, CFeatGeomPage)

BEGIN_MESSAGE_MAP(CFeatSlotTabGeomPage, CFeatGeomPage)
  ON_BN_CLICKED(IDC_SLOT_PICK_ANCHOR, OnPickAnchor)
  ON_BN_CLICKED(IDC_SLOT_PICK_UP, OnPickUpVector)
  ON_BN_CLICKED(IDC_SLOT_PICK_LENGTH, OnPickLengthVector)
  ON_BN_CLICKED(IDC_SLOT_REVERSE_UP, OnReverseUpVector)
  ON_BN_CLICKED(IDC_SLOT_REVERSE_LENGTH, OnReverseLengthVector)
  ON_BN_CLICKED(IDC_SLOT_PLANE1, OnPickFirstPlane)
  ON_BN_CLICKED(IDC_SLOT_PLANE2, OnPickSecondPlane)
  ON_BN_CLICKED(IDC_SLOT_DERIVE_LENGTH, OnPickDerivingLengthVector)
  ON_BN_CLICKED(IDC_SLOT_MODE_DERIVE, OnModeDeriveFromPlanes)
  ON_BN_CLICKED(IDC_SLOT_MODE_ENTER, OnModeEnterEditValues)
END_MESSAGE_MAP()

namespace {

bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace

CFeatSlotTabGeomPage::CFeatSlotTabGeomPage(UINT templateId, int featureType, int depthId, double majorDiameter,
                                           const SlotTabPrompts& prompts)
    : CFeatGeomPage(templateId, featureType), m_dMajorDiameter(majorDiameter), m_nDepthId(depthId),
      m_prompts(prompts) {}

// Drops the references still held on the two faces.
CFeatSlotTabGeomPage::~CFeatSlotTabGeomPage() {
  SetPlane1(nullptr);
  SetPlane2(nullptr);
}

// Calls CPropertyPage directly, so the name, description and library controls have to be listed
// here too. The depth control's id comes from the derived page.
void CFeatSlotTabGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_SLOT_X, m_dX);
  DDX_Text(dx, IDC_SLOT_Y, m_dY);
  DDX_Text(dx, IDC_SLOT_Z, m_dZ);
  DDX_Text(dx, IDC_SLOT_I, m_dI);
  DDX_Text(dx, IDC_SLOT_J, m_dJ);
  DDX_Text(dx, IDC_SLOT_K, m_dK);
  DDX_Text(dx, IDC_SLOT_LI, m_dLi);
  DDX_Text(dx, IDC_SLOT_LJ, m_dLj);
  DDX_Text(dx, IDC_SLOT_LK, m_dLk);
  DDX_Text(dx, IDC_SLOT_MAJOR, m_dMajorDiameter);
  DDX_Text(dx, IDC_SLOT_WIDTH, m_dWidth);
  DDX_Text(dx, m_nDepthId, m_dDepth);
  DDX_Text(dx, IDC_GEOM_NAME, m_strName);
  DDX_Radio(dx, IDC_SLOT_MODE_DERIVE, m_nMode);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_CBString(dx, IDC_LIB_GROUP, m_strGroup);
  DDX_CBString(dx, IDC_LIB_CLASS, m_strClass);
  DDX_Radio(dx, IDC_LIB_USE, m_nLibraryChoice);
}

// The mode is set after UpdateData(TRUE), which would otherwise overwrite it from the radio
// buttons, and is shown by the UpdateData(FALSE) further down.
BOOL CFeatSlotTabGeomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  UpdateData(TRUE);
  // The mode is not stored with the feature: the page always opens deriving.
  m_nMode = 0;
  SetPlane1(nullptr);
  SetPlane2(nullptr);
  m_nPickStep = 1;
  m_bmpPick.LoadBitmap(IDB_SLOT_PICK);
  m_bmpReverse.LoadBitmap(IDB_SLOT_REVERSE);
  UpdateControls();
  UpdateData(FALSE);
  InitLibraryChoice();
  return TRUE;
}

// The tests are "not 1" and "not 0", so the initial mode -1 enables both groups. While deriving,
// the buttons open in order: first face, second face, then length vector, since each step needs
// the ones before it.
void CFeatSlotTabGeomPage::UpdateControls() {
  if (!GetSafeHwnd()) return;
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  const bool deriving = m_nMode != 1;
  enable(IDC_SLOT_PLANE1, deriving);
  enable(IDC_SLOT_PLANE2, deriving && m_pFirstPlane);
  enable(IDC_SLOT_DERIVE_LENGTH, deriving && m_pFirstPlane && m_pSecondPlane);
  const bool values = m_nMode != 0;
  for (int id : {IDC_SLOT_X, IDC_SLOT_Y, IDC_SLOT_Z, IDC_SLOT_PICK_ANCHOR, IDC_SLOT_I, IDC_SLOT_J, IDC_SLOT_K,
                 IDC_SLOT_PICK_UP, IDC_SLOT_REVERSE_UP, IDC_SLOT_LI, IDC_SLOT_LJ, IDC_SLOT_LK, IDC_SLOT_PICK_LENGTH,
                 IDC_SLOT_REVERSE_LENGTH, IDC_SLOT_MAJOR, IDC_SLOT_WIDTH, m_nDepthId})
    enable(id, values);
}

void CFeatSlotTabGeomPage::ReadPage() {
  if (GetSafeHwnd()) UpdateData(TRUE);
}

void CFeatSlotTabGeomPage::ShowPage() {
  if (GetSafeHwnd()) UpdateData(FALSE);
}

void CFeatSlotTabGeomPage::Status(const char* text) {
  if (m_spManager) m_spManager->SetStatusLineText(text);
}

void CFeatSlotTabGeomPage::Pick(int pickType, const char* prompt) {
  // A pick that cannot start is not reported; the prompt shows all the same.
  StartJtPick(pickType, m_spView);
  Status(prompt);
}

void CFeatSlotTabGeomPage::OnPickAnchor() { Pick(1, m_prompts.anchor); }
void CFeatSlotTabGeomPage::OnPickUpVector() { Pick(2, m_prompts.upVector); }
void CFeatSlotTabGeomPage::OnPickLengthVector() { Pick(3, m_prompts.lengthVector); }

void CFeatSlotTabGeomPage::OnPickFirstPlane() {
  // Both face picks report result type 12; only this step number tells TakePlane which face
  // arrived.
  m_nPickStep = 2;
  Pick(12, m_prompts.firstPlane);
}

void CFeatSlotTabGeomPage::OnPickSecondPlane() {
  m_nPickStep = 3;
  Pick(12, m_prompts.secondPlane);
}

void CFeatSlotTabGeomPage::OnPickDerivingLengthVector() {
  m_nPickStep = 4;
  Pick(3, m_prompts.deriveLengthVector);
}

void CFeatSlotTabGeomPage::OnReverseUpVector() {
  // Reads the edits first so that the vector reversed is the one now on the page, not an older
  // one.
  ReadPage();
  Status("");
  m_dI = -m_dI, m_dJ = -m_dJ, m_dK = -m_dK;
  ShowPage();
}

void CFeatSlotTabGeomPage::OnReverseLengthVector() {
  ReadPage();
  Status("");
  m_dLi = -m_dLi, m_dLj = -m_dLj, m_dLk = -m_dLk;
  ShowPage();
}

void CFeatSlotTabGeomPage::OnModeDeriveFromPlanes() {
  m_nMode = 0;
  // Going back to step 1 cancels the expectation of a face: a type 12 result that still arrives is
  // then ignored.
  m_nPickStep = 1;
  Status("");
  UpdateControls();
}

void CFeatSlotTabGeomPage::OnModeEnterEditValues() {
  m_nMode = 1;
  m_nPickStep = 1;
  Status("");
  UpdateControls();
}

void CFeatSlotTabGeomPage::SetPlane1(JtBrep* plane) {
  // Referencing the new face before releasing the old one keeps it alive when both are the same
  // object.
  if (plane) plane->ref();
  if (m_pFirstPlane) m_pFirstPlane->unref();
  m_pFirstPlane = plane;
}

void CFeatSlotTabGeomPage::SetPlane2(JtBrep* plane) {
  if (plane) plane->ref();
  if (m_pSecondPlane) m_pSecondPlane->unref();
  m_pSecondPlane = plane;
}

// The meaning of values depends on resultType: three coordinates for 1 to 3, one number for 4 to
// 6, and a face pointer in disguise for 12. Anchor, up vector and sizes are accepted only in mode
// 1, so a late pick cannot change them while deriving.
void CFeatSlotTabGeomPage::OnJtPickResult(int resultType, double* values) {
  if (!values) return;
  ReadPage();
  Status("");
  const bool values1 = m_nMode == 1;
  switch (resultType) {
    case 1:
      if (values1) m_dX = values[0], m_dY = values[1], m_dZ = values[2];
      break;
    case 2:
      if (values1) m_dI = values[0], m_dJ = values[1], m_dK = values[2];
      break;
    case 3:
      if (m_nPickStep != 4) {
        m_dLi = values[0], m_dLj = values[1], m_dLk = values[2];
      } else if (IsParallelToFirstPlane(values)) {
        m_dLi = values[0], m_dLj = values[1], m_dLk = values[2];
        DeriveFromPlanes();
      } else {
        ::MessageBox(nullptr, "Vector is Not parallel to plane - pick again", "Error",
                     MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        Pick(3, m_prompts.repickLengthVector);
        m_nPickStep = 4;
      }
      break;
    case 4:
      if (values1) m_dWidth = values[0];
      break;
    case 5:
      if (values1) m_dMajorDiameter = values[0];
      break;
    case 6:
      if (values1) m_dDepth = values[0];
      break;
    case 12:
      if (m_nPickStep == 2 || m_nPickStep == 3) TakePlane(reinterpret_cast<JtBrep*>(values));
      break;
    default:
      break;
  }
  // The held faces may have changed, and the second face and length buttons depend on them.
  UpdateControls();
  ShowPage();
}

// Stores the face for the current step and compares it with the other one if that is held.
// Replacing either face of a complete pair is therefore checked too. On refusal the same pick is
// restarted, its step restored and the new face dropped, while the other face stays.
void CFeatSlotTabGeomPage::TakePlane(JtBrep* plane) {
  auto refuse = [this](int step, const char* prompt) {
    ::MessageBox(nullptr, "Planes are not parallel - pick again", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    Pick(12, prompt);
    m_nPickStep = step;
  };
  if (m_nPickStep == 2) {
    m_nPickStep = 1;
    SetPlane1(plane);
    if (m_pSecondPlane && !ArePlanesParallel()) {
      refuse(2, m_prompts.firstPlane);
      SetPlane1(nullptr);
    }
  }
  // A first plane just taken has left step 2, so one record never serves both.
  if (m_nPickStep == 3) {
    m_nPickStep = 1;
    SetPlane2(plane);
    if (m_pFirstPlane && !ArePlanesParallel()) {
      refuse(3, m_prompts.secondPlane);
      SetPlane2(nullptr);
    }
  }
}

// Puts the face into a temporary plane feature of the process document and reads the fitted plane
// back from it. Failure can come after some samples were appended, so on false the caller must
// discard points as well as normal and location.
bool CFeatSlotTabGeomPage::ReadPlane(JtBrep* brep, CDoubleTupleArray* points, double normal[3], double location[3]) {
  if (!brep || !m_spView) return false;
  CComPtr<IProcessDocManager> docs;
  if (FAILED(m_spView->GetProcessDoc(&docs)) || !docs) return false;
  TemporaryPlane temp;
  if (FAILED(docs->GetAPDocInterface(&temp.document)) || !temp.document) return false;
  if (FAILED(temp.document->CreateProcessElement(CLSID_APPlaneFeature, IID_IAPPlaneFeature,
                                                 reinterpret_cast<void**>(&temp.plane))) ||
      !temp.plane)
    return false;
  CComQIPtr<IAPFeature> feature(temp.plane.p);
  if (!feature || FAILED(feature->SetJtBrep(static_cast<IUnknown*>(brep)))) return false;
  // Set only once the feature has accepted the face; the earlier returns leave it unset.
  temp.holdsFace = true;

  if (points) {
    constexpr int kValuesPerPoint = 2;  // points and normals
    int count = 0;
    if (FAILED(temp.plane->GetNumSamplePoints(&count)) || count < 0) return false;
    std::vector<double> buffer;
    try {
      // Each sample point takes two triples of doubles: 10 points need 10 * 2 * 3 = 60 doubles,
      // and capacity is 20 triples.
      buffer.resize(static_cast<size_t>(count) * kValuesPerPoint * 3);
    } catch (const std::bad_alloc&) {
      return false;
    }
    int n = 0;
    const int capacity = count * kValuesPerPoint;
    if (FAILED(temp.plane->GetSamplePoints(kValuesPerPoint, capacity, buffer.data(), &n))) return false;
    // Keeps the loop inside the buffer whatever count the call reports.
    n = std::clamp(n, 0, capacity);
    for (int i = 0; i < n; ++i) {
      const double* p = &buffer[static_cast<size_t>(i) * 3];
      if (!Finite(p, 3)) return false;
      if (FAILED(points->Append(p))) return false;
    }
  }
  if (FAILED(temp.plane->GetDirection(normal)) || FAILED(temp.plane->GetLocation(location))) return false;
  return Finite(normal, 3) && Finite(location, 3);
}

bool CFeatSlotTabGeomPage::GetPlaneNormalAndPoint(JtBrep* plane, double normal[3], double location[3]) {
  return ReadPlane(plane, nullptr, normal, location);
}

bool CFeatSlotTabGeomPage::GetPlaneSamplePoints(JtBrep* plane, CDoubleTupleArray* points, double normal[3],
                                                double location[3]) {
  return points && ReadPlane(plane, points, normal, location);
}

bool CFeatSlotTabGeomPage::IsParallelToFirstPlane(const double direction[3]) {
  double n[3], p[3];
  // A first plane the model cannot read accepts no vector.
  if (!GetPlaneNormalAndPoint(m_pFirstPlane, n, p) || !Finite(direction, 3)) return false;
  bool parallel = false;
  CKYTVector(direction).IsParallelToPlane(CKYTPlane(p, n), &parallel);
  return parallel;
}

// A face that cannot be read counts as not parallel, so TakePlane refuses it as well.
bool CFeatSlotTabGeomPage::ArePlanesParallel() {
  double n1[3], p1[3], n2[3], p2[3];
  if (!GetPlaneNormalAndPoint(m_pFirstPlane, n1, p1) || !GetPlaneNormalAndPoint(m_pSecondPlane, n2, p2))
    return false;
  bool parallel = false;
  CKYTVector(n1).IsParallel(CKYTVector(n2), &parallel);
  return parallel;
}

// Measures the slot in a frame with x along the length vector L and y along w. Example: faces at y
// = 0 and y = 6, L = (1,0,0), samples spanning x -10 to 10 and z 0 to 5. Then u = (0,1,0), d = 6,
// w = L x u = (0,0,1), depth 5, and the anchor is (0,3,0).
bool CFeatSlotTabGeomPage::DeriveFromPlanes() {
  CDoubleTupleArray samples(3);
  double n1[3], a1[3], n2[3], a2[3];
  if (!GetPlaneSamplePoints(m_pFirstPlane, &samples, n1, a1)) return false;
  if (!GetPlaneSamplePoints(m_pSecondPlane, &samples, n2, a2)) return false;

  const CKYTPoint A1(a1);
  CKYTPoint q;
  if (FAILED(A1.ProjectOntoPlane(CKYTPlane(a2, n2), &q))) return false;
  CKYTVector u;
  // Coincident faces give no direction across the slot.
  if (FAILED(u.SetFromPoints(A1, q)) || FAILED(u.Normalize())) return false;
  const double d = A1.Distance(q);
  double ux, uy, uz;
  u.GetIJK(&ux, &uy, &uz);
  // Midway between the faces. As the frame's origin it puts local z = 0 on the slot's middle
  // plane, which is why the anchor below uses 0 for z.
  const CKYTPoint m(a1[0] + d / 2 * ux, a1[1] + d / 2 * uy, a1[2] + d / 2 * uz);
  const CKYTVector L(m_dLi, m_dLj, m_dLk);
  CKYTVector w;
  if (FAILED(w.Cross(L, u))) return false;

  CKYTRefFrame frame;
  if (FAILED(frame.SetAxes(L, w)) || FAILED(frame.SetOrigin(m))) return false;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  const int count = samples.GetCount();
  for (int i = 0; i < count; ++i) {
    double g[3];
    samples.GetRecord(i, g);
    CKYTPoint local;
    frame.PointToLocal(CKYTPoint(g), &local);
    double x, y, z;
    local.GetXYZ(&x, &y, &z);
    // The first sample seeds the limits; starting from 0 would stretch them to the origin when all
    // samples lie to one side of it.
    if (i == 0) {
      minX = maxX = x;
      minY = maxY = y;
      continue;
    }
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  CKYTPoint anchor;
  // Centred along the length and at the lowest y, that is, the bottom of the slot as seen along w.
  if (FAILED(frame.PointToGlobal(CKYTPoint((minX + maxX) / 2, minY, 0), &anchor))) return false;

  // Members are written only after the last step that can fail, so a failed derivation keeps the
  // page's earlier values.
  m_dWidth = d;
  m_dDepth = maxY - minY;
  anchor.GetXYZ(&m_dX, &m_dY, &m_dZ);
  // The faces span only the straight part; adding d accounts for an end of radius d / 2 on both
  // sides: 20 + 6 = 26 in the example.
  m_dMajorDiameter = (maxX - minX) + d;
  // Not normalised: its length is the sine between L and u.
  w.GetIJK(&m_dI, &m_dJ, &m_dK);
  return true;
}
