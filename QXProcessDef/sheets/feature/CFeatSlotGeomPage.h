#pragma once
// The "Geometry" page of the slot sheet: the shared slot and tab page with
// the slot's template, depth edit, prompts and library classes.
#include "sheets/feature/CFeatSlotTabGeomPage.h"

class CFeatSlotDialog;

class CFeatSlotGeomPage : public CFeatSlotTabGeomPage {
  DECLARE_DYNCREATE(CFeatSlotGeomPage)

 public:
  CFeatSlotGeomPage();
  ~CFeatSlotGeomPage() override;

  void SetOwnerSheet(CFeatSlotDialog* sheet) { m_pSheet = sheet; }

  CFeatSlotDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
