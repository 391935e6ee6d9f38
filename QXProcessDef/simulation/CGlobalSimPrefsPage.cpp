/*
 * Moves the simulation settings between the controls and the tree control by way of the member
 * variables. OnInitDialog loads the members and shows them, the click handlers keep dependent
 * controls in step, and OnApply writes the members back. UpdateData runs DoDataExchange in either
 * direction, so the handlers read the controls before they change a member and show the members
 * again. m_tree must be set before the window is created, or nothing is loaded.
 */
#include "simulation/CGlobalSimPrefsPage.h"

#include <cstdlib>
#include <strings.h>

#include "afx/controls.h"
#include "afx/app.h"
#include "common/WholeNumber.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"
#include "simulation/DocumentPreferences.h"

using namespace qx::simulation;

namespace {
// These references are bound at compile time, so lo, hi and fallback have one source. Changing an
// entry moves the input check in DoDataExchange and the guard in OnApply together.
constexpr const DocumentPreference& kBuildCyclesRange = Preference("sbsAnimNumCycles");
constexpr const DocumentPreference& kBuildStepsRange = Preference("sbsAnimNumSteps");
constexpr const DocumentPreference& kMonteCarloRange = Preference("numMCSims");
constexpr const DocumentPreference& kMonteCarloAmplificationRange = Preference("mcSimAnimateAmp");
constexpr const DocumentPreference& kHighLowCyclesRange = Preference("highLowNumCycles");
constexpr const DocumentPreference& kHighLowStepsRange = Preference("highLowNumSteps");
constexpr const DocumentPreference& kHighLowAmplificationRange = Preference("highLowSimAmpFactor");
constexpr const DocumentPreference& kMaxOffsetRange = Preference("maxOffset");
constexpr const DocumentPreference& kMaxAngleRange = Preference("maxAngle");
// Combo index 0 stands for this level, so the choices below have to start with it and rise by one.
// With 3 as the lowest, index 2 is level 5, "5 Sigma".
constexpr int kLowestSigmaLevel = static_cast<int>(Preference("toleranceSigmaLevel").lo);
constexpr const char* kSigmaChoices[] = {"3 Sigma", "4 Sigma", "5 Sigma", "6 Sigma"};
constexpr double kDefaultMaxOffset = kMaxOffsetRange.fallback;
constexpr double kDefaultMaxAngle = kMaxAngleRange.fallback;

// An unset variable counts as off; "on" matches in any case, so "ON" works but "1" does not.
bool PrincipalComponentOffered() {
  const char* v = std::getenv("ZURERU_PRINCIPAL_COMPONENT");
  return v && strcasecmp(v, "on") == 0;
}
}  // namespace

IMPLEMENT_DYNCREATE(CGlobalSimPrefsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CGlobalSimPrefsPage, CPropertyPage)
ON_BN_CLICKED(IDC_EXTREME_SIMULATIONS, OnRunExtremeSimulations)
ON_BN_CLICKED(IDC_MODE_GEOMETRIC, OnUseGeometricTolerances)
ON_BN_CLICKED(IDC_MODE_STATISTICAL, OnUseStatisticalData)
ON_BN_CLICKED(IDC_MODE_SYNCHRONIZED, OnUseSynchronizedData)
ON_BN_CLICKED(IDC_MODE_PART_CORRELATED, OnUsePartBasedCorrelatedData)
END_MESSAGE_MAP()

CGlobalSimPrefsPage::CGlobalSimPrefsPage() : CPropertyPage(IDD_GLOBAL_SIM_PREFS) {}

// In MFC a failed check ends the exchange on a save, and the fields listed after it keep their
// earlier values. The number just read is already in its member by then, which is why OnApply
// tests the ranges again. Each DDV call has to follow the DDX call of its own field.
void CGlobalSimPrefsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_ANIMATE_WITH_MC, m_animateWithMc);
  DDX_Check(dx, IDC_HLM_WITH_MC, m_hlmWithMc);
  DDX_Text(dx, IDC_SBS_CYCLES, m_sbsCycles);
  DDV_MinMaxInt(dx, m_sbsCycles, static_cast<int>(kBuildCyclesRange.lo), static_cast<int>(kBuildCyclesRange.hi));
  DDX_Text(dx, IDC_SBS_STEPS, m_sbsSteps);
  DDV_MinMaxInt(dx, m_sbsSteps, static_cast<int>(kBuildStepsRange.lo), static_cast<int>(kBuildStepsRange.hi));
  DDX_Text(dx, IDC_MC_SIMULATIONS, m_mcSimulations);
  DDV_MinMaxInt(dx, m_mcSimulations, static_cast<int>(kMonteCarloRange.lo), static_cast<int>(kMonteCarloRange.hi));
  DDX_Check(dx, IDC_STATUS_BAR, m_statusBar);
  DDX_Text(dx, IDC_HL_CYCLES, m_hlCycles);
  DDV_MinMaxInt(dx, m_hlCycles, static_cast<int>(kHighLowCyclesRange.lo), static_cast<int>(kHighLowCyclesRange.hi));
  DDX_Check(dx, IDC_SBS_SHOW_PROBLEMS, m_sbsShowsProblems);
  DDX_Text(dx, IDC_MAX_OFFSET, m_maxOffset);
  DDV_MinMaxDouble(dx, m_maxOffset, kMaxOffsetRange.lo, kMaxOffsetRange.hi);
  DDX_Text(dx, IDC_MAX_ANGLE, m_maxAngle);
  DDV_MinMaxDouble(dx, m_maxAngle, kMaxAngleRange.lo, kMaxAngleRange.hi);
  DDX_Text(dx, IDC_HL_STEPS, m_hlSteps);
  DDV_MinMaxInt(dx, m_hlSteps, static_cast<int>(kHighLowStepsRange.lo), static_cast<int>(kHighLowStepsRange.hi));
  DDX_Text(dx, IDC_HL_AMPLIFICATION, m_hlAmplification);
  DDV_MinMaxInt(dx, m_hlAmplification, static_cast<int>(kHighLowAmplificationRange.lo), static_cast<int>(kHighLowAmplificationRange.hi));
  DDX_Text(dx, IDC_MC_AMPLIFICATION, m_mcAmplification);
  DDV_MinMaxInt(dx, m_mcAmplification, static_cast<int>(kMonteCarloAmplificationRange.lo), static_cast<int>(kMonteCarloAmplificationRange.hi));
  DDX_Check(dx, IDC_ACCEPT_INTERFERENCE, m_acceptInterference);
  DDX_Radio(dx, IDC_MODE_GEOMETRIC, m_mode);
  DDX_Check(dx, IDC_EXTREME_SIMULATIONS, m_extremeSimulations);
  DDX_CBIndex(dx, IDC_TOLERANCE_SIGMA, m_toleranceSigma);
  DDX_CBIndex(dx, IDC_PROCESS_REPORT_SIGMA, m_processReportSigma);
  DDX_Check(dx, IDC_MSC_WITH_MC, m_mscWithMc);
}

void CGlobalSimPrefsPage::EnableControl(int id, BOOL enable) {
  if (CWnd* c = GetDlgItem(id)) c->EnableWindow(enable);
}

BOOL CGlobalSimPrefsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The combos are filled before the final UpdateData(FALSE), because an index can only be
  // selected once its entry exists.
  for (int id : {IDC_TOLERANCE_SIGMA, IDC_PROCESS_REPORT_SIGMA})
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id)))
      for (const char* choice : kSigmaChoices) combo->AddString(choice);
  if (!m_tree) return TRUE;
  int sbsCycles = 0, sbsSteps = 0, mcSimulations = 0, hlCycles = 0, hlSteps = 0;
  LONG hlmWithMc = 0, animateMc = 0, statusBar = 0, showsProblems = 0;
  float mcAmplitude = 0, hlAmplitude = 0;
  m_tree->GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mcSimulations, &hlmWithMc, &mcAmplitude, &animateMc, &statusBar,
                             &hlAmplitude, &hlCycles, &showsProblems, &hlSteps);
  m_sbsCycles = sbsCycles;
  m_sbsSteps = sbsSteps;
  m_mcSimulations = mcSimulations;
  m_hlmWithMc = hlmWithMc;
  // The page edits amplifications as whole numbers while the tree control takes floats: 2.7 shows
  // as 2.
  m_mcAmplification = qx::Truncated<int>(mcAmplitude);
  m_animateWithMc = animateMc;
  m_statusBar = statusBar;
  m_hlAmplification = qx::Truncated<int>(hlAmplitude);
  m_hlCycles = hlCycles;
  m_sbsShowsProblems = showsProblems;
  m_hlSteps = hlSteps;
  LONG flag = 0;
  m_tree->GetMscWithMcFlag(&flag);
  m_mscWithMc = flag;
  m_mode = m_tree->GlobalSimulationMode();
  m_tree->GetExtremeSimulationFlag(&flag);
  m_extremeSimulations = flag;
  LONG level = kLowestSigmaLevel;
  m_tree->GetToleranceSigmaLevel(&level);
  // A stored level of 5 gives index 2. Level 2 would give -1, which selects nothing, and OnApply
  // then keeps the stored level unless the user picks another.
  m_toleranceSigma = static_cast<int>(level) - kLowestSigmaLevel;
  level = kLowestSigmaLevel;
  m_tree->GetProcessRptSigmaLevel(&level);
  m_processReportSigma = static_cast<int>(level) - kLowestSigmaLevel;

  m_maxOffset = 0;
  m_maxAngle = 0;
  double offset = 0, angle = 0;
  // Both values count only if the call succeeds; otherwise the page shows 0 for each.
  if (SUCCEEDED(m_tree->GetAssemblyOffsetParams(&offset, &angle))) {
    m_maxOffset = offset;
    m_maxAngle = angle;
  }
  long accept = 0;
  m_acceptInterference = SUCCEEDED(m_tree->GetAcceptInterferenceBuilds(&accept)) ? accept : 0;

  if (PrincipalComponentOffered()) {
    EnableControl(IDC_MODE_PART_CORRELATED, TRUE);
    // Brings the page into the state that OnUsePartBasedCorrelatedData sets up when the user picks
    // this mode.
    if (m_mode == 3) {
      m_mscWithMc = FALSE;
      EnableControl(IDC_MSC_WITH_MC, FALSE);
    }
  }
  UpdateData(FALSE);
  return TRUE;
}

// Ticking the box forces mode 0; clearing it leaves the mode alone. The first UpdateData collects
// what the user has typed, so that the second does not put old member values over it.
void CGlobalSimPrefsPage::OnRunExtremeSimulations() {
  UpdateData(TRUE);
  if (m_extremeSimulations) m_mode = 0;
  UpdateData(FALSE);
}

void CGlobalSimPrefsPage::OnUseGeometricTolerances() {
  UpdateData(TRUE);
  EnableControl(IDC_MSC_WITH_MC, TRUE);
  UpdateData(FALSE);
}

// The extreme-simulation box goes off with this mode, the counterpart of OnRunExtremeSimulations,
// which forces mode 0 when the box goes on.
void CGlobalSimPrefsPage::OnUseStatisticalData() {
  UpdateData(TRUE);
  m_extremeSimulations = FALSE;
  EnableControl(IDC_HLM_WITH_MC, TRUE);
  EnableControl(IDC_MSC_WITH_MC, TRUE);
  UpdateData(FALSE);
}

void CGlobalSimPrefsPage::OnUseSynchronizedData() {
  UpdateData(TRUE);
  m_extremeSimulations = FALSE;
  EnableControl(IDC_MSC_WITH_MC, TRUE);
  UpdateData(FALSE);
}

// Clears the box as well as disabling it, so that a tick made earlier is not applied while the
// user cannot reach it.
void CGlobalSimPrefsPage::OnUsePartBasedCorrelatedData() {
  UpdateData(TRUE);
  m_mscWithMc = FALSE;
  EnableControl(IDC_MSC_WITH_MC, FALSE);
  UpdateData(FALSE);
}

// Writes in three stages: the animation and run settings as one set, then the offsets and the
// interference flag, then the extreme flag, sigma levels and mode where they differ. A failure in
// the second stage returns FALSE with the first already written and the third not reached.
BOOL CGlobalSimPrefsPage::OnApply() {
  if (!m_tree) return TRUE;
  // A failed range check is shown here; the guards below keep bad numbers
  // out of the tree control.
  UpdateData(TRUE);
  // Starts from the values the tree control holds, since the setter takes the whole set. A number
  // outside its range is skipped and the old one goes back: with a range of 1 to 1000, typing 2000
  // cycles keeps the stored count.
  int sbsCycles = 0, sbsSteps = 0, mcSimulations = 0, hlCycles = 0, hlSteps = 0;
  LONG hlmWithMc = 0, animateMc = 0, statusBar = 0, showsProblems = 0;
  float mcAmplitude = 0, hlAmplitude = 0;
  m_tree->GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mcSimulations, &hlmWithMc, &mcAmplitude, &animateMc, &statusBar,
                             &hlAmplitude, &hlCycles, &showsProblems, &hlSteps);
  animateMc = m_animateWithMc;
  hlmWithMc = m_hlmWithMc;
  m_tree->SetMscWithMcFlag(m_mscWithMc);
  if (kMonteCarloAmplificationRange.Holds(m_mcAmplification)) mcAmplitude = static_cast<float>(m_mcAmplification);
  if (kBuildCyclesRange.Holds(m_sbsCycles)) sbsCycles = m_sbsCycles;
  if (kBuildStepsRange.Holds(m_sbsSteps)) sbsSteps = m_sbsSteps;
  if (kMonteCarloRange.Holds(m_mcSimulations)) mcSimulations = m_mcSimulations;
  statusBar = m_statusBar;
  if (kHighLowAmplificationRange.Holds(m_hlAmplification)) hlAmplitude = static_cast<float>(m_hlAmplification);
  if (kHighLowCyclesRange.Holds(m_hlCycles)) hlCycles = m_hlCycles;
  showsProblems = m_sbsShowsProblems;
  if (kHighLowStepsRange.Holds(m_hlSteps)) hlSteps = m_hlSteps;
  m_tree->SetAnimAndSimPrefs(sbsCycles, sbsSteps, mcSimulations, hlmWithMc, mcAmplitude, animateMc, statusBar,
                             hlAmplitude, hlCycles, showsProblems, hlSteps);

  // Unlike the numbers above, an offset or angle out of range is replaced by the default and not
  // by the stored value.
  if (!kMaxOffsetRange.Holds(m_maxOffset)) m_maxOffset = kDefaultMaxOffset;
  if (!kMaxAngleRange.Holds(m_maxAngle)) m_maxAngle = kDefaultMaxAngle;
  if (FAILED(m_tree->SetAssemblyOffsetParams(m_maxOffset, m_maxAngle))) return FALSE;
  if (FAILED(m_tree->SetAcceptInterferenceBuilds(m_acceptInterference))) return FALSE;

  // Comparing first raises m_storeNeeded only for a real change; the sheet checks it after its
  // pages have applied and then has the preferences stored.
  LONG current = 0;
  m_tree->GetExtremeSimulationFlag(&current);
  if (current != m_extremeSimulations) {
    m_storeNeeded = TRUE;
    m_tree->SetExtremeSimulationFlag(m_extremeSimulations);
  }
  // A combo without a selection (-1) is no sigma level: the old one stays.
  if (m_processReportSigma >= 0) {
    // Reverses the subtraction in OnInitDialog: index 2 becomes level 5.
    const LONG level = m_processReportSigma + kLowestSigmaLevel;
    m_tree->GetProcessRptSigmaLevel(&current);
    if (current != level) {
      m_storeNeeded = TRUE;
      m_tree->SetProcessRptSigmaLevel(level);
    }
  }
  if (m_toleranceSigma >= 0) {
    const LONG level = m_toleranceSigma + kLowestSigmaLevel;
    m_tree->GetToleranceSigmaLevel(&current);
    if (current != level) {
      m_storeNeeded = TRUE;
      m_tree->SetToleranceSigmaLevel(level);
    }
  }
  // The bounds drop the -1 of a group with no radio chosen, so the stored mode stays.
  if (m_mode >= 0 && m_mode <= 3 && m_mode != m_tree->GlobalSimulationMode()) {
    m_storeNeeded = TRUE;
    m_tree->SetGlobalSimulationMode(m_mode);
  }
  return TRUE;
}

// Messages come from the host's loop: the module's resources and name
// answer the page's boxes and windows.
BOOL CGlobalSimPrefsPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The switch lasts until the function returns, so the base call has to stay in the same scope.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}
