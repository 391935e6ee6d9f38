#pragma once
// The "Preferences" page of the feature sheets: the feature's colour (its
// part's or its own) and where its variation comes from in simulations,
// with the sigma range. The sheet fills the members before the window
// exists and reads them back on OK; the page stores nothing itself.
#include "afx/propsheet.h"

class QORWellButton;

class CFeatPrefPage : public CPropertyPage {
  DECLARE_DYNCREATE(CFeatPrefPage)

 public:
  CFeatPrefPage();
  ~CFeatPrefPage() override;

  int m_bSaveAsDefault = 0;          // check 382
  int m_nColorChoice = 0;            // radios 459/460: 0 the part's colour, 1 its own
  int m_bOverridePreferences = 0;    // check 628
  int m_nSourceChoice = -1;          // radios 568-570: geometric, statistical, synchronized
  int m_nSigmaIndex = -1;            // combo 658: sigma range - 3
  COLORREF m_crColor = 0;            // red in the lowest byte
  // The feature's colour as read, and the well colour it showed as: while
  // the well still shows that, OK writes the colour back as read (-1 for
  // "no colour of its own", components between the bytes).
  double m_loadedColor[3] = {0, 0, 0};
  COLORREF m_crLoadedColor = 0;
  bool m_bColorLoaded = false;
  BYTE m_bHideVariation = 0;         // no variation source offered (general surface)
  BYTE m_bHideVariation2 = 0;        // a point subfeature
  BYTE m_bLockVariation = 0;         // the document runs extreme simulations
  QORWellButton* m_pColorWell;       // owned; its window exists while the page's does

  // Enables or disables 628, 568, 569, 570 and 658 (with its label) now;
  // without a window nothing happens: the start-up derives them from the
  // members.
  void EnableSourceControls(BOOL enableOverride, BOOL enableGeometric, BOOL enableStatistical,
                            BOOL enableSynchronized, BOOL enableSigma);
  // Hides and disables "Save As Default" now and at every later start-up.
  void HideSaveAsDefault();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOverride();
  void OnSourceWithSigma();
  void OnSynchronized();
  LRESULT OnColorChanged(WPARAM id, LPARAM colour);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableIds(std::initializer_list<int> ids, BOOL enable);
  bool m_bSaveAsDefaultHidden = false;
};
