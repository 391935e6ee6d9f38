#pragma once
// "Results" page of the document preferences: the default annotation
// reports, the default reports of SPC coordinate measurements (both kept
// in the process tree control), and the decimal places, HLM cutoff and
// number of mean-shift contributors shown, which go straight to the
// document.
#include "afx/controls.h"
#include "afx/propsheet.h"

class CQXProcessTreeCtrl;

class CAnnotationPreferencesDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CAnnotationPreferencesDialog)

 public:
  CAnnotationPreferencesDialog();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  BOOL m_boxWhisker = FALSE;
  BOOL m_controlChart = FALSE;
  BOOL m_table = FALSE;
  BOOL m_histogram = FALSE;
  BOOL m_spcX = FALSE;
  BOOL m_spcY = FALSE;
  BOOL m_spcZ = FALSE;
  int m_decimalPlaces = 0;  // 0 to 8
  double m_hlmCutoff = 0;   // 0.0 to 20.0
  double m_mscShown = 0;    // whole part 0 to 20
  CEdit m_mscEdit;
  CQXProcessTreeCtrl* m_tree = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnChangeMscShown();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()
};
