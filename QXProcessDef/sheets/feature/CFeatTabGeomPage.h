#pragma once
// The "Geometry" page of the tab sheet: the shared slot and tab page with
// the tab's template, depth edit, prompts and library classes.
#include "sheets/feature/CFeatSlotTabGeomPage.h"

class CFeatTabDialog;

class CFeatTabGeomPage : public CFeatSlotTabGeomPage {
  DECLARE_DYNCREATE(CFeatTabGeomPage)

 public:
  CFeatTabGeomPage();
  ~CFeatTabGeomPage() override;

  void SetOwnerSheet(CFeatTabDialog* sheet) { m_pSheet = sheet; }

  CFeatTabDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
