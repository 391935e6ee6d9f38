#pragma once
// "Point Feature Properties": the property sheet of a point (under a part,
// or a subfeature of a plane, pin, hole, slot or tab), of the document's
// default point, or of a point class of the tolerance library. Modeless;
// deletes itself when its window is gone.
#include "model/CFeatPointData.h"
#include "sheets/feature/CFeatPointGeomPage.h"
#include "sheets/feature/CFeatSheet.h"

class CFeatPointDialog : public CFeatSheet {
  DECLARE_DYNAMIC(CFeatPointDialog)

 public:
  CFeatPointDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* processDefMgr,
                   IAPElement* parent, BYTE libraryClass, CTolLibDialog* libraryOwner, const char* caption,
                   CWnd* parentWindow, UINT selectPage, int forcePage);
  ~CFeatPointDialog() override;

  static const QXFeatSheetTraits kTraits;

  CFeatPointGeomPage m_GeomPage;
  CFeatPointData* m_pFeatData = nullptr;  // owned
  CComPtr<IAPDocument> m_pParentDoc;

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
  // A point shows no common-part colour.
  HRESULT SetColourSource(int) override { return S_OK; }
  HRESULT ValidateFeature(CString* errors) override;
  void MarkStored() override { m_pFeatData->m_mode = 0; }

 private:
  void SetMeasuredDataFlags(IAPElement* parent);
};
