#pragma once
// "Point Cloud" page of the document preferences. The point-cloud display
// settings have no controls yet: the page shows nothing, writes nothing
// and answers FALSE when applied.
#include "afx/propsheet.h"

class CQXProcessTreeCtrl;

class CScanPointPreferencesDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CScanPointPreferencesDialog)

 public:
  CScanPointPreferencesDialog();

  BOOL OnApply() override { return FALSE; }

  CQXProcessTreeCtrl* m_tree = nullptr;
};
