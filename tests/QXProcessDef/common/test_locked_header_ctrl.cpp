// The column-locking header: refused changes of locked items and the
// sizing cursor kept off the half of a column next to a locked divider.
#include <gtest/gtest.h>

#include <vector>

#include "afx/afx.h"
#include "afx/commctrl.h"
#include "afx/wm.h"
#include "common/CLockedHeaderCtrl.h"

namespace {

TEST(LockedHeaderArithmetic, NearHalfAndNeighbourByReadingDirection) {
  struct Case {
    int x;
    RECT item;
    bool rightToLeft;
    bool nearHalf;
  };
  const Case cases[] = {
      {55, {50, 0, 90, 18}, false, true},    // left half
      {70, {50, 0, 90, 18}, false, true},    // exact middle counts as near
      {71, {50, 0, 90, 18}, false, false},
      {70, {50, 0, 90, 18}, true, true},     // right to left: the middle and right of it
      {69, {50, 0, 90, 18}, true, false},
      {65, {50, 0, 81, 18}, false, true},    // odd width 31: middle 65, truncated
      {66, {50, 0, 81, 18}, false, false},
      {65, {50, 0, 81, 18}, true, true},
      {-3, {-10, 0, 5, 18}, false, true},    // width 15 from -10: middle -3
      {-2, {-10, 0, 5, 18}, false, false},
      {50, {50, 0, 50, 18}, false, true},    // width 0: the middle is the edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.nearHalf, CLockedHeaderCtrl::InNearHalf(c.x, c.item, c.rightToLeft))
        << c.x << " in " << c.item.left << ".." << c.item.right << (c.rightToLeft ? " rtl" : " ltr");
  EXPECT_EQ(2, CLockedHeaderCtrl::NearNeighbour(3, false));
  EXPECT_EQ(4, CLockedHeaderCtrl::NearNeighbour(3, true));
  EXPECT_EQ(-1, CLockedHeaderCtrl::NearNeighbour(0, false));
}

class LockedHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { CLockedHeaderCtrl::ResetReadingDirection(); }
  void TearDown() override {
    header.UnsubclassWindow();
    if (list.m_hWnd) list.DestroyWindow();
    CLockedHeaderCtrl::ResetReadingDirection();
  }
  // Columns 50, 0, 40 and 31 wide; column 1 locked unless told otherwise.
  void Make(bool rightToLeft, std::vector<int> locked = {1}) {
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, RECT{10, 20, 300, 120}, nullptr, 746));
    if (rightToLeft) list.ModifyStyleEx(0, WS_EX_RTLREADING);
    for (int width : {50, 0, 40, 31}) list.InsertColumn(list.GetHeaderCtrl()->GetItemCount(), "C", LVCFMT_LEFT, width);
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
    header.SetLockedColumns(locked);
  }
  // The mouse at header x; true when the header kept its own cursor from
  // appearing (the default handling did not run).
  bool Suppressed(int x) {
    POINT neutral{200, 5};  // beyond the columns: the default handling, no divider
    header.ClientToScreen(&neutral);
    SetCursorPos(neutral.x, neutral.y);
    header.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(header.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    POINT p{x, 5};
    header.ClientToScreen(&p);
    SetCursorPos(p.x, p.y);
    const LRESULT r =
        header.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(header.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return r == TRUE && !qx::afx::SizingCursorShown();
  }
  CListCtrl list;
  CLockedHeaderCtrl header;
};

TEST_F(LockedHeaderTest, LockedItemsRefuseEveryChangeOthersPassToTheList) {
  Make(false, {1, 1, 3});
  EXPECT_FALSE(qx::afx::DragHeaderDivider(header.m_hWnd, 1, 80));
  EXPECT_EQ(0, list.GetColumnWidth(1));
  EXPECT_FALSE(qx::afx::DragHeaderDivider(header.m_hWnd, 3, 0));
  EXPECT_EQ(31, list.GetColumnWidth(3));
  EXPECT_TRUE(qx::afx::DragHeaderDivider(header.m_hWnd, 2, 60));
  EXPECT_EQ(60, list.GetColumnWidth(2));
  header.SetLockedColumns({});
  EXPECT_TRUE(qx::afx::DragHeaderDivider(header.m_hWnd, 1, 80));
  EXPECT_EQ(80, list.GetColumnWidth(1));
}

TEST_F(LockedHeaderTest, SizingCursorLeftToRight) {
  Make(false);
  EXPECT_TRUE(Suppressed(51)) << "left half of column 2, next to locked column 1's divider";
  EXPECT_TRUE(Suppressed(70)) << "exact middle";
  EXPECT_FALSE(Suppressed(88)) << "right half: column 2's own divider sizes";
  EXPECT_FALSE(Suppressed(3)) << "column 0 has no locked neighbour";
  EXPECT_FALSE(Suppressed(200)) << "beyond the last column: no item";
  header.SetLockedColumns({});
  EXPECT_FALSE(Suppressed(51));
}

TEST_F(LockedHeaderTest, SizingCursorRightToLeftReadOnceFromTheFirstHeader) {
  Make(true, {3});
  EXPECT_TRUE(Suppressed(89)) << "column 2's right half borders locked column 3";
  EXPECT_TRUE(Suppressed(70));
  EXPECT_FALSE(Suppressed(52)) << "left half";
  // The direction stays as first read, whatever later headers say.
  header.ModifyStyleEx(WS_EX_RTLREADING, 0);
  EXPECT_TRUE(Suppressed(89));
  CLockedHeaderCtrl::ResetReadingDirection();
  EXPECT_FALSE(Suppressed(89));
}

TEST_F(LockedHeaderTest, CursorOverALockedItemIsKept) {
  Make(false, {0});
  EXPECT_TRUE(Suppressed(47)) << "at column 0's own divider";
}

}  // namespace
