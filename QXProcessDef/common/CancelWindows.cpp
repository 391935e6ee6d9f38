/*
 * Sends Cancel synchronously, so the second IsWindow check already sees whether the window's own
 * handler closed it.
 */
#include "common/CancelWindows.h"

#include "afx/msg.h"
#include "afx/wnd.h"

namespace qx {

void CancelWindows(const std::vector<HWND>& windows) {
  for (HWND window : windows) {
    if (!::IsWindow(window)) continue;
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (::IsWindow(window)) ::DestroyWindow(window);
  }
}

}  // namespace qx
