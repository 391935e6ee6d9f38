/*
 * Numbers the controls that AddPointGeometryControls places, for use by the page that reads them.
 * They share a dialog with the geometry frame and must differ from its ids.
 */
#pragma once
// Control ids of the point "Geometry" page and its measured-data area.
#include "afx/resources.h"

namespace qx::sheets {
// The same numbers as IDC_GEOM_X to IDC_GEOM_K, in the same order.
inline constexpr int IDC_POINT_X = 203;
inline constexpr int IDC_POINT_Y = 204;
inline constexpr int IDC_POINT_Z = 205;
inline constexpr int IDC_POINT_I = 206;
inline constexpr int IDC_POINT_J = 207;
inline constexpr int IDC_POINT_K = 208;
inline constexpr int IDC_POINT_PICK_BOTH = 211;
inline constexpr int IDC_POINT_PICK_POINT = 214;
inline constexpr int IDC_POINT_PICK_DIRECTION = 213;
inline constexpr int IDC_POINT_FLIP = 215;

// 209, 212 and 216 to 219 are IDC_AXIS_ controls on the hole and pin pages, so these names hold
// for the point page only.
inline constexpr int IDC_MEAS_FILE = 209;
inline constexpr int IDC_MEAS_FILE_TIME = 212;
inline constexpr int IDC_MEAS_SAMPLE_SIZE = 216;
inline constexpr int IDC_MEAS_BROWSE = 217;
inline constexpr int IDC_MEAS_UPDATE = 218;
inline constexpr int IDC_MEAS_STD_DEV = 219;
inline constexpr int IDC_MEAS_SKEWNESS = 220;
inline constexpr int IDC_MEAS_KURTOSIS = 221;
inline constexpr int IDC_MEAS_TABS = 368;
inline constexpr int IDC_MEAS_MEAN_SHIFT = 421;
inline constexpr int IDC_MEAS_PEARSON = 616;
inline constexpr int IDC_MEAS_NAME = 617;
inline constexpr int IDC_MEAS_UPDATE_COORDS = 618;
inline constexpr int IDC_MEAS_GROUP = 620;
// Label ids don't run parallel to their fields' ids, so each label has to be named explicitly.
inline constexpr int IDC_MEAS_FILE_LABEL = 390;
inline constexpr int IDC_MEAS_NAME_LABEL = 623;
inline constexpr int IDC_MEAS_TIME_LABEL = 621;
inline constexpr int IDC_MEAS_SIZE_LABEL = 622;
inline constexpr int IDC_MEAS_MEAN_LABEL = 624;
inline constexpr int IDC_MEAS_SD_LABEL = 625;
inline constexpr int IDC_MEAS_SKEW_LABEL = 626;
inline constexpr int IDC_MEAS_KURT_LABEL = 627;

// Adds the point's geometry and measured-data controls below the frame's
// name, description and library choice.
void AddPointGeometryControls(qx::afx::DialogTemplate& frame);
}  // namespace qx::sheets
