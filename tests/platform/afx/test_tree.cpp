/*
 * Checks a tree control's structure, visible order, hit testing, scrolling, selection and clicks,
 * together with the image lists that supply its pictures. Most tree tests share a small fixture
 * tree whose notifications are reflected from the parent back to the control, which records them
 * in two global lists. The image list tests register their own resources and make a module state
 * current before loading anything. A last test uses a plain tree whose parent handles the right
 * click itself.
 */
#include <algorithm>
#include <vector>

#include "afx_fixture.h"

namespace {

using namespace qx::afx;

// Both lists are emptied in SetUp, before the tree is filled. The handles in the second are only
// compared, since their items are already gone.
std::vector<std::string> g_events;
std::vector<HTREEITEM> g_deleted;

class Tree : public CTreeCtrl {
 public:
  bool vetoSelection = false;
  // The new item's text can be null, for instance when no item becomes selected, so it is replaced
  // by an empty string before use.
  void OnSelChanged(NMHDR* nm, LRESULT* r) {
    auto* tv = reinterpret_cast<NMTREEVIEW*>(nm);
    g_events.push_back("selchanged " + std::string(tv->itemNew.pszText ? tv->itemNew.pszText : "") + " action " +
                       std::to_string(tv->action));
    *r = 0;
  }
  // A nonzero result forbids the change: the selection stays where it was and no changed
  // notification follows.
  void OnSelChanging(NMHDR*, LRESULT* r) { *r = vetoSelection ? 1 : 0; }
  void OnExpanded(NMHDR* nm, LRESULT* r) {
    auto* tv = reinterpret_cast<NMTREEVIEW*>(nm);
    g_events.push_back("expanded " + std::string(tv->itemNew.pszText) + " " + std::to_string(tv->action));
    *r = 0;
  }
  // The message carries screen coordinates while HitTest wants client ones, so the point is
  // converted first. A point on no item is logged as "none".
  void OnContextMenu(CWnd*, CPoint screen) {
    CPoint p = screen;
    ScreenToClient(&p);
    UINT flags = 0;
    HTREEITEM h = HitTest(p, &flags);
    g_events.push_back("context " + (h ? std::string(GetItemText(h)) : std::string("none")));
  }
  void OnRButtonDown(UINT, CPoint) {}  // swallowed: the menu comes with WM_CONTEXTMENU
  // For a deletion the item is described in itemOld, not in itemNew as in the handlers above.
  void OnDeleteItem(NMHDR* nm, LRESULT* r) {
    g_deleted.push_back(reinterpret_cast<NMTREEVIEW*>(nm)->itemOld.hItem);
    *r = 0;
  }
  DECLARE_MESSAGE_MAP()
};
// Reflection lets the control handle notifications that it sends to its parent, so the fixture's
// parent can be a bare CWnd.
BEGIN_MESSAGE_MAP(Tree, CTreeCtrl)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnSelChanging)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnExpanded)
  ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
  ON_WM_CONTEXTMENU()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

class TreeTest : public AfxTest {
 protected:
  // The parent must exist before the tree, and sits away from the origin so that screen and client
  // coordinates differ. C is inserted before B, yet B is placed after A, giving A, B, C. The tree
  // starts collapsed with five items.
  void SetUp() override {
    AfxTest::SetUp();
    g_events.clear();
    g_deleted.clear();
    ASSERT_TRUE(parent.Create(nullptr, "pane", WS_VISIBLE, CRect(100, 50, 400, 450), nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 400),
                            &parent, 0));
    root = tree.InsertItem("Process", 0, 0);
    a = tree.InsertItem("A", 1, 1, root);
    c = tree.InsertItem("C", 1, 1, root);
    b = tree.InsertItem("B", 1, 1, root, a);  // after A
    a1 = tree.InsertItem("A1", 2, 2, a);
  }
  CWnd parent;
  Tree tree;
  HTREEITEM root{}, a{}, b{}, c{}, a1{};
};

TEST_F(TreeTest, NavigationFollowsInsertionPlaces) {
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  EXPECT_EQ(tree.GetNextSiblingItem(b), c);
  EXPECT_EQ(tree.GetNextSiblingItem(c), nullptr);
  EXPECT_EQ(tree.GetPrevSiblingItem(a), nullptr);
  EXPECT_EQ(tree.GetParentItem(a1), a);
  EXPECT_EQ(tree.GetParentItem(root), nullptr);
  EXPECT_EQ(tree.GetNextItem(b, TVGN_PREVIOUS), a);
  EXPECT_EQ(tree.GetCount(), 5u);
  HTREEITEM first = tree.InsertItem("First", root, TVI_FIRST);
  EXPECT_EQ(tree.GetChildItem(root), first);
  // Sorting ignores case: "a0" lands before "A1" and "A2" after it. A comparison by character code
  // would put the lower-case name last.
  HTREEITEM a0 = tree.InsertItem("a0", a, TVI_SORT);
  HTREEITEM a2 = tree.InsertItem("A2", a, TVI_SORT);
  EXPECT_EQ(tree.GetChildItem(a), a0);
  EXPECT_EQ(tree.GetNextSiblingItem(a1), a2);
  EXPECT_EQ(tree.InsertItem("x", root, a1), nullptr) << "after an item that is not a child of the parent";
  EXPECT_EQ(FindTreeItem(tree.m_hWnd, {"Process", "A", "A1"}), a1);
  EXPECT_EQ(FindTreeItem(tree.m_hWnd, {"Process", "Z"}), nullptr);
}

TEST_F(TreeTest, ADeletedItemTakesItsSubtreeChildrenFirstAtAnyDepth) {
  // A hundred thousand levels below C.
  std::vector<HTREEITEM> chain{c};
  for (int i = 0; i < 100000; ++i) chain.push_back(tree.InsertItem("x", chain.back()));
  ASSERT_TRUE(tree.DeleteItem(c));
  ASSERT_EQ(g_deleted.size(), chain.size());
  EXPECT_TRUE(std::equal(chain.rbegin(), chain.rend(), g_deleted.begin())) << "each level before its parent";
  // Process, A, B and A1 remain.
  EXPECT_EQ(tree.GetCount(), 4u);
  g_deleted.clear();
  ASSERT_TRUE(tree.DeleteAllItems());
  // Children go before their parent and siblings in order: A1, A, B, then the root.
  EXPECT_EQ(g_deleted, (std::vector<HTREEITEM>{a1, a, b, root}));
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(TreeTest, VisibleOrderWalksExpandedItemsOnly) {
  // Follows the next-visible links until null. Visible here means that every ancestor is expanded,
  // so the first walk yields only the root.
  auto walk = [&] {
    std::vector<std::string> names;
    for (HTREEITEM h = tree.GetFirstVisibleItem(); h; h = tree.GetNextVisibleItem(h))
      names.push_back(tree.GetItemText(h).str());
    return names;
  };
  EXPECT_EQ(walk(), std::vector<std::string>{"Process"});
  tree.Expand(root, TVE_EXPAND);
  tree.Expand(a, TVE_EXPAND);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Process", "A", "A1", "B", "C"}));
  EXPECT_EQ(tree.GetPrevVisibleItem(b), a1);
  EXPECT_EQ(tree.GetPrevVisibleItem(a), root);
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(tree.GetPrevVisibleItem(b), a);
  EXPECT_EQ(tree.GetNextVisibleItem(a1), nullptr) << "hidden items have no visible neighbours";
}

TEST_F(TreeTest, ItemDataImagesAndCheckStates) {
  int payload = 42;
  EXPECT_TRUE(tree.SetItemData(b, reinterpret_cast<DWORD_PTR>(&payload)));
  EXPECT_EQ(reinterpret_cast<int*>(tree.GetItemData(b)), &payload);
  EXPECT_EQ(tree.GetItemData(c), 0u);
  EXPECT_TRUE(tree.SetItemImage(b, 36, 36));
  int image = 0, sel = 0;
  EXPECT_TRUE(tree.GetItemImage(b, image, sel));
  EXPECT_EQ(image, 36);
  // The state image index lives in bits 12 to 15: 3 is stored as 0x3000, and shifting right by 12
  // gives 3 back.
  EXPECT_TRUE(tree.SetItemState(b, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK));
  EXPECT_EQ(tree.GetItemState(b, TVIS_STATEIMAGEMASK) >> 12, 3u);
  // State image 3 does not read as checked; only after SetCheck does the item count as such.
  EXPECT_FALSE(tree.GetCheck(b));
  EXPECT_TRUE(tree.SetCheck(b, TRUE));
  EXPECT_TRUE(tree.GetCheck(b));
  EXPECT_TRUE(tree.SetItemText(b, "Bee"));
  EXPECT_STREQ(tree.GetItemText(b), "Bee");
  // A deleted item's handle is never valid again.
  EXPECT_TRUE(tree.DeleteItem(a));
  EXPECT_FALSE(tree.IsItem(a1));
  EXPECT_FALSE(tree.SetItemData(a, 1));
  EXPECT_EQ(tree.GetChildItem(root), b);
  // Deleting A took A1 with it, leaving three of five.
  EXPECT_EQ(tree.GetCount(), 3u);
}

TEST_F(TreeTest, SelectionAndExpansionNotifyThroughReflection) {
  EXPECT_TRUE(tree.SelectItem(b));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  tree.vetoSelection = true;
  EXPECT_FALSE(tree.SelectItem(c));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  tree.vetoSelection = false;
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_FALSE(tree.Expand(c, TVE_EXPAND)) << "no children";
  EXPECT_TRUE(tree.EnsureVisible(a1));
  // The vetoed selection of C and the failed expansion of C leave no entry. EnsureVisible expands
  // only A, because the root is already open. The list is compared before B is deleted, so nothing
  // from that step can enter it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"selchanged B action 0", "expanded Process 2", "expanded A 2"}));
  EXPECT_TRUE(tree.DeleteItem(b));
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(TreeTest, HitTestsMatchItemRectanglesOfShownItems) {
  CRect r;
  EXPECT_FALSE(tree.GetItemRect(a, &r, TRUE)) << "collapsed under the root";
  tree.Expand(root, TVE_EXPAND);
  // With A collapsed the rows are Process, A, B, C. Rows are 16 high, so row 2 spans 32 to 48, and
  // a one-letter label is 10 wide, ending at 48.
  ASSERT_TRUE(tree.GetItemRect(b, &r, TRUE));
  // Row 2, one level deep plus lines-at-root, no image lists: label at 38.
  EXPECT_EQ(r, CRect(38, 32, 38 + 1 * 6 + 4, 48));
  struct Case {
    CPoint p;
    HTREEITEM item;
    UINT flags;
  };
  // Points at y 35 fall in row 2 and those at y 3 in row 0. A y of 70 gives row 4, one past the
  // last, hence no item.
  const Case cases[] = {
      {CPoint(40, 35), b, TVHT_ONITEMLABEL},
      {CPoint(200, 35), b, TVHT_ONITEMRIGHT},
      {CPoint(25, 3), root, TVHT_ONITEMLABEL},
      {CPoint(5, 3), root, TVHT_ONITEMBUTTON},
      {CPoint(5, 35), b, TVHT_ONITEMINDENT},
      {CPoint(40, 70), nullptr, TVHT_NOWHERE},
      {CPoint(-1, -1), nullptr, TVHT_NOWHERE},
  };
  for (const auto& c : cases) {
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(c.p, &flags), c.item) << c.p.x << "," << c.p.y;
    EXPECT_EQ(flags, c.flags) << c.p.x << "," << c.p.y;
  }
  // Each list adds a 16-pixel column before the label: the state image covers 38 to 54 and the
  // normal image 54 to 70, so x 45 and x 60 hit one each.
  CImageList normal, state;
  ASSERT_TRUE(normal.Create(16, 16, ILC_MASK, 16, 1));
  ASSERT_TRUE(state.Create(16, 16, ILC_MASK, 4, 0));
  tree.SetImageList(&normal, TVSIL_NORMAL);
  EXPECT_EQ(tree.SetImageList(&state, TVSIL_STATE), nullptr);
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(CPoint(45, 35), &flags), b);
  EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
  EXPECT_EQ(tree.HitTest(CPoint(60, 35), &flags), b);
  EXPECT_EQ(flags, TVHT_ONITEMICON);
  // The lists are locals while the tree belongs to the fixture, so they are detached before they
  // go out of scope.
  tree.SetImageList(nullptr, TVSIL_NORMAL);
  tree.SetImageList(nullptr, TVSIL_STATE);
}

TEST_F(TreeTest, RightClickOnAnItemBringsTheContextMenuWithScreenCoordinates) {
  ASSERT_TRUE(ClickTreeItem(tree.m_hWnd, c, true));
  ASSERT_TRUE(ClickTreeItem(tree.m_hWnd, root, false));
  EXPECT_EQ(tree.GetSelectedItem(), root);
  RightClick(tree.m_hWnd, 250, 390);
  // The third entry is the selection change from the left click on the root. The right click on C
  // changed no selection, and the last one, at y 390, lies below the four rows.
  ASSERT_EQ(g_events.size(), 4u);
  EXPECT_EQ(g_events[0], "expanded Process 2");  // made visible to be clicked
  EXPECT_EQ(g_events[1], "context C");
  EXPECT_EQ(g_events[3], "context none");
  EXPECT_NE(DescribeTree(tree.m_hWnd).find("  C [image 1, check -1]"), std::string::npos);
}

// Far more rows than the window holds, past where a point counted from the
// first row would fit in a message: each click scrolls as little as brings
// its item's row into the window and reaches that item, down and up again.
TEST_F(TreeTest, AClickScrollsItsItemIntoTheWindowAndReachesIt) {
  // The index in this list equals the row number: A stays collapsed, so A1 takes no row, and the P
  // items follow C from row 4 on.
  std::vector<HTREEITEM> rows{root, a, b, c};
  for (int i = 0; i < 3000; ++i) rows.push_back(tree.InsertItem(("P" + std::to_string(i)).c_str(), 1, 1, root));
  tree.Expand(root, TVE_EXPAND);
  const long fit = 400 / CTreeCtrl::ITEM_HEIGHT;  // rows the window holds
  struct Case {
    std::size_t row;
    std::size_t top;  // the first row shown after the click
  };
  // The window holds 400 / 16 = 25 rows. Going down, row 2100 becomes the last one shown, so the
  // top is 2076. Row 2090 is already in view and scrolls nothing. Going up, row 1 becomes the top
  // itself. Row 2100 begins at pixel 33600, beyond the 32767 that a signed 16-bit message
  // coordinate can carry.
  const Case cases[] = {{3, 0}, {2100, 2100 - fit + 1}, {2090, 2100 - fit + 1}, {3003, 3003 - fit + 1},
                        {1, 1}, {0, 0}};
  for (const Case& k : cases) {
    std::string why;
    ASSERT_TRUE(ClickTreeItem(tree.m_hWnd, rows[k.row], false, false, &why)) << k.row << ": " << why;
    EXPECT_EQ(tree.GetSelectedItem(), rows[k.row]) << k.row;
    EXPECT_EQ(tree.GetFirstVisibleItem(), rows[k.top]) << k.row;
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(rows[k.row], &r, FALSE));
    // Row 2090 under top 2076 is the fifteenth shown, so its rectangle starts at 14 * 16 = 224.
    EXPECT_EQ(r.top, static_cast<long>(k.row - k.top) * CTreeCtrl::ITEM_HEIGHT) << k.row;
    EXPECT_EQ(tree.HitTest(CPoint(r.left + 1, r.top + 1)), rows[k.row]) << k.row;
  }
  std::string why;
  tree.ShowWindow(SW_HIDE);
  EXPECT_FALSE(ClickTreeItem(tree.m_hWnd, rows[2100], false, false, &why));
  EXPECT_EQ(why, "the tree is hidden");
  // Still the root, selected by the last case above: the refused click changed nothing.
  EXPECT_EQ(tree.GetSelectedItem(), root);
}

// A label far wider than the window is clicked where it shows.
TEST_F(TreeTest, ALabelWiderThanAClickPointCanHoldIsStillRightClicked) {
  // At 6 pixels a character the label is some 390,000 wide, so its middle could not be sent as a
  // 16-bit coordinate.
  HTREEITEM wide = tree.InsertItem(std::string(65000, 'w').c_str(), 1, 1, root);
  ASSERT_TRUE(ClickTreeItem(tree.m_hWnd, wide, true));
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.back(), "context " + std::string(65000, 'w'));
}

TEST(ImageList, IconsComeFromTheCurrentResourcesAndNullIconsAreRefused) {
  qx::afx::ResourceSet set;
  set.icons[205] = {"hidden"};
  // 48 wide, so a list of 16-pixel images cuts it into three.
  set.bitmaps[300] = {"strip", 48, 16};
  HINSTANCE h = qx::afx::NewInstanceHandle();
  qx::afx::RegisterResources(h, set);
  AFX_MODULE_STATE state("icons");
  state.m_hCurrentResourceHandle = h;
  // Makes this state current until the end of the scope, which is how AfxFindResourceHandle and
  // LoadBitmap reach the resources registered above.
  AFX_MANAGE_STATE(&state);
  CImageList list;
  EXPECT_EQ(list.Add(::LoadIcon(h, 205)), -1) << "not created yet";
  ASSERT_TRUE(list.Create(16, 16, ILC_MASK, 4, 0));
  EXPECT_EQ(list.Add(::LoadIcon(AfxFindResourceHandle(), 205)), 0);
  // No icon 206 is registered, so the load gives null and Add refuses it. No slot is used up: the
  // strip's first image still gets index 1.
  EXPECT_EQ(list.Add(::LoadIcon(h, 206)), -1);
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(300));
  EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 1);
  EXPECT_EQ(list.ImageNames(), (std::vector<std::string>{"hidden", "strip#0", "strip#1", "strip#2"}));
  EXPECT_EQ(CImageList::FromHandle(list.GetSafeHandle()), &list);
  qx::afx::UnregisterResources(h);
}

// A picture the program draws is known by what it shows: its texts and the
// named images copied into it, in the order drawn; painted over, it is blank.
TEST(ImageList, ADrawnPictureIsNamedByWhatItShows) {
  qx::afx::ResourceSet set;
  // One name for each 16-pixel cell, from left to right. A copy from x 32 therefore shows
  // "Position".
  set.bitmaps[301] = {"symbols", 48, 16, {"(blank)", "Flatness", "Position"}};
  HINSTANCE h = qx::afx::NewInstanceHandle();
  qx::afx::RegisterResources(h, set);
  AFX_MODULE_STATE state("pictures");
  state.m_hCurrentResourceHandle = h;
  AFX_MANAGE_STATE(&state);
  CBitmap symbols;
  ASSERT_TRUE(symbols.LoadBitmap(301));
  CImageList list;
  ASSERT_TRUE(list.Create(200, 50, ILC_COLOR8, 2, 0));
  CDC dc, source, text;
  dc.CreateCompatibleDC(nullptr);
  source.CreateCompatibleDC(&dc);
  source.SelectObject(&symbols);
  text.CreateCompatibleDC(&dc);
  CBitmap picture, word;
  picture.CreateBitmap(200, 50, 1, 8, nullptr);
  word.CreateBitmap(30, 13, 1, 8, nullptr);
  text.SelectObject(&word);
  // Drawn into a separate bitmap, so that the later copy into the picture has to carry the text
  // along.
  text.TextOut(1, 1, "0.05 ");
  dc.SelectObject(&picture);
  dc.PatBlt(0, 0, 200, 50, WHITENESS);
  EXPECT_EQ(list.Add(&picture, static_cast<CBitmap*>(nullptr)), 0);
  dc.TextOut(0, 0, "(1)*   ");
  dc.BitBlt(20, 0, 16, 16, &source, 2 * 16, 0, SRCCOPY);  // Position
  dc.BitBlt(40, 0, 16, 16, &source, 0, 0, SRCCOPY);       // blank: shows nothing
  dc.BitBlt(60, 0, 30, 13, &text, 0, 0, SRCCOPY);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  ASSERT_TRUE(list.Add(&picture, static_cast<CBitmap*>(nullptr)));
  // Image 0 was added while the picture was still blank, and takes on the drawn content only
  // through this call.
  ASSERT_TRUE(list.Replace(0, &picture, nullptr));
  // Spaces at the end of the drawn texts are dropped, the blank cell adds nothing, and the parts
  // are joined by single spaces.
  EXPECT_EQ(list.ImageNames(), (std::vector<std::string>{"(1)* Position 0.05", "(1)* Position 0.05"}));
  dc.SelectObject(&picture);
  // Covers the whole 200 by 50 picture, so none of the earlier texts or images still shows.
  dc.PatBlt(0, 0, 200, 50, WHITENESS);
  ASSERT_TRUE(list.Replace(1, &picture, nullptr));
  EXPECT_EQ(list.ImageNames()[1], "(blank)");
  qx::afx::UnregisterResources(h);
}

}  // namespace

namespace {

struct TreeParent : CWnd {
  std::vector<std::string> seen;
  // Returned for the right-click notification. Zero lets the context menu follow, while nonzero
  // says the click was dealt with and suppresses it.
  LRESULT answer = 0;
  void OnRClick(NMHDR*, LRESULT* r) {
    seen.push_back("rclick");
    *r = answer;
  }
  void OnContextMenu(CWnd* from, CPoint) { seen.push_back("context from " + std::to_string(from->GetDlgCtrlID())); }
  DECLARE_MESSAGE_MAP()
};
// The 9 must match the control id given to the tree when it is created, or the notification would
// not reach the handler.
BEGIN_MESSAGE_MAP(TreeParent, CWnd)
  ON_NOTIFY(NM_RCLICK, 9, OnRClick)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

TEST_F(AfxTest, APlainTreeReportsTheRightClickThenOffersOneContextMenu) {
  TreeParent parent;
  ASSERT_TRUE(parent.Create(nullptr, "pane", WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 9));
  HTREEITEM item = tree.InsertItem("only");
  ASSERT_TRUE(ClickTreeItem(tree.m_hWnd, item, true));
  parent.answer = 1;  // answered: no context menu
  ASSERT_TRUE(ClickTreeItem(tree.m_hWnd, item, true));
  // The first click gives two entries, the notification and then the menu; the second, answered
  // with 1, gives only the notification.
  EXPECT_EQ(parent.seen, (std::vector<std::string>{"rclick", "context from 9", "rclick"}));
  EXPECT_EQ(tree.GetSelectedItem(), nullptr) << "a right click does not select";
}

}  // namespace
