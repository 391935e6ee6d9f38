/*
 * Shows a size tolerance's on/off state, value form and limits, and opens or closes the edits to
 * suit them. Members filled beforehand reach the controls through the base OnInitDialog and
 * DoDataExchange; the click handlers then adjust the lower limit's edit, since the bilateral form
 * takes one value. On a locked page ReloadFromFeature overwrites the members from the feature
 * object at each show and apply, so the members must not be taken as user input there.
 */
#include "sheets/variation/CTolSizePage.h"

#include "afx/controls.h"
#include "model/CFeatData.h"
#include "sheets/feature/FeatSheetResources.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CSizeTolerance.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CTolSizePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTolSizePage, CPropertyPage)
  ON_BN_CLICKED(IDC_SIZE_APPLY, OnApplySizeVariation)
  ON_BN_CLICKED(IDC_SIZE_BILATERAL, OnBilateral)
  ON_BN_CLICKED(IDC_SIZE_PLUS_MINUS, OnPlusMinus)
  ON_BN_CLICKED(IDC_SIZE_LIMITS, OnLimits)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {
// Value form of a size tolerance against the page's index.
struct FormRow {
  int form, index;
};
// Read in both directions: form 2 gives index 1, and index 1 gives form 2 back.
constexpr FormRow kForms[] = {{1, 0}, {2, 1}, {3, 2}};
constexpr int kUnsetForm = 4;
constexpr int kSizeable[] = {50, 51, 52, 53, 58, 59, 60};
// Plane, general surface and point: nothing on the page applies to them.
constexpr int kSizeless[] = {54, 57, 55};
constexpr int kAllControls[] = {IDC_SIZE_BILATERAL, IDC_SIZE_PLUS_MINUS, IDC_SIZE_LIMITS,
                                IDC_SIZE_APPLY,     IDC_SIZE_UPPER,      IDC_SIZE_LOWER};

// Without a feature the kind is 0, which is in neither list: the page then counts as not sizeable,
// yet not as sizeless.
int KindOf(const CFeatData* feature) { return feature ? feature->m_nodeType : 0; }
}  // namespace

CTolSizePage::CTolSizePage() : CPropertyPage(IDD_TOL_SIZE) {}
CTolSizePage::~CTolSizePage() = default;

int CTolSizePage::IndexOfForm(int form) {
  for (const FormRow& r : kForms)
    if (r.form == form) return r.index;
  return -1;
}

int CTolSizePage::FormOfIndex(int index) {
  for (const FormRow& r : kForms)
    if (r.index == index) return r.form;
  return kUnsetForm;
}

bool CTolSizePage::IsSizeable(int kind) {
  for (int k : kSizeable)
    if (k == kind) return true;
  return false;
}

void CTolSizePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_SIZE_APPLY, m_bApplySize);
  // Names only the first radio; the index counts through its group, so the template's button order
  // must match kForms. Index -1 checks none.
  DDX_Radio(dx, IDC_SIZE_BILATERAL, m_nSizeKind);
  DDX_Text(dx, IDC_SIZE_LOWER, m_dLower);
  DDX_Text(dx, IDC_SIZE_UPPER, m_dUpper);
}

void CTolSizePage::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL CTolSizePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const struct {
    CBitmap* bitmap;
    UINT resource;
    int button;
  } images[] = {{&m_bmBilateral, IDB_BILATERAL, IDC_SIZE_BILATERAL},
                {&m_bmPlusMinus, IDB_PLUS_MINUS, IDC_SIZE_PLUS_MINUS},
                {&m_bmLimits, IDB_LIMITS, IDC_SIZE_LIMITS}};
  for (const auto& i : images)
    if (i.bitmap->LoadBitmap(i.resource))
      if (auto* button = static_cast<CButton*>(GetDlgItem(i.button)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(i.bitmap->GetSafeHandle()));

  const BOOL sizeable = IsSizeable(KindOf(m_pFeatData)) ? TRUE : FALSE;
  for (int id : {IDC_SIZE_BILATERAL, IDC_SIZE_PLUS_MINUS, IDC_SIZE_LIMITS, IDC_SIZE_APPLY}) Enable(id, sizeable);
  Enable(IDC_SIZE_UPPER, m_bApplySize ? TRUE : FALSE);
  Enable(IDC_SIZE_LOWER, m_bApplySize ? TRUE : FALSE);
  // Comes after the two lines above because it takes back the lower edit they may just have
  // enabled.
  if (m_pSizeTol && m_pSizeTol->m_sizeType == 1) Enable(IDC_SIZE_LOWER, FALSE);
  return TRUE;
}

void CTolSizePage::OnApplySizeVariation() {
  // Fails when an edit holds no valid number; the enabling then stays as it was.
  if (!UpdateData(TRUE)) return;
  Enable(IDC_SIZE_UPPER, m_bApplySize ? TRUE : FALSE);
  Enable(IDC_SIZE_LOWER, m_bApplySize ? TRUE : FALSE);
  if (m_nSizeKind == 0) Enable(IDC_SIZE_LOWER, FALSE);
  // Applying needs a form, so limits (index 2) is chosen when no radio is set; the lower edit
  // enabled above suits it.
  if (m_bApplySize && m_nSizeKind < 0) {
    m_nSizeKind = 2;
    UpdateData(FALSE);
  }
}

void CTolSizePage::OnBilateral() {
  if (m_bReadOnly) {
    ::MessageBox(nullptr, "Cannot change tolerance!\nThis feature is using Tolerance Library.", "Error",
                 MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
    return;
  }
  Enable(IDC_SIZE_LOWER, FALSE);
}

void CTolSizePage::OnPlusMinus() {
  if (m_bApplySize) Enable(IDC_SIZE_LOWER, TRUE);
}

void CTolSizePage::OnLimits() {
  if (m_bApplySize) Enable(IDC_SIZE_LOWER, TRUE);
}

void CTolSizePage::ReloadFromFeature() {
  if (!m_bReadOnly) return;
  const CSizeTolerance* size = m_pFeatData ? m_pFeatData->m_pSizeTol : nullptr;
  if (size && size->m_present) {
    m_bApplySize = size->m_present;
    m_nSizeKind = IndexOfForm(size->m_sizeType);
    size->GetLimits(&m_dLower, &m_dUpper);
    // One bilateral value: its lower limit shows as 0, as on an open page.
    if (size->m_sizeType == 1) m_dLower = 0.0;
  }
  // The sheet may call this before the page has a window; the members are then enough, as
  // OnInitDialog shows them later.
  if (GetSafeHwnd()) UpdateData(FALSE);
}

void CTolSizePage::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  if (!show) return;
  ReloadFromFeature();
  const int kind = KindOf(m_pFeatData);
  bool sizeless = false;
  for (int k : kSizeless) sizeless = sizeless || k == kind;
  if (sizeless) {
    for (int id : kAllControls) Enable(id, FALSE);
    return;
  }
  // Disabling the page window blocks input to its controls while each keeps its own enabled state
  // for a later unlock.
  EnableWindow(m_bReadOnly ? FALSE : TRUE);
}

BOOL CTolSizePage::OnApply() {
  // Reloads first, so a locked page's members hold the feature's present values when the base
  // class applies.
  ReloadFromFeature();
  return CPropertyPage::OnApply();
}
