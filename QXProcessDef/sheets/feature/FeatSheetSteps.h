#pragma once
// Steps of the feature sheets that read or write members the typed feature
// objects name alike.
#include "afx/msg.h"
#include "afx/propsheet.h"
#include "common/WholeNumber.h"
#include "model/CFeatAxisData.h"
#include "sheets/feature/CFeatAxisGeomPage.h"
#include "sheets/feature/CFeatGeomPage.h"
#include "sheets/feature/CFeatPrefPage.h"

namespace qx::sheets {

// A colour component 0..1 as its byte: 255 times, truncated, low 8 bits.
inline int ColourByte(double c) { return qx::Truncated<int>(c * 255.0) & 0xFF; }

template <class Data>
void LoadColour(Data& feature, CFeatPrefPage& page) {
  double r = 0, g = 0, b = 0;
  feature.GetColor(&r, &g, &b);
  page.m_crColor = static_cast<COLORREF>(ColourByte(r) | (ColourByte(g) << 8) | (ColourByte(b) << 16));
  page.m_loadedColor[0] = r;
  page.m_loadedColor[1] = g;
  page.m_loadedColor[2] = b;
  page.m_crLoadedColor = page.m_crColor;
  page.m_bColorLoaded = true;
}

// The colour OK writes: as read while the well shows the loaded colour,
// else the well's bytes.
inline void ShownColour(const CFeatPrefPage& page, double* r, double* g, double* b) {
  if (page.m_bColorLoaded && page.m_crColor == page.m_crLoadedColor) {
    *r = page.m_loadedColor[0];
    *g = page.m_loadedColor[1];
    *b = page.m_loadedColor[2];
    return;
  }
  const COLORREF c = page.m_crColor;
  *r = (c & 0xFF) / 255.0;
  *g = ((c >> 8) & 0xFF) / 255.0;
  *b = ((c >> 16) & 0xFF) / 255.0;
}

template <class Data>
void LoadColourChoice(Data& feature, CFeatPrefPage& page) {
  int common = 0;
  feature.GetUseCommonPartColor(&common);
  page.m_nColorChoice = common == 0 ? 1 : 0;
}

template <class Data>
void LoadLibraryTexts(Data& feature, CFeatGeomPage& page) {
  feature.GetLibraryClassName(&page.m_strClass);
  feature.GetLibraryGroupName(&page.m_strGroup);
  int choice = 1;
  feature.GetLibraryChoice(&choice);
  page.m_nLibraryChoice = choice;
}

// The variation source and sigma range into the preferences page.
template <class Data>
void LoadSourceAndSigma(Data& feature, CFeatPrefPage& page, int* dataSource, int* sigmaRange) {
  *dataSource = 1;
  feature.GetDataSource(dataSource);
  switch (*dataSource) {
    case 1: page.m_bOverridePreferences = 0; page.m_nSourceChoice = 0; break;
    case 2: page.m_bOverridePreferences = 1; page.m_nSourceChoice = 0; break;
    case 4: page.m_bOverridePreferences = 1; page.m_nSourceChoice = 1; break;
    case 3: page.m_bOverridePreferences = 1; page.m_nSourceChoice = 2; break;
    default: page.m_bOverridePreferences = 0; page.m_nSourceChoice = -1; break;
  }
  feature.GetSigmaRange(sigmaRange);
  page.m_nSigmaIndex = *sigmaRange - 3;
}

template <class Data>
void WritePreferences(Data& feature, const CFeatPrefPage& page) {
  feature.m_prefRadio = page.m_nSourceChoice;
  feature.m_override = page.m_bOverridePreferences ? 1 : 0;
  // An unselected combo keeps the range it had: only 3 to 6 exist.
  const int range = page.m_nSigmaIndex + 3;
  if (range >= 3 && range <= 6) feature.m_sigmaRange = range;
}

template <class Data>
HRESULT ValidateFeature(Data& feature, CString* errors) {
  if (SUCCEEDED(feature.Validate())) return S_OK;
  // The text the object's last validation built.
  errors->Empty();
  *errors = feature.m_errorText;
  return E_FAIL;
}

// A hole's or pin's geometry, cylinder or cone, into its page.
inline void LoadAxisGeometry(const CFeatAxisData& feature, CFeatAxisGeomPage& g) {
  feature.GetTaperedGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_dDiameter, &g.m_dHeight,
                             &g.m_dHeight2, &g.m_dTaperAngle);
}

// The page's texts and geometry, the notes and the colour into the feature.
inline HRESULT SetAxisProperties(CFeatAxisData& feature, const CFeatAxisGeomPage& p, const CString& notes, double r,
                                 double g, double b) {
  return feature.SetProperties(p.m_strName, p.m_strDescription, notes, p.m_dX, p.m_dY, p.m_dZ, p.m_dI, p.m_dJ, p.m_dK,
                               p.m_dDiameter, p.m_dHeight, p.m_dHeight2, p.m_dTaperAngle, r, g, b);
}

// A tapered hole or pin goes no further while its taper values define no
// cone, or while the page holds a given value it refused; nothing has been
// copied into the feature object then. The sheet stays on the page.
inline bool TaperAccepted(CPropertySheet& sheet, CFeatAxisGeomPage& page) {
  if (page.m_nForm != 1 || page.RecomputeTaper()) return true;
  ::MessageBox(nullptr, "Parameters entered do not define a valid tapered feature", "Error",
               MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  if (sheet.GetSafeHwnd()) sheet.SetActivePage(&page);
  return false;
}

// The taper's given value from the feature's taper entry. An entry that
// gives a Diameter 2 the page refuses (written by an earlier version from
// a refused field) would show a cone the feature does not have: the page
// gives the Diameter 2 of the stored geometry's angle instead.
inline void LoadTaperSpecification(const CFeatAxisData& feature, CFeatAxisGeomPage& page) {
  switch (feature.m_taperEntryCode) {
    case 1:
      page.m_nTaperDriver = 0;
      page.m_dDiameter2 = feature.m_taperEntryValue;
      if (!CFeatAxisGeomPage::Diameter2Taken(page.m_dDiameter2)) page.DeriveFromTaperAngle();
      break;
    case 2: page.m_nTaperDriver = 1; page.m_dTaperAngle = feature.m_taperEntryValue; break;
    case 3: page.m_nTaperDriver = 2; page.m_dTaper = feature.m_taperEntryValue; break;
    default: break;
  }
}

// The given value back into the taper entry: kind 1 to 3 by the driver,
// kind 4 with -181 when none is given.
inline void WriteTaperSpecification(const CFeatAxisGeomPage& page, CFeatAxisData& feature) {
  switch (page.m_nTaperDriver) {
    case 0: feature.m_taperEntryCode = 1; feature.m_taperEntryValue = page.m_dDiameter2; break;
    case 1: feature.m_taperEntryCode = 2; feature.m_taperEntryValue = page.m_dTaperAngle; break;
    case 2: feature.m_taperEntryCode = 3; feature.m_taperEntryValue = page.m_dTaper; break;
    default: feature.m_taperEntryCode = 4; feature.m_taperEntryValue = -181.0; break;
  }
}

}  // namespace qx::sheets
