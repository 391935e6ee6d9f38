#pragma once
// Shewhart control-chart factors by subgroup size.

struct QXShewhartFactors {
  double A2, D3, D4, d2;  // X-bar/R
  double A3, B3, B4, c4;  // X-bar/S
};

// Smallest and largest subgroup size the charts support.
inline constexpr int kSpcMinSubgroupSize = 2;
inline constexpr int kSpcMaxSubgroupSize = 25;

// The factors of size n, n forced into 2..25.
const QXShewhartFactors& SpcShewhartFactors(int n);
