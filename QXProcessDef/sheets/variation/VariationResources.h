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

// Value-form symbols on the size page's buttons.
inline constexpr UINT IDB_BILATERAL = 277;
inline constexpr UINT IDB_PLUS_MINUS = 278;
inline constexpr UINT IDB_LIMITS = 279;

// Replaces the feature sheets' stand-ins for the size and distributions
// templates; call after them.
void AddVariationResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets
