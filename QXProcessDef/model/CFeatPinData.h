#pragma once
// A pin feature (node type 50), plain (kind 1) or tapered (kind 10).
#include "model/CFeatAxisData.h"

class CFeatPinData : public CFeatAxisData {
 public:
  CFeatPinData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
               BYTE libraryDocument = 0, CTolLibDialog* libDialog = nullptr);
  ~CFeatPinData() override = default;

  static const QXAxisTraits kTraits;
};
