/*
 * Puts the same five distribution pictures on two rows of buttons, one for size and one for
 * location.
 */
#include "sheets/variation/CTolStatsPage.h"

#include "afx/controls.h"
#include "sheets/variation/VariationResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CTolStatsPage, CPropertyPage)

CTolStatsPage::CTolStatsPage() : CPropertyPage(IDD_TOL_STATS) {}
CTolStatsPage::~CTolStatsPage() = default;

BOOL CTolStatsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 5; ++i) {
      // Row 1, i 2 uses bitmap 7 but picture 2. The members own the bitmaps because a button only
      // borrows the handle.
      CBitmap& bitmap = m_bitmaps[row * 5 + i];
      const int button = (row == 0 ? IDC_STATS_SIZE_FIRST : IDC_STATS_LOC_FIRST) + i;
      if (bitmap.LoadBitmap(IDB_STATS_FIRST + static_cast<UINT>(i)))
        if (auto* b = static_cast<CButton*>(GetDlgItem(button)))
          b->SetBitmap(reinterpret_cast<HBITMAP>(bitmap.GetSafeHandle()));
    }
  return TRUE;
}
