#pragma once
// The dialog templates of the property pages and their control ids.
#include "afx/resources.h"

namespace qx::sheets {
inline constexpr UINT IDD_FEAT_NOTES = 258;
inline constexpr UINT IDD_OPERATION_NOTES = 328;
inline constexpr UINT IDD_ASSEMBLY_INFO = 333;
inline constexpr UINT IDD_GROUP_MEASUREMENT = 340;
inline constexpr int IDC_NOTES = 225;
inline constexpr int IDC_NODE_NAME = 201;
inline constexpr int IDC_NODE_DESCRIPTION = 202;
inline constexpr int IDC_GROUP_CHOICE = 413;
inline constexpr int IDC_GROUP_MEMBERS = 475;
inline constexpr int IDC_GROUP_ADD = 246;
inline constexpr int IDC_GROUP_REMOVE = 436;
// part and group node sheets
inline constexpr UINT IDD_PART_INFO = 334;
inline constexpr UINT IDD_GROUP_NODE = 426;
inline constexpr int IDC_PART_LINK_FILE = 203;
inline constexpr int IDC_PART_BROWSE = 457;
inline constexpr int IDC_PART_LINK_TO_JT = 458;
// pattern sheet
inline constexpr UINT IDD_PATTERN = 392;
inline constexpr int IDC_PATTERN_HOLE = 564;  // first of Hole, Pin, Slot, Tab
inline constexpr int IDC_PATTERN_PIN = 565;
inline constexpr int IDC_PATTERN_SLOT = 566;
inline constexpr int IDC_PATTERN_TAB = 567;

void AddSheetResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets
