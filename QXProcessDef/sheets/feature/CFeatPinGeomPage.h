#pragma once
// The "Geometry" page of the pin sheet: the library frame; the pin's own
// geometry members are filled and read by the sheet.
#include "sheets/feature/CFeatGeomPage.h"

class CFeatPinDialog;

class CFeatPinGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatPinGeomPage)

 public:
  CFeatPinGeomPage();
  ~CFeatPinGeomPage() override;

  void SetOwnerSheet(CFeatPinDialog* sheet) { m_pSheet = sheet; }

  double m_dX = 0, m_dY = 0, m_dZ = 0;
  double m_dDiameter = 2.0;
  double m_dI = 0, m_dJ = 0, m_dK = 1.0;
  double m_dHeight = 5.0;
  int m_nForm = -1;
  double m_dTaperAngle = 0;
  double m_dDiameter2 = 1.0;
  double m_dTaper = 0;
  int m_nTaperDriver = -1;
  double m_dHeight2 = 0;
  CFeatPinDialog* m_pSheet = nullptr;
  double m_dTaperAngleRad = 0;
  bool m_bPickHeight = false;
  bool m_bPickHeight2 = false;
  double m_dLimitAngle = 0;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
