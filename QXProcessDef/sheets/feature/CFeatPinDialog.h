#pragma once
// "Pin Feature Properties": the property sheet of a pin or tapered pin,
// of the document's default pin, or of a pin class of the tolerance
// library. Modeless; deletes itself when its window is gone.
#include "model/CFeatPinData.h"
#include "sheets/feature/CFeatPinGeomPage.h"
#include "sheets/feature/CFeatTypedSheet.h"

class CFeatPinDialog : public CFeatTypedSheet<CFeatPinData, CFeatPinGeomPage> {
  DECLARE_DYNAMIC(CFeatPinDialog)

 public:
  CFeatPinDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                  IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                  CWnd* parentWindow, UINT selectPage, int forcePage);

  static const QXFeatSheetTraits kTraits;

 protected:
  bool HasFramePages() const override;
  void LoadTypedValues() override;
  void LoadVariation() override;
  bool BeforeProperties() override;
  HRESULT SetProperties(double r, double g, double b) override;
  HRESULT SetColourSource(int common) override { return m_pFeatData->SetUseCommonPartColor(common); }
  void WriteTaperSpecification() override;
  bool IsTapered() const override { return m_GeomPage.m_nForm == 1; }
};
