// Copying a picked face into a world-space B-rep: a weighted surface of
// size x size control points bounded by 50 loops of four coedges, each
// curve with size points, beside a floor that copies and moves the same
// arrays in plain loops. Both keep the memory they free: a copy is some
// megabytes, and handing them back to the system at every release would make
// the kernel's fresh pages the cost measured, for the work and not the floor.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "jt/JtBrepBuild.h"
#include "picking/CJtPickActor.h"
#include "qxbench/bench.h"

namespace {

constexpr std::int64_t kDefaultSize = 200;
constexpr int kLoops = 50;
constexpr int kCoedges = 4;

struct Source {
  JtBrep* brep = nullptr;
  int tag = 0;
  std::int64_t size = 0;
  // The same arrays as the B-rep holds, for the floor.
  std::vector<double> surface, knotsU, knotsV;
  std::vector<std::vector<double>> xyz, uv, curveKnots;
};

std::vector<double> Knots(int count, int order) {
  std::vector<double> k;
  for (int i = 0; i < count + order; ++i) k.push_back(i < order ? 0 : i >= count ? 1 : double(i - order + 1) / (count - order + 1));
  return k;
}

// Freed memory stays with the process, for the work and the floor alike.
void KeepFreedMemory() {
  static const bool kept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 28);
    return true;
  }();
  (void)kept;
}

const Source& MakeSource(std::int64_t n) {
  KeepFreedMemory();
  static Source s;
  if (s.size == n) return s;
  if (s.brep) s.brep->unref();
  s = Source{};
  s.size = n;
  s.brep = new JtBrep;
  const int count = static_cast<int>(n);
  JtBrepNURBSSurface* surface = nullptr;
  JtBrepFace* face = jt::NewFace(*s.brep, surface);
  for (int v = 0; v < count; ++v)
    for (int u = 0; u < count; ++u) {
      const double w = 1.0 + 0.001 * ((u + v) % 7);
      s.surface.insert(s.surface.end(), {u * w, v * w, 0.01 * u * v * w, w});
    }
  s.knotsU = s.knotsV = Knots(count, 4);
  surface->setInternals(4, 4, count, count, s.knotsU.data(), s.knotsV.data(), s.surface.data(), 4);
  const std::vector<double> knots = Knots(count, 4);
  for (int l = 0; l < kLoops; ++l) {
    JtBrepLoop* loop = nullptr;
    s.brep->newLoopOnFace(face, loop);
    for (int c = 0; c < kCoedges; ++c) {
      std::vector<double> xyz, uv;
      for (int i = 0; i < count; ++i) {
        xyz.insert(xyz.end(), {double(l), double(c), double(i), 1.0});
        uv.insert(uv.end(), {double(i) / count, double(l) / kLoops});
      }
      JtBrepCoedge* ce = nullptr;
      JtBrepEdge* e = nullptr;
      JtBrepXYZCurve* x = nullptr;
      JtBrepUVCurve* p = nullptr;
      s.brep->newCoedgeOnLoop(loop, ce);
      s.brep->newEdge(e);
      s.brep->setEdgeOnCoedge(ce, e);
      s.brep->newXYZCurve(JtBrepNURBSXYZCurve::classTypeID(), x);
      static_cast<JtBrepNURBSXYZCurve*>(x)->setInternals(4, count, knots.data(), xyz.data(), 4);
      s.brep->setXYZCurveOnEdge(e, x);
      s.brep->newUVCurve(JtBrepNURBSUVCurve::classTypeID(), p);
      static_cast<JtBrepNURBSUVCurve*>(p)->setInternals(4, count, knots.data(), uv.data(), 2);
      s.brep->setUVCurveOnCoedge(ce, p);
      s.xyz.push_back(std::move(xyz));
      s.uv.push_back(std::move(uv));
      s.curveKnots.push_back(knots);
    }
  }
  s.tag = face->tag();
  return s;
}

JtMatrix4<float> World() {
  JtMatrix4<float> m = JtMatrix4<float>::translation(10, -20, 30);
  m(0, 0) = 0, m(0, 1) = 1, m(1, 0) = -1, m(1, 1) = 0;
  return m;
}

void BM_CopyFaceToBrep(benchmark::State& state) {
  const Source& s = MakeSource(qxbench::Size(kDefaultSize));
  const JtMatrix4<float> world = World();
  for (auto _ : state) {
    JtBrep* copy = new JtBrep;
    if (CJtPickActor::CopyFaceToBrep(s.brep, s.tag, copy, world) != S_OK) state.SkipWithError("copy failed");
    benchmark::DoNotOptimize(copy);
    copy->unref();
  }
  state.SetItemsProcessed(state.iterations() * s.size * s.size);
}

// The floor: every array copied once and its points moved through single
// precision, in plain loops.
void BM_CopyArraysFloor(benchmark::State& state) {
  const Source& s = MakeSource(qxbench::Size(kDefaultSize));
  const JtMatrix4<float> world = World();
  const float* m = world.data();
  auto move = [&](std::vector<double>& pts) {
    for (size_t i = 0; i + 4 <= pts.size(); i += 4) {
      const double w = pts[i + 3];
      const float x = static_cast<float>(pts[i] / w), y = static_cast<float>(pts[i + 1] / w),
                  z = static_cast<float>(pts[i + 2] / w);
      pts[i] = static_cast<double>(m[0] * x + m[4] * y + m[8] * z + m[12]) * w;
      pts[i + 1] = static_cast<double>(m[1] * x + m[5] * y + m[9] * z + m[13]) * w;
      pts[i + 2] = static_cast<double>(m[2] * x + m[6] * y + m[10] * z + m[14]) * w;
    }
  };
  for (auto _ : state) {
    std::vector<double> surface = s.surface, ku = s.knotsU, kv = s.knotsV;
    move(surface);
    std::vector<std::vector<double>> out;
    out.reserve(s.xyz.size() * 3);
    for (size_t c = 0; c < s.xyz.size(); ++c) {
      out.push_back(s.xyz[c]);
      move(out.back());
      out.push_back(s.uv[c]);
      out.push_back(s.curveKnots[c]);
    }
    benchmark::DoNotOptimize(surface.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * s.size * s.size);
}

BENCHMARK(BM_CopyFaceToBrep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyArraysFloor)->Unit(benchmark::kMillisecond);

}  // namespace
