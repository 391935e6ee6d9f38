/*
 * Builds the variation pages' dialog templates and symbol bitmaps in memory and enters them in a
 * resource set under their IDs. AddVariationResources is the way in: it calls one builder per
 * page, and each builder appends its controls through At, Datum or DistributionGroup. The order of
 * appending matters, since it sets the tab order and, together with WS_GROUP, decides which radio
 * buttons exclude each other and which index each one has. The pages find controls and images by
 * the same IDs, so template and page code must change together.
 */
#include "sheets/variation/VariationResources.h"

#include "afx/msg.h"
#include "sheets/feature/FeatSheetResources.h"

namespace qx::sheets {
namespace {
using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

constexpr DWORD kEditStyle = 0x0080 | WS_BORDER | WS_TABSTOP;  // ES_AUTOHSCROLL
// Has no WS_TABSTOP or WS_GROUP of its own: the first radio of each symbol group adds what it
// needs at its call, and the arrow keys reach the rest.
constexpr DWORD kSymbolRadio = BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_BITMAP;
// Each check stands alone, so it is a tab stop itself.
constexpr DWORD kSymbolCheck = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | WS_TABSTOP;
// Sorted, so an entry's index says nothing about the datum's place in the part; datums are found
// by their text.
constexpr DWORD kDatumList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// Left unsorted on purpose of the index: the selected entry's position is passed on as the frame's
// index in the part.
constexpr DWORD kFrameList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

ControlTemplate At(const char* kind, int id, const char* text, DWORD style, int x, int y, int w, int h) {
  // Turns position and size into edges: x 20, y 28, w 16, h 16 becomes the rectangle 20, 28, 36,
  // 44.
  return ControlTemplate{kind, id, text, style, RECT{x, y, x + w, y + h}};
}

DialogTemplate SizePage() {
  DialogTemplate t{"Size", RECT{0, 0, 214, 100}, WS_CHILD, true, {}};
  auto& c = t.controls;
  c.push_back(At("BUTTON", IDC_SIZE_APPLY, "Apply Size Variation", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 8, 100, 10));
  // The three radios must stay together and in this order, as the page reads them as index 0, 1
  // and 2.
  c.push_back(At("BUTTON", IDC_SIZE_BILATERAL, "+-", kSymbolRadio | WS_GROUP | WS_TABSTOP, 20, 28, 16, 16));
  c.push_back(At("BUTTON", IDC_SIZE_PLUS_MINUS, "+/-", kSymbolRadio, 40, 28, 16, 16));
  c.push_back(At("BUTTON", IDC_SIZE_LIMITS, "ABS", kSymbolRadio, 60, 28, 16, 16));
  // WS_GROUP on this label closes the radio group before it.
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
  // The IDs run on from first and the rows are 14 apart, so "Pearson" (i 3) gets first + 3 at y
  // 62. Only the first radio opens the group and takes the tab stop.
  for (int i = 0; i < 4; ++i)
    c.push_back(At("BUTTON", first + i, kinds[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), x + 8,
                   20 + 14 * i, 60, 10));
  // Starts a new group, which ends the four radios above.
  c.push_back(At("STATIC", skewLabel, "Skewness:", WS_GROUP, x + 8, 84, 35, 10));
  c.push_back(At("EDIT", skew, "", kEditStyle, x + 45, 82, 34, 14));
  c.push_back(At("STATIC", kurtLabel, "Kurtosis:", 0, x + 8, 104, 35, 10));
  c.push_back(At("EDIT", kurt, "", kEditStyle, x + 45, 102, 34, 14));
}

DialogTemplate DistributionsPage() {
  DialogTemplate t{"Distributions", RECT{0, 0, 279, 133}, WS_CHILD, true, {}};
  // The columns start at 5, 97 and 189; each box is 85 wide, which leaves a gap of 7, and the last
  // ends at 274 of the page's 279 units.
  DistributionGroup(t, "Size", -1, IDC_DIST_SIZE, IDC_DIST_SIZE_SKEW, IDC_DIST_SIZE_KURT, -1, -1, 5);
  DistributionGroup(t, "Location/Orientation", -1, IDC_DIST_LOCORT, IDC_DIST_LOCORT_SKEW, IDC_DIST_LOCORT_KURT, -1,
                    -1, 97);
  // Unlike the other two, this group has IDs for its box and labels, so code can reach them one by
  // one; controls with ID -1 cannot be told apart that way.
  DistributionGroup(t, "Form", IDC_DIST_FORM_BOX, IDC_DIST_FORM, IDC_DIST_FORM_SKEW, IDC_DIST_FORM_KURT,
                    IDC_DIST_FORM_SKEW_LABEL, IDC_DIST_FORM_KURT_LABEL, 189);
  return t;
}
DialogTemplate FormPage() {
  DialogTemplate t{"Form", RECT{0, 0, 217, 100}, WS_CHILD, true, {}};
  auto& c = t.controls;
  c.push_back(At("BUTTON", IDC_FORM_APPLY, "Apply Form Variation", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 8, 100, 10));
  // Four radios in one group, indexed 0 to 3 in this order: flatness, profile, straightness,
  // cylindricity.
  c.push_back(At("BUTTON", IDC_FORM_FLATNESS, "FLAT", kSymbolRadio | WS_GROUP | WS_TABSTOP, 10, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_PROFILE, "SP", kSymbolRadio, 28, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_STRAIGHTNESS, "STR", kSymbolRadio, 46, 30, 16, 16));
  c.push_back(At("BUTTON", IDC_FORM_CYLINDRICITY, "CYL", kSymbolRadio, 64, 30, 16, 16));
  // WS_GROUP ends the radio group here, so the diameter check is not counted in it.
  c.push_back(At("BUTTON", IDC_FORM_DIAMETER, "DIA", kSymbolCheck | WS_GROUP, 90, 30, 16, 16));
  c.push_back(At("EDIT", IDC_FORM_ZONE, "", kEditStyle, 108, 31, 60, 14));
  c.push_back(At("BUTTON", IDC_FORM_MMC, "(M)", kSymbolCheck, 170, 30, 16, 16));
  return t;
}


// A datum list with its (M) button beside it.
void Datum(DialogTemplate& t, int list, int mmc, int x, int y, int mmcY) {
  // The height of 54 includes the list when dropped down, not just the closed box.
  t.controls.push_back(At("COMBOBOX", list, "", kDatumList | WS_GROUP, x, y, 30, 54));
  // Starts at the list's right edge. Its y is passed separately because some buttons sit one unit
  // off their list.
  t.controls.push_back(At("BUTTON", mmc, "(M)", kSymbolCheck, x + 30, mmcY, 16, 16));
}

DialogTemplate LocationPage() {
  DialogTemplate t{"Location", RECT{0, 0, 279, 133}, WS_CHILD, true, {}};
  auto& c = t.controls;
  c.push_back(At("BUTTON", IDC_LOC_APPLY, "Apply Location Variation", BS_AUTOCHECKBOX | WS_TABSTOP, 24, 24, 92, 10));
  c.push_back(At("BUTTON", -1, "", BS_GROUPBOX, 13, 40, 73, 27));
  // Acts on the control appended last, so it must directly follow the group box it hides.
  c.back().hidden = true;
  // Position, profile, runout and plus/minus form one group, 16 units apart, so the buttons touch
  // each other.
  c.push_back(At("BUTTON", IDC_LOC_POSITION, "POS", kSymbolRadio | WS_GROUP | WS_TABSTOP, 18, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_LOC_PROFILE, "SP", kSymbolRadio, 34, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_LOC_RUNOUT, "TR", kSymbolRadio, 50, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_LOC_PLUS_MINUS, "+/-", kSymbolRadio, 66, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_LOC_DIAMETER, "DIA", kSymbolCheck | WS_GROUP, 99, 45, 16, 16));
  c.push_back(At("EDIT", IDC_LOC_ZONE, "", kEditStyle, 115, 45, 65, 16));
  c.push_back(At("BUTTON", IDC_LOC_MMC, "(M)", kSymbolCheck, 180, 45, 16, 16));
  c.push_back(At("STATIC", -1, "Existing DRFs", 0, 40, 68, 45, 8));
  c.push_back(At("COMBOBOX", IDC_LOC_DRFS, "", kFrameList, 7, 79, 103, 65));
  c.push_back(At("BUTTON", IDC_LOC_DATUMS, "Create/Edit Datums", WS_TABSTOP, 182, 79, 79, 14));
  // Hides the datum button just appended; its ID stays in the template, so code can still find it.
  c.back().hidden = true;
  c.push_back(At("STATIC", -1, "Primary", 0, 7, 95, 24, 8));
  c.push_back(At("STATIC", -1, "Secondary", 0, 120, 95, 35, 8));
  c.push_back(At("STATIC", -1, "Tertiary", 0, 230, 95, 24, 8));
  Datum(t, IDC_LOC_PRIMARY, IDC_LOC_PRIMARY_MMC, 7, 111, 111);
  // The dash joins a datum to its co-datum. The primary pair ends at 7 + 30 + 16 = 53, the dash
  // stands at 56 and the co-datum's list begins at 64.
  c.push_back(At("STATIC", -1, " -", 0, 56, 111, 8, 8));
  Datum(t, IDC_LOC_PRIMARY_CO, IDC_LOC_PRIMARY_CO_MMC, 64, 111, 110);
  Datum(t, IDC_LOC_SECONDARY, IDC_LOC_SECONDARY_MMC, 120, 111, 111);
  c.push_back(At("STATIC", -1, " -", 0, 167, 111, 8, 8));
  Datum(t, IDC_LOC_SECONDARY_CO, IDC_LOC_SECONDARY_CO_MMC, 175, 111, 111);
  // Tertiary has no co-datum, which makes five datum lists on this page, in the order the label
  // arrays use.
  Datum(t, IDC_LOC_TERTIARY, IDC_LOC_TERTIARY_MMC, 228, 111, 111);
  return t;
}

DialogTemplate OrientationPage() {
  DialogTemplate t{"Orientation", RECT{0, 0, 279, 133}, WS_CHILD, true, {}};
  auto& c = t.controls;
  c.push_back(
      At("BUTTON", IDC_ORT_APPLY, "Apply Orientation Variation", BS_AUTOCHECKBOX | WS_TABSTOP, 24, 24, 99, 10));
  c.push_back(At("BUTTON", -1, "", BS_GROUPBOX, 16, 40, 76, 25));
  c.back().hidden = true;
  // Radio order sets the characteristic's index: perpendicularity 0, parallelism 1, angularity 2,
  // total runout 3.
  c.push_back(At("BUTTON", IDC_ORT_PERPENDICULARITY, "PER", kSymbolRadio | WS_GROUP | WS_TABSTOP, 18, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_ORT_PARALLELISM, "PAR", kSymbolRadio, 34, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_ORT_ANGULARITY, "ANG", kSymbolRadio, 50, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_ORT_RUNOUT, "TR", kSymbolRadio, 66, 45, 16, 16));
  c.push_back(At("BUTTON", IDC_ORT_DIAMETER, "DIA", kSymbolCheck | WS_GROUP, 99, 45, 16, 16));
  c.push_back(At("EDIT", IDC_ORT_ZONE, "", kEditStyle, 115, 45, 65, 14));
  c.push_back(At("BUTTON", IDC_ORT_MMC, "(M)", kSymbolCheck, 180, 45, 16, 16));
  c.push_back(At("STATIC", -1, "Existing DRFs", 0, 40, 68, 45, 8));
  c.push_back(At("COMBOBOX", IDC_ORT_DRFS, "", kFrameList, 7, 79, 103, 65));
  c.push_back(At("BUTTON", IDC_ORT_DATUMS, "Create/Edit Datums", WS_TABSTOP, 182, 79, 79, 14));
  c.back().hidden = true;
  c.push_back(At("STATIC", -1, "Primary", 0, 7, 95, 24, 8));
  c.push_back(At("STATIC", -1, "Secondary", 0, 120, 95, 35, 8));
  Datum(t, IDC_ORT_PRIMARY, IDC_ORT_PRIMARY_MMC, 7, 111, 111);
  c.push_back(At("STATIC", -1, " -", 0, 56, 111, 8, 8));
  Datum(t, IDC_ORT_PRIMARY_CO, IDC_ORT_PRIMARY_CO_MMC, 64, 111, 111);
  Datum(t, IDC_ORT_SECONDARY, IDC_ORT_SECONDARY_MMC, 120, 111, 111);
  c.push_back(At("STATIC", -1, " -", 0, 167, 111, 8, 8));
  // The last datum list here: this page has no tertiary level, so it works with four labels and
  // flags.
  Datum(t, IDC_ORT_SECONDARY_CO, IDC_ORT_SECONDARY_CO_MMC, 175, 111, 111);
  return t;
}

DialogTemplate PointTolerancePage() {
  DialogTemplate t{"Point Tolerance", RECT{0, 0, 279, 149}, WS_CHILD, true, {}};
  auto& c = t.controls;
  constexpr DWORD kRight = 0x0002;  // SS_RIGHT
  c.push_back(At("BUTTON", IDC_PT_APPLY, "Apply Geometric Tolerance", BS_AUTOCHECKBOX | WS_TABSTOP, 9, 8, 110, 13));
  c.push_back(At("STATIC", -1, "Zone:", kRight, 12, 30, 55, 13));
  c.push_back(At("EDIT", IDC_PT_ZONE, "", kEditStyle, 70, 28, 51, 14));
  c.push_back(At("STATIC", IDC_PT_LOWER_LABEL, "Lower Tol Limit:", kRight, 15, 49, 51, 9));
  c.push_back(At("EDIT", IDC_PT_LOWER, "", kEditStyle, 70, 46, 51, 14));
  c.push_back(At("STATIC", -1, "Existing DRFs", 0, 190, 18, 45, 8));
  c.push_back(At("COMBOBOX", IDC_PT_DRFS, "", kFrameList, 157, 30, 103, 65));
  c.push_back(At("STATIC", -1, "Primary", 0, 7, 71, 24, 8));
  // Uses the same x positions as the location page, with the datum row moved up to y 87 to make
  // room for the distribution controls below.
  Datum(t, IDC_PT_PRIMARY, IDC_PT_PRIMARY_MMC, 7, 87, 87);
  c.push_back(At("STATIC", -1, " -", 0, 56, 87, 8, 8));
  Datum(t, IDC_PT_PRIMARY_CO, IDC_PT_PRIMARY_CO_MMC, 64, 87, 86);
  c.push_back(At("STATIC", -1, "Secondary", 0, 120, 71, 35, 8));
  Datum(t, IDC_PT_SECONDARY, IDC_PT_SECONDARY_MMC, 120, 87, 87);
  c.push_back(At("STATIC", -1, " -", 0, 167, 87, 8, 8));
  Datum(t, IDC_PT_SECONDARY_CO, IDC_PT_SECONDARY_CO_MMC, 175, 87, 87);
  c.push_back(At("STATIC", -1, "Tertiary", 0, 230, 71, 24, 8));
  Datum(t, IDC_PT_TERTIARY, IDC_PT_TERTIARY_MMC, 228, 87, 87);
  // Listed in index order, not by rows on screen: the first two fill the left column and the last
  // two the right, so "Extreme" is index 2 although it stands beside "Normal".
  const struct {
    const char* text;
    int x, y;
  } radios[] = {{"Normal", 36, 114}, {"Uniform", 36, 127}, {"Extreme", 97, 113}, {"Pearson", 97, 127}};
  for (int i = 0; i < 4; ++i)
    c.push_back(At("BUTTON", IDC_PT_DIST + i, radios[i].text,
                   BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), radios[i].x, radios[i].y, 38, 10));
  // WS_GROUP ends the distribution radios, keeping their index range at 0 to 3.
  c.push_back(At("STATIC", -1, "Skewness:", WS_GROUP, 150, 114, 36, 8));
  c.push_back(At("EDIT", IDC_PT_SKEW, "", kEditStyle, 186, 110, 40, 14));
  c.push_back(At("STATIC", -1, "Kurtosis:", 0, 157, 128, 28, 8));
  c.push_back(At("EDIT", IDC_PT_KURT, "", kEditStyle, 186, 126, 40, 14));
  return t;
}

DialogTemplate ToleranceListPage() {
  DialogTemplate t{"Tolerances", RECT{0, 0, 279, 133}, WS_CHILD, true, {}};
  t.controls.push_back(At("LISTBOX", IDC_TOLS_LIST, "", WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 265, 98));
  t.controls.push_back(At("BUTTON", IDC_TOLS_EDIT, "Edit Tolerance Info", WS_TABSTOP, 7, 111, 79, 14));
  return t;
}

DialogTemplate StatsPage() {
  DialogTemplate t{"Stats", RECT{0, 0, 210, 180}, WS_CHILD, true, {}};
  auto& c = t.controls;
  // Both blocks share one layout and differ in caption, IDs and top edge. The first spans y 5 to
  // 88, so the second can begin at 92.
  const struct {
    const char* caption;
    int box, first, parameters, firstEdit, y;
  } blocks[] = {{"Size Variation Distribution", 301, IDC_STATS_SIZE_FIRST, 307, 308, 5},
                {"Location Variation Distribution", 300, IDC_STATS_LOC_FIRST, 333, 334, 92}};
  const char* labels[] = {"Range", "Sigma", "Mean", "Std.Dev.", "Skew", "Kurt"};
  for (const auto& b : blocks) {
    c.push_back(At("BUTTON", b.box, b.caption, BS_GROUPBOX, 5, b.y, 200, 83));
    // The buttons stand 24 apart, from x 12 to x 108, with IDs running on from b.first. The stats
    // page loads its pictures by the same offsets.
    for (int i = 0; i < 5; ++i)
      c.push_back(At("BUTTON", b.first + i, i == 1 ? "+/-" : "", kSymbolRadio | (i == 0 ? WS_GROUP : 0), 12 + 24 * i,
                     b.y + 12, 20, 15));
    c.push_back(At("BUTTON", b.parameters, "Distribution Parameters", BS_GROUPBOX, 10, b.y + 32, 190, 45));
    // The size block skips 309 between its first and second edit.
    int id = b.firstEdit;
    for (int i = 0; i < 6; ++i, ++id) {
      // The size edits thus get IDs 308 and 310 to 314, while the location edits run from 334 to
      // 339 without a gap.
      if (b.firstEdit == 308 && i == 1) ++id;
      // Label and edit share a column 31 wide; the sixth starts at 169 and ends at 197, inside the
      // parameter box that ends at 200.
      c.push_back(At("STATIC", -1, labels[i], 0, 14 + 31 * i, b.y + 44, 28, 8));
      c.push_back(At("EDIT", id, "", kEditStyle, 14 + 31 * i, b.y + 56, 28, 14));
    }
  }
  return t;
}
}  // namespace

void AddVariationResources(qx::afx::ResourceSet& set) {
  // Entries are assigned by ID, so adding them to the same set again replaces them with equal
  // ones.
  set.dialogs[IDD_TOL_SIZE] = SizePage();
  set.dialogs[IDD_TOL_DIST] = DistributionsPage();
  set.dialogs[IDD_TOL_FORM] = FormPage();
  set.dialogs[IDD_TOL_STATS] = StatsPage();
  set.dialogs[IDD_TOL_LOC] = LocationPage();
  set.dialogs[IDD_TOL_ORT] = OrientationPage();
  set.dialogs[IDD_POINT_TOL] = PointTolerancePage();
  set.dialogs[IDD_FEAT_TOLS] = ToleranceListPage();
  // A name's place in the list is its offset from IDB_POSITION: "diameter" goes to IDB_POSITION +
  // 3. A new symbol needs the matching ID and a higher loop bound.
  const char* symbols[] = {"position",   "surface profile", "total runout", "diameter",    "circled M",
                           "perpendicularity", "parallelism", "angularity", "flatness", "straightness",
                           "cylindricity"};
  for (UINT i = 0; i < 11; ++i) set.bitmaps[IDB_POSITION + i] = qx::afx::ImageTemplate{symbols[i], 16, 16};
  // Five shapes serve both rows of the stats page, which loads IDB_STATS_FIRST + i for each row.
  const char* shapes[] = {"normal", "uniform", "extreme", "skewed", "data"};
  for (UINT i = 0; i < 5; ++i) set.bitmaps[IDB_STATS_FIRST + i] = qx::afx::ImageTemplate{shapes[i], 16, 16};
  set.bitmaps[IDB_BILATERAL] = qx::afx::ImageTemplate{"bilateral", 16, 16};
  set.bitmaps[IDB_PLUS_MINUS] = qx::afx::ImageTemplate{"plus/minus", 16, 16};
  set.bitmaps[IDB_LIMITS] = qx::afx::ImageTemplate{"limits", 16, 16};
}
}  // namespace qx::sheets
