#include "sheets/feature/CFeatPlaneDialog.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/FeatSheetSteps.h"

IMPLEMENT_DYNAMIC(CFeatPlaneDialog, CPropertySheet)

const QXFeatSheetTraits CFeatPlaneDialog::kTraits{
    "Plane Feature Properties", "Default Plane Feature Properties", 54, 54, -35, false, true, false, false, false};

CFeatPlaneDialog::CFeatPlaneDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                   IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                   CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                   UINT selectPage, int forcePage)
    : CFeatTypedSheet(kTraits, caption, parentWindow, selectPage) {
  // The normals the person asked for stay while the sheet is open: a store
  // draws them again from what it stored (the tree gives an element's
  // displays back when the store puts it back).
  m_GeomPage.m_spView = view;
  m_pFeatData = new CFeatPlaneData(mode, element, view, parent, libraryClass, libraryOwner);
  m_GeomPage.SetOwnerSheet(this);
  Build(view, processDefMgr, libraryClass, mode, forcePage);
}

void CFeatPlaneDialog::LoadTypedValues() {
  CFeatPlanarGeomPage& g = m_GeomPage;
  m_pFeatData->GetGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_dLength, &g.m_dWidth);
  JtBrep* brep = nullptr;
  m_pFeatData->GetJtBrep(&brep);
  g.m_pPickedBrep = brep;  // the page holds the reference taken for it
  g.m_strUnreadFaces = m_pFeatData->m_unreadFaces;
  qx::sheets::LoadLibraryTexts(*m_pFeatData, g);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

void CFeatPlaneDialog::LoadVariation() {
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
}

bool CFeatPlaneDialog::BeforeProperties() {
  // A derived plane stores the face's full-precision point and normal, not
  // the rounded ones the page shows.
  m_GeomPage.CommitPickedGeometry();
  return SUCCEEDED(m_pFeatData->SetJtBrep(m_GeomPage.m_pPickedBrep));
}

HRESULT CFeatPlaneDialog::SetProperties(double r, double g, double b) {
  const CFeatPlanarGeomPage& p = m_GeomPage;
  return m_pFeatData->SetProperties(p.m_strName, p.m_strDescription, m_NotesPage.m_strNotes, p.m_dX, p.m_dY, p.m_dZ,
                                    p.m_dI, p.m_dJ, p.m_dK, p.m_dLength, p.m_dWidth, r, g, b);
}

bool CFeatPlaneDialog::AfterStore() {
  IAPElement* element = m_pFeatData->m_pElement;
  if (!element) return true;
  if (m_GeomPage.m_bOrientationFlipped) {
    CComQIPtr<IAPNode> node(element);
    int count = 0;
    if (!node || FAILED(node->GetNumChildren(&count))) return false;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(node->GetChild(i, &child)) || !child) return false;
      CComQIPtr<IAPPointFeature> point(child);
      if (point && FAILED(point->UpdateFromParent())) return false;
    }
  }
  CComQIPtr<IAPPlaneFeature2> plane(element);
  if (!plane) return false;
  int sense = 1;
  plane->GetOrientation(&sense);
  if (m_GeomPage.m_nOrientationSense == sense)
    plane->UpdateOrientation();
  else
    plane->ReverseOrientation();
  return true;
}
