#pragma once
// A slot feature (node type 53): an elongated hole with rounded ends. The
// model holds its length between the end centres and its end radius.
#include "model/CFeatElongatedData.h"

class CFeatSlotData : public CFeatElongatedData {
 public:
  CFeatSlotData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                BYTE libraryDocument = 0, CTolLibDialog* libDialog = nullptr);
  ~CFeatSlotData() override = default;

  static const QXElongatedTraits kTraits;
};
