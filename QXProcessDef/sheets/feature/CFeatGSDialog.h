#pragma once
// "Properties of General Surface Feature": the property sheet of a general
// surface or of the document's default one. No tolerance-library choice.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatGSData.h"
#include "sheets/feature/CFeatGSGeomPage.h"
#include "sheets/feature/CFeatSheet.h"

class CFeatGSDialog : public CFeatSheet {
  DECLARE_DYNAMIC(CFeatGSDialog)

 public:
  CFeatGSDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                IAPElement* parent, const char* caption, CWnd* parentWindow, UINT selectPage, int forcePage);
  ~CFeatGSDialog() override;

  static const QXFeatSheetTraits kTraits;

  CFeatGSGeomPage m_GeomPage;
  CFeatGSData* m_pFeatData = nullptr;  // owned

 protected:
  CPropertyPage& GeomPage() override { return m_GeomPage; }
  CString& GeomName() override { return m_GeomPage.m_strName; }
  CString& GeomDescription() override { return m_GeomPage.m_strDescription; }
  CFeatData* Feature() const override { return m_pFeatData; }
  bool HasFramePages() const override { return true; }
  void LoadTypedValues() override;
  bool BeforeProperties() override;
  HRESULT SetProperties(double r, double g, double b) override;
  // The colour source, then "Save As Default".
  HRESULT SetColourSource(int common) override;
  HRESULT ValidateFeature(CString*) override { return S_OK; }
  void MarkStored() override { m_pFeatData->m_mode = 0; }
};
