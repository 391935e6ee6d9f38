#pragma once
// "Plane Feature Properties": the property sheet of a plane, of the
// document's default plane, or of a plane class of the tolerance library.
// Modeless; deletes itself when its window is gone.
#include "model/CFeatPlaneData.h"
#include "sheets/feature/CFeatPlanarGeomPage.h"
#include "sheets/feature/CFeatTypedSheet.h"

class CFeatPlaneDialog : public CFeatTypedSheet<CFeatPlaneData, CFeatPlanarGeomPage> {
  DECLARE_DYNAMIC(CFeatPlaneDialog)

 public:
  CFeatPlaneDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                   IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                   CWnd* parentWindow, UINT selectPage, int forcePage);

  static const QXFeatSheetTraits kTraits;

 protected:
  bool HasFramePages() const override { return true; }
  void LoadTypedValues() override;
  void LoadVariation() override;
  bool BeforeProperties() override;
  HRESULT SetProperties(double r, double g, double b) override;
  HRESULT SetColourSource(int common) override { return m_pFeatData->SetUseCommonPartColor(common); }
  // Point children follow a turned normal; the stored sense is kept or
  // reversed as the page's sense says.
  bool AfterStore() override;
};
