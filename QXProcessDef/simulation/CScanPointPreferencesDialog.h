#pragma once
// "Point Cloud" page of the document preferences: marker shape and size,
// the in-spec and out-of-spec colours and the length scale of normals.
// Loaded from the tree control when first shown, written back (and the
// cloud redrawn) on Apply or OK.
#include "afx/commctrl.h"
#include "afx/propsheet.h"
#include "measurement/CColorSwatchButton.h"

class CQXProcessTreeCtrl;

class CScanPointPreferencesDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CScanPointPreferencesDialog)

 public:
  CScanPointPreferencesDialog();
  ~CScanPointPreferencesDialog() override;

  // Slider position of a marker size: size x 10, truncated, kept to the
  // slider's 0 to 100.
  static int SizePosition(double size);
  // Colour of three components (0 to 1): each x 255, truncated, its low
  // byte; and back.
  static COLORREF ColorOf(const double components[3]);
  static void ComponentsOf(COLORREF colour, double components[3]);

  BOOL OnApply() override;

  int m_shape = 0;
  int m_sizePosition = 10;
  double m_normalScale = 0.0;
  COLORREF m_inSpecColor = 0;
  COLORREF m_outOfSpecColor = 0;
  CQXProcessTreeCtrl* m_tree = nullptr;
  CColorSwatchButton m_inSpecButton;
  CColorSwatchButton m_outOfSpecButton;
  CSliderCtrl m_sizeSlider;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnInSpecColor();
  void OnOutOfSpecColor();
  void OnChangeNormalScale();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowSize();
  void ChooseColor(COLORREF& colour, CColorSwatchButton& button);
  double StoredNormalScale() const;
};
