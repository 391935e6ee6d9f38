#pragma once
// The slot or tab "Geometry" page as its own sheet holds it: the library
// steps the shared page asks of its owner, answered by the sheet (a slot
// or tab dialog) the page is set on.
#include "sheets/feature/CFeatSlotTabGeomPage.h"

template <class Sheet>
class CFeatSlotTabOwnedPage : public CFeatSlotTabGeomPage {
 public:
  void SetOwnerSheet(Sheet* sheet) { m_pSheet = sheet; }

  Sheet* m_pSheet = nullptr;

 protected:
  using CFeatSlotTabGeomPage::CFeatSlotTabGeomPage;

  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override {
    if (!m_pSheet) return false;
    m_pSheet->ApplyLibraryEntry(libraryClass);
    return true;
  }

  bool OwnerLocksLibrary() const override {
    if (!m_pSheet) return false;
    if (m_pSheet->m_bLibraryClass) return true;
    // A pattern member takes its tolerances from the pattern.
    int inPattern = 0;
    return m_pSheet->m_pFeatData && SUCCEEDED(m_pSheet->m_pFeatData->GetIsInPattern(&inPattern)) && inPattern;
  }

  bool OwnerLibraryLink(int* linked, int* libraryId) const override {
    if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
    *linked = m_pSheet->m_pFeatData->m_libraryFlag;
    *libraryId = m_pSheet->m_pFeatData->m_libraryId;
    return true;
  }
};
