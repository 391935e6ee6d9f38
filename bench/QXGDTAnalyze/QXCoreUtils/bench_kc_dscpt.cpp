// Extents of a discretized point set in a frame beside a plain loop over the
// same table columns doing the same arithmetic.
#include <benchmark/benchmark.h>

#include <random>

#include "kc_dscpt.h"
#include "qxbench/bench.h"

namespace {

// Owns the point set: the constructor initializes and fills it, the destructor frees it. A copy
// would share the set's storage and free it twice, so it is passed by reference only.
struct Data {
  Kc_DiscretizedPointSet set{};
  Kc_RefFrame frame{};
  std::int64_t n;
  explicit Data(std::int64_t count) : n(count) {
    kc_dscpt_init(&set);
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    const Kc_Vector none{0.0, 0.0, 0.0};
    for (std::int64_t i = 0; i < n; ++i) {
      // Braces evaluate left to right, so x, y and z take their random draws in a fixed order.
      const Kc_Point p{u(rng), u(rng), u(rng)};
      kc_dscpt_add_point(&set, &p, &none, 0);
    }
    kc_reffr_init(&frame);
    // These are neither unit length nor perpendicular (their dot product is 0.22), so the plain
    // loop reads the axes back from the frame instead of using these values.
    const Kc_Vector z{0.3, -0.4, 0.87}, x{1.0, 0.2, 0.0};
    const Kc_Point o{5.0, -7.0, 11.0};
    kc_reffr_set_axes_zx(&frame, &z, &x);
    kc_reffr_set_origin(&frame, &o);
  }
  ~Data() { kc_dscpt_free(&set); }
};

Data& GetData(std::int64_t n) {
  static Data* data = nullptr;
  if (!data || data->n != n) {
    delete data;
    data = new Data(n);
  }
  return *data;
}

void BM_DscptExtentsInFrame(benchmark::State& state) {
  Data& d = GetData(qxbench::Size(1000000));
  for (auto _ : state) {
    Kc_Point centre;
    kc_dscpt_get_extents_in_frame(&d.set, &d.frame, &centre);
    benchmark::DoNotOptimize(centre);
  }
  state.SetItemsProcessed(state.iterations() * d.n);
}
BENCHMARK(BM_DscptExtentsInFrame)->Unit(benchmark::kMillisecond);

void BM_PlainLoopExtents(benchmark::State& state) {
  Data& d = GetData(qxbench::Size(1000000));
  // Pointers straight into the table's columns; they hold only while no point is added to the set.
  const double* xs = d.set.points.columns[0];
  const double* ys = d.set.points.columns[1];
  const double* zs = d.set.points.columns[2];
  const Kc_Vector* axes[3] = {&d.frame.x_axis, &d.frame.y_axis, &d.frame.z_axis};
  const Kc_Point& o = d.frame.origin;
  for (auto _ : state) {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (std::int64_t r = 0; r < d.n; ++r) {
      for (int a = 0; a < 3; ++a) {
        const Kc_Vector& ax = *axes[a];
        // The point's offset from the origin projected on one axis, which is its coordinate in the
        // frame.
        const double c = ax.i * (xs[r] - o.x) + ax.j * (ys[r] - o.y) + ax.k * (zs[r] - o.z);
        // The first point seeds both limits. Starting from the zeros would stretch a range of 3 to
        // 7 down to 0.
        if (r == 0 || c < lo[a]) lo[a] = c;
        if (r == 0 || c > hi[a]) hi[a] = c;
      }
    }
    Kc_Point centre = o;
    for (int a = 0; a < 3; ++a) {
      // The middle of the range, carried back along the axis from the origin: limits of -2 and 6
      // move the centre by 2.
      const double m = (lo[a] + hi[a]) * 0.5;
      centre.x += m * axes[a]->i;
      centre.y += m * axes[a]->j;
      centre.z += m * axes[a]->k;
    }
    benchmark::DoNotOptimize(centre);
  }
  state.SetItemsProcessed(state.iterations() * d.n);
}
BENCHMARK(BM_PlainLoopExtents)->Unit(benchmark::kMillisecond);

}  // namespace
