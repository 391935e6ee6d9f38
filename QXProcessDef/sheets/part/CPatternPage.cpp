/*
 * Runs the page where a pattern's name, description and member kind are shown and edited:
 * DoDataExchange moves the three values between controls and members, and OnInitDialog then locks
 * the kind once one is set.
 */
#include "sheets/part/CPatternPage.h"

#include "afx/msg.h"
#include "sheets/SheetResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CPatternPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPatternPage, CPropertyPage)
ON_BN_CLICKED(IDC_PATTERN_HOLE, OnHole)
ON_BN_CLICKED(IDC_PATTERN_PIN, OnPin)
ON_BN_CLICKED(IDC_PATTERN_SLOT, OnSlot)
ON_BN_CLICKED(IDC_PATTERN_TAB, OnTab)
END_MESSAGE_MAP()

CPatternPage::CPatternPage() : CPropertyPage(IDD_PATTERN) {}

CPatternPage::~CPatternPage() = default;

void CPatternPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_NODE_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_NODE_NAME, m_strName);
  DDX_Radio(dx, IDC_PATTERN_HOLE, m_nMemberType);
}

BOOL CPatternPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Members of the stored kind may already hang under the pattern.
  if (m_nMemberType != -1) {
    // Relies on the radio ids being consecutive in the order Hole, Pin, Slot, Tab. With
    // m_nMemberType 2, only IDC_PATTERN_HOLE + 2 (Slot) stays enabled.
    for (int id = IDC_PATTERN_HOLE; id <= IDC_PATTERN_TAB; ++id)
      if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(id == IDC_PATTERN_HOLE + m_nMemberType ? TRUE : FALSE);
  }
  return TRUE;
}
