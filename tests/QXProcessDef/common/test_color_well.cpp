// The colour well as a person uses it: the swatch, the dropped grid and its
// selection, the custom cell, keys, where the popup opens, and what reaches
// the parent (message 0x465) and what does not.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "common/QORColorWell.h"
#include "common/QORPopupColorWell.h"
#include "common/QORWellButton.h"
#include "common/QORWellOtherButton.h"

namespace {

// A parent window that keeps every colour message it hears.
class ColourParent : public CWnd {
 public:
  // One pair per message in order of arrival: the sender's control id from WPARAM and the colour
  // from LPARAM.
  std::vector<std::pair<WPARAM, COLORREF>> heard;
  LRESULT OnColour(WPARAM id, LPARAM colour) {
    heard.emplace_back(id, static_cast<COLORREF>(colour));
    return 0;
  }

 protected:
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ColourParent, CWnd)
  ON_MESSAGE(QOR_WM_COLORCHANGED, OnColour)
END_MESSAGE_MAP()

class ColorWellTest : public ::testing::Test {
 protected:
  // The agent is reset first, so no prompt or answer from an earlier test is left. The parent must
  // exist before the well, its child; 227 is the control id that the tests press and expect back
  // in WPARAM.
  void SetUp() override {
    qx::afx::Agent().Reset();
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "page", WS_VISIBLE, RECT{100, 100, 400, 300}, nullptr, 0));
    ASSERT_TRUE(well.Create("Color Well", WS_CHILD | WS_VISIBLE, RECT{10, 10, 61, 23}, &parent, 227));
  }
  // A test's prompt may capture locals by reference, and those are gone by now, so the agent is
  // reset before the windows are destroyed. The window objects themselves outlive this call as
  // members of the fixture.
  void TearDown() override {
    qx::afx::Agent().Reset();
    qx::afx::DestroyAllWindows();
  }
  // What the dropped grid shows while the person looks at it.
  struct Dropped {
    // Copied from IsDropped inside the prompt, so it stays false if the prompt never ran for the
    // grid. The -1 values likewise match no cell.
    bool seen = false;
    int row = -1, column = -1;
    bool custom = false;
  };

  ColourParent parent;
  QORWellButton well;
};

TEST_F(ColorWellTest, NewButtonShowsBlack) {
  QORWellButton fresh;
  EXPECT_EQ(COLORREF{0}, fresh.GetColor());
  EXPECT_TRUE(fresh.GetPopupParam()) << "\"&Other...\" is offered by default";
}

// With four columns, entry 13 lies at row 3, column 1, since 3 * 4 + 1 = 13. The selection has to
// be read inside the prompt, while the grid is open, because the popup is closed again when
// PressButton returns. No answer is queued, which counts as Escape.
TEST_F(ColorWellTest, DroppingForRedHighlightsItsGridCellAndEscapeTellsNobody) {
  well.SetColor(RGB(255, 0, 0));
  Dropped d;
  qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent& e) {
    // The dropped grid is announced as a colour dialog under the well's own caption; the common
    // colour dialog has the caption "Color", so the caption tells them apart.
    if (e.kind != qx::afx::ShownKind::ColorDialog || e.caption != "Color Well") return;
    QORPopupColorWell* popup = well.GetPopup();
    d = Dropped{popup->IsDropped(), popup->GetSelectedRow(), popup->GetSelectedColumn(), popup->IsCustomShown()};
  });
  ASSERT_TRUE(qx::afx::PressButton(parent, 227));
  EXPECT_TRUE(d.seen);
  EXPECT_EQ(3, d.row);
  EXPECT_EQ(1, d.column) << "entry 13 of the standard colours";
  EXPECT_FALSE(d.custom);
  EXPECT_FALSE(well.GetPopup()->IsDropped()) << "unanswered: the person pressed Escape";
  EXPECT_TRUE(parent.heard.empty());
  EXPECT_EQ(RGB(255, 0, 0), well.GetColor());
}

// Here an answer is queued before the press, so the grid closes with a pick. Both cases use the
// same well, so the second starts from the blue left by the first and must still show the custom
// cell.
TEST_F(ColorWellTest, APickedColourReachesTheParentWithTheWellsId) {
  struct Case {
    COLORREF pick;
    bool custom;
    const char* edge;
  };
  const Case cases[] = {{RGB(0, 0, 255), false, "a grid colour"}, {RGB(1, 2, 3), true, "outside the grid"}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the count of 1 below belongs to this press alone.
    parent.heard.clear();
    bool custom = false;
    qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent&) {});
    qx::afx::Agent().AnswerColorDialog(c.pick);
    ASSERT_TRUE(qx::afx::PressButton(parent, 227)) << c.edge;
    // The custom cell's state can still be read after the popup has closed.
    custom = well.GetPopup()->IsCustomShown();
    EXPECT_EQ(c.custom, custom) << c.edge;
    ASSERT_EQ(1u, parent.heard.size()) << c.edge;
    EXPECT_EQ(WPARAM{227}, parent.heard[0].first) << c.edge;
    EXPECT_EQ(c.pick, parent.heard[0].second) << c.edge;
    EXPECT_EQ(c.pick, well.GetColor()) << c.edge;
    EXPECT_FALSE(well.GetPopup()->IsDropped()) << c.edge;
  }
}

// The custom cell gets its room from the "&Other..." button, which gives up 12 pixels at the first
// colour outside the grid. A second such colour reuses the cell, so the width must not shrink
// again.
TEST_F(ColorWellTest, ACustomColourTakesTheRightEndOfTheOtherRow) {
  QORPopupColorWell popup;
  ASSERT_TRUE(popup.CreatePopup(WS_VISIBLE, RECT{0, 0, 50, 13}, &parent, true, 0));
  CRect before;
  popup.GetOtherButton()->GetWindowRect(&before);
  popup.SelectColor(RGB(1, 2, 3));
  EXPECT_TRUE(popup.IsCustomShown());
  EXPECT_EQ(popup.GetCustomRow(), popup.GetSelectedRow());
  EXPECT_EQ(popup.GetLastColumn(), popup.GetSelectedColumn());
  EXPECT_EQ(RGB(1, 2, 3), popup.GetSelectedColor());
  CRect after;
  popup.GetOtherButton()->GetWindowRect(&after);
  EXPECT_EQ(before.Width() - (10 + 2), after.Width()) << "narrowed by one cell and its gap";
  popup.SelectColor(RGB(4, 5, 6));
  // From here on, before holds the width after the second custom colour, no longer the original
  // one.
  popup.GetOtherButton()->GetWindowRect(&before);
  EXPECT_EQ(after.Width(), before.Width()) << "narrowed once only";
}

// Cells run over columns 0 to 3 and rows 0 to 4; the custom cell, when shown, is column 3, row 5.
// Each case gives the starting cell, whether the custom cell is shown, the key and the cell it
// must lead to.
TEST_F(ColorWellTest, ArrowKeysWalkTheGridAndTheCustomCell) {
  struct Case {
    int column, row;
    bool customShown;
    UINT key;
    int toColumn, toRow;
    const char* edge;
  };
  const Case cases[] = {
      {3, 4, true, VK_RIGHT, 3, 5, "right from the last grid cell: the custom cell"},
      {3, 4, false, VK_RIGHT, 0, 0, "right from the last grid cell without custom: the first cell"},
      {3, 5, true, VK_RIGHT, 0, 0, "right from the custom cell: the first cell"},
      {0, 0, true, VK_LEFT, 3, 5, "left from the first cell: the custom cell"},
      {0, 0, false, VK_LEFT, 3, 4, "left from the first cell without custom: the last cell"},
      {0, 2, false, VK_LEFT, 3, 1, "left from column 0: last column of the row above"},
      {3, 0, true, VK_UP, 3, 5, "up from row 0 of the last column: the custom cell"},
      {1, 0, true, VK_UP, 1, 4, "up from row 0 elsewhere: the last row"},
      {3, 5, true, VK_UP, 3, 4, "up from the custom cell: the last grid row"},
      {3, 4, true, VK_DOWN, 3, 5, "down from the last row of the last column: the custom cell"},
      {2, 4, true, VK_DOWN, 2, 0, "down from the last row elsewhere: row 0"},
      {3, 5, true, VK_DOWN, 3, 0, "down from the custom cell: row 0 of the last column"},
  };
  for (const Case& c : cases) {
    QORColorWell grid;
    // A new grid for each case keeps a custom cell shown by one case out of the next.
    ASSERT_TRUE(grid.Create(0, 0, 0, &parent, 300, false, true));
    // Selecting a colour outside the grid is what brings up the custom cell. It also moves the
    // selection there, so the starting cell has to be selected afterwards.
    if (c.customShown) grid.SelectColor(RGB(1, 2, 3));
    grid.SelectCell(c.column, c.row, QORColorWell::kSelectKey);
    // Drops whatever the setup reported, so that only the key press is counted.
    parent.heard.clear();
    grid.SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(c.toColumn, grid.GetSelectedColumn()) << c.edge;
    EXPECT_EQ(c.toRow, grid.GetSelectedRow()) << c.edge;
    EXPECT_EQ(1u, parent.heard.size()) << c.edge << ": a plain grid reports each move";
  }
}

TEST_F(ColorWellTest, GridSizeAndCellsFollowTheMargins) {
  QORColorWell grid;
  ASSERT_TRUE(grid.Create(0, 5, 6, &parent, 300, false, true));
  CRect r;
  grid.GetClientRect(&r);
  // Four columns of 10-pixel cells with 2-pixel gaps, 2-pixel margins plus
  // the focus frame; five rows, then the "&Other..." row below a 6-pixel gap.
  EXPECT_EQ(4 * 12 - 2 + 2 * 3, r.Width());
  // Five rows take 58 pixels, the margins and frame 6, the row below 12 and its gap 6: 82 in all.
  EXPECT_EQ(5 * 12 - 2 + 2 * 3 + 12 + 6, r.Height());
  // Cells step by 12 pixels from an origin of 3, so column 1, row 2 covers x 15 to 25 and y 27 to
  // 37. The hit test below uses (14, 26), just outside that corner.
  EXPECT_EQ(CRect(3 + 12, 3 + 24, 3 + 12 + 10, 3 + 24 + 10), grid.CellRect(1, 2));
  int column = -1, row = -1;
  EXPECT_TRUE(grid.HitTest(CPoint(3 + 12 - 1, 3 + 24 - 1), &column, &row)) << "a cell is hit one pixel out";
  EXPECT_EQ(1, column);
  EXPECT_EQ(2, row);
  // The point (44, 8) is the middle of column 3, row 0, which starts at (39, 3).
  qx::afx::LeftClick(grid, 3 + 36 + 5, 3 + 5);
  EXPECT_EQ(3, grid.GetSelectedColumn());
  ASSERT_FALSE(parent.heard.empty());
  EXPECT_EQ(RGB(128, 128, 0), parent.heard.back().second);
}

// The first anchor leaves 7 pixels below it and 30 from its left edge to the screen's right, too
// little for the grid, so the popup's bottom meets the anchor's top and the right edges line up.
// The second anchor has room, so its popup opens below and left-aligned.
TEST_F(ColorWellTest, PopupNearTheScreensBottomRightOpensAboveAndRightAligned) {
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  QORPopupColorWell popup;
  RECT anchor{w - 30, h - 20, w - 5, h - 7};
  ASSERT_TRUE(popup.CreatePopup(WS_VISIBLE, anchor, &parent, true, 0));
  CRect r;
  popup.GetWindowRect(&r);
  EXPECT_EQ(anchor.top, r.bottom);
  EXPECT_EQ(anchor.right, r.right);
  QORPopupColorWell low;
  RECT plain{10, 10, 60, 23};
  ASSERT_TRUE(low.CreatePopup(WS_VISIBLE, plain, &parent, false, 0));
  low.GetWindowRect(&r);
  EXPECT_EQ(plain.bottom, r.top);
  EXPECT_EQ(plain.left, r.left);
}

// The popup is created directly instead of through PressButton, so the test can send it messages
// while it is open. Both passes use the well's own popup object, which is reset before each
// creation because the last pass closed its window.
TEST_F(ColorWellTest, EscapeOrAClickOutsideClosesThePopupWithoutAPick) {
  for (int how = 0; how < 2; ++how) {
    QORPopupColorWell& popup = *well.GetPopup();
    popup.Reset();
    ASSERT_TRUE(popup.CreatePopup(WS_VISIBLE, RECT{0, 0, 50, 13}, &parent, true, 0));
    popup.SetOwnerButton(&well);
    if (how == 0)
      popup.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    else
      popup.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(500, 500));
    EXPECT_FALSE(popup.IsDropped()) << how;
    EXPECT_EQ(nullptr, popup.GetSafeHwnd()) << how;
  }
  EXPECT_TRUE(parent.heard.empty());
  EXPECT_EQ(COLORREF{0}, well.GetColor());
}

// One Down ends on row 2, column 1, so the popup opened with row 1, column 1 selected, and the
// entry moves from 5 to 2 * 4 + 1 = 9. Unlike a plain grid, the popup does not report moves; the
// parent hears of the colour only on Enter.
TEST_F(ColorWellTest, EnterPicksTheHighlightedCellForTheOwner) {
  QORPopupColorWell& popup = *well.GetPopup();
  popup.Reset();
  ASSERT_TRUE(popup.CreatePopup(WS_VISIBLE, RECT{0, 0, 50, 13}, &parent, true, 0));
  popup.SetOwnerButton(&well);
  popup.SendMessage(WM_KEYDOWN, VK_DOWN, 0);  // moves only: nothing heard
  EXPECT_TRUE(parent.heard.empty());
  popup.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(1u, parent.heard.size());
  EXPECT_EQ(popup.EntryColor(2 * 4 + 1), parent.heard[0].second) << "row 2, column 1";
  EXPECT_FALSE(popup.IsDropped());
}

TEST_F(ColorWellTest, OtherInThePopupAsksTheColourDialogAndTheButtonTakesItsAnswer) {
  QORPopupColorWell& popup = *well.GetPopup();
  popup.Reset();
  ASSERT_TRUE(popup.CreatePopup(WS_VISIBLE, RECT{0, 0, 50, 13}, &parent, true, 0));
  popup.SetOwnerButton(&well);
  CRect other;
  popup.GetOtherButton()->GetWindowRect(&other);
  // GetWindowRect gives screen coordinates, while the click's LPARAM takes client coordinates of
  // the popup.
  popup.ScreenToClient(&other);
  // The answer has to be queued before PumpMessages runs, since that is when the dialog opens and
  // takes it.
  qx::afx::Agent().AnswerColorDialog(RGB(7, 8, 9));
  popup.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(other.left + 2, other.top + 2));
  EXPECT_FALSE(popup.IsDropped()) << "the popup closes before the dialog opens";
  EXPECT_TRUE(parent.heard.empty()) << "the dialog is posted";
  // Delivers the posted request. Only now does the dialog run and its colour reach the parent and
  // the well.
  qx::afx::PumpMessages();
  ASSERT_EQ(1u, parent.heard.size());
  EXPECT_EQ(RGB(7, 8, 9), parent.heard[0].second);
  EXPECT_EQ(RGB(7, 8, 9), well.GetColor());
  ASSERT_FALSE(qx::afx::Agent().Shown().empty());
  EXPECT_EQ("Color", qx::afx::Agent().Shown().back().caption) << "the common colour dialog";
}

TEST_F(ColorWellTest, DisabledButtonDrawsNoSwatch) {
  well.SetColor(RGB(255, 0, 0));
  // Counts solid fills in the well's own colour; other drawing, such as the arrow, is left out.
  auto swatches = [&] {
    int n = 0;
    for (const auto& p : qx::afx::WindowDrawing(well))
      if (p.op == "FillSolidRect" && p.colour == RGB(255, 0, 0)) ++n;
    return n;
  };
  qx::afx::PaintWindow(well);
  EXPECT_EQ(1, swatches());
  // Without this the swatch recorded by the first paint would be counted again after the button is
  // disabled.
  qx::afx::ClearWindowDrawing(well);
  well.EnableWindow(FALSE);
  qx::afx::PaintWindow(well);
  EXPECT_EQ(0, swatches());
  bool arrow = false;
  for (const auto& p : qx::afx::WindowDrawing(well)) arrow = arrow || p.op == "Polygon";
  EXPECT_TRUE(arrow) << "the arrow stays, embossed";
}

}  // namespace
