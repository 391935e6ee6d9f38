// Message boxes and the common dialogs.
#include "afx/commdlg.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "afx/app.h"
#include "afx/useragent.h"

int AfxMessageBox(const char* text, UINT type, UINT) {
  return qx::afx::Agent().MessageBox(nullptr, text ? text : "", AfxGetAppName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString s;
  s.LoadString(promptId);
  return AfxMessageBox(s, type, helpId);
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd*)
    : m_bOpenFileDialog(openFileDialog),
      m_strDefExt(defaultExt),
      m_strFileName(fileName),
      m_strFilter(filter),
      m_dwFlags(flags) {}

namespace {
// A file name from the root: a relative one from the current folder (its
// ".." kept, as the folders it names may be links); empty stays empty.
std::string FullPath(const std::string& name) {
  if (name.empty()) return name;
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(name, error);
  return error ? name : full.string();
}
}  // namespace

INT_PTR CFileDialog::DoModal() {
  for (;;) {
    std::string path;
    // A name without extension comes back with the default one.
    if (!qx::afx::Agent().FileDialog(m_bOpenFileDialog, m_strFileName.str(), m_strDefExt.str(), m_strFilter.str(),
                                     m_dwFlags, path))
      return IDCANCEL;
    // The dialog hands back the chosen file's full path: a name typed
    // relative to the current folder names that folder's file, wherever
    // the program that asked for it is later run from.
    m_path = FullPath(path).c_str();
    // A save dialog that is to ask before overwriting asks about a file that
    // exists; No goes back to the dialog, where the person may choose again.
    // Only a regular file (or a link to one) can be replaced: whatever else
    // is there the save refuses, with its reason, so nothing is asked.
    struct stat st {};
    if (m_bOpenFileDialog || !(m_dwFlags & OFN_OVERWRITEPROMPT) || ::stat(m_path.str().c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
      return IDOK;
    const std::string question = m_path.str() + " already exists.\nDo you want to replace it?";
    if (qx::afx::Agent().MessageBox(nullptr, question, "Confirm Save As",
                                    MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
      return IDOK;
  }
}

CString CFileDialog::GetFileName() const {
  int slash = m_path.ReverseFind('/');
  return m_path.Mid(slash + 1);
}
CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}
CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}
CString CFileDialog::GetFolderPath() const {
  int slash = m_path.ReverseFind('/');
  return slash < 0 ? CString() : m_path.Left(slash);
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd*) : m_dwFlags(flags), m_colour(initial) {}

INT_PTR CColorDialog::DoModal() {
  COLORREF chosen = m_colour;
  if (!qx::afx::Agent().ColorDialog(m_colour, chosen)) return IDCANCEL;
  m_colour = chosen;
  return IDOK;
}

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd*) : m_bPrintSetupOnly(printSetupOnly), m_dwFlags(flags) {}

INT_PTR CPrintDialog::DoModal() {
  std::string printer;
  if (!qx::afx::Agent().PrintDialog(m_dwFlags, printer)) return IDCANCEL;
  m_device = printer;
  return IDOK;
}
