#pragma once
// The ranges the Simulation preference page takes for the run figures
// (bounds included). The page keeps the value it had for an entry outside
// its range, and a document's figure outside it is taken the same way.
namespace qx::simulation {

struct RunFigureRange {
  const char* label;  // the page's caption, with its group where two share it
  int lo, hi;
  bool Holds(double value) const { return value >= lo && value <= hi; }
};

inline constexpr RunFigureRange kBuildCyclesRange{"Assembly Build Animation \"Number of Cycles:\"", 1, 1000};
inline constexpr RunFigureRange kBuildStepsRange{"Assembly Build Animation \"Number of Steps:\"", 1, 100};
inline constexpr RunFigureRange kMonteCarloRange{"\"Number of Monte Carlo Simulations:\"", 1, 1000000};
inline constexpr RunFigureRange kMonteCarloAmplificationRange{"Monte Carlo \"Amplification Factor:\"", 1, 100};
inline constexpr RunFigureRange kHighLowCyclesRange{"High-Low Animation \"Number of Cycles:\"", 1, 1000};
inline constexpr RunFigureRange kHighLowStepsRange{"High-Low Animation \"Number of Steps:\"", 1, 50};
inline constexpr RunFigureRange kHighLowAmplificationRange{"High-Low Animation \"Amplification Factor:\"", 1, 100};

}  // namespace qx::simulation
