#pragma once
// The "Datums" page of the part sheet: lists a part's datums and builds,
// relabels, re-features, removes and validates them. Picked or tree-selected
// features are collected for the datum in hand; Add, Modify and Remove write
// the process model at once. In tolerance-library mode there is no picking
// and a datum is a label without features.
#include <vector>

#include "afx/commctrl.h"
#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/msg.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "model/CNodeData.h"
#include "picking/CPickListener.h"
#include "sheets/CDocumentWatch.h"
#include "procmodel/procmodel.h"
#include "win/windef.h"

class CPartData;
class IQXTreeControl;

struct IQXProcessDefMgr;

class CDatumsPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNCREATE(CDatumsPage)

 public:
  enum { IDD = 428 };

  CDatumsPage();
  ~CDatumsPage() override;

  // Set by the part sheet before the page's window exists: the view goes
  // into m_nodeData (CNodeData::SetView), the rest directly.
  CNodeData m_nodeData;

  BOOL DestroyWindow() override;
  BOOL OnApply() override;
  // Hides the normals of every datum feature; the part sheet calls it after
  // a successful store. Does nothing on a page that was never shown.
  void OnHideNormals();
  void OnFeaturePicked(IAPElement* element) override;

  CButton m_btnDelete;
  CEdit m_edtLabel;
  CButton m_btnValidate;
  CButton m_btnRemove;
  CButton m_btnModify;
  CButton m_btnClear;
  CButton m_btnAdd;
  CListCtrl m_lstDatums;
  CListCtrl m_lstFeatures;
  CString m_strLabel;
  // One entry per row of the feature list; counted, as the page is modeless.
  std::vector<CComPtr<IAPFeature>> m_collectedFeatures;
  CComPtr<IAPDatum> m_spCurrentDatum;
  // Found at initialisation; null until then (and on a page never shown).
  CComPtr<IAPDocument> m_pDocument;
  CComPtr<IAPElement> m_pPartElement;
  IQXTreeControl* m_pTreeCtrl = nullptr;  // set by the sheet, not owned
  CComPtr<IQXProcessDefMgr> m_spDefMgr;       // set by the sheet
  BYTE m_bLibraryMode = 0;                    // set by the sheet
  CComPtr<IAPPart> m_pPart;
  CPartData* m_pPartData = nullptr;  // set by the sheet, not owned
  CBitmap m_bmpPick;
  CBitmap m_bmpTree;
  CString m_strCurrentLabel;

  // The letters a label may use: A to Z without I, O and Q.
  static const char kLabelLetters[];
  // The label after the greatest one listed; "EOF" after "ZZ", "ERROR" for a
  // label of three or more characters.
  static CString NextLabelAfter(const CString& last);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  void OnPickFeatures();
  void OnTreeFeature();
  void OnAdd();
  void OnModify();
  void OnClear();
  void OnValidate();
  void OnRemove();
  void OnShowNormals();
  void OnDelete();
  void OnChangeLabel();
  void OnClickFeatureList(NMHDR* header, LRESULT* result);
  void OnClickDatumList(NMHDR* header, LRESULT* result);
  // The rows show their features as the document names them now, a
  // feature that left it marked.
  LRESULT OnDocumentChanged(WPARAM, LPARAM);
  void ShowHeldNames();

  BOOL FillDatumList();
  BOOL LoadDatum(int row);
  BOOL RemoveDatum(int row);
  CString NextLabel();
  void RenumberTargets();
  void ShowNormals(BOOL show);
  BOOL AddDatum();
  BOOL ModifyDatum();
  BOOL AddSelectedTreeFeature();

 private:
  IAPDatum* RowDatum(int row) const;
  void DeleteDatumRow(int row);
  void ReleaseDatumRows();
  int InsertDatumRow(const CString& label);
  // Row 0's label ends in a number: a datum of target points.
  bool IsTargetRows() const;
  HTREEITEM PartItem() const;
  void RefreshDatumAnnotations();
  void SetLabelText(const CString& text);
  bool IsFeatureOfPart(IAPFeature* feature) const;
  void DropForeignFeatures();
  bool CheckMultipleFeature(IAPFeature* feature, int type, bool target);
  bool LabelUsed(const CString& label, IAPDatum* except) const;
  void ShowLabelUsed(const CString& label);
  HRESULT WriteTargetNumbers(IAPDatum* datum, bool replace);
  int ModelIndexOf(IAPDatum* datum) const;
  void ReleaseAndRefreshView();

  // The references the datum rows hold (a row's data is the plain pointer):
  // given up with the row, and at the latest with the page, even when the
  // list's window went first.
  std::vector<CComPtr<IAPDatum>> m_rowDatums;
  CDocumentWatch::Holder m_watch;

  DECLARE_MESSAGE_MAP()
};
