/*
 * Keeps three distributions, each a type with skewness and kurtosis, in step between the feature
 * object, the page's members and its controls. LoadFrom turns stored types into radio indexes
 * before the window exists, and DoDataExchange then carries the members to and from the window. A
 * radio click reads the window first and only then calls EnableGroup, which decides from the
 * members and not from the controls. While the page is locked, showing or applying it refreshes
 * the members from the feature object before anything else uses them.
 */
#include "sheets/variation/CTolDistPage.h"

#include "model/CFeatData.h"
#include "sheets/feature/FeatSheetResources.h"
#include "sheets/variation/VariationResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNCREATE(CTolDistPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CTolDistPage, CPropertyPage)
  ON_BN_CLICKED(IDC_DIST_SIZE, OnSizeDistribution)
  ON_BN_CLICKED(IDC_DIST_SIZE + 1, OnSizeDistribution)
  ON_BN_CLICKED(IDC_DIST_SIZE + 2, OnSizeDistribution)
  ON_BN_CLICKED(IDC_DIST_SIZE + 3, OnSizeDistribution)
  ON_BN_CLICKED(IDC_DIST_LOCORT, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_DIST_LOCORT + 1, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_DIST_LOCORT + 2, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_DIST_LOCORT + 3, OnLocOrtDistribution)
  ON_BN_CLICKED(IDC_DIST_FORM, OnFormDistribution)
  ON_BN_CLICKED(IDC_DIST_FORM + 1, OnFormDistribution)
  ON_BN_CLICKED(IDC_DIST_FORM + 2, OnFormDistribution)
  ON_BN_CLICKED(IDC_DIST_FORM + 3, OnFormDistribution)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {
// The same distribution in two numberings: radio index 3 is type 4, because ChoiceOfType subtracts
// one. Compare indexes with kPearson and types with kPearsonType, never the other way round.
constexpr int kPearson = 3;
constexpr int kPearsonType = 4;
constexpr int kUnsetType = 5;
// The groups in the order size, location/orientation, form: the first of
// their four radios, their skewness and kurtosis edits, and the box and
// labels that have ids (-1 none).
struct Group {
  // The four radios of a group must have consecutive ids, since EnableGroup reaches them as first
  // + 0 to first + 3.
  int first, skew, kurt;
  int frame[3];
};
constexpr Group kGroups[] = {{IDC_DIST_SIZE, IDC_DIST_SIZE_SKEW, IDC_DIST_SIZE_KURT, {-1, -1, -1}},
                             {IDC_DIST_LOCORT, IDC_DIST_LOCORT_SKEW, IDC_DIST_LOCORT_KURT, {-1, -1, -1}},
                             {IDC_DIST_FORM, IDC_DIST_FORM_SKEW, IDC_DIST_FORM_KURT,
                              {IDC_DIST_FORM_BOX, IDC_DIST_FORM_SKEW_LABEL, IDC_DIST_FORM_KURT_LABEL}}};
}  // namespace

CTolDistPage::CTolDistPage() : CPropertyPage(IDD_TOL_DIST) {}
CTolDistPage::~CTolDistPage() = default;

// Type 4 gives index 3; 0, 5 and other types outside 1 to 4 give -1, which DDX_Radio shows as no
// radio checked.
int CTolDistPage::ChoiceOfType(int type) { return type >= 1 && type <= 4 ? type - 1 : -1; }
// Not an exact inverse of ChoiceOfType: index 3 returns to type 4, but a type of 0 becomes -1 and
// comes back as 5.
int CTolDistPage::TypeOfChoice(int choice) { return choice >= 0 && choice <= 3 ? choice + 1 : kUnsetType; }

void CTolDistPage::LoadFrom(const CFeatData& f) {
  m_nSizeDist = ChoiceOfType(f.m_sizeDistrib);
  m_dSizeSkewness = f.m_sizeSkewness;
  m_dSizeKurtosis = f.m_sizeKurtosis;
  m_nLocOrtDist = ChoiceOfType(f.m_locOrtDistrib);
  m_dLocOrtSkewness = f.m_locOrtSkewness;
  m_dLocOrtKurtosis = f.m_locOrtKurtosis;
  m_nFormDist = ChoiceOfType(f.m_formDistrib);
  m_dFormSkewness = f.m_formSkewness;
  m_dFormKurtosis = f.m_formKurtosis;
  // The cast needs CFeatData::Distribution to number its values in the order of kGroups and
  // m_offered: size, location/orientation, form.
  for (int g = 0; g < 3; ++g) m_offered[g] = f.StoresDistribution(static_cast<CFeatData::Distribution>(g));
}

void CTolDistPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_DIST_SIZE, m_nSizeDist);
  DDX_Radio(dx, IDC_DIST_LOCORT, m_nLocOrtDist);
  DDX_Radio(dx, IDC_DIST_FORM, m_nFormDist);
  DDX_Text(dx, IDC_DIST_SIZE_SKEW, m_dSizeSkewness);
  DDX_Text(dx, IDC_DIST_SIZE_KURT, m_dSizeKurtosis);
  DDX_Text(dx, IDC_DIST_LOCORT_SKEW, m_dLocOrtSkewness);
  DDX_Text(dx, IDC_DIST_LOCORT_KURT, m_dLocOrtKurtosis);
  DDX_Text(dx, IDC_DIST_FORM_SKEW, m_dFormSkewness);
  DDX_Text(dx, IDC_DIST_FORM_KURT, m_dFormKurtosis);
}

// The index selects the same group in choice, kGroups and m_offered, so the three must keep one
// order. The members must be current before the call.
void CTolDistPage::EnableGroup(int group) {
  const int choice[] = {m_nSizeDist, m_nLocOrtDist, m_nFormDist};
  const Group& g = kGroups[group];
  const BOOL offered = m_offered[group] ? TRUE : FALSE;
  for (int id : g.frame)
    if (CWnd* w = id >= 0 ? GetDlgItem(id) : nullptr) w->EnableWindow(offered);
  for (int i = 0; i < 4; ++i)
    if (CWnd* radio = GetDlgItem(g.first + i)) radio->EnableWindow(offered);
  // With index 3 and the group offered, both edits are enabled; with index 0, or a group not
  // offered, both are disabled but keep their values.
  const BOOL pearson = offered && choice[group] == kPearson ? TRUE : FALSE;
  for (int id : {g.skew, g.kurt})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(pearson);
}

BOOL CTolDistPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Has to follow the base class call, which loads the controls from the members.
  for (int g = 0; g < 3; ++g) EnableGroup(g);
  return TRUE;
}

void CTolDistPage::OnSizeDistribution() {
  // The exchange covers the whole page, so text that is no number in one of the six edits also
  // stops the enabling here.
  if (UpdateData(TRUE)) EnableGroup(0);
}
void CTolDistPage::OnLocOrtDistribution() {
  if (UpdateData(TRUE)) EnableGroup(1);
}
void CTolDistPage::OnFormDistribution() {
  if (UpdateData(TRUE)) EnableGroup(2);
}

void CTolDistPage::ReloadFromFeature() {
  // Both callers come here whether or not the page is locked; this return is what keeps the input
  // of an unlocked page.
  if (!m_bReadOnly || !m_pFeatData) return;
  const CFeatData& f = *m_pFeatData;
  struct Target {
    int type;
    double skew, kurt;
    int* choice;
    double *toSkew, *toKurt;
  } targets[] = {
      {f.m_sizeDistrib, f.m_sizeSkewness, f.m_sizeKurtosis, &m_nSizeDist, &m_dSizeSkewness, &m_dSizeKurtosis},
      {f.m_locOrtDistrib, f.m_locOrtSkewness, f.m_locOrtKurtosis, &m_nLocOrtDist, &m_dLocOrtSkewness,
       &m_dLocOrtKurtosis},
      {f.m_formDistrib, f.m_formSkewness, f.m_formKurtosis, &m_nFormDist, &m_dFormSkewness, &m_dFormKurtosis}};
  // Type 1 with a stored skewness of 0.4 gives index 0 and 0.0, while type 4 gives index 3 and
  // 0.4. m_offered is not refreshed here and stays as LoadFrom set it.
  for (const Target& t : targets) {
    const bool pearson = t.type == kPearsonType;
    *t.choice = ChoiceOfType(t.type);
    *t.toSkew = pearson ? t.skew : 0.0;
    *t.toKurt = pearson ? t.kurt : 0.0;
  }
  // Without a window the members are already right, and the first exchange will show them.
  if (!GetSafeHwnd()) return;
  for (int g = 0; g < 3; ++g) EnableGroup(g);
  UpdateData(FALSE);
}

void CTolDistPage::OnShowWindow(BOOL show, UINT status) {
  CPropertyPage::OnShowWindow(show, status);
  if (!show) return;
  ReloadFromFeature();
  // Disabling the page window blocks input to its controls whatever EnableGroup allowed.
  EnableWindow(m_bReadOnly ? FALSE : TRUE);
}

BOOL CTolDistPage::OnApply() {
  ReloadFromFeature();
  return CPropertyPage::OnApply();
}
