/*
 * Gives constants to the dialog templates, controls and button bitmaps of the variation pages. The
 * values form no single sequence: the three kinds are numbered apart, and a control id need only
 * be unique within its own dialog, so 266 is at once a template, a location control and a bitmap.
 * Compare a new control id with the other controls of its page, not with the whole list.
 */
#pragma once
// Templates, control ids and symbol bitmaps of the tolerance variation
// pages.
#include "afx/resources.h"

namespace qx::sheets {
// Size page.
inline constexpr int IDC_SIZE_APPLY = 295;
// These three run in the order of VariationInput::sizeForm: 296 for 0 bilateral, 297 for 1
// plus/minus, 298 for 2 limits.
inline constexpr int IDC_SIZE_BILATERAL = 296;
inline constexpr int IDC_SIZE_PLUS_MINUS = 297;
inline constexpr int IDC_SIZE_LIMITS = 298;
inline constexpr int IDC_SIZE_UPPER = 299;
inline constexpr int IDC_SIZE_LOWER = 300;
inline constexpr int IDC_SIZE_LOWER_LABEL = 480;

// Distributions page: the first radio of each group, then its two edits.
inline constexpr int IDC_DIST_SIZE = 481;
// Ids 481 to 484 come before this edit, and the other two groups have the same spacing (493 to
// 496, 499 to 502). Treat them as taken by the radios when adding a control here.
inline constexpr int IDC_DIST_SIZE_SKEW = 485;
inline constexpr int IDC_DIST_SIZE_KURT = 486;
inline constexpr int IDC_DIST_LOCORT = 493;
inline constexpr int IDC_DIST_LOCORT_SKEW = 497;
inline constexpr int IDC_DIST_LOCORT_KURT = 498;
inline constexpr int IDC_DIST_FORM = 499;
inline constexpr int IDC_DIST_FORM_SKEW = 503;
inline constexpr int IDC_DIST_FORM_KURT = 504;
inline constexpr int IDC_DIST_FORM_BOX = 595;
inline constexpr int IDC_DIST_FORM_SKEW_LABEL = 596;
inline constexpr int IDC_DIST_FORM_KURT_LABEL = 597;

// Form page.
inline constexpr UINT IDD_TOL_FORM = 266;
inline constexpr int IDC_FORM_APPLY = 287;
// 288 to 291 follow the page's button index 0 to 3. The diameter, zone and (M) controls after them
// stand for no characteristic and have no index.
inline constexpr int IDC_FORM_FLATNESS = 288;
inline constexpr int IDC_FORM_PROFILE = 289;
inline constexpr int IDC_FORM_STRAIGHTNESS = 290;
inline constexpr int IDC_FORM_CYLINDRICITY = 291;
inline constexpr int IDC_FORM_DIAMETER = 292;
inline constexpr int IDC_FORM_ZONE = 293;
inline constexpr int IDC_FORM_MMC = 294;

// Stats page: two rows of five distribution buttons.
inline constexpr UINT IDD_TOL_STATS = 280;
// Each row takes five ids from its first: 302 to 306 here, 328 to 332 for location.
inline constexpr int IDC_STATS_SIZE_FIRST = 302;
inline constexpr int IDC_STATS_LOC_FIRST = 328;

// Location page.
inline constexpr UINT IDD_TOL_LOC = 264;
inline constexpr int IDC_LOC_APPLY = 254;
// 256 to 259 run in button index order, so 258 is index 2, the total runout that DatumModifiers
// treats apart.
inline constexpr int IDC_LOC_POSITION = 256;
inline constexpr int IDC_LOC_PROFILE = 257;
inline constexpr int IDC_LOC_RUNOUT = 258;
inline constexpr int IDC_LOC_PLUS_MINUS = 259;
inline constexpr int IDC_LOC_DIAMETER = 268;
inline constexpr int IDC_LOC_ZONE = 262;
inline constexpr int IDC_LOC_MMC = 270;
inline constexpr int IDC_LOC_DRFS = 478;
inline constexpr int IDC_LOC_DATUMS = 343;  // "Create/Edit Datums", hidden
inline constexpr int IDC_LOC_PRIMARY = 265;
// The (M) ids count down (276, 275, 274) while their lists count up (265, 266, 267). No fixed
// offset leads from a list to its (M) button, so pair them by name.
inline constexpr int IDC_LOC_PRIMARY_MMC = 276;
inline constexpr int IDC_LOC_PRIMARY_CO = 269;
inline constexpr int IDC_LOC_PRIMARY_CO_MMC = 277;
inline constexpr int IDC_LOC_SECONDARY = 266;
inline constexpr int IDC_LOC_SECONDARY_MMC = 275;
inline constexpr int IDC_LOC_SECONDARY_CO = 271;
inline constexpr int IDC_LOC_SECONDARY_CO_MMC = 278;
inline constexpr int IDC_LOC_TERTIARY = 267;
inline constexpr int IDC_LOC_TERTIARY_MMC = 274;

// Orientation page.
inline constexpr UINT IDD_TOL_ORT = 265;
inline constexpr int IDC_ORT_APPLY = 272;
// These four have gaps (271, 273, 277, 340), so subtracting the first id does not give the button
// index as it does on the location and form pages.
inline constexpr int IDC_ORT_PERPENDICULARITY = 271;
inline constexpr int IDC_ORT_PARALLELISM = 273;
inline constexpr int IDC_ORT_ANGULARITY = 277;
inline constexpr int IDC_ORT_RUNOUT = 340;
inline constexpr int IDC_ORT_DIAMETER = 278;
inline constexpr int IDC_ORT_ZONE = 279;
inline constexpr int IDC_ORT_MMC = 280;
inline constexpr int IDC_ORT_DRFS = 479;
inline constexpr int IDC_ORT_DATUMS = 344;  // "Create/Edit Datums", hidden
// Each (M) button is one above its list, but numeric order is not frame order: the secondary pair
// 283 and 284 precedes the primary co-datum pair 287 and 288.
inline constexpr int IDC_ORT_PRIMARY = 281;
inline constexpr int IDC_ORT_PRIMARY_MMC = 282;
inline constexpr int IDC_ORT_PRIMARY_CO = 287;
inline constexpr int IDC_ORT_PRIMARY_CO_MMC = 288;
inline constexpr int IDC_ORT_SECONDARY = 283;
inline constexpr int IDC_ORT_SECONDARY_MMC = 284;
inline constexpr int IDC_ORT_SECONDARY_CO = 289;
inline constexpr int IDC_ORT_SECONDARY_CO_MMC = 290;

// Point tolerance page.
inline constexpr UINT IDD_POINT_TOL = 401;
inline constexpr int IDC_PT_APPLY = 647;
inline constexpr int IDC_PT_ZONE = 648;
inline constexpr int IDC_PT_LOWER = 649;
inline constexpr int IDC_PT_LOWER_LABEL = 652;
inline constexpr int IDC_PT_DRFS = 640;
// Lists and (M) buttons alternate in frame order: label i has its list at 630 + 2i and its button
// at 631 + 2i. The secondary co-datum, i = 3, gives 636 and 637.
inline constexpr int IDC_PT_PRIMARY = 630;
inline constexpr int IDC_PT_PRIMARY_MMC = 631;
inline constexpr int IDC_PT_PRIMARY_CO = 632;
inline constexpr int IDC_PT_PRIMARY_CO_MMC = 633;
inline constexpr int IDC_PT_SECONDARY = 634;
inline constexpr int IDC_PT_SECONDARY_MMC = 635;
inline constexpr int IDC_PT_SECONDARY_CO = 636;
inline constexpr int IDC_PT_SECONDARY_CO_MMC = 637;
inline constexpr int IDC_PT_TERTIARY = 638;
inline constexpr int IDC_PT_TERTIARY_MMC = 639;
inline constexpr int IDC_PT_DIST = 641;  // 641-644: Normal, Uniform, Extreme, Pearson
inline constexpr int IDC_PT_SKEW = 645;
inline constexpr int IDC_PT_KURT = 646;

// Tolerance list page.
inline constexpr UINT IDD_FEAT_TOLS = 293;
inline constexpr int IDC_TOLS_EDIT = 394;
inline constexpr int IDC_TOLS_LIST = 395;

// Symbols of the variation pages' buttons.
inline constexpr UINT IDB_POSITION = 266;
// Surface profile and total runout have one bitmap each, although two pages offer each of them.
inline constexpr UINT IDB_SURFACE_PROFILE = 267;
inline constexpr UINT IDB_TOTAL_RUNOUT = 268;
inline constexpr UINT IDB_DIAMETER = 269;
inline constexpr UINT IDB_MMC = 270;
inline constexpr UINT IDB_PERPENDICULARITY = 271;
inline constexpr UINT IDB_PARALLELISM = 272;
inline constexpr UINT IDB_ANGULARITY = 273;
inline constexpr UINT IDB_FLATNESS = 274;
inline constexpr UINT IDB_STRAIGHTNESS = 275;
inline constexpr UINT IDB_CYLINDRICITY = 276;
inline constexpr UINT IDB_STATS_FIRST = 281;  // 281-285: the distribution shapes
// Value-form symbols on the size page's buttons.
inline constexpr UINT IDB_BILATERAL = 277;
inline constexpr UINT IDB_PLUS_MINUS = 278;
inline constexpr UINT IDB_LIMITS = 279;

// Replaces the feature sheets' stand-ins for the size and distributions
// templates; call after them.
void AddVariationResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets
