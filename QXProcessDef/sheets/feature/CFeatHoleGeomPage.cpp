/*
 * Binds the controls of the hole template to the members of the shared axis page and supplies what
 * that page needs to know about holes: control ids, codes, owner and feature interface. The owner
 * is reached through m_pSheet, so SetOwnerSheet has to be called before the sheet or feature can
 * be found.
 */
#include "sheets/feature/CFeatHoleGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatHoleDialog.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatHoleGeomPage, CFeatAxisGeomPage)

BEGIN_MESSAGE_MAP(CFeatHoleGeomPage, CFeatAxisGeomPage)
  ON_BN_CLICKED(IDC_HOLE_CYLINDRICAL, OnCylindrical)
  ON_BN_CLICKED(IDC_HOLE_TAPERED, OnTapered)
  ON_BN_CLICKED(IDC_HOLE_BY_DIAMETER2, OnDiameter2Driver)
  ON_BN_CLICKED(IDC_HOLE_BY_ANGLE, OnTaperAngleDriver)
  ON_BN_CLICKED(IDC_HOLE_BY_TAPER, OnTaperDriver)
END_MESSAGE_MAP()

namespace {
const QXAxisPageTraits kHoleTraits{IDC_HOLE_CYLINDRICAL,
                                   IDC_HOLE_TAPERED,
                                   {IDC_HOLE_BY_DIAMETER2, IDC_HOLE_BY_ANGLE, IDC_HOLE_BY_TAPER},
                                   2,
                                   11,
                                   11};
}  // namespace

CFeatHoleGeomPage::CFeatHoleGeomPage() : CFeatAxisGeomPage(IDD_HOLE_GEOM, 2, kHoleTraits) {}

CFeatHoleGeomPage::~CFeatHoleGeomPage() = default;

// Goes straight to CPropertyPage and lists the name, description and library controls itself, so
// ExchangeFrame does not run for this page. When reading, a number that cannot be parsed stops the
// exchange: with a bad diameter, X, Y, Z and the description are already read, while I, J, K and
// the name keep their old values.
void CFeatHoleGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_GEOM_X, m_dX);
  DDX_Text(dx, IDC_GEOM_Y, m_dY);
  DDX_Text(dx, IDC_GEOM_Z, m_dZ);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_AXIS_DIAMETER, m_dDiameter);
  DDX_Text(dx, IDC_GEOM_I, m_dI);
  DDX_Text(dx, IDC_GEOM_J, m_dJ);
  DDX_Text(dx, IDC_GEOM_K, m_dK);
  DDX_Text(dx, IDC_AXIS_HEIGHT, m_dHeight);
  DDX_Text(dx, IDC_GEOM_NAME, m_strName);
  DDX_CBString(dx, IDC_LIB_CLASS, m_strClass);
  DDX_CBString(dx, IDC_LIB_GROUP, m_strGroup);
  DDX_Radio(dx, IDC_LIB_USE, m_nLibraryChoice);
  // Value 1 is the tapered form, which CFeatHoleDialog::IsTapered tests.
  DDX_Radio(dx, IDC_HOLE_CYLINDRICAL, m_nForm);
  DDX_Text(dx, IDC_AXIS_DIAMETER2, m_dDiameter2);
  DDX_Text(dx, IDC_AXIS_HEIGHT2, m_dHeight2);
  DDX_Radio(dx, IDC_HOLE_BY_DIAMETER2, m_nTaperDriver);
  DDX_Text(dx, IDC_AXIS_TAPER_ANGLE, m_dTaperAngle);
  DDX_Text(dx, IDC_AXIS_TAPER, m_dTaper);
}

CFeatSheet* CFeatHoleGeomPage::OwnerSheet() const { return m_pSheet; }

// Null until a sheet is set.
CFeatAxisData* CFeatHoleGeomPage::OwnerFeature() const { return m_pSheet ? m_pSheet->m_pFeatData : nullptr; }

// Through this id the Class list takes in hole classes only.
REFIID CFeatHoleGeomPage::PageFeatureIid() const { return IID_IAPHoleFeature; }
