#pragma once
// Template 427 "Constraint" of the kinematic operation sheet: the ids it
// shares with the assembly constraint page and its own.
#include "sheets/operation/AsmOpResources.h"

namespace qx::sheets::kinop {
using namespace qx::sheets::asmop;
inline constexpr UINT IDD_KINOP_CONSTRAINT = 427;
inline constexpr UINT IDB_SWAP = 431;
inline constexpr int IDC_SWAP = 379;
inline constexpr int IDC_DIMENSION_LABEL = 737;
inline constexpr int IDC_DIMENSION = 738;
inline constexpr int IDC_CONSTRAINT_TYPE = 739;
inline constexpr int IDC_TYPE_LABEL = 740;
inline constexpr int IDC_WEIGHT = 741;
inline constexpr int IDC_WEIGHT_LABEL = 742;
inline constexpr int IDC_DYNAMIC_PARTS = 744;
inline constexpr int IDC_STATIC_PARTS = 745;
inline constexpr int IDC_KIN_CONSTRAINTS = 746;

void AddKinematicOpResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets::kinop
