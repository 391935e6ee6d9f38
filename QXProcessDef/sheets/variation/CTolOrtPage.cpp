#include "sheets/variation/CTolOrtPage.h"

#include <algorithm>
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
bool IsPinOrHole(int k) { return k == 50 || k == 51 || k == 59 || k == 60; }
bool IsTabOrSlot(int k) { return k == 52 || k == 53; }
bool IsOriented(int k) { return IsPinOrHole(k) || IsTabOrSlot(k) || k == 54; }

struct Symbol {
  int button;
  UINT bitmap;
  bool (*allowed)(int kind);
};
const Symbol kSymbols[] = {
    {IDC_ORT_PERPENDICULARITY, IDB_PERPENDICULARITY, IsOriented},
    {IDC_ORT_PARALLELISM, IDB_PARALLELISM, IsOriented},
    {IDC_ORT_ANGULARITY, IDB_ANGULARITY, IsOriented},
    {IDC_ORT_RUNOUT, IDB_TOTAL_RUNOUT, [](int k) { return k == 54; }},
    {IDC_ORT_DIAMETER, IDB_DIAMETER, IsPinOrHole},
    {IDC_ORT_MMC, IDB_MMC, [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k); }},
};
constexpr int kPoint = 55;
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
    const Symbol& s = kSymbols[i];
    if (m_bitmaps[i].LoadBitmap(s.bitmap))
      if (auto* button = static_cast<CButton*>(GetDlgItem(s.button)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(m_bitmaps[i].GetSafeHandle()));
    Enable(s.button, s.allowed(kind) ? TRUE : FALSE);
  }
  Enable(IDC_ORT_APPLY, kind == kPoint ? FALSE : TRUE);
  for (size_t i = 0; i < std::size(kMmcButtons); ++i) {
    CBitmap& bitmap = m_bitmaps[std::size(kSymbols) + i];
    if (bitmap.LoadBitmap(IDB_MMC))
      if (auto* button = static_cast<CButton*>(GetDlgItem(kMmcButtons[i])))
        button->SetBitmap(reinterpret_cast<HBITMAP>(bitmap.GetSafeHandle()));
  }
  if (m_pSheet && m_pSheet->m_bDefaultFeature) {
    Enable(IDC_ORT_DATUMS, FALSE);
    for (int id : kLists) Enable(id, FALSE);
    for (int id : kMmcButtons) Enable(id, FALSE);
  }
  m_pPart = nullptr;
  if (!m_pFeature || !m_pFeature->m_pParent) return TRUE;
  if (FAILED(FindOwningPart(m_pFeature->m_pParent, &m_pPart))) return FALSE;
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  for (size_t i = 0; i < std::size(labels); ++i)
    Enable(kMmcButtons[i], m_pTol && m_pTol->GetDatumKind(*labels[i], m_pPart) != 0 ? TRUE : FALSE);
  Enable(IDC_ORT_ZONE, m_bApply ? TRUE : FALSE);
  if (m_pTol) m_pTol->CollectSelfDatums(m_pPart);
  if (FAILED(FillDatumLists()) || FAILED(FillDrfList())) return FALSE;
  if (m_pSheet) m_pSheet->m_bOrtPageReady = 1;
  return TRUE;
}

HRESULT CTolOrtPage::FillDatumLists() {
  for (int id : kLists)
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id))) combo->ResetContent();
  if (!m_pPart) return S_OK;
  std::vector<PartDatum> datums;
  if (FAILED(ReadPartDatums(m_pPart, &datums))) return E_FAIL;
  const std::vector<std::string> names = NamesOf(datums);
  const bool followLocation = m_pSheet && m_pSheet->m_locPage.m_bApply;
  DatumLabels location;
  if (followLocation) {
    CTolLocPage& loc = m_pSheet->m_locPage;
    CString* copies[] = {&m_strLocPrimary, &m_strLocPrimaryCo, &m_strLocSecondary, &m_strLocSecondaryCo};
    CString* from[] = {&loc.m_strPrimary, &loc.m_strPrimaryCo, &loc.m_strSecondary, &loc.m_strSecondaryCo};
    location = ToLabels(from, 4);
    FromLabels(location, copies, 4);
    // A copy naming no datum of the part voids all four.
    for (CString* c : copies)
      if (!c->IsEmpty() && std::find(names.begin(), names.end(), c->str()) == names.end()) {
        for (CString* d : copies) d->Empty();
        break;
      }
  }
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  DatumLabels labels = ToLabels(members, 4);
  const DatumLists lists = OrientationDatumLists(labels, names, followLocation, location);
  FromLabels(labels, members, 4);
  const std::vector<std::string>* entries[] = {&lists.primary, &lists.primaryCo, &lists.secondary,
                                               &lists.secondaryCo};
  for (size_t i = 0; i < std::size(kLists); ++i) FillDatumCombo(this, kLists[i], *entries[i], *members[i]);
  UpdateDatumModifiers();
  return S_OK;
}

void CTolOrtPage::UpdateDatumModifiers() {
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc};
  std::array<int, 5> kinds{};
  DatumMmc mmc;
  for (size_t i = 0; i < 4; ++i) {
    kinds[i] = m_pTol ? m_pTol->GetDatumKind(*labels[i], m_pPart) : 0;
    mmc.flags[i] = *flags[i];
  }
  const std::array<bool, 5> usable = DatumModifiers(Zone::Orientation, m_nCharacteristic, kinds, mmc);
  for (size_t i = 0; i < 4; ++i) {
    *flags[i] = mmc.flags[i];
    Enable(kMmcButtons[i], usable[i] ? TRUE : FALSE);
  }
}

HRESULT CTolOrtPage::FillDrfList() {
  if (!m_pPart) return S_OK;
  std::vector<std::string> texts;
  const HRESULT hr = ReadFrameTexts(m_pPart, &texts);
  FillFrameCombo(this, IDC_ORT_DRFS, texts);
  return hr;
}

CString CTolOrtPage::GetDrfText(IAPDrf* drf) {
  FrameLevels levels;
  if (!drf || FAILED(ReadFrameLevels(drf, &levels))) return CString();
  return CString(FrameText(levels));
}

CDatumManagerDialog* CTolOrtPage::OpenDatumManager() const {
  if (!m_pDatumDlg || !::IsWindow(m_hDatumDlg) || CWnd::FromHandlePermanent(m_hDatumDlg) != m_pDatumDlg)
    return nullptr;
  return m_pDatumDlg;
}

void CTolOrtPage::OnCreateEditDatums() {
  auto* dialog = new CDatumManagerDialog(m_pPart, m_pSheet, this, nullptr);
  dialog->m_nodeData.SetView(m_pView);
  if (!dialog->Create(CDatumManagerDialog::IDD, nullptr)) {
    delete dialog;
    return;
  }
  m_pDatumDlg = dialog;
  m_hDatumDlg = dialog->m_hWnd;
}

void CTolOrtPage::OnSelchangeDatum() {
  if (!UpdateData(TRUE)) return;
  UpdateData(FALSE);
  if (m_pSheet) m_pSheet->RefreshDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CTolOrtPage::OnSelchangeDrf() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ORT_DRFS));
  const int index = list ? list->GetCurSel() : -1;
  if (index < 0 || !m_pPart) return;
  if (!UpdateData(TRUE)) return;
  CComPtr<IAPDrf> drf;
  FrameLevels levels;
  if (FAILED(m_pPart->GetDrf(index, &drf)) || !drf || FAILED(ReadFrameLevels(drf, &levels))) return;
  levels[2].clear();  // the page has no tertiary
  CString tertiary;
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &tertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc};
  DatumLabels labels = ToLabels(members, 5);
  DatumMmc mmc;
  for (size_t i = 0; i < 4; ++i) mmc.flags[i] = *flags[i];
  ChooseFrame(levels, labels, mmc);
  FromLabels(labels, members, 4);
  for (size_t i = 0; i < 4; ++i) *flags[i] = mmc.flags[i];
  UpdateData(FALSE);
  FillDatumLists();
  UpdateData(FALSE);
}

void CTolOrtPage::OnApplyOrientation() {
  if (!UpdateData(TRUE)) return;
  Enable(IDC_ORT_ZONE, m_bApply ? TRUE : FALSE);
}
