#pragma once
// The document preferences, one row each: the name the process root stores
// it under, the page and control that edit it, the range the page takes
// (bounds included), its default, and whether a run reads it. A page
// keeps the value it had for an entry outside its range, and a document's
// value outside it is taken the same way at open. A value the run reads is
// part of the process: results hold only for the values they were computed
// with.
#include <cstddef>
#include <string_view>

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
  double fallback;    // the default
  bool readByRun;
  int also[3] = {};  // the further controls of the same value (radio buttons, check boxes of a list)

  bool Edits(int id) const {
    if (id == control) return true;
    for (int other : also)
      if (other && other == id) return true;
    return false;
  }
  bool Bounded() const { return lo <= hi; }
  bool Holds(double value) const { return !Bounded() || (value >= lo && value <= hi); }
};

// The range of a value no page bounds (a check box, a choice, a text):
// its low end above its high end.
inline constexpr double kFree = 1, kNone = 0;

inline constexpr DocumentPreference kDocumentPreferences[] = {
    // General page.
    {"gdtStandard", kGeneralPage, 568, "\"Drafting Standard\"", kFree, kNone, 0, true, {569}},
    {"useLeaderLine", kGeneralPage, 669, "\"Use Leader Line\"", kFree, kNone, 1, false},
    {"showMeasDescription", kGeneralPage, 670, "\"Show Measurement Description\"", kFree, kNone, 0, false},
    {"xmlSearchPath", kGeneralPage, 650, "\"XML Search Path\"", kFree, kNone, 0, false},
    // Simulation page.
    {"sbsAnimNumCycles", kSimulationPage, 453, "Assembly Build Animation \"Number of Cycles:\"", 1, 1000, 2, false},
    {"sbsAnimNumSteps", kSimulationPage, 452, "Assembly Build Animation \"Number of Steps:\"", 1, 100, 3, false},
    {"sbsAnimShowProbs", kSimulationPage, 459, "\"Show Build Problems:\"", kFree, kNone, 1, false},
    {"numMCSims", kSimulationPage, 454, "\"Number of Monte Carlo Simulations:\"", 1, 1000000, 500, true},
    {"mcSimAnimateAmp", kSimulationPage, 456, "Monte Carlo \"Amplification Factor:\"", 1, 100, 1, false},
    {"animateWithMCSims", kSimulationPage, 389, "\"Show Animation During Monte Carlo Simulations:\"", kFree, kNone, 1,
     false},
    {"simDisplayStatusBar", kSimulationPage, 390, "\"Display Simulation Status Bar:\"", kFree, kNone, 1, false},
    {"hlmWithMCSims", kSimulationPage, 455, "\"Simulate HLM with Monte Carlo Simulations:\"", kFree, kNone, 0, true},
    {"mscWithMCSims", kSimulationPage, 463, "\"Simulate MSC with Monte Carlo Simulations:\"", kFree, kNone, 0, true},
    {"extremeSimulation", kSimulationPage, 655, "\"Run Extreme Simulations\"", kFree, kNone, 0, true},
    {"simulationDataSource", kSimulationPage, 568, "simulation mode", kFree, kNone, 0, true, {569, 570, 571}},
    {"toleranceSigmaLevel", kSimulationPage, 658, "\"Tolerance Sigma Range\"", 3, 6, 3, true},
    {"processRptSigmaLevel", kSimulationPage, 657, "\"Process Report Sigma Range\"", 3, 6, 3, true},
    {"highLowNumCycles", kSimulationPage, 457, "High-Low Animation \"Number of Cycles:\"", 1, 1000, 3, false},
    {"highLowNumSteps", kSimulationPage, 462, "High-Low Animation \"Number of Steps:\"", 1, 50, 5, false},
    {"highLowSimAmpFactor", kSimulationPage, 458, "High-Low Animation \"Amplification Factor:\"", 1, 100, 2, false},
    {"acceptInterferenceBuilds", kSimulationPage, 391, "\"Accept interference builds:\"", kFree, kNone, 0, true},
    {"maxOffset", kSimulationPage, 460, "\"Maximum Offset for Mating:\"", 0, 9999, 0.1, false},
    {"maxAngle", kSimulationPage, 461, "\"Maximum Angle for Tangency:\"", 0, 5, 1, false},
    // Results page.
    {"defaultAnnReports", kResultsPage, 420, "default reports", kFree, kNone, 1, false, {414, 416, 417}},
    {"spcXyzReports", kResultsPage, 556, "SPC reports", kFree, kNone, 1, false, {554, 555}},
    {"reportDecimalPlaces", kResultsPage, 488, "\"Number of Decimal Places in Reports:\"", 0, 8, 4, false},
    {"hlmCutoffPercent", kResultsPage, 489, "\"HLM cutoff %:\"", 0, 20, 1, false},
    {"mscShownCount", kResultsPage, 490, "\"Number of MSC shown:\"", kFree, kNone, 1, false},
    // Table Annotation page.
    {"tableAnnProps", kTableAnnotationPage, 0, "table annotation properties", kFree, kNone, 0, false},
    // Point Cloud page.
    {"pointShape", kPointCloudPage, 568, "point shape", kFree, kNone, 0, false, {569}},
    {"pointSize", kPointCloudPage, 599, "point size", kFree, kNone, 1, false, {600}},
    {"inSpecColor", kPointCloudPage, 370, "in-spec colour", kFree, kNone, 0, false},
    {"outOfSpecColor", kPointCloudPage, 376, "out-of-spec colour", kFree, kNone, 0, false},
    {"normalScale", kPointCloudPage, 619, "normal scale", kFree, kNone, 1, false},
};

// The row of a stored name; the table holds every name asked for.
constexpr const DocumentPreference& Preference(std::string_view key) {
  for (const DocumentPreference& p : kDocumentPreferences)
    if (key == p.key) return p;
  throw "no such document preference";  // a compile-time error where it is constant
}

}  // namespace qx::simulation
