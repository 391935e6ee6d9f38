#pragma once
// Templates, control ids and symbol bitmaps of the tolerance variation
// pages.
#include "afx/resources.h"

namespace qx::sheets {
// Size page.
inline constexpr int IDC_SIZE_APPLY = 295;
inline constexpr int IDC_SIZE_BILATERAL = 296;
inline constexpr int IDC_SIZE_PLUS_MINUS = 297;
inline constexpr int IDC_SIZE_LIMITS = 298;
inline constexpr int IDC_SIZE_UPPER = 299;
inline constexpr int IDC_SIZE_LOWER = 300;
inline constexpr int IDC_SIZE_LOWER_LABEL = 480;

// Distributions page: the first radio of each group, then its two edits.
inline constexpr int IDC_DIST_SIZE = 481;
inline constexpr int IDC_DIST_SIZE_SKEW = 485;
inline constexpr int IDC_DIST_SIZE_KURT = 486;
inline constexpr int IDC_DIST_LOCORT = 493;
inline constexpr int IDC_DIST_LOCORT_SKEW = 497;
inline constexpr int IDC_DIST_LOCORT_KURT = 498;
inline constexpr int IDC_DIST_FORM = 499;
inline constexpr int IDC_DIST_FORM_SKEW = 503;
inline constexpr int IDC_DIST_FORM_KURT = 504;
inline constexpr int IDC_DIST_FORM_BOX = 595;

// Form page.
inline constexpr UINT IDD_TOL_FORM = 266;
inline constexpr int IDC_FORM_APPLY = 287;
inline constexpr int IDC_FORM_FLATNESS = 288;
inline constexpr int IDC_FORM_PROFILE = 289;
inline constexpr int IDC_FORM_STRAIGHTNESS = 290;
inline constexpr int IDC_FORM_CYLINDRICITY = 291;
inline constexpr int IDC_FORM_DIAMETER = 292;
inline constexpr int IDC_FORM_ZONE = 293;
inline constexpr int IDC_FORM_MMC = 294;

// Stats page: two rows of five distribution buttons.
inline constexpr UINT IDD_TOL_STATS = 280;
inline constexpr int IDC_STATS_SIZE_FIRST = 302;
inline constexpr int IDC_STATS_LOC_FIRST = 328;

// Symbols of the variation pages' buttons.
inline constexpr UINT IDB_POSITION = 266;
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
