#pragma once
// "Plane Feature Properties": the property sheet of a plane, of the
// document's default plane, or of a plane class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatPlaneData.h"
#include "sheets/feature/CFeatPlanarGeomPage.h"
#include "sheets/feature/CFeatSheet.h"

class CFeatPlaneDialog : public CFeatSheet {
  DECLARE_DYNAMIC(CFeatPlaneDialog)

 public:
  CFeatPlaneDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                   IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                   CWnd* parentWindow, UINT selectPage, int forcePage);
  ~CFeatPlaneDialog() override;

  static const QXFeatSheetTraits kTraits;

  CFeatPlanarGeomPage m_GeomPage;
  CFeatPlaneData* m_pFeatData = nullptr;  // owned

 protected:
  CPropertyPage& GeomPage() override { return m_GeomPage; }
  CFeatGeomPage* LibraryPage() override { return &m_GeomPage; }
  CString& GeomName() override { return m_GeomPage.m_strName; }
  CString& GeomDescription() override { return m_GeomPage.m_strDescription; }
  CFeatData* Feature() const override { return m_pFeatData; }
  CTolLibDialog* LibraryOwner() const override { return m_pFeatData ? m_pFeatData->m_pLibDialog : nullptr; }
  bool HasFramePages() const override { return true; }
  void LoadTypedValues() override;
  void LoadVariation() override;
  bool BeforeProperties() override;
  HRESULT SetProperties(double r, double g, double b) override;
  void WritePreferences() override;
  HRESULT SetColourSource(int common) override { return m_pFeatData->SetUseCommonPartColor(common); }
  HRESULT ValidateFeature(CString* errors) override;
  void MarkStored() override { m_pFeatData->m_mode = 0; }
  // Point children follow a turned normal; the stored sense is kept or
  // reversed as the page's sense says.
  bool AfterStore() override;
};
