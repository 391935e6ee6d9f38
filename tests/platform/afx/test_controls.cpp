/*
 * Builds dialogs from templates registered as resources, then works their controls through class
 * methods, helper functions and textual agent commands. The tests check the resulting selection
 * and text, the notifications sent to the parent and the drawing calls recorded by a device
 * context. Dialog and button subclasses write what they receive into logs that are compared whole,
 * so a missing, extra or reordered message fails. Each fixture registers its template before it
 * creates the dialog.
 */
#include "afx_fixture.h"

namespace test_controls {

namespace {

using namespace qx::afx;

constexpr UINT IDD_LIST = 700;
// The command strings in the tests spell these ids as plain numbers, such as 412 and 415, so a
// changed constant needs the strings changed too.
constexpr int IDC_LIST = 412, IDC_COMBO = 413, IDC_SWATCH = 414, IDC_MULTI = 415;

class ControlsTest : public AfxTest {
 protected:
  void SetUp() override {
    // The base setup comes first because it makes this module's state current, and UseResources
    // registers under that state's instance handle.
    AfxTest::SetUp();
    ResourceSet set;
    DialogTemplate t;
    t.caption = "Lists";
    // The first list box keeps the order of insertion; the multiple-selection one also has
    // LBS_SORT, so its indexes follow the sorted texts.
    t.controls = {{"LISTBOX", IDC_LIST, "", LBS_NOTIFY, {}},
                  {"COMBOBOX", IDC_COMBO, "", CBS_DROPDOWNLIST, {}},
                  {"BUTTON", IDC_SWATCH, "", BS_OWNERDRAW, RECT{0, 0, 40, 20}},
                  {"LISTBOX", IDC_MULTI, "", LBS_NOTIFY | LBS_MULTIPLESEL | LBS_SORT, {}}};
    set.dialogs[IDD_LIST] = t;
    UseResources(set);
    ASSERT_TRUE(dlg.Create(IDD_LIST));
  }
  // As a member it outlives TearDown, so its window is destroyed while the object still exists.
  CDialog dlg;
};

TEST_F(ControlsTest, TemplateControlsFetchedByIdWorkThroughTheirClasses) {
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_LIST));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsKindOf(RUNTIME_CLASS(CListBox)));
  EXPECT_EQ(list->AddString("b"), 0);
  EXPECT_EQ(list->InsertString(0, "a"), 0);
  // Index -1 appends, giving a, b, c. Index 9 lies past the end and is refused, not appended.
  EXPECT_EQ(list->InsertString(-1, "c"), 2);
  EXPECT_EQ(list->InsertString(9, "x"), LB_ERR);
  EXPECT_EQ(list->SetCurSel(2), 2);
  // DeleteString returns how many items remain. With a gone, the selected c moves from index 2 to
  // 1; deleting c itself then leaves no selection.
  EXPECT_EQ(list->DeleteString(0), 2);
  EXPECT_EQ(list->GetCurSel(), 1) << "the selection follows its item";
  EXPECT_EQ(list->DeleteString(1), 1);
  EXPECT_EQ(list->GetCurSel(), LB_ERR);
  CString text;
  EXPECT_EQ(list->GetText(5, text), LB_ERR);
  // Only b is left, and the exact search ignores case.
  EXPECT_EQ(list->FindStringExact(-1, "B"), 0);
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_COMBO));
  EXPECT_TRUE(combo->IsKindOf(RUNTIME_CLASS(CComboBox)));
  combo->AddString("Pin");
  combo->AddString("Hole");
  // SelectString matches the start of an item without regard to case, so "ho" finds Hole at index
  // 1, and the combo's window text follows the selection.
  EXPECT_EQ(combo->SelectString(-1, "ho"), 1);
  EXPECT_EQ(WindowText(combo->m_hWnd), "Hole");
  EXPECT_TRUE(SelectControlString(dlg.m_hWnd, IDC_COMBO, "pin"));
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_FALSE(SetControlText(dlg.m_hWnd, IDC_COMBO, "typed")) << "a drop-down list has no edit part";
}

// The same two clicks are sent to both lists, to set the toggling of one against the replacing of
// the other.
TEST_F(ControlsTest, ASelectTogglesAnEntryOfAMultipleSelectionListAndReplacesTheOthersSelection) {
  auto* multi = static_cast<CListBox*>(dlg.GetDlgItem(IDC_MULTI));
  auto* single = static_cast<CListBox*>(dlg.GetDlgItem(IDC_LIST));
  for (CListBox* list : {multi, single})
    for (const char* text : {"c", "a", "b"}) list->AddString(text);
  // Writes one mark per item, 1 for selected, so "101" means the first and third.
  auto selected = [](CListBox* list) {
    std::string marks;
    for (int i = 0; i < list->GetCount(); ++i) marks += list->GetSel(i) > 0 ? '1' : '0';
    return marks;
  };
  // One command line may hold several selections separated by semicolons. Items 0 and 2 both stay
  // marked in the multiple-selection list, while in the other the second click replaces the first.
  std::string error;
  ASSERT_TRUE(Agent().Command("window \"Lists\" select 415 0; select 415 2; select 412 0; select 412 2", &error))
      << error;
  EXPECT_EQ("101", selected(multi));
  EXPECT_EQ("001", selected(single));
  ASSERT_TRUE(Agent().Command("window \"Lists\" select 415 0", &error)) << error;
  EXPECT_EQ("001", selected(multi)) << "a second click clears the entry";
  EXPECT_EQ(1, multi->GetSelCount());
}

// Records the combo notifications it gets, in order: S selection change,
// C close-up.
class ComboWatcher : public CDialog {
 public:
  std::string seen;
  void OnSelchange() { seen += 'S'; }
  void OnCloseup() { seen += 'C'; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ComboWatcher, CDialog)
  ON_CBN_SELCHANGE(IDC_COMBO, OnSelchange)
  ON_CBN_CLOSEUP(IDC_COMBO, OnCloseup)
END_MESSAGE_MAP()

TEST_F(ControlsTest, AMouseChoiceClosesTheComboUpAndAKeyMoveDoesNot) {
  // The fixture's dialog has the same caption, so it is destroyed to leave the watcher as the
  // window the commands find.
  dlg.DestroyWindow();
  ComboWatcher watcher;
  ASSERT_TRUE(watcher.Create(IDD_LIST));
  auto* combo = static_cast<CComboBox*>(watcher.GetDlgItem(IDC_COMBO));
  for (const char* text : {"A", "B", "C"}) combo->AddString(text);
  // The cases build on each other: the selection goes from none to 1, then 2, then 0, so each
  // command makes a real change and a selection notification is due.
  const struct {
    const char* command;
    const char* seen;
    int selected;
  } cases[] = {
      {"select 413 1", "SC", 1},
      {"choose 413 C", "SC", 2},
      {"key 413 0", "S", 0},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the log holds only what this command caused.
    watcher.seen.clear();
    std::string error;
    ASSERT_TRUE(Agent().Command(std::string("window \"Lists\" ") + c.command, &error)) << error;
    EXPECT_EQ(c.seen, watcher.seen) << c.command;
    EXPECT_EQ(c.selected, combo->GetCurSel()) << c.command;
  }
  EXPECT_FALSE(KeySelectControlIndex(watcher.m_hWnd, IDC_LIST, 0)) << "a list box has no closed state";
  std::string error;
  // The key command takes an index, so a word in its place is refused, and the message says where
  // the trouble is.
  EXPECT_FALSE(Agent().Command("window \"Lists\" key 413 x", &error));
  EXPECT_NE(std::string::npos, error.find("after key")) << error;
}

// A colour button that draws itself as a one-pixel border, a fill inside it and a small black
// arrow. The arrow sits at fixed coordinates that suit the 40 by 20 button of the template.
class Swatch : public CButton {
 public:
  COLORREF colour = RGB(10, 20, 30);
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect r(dis->rcItem);
    dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_WINDOWFRAME));
    // Shrinks the rectangle by the border's width, so the fill does not cover the border:
    // 0,0,40,20 becomes 1,1,39,19.
    r.DeflateRect(1, 1);
    dc->FillSolidRect(&r, (dis->itemState & ODS_DISABLED) ? GetSysColor(COLOR_BTNFACE) : colour);
    POINT arrow[3] = {{33, 9}, {37, 9}, {35, 11}};
    CBrush black(RGB(0, 0, 0));
    CBrush* old = dc->SelectObject(&black);
    dc->Polygon(arrow, 3);
    // The previous brush goes back before black is destroyed at the end of the function, so the
    // context is not left holding a dead object.
    dc->SelectObject(old);
  }
};

TEST_F(ControlsTest, OwnerDrawnButtonsDrawIntoARecordingContextWhenPainted) {
  Swatch swatch;
  // Attaches the C++ object to the control the template made, which is how painting reaches
  // Swatch::DrawItem.
  ASSERT_TRUE(swatch.SubclassDlgItem(IDC_SWATCH, &dlg));
  PaintWindow(swatch.m_hWnd);
  // A bordered rectangle is recorded with its first colour as a fifth number and its second in the
  // colour field. The other entries carry only the colour they were filled with.
  const std::vector<DrawPrimitive> expected = {
      {"Draw3dRect", {0, 0, 40, 20, static_cast<int>(RGB(255, 255, 255))}, RGB(100, 100, 100), ""},
      {"FillSolidRect", {1, 1, 39, 19}, RGB(10, 20, 30), ""},
      {"Polygon", {33, 9, 37, 9, 35, 11}, RGB(0, 0, 0), ""},
  };
  EXPECT_EQ(WindowDrawing(swatch.m_hWnd), expected);
  // Cleared so that the three entries counted below belong to the second painting. Entry 1 is the
  // fill, which turns to the button face colour once the window is disabled.
  ClearWindowDrawing(swatch.m_hWnd);
  swatch.EnableWindow(FALSE);
  PaintWindow(swatch.m_hWnd);
  ASSERT_EQ(WindowDrawing(swatch.m_hWnd).size(), 3u);
  EXPECT_EQ(WindowDrawing(swatch.m_hWnd)[1].colour, GetSysColor(COLOR_BTNFACE));
}

TEST(RecordingDC, KeepsCallsInOrderWithTheirColours) {
  CDC dc;
  CPen red(0, 1, RGB(255, 0, 0));
  dc.SelectObject(&red);
  // A move is not recorded by itself; its point becomes the start of the following LineTo.
  dc.MoveTo(1, 2);
  dc.LineTo(3, 4);
  dc.SetTextColor(RGB(0, 0, 255));
  dc.TextOut(5, 6, "label");
  CRect r(0, 0, 10, 10);
  // DT_CALCRECT only measures: three characters at 6 units make a width of 18, the height is 13,
  // and nothing is added to the recording.
  EXPECT_EQ(dc.DrawText("abc", &r, DT_CALCRECT), 13);
  EXPECT_EQ(r, CRect(0, 0, 18, 13));
  ASSERT_EQ(dc.Primitives().size(), 2u);
  EXPECT_EQ(dc.Primitives()[0], (DrawPrimitive{"LineTo", {1, 2, 3, 4}, RGB(255, 0, 0), ""}));
  EXPECT_EQ(dc.Primitives()[1], (DrawPrimitive{"TextOut", {5, 6}, RGB(0, 0, 255), "label"}));
}

TEST(RecordingDC, KeepsPatternFillsPolylinesAndTheScreenDepth) {
  CDC dc;
  CPen pen(0, 1, RGB(1, 2, 3));
  dc.SelectObject(&pen);
  // The raster operation is kept as the fifth number, and WHITENESS is recorded as white whatever
  // pen is selected.
  dc.PatBlt(0, 0, 8, 4, WHITENESS);
  const POINT cell[5] = {{0, 0}, {5, 0}, {5, 16}, {0, 16}, {0, 0}};
  EXPECT_TRUE(dc.Polyline(cell, 5));
  EXPECT_FALSE(dc.Polyline(cell, 1)) << "one point is no line";
  EXPECT_EQ(32, dc.GetDeviceCaps(BITSPIXEL));
  ASSERT_EQ(dc.Primitives().size(), 2u);
  EXPECT_EQ(dc.Primitives()[0],
            (DrawPrimitive{"PatBlt", {0, 0, 8, 4, static_cast<int>(WHITENESS)}, RGB(255, 255, 255), ""}));
  // The points are flattened into x, y pairs, and the line takes the pen's colour. The refused
  // one-point call has left no entry.
  EXPECT_EQ(dc.Primitives()[1], (DrawPrimitive{"Polyline", {0, 0, 5, 0, 5, 16, 0, 16, 0, 0}, RGB(1, 2, 3), ""}));
  CFont font;
  font.CreateFont(14, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  EXPECT_EQ(14, font.m_height);
  EXPECT_EQ(6, font.m_width);
  EXPECT_EQ("Arial", font.m_face.str());
}

constexpr UINT IDD_IMAGES = 701, IDB_STRIP = 702;
constexpr int IDC_EX = 416;

// Records the combo notifications in the order they come.
class ImageComboDialog : public CDialog {
 public:
  ImageComboDialog() : CDialog(IDD_IMAGES) {}
  std::vector<std::string> seen;
  // When set, the list is rebuilt each time it drops down, as with a combo that has no items until
  // it is opened.
  bool fillOnDropDown = false;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word carries the control's id and the high word the notification code. Other
    // controls go on to the base class.
    if (LOWORD(wParam) != IDC_EX) return CDialog::OnCommand(wParam, lParam);
    auto* combo = static_cast<CComboBoxEx*>(GetDlgItem(IDC_EX));
    switch (HIWORD(wParam)) {
      case CBN_DROPDOWN:
        seen.push_back("dropdown");
        if (fillOnDropDown) {
          // Emptied first, so that a second drop-down does not add the items again.
          combo->ResetContent();
          for (int i = 0; i < 3; ++i) {
            COMBOBOXEXITEM item;
            // Only the image is marked as given, so the items have no text. The images run 2, 1,
            // 0, which keeps an item's index from being mistaken for its image, except at the
            // middle one.
            item.mask = CBEIF_IMAGE;
            item.iImage = 2 - i;
            combo->InsertItem(&item);
          }
        }
        break;
      // The current selection is logged with the code, which shows that it is already set when the
      // notification arrives.
      case CBN_SELCHANGE: seen.push_back("selchange " + std::to_string(combo->GetCurSel())); break;
      case CBN_CLOSEUP: seen.push_back("closeup " + std::to_string(combo->GetCurSel())); break;
    }
    return TRUE;
  }
};

class ImageComboTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ResourceSet set;
    DialogTemplate t;
    t.caption = "Images";
    t.controls = {{"ComboBoxEx32", IDC_EX, "", CBS_DROPDOWNLIST, {}}};
    set.dialogs[IDD_IMAGES] = t;
    // A strip of 48 by 16 holds three square images of 16.
    set.bitmaps[IDB_STRIP] = ImageTemplate{"IDB_STRIP", 48, 16};
    UseResources(set);
    ASSERT_TRUE(dlg.Create(IDD_IMAGES));
  }
  ImageComboDialog dlg;
};

TEST_F(ImageComboTest, ASelectDropsTheListSelectsAndClosesItUp) {
  // The dynamic cast proves that the template's class name produced a CComboBoxEx object, and the
  // runtime class check that it also counts as a CComboBox.
  auto* combo = dynamic_cast<CComboBoxEx*>(dlg.GetDlgItem(IDC_EX));
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->IsKindOf(RUNTIME_CLASS(CComboBox)));
  dlg.fillOnDropDown = true;  // empty until it drops down
  std::string error;
  // Index 1 does not exist until the drop-down handler has filled the list, so the list must open
  // before the index is looked up.
  ASSERT_TRUE(Agent().Command("window \"Images\" select 416 1", &error)) << error;
  EXPECT_EQ((std::vector<std::string>{"dropdown", "selchange 1", "closeup 1"}), dlg.seen);
  EXPECT_EQ((std::vector<std::string>{"[image 2]", "[image 1]", "[image 0]"}), ListItems(combo->m_hWnd));
  EXPECT_EQ(1, combo->GetItemImage(1));
  EXPECT_EQ(-1, combo->GetItemImage(7));

  // A click past the items still opens and closes the list.
  dlg.seen.clear();
  dlg.fillOnDropDown = false;
  // With three items, index 5 selects nothing and the command fails. There is no selchange entry,
  // and the close-up still reports the earlier selection, 1.
  EXPECT_FALSE(Agent().Command("window \"Images\" select 416 5", &error));
  EXPECT_EQ((std::vector<std::string>{"dropdown", "closeup 1"}), dlg.seen);
}

TEST_F(ImageComboTest, ImageListsCutFromABitmapAndReplacedByOne) {
  CImageList strip;
  ASSERT_TRUE(strip.Create(IDB_STRIP, 16, 2, RGB(255, 255, 255)));
  // Width 48 cut at 16 gives three images, named after the bitmap and their position.
  EXPECT_EQ((std::vector<std::string>{"IDB_STRIP#0", "IDB_STRIP#1", "IDB_STRIP#2"}), strip.ImageNames());
  EXPECT_EQ(RGB(255, 255, 255), strip.MaskColour());
  CImageList missing;
  EXPECT_FALSE(missing.Create(9999, 16, 2, 0)) << "no such bitmap";
  CBitmap drawn;
  drawn.CreateBitmap(10, 10, 1, 32, nullptr);
  EXPECT_TRUE(strip.Replace(1, &drawn, nullptr));
  EXPECT_EQ("bitmap", strip.ImageNames()[1]);
  // Valid positions are 0 to 2, so replacing does not append.
  EXPECT_FALSE(strip.Replace(3, &drawn, nullptr));
  auto* combo = static_cast<CComboBoxEx*>(dlg.GetDlgItem(IDC_EX));
  // Returns the list that was set before, here none. The pointer read back is the caller's own, so
  // the combo refers to strip itself.
  EXPECT_EQ(nullptr, combo->SetImageList(&strip));
  EXPECT_EQ(&strip, combo->GetImageList());
}

}  // namespace

namespace {

constexpr UINT IDD_CYCLE = 396;
constexpr int IDC_SPIN = 603, IDC_SAMPLE = 607, IDC_SLIDER = 355, IDC_VIEW = 550;

// Logs scroll messages and list view notifications as short texts. A row entry is the row number
// with + when it gains the selection and - otherwise.
class CycleDialog : public CDialog {
 public:
  CycleDialog() : CDialog(IDD_CYCLE) {}
  std::vector<std::string> scrolls;
  std::vector<std::string> rows;
  void OnRowClick(NMHDR* nm, LRESULT* result) {
    // The header is the first member of the larger notification structure, so its pointer can be
    // cast to reach the row number.
    rows.push_back("click " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(nm)->iItem));
    *result = 0;
  }
  // An entry reads control id, scroll code, position. The id is 0 when the message names no scroll
  // bar or control.
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    scrolls.push_back(std::to_string(bar ? bar->GetDlgCtrlID() : 0) + ":" + std::to_string(code) + ":" +
                      std::to_string(pos));
  }
  void OnRowChanged(NMHDR* nm, LRESULT* result) {
    auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
    rows.push_back(std::to_string(lv->iItem) + ((lv->uNewState & LVIS_SELECTED) ? "+" : "-"));
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CycleDialog, CDialog)
  ON_WM_HSCROLL()
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VIEW, OnRowChanged)
  ON_NOTIFY(NM_CLICK, IDC_VIEW, OnRowClick)
END_MESSAGE_MAP()

class CommonControlsTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    ResourceSet set;
    DialogTemplate t;
    t.caption = "Cycle Point Cloud";
    // The edit control stands directly before the up-down control because UDS_AUTOBUDDY takes the
    // preceding window as the buddy.
    t.controls = {{"EDIT", IDC_SAMPLE, "", ES_NUMBER, {}},
                  {"msctls_updown32", IDC_SPIN, "", UDS_HORZ | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS, {}},
                  {"msctls_trackbar32", IDC_SLIDER, "", TBS_HORZ, {}},
                  {"SysListView32", IDC_VIEW, "", LVS_REPORT | LVS_SINGLESEL, {}}};
    set.dialogs[IDD_CYCLE] = t;
    UseResources(set);
    ASSERT_TRUE(dlg.Create(IDD_CYCLE));
  }
  CycleDialog dlg;
};

TEST_F(CommonControlsTest, SpinKeepsItsRangeAndShowsThePositionInItsBuddy) {
  auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(IDC_SPIN));
  ASSERT_TRUE(spin->IsKindOf(RUNTIME_CLASS(CSpinButtonCtrl)));
  EXPECT_EQ(spin->GetBuddy(), dlg.GetDlgItem(IDC_SAMPLE));
  spin->SetRange(1, 5);
  spin->SetPos(3);
  EXPECT_EQ(WindowText(FindControl(dlg.m_hWnd, IDC_SAMPLE)), "3");
  // SetPos returns the former position, 3, even though the requested 9 is cut to 5.
  EXPECT_EQ(spin->SetPos(9), 3);
  EXPECT_EQ(spin->GetPos(), 5) << "clamped to the range";
  // For a spin control the number is the position itself and not an item's index. The 6 is refused
  // and leaves the position and the buddy text at 4.
  EXPECT_TRUE(SelectControlIndex(dlg.m_hWnd, IDC_SPIN, 4));
  EXPECT_FALSE(SelectControlIndex(dlg.m_hWnd, IDC_SPIN, 6)) << "the arrow stops at the end";
  EXPECT_EQ(WindowText(FindControl(dlg.m_hWnd, IDC_SAMPLE)), "4");
  // Only the accepted move sends messages, SB_THUMBPOSITION (4) with the position and then
  // SB_ENDSCROLL (8). The SetPos calls and the refused move add nothing.
  EXPECT_EQ(dlg.scrolls, (std::vector<std::string>{"603:4:4", "603:8:0"}));
}

TEST_F(CommonControlsTest, SliderMovesAreScrollNotifications) {
  auto* slider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(IDC_SLIDER));
  slider->SetRange(0, 100);
  // A position set from code is clamped to the range and sends no scroll message, so the log below
  // starts with the agent's move to 25.
  slider->SetPos(150);
  EXPECT_EQ(slider->GetPos(), 100);
  std::string error;
  ASSERT_TRUE(Agent().Command("window \"Cycle Point Cloud\" select 355 25", &error)) << error;
  EXPECT_EQ(slider->GetPos(), 25);
  EXPECT_EQ(dlg.scrolls, (std::vector<std::string>{"355:4:25", "355:8:0"}));
}

TEST_F(CommonControlsTest, ListViewRowsColumnsAndSelection) {
  auto* view = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_VIEW));
  EXPECT_EQ(view->InsertColumn(0, "Name"), 0);
  EXPECT_EQ(view->InsertColumn(1, "Kind", LVCFMT_LEFT, 80), 1);
  EXPECT_EQ(view->GetHeaderCtrl()->GetItemCount(), 2);
  EXPECT_EQ(view->InsertItem(0, "pin1"), 0);
  // Row 5 lies past the end, so the item is appended and its real index, 1, is returned.
  EXPECT_EQ(view->InsertItem(5, "hole1"), 1);
  EXPECT_TRUE(view->SetItemText(1, 1, "Hole"));
  EXPECT_FALSE(view->SetItemText(1, 2, "x")) << "no such column";
  EXPECT_STREQ(view->GetItemText(1, 1), "Hole");
  EXPECT_STREQ(view->GetItemText(0, 1), "");
  EXPECT_TRUE(view->SetItemData(1, 77));
  EXPECT_TRUE(SelectControlIndex(dlg.m_hWnd, IDC_VIEW, 1));
  EXPECT_TRUE(SelectControlIndex(dlg.m_hWnd, IDC_VIEW, 0));
  // The newly chosen row reports its gain before the old one reports its loss, and the click comes
  // last.
  EXPECT_EQ(dlg.rows, (std::vector<std::string>{"1+", "click 1", "0+", "1-", "click 0"}));
  EXPECT_EQ(view->GetSelectionMark(), 0);
  // The flags name the fields to store, here text and image; the values for state and data are
  // passed but not named.
  EXPECT_TRUE(view->SetItem(1, 0, LVIF_IMAGE | LVIF_TEXT, "hole2", 7, 0, 0, 0));
  LVITEM item;
  item.iItem = 1;
  ASSERT_TRUE(view->GetItem(&item));
  EXPECT_EQ(item.iImage, 7);
  EXPECT_STREQ(item.pszText, "hole2");
  EXPECT_EQ(view->GetSelectedCount(), 1u);
  POSITION pos = view->GetFirstSelectedItemPosition();
  EXPECT_EQ(view->GetNextSelectedItem(pos), 0);
  // The position has run out after the single selected row and is 0 again, which ends a loop over
  // the selection.
  EXPECT_EQ(pos, 0);
  view->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(view->GetNextItem(-1, LVNI_SELECTED), 1) << "single selection moves";
  EXPECT_EQ(view->GetItemData(1), 77u);
  EXPECT_TRUE(view->DeleteItem(0));
  // The data belongs to the item, so 77 moves from row 1 to row 0 when the row above is deleted.
  EXPECT_EQ(view->GetItemData(0), 77u);
}

// What a person reads of each row: the columns joined, or without columns
// the item's own text.
TEST_F(CommonControlsTest, ListViewRowsReadAsTheyAreShown) {
  auto* view = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_VIEW));
  view->InsertItem(0, "Cover Gap");
  view->InsertItem(1, "Cover Height");
  EXPECT_EQ(ListItems(view->m_hWnd), (std::vector<std::string>{"Cover Gap", "Cover Height"}));
  view->InsertColumn(0, "Name");
  view->InsertColumn(1, "Kind");
  view->SetItemText(1, 1, "Gap");
  // An empty cell keeps its place, so the first row still ends with the separator.
  EXPECT_EQ(ListItems(view->m_hWnd), (std::vector<std::string>{"Cover Gap | ", "Cover Height | Gap"}));
}

TEST_F(CommonControlsTest, ListViewColumnsFitTheirTextsAndHeaderHitTests) {
  auto* view = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_VIEW));
  view->InsertColumn(0, "Name", LVCFMT_LEFT, 10);
  view->InsertColumn(1, "Constraint Type", LVCFMT_LEFT, 10);
  view->InsertItem(0, "a-much-longer-name");
  view->SetItemText(0, 1, "Tan");
  // A width is 6 units a character plus 12. The header-aware mode takes the longer of heading and
  // texts: 18 characters give 120, and the 15 of "Constraint Type" give 102.
  ASSERT_TRUE(view->SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER));
  ASSERT_TRUE(view->SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
  EXPECT_EQ(view->GetColumnWidth(0), 6 * 18 + 12) << "the longest text";
  EXPECT_EQ(view->GetColumnWidth(1), 6 * 15 + 12) << "the header";
  ASSERT_TRUE(view->SetColumnWidth(1, LVSCW_AUTOSIZE));
  EXPECT_EQ(view->GetColumnWidth(1), 6 * 3 + 12) << "the texts alone";
  HWND header = view->GetHeaderCtrl()->m_hWnd;
  HDHITTESTINFO hit{};
  // The columns now span 0 to 120 and 120 to 150, so x 125 falls in the second and x 500 in none.
  hit.pt = POINT{125, 5};
  EXPECT_EQ(::SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  hit.pt = POINT{500, 5};
  EXPECT_EQ(::SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  RECT r{};
  ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.right, 150);
  // There are two columns, so index 2 has no rectangle and the message returns zero.
  EXPECT_FALSE(::SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
}

}  // namespace

namespace {

// Shared by the button and its parent, so one list shows the order of events across both windows.
std::vector<std::string> g_clicks;

class Well : public CButton {
 public:
  void OnLButtonUp(UINT flags, CPoint p) {
    // Logged before the base handler runs, while the button still holds the capture and its pushed
    // state. The base call then releases them and reports the click, so leaving it out would lose
    // the click.
    g_clicks.push_back(std::string("up, captured ") + (GetCapture() == this ? "yes" : "no") + ", pushed " +
                       ((GetState() & BST_PUSHED) ? "yes" : "no"));
    CButton::OnLButtonUp(flags, p);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Well, CButton)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class Owner : public CWnd {
 public:
  // Runs inside the button's release handling and notes whether any window still has the capture
  // at that moment.
  void OnWell() { g_clicks.push_back("clicked, captured " + std::string(GetCapture() ? "yes" : "no")); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Owner, CWnd)
  ON_BN_CLICKED(5, OnWell)
END_MESSAGE_MAP()

TEST_F(AfxTest, PressingAButtonIsAMouseClickItsOwnHandlersSee) {
  // The log is global and may hold entries from an earlier run of the test.
  g_clicks.clear();
  Owner owner;
  ASSERT_TRUE(owner.Create(nullptr, "owner", WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  Well well;
  ASSERT_TRUE(well.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 20, 20), &owner, 5));
  // Pressing through the helper sends mouse messages, so the button's own handler logs first and
  // the parent's click follows.
  ASSERT_TRUE(PressButton(owner.m_hWnd, 5));
  // The space bar clicks without a mouse release, which is why it adds only the parent's entry.
  well.SendMessage(WM_KEYDOWN, VK_SPACE);
  well.SendMessage(WM_KEYUP, VK_SPACE);
  well.SendMessage(WM_LBUTTONUP, 0, 0);  // not pushed: no click
  EXPECT_EQ(g_clicks, (std::vector<std::string>{"up, captured yes, pushed yes", "clicked, captured no",
                                                "clicked, captured no", "up, captured no, pushed no"}));
}

}  // namespace

}  // namespace test_controls
