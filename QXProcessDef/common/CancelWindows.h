#pragma once
// Ending open sheets and dialogs whose owner goes: each as its Cancel
// button would end it, so that what it holds unconfirmed is dropped through
// its own path and nothing of it is left to store afterwards.
#include <vector>

#include "win/windef.h"

namespace qx {

// Presses Cancel on every window still open, in order; one that stays open
// all the same (a Cancel that only hides it, or that refuses) is destroyed.
void CancelWindows(const std::vector<HWND>& windows);

}  // namespace qx
