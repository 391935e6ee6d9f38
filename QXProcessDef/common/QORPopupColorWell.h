#pragma once
// The colour grid dropped under a well button: it tracks the mouse, a pick
// tells the owner button and closes the popup, Escape or a click outside
// closes it without a pick.
#include "common/QORColorWell.h"

class QORWellButton;

class QORPopupColorWell : public QORColorWell {
  DECLARE_DYNAMIC(QORPopupColorWell)

 public:
  QORPopupColorWell();
  ~QORPopupColorWell() override;

  void NotifySelection() override;
  void SelectCell(int column, int row, int how) override;
  UINT GetClassStyle() const override;
  void Reset() override;
  bool HasFocusFrame() const override { return false; }
  // Drops below the anchor (above, or right-aligned, where the screen
  // ends); 0 when the window cannot be made.
  virtual BOOL CreatePopup(DWORD style, const RECT& anchor, CWnd* parent, bool hasOther, UINT id);

  void SetOwnerButton(QORWellButton* owner) { m_pOwner = owner; }
  QORWellButton* GetOwnerButton() const { return m_pOwner; }
  bool IsDropped() const { return m_bDropped; }
  // Closes without a pick, as Escape does.
  void Close();

 protected:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnPopupOther();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  QORWellButton* m_pOwner = nullptr;
  bool m_bDropped = false;
};

