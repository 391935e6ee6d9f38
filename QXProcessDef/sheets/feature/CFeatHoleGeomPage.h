#pragma once
// The "Geometry" page of the hole sheet: the library frame; the hole's own
// geometry members are filled and read by the sheet.
#include "afx/dc.h"
#include "sheets/feature/CFeatGeomPage.h"

class CFeatHoleDialog;

class CFeatHoleGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatHoleGeomPage)

 public:
  CFeatHoleGeomPage();
  ~CFeatHoleGeomPage() override;

  void SetOwnerSheet(CFeatHoleDialog* sheet) { m_pSheet = sheet; }

  double m_dX = 0, m_dY = 0, m_dZ = 0;   // anchor, edits 203-205
  double m_dDiameter = 0;                // edit 209
  double m_dI = 0, m_dJ = 0, m_dK = 0;   // direction, edits 206-208
  double m_dHeight = 0;                  // edit 210
  int m_nForm = -1;                      // 0 cylindrical, 1 tapered
  double m_dDiameter2 = 1.0;             // edit 212
  double m_dHeight2 = 0;                 // edit 672
  int m_nTaperDriver = -1;               // 0 diameter 2, 1 taper angle, 2 taper
  double m_dTaperAngle = 0;              // degrees, full cone angle
  double m_dTaper = 0;                   // diameter change per unit height
  CFeatHoleDialog* m_pSheet = nullptr;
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
