/*
 * Refuses changes to locked header items and keeps the sizing cursor away from their dividers.
 * Both handlers consult the same locked list: one checks the item named in the notification, the
 * other the item under the pointer and then its neighbour. Reading direction picks that neighbour
 * and the half that counts, from state all instances share.
 */
#include "common/CLockedHeaderCtrl.h"

#include <algorithm>

#include "afx/dc.h"

BEGIN_MESSAGE_MAP(CLockedHeaderCtrl, CHeaderCtrl)
ON_WM_SETCURSOR()
ON_NOTIFY_REFLECT_EX(HDN_ITEMCHANGING, OnItemChanging)
END_MESSAGE_MAP()

namespace {
bool g_directionKnown = false;
bool g_rightToLeft = false;
}  // namespace

CLockedHeaderCtrl::CLockedHeaderCtrl() = default;

CLockedHeaderCtrl::~CLockedHeaderCtrl() = default;

void CLockedHeaderCtrl::SetLockedColumns(const std::vector<int>& columns) {
  m_lockedColumns.assign(columns.begin(), columns.end());
}

BOOL CLockedHeaderCtrl::IsLocked(int column) const {
  return std::find(m_lockedColumns.begin(), m_lockedColumns.end(), column) != m_lockedColumns.end();
}

int CLockedHeaderCtrl::NearNeighbour(int item, bool rightToLeft) { return rightToLeft ? item + 1 : item - 1; }

bool CLockedHeaderCtrl::InNearHalf(int x, const RECT& item, bool rightToLeft) {
  // Left 100 and right 201 give 150, which counts as near in both directions.
  const int middle = item.left + (item.right - item.left) / 2;
  return rightToLeft ? x >= middle : x <= middle;
}

bool CLockedHeaderCtrl::ReadsRightToLeft(CWnd* header) {
  if (g_directionKnown) return g_rightToLeft;
  // Set before the context is tried, so a null header or a failed read also settles on left to
  // right until the reset.
  g_directionKnown = true;
  g_rightToLeft = false;
  if (CDC* dc = header ? header->GetDC() : nullptr) {
    const UINT align = dc->GetTextAlign();
    if (align != GDI_ERROR) g_rightToLeft = (align & TA_RTLREADING) != 0;
    header->ReleaseDC(dc);
  }
  return g_rightToLeft;
}

void CLockedHeaderCtrl::ResetReadingDirection() {
  g_directionKnown = false;
  g_rightToLeft = false;
}

BOOL CLockedHeaderCtrl::OnItemChanging(NMHDR* header, LRESULT* result) {
  const BOOL locked = IsLocked(reinterpret_cast<NMHEADER*>(header)->iItem);
  *result = locked;
  // TRUE also keeps the reflected notification from the parent, which still receives it for
  // unlocked items.
  return locked;
}

BOOL CLockedHeaderCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  HDHITTESTINFO hit{};
  hit.pt = cursor;
  const int item = static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (item < 0) return CHeaderCtrl::OnSetCursor(window, hitTest, message);
  bool locked = IsLocked(item);
  if (!locked) {
    const bool rightToLeft = ReadsRightToLeft(this);
    const int neighbour = NearNeighbour(item, rightToLeft);
    RECT r{};
    // Item 0 read left to right gives neighbour -1, which is never looked up.
    if (neighbour >= 0 && IsLocked(neighbour) && SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(item),
                                                             reinterpret_cast<LPARAM>(&r)))
      locked = InNearHalf(cursor.x, r, rightToLeft);
  }
  // TRUE ends the handling with no cursor set here.
  return locked ? TRUE : CHeaderCtrl::OnSetCursor(window, hitTest, message);
}
