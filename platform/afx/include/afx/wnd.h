#pragma once
// Command targets, message maps and windows.
//
// A class lists the messages it answers in one table (BEGIN_MESSAGE_MAP ...
// END_MESSAGE_MAP); a message is looked up in the class's own table first,
// then in its base class's table, and the first entry that matches handles
// it. A window is a record in the process's window manager, found by its
// handle; a CWnd object is attached to it (created by the object, or
// subclassed from a window someone else created). All calls are
// synchronous on the one UI thread; PostMessage queues until PumpMessages.
#include <functional>
#include <string>

#include "afx/cstring.h"
#include "afx/msg.h"
#include "afx/object.h"
#include "afx/types.h"

class CCmdTarget;
class CCmdUI;
class CDC;
class CMenu;
class CWnd;

// One message on its way to a handler.
struct AFX_MSG_CALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
  BOOL handled = TRUE;  // a reflected _EX handler's answer
};
using AFX_PMSG_THUNK = void (*)(CCmdTarget* target, AFX_MSG_CALL& call);

// nMessage WM_COMMAND with nCode = notification code (CN_UPDATE_COMMAND_UI
// for state queries); WM_NOTIFY with nCode = notification code;
// WM_REFLECT_BASE + message for notifications reflected to the control;
// any other message with nCode 0. Ids match when nID <= id <= nLastID.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  AFX_PMSG_THUNK pfn;
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

inline constexpr UINT CN_COMMAND = 0;
inline constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                             \
    using ThisClass = theClass;                                                 \
    using TheBaseClass = baseClass;                                             \
    static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                   \
  {0, 0, 0, 0, nullptr}};                                                   \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &messageMap;                                                       \
  }

#define QX_AFX_THUNK(body) [](CCmdTarget* t_, AFX_MSG_CALL& c_) { \
    auto* p_ = static_cast<ThisClass*>(t_);                        \
    (void)p_; (void)c_;                                            \
    body;                                                          \
  }

// Commands: void fn(); ranges: void fn(UINT id); state: void fn(CCmdUI*).
#define ON_COMMAND(id, fn) {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), QX_AFX_THUNK(p_->fn())},
#define ON_COMMAND_RANGE(id1, id2, fn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id1), static_cast<UINT>(id2), QX_AFX_THUNK(p_->fn(LOWORD(c_.wParam)))},
#define ON_UPDATE_COMMAND_UI(id, fn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(id), static_cast<UINT>(id), QX_AFX_THUNK(p_->fn(reinterpret_cast<CCmdUI*>(c_.lParam)))},
// Control notifications carried by WM_COMMAND: void fn().
#define ON_CONTROL(code, id, fn) {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), QX_AFX_THUNK(p_->fn())},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CONTROL_REFLECT(code, fn) {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, QX_AFX_THUNK(p_->fn())},
// Notifications: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn)                                                          \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),    \
   QX_AFX_THUNK(p_->fn(reinterpret_cast<NMHDR*>(c_.lParam), &c_.result))},
#define ON_NOTIFY_RANGE(code, id1, id2, fn)                                              \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id1), static_cast<UINT>(id2),  \
   QX_AFX_THUNK(p_->fn(static_cast<UINT>(c_.wParam), reinterpret_cast<NMHDR*>(c_.lParam), &c_.result))},
#define ON_NOTIFY_REFLECT(code, fn)                                          \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,               \
   QX_AFX_THUNK(p_->fn(reinterpret_cast<NMHDR*>(c_.lParam), &c_.result))},
// A reflected notification the control may pass on: BOOL fn(NMHDR*,
// LRESULT*), FALSE lets the parent handle it as well.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                       \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,               \
   QX_AFX_THUNK(c_.handled = p_->fn(reinterpret_cast<NMHDR*>(c_.lParam), &c_.result))},
// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) {static_cast<UINT>(msg), 0, 0, 0, QX_AFX_THUNK(c_.result = p_->fn(c_.wParam, c_.lParam))},
// Window messages with their usual handler shapes.
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, QX_AFX_THUNK(c_.result = p_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c_.lParam)))},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, QX_AFX_THUNK(p_->OnDestroy())},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, QX_AFX_THUNK(p_->OnClose())},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, QX_AFX_THUNK(p_->OnPaint())},
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0, 0, QX_AFX_THUNK(p_->OnSize(static_cast<UINT>(c_.wParam), static_cast<short>(LOWORD(c_.lParam)), static_cast<short>(HIWORD(c_.lParam))))},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, QX_AFX_THUNK(p_->OnTimer(static_cast<UINT_PTR>(c_.wParam)))},
#define ON_WM_SYSCOLORCHANGE() {WM_SYSCOLORCHANGE, 0, 0, 0, QX_AFX_THUNK(p_->OnSysColorChange())},
#define QX_AFX_MOUSE(msg, fn)                                                                      \
  {msg, 0, 0, 0, QX_AFX_THUNK(p_->fn(static_cast<UINT>(c_.wParam),                                 \
                                     CPoint(static_cast<short>(LOWORD(c_.lParam)), static_cast<short>(HIWORD(c_.lParam)))))},
#define ON_WM_LBUTTONDOWN() QX_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QX_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QX_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QX_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QX_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() QX_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_CONTEXTMENU()                                                                      \
  {WM_CONTEXTMENU, 0, 0, 0, QX_AFX_THUNK(p_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), \
                                     CPoint(static_cast<short>(LOWORD(c_.lParam)), static_cast<short>(HIWORD(c_.lParam)))))},
#define ON_WM_KEYUP() \
  {WM_KEYUP, 0, 0, 0, QX_AFX_THUNK(p_->OnKeyUp(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))},
#define ON_WM_KEYDOWN() \
  {WM_KEYDOWN, 0, 0, 0, QX_AFX_THUNK(p_->OnKeyDown(static_cast<UINT>(c_.wParam), LOWORD(c_.lParam), HIWORD(c_.lParam)))},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM, 0, 0, 0, QX_AFX_THUNK(p_->OnDrawItem(static_cast<int>(c_.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c_.lParam)))},
#define ON_WM_SETCURSOR()                                                                                   \
  {WM_SETCURSOR, 0, 0, 0, QX_AFX_THUNK(c_.result = p_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c_.wParam)), \
                                                                 LOWORD(c_.lParam), HIWORD(c_.lParam)))},
#define ON_WM_SHOWWINDOW() \
  {WM_SHOWWINDOW, 0, 0, 0, QX_AFX_THUNK(p_->OnShowWindow(static_cast<BOOL>(c_.wParam), static_cast<UINT>(c_.lParam)))},

// Mouse positions travel packed as two signed 16-bit values.
constexpr LPARAM MAKELPARAM(int x, int y) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }

class CCmdTarget : public CObject {
 public:
  // Looks the command (nCode CN_COMMAND or a control notification) or the
  // state query (CN_UPDATE_COMMAND_UI, pExtra = CCmdUI*) up in the map
  // chain; TRUE when a handler ran.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra);

  static CRuntimeClass classCCmdTarget;
  CRuntimeClass* GetRuntimeClass() const override;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // First entry of the chain for (message, code, id), or null.
  const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};

// State of one command as its handler sets it.
class CCmdUI {
 public:
  UINT m_nID = 0;
  CMenu* m_pMenu = nullptr;  // when asked for a menu item
  UINT m_nIndex = 0;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bCheckChanged = FALSE;
  BOOL m_bTextChanged = FALSE;
  CString m_strText;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const char* text);
  // Asks target for the state; TRUE when a handler answered.
  BOOL DoUpdate(CCmdTarget* target);
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  // A window created by this object is destroyed; a subclassed one is
  // handed back to its owner.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The object attached to hWnd; for a window without one, a wrapper owned
  // by the window manager that lives as long as the window. Null for null
  // or dead handles.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);

  // Creates the window. FALSE when the parent is dead, PreCreateWindow
  // refuses or OnCreate returns -1 (the window is then destroyed again).
  // Controls, dialogs and sheets declare their own Create beside this one
  // (a using-declaration), so neither hides the other.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, void* createParam = nullptr);
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* createParam = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Destroys the window and its children; PostNcDestroy runs last.
  virtual BOOL DestroyWindow();

  // Attaches this object to a window created by someone else; its messages
  // reach this object's map first and the window's own procedure after.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Lets go of a subclassed window; returns it.
  HWND UnsubclassWindow();
  BOOL Attach(HWND hWnd) { return SubclassWindow(hWnd); }
  HWND Detach() { return UnsubclassWindow(); }

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  CWnd* GetParent() const;
  // The window a dialog was created over, else the parent.
  CWnd* GetOwner() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int id) const;
  CWnd* GetWindow(UINT relation) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  BOOL IsChild(const CWnd* wnd) const;

  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowText(char* buffer, int maxCount) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);

  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void CenterWindow(CWnd* = nullptr) {}
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr, UINT flags = 0);

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  BOOL SetForegroundWindow() { return TRUE; }
  void BringWindowToTop() {}

  // Message box owned by this window, answered by the user agent.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HFONT GetFontHandle() const;

  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Message processing: WindowProc runs OnWndMsg and, when no handler took
  // the message, DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Controls reflect first; then the map; TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A notification this control sent to its parent, reflected back first:
  // TRUE when this control's map handled it (the parent then does not).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Runs the default processing of the message being handled.
  LRESULT Default();

  // Default handlers for the map macros; each runs the default processing.
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnClose();
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  void OnSysColorChange();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnContextMenu(CWnd* wnd, CPoint point);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnVScroll(UINT code, UINT pos, CWnd* bar);

 protected:
  // Called after the window is attached to this object by subclassing.
  virtual void PreSubclassWindow() {}
  // Called once the window is gone; self-deleting windows delete here.
  virtual void PostNcDestroy() {}
  // Called at WM_NCDESTROY, before PostNcDestroy.
  virtual void OnNcDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  friend struct CWndAccess;
  bool m_bOwnsWindow = false;
};

// Scroll bars are only named in scroll notifications; the control that
// sent one is passed as its window.
using CScrollBar = CWnd;
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_ENDSCROLL = 8;
#define ON_WM_HSCROLL()                                                                                     \
  {WM_HSCROLL, 0, 0, 0, QX_AFX_THUNK(p_->OnHScroll(LOWORD(c_.wParam), HIWORD(c_.wParam),                   \
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam))))},
#define ON_WM_VSCROLL()                                                                                     \
  {WM_VSCROLL, 0, 0, 0, QX_AFX_THUNK(p_->OnVScroll(LOWORD(c_.wParam), HIWORD(c_.wParam),                   \
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(c_.lParam))))},

// Shows the wait cursor for its lifetime (nothing to show here).
class CWaitCursor {
 public:
  CWaitCursor() = default;
  void Restore() {}
};

// Free functions on handles, as code outside a CWnd uses them.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL IsWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
HWND GetDlgItem(HWND parent, int id);
BOOL ReleaseCapture();
// The mouse position in screen coordinates; a person (or a test) moves it.
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Whether a message box, menu, common dialog or modal dialog is waiting for
// the person's answer: the code that showed it has not had it yet.
BOOL IsModalLoopRunning();
// Registered window class names as the class library hands them out.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr, HICON icon = nullptr);
HBRUSH GetStockBrush(int index);
using HGDIOBJ = void*;
// Stock objects: the brushes below.
inline HGDIOBJ GetStockObject(int index) { return GetStockBrush(index); }
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int BLACK_BRUSH = 4;
