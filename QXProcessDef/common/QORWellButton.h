#pragma once
// The colour-well button: a swatch with a drop-down arrow; a click drops a
// grid of colours under it. The chosen colour reaches the parent as
// message 0x465 (wParam: the button's id, lParam: the COLORREF).
#include "afx/dc.h"
#include "common/QOROwnerDrawButton.h"

class CDataExchange;
class QORPopupColorWell;

// The well reports a colour change to its parent.
inline constexpr UINT QOR_WM_COLORCHANGED = 0x465;
// The popup's "&Other..." asks its owner button for the colour dialog.
inline constexpr UINT QOR_WM_COLOROTHER = 0x466;

class QORWellButton : public QOROwnerDrawButton {
  DECLARE_DYNAMIC(QORWellButton)

 public:
  QORWellButton();
  ~QORWellButton() override;

  // Sets the swatch colour and redraws when the window exists.
  void SetColor(COLORREF colour);
  COLORREF GetColor() const;
  // Whether the popup offers "&Other..." (on by default).
  void SetPopupParam(bool showOther) { m_bShowOther = showOther; }
  bool GetPopupParam() const { return m_bShowOther; }
  void SetUsePalette(bool use) { m_bUsePalette = use; }
  bool GetUsePalette() const { return m_bUsePalette; }
  // Replaces the popup object (the old one is deleted); null is refused.
  void SetPopup(QORPopupColorWell* popup);
  QORPopupColorWell* GetPopup() const { return m_pPopup; }

  void OnClicked() override;
  void PrepareDC(CDC* target, CDC* memory) override;
  void RestoreDC(CDC* target, CDC* memory) override;
  void DrawFocusRect(CDC* dc, const CRect& rect) override;
  void DrawContent(CDC* dc, LPDRAWITEMSTRUCT dis, const CRect& content) override;
  virtual void DropDown();
  virtual void CreateDefaultPalette();
  virtual DWORD GetColorDialogFlags() const;

 protected:
  LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnColorOther(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  QORPopupColorWell* m_pPopup = nullptr;
  CPalette m_palette;  // entry 0 is the button's colour
  CPalette* m_pOldTargetPalette = nullptr;
  CPalette* m_pOldMemoryPalette = nullptr;
  bool m_bUsePalette = false;
  bool m_bShowOther = true;
};

// Data exchange of a well with a COLORREF member.
void DDX_ColorWell(CDataExchange* dx, QORWellButton& button, COLORREF& colour);
