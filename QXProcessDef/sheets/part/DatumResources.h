/*
 * Holds the numbers that tie the templates built by AddDatumResources to the window code that
 * looks up dialogs, controls and bitmaps. The ids fall into groups by dialog, and the two page
 * templates share part of the IDC_DATUMS_ group.
 */
#pragma once
// Dialog templates, control ids and bitmaps of the datum pages and dialogs.
#include "afx/resources.h"

namespace qx::sheets {
inline constexpr UINT IDD_DATUM_LABEL = 432;
inline constexpr UINT IDD_DATUMS_PAGE = 428;
inline constexpr UINT IDB_PICK_ARROW = 288;
// Has the same value as IDC_DATUMS_TREE without a clash, since bitmaps and controls are looked up
// separately.
inline constexpr UINT IDB_TREE_PICK = 371;
inline constexpr int IDC_DATUM_LABEL_EDIT = 672;
// the Datums page
inline constexpr int IDC_DATUMS_LABEL = 732;
inline constexpr int IDC_DATUMS_FEATURES = 739;
inline constexpr int IDC_DATUMS_LIST = 740;
inline constexpr int IDC_DATUMS_ADD = 376;
inline constexpr int IDC_DATUMS_MODIFY = 377;
inline constexpr int IDC_DATUMS_CLEAR = 378;
inline constexpr int IDC_DATUMS_VALIDATE = 379;
inline constexpr int IDC_DATUMS_REMOVE = 380;
inline constexpr int IDC_DATUMS_SHOW_NORMALS = 381;
inline constexpr int IDC_DATUMS_HIDE_NORMALS = 382;
// Used only by IDD_DATUMS_PAGE; the IDD_DATUM_PAGE template has no such button.
inline constexpr int IDC_DATUMS_DELETE = 383;
inline constexpr int IDC_DATUMS_PICK = 370;
inline constexpr int IDC_DATUMS_TREE = 371;

void AddDatumResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets

namespace qx::sheets {
inline constexpr UINT IDD_DATUM_MANAGER = 283;
inline constexpr int IDC_DM_LIST = 350;
inline constexpr int IDC_DM_CREATE = 347;
inline constexpr int IDC_DM_LABEL = 341;
inline constexpr int IDC_DM_MODIFY = 348;
inline constexpr int IDC_DM_DELETE = 349;
inline constexpr int IDC_DM_PICK = 342;
inline constexpr int IDC_DM_APPLY = 346;
}  // namespace qx::sheets

namespace qx::sheets {
// Differs by one letter from IDD_DATUMS_PAGE (428): this page uses list boxes and has target
// fields, the other uses list views.
inline constexpr UINT IDD_DATUM_PAGE = 418;
inline constexpr int IDC_DP_FEATURES = 736;
inline constexpr int IDC_DP_FEATURE_LABEL = 568;
inline constexpr int IDC_DP_TARGET_LABEL = 731;
inline constexpr int IDC_DP_TARGET_NUMBER = 733;
inline constexpr int IDC_DP_DATUMS = 734;
}  // namespace qx::sheets
