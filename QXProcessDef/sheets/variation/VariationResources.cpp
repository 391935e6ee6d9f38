#include "sheets/variation/VariationResources.h"

#include "afx/msg.h"
#include "sheets/feature/FeatSheetResources.h"

namespace qx::sheets {
namespace {
using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

constexpr DWORD kEditStyle = 0x0080 | WS_BORDER | WS_TABSTOP;  // ES_AUTOHSCROLL
constexpr DWORD kSymbolRadio = BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_BITMAP;

ControlTemplate At(const char* kind, int id, const char* text, DWORD style, int x, int y, int w, int h) {
  return ControlTemplate{kind, id, text, style, RECT{x, y, x + w, y + h}};
}

DialogTemplate SizePage() {
  DialogTemplate t{"Size", RECT{0, 0, 214, 100}, WS_CHILD, true, {}};
  auto& c = t.controls;
  c.push_back(At("BUTTON", IDC_SIZE_APPLY, "Apply Size Variation", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 8, 100, 10));
  c.push_back(At("BUTTON", IDC_SIZE_BILATERAL, "+-", kSymbolRadio | WS_GROUP | WS_TABSTOP, 20, 28, 16, 16));
  c.push_back(At("BUTTON", IDC_SIZE_PLUS_MINUS, "+/-", kSymbolRadio, 40, 28, 16, 16));
  c.push_back(At("BUTTON", IDC_SIZE_LIMITS, "ABS", kSymbolRadio, 60, 28, 16, 16));
  c.push_back(At("STATIC", -1, "Upper Limit:", WS_GROUP, 90, 30, 45, 10));
  c.push_back(At("EDIT", IDC_SIZE_UPPER, "", kEditStyle, 140, 28, 60, 14));
  c.push_back(At("STATIC", IDC_SIZE_LOWER_LABEL, "Lower Limit:", 0, 90, 50, 45, 10));
  c.push_back(At("EDIT", IDC_SIZE_LOWER, "", kEditStyle, 140, 48, 60, 14));
  return t;
}

// One group of the distributions page: its box, four radios and the two
// Pearson parameters.
void DistributionGroup(DialogTemplate& t, const char* caption, int boxId, int first, int skew, int kurt, int skewLabel,
                       int kurtLabel, int x) {
  auto& c = t.controls;
  c.push_back(At("BUTTON", boxId, caption, BS_GROUPBOX, x, 7, 85, 119));
  const char* kinds[] = {"Normal", "Uniform", "Extreme", "Pearson"};
  for (int i = 0; i < 4; ++i)
    c.push_back(At("BUTTON", first + i, kinds[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), x + 8,
                   20 + 14 * i, 60, 10));
  c.push_back(At("STATIC", skewLabel, "Skewness:", WS_GROUP, x + 8, 84, 35, 10));
  c.push_back(At("EDIT", skew, "", kEditStyle, x + 45, 82, 34, 14));
  c.push_back(At("STATIC", kurtLabel, "Kurtosis:", 0, x + 8, 104, 35, 10));
  c.push_back(At("EDIT", kurt, "", kEditStyle, x + 45, 102, 34, 14));
}

DialogTemplate DistributionsPage() {
  DialogTemplate t{"Distributions", RECT{0, 0, 279, 133}, WS_CHILD, true, {}};
  DistributionGroup(t, "Size", -1, IDC_DIST_SIZE, IDC_DIST_SIZE_SKEW, IDC_DIST_SIZE_KURT, -1, -1, 5);
  DistributionGroup(t, "Location/Orientation", -1, IDC_DIST_LOCORT, IDC_DIST_LOCORT_SKEW, IDC_DIST_LOCORT_KURT, -1,
                    -1, 97);
  DistributionGroup(t, "Form", IDC_DIST_FORM_BOX, IDC_DIST_FORM, IDC_DIST_FORM_SKEW, IDC_DIST_FORM_KURT, 596, 597,
                    189);
  return t;
}
DialogTemplate FormPage() {
  DialogTemplate t{"Form", RECT{0, 0, 217, 100}, WS_CHILD, true, {}};
  auto& c = t.controls;
  constexpr DWORD kSymbolCheck = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
  c.push_back(At("BUTTON", IDC_FORM_APPLY, "Apply Form Variation", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 8, 100, 10));
  c.push_back(At("BUTTON", IDC_FORM_FLATNESS, "FLAT", kSymbolRadio | WS_GROUP | WS_TABSTOP, 10, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_PROFILE, "SP", kSymbolRadio, 28, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_STRAIGHTNESS, "STR", kSymbolRadio, 46, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_CYLINDRICITY, "CYL", kSymbolRadio, 64, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_DIAMETER, "DIA", kSymbolCheck | WS_GROUP, 90, 30, 16, 16));
  c.push_back(At("EDIT", IDC_FORM_ZONE, "", kEditStyle, 108, 31, 60, 14));
  c.push_back(At("BUTTON", IDC_FORM_MMC, "(M)", kSymbolCheck, 170, 30, 16, 16));
  return t;
}

DialogTemplate StatsPage() {
  DialogTemplate t{"Stats", RECT{0, 0, 210, 180}, WS_CHILD, true, {}};
  auto& c = t.controls;
  const struct {
    const char* caption;
    int box, first, parameters, firstEdit, y;
  } blocks[] = {{"Size Variation Distribution", 301, IDC_STATS_SIZE_FIRST, 307, 308, 5},
                {"Location Variation Distribution", 300, IDC_STATS_LOC_FIRST, 333, 334, 92}};
  const char* labels[] = {"Range", "Sigma", "Mean", "Std.Dev.", "Skew", "Kurt"};
  for (const auto& b : blocks) {
    c.push_back(At("BUTTON", b.box, b.caption, BS_GROUPBOX, 5, b.y, 200, 83));
    for (int i = 0; i < 5; ++i)
      c.push_back(At("BUTTON", b.first + i, i == 1 ? "+/-" : "", kSymbolRadio | (i == 0 ? WS_GROUP : 0), 12 + 24 * i,
                     b.y + 12, 20, 15));
    c.push_back(At("BUTTON", b.parameters, "Distribution Parameters", BS_GROUPBOX, 10, b.y + 32, 190, 45));
    // The size block skips 309 between its first and second edit.
    int id = b.firstEdit;
    for (int i = 0; i < 6; ++i, ++id) {
      if (b.firstEdit == 308 && i == 1) ++id;
      c.push_back(At("STATIC", -1, labels[i], 0, 14 + 31 * i, b.y + 44, 28, 8));
      c.push_back(At("EDIT", id, "", kEditStyle, 14 + 31 * i, b.y + 56, 28, 14));
    }
  }
  return t;
}
}  // namespace

void AddVariationResources(qx::afx::ResourceSet& set) {
  set.dialogs[IDD_TOL_SIZE] = SizePage();
  set.dialogs[IDD_TOL_DIST] = DistributionsPage();
  set.dialogs[IDD_TOL_FORM] = FormPage();
  set.dialogs[IDD_TOL_STATS] = StatsPage();
  const char* symbols[] = {"position",   "surface profile", "total runout", "diameter",    "circled M",
                           "perpendicularity", "parallelism", "angularity", "flatness", "straightness",
                           "cylindricity"};
  for (UINT i = 0; i < 11; ++i) set.bitmaps[IDB_POSITION + i] = qx::afx::ImageTemplate{symbols[i], 16, 16};
  const char* shapes[] = {"normal", "uniform", "extreme", "skewed", "data"};
  for (UINT i = 0; i < 5; ++i) set.bitmaps[IDB_STATS_FIRST + i] = qx::afx::ImageTemplate{shapes[i], 16, 16};
  set.bitmaps[IDB_BILATERAL] = qx::afx::ImageTemplate{"bilateral", 16, 16};
  set.bitmaps[IDB_PLUS_MINUS] = qx::afx::ImageTemplate{"plus/minus", 16, 16};
  set.bitmaps[IDB_LIMITS] = qx::afx::ImageTemplate{"limits", 16, 16};
}
}  // namespace qx::sheets
