// Until the library's property sheets are built into this module, opening
// one says so and opens nothing.
#include "tollib/TolLibSheets.h"

#include "afx/msg.h"

CWnd* OpenTolLibPropertySheet(const TolLibSheetRequest&) {
  ::MessageBox(nullptr, "Library Properties is not available in this version.", "Error",
               MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
  return nullptr;
}
