// Moving and searching point sets: CKYTTransform and CKYTPoint beside plain
// loops over the same coordinates in the same program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/KYTTransform.h"
#include "qxbench/bench.h"

namespace {

// Point count every benchmark here hands to qxbench::Size as its default. The resulting n is also
// what SetItemsProcessed counts per iteration, so the rates of the class calls and the plain loops
// compare point for point.
constexpr std::int64_t kDefaultSize = 1000000;

// Point i sits in points[i] and in xyz[3 * i] to xyz[3 * i + 2]. Both vectors are filled in the
// same loop and must stay in step, or the class and the plain loops would no longer work on the
// same input.
struct Cloud {
  std::vector<CKYTPoint> points;
  std::vector<double> xyz;  // the same coordinates, packed
};

// One cloud is shared by the whole program and rebuilt only when n differs from the size it holds.
// The reference is to that static, so a later call with another n replaces the points behind it;
// each benchmark therefore calls this once, before its timed loop. The seed is fixed and the
// generator restarts on each rebuild, so a cloud of 4096 holds the first 4096 points of a larger
// one.
const Cloud& PointCloud(std::int64_t n) {
  static Cloud cloud;
  if (static_cast<std::int64_t>(cloud.points.size()) != n) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    cloud.points.clear();
    cloud.xyz.clear();
    for (std::int64_t i = 0; i < n; ++i) {
      // Separate declarators are evaluated left to right, so x, y and z take their draws in a
      // fixed order. Drawn as three arguments of one call, their order would be up to the
      // compiler.
      const double x = u(gen), y = u(gen), z = u(gen);
      cloud.points.emplace_back(x, y, z);
      cloud.xyz.insert(cloud.xyz.end(), {x, y, z});
    }
  }
  return cloud;
}

enum Kind { kIdentity, kTranslation, kGeneral };

CKYTTransform MakeTransform(Kind kind) {
  switch (kind) {
    case kIdentity:
      return CKYTTransform();
    case kTranslation:
      return CKYTTransform(1, 0, 0, 0, 1, 0, 0, 0, 1, 3, -4, 5);
    // Here the frame gets directions off the coordinate axes and an origin away from zero, while
    // from stays as constructed.
    default: {
      CKYTRefFrame from, to;
      to.SetAxesSwapped(CKYTVector(1, 2, 3), CKYTVector(-2, 1, 0.5));
      to.SetOrigin(CKYTPoint(10, -20, 30));
      return CKYTTransform(from, to);
    }
  }
}

// The plain 3 x 4 matrix over count packed points, always doing the full
// arithmetic.
inline void PlainMatrix(const double (&m)[12], const double* in, double* o, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const double x = in[3 * i], y = in[3 * i + 1], z = in[3 * i + 2];
    // The matrix is stored by columns with the shift in m[9] to m[11]. With 1, 0, 0, 0, 1, 0, 0,
    // 0, 1, 3, -4, 5 the point (1, 2, 3) becomes (4, -2, 8).
    o[3 * i] = m[0] * x + m[3] * y + m[6] * z + m[9];
    o[3 * i + 1] = m[1] * x + m[4] * y + m[7] * z + m[10];
    o[3 * i + 2] = m[2] * x + m[5] * y + m[8] * z + m[11];
  }
}

void BM_TransformPoint(benchmark::State& state, Kind kind) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const Cloud& cloud = PointCloud(n);
  const CKYTTransform t = MakeTransform(kind);
  // Sized before the timed loop, so that no iteration pays for the allocation.
  std::vector<CKYTPoint> out(static_cast<size_t>(n));
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) t.TransformPoint(cloud.points[i], &out[i]);
    // Together with ClobberMemory this makes the compiler treat the results as read; without the
    // pair it could drop the stores, and the work with them.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The same number of points, taken as passes over a block that stays in the
// cache: at 1,000,000 fresh points every path waits on memory alike, so this
// is where the short cuts of the flags show.
void BM_TransformPointCached(benchmark::State& state, Kind kind) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  // A size below 4096 gives one pass over all n points. At 1,000,000 the loop below makes 245
  // passes, each over a whole block.
  const std::int64_t block = n < 4096 ? n : 4096;
  const Cloud& cloud = PointCloud(block);
  const CKYTTransform t = MakeTransform(kind);
  std::vector<CKYTPoint> out(static_cast<size_t>(block));
  for (auto _ : state) {
    for (std::int64_t done = 0; done < n; done += block) {
      for (std::int64_t i = 0; i < block; ++i) t.TransformPoint(cloud.points[i], &out[i]);
      // Inside the pass loop on purpose: each pass writes the same values again, and without this
      // the compiler could keep just one of them.
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainMatrixLoopCached(benchmark::State& state, Kind kind) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const std::int64_t block = n < 4096 ? n : 4096;
  const Cloud& cloud = PointCloud(block);
  double m[12];
  // The matrix comes from the same transform the class benchmarks use, fetched once outside the
  // timing.
  MakeTransform(kind).GetMatrix(m);
  std::vector<double> out(cloud.xyz.size());
  for (auto _ : state) {
    for (std::int64_t done = 0; done < n; done += block) {
      PlainMatrix(m, cloud.xyz.data(), out.data(), block);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_TransformXYZ(benchmark::State& state, Kind kind) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const Cloud& cloud = PointCloud(n);
  const CKYTTransform t = MakeTransform(kind);
  std::vector<double> out(cloud.xyz.size());
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) t.TransformXYZ(&cloud.xyz[3 * i], &out[3 * i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The plain matrix loop over the whole cloud.
void BM_PlainMatrixLoop(benchmark::State& state, Kind kind) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const Cloud& cloud = PointCloud(n);
  double m[12];
  MakeTransform(kind).GetMatrix(m);
  std::vector<double> out(cloud.xyz.size());
  for (auto _ : state) {
    PlainMatrix(m, cloud.xyz.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Lies inside the cube from -100 to 100 that the cloud fills.
const CKYTPoint kProbe(1.5, -2.5, 3.5);

void BM_NearestPoint(benchmark::State& state) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const Cloud& cloud = PointCloud(n);
  CKYTPoint best;
  for (auto _ : state) {
    // The count is passed as an int, so n must fit in one.
    kProbe.GetNearestPoint(static_cast<int>(n), cloud.points.data(), &best);
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_FarthestPoint(benchmark::State& state) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const Cloud& cloud = PointCloud(n);
  CKYTPoint best;
  for (auto _ : state) {
    kProbe.GetFarthestPoint(static_cast<int>(n), cloud.points.data(), &best);
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The same search with the same tie rule over the packed coordinates.
void BM_PlainNearestLoop(benchmark::State& state) {
  const std::int64_t n = qxbench::Size(kDefaultSize);
  const Cloud& cloud = PointCloud(n);
  double px, py, pz;
  kProbe.GetXYZ(&px, &py, &pz);
  for (auto _ : state) {
    const double* in = cloud.xyz.data();
    std::int64_t best = 0;
    auto dist = [&](std::int64_t i) {
      const double dx = in[3 * i] - px, dy = in[3 * i + 1] - py, dz = in[3 * i + 2] - pz;
      // The root is needed because the tie margin below is a distance, not a squared distance.
      return std::sqrt(dz * dz + dy * dy + dx * dx);
    };
    // Point 0 is read before the loop, so the cloud must hold at least one point.
    double bestDistance = dist(0);
    for (std::int64_t i = 1; i < n; ++i) {
      const double d = dist(i);
      // A later point wins only if it is nearer by more than 1e-9; otherwise the earlier index
      // stays. Against a best of 5, a distance of 4.9999999995 changes nothing and 4.999999998
      // takes over.
      if (d < bestDistance - 1e-9) {
        best = i;
        bestDistance = d;
      }
    }
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_CAPTURE(BM_TransformPoint, identity, kIdentity)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformPoint, translation, kTranslation)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformPoint, general, kGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformXYZ, identity, kIdentity)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformXYZ, translation, kTranslation)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformXYZ, general, kGeneral)->Unit(benchmark::kMillisecond);
// Registered for one kind only, since PlainMatrix does the same arithmetic whatever the matrix
// holds.
BENCHMARK_CAPTURE(BM_PlainMatrixLoop, general, kGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformPointCached, identity, kIdentity)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformPointCached, translation, kTranslation)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransformPointCached, general, kGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainMatrixLoopCached, general, kGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarthestPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNearestLoop)->Unit(benchmark::kMillisecond);

}  // namespace
