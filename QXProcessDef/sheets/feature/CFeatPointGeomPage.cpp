#include "sheets/feature/CFeatPointGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPointDialog.h"
#include "sheets/feature/FeaturePageResources.h"

IMPLEMENT_DYNCREATE(CFeatPointGeomPage, CFeatGeomPage)

CFeatPointGeomPage::CFeatPointGeomPage() : CFeatGeomPage(qx::sheets::IDD_POINT_GEOM, 6) {}

CFeatPointGeomPage::~CFeatPointGeomPage() = default;

REFIID CFeatPointGeomPage::PageFeatureIid() const { return IID_IAPPointFeature; }

bool CFeatPointGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatPointGeomPage::OwnerLocksLibrary() const {
  return m_pSheet && m_pSheet->m_bLibraryClass;
}

bool CFeatPointGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}
