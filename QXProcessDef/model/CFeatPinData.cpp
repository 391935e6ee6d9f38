#include "model/CFeatPinData.h"

// A pin template is read plain and then, when it also is one, tapered.
const QXAxisTraits CFeatPinData::kTraits = {QX_FEATURE_PIN, 1, 10, false, 2.0, 5.0, "Pin", true};

CFeatPinData::CFeatPinData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                           BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatAxisData(kTraits, mode, element, view, parent, libraryDocument, libDialog) {}
