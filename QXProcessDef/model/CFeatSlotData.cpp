/*
 * Supplies the slot's fixed traits and passes them with the constructor arguments to
 * CFeatElongatedData, adding no other behaviour.
 */
#include "model/CFeatSlotData.h"

const QXElongatedTraits CFeatSlotData::kTraits = {QX_FEATURE_SLOT, true, 10.0, "Slot"};

CFeatSlotData::CFeatSlotData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                             BYTE libraryDocument, CTolLibDialog* libDialog)
    : CFeatElongatedData(kTraits, mode, element, view, parent, libraryDocument, libDialog) {}
