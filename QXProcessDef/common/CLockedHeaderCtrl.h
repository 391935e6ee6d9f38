#pragma once
// A list view's header that keeps chosen columns as they are: every change
// of a locked item is refused, and the sizing cursor does not appear over
// the half of a column next to a locked column's divider.
#include <list>
#include <vector>

#include "afx/commctrl.h"

class CLockedHeaderCtrl : public CHeaderCtrl {
 public:
  CLockedHeaderCtrl();
  ~CLockedHeaderCtrl() override;

  // Replaces the locked columns (duplicates are harmless).
  void SetLockedColumns(const std::vector<int>& columns);
  BOOL IsLocked(int column) const;

  // The item whose divider lies on the near side of `item`.
  static int NearNeighbour(int item, bool rightToLeft);
  // Whether x lies in the near half of the item (the middle included).
  static bool InNearHalf(int x, const RECT& item, bool rightToLeft);
  // The reading direction, read once per process from the first header's
  // context; the reset is for tests.
  static bool ReadsRightToLeft(CWnd* header);
  static void ResetReadingDirection();

  BOOL OnItemChanging(NMHDR* header, LRESULT* result);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  std::list<int> m_lockedColumns;
};
