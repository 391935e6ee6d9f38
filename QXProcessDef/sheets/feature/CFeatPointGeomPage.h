#pragma once
// The "Geometry" page of the point sheet: the library frame; the point's
// own geometry and measured-data members are filled and read by the sheet.
#include <ctime>
#include <vector>

#include "common/XmlSupport.h"
#include "sheets/feature/CFeatGeomPage.h"

class CFeatPointDialog;
struct IAPElement;

class CFeatPointGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatPointGeomPage)

 public:
  CFeatPointGeomPage();
  ~CFeatPointGeomPage() override;

  void SetOwnerSheet(CFeatPointDialog* sheet) { m_pSheet = sheet; }

  // The "Loc" measurement.
  CString m_strLocFile;
  double m_dLocKurtosis = 0, m_dLocMeanShift = 0;
  CString m_strLocMeasName;
  int m_nLocSampleSize = 0;
  double m_dLocSkewness = 0;
  BOOL m_bLocSpecifyPearson = 0;
  double m_dLocStdDev = 0;
  double m_dLocKurtosis2 = 0, m_dLocMeanShift2 = 0, m_dLocSkewness2 = 0, m_dLocStdDev2 = 0;
  double m_dLocAxis2[3] = {0, 0, 0}, m_dLocAxis1[3] = {0, 0, 0};
  time_t m_tLocFileTime = 0;
  std::vector<double> m_pLocDeviations, m_pLocDeviations2;  // one entry per measured point
  qx::XmlDocumentPtr m_domLoc;
  BOOL m_bLocDomLoaded = 0;
  // The "Size" measurement.
  CString m_strSizeFile;
  double m_dSizeKurtosis = 0, m_dSizeMeanShift = 0;
  CString m_strSizeMeasName;
  int m_nSizeSampleSize = 0;
  double m_dSizeSkewness = 0;
  BOOL m_bSizeSpecifyPearson = 0;
  double m_dSizeStdDev = 0;
  time_t m_tSizeFileTime = 0;
  std::vector<double> m_pSizeValues;
  qx::XmlDocumentPtr m_domSize;
  BOOL m_bSizeDomLoaded = 0;

  double m_dX = 0, m_dY = 0, m_dZ = 0;
  double m_dI = 0, m_dJ = 0, m_dK = 0;
  CString m_strXmlFileName;
  double m_dKurtosis = 0, m_dMeanShift = 0;
  int m_nSampleSize = 0;
  double m_dSkewness = 0;
  BOOL m_bSpecifyPearson = 0;
  double m_dStdDev = 0;
  CString m_strFileDateTime;
  BOOL m_bUpdateCoordinates = 0;
  int m_nCurrentTab = 0;                 // 0 "Loc", 1 "Size"
  BOOL m_bMeasuredDataAllowed = 0;
  BOOL m_bSizeTabAllowed = 0;
  BOOL m_bAxialParent = 0;
  time_t m_tFileTime = 0;
  double m_dTargetPoint[3] = {0, 0, 0}, m_dTargetVector[3] = {0, 0, 0};
  BOOL m_bHasTargetPoint = 0, m_bHasTargetVector = 0;
  CComPtr<IAPDocument> m_spParentDoc;
  CComPtr<IAPElement> m_spParent;
  CFeatPointDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
