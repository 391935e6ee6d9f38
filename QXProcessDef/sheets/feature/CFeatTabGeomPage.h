#pragma once
// The "Geometry" page of the tab sheet: the library frame; the tab's own
// geometry members are filled and read by the sheet.
#include "sheets/feature/CFeatGeomPage.h"

class CFeatTabDialog;
class JtBrep;
struct IQXProcessDefMgr;

class CFeatTabGeomPage : public CFeatGeomPage {
  DECLARE_DYNCREATE(CFeatTabGeomPage)

 public:
  CFeatTabGeomPage();
  ~CFeatTabGeomPage() override;

  void SetOwnerSheet(CFeatTabDialog* sheet) { m_pSheet = sheet; }

  double m_dX = 0, m_dY = 0, m_dZ = 0;
  double m_dI = 0, m_dJ = 0, m_dK = 1.0;
  double m_dLi = 1.0, m_dLj = 0, m_dLk = 0;
  double m_dMajorDiameter = 7.0;
  double m_dWidth = 3.0;
  double m_dDepth = 5.0;                     // edit 473
  int m_nMode = -1;
  CComPtr<IQXProcessDefMgr> m_spManager;
  JtBrep* m_pFirstPlane = nullptr;
  JtBrep* m_pSecondPlane = nullptr;
  int m_nPickStep = 1;
  CFeatTabDialog* m_pSheet = nullptr;

 protected:
  REFIID PageFeatureIid() const override;
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;
};
