#pragma once
// The template of the feature sheets' frame page and the ids the sheets
// use (the size and distribution pages register their own templates).
#include "afx/resources.h"

namespace qx::sheets {
inline constexpr UINT IDD_TOL_SIZE = 267;
inline constexpr UINT IDD_TOL_DIST = 107;
inline constexpr UINT IDD_FEAT_FCF = 417;
inline constexpr int IDC_CLEAR_ALL = 111;
inline constexpr UINT IDB_FCF_ZONE = 420;
inline constexpr UINT IDB_FCF_CHARACTERISTICS = 421;
inline constexpr UINT IDB_FCF_MATERIAL = 422;
inline constexpr UINT IDB_FCF_DATUM_MODIFIER = 423;
inline constexpr UINT IDB_FCF_PICTURE_SYMBOLS = 424;

void AddFeatSheetResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets
