#include "sheets/feature/CFeatPlanarGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPlaneDialog.h"
#include "sheets/feature/FeaturePageResources.h"
#include "jt/JtBrep.h"

IMPLEMENT_DYNCREATE(CFeatPlanarGeomPage, CFeatGeomPage)

CFeatPlanarGeomPage::CFeatPlanarGeomPage() : CFeatGeomPage(qx::sheets::IDD_PLANE_GEOM, 5) {}

CFeatPlanarGeomPage::~CFeatPlanarGeomPage() {
  if (m_pPickedBrep) m_pPickedBrep->unref();
}

REFIID CFeatPlanarGeomPage::PageFeatureIid() const { return IID_IAPPlaneFeature; }

bool CFeatPlanarGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatPlanarGeomPage::OwnerLocksLibrary() const {
  return m_pSheet && m_pSheet->m_bLibraryClass;
}

bool CFeatPlanarGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}
