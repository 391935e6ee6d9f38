/*
 * Shows the lines of a GD&T result list in a list box and saves them to a text file the user
 * picks. The dialog only borrows the list: it fills the box from it at opening and reads it again,
 * not the box, when saving. Nothing here frees the list, so it must stay alive until OK drops the
 * pointer.
 */
#include "simulation/GdtResultsDialog.h"

#include <cerrno>
#include <cstdio>

#include "afx/commdlg.h"
#include "common/ChosenFileWrite.h"
#include "kc_strls.h"

namespace {
constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONEXCLAMATION;  // 0x2030
// Template styles the class library does not name.
constexpr DWORD kModalFrame = 0x80;  // DS_MODALFRAME
constexpr DWORD kSetFont = 0x40;     // DS_SETFONT
constexpr DWORD kDialogStyle = kModalFrame | kSetFont | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int kHorizontalExtent = 81;
}  // namespace

namespace qx::tolerance {

void AddGdtResultsResources(qx::afx::ResourceSet& set) {
  using qx::afx::ControlTemplate;
  qx::afx::DialogTemplate t{"Results of GD&T Analysis", RECT{0, 0, 400, 260}, kDialogStyle, true, {}};
  // The order of the controls is also the tab order: OK, Save to File, then the list.
  t.controls.push_back(ControlTemplate{"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{120, 236, 180, 250}});
  t.controls.push_back(
      ControlTemplate{"BUTTON", IDC_GDT_SAVE_TO_FILE, "Save to File", BS_PUSHBUTTON | WS_TABSTOP, RECT{220, 236, 280, 250}});
  t.controls.push_back(ControlTemplate{"LISTBOX", IDC_GDT_RESULTS_LIST, "",
                                       LBS_SORT | LBS_NOSEL | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                                       RECT{7, 7, 393, 228}});
  set.dialogs[IDD_GDT_RESULTS] = t;
}

// Gathers the whole text in memory before writing, so a line that cannot be read fails the save
// before the file is touched. A null list counts as zero lines and gives an empty text.
bool SaveLinesToFile(const Kc_StrList* lines, const std::string& path, const qx::files::FileIdentity& chosen,
                     std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  int count = 0;
  // The list calls return nonzero on failure.
  if (lines && kc_strls_get_count(lines, &count)) return fail("write failed");
  std::string text;
  for (int i = 0; i < count; ++i) {
    char* line = nullptr;
    if (kc_strls_get(lines, i, &line) || !line) return fail("write failed");
    text += line;
    text += '\n';
  }
  // A cancelled write returns false with an empty reason, which the dialog takes as a sign to stay
  // silent. Otherwise a leading path is cut off, since the dialog's message names it already: for
  // "a.txt", "a.txt: disk full" becomes "disk full".
  std::string what;
  if (const int error = qx::WriteChosenFile(path, chosen, text, &what); error == ECANCELED) {
    return fail(std::string());
  } else if (error != 0) {
    // The writer's words after the path: the step and the system's reason.
    return fail(what.rfind(path + ": ", 0) == 0 ? what.substr(path.size() + 2) : what);
  }
  return true;
}

}  // namespace qx::tolerance

using namespace qx::tolerance;

BEGIN_MESSAGE_MAP(CGdtResultsDialog, CDialog)
ON_BN_CLICKED(IDC_GDT_SAVE_TO_FILE, OnSaveToFile)
END_MESSAGE_MAP()

CGdtResultsDialog::CGdtResultsDialog(Kc_StrList* lines, CWnd* parent)
    : CDialog(IDD_GDT_RESULTS, parent), m_pResults(lines) {}

CGdtResultsDialog::~CGdtResultsDialog() {
  // The list window goes first, while its parent still exists; destroying the parent takes its
  // child windows along.
  m_list.DestroyWindow();
  DestroyWindow();
}

void CGdtResultsDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_GDT_RESULTS_LIST, m_list);
}

BOOL CGdtResultsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pResults) return TRUE;
  int count = 0;
  if (kc_strls_get_count(m_pResults, &count)) return FALSE;
  if (count == 0) return TRUE;
  m_list.SetHorizontalExtent(kHorizontalExtent);
  for (int i = 0; i < count; ++i) {
    char* text = nullptr;
    // An unreadable line ends the filling; the lines inserted before it stay in the box.
    if (kc_strls_get(m_pResults, i, &text) || !text) return FALSE;
    // By index, not by the sorted style: the report keeps its order.
    m_list.InsertString(i, text);
  }
  return TRUE;
}

void CGdtResultsDialog::OnOK() {
  m_pResults = nullptr;
  CDialog::OnOK();
}

void CGdtResultsDialog::OnSaveToFile() {
  CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.txt)|*.txt||",
                     nullptr);
  dialog.DoModal();
  std::string path = static_cast<const char*>(dialog.GetPathName());
  if (path.empty()) return;
  const qx::files::FileIdentity chosen = qx::ChosenTarget(path);
  std::string reason;
  // With the reason "write failed" the box reads "The results could not be saved to a.txt: write
  // failed."
  if (!SaveLinesToFile(m_pResults, path, chosen, &reason) && !reason.empty()) {
    std::string text = "The results could not be saved to " + path + ": " + reason + ".";
    ::MessageBox(nullptr, text.c_str(), "Error", kErrorBox);
  }
}
