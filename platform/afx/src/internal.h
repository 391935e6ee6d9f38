#pragma once
// Process-wide state behind the window handles: one record per window
// with its control state, the posted-message queue and the focus.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/dc.h"
#include "afx/wm.h"
#include "afx/wnd.h"

class CImageList;

namespace qx::afx::detail {

struct ListItem {
  std::string text;
  DWORD_PTR data = 0;
  bool selected = false;
  int image = -1;  // an extended combo's item image
};
struct ListState {
  std::vector<ListItem> items;
  int current = -1;
  int extent = 0;
};

// Siblings are linked both ways, so that stepping to a neighbour and
// appending take constant time however many siblings there are.
struct TreeChain {
  HTREEITEM first = nullptr;
  HTREEITEM last = nullptr;
  bool empty() const { return first == nullptr; }
};
struct TreeItem {
  std::string text;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;
  LPARAM data = 0;
  HTREEITEM parent = nullptr;  // null for top-level items
  HTREEITEM prev = nullptr;    // siblings
  HTREEITEM next = nullptr;
  TreeChain children;
  bool live = false;  // false once deleted
};
// Item records in fixed blocks: a lookup by number is a shift and a mask,
// and records never move, so references to them stay good while items are
// added.
class TreeRecords {
 public:
  std::size_t size() const { return size_; }
  TreeItem& operator[](std::size_t i) { return blocks_[i >> kShift][i & kMask]; }
  void push_back(TreeItem&& t) {
    if ((size_ >> kShift) == blocks_.size()) blocks_.push_back(std::make_unique<TreeItem[]>(kBlock));
    (*this)[size_++] = std::move(t);
  }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  static constexpr std::size_t kShift = 9;
  static constexpr std::size_t kBlock = std::size_t{1} << kShift;
  static constexpr std::size_t kMask = kBlock - 1;
  std::vector<std::unique_ptr<TreeItem[]>> blocks_;
  std::size_t size_ = 0;
};
struct TreeState {
  // Records in handle order: handle number (handle >> 4) base + 1 is
  // items[0]. A deleted item's record stays, emptied, until the tree is
  // empty, so that handles are never reused and a lookup is an index.
  TreeRecords items;
  std::uintptr_t base = 0;
  std::size_t live = 0;
  TreeChain roots;
  HTREEITEM caret = nullptr;
  std::uintptr_t next = 1;
  CImageList* normal = nullptr;
  CImageList* stateImages = nullptr;
  bool rightPairConsumed = false;
  // The shown row at the top of the client area (the tree's scroll
  // position), kept within the rows as they stand when read (TopRow).
  std::size_t top = 0;
  // Whether the window is a tree control: its class never changes, so it is
  // compared once, not on every call.
  signed char isTree = -1;
};

struct RangeState {  // spin buttons and sliders
  int lo = 0;
  int hi = 100;
  int pos = 0;
  int tic = 1;
  HWND buddy = nullptr;
};

struct ListViewColumn {
  std::string text;
  int format = 0;
  int width = 0;
};
struct ListViewRow {
  std::vector<std::string> texts;  // [0] the label, then the subitems
  int image = 0;
  UINT state = 0;
  LPARAM data = 0;
};
struct ListViewState {
  std::vector<ListViewColumn> columns;
  std::vector<ListViewRow> rows;
  DWORD extendedStyle = 0;
  CImageList* normal = nullptr;
  CImageList* small = nullptr;
  HWND header = nullptr;
  int mark = -1;
};

struct Window {
  HWND handle = nullptr;
  HWND parent = nullptr;
  HWND owner = nullptr;  // a dialog's owner: the window it was created over
  std::vector<HWND> children;
  std::string cls;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};
  int id = 0;
  CWnd* wnd = nullptr;                 // attached object
  WindowProcFn proc;                   // own procedure of a plain window
  std::unique_ptr<CWnd> wrapper;       // FromHandle object for plain windows
  bool dialog = false;
  bool modalEnded = false;
  // When it was last shown, in the order of all shows (0: never shown).
  std::uint64_t shownAt = 0;
  // A top-level window's number among those of its caption, kept while it
  // has that caption (0: none yet; a new caption clears it).
  int number = 0;
  bool destroying = false;
  ListState list;
  TreeState tree;
  RangeState range;
  ListViewState listView;
  int check = 0;
  LPARAM image = 0;     // a button's bitmap (BM_SETIMAGE)
  std::string imageName;  // what that bitmap showed when it was set
  bool pushed = false;  // a button held down by the mouse or the space bar
  int editLimit = 0;
  // The number the data exchange last wrote into an edit; gone with any
  // change of its text.
  std::optional<double> shownNumber;
  int droppedWidth = -1;  // combo drop-down width; -1: the combo's own width
  HIMAGELIST imageList = nullptr;  // an extended combo's item images
  HFONT font = nullptr;
  std::vector<DrawPrimitive> drawing;
  int repaints = 0;
  std::set<UINT_PTR> timers;
};

Window* Find(HWND h);
// Creates the record; the caller sends WM_CREATE.
HWND NewWindow(const char* cls, const char* text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent,
               int id, CWnd* wnd, WindowProcFn proc);
bool IsClass(const Window* w, const char* cls);
// Sends WM_NOTIFY from a control to its parent.
LRESULT Notify(HWND from, UINT code, NMHDR* header);
// Sends a control's WM_COMMAND notification to its parent.
void NotifyCommand(HWND from, WORD code);
void Attach(HWND h, CWnd* wnd);
// The window has just become visible: it is the one shown last.
void NoteShown(HWND h);
// A top-level window that has just taken its caption (made, renamed or
// made top-level) takes the next number of that caption no window had.
void NumberByCaption(HWND h);
void SetFocusWindow(HWND h);
void SetCaptureWindow(HWND h);
HWND CaptureWindow();
HWND FocusWindow();
// Screen position of a window's client origin.
POINT ClientOrigin(HWND h);
// A list of the tree's shown items in display order, with their levels.
std::vector<std::pair<HTREEITEM, int>> ShownTreeRows(const Window* w);
// The tree item record for a handle, or null.
TreeItem* TreeItemOf(Window* w, HTREEITEM item);
const TreeItem* TreeItemOf(const Window* w, HTREEITEM item);
inline std::uintptr_t Key(const void* h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace qx::afx::detail

namespace qx::afx::detail {
// Built-in mouse handling of tree controls.
LRESULT TreeDefaultProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The message being handled (for CWnd::Default).
const AFX_MSG_CALL* CurrentMessage();
}  // namespace qx::afx::detail

namespace qx::afx {
// Whether a person could choose `command` in `menu`: present and enabled.
bool MenuOffersCommand(HMENU menu, UINT command);
}  // namespace qx::afx

namespace qx::afx::detail {
// What a person does to a slider or spin button (a new position) and to a
// list view (selecting a row); false when out of range.
bool MoveRangeControl(HWND h, int position);
bool SelectListViewRow(HWND h, int row);
// Selects a tab item as a click would, then TCN_SELCHANGE to the parent.
bool SelectTab(HWND h, int item);
// A header's own messages; false for the others.
bool HeaderProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
}  // namespace qx::afx::detail
