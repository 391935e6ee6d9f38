#pragma once
// "Pin Feature Properties": the property sheet of a pin or tapered pin,
// of the document's default pin, or of a pin class of the tolerance
// library. Modeless; deletes itself when its window is gone.
#include "model/CFeatPinData.h"
#include "sheets/feature/CFeatPinGeomPage.h"
#include "sheets/feature/CFeatSheet.h"

class CFeatPinDialog : public CFeatSheet {
  DECLARE_DYNAMIC(CFeatPinDialog)

 public:
  CFeatPinDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);
  ~CFeatPinDialog() override;

  static const QXFeatSheetTraits kTraits;

  CFeatPinGeomPage m_GeomPage;
  CFeatPinData* m_pFeatData = nullptr;  // owned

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
  bool BeforeProperties() override;
  HRESULT SetProperties(double r, double g, double b) override;
  void WritePreferences() override;
  HRESULT SetColourSource(int common) override { return m_pFeatData->SetUseCommonPartColor(common); }
  void WriteTaperSpecification() override;
  bool IsTapered() const override { return m_GeomPage.m_nForm == 1; }
  HRESULT ValidateFeature(CString* errors) override;
  void MarkStored() override { m_pFeatData->m_mode = 0; }
};
