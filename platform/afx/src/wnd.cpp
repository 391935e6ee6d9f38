// Command targets, message maps and CWnd.
#include "afx/wnd.h"

#include <climits>
#include <cstring>
#include <optional>
#include <strings.h>

#include "afx/app.h"
#include "afx/commctrl.h"
#include "afx/controls.h"
#include "afx/dialog.h"
#include "afx/treectrl.h"
#include "afx/dc.h"
#include "afx/useragent.h"
#include "internal.h"

using namespace qx::afx::detail;

// Gives objects runtime class identity, looks up message handlers, and binds CWnd objects to the
// Window records that Find() returns for a handle. A message enters at WindowProc and passes to
// OnWndMsg, where commands, notifications and owner-draw requests are offered to the child
// control's own object before this window's map; what nobody takes goes on to DefWindowProc.
// Object and record point at each other through m_hWnd and Window::wnd: creating or subclassing
// sets up the pair, and OnNcDestroy or UnsubclassWindow breaks it. A handler may destroy the
// window or delete the object, so code that runs after a message is sent works from local copies
// or looks the record up again.
CRuntimeClass CObject::classCObject = {"CObject", nullptr};
CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

// Climbs from this class to the root comparing descriptor addresses, not names. A class therefore
// counts as derived from itself, and a null pBase gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBase) return TRUE;
  return FALSE;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", &CObject::classCObject};
CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return &classCCmdTarget; }

// The root of every chain that links back to it: the null base function ends the walk in
// FindEntry, and the single null entry makes the table empty.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches the most derived map first, so a derived class's entry hides a base class's entry for
// the same message. Within a table the first match wins. The id test is an inclusive range: an
// entry with nID 100 and nLastID 110 matches id 105.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    // A null pfn marks the end of a table, so each table must close with such an entry or the scan
    // would run past it.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
  }
  return nullptr;
}

// Returns TRUE as soon as an entry exists, whatever the handler does; call.handled is not
// consulted here, unlike in OnChildNotify. pExtra reaches the handler as lParam.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
  if (!e) return FALSE;
  // The lookup used the full values, but the handler sees the low 16 bits of each: a code of -1
  // arrives as 0xFFFF.
  AFX_MSG_CALL call{WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(nCode)),
                    reinterpret_cast<LPARAM>(pExtra), 0};
  e->pfn(this, call);
  return TRUE;
}

// Like the other setters, this records the wanted state and a flag. The flag lets the code that
// started the update tell a value set by the handler from one left alone.
void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
}
void CCmdUI::SetCheck(int check) {
  m_nCheck = check;
  m_bCheckChanged = TRUE;
}
void CCmdUI::SetText(const char* text) {
  m_strText = text;
  m_bTextChanged = TRUE;
}
// Sends this object through the normal command lookup as pExtra. FALSE means there was no target
// or it has no update entry for the id.
BOOL CCmdUI::DoUpdate(CCmdTarget* target) {
  return target ? target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this) : FALSE;
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

// Derived parts are already gone at this point, so virtual calls made while the window is
// destroyed reach CWnd's versions, not a derived class's overrides.
CWnd::~CWnd() {
  if (!m_hWnd) return;
  Window* w = Find(m_hWnd);
  // Also covers the wrappers FromHandle makes: they hold a handle but are not the record's wnd, so
  // deleting one leaves the window alone.
  if (!w || w->wnd != this) return;
  if (m_bOwnsWindow)
    ::DestroyWindow(m_hWnd);
  else
    UnsubclassWindow();
}

// Finds an object attached by creation or subclassing and ignores wrappers. Message routing uses
// it to reach children that may have maps of their own.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->wnd : nullptr;
}

// Answers with the attached object if there is one, otherwise with a wrapper made on first use and
// kept in the record. The record owns that wrapper, so callers must not delete it or keep it
// beyond the window's life.
CWnd* CWnd::FromHandle(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return nullptr;
  if (w->wnd) return w->wnd;
  if (!w->wrapper) {
    // Of the control's own class, so casting GetDlgItem's answer is sound.
    if (IsClass(w, "BUTTON"))
      w->wrapper = std::make_unique<CButton>();
    else if (IsClass(w, "EDIT"))
      w->wrapper = std::make_unique<CEdit>();
    else if (IsClass(w, "STATIC"))
      w->wrapper = std::make_unique<CStatic>();
    else if (IsClass(w, "LISTBOX"))
      w->wrapper = std::make_unique<CListBox>();
    else if (strcasecmp(w->cls.c_str(), "ComboBoxEx32") == 0)
      w->wrapper = std::make_unique<CComboBoxEx>();
    else if (IsClass(w, "COMBOBOX"))
      w->wrapper = std::make_unique<CComboBox>();
    else if (IsClass(w, "SysTreeView32"))
      w->wrapper = std::make_unique<CTreeCtrl>();
    else if (IsClass(w, "SysListView32"))
      w->wrapper = std::make_unique<CListCtrl>();
    else if (IsClass(w, "SysHeader32"))
      w->wrapper = std::make_unique<CHeaderCtrl>();
    else if (IsClass(w, "msctls_trackbar32"))
      w->wrapper = std::make_unique<CSliderCtrl>();
    else if (IsClass(w, "msctls_updown32"))
      w->wrapper = std::make_unique<CSpinButtonCtrl>();
    else
      w->wrapper = std::make_unique<CWnd>();
    // Links one way only: w->wnd stays null, so SubclassWindow can still attach a real object
    // later.
    w->wrapper->m_hWnd = hWnd;
  }
  return w->wrapper.get();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParam) {
  return CreateEx(0, className, windowName, style, rect, parent, id, createParam);
}

// Fails without side effects if this object already has a window or the given parent has none.
// After that the steps are PreCreateWindow, the record, the handle, then WM_CREATE.
BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParam) {
  if (m_hWnd) return FALSE;
  HWND parentHwnd = parent ? parent->m_hWnd : nullptr;
  if (parent && !Find(parentHwnd)) return FALSE;
  CREATESTRUCT cs;
  cs.lpCreateParams = createParam;
  cs.hwndParent = parentHwnd;
  cs.x = rect.left;
  cs.y = rect.top;
  // The structure carries sizes, not edges: a rect from 10 to 110 becomes x 10 and cx 100, and is
  // turned back into edges below.
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = static_cast<LONG>(style);
  cs.dwExStyle = exStyle;
  cs.lpszName = windowName;
  cs.lpszClass = className;
  // An override may edit cs or veto the window. What follows reads class, name, styles, position
  // and parent from cs rather than from the parameters, so those edits take effect; the id still
  // comes from the parameter.
  if (!PreCreateWindow(cs)) return FALSE;
  RECT r{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
  HWND h = NewWindow(cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.dwExStyle, r, cs.hwndParent,
                     static_cast<int>(id), this, nullptr);
  if (!h) return FALSE;
  // Must be set before WM_CREATE goes out, since SendMessage and the handlers reach the window
  // through m_hWnd.
  m_hWnd = h;
  m_bOwnsWindow = true;
  // Only -1 refuses the window; any other answer lets creation go on.
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    ::DestroyWindow(h);
    return FALSE;
  }
  // The record is looked up again because a WM_CREATE handler may have destroyed the window. Child
  // windows and hidden ones are not reported.
  if (!cs.hwndParent && (cs.style & static_cast<LONG>(WS_VISIBLE)) && Find(h))
    qx::afx::Agent().WindowShown(h, Find(h)->dialog);
  return TRUE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// Attaches this object to an existing window. Refused if the handle is unknown, the window already
// has an object, or this object already has a window.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w || w->wnd || m_hWnd) return FALSE;
  w->wnd = this;
  m_hWnd = hWnd;
  // Makes the destructor detach from the window instead of destroying it.
  m_bOwnsWindow = false;
  // Called once both links are in place, so an override can already use the window.
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return h ? SubclassWindow(h) : FALSE;
}

// Breaks the link but leaves the window alive, and returns its handle to the caller. The record is
// touched only if it still points at this object.
HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  Window* w = Find(h);
  if (w && w->wnd == this) w->wnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(::GetDlgItem(m_hWnd, id), message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // For this message default processing runs whether or not a handler took it, and the answer is
  // fixed at 0.
  if (message == WM_NCDESTROY) {
    OnWndMsg(message, wParam, lParam, &result);
    DefWindowProc(message, wParam, lParam);
    // Has to stay the last use of the object; nothing after it may touch a member.
    OnNcDestroy();  // may delete this
    return 0;
  }
  // Default processing is skipped once a handler is found, so a handler that wants it must call
  // Default() itself.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Clears both links before PostNcDestroy. If an override there deletes the object, the destructor
// finds m_hWnd null and does not destroy the window a second time.
void CWnd::OnNcDestroy() {
  HWND h = m_hWnd;
  Window* w = Find(h);
  if (w && w->wnd == this) w->wnd = nullptr;
  m_hWnd = nullptr;
  m_bOwnsWindow = false;
  PostNcDestroy();
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // WM_COMMAND and WM_NOTIFY return from their own branches and do not reach the plain lookup at
  // the end, because they are matched by code and id.
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      *result = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    CWnd* child = dis ? FromHandlePermanent(dis->hwndItem) : nullptr;
    // The child gets the first chance to draw itself. If it declines, control falls through to
    // this window's own map.
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (OnNotify(wParam, lParam, &r)) {
      *result = r;
      return TRUE;
    }
    return FALSE;
  }
  // Plain messages are looked up with code 0 and id 0, so their entries must have code 0 and an id
  // range that includes 0.
  const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
  if (!e) return FALSE;
  // Lives on the stack, so the result can still be read after the handler has deleted the object.
  AFX_MSG_CALL call{message, wParam, lParam, 0};
  e->pfn(this, call);  // the object may be gone now
  *result = call.result;
  return TRUE;
}

// Runs on the child, with a message its parent received. It lets a control class handle its own
// notifications without help from the parent.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // WM_NOTIFY carries its code in the header. For WM_COMMAND it is the upper half of wParam:
  // 0x000203E9 means code 2 from control 1001.
  UINT code = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam)->code : HIWORD(wParam);
  // The offset keeps a message reflected from the parent apart from the same message sent to this
  // window directly.
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_REFLECT_BASE + message, code, 0);
  if (!e) return FALSE;
  AFX_MSG_CALL call{WM_REFLECT_BASE + message, wParam, lParam, 0};
  e->pfn(this, call);
  if (result) *result = call.result;
  // The handler decides: leaving handled unset lets the parent process the message as well.
  return call.handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  // A null lParam means the command came from a menu or accelerator, so there is no child to ask.
  if (control) {
    if (CWnd* child = FromHandlePermanent(control); child && child != this) {
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    }
  }
  return OnCmdMsg(id, code, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (!nm) return FALSE;
  if (CWnd* child = FromHandlePermanent(nm->hwndFrom); child && child != this) {
    if (child->OnChildNotify(WM_NOTIFY, nm->idFrom, lParam, result)) return TRUE;
  }
  // Reached when the child is absent or declined; matches both the notification code and the
  // sender's id.
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, nm->code, static_cast<UINT>(nm->idFrom));
  if (!e) return FALSE;
  AFX_MSG_CALL call{WM_NOTIFY, nm->idFrom, lParam, 0};
  e->pfn(this, call);
  *result = call.result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(m_hWnd);
  if (!w) return 0;
  if (w->proc) {
    // Copied out first, because the call may destroy the window and its record along with it.
    auto proc = w->proc;
    return proc(m_hWnd, message, wParam, lParam);
  }
  return qx::afx::DefaultWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the message being handled with its original parameters. Changing a handler's arguments
// before calling the base version therefore does not alter what default processing sees. Outside a
// message it returns 0.
LRESULT CWnd::Default() {
  const AFX_MSG_CALL* m = CurrentMessage();
  return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

// These base handlers ignore their unpacked arguments and rely on Default(). Here the result
// matters, since -1 makes CreateEx fail.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }

CWnd* CWnd::GetParent() const {
  Window* w = Find(m_hWnd);
  return w ? FromHandle(w->parent) : nullptr;
}

// Prefers the recorded owner and falls back to the parent when there is none.
CWnd* CWnd::GetOwner() const {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  return FromHandle(w->owner ? w->owner : w->parent);
}

// Checks the new parent before changing anything; a null one makes the window top-level. The
// window joins the end of the new parent's children, so even setting the same parent again moves
// it last among its siblings.
CWnd* CWnd::SetParent(CWnd* parent) {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  HWND np = parent ? parent->m_hWnd : nullptr;
  if (np && !Find(np)) return nullptr;
  CWnd* old = FromHandle(w->parent);
  if (Window* p = Find(w->parent)) std::erase(p->children, m_hWnd);
  w->parent = np;
  if (Window* p = Find(np)) p->children.push_back(m_hWnd);
  NumberByCaption(m_hWnd);
  return old;
}

// Climbs while the parent handle still has a record; a window without a parent returns itself.
// Owners are not followed.
CWnd* CWnd::GetTopLevelParent() const {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  while (Find(w->parent)) w = Find(w->parent);
  return FromHandle(w->handle);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

CWnd* CWnd::GetWindow(UINT relation) const {
  Window* w = Find(m_hWnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : FromHandle(w->children.front());
  // Works on a copy of the sibling list. With siblings A, B, C, asking from B gives C as next and
  // A as previous, while A has no previous and yields null.
  std::vector<HWND> sib = w->parent ? Find(w->parent)->children : qx::afx::TopLevelWindows();
  auto it = std::find(sib.begin(), sib.end(), m_hWnd);
  if (it == sib.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST: return FromHandle(sib.front());
    case GW_HWNDLAST: return FromHandle(sib.back());
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
  }
}

int CWnd::GetDlgCtrlID() const {
  Window* w = Find(m_hWnd);
  return w ? w->id : 0;
}
int CWnd::SetDlgCtrlID(int id) {
  Window* w = Find(m_hWnd);
  if (!w) return 0;
  int old = w->id;
  w->id = id;
  return old;
}
BOOL CWnd::IsChild(const CWnd* wnd) const {
  if (!wnd) return FALSE;
  // Matches at any depth, but a window is not its own child. The m_hWnd test keeps an object
  // without a window from matching the null parent of a top-level one.
  for (Window* w = Find(wnd->m_hWnd); w; w = Find(w->parent))
    if (w->parent == m_hWnd && m_hWnd) return TRUE;
  return FALSE;
}

void CWnd::SetWindowText(const char* text) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }
// Reads the text straight from the record, while the buffer version below asks with WM_GETTEXT and
// so lets the window's handlers answer.
void CWnd::GetWindowText(CString& text) const {
  Window* w = Find(m_hWnd);
  text = w ? w->text.c_str() : "";
}
int CWnd::GetWindowText(char* buffer, int maxCount) const {
  if (!buffer || maxCount <= 0) return 0;
  return static_cast<int>(SendMessage(WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}
int CWnd::GetWindowTextLength() const { return static_cast<int>(SendMessage(WM_GETTEXTLENGTH)); }
void CWnd::SetDlgItemText(int id, const char* text) {
  ::SendMessage(::GetDlgItem(m_hWnd, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}
int CWnd::GetDlgItemText(int id, CString& text) const {
  Window* w = Find(::GetDlgItem(m_hWnd, id));
  text = w ? w->text.c_str() : "";
  return text.GetLength();
}
// The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString s;
  if (isSigned)
    s.Format("%d", static_cast<int>(value));
  else
    s.Format("%u", value);
  SetDlgItemText(id, s);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  // Read as every typed field is; one its type cannot hold is refused, not
  // wrapped into it.
  const std::optional<long long> v = qx::afx::TypedInteger(s.GetString());
  // Compared as long long before narrowing: "3000000000" is accepted unsigned but refused signed,
  // and "-1" the other way round. A refusal returns 0, so translated is what tells it from a typed
  // 0.
  const bool ok = v && (isSigned ? *v >= INT_MIN && *v <= INT_MAX : *v >= 0 && *v <= UINT_MAX);
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(*v) : 0;
}
void CWnd::CheckDlgButton(int id, UINT check) { ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0); }
UINT CWnd::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}
// Sets every button in the inclusive range, so a checkId outside it clears them all.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? 1 : 0);
}

// Returns the earlier visibility, not success. The style bit changes before the message goes out,
// so handlers see the new state.
BOOL CWnd::ShowWindow(int cmd) {
  Window* w = Find(m_hWnd);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  if (show)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  if (was != static_cast<BOOL>(show)) {
    // Handle and flags are copied because a WM_SHOWWINDOW handler may destroy the window, leaving
    // w dangling.
    HWND h = m_hWnd;
    bool topLevel = !w->parent;
    bool dialog = w->dialog;
    if (show) NoteShown(h);
    SendMessage(WM_SHOWWINDOW, show, 0);
    if (show && topLevel && Find(h)) qx::afx::Agent().WindowShown(h, dialog);
  }
  return was;
}
BOOL CWnd::IsWindowVisible() const { return qx::afx::IsVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) {
  Window* w = Find(m_hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  // Notifies on a real change only: a disabled window being enabled compares 1 with 1, an enabled
  // one being disabled 0 with 0.
  if (wasDisabled == static_cast<BOOL>(enable)) SendMessage(WM_ENABLE, enable, 0);
  return wasDisabled;
}
BOOL CWnd::IsWindowEnabled() const { return qx::afx::IsEnabled(m_hWnd); }
DWORD CWnd::GetStyle() const {
  Window* w = Find(m_hWnd);
  return w ? w->style : 0;
}
DWORD CWnd::GetExStyle() const {
  Window* w = Find(m_hWnd);
  return w ? w->exStyle : 0;
}
// Bits named in both masks end up set, since add is applied last: style 5 with remove 1 and add 2
// gives 6. No message is sent, and the result says whether anything changed.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  Window* w = Find(m_hWnd);
  if (!w) return FALSE;
  DWORD old = w->style;
  w->style = (w->style & ~remove) | add;
  return old != w->style;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  Window* w = Find(m_hWnd);
  if (!w) return FALSE;
  DWORD old = w->exStyle;
  w->exStyle = (w->exStyle & ~remove) | add;
  return old != w->exStyle;
}

// Sends WM_SIZE even when the size stays the same, unlike SetWindowPos.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  Window* w = Find(m_hWnd);
  if (!w) return;
  w->rect = RECT{x, y, x + width, y + height};
  if (repaint) ++w->repaints;
  SendMessage(WM_SIZE, 0, MAKELPARAM(width, height));
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(m_hWnd);
  if (!w) return FALSE;
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    // The far edges come first because they need the old left and top: a window from 10 to 110
    // moved to x 50 gets right 150, then left 50.
    r.right = x + (r.right - r.left);
    r.bottom = y + (r.bottom - r.top);
    r.left = x;
    r.top = y;
  }
  // Applied after the move, so the new size is measured from the new corner.
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  // Must be worked out before the record's rectangle is overwritten.
  bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
  w->rect = r;
  if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  // Uses the local r, as handlers run by ShowWindow may have destroyed the record.
  if (sized) SendMessage(WM_SIZE, 0, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  return TRUE;
}
void CWnd::GetWindowRect(LPRECT rect) const {
  Window* w = Find(m_hWnd);
  if (!rect) return;
  *rect = RECT{};
  if (!w) return;
  // The position comes from ClientOrigin and just the size from the stored rectangle.
  // GetClientRect reports that same size, so no frame is allowed for.
  POINT o = ClientOrigin(m_hWnd);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}
void CWnd::GetClientRect(LPRECT rect) const {
  Window* w = Find(m_hWnd);
  if (!rect) return;
  *rect = w ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top} : RECT{};
}
void CWnd::ClientToScreen(LPPOINT point) const {
  POINT o = ClientOrigin(m_hWnd);
  point->x += o.x;
  point->y += o.y;
}
void CWnd::ClientToScreen(LPRECT rect) const {
  POINT o = ClientOrigin(m_hWnd);
  rect->left += o.x; rect->right += o.x; rect->top += o.y; rect->bottom += o.y;
}
void CWnd::ScreenToClient(LPPOINT point) const {
  POINT o = ClientOrigin(m_hWnd);
  point->x -= o.x;
  point->y -= o.y;
}
void CWnd::ScreenToClient(LPRECT rect) const {
  POINT o = ClientOrigin(m_hWnd);
  rect->left -= o.x; rect->right -= o.x; rect->top -= o.y; rect->bottom -= o.y;
}
// Counts a repaint request on the record; no paint message is sent from here.
void CWnd::Invalidate(BOOL) {
  if (Window* w = Find(m_hWnd)) ++w->repaints;
}
void CWnd::InvalidateRect(LPCRECT, BOOL) { Invalidate(); }
void CWnd::UpdateWindow() {}
BOOL CWnd::RedrawWindow(LPCRECT, void*, UINT) {
  Window* w = Find(m_hWnd);
  if (!w) return FALSE;
  ++w->repaints;
  return TRUE;
}

CWnd* CWnd::SetFocus() {
  // Taken before the change, so the caller gets the previous focus window, or null if there was
  // none.
  CWnd* old = FromHandle(FocusWindow());
  if (Find(m_hWnd)) SetFocusWindow(m_hWnd);
  return old;
}
CWnd* CWnd::GetFocus() { return FromHandle(FocusWindow()); }
CWnd* CWnd::SetCapture() {
  CWnd* old = FromHandle(CaptureWindow());
  if (Find(m_hWnd)) SetCaptureWindow(m_hWnd);
  return old;
}
CWnd* CWnd::GetCapture() { return FromHandle(CaptureWindow()); }
BOOL ReleaseCapture() {
  SetCaptureWindow(nullptr);
  return TRUE;
}
namespace {
// One position shared by GetCursorPos and SetCursorPos, starting at 0,0.
POINT& CursorPosition() {
  static POINT p{0, 0};
  return p;
}
}  // namespace
BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = CursorPosition();
  return TRUE;
}
BOOL SetCursorPos(int x, int y) {
  CursorPosition() = POINT{x, y};
  return TRUE;
}

// A missing caption becomes the application name here, while the free MessageBox falls back to
// "Error".
int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// Allocates a new object on each call, which the caller must give back through ReleaseDC.
CDC* CWnd::GetDC() {
  if (!Find(m_hWnd)) return nullptr;
  auto* dc = new CDC;
  dc->m_hWndOwner = m_hWnd;
  // The handle is the object's own address, so it stops being valid once the object is deleted.
  dc->m_hDC = reinterpret_cast<HDC>(dc);
  return dc;
}
int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  delete dc;  // hands its primitives to the window
  return 1;
}
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HFONT CWnd::GetFontHandle() const {
  Window* w = Find(m_hWnd);
  return w ? w->font : nullptr;
}

// Records the id alone; the interval and callback are not used. An id of 0 is returned as 0, the
// same value as for a missing window.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT, void*) {
  Window* w = Find(m_hWnd);
  if (!w) return 0;
  w->timers.insert(id);
  return id;
}
BOOL CWnd::KillTimer(UINT_PTR id) {
  Window* w = Find(m_hWnd);
  return w && w->timers.erase(id) ? TRUE : FALSE;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return qx::afx::Agent().MessageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL IsModalLoopRunning() { return qx::afx::Agent().Waiting() ? TRUE : FALSE; }

// Builds a name from the arguments, so equal arguments give the same pointer. Set elements do not
// move when others are added, which keeps earlier pointers valid.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::set<std::string> names;
  char buf[96];
  std::snprintf(buf, sizeof buf, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  return names.insert(buf).first->c_str();
}

// The handle is the address of a static CBrush shared by all callers, so it must not be deleted.
// Index 0 is white and 4 is black, with darkening greys between; other indexes give null.
HBRUSH GetStockBrush(int index) {
  static CBrush brushes[5] = {CBrush(RGB(255, 255, 255)), CBrush(RGB(192, 192, 192)), CBrush(RGB(128, 128, 128)),
                              CBrush(RGB(64, 64, 64)), CBrush(RGB(0, 0, 0))};
  if (index < 0 || index > 4) return nullptr;
  return reinterpret_cast<HBRUSH>(&brushes[index]);
}
