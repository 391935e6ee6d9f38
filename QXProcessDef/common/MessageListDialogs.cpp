/*
 * Fills list boxes with prepared lines and reports which button closed the dialog.
 * AddMessageListResources stores one template per dialog under the id its constructor passes to
 * CDialog, so it has to run before a dialog is opened. The confirm and plain-list dialogs keep the
 * caller's array by pointer and read it in OnInitDialog, so the array must live until then; the
 * message dialog has strings of its own. On opening, the list is filled first and measured second,
 * since the scroll range is taken from the rows in it. Results stay in public members or GetChoice
 * for the caller to read after DoModal.
 */
#include "common/MessageListDialogs.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "afx/commdlg.h"
#include "afx/dc.h"
#include "common/ChosenFileWrite.h"

namespace {
// Template styles the class library does not name.
constexpr DWORD kModalFrame = 0x80;       // DS_MODALFRAME
constexpr DWORD kSetFont = 0x40;          // DS_SETFONT
constexpr DWORD kNoIntegralHeight = 0x0100;  // LBS_NOINTEGRALHEIGHT
constexpr DWORD kDialogStyle = kModalFrame | kSetFont | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | kNoIntegralHeight | WS_TABSTOP;

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

ControlTemplate Button(int id, const char* text, RECT r, bool isDefault = false) {
  ControlTemplate c{"BUTTON", id, text, (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, r};
  return c;
}

// Inserts the lines in the caller's order (whatever the sort style); a
// refused line is skipped.
void FillList(CListBox& list, const char* const* lines, int count) {
  // A null entry becomes an empty row, so the rows after it keep the index of their line; a count
  // of zero leaves the list empty.
  for (int i = 0; i < count; ++i) list.InsertString(i, lines[i] ? lines[i] : "");
}

// Widens the list's horizontal scroll range to its widest line.
void FitExtent(CListBox& list) {
  CDC* dc = list.GetDC();
  // Without a device context nothing can be measured, and the scroll range stays as it was.
  if (!dc) return;
  // Given back however the measuring ends (memory may run out in it).
  struct Released {
    CListBox& list;
    CDC* dc;
    ~Released() { list.ReleaseDC(dc); }
  } released{list, dc};
  int widest = 0;
  CString text;
  for (int i = 0, n = list.GetCount(); i < n; ++i) {
    if (list.GetText(i, text) == LB_ERR) continue;
    CSize size = dc->GetTextExtent(text);
    if (size.cx > widest) widest = size.cx;
  }
  // The range grows but does not shrink: with an extent of 300 and a widest line of 240 nothing
  // changes.
  if (list.GetHorizontalExtent() < widest) list.SetHorizontalExtent(widest);
}

}  // namespace

namespace qx::common {

void AddMessageListResources(qx::afx::ResourceSet& set) {
  {
    DialogTemplate t{"Are you sure?", RECT{0, 0, 327, 119}, kDialogStyle, true, {}};
    t.controls.push_back(ControlTemplate{"STATIC", -1, "These elements will be affected by this action:", 0,
                                         RECT{7, 7, 320, 17}});
    t.controls.push_back(ControlTemplate{"LISTBOX", IDC_CONFIRM_LIST, "", kListStyle | LBS_MULTIPLESEL,
                                         RECT{7, 20, 320, 85}});
    // The rectangles hold left, top, right and bottom, not width and height: 60 to 110 makes a
    // button 50 wide, the width OnInitDialog counts on when it spreads the buttons.
    t.controls.push_back(Button(IDOK, "OK", RECT{60, 95, 110, 109}, true));
    t.controls.push_back(Button(IDCANCEL, "Cancel", RECT{138, 95, 188, 109}));
    t.controls.push_back(Button(IDC_SAVE_TO_FILE, "Save To File", RECT{216, 95, 266, 109}));
    // "Yes To All" and "No" start hidden; OnInitDialog shows them in the four-button mode.
    ControlTemplate yesToAll = Button(IDC_YES_TO_ALL, "Yes To All", RECT{7, 95, 57, 109});
    yesToAll.hidden = true;
    ControlTemplate no = Button(IDC_NO, "No", RECT{270, 95, 320, 109});
    no.hidden = true;
    t.controls.push_back(no);
    t.controls.push_back(yesToAll);
    set.dialogs[IDD_CONFIRM] = t;
  }
  {
    DialogTemplate t{"Validation Errors", RECT{0, 0, 333, 201}, kDialogStyle, true, {}};
    t.controls.push_back(ControlTemplate{"LISTBOX", IDC_VALIDATION_LIST, "", kListStyle, RECT{7, 7, 326, 172}});
    t.controls.push_back(Button(IDOK, "Close", RECT{141, 180, 191, 194}, true));
    // The IDCANCEL button is there but neither visible nor enabled, so "Close" is the one button a
    // person can press.
    ControlTemplate cancel = Button(IDCANCEL, "Cancel", RECT{276, 180, 326, 194});
    cancel.hidden = true;
    cancel.disabled = true;
    t.controls.push_back(cancel);
    set.dialogs[IDD_VALIDATION_ERRORS] = t;
  }
  {
    DialogTemplate t{"Message", RECT{0, 0, 297, 231}, kDialogStyle, false, {}};
    t.controls.push_back(ControlTemplate{"LISTBOX", IDC_MESSAGE_LIST, "", kListStyle | LBS_NOSEL, RECT{7, 7, 290, 202}});
    t.controls.push_back(Button(IDOK, "OK", RECT{123, 210, 173, 224}, true));
    set.dialogs[IDD_MESSAGE_LIST] = t;
  }
  {
    DialogTemplate t{"ERROR", RECT{0, 0, 322, 178}, kDialogStyle, true, {}};
    t.controls.push_back(ControlTemplate{"LISTBOX", IDC_ERROR_LIST, "", kListStyle, RECT{7, 7, 315, 149}});
    t.controls.push_back(Button(IDOK, "Close", RECT{100, 157, 150, 171}, true));
    // Cancel has no handler in CLineListDialog, so it leaves m_bAccepted FALSE, where "Close" sets
    // it.
    t.controls.push_back(Button(IDCANCEL, "Cancel", RECT{172, 157, 222, 171}));
    set.dialogs[IDD_ERROR_LIST] = t;
  }
}

}  // namespace qx::common

using namespace qx::common;

// --- CConfirmDialog ---

BEGIN_MESSAGE_MAP(CConfirmDialog, CDialog)
ON_BN_CLICKED(IDC_SAVE_TO_FILE, OnSaveToFile)
ON_BN_CLICKED(IDC_NO, OnNo)
ON_BN_CLICKED(IDC_YES_TO_ALL, OnYesToAll)
END_MESSAGE_MAP()

CConfirmDialog::CConfirmDialog(const char* const* lines, int count, CWnd* parent)
    : CDialog(IDD_CONFIRM, parent), m_ppLines(lines), m_nLineCount(count) {}

// Any nonzero mode asks for the four-button row; the constructor without a mode leaves it off.
CConfirmDialog::CConfirmDialog(int mode, const char* const* lines, int count, CWnd* parent)
    : CDialog(IDD_CONFIRM, parent), m_ppLines(lines), m_nLineCount(count), m_bYesNoMode(mode != 0) {}

void CConfirmDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Ties m_list to the control during the base class's OnInitDialog, so the list can be used from
  // then on and not before.
  DDX_Control(dx, IDC_CONFIRM_LIST, m_list);
}

BOOL CConfirmDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // A null array returns ahead of the four-button layout too, so such a dialog keeps the buttons
  // as the template has them.
  if (!m_ppLines) return TRUE;
  FillList(m_list, m_ppLines, m_nLineCount);
  FitExtent(m_list);
  if (m_bYesNoMode) {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText("Yes");
    CRect client;
    GetClientRect(&client);
    // Four buttons of 50 take 200, and the rest is split into five equal gaps. In a client 327
    // wide the gap is 127 / 5 = 25, and the buttons start at 25, 100, 175 and 250.
    const int gap = (client.Width() - 200) / 5;
    const int y = client.Height() - 30;
    const int ids[4] = {IDC_YES_TO_ALL, IDOK, IDC_NO, IDCANCEL};
    for (int i = 0; i < 4; ++i) {
      if (CWnd* button = GetDlgItem(ids[i])) {
        // The flags make the call ignore the zero size and the null window before it, so size and
        // tab order stay as the template set them.
        button->SetWindowPos(nullptr, (i + 1) * gap + i * 50, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        button->ShowWindow(SW_SHOW);
      }
    }
  }
  return TRUE;
}

void CConfirmDialog::OnOK() {
  // The result is stored before the base call, which ends the dialog.
  m_nChoice = kYes;
  m_bAccepted = TRUE;
  CDialog::OnOK();
}

void CConfirmDialog::OnCancel() {
  m_nChoice = kCancel;
  m_bAccepted = FALSE;
  CDialog::OnCancel();
}

void CConfirmDialog::OnNo() {
  // Ends through the base class's OnOK, because this class's own would overwrite the choice with
  // kYes. DoModal therefore returns IDOK for "No" and "Yes To All" as it does for "Yes", and
  // GetChoice tells them apart.
  m_nChoice = kNo;
  CDialog::OnOK();
}

void CConfirmDialog::OnYesToAll() {
  m_nChoice = kYesToAll;
  CDialog::OnOK();
}

// A file that cannot be written leaves the dialog as it was, said in a
// box; a file made or changed under the name since it was chosen is kept
// when the person says so.
void CConfirmDialog::OnSaveToFile() {
  CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.txt)|*.txt||",
                     this);
  if (dialog.DoModal() != IDOK) return;
  std::string path = static_cast<const char*>(dialog.GetPathName());
  if (path.empty()) return;
  // Taken right after the choice, before the text is gathered, so that the writer is given the
  // target as it stood when the person picked it.
  const qx::files::FileIdentity chosen = qx::ChosenTarget(path);
  std::string text;
  CString line;
  // Writes the rows of the list box, not the caller's array, and all of them whatever is selected.
  // Each row ends with a newline; an empty list gives an empty text, which is still written.
  for (int i = 0, n = m_list.GetCount(); i < n; ++i) {
    if (m_list.GetText(i, line) == LB_ERR) continue;
    text += static_cast<const char*>(line);
    text += '\n';
  }
  std::string what;
  // ECANCELED is passed over in silence like success; other errors are shown.
  if (const int error = qx::WriteChosenFile(path, chosen, text, &what); error != 0 && error != ECANCELED) {
    // The writer's words after the path: the step and the system's reason.
    const std::string why = what.rfind(path + ": ", 0) == 0 ? what.substr(path.size() + 2) : what;
    // The path is named once: for "a.txt" and the writer's "a.txt: open: denied", the prefix is
    // cut and the reason reads "open: denied".
    std::string message = "The list could not be saved to " + path + ": " + why + ".";
    ::MessageBox(nullptr, message.c_str(), "Error", MB_TASKMODAL | MB_ICONEXCLAMATION);
  }
}

// --- The plain lists ---

CLineListDialog::CLineListDialog(UINT templateId, int listId, const char* const* lines, int count, CWnd* parent)
    : CDialog(templateId, parent), m_ppLines(lines), m_nLineCount(count), m_listId(listId) {}

void CLineListDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The id comes from the derived class's constructor and must name a list box in the template
  // passed along with it.
  DDX_Control(dx, m_listId, m_list);
}

BOOL CLineListDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The error dialog made with a parent alone passes a null array, so it opens empty unless
  // m_ppLines and m_nLineCount are set before it is opened.
  if (!m_ppLines) return TRUE;
  FillList(m_list, m_ppLines, m_nLineCount);
  FitExtent(m_list);
  UpdateData(FALSE);
  return TRUE;
}

void CLineListDialog::OnOK() {
  m_bAccepted = TRUE;
  CDialog::OnOK();
}

CValidationErrorsDialog::CValidationErrorsDialog(const char* const* lines, int count, CWnd* parent)
    : CLineListDialog(IDD_VALIDATION_ERRORS, IDC_VALIDATION_LIST, lines, count, parent) {}

// --- CMessageListDialog ---

CMessageListDialog::CMessageListDialog(CWnd* parent) : CDialog(IDD_MESSAGE_LIST, parent) {}

CMessageListDialog::CMessageListDialog(std::vector<std::string> lines, CWnd* parent)
    : CDialog(IDD_MESSAGE_LIST, parent), m_lines(std::move(lines)) {}

// Filled before it is shown, so that a modeless report appears whole.
BOOL CMessageListDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(TRUE);
  CListBox list;
  CWnd* control = GetDlgItem(IDC_MESSAGE_LIST);
  if (control) {
    list.Attach(control->m_hWnd);
    // The first refused line ends the filling, unlike FillList, which goes on to the next.
    for (size_t i = 0; i < m_lines.size(); ++i)
      if (list.InsertString(static_cast<int>(i), m_lines[i].c_str()) == LB_ERR) break;
    FitExtent(list);
    // The local object borrowed the control's handle and has to let go of it here, or its
    // destructor would destroy the list box.
    list.Detach();
    UpdateData(FALSE);
  }
  // Stands outside the test, so the window is shown even when the list control was not found.
  ShowWindow(SW_RESTORE);
  return TRUE;
}

// --- CErrorListDialog ---

CErrorListDialog::CErrorListDialog(CWnd* parent) : CLineListDialog(IDD_ERROR_LIST, IDC_ERROR_LIST, nullptr, 0, parent) {}

CErrorListDialog::CErrorListDialog(const char* const* lines, int count, CWnd* parent)
    : CLineListDialog(IDD_ERROR_LIST, IDC_ERROR_LIST, lines, count, parent) {}
