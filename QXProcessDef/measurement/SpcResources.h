#pragma once
// Dialog templates and control ids of the SPC measurement dialogs.
#include "afx/resources.h"

namespace qx::measurement {

inline constexpr UINT IDD_SPC_MEASUREMENT = 380;
inline constexpr UINT IDD_SPC_MEAS_PROPERTIES = 386;

inline constexpr int IDC_SPC_XML_FILE = 552;
inline constexpr int IDC_SPC_BROWSE = 370;
inline constexpr int IDC_SPC_LIST = 553;
inline constexpr int IDC_SPC_SELECT_ALL = 377;
inline constexpr int IDC_SPC_DESELECT_ALL = 378;
inline constexpr int IDC_SPC_MEAS_NAME = 558;

void AddSpcResources(qx::afx::ResourceSet& set);

}  // namespace qx::measurement
