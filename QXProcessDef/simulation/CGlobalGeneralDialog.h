#pragma once
// "General" page of the document preferences: the JT and XML search paths,
// the GD&T standard, the two annotation flags of the process view, and
// the buttons that open the editors of the document's default features.
// Loads from and applies to the process tree control.
#include "afx/cstring.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"

class CQXProcessTreeCtrl;

class CGlobalGeneralDialog : public CPropertyPage {
  DECLARE_DYNCREATE(CGlobalGeneralDialog)

 public:
  CGlobalGeneralDialog();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;

  // Search-path lists separate entries by ';' or '*'; blanks are CR, LF,
  // tab and space. Each rewrites its argument in place; FALSE (argument
  // unchanged) only when memory runs out.
  static BOOL TrimTrailingWhitespace(CString& text);
  // Stored form: every entry ends in "\" (unless it ends in "\", "/" or
  // "%") and ";", nothing between entries; text after the last separator
  // is dropped.
  static BOOL NormalizeSearchPath(CString& text);
  // Display form: one entry per line, each ending in ";".
  static BOOL FormatSearchPathForDisplay(CString& text);

  CString m_xmlSearchPath;
  int m_gdtStandard = 0;  // 0 ASME 1994, 1 ISO, -1 neither
  CString m_jtSearchPath;
  BOOL m_leaderLine = FALSE;
  BOOL m_showDescription = FALSE;
  CComPtr<IProcessViewManager> m_view;
  CComPtr<IQXProcessDefMgr> m_manager;
  CQXProcessTreeCtrl* m_tree = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnPinDefaults();
  void OnHoleDefaults();
  void OnPlaneDefaults();
  void OnTabDefaults();
  void OnSlotDefaults();
  void OnPointDefaults();
  void OnSurfaceDefaults();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The typed text in its stored form ("" when only blanks are left).
  static CString StoredForm(CString text);
  // The length of what the page last made of each path to show it.
  int m_xmlShownLength = 0;
  int m_jtShownLength = 0;
  void OpenDefaultFeatureSheet(long type);
};
