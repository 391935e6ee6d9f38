#pragma once
// "Tolerances": a list of a feature object's tolerances and distributions,
// with a button that opens the variation sheet on the same feature object.
// The sheet refills the list when it closes.
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"

class CFeatData;
class CTolDialog;

class CFeatTolsPage : public CPropertyPage {
  DECLARE_DYNCREATE(CFeatTolsPage)

 public:
  CFeatTolsPage();
  ~CFeatTolsPage() override;

  BOOL OnInitDialog() override;
  // List 395: each set tolerance's description, an empty line, then the
  // distributions of the set tolerances; 0.
  int FillToleranceList();
  // The variation sheet this page opened is going.
  void VariationSheetGone(CTolDialog* sheet);
  CTolDialog* VariationSheet() const { return m_pVariationSheet; }

  CFeatData* m_pFeature = nullptr;  // not owned
  int m_nMode = 0;                  // of the feature object; 2 the document's default feature
  CComPtr<IQXProcessDefMgr> m_spMgr;

 protected:
  void OnEditToleranceInfo();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Closes an open variation sheet: it borrows this page's feature object.
  void CloseVariationSheet();
  CTolDialog* m_pVariationSheet = nullptr;
};
