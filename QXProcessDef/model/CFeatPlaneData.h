#pragma once
// A plane feature between the model and its sheet: a rectangular patch of
// length by width around an anchor, normal to a direction, perhaps picked
// from a JT face whose B-rep it then holds one reference on.
#include "model/CFeatData.h"

class CTolLibDialog;
class JtBrep;

class CFeatPlaneData : public CFeatData {
 public:
  CFeatPlaneData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                 BYTE libraryDocument = 0, CTolLibDialog* libDialog = nullptr);
  ~CFeatPlaneData() override;
  CFeatPlaneData(const CFeatPlaneData&) = delete;
  CFeatPlaneData& operator=(const CFeatPlaneData&) = delete;

  HRESULT LoadFromModel() override;
  HRESULT StoreToModel() override;
  HRESULT Validate();

  HRESULT SetProperties(CString name, CString description, CString notes, double x, double y, double z, double i,
                        double j, double k, double length, double width, double r, double g, double b);
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double length, double width);
  HRESULT GetGeometry(double* x, double* y, double* z, double* i, double* j, double* k, double* length,
                      double* width) const;
  HRESULT SetAnchor(double x, double y, double z);
  HRESULT GetAnchor(double* x, double* y, double* z) const;
  HRESULT SetDirection(double i, double j, double k);
  HRESULT GetDirection(double* i, double* j, double* k) const;
  HRESULT SetLength(double length);
  HRESULT GetLength(double* length) const;
  HRESULT SetWidth(double width);
  HRESULT GetWidth(double* width) const;
  HRESULT SetColor(double r, double g, double b);
  HRESULT GetColor(double* r, double* g, double* b) const;
  HRESULT SetIsDefault(int isDefault);
  HRESULT GetIsDefault(int* isDefault) const;
  HRESULT SetUseCommonPartColor(int use);
  HRESULT GetUseCommonPartColor(int* use) const;
  HRESULT SetDataSource(int source);
  HRESULT GetDataSource(int* source) const;
  HRESULT SetSigmaRange(int range);
  HRESULT GetSigmaRange(int* range) const;
  HRESULT SetLocationTolerance(CGdtTolerance* tolerance);
  HRESULT GetLocationTolerance(CGdtTolerance** tolerance) const;
  HRESULT GetErrorText(CString* text) const;
  HRESULT GetLibraryChoice(int* choice) const;

  // Takes a reference on brep (none allowed) and drops the one held.
  HRESULT SetJtBrep(JtBrep* brep);
  // The held B-rep with a reference for the caller, or none.
  HRESULT GetJtBrep(JtBrep** brep) const;

  // The first default plane class of the library; always S_OK, the output
  // left as passed in when the library cannot be walked.
  HRESULT GetLibraryGroupName(CString* groupName);
  HRESULT GetLibraryClassName(CString* className);
  HRESULT FindFirstLibraryClass(unsigned int* libraryId);

  // A perpendicular of direction with a 1 in one non-pivot component;
  // FALSE for the zero vector.
  static BOOL GetPerpendicularVector(const double direction[3], double out[3]);

  int m_prefRadio = 0;
  int m_override = 0;
  int m_sigmaRange = 3;
  int m_mode;
  BYTE m_libraryDocument;
  CTolLibDialog* m_pLibDialog;  // not owned, never called here
  int m_orientation = 0;
  double m_anchor[3] = {0.0, 0.0, 0.0};
  double m_normal[3] = {0.0, 0.0, 1.0};
  int m_isDefault = 0;
  double m_length = 0.0;
  double m_width = 0.0;
  JtBrep* m_pJtBrep = nullptr;  // one reference held
  double m_color[3] = {0.2, 0.2, 1.0};
  int m_useCommonPartColor = 0;
  CString m_errorText;

 private:
  HRESULT LoadEdit();
  HRESULT LoadCreate();
  void LoadFallback();
  HRESULT LoadTemplate(bool library);
  HRESULT FindClass(IAPElement** found);
  HRESULT NormalFromBrep();
};
