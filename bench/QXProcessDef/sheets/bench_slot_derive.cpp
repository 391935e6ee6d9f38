// Deriving a slot from two picked side faces carrying --size points in all
// (the model fits a plane to each through a temporary plane feature, then
// the page takes the samples into the slot's frame), beside a floor that
// fits the same two point sets by least squares and moves every point into
// a frame in plain loops.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "hostimpl/host.h"
#include "jt/JtBrepBuild.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "sheets/feature/CFeatSlotGeomPage.h"

namespace {

constexpr std::int64_t kDefaultSize = 100000;

// A planar face y = offset of side x side control points over 20 x 6.
struct Side {
  JtBrep* brep = nullptr;
  std::vector<double> points;
};

void MakeSide(Side& s, int side, double offset) {
  s.points.clear();
  for (int v = 0; v < side; ++v)
    for (int u = 0; u < side; ++u)
      s.points.insert(s.points.end(), {20.0 * u / (side - 1), offset, 6.0 * v / (side - 1)});
  std::vector<double> knots;
  for (int i = 0; i < side + 2; ++i) knots.push_back(i < 2 ? 0 : i >= side ? 1 : double(i - 1) / (side - 1));
  s.brep = new JtBrep;
  JtBrepNURBSSurface* surface = nullptr;
  if (jt::NewFace(*s.brep, surface))
    surface->setInternals(2, 2, side, side, knots.data(), knots.data(), s.points.data(), 3);
}

struct Scene {
  std::int64_t size = 0;
  Side first, second;
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part;
  qx::host::Host host;
  ULONG view = 0;
};

Scene& MakeScene(std::int64_t n) {
  static Scene s;
  if (s.size == n) return s;
  if (s.size == 0) {
    qx::procmodel::RegisterClasses();
    s.part = s.b.Part(nullptr, "Plate", "plate.jt");
    s.view = s.host.OpenView(s.b.document());
  }
  for (Side* side : {&s.first, &s.second})
    if (side->brep) side->brep->unref();
  const int side = static_cast<int>(std::sqrt(static_cast<double>(n) / 2));
  MakeSide(s.first, side, 0);
  MakeSide(s.second, side, 4);
  s.size = n;
  return s;
}

void BM_DeriveSlotFromPlanes(benchmark::State& state) {
  Scene& s = MakeScene(qxbench::Size(kDefaultSize));
  CFeatSlotGeomPage page;
  page.m_spView = s.host.View(s.view);
  page.SetPlane1(s.first.brep);
  page.SetPlane2(s.second.brep);
  for (auto _ : state) {
    if (!page.DeriveFromPlanes()) state.SkipWithError("derivation failed");
    benchmark::DoNotOptimize(page.m_dWidth);
  }
  state.SetItemsProcessed(state.iterations() * s.size);
}

// Centroid and covariance, the normal by power iteration on the adjugate.
void FitFloor(const std::vector<double>& p, double centroid[3], double normal[3]) {
  const size_t n = p.size() / 3;
  double c[3] = {0, 0, 0};
  for (size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) c[k] += p[3 * i + k];
  for (double& v : c) v /= static_cast<double>(n);
  double m[3][3] = {};
  for (size_t i = 0; i < n; ++i) {
    const double d[3] = {p[3 * i] - c[0], p[3 * i + 1] - c[1], p[3 * i + 2] - c[2]};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) m[a][b] += d[a] * d[b];
  }
  // The smallest axis of the scatter is the largest of its adjugate.
  const double adj[3][3] = {{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
                             m[0][1] * m[1][2] - m[0][2] * m[1][1]},
                            {m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
                             m[0][2] * m[1][0] - m[0][0] * m[1][2]},
                            {m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
                             m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
  double v[3] = {1, 1, 1};
  for (int it = 0; it < 20; ++it) {
    double w[3];
    for (int a = 0; a < 3; ++a) w[a] = adj[a][0] * v[0] + adj[a][1] * v[1] + adj[a][2] * v[2];
    const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (!(l > 0)) break;
    for (int a = 0; a < 3; ++a) v[a] = w[a] / l;
  }
  for (int k = 0; k < 3; ++k) centroid[k] = c[k], normal[k] = v[k];
}

void BM_DeriveFloor(benchmark::State& state) {
  Scene& s = MakeScene(qxbench::Size(kDefaultSize));
  for (auto _ : state) {
    double c1[3], n1[3], c2[3], n2[3];
    FitFloor(s.first.points, c1, n1);
    FitFloor(s.second.points, c2, n2);
    // Every point into a frame along x, y, z about the first centroid.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const Side* side : {&s.first, &s.second})
      for (size_t i = 0; i + 3 <= side->points.size(); i += 3) {
        const double x = side->points[i] - c1[0], y = side->points[i + 2] - c1[2];
        lo[0] = std::fmin(lo[0], x), hi[0] = std::fmax(hi[0], x);
        lo[1] = std::fmin(lo[1], y), hi[1] = std::fmax(hi[1], y);
      }
    benchmark::DoNotOptimize(lo);
    benchmark::DoNotOptimize(hi);
    benchmark::DoNotOptimize(n2);
  }
  state.SetItemsProcessed(state.iterations() * s.size);
}

BENCHMARK(BM_DeriveSlotFromPlanes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveFloor)->Unit(benchmark::kMillisecond);

}  // namespace
