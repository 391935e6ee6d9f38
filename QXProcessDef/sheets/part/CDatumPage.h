#pragma once
// The list-box variant of the datums page, made only by dynamic creation:
// collects picked or tree-selected features for one datum, proposes the
// next label, and adds, changes, removes and checks the part's datums. The
// first feature fixes the kind: a point makes a datum of target points.
#include <string>
#include <vector>

#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "model/CNodeData.h"
#include "picking/CPickListener.h"
#include "procmodel/procmodel.h"

class CPartData;
class IQXTreeControl;
struct IQXProcessDefMgr;

class CDatumPage : public CPropertyPage, public CNodeData, public CPickListener {
  DECLARE_DYNCREATE(CDatumPage)

 public:
  enum { IDD = 418 };

  CDatumPage();
  ~CDatumPage() override;
  // The one way the page is made: nothing adds it to a sheet by itself.
  static CObject* CreateObject() { return new CDatumPage; }

  void OnFeaturePicked(IAPElement* picked) override;

  HRESULT FillDatumList();
  HRESULT LoadSelectedDatum();
  HRESULT AddDatum();
  HRESULT ModifyDatum();
  HRESULT AddSelectedTreeFeature();
  HRESULT RemoveSelectedDatum();
  HRESULT ValidateSelectedDatum();

  // Label generator: A ... Z, AA ... ZZ, then A again; no letter skipped.
  CString NextLabel();
  CString CurrentLabel();
  void HoldLabel(CString label);
  void SetLabelLetters(CString text);
  void RaiseLabelPast(CString label);
  static void IncrementLetter(CString* text);
  void StartLabelAndNumber();
  CString NextTargetNumber();
  CString CurrentTargetNumber();
  void ResetTargetNumber() { m_nTarget = 0; }

  int m_nLabelMode = -1;
  CString m_strTargetNumber;
  CString m_strDatumLabel;
  CString m_strSelectedDatum;
  std::vector<CComPtr<IAPFeature>> m_collected;
  std::vector<std::string> m_targetNumbers;
  CComPtr<IAPDatum> m_spCurrentDatum;
  CComPtr<IAPDocument> m_pDocument;
  CComPtr<IAPElement> m_pPartElement;
  IQXTreeControl* m_pTreeCtrl = nullptr;  // set by the owner, not owned
  CComPtr<IQXProcessDefMgr> m_spDefMgr;       // set by the owner
  BYTE m_bLibraryMode = 0;
  CComPtr<IAPPart> m_pPart;
  CPartData* m_pPartData = nullptr;  // set by the owner, not owned
  CBitmap m_bmpPick;
  CBitmap m_bmpTree;
  CString m_strCurrentLabel;
  CString m_strCurrentTarget;
  CString m_strFirst;
  CString m_strSecond;
  CString m_strHeld;
  int m_nTarget = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  void OnPickFeatures();
  void OnTreeFeature() { AddSelectedTreeFeature(); }
  void OnAdd() { AddDatum(); }
  void OnModify() { ModifyDatum(); }
  void OnClear();
  void OnRemove() { RemoveSelectedDatum(); }
  void OnShowNormals() { ShowNormals(true); }
  void OnHideNormals() { ShowNormals(false); }
  void OnFeatureLabel() {}
  void OnTargetLabel() {}
  void OnValidate() { ValidateSelectedDatum(); }
  void OnSelchangeDatumList();

 private:
  // What became of an element offered as a datum feature.
  enum class Offer { Accepted, Dropped };
  Offer Collect(IAPElement* element, bool fromTree);
  void ResetGroup();
  void ShowNormals(bool show);
  void EnableTargetNumber(bool on);
  CListBox* FeatureList();
  CListBox* DatumList();
  bool LabelUsed(const CString& label, IAPDatum* except);

  DECLARE_MESSAGE_MAP()
};
