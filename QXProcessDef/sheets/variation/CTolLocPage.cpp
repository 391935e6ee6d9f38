/*
 * Manages the location zone and its five datum references against the part that owns the feature.
 * OnInitDialog finds that part, lets the tolerance collect its self datums, fills the lists and
 * only then marks the page ready on the sheet. After that a datum choice goes from the window into
 * the members, through the sheet, which refills the lists of the initialised pages, and back to
 * the window. The orientation page reads this page's labels and apply flag through the sheet, so
 * changes to them matter beyond this page.
 */
#include "sheets/variation/CTolLocPage.h"

#include "afx/controls.h"
#include "model/CFeatData.h"
#include "sheets/part/CDatumManagerDialog.h"
#include "sheets/variation/CTolDialog.h"
#include "sheets/variation/VariationModel.h"
#include "sheets/variation/VariationResources.h"
#include "sheets/variation/VariationRules.h"
#include "tolerance/CGdtTolerance.h"

using namespace qx::sheets;
using namespace qx::sheets::variation;

IMPLEMENT_DYNCREATE(CTolLocPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTolLocPage, CPropertyPage)
  ON_BN_CLICKED(IDC_LOC_DATUMS, OnCreateEditDatums)
  ON_CBN_SELCHANGE(IDC_LOC_PRIMARY, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_LOC_PRIMARY_CO, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_LOC_SECONDARY, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_LOC_SECONDARY_CO, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_LOC_TERTIARY, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_LOC_DRFS, OnSelchangeDrf)
  ON_BN_CLICKED(IDC_LOC_APPLY, OnApplyLocation)
  ON_BN_CLICKED(IDC_LOC_POSITION, OnPosition)
  ON_BN_CLICKED(IDC_LOC_PROFILE, OnSurfaceProfile)
  ON_BN_CLICKED(IDC_LOC_RUNOUT, OnTotalRunout)
  ON_BN_CLICKED(IDC_LOC_PLUS_MINUS, OnPlusMinus)
  ON_BN_CLICKED(IDC_LOC_DIAMETER, OnModifier)
  ON_BN_CLICKED(IDC_LOC_MMC, OnModifier)
  ON_BN_CLICKED(IDC_LOC_TERTIARY_MMC, OnModifier)
  ON_BN_CLICKED(IDC_LOC_SECONDARY_MMC, OnModifier)
  ON_BN_CLICKED(IDC_LOC_PRIMARY_MMC, OnModifier)
  ON_BN_CLICKED(IDC_LOC_PRIMARY_CO_MMC, OnModifier)
  ON_BN_CLICKED(IDC_LOC_SECONDARY_CO_MMC, OnModifier)
END_MESSAGE_MAP()

namespace {

// Each symbol button, its bitmap and the kinds that may choose it.
struct Symbol {
  int button;
  UINT bitmap;
  bool (*allowed)(int kind);
};
// The six rows take the first slots of m_bitmaps and the five datum (M) buttons the rest, which
// uses up all 11 elements. Another row or datum button needs a larger array.
const Symbol kSymbols[] = {
    {IDC_LOC_POSITION, IDB_POSITION, [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k); }},
    {IDC_LOC_PROFILE, IDB_SURFACE_PROFILE, [](int k) { return IsPinOrHole(k) || k == 54 || k == 55 || k == 57; }},
    {IDC_LOC_RUNOUT, IDB_TOTAL_RUNOUT, IsPinOrHole},
    {IDC_LOC_PLUS_MINUS, IDB_BILATERAL, [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k) || k == 54; }},
    {IDC_LOC_DIAMETER, IDB_DIAMETER, IsPinOrHole},
    {IDC_LOC_MMC, IDB_MMC, [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k); }},
};
// The datum lists and their (M) buttons, primary to tertiary.
constexpr int kLists[] = {IDC_LOC_PRIMARY, IDC_LOC_PRIMARY_CO, IDC_LOC_SECONDARY, IDC_LOC_SECONDARY_CO,
                          IDC_LOC_TERTIARY};
// Index i means the same datum here, in kLists and in the label and flag arrays of the methods
// below. A change of order has to be made in all of them.
constexpr int kMmcButtons[] = {IDC_LOC_PRIMARY_MMC, IDC_LOC_PRIMARY_CO_MMC, IDC_LOC_SECONDARY_MMC,
                               IDC_LOC_SECONDARY_CO_MMC, IDC_LOC_TERTIARY_MMC};
}  // namespace

CTolLocPage::CTolLocPage() : CPropertyPage(IDD_TOL_LOC) {}

CTolLocPage::~CTolLocPage() = default;

void CTolLocPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_LOC_APPLY, m_bApply);
  DDX_Check(dx, IDC_LOC_DIAMETER, m_bDiameter);
  DDX_Text(dx, IDC_LOC_ZONE, m_dZone);
  DDX_Check(dx, IDC_LOC_MMC, m_bZoneMmc);
  DDX_Radio(dx, IDC_LOC_POSITION, m_nCharacteristic);
  DDX_Check(dx, IDC_LOC_PRIMARY_MMC, m_bPrimaryMmc);
  DDX_Check(dx, IDC_LOC_SECONDARY_MMC, m_bSecondaryMmc);
  DDX_Check(dx, IDC_LOC_TERTIARY_MMC, m_bTertiaryMmc);
  DDX_CBString(dx, IDC_LOC_PRIMARY, m_strPrimary);
  DDX_CBString(dx, IDC_LOC_PRIMARY_CO, m_strPrimaryCo);
  DDX_CBString(dx, IDC_LOC_SECONDARY, m_strSecondary);
  DDX_CBString(dx, IDC_LOC_SECONDARY_CO, m_strSecondaryCo);
  DDX_CBString(dx, IDC_LOC_TERTIARY, m_strTertiary);
  DDX_Check(dx, IDC_LOC_SECONDARY_CO_MMC, m_bSecondaryCoMmc);
  DDX_Check(dx, IDC_LOC_PRIMARY_CO_MMC, m_bPrimaryCoMmc);
}

// A missing feature gives 0, which matches none of the kinds 54, 55 and 57 tested by number.
int CTolLocPage::Kind() const { return m_pFeature ? m_pFeature->m_nodeType : 0; }

void CTolLocPage::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL CTolLocPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const int kind = Kind();
  for (size_t i = 0; i < std::size(kSymbols); ++i) {
    SetSymbol(this, kSymbols[i].button, m_bitmaps[i], kSymbols[i].bitmap);
    Enable(kSymbols[i].button, kSymbols[i].allowed(kind) ? TRUE : FALSE);
  }
  for (size_t i = 0; i < std::size(kMmcButtons); ++i)
    SetSymbol(this, kMmcButtons[i], m_bitmaps[std::size(kSymbols) + i], IDB_MMC);
  if (m_pSheet && m_pSheet->m_bDefaultFeature) {
    Enable(IDC_LOC_DATUMS, FALSE);
    for (int id : kLists) Enable(id, FALSE);
    for (int id : kMmcButtons) Enable(id, FALSE);
  }
  // Cleared first, so that a page whose feature or parent is missing has no part and the fill
  // methods take their path for that case.
  m_pPart = nullptr;
  // The page still opens, with empty lists, but is not marked ready, so the sheet does not try to
  // refill it.
  if (!m_pFeature || !m_pFeature->m_pParent) return TRUE;
  if (FAILED(FindOwningPart(m_pFeature->m_pParent, &m_pPart))) return FALSE;
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  // A first setting by datum kind alone; without a tolerance the buttons stay off. FillDatumLists
  // sets them again with the characteristic taken into account.
  for (size_t i = 0; i < std::size(labels); ++i)
    Enable(kMmcButtons[i], m_pTol && m_pTol->GetDatumKind(*labels[i], m_pPart) != 0 ? TRUE : FALSE);
  Enable(IDC_LOC_ZONE, m_bApply ? TRUE : FALSE);
  // Comes before FillDatumLists, which takes the self datum names from this tolerance.
  if (m_pTol) m_pTol->CollectSelfDatums(m_pPart);
  if (FAILED(FillDatumLists()) || FAILED(FillDrfList())) return FALSE;
  // Set last, so a page that failed to find its part or fill its lists is never marked ready here.
  if (m_pSheet) m_pSheet->m_bLocPageReady = 1;
  return TRUE;
}

HRESULT CTolLocPage::FillDatumLists() {
  // Emptied before the model is read, so a failed read leaves no entries from an earlier state of
  // the part. Having no part is not an error.
  for (int id : kLists)
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id))) combo->ResetContent();
  if (!m_pPart) return S_OK;
  std::vector<PartDatum> datums;
  if (FAILED(ReadPartDatums(m_pPart, &datums))) return E_FAIL;
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  DatumLabels labels = ToLabels(members, 5);
  // The labels go in as the current choice and may come back repaired. FromLabels therefore has to
  // run before the combos are filled, because each combo is given its member as the text to
  // select. Without a tolerance the set of self datums is empty.
  const DatumLists lists =
      LocationDatumLists(labels, NamesOf(datums), m_pTol ? SelfDatumNames(*m_pTol, datums) : std::set<std::string>{});
  FromLabels(labels, members, 5);
  const std::vector<std::string>* entries[] = {&lists.primary, &lists.primaryCo, &lists.secondary,
                                               &lists.secondaryCo, &lists.tertiary};
  for (size_t i = 0; i < std::size(kLists); ++i) FillDatumCombo(this, kLists[i], *entries[i], *members[i]);
  // Has to follow the repair of the labels, since a changed label can name a datum of another kind
  // or none at all.
  UpdateDatumModifiers();
  return S_OK;
}

void CTolLocPage::UpdateDatumModifiers() {
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
  // The count of 5 applies to the labels, the flags and the buttons alike. The flags go in as
  // pointers so that those of disabled buttons can be cleared in the members.
  ApplyDatumModifiers(this, Zone::Location, m_nCharacteristic, m_pTol, m_pPart, labels, flags, kMmcButtons, 5);
}

HRESULT CTolLocPage::FillDrfList() { return m_pPart ? FillFrameList(this, IDC_LOC_DRFS, m_pPart) : S_OK; }

CString CTolLocPage::GetDrfText(IAPDrf* drf) { return FrameTextOf(drf); }

// Nothing in this page resets m_pDatumDlg when the manager closes, so use this method and not the
// bare pointer; the window handle kept from the opening is checked along with it.
CDatumManagerDialog* CTolLocPage::OpenDatumManager() const { return LiveDatumManager(m_pDatumDlg, m_hDatumDlg); }

void CTolLocPage::OnCreateEditDatums() {
  // The full qualification is needed because the member function of the same name hides the free
  // one.
  m_pDatumDlg = qx::sheets::variation::OpenDatumManager(m_pPart, m_pSheet, this, m_pView, &m_hDatumDlg);
}

void CTolLocPage::OnSelchangeDatum() {
  // The members must hold the new choice before the refresh, since FillDatumLists empties the
  // combos and rebuilds them from the members.
  if (!UpdateData(TRUE)) return;
  UpdateData(FALSE);
  // Goes through the sheet because the orientation page may follow these labels. With location
  // applied, choosing A as primary here makes A the location primary that page works with.
  if (m_pSheet) m_pSheet->RefreshDatumLists();
  UpdateDatumModifiers();
  // Shows the (M) flags that were cleared and the labels that were repaired on the way.
  UpdateData(FALSE);
}

void CTolLocPage::OnSelchangeDrf() {
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
  // The frame's datums and modifiers go into the members, not the controls, so the lists are
  // rebuilt from them and the window is written last. When no frame is taken, nothing changes.
  if (!TakeChosenFrame(this, IDC_LOC_DRFS, m_pPart, members, flags, 5)) return;
  FillDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolLocPage::OnApplyLocation() {
  if (!UpdateData(TRUE)) return;
  Enable(IDC_LOC_ZONE, m_bApply ? TRUE : FALSE);
  // The orientation lists follow the location datums only while m_bApply is set, so switching it
  // has to rebuild them. The ready flag keeps this away from a page whose controls do not exist
  // yet.
  if (m_pSheet && m_pSheet->m_bOrtPageReady) m_pSheet->m_ortPage.FillDatumLists();
}

// Undoes the disabling done by OnSurfaceZone. On a pin or hole, profile and then position enables
// DIA and (M) again, with both flags still 0. On a tab or slot DIA stays disabled, as OnInitDialog
// left it.
void CTolLocPage::OnSizeZone(int characteristic) {
  const int kind = Kind();
  if (IsPinOrHole(kind)) {
    Enable(IDC_LOC_DIAMETER, TRUE);
    Enable(IDC_LOC_MMC, TRUE);
  } else if (IsTabOrSlot(kind)) {
    Enable(IDC_LOC_MMC, TRUE);
  } else {
    Enable(IDC_LOC_DIAMETER, FALSE);
  }
  m_nCharacteristic = characteristic;
  // Needs the new characteristic: going from total runout, index 2, to position, index 0, lets the
  // datum (M) buttons follow the datum kinds again.
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolLocPage::OnSurfaceZone(int characteristic) {
  Enable(IDC_LOC_DIAMETER, FALSE);
  Enable(IDC_LOC_MMC, FALSE);
  // Cleared along with the disabling, since the sheet reads the members whether or not their
  // buttons are enabled.
  m_bDiameter = 0;
  m_bZoneMmc = 0;
  m_nCharacteristic = characteristic;
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolLocPage::OnPosition() { OnSizeZone(0); }
void CTolLocPage::OnPlusMinus() { OnSizeZone(3); }
void CTolLocPage::OnSurfaceProfile() { OnSurfaceZone(1); }
void CTolLocPage::OnTotalRunout() { OnSurfaceZone(2); }
void CTolLocPage::OnModifier() { UpdateData(TRUE); }
