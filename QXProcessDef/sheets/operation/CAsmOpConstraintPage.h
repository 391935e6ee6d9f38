#pragma once
// "Constraints": the operation's name and description, the constraint being
// composed (object and target by pick or from the tree, Float, Fastener and
// its diameter), the list of constraints, validation and normals.
#include <vector>

#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "model/CAsmOpData.h"
#include "model/CConstraintData.h"
#include "picking/CPickListener.h"
#include "sheets/CDocumentWatch.h"

class CAsmOpConstraintPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNCREATE(CAsmOpConstraintPage)

 public:
  CAsmOpConstraintPage();
  ~CAsmOpConstraintPage() override;

  void OnFeaturePicked(IAPElement* picked) override;
  BOOL OnApply() override;
  void OnOK() override;

  BOOL FillConstraintList(CListBox* list);
  // Every row's features still stand in the document; else the box that
  // names the first gone one, with its end. TRUE for a page never opened.
  BOOL RowsPresent();
  BOOL GetShortName(IAPNode* feature, CString* out);
  BOOL IsFloatFastenerApplicable();
  BOOL IsInParentAssembly(IAPElement* element, BOOL* inside);
  // FALSE when a set-up step failed: Apply then refuses, so a page that
  // does not show the whole operation cannot overwrite it.
  BOOL IsSetUpComplete() const { return m_bSetUpComplete; }

  // Handlers, public so that tests and the host drive them as clicks do.
  void OnPickObject();
  void OnPickTarget();
  void OnFastener();
  void OnAdd();
  void OnModify();
  void OnClear();
  void OnSelchangeConstraintList();
  void OnDblclkConstraintList();
  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();
  void OnKillfocusName() {}
  void OnValidate();
  void OnObjectFromTree();
  void OnTargetFromTree();
  void OnLongNames();
  void OnShortNames();
  void OnShowNormals();
  void OnHideNormals();
  void OnFloat();

  CString m_strSelected;
  CString m_strDescription;
  BOOL m_bFloat = FALSE;
  CString m_strName;
  CString m_strObject;
  CString m_strTarget;
  CString m_strStatus;
  BOOL m_bFastener = FALSE;
  double m_dFastenerDiameter = 0.0;
  CString m_strMovedObject;
  int m_nNameFormat = 1;
  CComPtr<IAPElement> m_pObjectElement;
  CComPtr<IAPElement> m_pTargetElement;
  int m_nObjectType = 0;
  int m_nTargetType = 0;
  CComPtr<IProcessViewManager> m_pView;
  CComPtr<IQXProcessDefMgr> m_pManager;
  CAsmOpData* m_pData = nullptr;
  CComPtr<IAPNode> m_pRefNode;
  // One entry per list row, in row order; a row whose stored feature no
  // longer resolves keeps its compound name and a null node.
  std::vector<CComPtr<IAPNode>> m_objectNodes;
  std::vector<CComPtr<IAPNode>> m_targetNodes;
  std::vector<CString> m_constraintTexts;
  // Each row as the record gave it, for a row the page has not replaced:
  // per end (object, target) the compound name, empty for an end without
  // one feature, and that end's features as read; the constraint text with
  // the diameter it was written from.
  struct EndAsRead {
    CString name;
    CConstraintData::Features features;
  };
  struct RowAsRead {
    EndAsRead ends[2];
    CString text;
    double diameter = 0.0;
  };
  std::vector<RowAsRead> m_rowsAsRead;
  CComPtr<IAPNode> m_pObjectNode;
  CComPtr<IAPNode> m_pTargetNode;
  CBitmap m_bmpPick;
  CBitmap m_bmpTree;
  int m_nPickEnd = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status);
  // The document told of a change: the rows and the current constraint's
  // fields show their features as the document names them now.
  LRESULT OnDocumentChanged(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Float, Fastener and diameter as a row keeps them.
  CString ConstraintText() const;
  // A row's feature name in the current format, or, when the feature is
  // gone, its last known name marked missing.
  BOOL RowName(IAPDocument* doc, int row, bool object, CString* out);
  // Whether a row's feature is gone: a stored name that no longer
  // resolves, or a feature deleted since (one of an end read with several
  // too). An end the record gave no feature is none, not gone.
  bool IsStale(IAPDocument* doc, int row, bool object) const;
  // The name a gone feature is known by: the stored compound name, or the
  // deleted feature's own name.
  CString StaleName(IAPDocument* doc, int row, bool object) const;
  void ShowErrorBox(const char* header, bool objectMissing, bool targetMissing);
  void SetStatus(const char* text);
  void CheckMovedObjects(IAPNode* operationNode);
  void AppendRow(IAPNode* object, IAPNode* target, const CString& text, RowAsRead asRead);
  void EraseRow(int row);
  void MoveRow(int from, int to);
  void ClearCurrent();
  BOOL StartPickMating(IAPNode* other);
  // An arrow pick for the object (0) or the target (1).
  void PickEnd(int end);
  void MoveSelected(bool up);
  void FromTree(int end);
  void EnableDiameter(BOOL on);

  BOOL m_bSetUpComplete = TRUE;
  CDocumentWatch::Holder m_watch;
};
