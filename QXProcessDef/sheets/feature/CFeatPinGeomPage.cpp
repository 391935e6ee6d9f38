/*
 * Fits the shared axis page to a pin by giving it the control ids, radio handlers and starting
 * size it works with. Edits and fields meet in DoDataExchange, while three small overrides hand
 * the base class the sheet, its feature data and the pin interface id. SetOwnerSheet has to run
 * before the first two can give anything but null.
 */
#include "sheets/feature/CFeatPinGeomPage.h"

#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPinDialog.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CFeatPinGeomPage, CFeatAxisGeomPage)

BEGIN_MESSAGE_MAP(CFeatPinGeomPage, CFeatAxisGeomPage)
  ON_BN_CLICKED(IDC_PIN_CYLINDRICAL, OnCylindrical)
  ON_BN_CLICKED(IDC_PIN_TAPERED, OnTapered)
  ON_BN_CLICKED(IDC_PIN_BY_DIAMETER2, OnDiameter2Driver)
  ON_BN_CLICKED(IDC_PIN_BY_ANGLE, OnTaperAngleDriver)
  ON_BN_CLICKED(IDC_PIN_BY_TAPER, OnTaperDriver)
END_MESSAGE_MAP()

namespace {
const QXAxisPageTraits kPinTraits{IDC_PIN_CYLINDRICAL,
                                  IDC_PIN_TAPERED,
                                  {IDC_PIN_BY_DIAMETER2, IDC_PIN_BY_ANGLE, IDC_PIN_BY_TAPER},
                                  1,
                                  10,
                                  10};
}  // namespace

// K is set to 1 so that the axis is not a zero vector before a feature's values are loaded.
CFeatPinGeomPage::CFeatPinGeomPage() : CFeatAxisGeomPage(IDD_PIN_GEOM, 1, kPinTraits) {
  m_dDiameter = 2.0;
  m_dK = 1.0;
  m_dHeight = 5.0;
}

CFeatPinGeomPage::~CFeatPinGeomPage() = default;

// Calls CPropertyPage directly, so any field the axis base class would exchange has to be listed
// here. m_nForm is an index in its radio group, and CFeatPinDialog::IsTapered takes 1 as tapered.
void CFeatPinGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_GEOM_X, m_dX);
  DDX_Text(dx, IDC_GEOM_Y, m_dY);
  DDX_Text(dx, IDC_GEOM_Z, m_dZ);
  DDX_Text(dx, IDC_AXIS_DIAMETER, m_dDiameter);
  DDX_Text(dx, IDC_GEOM_I, m_dI);
  DDX_Text(dx, IDC_GEOM_J, m_dJ);
  DDX_Text(dx, IDC_GEOM_K, m_dK);
  DDX_Text(dx, IDC_AXIS_HEIGHT, m_dHeight);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_GEOM_NAME, m_strName);
  DDX_CBString(dx, IDC_LIB_GROUP, m_strGroup);
  DDX_CBString(dx, IDC_LIB_CLASS, m_strClass);
  DDX_Radio(dx, IDC_LIB_USE, m_nLibraryChoice);
  DDX_Radio(dx, IDC_PIN_CYLINDRICAL, m_nForm);
  DDX_Text(dx, IDC_AXIS_TAPER_ANGLE, m_dTaperAngle);
  DDX_Text(dx, IDC_AXIS_DIAMETER2, m_dDiameter2);
  DDX_Text(dx, IDC_AXIS_TAPER, m_dTaper);
  DDX_Radio(dx, IDC_PIN_BY_DIAMETER2, m_nTaperDriver);
  DDX_Text(dx, IDC_AXIS_HEIGHT2, m_dHeight2);
}

CFeatSheet* CFeatPinGeomPage::OwnerSheet() const { return m_pSheet; }

CFeatAxisData* CFeatPinGeomPage::OwnerFeature() const { return m_pSheet ? m_pSheet->m_pFeatData : nullptr; }

REFIID CFeatPinGeomPage::PageFeatureIid() const { return IID_IAPPinFeature; }
