#pragma once
// Drawing frame of owner-drawn push buttons: a memory-buffered paint of
// frame, content, disabled look and focus, with the content and the focus
// rectangle left to the derived class.
#include "afx/controls.h"
#include "afx/dc.h"

class QOROwnerDrawButton : public CButton {
  DECLARE_DYNAMIC(QOROwnerDrawButton)

 public:
  QOROwnerDrawButton();
  ~QOROwnerDrawButton() override;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  virtual BOOL SubclassDlgItem(UINT id, CWnd* parent);
  using CButton::Create;
  // Adds the owner-draw style.
  virtual BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual void OnClicked() {}
  virtual void PrepareDC(CDC* target, CDC* memory) { (void)target; (void)memory; }
  virtual void RestoreDC(CDC* target, CDC* memory) { (void)target; (void)memory; }
  // Embossed look of the drawn content: the ink in shadow colour with a
  // highlight copy one pixel right and down.
  virtual void DrawDisabled(CDC* memory, int width, int height);
  virtual void DrawFocusRect(CDC* dc, const CRect& rect) = 0;
  virtual void DrawFocus(CDC* dc, LPDRAWITEMSTRUCT dis);
  // Fills and frames the button; returns what is left for the content.
  virtual CRect DrawFrame(CDC* dc, LPDRAWITEMSTRUCT dis);
  virtual void DrawContent(CDC* dc, LPDRAWITEMSTRUCT dis, const CRect& content) = 0;

  // The system colours all buttons of the family draw with.
  static COLORREF FaceColor();
  static COLORREF HighlightColor();
  static COLORREF ShadowColor();
  static COLORREF FrameColor();
  static void LoadSystemColors();

 protected:
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

  bool m_bNewLook = true;
};
