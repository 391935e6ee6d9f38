// The library file of the process document and the five file commands.
// Until library files are read and written here, nothing is loaded and the
// commands say they are not available.
#include <string>

#include "afx/msg.h"
#include "tollib/CTolLibDialog.h"

namespace {
bool NotAvailable(const char* command) {
  const std::string text = std::string(command) + " is not available in this version.";
  ::MessageBox(nullptr, text.c_str(), "Error", MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
  return false;
}
}  // namespace

bool CTolLibDialog::SetLibraryFileName(const char*) { return false; }
bool CTolLibDialog::GetLibraryFileName(CString*) { return false; }
bool CTolLibDialog::GetLibraryFolder(CString*) { return false; }
bool CTolLibDialog::LoadLibraryFile() { return false; }
bool CTolLibDialog::SaveLibraryTo(const char*) { return NotAvailable("Save"); }
bool CTolLibDialog::OnOpen(HTREEITEM) { return NotAvailable("Open"); }
bool CTolLibDialog::OnImport(HTREEITEM) { return NotAvailable("Import"); }
bool CTolLibDialog::OnSave(HTREEITEM) { return NotAvailable("Save"); }
bool CTolLibDialog::OnSaveAs(HTREEITEM) { return NotAvailable("Save As"); }
bool CTolLibDialog::OnExport(HTREEITEM) { return NotAvailable("Export"); }
bool CTolLibDialog::ClearLibrary() { return false; }
