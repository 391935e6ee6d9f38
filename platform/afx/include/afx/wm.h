#pragma once
// The window manager seen from outside the windows: what a test, the host
// program or a session script uses to find windows, read what they show
// and act on them as a person would. Acting "as a person" sends the same
// messages a click or a key would: pressing a button sends its BN_CLICKED
// command to the parent; a disabled or hidden control cannot be used.
#include <functional>
#include <string>
#include <vector>

#include "win/windef.h"

namespace qx::afx {

// A window procedure for windows created without a CWnd (e.g. the host's
// pane window). Unanswered messages should go to DefaultWindowProc.
using WindowProcFn = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window without a class-library object. Null when the parent
// is dead.
HWND CreatePlainWindow(const char* className, const char* text, DWORD style, const RECT& rect, HWND parent,
                       int id, WindowProcFn proc = nullptr);
// The built-in processing of every window class (text, buttons, lists...).
LRESULT DefaultWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// All live top-level windows, in creation order.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> Children(HWND parent);
// The window a person finds by this caption, the one every session line
// that names the caption acts on: with number 0, of the visible top-level
// windows of that caption the one shown last, else the hidden top-level
// one shown (or made) last, else any window of it; with number n, the
// top-level window of that caption numbered n (see WindowNumber). Null
// when none.
HWND FindWindowByCaption(const std::string& caption, int number = 0);
// A top-level window's number among the top-level windows of its caption:
// taken when it takes the caption, the next that caption has not given
// (1 for the first), and kept for as long as it has that caption, as a
// view keeps its number; a number of a window gone names none. 0 for
// another window.
int WindowNumber(HWND hWnd);
// How many top-level windows have this caption.
int WindowsOfCaption(const std::string& caption);
// A window as a session line names it: "caption", or "caption" (n), the
// caption in quotes as a line writes it.
std::string WindowName(const std::string& caption, int number = 0);
// Of the visible top-level windows that accept takes, the one shown last;
// null when none.
HWND TopmostWindow(const std::function<bool(HWND)>& accept);
// The first descendant with this control id (visible ones first,
// depth first). Null when none.
HWND FindControl(HWND parent, int id);

std::string WindowText(HWND hWnd);
// A menu item's or a button's or label's text as a person reads it: the
// mnemonic marks taken out ("&&" reads as "&"), an accelerator after a tab
// kept.
std::string TextAsRead(const std::string& text);
std::string WindowClass(HWND hWnd);
DWORD WindowStyle(HWND hWnd);
bool IsVisible(HWND hWnd);   // the window and all its ancestors are shown
bool IsEnabled(HWND hWnd);
RECT WindowRect(HWND hWnd);  // relative to the parent's client area
int ControlId(HWND hWnd);
// One line per window of the subtree, indented, for printing.
std::string DescribeWindow(HWND hWnd);
// The entries of a list box, combo box or tab control, in order (an image
// entry without text by the meaning of its image); a list view's rows with
// their column texts joined by " | "; empty for any other window. Each is
// a text SelectControlString takes.
std::vector<std::string> ListItems(HWND control);

// What a person sees of one control: its kind ("button", "check box",
// "radio", "group box", "edit", "label", "combo", "image combo", "list",
// "list view", "slider", "spin", "tabs", "tree", else its class), text,
// state and, for lists and combos, the entries (image entries by the
// meaning of their image) with the selection.
struct ControlState {
  int id = 0;
  std::string kind;
  std::string text;
  bool enabled = true;  // itself and every window up to its top-level one
  bool visible = true;
  int check = -1;       // check boxes and radios; -1 for others
  bool readOnly = false;  // an edit that takes no typing
  bool hasEntries = false;  // lists, combos, list views, tabs
  std::string picture;  // what a picture button shows in place of its text, else empty
  int selected = -1;    // lists, combos, list views, tabs; slider and spin position
  std::vector<std::string> entries;
  std::vector<bool> marked;  // the entries selected (several in a multiple-selection list)
};
ControlState ReadControl(HWND control);
// Why an action on control `id` below `parent` cannot be taken, or empty
// when nothing keeps it from being taken: "no control 568", "button 435
// is disabled", "list 710 has 2 entries: index 2 is out of range".
// `action` is one of "set", "check", "select", "choose", "press", "focus",
// "key"; `value` the index or check, `text` the text to choose.
std::string WhyActionFails(HWND parent, int id, const std::string& action, int value, const std::string& text);

// What a person does. Each returns false (and does nothing) when the
// control is missing, hidden, disabled or of the wrong kind.
bool SetControlText(HWND parent, int id, const std::string& text);      // edits, combo edit part
bool SetControlCheck(HWND parent, int id, int check);                   // check boxes, radios
// Lists, combo boxes and list views select entry `index`; sliders and spin
// buttons move to position `index`. A drop-down combo is chosen with the
// mouse: CBN_DROPDOWN (its owner may fill the list), CBN_SELCHANGE, then
// CBN_CLOSEUP as its list closes.
bool SelectControlIndex(HWND parent, int id, int index);
// A combo's selection moved with the arrow keys while its list stays
// closed: CBN_SELCHANGE only.
bool KeySelectControlIndex(HWND parent, int id, int index);
// The entry whose text, as ListItems reads it, is `text` (letter case aside).
bool SelectControlString(HWND parent, int id, const std::string& text);
// Presses a push button (or check box / radio, toggling as a click does).
// IDOK and IDCANCEL work on a dialog without such buttons, as Enter and
// Escape would.
bool PressButton(HWND parent, int id);
// Gives an edit, list or button the keyboard focus.
bool FocusControl(HWND parent, int id);
// Enter in an edit: a new line in one that wants return, else the default
// push button of its top-level window (IDOK when it has none) is pressed.
// The focus stays where it is.
bool PressEnter(HWND parent, int id);
// Mouse clicks at a point in the window's client area.
void LeftClick(HWND hWnd, int x, int y);
void RightClick(HWND hWnd, int x, int y);

// The posted-message queue: delivers queued messages in order, also those
// posted while pumping, and drops those for dead windows. Returns the
// number delivered; stops after `limit` to end a message storm.
int PumpMessages(int limit = 100000);
size_t QueuedMessageCount();

// Timers set by windows; firing sends WM_TIMER as the clock would.
std::vector<UINT_PTR> WindowTimers(HWND hWnd);
bool FireTimer(HWND hWnd, UINT_PTR id);

// Paints a window now (WM_PAINT): an owner-drawn button asks its parent
// to draw it (WM_DRAWITEM), which hands the request to the button.
void PaintWindow(HWND hWnd);

// How many repaints a window was asked for (Invalidate, RedrawWindow).
int RepaintCount(HWND hWnd);

// Tree controls: the item reached by following labels from the top
// level (exact text), or null; a click on an item's label (or state
// icon), as the mouse would make it: its parents expanded and the tree
// scrolled to it first. False, with the reason in *why, when no click
// reaches the item (nothing is then sent).
HTREEITEM FindTreeItem(HWND tree, const std::vector<std::string>& path);
bool ClickTreeItem(HWND tree, HTREEITEM item, bool rightButton, bool onStateIcon = false,
                   std::string* why = nullptr);
// One line per item, indented by level: "label [image i, check c]".
std::string DescribeTree(HWND tree);

// Destroys every window left (end of a test or of the host program).
void DestroyAllWindows();

}  // namespace qx::afx
