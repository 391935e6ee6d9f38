// Run All of the simulation model: 100 measurements over 50 inputs, --size=N
// samples (100,000 by default). BM_RunAll runs the model's samples;
// BM_RunAllSample runs them on the bundled sample document;
// BM_Floor makes the same draws (the same generator and conversion), the same
// multiply-adds per measurement, appends each value to its measurement's
// array and makes the same pin-in-hole comparisons, with everything in hand:
// the floor the model is compared with. Each runs at N and 2N samples.
//
// The document: ten plates stacked on a fixture, each seated by a plane
// whose form and whose target's form vary (20 inputs); two points with a
// position zone on each plate (20 inputs); five pins in holes between
// neighbouring plates, each with a size tolerance (10 inputs). Measurement k
// is the height of point k % 20 or the gap between two points.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "com/creation.h"
#include "curvefit/CurveFit.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "qxbench/bench.h"
#include "simmodel/CKytSimModel.h"
#include "simmodel/NormalQuantile.h"
#include "sample_document.h"

namespace {

using qx::procmodel::Builder;

constexpr int kPlates = 10;
constexpr int kMeasurements = 100;
constexpr int kPins = 5;

struct Document {
  Builder b;
  Document() {
    qx::procmodel::RegisterClasses();
    RegisterCurveFit();
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    CComPtr<IAPNode> below = b.Plane(fixture, "Fixture Top", {0, 0, 0}, {0, 0, 1}, 100, 100);
    b.GdtTolerance(below, "Flat", 6, 0.01);
    std::vector<CComPtr<IAPNode>> points, holes;
    for (int i = 0; i < kPlates; ++i) {
      const std::string n = "Plate " + std::to_string(i);
      const double z = 10.0 * i;
      CComPtr<IAPNode> plate = b.Part(nullptr, n.c_str());
      CComPtr<IAPNode> bottom = b.Plane(plate, (n + " Bottom").c_str(), {0, 0, z}, {0, 0, -1}, 100, 100);
      CComPtr<IAPNode> top = b.Plane(plate, (n + " Top").c_str(), {0, 0, z + 10}, {0, 0, 1}, 100, 100);
      b.GdtTolerance(bottom, "Flat", 6, 0.02);
      if (i + 1 < kPlates) b.GdtTolerance(top, "Flat", 6, 0.03);
      for (int k = 0; k < 2; ++k) {
        CComPtr<IAPNode> p = b.Point(plate, (n + " P" + std::to_string(k)).c_str(), {10.0 * k, 0, z + 10}, {0, 0, 1});
        b.GdtTolerance(p, "Position", 10, 0.1);
        points.push_back(p);
      }
      CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, ("Place " + n).c_str());
      b.Constraint(op, 1, {bottom}, {below});
      if (i % 2 == 1 && i / 2 < kPins) {
        CComPtr<IAPNode> pin = b.Pin(plate, (n + " Pin").c_str(), {50, 50, z}, {0, 0, -1}, 2.0, 5);
        b.SizeTolerance(pin, "Size", 3.9, 4.0, 3);
        b.Constraint(op, 2, {pin}, {holes.back()});
      } else {
        CComPtr<IAPNode> hole = b.Hole(plate, (n + " Hole").c_str(), {50, 50, z + 10}, {0, 0, 1}, 2.05, 5);
        b.SizeTolerance(hole, "Size", 3.95, 4.15, 3);
        holes.push_back(hole);
      }
      below = top;
    }
    for (int k = 0; k < kMeasurements; ++k) {
      IAPNode* a = points[static_cast<std::size_t>(k % 20)];
      IAPNode* c = points[static_cast<std::size_t>((k * 7 + 3) % 20)];
      const std::string n = "M" + std::to_string(k);
      if (k % 2 == 0 || a == c)
        b.Measurement(nullptr, n.c_str(), AP_MEASURE_ZCOORD, {a}, {}, 0, 100);
      else
        b.Measurement(nullptr, n.c_str(), AP_MEASURE_GAPFLUSH, {a}, {c}, -100, 100);
    }
  }
};

Document& Doc() {
  static Document doc;
  return doc;
}

int Samples(const benchmark::State& state) { return static_cast<int>(qxbench::Size(100000) * state.range(0)); }

// Runs a fresh model of the document for each iteration; only the samples
// are timed.
void RunAll(benchmark::State& state, Builder& b) {
  const int samples = Samples(state);
  for (auto _ : state) {
    state.PauseTiming();
    CComPtr<CKytSimModel> model = qx::MakeObject<CKytSimModel>();
    model->Init(b.document(), b.root());
    state.ResumeTiming();
    model->RunSimulations(samples);
    benchmark::DoNotOptimize(model.p);
    state.PauseTiming();
    model = nullptr;  // freeing the statistics is not the run
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * samples);
}

void BM_RunAll(benchmark::State& state) { RunAll(state, Doc().b); }

struct Sample {
  Builder b;
  Sample() {
    qx::procmodel::RegisterClasses();
    qx::sample::BuildSampleDocument(b);
  }
};

void BM_RunAllSample(benchmark::State& state) {
  static Sample sample;
  RunAll(state, sample.b);
}

// The terms the model finds, written out: measurement k reads point k % 20
// on plate (k % 20) / 2, which rides on every seat at or below its plate (two
// form inputs each, one for the fixture's plate) plus its own location; a gap
// subtracts the other point's location and the seats they do not share.
struct Floor {
  std::vector<std::vector<int>> inputs;
  std::vector<std::vector<double>> coefficients;
  std::vector<double> nominal;
  int inputCount = 2 * kPlates + 2 * kPlates + 2 * kPins;
  Floor() {
    auto seatInputs = [](int plate) {
      std::vector<int> s;
      for (int i = 0; i <= plate; ++i) {
        s.push_back(2 * i);
        s.push_back(2 * i + 1);
      }
      return s;
    };
    for (int k = 0; k < kMeasurements; ++k) {
      const int a = k % 20, c = (k * 7 + 3) % 20;
      std::vector<int> in;
      std::vector<double> co;
      if (k % 2 == 0 || a == c) {
        in = seatInputs(a / 2);
        co.assign(in.size(), 1.0);
        in.push_back(2 * kPlates + a);
        co.push_back(1.0);
      } else {
        std::vector<int> sa = seatInputs(a / 2), sc = seatInputs(c / 2);
        const std::size_t shared = std::min(sa.size(), sc.size());
        for (std::size_t i = shared; i < sa.size(); ++i) in.push_back(sa[i]), co.push_back(1.0);
        for (std::size_t i = shared; i < sc.size(); ++i) in.push_back(sc[i]), co.push_back(-1.0);
        in.push_back(2 * kPlates + a), co.push_back(1.0);
        in.push_back(2 * kPlates + c), co.push_back(-1.0);
      }
      inputs.push_back(in);
      coefficients.push_back(co);
      nominal.push_back(10.0 * (a / 2) + 10);
    }
  }
};

void BM_Floor(benchmark::State& state) {
  const int samples = Samples(state);
  static const Floor floor;
  const std::size_t n = static_cast<std::size_t>(floor.inputCount);
  std::vector<double> mid(n, 0.0), sigma(n, 0.01);
  for (auto _ : state) {
    std::mt19937_64 generator(CKytSimModel::kDefaultSeed);
    std::vector<double> offsets(n);
    std::vector<std::vector<double>> values(kMeasurements);
    for (auto& v : values) v.reserve(static_cast<std::size_t>(samples));
    int rejected = 0;
    for (int s = 0; s < samples; ++s) {
      for (std::size_t i = 0; i < n; ++i) {
        const double u = (static_cast<double>(generator() >> 11) + 0.5) * 0x1.0p-53;
        offsets[i] = mid[i] + sigma[i] * qx::simmodel::NormalQuantile(u);
      }
      bool interference = false;
      for (int p = 0; p < kPins; ++p) {
        const std::size_t pin = 4 * kPlates + 2 * static_cast<std::size_t>(p);
        if (4.0 + offsets[pin] > 4.1 + offsets[pin + 1]) interference = true;
      }
      if (interference) {
        ++rejected;
        continue;
      }
      for (int m = 0; m < kMeasurements; ++m) {
        const auto& in = floor.inputs[static_cast<std::size_t>(m)];
        const auto& co = floor.coefficients[static_cast<std::size_t>(m)];
        double v = floor.nominal[static_cast<std::size_t>(m)];
        for (std::size_t t = 0; t < in.size(); ++t) v += co[t] * offsets[static_cast<std::size_t>(in[t])];
        values[static_cast<std::size_t>(m)].push_back(v);
      }
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(rejected);
    state.PauseTiming();
    values.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * samples);
}

// The argument is the multiple of --size run.
BENCHMARK(BM_RunAll)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunAllSample)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
