#pragma once
// Template 331 "Measurement Properties", its control ids and bitmaps.
#include "afx/resources.h"

namespace qx::sheets::measurement {
inline constexpr UINT IDD_MEASUREMENT_PAGE = 331;
inline constexpr UINT IDB_PICK_ARROW = 286;
inline constexpr UINT IDB_REVERSE = 287;
inline constexpr UINT IDB_TREE_PICK = 371;

inline constexpr int IDC_NAME = 201;
inline constexpr int IDC_DESCRIPTION = 202;
inline constexpr int IDC_NOMINAL = 207;
inline constexpr int IDC_LSL = 208;
inline constexpr int IDC_USL = 209;
inline constexpr int IDC_DIR_I = 228;
inline constexpr int IDC_DIR_J = 211;
inline constexpr int IDC_DIR_K = 215;
inline constexpr int IDC_PICK_DIRECTION = 213;
inline constexpr int IDC_REVERSE = 216;
inline constexpr int IDC_RELATIVE = 220;
inline constexpr int IDC_ABSOLUTE = 221;
inline constexpr int IDC_SPECIFY_LIMITS = 737;
inline constexpr int IDC_CLEAR = 381;
// Type radios in index order (QXMeasurementKind 0 to 7).
inline constexpr int kTypeRadios[8] = {366, 462, 359, 464, 465, 466, 467, 474};
inline constexpr int IDC_AXIS_X = 468;
inline constexpr int IDC_AXIS_Y = 469;
inline constexpr int IDC_AXIS_Z = 470;
// Per slot (From 1 to 3, To 1 to 3): the edit, the pick and the tree button.
inline constexpr int kSlotEdits[6] = {223, 225, 230, 224, 232, 234};
inline constexpr int kSlotPicks[6] = {226, 229, 231, 227, 233, 235};
inline constexpr int kSlotTrees[6] = {370, 376, 377, 378, 379, 380};

void AddMeasurementPageResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets::measurement
