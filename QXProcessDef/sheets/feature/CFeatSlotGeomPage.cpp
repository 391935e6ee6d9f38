#include "sheets/feature/CFeatSlotGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatSlotDialog.h"
#include "sheets/feature/FeaturePageResources.h"
#include "jt/JtBrep.h"

IMPLEMENT_DYNCREATE(CFeatSlotGeomPage, CFeatGeomPage)

CFeatSlotGeomPage::CFeatSlotGeomPage() : CFeatGeomPage(qx::sheets::IDD_SLOT_GEOM, 4) {}

CFeatSlotGeomPage::~CFeatSlotGeomPage() {
  if (m_pFirstPlane) m_pFirstPlane->unref();
  if (m_pSecondPlane) m_pSecondPlane->unref();
}

REFIID CFeatSlotGeomPage::PageFeatureIid() const { return IID_IAPSlotFeature; }

bool CFeatSlotGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatSlotGeomPage::OwnerLocksLibrary() const {
  if (!m_pSheet) return false;
  if (m_pSheet->m_bLibraryClass) return true;
  // A pattern member takes its tolerances from the pattern.
  int inPattern = 0;
  return m_pSheet->m_pFeatData && SUCCEEDED(m_pSheet->m_pFeatData->GetIsInPattern(&inPattern)) && inPattern;
}

bool CFeatSlotGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}
