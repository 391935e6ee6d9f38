/*
 * Property page that loads report choices and number settings from the process tree control, lets
 * the user edit them, and writes them back on apply. OnInitDialog fills the members from m_tree
 * and pushes them to the controls; OnApply pulls them back and calls the tree's setters. Both
 * leave the settings alone while m_tree is null, so the pointer must be set before the page is
 * shown. The preference entries looked up at the top supply the bounds for both the dialog
 * exchange and the checks before each write.
 */
#include "simulation/CAnnotationPreferencesDialog.h"

#include <optional>
#include <vector>

#include "afx/commdlg.h"
#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/PreferenceResources.h"

using namespace qx::simulation;

namespace {
// MeasurementAnnType values of the report kinds.
constexpr int kBoxWhisker = 1;
constexpr int kControlChart = 2;
constexpr int kTable = 3;
constexpr int kHistogram = 4;
constexpr const qx::simulation::DocumentPreference& kDecimalPlaces = qx::simulation::Preference("reportDecimalPlaces");
constexpr const qx::simulation::DocumentPreference& kHlmCutoff = qx::simulation::Preference("hlmCutoffPercent");
constexpr int kMaxDecimalPlaces = static_cast<int>(kDecimalPlaces.hi);
constexpr double kMaxHlmCutoff = kHlmCutoff.hi;
constexpr const qx::simulation::DocumentPreference& kMscShown = qx::simulation::Preference("mscShownCount");
constexpr int kMaxMscShown = static_cast<int>(kMscShown.hi);
constexpr double kMscShownPreset = 10.0;

// These checks use the same entries as the exchange, so a bound changed in the preference table
// moves both together.
bool DecimalPlacesInRange(int places) { return kDecimalPlaces.Holds(places); }
bool CutoffInRange(double cutoff) { return kHlmCutoff.Holds(cutoff); }
bool MscShownInRange(double count) { return kMscShown.Holds(count); }
}  // namespace

IMPLEMENT_DYNCREATE(CAnnotationPreferencesDialog, CPropertyPage)

BEGIN_MESSAGE_MAP(CAnnotationPreferencesDialog, CPropertyPage)
ON_EN_CHANGE(IDC_MSC_SHOWN, OnChangeMscShown)
END_MESSAGE_MAP()

CAnnotationPreferencesDialog::CAnnotationPreferencesDialog() : CPropertyPage(IDD_ANNOTATION_PREFERENCES) {}

void CAnnotationPreferencesDialog::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_MSC_SHOWN, m_mscEdit);
  DDX_Check(dx, IDC_REPORT_BOX_WHISKER, m_boxWhisker);
  DDX_Check(dx, IDC_REPORT_HISTOGRAM, m_histogram);
  DDX_Check(dx, IDC_REPORT_TABLE, m_table);
  DDX_Check(dx, IDC_REPORT_CONTROL_CHART, m_controlChart);
  DDX_Text(dx, IDC_DECIMAL_PLACES, m_decimalPlaces);
  // A DDV call reports on the control exchanged just before it, so it has to stay directly behind
  // its DDX_Text.
  DDV_MinMaxInt(dx, m_decimalPlaces, static_cast<int>(kDecimalPlaces.lo), kMaxDecimalPlaces);
  DDX_Check(dx, IDC_SPC_X, m_spcX);
  DDX_Check(dx, IDC_SPC_Y, m_spcY);
  DDX_Check(dx, IDC_SPC_Z, m_spcZ);
  DDX_Text(dx, IDC_HLM_CUTOFF, m_hlmCutoff);
  DDV_MinMaxDouble(dx, m_hlmCutoff, kHlmCutoff.lo, kMaxHlmCutoff);
  DDX_Text(dx, IDC_MSC_SHOWN, m_mscShown);
  // The count is a double but the check takes an int. Casting a huge value such as 1e12 would be
  // undefined, so any count out of range is replaced by the maximum plus one, which the check is
  // certain to refuse: with a maximum of 20, it sees 21.
  DDV_MinMaxInt(dx, MscShownInRange(m_mscShown) ? static_cast<int>(m_mscShown) : kMaxMscShown + 1,
                static_cast<int>(kMscShown.lo), kMaxMscShown);
}

BOOL CAnnotationPreferencesDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_tree) return TRUE;
  int* kinds = nullptr;
  int count = 0;
  m_tree->GetDefaultReportKinds(&kinds, &count);
  // The loop only ever sets flags, relying on the members starting as FALSE. A null array counts
  // as no kinds, and a kind without a check box is passed over.
  for (int i = 0; kinds && i < count; ++i) {
    switch (kinds[i]) {
      case kBoxWhisker: m_boxWhisker = TRUE; break;
      case kControlChart: m_controlChart = TRUE; break;
      case kTable: m_table = TRUE; break;
      case kHistogram: m_histogram = TRUE; break;
      default: break;
    }
  }
  m_tree->GetSpcXyzReportFlags(&m_spcX, &m_spcY, &m_spcZ);
  int places = 0;
  // A failed read shows 0 instead of stopping the page from opening; the cutoff below does the
  // same.
  m_decimalPlaces = SUCCEEDED(m_tree->GetReportDecimalPlaces(&places)) ? places : 0;
  double cutoff = 0;
  m_hlmCutoff = SUCCEEDED(m_tree->GetHlmCutoffPercent(&cutoff)) ? cutoff : 0;
  // The preset goes in first, so 10 is shown if the call leaves its argument untouched.
  double shown = kMscShownPreset;
  m_tree->GetMscShownCount(&shown);
  m_mscShown = shown;
  UpdateData(FALSE);
  return TRUE;
}

BOOL CAnnotationPreferencesDialog::OnApply() {
  if (!m_tree) return TRUE;
  UpdateData(TRUE);
  // The list is rebuilt from the boxes in a fixed order. With box-whisker and table checked it
  // becomes {1, 3} with a count of 2.
  std::vector<int> kinds;
  if (m_boxWhisker) kinds.push_back(kBoxWhisker);
  if (m_histogram) kinds.push_back(kHistogram);
  if (m_table) kinds.push_back(kTable);
  if (m_controlChart) kinds.push_back(kControlChart);
  static const int kNone = 0;
  // data() of an empty vector may be null, so an empty choice passes a valid pointer along with a
  // count of 0.
  m_tree->SetDefaultReportKinds(kinds.empty() ? &kNone : kinds.data(), static_cast<int>(kinds.size()));
  // A value that failed its range check is not written: the document keeps
  // the one it has.
  if (DecimalPlacesInRange(m_decimalPlaces) && FAILED(m_tree->SetReportDecimalPlaces(m_decimalPlaces))) return FALSE;
  if (CutoffInRange(m_hlmCutoff) && FAILED(m_tree->SetHlmCutoffPercent(m_hlmCutoff))) return FALSE;
  if (MscShownInRange(m_mscShown) && FAILED(m_tree->SetMscShownCount(m_mscShown))) return FALSE;
  m_tree->SetSpcXyzReportFlags(m_spcX, m_spcY, m_spcZ);
  return TRUE;
}

void CAnnotationPreferencesDialog::OnChangeMscShown() {
  // Change notices can arrive before the first exchange has attached m_mscEdit to its window;
  // there is no text to read until then.
  if (!m_mscEdit.m_hWnd) return;
  CString text;
  m_mscEdit.GetWindowText(text);
  // The range bounds the number's whole part; a text on its way to one
  // ("-") or no number at all is left for OK's exchange to refuse.
  const std::optional<double> typed = qx::afx::TypedNumber(text.str());
  if (!typed || MscShownInRange(*typed)) return;
  AfxMessageBox("Must choose a number between 1 and 20", MB_OK | MB_TASKMODAL);
  // Setting the text raises another change notice. It ends at the range check above, since 10 is
  // in range, so the message box does not come up twice.
  m_mscEdit.SetWindowText("10");
}

// Messages come from the host's loop: the module's resources and name
// answer the page's boxes and windows.
BOOL CAnnotationPreferencesDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CPropertyPage::OnWndMsg(message, wParam, lParam, result);
}
