// Until the library's property sheets are built into this module, opening
// one says so and opens nothing.
#include "tollib/TolLibSheets.h"

#include <utility>

#include "afx/msg.h"

namespace {
TolLibSheetOpener& Opener() {
  static TolLibSheetOpener opener;
  return opener;
}
}  // namespace

void SetTolLibSheetOpener(TolLibSheetOpener opener) { Opener() = std::move(opener); }

CWnd* OpenTolLibPropertySheet(const TolLibSheetRequest& request) {
  if (Opener()) return Opener()(request);
  ::MessageBox(nullptr, "Library Properties is not available in this version.", "Error",
               MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
  return nullptr;
}
