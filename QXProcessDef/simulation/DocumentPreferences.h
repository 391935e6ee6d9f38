#pragma once
// The document preferences, one row each: the name the process root stores
// it under, the page and control that edit it, the range the page takes
// (bounds included), its default, whether a run reads it, and how it
// travels between the root and where it is kept (see PreferenceAccess.h).
// A page keeps the value it had for an entry outside its range, and a
// document's value outside it is taken the same way at open. A value the
// run reads is part of the process: results hold only for the values they
// were computed with, and a change of one is a change of the document.
// The open reads the rows in this order (so the Warning lists what it
// refused in it), and the save stores them in it.
#include <cmath>
#include <cstddef>
#include <string_view>

#include "procmodel/procmodel.h"
#include "simulation/PreferenceAccess.h"
#include "simulation/PreferenceResources.h"

namespace qx::simulation {

// The pages of the "Process Document Preferences" sheet, by index.
enum PreferencePage : int {
  kGeneralPage = 0,
  kFiltersPage = 1,
  kSimulationPage = 2,
  kResultsPage = 3,
  kTableAnnotationPage = 4,
  kPointCloudPage = 5,
};

struct DocumentPreference {
  const char* key;    // the root's stored name
  int page;           // PreferencePage
  int control;        // the control of that page that edits it
  const char* label;  // the page's caption, with its group where two share it
  double lo, hi;      // the page's range; lo > hi for a value it does not bound
  double fallback;    // the default (of a number; 0 for the others)
  bool readByRun;
  const PreferenceAccess* access;
  int also[3] = {};        // the further controls of the same value (radio buttons, check boxes of a list)
  bool wholePart = false;  // the range bounds the value's whole part (truncated toward zero)

  bool Edits(int id) const {
    if (id == control) return true;
    for (int other : also)
      if (other && other == id) return true;
    return false;
  }
  bool Bounded() const { return lo <= hi; }
  bool Holds(double value) const {
    const double v = wholePart ? std::trunc(value) : value;
    return !Bounded() || (v >= lo && v <= hi);
  }
};

// The range of a value no page bounds (a check box, a choice, a text):
// its low end above its high end.
inline constexpr double kFree = 1, kNone = 0;

inline constexpr DocumentPreference kDocumentPreferences[] = {
    // On the root element, held by the tree control.
    {"numMCSims", kSimulationPage, IDC_MC_SIMULATIONS, "\"Number of Monte Carlo Simulations:\"", 1, 1000000, 500,
     true, &kOnElement<&IAPElement3::GetNumMCSims, &IAPElement3::SetNumMCSims>},
    {"animateWithMCSims", kSimulationPage, IDC_ANIMATE_WITH_MC, "\"Show Animation During Monte Carlo Simulations:\"",
     kFree, kNone, 1, false, &kOnElement<&IAPElement3::GetAnimateWithMCSims, &IAPElement3::SetAnimateWithMCSims>},
    {"hlmWithMCSims", kSimulationPage, IDC_HLM_WITH_MC, "\"Simulate HLM with Monte Carlo Simulations:\"", kFree,
     kNone, 0, true, &kOnElement<&IAPElement3::GetHLMWithMCSims, &IAPElement3::SetHLMWithMCSims>},
    {"mcSimAnimateAmp", kSimulationPage, IDC_MC_AMPLIFICATION, "Monte Carlo \"Amplification Factor:\"", 1, 100, 1,
     false, &kOnElement<&IAPElement3::GetMCSimAnimateAmp, &IAPElement3::SetMCSimAnimateAmp>},
    {"sbsAnimNumCycles", kSimulationPage, IDC_SBS_CYCLES, "Assembly Build Animation \"Number of Cycles:\"", 1, 1000,
     2, false, &kOnElement<&IAPElement3::GetSBSAnimNumCycles, &IAPElement3::SetSBSAnimNumCycles>},
    {"sbsAnimNumSteps", kSimulationPage, IDC_SBS_STEPS, "Assembly Build Animation \"Number of Steps:\"", 1, 100, 3,
     false, &kOnElement<&IAPElement3::GetSBSAnimNumSteps, &IAPElement3::SetSBSAnimNumSteps>},
    {"simDisplayStatusBar", kSimulationPage, IDC_STATUS_BAR, "\"Display Simulation Status Bar:\"", kFree, kNone, 1,
     false, &kOnElement<&IAPElement3::GetSimDisplayStatusBar, &IAPElement3::SetSimDisplayStatusBar>},
    {"highLowSimAmpFactor", kSimulationPage, IDC_HL_AMPLIFICATION, "High-Low Animation \"Amplification Factor:\"", 1,
     100, 2, false, &kOnElement<&IAPElement3::GetHighLowSimAmpFactor, &IAPElement3::SetHighLowSimAmpFactor>},
    {"highLowNumCycles", kSimulationPage, IDC_HL_CYCLES, "High-Low Animation \"Number of Cycles:\"", 1, 1000, 3,
     false, &kOnElement<&IAPElement3::GetHighLowNumCycles, &IAPElement3::SetHighLowNumCycles>},
    {"sbsAnimShowProbs", kSimulationPage, IDC_SBS_SHOW_PROBLEMS, "\"Show Build Problems:\"", kFree, kNone, 1, false,
     &kOnElement<&IAPElement3::GetSBSAnimShowProbs, &IAPElement3::SetSBSAnimShowProbs>},
    {"highLowNumSteps", kSimulationPage, IDC_HL_STEPS, "High-Low Animation \"Number of Steps:\"", 1, 50, 5, false,
     &kOnElement<&IAPElement3::GetHighLowNumSteps, &IAPElement3::SetHighLowNumSteps>},
    // Kept on the root itself.
    {"reportDecimalPlaces", kResultsPage, IDC_DECIMAL_PLACES, "\"Number of Decimal Places in Reports:\"", 0, 8, 4,
     false, &kOnRoot<&IAPUtilities::GetReportDecimalPlaces, &IAPUtilities::SetReportDecimalPlaces>},
    {"hlmCutoffPercent", kResultsPage, IDC_HLM_CUTOFF, "\"HLM cutoff %:\"", 0, 20, 1, false,
     &kOnRoot<&IAPUtilities3::GetHlmCutoffPercent, &IAPUtilities3::SetHlmCutoffPercent>},
    {"mscShownCount", kResultsPage, IDC_MSC_SHOWN, "\"Number of MSC shown:\"", 0, 20, 1, false,
     &kOnRoot<&IAPUtilities4::GetMscShownCount, &IAPUtilities4::SetMscShownCount>, {}, true},
    {"maxOffset", kSimulationPage, IDC_MAX_OFFSET, "\"Maximum Offset for Mating:\"", 0, 9999, 0.1, false,
     &kOnRootPart<&IAPUtilities::GetAssemblyOffsetParams, &IAPUtilities::SetAssemblyOffsetParams, 0>},
    {"maxAngle", kSimulationPage, IDC_MAX_ANGLE, "\"Maximum Angle for Tangency:\"", 0, 5, 1, false,
     &kOnRootPart<&IAPUtilities::GetAssemblyOffsetParams, &IAPUtilities::SetAssemblyOffsetParams, 1>},
    {"acceptInterferenceBuilds", kSimulationPage, IDC_ACCEPT_INTERFERENCE, "\"Accept interference builds:\"", kFree,
     kNone, 0, true,
     &kOnRoot<&IAPUtilities2::GetAcceptInterferenceBuilds, &IAPUtilities2::SetAcceptInterferenceBuilds,
              kAskedAtCreation>},
    // On the root element, held by the tree control.
    {"defaultAnnReports", kResultsPage, IDC_REPORT_BOX_WHISKER, "default reports", kFree, kNone, 0, false,
     &kOnElement<&IAPElement3::GetDefaultAnnReports, &IAPElement3::SetDefaultAnnReports, 1>,
     {IDC_REPORT_CONTROL_CHART, IDC_REPORT_TABLE, IDC_REPORT_HISTOGRAM}},
    {"spcXyzReports", kResultsPage, IDC_SPC_X, "SPC reports", kFree, kNone, 0, false,
     &kOnElement<&IAPElement3::GetSpcXyzReports, &IAPElement3::SetSpcXyzReports, 1, 0, 0>, {IDC_SPC_Y, IDC_SPC_Z}},
    {"tableAnnProps", kTableAnnotationPage, 0, "table annotation properties", kFree, kNone, 0, false,
     &kOnElement<&IAPElement3::GetTableAnnProps, &IAPElement3::SetTableAnnProps>},
    {"pointShape", kPointCloudPage, IDC_POINT_CIRCLE, "point shape", kFree, kNone, 0, false,
     &kOnElement<&IAPElement4::GetPointShape, &IAPElement4::SetPointShape>, {IDC_POINT_SQUARE}},
    {"pointSize", kPointCloudPage, IDC_POINT_SIZE_SLIDER, "point size", kFree, kNone, 1, false,
     &kOnElement<&IAPElement4::GetPointSize, &IAPElement4::SetPointSize>, {IDC_POINT_SIZE_TEXT}},
    {"inSpecColor", kPointCloudPage, IDC_IN_SPEC_COLOR, "in-spec colour", kFree, kNone, 0, false,
     &kOnElement<&IAPElement4::GetInSpecColor, &IAPElement4::SetInSpecColor, 0, 1, 0>},
    {"outOfSpecColor", kPointCloudPage, IDC_OUT_OF_SPEC_COLOR, "out-of-spec colour", kFree, kNone, 0, false,
     &kOnElement<&IAPElement4::GetOutOfSpecColor, &IAPElement4::SetOutOfSpecColor, 1, 0, 0>},
    {"normalScale", kPointCloudPage, IDC_NORMAL_SCALE, "normal scale", kFree, kNone, 1, false,
     &kOnElement<&IAPElement4::GetNormalScale, &IAPElement4::SetNormalScale>},
    // The mode by its choice on the page: geometric tolerances, statistical,
    // synchronized and part-based correlated measurement data.
    {"simulationDataSource", kSimulationPage, IDC_MODE_GEOMETRIC, "simulation mode", kFree, kNone, 0, true,
     &kOnElementCoded<&IAPElement4::GetSimulationDataSource, &IAPElement4::SetSimulationDataSource, 2, 4, 3, 6>,
     {IDC_MODE_STATISTICAL, IDC_MODE_SYNCHRONIZED, IDC_MODE_PART_CORRELATED}},
    {"xmlSearchPath", kGeneralPage, IDC_XML_SEARCH_PATH, "\"XML Search Path\"", kFree, kNone, 0, false,
     &kOnElement<&IAPElement4::GetXmlSearchPath, &IAPElement4::SetXmlSearchPath>},
    {"gdtStandard", kGeneralPage, IDC_STANDARD_ASME, "\"Drafting Standard\"", kFree, kNone, 0, true,
     &kOnElement<&IAPElement5::GetGdtStandard, &IAPElement5::SetGdtStandard>, {IDC_STANDARD_ISO}},
    {"extremeSimulation", kSimulationPage, IDC_EXTREME_SIMULATIONS, "\"Run Extreme Simulations\"", kFree, kNone, 0,
     true, &kOnElement<&IAPElement5::GetExtremeSimulation, &IAPElement5::SetExtremeSimulation>},
    {"processRptSigmaLevel", kSimulationPage, IDC_PROCESS_REPORT_SIGMA, "\"Process Report Sigma Range\"", 3, 6, 3,
     true, &kOnElement<&IAPElement5::GetProcessRptSigmaLevel, &IAPElement5::SetProcessRptSigmaLevel>},
    {"toleranceSigmaLevel", kSimulationPage, IDC_TOLERANCE_SIGMA, "\"Tolerance Sigma Range\"", 3, 6, 3, true,
     &kOnElement<&IAPElement5::GetToleranceSigmaLevel, &IAPElement5::SetToleranceSigmaLevel>},
    {"useLeaderLine", kGeneralPage, IDC_LEADER_LINE, "\"Use Leader Line\"", kFree, kNone, 1, false,
     &kOnElement<&IAPElement5::GetUseLeaderLine, &IAPElement5::SetUseLeaderLine>},
    {"showMeasDescription", kGeneralPage, IDC_SHOW_DESCRIPTION, "\"Show Measurement Description\"", kFree, kNone, 0,
     false, &kOnElement<&IAPElement5::GetShowMeasDescription, &IAPElement5::SetShowMeasDescription>},
    {"mscWithMCSims", kSimulationPage, IDC_MSC_WITH_MC, "\"Simulate MSC with Monte Carlo Simulations:\"", kFree,
     kNone, 0, true, &kOnElement<&IAPElement6::GetMSCWithMCSims, &IAPElement6::SetMSCWithMCSims>},
};

// The row of a stored name; null for a name no row has.
constexpr const DocumentPreference* FindPreference(std::string_view key) {
  for (const DocumentPreference& p : kDocumentPreferences)
    if (key == p.key) return &p;
  return nullptr;
}

// The row of a stored name; the table holds every name asked for.
constexpr const DocumentPreference& Preference(std::string_view key) {
  for (const DocumentPreference& p : kDocumentPreferences)
    if (key == p.key) return p;
  throw "no such document preference";  // a compile-time error where it is constant
}

// A row named by its stored name, found as the program is compiled: a
// name no row has does not compile.
struct PreferenceKey {
  consteval PreferenceKey(const char* key) : row(Preference(key)) {}
  const DocumentPreference& row;
};
constexpr const DocumentPreference& Row(PreferenceKey key) { return key.row; }

}  // namespace qx::simulation
