#pragma once
// The "Geometry" page of the slot sheet: the library frame; the slot's own
// geometry members are filled and read by the sheet.
#include "sheets/feature/CFeatGeomPage.h"

class CFeatSlotDialog;
class JtBrep;
struct IQXProcessDefMgr;

class CFeatSlotGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatSlotGeomPage)

 public:
  CFeatSlotGeomPage();
  ~CFeatSlotGeomPage() override;

  void SetOwnerSheet(CFeatSlotDialog* sheet) { m_pSheet = sheet; }

  double m_dX = 0, m_dY = 0, m_dZ = 0;       // anchor, edits 203-205
  double m_dI = 0, m_dJ = 0, m_dK = 1.0;     // up, edits 206-208
  double m_dLi = 1.0, m_dLj = 0, m_dLk = 0;  // length direction, edits 406-408
  double m_dMajorDiameter = 10.0;            // edit 409
  double m_dWidth = 3.0;                     // edit 410
  double m_dDepth = 5.0;                     // edit 411
  int m_nMode = -1;                          // 0 derive from planes, 1 enter values
  CComPtr<IQXProcessDefMgr> m_spManager;     // status line
  JtBrep* m_pFirstPlane = nullptr;           // one reference held while set
  JtBrep* m_pSecondPlane = nullptr;
  int m_nPickStep = 1;
  CFeatSlotDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
