#pragma once
// "Hole Feature Properties": the property sheet of a hole or tapered hole,
// of the document's default hole, or of a hole class of the tolerance
// library. Modeless; deletes itself when its window is gone.
#include "model/CFeatHoleData.h"
#include "sheets/feature/CFeatHoleGeomPage.h"
#include "sheets/feature/CFeatTypedSheet.h"

class CFeatHoleDialog : public CFeatTypedSheet<CFeatHoleData, CFeatHoleGeomPage> {
  DECLARE_DYNAMIC(CFeatHoleDialog)

 public:
  CFeatHoleDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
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
