// The document settings kept on the process root (read and written at once
// through a utilities object made for each call), the eleven animation and
// simulation values and the display filters of the process tree control.
#include "common/ComObjects.h"
#include "com/creation.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"

namespace {

// Defaults of a document without a process root.
constexpr double kNoRootMaxOffset = 0.1;
constexpr double kNoRootMaxAngle = 1.0;
constexpr int kNoRootDecimalPlaces = 4;
constexpr long kNoRootAcceptInterference = 0;
constexpr double kNoRootHlmCutoff = 1.0;
constexpr double kNoRootMscShown = 1.0;

// The process root of the document (null with S_FALSE when it has none).
HRESULT FindProcessRoot(IAPDocument* document, CComPtr<IAPNode>& root) {
  root = nullptr;
  CComPtr<IAPPointerList> roots;
  if (!document || FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IAPPointerList, reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(document->GetRoots(roots)))
    return E_FAIL;
  int length = 0;
  if (FAILED(roots->GetLength(&length))) return E_FAIL;
  if (length < 1) return S_FALSE;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return E_FAIL;
  return S_OK;
}

// A fresh utilities object answering Itf; the interference flag asks for
// its interface at creation, the later ones through IAPUtilities.
template <class Itf>
CComPtr<Itf> NewUtilities(bool direct) {
  CComPtr<Itf> out;
  if (direct) {
    QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, qx::iid_of<Itf>(),
                        reinterpret_cast<void**>(&out));
    return out;
  }
  CComPtr<IAPUtilities> base;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&base))) ||
      !base)
    return nullptr;
  base->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&out));
  return out;
}

// One stored-setting call: without a root, noRoot() (S_OK); otherwise
// call(utilities, root); E_FAIL when any step fails.
template <class Itf, class NoRoot, class Call>
HRESULT RootSetting(IAPDocument* document, bool direct, NoRoot noRoot, Call call) {
  CComPtr<IAPNode> root;
  HRESULT found = FindProcessRoot(document, root);
  if (FAILED(found)) return E_FAIL;
  if (found == S_FALSE) {
    noRoot();
    return S_OK;
  }
  CComPtr<Itf> utilities = NewUtilities<Itf>(direct);
  if (!utilities) return E_FAIL;
  return FAILED(call(utilities.p, root.p)) ? E_FAIL : S_OK;
}

}  // namespace

HRESULT CQXProcessTreeCtrl::GetReportDecimalPlaces(int* places) {
  if (!places) return E_POINTER;
  int value = 0;
  return RootSetting<IAPUtilities>(
      m_document, false, [&] { *places = kNoRootDecimalPlaces; },
      [&](IAPUtilities* u, IAPNode* root) {
        HRESULT hr = u->GetReportDecimalPlaces(root, &value);
        if (SUCCEEDED(hr)) *places = value;
        return hr;
      });
}

HRESULT CQXProcessTreeCtrl::SetReportDecimalPlaces(int places) {
  return RootSetting<IAPUtilities>(
      m_document, false, [] {}, [&](IAPUtilities* u, IAPNode* root) { return u->SetReportDecimalPlaces(root, places); });
}

HRESULT CQXProcessTreeCtrl::GetHlmCutoffPercent(double* percent) {
  if (!percent) return E_POINTER;
  double value = 0;
  return RootSetting<IAPUtilities3>(
      m_document, false, [&] { *percent = kNoRootHlmCutoff; },
      [&](IAPUtilities3* u, IAPNode* root) {
        HRESULT hr = u->GetHlmCutoffPercent(root, &value);
        if (SUCCEEDED(hr)) *percent = value;
        return hr;
      });
}

HRESULT CQXProcessTreeCtrl::SetHlmCutoffPercent(double percent) {
  return RootSetting<IAPUtilities3>(
      m_document, false, [] {}, [&](IAPUtilities3* u, IAPNode* root) { return u->SetHlmCutoffPercent(root, percent); });
}

HRESULT CQXProcessTreeCtrl::GetMscShownCount(double* count) {
  if (!count) return E_POINTER;
  double value = 0;
  return RootSetting<IAPUtilities4>(
      m_document, false, [&] { *count = kNoRootMscShown; },
      [&](IAPUtilities4* u, IAPNode* root) {
        HRESULT hr = u->GetMscShownCount(root, &value);
        if (SUCCEEDED(hr)) *count = value;
        return hr;
      });
}

HRESULT CQXProcessTreeCtrl::SetMscShownCount(double count) {
  return RootSetting<IAPUtilities4>(
      m_document, false, [] {}, [&](IAPUtilities4* u, IAPNode* root) { return u->SetMscShownCount(root, count); });
}

HRESULT CQXProcessTreeCtrl::GetAssemblyOffsetParams(double* offset, double* angle) {
  if (!offset || !angle) return E_POINTER;
  double o = 0, a = 0;
  return RootSetting<IAPUtilities>(
      m_document, false,
      [&] {
        *offset = kNoRootMaxOffset;
        *angle = kNoRootMaxAngle;
      },
      [&](IAPUtilities* u, IAPNode* root) {
        HRESULT hr = u->GetAssemblyOffsetParams(root, &o, &a);
        if (SUCCEEDED(hr)) {
          *offset = o;
          *angle = a;
        }
        return hr;
      });
}

HRESULT CQXProcessTreeCtrl::SetAssemblyOffsetParams(double offset, double angle) {
  return RootSetting<IAPUtilities>(m_document, false, [] {}, [&](IAPUtilities* u, IAPNode* root) {
    return u->SetAssemblyOffsetParams(root, offset, angle);
  });
}

HRESULT CQXProcessTreeCtrl::GetAcceptInterferenceBuilds(long* accept) {
  if (!accept) return E_POINTER;
  long value = 0;
  return RootSetting<IAPUtilities2>(
      m_document, true, [&] { *accept = kNoRootAcceptInterference; },
      [&](IAPUtilities2* u, IAPNode* root) {
        HRESULT hr = u->GetAcceptInterferenceBuilds(root, &value);
        if (SUCCEEDED(hr)) *accept = value;
        return hr;
      });
}

HRESULT CQXProcessTreeCtrl::SetAcceptInterferenceBuilds(long accept) {
  bool changed = false;
  const HRESULT hr = RootSetting<IAPUtilities2>(m_document, true, [] {}, [&](IAPUtilities2* u, IAPNode* root) {
    long held = 0;
    changed = FAILED(u->GetAcceptInterferenceBuilds(root, &held)) || held != accept;
    return u->SetAcceptInterferenceBuilds(root, accept);
  });
  RunPreferencesWritten(SUCCEEDED(hr) && changed);
  return hr;
}

BOOL CQXProcessTreeCtrl::SetAnimAndSimPrefs(int sbsCycles, int sbsSteps, int mcSimulations, LONG hlmWithMc,
                                            float mcAmplitude, LONG animateMc, LONG showStatusBar, float hlAmplitude,
                                            int hlCycles, LONG sbsShowsProblems, int hlSteps) {
  const bool runChanged = m_mcSimulations != mcSimulations || m_hlmWithMc != hlmWithMc;
  m_sbsCycles = sbsCycles;
  m_sbsSteps = sbsSteps;
  m_mcSimulations = mcSimulations;
  m_hlmWithMc = hlmWithMc;
  m_mcAmplitude = mcAmplitude;
  m_animateWithMc = animateMc;
  m_showStatusBar = showStatusBar;
  m_hlAmplitude = hlAmplitude;
  m_hlCycles = hlCycles;
  m_sbsShowsProblems = sbsShowsProblems;
  m_hlSteps = hlSteps;
  RunPreferencesWritten(runChanged);
  return TRUE;
}

namespace {
// Sets field to value; true when that changed it.
template <class T, class V>
bool Assign(T& field, V value) {
  if (field == static_cast<T>(value)) return false;
  field = static_cast<T>(value);
  return true;
}

// A list or a text by a hash of its contents, for HeldPreference.
template <class Range>
double Digest(const Range& values) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const auto& v : values) h = (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ull;
  return static_cast<double>(h >> 11);
}
}  // namespace

void CQXProcessTreeCtrl::SetMscWithMcFlag(LONG flag) { RunPreferencesWritten(Assign(m_mscWithMc, flag)); }
void CQXProcessTreeCtrl::SetExtremeSimulationFlag(LONG flag) {
  RunPreferencesWritten(Assign(m_extremeSimulation, flag));
}
void CQXProcessTreeCtrl::SetProcessRptSigmaLevel(LONG level) {
  RunPreferencesWritten(Assign(m_processRptSigmaLevel, level));
}
void CQXProcessTreeCtrl::SetToleranceSigmaLevel(LONG level) {
  RunPreferencesWritten(Assign(m_toleranceSigmaLevel, level));
}
void CQXProcessTreeCtrl::SetGlobalSimulationMode(int mode) {
  RunPreferencesWritten(Assign(m_variationDataSourceChoice, mode));
}
void CQXProcessTreeCtrl::SetGdtStandard(long standard) { RunPreferencesWritten(Assign(m_draftingStandard, standard)); }

// The save stores these with the rest (the sheet stores the ones the model
// reads from the root at once); a change of one cannot wait for either: the
// document changed now, so the simulation model goes and the stored
// results are put in question, as for any other change of the document.
void CQXProcessTreeCtrl::RunPreferencesWritten(bool changed) {
  if (!changed) return;
  StoredResultsInQuestion();
  if (m_ownerView) m_ownerView->NotifyAnimationCleanUp(0);
}

std::optional<double> CQXProcessTreeCtrl::HeldPreference(std::string_view key) {
  auto root = [&](auto get) -> std::optional<double> {
    double value = 0;
    if (FAILED(get(&value))) return std::nullopt;
    return value;
  };
  const std::string_view k = key;
  if (k == "gdtStandard") return m_draftingStandard;
  if (k == "useLeaderLine") return m_leaderLine;
  if (k == "showMeasDescription") return m_measDescription;
  if (k == "xmlSearchPath") return Digest(m_xmlSearchPath);
  if (k == "sbsAnimNumCycles") return m_sbsCycles;
  if (k == "sbsAnimNumSteps") return m_sbsSteps;
  if (k == "sbsAnimShowProbs") return m_sbsShowsProblems;
  if (k == "numMCSims") return m_mcSimulations;
  if (k == "mcSimAnimateAmp") return m_mcAmplitude;
  if (k == "animateWithMCSims") return m_animateWithMc;
  if (k == "simDisplayStatusBar") return m_showStatusBar;
  if (k == "hlmWithMCSims") return m_hlmWithMc;
  if (k == "mscWithMCSims") return m_mscWithMc;
  if (k == "extremeSimulation") return m_extremeSimulation;
  if (k == "simulationDataSource") return m_variationDataSourceChoice;  // one choice a source
  if (k == "toleranceSigmaLevel") return m_toleranceSigmaLevel;
  if (k == "processRptSigmaLevel") return m_processRptSigmaLevel;
  if (k == "highLowNumCycles") return m_hlCycles;
  if (k == "highLowNumSteps") return m_hlSteps;
  if (k == "highLowSimAmpFactor") return m_hlAmplitude;
  if (k == "acceptInterferenceBuilds")
    return root([&](double* v) {
      long accept = 0;
      const HRESULT hr = GetAcceptInterferenceBuilds(&accept);
      *v = static_cast<double>(accept);
      return hr;
    });
  if (k == "maxOffset" || k == "maxAngle")
    return root([&](double* v) {
      double offset = 0, angle = 0;
      const HRESULT hr = GetAssemblyOffsetParams(&offset, &angle);
      *v = k == "maxOffset" ? offset : angle;
      return hr;
    });
  if (k == "defaultAnnReports") return Digest(m_defaultReportKinds);
  if (k == "spcXyzReports") return m_spcXyz[0] + 2 * m_spcXyz[1] + 4 * m_spcXyz[2];
  if (k == "reportDecimalPlaces")
    return root([&](double* v) {
      int places = 0;
      const HRESULT hr = GetReportDecimalPlaces(&places);
      *v = places;
      return hr;
    });
  if (k == "hlmCutoffPercent") return root([&](double* v) { return GetHlmCutoffPercent(v); });
  if (k == "mscShownCount") return root([&](double* v) { return GetMscShownCount(v); });
  if (k == "tableAnnProps") return Digest(m_tableAnnotationChoices);
  if (k == "pointShape") return m_pointShape;
  if (k == "pointSize") return m_pointSize;
  if (k == "inSpecColor") return m_inSpecColour[0] + 2 * m_inSpecColour[1] + 4 * m_inSpecColour[2];
  if (k == "outOfSpecColor") return m_outOfSpecColour[0] + 2 * m_outOfSpecColour[1] + 4 * m_outOfSpecColour[2];
  if (k == "normalScale") return m_normalScale;
  return std::nullopt;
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
