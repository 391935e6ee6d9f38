/*
 * Builds the dialog templates of the preference pages and of the transparency dialog in code. Each
 * builder starts a Layout with an empty control list, appends controls through Add, Label and
 * Group, and returns the finished template; AddPreferenceResources then files it under its dialog
 * id. The order of the calls matters as much as the rectangles, because it sets how Tab moves and
 * which radio buttons belong together.
 */
#include "simulation/PreferenceResources.h"

#include "afx/commctrl.h"
#include "afx/msg.h"

namespace qx::simulation {
namespace {

using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

constexpr DWORD kPageStyle = WS_CHILD;
constexpr DWORD kAutoHScroll = 0x0080;   // ES_AUTOHSCROLL
constexpr DWORD kAutoVScroll = 0x0040;   // ES_AUTOVSCROLL
constexpr DWORD kWantReturn = 0x1000;    // ES_WANTRETURN
constexpr DWORD kNoTicks = 0x0010;       // TBS_NOTICKS
// ES_AUTOHSCROLL lets the text grow past the visible width; without it typing stops at the right
// edge.
constexpr DWORD kEdit = kAutoHScroll | WS_BORDER | WS_TABSTOP;
// One search-path entry per line; Enter starts a new one.
constexpr DWORD kPathEdit = ES_MULTILINE | kAutoVScroll | kWantReturn | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Has neither WS_GROUP nor WS_TABSTOP: the first button of a set adds WS_GROUP where it is made,
// and a click then clears the others up to the next control with WS_GROUP.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// CBS_DROPDOWN lets a value be typed as well as picked. CBS_SORT orders items as text, so "10"
// comes before "6" and an item's index need not follow the order of adding.
constexpr DWORD kSigmaCombo = CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP;

// Builds a template control by control.
struct Layout {
  DialogTemplate t;
  // Appends one control. r holds the left, top, right and bottom edges, not a width and height:
  // RECT{45, 7, 80, 19} is 35 wide and 12 high.
  void Add(const char* kind, int id, const char* text, DWORD style, RECT r, bool disabled = false) {
    ControlTemplate c{kind, id, text, style, r};
    c.disabled = disabled;
    t.controls.push_back(c);
  }
  // Id -1 marks text that is not looked up, so many labels can share it; text set at run time
  // needs its own id.
  void Label(const char* text, RECT r) { Add("STATIC", -1, text, 0, r); }
  // extra takes WS_GROUP, which on a box placed after a set of radio buttons ends that set.
  void Group(const char* text, RECT r, DWORD extra = 0) { Add("BUTTON", -1, text, BS_GROUPBOX | extra, r); }
};

DialogTemplate GeneralPage() {
  Layout l{DialogTemplate{"General", RECT{0, 0, 342, 240}, kPageStyle, true, {}}};
  l.Label("Units:", RECT{7, 9, 40, 19});
  l.Add("BUTTON", IDC_UNITS_MM, "mm", kRadio | WS_GROUP, RECT{45, 7, 80, 19}, true);
  l.Add("BUTTON", IDC_UNITS_INCHES, "inches", kRadio, RECT{85, 7, 130, 19}, true);
  // WS_GROUP here closes the set begun by the mm button, which would otherwise run on to the next
  // control with that style.
  l.Group("Feature Defaults", RECT{7, 24, 335, 50}, WS_GROUP);
  // Ids and captions run in step, and the loop bound of 7 must change with both. The ids are not
  // evenly spaced, so they cannot be computed from i.
  const int buttons[] = {IDC_PIN_DEFAULTS,  IDC_HOLE_DEFAULTS,  IDC_PLANE_DEFAULTS,  IDC_TAB_DEFAULTS,
                         IDC_SLOT_DEFAULTS, IDC_POINT_DEFAULTS, IDC_SURFACE_DEFAULTS};
  const char* captions[] = {"Pin", "Hole", "Plane", "Tab", "Slot", "Point", "Surface"};
  // Buttons are 40 wide with gaps of 5: the last, i = 6, spans 284 to 324, inside the box ending
  // at 335. An eighth would not fit.
  for (int i = 0; i < 7; ++i)
    l.Add("BUTTON", buttons[i], captions[i], BS_PUSHBUTTON | WS_TABSTOP, RECT{14 + i * 45, 33, 54 + i * 45, 45});
  l.Label("JT File Search Path(Use a ; to separate directory entries):", RECT{7, 55, 335, 65});
  l.Add("EDIT", IDC_JT_SEARCH_PATH, "", kPathEdit, RECT{7, 67, 335, 107});
  l.Label("XML File Search Path(Use a ; to separate directory entries):", RECT{7, 112, 335, 122});
  l.Add("EDIT", IDC_XML_SEARCH_PATH, "", kPathEdit, RECT{7, 124, 335, 164});
  // A single & in a caption marks the next letter as the access key, so && is needed to show one
  // &.
  l.Group("GD&&T Standard", RECT{7, 169, 120, 205});
  l.Add("BUTTON", IDC_STANDARD_ASME, "ASME 1994", kRadio | WS_GROUP | WS_TABSTOP, RECT{14, 180, 110, 190});
  l.Add("BUTTON", IDC_STANDARD_ISO, "ISO", kRadio, RECT{14, 192, 110, 202});
  l.Group("Annotation", RECT{127, 169, 335, 205}, WS_GROUP);
  l.Add("BUTTON", IDC_LEADER_LINE, "Use Leader Line for Annotation", kCheck, RECT{134, 180, 330, 190});
  l.Add("BUTTON", IDC_SHOW_DESCRIPTION, "Show Description with Measurement Annotation", kCheck,
        RECT{134, 192, 330, 202});
  return l.t;
}

DialogTemplate FiltersPage() {
  Layout l{DialogTemplate{"Filters", RECT{0, 0, 342, 240}, kPageStyle, true, {}}};
  l.Label("Display All Includes:", RECT{7, 7, 200, 17});
  const int ids[] = {IDC_FILTER_PARTS, IDC_FILTER_FEATURES, IDC_FILTER_TOLERANCES, IDC_FILTER_MEASUREMENT_OPS,
                     IDC_FILTER_ASSEMBLY_OPS, IDC_FILTER_KINEMATIC_OPS};
  const char* captions[] = {"Parts", "Features", "Tolerances", "Measurement Operations", "Assembly Operations",
                            "Kinematic Assembly Operations"};
  // Rows are 14 apart and 10 high, so the sixth, i = 5, spans 92 to 102.
  for (int i = 0; i < 6; ++i) l.Add("BUTTON", ids[i], captions[i], kCheck, RECT{14, 22 + i * 14, 200, 32 + i * 14});
  return l.t;
}

// The boxes stand in rows starting at 4, 60, 182 and 244, so making one taller means shifting all
// below it. The last ends at 290, hence a height of 300.
DialogTemplate SimulationPage() {
  Layout l{DialogTemplate{"Simulation", RECT{0, 0, 342, 300}, kPageStyle, true, {}}};
  l.Group("Assembly Build Animation", RECT{7, 4, 168, 56});
  l.Label("Number of Steps:", RECT{14, 16, 90, 26});
  l.Add("EDIT", IDC_SBS_STEPS, "", kEdit, RECT{95, 14, 160, 26});
  l.Label("Number of Cycles:", RECT{14, 30, 90, 40});
  l.Add("EDIT", IDC_SBS_CYCLES, "", kEdit, RECT{95, 28, 160, 40});
  l.Add("BUTTON", IDC_SBS_SHOW_PROBLEMS, "Show Build Problems:", kCheck, RECT{14, 43, 160, 53});
  l.Group("High-Low Animation", RECT{174, 4, 335, 56});
  l.Label("Number of Steps:", RECT{181, 16, 255, 26});
  l.Add("EDIT", IDC_HL_STEPS, "", kEdit, RECT{260, 14, 328, 26});
  l.Label("Number of Cycles:", RECT{181, 30, 255, 40});
  l.Add("EDIT", IDC_HL_CYCLES, "", kEdit, RECT{260, 28, 328, 40});
  l.Label("Amplification Factor:", RECT{181, 44, 255, 54});
  l.Add("EDIT", IDC_HL_AMPLIFICATION, "", kEdit, RECT{260, 42, 328, 54});
  l.Group("Simulation", RECT{7, 60, 335, 178});
  l.Label("Number of Monte Carlo Simulations:", RECT{14, 72, 160, 82});
  l.Add("EDIT", IDC_MC_SIMULATIONS, "", kEdit, RECT{165, 70, 230, 82});
  l.Add("BUTTON", IDC_EXTREME_SIMULATIONS, "Run Extreme Simulations", kCheck, RECT{240, 72, 330, 82});
  l.Add("BUTTON", IDC_HLM_WITH_MC, "Simulate HLM with Monte Carlo Simulations:", kCheck, RECT{14, 86, 330, 96});
  l.Add("BUTTON", IDC_MSC_WITH_MC, "Simulate MSC with Monte Carlo Simulations:", kCheck, RECT{14, 98, 330, 108});
  l.Label("Tolerance Sigma Range:", RECT{14, 112, 100, 122});
  l.Label("+/-", RECT{102, 112, 114, 122});
  // A combo box counts its opened list in its height, so most of these 50 units are list and the
  // closed field does not cover the rows below.
  l.Add("COMBOBOX", IDC_TOLERANCE_SIGMA, "", kSigmaCombo, RECT{116, 110, 170, 160});
  l.Label("Process Report Sigma Range:", RECT{176, 112, 270, 122});
  l.Label("+/-", RECT{272, 112, 284, 122});
  l.Add("COMBOBOX", IDC_PROCESS_REPORT_SIGMA, "", kSigmaCombo, RECT{286, 110, 330, 160});
  l.Label("Amplification Factor:", RECT{14, 128, 100, 138});
  l.Add("EDIT", IDC_MC_AMPLIFICATION, "", kEdit, RECT{116, 126, 170, 138});
  l.Add("BUTTON", IDC_ANIMATE_WITH_MC, "Show Animation During Monte Carlo Simulations:", kCheck,
        RECT{14, 142, 330, 152});
  l.Add("BUTTON", IDC_STATUS_BAR, "Display Simulation Status Bar:", kCheck, RECT{14, 154, 330, 164});
  l.Add("BUTTON", IDC_ACCEPT_INTERFERENCE, "Accept interference builds:", kCheck, RECT{14, 166, 330, 176});
  l.Group("Global Simulation Mode", RECT{7, 182, 335, 240});
  // Starts the set of four mode buttons, of which one at a time is checked; the other three must
  // follow it directly.
  l.Add("BUTTON", IDC_MODE_GEOMETRIC, "Use Geometric Tolerances", kRadio | WS_GROUP | WS_TABSTOP,
        RECT{14, 192, 330, 202});
  l.Add("BUTTON", IDC_MODE_STATISTICAL, "Use Statistical Measurement Data", kRadio, RECT{14, 204, 330, 214});
  l.Add("BUTTON", IDC_MODE_SYNCHRONIZED, "Use Synchronized Measurement Data", kRadio, RECT{14, 216, 330, 226});
  l.Add("BUTTON", IDC_MODE_PART_CORRELATED, "Use Part-based Correlated Measurement Data", kRadio,
        RECT{14, 228, 330, 238}, true);
  l.Group("Assembly Offset Parameters", RECT{7, 244, 335, 290}, WS_GROUP);
  l.Label("Maximum Offset for Mating:", RECT{14, 256, 140, 266});
  l.Add("EDIT", IDC_MAX_OFFSET, "", kEdit, RECT{145, 254, 230, 266});
  l.Label("Maximum Angle for Tangency:", RECT{14, 272, 140, 282});
  l.Add("EDIT", IDC_MAX_ANGLE, "", kEdit, RECT{145, 270, 230, 282});
  return l.t;
}

DialogTemplate ResultsPage() {
  Layout l{DialogTemplate{"Results", RECT{0, 0, 342, 200}, kPageStyle, true, {}}};
  l.Group("Default Annotation Reports", RECT{7, 4, 168, 70});
  l.Add("BUTTON", IDC_REPORT_BOX_WHISKER, "Box && Whisker", kCheck, RECT{14, 16, 160, 26});
  l.Add("BUTTON", IDC_REPORT_CONTROL_CHART, "Control Chart", kCheck, RECT{14, 28, 160, 38});
  l.Add("BUTTON", IDC_REPORT_TABLE, "Table", kCheck, RECT{14, 40, 160, 50});
  l.Add("BUTTON", IDC_REPORT_HISTOGRAM, "Histogram", kCheck, RECT{14, 52, 160, 62});
  l.Group("Default Reports for SPC Coordinate Measurements", RECT{174, 4, 335, 70});
  l.Add("BUTTON", IDC_SPC_X, "X", kCheck, RECT{181, 16, 230, 26});
  l.Add("BUTTON", IDC_SPC_Y, "Y", kCheck, RECT{181, 28, 230, 38});
  l.Add("BUTTON", IDC_SPC_Z, "Z", kCheck, RECT{181, 40, 230, 50});
  l.Label("Number of Decimal Places in Reports:", RECT{7, 80, 160, 90});
  l.Add("EDIT", IDC_DECIMAL_PLACES, "", kEdit, RECT{165, 78, 220, 90});
  l.Label("HLM cutoff %:", RECT{7, 96, 160, 106});
  l.Add("EDIT", IDC_HLM_CUTOFF, "", kEdit, RECT{165, 94, 220, 106});
  l.Label("Number of MSC shown:", RECT{7, 112, 160, 122});
  l.Add("EDIT", IDC_MSC_SHOWN, "", kEdit, RECT{165, 110, 220, 122});
  return l.t;
}

// The rows for parts and features hold the same five controls, the second 32 lower, so a change to
// one row needs the same change in the other.
DialogTemplate TransparencyDialog() {
  Layout l{DialogTemplate{"Transparency", RECT{0, 0, 230, 110}, WS_POPUP | WS_CAPTION | WS_SYSMENU, true, {}}};
  l.Label("Parts:", RECT{7, 10, 45, 20});
  l.Label("Opaque", RECT{50, 22, 90, 32});
  l.Label("Transparent", RECT{130, 22, 175, 32});
  // This window class belongs to the common controls library and must be registered before the
  // dialog is created, or the control cannot be made.
  l.Add("msctls_trackbar32", IDC_PARTS_SLIDER, "", TBS_HORZ | kNoTicks | WS_TABSTOP, RECT{50, 8, 175, 20});
  l.Add("EDIT", IDC_PARTS_VALUE, "", kEdit, RECT{180, 8, 222, 20});
  l.Label("Features:", RECT{7, 42, 45, 52});
  l.Label("Opaque", RECT{50, 54, 90, 64});
  l.Label("Transparent", RECT{130, 54, 175, 64});
  l.Add("msctls_trackbar32", IDC_FEATURES_SLIDER, "", TBS_HORZ | kNoTicks | WS_TABSTOP, RECT{50, 40, 175, 52});
  l.Add("EDIT", IDC_FEATURES_VALUE, "", kEdit, RECT{180, 40, 222, 52});
  // BS_DEFPUSHBUTTON makes Enter press OK; Esc sends IDCANCEL, the same id as the Cancel button.
  l.Add("BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, RECT{40, 85, 90, 100});
  l.Add("BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, RECT{95, 85, 145, 100});
  l.Add("BUTTON", IDC_TRANSPARENCY_APPLY, "Apply", BS_PUSHBUTTON | WS_TABSTOP, RECT{150, 85, 200, 100});
  return l.t;
}

DialogTemplate PointCloudPage() {
  Layout l{DialogTemplate{"Point Cloud", RECT{0, 0, 210, 185}, kPageStyle, true, {}}};
  l.Group("Shape", RECT{7, 7, 203, 35});
  l.Add("BUTTON", IDC_POINT_CIRCLE, "Circle", kRadio | WS_GROUP | WS_TABSTOP, RECT{14, 19, 70, 29});
  l.Add("BUTTON", IDC_POINT_SQUARE, "Square", kRadio, RECT{80, 19, 140, 29});
  l.Label("Size", RECT{7, 44, 30, 52});
  // A trackbar moves in whole positions, so the 0.0 and 10.0 below it are plain text; code that
  // sets its range has to scale to match them.
  l.Add("msctls_trackbar32", IDC_POINT_SIZE_SLIDER, "", TBS_HORZ | WS_TABSTOP, RECT{35, 40, 165, 56});
  l.Add("STATIC", IDC_POINT_SIZE_TEXT, "", 0, RECT{170, 44, 203, 52});
  l.Label("0.0", RECT{35, 58, 55, 66});
  l.Label("10.0", RECT{148, 58, 168, 66});
  l.Group("Color", RECT{7, 72, 203, 130}, WS_GROUP);
  l.Label("Color for in spec measurements", RECT{14, 86, 150, 94});
  // A BS_OWNERDRAW button paints nothing itself: its parent gets WM_DRAWITEM and has to draw the
  // color.
  l.Add("BUTTON", IDC_IN_SPEC_COLOR, "", BS_OWNERDRAW | WS_TABSTOP, RECT{160, 82, 195, 98});
  l.Label("Color for out of spec measurements", RECT{14, 108, 150, 116});
  l.Add("BUTTON", IDC_OUT_OF_SPEC_COLOR, "", BS_OWNERDRAW | WS_TABSTOP, RECT{160, 104, 195, 120});
  l.Label("Scale factor for length of normals", RECT{7, 142, 130, 150});
  l.Add("EDIT", IDC_NORMAL_SCALE, "", kEdit, RECT{135, 140, 195, 152});
  return l.t;
}

}  // namespace

// The dialog ids are the keys of the set, so no two dialogs in it may share one.
void AddPreferenceResources(qx::afx::ResourceSet& set) {
  set.dialogs[IDD_GLOBAL_GENERAL] = GeneralPage();
  set.dialogs[IDD_GLOBAL_FILTERS] = FiltersPage();
  set.dialogs[IDD_GLOBAL_SIM_PREFS] = SimulationPage();
  set.dialogs[IDD_ANNOTATION_PREFERENCES] = ResultsPage();
  set.dialogs[IDD_TRANSPARENCY] = TransparencyDialog();
  set.dialogs[IDD_SCAN_POINT_PREFERENCES] = PointCloudPage();
}

}  // namespace qx::simulation
