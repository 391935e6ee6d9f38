#pragma once
// The "Geometry" page of the tab sheet: the shared slot and tab page with
// the tab's template, depth edit, prompts and library classes.
#include "sheets/feature/CFeatSlotTabOwnedPage.h"

class CFeatTabDialog;

class CFeatTabGeomPage : public CFeatSlotTabOwnedPage<CFeatTabDialog> {
  DECLARE_DYNCREATE(CFeatTabGeomPage)

 public:
  CFeatTabGeomPage();
  ~CFeatTabGeomPage() override;

 protected:
  REFIID PageFeatureIid() const override;
};
