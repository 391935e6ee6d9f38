#include "sheets/feature/CFeatGSGeomPage.h"

#include "jt/JtBrep.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatGSGeomPage, CPropertyPage)

CFeatGSGeomPage::CFeatGSGeomPage() : CPropertyPage(IDD_GS_GEOM) {}

CFeatGSGeomPage::~CFeatGSGeomPage() {
  if (m_pPickedBrep) m_pPickedBrep->unref();
}

void CFeatGSGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_GS_NAME, m_strName);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
}
