/*
 * Names the numbers that tie the "Constraints" template to the code that handles it. Control ids
 * need to be unique only within this dialog, and 201 to 204 recur on the geometry pages.
 */
#pragma once
// Template 327 "Constraints", its control ids and the two button bitmaps.
#include "afx/resources.h"

namespace qx::sheets::asmop {
inline constexpr UINT IDD_ASMOP_CONSTRAINTS = 327;
inline constexpr UINT IDB_PICK_ARROW = 286;
inline constexpr UINT IDB_TREE_PICK = 371;
inline constexpr int IDC_NAME = 201;
inline constexpr int IDC_DESCRIPTION = 202;
// FollowCurrentNames writes to 203 and 204 as plain numbers, so these two ids can't be changed
// here alone.
inline constexpr int IDC_OBJECT = 203;
inline constexpr int IDC_TARGET = 204;
inline constexpr int IDC_STATUS = 205;
inline constexpr int IDC_DIAMETER = 206;
inline constexpr int IDC_MOVED_OBJECT = 207;
// The target's pick button is 218 but the object's is 439: the ids of the two sides have no common
// offset.
inline constexpr int IDC_PICK_TARGET = 218;
inline constexpr int IDC_FLOAT = 245;
inline constexpr int IDC_FASTENER = 246;
inline constexpr int IDC_TARGET_FROM_TREE = 370;
inline constexpr int IDC_OBJECT_FROM_TREE = 376;
inline constexpr int IDC_SHOW_NORMALS = 377;
inline constexpr int IDC_HIDE_NORMALS = 378;
inline constexpr int IDC_ADD = 433;
inline constexpr int IDC_MODIFY = 434;
inline constexpr int IDC_VALIDATE = 435;
inline constexpr int IDC_REMOVE = 436;
inline constexpr int IDC_MOVE_UP = 437;
inline constexpr int IDC_MOVE_DOWN = 438;
inline constexpr int IDC_PICK_OBJECT = 439;
inline constexpr int IDC_CONSTRAINTS = 440;
inline constexpr int IDC_CLEAR = 441;
inline constexpr int IDC_DIAMETER_LABEL = 490;
inline constexpr int IDC_LONG_NAMES = 593;
inline constexpr int IDC_SHORT_NAMES = 594;

void AddAsmOpResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets::asmop
