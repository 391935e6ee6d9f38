#pragma once
// The templates of the feature sheets' size, distribution and frame pages
// and the ids the sheets use.
#include "afx/resources.h"

namespace qx::sheets {
inline constexpr UINT IDD_TOL_SIZE = 267;
inline constexpr UINT IDD_TOL_DIST = 107;
inline constexpr UINT IDD_FEAT_FCF = 417;
inline constexpr int IDC_CLEAR_ALL = 111;
inline constexpr int IDC_VARIATION_NOT_BUILT = 1267;
inline constexpr int IDC_FRAMES_NOT_BUILT = 1417;
inline constexpr UINT IDB_FCF_ZONE = 420;
inline constexpr UINT IDB_FCF_CHARACTERISTICS = 421;
inline constexpr UINT IDB_FCF_MATERIAL = 422;
inline constexpr UINT IDB_FCF_DATUM_MODIFIER = 423;
inline constexpr UINT IDB_FCF_PICTURE_SYMBOLS = 424;

void AddFeatSheetResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets
