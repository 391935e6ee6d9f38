/*
 * Shows the two strings of a CSpcMeasData in a dialog. The constructor loads the record and copies
 * the strings before any window exists, so the first data exchange, run by CDialog::OnInitDialog,
 * already has them to display.
 */
#include "measurement/CSpcMeasPropertiesDialog.h"

#include "measurement/SpcResources.h"

CSpcMeasPropertiesDialog::CSpcMeasPropertiesDialog(IAPElement* element, CWnd* parent)
    : CDialog(qx::measurement::IDD_SPC_MEAS_PROPERTIES, parent),
      m_element(element),
      m_record(std::make_unique<CSpcMeasData>(element)) {
  m_record->GetFileAndName(&m_xmlFileName, &m_spcMeasName);
}

CSpcMeasPropertiesDialog::~CSpcMeasPropertiesDialog() = default;

void CSpcMeasPropertiesDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, qx::measurement::IDC_SPC_MEAS_NAME, m_spcMeasName);
  DDX_Text(dx, qx::measurement::IDC_SPC_XML_FILE, m_xmlFileName);
}

BOOL CSpcMeasPropertiesDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}
