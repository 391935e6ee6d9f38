#pragma once
// What the hole and pin "Geometry" pages share: anchor, direction,
// diameter and height typed, picked one by one or taken from one picked
// face; the form, cylindrical or tapered, which the radios set in the
// feature object at once; and for a tapered feature the second height and
// the taper, given as Diameter 2, taper angle or taper, from which the page
// derives the other two and the largest angle the sizes allow. The two
// pages differ only in their template, radio ids, form codes, derive pick
// code and exchange order.
#include "afx/dc.h"
#include "sheets/feature/CFeatGeomPage.h"

class CFeatAxisData;
class CFeatSheet;

// The ids and codes of one page type.
struct QXAxisPageTraits {
  int cylindricalRadio;
  int taperedRadio;
  int driverRadios[3];  // "Diameter 2", "Taper Angle", "Taper"
  int plainKind;        // the feature object's kind when cylindrical
  int taperedKind;
  int derivePick;       // pick code of "Derive From Selection"
};

class CFeatAxisGeomPage : public CFeatGeomPage {
  DECLARE_DYNAMIC(CFeatAxisGeomPage)

 public:
  // The conversions the taper values have always been computed with (from
  // 3.141592653589, not the nearest doubles to 180/pi and pi/180).
  static constexpr double kDegreesPerRadian = 57.29577951309679;
  static constexpr double kRadiansPerDegree = 0.01745329251993889;

  ~CFeatAxisGeomPage() override;

  // Derives the taper values from the given one, as leaving its edit does
  // (message and early ends included), then tells whether the angle lies
  // strictly inside the limit angle; false too when a value is not a number
  // and when the page refused the given value, which no apply then stores.
  bool RecomputeTaper();
  // A Diameter 2 the page takes as the given value.
  static bool Diameter2Taken(double diameter2) { return diameter2 > 0; }
  void OnJtPickResult(int resultType, double* values) override;

  // The derivations of the taper values; each computes from the members.
  void DeriveFromDiameter2();  // angle and taper
  void DeriveFromTaperAngle(); // taper and Diameter 2
  void DeriveFromTaper();      // angle and Diameter 2
  void ComputeLimitAngle();

  double m_dX = 0, m_dY = 0, m_dZ = 0;  // anchor, edits 203-205
  double m_dDiameter = 0;               // edit 209
  double m_dI = 0, m_dJ = 0, m_dK = 0;  // direction, edits 206-208
  double m_dHeight = 0;                 // edit 210
  int m_nForm = -1;                     // 0 cylindrical, 1 tapered, -1 neither
  double m_dDiameter2 = 1.0;            // edit 212
  double m_dHeight2 = 0;                // edit 672
  int m_nTaperDriver = -1;              // 0 Diameter 2, 1 taper angle, 2 taper: the given value
  double m_dTaperAngle = 0;             // edit 218, degrees of the full cone angle
  double m_dTaper = 0;                  // edit 219, diameter change per unit height
  double m_dTaperAngleRad = 0;          // set when the angle is the given value
  bool m_bPickHeight = false;           // a Height pick is pending
  bool m_bPickHeight2 = false;          // a Height 2 pick is pending
  double m_dLimitAngle = 0;             // largest angle the sizes allow, degrees
  CBitmap m_bmpPick;                    // 286
  CBitmap m_bmpPickSmall;               // 288
  CBitmap m_bmpFlip;                    // 287

 protected:
  CFeatAxisGeomPage(UINT templateId, int featureType, const QXAxisPageTraits& traits);

  // The owning sheet and its feature object; null without a sheet.
  virtual CFeatSheet* OwnerSheet() const = 0;
  virtual CFeatAxisData* OwnerFeature() const = 0;
  // A pattern member or a class of the library itself locks the choice.
  bool OwnerApplyLibraryEntry(IUnknown* libraryClass) override;
  bool OwnerLocksLibrary() const override;
  bool OwnerLibraryLink(int* linked, int* libraryId) const override;

  BOOL OnInitDialog() override;

  void OnCylindrical();
  void OnTapered();
  void OnDiameter2Driver();
  void OnTaperAngleDriver();
  void OnTaperDriver();
  void OnKillFocusDiameter2();
  void OnKillFocusTaperAngle();
  void OnKillFocusTaper();
  void OnKillFocusDiameter();
  void OnKillFocusHeight();
  void OnKillFocusHeight2();
  void OnPickFeature();
  void OnPickPoint();
  void OnPickDirection();
  void OnPickDiameter();
  void OnPickHeight();
  void OnPickHeight2();
  void OnFlipDirection();
  DECLARE_MESSAGE_MAP()

 private:
  // The steps of leaving the three taper edits; false when the value was
  // refused or the page holds a text that is no number.
  bool TakeDiameter2();
  bool TakeTaperAngle();
  bool TakeTaper();
  // The exchange, when the window exists.
  void ReadPage();
  // Whether the exchange takes every number on the page, without a
  // message: a focus change leaves a bad number as typed for OK to refuse.
  bool NumbersReadable() const;
  void ShowPage();
  void Show(int id, bool shown);
  void Enable(int id, bool enabled);
  void ShowTaperControls(bool shown);
  // The given value's edit on, the other two off.
  void EnableDriverEdit(int driver);
  void SetKind(int kind);

  const QXAxisPageTraits& m_traits;
};
