#include "sheets/feature/CFeatGSGeomPage.h"

#include "afx/controls.h"
#include "afx/msg.h"
#include "com/creation.h"
#include "core/QXProcessDefInterfaces.h"
#include "jt/JtBrep.h"
#include "picking/CJtPickActor.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatGSGeomPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CFeatGSGeomPage, CPropertyPage)
  ON_BN_CLICKED(IDC_GEOM_PICK_FEATURE, OnPickBrep)
  ON_BN_CLICKED(IDC_GS_ADD, OnAddBrep)
  ON_BN_CLICKED(IDC_GS_REMOVE, OnRemoveBrep)
END_MESSAGE_MAP()

CFeatGSGeomPage::CFeatGSGeomPage() : CPropertyPage(IDD_GS_GEOM) {}

CFeatGSGeomPage::~CFeatGSGeomPage() { ReleaseBrep(); }

void CFeatGSGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_GS_NAME, m_strName);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_Check(dx, IDC_GS_ADD, m_bAddBrep);
  DDX_Check(dx, IDC_GS_REMOVE, m_bRemoveBrep);
}

BOOL CFeatGSGeomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (m_bmpPick.LoadBitmap(IDB_GEOM_PICK))
    if (auto* button = static_cast<CButton*>(GetDlgItem(IDC_GEOM_PICK_FEATURE)))
      button->SetBitmap(reinterpret_cast<HBITMAP>(m_bmpPick.GetSafeHandle()));
  ShowUnreadFaces(*this, m_strUnreadFaces);
  return TRUE;
}

void CFeatGSGeomPage::OnPickBrep() { StartJtPick(16, m_spView); }

// The boxes change their own state; the flags follow them and are read
// from the boxes again before they are used.
void CFeatGSGeomPage::OnAddBrep() { m_bAddBrep = !m_bAddBrep; }

void CFeatGSGeomPage::OnRemoveBrep() { m_bRemoveBrep = !m_bRemoveBrep; }

void CFeatGSGeomPage::ReleaseBrep() {
  if (m_pPickedBrep) m_pPickedBrep->unref();
  m_pPickedBrep = nullptr;
  m_bOwnsBrep = false;
}

void CFeatGSGeomPage::AppendFace(JtBrep* added) {
  // The actor of the running pick does the copying; without one (no pick
  // has run) a fresh actor serves.
  CComPtr<IJtPickActor> actor = m_spJtPickActor;
  if (!actor && FAILED(QORCoCreateInstance(CLSID_JtPickActor, nullptr, CLSCTX_INPROC_SERVER, IID_IJtPickActor,
                                           reinterpret_cast<void**>(&actor))))
    actor = nullptr;
  // A copy of the held B-rep. The sheet's B-rep is the stored element's:
  // growing it in place would change the document before OK, and Cancel
  // could not undo it, so the face goes into the copy. A B-rep of the
  // page's own grows in place and the copy is what it goes back to when the
  // append fails part-way (the face is made before it is filled).
  JtBrep* copy = nullptr;
  HRESULT hr = E_FAIL;
  if (actor && SUCCEEDED(CJtPickActor::CopyBrep(m_pPickedBrep, &copy))) {
    JtBrep* target = m_bOwnsBrep ? m_pPickedBrep : copy;
    added->ref();
    hr = actor->AddABrepToExistingBrep(reinterpret_cast<unsigned long*>(target),
                                       reinterpret_cast<unsigned long*>(added));
    added->unref();
    // The copy is held from now on when it took the face, or when the held
    // B-rep took part of one.
    if (SUCCEEDED(hr) == (target == copy)) {
      ReleaseBrep();
      m_pPickedBrep = copy;
      m_bOwnsBrep = true;
    } else {
      copy->unref();
    }
  }
  if (FAILED(hr))
    ::MessageBox(nullptr, "The picked face could not be added to the Brep.", "Error",
                 MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void CFeatGSGeomPage::OnJtPickResult(int resultType, double* values) {
  if (GetSafeHwnd()) UpdateData(TRUE);
  if (!m_bAddBrep) ReleaseBrep();
  if (resultType == 16) {
    auto* picked = reinterpret_cast<JtBrep*>(values);
    if (m_bAddBrep && m_pPickedBrep) {
      if (picked) AppendFace(picked);
    } else {
      m_pPickedBrep = picked;
      if (picked) picked->ref();
      m_bOwnsBrep = picked != nullptr;
    }
  }
  if (GetSafeHwnd()) UpdateData(FALSE);
}
