/*
 * Edits the scan-point display settings in member variables, which reach the tree control only in
 * OnApply. The slider works in steps of a tenth, the size being its position divided by 10, and
 * colours are edited as COLORREF but stored as three components. The normal scale is checked as
 * its text changes, with StoredNormalScale supplying the value to fall back on. m_tree must be set
 * before the window is created, or no settings are loaded.
 */
#include "simulation/CScanPointPreferencesDialog.h"

#include "afx/commdlg.h"
#include "common/DecimalNumber.h"
#include "common/WholeNumber.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"

using namespace qx::simulation;

namespace {
constexpr int kSliderMax = 100;
// The message in OnChangeNormalScale spells out these two limits, so they have to change together.
constexpr double kScaleMin = 0.0, kScaleMax = 100.0;
}  // namespace

IMPLEMENT_DYNCREATE(CScanPointPreferencesDialog, CPropertyPage)

BEGIN_MESSAGE_MAP(CScanPointPreferencesDialog, CPropertyPage)
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_IN_SPEC_COLOR, OnInSpecColor)
ON_BN_CLICKED(IDC_OUT_OF_SPEC_COLOR, OnOutOfSpecColor)
ON_EN_CHANGE(IDC_NORMAL_SCALE, OnChangeNormalScale)
END_MESSAGE_MAP()

CScanPointPreferencesDialog::CScanPointPreferencesDialog() : CPropertyPage(IDD_SCAN_POINT_PREFERENCES) {}

CScanPointPreferencesDialog::~CScanPointPreferencesDialog() = default;

// Limits the value while it is still a long long, so that a large size does not overflow the int:
// 12.5 gives 125 and then 100, 0.37 gives 3.
int CScanPointPreferencesDialog::SizePosition(double size) {
  const long long p = qx::Truncated<long long>(size * 10.0);
  return static_cast<int>(p < 0 ? 0 : (p > kSliderMax ? kSliderMax : p));
}

// Components above 1 wrap instead of stopping at 255: 0.5 gives 127, but 2.0 gives 510, whose low
// byte is 254.
COLORREF CScanPointPreferencesDialog::ColorOf(const double c[3]) {
  auto byte = [](double v) { return static_cast<BYTE>(qx::Truncated<long long>(v * 255.0) & 0xFF); };
  return RGB(byte(c[0]), byte(c[1]), byte(c[2]));
}

// Red sits in the low byte of a COLORREF, so 0x0080FF gives 1.0, about 0.502 and 0.
void CScanPointPreferencesDialog::ComponentsOf(COLORREF colour, double c[3]) {
  c[0] = (colour & 0xFF) / 255.0;
  c[1] = ((colour >> 8) & 0xFF) / 255.0;
  c[2] = ((colour >> 16) & 0xFF) / 255.0;
}

double CScanPointPreferencesDialog::StoredNormalScale() const {
  return m_tree ? m_tree->GetScanPointPrefs().normalScale : m_normalScale;
}

// The text comes last, so a scale that cannot be read does not stop shape and size from being
// taken.
void CScanPointPreferencesDialog::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_POINT_CIRCLE, m_shape);
  DDX_Control(dx, IDC_POINT_SIZE_SLIDER, m_sizeSlider);
  if (dx->m_bSaveAndValidate) {
    m_sizePosition = m_sizeSlider.GetPos();
  } else {
    m_sizeSlider.SetPos(m_sizePosition);
  }
  DDX_Text(dx, IDC_NORMAL_SCALE, m_normalScale);
}

BOOL CScanPointPreferencesDialog::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_tree) return TRUE;
  const CQXProcessTreeCtrl::ScanPointPrefs prefs = m_tree->GetScanPointPrefs();
  m_shape = prefs.shape;
  m_sizePosition = static_cast<int>(qx::Truncated<long long>(prefs.size * 10.0));
  m_inSpecColor = ColorOf(prefs.inSpec);
  m_outOfSpecColor = ColorOf(prefs.outOfSpec);
  m_normalScale = prefs.normalScale;
  m_inSpecButton.SubclassDlgItem(IDC_IN_SPEC_COLOR, this);
  m_inSpecButton.m_color = m_inSpecColor;
  m_outOfSpecButton.SubclassDlgItem(IDC_OUT_OF_SPEC_COLOR, this);
  m_outOfSpecButton.m_color = m_outOfSpecColor;
  Invalidate();
  m_sizeSlider.SubclassDlgItem(IDC_POINT_SIZE_SLIDER, this);
  // The range goes in before the position, because the slider limits a position to the range it
  // has at that moment.
  m_sizeSlider.SetRange(0, kSliderMax);
  m_sizeSlider.SetTicFreq(10);
  m_sizeSlider.SetPos(m_sizePosition);
  // The slider keeps the position inside its range: a size above 10 shows
  // (and is written back) as 10.
  m_sizePosition = m_sizeSlider.GetPos();
  ShowSize();
  UpdateData(FALSE);
  return TRUE;
}

void CScanPointPreferencesDialog::ShowSize() {
  CString text;
  text = qx::FormatC("%3.1f", m_sizeSlider.GetPos() / 10.0).c_str();
  SetDlgItemText(IDC_POINT_SIZE_TEXT, text.GetString());
}

void CScanPointPreferencesDialog::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // The window test keeps scroll messages of other bars from refreshing the size text.
  if (bar && m_sizeSlider.m_hWnd && bar->m_hWnd == m_sizeSlider.m_hWnd) ShowSize();
  CPropertyPage::OnHScroll(code, pos, bar);
}

void CScanPointPreferencesDialog::ChooseColor(COLORREF& colour, CColorSwatchButton& button) {
  CColorDialog dialog(colour, CC_FULLOPEN, nullptr);
  // Colour and swatch change together, and only on OK.
  if (dialog.DoModal() != IDOK) return;
  colour = dialog.GetColor();
  button.m_color = colour;
  Invalidate();
}

void CScanPointPreferencesDialog::OnInSpecColor() { ChooseColor(m_inSpecColor, m_inSpecButton); }

void CScanPointPreferencesDialog::OnOutOfSpecColor() { ChooseColor(m_outOfSpecColor, m_outOfSpecButton); }

void CScanPointPreferencesDialog::OnChangeNormalScale() {
  CString text;
  GetDlgItemText(IDC_NORMAL_SCALE, text);
  if (text.IsEmpty()) {
    // Left empty so the user can type; the stored value stands meanwhile.
    m_normalScale = StoredNormalScale();
    return;
  }
  UpdateData(TRUE);
  if (m_normalScale >= kScaleMin && m_normalScale <= kScaleMax) return;
  AfxMessageBox("Please input a number between 0 and 100", MB_ICONEXCLAMATION);
  // The value put back is the tree control's, not the last one typed: with 20 stored, typing 150
  // brings the message and returns to 20.
  m_normalScale = StoredNormalScale();
  UpdateData(FALSE);
  if (CEdit* edit = static_cast<CEdit*>(GetDlgItem(IDC_NORMAL_SCALE))) {
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
}

BOOL CScanPointPreferencesDialog::OnApply() {
  if (!m_tree) return TRUE;
  // Moving the slider does not update m_sizePosition, so without this exchange an old size would
  // be stored. Position 37 becomes 3.7.
  UpdateData(TRUE);
  CQXProcessTreeCtrl::ScanPointPrefs prefs;
  prefs.shape = m_shape;
  prefs.size = m_sizePosition / 10.0;
  ComponentsOf(m_inSpecColor, prefs.inSpec);
  ComponentsOf(m_outOfSpecColor, prefs.outOfSpec);
  prefs.normalScale = m_normalScale;
  m_tree->SetScanPointPrefs(prefs);
  m_tree->RefreshScanPointDisplay();
  return TRUE;
}
