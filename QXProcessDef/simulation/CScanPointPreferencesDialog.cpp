#include "simulation/CScanPointPreferencesDialog.h"

#include "simulation/PreferenceResources.h"

IMPLEMENT_DYNCREATE(CScanPointPreferencesDialog, CPropertyPage)

CScanPointPreferencesDialog::CScanPointPreferencesDialog()
    : CPropertyPage(qx::simulation::IDD_SCAN_POINT_PREFERENCES) {}
