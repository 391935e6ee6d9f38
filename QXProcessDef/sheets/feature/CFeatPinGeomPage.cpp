#include "sheets/feature/CFeatPinGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPinDialog.h"
#include "sheets/feature/FeaturePageResources.h"

IMPLEMENT_DYNCREATE(CFeatPinGeomPage, CFeatGeomPage)

CFeatPinGeomPage::CFeatPinGeomPage() : CFeatGeomPage(qx::sheets::IDD_PIN_GEOM, 1) {}

CFeatPinGeomPage::~CFeatPinGeomPage() = default;

REFIID CFeatPinGeomPage::PageFeatureIid() const { return IID_IAPPinFeature; }

bool CFeatPinGeomPage::OwnerApplyLibraryEntry(IUnknown* libraryClass) {
  if (!m_pSheet) return false;
  m_pSheet->ApplyLibraryEntry(libraryClass);
  return true;
}

bool CFeatPinGeomPage::OwnerLocksLibrary() const {
  if (!m_pSheet) return false;
  if (m_pSheet->m_bLibraryClass) return true;
  // A pattern member takes its tolerances from the pattern.
  int inPattern = 0;
  return m_pSheet->m_pFeatData && SUCCEEDED(m_pSheet->m_pFeatData->GetIsInPattern(&inPattern)) && inPattern;
}

bool CFeatPinGeomPage::OwnerLibraryLink(int* linked, int* libraryId) const {
  if (!m_pSheet || !m_pSheet->m_pFeatData) return false;
  *linked = m_pSheet->m_pFeatData->m_libraryFlag;
  *libraryId = m_pSheet->m_pFeatData->m_libraryId;
  return true;
}
