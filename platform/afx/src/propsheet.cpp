// Property sheets and pages.
#include "afx/propsheet.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

#include "afx/app.h"
#include "afx/useragent.h"
#include "internal.h"

using namespace qx::afx::detail;

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId), m_nCaptionId(captionId), m_hTemplateInstance(AfxFindResourceHandle()) {}
CPropertyPage::CPropertyPage(const char* templateName, UINT captionId)
    : CDialog(templateName), m_nCaptionId(captionId), m_hTemplateInstance(AfxFindResourceHandle()) {}

// ShowPage calls this each time it shows the page. The first call follows the page's creation and
// loads nothing; later ones copy the members into the controls again.
BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive)
    m_bFirstSetActive = false;
  else
    UpdateData(FALSE);
  return TRUE;
}
// Copies the controls into the members. FALSE, when a control's content is refused, keeps the page
// in front: SetActivePage and ApplyAll both stop on it.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
  OnOK();
  // Only the flag changes here; ApplyAll updates the Apply button once all pages have agreed.
  m_bModified = FALSE;
  return TRUE;
}
// The sheet resets each created page on Cancel; by default that cancels it.
void CPropertyPage::OnReset() { OnCancel(); }
// Empty, as is OnCancel, because CDialog's own versions would end the dialog, and closing is the
// sheet's work.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

HINSTANCE CPropertyPage::TemplateInstance() const {
  // A page made before its resources were known finds them where they are now.
  if (qx::afx::FindDialog(m_hTemplateInstance, m_nIDTemplate)) return m_hTemplateInstance;
  return AfxFindResourceHandle();
}

void CPropertyPage::SetModified(BOOL changed) {
  m_bModified = changed;
  if (m_pSheet) m_pSheet->UpdateApplyButton();
}

// Tries the caption resource, then the window's text, then the template's caption. The last one
// names the tab of a page that has not been created yet.
CString CPropertyPage::GetTitle() const {
  CString s;
  if (m_nCaptionId && s.LoadString(m_nCaptionId)) return s;
  if (m_hWnd) {
    GetWindowText(s);
    return s;
  }
  if (const auto* t = qx::afx::FindDialog(TemplateInstance(), m_nIDTemplate)) s = t->caption.c_str();
  return s;
}

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_COMMAND(IDOK, OnSheetOK)
  ON_COMMAND(IDCANCEL, OnSheetCancel)
  ON_COMMAND(ID_APPLY_NOW, OnSheetApply)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;
// The start page is not checked here; CreateSheetWindow falls back to page 0 if it is out of
// range.
CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption), m_pParentWnd(parent), m_nActive(static_cast<int>(selectPage)) {}
CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), m_nActive(static_cast<int>(selectPage)) {
  m_strCaption.LoadString(captionId);
}

// Pages are often members of a derived sheet and already gone here.
CPropertySheet::~CPropertySheet() = default;

// The sheet keeps only the pointer and does not own the page, which must live as long as it is in
// the sheet.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->m_pSheet = this;
  m_pages.push_back(page);
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* p = m_pages[static_cast<size_t>(index)];
  if (p->m_hWnd) p->DestroyWindow();
  p->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + index);
  // Gives -1 once the last page is gone, and the next line then shows nothing.
  if (m_nActive >= GetPageCount()) m_nActive = GetPageCount() - 1;
  if (m_hWnd && m_nActive >= 0 && index <= m_nActive) ShowPage(m_nActive);
}
// A page that is not in the sheet has index -1, which the other overload ignores.
void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}
int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == page) return static_cast<int>(i);
  return -1;
}
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nActive); }

void CPropertySheet::SetTitle(const char* title, UINT) {
  m_strCaption = title;
  if (m_hWnd) SetWindowText(title);
}

// Switches without asking the page being left; SetActivePage does that first. If the new page
// cannot be created, the old one stays shown and active.
bool CPropertySheet::ShowPage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  if (!page->m_hWnd) {
    // Created when first shown: its OnInitDialog runs now.
    const HINSTANCE current = AfxGetResourceHandle();
    // The page's template may live in another module than the current resources. The handle is put
    // back before the result is tested, so a failure does not leave it changed.
    AfxSetResourceHandle(page->TemplateInstance());
    const BOOL created = page->CreateFromTemplate(nullptr, false, m_hWnd, true);
    AfxSetResourceHandle(current);
    if (!created) return false;
    Window* made = Find(page->m_hWnd);
    made->rect = RECT{7, 30, 7 + m_pageSize.cx, 30 + m_pageSize.cy};
    // Hidden until the show below, so the page hears it is shown.
    made->style &= ~WS_VISIBLE;
  }
  for (CPropertyPage* p : m_pages)
    if (p != page && p->m_hWnd) p->ShowWindow(SW_HIDE);
  m_nActive = index;
  page->ShowWindow(SW_SHOW);
  // Moves the tab's selection without a notification; ClickTab sends TCN_SELCHANGE itself.
  if (Window* tab = Find(::GetDlgItem(m_hWnd, QX_SHEET_TAB_ID))) tab->list.current = index;
  page->OnSetActive();
  return true;
}

// Before the sheet has a window this only notes the index, and CreateSheetWindow shows that page.
BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_nActive = index;
    return TRUE;
  }
  // Choosing the page already in front does not run its OnKillActive or OnSetActive again.
  if (index == m_nActive && GetPage(index)->m_hWnd) return TRUE;
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && !current->OnKillActive()) return FALSE;
  return ShowPage(index);
}

void CPropertySheet::UpdateApplyButton() {
  bool any = false;
  for (CPropertyPage* p : m_pages) any = any || p->m_bModified;
  // A modeless sheet has no Apply button left, so there may be nothing to enable.
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(any);
}

// Builds the window, tab control, buttons and first page, for DoModal and Create alike. Fails if
// the sheet already has a window or has no pages.
BOOL CPropertySheet::CreateSheetWindow(CWnd* parent, bool modal) {
  if (m_hWnd || m_pages.empty()) return FALSE;
  if (!parent) parent = m_pParentWnd;
  m_bModal = modal;
  // -1 stands for no result yet; DoModal turns it into IDCANCEL.
  m_nModalResult = -1;
  // Room for the largest page.
  m_pageSize = SIZE{386, 240};
  for (CPropertyPage* p : m_pages) {
    if (const auto* t = qx::afx::FindDialog(p->TemplateInstance(), p->m_nIDTemplate)) {
      m_pageSize.cx = std::max<LONG>(m_pageSize.cx, t->rect.right - t->rect.left);
      m_pageSize.cy = std::max<LONG>(m_pageSize.cy, t->rect.bottom - t->rect.top);
    }
  }
  // The page sits at (7, 30), with 7 left free at its right and below and the tabs above. At the
  // smallest size that gives a width of 400 and a bottom edge of 30 + 240 + 7 = 277.
  const int width = m_pageSize.cx + 14;
  const int pagesBottom = 30 + m_pageSize.cy + 7;
  const int height = pagesBottom + QX_SHEET_BUTTON_ROW;
  RECT r{0, 0, width, height};
  HWND h = NewWindow(QX_DIALOG_CLASS, m_strCaption.GetString(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, r, nullptr,
                     0, this, nullptr);
  if (!h) return FALSE;
  m_hWnd = h;
  Find(h)->dialog = true;
  DWORD child = WS_CHILD | WS_VISIBLE;
  NewWindow("SysTabControl32", "", child, 0, RECT{4, 4, width - 4, pagesBottom - 3}, h, QX_SHEET_TAB_ID, nullptr,
            nullptr);
  // OK, Cancel and Apply right-aligned in the row under the pages.
  const int top = pagesBottom + 9;
  // Counts buttons from the right edge, each 75 wide in steps of 81. At width 400 Apply spans 318
  // to 393, Cancel 237 to 312 and OK 156 to 231.
  auto button = [&](int fromRight) { return RECT{width - 7 - fromRight * 81 - 75, top, width - 7 - fromRight * 81, top + 23}; };
  NewWindow("BUTTON", "OK", child | BS_DEFPUSHBUTTON, 0, button(2), h, IDOK, nullptr, nullptr);
  NewWindow("BUTTON", "Cancel", child, 0, button(1), h, IDCANCEL, nullptr, nullptr);
  // Starts disabled; UpdateApplyButton enables it once a page is marked modified.
  NewWindow("BUTTON", "&Apply", child | WS_DISABLED, 0, button(0), h, ID_APPLY_NOW, nullptr, nullptr);
  Window* tab = Find(::GetDlgItem(h, QX_SHEET_TAB_ID));
  // The tabs are filled in before ShowPage, which then marks the current one.
  for (CPropertyPage* p : m_pages) tab->list.items.push_back({p->GetTitle().str(), 0, false});
  if (m_nActive < 0 || m_nActive >= GetPageCount()) m_nActive = 0;
  // Showing a page runs its OnInitDialog and OnSetActive, which may close the sheet. The saved
  // handle is therefore looked up again, here and after the sheet's own OnInitDialog.
  if (!ShowPage(m_nActive) || !Find(h)) {
    if (Find(h)) ::DestroyWindow(h);
    return FALSE;
  }
  OnInitDialog();
  if (!Find(h)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
  if (m_bModeless) {
    // A modeless sheet has no button row, nor room for it.
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW})
      if (HWND b = ::GetDlgItem(m_hWnd, id)) ::DestroyWindow(b);
    // Takes back the height that CreateSheetWindow added for the buttons.
    if (Window* w = Find(m_hWnd)) w->rect.bottom -= QX_SHEET_BUTTON_ROW;
  }
  return TRUE;
}

// Returns -1 if the sheet could not be created, otherwise the value given to EndDialog.
INT_PTR CPropertySheet::DoModal() {
  m_bModeless = FALSE;
  if (!CreateSheetWindow(m_pParentWnd, true)) return -1;
  // Handle and caption are copied before the loop runs, so that the close can be reported after
  // the window is gone.
  HWND h = m_hWnd;
  CString caption = m_strCaption;
  qx::afx::Agent().RunModal(h);
  // A loop that ends without EndDialog counts as Cancel.
  int result = m_nModalResult == -1 ? IDCANCEL : m_nModalResult;
  if (Find(h)) ::DestroyWindow(h);
  qx::afx::Agent().DialogClosed(h, caption.str(), result);
  return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
  m_bModeless = TRUE;
  return CreateSheetWindow(parent, false);
}

void CPropertySheet::EndDialog(int result) {
  m_nModalResult = result;
  Window* w = Find(m_hWnd);
  if (!w) return;
  if (m_bModal) {
    // Only marked here: DoModal destroys the window once RunModal has returned. A modeless sheet
    // has no such caller and is destroyed in the other branch.
    w->modalEnded = true;
  } else {
    HWND h = m_hWnd;
    // The sheet goes whatever memory is left; only the agent's record of
    // its close needs a copy of the caption (a self-deleting sheet takes
    // its own with it).
    std::optional<std::string> caption;
    try {
      caption = m_strCaption.str();
    } catch (const std::bad_alloc&) {
    }
    ::DestroyWindow(h);  // a self-deleting sheet is gone after this
    if (caption) qx::afx::Agent().DialogClosed(h, *caption, result);
  }
}

// The active page first moves its controls into its members, then each created page applies, in
// page order. A page that was never shown has no window and is passed over.
bool CPropertySheet::ApplyAll() {
  CPropertyPage* current = GetActivePage();
  if (current && current->m_hWnd && !current->OnKillActive()) return false;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* p = m_pages[static_cast<size_t>(i)];
    if (!p->m_hWnd) continue;
    if (!p->OnApply()) {
      // The page that refuses is brought to the front. Pages before it have already applied and
      // are not undone.
      if (i != m_nActive) ShowPage(i);
      return false;
    }
  }
  UpdateApplyButton();
  return true;
}

void CPropertySheet::OnSheetOK() {
  // EndDialog comes last, since a modeless sheet that deletes itself is gone when it returns.
  if (ApplyAll()) EndDialog(IDOK);
}
void CPropertySheet::OnSheetApply() { ApplyAll(); }
void CPropertySheet::OnSheetCancel() {
  // Only pages with a window are reset, as the others have never been shown.
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->OnReset();
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::PressButton(int button) {
  int id = button == PSBTN_OK ? IDOK : button == PSBTN_CANCEL ? IDCANCEL : button == PSBTN_APPLYNOW ? ID_APPLY_NOW : 0;
  if (!id || !m_hWnd) return FALSE;
  // Goes through WM_COMMAND, so the handlers in the message map run as they do for a button.
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
  return TRUE;
}

BOOL CPropertySheet::ClickTab(int index) {
  HWND tab = ::GetDlgItem(m_hWnd, QX_SHEET_TAB_ID);
  // If the switch is refused, no notification goes out. Clicking the tab already in front succeeds
  // and still sends one.
  if (!tab || !SetActivePage(index)) return FALSE;
  HWND self = m_hWnd;
  // Lives on the stack, which is enough because the message is sent, not posted.
  NMHDR nm{tab, static_cast<UINT_PTR>(QX_SHEET_TAB_ID), TCN_SELCHANGE};
  ::SendMessage(self, WM_NOTIFY, static_cast<WPARAM>(QX_SHEET_TAB_ID), reinterpret_cast<LPARAM>(&nm));
  return TRUE;
}

BOOL CPropertySheet::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A tab click switches and notifies, while PSM_SETCURSEL below only switches. Both leave TRUE or
  // FALSE in *result.
  if (message == QX_PSM_CLICKTAB) {
    *result = ClickTab(static_cast<int>(wParam));
    return TRUE;
  }
  if (message == PSM_SETCURSEL) {
    *result = SetActivePage(static_cast<int>(wParam));
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}
