#pragma once
// The "Geometry" page of the plane sheet: point, normal, length and width,
// typed, picked one by one, or derived from one picked planar face. A
// derived plane keeps the face's B-rep and locks its values; the point and
// normal the face gave are kept at full precision and shown to five
// decimals, and CommitPickedGeometry puts the full values back before the
// sheet stores them. Flips reach the model as the orientation sense.
#include "afx/dc.h"
#include "sheets/feature/CFeatGeomPage.h"

class CFeatPlaneDialog;
class JtBrep;

class CFeatPlanarGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatPlanarGeomPage)

 public:
  CFeatPlanarGeomPage();
  ~CFeatPlanarGeomPage() override;

  void SetOwnerSheet(CFeatPlaneDialog* sheet) { m_pSheet = sheet; }
  // With a B-rep held, the full-precision point and normal become the
  // entered ones; otherwise nothing.
  void CommitPickedGeometry();
  // Type 12 passes the picked face's B-rep in place of the values.
  void OnJtPickResult(int resultType, double* values) override;
  // A value as "%.5lf" shows it, read back.
  static double RoundForDisplay(double value);

  double m_dX = 0, m_dY = 0, m_dZ = 0;   // point on the plane, edits 203-205
  double m_dI = 0, m_dJ = 0, m_dK = 0;   // normal, edits 206-208
  double m_dLength = 0;                  // edit 216
  double m_dWidth = 0;                   // edit 217
  int m_bDeriveFromSelection = 0;        // hidden check 391
  double m_dPickedPoint[3] = {0, 0, 0};  // full precision while a B-rep is held
  double m_dPickedNormal[3] = {0, 0, 0};
  JtBrep* m_pPickedBrep = nullptr;       // one reference held while set
  CString m_strUnreadFaces;              // static 397: faces the document could not read
  int m_nOrientationSense = 1;           // negated by every flip
  BOOL m_bOrientationFlipped = 0;        // toggled by every flip
  CBitmap m_bmpPick;                     // 286
  CBitmap m_bmpFlip;                     // 287
  CFeatPlaneDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnPickPlane();
  void OnPickPoint();
  void OnPickDirection();
  void OnPickLength();
  void OnPickWidth();
  void OnFlipDirection();
  void OnDeriveFromSelection();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadPage();
  void ShowPage();
  void ReleaseBrep();
  void RoundShown(double* x, double* y, double* z);
};
