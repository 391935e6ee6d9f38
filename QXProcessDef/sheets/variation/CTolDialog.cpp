/*
 * Runs the five-page variation sheet for size, location, orientation, form and distribution over
 * one feature object. The object is either lent by a caller or built here from an element, and
 * that decides who deletes it and whether OK also stores it to the model. Wire connects the pages,
 * LoadPages copies tolerances into page members before the window exists, and ApplyChanges checks
 * all pages together before it copies anything back. The sheet is modeless and deletes itself, so
 * its opener page and open datum managers must be told before it goes.
 */
#include "sheets/variation/CTolDialog.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "model/CFeatData.h"
#include "model/CFeatGSData.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatPointData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/part/CDatumManagerDialog.h"
#include "sheets/variation/CFeatTolsPage.h"
#include "sheets/variation/VariationModel.h"
#include "sheets/variation/VariationRules.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

using namespace qx::sheets::variation;

IMPLEMENT_DYNAMIC(CTolDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CTolDialog, CPropertySheet)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
constexpr UINT kBox = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;
constexpr int kCircular = 3;
constexpr int kPlusMinusShape = 1;

// The typed feature object for a utilities type code; null for any other.
CFeatData* NewFeatureObject(int type, int mode, IAPElement* element, IProcessViewManager* view,
                            IAPElement* parent) {
  // Codes 1 and 10 give the same class, as do 2 and 11. Codes without a case, such as 7 and 9,
  // give null, and the sheet then has no pages.
  switch (type) {
    case 1:
    case 10: return new CFeatPinData(mode, element, view, parent);
    case 2:
    case 11: return new CFeatHoleData(mode, element, view, parent);
    case 3: return new CFeatTabData(mode, element, view, parent);
    case 4: return new CFeatSlotData(mode, element, view, parent);
    case 5: return new CFeatPlaneData(mode, element, view, parent);
    case 6: return new CFeatPointData(mode, element, view, parent);
    case 8: return new CFeatGSData(mode, element, view, parent);
    default: return nullptr;
  }
}

// What the location and orientation pages share with their tolerance.
template <class Page>
void LoadZone(Page& page, const CGdtTolerance& t, Zone zone, int datums) {
  page.m_bApply = t.m_present;
  // An unset tolerance leaves the page at its own defaults; its old zone and datums are not shown.
  if (!t.m_present) return;
  page.m_dZone = t.m_zoneSize;
  // The page knows only a diameter box: shape 3 loads as 1, any other shape as 0, and StoreZone
  // turns the box back into 3 or 1.
  page.m_bDiameter = t.m_zoneShape == kCircular ? 1 : 0;
  page.m_bZoneMmc = t.m_materialModifier == kModifierMmc ? 1 : 0;
  page.m_nCharacteristic = IndexOfCharacteristic(zone, t.m_characteristic);
  int* flags[] = {&page.m_bPrimaryMmc, &page.m_bPrimaryCoMmc, &page.m_bSecondaryMmc, &page.m_bSecondaryCoMmc};
  CString* labels[] = {&page.m_strPrimary, &page.m_strPrimaryCo, &page.m_strSecondary, &page.m_strSecondaryCo};
  // Covers the four places that both pages have. The tertiary exists on the location page alone,
  // so LoadPages handles it separately.
  for (int i = 0; i < datums && i < 4; ++i) {
    *flags[i] = t.m_datumModifiers[i] == kModifierMmc ? 1 : 0;
    *labels[i] = t.m_datumLabels[i];
  }
}

// Counterpart of LoadZone. With the apply box off only the present flag changes, and zone and
// datums stay in the tolerance.
template <class Page>
void StoreZone(const Page& page, CGdtTolerance& t, Zone zone) {
  t.m_present = page.m_bApply;
  if (!page.m_bApply) return;
  t.m_zoneSize = page.m_dZone;
  t.m_zoneShape = page.m_bDiameter ? kCircular : kPlusMinusShape;
  t.m_materialModifier = page.m_bZoneMmc ? kModifierMmc : kModifierNone;
  t.m_characteristic = CharacteristicOfIndex(zone, page.m_nCharacteristic);
  const int flags[] = {page.m_bPrimaryMmc, page.m_bPrimaryCoMmc, page.m_bSecondaryMmc, page.m_bSecondaryCoMmc};
  const CString* labels[] = {&page.m_strPrimary, &page.m_strPrimaryCo, &page.m_strSecondary,
                             &page.m_strSecondaryCo};
  // The tertiary places are left to the caller, because the two pages treat them differently.
  for (int i = 0; i < 4; ++i) {
    t.m_datumModifiers[i] = flags[i] ? kModifierMmc : kModifierNone;
    t.m_datumLabels[i] = *labels[i];
  }
}

// An empty tertiary takes its co-datum with it: left alone, the co-datum
// would move up into the tertiary place when the frame is stored.
void ClearTertiaryCoDatumWhenEmpty(CGdtTolerance& t) {
  if (!t.m_datumLabels[QX_DATUM_TERTIARY].IsEmpty()) return;
  t.m_datumLabels[QX_DATUM_TERTIARY_CO].Empty();
  t.m_datumModifiers[QX_DATUM_TERTIARY_CO] = kModifierNone;
}
}  // namespace

CTolDialog::CTolDialog(CFeatData* feature, int defaultFeature, IQXProcessDefMgr* manager, const char* caption,
                       CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  m_spMgr = manager;
  // The object outlives the sheet: the destructor leaves it alone, and ApplyChanges changes it in
  // memory without storing it to the model.
  m_bCallerOwnsFeature = 1;
  m_bDefaultFeature = defaultFeature;
  m_pFeature = feature;
  Wire();
}

CTolDialog::CTolDialog(int mode, IProcessViewManager* view, IQXProcessDefMgr* manager, IUnknown* element,
                       const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  m_bCallerOwnsFeature = 0;
  m_nOwnMode = mode;
  m_spMgr = manager;
  CComPtr<IAPElement> parentElement;
  int type = 0;
  // Leaves the feature pointer null, so the sheet has no pages and later steps have to test the
  // pointer.
  if (FAILED(ReadFeatureParentAndType(element, &parentElement, &type))) return;
  m_pFeature = NewFeatureObject(type, mode, CComQIPtr<IAPElement>(element), view, parentElement);
  if (m_pFeature) Wire();
}

CTolDialog::CTolDialog(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage) {}

CTolDialog::~CTolDialog() {
  // Works from the handle kept in OnInitDialog, because m_hWnd is already cleared when
  // PostNcDestroy deletes the sheet.
  if (m_registered && m_spMgr) m_spMgr->UnregisterModeless(m_registered);
  DetachDatumManagers();
  // Lets the opener drop its pointer, also when Create fails after a window was made; the opener
  // reads that as the sheet being gone. CloseVariationSheet clears this link first and gets no
  // call.
  if (m_pOpenerPage) m_pOpenerPage->VariationSheetGone(this);
  if (!m_bCallerOwnsFeature) delete m_pFeature;
}

// Needs a feature object, which it uses without a test. It hands the pages borrowed pointers to
// the feature and its tolerances, so these must stay in place as long as the sheet lives.
void CTolDialog::Wire() {
  AddPage(&m_sizePage);
  AddPage(&m_locPage);
  AddPage(&m_ortPage);
  AddPage(&m_formPage);
  AddPage(&m_distPage);
  // No page has its lists yet, so RefreshDatumLists passes over both until these flags are set.
  m_bLocPageReady = m_bOrtPageReady = 0;
  CString name;
  m_pFeature->GetName(&name);
  CString title;
  title.Format("Variation for Feature %s", name.GetString());
  SetTitle(title);
  m_pLocTol = m_pFeature->m_pLocTol;
  m_pOrtTol = m_pFeature->m_pOrtTol;
  m_pFormTol = m_pFeature->m_pFormTol;
  m_pSizeTol = m_pFeature->m_pSizeTol;
  m_locPage.m_pTol = m_pLocTol;
  m_ortPage.m_pTol = m_pOrtTol;
  m_sizePage.m_pSizeTol = m_pSizeTol;
  m_spView = m_pFeature->m_pView;
  m_locPage.m_pSheet = this;
  m_locPage.m_pView = m_spView;
  m_locPage.m_pFeature = m_pFeature;
  m_ortPage.m_pSheet = this;
  m_ortPage.m_pView = m_spView;
  m_ortPage.m_pFeature = m_pFeature;
  m_formPage.m_pFeature = m_pFeature;
  m_sizePage.m_pFeatData = m_pFeature;
}

void CTolDialog::LoadPages() {
  if (m_pLocTol) LoadZone(m_locPage, *m_pLocTol, Zone::Location, 4);
  if (m_pLocTol && m_pLocTol->m_present) {
    // Kept out of LoadZone, which is also compiled for the orientation page, where there is no
    // tertiary to fill.
    m_locPage.m_bTertiaryMmc = m_pLocTol->m_datumModifiers[QX_DATUM_TERTIARY] == kModifierMmc ? 1 : 0;
    m_locPage.m_strTertiary = m_pLocTol->m_datumLabels[QX_DATUM_TERTIARY];
  }
  if (m_pOrtTol) LoadZone(m_ortPage, *m_pOrtTol, Zone::Orientation, 4);
  if (m_pFormTol) {
    const CGdtTolerance& t = *m_pFormTol;
    m_formPage.m_bApply = t.m_present;
    if (t.m_present) {
      m_formPage.m_dZone = t.m_zoneSize;
      m_formPage.m_bDiameter = t.m_zoneShape == kCircular ? 1 : 0;
      m_formPage.m_bZoneMmc = t.m_materialModifier == kModifierMmc ? 1 : 0;
      m_formPage.m_nCharacteristic = IndexOfCharacteristic(Zone::Form, t.m_characteristic);
    }
  }
  if (m_pSizeTol) {
    const CSizeTolerance& s = *m_pSizeTol;
    m_sizePage.m_bApplySize = s.m_present;
    if (s.m_present) {
      m_sizePage.m_nSizeKind = CTolSizePage::IndexOfForm(s.m_sizeType);
      // Size type 1 shows 0 as its lower value whatever minimum is stored; other types show the
      // stored minimum.
      m_sizePage.m_dLower = s.m_sizeType == 1 ? 0.0 : s.m_min;
      m_sizePage.m_dUpper = s.m_max;
    }
  }
  if (m_pFeature) m_distPage.LoadFrom(*m_pFeature);
}

BOOL CTolDialog::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  // The first page's window is made with the sheet's.
  LoadPages();
  return CPropertySheet::Create(parent, style, exStyle);
}

BOOL CTolDialog::OnInitDialog() {
  // Laid out as a modal sheet: OK and Cancel stay.
  m_bModeless = FALSE;
  const BOOL result = CPropertySheet::OnInitDialog();
  // The flag goes back at once, because the sheet is in fact modeless and closes through
  // DestroyWindow.
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_spMgr) {
    m_registered = m_hWnd;
    m_spMgr->RegisterModeless(m_hWnd, TRUE);
  }
  return result;
}

// Rebuilds the datum lists of those pages that are ready; a page that is not has no lists to
// refresh yet.
int CTolDialog::RefreshDatumLists() {
  if (m_bLocPageReady) m_locPage.FillDatumLists();
  if (m_bOrtPageReady) m_ortPage.FillDatumLists();
  return 0;
}

// Gathers the values of all pages into one record, since the rules compare pages with each other,
// and has the free function judge it. It reads members and not controls, so the active page must
// have handed over its values first, as DefaultOK does in ApplyChanges.
HRESULT CTolDialog::Validate() {
  VariationInput in;
  in.sizeApplied = m_sizePage.m_bApplySize;
  in.sizeForm = m_sizePage.m_nSizeKind;
  in.upper = m_sizePage.m_dUpper;
  in.lower = m_sizePage.m_dLower;
  in.locApplied = m_locPage.m_bApply;
  in.locZone = m_locPage.m_dZone;
  in.locCharacteristic = m_locPage.m_nCharacteristic;
  in.locZoneMmc = m_locPage.m_bZoneMmc;
  in.ortApplied = m_ortPage.m_bApply;
  in.ortZone = m_ortPage.m_dZone;
  in.formApplied = m_formPage.m_bApply;
  in.formZone = m_formPage.m_dZone;
  in.formCharacteristic = m_formPage.m_nCharacteristic;
  // The datum checks look datums up without creating any.
  auto datumChecks = [](auto& page, CGdtTolerance* tol, DatumLabels& labels, std::set<std::string>& self) {
    CString* members[] = {&page.m_strPrimary, &page.m_strPrimaryCo, &page.m_strSecondary, &page.m_strSecondaryCo};
    // Filled before the test for part and tolerance, so the rules get the labels even when the
    // lookups are skipped.
    labels = ToLabels(members, 4);
    if (!page.m_pPart || !tol) return false;
    // Collects the primary and secondary labels whose datum refers back to this feature; co-datums
    // are not looked up.
    for (const CString* label : {&page.m_strPrimary, &page.m_strSecondary})
      if (!label->IsEmpty() && ReferencesFeature(*tol, page.m_pPart, *label)) self.insert(label->str());
    return true;
  };
  in.locHasPart = datumChecks(m_locPage, m_pLocTol, in.locLabels, in.locSelfDatums);
  in.ortHasPart = datumChecks(m_ortPage, m_pOrtTol, in.ortLabels, in.ortSelfDatums);
  in.sizeDist = m_distPage.m_nSizeDist;
  in.locOrtDist = m_distPage.m_nLocOrtDist;
  in.formDist = m_distPage.m_nFormDist;
  // The full qualification is needed, as the bare name would find this member function. The call
  // may adjust the record, which is why values are copied back below.
  const VariationCheck check = qx::sheets::variation::Validate(in);
  // Size form 0 has no lower value of its own, so the page takes over the one the check left.
  if (in.sizeForm == 0) m_sizePage.m_dLower = in.lower;
  m_distPage.m_nSizeDist = in.sizeDist;
  m_distPage.m_nLocOrtDist = in.locOrtDist;
  m_distPage.m_nFormDist = in.formDist;
  m_strErrors = CString(check.errors);
  return check.ok ? S_OK : E_FAIL;
}

HRESULT CTolDialog::ApplyChanges() {
  // A page that refuses its values (a box without a number) keeps the
  // sheet open with nothing copied.
  if (!DefaultOK()) return E_FAIL;
  // Remembered so that the user is back on the same page after the error box.
  const int active = GetActiveIndex();
  if (FAILED(Validate())) {
    ::MessageBox(nullptr, m_strErrors.GetString(), "Error", kBox);
    SetActivePage(active);
    return E_FAIL;
  }
  // From here on the feature object changes, so all checks that can refuse the input have to stand
  // above.
  if (m_pLocTol) {
    StoreZone(m_locPage, *m_pLocTol, Zone::Location);
    if (m_locPage.m_bApply) {
      m_pLocTol->m_datumModifiers[QX_DATUM_TERTIARY] = m_locPage.m_bTertiaryMmc ? kModifierMmc : kModifierNone;
      m_pLocTol->m_datumLabels[QX_DATUM_TERTIARY] = m_locPage.m_strTertiary;
      ClearTertiaryCoDatumWhenEmpty(*m_pLocTol);
    }
  }
  if (m_pOrtTol) {
    StoreZone(m_ortPage, *m_pOrtTol, Zone::Orientation);
    if (m_ortPage.m_bApply) {
      // The orientation page has no tertiary datum, so any left in the tolerance is removed, and
      // its co-datum goes with it.
      m_pOrtTol->m_datumModifiers[QX_DATUM_TERTIARY] = kModifierNone;
      m_pOrtTol->m_datumLabels[QX_DATUM_TERTIARY].Empty();
      ClearTertiaryCoDatumWhenEmpty(*m_pOrtTol);
    }
  }
  if (m_pFormTol) {
    CGdtTolerance& t = *m_pFormTol;
    t.m_present = m_formPage.m_bApply;
    if (m_formPage.m_bApply) {
      t.m_zoneSize = m_formPage.m_dZone;
      t.m_zoneShape = m_formPage.m_bDiameter ? kCircular : kPlusMinusShape;
      t.m_materialModifier = m_formPage.m_bZoneMmc ? kModifierMmc : kModifierNone;
      t.m_characteristic = CharacteristicOfIndex(Zone::Form, m_formPage.m_nCharacteristic);
    }
  }
  if (m_pSizeTol) {
    CSizeTolerance& s = *m_pSizeTol;
    s.m_present = m_sizePage.m_bApplySize;
    if (s.m_present) {
      s.m_sizeType = CTolSizePage::FormOfIndex(m_sizePage.m_nSizeKind);
      // Form 0 uses one value for both limits: an upper value of 0.2 is stored as 0.2 and 0.2. In
      // the other forms the lower box counts.
      const double lower = m_sizePage.m_nSizeKind == 0 ? m_sizePage.m_dUpper : m_sizePage.m_dLower;
      s.SetLimits(lower, m_sizePage.m_dUpper);
    }
  }
  if (m_pFeature) {
    CFeatData& f = *m_pFeature;
    f.m_sizeDistrib = CTolDistPage::TypeOfChoice(m_distPage.m_nSizeDist);
    f.m_sizeSkewness = m_distPage.m_dSizeSkewness;
    f.m_sizeKurtosis = m_distPage.m_dSizeKurtosis;
    f.m_locOrtDistrib = CTolDistPage::TypeOfChoice(m_distPage.m_nLocOrtDist);
    f.m_locOrtSkewness = m_distPage.m_dLocOrtSkewness;
    f.m_locOrtKurtosis = m_distPage.m_dLocOrtKurtosis;
    f.m_formDistrib = CTolDistPage::TypeOfChoice(m_distPage.m_nFormDist);
    f.m_formSkewness = m_distPage.m_dFormSkewness;
    f.m_formKurtosis = m_distPage.m_dFormKurtosis;
    // Only an object built by this sheet is stored here. A failure is passed on, and OnOK then
    // keeps the sheet open.
    if (!m_bCallerOwnsFeature && FAILED(f.StoreToModel())) return E_FAIL;
  }
  return S_OK;
}

void CTolDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A feature object the caller owns is stored by the caller's sheet.
  if (!m_bCallerOwnsFeature && m_pFeature && !qx::sheets::StoreTargetPresent(*m_pFeature, m_nOwnMode)) return;
  // DestroyWindow ends in delete this, so nothing after it may use a member.
  if (SUCCEEDED(ApplyChanges())) DestroyWindow();
}

void CTolDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DestroyWindow();
}

void CTolDialog::OnClose() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DestroyWindow();
}

// Datum managers opened from the location or orientation page hold a link to this sheet. It is cut
// while the page members still exist, so a manager that stays open does not call a deleted sheet.
void CTolDialog::DetachDatumManagers() {
  for (CDatumManagerDialog* dialog : {m_locPage.OpenDatumManager(), m_ortPage.OpenDatumManager()})
    if (dialog) dialog->DetachVariationSheet();
}

void CTolDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Runs after OK and after Cancel alike, while the sheet still exists. The link is null when the
  // opener itself is closing, so its list is then left alone.
  if (m_bCallerOwnsFeature && m_pOpenerPage) m_pOpenerPage->FillToleranceList();
  CPropertySheet::PostNcDestroy();
  delete this;
}
