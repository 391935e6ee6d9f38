#pragma once
// The "Custom" page of the custom operation sheet: name, description, the
// extension set (a server's programmatic id) and its extensions, the chosen
// extension's references (picked or taken from the tree) and values
// (typed), and for a measurement its limits. Entries reach the record as
// they are edited; the rest when the sheet applies. A change typed or made
// to the entries marks the page changed, which enables the sheet's Apply.
#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "extension/IExtensionSet.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "model/CCustomOpData.h"
#include "picking/CPickListener.h"
#include "sheets/CDocumentWatch.h"

class CCustomPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNCREATE(CCustomPage)

 public:
  CCustomPage();
  ~CCustomPage() override;

  // Moves the focus on from the first of 527, 201, 202, 534, 533 whose flag
  // is set, so its leaving is handled; TRUE when one was.
  BOOL CommitFocusedEdit();
  void OnFeaturePicked(IAPElement* picked) override;

  // Rows of the extension list (529) and of the entry list (1022).
  int ExtensionRowCount();
  int EntryRowCount();
  // Every reference's target still stands in the document; else the box
  // that names the first gone one, with its label.
  BOOL ReferencesPresent();

  CString m_strDescription;
  CString m_strName;
  CString m_strExtensionSet;
  CString m_strLabel;
  CString m_strSelExtension;
  CString m_strValue;
  CString m_strSelEntry;
  CString m_strStatus;
  double m_dLowerLimit = 0.0;
  double m_dUpperLimit = 0.0;
  double m_dNominal = 0.0;
  int m_bRelative = 0;
  int m_bAbsolute = 1;
  CComPtr<IProcessViewManager> m_pView;
  CComPtr<IQXProcessDefMgr> m_pManager;
  CCustomOpData* m_pData = nullptr;
  CString m_strExtension;
  BYTE m_bFocusExtensionSet = 0;
  BYTE m_bFocusUpper = 0;
  BYTE m_bFocusLower = 0;
  BYTE m_bFocusName = 0;
  BYTE m_bFocusDescription = 0;
  BYTE m_bInLookupError = 0;
  CComPtr<IExtensionSet> m_pExtensionSet;
  int m_nSelEntry = -1;
  int m_nReferenceCount = 0;
  int m_nValueCount = 0;
  CBitmap m_bmpPick;
  CBitmap m_bmpTree;
  CComBSTR m_bstrExtension;
  int m_nExtensionCount = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  void OnSetFocusExtensionSet();
  void OnKillFocusExtensionSet();
  void OnSelChangeExtension();
  void OnDblClkExtension();
  void OnSelChangeEntry();
  void OnDblClkEntry();
  void OnAdd();
  void OnModify();
  void OnClear();
  void OnPickFeature();
  void OnTakeTreeSelection();
  void OnValidate();
  void OnSetFocusLower();
  void OnSetFocusUpper();
  void OnKillFocusLower();
  void OnKillFocusUpper();
  void OnSetFocusName();
  void OnSetFocusDescription();
  void OnKillFocusName();
  void OnKillFocusDescription();
  void OnChange();
  DECLARE_MESSAGE_MAP()

 private:
  HRESULT LookUpExtensionSet();
  HRESULT ShowExtensionEntries();
  HRESULT LoadSelectedEntry();
  HRESULT StoreEditedEntry();
  HRESULT ClearSelectedEntry();
  HRESULT TakeTreeSelection();
  // Back to normal display for the element a reference row's Value names.
  HRESULT Unhighlight();
  int EditedRow(HRESULT* hr);
  // The operation itself: the element the sheet was opened on, or the one
  // an Apply of a new operation made.
  bool IsOperationItself(IAPElement* element) const;
  // Replaces a row and its record entry (a reference's with its target).
  HRESULT PutRow(int row, const CString& label, const CString& text, IAPElement* target = nullptr);
  // The reference rows' texts, and the Value of the one being edited, from
  // their targets as the document names them now; a target that left the
  // document shows its own name marked missing.
  void ShowReferenceNames();
  LRESULT OnDocumentChanged(WPARAM, LPARAM);
  void AfterEdit();
  CComPtr<IAPDocument> Document();
  // The Value's target while a reference row is edited: picked, taken
  // from the tree, or the row's own.
  CComPtr<IAPElement> m_pValueTarget;
  CDocumentWatch::Holder m_watch;
  void EnableReferenceButtons(BOOL enable);
  CListBox* List(int id);
  int Kind();
};
