/*
 * Builds a property page of 22 check boxes from one table and moves the ticks between the page and
 * its owner. The index i ties everything together: entry i of the labels, of the control ids and
 * of the ticks all stand for code i + 1, so the three arrays must keep the same order. Opening
 * turns the owner's code list into ticks, and applying turns the ticked boxes back into a list.
 */
#include "simulation/CTableAnnotationDialog.h"

#include <vector>

#include "frame/QXProcessTreeCtrl.h"

using namespace qx::simulation;

namespace {
constexpr DWORD kPageStyle = 0x40 | WS_CHILD | WS_CAPTION;  // DS_SETFONT

struct Statistic {
  const char* label;
  int column;  // 0 to 2
  int row;
};
// Codes 1 to 22 in order; "Nominal +/- 3 Sigma" sits below the first
// column, under the group box's last row.
constexpr Statistic kStatistics[kTableStatisticCount] = {
    {"Nominal", 0, 0},
    {"Mean", 0, 1},
    {"Standard deviation", 0, 2},
    {"Lower specification limit", 0, 3},
    {"Upper specification limit", 0, 4},
    {"Distribution type", 0, 5},
    {"Cp", 0, 6},
    {"Cpk", 1, 0},
    {"% Below lower spec", 1, 1},
    {"% Above upper spec", 1, 2},
    {"% Out of spec", 1, 3},
    {"Estimated % below lower spec", 1, 4},
    {"Estimated  % above upper spec", 1, 5},
    {"Estimated  % out of spec", 1, 6},
    {"Sample low", 2, 0},
    {"Sample high", 2, 1},
    {"Sample range", 2, 2},
    {"Estimated low", 2, 3},
    {"Estimated high", 2, 4},
    {"Estimated range", 2, 5},
    {"Nominal +/- Range", 2, 6},
    {"Nominal +/- 3 Sigma", 0, 7},
};
}  // namespace

namespace qx::simulation {
void AddTableAnnotationResources(qx::afx::ResourceSet& set) {
  qx::afx::DialogTemplate t{"Table Annotation", RECT{0, 0, 342, 199}, kPageStyle, true, {}};
  t.controls.push_back(
      qx::afx::ControlTemplate{"BUTTON", -1, "Show these properties", BS_GROUPBOX, RECT{7, 7, 335, 160}});
  for (int i = 0; i < kTableStatisticCount; ++i) {
    const Statistic& s = kStatistics[i];
    // "Cpk" (column 1, row 0) gets left 15 + 108 = 123, top 20. Row 7 gets top 146 and ends at
    // 156, still inside the group box, which ends at 160.
    const int left = 15 + s.column * 108, top = 20 + s.row * 18;
    t.controls.push_back(qx::afx::ControlTemplate{"BUTTON", kTableStatisticBoxes[i], s.label,
                                                  BS_AUTOCHECKBOX | WS_TABSTOP, RECT{left, top, left + 105, top + 10}});
  }
  set.dialogs[IDD_TABLE_ANNOTATION] = t;
}
}  // namespace qx::simulation

IMPLEMENT_DYNCREATE(CTableAnnotationDialog, CPropertyPage)

CTableAnnotationDialog::CTableAnnotationDialog() : CPropertyPage(IDD_TABLE_ANNOTATION) {}

void CTableAnnotationDialog::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  for (int i = 0; i < kTableStatisticCount; ++i) DDX_Check(dx, kTableStatisticBoxes[i], m_ticks[i]);
}

// Codes outside 1 to 22 tick nothing; ticks of codes not listed stay.
BOOL CTableAnnotationDialog::OnInitDialog() {
  // The base call already transfers the ticks to the boxes, but before the owner's codes are read;
  // the transfer at the end is what shows them.
  CPropertyPage::OnInitDialog();
  if (!m_pOwner) return TRUE;
  int* codes = nullptr;
  int count = 0;
  if (m_pOwner->GetProcessAnnotationPrefs(&codes, &count) && codes)
    for (int i = 0; i < count; ++i)
      if (codes[i] >= 1 && codes[i] <= kTableStatisticCount) m_ticks[codes[i] - 1] = 1;
  UpdateData(FALSE);
  return TRUE;
}

// Whatever the owner answers, the page applies.
BOOL CTableAnnotationDialog::OnApply() {
  UpdateData(TRUE);
  // Never a null list: the owner reads null as "leave the choices alone".
  std::vector<int> codes;
  // An empty vector may give a null data(); reserved storage gives it an address even when no box
  // is ticked.
  codes.reserve(kTableStatisticCount);
  // Ticks at index 0 and 7 give the list 1, 8.
  for (int i = 0; i < kTableStatisticCount; ++i)
    if (m_ticks[i]) codes.push_back(i + 1);
  if (m_pOwner) m_pOwner->SetProcessAnnotationPrefs(codes.data(), static_cast<int>(codes.size()));
  return TRUE;
}
