#include "sheets/variation/CTolLocPage.h"

#include <array>

#include "afx/controls.h"
#include "model/CFeatData.h"
#include "sheets/part/CDatumManagerDialog.h"
#include "sheets/variation/CTolDialog.h"
#include "sheets/variation/VariationModel.h"
#include "sheets/variation/VariationResources.h"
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
bool IsPinOrHole(int k) { return k == 50 || k == 51 || k == 59 || k == 60; }
bool IsTabOrSlot(int k) { return k == 52 || k == 53; }

// Each symbol button, its bitmap and the kinds that may choose it.
struct Symbol {
  int button;
  UINT bitmap;
  bool (*allowed)(int kind);
};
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

int CTolLocPage::Kind() const { return m_pFeature ? m_pFeature->m_nodeType : 0; }

void CTolLocPage::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

BOOL CTolLocPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const int kind = Kind();
  for (size_t i = 0; i < std::size(kSymbols); ++i) {
    const Symbol& s = kSymbols[i];
    if (m_bitmaps[i].LoadBitmap(s.bitmap))
      if (auto* button = static_cast<CButton*>(GetDlgItem(s.button)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(m_bitmaps[i].GetSafeHandle()));
    Enable(s.button, s.allowed(kind) ? TRUE : FALSE);
  }
  for (size_t i = 0; i < std::size(kMmcButtons); ++i) {
    CBitmap& bitmap = m_bitmaps[std::size(kSymbols) + i];
    if (bitmap.LoadBitmap(IDB_MMC))
      if (auto* button = static_cast<CButton*>(GetDlgItem(kMmcButtons[i])))
        button->SetBitmap(reinterpret_cast<HBITMAP>(bitmap.GetSafeHandle()));
  }
  if (m_pSheet && m_pSheet->m_bDefaultFeature) {
    Enable(IDC_LOC_DATUMS, FALSE);
    for (int id : kLists) Enable(id, FALSE);
    for (int id : kMmcButtons) Enable(id, FALSE);
  }
  m_pPart = nullptr;
  if (!m_pFeature || !m_pFeature->m_pParent) return TRUE;
  if (FAILED(FindOwningPart(m_pFeature->m_pParent, &m_pPart))) return FALSE;
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  for (size_t i = 0; i < std::size(labels); ++i)
    Enable(kMmcButtons[i], m_pTol && m_pTol->GetDatumKind(*labels[i], m_pPart) != 0 ? TRUE : FALSE);
  Enable(IDC_LOC_ZONE, m_bApply ? TRUE : FALSE);
  if (m_pTol) m_pTol->CollectSelfDatums(m_pPart);
  if (FAILED(FillDatumLists()) || FAILED(FillDrfList())) return FALSE;
  if (m_pSheet) m_pSheet->m_bLocPageReady = 1;
  return TRUE;
}

HRESULT CTolLocPage::FillDatumLists() {
  for (int id : kLists)
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id))) combo->ResetContent();
  if (!m_pPart) return S_OK;
  std::vector<PartDatum> datums;
  if (FAILED(ReadPartDatums(m_pPart, &datums))) return E_FAIL;
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  DatumLabels labels = ToLabels(members, 5);
  const DatumLists lists =
      LocationDatumLists(labels, NamesOf(datums), m_pTol ? SelfDatumNames(*m_pTol, datums) : std::set<std::string>{});
  FromLabels(labels, members, 5);
  const std::vector<std::string>* entries[] = {&lists.primary, &lists.primaryCo, &lists.secondary,
                                               &lists.secondaryCo, &lists.tertiary};
  for (size_t i = 0; i < std::size(kLists); ++i) FillDatumCombo(this, kLists[i], *entries[i], *members[i]);
  UpdateDatumModifiers();
  return S_OK;
}

void CTolLocPage::UpdateDatumModifiers() {
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
  std::array<int, 5> kinds{};
  DatumMmc mmc;
  for (size_t i = 0; i < 5; ++i) {
    kinds[i] = m_pTol ? m_pTol->GetDatumKind(*labels[i], m_pPart) : 0;
    mmc.flags[i] = *flags[i];
  }
  const std::array<bool, 5> usable = DatumModifiers(Zone::Location, m_nCharacteristic, kinds, mmc);
  for (size_t i = 0; i < 5; ++i) {
    *flags[i] = mmc.flags[i];
    Enable(kMmcButtons[i], usable[i] ? TRUE : FALSE);
  }
}

HRESULT CTolLocPage::FillDrfList() {
  if (!m_pPart) return S_OK;
  std::vector<std::string> texts;
  const HRESULT hr = ReadFrameTexts(m_pPart, &texts);
  FillFrameCombo(this, IDC_LOC_DRFS, texts);
  return hr;
}

CString CTolLocPage::GetDrfText(IAPDrf* drf) {
  FrameLevels levels;
  if (!drf || FAILED(ReadFrameLevels(drf, &levels))) return CString();
  return CString(FrameText(levels));
}

CDatumManagerDialog* CTolLocPage::OpenDatumManager() const {
  // The dialog deletes itself when its window goes.
  if (!m_pDatumDlg || !::IsWindow(m_hDatumDlg) || CWnd::FromHandlePermanent(m_hDatumDlg) != m_pDatumDlg)
    return nullptr;
  return m_pDatumDlg;
}

void CTolLocPage::OnCreateEditDatums() {
  auto* dialog = new CDatumManagerDialog(m_pPart, m_pSheet, this, nullptr);
  dialog->m_nodeData.SetView(m_pView);
  if (!dialog->Create(CDatumManagerDialog::IDD, nullptr)) {
    delete dialog;
    return;
  }
  m_pDatumDlg = dialog;
  m_hDatumDlg = dialog->m_hWnd;
}

void CTolLocPage::OnSelchangeDatum() {
  if (!UpdateData(TRUE)) return;
  UpdateData(FALSE);
  if (m_pSheet) m_pSheet->RefreshDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolLocPage::OnSelchangeDrf() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LOC_DRFS));
  const int index = list ? list->GetCurSel() : -1;
  if (index < 0 || !m_pPart) return;
  if (!UpdateData(TRUE)) return;
  CComPtr<IAPDrf> drf;
  FrameLevels levels;
  if (FAILED(m_pPart->GetDrf(index, &drf)) || !drf || FAILED(ReadFrameLevels(drf, &levels))) return;
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
  DatumLabels labels = ToLabels(members, 5);
  DatumMmc mmc;
  for (size_t i = 0; i < 5; ++i) mmc.flags[i] = *flags[i];
  ChooseFrame(levels, labels, mmc);
  FromLabels(labels, members, 5);
  for (size_t i = 0; i < 5; ++i) *flags[i] = mmc.flags[i];
  UpdateData(FALSE);
  FillDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolLocPage::OnApplyLocation() {
  if (!UpdateData(TRUE)) return;
  Enable(IDC_LOC_ZONE, m_bApply ? TRUE : FALSE);
  if (m_pSheet && m_pSheet->m_bOrtPageReady) m_pSheet->m_ortPage.FillDatumLists();
}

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
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolLocPage::OnSurfaceZone(int characteristic) {
  Enable(IDC_LOC_DIAMETER, FALSE);
  Enable(IDC_LOC_MMC, FALSE);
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
