#pragma once
// A tab feature (node type 52): a block standing up from its part, held by
// the model as its major diameter, width and depth.
#include "model/CFeatElongatedData.h"

class CFeatTabData : public CFeatElongatedData {
 public:
  CFeatTabData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
               BYTE libraryDocument = 0, CTolLibDialog* libDialog = nullptr);
  ~CFeatTabData() override = default;

  static const QXElongatedTraits kTraits;
};
