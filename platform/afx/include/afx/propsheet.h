#pragma once
// Property sheets: a window with OK, Cancel and Apply and one page per
// tab. A page's window is created the first time it is shown (its
// OnInitDialog runs then). Switching pages asks the current page's
// OnKillActive (a refusal keeps it) and then the new page's OnSetActive.
// OK asks the current page's OnKillActive, then OnApply of every created
// page in order (a refusal keeps the sheet open on that page); Apply does
// the same without closing. A modal sheet ends with IDOK/IDCANCEL; a
// modeless one destroys its window, and a class that deletes itself does
// so in PostNcDestroy. Cancel resets every created page (OnReset, which
// by default calls the page's OnCancel).
//
// The sheet is sized to its largest page template. The base OnInitDialog of
// a modeless sheet (m_bModeless set) drops the button row and its room;
// a modeless sheet that wants the row clears the flag around that call.
// Clicking a tab (QX_PSM_CLICKTAB, the agent's `page`) switches pages and
// then sends the sheet TCN_SELCHANGE from its tab control.
#include <vector>

#include "afx/dialog.h"

class CPropertySheet;

// Sent to a sheet to switch pages (wParam: index); answers TRUE on success.
inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
// Id of the sheet's tab control.
inline constexpr int QX_SHEET_TAB_ID = 0x3020;
// Sent to a sheet as a click on tab wParam; answers TRUE when it switched.
inline constexpr UINT QX_PSM_CLICKTAB = WM_USER + 102;
// The tab control's notification after its page changed.
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
// Height of the button row below the pages.
inline constexpr int QX_SHEET_BUTTON_ROW = 40;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(const char* templateName, UINT captionId = 0);

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  void OnOK() override;
  void OnCancel() override;
  // Marks the page changed; the sheet's Apply button follows.
  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return m_bModified; }
  CPropertySheet* GetSheet() const { return m_pSheet; }
  // The tab's text: the caption string, else the template's caption.
  CString GetTitle() const;
  // Where the template is: the resources current at construction, else now.
  HINSTANCE TemplateInstance() const;

 private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet = nullptr;
  UINT m_nCaptionId = 0;
  // Where the page's template comes from: the resources current when the
  // page was made, whoever shows it later.
  HINSTANCE m_hTemplateInstance = nullptr;
  BOOL m_bModified = FALSE;
  bool m_bFirstSetActive = true;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive; }
  // FALSE when the current page refuses to be left or index is invalid.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
  void SetTitle(const char* title, UINT style = 0);
  // The tab control above the pages (its entries are the page titles).
  CWnd* GetTabControl() const { return GetDlgItem(QX_SHEET_TAB_ID); }
  // Presses PSBTN_OK, PSBTN_CANCEL or PSBTN_APPLYNOW.
  BOOL PressButton(int button);
  // A click on tab index: the switch, then TCN_SELCHANGE to the sheet.
  BOOL ClickTab(int index);

  virtual INT_PTR DoModal();
  using CWnd::Create;
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  virtual BOOL OnInitDialog();
  void EndDialog(int result);

  BOOL m_bModeless = FALSE;
  CString m_strCaption;

 protected:
  // The standard Apply: the current page is left, then every created page
  // applies; false when one refuses.
  bool ApplyAll();
  // The control's own OK and Apply processing, without closing: what a
  // derived sheet's OK or Apply handler runs first.
  bool DefaultOK() { return ApplyAll(); }
  bool DefaultApply() { return ApplyAll(); }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  friend class CPropertyPage;
  BOOL CreateSheetWindow(CWnd* parent, bool modal);
  bool ShowPage(int index);
  void OnSheetOK();
  void OnSheetCancel();
  void OnSheetApply();
  void UpdateApplyButton();

  std::vector<CPropertyPage*> m_pages;
  SIZE m_pageSize{0, 0};
  CWnd* m_pParentWnd = nullptr;
  int m_nActive = 0;
  int m_nModalResult = -1;
  bool m_bModal = false;
};

