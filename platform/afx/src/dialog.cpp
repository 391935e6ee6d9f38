// Dialogs and data exchange.
#include "afx/dialog.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "afx/useragent.h"
#include "files/c_number.h"
#include "internal.h"

using namespace qx::afx::detail;

// Runs dialogs built from resource templates and moves data between their controls and program
// variables. DoModal and Create both go through CreateFromTemplate, which makes the window and its
// controls and then sends WM_INITDIALOG; that leads through OnInitDialog to UpdateData(FALSE),
// which fills the controls. OnOK calls UpdateData(TRUE) to read them back. UpdateData hands a
// CDataExchange to DoDataExchange, whose DDX functions transfer values and whose DDV functions
// check them. A refused value throws CUserException, which UpdateData turns into FALSE, so the
// dialog stays open.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOKCommand)
  ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
// Only remembers what to build; no window exists until DoModal or Create runs.
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(const char* templateName, CWnd* parent) : m_strTemplateName(templateName), m_pParentWnd(parent) {}

namespace {
// Built-in controls get their class's behaviour; their style marks them
// as children, shown unless the template hides them.
void CreateControls(HWND dialog, const qx::afx::DialogTemplate& t) {
  for (const auto& c : t.controls) {
    DWORD style = c.style | WS_CHILD;
    if (!c.hidden) style |= WS_VISIBLE;
    if (c.disabled) style |= WS_DISABLED;
    HWND h = NewWindow(c.kind.c_str(), c.text.c_str(), style, 0, c.rect, dialog, c.id, nullptr, nullptr);
    // The template's list rows are put straight into the window's list, with no message sent for
    // them.
    if (Window* w = Find(h))
      for (const auto& item : c.items) w->list.items.push_back(ListItem{item, 0, false});
  }
}
}  // namespace

// Returns TRUE only if the window survives its own start-up. Handlers run during the messages sent
// here and may destroy it, so it is looked up again by handle after each step instead of keeping
// the Window pointer.
BOOL CDialog::CreateFromTemplate(CWnd* parent, bool modal, HWND parentHwnd, bool asChild) {
  // One object stands for one window at a time, so a second creation is refused while the first is
  // open.
  if (m_hWnd) return FALSE;
  const qx::afx::DialogTemplate* t = nullptr;
  if (m_nIDTemplate) t = qx::afx::FindDialog(AfxFindResourceHandle(), m_nIDTemplate);
  if (!t) return FALSE;
  qx::afx::DialogTemplate tmpl = *t;  // the resource set may change while the dialog runs
  // An explicit handle wins over the parent object, which is only asked when no handle was given.
  if (!parentHwnd && parent) parentHwnd = parent->m_hWnd;
  DWORD style = tmpl.style | (asChild ? WS_CHILD : WS_POPUP);
  // Created hidden; shown once initialised, as the platform does.
  HWND h = NewWindow(QX_DIALOG_CLASS, tmpl.caption.c_str(), style, 0, tmpl.rect, asChild ? parentHwnd : nullptr, 0,
                     this, nullptr);
  if (!h) return FALSE;
  m_hWnd = h;
  m_bModal = modal;
  // Reset before any message is sent, so that an EndDialog called from within OnInitDialog keeps
  // its result. The -1 stands for "not ended yet" and DoModal tests for it.
  m_nModalResult = -1;
  Window* w = Find(h);
  w->dialog = !asChild;
  // A child dialog has its parent from NewWindow; a popup was created without one and remembers
  // its owner here.
  if (!asChild) w->owner = parentHwnd;
  // WM_CREATE comes before the controls exist; -1 refuses the dialog.
  CREATESTRUCT cs;
  cs.hwndParent = asChild ? parentHwnd : nullptr;
  cs.cx = tmpl.rect.right - tmpl.rect.left;
  cs.cy = tmpl.rect.bottom - tmpl.rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = tmpl.caption.c_str();
  cs.lpszClass = QX_DIALOG_CLASS;
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    ::DestroyWindow(h);
    return FALSE;
  }
  // A WM_CREATE handler may destroy the window without returning -1, and controls must not be
  // added to a window that is gone.
  if (!Find(h)) return FALSE;
  CreateControls(h, tmpl);
  if (m_pParentWnd == nullptr) m_pParentWnd = parent;
  // Must follow CreateControls, because the default OnInitDialog fills the controls and
  // PrepareCtrl throws for one it cannot find.
  SendMessage(WM_INITDIALOG, 0, 0);
  if (!Find(h)) return FALSE;
  // A modal dialog is shown whatever its template says; a modeless one only if the template is
  // marked visible.
  if (modal || tmpl.visible) {
    if (asChild)
      Find(h)->style |= WS_VISIBLE;
    else
      ShowWindow(SW_SHOW);
  }
  return Find(h) != nullptr;
}

// WM_INITDIALOG goes straight to OnInitDialog, whose return value becomes the message result. All
// other messages take the normal CWnd route.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_INITDIALOG) {
    *result = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// Returns -1 if the dialog could not be created, otherwise the value given to EndDialog.
INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate(m_pParentWnd, true)) return -1;
  // Handle and caption are taken before the loop runs, since the window may be gone by the time it
  // returns and both are still needed for the closing report.
  HWND h = m_hWnd;
  CString caption;
  GetWindowText(caption);
  qx::afx::Agent().RunModal(h);
  // A dialog whose Cancel handler refuses to end still ends here: nobody
  // else is left to end it.
  int result = m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
  // EndDialog only flags the window, so destroying it is left to this point unless a handler
  // already did so.
  if (Find(h)) ::DestroyWindow(h);
  qx::afx::Agent().DialogClosed(h, caption.str(), result);
  m_bModal = false;
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  return CreateFromTemplate(parent, false);
}
BOOL CDialog::Create(const char* templateName, CWnd* parent) {
  m_strTemplateName = templateName;
  return CreateFromTemplate(parent, false);
}

// Does not destroy anything. A modal dialog is flagged as ended and DoModal cleans up; a modeless
// one is merely hidden and keeps its window and handle. The result is stored even if the window no
// longer exists.
void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (Window* w = Find(m_hWnd)) {
    if (m_bModal)
      w->modalEnded = true;
    else
      ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}
void CDialog::OnOK() {
  // A failed check leaves the dialog open, with no result set, so the person can correct the
  // field.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Fields are exchanged one by one with no rollback: if the third fails on saving, the variables of
// the first two already hold the new values. Exceptions other than CUserException pass through to
// the caller.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (!m_hWnd) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

HWND CDataExchange::PrepareCtrl(int id) {
  // Noted before the lookup because Fail uses it to set the focus and DDV_MaxChars to find the
  // edit.
  m_idLastControl = id;
  m_bEditLastControl = false;
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  // Fail throws, so callers never receive a null handle from here.
  if (!h) Fail();
  return h;
}
HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  // Set after PrepareCtrl, which clears the flag for every control.
  m_bEditLastControl = true;
  return h;
}
// Never returns normally. The focus moves to the last prepared control only when saving; while the
// dialog is being filled, nobody has typed anything to correct.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) throw CUserException();
  if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) c->SetFocus();
  throw CUserException();
}

namespace {

Window* Control(CDataExchange* dx, int id, bool edit) {
  HWND h = edit ? dx->PrepareEditCtrl(id) : dx->PrepareCtrl(id);
  return Find(h);
}

// Cuts spaces and tabs only, so a newline at either end stays.
std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The message box comes first, since Fail leaves by exception. Callers count on this never
// returning.
void FailWith(CDataExchange* dx, const char* text) {
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  dx->Fail();
}

// Displays by sending WM_SETTEXT, so the control handles the change itself. On saving, the text is
// parsed as long long and then narrowed to T after a range check.
template <class T>
void ExchangeInteger(CDataExchange* dx, int id, T& value) {
  Window* w = Control(dx, id, true);
  if (!dx->m_bSaveAndValidate) {
    CString s;
    if constexpr (std::is_signed_v<T>)
      s.Format("%lld", static_cast<long long>(value));
    else
      s.Format("%llu", static_cast<unsigned long long>(value));
    ::SendMessage(w->handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.GetString()));
    return;
  }
  const std::optional<long long> x = qx::afx::TypedInteger(w->text);
  // Range is tested in the wide type before the cast, which would otherwise wrap: for UINT, "-1"
  // is refused, as is "4294967296", one above the 32-bit maximum.
  bool ok = x.has_value();
  if constexpr (std::is_signed_v<T>)
    ok = ok && *x >= std::numeric_limits<T>::min() && *x <= std::numeric_limits<T>::max();
  else
    ok = ok && *x >= 0 && static_cast<unsigned long long>(*x) <= std::numeric_limits<T>::max();
  if (!ok) FailWith(dx, qx::afx::kEnterInteger);
  // Reading the optional is valid here because FailWith has thrown if it was empty.
  value = static_cast<T>(*x);
}

std::optional<double> FieldNumber(const Window& w) {
  // A value that is no number is refused where the person could have typed
  // it; a field the person cannot type into gives back what the program
  // put there (a derived value), for the program's own checks to judge.
  const bool typable = !(w.style & (WS_DISABLED | ES_READONLY));
  // A shown finite value is returned unrounded. A shown NaN or infinity comes back only from a
  // disabled or read-only field; in an editable one the text is parsed instead.
  if (w.shownNumber && (std::isfinite(*w.shownNumber) || !typable)) return w.shownNumber;
  return qx::afx::TypedNumber(w.text);
}

// Works like the integer exchange, but on saving it prefers the number last shown over the rounded
// text, so opening and confirming a dialog does not lose digits.
template <class T>
void ExchangeReal(CDataExchange* dx, int id, T& value, int digits) {
  Window* w = Control(dx, id, true);
  if (!dx->m_bSaveAndValidate) {
    const std::string s = qx::files::GeneralText(static_cast<double>(value), digits);
    ::SendMessage(w->handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // The field shows fewer digits than the value holds: until its text
    // changes it gives back the value itself.
    w->shownNumber = static_cast<double>(value);
    return;
  }
  const std::optional<double> x = FieldNumber(*w);
  // For float, a typed 1e39 is refused because it exceeds the maximum of about 3.4e38. Infinity
  // skips this test, as it converts to float unchanged.
  bool ok = x.has_value();
  // A typed number may be beyond the type; a shown value came from it.
  if (ok && std::is_same_v<T, float> && std::isfinite(*x) && std::fabs(*x) > std::numeric_limits<float>::max())
    ok = false;
  if (!ok) FailWith(dx, qx::afx::kEnterNumber);
  value = static_cast<T>(*x);
}

std::string Number(double v) { return qx::files::GeneralText(v, 6); }

}  // namespace

// The whole text must be a decimal number within range; otherwise the result is empty rather than
// a partial value.
std::optional<double> qx::afx::TypedNumber(std::string_view text) {
  double x = 0.0;
  bool inRange = false;
  if (!qx::files::ReadWholeDecimal(text, &x, &inRange) || !inRange) return std::nullopt;
  return x;
}

// Gives the number that saving would read from this field, without a message box or a change of
// focus.
std::optional<double> qx::afx::ExchangedNumber(HWND edit) {
  const Window* w = Find(edit);
  if (!w) return std::nullopt;
  return FieldNumber(*w);
}

std::optional<long long> qx::afx::TypedInteger(std::string_view text) {
  const std::string t = Trimmed(std::string(text));
  // strtoll skips leading white space of every kind, so a newline left over by Trimmed has to be
  // refused here.
  if (t.empty() || std::isspace(static_cast<unsigned char>(t.front()))) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  const long long x = std::strtoll(t.c_str(), &end, 10);
  // Refuses text with no digits, trailing characters such as in "12abc", and values beyond long
  // long.
  if (end == t.c_str() || *end != '\0' || errno != 0) return std::nullopt;
  return x;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  Window* w = Control(dx, id, true);
  if (dx->m_bSaveAndValidate)
    value = w->text.c_str();
  else
    ::SendMessage(w->handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.GetString()));
}
void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeInteger(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { ExchangeInteger(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, long& value) { ExchangeInteger(dx, id, value); }
// A double is shown with 15 digits and a float with 6.
void DDX_Text(CDataExchange* dx, int id, double& value) { ExchangeReal(dx, id, value, 15); }
void DDX_Text(CDataExchange* dx, int id, float& value) { ExchangeReal(dx, id, value, 6); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
  Window* w = Control(dx, id, false);
  if (dx->m_bSaveAndValidate)
    value = w->check;
  else
    w->check = (value >= 0 && value <= 2) ? value : 0;
}

// The id names the first button of a group, and value is a position among its radio buttons,
// counted from 0. With the second of three checked, saving gives 1; with none checked, -1.
// Displaying -1 clears them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  Window* fw = Find(first);
  Window* p = Find(fw->parent);
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), first);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (; it != sib.end(); ++it) {
    Window* c = Find(*it);
    // The next control with WS_GROUP starts another group. The first button is exempt, since it
    // normally carries that style itself.
    if (c != fw && (c->style & WS_GROUP)) break;
    // Other controls between the buttons are passed over without being counted, so a label does
    // not shift the positions.
    if (!IsClass(c, "BUTTON")) continue;
    DWORD kind = c->style & BS_TYPEMASK;
    if (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON) continue;
    if (dx->m_bSaveAndValidate) {
      // If several are checked, the first one wins.
      if (c->check && value == -1) value = index;
    } else {
      c->check = (index == value) ? 1 : 0;
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  Window* w = Control(dx, id, false);
  if (dx->m_bSaveAndValidate) {
    index = w->list.current;
  } else {
    int n = static_cast<int>(w->list.items.size());
    // An index outside the list means no selection: with three rows, 3 becomes -1 and the text is
    // emptied.
    w->list.current = (index >= 0 && index < n) ? index : -1;
    // The text follows the selection, because DDX_CBString reads the text and not the index.
    w->text = w->list.current >= 0 ? w->list.items[static_cast<size_t>(index)].text : std::string();
  }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  Window* w = Control(dx, id, false);
  if (dx->m_bSaveAndValidate) {
    value = w->text.c_str();
    return;
  }
  w->text = value.str();
  // Text that matches no row is still shown, with nothing selected. A match ignores case and takes
  // the list's spelling, so "red" shows as "Red" if that is the row.
  w->list.current = -1;
  for (size_t i = 0; i < w->list.items.size(); ++i)
    if (CString(w->list.items[i].text).CompareNoCase(value) == 0) {
      w->list.current = static_cast<int>(i);
      w->text = w->list.items[i].text;
      break;
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  Window* w = Control(dx, id, false);
  if (dx->m_bSaveAndValidate) {
    index = w->list.current;
  } else {
    int n = static_cast<int>(w->list.items.size());
    w->list.current = (index >= 0 && index < n) ? index : -1;
  }
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  Window* w = Control(dx, id, false);
  if (dx->m_bSaveAndValidate) {
    int c = w->list.current;
    // With no valid selection the result is an empty string, not the previous value.
    value = (c >= 0 && c < static_cast<int>(w->list.items.size())) ? w->list.items[static_cast<size_t>(c)].text.c_str()
                                                                    : "";
    return;
  }
  // No row beginning with the text, or no text: the selection stays.
  if (value.IsEmpty()) return;
  // Matches by beginning and without case, first row first: "gre" selects "Green". An empty text
  // would match any row, which is why it returned earlier.
  for (size_t i = 0; i < w->list.items.size(); ++i)
    if (CString(w->list.items[i].text).Left(value.GetLength()).CompareNoCase(value) == 0) {
      w->list.current = static_cast<int>(i);
      break;
    }
}

// Attaches the control object on the first exchange only. Later ones, in either direction, find
// the handle set and return at once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(h)) dx->Fail();
}

namespace {
// Checks on saving only, with both limits included: for 1 to 10, 10 passes and 11 is refused. NaN
// fails both comparisons and so is refused too.
template <class T>
void CheckRange(CDataExchange* dx, T value, T lo, T hi, bool real) {
  if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
  CString msg;
  if (real)
    msg.Format("Please enter a number between %s and %s.", Number(static_cast<double>(lo)).c_str(),
               Number(static_cast<double>(hi)).c_str());
  else
    msg.Format("Please enter an integer between %lld and %lld.", static_cast<long long>(lo), static_cast<long long>(hi));
  FailWith(dx, msg);
}
}  // namespace

// The DDV functions must directly follow the DDX call for the same control, because a failure puts
// the focus on the last one prepared.
void DDV_MinMaxInt(CDataExchange* dx, int value, int lo, int hi) { CheckRange(dx, value, lo, hi, false); }
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT lo, UINT hi) { CheckRange(dx, value, lo, hi, false); }
void DDV_MinMaxLong(CDataExchange* dx, long value, long lo, long hi) { CheckRange(dx, value, lo, hi, false); }
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double lo, double hi) {
  CheckRange(dx, value, lo, hi, true);
}
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float lo, float hi) { CheckRange(dx, value, lo, hi, true); }
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  // On display the edit takes the limit, so no more can be typed.
  if (!dx->m_bSaveAndValidate) {
    if (CWnd* edit = dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl) : nullptr)
      if (Window* w = Find(edit->m_hWnd)) w->editLimit = maxChars < 0 ? 0 : maxChars;
    return;
  }
  // The limit itself is allowed: with a maximum of 5, five characters pass and six are refused.
  if (value.GetLength() > maxChars) {
    CString msg;
    msg.Format("Please enter no more than %d characters.", maxChars);
    FailWith(dx, msg);
  }
}
