// Construction, window life cycle, button layout and OK of the pattern sheet.
#include "sheets/part/CPatternDialog.h"

#include "afx/app.h"
#include "afx/commdlg.h"
#include "afx/msg.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/feature/FeatSheetResources.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CSizeTolerance.h"

IMPLEMENT_DYNAMIC(CPatternDialog, CPropertySheet)

namespace {
// Posted to itself after a tab change, so the new page is in front.
constexpr UINT kRelayoutMessage = 0x46F;
constexpr int kAddFrameCommand = 109;
constexpr int kRedisplayFrameCommand = 110;
// Validate starts m_strErrors with this text, and OnApplyNow compares against it to see whether a
// message was added; both need the same constant.
constexpr const char* kErrorHeading = "The following errors have occurred: \n\n";

void ErrorBox(const char* text) { ::MessageBox(nullptr, text, "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL); }
}  // namespace

BEGIN_MESSAGE_MAP(CPatternDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(qx::sheets::IDC_CLEAR_ALL, OnClearAll)
ON_MESSAGE(kRelayoutMessage, OnRelayoutButtons)
ON_COMMAND(kAddFrameCommand, OnAddFrame)
ON_COMMAND(kRedisplayFrameCommand, OnRedisplayFrame)
END_MESSAGE_MAP()

CPatternDialog::CPatternDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                               IAPElement* parent, const char* caption, CWnd* parentWindow, UINT firstPage)
    : CPropertySheet(caption ? caption : "", parentWindow, firstPage), m_pManager(manager), m_nMode(mode) {
  // The order fixes the page indexes: the frame page has to stay third to match kFramePage, which
  // is 2.
  AddPage(&m_patternPage);
  AddPage(&m_sizePage);
  AddPage(&m_fcfPage);
  AddPage(&m_distPage);
  AddPage(&m_notesPage);
  SetTitle("Pattern");
  m_pData = std::make_unique<CPatternData>(mode, element, view, parent);
  m_fcfPage.SetFcfModel(mode);
  m_pFcfModel = std::make_unique<CFcfModel>();
  // The three fills read the record, and this one also writes into the frame model, so both
  // objects have to exist by now.
  LoadFcfModel();
  FillSizePage();
  FillDistributionPage();
  // The lambda looks the model up when it is called and captures the sheet itself, so it is valid
  // only as long as the sheet is.
  m_fcfPage.SetOwner(this, [this] { return m_pFcfModel.get(); });
  m_fcfPage.m_pFeatData = m_pData.get();
  m_fcfPage.m_nFeatureKind = m_pData->m_nodeType;
  m_sizePage.m_pFeatData = m_pData.get();
  m_sizePage.m_pSizeTol = m_pData->m_pSizeTol;
  m_font.CreatePointFont(80, "MS Sans Serif");
  m_pData->GetTexts(&m_patternPage.m_strName, &m_patternPage.m_strDescription, &m_patternPage.m_nMemberType,
                    &m_notesPage.m_strNotes);
}

CPatternDialog::~CPatternDialog() {
  m_pFcfModel.reset();
  m_pData.reset();
  // The window is gone; the manager gets the handle it registered.
  if (m_registered && m_pManager) m_pManager->UnregisterModeless(m_registered);
}

// Copies the record's size tolerance into the page's fields. Without a tolerance, or with one that
// is not in use, the page's kind and limits keep their initial values.
void CPatternDialog::FillSizePage() {
  const CSizeTolerance* size = m_pData->m_pSizeTol;
  if (!size) return;
  m_sizePage.m_bApplySize = size->m_present ? 1 : 0;
  if (!size->m_present) return;
  m_sizePage.m_nSizeKind = CTolSizePage::IndexOfForm(size->m_sizeType);
  // A bilateral tolerance has no lower limit of its own.
  m_sizePage.m_dLower = size->m_sizeType == 1 ? 0.0 : size->m_min;
  m_sizePage.m_dUpper = size->m_max;
}

void CPatternDialog::FillDistributionPage() { m_distPage.LoadFrom(*m_pData); }

// ---- window life cycle -------------------------------------------------------

BOOL CPatternDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_pManager) {
    m_registered = m_hWnd;
    m_pManager->RegisterModeless(m_hWnd, 1);
  }
  m_fcfPage.SetReadOnly(0);
  m_sizePage.SetReadOnly(0);
  m_distPage.SetReadOnly(0);
  RECT sheet;
  GetWindowRect(&sheet);
  ScreenToClient(&sheet);
  // After the conversion this is the sheet's lower edge in client coordinates. With 400 the Clear
  // All button spans 367 to 390.
  const int bottom = sheet.bottom;
  m_btnClearAll.Create("Clear All", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                       RECT{246, bottom - 33, 360, bottom - 10}, this, qx::sheets::IDC_CLEAR_ALL);
  m_btnClearAll.SetFont(reinterpret_cast<HFONT>(m_font.GetSafeHandle()), FALSE);
  // The positions are taken once, after Clear All exists and before the first relayout moves
  // anything.
  RememberLayout();
  RelayoutButtons();
  return result;
}

void CPatternDialog::RememberLayout() { m_layout.Remember(*this, &m_btnClearAll); }

// Places the buttons for the page in front. Other pages use the default offsets; the frame page
// first arranges its own controls for the model's frame type and then supplies the offsets that go
// with it.
void CPatternDialog::RelayoutButtons() {
  int ox = kDefaultDx;
  int oy = kDefaultDy;
  const int page = GetActiveIndex();
  if (page == kFramePage) {
    m_fcfPage.PositionForFrameType(m_pFcfModel.get());
    m_fcfPage.GetFrameTypeOffsets(m_pFcfModel.get(), &ox, &oy);
  }
  m_layout.Relayout(*this, &m_btnClearAll, ox, oy, page == kFramePage);
  SetActivePage(page);
  Invalidate(TRUE);
  RedrawWindow();
}

LRESULT CPatternDialog::OnRelayoutButtons(WPARAM, LPARAM) {
  RelayoutButtons();
  return 0;
}

BOOL CPatternDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (auto* nm = reinterpret_cast<NMHDR*>(lParam)) {
    if (nm->code == TCN_SELCHANGE) PostMessage(kRelayoutMessage, 0, 0);
    // Notifications can arrive before OnInitDialog has created the button, hence the check of its
    // handle.
    if (m_btnClearAll.GetSafeHwnd()) m_btnClearAll.ShowWindow(GetActiveIndex() == kFramePage ? SW_SHOW : SW_HIDE);
  }
  return CPropertySheet::OnNotify(wParam, lParam, result);
}

void CPatternDialog::OnClearAll() {
  if (GetActiveIndex() == kFramePage) m_fcfPage.ClearCurrentFrame();
}

void CPatternDialog::OnAddFrame() { m_fcfPage.AddFrame(); }

void CPatternDialog::OnRedisplayFrame() { m_fcfPage.RedisplayCurrentFrame(); }

void CPatternDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CPatternDialog::OnClose() { EndDialog(IDCANCEL); }

void CPatternDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  delete this;
}

// ---- OK ------------------------------------------------------------------------

void CPatternDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(*m_pData, m_pData->m_nMode)) return;
  // A page that was never shown has no window to read; its members still hold the loaded values,
  // and the checks below use those.
  if (m_patternPage.GetSafeHwnd() && !m_patternPage.UpdateData(TRUE)) return;
  const CString& name = m_patternPage.m_strName;
  if (name.Find(':') >= 0) {
    ErrorBox("Invalid character (:) found in name.");
    return;
  }
  if (name.IsEmpty()) {
    ErrorBox("Please enter a name.");
    return;
  }
  if (m_patternPage.m_nMemberType == -1) {
    ErrorBox("Please select 'Type of Features in Pattern'");
    return;
  }
  // OK adds only the checks of the name and member type; the store and the closing of the sheet
  // are done there.
  OnApplyNow();
}

// Gathers the pages, writes texts and frames into the record, validates, then adds size and
// distributions and stores to the model. Each early return comes before EndDialog, so the sheet
// stays open with the edits.
void CPatternDialog::OnApplyNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!qx::sheets::StoreTargetPresent(*m_pData, m_pData->m_nMode)) return;
  if (!DefaultApply()) return;
  // A zone that is no number stores nothing and keeps the sheet open.
  if (!m_fcfPage.ZoneTextsRead(m_pFcfModel.get(), this)) return;
  if (FAILED(m_pData->SetTexts(m_patternPage.m_strName, m_patternPage.m_strDescription,
                               m_patternPage.m_nMemberType, m_notesPage.m_strNotes))) {
    ErrorBox("Unable to store the pattern.");
    return;
  }
  SaveFcfModel();
  if (m_sizePage.GetSafeHwnd() && !m_sizePage.UpdateData(TRUE)) return;
  const int page = GetActiveIndex();
  // Only the flag is set before validation; WriteSizeAndDistributions reads it afterwards to
  // decide whether the kind and limits are written.
  m_pData->m_pSizeTol->m_present = m_sizePage.m_bApplySize ? 1 : 0;
  if (FAILED(Validate())) {
    if (m_strErrors != kErrorHeading) ErrorBox(m_strErrors);
    SetActivePage(page);
    return;
  }
  WriteSizeAndDistributions();
  // Closing now would lose the edits without a word.
  if (FAILED(m_pData->StoreToModel())) {
    ErrorBox("Unable to store the pattern.");
    return;
  }
  EndDialog(IDOK);
}

// Collects the messages of all failed checks instead of stopping at the first. Kind 0 has its
// lower limit forced to 0, so its upper value must be positive: 0.5 passes, 0 does not. Kind 2
// also needs a lower limit above zero: 0.1 to 0.2 passes, 0 to 0.2 does not. The frames are
// checked even when no size applies.
HRESULT CPatternDialog::Validate() {
  m_strErrors = kErrorHeading;
  bool failed = false;
  if (m_sizePage.m_nSizeKind == 0) m_sizePage.m_dLower = 0.0;
  if (m_sizePage.m_bApplySize) {
    if (m_sizePage.m_nSizeKind == 2 && m_sizePage.m_dLower <= 0.0) {
      m_strErrors += "Absolute Size Zone must be greater than zero. \n";
      failed = true;
    }
    // Equal limits are refused too, and the negated form also catches a limit that is not a
    // number, since every comparison with one is false.
    if (!(m_sizePage.m_dUpper > m_sizePage.m_dLower)) {
      m_strErrors += "Upper Size Zone must be greater than Lower Size Zone. \n";
      failed = true;
    }
  }
  CString frameErrors;
  if (!m_fcfPage.ValidateFrames(&frameErrors)) {
    m_strErrors += frameErrors;
    failed = true;
  }
  return failed ? E_FAIL : S_OK;
}

void CPatternDialog::WriteSizeAndDistributions() {
  CSizeTolerance* size = m_pData->m_pSizeTol;
  // A size that is not in use leaves the record's earlier kind and limits untouched.
  if (size->m_present) {
    const int kind = m_sizePage.m_nSizeKind;
    size->m_sizeType = CTolSizePage::FormOfIndex(kind);
    // "+-" is one bilateral value.
    const double lower = kind == 0 ? m_sizePage.m_dUpper : m_sizePage.m_dLower;
    // For kind 0 with an upper value of 0.5 both limits become 0.5, although Validate set the
    // page's lower field to 0. With another kind, 0.1 and 0.4 go in as they are.
    size->SetLimits(lower, m_sizePage.m_dUpper);
  }
  CPatternData& d = *m_pData;
  // The distributions are written whether or not a size applies. TypeOfChoice converts the page's
  // choice into the record's type, while skewness and kurtosis are copied whatever that type is.
  d.m_sizeDistrib = CTolDistPage::TypeOfChoice(m_distPage.m_nSizeDist);
  d.m_sizeSkewness = m_distPage.m_dSizeSkewness;
  d.m_sizeKurtosis = m_distPage.m_dSizeKurtosis;
  d.m_locOrtDistrib = CTolDistPage::TypeOfChoice(m_distPage.m_nLocOrtDist);
  d.m_locOrtSkewness = m_distPage.m_dLocOrtSkewness;
  d.m_locOrtKurtosis = m_distPage.m_dLocOrtKurtosis;
  d.m_formDistrib = CTolDistPage::TypeOfChoice(m_distPage.m_nFormDist);
  d.m_formSkewness = m_distPage.m_dFormSkewness;
  d.m_formKurtosis = m_distPage.m_dFormKurtosis;
}
