#pragma once
// The "Geometry" page of the hole sheet: the shared hole and pin page with
// the hole's template, radios, form codes 2 and 11 and library classes.
#include "sheets/feature/CFeatAxisGeomPage.h"

class CFeatHoleDialog;

class CFeatHoleGeomPage : public CFeatAxisGeomPage {
  DECLARE_DYNCREATE(CFeatHoleGeomPage)

 public:
  CFeatHoleGeomPage();
  ~CFeatHoleGeomPage() override;

  void SetOwnerSheet(CFeatHoleDialog* sheet) { m_pSheet = sheet; }

  CFeatHoleDialog* m_pSheet = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  CFeatSheet* OwnerSheet() const override;
  CFeatAxisData* OwnerFeature() const override;
  REFIID PageFeatureIid() const override;
  DECLARE_MESSAGE_MAP()
};
