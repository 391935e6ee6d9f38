/*
 * Lays out the controls of the point geometry page by appending them to a dialog template that
 * already holds the frame's controls. Positions are fixed dialog units: feature data fills 108 to
 * 180, the measured-data group 182 to 326. The order of the appends is also the tab order of the
 * finished dialog, so moving a line changes how the keyboard walks through the page. Calling it
 * twice on one template would add each control twice.
 */
#include "sheets/feature/PointGeomResources.h"

#include "afx/msg.h"

namespace qx::sheets {
namespace {
using qx::afx::ControlTemplate;

constexpr DWORD kEditStyle = 0x0080 | WS_BORDER | WS_TABSTOP;  // ES_AUTOHSCROLL
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kBitmapButton = BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP;

// Turns a position and size into the corner form RECT needs: 7, 108, 236, 72 becomes left 7, top
// 108, right 243, bottom 180.
ControlTemplate At(const char* kind, int id, const char* text, DWORD style, int x, int y, int w, int h) {
  return ControlTemplate{kind, id, text, style, RECT{x, y, x + w, y + h}};
}
}  // namespace

void AddPointGeometryControls(qx::afx::DialogTemplate& t) {
  // Replaces the frame's height. The lowest group ends at 326, which leaves 4 units of margin; a
  // control added below it needs a larger value here.
  t.rect.bottom = t.rect.top + 330;
  // A reference, so the controls land in the caller's template and not in a copy.
  auto& c = t.controls;
  c.push_back(At("BUTTON", -1, " Feature Data", BS_GROUPBOX, 7, 108, 236, 72));
  c.push_back(At("STATIC", -1, "Derive From Selection:", 0, 14, 120, 80, 10));
  c.push_back(At("BUTTON", IDC_POINT_PICK_BOTH, "-->", kBitmapButton, 96, 118, 16, 12));
  c.push_back(At("BUTTON", -1, "Coordinates", BS_GROUPBOX, 12, 132, 110, 44));
  c.push_back(At("BUTTON", -1, "Direction Vector", BS_GROUPBOX, 126, 132, 114, 44));
  // The four arrays run in parallel: entry k of each belongs to the same row.
  const int points[3] = {IDC_POINT_X, IDC_POINT_Y, IDC_POINT_Z};
  const int directions[3] = {IDC_POINT_I, IDC_POINT_J, IDC_POINT_K};
  const char* xyz[3] = {"X", "Y", "Z"};
  const char* ijk[3] = {" I", " J", " K"};
  // Rows are 11 units apart and an edit is 11 high, so they touch without overlapping. The last
  // edit spans 163 to 174, inside the group that ends at 176.
  for (int k = 0; k < 3; ++k) {
    c.push_back(At("STATIC", -1, xyz[k], 0, 16, 142 + 11 * k, 8, 10));
    c.push_back(At("EDIT", points[k], "", kEditStyle, 26, 141 + 11 * k, 72, 11));
    c.push_back(At("STATIC", -1, ijk[k], 0, 130, 142 + 11 * k, 8, 10));
    c.push_back(At("EDIT", directions[k], "", kEditStyle, 140, 141 + 11 * k, 72, 11));
  }
  c.push_back(At("BUTTON", IDC_POINT_PICK_POINT, "-->", kBitmapButton, 102, 152, 16, 12));
  c.push_back(At("BUTTON", IDC_POINT_PICK_DIRECTION, "-->", kBitmapButton, 216, 146, 16, 12));
  c.push_back(At("BUTTON", IDC_POINT_FLIP, "<>", kBitmapButton, 216, 160, 16, 12));

  // From here on labels have ids as well, unlike the -1 labels above, so each can be reached on
  // its own.
  c.push_back(At("BUTTON", IDC_MEAS_GROUP, "Custom Info", BS_GROUPBOX, 7, 182, 236, 144));
  c.push_back(At("SysTabControl32", IDC_MEAS_TABS, "", WS_TABSTOP, 12, 192, 226, 14));
  c.push_back(At("STATIC", IDC_MEAS_FILE_LABEL, "XML Filename:", 0, 14, 210, 50, 10));
  c.push_back(At("EDIT", IDC_MEAS_FILE, "", kEditStyle, 66, 208, 130, 12));
  c.push_back(At("BUTTON", IDC_MEAS_BROWSE, "Browse", kPush, 200, 208, 36, 12));
  c.push_back(At("STATIC", IDC_MEAS_NAME_LABEL, "Measurement name:", 0, 14, 224, 60, 10));
  // The height of 80 includes the opened list, not just the closed box. CBS_SORT orders entries by
  // text, so an entry's index need not be the order it was added in.
  c.push_back(At("COMBOBOX", IDC_MEAS_NAME, "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 76, 222,
                 120, 80));
  c.push_back(At("STATIC", IDC_MEAS_TIME_LABEL, "File Date - Time:", 0, 14, 238, 60, 10));
  c.push_back(At("EDIT", IDC_MEAS_FILE_TIME, "", kEditStyle, 76, 236, 120, 12));
  c.push_back(At("STATIC", IDC_MEAS_SIZE_LABEL, "Sample size:", 0, 14, 252, 60, 10));
  c.push_back(At("EDIT", IDC_MEAS_SAMPLE_SIZE, "", kEditStyle, 76, 250, 50, 12));
  c.push_back(At("BUTTON", IDC_MEAS_UPDATE_COORDS, "Update Coordinates From XML File", BS_AUTOCHECKBOX | WS_TABSTOP,
                 14, 266, 130, 10));
  c.push_back(At("BUTTON", IDC_MEAS_PEARSON, "Specify Pearson Parameters", BS_AUTOCHECKBOX | WS_TABSTOP, 14, 278,
                 110, 10));
  c.push_back(At("STATIC", IDC_MEAS_MEAN_LABEL, "Mean Shift:", 0, 14, 292, 40, 10));
  c.push_back(At("EDIT", IDC_MEAS_MEAN_SHIFT, "", kEditStyle, 56, 290, 56, 12));
  c.push_back(At("STATIC", IDC_MEAS_SD_LABEL, " Std Dev:", 0, 120, 292, 40, 10));
  c.push_back(At("EDIT", IDC_MEAS_STD_DEV, "", kEditStyle, 162, 290, 56, 12));
  c.push_back(At("STATIC", IDC_MEAS_SKEW_LABEL, "Skewness:", 0, 14, 306, 40, 10));
  c.push_back(At("EDIT", IDC_MEAS_SKEWNESS, "", kEditStyle, 56, 304, 56, 12));
  c.push_back(At("STATIC", IDC_MEAS_KURT_LABEL, " Kurtosis:", 0, 120, 306, 40, 10));
  c.push_back(At("EDIT", IDC_MEAS_KURTOSIS, "", kEditStyle, 162, 304, 56, 12));
  // Drawn beside the check boxes, but appended last, so the tab key reaches it after the parameter
  // fields.
  c.push_back(At("BUTTON", IDC_MEAS_UPDATE, "Update parameters", kPush, 150, 264, 86, 12));
}
}  // namespace qx::sheets
