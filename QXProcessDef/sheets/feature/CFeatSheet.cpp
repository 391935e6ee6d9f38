// Construction and window life cycle of the feature sheets.
#include "sheets/feature/CFeatSheet.h"

#include "afx/msg.h"
#include "com/creation.h"
#include "host/processview.h"
#include "model/CFeatData.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatGeomPage.h"
#include "sheets/feature/FeatSheetResources.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CSizeTolerance.h"

IMPLEMENT_DYNAMIC(CFeatSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CFeatSheet, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(qx::sheets::IDC_CLEAR_ALL, OnClearAll)
ON_MESSAGE(QX_WM_REPOSITION_BUTTONS, OnRepositionButtons)
ON_MESSAGE(QX_WM_FEATURE_CHANGED, OnFeatureChanged)
END_MESSAGE_MAP()

std::function<int(CTolLibDialog*, int, int*)> CFeatSheet::s_nextClassId;

namespace {
// Zero-based position in the order Build adds the pages: geometry 0, size 1, frame 2. It holds
// only when HasFramePages is true; otherwise index 2 is the preferences page.
constexpr int kFramePage = 2;
}  // namespace

CFeatSheet::CFeatSheet(const QXFeatSheetTraits& traits, const char* caption, CWnd* parentWindow, UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWindow, selectPage), m_traits(traits) {}

void CFeatSheet::DeleteFrameModel() {
  delete m_pFcfModel;
  // Cleared because the frame page fetches this pointer through a callback and must find null, not
  // a deleted model.
  m_pFcfModel = nullptr;
}

BOOL CFeatSheet::ShowModeless(CFeatSheet* sheet) {
  bool deleted = false;
  // The flag lives on this stack frame. If Create makes a window and destroys it again,
  // PostNcDestroy deletes the sheet and the destructor sets the flag, which prevents a second
  // delete below.
  sheet->m_pDeleted = &deleted;
  if (sheet->Create(nullptr, static_cast<DWORD>(-1), 0)) {
    // The sheet outlives this call, so its pointer to the local flag must not stay behind.
    if (!deleted) sheet->m_pDeleted = nullptr;
    return TRUE;
  }
  if (!deleted) delete sheet;
  return FALSE;
}

CFeatSheet::~CFeatSheet() {
  if (m_pDeleted) *m_pDeleted = true;
  if (m_datumSink) m_datumSink->Stop();
  DeleteFrameModel();
  // The window is gone; the manager gets the handle it registered. A host
  // that throws here (out of memory) must not end the program.
  try {
    if (m_registered && m_pProcessDefMgr) m_pProcessDefMgr->UnregisterModeless(m_registered);
  } catch (...) {
  }
}

// Calls pure virtual hooks such as Feature and GeomPage, so it can only run once the derived
// constructor is in control, not from the base constructor.
void CFeatSheet::Build(IProcessViewManager* view, IQXProcessDefMgr* processDefMgr, BYTE libraryClass, int mode,
                       int forcePage) {
  m_pProcessDefMgr = processDefMgr;
  m_bLibraryClass = libraryClass;
  m_nMode = mode;
  CFeatData* feature = Feature();
  const bool frames = HasFramePages();

  AddPage(&GeomPage());
  if (frames) {
    AddPage(&m_SizePage);
    AddPage(&m_FcfPage);
    AddPage(&m_DistPage);
  }
  AddPage(&m_NotesPage);
  AddPage(&m_PrefPage);
  m_FcfPage.SetFcfModel(m_nMode);
  // The callback reads the member at each call, so the page sees the model created further down
  // and null after it is deleted.
  m_FcfPage.SetOwner(this, [this] { return m_pFcfModel; });
  m_FcfPage.m_pFeatData = feature;
  if (feature) m_FcfPage.m_nFeatureKind = feature->m_nodeType;
  m_nForcePage = forcePage;
  m_pFcfModel = nullptr;

  if (frames && feature) {
    m_pFcfModel = new CFcfModel;
    LoadFcfModel();
    ReadDocumentTolerances();
    FillSizePage();
    m_DistPage.LoadFrom(*feature);
    // Must follow LoadFrom: it records what the page shows now as the untouched state.
    TakeDistributionsAsRead();
    m_DistPage.m_pFeatData = feature;
    m_SizePage.m_pFeatData = feature;
    m_SizePage.m_pSizeTol = feature->m_pSizeTol;
  }
  m_Font.CreatePointFont(80, "MS Sans Serif");
  SetTitle(m_nMode == 2 ? m_traits.defaultTitle : m_traits.title);
  // Without a feature object the pages keep their own defaults.
  if (!feature) return;
  feature->GetName(&GeomName());
  feature->GetDescription(&GeomDescription());
  feature->GetNotes(&m_NotesPage.m_strNotes);
  LoadTypedValues();
  m_PrefPage.m_bHideVariation = m_traits.generalSurface ? 1 : 0;
  // The general surface stops here: it needs neither the document lookups nor LoadVariation, and
  // its variation controls are hidden.
  if (m_traits.generalSurface) {
    if (m_nMode == 2) m_PrefPage.m_bSaveAsDefault = 1;
    return;
  }

  // The documents; a lookup that ends early only leaves out the library
  // document and the extreme-simulation lock.
  [&] {
    CComPtr<IProcessDocManager> manager;
    CComPtr<IAPDocument> processDoc;
    if (!view || FAILED(view->GetProcessDoc(&manager)) || !manager) return;
    if (FAILED(manager->GetAPDocInterface(&processDoc)) || !processDoc) return;
    CComQIPtr<IProcessDocManager2> manager2(manager.p);
    if (!manager2 || FAILED(manager2->GetToleranceLibraryDocument(&m_pTolLibDoc)) || !m_pTolLibDoc) return;
    CComPtr<IAPPointerList> roots;
    if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                   reinterpret_cast<void**>(&roots))) ||
        !roots || FAILED(processDoc->GetRoots(roots)))
      return;
    int count = 0;
    if (FAILED(roots->GetLength(&count)) || count < 1) return;
    CComPtr<IAPNode> rootNode;
    if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&rootNode))) || !rootNode) return;
    CComQIPtr<IAPElement5> root(rootNode);
    if (!root) return;
    long extreme = 0;
    root->GetExtremeSimulation(&extreme);
    if (extreme) m_PrefPage.m_bLockVariation = 1;
  }();
  // Copied whatever the lookups gave: a stop there must not make OK write
  // the page defaults over the feature's own values.
  LoadVariation();
}

void CFeatSheet::FillSizePage() {
  CSizeTolerance* size = Feature()->m_pSizeTol;
  if (!size) return;
  m_SizePage.m_bApplySize = size->m_present ? 1 : 0;
  if (size->m_present) {
    switch (size->m_sizeType) {
      case 1: m_SizePage.m_nSizeKind = 0; break;
      case 2: m_SizePage.m_nSizeKind = 1; break;
      case 3: m_SizePage.m_nSizeKind = 2; break;
      default: m_SizePage.m_nSizeKind = -1; break;
    }
    // Type 1 has one value. A tolerance of type 1 with maximum 0.2 shows as kind 0, lower 0 and
    // upper 0.2, whatever its stored minimum is.
    m_SizePage.m_dLower = size->m_sizeType == 1 ? 0.0 : size->m_min;
    m_SizePage.m_dUpper = size->m_max;
  }
  TakeSizeAsRead();
}

void CFeatSheet::TakeSizeAsRead() {
  const CSizeTolerance* size = Feature() ? Feature()->m_pSizeTol : nullptr;
  if (!size) return;
  // The first four values come from the feature's tolerance, the last four from the page.
  // SizeTouched compares the page half only, so a stored minimum that the page shows as 0 does not
  // count as an edit.
  m_sizeAsRead = {size->m_present, size->m_sizeType, size->m_min,         size->m_max,
                  m_SizePage.m_bApplySize, m_SizePage.m_nSizeKind, m_SizePage.m_dLower, m_SizePage.m_dUpper};
}

bool CFeatSheet::SizeTouched() const {
  const SizeAsRead& r = m_sizeAsRead;
  const CTolSizePage& p = m_SizePage;
  // The lower limit of "+-" is no value of its own: the page sets it to 0.
  const bool lower = p.m_nSizeKind == 0 || p.m_dLower == r.lower;
  // The comparison is exact. Ignoring the lower limit for kind 0 hides no change of kind, since
  // the kind is compared separately: going from 1 to 0 still counts as touched.
  return p.m_bApplySize != r.apply || p.m_nSizeKind != r.kind || p.m_dUpper != r.upper || !lower;
}

std::array<double, 9> CFeatSheet::DistPageValues() const {
  const CTolDistPage& d = m_DistPage;
  // The order is fixed: three distribution types, then skewness and kurtosis for size,
  // location/orientation and form. TakeDistributionsAsRead fills m_distAsRead in the same order,
  // so equal positions mean the same value.
  return {double(d.m_nSizeDist), double(d.m_nLocOrtDist), double(d.m_nFormDist), d.m_dSizeSkewness,
          d.m_dSizeKurtosis,     d.m_dLocOrtSkewness,     d.m_dLocOrtKurtosis,   d.m_dFormSkewness,
          d.m_dFormKurtosis};
}

void CFeatSheet::TakeDistributionsAsRead() {
  m_distShown = DistPageValues();
  const CFeatData* f = Feature();
  if (!f) return;
  m_distAsRead = {double(f->m_sizeDistrib), double(f->m_locOrtDistrib), double(f->m_formDistrib),
                  f->m_sizeSkewness,        f->m_sizeKurtosis,          f->m_locOrtSkewness,
                  f->m_locOrtKurtosis,      f->m_formSkewness,          f->m_formKurtosis};
}

// --- Window life cycle ---

BOOL CFeatSheet::OnInitDialog() {
  // Laid out as a modal sheet: the button row stays.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_pProcessDefMgr) {
    // Kept apart from m_hWnd, which no longer holds the handle when the destructor unregisters it.
    m_registered = m_hWnd;
    m_pProcessDefMgr->RegisterModeless(m_hWnd, TRUE);
  }
  if (HasFramePages()) {
    if (m_traits.generalSurface) {
      LockLibraryPages(false);
    } else {
      CFeatGeomPage* geometry = LibraryPage();
      // Library choice 0 makes the size, frame and distribution pages read-only. Any other choice,
      // or a sheet without a library page, leaves them editable.
      LockLibraryPages(geometry && geometry->m_nLibraryChoice == 0);
    }
    RECT sheet;
    GetWindowRect(&sheet);
    ScreenToClient(&sheet);
    const int bottom = sheet.bottom;
    // Placed from the sheet's bottom edge in client coordinates: a bottom of 400 puts the button
    // between 367 and 390, 23 high and 114 wide.
    m_btnClearAll.Create("Clear All", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                         RECT{246, bottom - 33, 360, bottom - 10}, this, qx::sheets::IDC_CLEAR_ALL);
    m_btnClearAll.SetFont(reinterpret_cast<HFONT>(m_Font.GetSafeHandle()), FALSE);
    if (m_nMode == 2) m_btnClearAll.EnableWindow(FALSE);
    // Has to come after "Clear All" exists and before the first move, because later layouts start
    // from the positions remembered here.
    CaptureButtonLayout();
    RepositionButtons();
  }
  if (!m_traits.generalSurface) m_PrefPage.HideSaveAsDefault();
  return result;
}

void CFeatSheet::LockLibraryPages(bool locked) {
  m_FcfPage.SetReadOnly(locked ? TRUE : FALSE);
  m_SizePage.SetReadOnly(locked ? TRUE : FALSE);
  m_DistPage.SetReadOnly(locked ? TRUE : FALSE);
}

void CFeatSheet::CaptureButtonLayout() { m_layout.Remember(*this, &m_btnClearAll); }

// A forced page is counted from 1, with 0 for none: 3 gives index 2, the frame page.
int CFeatSheet::ActivePage() const { return m_nForcePage > 0 ? m_nForcePage - 1 : GetActiveIndex(); }

void CFeatSheet::RepositionButtons() {
  // These offsets serve every page but the frame page, which replaces them with values for its
  // frame type.
  int dx = -310;
  int dy = m_traits.defaultDy;
  int page = ActivePage();
  if (page == kFramePage) {
    // The cast covers a forced page number, where the page really in front may be another one.
    if (auto* frame = dynamic_cast<CFeatFCFPage*>(GetActivePage())) frame->PositionForFrameType(GetFcfModel());
    m_FcfPage.GetFrameTypeOffsets(GetFcfModel(), &dx, &dy);
  }
  m_layout.Relayout(*this, &m_btnClearAll, dx, dy, page == kFramePage);
  // A forced number only selects the layout; the page brought to the front is the first.
  if (m_nForcePage > 0) page = 0;
  SetActivePage(page);
  // The whole sheet, at once.
  Invalidate(TRUE);
  RedrawWindow();
}

LRESULT CFeatSheet::OnRepositionButtons(WPARAM, LPARAM) {
  RepositionButtons();
  return 0;
}

BOOL CFeatSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (nm && HasFramePages()) {
    // After the control has switched pages.
    if (nm->code == TCN_SELCHANGE) PostMessage(QX_WM_REPOSITION_BUTTONS, 0, 0);
    // Notifications can arrive before OnInitDialog has created the button.
    if (m_btnClearAll.m_hWnd) {
      if (ActivePage() == kFramePage) {
        m_btnClearAll.ShowWindow(SW_SHOW);
        if (!m_traits.generalSurface) {
          // A read-only frame page disables the button. In mode 2 an editable page changes
          // nothing, so the disabling done at start-up stands.
          if (m_FcfPage.IsReadOnly())
            m_btnClearAll.EnableWindow(FALSE);
          else if (m_nMode != 2)
            m_btnClearAll.EnableWindow(TRUE);
        }
      } else {
        m_btnClearAll.ShowWindow(SW_HIDE);
      }
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

void CFeatSheet::OnOK() {
  // Every check returns before OnApplyNow, so a refusal stores nothing and leaves the sheet open.
  // The name is tested only once DefaultOK has accepted the pages: "A:1" fails on the colon, an
  // empty name on the next test.
  if (!StoreTargetPresent()) return;
  // A page that refuses its values has said so once; apply would ask again.
  if (!DefaultOK()) return;
  const CString& name = GeomName();
  if (name.Find(':') >= 0) {
    ::MessageBox(nullptr, "Invalid character (:) found in name.", "Error",
                 MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return;
  }
  if (name.IsEmpty()) {
    ::MessageBox(nullptr, "Please enter a name.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return;
  }
  OnApplyNow();
}

void CFeatSheet::OnCancel() { EndDialog(IDCANCEL); }

void CFeatSheet::OnClose() { EndDialog(IDCANCEL); }

void CFeatSheet::OnClearAll() {
  // Asks for the page really in front, not ActivePage, which would report a forced one.
  if (GetActiveIndex() == kFramePage) m_FcfPage.ClearCurrentFrame();
}

void CFeatSheet::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  // The sheet owns itself once its window exists, so it must be allocated with new and no caller
  // may delete it after ShowModeless succeeds. This stays the last statement, as no member can be
  // used after it.
  delete this;
}
