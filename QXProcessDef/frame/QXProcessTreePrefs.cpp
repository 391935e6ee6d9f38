// The document preferences as the tree control holds them and the settings
// kept on the process root (read and written at once through a utilities
// object made for each call), each through its row of the preference
// table; the display filters of the process tree control.
#include "common/ComObjects.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/HeldPreferences.h"

using qx::simulation::DocumentPreference;
using qx::simulation::HeldPreferences;
using qx::simulation::Row;

namespace {
// A held list as its caller reads it in place: null for an empty one.
BOOL HandOut(std::vector<int>& list, int** items, int* count) {
  if (!items || !count) return FALSE;
  *items = list.empty() ? nullptr : list.data();
  *count = static_cast<int>(list.size());
  return TRUE;
}
}  // namespace

HRESULT CQXProcessTreeCtrl::ReadRoot(const DocumentPreference& row, double* value) {
  const HRESULT hr = row.access->Get(m_document, value);
  if (hr == S_FALSE) *value = row.fallback;
  return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT CQXProcessTreeCtrl::WriteRoot(const DocumentPreference& row, double value) {
  bool changed = false;
  const HRESULT hr = row.access->Set(m_document, value, row.readByRun ? &changed : nullptr);
  if (FAILED(hr)) return E_FAIL;
  RunPreferencesWritten(hr == S_OK && changed);
  return S_OK;
}

template <class T>
HRESULT CQXProcessTreeCtrl::ReadRootInto(const DocumentPreference& row, T* out) {
  if (!out) return E_POINTER;
  double value = 0;
  const HRESULT hr = ReadRoot(row, &value);
  if (SUCCEEDED(hr)) *out = qx::simulation::NumberAs<T>(value);
  return hr;
}

HRESULT CQXProcessTreeCtrl::GetReportDecimalPlaces(int* places) {
  return ReadRootInto(Row("reportDecimalPlaces"), places);
}

HRESULT CQXProcessTreeCtrl::SetReportDecimalPlaces(int places) {
  return WriteRoot(Row("reportDecimalPlaces"), places);
}

HRESULT CQXProcessTreeCtrl::GetHlmCutoffPercent(double* percent) {
  return ReadRootInto(Row("hlmCutoffPercent"), percent);
}

HRESULT CQXProcessTreeCtrl::SetHlmCutoffPercent(double percent) {
  return WriteRoot(Row("hlmCutoffPercent"), percent);
}

HRESULT CQXProcessTreeCtrl::GetMscShownCount(double* count) {
  return ReadRootInto(Row("mscShownCount"), count);
}

HRESULT CQXProcessTreeCtrl::SetMscShownCount(double count) { return WriteRoot(Row("mscShownCount"), count); }

HRESULT CQXProcessTreeCtrl::GetAcceptInterferenceBuilds(long* accept) {
  return ReadRootInto(Row("acceptInterferenceBuilds"), accept);
}

HRESULT CQXProcessTreeCtrl::SetAcceptInterferenceBuilds(long accept) {
  return WriteRoot(Row("acceptInterferenceBuilds"), accept);
}

// The two offsets travel together, in one call each way.
HRESULT CQXProcessTreeCtrl::GetAssemblyOffsetParams(double* offset, double* angle) {
  if (!offset || !angle) return E_POINTER;
  double o = Row("maxOffset").fallback, a = Row("maxAngle").fallback;
  const HRESULT hr = qx::simulation::OnRootSettings<IAPUtilities>(
      m_document, false, [&](IAPUtilities* u, IAPNode* root) { return u->GetAssemblyOffsetParams(root, &o, &a); });
  if (FAILED(hr)) return E_FAIL;
  *offset = o;
  *angle = a;
  return S_OK;
}

HRESULT CQXProcessTreeCtrl::SetAssemblyOffsetParams(double offset, double angle) {
  const HRESULT hr = qx::simulation::OnRootSettings<IAPUtilities>(
      m_document, false,
      [&](IAPUtilities* u, IAPNode* root) { return u->SetAssemblyOffsetParams(root, offset, angle); });
  return FAILED(hr) ? E_FAIL : S_OK;
}

// The save stores the held values with the rest (the sheet stores the ones
// the model reads from the root at once); a change of one the run reads
// cannot wait for either: the document changed now.
template <class Write>
void CQXProcessTreeCtrl::WriteHeld(Write write) {
  const std::vector<double> before = m_preferences->ReadByRun();
  write(*m_preferences);
  RunPreferencesWritten(m_preferences->ReadByRun() != before);
}

// The simulation model goes and the stored results are put in question, as
// for any other change of the document.
void CQXProcessTreeCtrl::RunPreferencesWritten(bool changed) {
  if (!changed) return;
  StoredResultsInQuestion();
  if (m_ownerView) m_ownerView->NotifyAnimationCleanUp(0);
}

BOOL CQXProcessTreeCtrl::GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc,
                                            float* mcAmplitude, LONG* animateMc, LONG* showStatusBar,
                                            float* hlAmplitude, int* hlCycles, LONG* sbsShowsProblems,
                                            int* hlSteps) const {
  if (!sbsCycles || !sbsSteps || !mcSimulations || !hlmWithMc || !mcAmplitude || !animateMc || !showStatusBar ||
      !hlAmplitude || !hlCycles || !sbsShowsProblems || !hlSteps)
    return FALSE;
  const HeldPreferences& p = *m_preferences;
  *sbsCycles = p.Number<int>(Row("sbsAnimNumCycles"));
  *sbsSteps = p.Number<int>(Row("sbsAnimNumSteps"));
  *mcSimulations = p.Number<int>(Row("numMCSims"));
  *hlmWithMc = p.Number<LONG>(Row("hlmWithMCSims"));
  *mcAmplitude = p.Number<float>(Row("mcSimAnimateAmp"));
  *animateMc = p.Number<LONG>(Row("animateWithMCSims"));
  *showStatusBar = p.Number<LONG>(Row("simDisplayStatusBar"));
  *hlAmplitude = p.Number<float>(Row("highLowSimAmpFactor"));
  *hlCycles = p.Number<int>(Row("highLowNumCycles"));
  *sbsShowsProblems = p.Number<LONG>(Row("sbsAnimShowProbs"));
  *hlSteps = p.Number<int>(Row("highLowNumSteps"));
  return TRUE;
}

BOOL CQXProcessTreeCtrl::SetAnimAndSimPrefs(int sbsCycles, int sbsSteps, int mcSimulations, LONG hlmWithMc,
                                            float mcAmplitude, LONG animateMc, LONG showStatusBar, float hlAmplitude,
                                            int hlCycles, LONG sbsShowsProblems, int hlSteps) {
  WriteHeld([&](HeldPreferences& p) {
    p.SetNumber(Row("sbsAnimNumCycles"), sbsCycles);
    p.SetNumber(Row("sbsAnimNumSteps"), sbsSteps);
    p.SetNumber(Row("numMCSims"), mcSimulations);
    p.SetNumber(Row("hlmWithMCSims"), hlmWithMc);
    p.SetNumber(Row("mcSimAnimateAmp"), mcAmplitude);
    p.SetNumber(Row("animateWithMCSims"), animateMc);
    p.SetNumber(Row("simDisplayStatusBar"), showStatusBar);
    p.SetNumber(Row("highLowSimAmpFactor"), hlAmplitude);
    p.SetNumber(Row("highLowNumCycles"), hlCycles);
    p.SetNumber(Row("sbsAnimShowProbs"), sbsShowsProblems);
    p.SetNumber(Row("highLowNumSteps"), hlSteps);
  });
  return TRUE;
}

namespace {
HRESULT LongOut(long value, LONG* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}
}  // namespace

HRESULT CQXProcessTreeCtrl::GetMscWithMcFlag(LONG* flag) const {
  return LongOut(m_preferences->Number<long>(Row("mscWithMCSims")), flag);
}
HRESULT CQXProcessTreeCtrl::GetExtremeSimulationFlag(LONG* flag) const {
  return LongOut(m_preferences->Number<long>(Row("extremeSimulation")), flag);
}
HRESULT CQXProcessTreeCtrl::GetProcessRptSigmaLevel(LONG* level) const {
  return LongOut(m_preferences->Number<long>(Row("processRptSigmaLevel")), level);
}
HRESULT CQXProcessTreeCtrl::GetToleranceSigmaLevel(LONG* level) const {
  return LongOut(m_preferences->Number<long>(Row("toleranceSigmaLevel")), level);
}

void CQXProcessTreeCtrl::SetMscWithMcFlag(LONG flag) {
  WriteHeld([&](HeldPreferences& p) { p.SetNumber(Row("mscWithMCSims"), flag); });
}
void CQXProcessTreeCtrl::SetExtremeSimulationFlag(LONG flag) {
  WriteHeld([&](HeldPreferences& p) { p.SetNumber(Row("extremeSimulation"), flag); });
}
void CQXProcessTreeCtrl::SetProcessRptSigmaLevel(LONG level) {
  WriteHeld([&](HeldPreferences& p) { p.SetNumber(Row("processRptSigmaLevel"), level); });
}
void CQXProcessTreeCtrl::SetToleranceSigmaLevel(LONG level) {
  WriteHeld([&](HeldPreferences& p) { p.SetNumber(Row("toleranceSigmaLevel"), level); });
}
void CQXProcessTreeCtrl::SetGlobalSimulationMode(int mode) {
  WriteHeld([&](HeldPreferences& p) { p.SetNumber(Row("simulationDataSource"), mode); });
}
void CQXProcessTreeCtrl::SetGdtStandard(long standard) {
  WriteHeld([&](HeldPreferences& p) { p.SetNumber(Row("gdtStandard"), standard); });
}
void CQXProcessTreeCtrl::SetAnnotationFlags(long leaderLine, long showDescription) {
  WriteHeld([&](HeldPreferences& p) {
    p.SetNumber(Row("useLeaderLine"), leaderLine);
    p.SetNumber(Row("showMeasDescription"), showDescription);
  });
}
void CQXProcessTreeCtrl::SetXmlSearchPath(const std::string& path) {
  WriteHeld([&](HeldPreferences& p) { p[Row("xmlSearchPath")] = path; });
}

int CQXProcessTreeCtrl::GlobalSimulationMode() const { return m_preferences->Number<int>(Row("simulationDataSource")); }
const std::string& CQXProcessTreeCtrl::XmlSearchPath() const { return m_preferences->Text(Row("xmlSearchPath")); }
long CQXProcessTreeCtrl::GdtStandard() const { return m_preferences->Number<long>(Row("gdtStandard")); }
long CQXProcessTreeCtrl::AnnotationLeaderLine() const { return m_preferences->Number<long>(Row("useLeaderLine")); }
long CQXProcessTreeCtrl::ShowMeasurementDescription() const {
  return m_preferences->Number<long>(Row("showMeasDescription"));
}

int CQXProcessTreeCtrl::VariationDataSource() const {
  const DocumentPreference& mode = Row("simulationDataSource");
  return qx::simulation::NumberAs<int>(mode.access->StoredForm(std::get<double>((*m_preferences)[mode])));
}

BOOL CQXProcessTreeCtrl::GetDefaultReportKinds(int** kinds, int* count) {
  return HandOut(m_preferences->List(Row("defaultAnnReports")), kinds, count);
}

// A null array changes nothing.
BOOL CQXProcessTreeCtrl::SetDefaultReportKinds(const int* kinds, int count) {
  if (!kinds) return TRUE;
  if (count < 0) return FALSE;
  WriteHeld([&](HeldPreferences& p) { p.List(Row("defaultAnnReports")).assign(kinds, kinds + count); });
  return TRUE;
}

BOOL CQXProcessTreeCtrl::GetProcessAnnotationPrefs(int** prefs, int* count) {
  return HandOut(m_preferences->List(Row("tableAnnProps")), prefs, count);
}

// A null array changes nothing; without a process view the choices are
// kept and the answer is FALSE.
BOOL CQXProcessTreeCtrl::SetProcessAnnotationPrefs(const int* prefs, int count) {
  if (!prefs) return TRUE;
  if (count < 0) return FALSE;
  WriteHeld([&](HeldPreferences& p) { p.List(Row("tableAnnProps")).assign(prefs, prefs + count); });
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  view->SetProcessAnnotationPrefs(count, m_preferences->List(Row("tableAnnProps")).data());
  return TRUE;
}

BOOL CQXProcessTreeCtrl::GetSpcXyzReportFlags(int* x, int* y, int* z) const {
  if (!x || !y || !z) return FALSE;
  const std::array<double, 3>& flags = m_preferences->Three(Row("spcXyzReports"));
  *x = qx::simulation::NumberAs<int>(flags[0]);
  *y = qx::simulation::NumberAs<int>(flags[1]);
  *z = qx::simulation::NumberAs<int>(flags[2]);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::SetSpcXyzReportFlags(int x, int y, int z) {
  WriteHeld([&](HeldPreferences& p) { p.Three(Row("spcXyzReports")) = {double(x), double(y), double(z)}; });
  return TRUE;
}

CQXProcessTreeCtrl::ScanPointPrefs CQXProcessTreeCtrl::GetScanPointPrefs() const {
  ScanPointPrefs out;
  out.shape = m_preferences->Number<int>(Row("pointShape"));
  out.size = m_preferences->Number<double>(Row("pointSize"));
  for (int i = 0; i < 3; ++i) {
    out.inSpec[i] = m_preferences->Three(Row("inSpecColor"))[i];
    out.outOfSpec[i] = m_preferences->Three(Row("outOfSpecColor"))[i];
  }
  out.normalScale = m_preferences->Number<double>(Row("normalScale"));
  return out;
}

void CQXProcessTreeCtrl::SetScanPointPrefs(const ScanPointPrefs& in) {
  WriteHeld([&](HeldPreferences& p) {
    p.SetNumber(Row("pointShape"), in.shape);
    p.SetNumber(Row("pointSize"), in.size);
    p.Three(Row("inSpecColor")) = {in.inSpec[0], in.inSpec[1], in.inSpec[2]};
    p.Three(Row("outOfSpecColor")) = {in.outOfSpec[0], in.outOfSpec[1], in.outOfSpec[2]};
    p.SetNumber(Row("normalScale"), in.normalScale);
  });
}

std::array<double, 7> CQXProcessTreeCtrl::ScanPointColours(const ScanPointPrefs& p) {
  return {p.inSpec[0], p.inSpec[1], p.inSpec[2], p.outOfSpec[0], p.outOfSpec[1], p.outOfSpec[2], p.normalScale};
}

std::optional<double> CQXProcessTreeCtrl::HeldPreference(std::string_view key) {
  const DocumentPreference* row = qx::simulation::FindPreference(key);
  if (!row) return std::nullopt;
  if (!row->access->KeptOnRoot()) return qx::simulation::Digest((*m_preferences)[*row]);
  double value = 0;
  if (FAILED(ReadRoot(*row, &value))) return std::nullopt;
  return value;
}

CQXProcessTreeCtrl::DisplayFilters CQXProcessTreeCtrl::GetDisplayFilters() const {
  return DisplayFilters{m_partFilter,          m_featureFilter,    m_toleranceFilter,
                        m_measurementOpFilter, m_assemblyOpFilter, m_kinematicOpFilter};
}

void CQXProcessTreeCtrl::SetDisplayFilters(const DisplayFilters& f) {
  m_partFilter = f.parts;
  m_featureFilter = f.features;
  m_toleranceFilter = f.tolerances;
  m_measurementOpFilter = f.measurementOps;
  m_assemblyOpFilter = f.assemblyOps;
  m_kinematicOpFilter = f.kinematicOps;
}
