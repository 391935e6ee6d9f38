// The library's classes open in the feature sheets and its groups in the
// part sheet, marked as library elements and owned by the dialog.
#include "tollib/TolLibSheets.h"

#include <new>
#include <utility>

#include "afx/msg.h"
#include "sheets/feature/CFeatHoleDialog.h"
#include "sheets/feature/CFeatPinDialog.h"
#include "sheets/feature/CFeatPlaneDialog.h"
#include "sheets/feature/CFeatPointDialog.h"
#include "sheets/feature/CFeatSlotDialog.h"
#include "sheets/feature/CFeatTabDialog.h"
#include "sheets/part/CPartDialog.h"
#include "tollib/CTolLibDialog.h"

namespace {
TolLibSheetOpener& Opener() {
  static TolLibSheetOpener opener;
  return opener;
}

template <class Sheet>
CWnd* Open(const TolLibSheetRequest& r) {
  Sheet* sheet = new (std::nothrow) Sheet(r.element, r.mode, r.dialog->ProcessView(), r.dialog->Manager(), r.parent,
                                          1, r.dialog, "", nullptr, 0, 0);
  // A sheet that got no window has deleted itself.
  if (!sheet || !CFeatSheet::ShowModeless(sheet)) return nullptr;
  return sheet;
}

// A group is a part of the library document; its record stores it there.
CWnd* OpenGroup(const TolLibSheetRequest& r) {
  CTolLibDialog* d = r.dialog;
  auto* sheet = new (std::nothrow)
      CPartDialog(r.element, r.mode, d->ProcessView(), d->Manager(), r.parent, d->TreeCtrl(), 1, d, "", nullptr, 0);
  if (!sheet) return nullptr;
  sheet->m_bShowDatumsPage = r.datumsPage ? 1 : 0;
  // Create fails only before any window is made.
  if (!sheet->Create(nullptr)) {
    delete sheet;
    return nullptr;
  }
  return sheet;
}
}  // namespace

void SetTolLibSheetOpener(TolLibSheetOpener opener) { Opener() = std::move(opener); }

CWnd* OpenTolLibPropertySheet(const TolLibSheetRequest& request) {
  if (Opener()) return Opener()(request);
  if (!request.dialog) return nullptr;
  switch (request.itemType) {
    case 50: return Open<CFeatPinDialog>(request);
    case 51: return Open<CFeatHoleDialog>(request);
    case 52: return Open<CFeatTabDialog>(request);
    case 53: return Open<CFeatSlotDialog>(request);
    case 54: return Open<CFeatPlaneDialog>(request);
    case 55: return Open<CFeatPointDialog>(request);
    case 3:
    case 90:
    case 91: return OpenGroup(request);
    default: return nullptr;
  }
}
