#pragma once
// "Tab Feature Properties": the property sheet of a tab, of the
// document's default tab, or of a tab class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatTabData.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/CFeatTabGeomPage.h"

class CFeatTabDialog : public CFeatSheet {
  DECLARE_DYNAMIC(CFeatTabDialog)

 public:
  CFeatTabDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);
  ~CFeatTabDialog() override;

  static const QXFeatSheetTraits kTraits;

  CFeatTabGeomPage m_GeomPage;
  CFeatTabData* m_pFeatData = nullptr;  // owned

 protected:
  CPropertyPage& GeomPage() override { return m_GeomPage; }
  CFeatGeomPage* LibraryPage() override { return &m_GeomPage; }
  CString& GeomName() override { return m_GeomPage.m_strName; }
  CString& GeomDescription() override { return m_GeomPage.m_strDescription; }
  CFeatData* Feature() const override { return m_pFeatData; }
  CTolLibDialog* LibraryOwner() const override { return m_pFeatData ? m_pFeatData->m_pLibDialog : nullptr; }
  bool HasFramePages() const override;
  void LoadTypedValues() override;
  void LoadVariation() override;
  HRESULT SetProperties(double r, double g, double b) override;
  void WritePreferences() override;
  HRESULT SetColourSource(int common) override { return m_pFeatData->SetUseCommonPartColor(common); }
  HRESULT ValidateFeature(CString* errors) override;
  void MarkStored() override { m_pFeatData->m_mode = 0; }
};
