/*
 * Declares an in-memory copy of one axis feature that is filled on construction, changed through
 * accessors or directly through its public fields, and written back by StoreToModel. The accessors
 * accept any value, so Validate belongs between the last change and the store. A traits record
 * steers which interfaces are asked for and which fallbacks apply, while m_kind selects plain or
 * tapered at the store. Code that writes the taper angle directly has to keep the degree and
 * radian fields in step.
 */
#pragma once
// What holes and pins share: an axis feature, plain or tapered, with its
// loading, validation, store and library lookups. The two types differ only
// in the values of their QXAxisTraits.
#include "model/CFeatData.h"

class CTolLibDialog;

// A feature keeps a reference to its record, so the record must live at least as long as the
// feature.
struct QXAxisTraits {
  int nodeType;
  // The two codes must differ: the store writes a tapered element when m_kind equals taperedKind
  // and a plain one for anything else.
  int plainKind;
  int taperedKind;
  bool hole;  // else pin: the geometry interfaces of the type
  // These three apply only when no template is found for a new feature.
  double fallbackDiameter;
  double fallbackHeight;
  const char* fallbackName;
  // A template that answers both interfaces leaves the tapered values.
  bool templateReadsBoth;
};

class CFeatAxisData : public CFeatData {
 public:
  ~CFeatAxisData() override;

  HRESULT LoadFromModel() override;
  HRESULT StoreToModel() override;
  // Returns E_FAIL if any check fails, with all messages gathered in m_errorText.
  HRESULT Validate();

  HRESULT SetProperties(CString name, CString description, CString notes, double x, double y, double z, double i,
                        double j, double k, double diameter, double height, double height2, double taperAngle,
                        double r, double g, double b);
  HRESULT GetProperties(CString* name, CString* description, CString* notes, double* x, double* y, double* z,
                        double* i, double* j, double* k, double* diameter, double* height, double* height2,
                        double* taperAngle, double* r, double* g, double* b) const;

  HRESULT SetTaperedGeometry(double x, double y, double z, double i, double j, double k, double diameter,
                             double height, double height2, double taperAngle);
  HRESULT GetTaperedGeometry(double* x, double* y, double* z, double* i, double* j, double* k, double* diameter,
                             double* height, double* height2, double* taperAngle) const;
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double diameter, double height);
  HRESULT GetGeometry(double* x, double* y, double* z, double* i, double* j, double* k, double* diameter,
                      double* height) const;
  HRESULT SetAnchor(double x, double y, double z);
  HRESULT GetAnchor(double* x, double* y, double* z) const;
  HRESULT SetDirection(double i, double j, double k);
  HRESULT GetDirection(double* i, double* j, double* k) const;
  HRESULT SetDiameter(double diameter);
  HRESULT GetDiameter(double* diameter) const;
  HRESULT SetHeight(double height);
  HRESULT GetHeight(double* height) const;
  HRESULT SetTaperAngle(double degrees);
  HRESULT GetTaperAngle(double* degrees) const;
  HRESULT SetHeight2(double height2);
  HRESULT GetHeight2(double* height2) const;
  HRESULT SetKind(int kind);
  HRESULT GetKind(int* kind) const;
  HRESULT SetTaperFromPick(BYTE fromPick);
  HRESULT GetTaperFromPick(BYTE* fromPick) const;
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

  // The first default class of the library of this type; always S_OK (see
  // the .cpp for which failures leave the output as passed in).
  HRESULT GetLibraryGroupName(CString* groupName);
  HRESULT GetLibraryClassName(CString* className);
  HRESULT FindFirstLibraryClass(unsigned int* libraryId);

  // A perpendicular of dir with a 1 in one non-pivot component; false for
  // the zero vector.
  static bool GetPerpendicularVector(const double dir[3], double out[3]);

  int m_prefRadio = 0;
  int m_sigmaRange = 3;
  int m_override = 0;
  // Fixed at construction; it selects the way of loading and whether the store creates or edits.
  int m_mode;
  BYTE m_libraryDocument;
  CTolLibDialog* m_pLibDialog;  // not owned, never called here
  // The taper as it was entered, kept apart from the angle used as geometry. An edit load reads
  // the pair from a tapered element, and a picked taper overwrites it at the store.
  int m_taperEntryCode = 4;
  double m_taperEntryValue = -181.0;
  BYTE m_kindLock = 0;
  double m_anchor[3] = {0.0, 0.0, 0.0};
  double m_direction[3] = {0.0, 0.0, 1.0};
  // Twice the radius that the model holds.
  double m_diameter = 0.0;
  double m_height = 0.0;
  // The initial angles are not conversions of each other (-181 degrees is about -3.159 radians).
  // Loading a taper or calling SetTaperAngle brings them in step.
  double m_taperAngle = -181.0;
  double m_taperAngleRad = -3.2;
  double m_height2 = 0.0;
  int m_isDefault = 0;
  int m_inPattern = 0;
  int m_kind;
  // Red may be negative after an edit load, which is how an element marks the common part colour.
  double m_color[3] = {0.2, 0.2, 1.0};
  int m_useCommonPartColor = 0;
  CString m_errorText;
  BYTE m_taperFromPick = 0;

 protected:
  CFeatAxisData(const QXAxisTraits& traits, int mode, IAPElement* element, IProcessViewManager* view,
                IAPElement* parent, BYTE libraryDocument, CTolLibDialog* libDialog);

 private:
  // For holes this asks for the plain interface only, while AnswersGeometry accepts either for
  // both types.
  bool MatchesClass(IAPElement* element) const;
  bool AnswersGeometry(IUnknown* element) const;
  // On S_OK the caller owns a reference to each output; library may be null when it is not wanted.
  HRESULT FindClass(IAPElement** found, IAPDocument** library);
  HRESULT LoadEdit();
  HRESULT LoadCreate();
  void LoadFallback();
  HRESULT LoadTemplate(bool library);
  HRESULT ReadGeometry(IUnknown* element, bool tapered, bool entry);

  const QXAxisTraits& m_traits;
};
