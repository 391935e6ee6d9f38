#pragma once
// The "Geometry" page of the slot sheet: the shared slot and tab page with
// the slot's template, depth edit, prompts and library classes.
#include "sheets/feature/CFeatSlotTabOwnedPage.h"

class CFeatSlotDialog;

class CFeatSlotGeomPage : public CFeatSlotTabOwnedPage<CFeatSlotDialog> {
  DECLARE_DYNCREATE(CFeatSlotGeomPage)

 public:
  CFeatSlotGeomPage();
  ~CFeatSlotGeomPage() override;

 protected:
  REFIID PageFeatureIid() const override;
};
