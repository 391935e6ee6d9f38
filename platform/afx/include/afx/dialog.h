#pragma once
// Dialogs from templates and data exchange.
//
// DoModal creates the dialog and its controls from the template, runs
// OnInitDialog, then hands the dialog to the user agent, which sets
// controls and presses buttons as its script says (pressing Cancel when
// the script leaves the dialog open). It returns the EndDialog value, or
// -1 when the template is missing. A modeless dialog (Create) stays until
// DestroyWindow.
#include <optional>
#include <string_view>

#include "afx/wnd.h"

class CDataExchange;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(const char* templateName, CWnd* parent = nullptr);

  virtual INT_PTR DoModal();
  using CWnd::Create;
  // Modeless creation; FALSE when the template is missing.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(const char* templateName, CWnd* parent = nullptr);
  // Ends a modal dialog with `result`; a modeless one is hidden.
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // Runs DoDataExchange; on save, a failed field shows its message, takes
  // the focus and makes this FALSE.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void NextDlgCtrl() {}
  void GotoDlgCtrl(CWnd* control) { if (control) control->SetFocus(); }
  void SetDefID(UINT id) { m_nDefId = id; }
  DWORD GetDefID() const { return m_nDefId; }

  UINT m_nIDHelp = 0;

 protected:
  virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Creates the window and controls from the template; sends WM_INITDIALOG.
  BOOL CreateFromTemplate(CWnd* parent, bool modal, HWND parentHwnd = nullptr, bool asChild = false);

  UINT m_nIDTemplate = 0;
  CString m_strTemplateName;
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;
  bool m_bModal = false;
  UINT m_nDefId = IDOK;

  void OnOKCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }
  DECLARE_MESSAGE_MAP()

  friend class CPropertySheet;
};

// A failed exchange: UpdateData catches it; it never leaves UpdateData.
class CUserException {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
  // The control's window for id (remembered as the one that fails next);
  // a missing control fails.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Ends the exchange: the last control takes the focus.
  [[noreturn]] void Fail();
};

namespace qx::afx {
// The one reading of a number a person typed into a field, the data
// exchange's and every page's own: the whole text, blanks and tabs around
// it aside, is one decimal number with a point before its decimals. Part
// of a text ("1x", "0,02" read as 0), hexadecimal, infinity and NaN read
// as none; so does a number beyond the double range ("1e999") or too small
// to tell from 0. A field whose empty text means something says so itself.
std::optional<double> TypedNumber(std::string_view text);
// The same for a whole number (an optional sign, decimal digits) that a
// long long holds; the field's own type bounds it further.
std::optional<long long> TypedInteger(std::string_view text);
// The number the data exchange takes from an edit, without a message:
// while the edit shows what the exchange put there, that value (in a field
// the person cannot type into even when it is no number: a derived value
// for the program's own checks to judge); else TypedNumber of its text.
std::optional<double> ExchangedNumber(HWND edit);
// What a field answers a text that is no such number.
inline constexpr const char* kEnterNumber = "Please enter a number.";
inline constexpr const char* kEnterInteger = "Please enter an integer.";
}  // namespace qx::afx

// Text, numbers: on save a text that TypedInteger (TypedNumber for reals)
// does not read, or that the member's type cannot hold, shows
// "Please enter an integer." ("Please enter a number." for reals).
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The group starts at id and runs over the following radio buttons up to
// the next WS_GROUP; value is the checked index or -1.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
// Subclasses the template's control with `control` (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Validation on save only; failures show the range in the message.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minVal, float maxVal);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);

// Dialog window class name.
inline constexpr const char* QX_DIALOG_CLASS = "#32770";
