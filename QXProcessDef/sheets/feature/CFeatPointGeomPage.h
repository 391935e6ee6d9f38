#pragma once
// The "Geometry" page of the point sheet: the library frame, the point and
// its direction (typed or picked), and the "Custom Info" area, where a
// point's location ("Loc") and size ("Size") variation are taken from a
// quality-data file. Each tab keeps its own measurement record; the page
// never writes the process model.
#include <ctime>
#include <memory>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "afx/commctrl.h"
#include "afx/dc.h"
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

  void OnJtPickResult(int resultType, double* values) override;
  // Takes a picked direction; on a pin's or hole's axis, or a slot's or
  // tab's mid-plane, the parent's direction replaces it. False when a read
  // of the parent failed (the picked direction stays).
  bool SetPickedDirection(const double* direction);

  // Measured data.
  bool LoadQualityDocument(const char* path);
  void EnableMeasurementControls();
  void SaveTabRecord(BOOL showOtherTab);
  bool ShowTabRecord(int tab);
  bool ReadMeasurement(const char* path, const char* name);
  // The re-read the sheet's apply runs first; false stops the apply.
  bool ApplyXmlMeasurements();

  // Statistics.
  bool ComputeStatistics(int n, const double* values, double* mean, double* stdDev, double* skewness,
                         double* kurtosis, bool* ok);
  bool CheckPearsonParameters(double meanShift, double stdDev, double skewness, double kurtosis, bool showMessage,
                              bool* valid);
  bool ReadSizeMeasurement(xercesc::DOMNode* measurement);
  // Every subgroup value of a measurement, sgs values per sg child.
  bool ReadSubgroupValues(xercesc::DOMNode* measurement, int* count, std::vector<double>* values);
  bool ReadSubgroup(xercesc::DOMNode* sg, int index, int size, std::vector<double>* values);

  // Location.
  bool ReadLocationMeasurement(xercesc::DOMNode* measurement);
  static bool ProjectDeviations(const double point[3], const double direction[3], int n, const double* x,
                                const double* y, const double* z, double* out);
  bool AnalyzeRadialLocation(int n, const double* x, const double* y, const double* z);
  // The parent's reference direction. *given is false when the parent is
  // none of the kinds that have one (the caller then has no direction).
  bool GetParentDirection(double* i, double* j, double* k, bool* given);

  CTabCtrl m_tabMeasurement;     // 368
  CComboBox m_cbMeasurementName; // 617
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
  CBitmap m_bmpPick, m_bmpFlip;
  int m_nCurrentTab = 0;  // 0 "Loc", 1 "Size"
  BOOL m_bMeasuredDataAllowed = 0;
  BOOL m_bSizeTabAllowed = 0;
  BOOL m_bAxialParent = 0;
  time_t m_tFileTime = 0;
  double m_dTargetPoint[3] = {0, 0, 0}, m_dTargetVector[3] = {0, 0, 0};
  BOOL m_bHasTargetPoint = 0, m_bHasTargetVector = 0;

  // The XML library stays started while a document is held.
  std::unique_ptr<qx::XmlPlatform> m_xmlPlatform;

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

  CComPtr<IAPDocument> m_spParentDoc;
  CComPtr<IAPElement> m_spParent;
  CFeatPointDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnPickPointAndDirection();
  void OnPickPoint();
  void OnPickDirection();
  void OnFlipDirection();
  void OnBrowse();
  void Browse();
  void OnTabSelChange(NMHDR* header, LRESULT* result);
  void OnUpdateParameters();
  void OnMeasurementSelChange();
  void OnSpecifyPearson();
  void OnDoNotUseLibraryAndData();
  void OnSelChangeClassAndData();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadPage();
  void ShowPage();
  void LocateQualityFiles();
  // Fits the name list's dropped width to its widest entry.
  void FitNameList();
  void ShowMeasuredDataArea(bool shown);
  void EnableDataControls(bool on);
  // Second-axis statistics, both axes and both deviation arrays.
  void ClearLocationAnalysis();
  void ClearLocationBlock();
  void ClearSizeBlock();
  xercesc::DOMNode* QualityRoot(int tab) const;
};
