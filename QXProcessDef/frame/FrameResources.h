#pragma once
// The frame's resources: the "&File" menu, the toolbars and the prompts and
// tooltips of the host menu and toolbar commands ("prompt\ntooltip").
#include "afx/resources.h"

namespace qx::frame {

inline constexpr UINT IDR_QXPROCESSDEF_MENU = 349;
inline constexpr UINT IDR_STATIC_TOOLBAR = 417;
inline constexpr UINT IDR_DYNAMIC_TOOLBAR = 313;
inline constexpr UINT IDR_ELEMENT_TOOLBAR = 262;
inline constexpr UINT IDR_MEASUREMENT_TOOLBAR = 335;
inline constexpr UINT IDR_QUALITY_TOOLBAR = 382;
inline constexpr UINT IDR_POINTCLOUD_TOOLBAR = 398;
inline constexpr UINT IDI_SECONDARY_WINDOW = 337;
inline constexpr UINT ID_SAVE_PROCESS_DOCUMENT = 32922;

// Adds the frame's tables to a module's resource set, the tree's among them.
void AddFrameResources(qx::afx::ResourceSet& set);
// The process tree's context menus and icons.
void AddTreeResources(qx::afx::ResourceSet& set);

}  // namespace qx::frame
