/*
 * Ties the form zone's controls to the feature's kind and to the chosen characteristic. Opening
 * the page enables the symbols the kind allows; a click on a characteristic then adjusts the
 * modifier buttons, sets the members and writes them to the window. The apply and modifier check
 * boxes work in the other direction and read the window into the members.
 */
#include "sheets/variation/CTolFormPage.h"

#include "afx/controls.h"
#include "model/CFeatData.h"
#include "sheets/variation/VariationResources.h"
#include "sheets/variation/VariationRules.h"

using namespace qx::sheets;
using namespace qx::sheets::variation;

IMPLEMENT_DYNCREATE(CTolFormPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTolFormPage, CPropertyPage)
  ON_BN_CLICKED(IDC_FORM_APPLY, OnApplyForm)
  ON_BN_CLICKED(IDC_FORM_FLATNESS, OnFlatness)
  ON_BN_CLICKED(IDC_FORM_PROFILE, OnSurfaceProfile)
  ON_BN_CLICKED(IDC_FORM_STRAIGHTNESS, OnStraightness)
  ON_BN_CLICKED(IDC_FORM_CYLINDRICITY, OnCylindricity)
  ON_BN_CLICKED(IDC_FORM_DIAMETER, OnModifier)
  ON_BN_CLICKED(IDC_FORM_MMC, OnModifier)
END_MESSAGE_MAP()

namespace {

// Each symbol button, its bitmap and the kinds that may choose it.
struct Symbol {
  int button;
  UINT bitmap;
  bool (*allowed)(int kind);
};
// The first four rows stand in the order of m_nCharacteristic, 0 to 3, and the last two are
// modifiers. A row's position is also its slot in m_bitmaps, so another row needs a larger array.
const Symbol kSymbols[] = {
    {IDC_FORM_FLATNESS, IDB_FLATNESS, [](int k) { return k == 54; }},
    {IDC_FORM_PROFILE, IDB_SURFACE_PROFILE,
     [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k) || k == 54 || k == 57; }},
    {IDC_FORM_STRAIGHTNESS, IDB_STRAIGHTNESS, IsPinOrHole},
    {IDC_FORM_CYLINDRICITY, IDB_CYLINDRICITY, IsPinOrHole},
    {IDC_FORM_DIAMETER, IDB_DIAMETER, IsPinOrHole},
    {IDC_FORM_MMC, IDB_MMC, [](int k) { return IsPinOrHole(k) || IsTabOrSlot(k); }},
};
constexpr int kPoint = 55;
}  // namespace

CTolFormPage::CTolFormPage() : CPropertyPage(IDD_TOL_FORM) {}
CTolFormPage::~CTolFormPage() = default;

void CTolFormPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_FORM_APPLY, m_bApply);
  DDX_Text(dx, IDC_FORM_ZONE, m_dZone);
  DDX_Check(dx, IDC_FORM_MMC, m_bZoneMmc);
  DDX_Check(dx, IDC_FORM_DIAMETER, m_bDiameter);
  DDX_Radio(dx, IDC_FORM_FLATNESS, m_nCharacteristic);
}

void CTolFormPage::Enable(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// Without a feature the kind is 0, which matches none of the kind numbers written out in this
// table.
int CTolFormPage::Kind() const { return m_pFeature ? m_pFeature->m_nodeType : 0; }

BOOL CTolFormPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const int kind = Kind();
  for (size_t i = 0; i < std::size(kSymbols); ++i) {
    const Symbol& s = kSymbols[i];
    // The button keeps only the handle, so the bitmap has to live in a member as long as the
    // button shows it.
    if (m_bitmaps[i].LoadBitmap(s.bitmap))
      if (auto* button = static_cast<CButton*>(GetDlgItem(s.button)))
        button->SetBitmap(reinterpret_cast<HBITMAP>(m_bitmaps[i].GetSafeHandle()));
    Enable(s.button, s.allowed(kind) ? TRUE : FALSE);
  }
  // Kind 55 cannot change the apply check, so m_bApply keeps the value the sheet gave it.
  Enable(IDC_FORM_APPLY, kind == kPoint ? FALSE : TRUE);
  Enable(IDC_FORM_ZONE, m_bApply ? TRUE : FALSE);
  return TRUE;
}

void CTolFormPage::OnApplyForm() {
  if (UpdateData(TRUE)) Enable(IDC_FORM_ZONE, m_bApply ? TRUE : FALSE);
}

// Brings back what a surface profile or cylindricity click disabled. On a pin or hole, profile and
// then straightness enables both modifiers again, but the flags profile cleared stay 0. A tab or
// slot gets only (M), since the symbol table gives DIA to pins and holes.
void CTolFormPage::OnLineOrPlane(int characteristic) {
  const int kind = Kind();
  if (IsPinOrHole(kind)) {
    Enable(IDC_FORM_DIAMETER, TRUE);
    Enable(IDC_FORM_MMC, TRUE);
  } else if (IsTabOrSlot(kind)) {
    Enable(IDC_FORM_MMC, TRUE);
  } else {
    Enable(IDC_FORM_DIAMETER, FALSE);
  }
  // Set before the exchange, which would otherwise check the previous radio again.
  m_nCharacteristic = characteristic;
  UpdateData(FALSE);
}

void CTolFormPage::OnFlatness() { OnLineOrPlane(0); }
void CTolFormPage::OnStraightness() { OnLineOrPlane(2); }

void CTolFormPage::OnSurfaceProfile() {
  Enable(IDC_FORM_DIAMETER, FALSE);
  Enable(IDC_FORM_MMC, FALSE);
  // A disabled check box still keeps its state, so the flags are cleared here; otherwise the sheet
  // would read modifiers that a profile zone cannot have.
  m_bDiameter = 0;
  m_bZoneMmc = 0;
  m_nCharacteristic = 1;
  UpdateData(FALSE);
}

void CTolFormPage::OnCylindricity() {
  // The modifiers keep their values; the sheet stores them with the zone.
  Enable(IDC_FORM_DIAMETER, FALSE);
  Enable(IDC_FORM_MMC, FALSE);
  m_nCharacteristic = 3;
  UpdateData(FALSE);
}

// Neither modifier affects another control, so reading the window is enough.
void CTolFormPage::OnModifier() { UpdateData(TRUE); }
