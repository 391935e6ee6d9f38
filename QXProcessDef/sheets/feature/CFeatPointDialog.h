#pragma once
// "Point Feature Properties": the property sheet of a point (under a part,
// or a subfeature of a plane, pin, hole, slot or tab), of the document's
// default point, or of a point class of the tolerance library. Modeless;
// deletes itself when its window is gone.
#include "model/CFeatPointData.h"
#include "sheets/feature/CFeatPointGeomPage.h"
#include "sheets/feature/CFeatTypedSheet.h"

class CFeatPointDialog : public CFeatTypedSheet<CFeatPointData, CFeatPointGeomPage> {
  DECLARE_DYNAMIC(CFeatPointDialog)

 public:
  CFeatPointDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                   IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                   CWnd* parentWindow, UINT selectPage, int forcePage);

  static const QXFeatSheetTraits kTraits;

  CComPtr<IAPDocument> m_pParentDoc;

 protected:
  bool HasFramePages() const override;
  void LoadTypedValues() override;
  void LoadVariation() override;
  bool BeforeProperties() override;
  HRESULT SetProperties(double r, double g, double b) override;
  // A point shows no common-part colour.
  HRESULT SetColourSource(int) override { return S_OK; }

 private:
  void SetMeasuredDataFlags(IAPElement* parent);
};
