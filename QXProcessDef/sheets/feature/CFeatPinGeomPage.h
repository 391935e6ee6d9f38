#pragma once
// The "Geometry" page of the pin sheet: the shared hole and pin page with
// the pin's template, radios, form codes 1 and 10, library classes and
// starting values.
#include "sheets/feature/CFeatAxisGeomPage.h"

class CFeatPinDialog;

class CFeatPinGeomPage : public CFeatAxisGeomPage {
  DECLARE_DYNCREATE(CFeatPinGeomPage)

 public:
  CFeatPinGeomPage();
  ~CFeatPinGeomPage() override;

  void SetOwnerSheet(CFeatPinDialog* sheet) { m_pSheet = sheet; }

  CFeatPinDialog* m_pSheet = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  CFeatSheet* OwnerSheet() const override;
  CFeatAxisData* OwnerFeature() const override;
  REFIID PageFeatureIid() const override;
  DECLARE_MESSAGE_MAP()
};
