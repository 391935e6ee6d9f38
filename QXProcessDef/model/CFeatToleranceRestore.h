#pragma once
// Held over a feature store: a failed creation is undone by the store
// guard, and the tolerance objects must then forget the model tolerances
// they made on that element. An edit, or a store that is done, keeps them.
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CFeatData;

class CFeatToleranceRestore {
 public:
  CFeatToleranceRestore(CFeatData& feature, bool creation);
  ~CFeatToleranceRestore();
  CFeatToleranceRestore(const CFeatToleranceRestore&) = delete;
  CFeatToleranceRestore& operator=(const CFeatToleranceRestore&) = delete;

  void Done() { m_done = true; }

 private:
  CFeatData& m_feature;
  // Size, location, orientation, form.
  CComPtr<IAPTolerance> m_held[4];
  bool m_creation;
  bool m_done = false;
};
