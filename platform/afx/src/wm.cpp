// The window manager: window records, message sending and the queue, the
// built-in behaviour of the standard window classes, and the actions a
// person takes on windows.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "afx/dialog.h"
#include "afx/imagelist.h"
#include "afx/nameprinter.h"
#include "afx/useragent.h"
#include "internal.h"

namespace qx::afx::detail {
namespace {

// A queued message holds the handle and not the record, so a window may go between posting and
// delivery. PumpMessages looks the handle up again and drops the entry when nothing answers to it.
struct Posted {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The map owns the records through unique_ptr, so a Window* stays put while other windows come and
// go. It dies when DestroyWindow removes its own record, which any handler run by a message may
// bring about.
struct Manager {
  std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
  // Starts at 1 so that no window gets the null handle, which Find takes to mean "no window".
  std::uintptr_t next = 1;
  std::uint64_t shows = 0;  // windows shown so far
  std::deque<Posted> queue;
  HWND focus = nullptr;
  HWND capture = nullptr;
  // The last record looked up: controls are asked many times in a row.
  // Handles are never reused, so only the record's removal clears it.
  std::uintptr_t lastKey = 0;
  Window* last = nullptr;
  // The last number given to a top-level window of each caption: a number
  // is never given twice, so one a line names reaches that window or none.
  std::map<std::string, int> lastNumbers;
};

Manager& M() {
  static Manager* m = new Manager;  // outlives every static CWnd
  return *m;
}

}  // namespace

// Gives null for a null handle and for a window that is gone; a miss is not remembered. The
// pointer is borrowed: code that sends a message must look the handle up again before it touches
// the record, since the handler may have destroyed it.
Window* Find(HWND h) {
  if (!h) return nullptr;
  auto& m = M();
  if (Key(h) == m.lastKey) return m.last;
  auto it = m.windows.find(Key(h));
  if (it == m.windows.end()) return nullptr;
  m.lastKey = it->first;
  m.last = it->second.get();
  return m.last;
}

// Letter case does not count, and a null record belongs to no class. The combo box rule runs one
// way: a ComboBoxEx32 passes for a COMBOBOX, but a plain COMBOBOX does not pass for a
// ComboBoxEx32.
bool IsClass(const Window* w, const char* cls) {
  if (!w) return false;
  // An extended combo box answers every combo box message.
  if (strcasecmp(cls, "COMBOBOX") == 0 && strcasecmp(w->cls.c_str(), "ComboBoxEx32") == 0) return true;
  return strcasecmp(w->cls.c_str(), cls) == 0;
}

// Fails with null when a parent is named but does not exist. It records the window and sends no
// message, so whoever needs creation messages must send them. Null class or text is stored as an
// empty string.
HWND NewWindow(const char* cls, const char* text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent,
               int id, CWnd* wnd, WindowProcFn proc) {
  if (parent && !Find(parent)) return nullptr;
  auto& m = M();
  auto w = std::make_unique<Window>();
  // The count shifted left by four bits: the first window gets 0x10, the second 0x20, and so on,
  // so later windows have larger handles.
  HWND h = reinterpret_cast<HWND>(m.next++ << 4);
  w->handle = h;
  w->parent = parent;
  w->cls = cls ? cls : "";
  w->text = text ? text : "";
  w->style = style;
  w->exStyle = exStyle;
  w->rect = rect;
  w->id = id;
  w->wnd = wnd;
  w->proc = std::move(proc);
  if (IsClass(w.get(), "BUTTON") && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) w->check = 0;
  // Incremented before use, so the first window shown gets 1. A larger value means shown later,
  // which is what SeenBefore and TopmostWindow compare.
  if (style & WS_VISIBLE) w->shownAt = ++m.shows;
  // The local pointer is empty after this move, so what follows works from the handle. The record
  // must be in the map before NumberByCaption runs, because that looks it up.
  m.windows.emplace(Key(h), std::move(w));
  if (parent) Find(parent)->children.push_back(h);
  NumberByCaption(h);
  return h;
}

// Zero means "no number yet", and windows with a parent are never numbered here. Two top-level
// windows captioned "Save" get 1 and 2; if the second is destroyed, the next "Save" gets 3.
void NumberByCaption(HWND h) {
  Window* w = Find(h);
  if (!w || w->parent || w->number) return;
  w->number = ++M().lastNumbers[w->text];
}

// Once an object is attached, ::SendMessage gives it the window's messages ahead of any procedure.
// Attaching null hands them back to the procedure or the default behaviour.
void Attach(HWND h, CWnd* wnd) {
  if (Window* w = Find(h)) w->wnd = wnd;
}

void NoteShown(HWND h) {
  if (Window* w = Find(h)) w->shownAt = ++M().shows;
}

// Edits tell their parent when they gain or lose the focus, the losing one
// first, after the focus has moved.
void SetFocusWindow(HWND h) {
  // A focus left on a window that no longer exists counts as no focus.
  HWND old = Find(M().focus) ? M().focus : nullptr;
  if (old == h) return;
  M().focus = h;
  if (old && IsClass(Find(old), "EDIT")) NotifyCommand(old, EN_KILLFOCUS);
  // The EN_KILLFOCUS handler may itself have moved the focus. That nested call has already told
  // its own edit, so this one speaks up only if the focus is still where it was put.
  if (h && M().focus == h && IsClass(Find(h), "EDIT")) NotifyCommand(h, EN_SETFOCUS);
}
HWND FocusWindow() { return Find(M().focus) ? M().focus : nullptr; }
// The handle is stored unchecked; CaptureWindow does the check when it is read.
void SetCaptureWindow(HWND h) { M().capture = h; }
HWND CaptureWindow() { return Find(M().capture) ? M().capture : nullptr; }

// Window rectangles are relative to the parent, so the corners are added up along the parent
// chain. A child at (10, 20) in a top-level window at (100, 50) gives (110, 70). A handle without
// a window gives (0, 0).
POINT ClientOrigin(HWND h) {
  POINT p{};
  for (Window* w = Find(h); w; w = Find(w->parent)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

// Fills in the three common fields, so a caller sets just what follows them in its larger
// structure. Delivery is synchronous, so the header may live on the caller's stack. The result is
// the receiver's answer, or 0 when the sender is gone.
LRESULT Notify(HWND from, UINT code, NMHDR* header) {
  Window* w = Find(from);
  if (!w) return 0;
  header->hwndFrom = from;
  header->idFrom = static_cast<UINT_PTR>(w->id);
  header->code = code;
  if (!w->parent) {
    // No parent to reflect through: the control sees it directly.
    LRESULT r = 0;
    if (w->wnd) w->wnd->OnChildNotify(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header), &r);
    return r;
  }
  return ::SendMessage(w->parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// The id travels in the low word and the code in the high word: id 5 with code 1 is sent as
// 0x10005, so an id keeps just its low 16 bits. A window without a parent tells nobody. The
// parent's handler may destroy the sender, so callers must find it again before using its record.
void NotifyCommand(HWND from, WORD code) {
  Window* w = Find(from);
  if (!w || !w->parent) return;
  ::SendMessage(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(from));
}

namespace {

// The messages being handled now, innermost last. ::SendMessage pushes and pops in pairs, and
// CurrentMessage reads the end. Deeper nesting than the reserved room still works, but then the
// vector has to allocate.
std::vector<AFX_MSG_CALL>& CurrentMessages() {
  // Room for the depth messages nest to, taken once: a message sent while
  // memory is out (a window's teardown) takes none.
  static std::vector<AFX_MSG_CALL> stack = [] {
    std::vector<AFX_MSG_CALL> s;
    s.reserve(64);
    return s;
  }();
  return stack;
}

// The control after (or before) `from` among the dialog's visible, enabled
// tab stops in creation order, wrapping round; the first one when `from` is
// none of them.
HWND NextTabStop(HWND dialog, HWND from, bool previous) {
  std::vector<HWND> stops;
  std::vector<HWND> todo{dialog};
  while (!todo.empty()) {
    HWND h = todo.back();
    todo.pop_back();
    Window* w = Find(h);
    if (!w) continue;
    // The dialog itself is not a stop. IsVisible looks at the ancestors as well, while IsEnabled
    // looks at the control's own flag alone.
    if (h != dialog && (w->style & WS_TABSTOP) && qx::afx::IsVisible(h) && qx::afx::IsEnabled(h)) stops.push_back(h);
    // Pushed in reverse because the list is worked from its end: the first child comes off first,
    // and its own children come before its next sibling.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) todo.push_back(*it);
  }
  if (stops.empty()) return from;
  auto at = std::find(stops.begin(), stops.end(), from);
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = static_cast<size_t>(at - stops.begin());
  // The size is added before 1 is taken off, because size_t cannot go below zero. Going back from
  // stop 0 of 3 gives (0 + 3 - 1) % 3 = 2, the last stop.
  return stops[previous ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size()];
}

// The class is tested first because other classes use the same style bits for other things. The
// masked type is compared as a whole value, since button types are numbers and not independent
// flags.
bool IsButtonKind(const Window* w, std::initializer_list<DWORD> kinds) {
  if (!IsClass(w, "BUTTON")) return false;
  DWORD k = w->style & BS_TYPEMASK;
  return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

bool IsRadio(const Window* w) { return IsButtonKind(w, {BS_RADIOBUTTON, BS_AUTORADIOBUTTON}); }

// The radio buttons of w's group: back to the group start, forward to the
// next WS_GROUP.
std::vector<HWND> RadioGroup(HWND h) {
  Window* w = Find(h);
  std::vector<HWND> out;
  Window* p = w ? Find(w->parent) : nullptr;
  // Without a parent there are no siblings to search, so the button is a group of its own.
  if (!p) return {h};
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), h);
  size_t start = static_cast<size_t>(it - sib.begin());
  while (start > 0 && !(Find(sib[start])->style & WS_GROUP)) --start;
  // With children A (group), B, C, D (group) and h = C, the start moves back to A and the loop
  // collects A, B and C, stopping at D. The i > start test lets A through although it carries
  // WS_GROUP. Children that are not radio buttons are passed over without ending the group.
  for (size_t i = start; i < sib.size(); ++i) {
    Window* c = Find(sib[i]);
    if (i > start && (c->style & WS_GROUP)) break;
    if (IsRadio(c)) out.push_back(sib[i]);
  }
  return out;
}

// The automatic kinds change their own state here; the others leave that to whoever handles
// BN_CLICKED. The state changes before the parent is told, so the handler reads the new value.
void ButtonClick(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  DWORD kind = w->style & BS_TYPEMASK;
  if (kind == BS_AUTOCHECKBOX) {
    w->check = w->check ? 0 : 1;
  } else if (kind == BS_AUTO3STATE) {
    // Steps through unchecked, checked and indeterminate: 0, 1, 2 and back to 0.
    w->check = (w->check + 1) % 3;
  } else if (kind == BS_AUTORADIOBUTTON) {
    for (HWND r : RadioGroup(h)) Find(r)->check = (r == h) ? 1 : 0;
  }
  NotifyCommand(h, BN_CLICKED);
}

}  // namespace

}  // namespace qx::afx::detail

using namespace qx::afx::detail;

// Delivers at once and returns the handler's answer. The attached object comes first, then the
// window's procedure, then the default behaviour, and just one of them is called from here. A
// handle without a window gives 0.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  auto& stack = CurrentMessages();
  stack.push_back(AFX_MSG_CALL{message, wParam, lParam, 0});
  // The message leaves the stack however its handler ends (memory that
  // runs out in one ends a command above it).
  struct Pop {
    std::vector<AFX_MSG_CALL>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{stack};
  if (w->wnd) return w->wnd->WindowProc(message, wParam, lParam);
  if (w->proc) {
    auto proc = w->proc;  // the record may go while the procedure runs
    return proc(hWnd, message, wParam, lParam);
  }
  return qx::afx::DefaultWindowProc(hWnd, message, wParam, lParam);
}

// Queues without delivering; PumpMessages sends it later. A pointer passed in lParam must
// therefore stay valid until then.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Find(hWnd)) return FALSE;
  M().queue.push_back(Posted{hWnd, message, wParam, lParam});
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) != nullptr; }

// The window stays findable through WM_DESTROY, the end of its children and WM_NCDESTROY, and
// leaves the parent's list and the map after that. The destroying flag is set before the first
// message, so a handler that destroys the same window again gets FALSE instead of starting over.
BOOL DestroyWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  ::SendMessage(hWnd, WM_DESTROY, 0, 0);
  // Children go after their parent heard WM_DESTROY, newest first, each
  // taken from the end of the list it leaves as it goes: a destroy takes
  // no memory, so no want of it stops one. A child that does not leave the
  // list (one already going) is taken off it.
  while (Window* parent = Find(hWnd)) {
    if (parent->children.empty()) break;
    const HWND child = parent->children.back();
    ::DestroyWindow(child);
    parent = Find(hWnd);
    if (parent && !parent->children.empty() && parent->children.back() == child) parent->children.pop_back();
  }
  ::SendMessage(hWnd, WM_NCDESTROY, 0, 0);
  // Handlers have run since the last lookup, so the record is found afresh. From here to the end
  // no message is sent, and the pointer holds.
  w = Find(hWnd);
  if (!w) return TRUE;
  if (w->wnd) {
    // An object that did not see WM_NCDESTROY through its procedure.
    w->wnd->m_hWnd = nullptr;
    w->wnd = nullptr;
  }
  if (Window* p = Find(w->parent)) {
    auto& sib = p->children;
    // A parent's list must not keep the handle of a removed record: GetDlgItem, RadioGroup and
    // FindControl use what Find returns for a child without testing it for null.
    sib.erase(std::remove(sib.begin(), sib.end(), hWnd), sib.end());
  }
  if (M().focus == hWnd) M().focus = nullptr;
  if (M().capture == hWnd) M().capture = nullptr;
  // Find answers from this cache before it looks at the map, so it would go on handing out the
  // freed record if this were left.
  if (M().lastKey == Key(hWnd)) {
    M().lastKey = 0;
    M().last = nullptr;
  }
  // Extracting takes the record out of the map but keeps it alive in the node until the function
  // returns, so the wrapper can still be reached on the next line.
  auto node = M().windows.extract(Key(hWnd));
  if (node.mapped()->wrapper) node.mapped()->wrapper->m_hWnd = nullptr;
  return TRUE;
}

// Looks at direct children alone, oldest first, and the first with the id wins. FindControl is the
// one that goes deeper.
HWND GetDlgItem(HWND parent, int id) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Find(c)->id == id) return c;
  return nullptr;
}

// Points into the message stack, so it holds until the current message returns or a nested one
// makes the stack grow. Copy the entry to keep it longer. Null when no message is being handled.
const AFX_MSG_CALL* qx::afx::detail::CurrentMessage() {
  auto& s = CurrentMessages();
  return s.empty() ? nullptr : &s.back();
}

namespace qx::afx {

// The window has no CWnd, so its messages go to proc, or to DefaultWindowProc when proc is empty.
// The agent hears of it just when it is top-level and created visible.
HWND CreatePlainWindow(const char* className, const char* text, DWORD style, const RECT& rect, HWND parent, int id,
                       WindowProcFn proc) {
  HWND h = NewWindow(className, text, style, 0, rect, parent, id, nullptr, std::move(proc));
  if (h && !parent && (style & WS_VISIBLE)) Agent().WindowShown(h, false);
  return h;
}

// What a window does with a message when neither an object nor a procedure has taken it. A case
// that breaks out, rather than returning, falls through to the tree view's own handling at the
// end, or to 0. Header controls are asked before the switch, so they can override the cases below.
LRESULT DefaultWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  if (LRESULT r = 0; IsClass(w, "SysHeader32") && HeaderProc(hWnd, message, wParam, lParam, &r)) return r;
  switch (message) {
    case WM_SETTEXT: {
      // Copied before the record changes, so lParam may even point into the window's present text.
      std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // Setting the same caption keeps the number. A changed one drops it, and NumberByCaption
      // gives the next for the new caption: the first "A" renamed to "B" and back to "A" becomes
      // number 2, not 1 again.
      if (text != w->text) w->number = 0;
      w->text = std::move(text);
      w->shownNumber.reset();
      NumberByCaption(hWnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      // wParam is the buffer size including the terminator. A size of 0 has to leave here, because
      // wParam - 1 below would wrap round to a huge number.
      if (wParam == 0 || !lParam) return 0;
      // "Hello" read into a buffer of 4 copies "Hel" and the terminator, and returns 3.
      size_t n = std::min<size_t>(w->text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_CLOSE:
      // A dialog is not destroyed here: closing it counts as Cancel, and its command handler
      // decides what happens.
      if (w->dialog)
        ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      else
        ::DestroyWindow(hWnd);
      return 0;
    case WM_NEXTDLGCTL:
      // Property pages are dialogs too, though they are children.
      if (!w->dialog && !IsClass(w, QX_DIALOG_CLASS)) break;
      // lParam tells how to read wParam: when nonzero, wParam is the handle to focus; when zero,
      // wParam is the direction, nonzero meaning backwards.
      if (lParam) {
        if (Find(reinterpret_cast<HWND>(wParam))) SetFocusWindow(reinterpret_cast<HWND>(wParam));
      } else {
        SetFocusWindow(NextTabStop(hWnd, FocusWindow(), wParam != 0));
      }
      return 0;
    case WM_CONTEXTMENU:
      // Unanswered by a child: its parent may show a menu.
      if (w->parent && (w->style & WS_CHILD)) return ::SendMessage(w->parent, message, wParam, lParam);
      return 0;
    case CB_GETDROPPEDWIDTH:
      if (!IsClass(w, "COMBOBOX")) break;
      // A negative width means none has been set, so the combo's own width is given.
      return w->droppedWidth >= 0 ? w->droppedWidth : w->rect.right - w->rect.left;
    case CB_SETDROPPEDWIDTH: {
      if (!IsClass(w, "COMBOBOX")) break;
      // Never narrower than the combo itself.
      int own = w->rect.right - w->rect.left;
      int asked = static_cast<int>(wParam);
      // With a combo 100 wide, asking for 80 stores 100 and asking for 150 stores 150. The
      // comparison is made now, so the stored width does not follow a later resize.
      w->droppedWidth = asked > own ? asked : own;
      return w->droppedWidth;
    }
    case BM_GETCHECK:
      return w->check;
    case BM_SETCHECK:
      // Sets the state as given: no notification, and no clearing of the other radio buttons in
      // the group. Both of those belong to ButtonClick.
      w->check = static_cast<int>(wParam);
      return 0;
    case BM_GETIMAGE:
      return w->image;
    case BM_SETIMAGE: {
      LPARAM was = w->image;
      w->image = lParam;
      // A bitmap handle of this library is its CBitmap; the name is read
      // now, while the caller's bitmap surely lives.
      auto* gdi = wParam == IMAGE_BITMAP ? reinterpret_cast<CGdiObject*>(lParam) : nullptr;
      // A cast from null gives null, so an image of another type, or a null image, leaves the name
      // empty. The previous image is returned to the caller and not released here.
      auto* bitmap = dynamic_cast<CBitmap*>(gdi);
      w->imageName.clear();
      if (bitmap) w->imageName = bitmap->Shows().empty() ? bitmap->m_name : bitmap->Shows();
      return was;
    }
    case BM_CLICK:
      // As a mouse click: the button's own handlers see down and up.
      if (IsClass(w, "BUTTON")) {
        ::SendMessage(hWnd, WM_LBUTTONDOWN, 1, 0);
        ::SendMessage(hWnd, WM_LBUTTONUP, 0, 0);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (!IsClass(w, "BUTTON")) break;
      w->pushed = true;
      SetCaptureWindow(hWnd);
      // Taking the focus on the way down means an edit that loses it sends EN_KILLFOCUS before the
      // button sends BN_CLICKED.
      SetFocusWindow(hWnd);
      return 0;
    case WM_LBUTTONUP:
      if (!IsClass(w, "BUTTON")) break;
      if (w->pushed) {
        // The pushed flag and the capture are cleared before the click is reported, because its
        // handler may destroy the button or send it more messages. A button-up without a
        // button-down before it does nothing.
        w->pushed = false;
        if (CaptureWindow() == hWnd) SetCaptureWindow(nullptr);
        ButtonClick(hWnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (!IsClass(w, "BUTTON")) break;
      // The space bar arms the button here and clicks it on release, through the same flag the
      // mouse uses.
      if (wParam == VK_SPACE) w->pushed = true;
      return 0;
    case WM_KEYUP:
      if (!IsClass(w, "BUTTON")) break;
      if (wParam == VK_SPACE && w->pushed) {
        w->pushed = false;
        ButtonClick(hWnd);
      }
      return 0;
    case WM_PAINT:
      if (IsClass(w, "BUTTON") && (w->style & BS_TYPEMASK) == BS_OWNERDRAW && w->parent) {
        CDC dc;
        // The handle is the address of this local CDC, so it and the structure below are good just
        // while the parent handles WM_DRAWITEM.
        dc.m_hDC = reinterpret_cast<HDC>(&dc);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(w->id);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ((w->style & WS_DISABLED) ? ODS_DISABLED : 0) | (FocusWindow() == hWnd ? ODS_FOCUS : 0);
        dis.hwndItem = hWnd;
        dis.hDC = dc.m_hDC;
        // The button's own coordinates: a rectangle from (10, 5) to (60, 25) becomes (0, 0) to
        // (50, 20).
        dis.rcItem = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        ::SendMessage(w->parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        // The parent's handler may have destroyed the button while drawing it. New primitives are
        // added to the earlier ones, which stay until ClearWindowDrawing.
        if (Window* again = Find(hWnd))
          again->drawing.insert(again->drawing.end(), dc.Primitives().begin(), dc.Primitives().end());
      }
      return 0;
    case WM_RBUTTONUP: {
      if (IsClass(w, "SysTreeView32") && w->tree.rightPairConsumed) {
        // The flag swallows one button-up and is reset, so the next right click can open a menu
        // again.
        w->tree.rightPairConsumed = false;
        return 0;
      }
      POINT o = ClientOrigin(hWnd);
      // The cast to short keeps the sign of a point left of or above the window: a low word of
      // 0xFFFB is -5, and with an origin of 100 it gives 95.
      int x = static_cast<short>(LOWORD(lParam)) + o.x;
      int y = static_cast<short>(HIWORD(lParam)) + o.y;
      ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(x, y));
      return 0;
    }
    default:
      break;
  }
  if (IsClass(w, "SysTreeView32")) return TreeDefaultProc(hWnd, message, wParam, lParam);
  return 0;
}

// Returns a copy of the handles, oldest window first, so a caller may destroy windows while going
// through it.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  for (auto& [k, w] : M().windows)
    if (!w->parent) out.push_back(w->handle);
  return out;
}

std::vector<HWND> Children(HWND parent) {
  Window* p = Find(parent);
  return p ? p->children : std::vector<HWND>{};
}

// Follows the parent link whatever the styles are, so a popup whose parent is hidden counts as
// hidden too. EnabledUpToTop differs: it stops at the first window that is not a child.
bool IsVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return false;
  for (; w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

// The window's own flag alone; a disabled parent does not show here. Actions on controls use
// EnabledUpToTop for that.
bool IsEnabled(HWND hWnd) {
  Window* w = Find(hWnd);
  return w && !(w->style & WS_DISABLED);
}

namespace {
// The order in which a person finds windows: top-level ones before those
// inside another, shown ones before hidden ones, then the one shown last
// (and of two never shown, the one made last).
bool SeenBefore(const Window& a, const Window& b) {
  const bool aTop = !a.parent, bTop = !b.parent;
  if (aTop != bTop) return aTop;
  const bool aShown = IsVisible(a.handle), bShown = IsVisible(b.handle);
  if (aShown != bShown) return aShown;
  if (a.shownAt != b.shownAt) return a.shownAt > b.shownAt;
  // Handles are unique, so two different windows never tie and the winner does not depend on the
  // order of comparison.
  return Key(a.handle) > Key(b.handle);
}
}  // namespace

HWND FindWindowByCaption(const std::string& caption, int number) {
  auto& ws = M().windows;
  // A positive number must match a top-level window exactly, with no second choice. With zero or
  // less, the best match by SeenBefore is taken, and that may be a control inside another window.
  if (number > 0) {
    for (auto& [key, w] : ws)
      if (!w->parent && w->text == caption && w->number == number) return w->handle;
    return nullptr;
  }
  const Window* best = nullptr;
  for (auto& [key, w] : ws)
    if (w->text == caption && (!best || SeenBefore(*w, *best))) best = w.get();
  return best ? best->handle : nullptr;
}

int WindowNumber(HWND hWnd) {
  const Window* w = Find(hWnd);
  return w && !w->parent ? w->number : 0;
}

int WindowsOfCaption(const std::string& caption) {
  int count = 0;
  for (auto& [key, w] : M().windows) count += !w->parent && w->text == caption;
  return count;
}

std::string WindowName(const std::string& caption, int number) {
  std::string name = NamePrinter::Text(caption);
  if (number > 0) name += " (" + std::to_string(number) + ")";
  return name;
}

// The predicate is asked last, and just about windows that would beat the best so far, so it does
// not see every candidate. It runs while the map is being walked and must not create or destroy
// windows. Windows shown equally late are decided by the newer handle.
HWND TopmostWindow(const std::function<bool(HWND)>& accept) {
  const Window* best = nullptr;
  for (auto& [key, w] : M().windows)
    if (!w->parent && IsVisible(w->handle) && (!best || w->shownAt > best->shownAt ||
                                               (w->shownAt == best->shownAt && key > Key(best->handle))) &&
        accept(w->handle))
      best = w.get();
  return best ? best->handle : nullptr;
}

// Searches breadth first, so a shallow control wins over a deeper one with the same id. The first
// pass skips hidden windows with all they contain, so a control on the visible page is preferred
// to its namesake on a hidden one. The second pass takes hidden ones too, so callers must check
// visibility themselves.
HWND FindControl(HWND parent, int id) {
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<HWND> top = Children(parent);
    std::deque<HWND> todo(top.begin(), top.end());
    while (!todo.empty()) {
      HWND h = todo.front();
      todo.pop_front();
      Window* w = Find(h);
      if (pass == 0 && !(w->style & WS_VISIBLE)) continue;
      if (w->id == id) return h;
      for (HWND c : w->children) todo.push_back(c);
    }
  }
  return nullptr;
}

// An ampersand is dropped and the character after it kept as it is: "&Save" reads "Save", "A && B"
// reads "A & B", and a lone ampersand at the end stays.
std::string TextAsRead(const std::string& text) {
  std::string read;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    read += text[i];
  }
  return read;
}

// Like the other getters here, it returns a copy, and an empty or zero value when the window is
// gone.
std::string WindowText(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->text : std::string();
}
std::string WindowClass(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->cls : std::string();
}
DWORD WindowStyle(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->style : 0;
}
RECT WindowRect(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->rect : RECT{};
}
int ControlId(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->id : 0;
}

namespace {
// One line per window, parent before children, with two spaces of indent per level. An id of 0 is
// left out, and the check state is given just for check boxes and radio buttons.
void DescribeInto(HWND h, int level, std::string& out) {
  Window* w = Find(h);
  if (!w) return;
  out.append(static_cast<size_t>(level) * 2, ' ');
  out += w->cls;
  if (w->id) out += " " + std::to_string(w->id);
  out += " " + NamePrinter::Text(w->text);
  if (!(w->style & WS_VISIBLE)) out += " hidden";
  if (w->style & WS_DISABLED) out += " disabled";
  if (IsButtonKind(w, {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_RADIOBUTTON, BS_AUTORADIOBUTTON, BS_3STATE, BS_AUTO3STATE}))
    out += " check=" + std::to_string(w->check);
  if (IsClass(w, "LISTBOX") || IsClass(w, "COMBOBOX")) {
    out += " items=" + std::to_string(w->list.items.size()) + " sel=" + std::to_string(w->list.current);
  }
  out += "\n";
  for (HWND c : w->children) DescribeInto(c, level + 1, out);
}
}  // namespace

std::string DescribeWindow(HWND hWnd) {
  std::string out;
  DescribeInto(hWnd, 0, out);
  return out;
}

namespace {
std::string ImageEntry(const Window* w, int image);

// Whether a person picks among entries in the control: lists, combos,
// list views and tabs.
bool HasEntries(const Window* w) {
  return IsClass(w, "LISTBOX") || IsClass(w, "COMBOBOX") || IsClass(w, "SysListView32") ||
         IsClass(w, "SysTabControl32");
}

// The text of each entry as a person reads it: an image entry without text
// by its image's meaning, a list view's row with its columns joined by
// " | ". What is listed is what `choose` takes.
std::vector<std::string> EntryTexts(const Window* w) {
  // No entry is left out, even one without text, so a position in this list is also the index that
  // SelectIndex takes.
  std::vector<std::string> texts;
  if (IsClass(w, "SysListView32")) {
    // A list without columns shows each item's own text, as in list mode.
    const size_t shown = std::max<size_t>(w->listView.columns.size(), 1);
    for (const auto& row : w->listView.rows) {
      std::string line;
      // The columns set the length: with three columns, a row holding "a" and "b" reads "a | b |
      // ", and texts beyond the last column are not listed.
      for (size_t c = 0; c < shown; ++c)
        line += (c ? " | " : "") + (c < row.texts.size() ? row.texts[c] : std::string());
      texts.push_back(line);
    }
  } else if (HasEntries(w)) {
    for (const auto& item : w->list.items)
      texts.push_back(item.text.empty() && item.image >= 0 ? ImageEntry(w, item.image) : item.text);
  }
  return texts;
}

// The first entry that reads as `text` (letter case aside), or -1.
int EntryIndex(const Window* w, const std::string& text) {
  const std::vector<std::string> texts = EntryTexts(w);
  for (size_t i = 0; i < texts.size(); ++i)
    if (strcasecmp(texts[i].c_str(), text.c_str()) == 0) return static_cast<int>(i);
  return -1;
}
}  // namespace

std::vector<std::string> ListItems(HWND control) {
  Window* w = Find(control);
  return w ? EntryTexts(w) : std::vector<std::string>{};
}

namespace {
// A disabled page or group window takes no input for its children either;
// the walk ends at the top-level window.
bool EnabledUpToTop(Window* w) {
  // The first window without WS_CHILD is still tested and then ends the walk, so a disabled owner
  // above a dialog does not count.
  for (; w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr)
    if (w->style & WS_DISABLED) return false;
  return true;
}

// The common gate for acting on a control: it must exist, be visible and be enabled up to its
// top-level window. *out is written on success alone. The returned record is good until the next
// message is sent.
Window* Usable(HWND parent, int id, HWND* out) {
  HWND h = FindControl(parent, id);
  if (!h || !IsVisible(h) || !EnabledUpToTop(Find(h))) return nullptr;
  *out = h;
  return Find(h);
}
}  // namespace

namespace {
// ReadControl and WhyActionFails compare these words as well as showing them, so a change of
// wording here has to be made there too.
std::string KindOf(const Window* w) {
  if (IsClass(w, "BUTTON")) {
    switch (w->style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: return "check box";
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return "radio";
      case BS_GROUPBOX: return "group box";
      default: return "button";
    }
  }
  // Must come before the table: IsClass takes this class for a COMBOBOX, so the table would call
  // it a plain "combo".
  if (strcasecmp(w->cls.c_str(), "ComboBoxEx32") == 0) return "image combo";
  static const std::pair<const char*, const char*> kKinds[] = {
      {"EDIT", "edit"},           {"STATIC", "label"},           {"COMBOBOX", "combo"},
      {"LISTBOX", "list"},        {"SysListView32", "list view"}, {"msctls_trackbar32", "slider"},
      {"msctls_updown32", "spin"}, {"SysTabControl32", "tabs"},   {"SysTreeView32", "tree"}};
  for (const auto& [cls, kind] : kKinds)
    if (IsClass(w, cls)) return kind;
  return w->cls;
}

// The meaning of an image entry: the name its image list gives the image.
std::string ImageEntry(const Window* w, int image) {
  // Without an image list, or with an index past its end, the bracketed number stands in for the
  // name.
  if (CImageList* images = CImageList::FromHandle(w->imageList))
    if (image >= 0 && static_cast<size_t>(image) < images->ImageNames().size()) {
      const std::string& name = images->ImageNames()[static_cast<size_t>(image)];
      // Cut from an unnamed bitmap ("NAME#i") or drawn: no meaning to give.
      if (name.find('#') == std::string::npos && name != "bitmap" && !name.empty()) return name;
    }
  return "[image " + std::to_string(image) + "]";
}
}  // namespace

ControlState ReadControl(HWND control) {
  ControlState c;
  Window* w = Find(control);
  if (!w) return c;
  c.id = w->id;
  c.kind = KindOf(w);
  c.text = w->text;
  c.enabled = EnabledUpToTop(w);
  c.visible = IsVisible(control);
  if (c.kind == "check box" || c.kind == "radio") c.check = w->check;
  if (IsClass(w, "BUTTON") && (w->style & BS_BITMAP) && w->image) c.picture = w->imageName;
  c.readOnly = IsClass(w, "EDIT") && (w->style & ES_READONLY);
  c.hasEntries = HasEntries(w);
  c.entries = EntryTexts(w);
  if (IsClass(w, "SysListView32")) {
    for (const ListViewRow& row : w->listView.rows) c.marked.push_back((row.state & 0x0002u) != 0);
  } else if (c.hasEntries) {
    c.selected = w->list.current;
    // In a multiple-selection list each item carries its own mark. In other lists, combos and tabs
    // the one marked entry is the current one. Either way marked runs parallel to entries.
    const bool several = IsClass(w, "LISTBOX") && (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL));
    for (size_t i = 0; i < w->list.items.size(); ++i)
      c.marked.push_back(several ? w->list.items[i].selected : static_cast<int>(i) == c.selected);
  } else if (IsClass(w, "msctls_trackbar32") || IsClass(w, "msctls_updown32")) {
    c.selected = w->range.pos;
  }
  return c;
}

// Returns the reason in words, or an empty string when it finds none. It sends no message and
// changes nothing, so it can be asked before acting. Its tests follow those of the action
// functions below, and a rule changed in one place needs changing in the other.
std::string WhyActionFails(HWND parent, int id, const std::string& action, int value, const std::string& text) {
  HWND h = FindControl(parent, id);
  const std::string number = std::to_string(id);
  if (!h) {
    // PressButton sends these two as commands even when the dialog has no such button.
    if (action == "press" && (id == IDOK || id == IDCANCEL)) return {};
    return "no control " + number;
  }
  Window* w = Find(h);
  const std::string kind = KindOf(w);
  const std::string named = kind + " " + number;
  if (!IsVisible(h)) return named + " is hidden";
  if (!EnabledUpToTop(w)) return named + " is disabled";
  auto kindIs = [&](std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
      if (kind == k) return true;
    return false;
  };
  if (action == "press") {
    if (!IsClass(w, "BUTTON") || kind == "group box") return named + " is not a button";
    return {};
  }
  if (action == "set") {
    if (IsClass(w, "EDIT")) return (w->style & ES_READONLY) ? named + " is read-only" : std::string();
    if (IsClass(w, "COMBOBOX") && (w->style & 0x3) != CBS_DROPDOWNLIST) return {};
    return named + " takes no typing";
  }
  if (action == "check") {
    if (!kindIs({"check box", "radio"})) return named + " is not a check box or radio button";
    if (value < 0 || value > 2) return named + " takes 0, 1 or 2, not " + std::to_string(value);
    if (kind == "radio" && value == 0) return named + ": a click never clears a radio button";
    if (kind == "radio" && value == 2) return named + ": a radio button is never indeterminate";
    if (value == 2 && !IsButtonKind(w, {BS_3STATE, BS_AUTO3STATE}))
      return named + " has two states: only a three-state box is indeterminate";
    return {};
  }
  if (action == "focus") return {};
  if (action == "key" && !IsClass(w, "COMBOBOX")) return named + " is not a combo box";
  if (action == "select" || action == "key") {
    if (kindIs({"slider", "spin"})) {
      // Both ends belong to the range: with 0 to 10, the values 0 and 10 pass and 11 does not.
      if (value < w->range.lo || value > w->range.hi)
        return named + " runs from " + std::to_string(w->range.lo) + " to " + std::to_string(w->range.hi) +
               ": " + std::to_string(value) + " is out of range";
      return {};
    }
    size_t count = 0;
    if (IsClass(w, "LISTBOX") || IsClass(w, "COMBOBOX") || IsClass(w, "SysTabControl32"))
      count = w->list.items.size();
    else if (IsClass(w, "SysListView32"))
      count = w->listView.rows.size();
    else
      return named + " has no entries to select";
    if (IsClass(w, "LISTBOX") && (w->style & LBS_NOSEL)) return named + " takes no selection";
    // A drop-down combo is filled as it drops: the count shown is the one
    // after that.
    if (value < 0 || static_cast<size_t>(value) >= count)
      return named + " has " + std::to_string(count) + (count == 1 ? " entry" : " entries") + ": index " +
             std::to_string(value) + " is out of range";
    return {};
  }
  if (action == "choose") {
    if (!HasEntries(w)) return named + " has no entries to choose";
    const int index = EntryIndex(w, text);
    if (index < 0) return named + " has no entry " + NamePrinter::Text(text);
    // Once the text is turned into an index, the rules for "select" decide, such as a list that
    // takes no selection.
    return WhyActionFails(parent, id, "select", index, {});
  }
  return {};
}

bool SetControlText(HWND parent, int id, const std::string& text) {
  HWND h = nullptr;
  Window* w = Usable(parent, id, &h);
  if (!w) return false;
  if (IsClass(w, "EDIT")) {
    if (w->style & ES_READONLY) return false;
    // What a person types: capitals in an upper-case edit, cut at the limit.
    std::string typed = text;
    // Changes the letters a to z alone; other characters, accented ones included, stay as typed.
    if (w->style & ES_UPPERCASE)
      for (char& c : typed)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // With a limit of 5, "abcdefg" becomes "abcde". A limit of zero or less means no limit.
    if (w->editLimit > 0 && typed.size() > static_cast<std::size_t>(w->editLimit)) typed.resize(w->editLimit);
    ::SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    // The default WM_SETTEXT does not notify the parent, so the change a person's typing would
    // cause is reported here.
    NotifyCommand(h, EN_CHANGE);
    return true;
  }
  if (IsClass(w, "COMBOBOX") && (w->style & 0x3) != CBS_DROPDOWNLIST) {
    ::SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The two notices go out in this order, after the text is in place. The default WM_SETTEXT
    // leaves the list's current entry as it was.
    NotifyCommand(h, CBN_EDITUPDATE);
    NotifyCommand(h, CBN_EDITCHANGE);
    return true;
  }
  return false;
}

bool SetControlCheck(HWND parent, int id, int check) {
  HWND h = nullptr;
  Window* w = Usable(parent, id, &h);
  if (!w || !IsButtonKind(w, {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_RADIOBUTTON, BS_AUTORADIOBUTTON, BS_3STATE,
                              BS_AUTO3STATE}))
    return false;
  // What a click can leave: unchecked, checked, or the third state of a
  // three-state box; a click never clears a radio button.
  if (check < 0 || check > 2) return false;
  if (IsRadio(w) && check != 1) return false;
  if (check == 2 && !IsButtonKind(w, {BS_3STATE, BS_AUTO3STATE})) return false;
  // Already in the wanted state: this succeeds without a click, and the parent hears nothing.
  if (w->check == check) return true;
  DWORD kind = w->style & BS_TYPEMASK;
  // An automatic radio button goes through ButtonClick, which clears the rest of its group. Other
  // kinds are set directly, since a click moves just one step: a three-state box going from 0 to 2
  // would need two clicks and send two notices, where this sends one.
  if (kind == BS_AUTORADIOBUTTON) {
    ButtonClick(h);
  } else {
    w->check = check;
    NotifyCommand(h, BN_CLICKED);
  }
  return true;
}

namespace {
// For sliders and spins the index is a position; elsewhere it is an entry counted from 0. The
// mouse flag matters for combos alone.
bool SelectIndex(HWND parent, int id, int index, bool mouse) {
  HWND h = nullptr;
  Window* w = Usable(parent, id, &h);
  if (!w) return false;
  if (IsClass(w, "msctls_trackbar32") || IsClass(w, "msctls_updown32")) return MoveRangeControl(h, index);
  if (IsClass(w, "SysListView32")) return SelectListViewRow(h, index);
  if (IsClass(w, "SysTabControl32")) return SelectTab(h, index);
  bool list = IsClass(w, "LISTBOX");
  if (!list && !IsClass(w, "COMBOBOX")) return false;
  if (!list) {
    // With the mouse a drop-down list drops (its owner may fill it then),
    // the click selects and the list closes up; the keyboard only moves
    // the selection.
    const DWORD kind = w->style & 0x3;
    const bool drops = mouse && (kind == CBS_DROPDOWN || kind == CBS_DROPDOWNLIST);
    if (drops) {
      NotifyCommand(h, CBN_DROPDOWN);
      // The owner may have destroyed the combo or refilled its list while handling the drop, so
      // the record is found again and the index is checked against the list as it is now.
      w = Find(h);
      if (!w) return false;
    }
    bool fits = index >= 0 && index < static_cast<int>(w->list.items.size());
    if (fits) {
      w->list.current = index;
      // The selection and the text are both in place before CBN_SELCHANGE, so its handler reads
      // the new entry.
      w->text = w->list.items[static_cast<size_t>(index)].text;
      NotifyCommand(h, CBN_SELCHANGE);
    }
    // Sent even when the index did not fit, so that a drop is matched by a close. The combo is
    // looked up first because the selection handler may have destroyed it.
    if (drops && Find(h)) NotifyCommand(h, CBN_CLOSEUP);
    return fits;
  }
  if (index < 0 || index >= static_cast<int>(w->list.items.size())) return false;
  if (w->style & LBS_NOSEL) return false;
  w->list.current = index;
  // A click in a multiple-selection list toggles that entry alone.
  if (w->style & LBS_MULTIPLESEL) {
    auto& item = w->list.items[static_cast<size_t>(index)];
    item.selected = !item.selected;
  } else {
    // A list with LBS_EXTENDEDSEL but not LBS_MULTIPLESEL comes here too: the chosen entry becomes
    // the one selected and the others are cleared.
    for (size_t i = 0; i < w->list.items.size(); ++i) w->list.items[i].selected = (static_cast<int>(i) == index);
  }
  if (w->style & LBS_NOTIFY) NotifyCommand(h, LBN_SELCHANGE);
  return true;
}
}  // namespace

bool SelectControlIndex(HWND parent, int id, int index) { return SelectIndex(parent, id, index, true); }

// Limited to combos, and goes without the drop and close notices that the mouse path sends.
bool KeySelectControlIndex(HWND parent, int id, int index) {
  HWND h = nullptr;
  Window* w = Usable(parent, id, &h);
  if (!w || !IsClass(w, "COMBOBOX")) return false;
  return SelectIndex(parent, id, index, false);
}

bool SelectControlString(HWND parent, int id, const std::string& text) {
  HWND h = nullptr;
  Window* w = Usable(parent, id, &h);
  if (!w) return false;
  // The text is matched against the entries as they stand before a combo drops.
  const int index = EntryIndex(w, text);
  return index >= 0 && SelectControlIndex(parent, id, index);
}

bool PressButton(HWND parent, int id) {
  if (!Find(parent)) return false;
  HWND h = FindControl(parent, id);
  if (!h) {
    // OK and Cancel work without a button, as Enter and Escape do in a dialog: the command goes
    // straight to the parent, with a null control handle.
    if (id != IDOK && id != IDCANCEL) return false;
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
    return true;
  }
  Window* w = Find(h);
  if (!IsClass(w, "BUTTON") || !IsVisible(h) || !EnabledUpToTop(w)) return false;
  ::SendMessage(h, BM_CLICK, 0, 0);
  return true;
}

bool FocusControl(HWND parent, int id) {
  HWND h = nullptr;
  if (!Usable(parent, id, &h)) return false;
  SetFocusWindow(h);
  return true;
}

bool PressEnter(HWND parent, int id) {
  HWND h = nullptr;
  Window* w = Usable(parent, id, &h);
  if (!w || !IsClass(w, "EDIT")) return false;
  constexpr DWORD kWantReturn = 0x1000;
  // Such an edit keeps Enter for itself: a line break is added at the end of the text and the
  // default button is not reached. When read-only it still takes the key, but nothing changes.
  if ((w->style & ES_MULTILINE) && (w->style & kWantReturn)) {
    if (w->style & ES_READONLY) return true;
    w->text += "\r\n";
    w->shownNumber.reset();
    NotifyCommand(h, EN_CHANGE);
    return true;
  }
  // The search starts from the top-level window and not the edit's own parent, so an edit on a
  // page reaches the default button of the dialog around it.
  HWND top = h;
  while (Find(top)->parent && (Find(top)->style & WS_CHILD)) top = Find(top)->parent;
  std::vector<HWND> todo{top};
  while (!todo.empty()) {
    HWND b = todo.back();
    todo.pop_back();
    Window* bw = Find(b);
    if (!bw) continue;
    // The list is worked from its end, so among siblings the newest is looked at first. The
    // top-level window gets the command directly; the button sees no mouse messages and does not
    // take the focus. When no default button can be used, IDOK is sent with a null control handle.
    if (IsClass(bw, "BUTTON") && (bw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsVisible(b) && IsEnabled(b)) {
      ::SendMessage(top, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(bw->id), BN_CLICKED), reinterpret_cast<LPARAM>(b));
      return true;
    }
    for (HWND c : bw->children) todo.push_back(c);
  }
  ::SendMessage(top, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDOK), BN_CLICKED), 0);
  return true;
}

// The second message goes by handle, so if the window is destroyed on the way down, the button-up
// is dropped.
void LeftClick(HWND hWnd, int x, int y) {
  if (!Find(hWnd)) return;
  ::SendMessage(hWnd, WM_LBUTTONDOWN, 1, MAKELPARAM(x, y));
  ::SendMessage(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Where nothing else takes the button-up, the default behaviour turns it into WM_CONTEXTMENU at
// screen coordinates.
void RightClick(HWND hWnd, int x, int y) {
  if (!Find(hWnd)) return;
  ::SendMessage(hWnd, WM_RBUTTONDOWN, 2, MAKELPARAM(x, y));
  ::SendMessage(hWnd, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
}

// The limit keeps handlers that post again from running it forever. Messages for windows that are
// gone are discarded and do not count towards the limit or the result.
int PumpMessages(int limit) {
  int n = 0;
  auto& q = M().queue;
  while (!q.empty() && n < limit) {
    Posted p = q.front();
    // Taken off before it is sent, since the handler may post more messages or pump the queue
    // itself.
    q.pop_front();
    if (!Find(p.hwnd)) continue;
    ::SendMessage(p.hwnd, p.message, p.wParam, p.lParam);
    ++n;
  }
  return n;
}

size_t QueuedMessageCount() { return M().queue.size(); }

std::vector<UINT_PTR> WindowTimers(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? std::vector<UINT_PTR>(w->timers.begin(), w->timers.end()) : std::vector<UINT_PTR>{};
}

// Fires just a timer the window has set, and leaves it set, so it can be fired again.
bool FireTimer(HWND hWnd, UINT_PTR id) {
  Window* w = Find(hWnd);
  if (!w || !w->timers.count(id)) return false;
  ::SendMessage(hWnd, WM_TIMER, id, 0);
  return true;
}

void PaintWindow(HWND hWnd) { ::SendMessage(hWnd, WM_PAINT, 0, 0); }

int RepaintCount(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->repaints : 0;
}

std::vector<DrawPrimitive> WindowDrawing(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->drawing : std::vector<DrawPrimitive>{};
}

void ClearWindowDrawing(HWND hWnd) {
  if (Window* w = Find(hWnd)) w->drawing.clear();
}

void DestroyAllWindows() {
  // Works on a copy of the handles, as destroying one window may take others along; a handle
  // already gone is refused by DestroyWindow.
  for (HWND h : TopLevelWindows()) ::DestroyWindow(h);
  // Cleared after the windows are gone, so that messages posted by their last handlers go too.
  M().queue.clear();
  // With every window gone no number can name one: they start again.
  if (M().windows.empty()) M().lastNumbers.clear();
}

}  // namespace qx::afx
