#pragma once
// "Tab Feature Properties": the property sheet of a tab, of the
// document's default tab, or of a tab class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatTabData.h"
#include "sheets/feature/CFeatTabGeomPage.h"
#include "sheets/feature/CFeatTypedSheet.h"

class CFeatTabDialog : public CFeatTypedSheet<CFeatTabData, CFeatTabGeomPage> {
  DECLARE_DYNAMIC(CFeatTabDialog)

 public:
  CFeatTabDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);

  static const QXFeatSheetTraits kTraits;

 protected:
  bool HasFramePages() const override;
  void LoadTypedValues() override;
  void LoadVariation() override;
  HRESULT SetProperties(double r, double g, double b) override;
  HRESULT SetColourSource(int common) override { return m_pFeatData->SetUseCommonPartColor(common); }
};
