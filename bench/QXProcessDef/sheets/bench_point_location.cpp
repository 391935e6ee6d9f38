// The point page's location read of a coordinate measurement with --size
// values per component in subgroups of five (subgroups, projection on the
// measurement's direction, statistics), and the same read analysed in the
// plane of a hole, beside a floor that reads the same value lists with
// DomReadDoubleList, projects them and runs a plain two-pass moment loop.
#include <benchmark/benchmark.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/DomHelpers.h"
#include "common/XmlSupport.h"
#include "qxbench/bench.h"
#include "sheets/feature/CFeatPointGeomPage.h"
#include "stats/CMeasureStatistics.h"

namespace {

using xercesc::DOMNode;
// MakeScene writes a measurement as XML text, parses it once and keeps the document in a static
// Scene that the benchmarks share. Read then times the page's own reading of that node, with or
// without the in-plane flags. The floor walks the same node by hand, projects the points and sums
// the powers of their deviations. Both report the number of points, not of single coordinates, as
// items.
constexpr std::int64_t kDefaultSize = 100000;
constexpr int kSubgroup = 5;

struct Scene {
  std::int64_t size = 0;
  // The Xerces platform is declared before the document, so it is destroyed after it; a DOM
  // document must not outlive the platform.
  std::unique_ptr<qx::XmlPlatform> xml;
  qx::XmlDocumentPtr doc;
  DOMNode* measurement = nullptr;
};

std::string Component(std::mt19937_64& rng, double centre, std::int64_t n) {
  std::normal_distribution<double> spread(centre, 0.02);
  // The subgroup size is written out as text here and must agree with kSubgroup.
  std::string out = "<spcvalue sgs=\"5\">";
  char number[32];
  for (std::int64_t i = 0; i < n; i += kSubgroup) {
    out += "<sg><vals>";
    for (int k = 0; k < kSubgroup; ++k) {
      // Every value but the first in a subgroup gets a leading space, so the list has single
      // separators and none at its ends.
      std::snprintf(number, sizeof number, k ? " %.5f" : "%.5f", spread(rng));
      out += number;
    }
    out += "</vals></sg>";
  }
  return out + "</spcvalue>";
}

Scene& MakeScene(std::int64_t n) {
  static Scene s;
  if (s.size == n) return s;
  if (!s.xml) {
    s.xml = std::make_unique<qx::XmlPlatform>();
    RegisterMeasureStatistics();
  }
  // Rounds down to whole subgroups with a minimum of one: 103 becomes 100 and 3 becomes 5.
  // Component writes full subgroups, so size then equals the number of values written.
  n = std::max<std::int64_t>(kSubgroup, n / kSubgroup * kSubgroup);
  // The fixed seed gives the same values in every run, so timings can be compared.
  std::mt19937_64 rng(42);
  // The three components must come in the order x, y, z. There is no white space between the
  // elements, because getFirstChild would otherwise return a text node.
  const std::string text = "<zelquality><spcxyz name=\"P\" tarxyz=\"200 100 10\" tarijk=\"0 0 1\">" +
                           Component(rng, 200, n) + Component(rng, 100, n) + Component(rng, 10, n) +
                           "</spcxyz></zelquality>";
  xercesc::XercesDOMParser parser;
  xercesc::MemBufInputSource in(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "bench");
  parser.parse(in);
  // The parser owns its document until it is adopted; without this the document would be destroyed
  // with the parser at the end of the function.
  s.doc = qx::AdoptDocument(parser.adoptDocument());
  s.measurement = s.doc->getDocumentElement()->getFirstChild();
  s.size = n;
  return s;
}

void Read(benchmark::State& state, bool inPlane) {
  Scene& s = MakeScene(qxbench::Size(kDefaultSize));
  CFeatPointGeomPage page;
  // Sets the third direction component to match tarijk "0 0 1" in the text.
  page.m_dK = 1;
  page.m_bAxialParent = inPlane;
  page.m_bSizeTabAllowed = inPlane;
  for (auto _ : state) {
    if (!page.ReadLocationMeasurement(s.measurement)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(page.m_dLocStdDev);
  }
  state.SetItemsProcessed(state.iterations() * s.size);
}

void BM_PointLocationRead(benchmark::State& state) { Read(state, false); }
void BM_PointInPlaneRead(benchmark::State& state) { Read(state, true); }

void BM_PointLocationFloor(benchmark::State& state) {
  Scene& s = MakeScene(qxbench::Size(kDefaultSize));
  std::vector<double> list;
  std::vector<char> missing;
  for (auto _ : state) {
    std::vector<double> xyz[3];
    int c = 0;
    // The component index follows sibling order, so xyz[2] holds the z values.
    for (DOMNode* comp = s.measurement->getFirstChild(); comp && c < 3; comp = comp->getNextSibling(), ++c)
      for (DOMNode* sg = comp->getFirstChild(); sg; sg = sg->getNextSibling()) {
        // The first child of a subgroup is its vals element. The two buffers live outside the
        // loop, so their storage can be reused from one subgroup to the next.
        DomReadDoubleList(sg->getFirstChild(), &list, &missing);
        xyz[c].insert(xyz[c].end(), list.begin(), list.end());
      }
    const std::size_t n = xyz[2].size();
    std::vector<double> d(n);
    // The deviation from the target 200, 100, 10 is projected on the direction 0, 0, 1, so x and y
    // add nothing and a z of 10.03 gives 0.03.
    for (std::size_t i = 0; i < n; ++i) d[i] = (xyz[0][i] - 200) * 0 + (xyz[1][i] - 100) * 0 + (xyz[2][i] - 10);
    double mean = 0;
    for (double v : d) mean += v;
    mean /= static_cast<double>(n);
    // These are plain sums, not divided by n, and need the finished mean, hence the second pass.
    // Values 1, 2 and 6 have mean 3 and deviations -2, -1 and 3, which give 14, 18 and 98.
    double m2 = 0, m3 = 0, m4 = 0;
    for (double v : d) {
      const double e = v - mean, e2 = e * e;
      m2 += e2, m3 += e2 * e, m4 += e2 * e2;
    }
    benchmark::DoNotOptimize(m2);
    benchmark::DoNotOptimize(m3);
    benchmark::DoNotOptimize(m4);
  }
  state.SetItemsProcessed(state.iterations() * s.size);
}

BENCHMARK(BM_PointLocationRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointInPlaneRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLocationFloor)->Unit(benchmark::kMillisecond);

}  // namespace
