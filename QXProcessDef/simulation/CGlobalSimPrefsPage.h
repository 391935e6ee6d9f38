#pragma once
// "Simulation" page of the document preferences: the build and high-low
// animation, the Monte Carlo runs, the sigma ranges, the global simulation
// mode and the assembly offset parameters. Most values go to the process
// tree control; the offsets and "Accept interference builds" go straight
// to the document. Tells the sheet whether the tree control's preferences
// must be stored at once.
#include "afx/propsheet.h"

class CQXProcessTreeCtrl;

class CGlobalSimPrefsPage : public CPropertyPage {
  DECLARE_DYNCREATE(CGlobalSimPrefsPage)

 public:
  CGlobalSimPrefsPage();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  // TRUE once an apply of this page changed the extreme-simulation flag, a
  // sigma level or the mode; stays set while the page lives.
  BOOL IsStoreNeeded() const { return m_storeNeeded; }

  int m_sbsSteps = 0;        // 452, 1 to 100
  int m_sbsCycles = 0;       // 453, 1 to 1000
  BOOL m_sbsShowsProblems = FALSE;
  int m_hlSteps = 0;         // 462, 1 to 50
  int m_hlCycles = 0;        // 457, 1 to 1000
  int m_hlAmplification = 0; // 458, 1 to 100
  int m_mcSimulations = 0;   // 454, 1 to 1000000
  BOOL m_extremeSimulations = FALSE;
  BOOL m_hlmWithMc = FALSE;
  BOOL m_mscWithMc = FALSE;
  int m_mode = 0;            // radios 568 to 571
  int m_toleranceSigma = 0;  // combo index, level - 3
  int m_processReportSigma = 0;
  int m_mcAmplification = 0; // 456, 1 to 100
  BOOL m_animateWithMc = FALSE;
  BOOL m_statusBar = FALSE;
  BOOL m_acceptInterference = FALSE;
  double m_maxOffset = 0;    // 460, 0.0 to 9999.0
  double m_maxAngle = 0;     // 461, 0.0 to 5.0
  CQXProcessTreeCtrl* m_tree = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnRunExtremeSimulations();
  void OnUseGeometricTolerances();
  void OnUseStatisticalData();
  void OnUseSynchronizedData();
  void OnUsePartBasedCorrelatedData();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  void EnableControl(int id, BOOL enable);

  BOOL m_storeNeeded = FALSE;
};
