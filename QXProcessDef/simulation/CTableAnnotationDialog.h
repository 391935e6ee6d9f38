#pragma once
// "Table Annotation" page of the process document preferences: which of 22
// statistics a measurement's table annotation shows. It reads and writes
// the choices of its owner, the process tree control, as a list of codes 1
// to 22 in ascending order.
#include "afx/propsheet.h"
#include "afx/resources.h"

class CQXProcessTreeCtrl;

namespace qx::simulation {
inline constexpr UINT IDD_TABLE_ANNOTATION = 326;
inline constexpr int kTableStatisticCount = 22;
// The check box of statistic code i + 1.
inline constexpr int kTableStatisticBoxes[kTableStatisticCount] = {
    413, 421, 422, 423, 424, 425, 426, 389, 430, 431, 432, 446, 447, 448, 427, 428, 429, 451, 450, 449, 452, 668};

// Adds the page's template to a module's resource set.
void AddTableAnnotationResources(qx::afx::ResourceSet& set);
}  // namespace qx::simulation

class CTableAnnotationDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CTableAnnotationDialog)

 public:
  CTableAnnotationDialog();

  // Null: nothing to show or store.
  CQXProcessTreeCtrl* m_pOwner = nullptr;
  // The tick of statistic code i + 1.
  int m_ticks[qx::simulation::kTableStatisticCount] = {};

  BOOL OnApply() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
