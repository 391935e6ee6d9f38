/*
 * Sets up the shared axis-feature base class for holes: the traits below are all that it adds.
 */
#include "model/CFeatHoleData.h"

const QXAxisTraits CFeatHoleData::kTraits = {QX_FEATURE_HOLE, 2, 11, true, 3.0, 2.0, "Hole", false};

CFeatHoleData::CFeatHoleData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                             BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatAxisData(kTraits, mode, element, view, parent, libraryDocument, libDialog) {}
