#pragma once
// A point feature between the model and its sheet: a located point with a
// direction and its two measured-data groups. Under a plane, pin or hole it
// is a subfeature: validated against its parent and stored without
// tolerances or distributions.
#include <vector>

#include "model/CFeatData.h"
#include "model/FeatureMeasurements.h"

class CTolLibDialog;

class CFeatPointData : public CFeatData {
 public:
  CFeatPointData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                 BYTE libraryDocument = 0, CTolLibDialog* libDialog = nullptr);
  ~CFeatPointData() override;
  CFeatPointData(const CFeatPointData&) = delete;
  CFeatPointData& operator=(const CFeatPointData&) = delete;

  HRESULT LoadFromModel() override;
  HRESULT StoreToModel() override;
  HRESULT Validate();

  // Arrays come in holding at least their sample size of values (X and Y
  // share the location's), or null for none. A negative size counts as 0.
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, CString locFile,
                      double xKurtosis, double xMeanShift, CString locName, int locSampleSize, double xSkewness,
                      double xStdDev, double yMeanShift, double yStdDev, double ySkewness, double yKurtosis,
                      const double* xAxis, const double* yAxis, int locDateTime, const double* xValues,
                      const double* yValues, CString sizeFile, double kurtosis, double meanShift, CString sizeName,
                      int sizeSampleSize, double skewness, double stdDev, int sizeDateTime, const double* values);
  // Arrays go out as new copies in task memory (CoTaskMemFree), or null.
  HRESULT GetGeometry(double* x, double* y, double* z, double* i, double* j, double* k, CString* locFile,
                      double* xKurtosis, double* xMeanShift, CString* locName, int* locSampleSize, double* xSkewness,
                      double* xStdDev, double* yMeanShift, double* yStdDev, double* ySkewness, double* yKurtosis,
                      double* xAxis, double* yAxis, int* locDateTime, double** xValues, double** yValues,
                      CString* sizeFile, double* kurtosis, double* meanShift, CString* sizeName, int* sizeSampleSize,
                      double* skewness, double* stdDev, int* sizeDateTime, double** values) const;

  // Name, description and notes, the geometry as above, then the colour.
  HRESULT SetProperties(CString name, CString description, CString notes, double x, double y, double z, double i,
                        double j, double k, CString locFile, double xKurtosis, double xMeanShift, CString locName,
                        int locSampleSize, double xSkewness, double xStdDev, double yMeanShift, double yStdDev,
                        double ySkewness, double yKurtosis, const double* xAxis, const double* yAxis,
                        int locDateTime, const double* xValues, const double* yValues, CString sizeFile,
                        double kurtosis, double meanShift, CString sizeName, int sizeSampleSize, double skewness,
                        double stdDev, int sizeDateTime, const double* values, double r, double g, double b);
  HRESULT GetProperties(CString* name, CString* description, CString* notes, double* x, double* y, double* z,
                        double* i, double* j, double* k, CString* locFile, double* xKurtosis, double* xMeanShift,
                        CString* locName, int* locSampleSize, double* xSkewness, double* xStdDev,
                        double* yMeanShift, double* yStdDev, double* ySkewness, double* yKurtosis, double* xAxis,
                        double* yAxis, int* locDateTime, double** xValues, double** yValues, CString* sizeFile,
                        double* kurtosis, double* meanShift, CString* sizeName, int* sizeSampleSize,
                        double* skewness, double* stdDev, int* sizeDateTime, double** values, double* r, double* g,
                        double* b) const;

  HRESULT SetAnchor(double x, double y, double z);
  HRESULT GetAnchor(double* x, double* y, double* z) const;
  HRESULT SetDirection(double i, double j, double k);
  HRESULT GetDirection(double* i, double* j, double* k) const;
  HRESULT SetIsSubfeature(int subfeature);
  HRESULT GetIsSubfeature(int* subfeature) const;
  HRESULT SetColor(double r, double g, double b);
  HRESULT GetColor(double* r, double* g, double* b) const;
  HRESULT SetIsDefault(int isDefault);
  HRESULT GetIsDefault(int* isDefault) const;
  HRESULT SetDataSource(int source);
  HRESULT GetDataSource(int* source) const;
  HRESULT SetSigmaRange(int range);
  HRESULT GetSigmaRange(int* range) const;
  HRESULT SetLocationTolerance(CGdtTolerance* tolerance);
  HRESULT GetLocationTolerance(CGdtTolerance** tolerance) const;
  HRESULT GetErrorText(CString* text) const;
  HRESULT GetLibraryChoice(int* choice) const;

  HRESULT GetLibraryGroupName(CString* groupName);
  HRESULT GetLibraryClassName(CString* className);
  HRESULT FindFirstLibraryClass(unsigned int* libraryId);

  // Also a subfeature's: it never gets a template to take them from.
  int m_prefRadio = 0;
  int m_sigmaRange = 3;
  int m_override = 0;
  int m_mode;
  BYTE m_libraryDocument;
  CTolLibDialog* m_pLibDialog;  // not owned, never called here
  double m_anchor[3] = {0.0, 0.0, 0.0};
  double m_direction[3] = {0.0, 0.0, 1.0};
  int m_isDefault = 0;
  int m_isSubfeature = 0;
  QXLocationMeasurement m_location;
  QXSizeMeasurement m_size;
  double m_color[3] = {0.5, 1.0, 0.2};
  CString m_errorText;

 private:
  HRESULT LoadEdit();
  HRESULT LoadCreate();
  void LoadFallback();
  HRESULT LoadTemplate(bool library);
  HRESULT ReadMeasurements(IAPPointFeature2* point);
  HRESULT WriteMeasurements(IAPPointFeature2* point) const;
  HRESULT FindClass(IAPElement** found);
  HRESULT ValidateOnParent(bool* failed);
};
