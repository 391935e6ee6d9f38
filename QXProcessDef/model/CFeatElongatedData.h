#pragma once
// What slots and tabs share: a feature laid out by an anchor, an up and a
// length direction, a major diameter, a width and a depth, with its loading,
// validation, store and library lookups. The two types differ in how the
// model holds their sizes and in the values of their QXElongatedTraits.
#include "model/CFeatData.h"

class CTolLibDialog;
class CKYTTransform;

struct QXElongatedTraits {
  int nodeType;
  bool slot;  // else tab: the geometry interface and the model's size terms
  double fallbackMajor;
  const char* fallbackName;
};

class CFeatElongatedData : public CFeatData {
 public:
  ~CFeatElongatedData() override;

  HRESULT LoadFromModel() override;
  HRESULT StoreToModel() override;
  HRESULT Validate();

  HRESULT SetProperties(CString name, CString description, CString notes, double x, double y, double z, double ui,
                        double uj, double uk, double li, double lj, double lk, double majorDiameter, double width,
                        double depth, double r, double g, double b);
  HRESULT GetProperties(CString* name, CString* description, CString* notes, double* x, double* y, double* z,
                        double* ui, double* uj, double* uk, double* li, double* lj, double* lk,
                        double* majorDiameter, double* width, double* depth, double* r, double* g, double* b,
                        CSizeTolerance** size, CGdtTolerance** location) const;

  HRESULT SetGeometry(double x, double y, double z, double ui, double uj, double uk, double li, double lj, double lk,
                      double majorDiameter, double width, double depth);
  HRESULT GetGeometry(double* x, double* y, double* z, double* ui, double* uj, double* uk, double* li, double* lj,
                      double* lk, double* majorDiameter, double* width, double* depth) const;
  HRESULT SetAnchor(double x, double y, double z);
  HRESULT GetAnchor(double* x, double* y, double* z) const;
  HRESULT SetDirection(double i, double j, double k);
  HRESULT GetDirection(double* i, double* j, double* k) const;
  HRESULT SetLengthDirection(double i, double j, double k);
  HRESULT GetLengthDirection(double* i, double* j, double* k) const;
  HRESULT SetMajorDiameter(double value);
  HRESULT GetMajorDiameter(double* value) const;
  HRESULT SetWidth(double value);
  HRESULT GetWidth(double* value) const;
  HRESULT SetDepth(double value);
  HRESULT GetDepth(double* value) const;
  HRESULT SetColor(double r, double g, double b);
  HRESULT GetColor(double* r, double* g, double* b) const;
  HRESULT SetUseCommonPartColor(int use);
  HRESULT GetUseCommonPartColor(int* use) const;
  HRESULT SetIsDefault(int isDefault);
  HRESULT GetIsDefault(int* isDefault) const;
  HRESULT SetIsInPattern(int inPattern);
  HRESULT GetIsInPattern(int* inPattern) const;
  HRESULT SetDataSource(int source);
  HRESULT GetDataSource(int* source) const;
  HRESULT SetSigmaRange(int range);
  HRESULT GetSigmaRange(int* range) const;
  HRESULT SetSizeTolerance(CSizeTolerance* tolerance);
  HRESULT GetSizeTolerance(CSizeTolerance** tolerance) const;
  HRESULT SetLocationTolerance(CGdtTolerance* tolerance);
  HRESULT GetLocationTolerance(CGdtTolerance** tolerance) const;
  HRESULT GetErrorText(CString* text) const;
  HRESULT GetLibraryChoice(int* choice) const;

  // The first library class of this type: slots look among the library's
  // default classes, tabs among all its classes. Always S_OK; a walk that
  // cannot be made leaves the output as passed in (the id 0).
  HRESULT GetLibraryGroupName(CString* groupName);
  HRESULT GetLibraryClassName(CString* className);
  HRESULT FindFirstLibraryClass(int* libraryId);

  int m_prefRadio = 0;
  int m_sigmaRange = 3;
  int m_override = 0;
  int m_mode;
  BYTE m_libraryDocument;
  CTolLibDialog* m_pLibDialog;  // not owned, never called here
  double m_anchor[3] = {0.0, 0.0, 0.0};
  double m_direction[3] = {0.0, 0.0, 1.0};
  double m_lengthDirection[3] = {1.0, 0.0, 0.0};
  double m_majorDiameter = 0.0;
  double m_width = 0.0;
  double m_depth = 0.0;
  int m_isDefault = 0;
  int m_inPattern = 0;
  double m_color[3] = {0.2, 0.2, 1.0};
  int m_useCommonPartColor = 0;
  CString m_errorText;

 protected:
  CFeatElongatedData(const QXElongatedTraits& traits, int mode, IAPElement* element, IProcessViewManager* view,
                     IAPElement* parent, BYTE libraryDocument, CTolLibDialog* libDialog);

 private:
  HRESULT FindClass(IAPElement** found, IAPDocument** library);
  HRESULT LoadEdit();
  HRESULT LoadCreate();
  void LoadFallback();
  HRESULT LoadTemplate(bool library);
  HRESULT ReadGeometry(IUnknown* element);
  HRESULT ReadPlacement(IUnknown* element, double location[3], double up[3], double length[3]);
  HRESULT WriteGeometry(IUnknown* element);
  HRESULT Register(IAPDocument* processDocument, IAPNode* node) override;
  // A slot registers as the other features do; a tab as the default library class.
  HRESULT RegisterLibraryDefault(IAPDocument* processDocument, IAPFeature3* feature) override;

  const QXElongatedTraits& m_traits;
};
