/*
 * Manages the orientation zone and its four datum references, whose lists depend on the location
 * page. While location variation applies, FillDatumLists passes that page's labels to
 * OrientationDatumLists; otherwise it works from this page's labels and the part's datums.
 * OnInitDialog must find the owning part before any list can be filled. A choice is read into the
 * members, sent through the sheet so that the ready pages refill their lists, and written back to
 * the window.
 */
#include "sheets/variation/CTolOrtPage.h"

#include <algorithm>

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

IMPLEMENT_DYNCREATE(CTolOrtPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTolOrtPage, CPropertyPage)
  ON_BN_CLICKED(IDC_ORT_DATUMS, OnCreateEditDatums)
  ON_CBN_SELCHANGE(IDC_ORT_PRIMARY, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_ORT_PRIMARY_CO, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_ORT_SECONDARY, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_ORT_SECONDARY_CO, OnSelchangeDatum)
  ON_CBN_SELCHANGE(IDC_ORT_DRFS, OnSelchangeDrf)
  ON_BN_CLICKED(IDC_ORT_APPLY, OnApplyOrientation)
END_MESSAGE_MAP()

namespace {
// Shared by the three orientation symbols; total runout is limited to kind 54, and DIA to pins and
// holes.
bool IsOriented(int k) { return IsPinOrHole(k) || IsTabOrSlot(k) || k == 54; }

struct Symbol {
  int button;
  UINT bitmap;
  bool (*allowed)(int kind);
};
// A row's position is its slot in m_bitmaps, and the four datum (M) buttons follow at 6 to 9, so
// that array needs at least ten elements.
const Symbol kSymbols[] = {
    {IDC_ORT_PERPENDICULARITY, IDB_PERPENDICULARITY, IsOriented},
    {IDC_ORT_PARALLELISM, IDB_PARALLELISM, IsOriented},
    {IDC_ORT_ANGULARITY, IDB_ANGULARITY, IsOriented},
    {IDC_ORT_RUNOUT, IDB_TOTAL_RUNOUT, [](int k) { return k == 54; }},
    {IDC_ORT_DIAMETER, IDB_DIAMETER, IsPinOrHole},
    {IDC_ORT_MMC, IDB_MMC, [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k); }},
};
constexpr int kPoint = 55;
// Same order as kMmcButtons and the label and flag arrays below; index i must mean the same datum
// in each.
constexpr int kLists[] = {IDC_ORT_PRIMARY, IDC_ORT_PRIMARY_CO, IDC_ORT_SECONDARY, IDC_ORT_SECONDARY_CO};
constexpr int kMmcButtons[] = {IDC_ORT_PRIMARY_MMC, IDC_ORT_PRIMARY_CO_MMC, IDC_ORT_SECONDARY_MMC,
                               IDC_ORT_SECONDARY_CO_MMC};
}  // namespace

CTolOrtPage::CTolOrtPage() : CPropertyPage(IDD_TOL_ORT) {}

CTolOrtPage::~CTolOrtPage() = default;

void CTolOrtPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_ORT_APPLY, m_bApply);
  DDX_Check(dx, IDC_ORT_DIAMETER, m_bDiameter);
  DDX_Text(dx, IDC_ORT_ZONE, m_dZone);
  DDX_Check(dx, IDC_ORT_MMC, m_bZoneMmc);
  DDX_CBString(dx, IDC_ORT_PRIMARY, m_strPrimary);
  DDX_Check(dx, IDC_ORT_PRIMARY_MMC, m_bPrimaryMmc);
  DDX_CBString(dx, IDC_ORT_PRIMARY_CO, m_strPrimaryCo);
  DDX_Check(dx, IDC_ORT_PRIMARY_CO_MMC, m_bPrimaryCoMmc);
  DDX_CBString(dx, IDC_ORT_SECONDARY, m_strSecondary);
  DDX_Check(dx, IDC_ORT_SECONDARY_MMC, m_bSecondaryMmc);
  DDX_CBString(dx, IDC_ORT_SECONDARY_CO, m_strSecondaryCo);
  DDX_Check(dx, IDC_ORT_SECONDARY_CO_MMC, m_bSecondaryCoMmc);
  DDX_Radio(dx, IDC_ORT_PERPENDICULARITY, m_nCharacteristic);
}

int CTolOrtPage::Kind() const { return m_pFeature ? m_pFeature->m_nodeType : 0; }

void CTolOrtPage::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL CTolOrtPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const int kind = Kind();
  for (size_t i = 0; i < std::size(kSymbols); ++i) {
    SetSymbol(this, kSymbols[i].button, m_bitmaps[i], kSymbols[i].bitmap);
    Enable(kSymbols[i].button, kSymbols[i].allowed(kind) ? TRUE : FALSE);
  }
  // Kind 55 cannot switch orientation on or off here, so m_bApply keeps the value it was filled
  // with.
  Enable(IDC_ORT_APPLY, kind == kPoint ? FALSE : TRUE);
  for (size_t i = 0; i < std::size(kMmcButtons); ++i)
    SetSymbol(this, kMmcButtons[i], m_bitmaps[std::size(kSymbols) + i], IDB_MMC);
  if (m_pSheet && m_pSheet->m_bDefaultFeature) {
    Enable(IDC_ORT_DATUMS, FALSE);
    for (int id : kLists) Enable(id, FALSE);
    for (int id : kMmcButtons) Enable(id, FALSE);
  }
  m_pPart = nullptr;
  // Without a feature or parent the page opens with empty lists and is not marked ready, which
  // also keeps the location page from refilling it.
  if (!m_pFeature || !m_pFeature->m_pParent) return TRUE;
  if (FAILED(FindOwningPart(m_pFeature->m_pParent, &m_pPart))) return FALSE;
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  // Only the datum kind counts here; UpdateDatumModifiers, at the end of FillDatumLists, repeats
  // this with the characteristic.
  for (size_t i = 0; i < std::size(labels); ++i)
    Enable(kMmcButtons[i], m_pTol && m_pTol->GetDatumKind(*labels[i], m_pPart) != 0 ? TRUE : FALSE);
  Enable(IDC_ORT_ZONE, m_bApply ? TRUE : FALSE);
  if (m_pTol) m_pTol->CollectSelfDatums(m_pPart);
  if (FAILED(FillDatumLists()) || FAILED(FillDrfList())) return FALSE;
  // From here on the apply check of the location page may call FillDatumLists on this page.
  if (m_pSheet) m_pSheet->m_bOrtPageReady = 1;
  return TRUE;
}

// Can run again at any time after the part is known: it starts from empty combos and rebuilds
// everything from the members. With no part it succeeds and leaves the lists empty.
HRESULT CTolOrtPage::FillDatumLists() {
  for (int id : kLists)
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id))) combo->ResetContent();
  if (!m_pPart) return S_OK;
  std::vector<PartDatum> datums;
  if (FAILED(ReadPartDatums(m_pPart, &datums))) return E_FAIL;
  const std::vector<std::string> names = NamesOf(datums);
  // Reads the location page's member, not its control, so it also works when that page was never
  // shown. The value is as recent as that page's last exchange.
  const bool followLocation = m_pSheet && m_pSheet->m_locPage.m_bApply;
  DatumLabels location;
  if (followLocation) {
    CTolLocPage& loc = m_pSheet->m_locPage;
    CString* copies[] = {&m_strLocPrimary, &m_strLocPrimaryCo, &m_strLocSecondary, &m_strLocSecondaryCo};
    // Four of the five location labels are taken; the tertiary has no counterpart on this page.
    CString* from[] = {&loc.m_strPrimary, &loc.m_strPrimaryCo, &loc.m_strSecondary, &loc.m_strSecondaryCo};
    location = ToLabels(from, 4);
    FromLabels(location, copies, 4);
    // A copy naming no datum of the part voids all four.
    for (CString* c : copies)
      if (!c->IsEmpty() && std::find(names.begin(), names.end(), c->str()) == names.end()) {
        // With part datums A and C and copies A, B, C and an empty one, B is not found, so A and C
        // are cleared too. An empty copy alone clears nothing. The names are compared exactly,
        // including case.
        for (CString* d : copies) d->Empty();
        break;
      }
  }
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  DatumLabels labels = ToLabels(members, 4);
  // May repair the labels, so they go back into the members before each combo is filled with its
  // member as the selected text.
  const DatumLists lists = OrientationDatumLists(labels, names, followLocation, location);
  FromLabels(labels, members, 4);
  const std::vector<std::string>* entries[] = {&lists.primary, &lists.primaryCo, &lists.secondary,
                                               &lists.secondaryCo};
  for (size_t i = 0; i < std::size(kLists); ++i) FillDatumCombo(this, kLists[i], *entries[i], *members[i]);
  // Runs after the repair, because the buttons depend on the datums the labels now name.
  UpdateDatumModifiers();
  return S_OK;
}

void CTolOrtPage::UpdateDatumModifiers() {
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc};
  ApplyDatumModifiers(this, Zone::Orientation, m_nCharacteristic, m_pTol, m_pPart, labels, flags, kMmcButtons, 4);
}

HRESULT CTolOrtPage::FillDrfList() { return m_pPart ? FillFrameList(this, IDC_ORT_DRFS, m_pPart) : S_OK; }

CString CTolOrtPage::GetDrfText(IAPDrf* drf) { return FrameTextOf(drf); }

// The pointer is not reset here when the manager closes, so it is checked together with the saved
// window handle before use.
CDatumManagerDialog* CTolOrtPage::OpenDatumManager() const { return LiveDatumManager(m_pDatumDlg, m_hDatumDlg); }

void CTolOrtPage::OnCreateEditDatums() {
  // Qualified because the member function OpenDatumManager hides the free function.
  m_pDatumDlg = qx::sheets::variation::OpenDatumManager(m_pPart, m_pSheet, this, m_pView, &m_hDatumDlg);
}

void CTolOrtPage::OnSelchangeDatum() {
  // A failed exchange ends the handler before any list is rebuilt from members that may be only
  // partly updated.
  if (!UpdateData(TRUE)) return;
  UpdateData(FALSE);
  // Refills this page as well once it is ready, so the labels can change here; the last exchange
  // below shows the result.
  if (m_pSheet) m_pSheet->RefreshDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolOrtPage::OnSelchangeDrf() {
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc};
  // The frame's tertiary level has no place here.
  if (!TakeChosenFrame(this, IDC_ORT_DRFS, m_pPart, members, flags, 4)) return;
  // Ends with UpdateDatumModifiers itself, so only the exchange is left to do.
  FillDatumLists();
  UpdateData(FALSE);
}

void CTolOrtPage::OnApplyOrientation() {
  if (!UpdateData(TRUE)) return;
  // No list depends on this check, so unlike the location page's apply check it refills nothing.
  Enable(IDC_ORT_ZONE, m_bApply ? TRUE : FALSE);
}
