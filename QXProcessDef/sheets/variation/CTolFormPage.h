#pragma once
// The "Form" page of the variation sheet: whether form variation applies,
// its characteristic, zone size and the diameter and (M) modifiers. The
// sheet fills the members before the window exists and reads them back on
// OK; the page never touches the model.
#include "afx/dc.h"
#include "afx/propsheet.h"

class CFeatData;

class CTolFormPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolFormPage)

 public:
  CTolFormPage();
  ~CTolFormPage() override;

  BOOL OnInitDialog() override;

  int m_bApply = 0;           // check 287
  double m_dZone = 0.0;       // edit 293
  int m_bZoneMmc = 0;         // check 294 "(M)"
  int m_bDiameter = 0;        // check 292 "DIA"
  int m_nCharacteristic = -1; // radios 288-291: flatness, surface profile, straightness, cylindricity
  CFeatData* m_pFeature = nullptr;  // not owned

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnApplyForm();
  void OnFlatness();
  void OnSurfaceProfile();
  void OnStraightness();
  void OnCylindricity();
  void OnModifier();
  DECLARE_MESSAGE_MAP()

 private:
  void Enable(int id, BOOL enable);
  int Kind() const;
  // FLAT and STR: DIA and (M) as far as the kind allows.
  void OnLineOrPlane(int characteristic);
  CBitmap m_bitmaps[6];
};
