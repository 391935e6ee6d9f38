// Rigid transformation of Kc_Point records beside a plain loop applying the
// same matrix to the same coordinates.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kc_reffr.h"
#include "kc_xform.h"
#include "qxbench/bench.h"

namespace {

struct Data {
  std::vector<Kc_Point> in;
  std::vector<Kc_Point> out;
  Kc_Transform t;
  // Both vectors get their full size here, so the timed loops write into existing elements and
  // allocate nothing.
  explicit Data(std::int64_t n) : in(n), out(n) {
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    for (Kc_Point& p : in) p = Kc_Point{u(rng), u(rng), u(rng)};
    Kc_RefFrame f;
    kc_reffr_init(&f);
    const Kc_Vector z{0.3, -0.4, 0.87}, x{1.0, 0.2, 0.0};
    const Kc_Point o{5.0, -7.0, 11.0};
    kc_reffr_set_axes_zx(&f, &z, &x);
    kc_reffr_set_origin(&f, &o);
    // Comes last because the transform is taken from the frame, whose axes and origin must be set
    // by then.
    kc_xform_from_frame(&t, &f);
  }
};

// Rebuilds the points only when the size changes, so both benchmarks transform the same input with
// the same matrix.
Data& GetData(std::int64_t n) {
  static Data* data = nullptr;
  if (!data || static_cast<std::int64_t>(data->in.size()) != n) {
    delete data;
    data = new Data(n);
  }
  return *data;
}

void BM_XformApplyPoint(benchmark::State& state) {
  Data& d = GetData(qxbench::Size(1000000));
  const std::size_t n = d.in.size();
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) kc_xform_apply_point(&d.t, &d.in[i], &d.out[i]);
    benchmark::DoNotOptimize(d.out.data());
    // Makes the compiler treat the output as read by someone; without it the stores of a pass
    // could be dropped or merged with those of the next.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_XformApplyPoint)->Unit(benchmark::kMillisecond);

void BM_PlainLoopApplyMatrix(benchmark::State& state) {
  Data& d = GetData(qxbench::Size(1000000));
  const std::size_t n = d.in.size();
  const double* m = d.t.m;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const Kc_Point& p = d.in[i];
      // The matrix is stored by columns: m[0] to m[8] hold the three rotation columns and m[9] to
      // m[11] the translation. With an identity rotation and a translation of (5, -7, 11), the
      // point (1, 2, 3) becomes (6, -5, 14).
      d.out[i] = Kc_Point{m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
                          m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]};
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_PlainLoopApplyMatrix)->Unit(benchmark::kMillisecond);

}  // namespace
