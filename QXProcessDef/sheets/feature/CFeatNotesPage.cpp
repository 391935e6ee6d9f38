/*
 * Exchanges the notes control's text with m_strNotes, so typed text reaches the member only when a
 * saving exchange runs.
 */
#include "sheets/feature/CFeatNotesPage.h"

#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(CFeatNotesPage, CPropertyPage)

CFeatNotesPage::CFeatNotesPage() : CPropertyPage(qx::sheets::IDD_FEAT_NOTES) {}

CFeatNotesPage::~CFeatNotesPage() = default;

void CFeatNotesPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_NOTES, m_strNotes);
}
