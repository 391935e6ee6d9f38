#include "frame/CCyclePointCloudDialog.h"

#include <cmath>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/ComObjects.h"
#include "common/UnreadableFile.h"
#include "geometry/KYTEpsilons.h"
#include "geometry/KYTVector.h"
#include "measurement/PointCloudHeader.h"
#include "model/ModelLookup.h"
#include "measurement/TextInputStream.h"
#include "core/QXProcessDefInterfaces.h"
#include "frame/QXProcessTreeCtrl.h"

namespace qx::frame {
namespace {
constexpr DWORD kModalFrame = 0x80;  // DS_MODALFRAME
constexpr DWORD kSetFont = 0x40;     // DS_SETFONT
constexpr UINT kBoxError = 0x2030;   // task-modal, exclamation, OK

using qx::As;
}  // namespace

void AddCyclePointCloudResources(qx::afx::ResourceSet& set) {
  using qx::afx::ControlTemplate;
  qx::afx::DialogTemplate t{"Cycle Point Cloud", RECT{0, 0, 145, 65},
                            kModalFrame | kSetFont | WS_POPUP | WS_CAPTION | WS_SYSMENU, true, {}};
  // The edit comes first: the spin takes the control before it as buddy.
  t.controls.push_back(ControlTemplate{"EDIT", IDC_CYCLE_SAMPLE, "", WS_BORDER | WS_TABSTOP, RECT{30, 14, 60, 26}});
  t.controls.push_back(ControlTemplate{"msctls_updown32", IDC_CYCLE_SPIN, "",
                                       UDS_HORZ | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_SETBUDDYINT,
                                       RECT{10, 14, 28, 26}});
  t.controls.push_back(ControlTemplate{"STATIC", -1, "of", 0, RECT{66, 16, 76, 24}});
  t.controls.push_back(ControlTemplate{"STATIC", IDC_CYCLE_COUNT, "", 0, RECT{80, 16, 130, 24}});
  // Not the default button: Enter in the edit loads the typed sample.
  t.controls.push_back(ControlTemplate{"BUTTON", IDC_CYCLE_DONE, "OK", BS_PUSHBUTTON | WS_TABSTOP, RECT{20, 42, 70, 56}});
  t.controls.push_back(ControlTemplate{"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{80, 42, 130, 56}});
  set.dialogs[IDD_CYCLE_POINT_CLOUD] = t;
}

struct CloudSampleReader::Impl {
  CTextInputStream in;
  std::string path;
  explicit Impl(const std::string& file) : in(file.c_str(), std::ios_base::in, ','), path(file) {}
  // A field that is no number (one past the range too) fails the stream.
  bool Number(double& out) { return !in.ReadDouble(out).fail(); }
};

bool CloudSampleReader::Open(const std::string& path) {
  m_impl = std::make_shared<Impl>(path);
  m_samples = 0;
  m_tolerance = 0;
  m_error.clear();
  m_ended = true;
  if (m_impl->in.fail()) {
    m_error = qx::CannotOpenMessage("Could not open requested file.", path);
    return false;
  }
  PointCloudHeader header;
  if (!header.Read(m_impl->in)) {
    m_error = PointCloudHeader::Refusal(m_impl->in, path);
    return false;
  }
  m_samples = header.B() > 0 ? header.B() : 0;
  m_tolerance = header.C();
  m_ended = false;
  return true;
}

std::optional<CloudSampleReader::Record> CloudSampleReader::Next(int sampleIndex) {
  if (m_ended || !m_impl) return std::nullopt;
  Impl& r = *m_impl;
  std::string name;
  Record record;
  double unused = 0;
  r.in.ReadToken(name);
  bool ok = !r.in.fail();
  for (int i = 0; ok && i < 3; ++i) ok = r.Number(record.nominal[i]);
  for (int i = 0; ok && i < 3; ++i) ok = r.Number(unused);
  if (!ok) {
    m_ended = true;
    if (r.in.TooLong()) m_error = r.in.Refusal(r.path);
    return std::nullopt;
  }
  // Every sample is read past, so the next record starts where it should;
  // a record cut short ends the reading after it.
  for (int k = 0; k < m_samples; ++k) {
    std::array<double, 3> p{};
    if (!r.Number(p[0]) || !r.Number(p[1]) || !r.Number(p[2])) {
      m_ended = true;
      if (r.in.TooLong()) m_error = r.in.Refusal(r.path);
      break;
    }
    if (k == sampleIndex) record.measured = p;
  }
  return record;
}
}  // namespace qx::frame

using namespace qx::frame;

BEGIN_MESSAGE_MAP(CCyclePointCloudDialog, CDialog)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_CYCLE_DONE, OnDone)
ON_WM_DESTROY()
ON_MESSAGE(QX_WM_DOCUMENT_CHANGED, OnDocumentChanged)
END_MESSAGE_MAP()

CCyclePointCloudDialog::CCyclePointCloudDialog(IAPElement* node, IProcessViewManager* view, IQXProcessDefMgr* manager,
                                               CQXProcessTreeCtrl* tree, int sampleCount, CWnd* parent)
    : CDialog(IDD_CYCLE_POINT_CLOUD, parent),
      m_sampleCount(sampleCount > 0 ? sampleCount : 0),
      m_tree(tree),
      m_manager(manager),
      m_view(As<IProcessViewManager6>(view)),
      m_node(node) {
  CComPtr<IProcessDocManager> docs;
  if (!view || FAILED(view->GetProcessDoc(&docs)) || !docs || FAILED(docs->GetAPDocInterface(&m_document)))
    m_document = nullptr;
}

CCyclePointCloudDialog::~CCyclePointCloudDialog() {
  if (m_hWnd) DestroyWindow();
}

void CCyclePointCloudDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CYCLE_SPIN, m_spin);
  DDX_Text(dx, IDC_CYCLE_SAMPLE, m_currentSample);
  DDX_Text(dx, IDC_CYCLE_COUNT, m_countText);
}

BOOL CCyclePointCloudDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_manager && SUCCEEDED(m_manager->RegisterModeless(m_hWnd, 1))) m_registered = m_hWnd;
  m_watch.Start(m_document, m_hWnd);
  m_countText.Format("%d", m_sampleCount);
  if (m_sampleCount == 0) {
    m_spin.SetRange(0, 0);
    m_spin.SetPos(0);
    return TRUE;
  }
  m_spin.SetRange(1, m_sampleCount);
  m_spin.SetPos(m_currentSample);
  UpdateData(FALSE);
  LoadCurrentCloud();
  return TRUE;
}

void CCyclePointCloudDialog::OnHScroll(UINT code, UINT pos, CWnd* bar) {
  if (code == SB_ENDSCROLL) return;
  UpdateData(TRUE);
  if (bar && m_spin.m_hWnd && bar->m_hWnd == m_spin.m_hWnd) LoadCurrentCloud();
  CDialog::OnHScroll(code, pos, bar);
}

void CCyclePointCloudDialog::OnOK() {
  const int previous = m_currentSample;
  const bool read = UpdateData(TRUE);
  if (!read || m_currentSample < 1 || m_currentSample > m_sampleCount) {
    // A text that is no number had its own message from the exchange.
    if (read) AfxMessageBox("The input is out of range!", MB_OK | MB_ICONSTOP);
    m_currentSample = previous;
    UpdateData(FALSE);
  }
  if (m_sampleCount > 0) m_spin.SetPos(m_currentSample);
  LoadCurrentCloud();
}

void CCyclePointCloudDialog::OnDone() {
  // The cycle is over: nothing of its part is held any more.
  m_watch.Stop();
  if (m_tree) m_tree->EndPointCloudCycle();
  EndDialog(IDOK);
}

void CCyclePointCloudDialog::OnCancel() {
  m_watch.Stop();
  if (m_tree) m_tree->EndPointCloudCycle();
  EndDialog(IDCANCEL);
}

LRESULT CCyclePointCloudDialog::OnDocumentChanged(WPARAM, LPARAM) {
  m_watch.Taken();
  if (!HasElementLeftDocument(m_node)) return 0;
  SayElementLeft(m_node, "The point cloud cycle ended.");
  OnCancel();
  return 0;
}

void CCyclePointCloudDialog::OnDestroy() {
  m_watch.Stop();
  if (m_registered && m_manager) m_manager->UnregisterModeless(m_registered);
  m_registered = nullptr;
  CDialog::OnDestroy();
}

int CCyclePointCloudDialog::LoadCurrentCloud() {
  CComPtr<IAPNode> node = As<IAPNode>(m_node.p);
  int count = 0;
  if (!node || !m_document || !m_view || !m_tree || FAILED(m_document->GetNumChildren(node, &count))) return 1;
  // A node that left draws nothing, whether or not the dialog heard it go.
  if (HasLeftDocument(m_document, node)) return 1;
  const CQXProcessTreeCtrl::ScanPointPrefs prefs = m_tree->GetScanPointPrefs();
  const std::string path = m_tree->PointCloudFile();
  // The file is read once, record by record as the scan points come.
  CloudSampleReader reader;
  bool opened = false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) return 1;
    CComPtr<IAPElement> element = As<IAPElement>(child.p);
    if (!element) return 1;
    CComPtr<IAPPointFeature2> point = As<IAPPointFeature2>(child.p);
    long scan = 0;
    if (!point || FAILED(point->IsScanPoint(&scan)) || scan != 1) continue;
    m_view->DeletePDocElementAnn(element);
    if (!opened) {
      if (!reader.Open(path)) {
        ::MessageBox(nullptr, reader.Error().c_str(), "Error", kBoxError);
        return 1;
      }
      opened = true;
    }
    std::optional<CloudSampleReader::Record> record = reader.Next(m_currentSample - 1);
    if (!record || !record->measured) {
      // Nothing read for it: no marker and no stale deviation.
      HideScanNormal(element);
      continue;
    }
    const std::array<double, 3>& p = *record->measured;
    const double dx = p[0] - record->nominal[0], dy = p[1] - record->nominal[1], dz = p[2] - record->nominal[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Within the tolerance up to the geometry's zero: a point written at
    // exactly T from its nominal is in spec whatever the binary digits say.
    const bool inSpec = d <= reader.Tolerance() + CKYTEpsilons().GetZeroEpsilon();
    const double* colour = inSpec ? prefs.inSpec : prefs.outOfSpec;
    m_view->DisplayScanPoint(element, prefs.shape, prefs.size, colour);
    m_view->ShowPDocElementAnn(element);
    HideScanNormal(element);
    if (m_tree->IsScanNormalChecked()) ShowScanNormal(element, p.data());
  }
  // A field past its bound ends the reading: the points after it show no
  // sample, and the person is told why.
  if (!reader.Error().empty()) ::MessageBox(nullptr, reader.Error().c_str(), "Error", kBoxError);
  return 1;
}

bool CCyclePointCloudDialog::ShowScanNormal(IAPElement* element, const double measured[3]) {
  CComPtr<IAPPointFeature2> point2 = As<IAPPointFeature2>(element);
  long scan = 0;
  if (!point2 || FAILED(point2->IsScanPoint(&scan)) || scan == 0) return false;
  CComPtr<IProcessViewManager3> view3 = As<IProcessViewManager3>(m_view.p);
  CComPtr<IAPPointFeature> point = As<IAPPointFeature>(element);
  if (!view3 || !point) return false;
  double at[3] = {0, 0, 0};
  if (FAILED(point->GetLocation(at))) return false;
  float origin[3];
  for (int i = 0; i < 3; ++i) origin[i] = static_cast<float>(at[i]);
  CKYTVector v(measured[0] - origin[0], measured[1] - origin[1], measured[2] - origin[2]);
  const double length = v.Length();
  // A sample on its point has no direction: the vector keeps its zero
  // components and length 0.
  v.Normalize();
  double ijk[3];
  v.GetIJK(ijk);
  float direction[3];
  for (int i = 0; i < 3; ++i) direction[i] = static_cast<float>(ijk[i]);
  const float scaled = static_cast<float>(length * m_tree->GetScanPointPrefs().normalScale);
  return SUCCEEDED(view3->ShowNormal(element, origin, direction, scaled));
}

bool CCyclePointCloudDialog::HideScanNormal(IAPElement* element) {
  CComPtr<IProcessViewManager3> view3 = As<IProcessViewManager3>(m_view.p);
  return view3 && SUCCEEDED(view3->RemoveNormal(element));
}
