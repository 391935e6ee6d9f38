/*
 * Builds the dialog template of the frame page in code and registers it, with the symbol bitmaps,
 * in a resource set. FramePage lays out three rows of a table from parallel arrays indexed by row
 * or datum level, and computes the ids of the cells from a base plus those indexes. The first row
 * starts visible, while the cells of the other two are created hidden. Code that addresses a cell
 * must use the same id arithmetic.
 */
#include "sheets/feature/FeatSheetResources.h"

#include <string>
#include <vector>

#include "afx/msg.h"

namespace qx::sheets {
namespace {
using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

ControlTemplate At(const char* kind, int id, const char* text, DWORD style, int x, int y, int w, int h,
                   bool hidden = false) {
  // RECT wants edges, so a width becomes a right edge: x 206 with w 89 ends at 295.
  ControlTemplate c{kind, id, text, style, RECT{x, y, x + w, y + h}};
  c.hidden = hidden;
  return c;
}

// The widest page: the other pages show the sheet 310 pixels narrower. The
// symbol combos and the frame list are extended combos showing images.
DialogTemplate FramePage() {
  constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  constexpr DWORD kDatums = LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  DialogTemplate t{"Feature Control Frame", RECT{0, 0, 475, 298}, WS_CHILD, true, {}};
  auto& c = t.controls;
  c.push_back(At("ComboBoxEx32", 676, "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 7, 7, 461, 100));
  // Each column starts one unit before the previous one ends, so neighbouring boxes share a
  // border: 7 + 60 is 67 and the next starts at 66.
  const int headerX[] = {7, 66, 206, 294, 380};
  const int headerW[] = {60, 141, 89, 87, 88};
  const char* headers[] = {"Characteristic", "Tolerance", "Primary Datum", "Secondary Datum", "Tertiary Datum"};
  for (int i = 0; i < 5; ++i) c.push_back(At("BUTTON", -1, headers[i], BS_GROUPBOX, headerX[i], 40, headerW[i], 26));
  // This box runs down to 61 + 157 = 218, the same bottom edge as the hidden 678 at 136 + 82.
  c.push_back(At("BUTTON", 677, "", BS_GROUPBOX, 7, 61, 60, 157));
  c.push_back(At("BUTTON", 678, "", BS_GROUPBOX, 7, 136, 60, 82, true));
  c.push_back(At("BUTTON", 679, "", BS_GROUPBOX, 7, 213, 60, 78, true));
  const int rowY[] = {61, 136, 213};
  const int tolH[] = {80, 82, 78};
  const int datumH[] = {39, 39, 36};
  const int drfY[] = {95, 170, 244};
  const int drfH[] = {46, 48, 47};
  const int ctlY[] = {69, 145, 221};
  const int cellX[] = {206, 294, 380};
  const int cellW[] = {89, 87, 88};
  const int listX[] = {215, 303, 387};
  const int modX[] = {260, 348, 432};
  for (int row = 0; row < 3; ++row) {
    const bool later = row > 0;
    c.push_back(At("BUTTON", 680 + row, "", BS_GROUPBOX, 66, rowY[row], 141, tolH[row], later));
    // Ids run by level first, then by row: level 2 in row 1 is 683 + 6 + 1 = 690, and the nine
    // boxes take 683 to 691. The datum list boxes follow the same scheme from 707.
    for (int level = 0; level < 3; ++level)
      c.push_back(At("BUTTON", 683 + 3 * level + row, "", BS_GROUPBOX, cellX[level], rowY[row], cellW[level],
                     datumH[row], later));
    c.push_back(At("BUTTON", 692 + row, "", BS_GROUPBOX, 206, drfY[row], 262, drfH[row], later));
    const int y = ctlY[row];
    // A drop-down combo's height includes its opened list, which is why 120 may reach past the
    // row.
    c.push_back(At("ComboBoxEx32", 695 + row, "", kList, 13, y, 48, 120, later));
    c.push_back(At("ComboBoxEx32", 698 + row, "", kList, 75, y, 25, 60, later));
    c.push_back(At("EDIT", 701 + row, "", WS_BORDER | WS_TABSTOP, 110, y, 49, 13, later));
    c.push_back(At("ComboBoxEx32", 704 + row, "", kList, 171, y, 25, 60, later));
    // The modifier combos have no single formula: 719 to 722 belong to the DRF combos and the
    // check box, so the second and third levels continue at 723 and 726.
    const int modifierIds[3] = {716 + row, 723 + row, 726 + row};
    for (int level = 0; level < 3; ++level) {
      c.push_back(At("LISTBOX", 707 + 3 * level + row, "", kDatums, listX[level], later ? y - 1 : y, 34, 27, later));
      c.push_back(At("ComboBoxEx32", modifierIds[level], "", kList, modX[level], y, 25, 60, later));
    }
  }
  // WS_GROUP on the first radio alone makes the three exclude each other.
  c.push_back(At("BUTTON", 568, "Single-Segment", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 110, 93, 70, 10));
  c.push_back(At("BUTTON", 569, "Multi-Segment", BS_AUTORADIOBUTTON, 110, 105, 70, 10));
  c.push_back(At("BUTTON", 570, "Composite", BS_AUTORADIOBUTTON, 110, 117, 70, 10));
  c.push_back(At("BUTTON", 722, "Additional FCF", BS_AUTOCHECKBOX | WS_TABSTOP, 110, 168, 70, 10, true));
  c.push_back(At("STATIC", -1, "Existing DRFs", 0, 235, 117, 70, 10));
  c.push_back(At("COMBOBOX", 719, "", kList, 308, 113, 129, 100));
  c.push_back(At("STATIC", -1, "Allowable DRFs", 0, 235, 191, 70, 10));
  c.push_back(At("COMBOBOX", 720, "", kList, 308, 187, 129, 100, true));
  c.push_back(At("STATIC", -1, "Allowable DRFs", 0, 235, 267, 70, 10));
  c.push_back(At("COMBOBOX", 721, "", kList, 308, 263, 129, 100, true));
  return t;
}
}  // namespace

void AddFeatSheetResources(qx::afx::ResourceSet& set) {
  set.dialogs[IDD_FEAT_FCF] = FramePage();
  // Symbols of the frame page: zone shape, characteristics (32 pixels),
  // material modifier, datum modifier, and the characteristics for the
  // frame pictures.
  // The symbol bitmaps, each image named by the symbol it shows.
  set.bitmaps[IDB_FCF_ZONE] = qx::afx::ImageTemplate{"IDB_FCF_ZONE", 32, 16, {"(blank)", "Diameter"}};
  // The ten names serve both strips, so a symbol has the same index in each: 320 / 32 and 160 / 16
  // both give ten images.
  const std::vector<std::string> characteristics = {
      "(blank)",     "Straightness", "Flatness", "Cylindricity", "Surface Profile", "Angularity", "Perpendicularity",
      "Parallelism", "Position",     "Total Runout"};
  set.bitmaps[IDB_FCF_CHARACTERISTICS] = qx::afx::ImageTemplate{"IDB_FCF_CHARACTERISTICS", 320, 32, characteristics};
  set.bitmaps[IDB_FCF_MATERIAL] = qx::afx::ImageTemplate{"IDB_FCF_MATERIAL", 32, 16, {"(blank)", "(M)"}};
  set.bitmaps[IDB_FCF_DATUM_MODIFIER] = qx::afx::ImageTemplate{"IDB_FCF_DATUM_MODIFIER", 32, 16, {"(blank)", "(M)"}};
  set.bitmaps[IDB_FCF_PICTURE_SYMBOLS] = qx::afx::ImageTemplate{"IDB_FCF_PICTURE_SYMBOLS", 160, 16, characteristics};
}
}  // namespace qx::sheets
