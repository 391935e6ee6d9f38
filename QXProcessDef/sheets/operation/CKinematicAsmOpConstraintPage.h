#pragma once
// "Constraint": the kinematic operation's name and description, the
// constraint being composed (object and target by pick or from the tree,
// type, dimension, weight), the list of constraints with their short and
// long names in hidden columns, the dynamic and static parts, validation
// and normals. Each row holds its two features; its name columns show them
// as the document names them now, so a rename while the page is open
// changes the texts, not the features.
#include <vector>

#include "afx/commctrl.h"
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "common/CLockedHeaderCtrl.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "model/CKinematicAsmOpData.h"
#include "picking/CPickListener.h"
#include "sheets/CDocumentWatch.h"

class CKinematicAsmOpConstraintPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNCREATE(CKinematicAsmOpConstraintPage)

 public:
  CKinematicAsmOpConstraintPage();
  ~CKinematicAsmOpConstraintPage() override;

  void OnFeaturePicked(IAPElement* picked) override;
  BOOL OnApply() override;

  BOOL IsInParentAssembly(IAPElement* picked, int* inside);
  BOOL GetShortName(IAPNode* feature, CString* name);
  void ApplyNameFormat();
  void EnableConstraintFields(BOOL enable);
  void LoadConstraintFromRow(int row);
  BOOL MoveRow(int from, int to);
  BOOL CopyRow(int from, int to);
  void ResetCurrentConstraint();
  static CString ConstraintTypeName(int type);
  static int ConstraintTypeFromName(const CString& name);
  void ShowRowNormals(BOOL show);
  BOOL GetRowObjectFeature(int row, IAPNode** feature);
  BOOL GetRowTargetFeature(int row, IAPNode** feature);
  void FillDynamicPartsList();
  void FillStaticPartsList();
  // Every row's name columns, and the current constraint's fields, from
  // the features held as the document names them now; a row's feature that
  // left shows its own name marked missing. Exchanges no data.
  void ShowRowNames();
  // Every row's features still stand in the document; else the box that
  // names the first gone one, with its end. TRUE for a page never opened.
  BOOL RowsPresent();

  // Handlers, public so that tests and the host drive them as clicks do.
  void OnPickObject();
  void OnPickTarget();
  void OnObjectFromTree();
  void OnTargetFromTree();
  void OnConstraintTypeChanged();
  void OnShortNames();
  void OnLongNames();
  void OnAdd();
  void OnModify();
  void OnClickConstraintList(NMHDR* header, LRESULT* result);
  void OnMoveUp();
  void OnMoveDown();
  void OnRemove();
  void OnClear();
  void OnSwapObjectTarget();
  void OnShowNormals();
  void OnHideNormals();
  void OnValidate();

  CListCtrl m_constraintList;
  CString m_strDescription;
  CString m_strName;
  CString m_strObject;
  CString m_strTarget;
  int m_nWeight = 100;
  CString m_strStatus;
  int m_nNameFormat = 1;
  int m_nConstraintType = 0;
  double m_dDimension = 0.0;
  CListCtrl m_dynamicPartsList;
  CListCtrl m_staticPartsList;
  CLockedHeaderCtrl m_headerCtrl;
  CComPtr<IProcessViewManager> m_pView;
  CComPtr<IQXProcessDefMgr> m_pManager;
  CKinematicAsmOpData* m_pData = nullptr;
  CComPtr<IAPNode> m_pRefNode;
  CComPtr<IAPNode> m_pObjectNode;
  CComPtr<IAPNode> m_pTargetNode;
  CBitmap m_bmpPick;
  CBitmap m_bmpTree;
  CBitmap m_bmpSwap;
  int m_nPickEnd = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()

 private:
  // Shared by Add and Modify: the messages, then the row texts; FALSE
  // when a check or a name lookup refused (nothing is written then).
  struct RowTexts {
    CString type, dimension, weight, objectShort, objectLong, targetShort, targetLong;
  };
  BOOL ComposeRow(RowTexts* texts);
  void WriteRow(int row, const RowTexts& texts);
  void FromTree(int end);
  void PickEnd(int end);
  void SetStatus(const char* text);
  void EnableValidate(BOOL on);
  void FillPartsList(CListCtrl& list, bool dynamicParts);
  void RefreshParts(IAPNode* operationNode);
  void MoveSelected(bool up);
  BOOL GetRowFeature(int row, bool object, IAPNode** feature);
  LRESULT OnDocumentChanged(WPARAM, LPARAM);
  // The features of each row, in row order: null for one whose stored name
  // found no feature when the page opened (its row keeps that name).
  std::vector<CComPtr<IAPNode>> m_rowObjects, m_rowTargets;
  CDocumentWatch::Holder m_watch;
};
