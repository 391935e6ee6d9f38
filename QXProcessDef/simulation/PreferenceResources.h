/*
 * Holds the numbers on which the templates and the code that drives the dialogs must agree. A
 * control id has to be unique only within its own dialog, and several are used again on other
 * pages: 568 is a radio button on the general, simulation and point cloud pages. Look a control up
 * through its own page's window, not by number alone.
 */
#pragma once
// Dialog templates and control ids of the "Process Document Preferences"
// sheet's pages and of the transparency dialog.
#include "afx/resources.h"

namespace qx::simulation {

inline constexpr UINT IDD_GLOBAL_FILTERS = 315;
inline constexpr UINT IDD_GLOBAL_GENERAL = 316;
inline constexpr UINT IDD_TRANSPARENCY = 317;
inline constexpr UINT IDD_ANNOTATION_PREFERENCES = 325;
inline constexpr UINT IDD_GLOBAL_SIM_PREFS = 329;
inline constexpr UINT IDD_SCAN_POINT_PREFERENCES = 106;

// General page.
inline constexpr int IDC_XML_SEARCH_PATH = 650;
inline constexpr int IDC_JT_SEARCH_PATH = 652;
inline constexpr int IDC_STANDARD_ASME = 568;
inline constexpr int IDC_STANDARD_ISO = 569;
inline constexpr int IDC_LEADER_LINE = 669;
inline constexpr int IDC_SHOW_DESCRIPTION = 670;
inline constexpr int IDC_UNITS_MM = 392;
inline constexpr int IDC_UNITS_INCHES = 393;
// The seven ids jump from 370 to 376, so they need a list and not a first id plus an offset.
inline constexpr int IDC_PIN_DEFAULTS = 370;
inline constexpr int IDC_HOLE_DEFAULTS = 376;
inline constexpr int IDC_PLANE_DEFAULTS = 377;
inline constexpr int IDC_TAB_DEFAULTS = 378;
inline constexpr int IDC_SLOT_DEFAULTS = 379;
inline constexpr int IDC_POINT_DEFAULTS = 380;
inline constexpr int IDC_SURFACE_DEFAULTS = 381;
// The text accessor in PreferenceAccess.h starts with a buffer of 5121, just this many characters
// and a terminator; a text of 10240 takes one doubling, to 10242.
inline constexpr int kXmlSearchPathLimit = 5120;
inline constexpr int kJtSearchPathLimit = 10240;

// Point cloud page.
inline constexpr int IDC_POINT_CIRCLE = 568;
inline constexpr int IDC_POINT_SQUARE = 569;
inline constexpr int IDC_POINT_SIZE_SLIDER = 599;
inline constexpr int IDC_POINT_SIZE_TEXT = 600;
// This and the next id equal those of the pin and hole buttons, so a command handler shared by
// both pages could not tell them apart.
inline constexpr int IDC_IN_SPEC_COLOR = 370;
inline constexpr int IDC_OUT_OF_SPEC_COLOR = 376;
inline constexpr int IDC_NORMAL_SCALE = 619;

// Filters page.
inline constexpr int IDC_FILTER_PARTS = 383;
inline constexpr int IDC_FILTER_FEATURES = 385;
inline constexpr int IDC_FILTER_TOLERANCES = 386;
inline constexpr int IDC_FILTER_MEASUREMENT_OPS = 387;
inline constexpr int IDC_FILTER_ASSEMBLY_OPS = 388;
inline constexpr int IDC_FILTER_KINEMATIC_OPS = 389;

// Simulation page.
inline constexpr int IDC_SBS_STEPS = 452;
inline constexpr int IDC_SBS_CYCLES = 453;
inline constexpr int IDC_SBS_SHOW_PROBLEMS = 459;
inline constexpr int IDC_HL_STEPS = 462;
inline constexpr int IDC_HL_CYCLES = 457;
inline constexpr int IDC_HL_AMPLIFICATION = 458;
inline constexpr int IDC_MC_SIMULATIONS = 454;
inline constexpr int IDC_EXTREME_SIMULATIONS = 655;
inline constexpr int IDC_HLM_WITH_MC = 455;
inline constexpr int IDC_MSC_WITH_MC = 463;
// The four modes run from 568 to 571 without a gap, as calls that take a first and last radio id,
// such as CheckRadioButton, require.
inline constexpr int IDC_MODE_GEOMETRIC = 568;
inline constexpr int IDC_MODE_STATISTICAL = 569;
inline constexpr int IDC_MODE_SYNCHRONIZED = 570;
inline constexpr int IDC_MODE_PART_CORRELATED = 571;
inline constexpr int IDC_TOLERANCE_SIGMA = 658;
inline constexpr int IDC_PROCESS_REPORT_SIGMA = 657;
inline constexpr int IDC_MC_AMPLIFICATION = 456;
inline constexpr int IDC_ANIMATE_WITH_MC = 389;
inline constexpr int IDC_STATUS_BAR = 390;
inline constexpr int IDC_ACCEPT_INTERFERENCE = 391;
inline constexpr int IDC_MAX_OFFSET = 460;
inline constexpr int IDC_MAX_ANGLE = 461;

// Results page.
inline constexpr int IDC_REPORT_BOX_WHISKER = 420;
inline constexpr int IDC_REPORT_CONTROL_CHART = 414;
inline constexpr int IDC_REPORT_TABLE = 416;
inline constexpr int IDC_REPORT_HISTOGRAM = 417;
// X is 556 but Y is 554 and Z is 555, so an axis number added to the X id finds the wrong box.
inline constexpr int IDC_SPC_X = 556;
inline constexpr int IDC_SPC_Y = 554;
inline constexpr int IDC_SPC_Z = 555;
inline constexpr int IDC_DECIMAL_PLACES = 488;
inline constexpr int IDC_HLM_CUTOFF = 489;
inline constexpr int IDC_MSC_SHOWN = 490;

// Transparency dialog (buttons 1 OK, 2 Cancel, 3 Apply).
inline constexpr int IDC_PARTS_SLIDER = 355;
inline constexpr int IDC_FEATURES_SLIDER = 356;
inline constexpr int IDC_PARTS_VALUE = 353;
inline constexpr int IDC_FEATURES_VALUE = 354;
// Equal to the system's IDABORT, so this dialog cannot also have a standard Abort button.
inline constexpr int IDC_TRANSPARENCY_APPLY = 3;

// Adds the templates above to a module's resource set. The table
// annotation template is only added when the set has none yet.
void AddPreferenceResources(qx::afx::ResourceSet& set);

}  // namespace qx::simulation
