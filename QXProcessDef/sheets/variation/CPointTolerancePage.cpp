/*
 * Edits the location tolerance of a point feature through three layers: the controls, the page's
 * members and the tolerance object. Load fills the members from the tolerance, UpdateData moves
 * them to and from the controls, and ApplyChanges writes them back and stores the feature. The
 * datum labels are the lasting choice, while the list indices are worked out again at each rebuild
 * of the lists. A change of datum therefore goes from selection to label, then to new lists, then
 * to the modifier flags, and last to the controls.
 */
#include "sheets/variation/CPointTolerancePage.h"

#include "afx/app.h"
#include "afx/controls.h"
#include "afx/msg.h"
#include "model/CFeatPointData.h"
#include "sheets/variation/CTolDistPage.h"
#include "sheets/variation/VariationModel.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance/CGdtTolerance.h"

using namespace qx::sheets;
using namespace qx::sheets::variation;

IMPLEMENT_DYNCREATE(CPointTolerancePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPointTolerancePage, CPropertyPage)
  ON_BN_CLICKED(IDC_PT_APPLY, OnApplyTolerance)
  ON_BN_CLICKED(IDC_PT_PRIMARY_MMC, OnDatumModifier)
  ON_BN_CLICKED(IDC_PT_PRIMARY_CO_MMC, OnDatumModifier)
  ON_BN_CLICKED(IDC_PT_SECONDARY_MMC, OnDatumModifier)
  ON_BN_CLICKED(IDC_PT_SECONDARY_CO_MMC, OnDatumModifier)
  ON_BN_CLICKED(IDC_PT_TERTIARY_MMC, OnDatumModifier)
  ON_BN_CLICKED(IDC_PT_DIST, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_PT_DIST + 1, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_PT_DIST + 2, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_PT_DIST + 3, OnLocOrtDistribution)
  ON_CBN_CLOSEUP(IDC_PT_PRIMARY, OnCloseupDatum)
  ON_CBN_CLOSEUP(IDC_PT_PRIMARY_CO, OnCloseupDatum)
  ON_CBN_CLOSEUP(IDC_PT_SECONDARY, OnCloseupDatum)
  ON_CBN_CLOSEUP(IDC_PT_SECONDARY_CO, OnCloseupDatum)
  ON_CBN_CLOSEUP(IDC_PT_TERTIARY, OnCloseupDatum)
  ON_CBN_CLOSEUP(IDC_PT_DRFS, OnCloseupDrf)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {
// Position of the Pearson radio as DDX_Radio counts it, from 0: the four buttons give 0 to 3, and
// -1 means that none is checked.
constexpr int kPearson = 3;
constexpr int kSurfaceProfile = 12;
constexpr int kPlusMinusShape = 1;
// The order here is a contract: kMmcButtons, the label, index and flag arrays in the methods and
// the tolerance's own datum arrays are walked with the same i. Position 2, for example, is the
// secondary datum in all of them, and 4 the tertiary.
constexpr int kLists[] = {IDC_PT_PRIMARY, IDC_PT_PRIMARY_CO, IDC_PT_SECONDARY, IDC_PT_SECONDARY_CO, IDC_PT_TERTIARY};
constexpr int kMmcButtons[] = {IDC_PT_PRIMARY_MMC, IDC_PT_PRIMARY_CO_MMC, IDC_PT_SECONDARY_MMC,
                               IDC_PT_SECONDARY_CO_MMC, IDC_PT_TERTIARY_MMC};
constexpr int kRadios[] = {IDC_PT_DIST, IDC_PT_DIST + 1, IDC_PT_DIST + 2, IDC_PT_DIST + 3};
}  // namespace

CPointTolerancePage::CPointTolerancePage() : CPropertyPage(IDD_POINT_TOL) {}

CPointTolerancePage::~CPointTolerancePage() = default;

void CPointTolerancePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_PT_APPLY, m_bApply);
  DDX_CBIndex(dx, IDC_PT_PRIMARY, m_nPrimary);
  DDX_Check(dx, IDC_PT_PRIMARY_MMC, m_bPrimaryMmc);
  DDX_Check(dx, IDC_PT_PRIMARY_CO_MMC, m_bPrimaryCoMmc);
  DDX_CBIndex(dx, IDC_PT_PRIMARY_CO, m_nPrimaryCo);
  DDX_CBIndex(dx, IDC_PT_SECONDARY, m_nSecondary);
  DDX_Check(dx, IDC_PT_SECONDARY_MMC, m_bSecondaryMmc);
  DDX_Check(dx, IDC_PT_SECONDARY_CO_MMC, m_bSecondaryCoMmc);
  DDX_CBIndex(dx, IDC_PT_SECONDARY_CO, m_nSecondaryCo);
  DDX_Check(dx, IDC_PT_TERTIARY_MMC, m_bTertiaryMmc);
  DDX_Radio(dx, IDC_PT_DIST, m_nLocOrtDist);
  DDX_Text(dx, IDC_PT_KURT, m_dLocOrtKurt);
  DDX_Text(dx, IDC_PT_SKEW, m_dLocOrtSkew);
  DDX_Text(dx, IDC_PT_ZONE, m_dZone);
  DDX_Text(dx, IDC_PT_LOWER, m_strLowerLimit);
  // Comes after the number boxes, so a box that fails to parse ends the exchange before this index
  // is read. ReadDatumSelections makes up for that by asking the list itself.
  DDX_CBIndex(dx, IDC_PT_TERTIARY, m_nTertiary);
}

void CPointTolerancePage::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

bool CPointTolerancePage::Load() {
  m_pTol = m_pFeature ? m_pFeature->m_pLocTol : nullptr;
  if (m_pTol) {
    const CGdtTolerance& t = *m_pTol;
    m_bApply = t.m_present;
    // The zone is taken over only from a set tolerance; the datum frame below is loaded either
    // way, so an unset one still shows its last datums, greyed out.
    if (t.m_present) {
      m_dZone = t.m_zoneSize;
      m_strLowerLimit = "0.";
    }
    int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
    CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
    for (int i = 0; i < 5; ++i) {
      *flags[i] = t.m_datumModifiers[i] == kModifierMmc ? 1 : 0;
      *labels[i] = t.m_datumLabels[i];
    }
  }
  if (m_pFeature) {
    m_nLocOrtDist = CTolDistPage::ChoiceOfType(m_pFeature->m_locOrtDistrib);
    m_dLocOrtSkew = m_pFeature->m_locOrtSkewness;
    m_dLocOrtKurt = m_pFeature->m_locOrtKurtosis;
  }
  for (int id : {IDC_PT_LOWER, IDC_PT_LOWER_LABEL})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  m_pPart = nullptr;
  // A feature without a parent loads without a part and keeps its lists unfilled, which is not a
  // failure. A failed search is, and it ends the load.
  if (m_pFeature && m_pFeature->m_pParent && FAILED(FindOwningPart(m_pFeature->m_pParent, &m_pPart))) return false;
  // The labels must be in the members by now, because the lists are built around them.
  if (m_pPart) {
    FillDatumLists();
    FillDrfList();
  }
  return true;
}

BOOL CPointTolerancePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (size_t i = 0; i < std::size(kMmcButtons); ++i) SetSymbol(this, kMmcButtons[i], m_bitmaps[i], IDB_MMC);
  if (!Load()) return FALSE;
  // Has to follow Load, since it reads the apply flag, the distribution choice, the part and the
  // labels set there.
  UpdateControlStates();
  UpdateData(FALSE);
  return TRUE;
}

void CPointTolerancePage::UpdateControlStates() {
  const BOOL on = m_bApply ? TRUE : FALSE;
  // Everything first follows the apply box, and the steps below then switch off what does not fit.
  // In the other order this pass would turn those controls on again.
  for (int id : {IDC_PT_LOWER, IDC_PT_ZONE, IDC_PT_DRFS, IDC_PT_KURT, IDC_PT_SKEW}) Enable(id, on);
  for (int id : kLists) Enable(id, on);
  for (int id : kMmcButtons) Enable(id, on);
  for (int id : kRadios) Enable(id, on);
  if (!m_bApply) return;
  // Skewness and kurtosis are open to input only with the Pearson choice.
  if (m_nLocOrtDist != kPearson) {
    Enable(IDC_PT_KURT, FALSE);
    Enable(IDC_PT_SKEW, FALSE);
  }
  // Without a part or a tolerance the datum kinds can't be looked up, so the modifier buttons stay
  // as the apply box left them.
  if (!m_pPart || !m_pTol) return;
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  for (size_t i = 0; i < 5; ++i)
    if (m_pTol->GetDatumKind(*labels[i], m_pPart) == 0) Enable(kMmcButtons[i], FALSE);
}

// Rebuilds the five lists from the part's datums and the current labels, then sets the indices and
// the modifier flags to match. It changes members and list contents but does not run UpdateData,
// so callers that need the check boxes refreshed do that afterwards.
HRESULT CPointTolerancePage::FillDatumLists() {
  for (int id : kLists)
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id))) combo->ResetContent();
  // The lists have been emptied by this point, so without a part they stay empty while labels and
  // indices keep their values.
  if (!m_pPart) return S_OK;
  std::vector<PartDatum> datums;
  if (FAILED(ReadPartDatums(m_pPart, &datums))) return E_FAIL;
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* indices[] = {&m_nPrimary, &m_nPrimaryCo, &m_nSecondary, &m_nSecondaryCo, &m_nTertiary};
  DatumLabels labels = ToLabels(members, 5);
  // This page keeps no record of the datums that reference its feature.
  const DatumLists lists = LocationDatumLists(labels, NamesOf(datums), {});
  // LocationDatumLists works on the converted labels, so they go back into the members before the
  // combos are filled by them.
  FromLabels(labels, members, 5);
  const std::vector<std::string>* entries[] = {&lists.primary, &lists.primaryCo, &lists.secondary,
                                               &lists.secondaryCo, &lists.tertiary};
  // The index is whatever position the label got in the new list, so an index from before a
  // rebuild must not be used after it.
  for (size_t i = 0; i < std::size(kLists); ++i)
    *indices[i] = FillDatumCombo(this, kLists[i], *entries[i], *members[i], true);
  UpdateDatumModifiers();
  return S_OK;
}

void CPointTolerancePage::UpdateDatumModifiers() {
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
  // No characteristic choice here, so no total-runout case.
  ApplyDatumModifiers(this, Zone::Location, -1, m_pTol, m_pPart, labels, flags, kMmcButtons, 5);
}

HRESULT CPointTolerancePage::FillDrfList() { return m_pPart ? FillFrameList(this, IDC_PT_DRFS, m_pPart) : S_OK; }

CString CPointTolerancePage::GetDrfText(IAPDrf* drf) { return FrameTextOf(drf); }

HRESULT CPointTolerancePage::ReadDatumSelections() {
  UpdateData(TRUE);
  CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* indices[] = {&m_nPrimary, &m_nPrimaryCo, &m_nSecondary, &m_nSecondaryCo, &m_nTertiary};
  for (size_t i = 0; i < std::size(kLists); ++i) {
    // Read from the list itself: an exchange stopped by a bad number leaves
    // later indices behind.
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kLists[i]));
    if (!combo) continue;
    *indices[i] = combo->GetCurSel();
    // With no selection GetCurSel gives -1 and the label stays empty, which stands for no datum.
    labels[i]->Empty();
    if (*indices[i] >= 0) combo->GetLBText(*indices[i], *labels[i]);
  }
  return S_OK;
}

void CPointTolerancePage::EnableAllControls(BOOL enable) {
  for (int id : {IDC_PT_APPLY, IDC_PT_LOWER, IDC_PT_ZONE}) Enable(id, enable);
  for (int id : kLists) Enable(id, enable);
  for (int id : kMmcButtons) Enable(id, enable);
  Enable(IDC_PT_DRFS, enable);
  for (int id : kRadios) Enable(id, enable);
  Enable(IDC_PT_KURT, enable);
  Enable(IDC_PT_SKEW, enable);
}

void CPointTolerancePage::OnApplyTolerance() {
  // A box without a valid number stops here and leaves the enabled states alone.
  if (!UpdateData(TRUE)) return;
  UpdateControlStates();
  UpdateData(FALSE);
}

// Takes the clicked box into its flag at once, so that a later UpdateData(FALSE) does not set the
// box back.
void CPointTolerancePage::OnDatumModifier() { UpdateData(TRUE); }

void CPointTolerancePage::OnLocOrtDistribution() {
  if (!UpdateData(TRUE)) return;
  // Only the two shape boxes depend on this choice, so the rest of the page keeps its state.
  const BOOL pearson = m_nLocOrtDist == kPearson ? TRUE : FALSE;
  Enable(IDC_PT_SKEW, pearson);
  Enable(IDC_PT_KURT, pearson);
  UpdateData(FALSE);
}

void CPointTolerancePage::OnCloseupDatum() {
  // The selection must become a label first, because FillDatumLists empties the lists and starts
  // from the labels.
  ReadDatumSelections();
  FillDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

void CPointTolerancePage::OnCloseupDrf() {
  CString* members[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  int* flags[] = {&m_bPrimaryMmc, &m_bPrimaryCoMmc, &m_bSecondaryMmc, &m_bSecondaryCoMmc, &m_bTertiaryMmc};
  // The frame goes straight into labels and flags. ReadDatumSelections must not run here, as it
  // would overwrite the labels with the old list selections.
  if (!TakeChosenFrame(this, IDC_PT_DRFS, m_pPart, members, flags, 5)) return;
  FillDatumLists();
  UpdateDatumModifiers();
  UpdateData(FALSE);
}

HRESULT CPointTolerancePage::Validate() {
  // The result must be strictly above 0. Skewness 2 with kurtosis 3 gives 3 - 4 + 2 = 1 and
  // passes, while kurtosis 2 gives 0 and is refused. The check runs for any distribution choice,
  // so values left in greyed boxes count too.
  const double value = m_dLocOrtKurt - m_dLocOrtSkew * m_dLocOrtSkew + 2.0;
  if (value > 0) return S_OK;
  ::MessageBox(nullptr, "Kurtosis - square of Skewness + 2     must be greater than 0", "Error",
               MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
  return E_FAIL;
}

bool CPointTolerancePage::ApplyChanges() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // A box without a number stops here, nothing written.
  if (!UpdateData(TRUE)) return false;
  // The labels as the lists show them, also after a keyboard move that no
  // close-up followed; the rebuild keeps the frame one the lists allow.
  ReadDatumSelections();
  if (m_pPart && FAILED(FillDatumLists())) return false;
  if (FAILED(Validate())) return false;
  if (!m_pTol || !m_pFeature) return false;
  CGdtTolerance& t = *m_pTol;
  // With the apply box off, zone, shape and characteristic keep their old values, while the datum
  // frame and the distribution below are still written.
  t.m_present = m_bApply;
  if (m_bApply) {
    t.m_zoneSize = m_dZone;
    // The page offers no choice of shape, zone modifier or characteristic, so these are fixed for
    // a point.
    t.m_zoneShape = kPlusMinusShape;
    t.m_materialModifier = kModifierNone;
    t.m_characteristic = kSurfaceProfile;
  }
  const int flags[] = {m_bPrimaryMmc, m_bPrimaryCoMmc, m_bSecondaryMmc, m_bSecondaryCoMmc, m_bTertiaryMmc};
  const CString* labels[] = {&m_strPrimary, &m_strPrimaryCo, &m_strSecondary, &m_strSecondaryCo, &m_strTertiary};
  for (int i = 0; i < 5; ++i) {
    t.m_datumModifiers[i] = flags[i] ? kModifierMmc : kModifierNone;
    t.m_datumLabels[i] = *labels[i];
  }
  // An empty tertiary takes its hidden co-datum with it, which would
  // otherwise move up into the tertiary place.
  if (m_strTertiary.IsEmpty()) {
    t.m_datumLabels[QX_DATUM_TERTIARY_CO].Empty();
    t.m_datumModifiers[QX_DATUM_TERTIARY_CO] = kModifierNone;
  }
  m_pFeature->m_locOrtDistrib = CTolDistPage::TypeOfChoice(m_nLocOrtDist);
  m_pFeature->m_locOrtSkewness = m_dLocOrtSkew;
  m_pFeature->m_locOrtKurtosis = m_dLocOrtKurt;
  // The store comes last because it works from the feature object and its tolerance, which the
  // lines above have just filled.
  if (FAILED(m_pFeature->StoreToModel())) return false;
  UpdateData(FALSE);
  return true;
}

void CPointTolerancePage::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  // On the way out the controls are read into the members, so that the redraw at the next show
  // does not bring back older values.
  if (!show) {
    UpdateData(TRUE);
    return;
  }
  if (m_bReloadOnShow) {
    // Cleared before the load, so one request gives one reload.
    m_bReloadOnShow = 0;
    if (!Load()) return;
  }
  // Runs before the test of m_bEditable, because it enables controls by the apply box and would
  // undo the lock of a read-only page.
  UpdateControlStates();
  UpdateData(FALSE);
  if (m_bEditable)
    Enable(IDC_PT_APPLY, TRUE);
  else
    EnableAllControls(FALSE);
}
