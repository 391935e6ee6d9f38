#pragma once
// The "Geometry" page of the plane sheet: the library frame; the plane's
// own geometry members are filled and read by the sheet.
#include "sheets/feature/CFeatGeomPage.h"

class CFeatPlaneDialog;
class JtBrep;

class CFeatPlanarGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatPlanarGeomPage)

 public:
  CFeatPlanarGeomPage();
  ~CFeatPlanarGeomPage() override;

  void SetOwnerSheet(CFeatPlaneDialog* sheet) { m_pSheet = sheet; }

  double m_dX = 0, m_dY = 0, m_dZ = 0;   // point on the plane
  double m_dI = 0, m_dJ = 0, m_dK = 0;   // normal
  double m_dLength = 0;
  double m_dWidth = 0;
  BOOL m_bDeriveFromSelection = 0;
  double m_dPickedPoint[3] = {0, 0, 0};
  double m_dPickedNormal[3] = {0, 0, 0};
  JtBrep* m_pPickedBrep = nullptr;       // one reference held while set
  int m_nOrientationSense = 1;
  BOOL m_bOrientationFlipped = 0;
  CFeatPlaneDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
