#pragma once
// The tolerance library's resources: the library window (404), the
// severance dialog (416), the four context menus and the command prompts.
// The item icons are the process tree's.
#include "afx/resources.h"

namespace qx::tollib {

inline constexpr UINT IDD_TOLLIB = 404;
inline constexpr UINT IDD_TOLLIB_SEVERANCE = 416;
inline constexpr UINT IDR_TOLLIB_ROOT_CTX = 405;
inline constexpr UINT IDR_TOLLIB_GROUP_CTX = 408;
inline constexpr UINT IDR_TOLLIB_FEATURE_CTX = 409;
inline constexpr UINT IDR_TOLLIB_TOLERANCE_CTX = 414;
inline constexpr int IDC_TOLLIB_TREE = 656;
inline constexpr int IDC_SEVERANCE_LIST = 666;

// Commands of the library's menus.
inline constexpr UINT ID_TL_ADD_GROUP = 33037;
inline constexpr UINT ID_TL_EXPORT = 33038;
inline constexpr UINT ID_TL_COPY = 33044;
inline constexpr UINT ID_TL_PASTE = 33045;
inline constexpr UINT ID_TL_ADD_PIN = 33046;
inline constexpr UINT ID_TL_ADD_HOLE = 33047;
inline constexpr UINT ID_TL_ADD_PLANE = 33048;
inline constexpr UINT ID_TL_ADD_POINT = 33049;
inline constexpr UINT ID_TL_ADD_TAB = 33050;
inline constexpr UINT ID_TL_ADD_SLOT = 33051;
inline constexpr UINT ID_TL_CUT = 33053;
inline constexpr UINT ID_TL_DELETE = 33057;
inline constexpr UINT ID_TL_SET_DEFAULT = 33059;
inline constexpr UINT ID_TL_PROPERTIES = 33061;
inline constexpr UINT ID_TL_DATUMS = 33067;
inline constexpr UINT ID_TL_INSERT_BEFORE = 33068;
inline constexpr UINT ID_TL_INSERT_AFTER = 33069;
inline constexpr UINT ID_TL_OPEN = 33073;
inline constexpr UINT ID_TL_IMPORT = 33074;
inline constexpr UINT ID_TL_SAVE_AS = 33075;
inline constexpr UINT ID_TL_SAVE = 33076;

void AddTolLibResources(qx::afx::ResourceSet& set);

}  // namespace qx::tollib
