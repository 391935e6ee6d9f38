#pragma once
// A hole feature (node type 51), plain (kind 2) or tapered (kind 11).
#include "model/CFeatAxisData.h"

class CFeatHoleData : public CFeatAxisData {
 public:
  CFeatHoleData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                BYTE libraryDocument = 0, CTolLibDialog* libDialog = nullptr);
  ~CFeatHoleData() override = default;

  static const QXAxisTraits kTraits;
};
