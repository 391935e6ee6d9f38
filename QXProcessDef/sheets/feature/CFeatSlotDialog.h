#pragma once
// "Slot Feature Properties": the property sheet of a slot, of the
// document's default slot, or of a slot class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatSlotData.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/CFeatSlotGeomPage.h"

class CFeatSlotDialog : public CFeatSheet {
  DECLARE_DYNAMIC(CFeatSlotDialog)

 public:
  CFeatSlotDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);
  ~CFeatSlotDialog() override;

  static const QXFeatSheetTraits kTraits;

  CFeatSlotGeomPage m_GeomPage;
  CFeatSlotData* m_pFeatData = nullptr;  // owned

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
