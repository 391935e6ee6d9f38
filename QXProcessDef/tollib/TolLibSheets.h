#pragma once
// The one road from the library to the property sheets of its elements:
// the pin, hole, tab, slot, plane and point sheets for classes and the part
// sheet for groups, each modeless on the main window with the library flag
// and the dialog. Answers the sheet's window, or null when none opened.
#include <functional>

#include "afx/wnd.h"
#include "core/QXProcessDefInterfaces.h"

class CTolLibDialog;

struct TolLibSheetRequest {
  CTolLibDialog* dialog = nullptr;
  IAPElement* element = nullptr;  // null in create mode
  long itemType = 0;              // 50-55 classes, 3, 90, 91 groups
  IAPElement* parent = nullptr;
  int mode = 0;                   // 0 edit, 1 create
  BOOL datumsPage = FALSE;        // the part sheet opens on "Datums"
};

CWnd* OpenTolLibPropertySheet(const TolLibSheetRequest& request);

// Replaces the road (null: back to the built-in one), for the sheets when
// they join the module and for tests.
using TolLibSheetOpener = std::function<CWnd*(const TolLibSheetRequest&)>;
void SetTolLibSheetOpener(TolLibSheetOpener opener);
