#include "sheets/feature/CFeatHoleGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatHoleDialog.h"
#include "sheets/feature/FeaturePageResources.h"

IMPLEMENT_DYNCREATE(CFeatHoleGeomPage, CFeatGeomPage)

CFeatHoleGeomPage::CFeatHoleGeomPage() : CFeatGeomPage(qx::sheets::IDD_HOLE_GEOM, 2) {}

CFeatHoleGeomPage::~CFeatHoleGeomPage() = default;

REFIID CFeatHoleGeomPage::PageFeatureIid() const { return IID_IAPHoleFeature; }

bool CFeatHoleGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatHoleGeomPage::OwnerLocksLibrary() const {
  if (!m_pSheet) return false;
  if (m_pSheet->m_bLibraryClass) return true;
  // A pattern member takes its tolerances from the pattern.
  int inPattern = 0;
  return m_pSheet->m_pFeatData && SUCCEEDED(m_pSheet->m_pFeatData->GetIsInPattern(&inPattern)) && inPattern;
}

bool CFeatHoleGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}
