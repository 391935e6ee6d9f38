#pragma once
// The six sheets with a library geometry page (all but the general surface)
// hold their page and typed feature object alike; this answers the hooks
// that only reach those two.
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/FeatSheetSteps.h"

template <class Data, class Page>
class CFeatTypedSheet : public CFeatSheet {
 public:
  ~CFeatTypedSheet() override {
    // The frame model first, then the feature object.
    DeleteFrameModel();
    delete m_pFeatData;
  }

  Page m_GeomPage;
  Data* m_pFeatData = nullptr;  // owned

 protected:
  CFeatTypedSheet(const QXFeatSheetTraits& traits, const char* caption, CWnd* parentWindow, UINT selectPage)
      : CFeatSheet(traits, caption, parentWindow, selectPage) {}

  CPropertyPage& GeomPage() override { return m_GeomPage; }
  CFeatGeomPage* LibraryPage() override { return &m_GeomPage; }
  CString& GeomName() override { return m_GeomPage.m_strName; }
  CString& GeomDescription() override { return m_GeomPage.m_strDescription; }
  CFeatData* Feature() const override { return m_pFeatData; }
  CTolLibDialog* LibraryOwner() const override { return m_pFeatData ? m_pFeatData->m_pLibDialog : nullptr; }
  void WritePreferences() override { qx::sheets::WritePreferences(*m_pFeatData, m_PrefPage); }
  HRESULT ValidateFeature(CString* errors) override { return qx::sheets::ValidateFeature(*m_pFeatData, errors); }
  void MarkStored() override { m_pFeatData->m_mode = 0; }
};
