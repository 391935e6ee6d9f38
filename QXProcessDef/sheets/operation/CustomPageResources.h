/*
 * Gives the two templates and their controls the numbers by which the layout code and the dialog
 * code refer to the same item. The numbers hold only within their own template: 381 is the Modify
 * button here but the Clear button in the measurement namespace, so the constants of the two pages
 * must not be mixed. A number has to stay unique among the controls of one template.
 */
#pragma once
// Templates and control ids of the custom operation page and the custom
// operations summary.
#include "afx/resources.h"

namespace qx::sheets::custom {
inline constexpr UINT IDD_CUSTOM_PAGE = 368;
inline constexpr UINT IDD_CUSTOM_SUMMARY = 400;
inline constexpr int IDC_NAME = 201;
inline constexpr int IDC_DESCRIPTION = 202;
inline constexpr int IDC_EXTENSION_SET = 527;
inline constexpr int IDC_EXTENSIONS = 529;
inline constexpr int IDC_LABEL = 1004;
inline constexpr int IDC_VALUE = 1005;
inline constexpr int IDC_PICK = 376;
inline constexpr int IDC_TREE = 377;
inline constexpr int IDC_ADD = 246;
inline constexpr int IDC_MODIFY = 381;
inline constexpr int IDC_CLEAR = 531;
inline constexpr int IDC_VALIDATE = 435;
inline constexpr int IDC_ENTRIES = 1022;
inline constexpr int IDC_LIMITS_GROUP = 541;
inline constexpr int IDC_NOMINAL_LABEL = 540;
inline constexpr int IDC_NOMINAL = 537;
inline constexpr int IDC_LSL_LABEL = 538;
inline constexpr int IDC_LSL = 533;
inline constexpr int IDC_USL_LABEL = 539;
inline constexpr int IDC_USL = 534;
inline constexpr int IDC_RELATIVE = 220;
inline constexpr int IDC_ABSOLUTE = 543;
inline constexpr int IDC_STATUS = 532;
inline constexpr int IDC_SUMMARY_LIST = 618;

void AddCustomResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets::custom
