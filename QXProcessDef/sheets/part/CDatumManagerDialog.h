#pragma once
// "Manage Datums": the datums of one part, created, re-featured or deleted
// as a pending action that Apply Datum or OK carries out. Features come from
// picks in the 3-D view (picking form); a tolerance-library group has labels
// only. Modeless; the object deletes itself when its window goes.
#include <vector>

#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/dialog.h"
#include "com/ptr.h"
#include "model/CNodeData.h"
#include "picking/CPickListener.h"
#include "procmodel/procmodel.h"

class IQXTreeControl;
class CTolDialog;

class CDatumManagerDialog : public CDialog, public CPickListener {
 public:
  enum { IDD = 283 };
  enum Action { kCreate = 1, kModify = 2, kDelete = 3, kNone = 4 };

  CDatumManagerDialog(IAPPart* part, CTolDialog* variationSheet, CWnd* parent, IQXTreeControl* tree);
  CDatumManagerDialog(IAPPart* part, CWnd* parent);
  ~CDatumManagerDialog() override;

  // The variation sheet calls this when it goes: its lists are refreshed
  // only while it is attached.
  void DetachVariationSheet() { m_pVariationSheet = nullptr; }

  HRESULT FillDatumList();
  HRESULT ApplyDatum();
  void OnFeaturePicked(IAPElement* picked) override;

  CNodeData m_nodeData;
  int m_nAction = kNone;
  CString m_strLabel;
  CString m_strSelectedLabel;
  std::vector<CComPtr<IAPFeature>> m_pickList;
  std::vector<CComPtr<IAPElement>> m_highlightList;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Refills the attached variation sheet's datum lists.
  virtual void RefreshVariationSheet();

  void OnPickFeatures();
  void OnApplyDatum();
  void OnCreateDatum();
  void OnDeleteDatum();
  void OnModifyDatum();
  void OnDblclkDatumList();
  void OnSelchangeDatumList();
  void OnKillfocusLabel();

  CWnd* m_pParentWnd;
  CComPtr<IAPPart> m_pPart;
  CComPtr<IAPDocument> m_pDocument;
  CComPtr<IAPElement> m_pPartElement;
  IQXTreeControl* m_pTreeCtrl = nullptr;
  BYTE m_bLibraryForm = 0;
  CBitmap m_bmpPick;
  CTolDialog* m_pVariationSheet = nullptr;

 private:
  HTREEITEM PartItem() const;
  void ShowAnnotations(BOOL show);
  bool LabelRefused(const CString& label);
  bool RemoveSelectedDatum();
  bool PatternPrimaryRefuses(IAPFeature* picked);
  bool IsFeatureOfPart(IAPFeature* feature) const;

  DECLARE_MESSAGE_MAP()
};
