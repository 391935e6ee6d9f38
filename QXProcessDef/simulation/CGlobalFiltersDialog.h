#pragma once
// "Filters" page of the document preferences: which element kinds showing
// an item's subtree includes. The values are the tree control's and are
// never stored in the document.
#include "afx/propsheet.h"

class CQXProcessTreeCtrl;

class CGlobalFiltersDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CGlobalFiltersDialog)

 public:
  CGlobalFiltersDialog();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  BOOL m_parts = FALSE;
  BOOL m_features = FALSE;
  BOOL m_tolerances = FALSE;
  BOOL m_measurementOps = FALSE;
  BOOL m_assemblyOps = FALSE;
  BOOL m_kinematicOps = FALSE;
  CQXProcessTreeCtrl* m_tree = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
