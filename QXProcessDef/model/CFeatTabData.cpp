/*
 * Supplies the tab's fixed traits and passes them with the constructor arguments to
 * CFeatElongatedData, adding no other behaviour.
 */
#include "model/CFeatTabData.h"

const QXElongatedTraits CFeatTabData::kTraits = {QX_FEATURE_TAB, false, 7.0, "Tab"};

CFeatTabData::CFeatTabData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                           BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatElongatedData(kTraits, mode, element, view, parent, libraryDocument, libDialog) {}
