// Stored results hold for exactly what the run reads. Every control of the
// preference pages and of the transparency dialog, as the module's dialog
// templates list them, is changed and confirmed on a document with stored
// results: the results stay exactly when the control edits nothing the run
// reads, and the saved document differs only in that control's preference.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "afx/resources.h"
#include "common/ComObjects.h"
#include "control_change.h"
#include "frame/FrameResources.h"
#include "preferences_fixture.h"
#include "simmodel/CKytSimModel.h"
#include "simulation/CTableAnnotationDialog.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/PreferenceResources.h"

namespace {

using namespace qx::simulation;

struct Dialog {
  const char* name;
  UINT templateId;
  int page;  // of the sheet; -1 for the transparency dialog
};
constexpr Dialog kDialogs[] = {
    {"General", IDD_GLOBAL_GENERAL, kGeneralPage},
    {"Filters", IDD_GLOBAL_FILTERS, kFiltersPage},
    {"Simulation", IDD_GLOBAL_SIM_PREFS, kSimulationPage},
    {"Results", IDD_ANNOTATION_PREFERENCES, kResultsPage},
    {"Table Annotation", IDD_TABLE_ANNOTATION, kTableAnnotationPage},
    {"Point Cloud", IDD_SCAN_POINT_PREFERENCES, kPointCloudPage},
    {"Transparency", IDD_TRANSPARENCY, -1},
};

// The row of the preference table a control of a page edits, or null. A
// page whose row names no control (the table annotation's list) stores all
// its controls in it.
const DocumentPreference* RowOf(int page, int control) {
  for (const DocumentPreference& row : kDocumentPreferences)
    if (row.page == page && row.Edits(control)) return &row;
  for (const DocumentPreference& row : kDocumentPreferences)
    if (row.page == page && row.control == 0) return &row;
  return nullptr;
}

// Whether a stored name is where the row's value goes (a list is stored
// with its count), or one the page sets with it: a mode of measured data
// turns extreme simulations off, and extreme simulations choose geometric
// tolerances.
bool StoredIn(const DocumentPreference& row, const std::string& key) {
  const std::string k = row.key;
  return key == k || (k == "defaultAnnReports" && key == "defaultAnnReportCount") ||
         (k == "simulationDataSource" && key == "extremeSimulation") ||
         (k == "extremeSimulation" && key == "simulationDataSource");
}

// The saved text without what the results add to it, and the root's
// preferences by name.
struct Saved {
  std::string rest;
  std::map<std::string, std::string> prefs;
};
Saved Split(const std::string& text, bool withoutTransparency) {
  Saved out;
  static const std::regex transparency(R"re( transparency="[^"]*")re");
  std::istringstream in(text);
  std::string line;
  static const std::regex attribute(R"re(([A-Za-z]+)="([^"]*)")re");
  while (std::getline(in, line)) {
    if (line.rfind("<results", 0) == 0 || line == "</e>") continue;
    if (line.rfind("<prefs", 0) == 0) {
      for (std::sregex_iterator it(line.begin(), line.end(), attribute), end; it != end; ++it)
        out.prefs[(*it)[1]] = (*it)[2];
      continue;
    }
    if (line.size() > 2 && line.compare(line.size() - 2, 2, "/>") == 0) line.replace(line.size() - 2, 2, ">");
    if (withoutTransparency) line = std::regex_replace(line, transparency, "");
    out.rest += line + "\n";
  }
  return out;
}

class StoredResultsOracle : public PreferencesTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterKytSimModel(), S_OK);
    PreferencesTest::SetUp();
    measurement = b.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {point}, {plane}, 9.0, 11.0);
    ASSERT_TRUE(measurement);
    b.SizeTolerance(hole, "Hole Size", 2.4, 2.6);
    CComPtr<IAPMeasurementOperation2> m2 = qx::As<IAPMeasurementOperation2>(measurement.p);
    ASSERT_TRUE(m2);
    m2->SetNumResultValues(3);
    for (int i = 0; i < 3; ++i) m2->SetResultValue(i, 10.0 + 0.01 * i);
    Tree().TakeStoredResultsAsHolding();
    folder = std::filesystem::temp_directory_path() /
             ("qx_oracle_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    PreferencesTest::TearDown();
    RevokeKytSimModel();
  }

  // Whether the document still holds the results, once a state query
  // settled it.
  bool ResultsHeld() {
    int has = 0, sims = 0, hlm = 0;
    Tree().CheckSimModelState(&has, &sims, &hlm);
    CComPtr<IAPMeasurementOperation2> m2 = qx::As<IAPMeasurementOperation2>(measurement.p);
    int values = 0;
    m2->GetNumResultValues(&values);
    return values == 3;
  }
  // The document as a save writes it.
  std::string SavedText(const std::string& name) {
    Tree().StorePreferences();
    const std::string path = (folder / name).string();
    CComPtr<IAPDocument> document = b.document();
    EXPECT_TRUE(SUCCEEDED(document->Save(path.c_str())));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The dialog open on a fresh copy of the same state.
  HWND Open(const Dialog& d) {
    if (d.page >= 0) return OpenSheet(d.page);
    if (!Tree().OnTransparency(nullptr)) return nullptr;
    return Newest("Transparency");
  }
  static void Confirm(HWND h) { ASSERT_TRUE(Act(h, {act::Press(IDOK)})); }

  // One action that gives the control another value, or none for a control
  // that holds none (a static text, a group box).
  static std::optional<qx::afx::DialogAction> Change(HWND dialog, const qx::afx::ControlTemplate& c) {
    return qx::test::ChangeOf(qx::afx::FindControl(dialog, c.id), 1.0, true);
  }

  CComPtr<IAPNode> measurement;
  std::filesystem::path folder;
};

TEST_F(StoredResultsOracle, EveryControlKeepsTheResultsUnlessTheRunReadsIt) {
  // The module's own resources, as the sheets and dialogs are made from them.
  qx::afx::ResourceSet set;
  qx::frame::AddFrameResources(set);
  int changed = 0;
  for (const Dialog& d : kDialogs) {
    auto found = set.dialogs.find(d.templateId);
    ASSERT_NE(found, set.dialogs.end()) << d.name;
    // An OK that changes nothing keeps the results and the file.
    const std::string before = SavedText(std::string(d.name) + "_before.pdo");
    HWND h = Open(d);
    ASSERT_TRUE(h) << d.name;
    Confirm(h);
    EXPECT_TRUE(ResultsHeld()) << d.name << ": untouched OK";
    EXPECT_EQ(SavedText(std::string(d.name) + "_untouched.pdo"), before) << d.name;
    for (const qx::afx::ControlTemplate& c : found->second.controls) {
      h = Open(d);
      ASSERT_TRUE(h) << d.name;
      const std::optional<qx::afx::DialogAction> change = Change(h, c);
      if (!change) {
        ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)}));
        continue;
      }
      ++changed;
      const std::string what = std::string(d.name) + " control " + std::to_string(c.id) + " (" + c.kind + ")";
      const std::string was = SavedText("was.pdo");
      qx::afx::Agent().AnswerColorDialog(RGB(10, 20, 30));
      const bool acted = Act(h, {*change, act::Press(IDOK)});
      qx::afx::Agent().DropAnswers();
      if (!acted) {
        ADD_FAILURE() << what << ": the change or the OK was refused";
        qx::afx::DestroyAllWindows();
        continue;
      }
      const DocumentPreference* row = RowOf(d.page, c.id);
      const bool runReads = row && row->readByRun;
      const bool held = ResultsHeld();
      EXPECT_EQ(held, !runReads) << what << (row ? std::string(" edits ") + row->key : std::string());
      // The transparency dialog's values are stored on the parts and
      // features it applies to.
      const bool transparency = d.page < 0;
      const Saved a = Split(was, transparency), after = Split(SavedText("is.pdo"), transparency);
      EXPECT_EQ(after.rest, a.rest) << what << ": only the preference differs";
      for (const auto& [key, value] : after.prefs) {
        auto old = a.prefs.find(key);
        if (old != a.prefs.end() && old->second == value) continue;
        // A page stores its values together: the save writes what the
        // control changed, and nothing else.
        EXPECT_TRUE(row && StoredIn(*row, key)) << what << " changed " << key;
      }
      // Results gone stay gone; the next control starts from results
      // that hold again.
      if (!held) {
        CComPtr<IAPMeasurementOperation2> m2 = qx::As<IAPMeasurementOperation2>(measurement.p);
        m2->SetNumResultValues(3);
        for (int i = 0; i < 3; ++i) m2->SetResultValue(i, 10.0 + 0.01 * i);
        Tree().TakeStoredResultsAsHolding();
      }
      qx::afx::Agent().ClearShown();
    }
  }
  EXPECT_GT(changed, 40) << "the templates list the pages' controls";
}

// Writes that change nothing the run reads (display and report settings on
// the root) keep the results; a run preference set in the tree control
// changes the document at once.
TEST_F(StoredResultsOracle, WritesOutsideTheRunKeepTheResults) {
  CComPtr<IAPElement> root = qx::As<IAPElement>(Tree().ProcessRoot().p);
  ASSERT_TRUE(root);
  // The preferences the run does not read.
  CComPtr<IAPElement4> e4 = qx::As<IAPElement4>(root.p);
  ASSERT_TRUE(e4);
  e4->SetPointSize(7.0);
  e4->SetNormalScale(3.0);
  EXPECT_TRUE(SUCCEEDED(Tree().SetReportDecimalPlaces(6)));
  EXPECT_TRUE(SUCCEEDED(Tree().SetHlmCutoffPercent(5.0)));
  Tree().StoredResultsInQuestion();
  EXPECT_TRUE(ResultsHeld());
  // A run preference changed in the tree control changes the document at
  // once, before any save stores it.
  Tree().SetGdtStandard(1);
  EXPECT_FALSE(ResultsHeld());
}

// Without a fingerprint the question stays open: nothing is forgotten on a
// guess.
TEST_F(StoredResultsOracle, NoFingerprintKeepsTheResults) {
  RevokeKytSimModel();
  Tree().SetGdtStandard(1);
  EXPECT_TRUE(ResultsHeld());
  // A save meanwhile writes them as kept, and does not take them as the
  // saved process's.
  qx::afx::Agent().AnswerFileDialog((folder / "unanswered.pdo").string());
  EXPECT_EQ(Tree().OnSave(FALSE), S_OK);
  EXPECT_TRUE(ResultsHeld());
  ASSERT_EQ(RegisterKytSimModel(), S_OK);
  EXPECT_FALSE(ResultsHeld()) << "answered once it can be";
}

}  // namespace

namespace {

// The table is the document's stored form of its preferences: each stored
// name of the root's preferences has its row, and the tree control holds a
// value for every row.
TEST_F(StoredResultsOracle, TheTableNamesEveryStoredPreference) {
  Tree().SetXmlSearchPath("/tmp/;");
  const int kinds[] = {1, 4};
  Tree().SetDefaultReportKinds(kinds, 2);
  const int properties[] = {1};
  Tree().SetProcessAnnotationPrefs(properties, 1);
  const Saved saved = Split(SavedText("table.pdo"), false);
  for (const auto& [key, value] : saved.prefs) {
    if (key == "defaultAnnReportCount") continue;  // stored with its list
    bool found = false;
    for (const DocumentPreference& row : kDocumentPreferences) found = found || key == row.key;
    EXPECT_TRUE(found) << key << " has no row";
  }
  for (const DocumentPreference& row : kDocumentPreferences) {
    EXPECT_TRUE(saved.prefs.count(row.key)) << row.key << " is not stored";
    EXPECT_TRUE(Tree().HeldPreference(row.key).has_value()) << row.key;
    if (row.Bounded()) {
      EXPECT_TRUE(row.Holds(row.fallback)) << row.key;
    }
  }
}

}  // namespace
