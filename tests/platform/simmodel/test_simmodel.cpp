/*
 * Builds small documents in memory, runs the simulation model on them and compares its figures
 * with values worked out by hand. A Builder assembles parts, tolerances, operations and
 * measurements; Model passes the document to Init, after which the problem list can be read, while
 * sampled, HLM and mean shift figures need their own run first. Values, Contributors and Problems
 * turn the model's answers into vectors that can be compared whole. Sampled figures are mostly
 * held to a few standard errors, HLM figures to rounding. Faults and the journal are switched by
 * free functions, not per model, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "com/creation.h"
#include "curvefit/CurveFit.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "simmodel/CKytSimModel.h"

namespace {

using qx::procmodel::Builder;

// Tolerance type codes as GdtTolerance takes them; the flatness and position codes decide whether
// the model treats a zone as form or as location.
constexpr int kFlatness = 6;
constexpr int kPosition = 10;
// Constraint types: the object floats (1) or is fixed (2).
constexpr int kFloating = 1;
constexpr int kFixed = 2;
// The two 3s belong to different arguments: this one is the zone shape passed last to
// GdtTolerance, kLimits says that SizeTolerance's two numbers are the lower and upper limit.
constexpr int kCircularZone = 3;
constexpr int kLimits = 3;

// Queries for an interface and answers null both for a null input and for an object that refuses
// it. The level test relies on this to see which continuations a model offers.
template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

// Needs an object that supports IAPElement, since the query result is used without a check. The
// buffer starts as an empty string, so a name that was not written reads as empty.
std::string NameOf(IUnknown* e) {
  char buf[256] = "";
  As<IAPElement>(e)->GetName(buf, sizeof buf);
  return buf;
}

class SimModelTest : public ::testing::Test {
 protected:
  // gtest calls this once, before the first test of the suite. The tests create their utilities by
  // class ID, and Pearson inputs go through the curve fit.
  static void SetUpTestSuite() {
    qx::procmodel::RegisterClasses();
    RegisterCurveFit();
  }
  // Runs after a test even when an ASSERT left it early, so an injected fault or a recording
  // journal does not reach the next test.
  void TearDown() override {
    qx::simmodel::ClearFaults();
    qx::simmodel::EnableJournal(false);
    qx::simmodel::ClearJournal();
  }

  // Gives an initialized model with the default seed. A test that needs another seed has to make
  // the object itself and call SetSeed before Init, as the seed tests do.
  CComPtr<CKytSimModel> Model(Builder& b) {
    CComPtr<CKytSimModel> m = qx::MakeObject<CKytSimModel>();
    EXPECT_EQ(m->Init(b.document(), b.root()), S_OK);
    return m;
  }
  static CComPtr<IAPMeasurementOperation> Meas(IAPNode* n) { return As<IAPMeasurementOperation>(n); }
  static CComPtr<IAPFeature> Feature(IAPNode* n) { return As<IAPFeature>(n); }

  // Returns the samples in the order they were drawn, which the tests use to compare runs value by
  // value. Without statistics the pointer stays null and the vector empty; the loop stops at the
  // first answer other than S_OK.
  static std::vector<double> Values(IKytSimModel* model, IAPNode* measurement) {
    CComPtr<IMeasureStatistics> s;
    model->GetMeasurementStatistics(Meas(measurement), &s);
    std::vector<double> out;
    double v = 0;
    if (s)
      for (HRESULT hr = s->GetFirstValue(&v); hr == S_OK; hr = s->GetNextValue(&v)) out.push_back(v);
    return out;
  }

  struct Share {
    std::string name;
    double percent;
  };
  // Reads the HLM or the mean shift contributors. The list and the percentages are parallel: entry
  // i of one belongs to entry i of the other, and the order is kept because the tests compare it
  // too.
  static std::vector<Share> Contributors(IKytSimModel5* model, IAPNode* measurement, bool hlm) {
    CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
    // If the call fails without writing, -1 keeps the loop below from running.
    int n = -1;
    double* pct = nullptr;
    HRESULT hr = hlm ? model->GetMeasurementHlmContributors(Meas(measurement), &n, list, &pct)
                     : model->GetMeasurementMeanShiftContributors(Meas(measurement), &n, list, &pct);
    EXPECT_EQ(hr, S_OK);
    std::vector<Share> out;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPElement> e;
      list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&e));
      out.push_back({NameOf(e), pct[i]});
    }
    return out;
  }
};

// Copies the problem texts in the model's order. Tests compare the whole vector, so an extra,
// missing or moved line fails them.
std::vector<std::string> Problems(CKytSimModel* model) {
  int n = -1;
  EXPECT_EQ(model->GetNumProblems(&n), S_OK);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    const char* text = nullptr;
    EXPECT_EQ(model->GetProblem(i, &text), S_OK);
    out.push_back(text ? text : "(null)");
  }
  return out;
}

// Plate A sits on the fixture, plate B on plate A. The gap between a point
// of B and a point of A sees A's top form and the A point's location only:
// the seats below A move both points alike.
struct TwoPlates {
  Builder b;
  // The first three are the measurements. pinOp is the operation that places plate B, and plateA
  // is kept so that a test can change a property of the part later.
  CComPtr<IAPNode> gap, height, clearance, pinOp, plateA;
  TwoPlates() {
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    CComPtr<IAPNode> fTop = b.Plane(fixture, "F Top", {0, 0, 0}, {0, 0, 1}, 100, 100);
    b.GdtTolerance(fTop, "F Flat", kFlatness, 0.02);
    CComPtr<IAPNode> a = b.Part(nullptr, "Plate A");
    plateA = a;
    CComPtr<IAPNode> aBottom = b.Plane(a, "A Bottom", {0, 0, 0}, {0, 0, -1}, 100, 100);
    CComPtr<IAPNode> aTop = b.Plane(a, "A Top", {0, 0, 5}, {0, 0, 1}, 100, 100);
    // The A Point lies at z = 5 and the B Point at z = 12 straight above it, which makes the
    // nominal gap 7 and the nominal height 12.
    CComPtr<IAPNode> aPoint = b.Point(a, "A Point", {10, 0, 5}, {0, 0, 1});
    // Radius 2.1 is a nominal size of 4.2, the lower limit set below. The real size can only be
    // larger, by 0 to 0.1, so the hole's mid-range lies 0.05 above its nominal.
    CComPtr<IAPNode> aHole = b.Hole(a, "A Hole", {50, 50, 5}, {0, 0, -1}, 2.1, 5);
    b.GdtTolerance(aBottom, "A Bottom Flat", kFlatness, 0.04);
    b.GdtTolerance(aTop, "A Top Flat", kFlatness, 0.06);
    b.GdtTolerance(aPoint, "A Point Position", kPosition, 0.1);
    b.SizeTolerance(aHole, "A Hole Size", 4.2, 4.3, kLimits);
    b.GdtTolerance(aHole, "A Hole Position", kPosition, 0.05);
    CComPtr<IAPNode> plateB = b.Part(nullptr, "Plate B");
    CComPtr<IAPNode> bBottom = b.Plane(plateB, "B Bottom", {0, 0, 5}, {0, 0, -1}, 100, 100);
    CComPtr<IAPNode> bPoint = b.Point(plateB, "B Point", {10, 0, 12}, {0, 0, 1});
    // Radius 2.0 is a nominal size of 4.0, the upper limit, so the pin's mid-range lies 0.05 below
    // its nominal. The largest pin, 4.0, still clears the smallest hole, 4.2, and the fit rejects
    // no build.
    CComPtr<IAPNode> bPin = b.Pin(plateB, "B Pin", {50, 50, 5}, {0, 0, -1}, 2.0, 4);
    b.SizeTolerance(bPin, "B Pin Size", 3.9, 4.0, kLimits);
    b.GdtTolerance(bPin, "B Pin Position", kPosition, 0.05);
    CComPtr<IAPNode> placeA = b.AssemblyOperation(nullptr, "Place A");
    b.Constraint(placeA, kFloating, {aBottom}, {fTop});
    pinOp = b.AssemblyOperation(nullptr, "Place B");
    // The seat comes first and gives plate B its height; the pin in its hole is the second
    // constraint.
    b.Constraint(pinOp, kFloating, {bBottom}, {aTop});
    b.Constraint(pinOp, kFixed, {bPin}, {aHole});
    gap = b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {bPoint}, {aPoint}, 6.9, 7.1);
    height = b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {bPoint}, {}, 11.9, 12.1);
    clearance = b.Measurement(nullptr, "Clearance", AP_MEASURE_MIN_VIRTCLEARANCE, {bPin}, {aHole}, 0, 1);
  }
};

TEST_F(SimModelTest, TwoPlatesNominalHlmAndSharesWorkedByHand) {
  TwoPlates f;
  CComPtr<CKytSimModel> model = Model(f.b);
  double median = -1;
  // The median belongs to the HLM results and is refused until RunHlmAnalysis has run.
  EXPECT_EQ(model->GetMeasurementHlmMedian(Meas(f.gap), &median), E_FAIL) << "before the HLM run";
  ASSERT_EQ(model->RunHlmAnalysis(), S_OK);
  struct Case {
    IAPNode* measurement;
    double nominal, hlm, median;
    std::vector<Share> shares;
  } cases[] = {
      // 7 + A top form - A point location: 0.06 + 0.1.
      {f.gap, 7, 0.16, 7, {{"A Point", 62.5}, {"A Top", 37.5}}},
      // B rides on A's top, A's bottom and the fixture's top.
      {f.height, 12, 0.12, 12, {{"A Top", 50}, {"A Bottom", 100.0 / 3}, {"F Top", 50.0 / 3}}},
      // 4.2 - 4.0 - (0.05 + 0.05); pin and hole size 0.1 each (a tie keeps
      // the order the inputs were found in). The sizes lie above and below
      // their nominals: the builds lie around 0.1 + 0.05 + 0.05.
      {f.clearance, 0.1, 0.2, 0.2, {{"B Pin", 50}, {"A Hole", 50}}},
  };
  // HLM values are sums of tolerance ranges, not samples, so they are compared to 1e-12. For the
  // height that is 0.06 + 0.04 + 0.02 = 0.12, and A Top's share is 0.06 / 0.12 = 50 %.
  for (const Case& c : cases) {
    const std::string name = NameOf(c.measurement);
    double nominal = -1, hlm = -1;
    EXPECT_EQ(model->GetMeasurementNominal(Meas(c.measurement), &nominal), S_OK);
    EXPECT_NEAR(nominal, c.nominal, 1e-12) << name;
    EXPECT_EQ(model->GetMeasurementHlmValue(Meas(c.measurement), &hlm), S_OK);
    EXPECT_NEAR(hlm, c.hlm, 1e-12) << name;
    EXPECT_EQ(model->GetMeasurementHlmMedian(Meas(c.measurement), &median), S_OK);
    EXPECT_NEAR(median, c.median, 1e-12) << name;
    std::vector<Share> got = Contributors(model, c.measurement, true);
    // Must stop the test on a mismatch: the loop below indexes both vectors with the same i.
    ASSERT_EQ(got.size(), c.shares.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.shares[i].name) << name << " contributor " << i;
      EXPECT_NEAR(got[i].percent, c.shares[i].percent, 1e-9) << name << " contributor " << i;
    }
  }
}

TEST_F(SimModelTest, MeanShiftIsTheSumOfMidRangeOffsets) {
  TwoPlates f;
  CComPtr<CKytSimModel> model = Model(f.b);
  double v = 0;
  EXPECT_EQ(model->GetMeasurementMeanShiftValue(Meas(f.clearance), &v), E_FAIL) << "before a run";
  // Samples are drawn as well because the last check compares the computed shift with the sampled
  // one.
  ASSERT_EQ(model->RunSimulations(4000), S_OK);
  ASSERT_EQ(model->RunMeanShiftAnalysis(), S_OK);
  long done = 0;
  model->WasMeanShiftAnalysisPerformed(&done);
  EXPECT_EQ(done, 1);
  // Hole +0.05 (mid of 0..0.1), pin -(-0.05): 0.1; the symmetric gap: 0.
  EXPECT_EQ(model->GetMeasurementMeanShiftValue(Meas(f.clearance), &v), S_OK);
  EXPECT_NEAR(v, 0.1, 1e-12);
  EXPECT_EQ(model->GetMeasurementMeanShiftValue(Meas(f.gap), &v), S_OK);
  EXPECT_NEAR(v, 0, 1e-12);
  // The gap's two inputs are symmetric about their nominals. They shift nothing, so they are no
  // mean shift contributors although they are HLM contributors.
  EXPECT_TRUE(Contributors(model, f.gap, false).empty());
  std::vector<Share> shares = Contributors(model, f.clearance, false);
  ASSERT_EQ(shares.size(), 2u);
  // Hole and pin each shift the clearance by 0.05 out of 0.1.
  EXPECT_NEAR(shares[0].percent, 50, 1e-9);
  // The sampled mean follows: normal inputs about their mid-ranges.
  double sampled = 0;
  EXPECT_EQ(model->GetMeasurementMeanShiftValue2(Meas(f.clearance), &sampled), S_OK);
  // Four standard errors: each size has a range of 0.1 and so a deviation of 0.1 / 6, two
  // independent ones add to about 0.0236, and over 4000 samples the mean is uncertain by about
  // 0.00037, which allows about 0.0015.
  EXPECT_NEAR(sampled, 0.1, 4 * std::sqrt(2.0) * (0.1 / 6) / std::sqrt(4000.0));
}

TEST_F(SimModelTest, SamplesAreRepeatableForASeed) {
  TwoPlates f;
  // Both models keep the default seed and read the same document, so they must agree value by
  // value and not just in their statistics.
  CComPtr<CKytSimModel> a = Model(f.b), b = Model(f.b);
  CComPtr<CKytSimModel> c = qx::MakeObject<CKytSimModel>();
  // The seed is set before Init, and one step away from the default is enough to give other
  // samples.
  c->SetSeed(CKytSimModel::kDefaultSeed + 1);
  ASSERT_EQ(c->Init(f.b.document(), f.b.root()), S_OK);
  for (CKytSimModel* m : {a.p, b.p, c.p}) ASSERT_EQ(m->RunSimulations(50), S_OK);
  EXPECT_EQ(Values(a, f.gap), Values(b, f.gap));
  EXPECT_NE(Values(a, f.gap), Values(c, f.gap));
  // Runs add samples: 50 more give 100, the first 50 unchanged.
  std::vector<double> first = Values(a, f.gap);
  // The generator goes on where it stopped. A restart would repeat the first 50 values, and a
  // reset of the statistics would leave 50 instead of 100.
  a->RunSimulations(50);
  std::vector<double> all = Values(a, f.gap);
  ASSERT_EQ(all.size(), 100u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
  int n = 0;
  a->GetNumberSimulations(&n);
  EXPECT_EQ(n, 100);
}

// One point whose location tolerance (zone 0.6) is the only input of a
// Z-coordinate measurement.
struct OnePoint {
  Builder b;
  CComPtr<IAPNode> point, measurement;
  // Sets up the point's location distribution; a sigma range of 0 leaves the document's in force.
  // The skewness and kurtosis are stored for any type, and the normal, uniform and extreme cases
  // pass zeros.
  OnePoint(APDistribType type, int sigmaRange = 0, double skew = 0, double kurt = 0) {
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    point = b.Point(part, "P", {0, 0, 1}, {0, 0, 1});
    b.GdtTolerance(point, "P Position", kPosition, 0.6);
    CComPtr<IAPFeature3> f = As<IAPFeature3>(point);
    f->SetLocOrtDistributionType(type);
    f->SetLocOrtDistributionValues(skew, kurt);
    // A sigma range of its own counts where the feature overrides the
    // document's (here with geometric tolerances).
    if (sigmaRange) {
      f->SetDataSource(2);
      f->SetSigmaRange(sigmaRange);
    }
    measurement = b.Measurement(nullptr, "Z", AP_MEASURE_ZCOORD, {point}, {}, 0, 2);
  }
};

TEST_F(SimModelTest, SampledMeanAndDeviationFollowTheDistribution) {
  constexpr int kSamples = 20000;
  // The zone of 0.6 means +-0.3 about z = 1. A normal input spreads it over twice its sigma range:
  // 0.6 / 6 = 0.1 at 3 sigma and 0.6 / 4 = 0.15 at 2. A uniform one gives 0.6 / sqrt(12), about
  // 0.173, and an extreme one lies at either end, so its deviation is the full 0.3.
  struct Case {
    const char* what;
    APDistribType type;
    int sigmaRange;
    double skew, kurt;
    double sd;  // expected
  } cases[] = {
      {"normal, 3 sigma", AP_DISTRIB_TYPE_NORMAL, 0, 0, 0, 0.1},
      {"normal, 2 sigma", AP_DISTRIB_TYPE_NORMAL, 2, 0, 0, 0.15},
      {"uniform", AP_DISTRIB_TYPE_UNIFORM, 0, 0, 0, 0.6 / std::sqrt(12.0)},
      {"extreme", AP_DISTRIB_TYPE_EXTREME, 0, 0, 0, 0.3},
      {"pearson", AP_DISTRIB_TYPE_PEARSON, 0, 0.5, 0.5, 0.1},
  };
  for (const Case& c : cases) {
    OnePoint f(c.type, c.sigmaRange, c.skew, c.kurt);
    CComPtr<CKytSimModel> model = Model(f.b);
    ASSERT_EQ(model->RunSimulations(kSamples), S_OK);
    CComPtr<IMeasureStatistics> s;
    ASSERT_EQ(model->GetMeasurementStatistics(Meas(f.measurement), &s), S_OK) << c.what;
    double mean = 0, sd = 0, skew = 0;
    s->GetMean(&mean);
    s->GetStdDeviation(&sd);
    s->GetSkewness(&skew);
    // The mean may be off by four standard errors. For the normal 3 sigma case that is 4 * 0.1 /
    // sqrt(20000), about 0.0028.
    EXPECT_NEAR(mean, 1.0, 4 * c.sd / std::sqrt(kSamples)) << c.what;
    // With 20000 samples a normal input's deviation is known to about 0.5 %, so 3 % leaves ample
    // room and still tells 0.1 from 0.15.
    EXPECT_NEAR(sd, c.sd, 0.03 * c.sd) << c.what;
    if (c.type == AP_DISTRIB_TYPE_PEARSON) {
      EXPECT_NEAR(skew, c.skew, 0.1) << c.what;
    }
    if (c.type == AP_DISTRIB_TYPE_EXTREME) {
      // Extreme draws take one of the two ends and nothing between, so the values are compared
      // exactly: 1 - 0.3 and 1 + 0.3.
      for (double v : Values(model, f.measurement)) ASSERT_TRUE(v == 0.7 || v == 1.3) << v;
    }
  }
}

// The measurement sheet stores a point measurement with its point as target
// as well: it measures the point, not the point against itself.
TEST_F(SimModelTest, PointMeasuredWithItselfAsTargetMeasuresThePoint) {
  // Two equal documents; only the second gets a further measurement that names its point as target
  // too. Both models use the default seed, so the two sample vectors must be equal.
  OnePoint plain(AP_DISTRIB_TYPE_NORMAL);
  OnePoint own(AP_DISTRIB_TYPE_NORMAL);
  CComPtr<IAPNode> sheetMade =
      own.b.Measurement(nullptr, "Z own", AP_MEASURE_ZCOORD, {own.point}, {own.point}, 0, 2);
  CComPtr<CKytSimModel> a = Model(plain.b), b = Model(own.b);
  ASSERT_EQ(a->RunSimulations(200), S_OK);
  ASSERT_EQ(b->RunSimulations(200), S_OK);
  const std::vector<double> expected = Values(a, plain.measurement);
  // Without this check two empty vectors would compare equal and the test would pass with no
  // samples at all.
  ASSERT_EQ(expected.size(), 200u);
  EXPECT_EQ(Values(b, sheetMade), expected);
}

// A pin of 4.9 to 5.1 in a hole of 5.0 to 5.2, both uniform: the pin is
// larger in 1/8 of the builds.
struct OverlappingPin {
  Builder b;
  CComPtr<IAPNode> op, pin, hole, measurement;
  // The share of 1/8 is an area. Pin and hole sizes fill a square of side 0.2, and the pin is
  // larger in a triangle with both legs 0.1 (pin and hole between 5.0 and 5.1): 0.005 / 0.04 =
  // 0.125.
  OverlappingPin() {
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    pin = b.Pin(fixture, "Pin", {0, 0, 0}, {0, 0, 1}, 2.5, 5);
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, -1}, 2.55, 5);
    CComPtr<IAPNode> p = b.Point(part, "P", {0, 0, 1}, {0, 0, 1});
    b.SizeTolerance(pin, "Pin Size", 4.9, 5.1, kLimits);
    b.SizeTolerance(hole, "Hole Size", 5.0, 5.2, kLimits);
    // Both must be uniform for the area argument to hold; a normal distribution gathers the sizes
    // around 5.0 and 5.1 and interferes less often.
    As<IAPFeature>(pin)->SetSizeDistributionType(AP_DISTRIB_TYPE_UNIFORM);
    As<IAPFeature>(hole)->SetSizeDistributionType(AP_DISTRIB_TYPE_UNIFORM);
    op = b.AssemblyOperation(nullptr, "Pin Part");
    // The hole is the object and the pin on the fixture the target, so it is the part that moves
    // to the pin.
    b.Constraint(op, kFixed, {hole}, {pin});
    measurement = b.Measurement(nullptr, "Z", AP_MEASURE_ZCOORD, {p}, {}, 0, 2);
  }
};

TEST_F(SimModelTest, OverlappingUniformPinInterferesAsOftenAsTheOverlapSays) {
  constexpr int kSamples = 20000;
  OverlappingPin f;
  CComPtr<CKytSimModel> model = Model(f.b);
  ASSERT_EQ(model->RunSimulations(kSamples), S_OK);
  int total = 0, accepted = 0, rejected = 0, ops = 0;
  model->GetNumberSimulations(&total);
  model->GetNumberAcceptedSimulations(&accepted);
  model->GetAssemblyOperationInterferenceCount(As<IAPAssemblyOperation>(f.op), &rejected);
  EXPECT_EQ(total, kSamples);
  // The document has a single fitting operation, so its rejections and the accepted builds add up
  // to the total.
  EXPECT_EQ(accepted + rejected, kSamples);
  // The count of rejected builds is binomial: the deviation of its share is sqrt(0.125 * 0.875 /
  // 20000), about 0.0023, and four of these are allowed.
  const double p = 0.125, sigma = std::sqrt(p * (1 - p) / kSamples);
  EXPECT_NEAR(static_cast<double>(rejected) / kSamples, p, 4 * sigma);
  // Statistics hold the accepted samples only.
  EXPECT_EQ(Values(model, f.measurement).size(), static_cast<std::size_t>(accepted));
  CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
  model->GetInterferenceAssemblyOperations(list, &ops);
  EXPECT_EQ(ops, 1);
  // Neither extreme alone interferes (pin 5.1 in a nominal 5.1 hole, hole
  // 5.0 on a nominal 5.0 pin); together they do, so both are named.
  model->RunHlmAnalysis();
  list = qx::procmodel::NewPointerList();
  int inputs = 0;
  ASSERT_EQ(model->GetHlmInterferenceInputs(list, &inputs), S_OK);
  EXPECT_EQ(inputs, 2);
}

// A pattern member without a size tolerance takes the pattern's; a
// member's own tolerance wins.
TEST_F(SimModelTest, PatternMembersFallBackToThePatternsSizeTolerance) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> pattern = b.Pattern(part, "Holes", AP_FEATURE_HOLE);
  CComPtr<IAPNode> plain = b.Hole(pattern, "Plain", {0, 0, 0}, {0, 0, 1}, 3.1, 5);
  CComPtr<IAPNode> own = b.Hole(pattern, "Own", {9, 0, 0}, {0, 0, 1}, 3.1, 5);
  // Gives a range of 0.2 to a hole that has no size tolerance. "Own" below narrows its range to
  // 0.05, and the two HLM values tell which tolerance was used.
  b.SizeTolerance(pattern, "Pattern Size", 6.2, 6.4, kLimits);
  b.SizeTolerance(own, "Own Size", 6.2, 6.25, kLimits);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  // The pin has no tolerance, so the HLM value of each clearance is the hole's range alone.
  CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {0, 0, 0}, {0, 0, 1}, 3.0, 5);
  CComPtr<IAPNode> toPlain = b.Measurement(nullptr, "Plain", AP_MEASURE_MAX_VIRTCLEARANCE, {pin}, {plain}, 0, 1);
  CComPtr<IAPNode> toOwn = b.Measurement(nullptr, "Own", AP_MEASURE_MAX_VIRTCLEARANCE, {pin}, {own}, 0, 1);
  CComPtr<CKytSimModel> model = Model(b);
  model->RunHlmAnalysis();
  double plainHlm = 0, ownHlm = 0, nominal = 0;
  model->GetMeasurementHlmValue(Meas(toPlain), &plainHlm);
  model->GetMeasurementHlmValue(Meas(toOwn), &ownHlm);
  model->GetMeasurementNominal(Meas(toPlain), &nominal);
  EXPECT_NEAR(plainHlm, 0.2, 1e-12);
  EXPECT_NEAR(ownHlm, 0.05, 1e-12);
  EXPECT_NEAR(nominal, 0.2, 1e-12) << "nominal sizes are 2 x radius: 6.2 - 6.0";
}

TEST_F(SimModelTest, AcceptedInterferenceBuildsRejectNothing) {
  OverlappingPin f;
  CComPtr<IAPUtilities2> u;
  QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities2, reinterpret_cast<void**>(&u));
  // Stored on the process root before the model is made, so that the model finds it when it reads
  // the document. With the setting off, about 250 of the 2000 builds would be rejected.
  ASSERT_EQ(u->SetAcceptInterferenceBuilds(f.b.root(), 1), S_OK);
  CComPtr<CKytSimModel> model = Model(f.b);
  model->RunSimulations(2000);
  // rejected starts at -1, so the expected 0 must have been written by the call.
  int accepted = 0, rejected = -1;
  model->GetNumberAcceptedSimulations(&accepted);
  model->GetAssemblyOperationInterferenceCount(As<IAPAssemblyOperation>(f.op), &rejected);
  EXPECT_EQ(accepted, 2000);
  EXPECT_EQ(rejected, 0);
}

TEST_F(SimModelTest, MeasurementsWithoutUsableFeaturesHaveNoStatistics) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> p = b.Point(part, "P", {0, 0, 1}, {0, 0, 1});
  CComPtr<IAPNode> q = b.Point(part, "Q", {0, 0, 2}, {0, 0, 1});
  CComPtr<IAPNode> plane = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  // Made before the measurements of the table, although its row stands last there. The expected
  // problem list has to follow the document, not the table.
  CComPtr<IAPNode> zeroDir = b.Measurement(nullptr, "zero direction", AP_MEASURE_GAPFLUSH, {p}, {q}, 0, 1);
  b.SetMeasurementDirection(zeroDir, {0, 0, 0});
  struct Case {
    CComPtr<IAPNode> measurement;
    std::string why;  // as the problems give it
  } cases[] = {
      {b.Measurement(nullptr, "no to", AP_MEASURE_GAPFLUSH, {p}, {}, 0, 1), "needs a second point"},
      {b.Measurement(nullptr, "no features", AP_MEASURE_ZCOORD, {}, {}, 0, 1), "has no features"},
      {b.Measurement(nullptr, "plane as point", AP_MEASURE_GAPFLUSH, {plane}, {q}, 0, 1),
       "measures from Process:Part:Face, which is not a point"},
      {b.Measurement(nullptr, "point as plane", AP_MEASURE_PT2PLANE, {p}, {q}, 0, 1), "needs a point and a plane"},
      {b.Measurement(nullptr, "clearance of points", AP_MEASURE_MIN_VIRTCLEARANCE, {p}, {q}, 0, 1),
       "needs a pin and a hole or slot"},
      {b.Measurement(nullptr, "coincident", AP_MEASURE_ABSDISTANCE, {p}, {p}, 0, 1), "needs a second point"},
      {b.Measurement(nullptr, "angle", AP_MEASURE_ANGLE, {p}, {q}, 0, 1),
       "is an angle (type 6), which the model leaves out"},
      {b.Measurement(nullptr, "type 77", static_cast<APMeasureType>(77), {p}, {q}, 0, 1),
       "has type 77, which the model does not know"},
      {zeroDir, "has a zero direction"},
  };
  // A usable measurement among the unusable ones shows that those do not spoil the run. No
  // tolerance acts on it, so Q at z = 2 above the face at z = 0 measures exactly 2 in each build.
  CComPtr<IAPNode> good = b.Measurement(nullptr, "point to plane", AP_MEASURE_PT2PLANE, {q}, {plane}, 0, 3);
  CComPtr<CKytSimModel> model = Model(b);
  model->RunSimulations(3);
  for (const Case& c : cases) {
    CComPtr<IMeasureStatistics> s;
    // S_FALSE with a null pointer is the answer for a known measurement that cannot be computed;
    // it is not an error code.
    EXPECT_EQ(model->GetMeasurementStatistics(Meas(c.measurement), &s), S_FALSE) << NameOf(c.measurement);
    EXPECT_FALSE(s) << NameOf(c.measurement);
  }
  // Each is named in the problems with its reason, in document order (the
  // zero direction was made first).
  std::vector<std::string> named{"\"Process:zero direction\" measurement has a zero direction: no statistics"};
  // Stops one short of the end because the last row, the zero direction, is already the first
  // entry.
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i)
    named.push_back("\"Process:" + NameOf(cases[i].measurement) + "\" measurement " + cases[i].why +
                    ": no statistics");
  EXPECT_EQ(Problems(model), named);
  EXPECT_EQ(Values(model, good), (std::vector<double>{2, 2, 2}));
}

// A part seated on a fixture and pinned into a hole of a pattern, a point
// on it measured in Z. With extras, the features the run depends on also
// carry tolerances it does not sample, and so does one nothing depends on.
struct Stacked {
  Builder b;
  CComPtr<IAPNode> height;
  // Both variants draw the same inputs. Their sizes never interfere, since the largest pin is 5.0
  // and the smallest hole 5.05, so no build is rejected and the samples can be compared one by
  // one.
  explicit Stacked(bool extras) {
    constexpr int kPerpendicularity = 9, kProfile = 12;
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    CComPtr<IAPNode> top = b.Plane(fixture, "Top", {0, 0, 0}, {0, 0, 1}, 100, 100);
    b.GdtTolerance(top, "", kFlatness, 0.03);
    CComPtr<IAPNode> pattern = b.Pattern(fixture, "Holes", AP_FEATURE_HOLE);
    CComPtr<IAPNode> hole = b.Hole(pattern, "Hole 1", {20, 0, 0}, {0, 0, 1}, 2.55, 10);
    // The tolerance sits on the pattern, so the hole gets its size range from there and the
    // pattern becomes a feature the run depends on.
    b.SizeTolerance(pattern, "", 5.05, 5.1, kLimits);
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    CComPtr<IAPNode> bottom = b.Plane(part, "Bottom", {0, 0, 0}, {0, 0, -1}, 100, 100);
    b.GdtTolerance(bottom, "", kFlatness, 0.04);
    CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 5}, {0, 0, 1});
    b.GdtTolerance(point, "", kPosition, 0.1);
    CComPtr<IAPNode> pin = b.Pin(part, "Pin", {20, 0, 0}, {0, 0, -1}, 2.5, 8);
    b.SizeTolerance(pin, "", 4.99, 5.0, kLimits);
    // No operation or measurement uses this plane. Its profile tolerance below is therefore
    // missing from the expected problems.
    CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 50, 2}, {0, 1, 0}, 100, 4);
    if (extras) {
      b.GdtTolerance(top, "Top Profile", kProfile, 0.2);
      // Tighter than the first flatness of 0.03, but the model takes the first one and not the
      // smallest.
      b.GdtTolerance(top, "", kFlatness, 0.01);
      b.GdtTolerance(pattern, "", kPosition, 0.2);
      b.GdtTolerance(point, "", kPosition, 0.05);
      // A profile without datums, as a new point gets it, is a form tolerance.
      b.GdtTolerance(point, "", kProfile, 0.12)->SetCategory(AP_TOL_CAT_FORM);
      b.GdtTolerance(point, "", kPerpendicularity, 0.02);
      b.GdtTolerance(pin, "Pin Position", kPosition, 0.05);
      b.GdtTolerance(side, "Side Profile", kProfile, 0.3);
    }
    CComPtr<IAPNode> mount = b.AssemblyOperation(nullptr, "Mount");
    b.Constraint(mount, kFixed, {bottom}, {top});
    b.Constraint(mount, kFloating, {pin}, {hole});
    height = b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {}, 4, 6);
  }
};

// Every tolerance of a feature the run depends on that it does not sample
// is a problem with its reason; telling changes no figure.
TEST_F(SimModelTest, UnsampledTolerancesOfContributingFeaturesAreListed) {
  Stacked plain(false), extra(true);
  CComPtr<CKytSimModel> plainModel = Model(plain.b), extraModel = Model(extra.b);
  EXPECT_TRUE(Problems(plainModel).empty());
  // This ending serves three features that are not measured themselves: the fixture's top, the
  // hole pattern and the pin.
  const std::string location = " is a location tolerance, sampled only on measured points and planes: not sampled";
  EXPECT_EQ(Problems(extraModel),
            (std::vector<std::string>{
                "Process:Fixture:Top tolerance \"Top Profile\" (Surface Profile 0.2)" + location,
                "Process:Fixture:Top tolerance Flatness 0.01 is a further form tolerance, and the model takes "
                "only a feature's first: not sampled",
                "Process:Fixture:Holes tolerance Position 0.2" + location,
                "Process:Part:P tolerance Position 0.05 is a further location tolerance, and the model takes only "
                "a feature's first: not sampled",
                "Process:Part:P tolerance Surface Profile 0.12 is a form tolerance, sampled only on the planes "
                "that seat a part: not sampled",
                "Process:Part:P tolerance Perpendicularity 0.02 is an orientation tolerance, which the model "
                "leaves out: not sampled",
                "Process:Part:Pin tolerance \"Pin Position\" (Position 0.05)" + location,
            }));
  for (CKytSimModel* m : {plainModel.p, extraModel.p}) {
    ASSERT_EQ(m->RunSimulations(500), S_OK);
    ASSERT_EQ(m->RunHlmAnalysis(), S_OK);
  }
  // Equal sample vectors are a strict check: one more input drawn for the extra tolerances would
  // change the values that follow.
  EXPECT_EQ(Values(extraModel, extra.height), Values(plainModel, plain.height));
  double plainHlm = 0, extraHlm = 0;
  plainModel->GetMeasurementHlmValue(Meas(plain.height), &plainHlm);
  extraModel->GetMeasurementHlmValue(Meas(extra.height), &extraHlm);
  EXPECT_NEAR(plainHlm, 0.17, 1e-12) << "0.03 + 0.04 + 0.1";
  // Compared without a margin, because both models must add the same three numbers.
  EXPECT_EQ(extraHlm, plainHlm);
}

TEST_F(SimModelTest, InitRefusesBadRootsAndRefusedPearsonMoments) {
  TwoPlates f;
  Builder other;
  CComPtr<CKytSimModel> model = qx::MakeObject<CKytSimModel>();
  // A null document or root gives E_POINTER. A root that belongs to another document is a valid
  // object in the wrong place and gives E_INVALIDARG.
  EXPECT_EQ(model->Init(f.b.document(), nullptr), E_POINTER);
  EXPECT_EQ(model->Init(nullptr, f.b.root()), E_POINTER);
  EXPECT_EQ(model->Init(f.b.document(), other.root()), E_INVALIDARG);
  CComPtr<IAPNode> part;
  // Child 0 is the first node built under the root, the fixture. It belongs to the right document
  // but is not its root.
  f.b.document()->GetChild(f.b.root(), 0, &part);
  EXPECT_EQ(model->Init(f.b.document(), part), E_INVALIDARG) << "a node that is no root";
  // kurtosis - skewness^2 + 2 = -1: the curve fit refuses it.
  OnePoint bad(AP_DISTRIB_TYPE_PEARSON, 0, 2.0, 1.0);
  EXPECT_EQ(model->Init(bad.b.document(), bad.b.root()), E_FAIL);
  EXPECT_EQ(model->RunSimulations(1), E_FAIL) << "a failed Init leaves no usable model";
  // A good Init, then a refused one, keeps the good one.
  ASSERT_EQ(model->Init(f.b.document(), f.b.root()), S_OK);
  // Init has to leave the model as it was when it fails. The run afterwards still works on the
  // first document and delivers its gap values.
  EXPECT_EQ(model->Init(bad.b.document(), bad.b.root()), E_FAIL);
  EXPECT_EQ(model->RunSimulations(2), S_OK);
  EXPECT_EQ(Values(model, f.gap).size(), 2u);
}

TEST_F(SimModelTest, CustomOperationsGetNothing) {
  TwoPlates f;
  CComPtr<CKytSimModel> model = Model(f.b);
  model->RunHlmAnalysis();
  CComPtr<IMeasureStatistics> s;
  // A null operation is accepted here and answered with S_FALSE, as there is nothing to report for
  // custom operations.
  EXPECT_EQ(model->GetCustomMeasurementStatistics(nullptr, &s), S_FALSE);
  EXPECT_FALSE(s);
  // Starts away from 0 to show that the call clears its output even though it answers S_FALSE.
  double v = 5;
  EXPECT_EQ(model->GetCustomMeasurementHlmValue(nullptr, &v), S_FALSE);
  EXPECT_EQ(v, 0);
}

TEST_F(SimModelTest, LevelLimitsTheContinuationsAndTheJournalRecords) {
  qx::simmodel::SetDefaultLevel(3);
  ASSERT_EQ(RegisterKytSimModel(), S_OK);
  CComPtr<IKytSimModel> model;
  ASSERT_EQ(QORCoCreateInstance(CLSID_KytSimModel, nullptr, 1, IID_IKytSimModel, reinterpret_cast<void**>(&model)),
            S_OK);
  // The level is raised again at once. The model made above keeps level 3, which the refused
  // continuations 4 and 5 show.
  qx::simmodel::SetDefaultLevel(5);
  EXPECT_TRUE(As<IKytSimModel3>(model));
  EXPECT_FALSE(As<IKytSimModel4>(model));
  EXPECT_FALSE(As<IKytSimModel5>(model));
  TwoPlates f;
  qx::simmodel::EnableJournal(true);
  // The fault hits the first Init call after this line and no later one, so the same call succeeds
  // when it is repeated.
  qx::simmodel::InjectFault("IKytSimModel::Init", 1, E_OUTOFMEMORY);
  EXPECT_EQ(model->Init(f.b.document(), f.b.root()), E_OUTOFMEMORY);
  EXPECT_EQ(model->Init(f.b.document(), f.b.root()), S_OK);
  // Calls are recorded whether they succeed or not: the failed Init and the repeated one leave a
  // line each.
  EXPECT_EQ(qx::simmodel::JournalText(), "IKytSimModel::Init(\"Process\")\nIKytSimModel::Init(\"Process\")\n");
  RevokeKytSimModel();
}

// A part seated on the fixture by one constraint of the given type: the
// height of a point on the part varies with the two seat planes' form.
struct Seat {
  Builder b;
  CComPtr<IAPNode> height, kinematic;
  // The type goes to the assembly constraint only. The point itself has no tolerance, so its
  // height varies just when the seat takes effect, with 0.03 of form from each plane.
  explicit Seat(int type) {
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    CComPtr<IAPNode> top = b.Plane(fixture, "Top", {0, 0, 0}, {0, 0, 1}, 100, 100);
    b.GdtTolerance(top, "Top Flat", kFlatness, 0.03);
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    CComPtr<IAPNode> bottom = b.Plane(part, "Bottom", {0, 0, 0}, {0, 0, -1}, 100, 100);
    b.GdtTolerance(bottom, "Bottom Flat", kFlatness, 0.03);
    CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 5}, {0, 0, 1});
    b.Constraint(b.AssemblyOperation(nullptr, "Seat Part"), type, {bottom}, {top});
    // A kinematic operation's constraints keep their own codes: Parallel
    // seats nothing.
    kinematic = b.KinematicOperation(nullptr, "Kinematic");
    b.KinematicConstraint(kinematic, 3, 0, 1, bottom, top);
    height = b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {}, 4, 6);
  }
};

// Standard deviation with n - 1 in the divisor, so it needs at least two values; one value would
// divide zero by zero.
double SampleSd(const std::vector<double>& v) {
  double mean = 0, s2 = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  for (double x : v) s2 += (x - mean) * (x - mean);
  return std::sqrt(s2 / static_cast<double>(v.size() - 1));
}

// A plane seats on a plane whether it floats or is fixed; any other type
// is refused by name, and the part then does not move.
TEST_F(SimModelTest, ConstraintTypesSayFloatingOrFixedOnly) {
  // Two independent normal inputs of deviation 0.03 / 6 = 0.005 each add to about 0.0071.
  const double seatSd = std::sqrt(2.0) * 0.03 / 6;
  const std::string parallel =
      "\"Process:Kinematic\" constraint 1 (Process:Part:Bottom -> Process:Fixture:Top) is Parallel (3), which sets "
      "orientation only, and the model samples no orientation: left out";
  // Types 1 and 2 seat the part. Types 0 and 3 have a meaning as kinematic codes, but in an
  // assembly constraint they are refused like the unknown 16.
  struct Case {
    int type;
    bool seats;
  } cases[] = {{kFloating, true}, {kFixed, true}, {0, false}, {3, false}, {16, false}};
  std::vector<double> first;
  for (const Case& c : cases) {
    Seat f(c.type);
    CComPtr<CKytSimModel> model = Model(f.b);
    ASSERT_EQ(model->RunSimulations(2000), S_OK);
    const std::vector<double> values = Values(model, f.height);
    ASSERT_EQ(values.size(), 2000u) << c.type;
    if (c.seats) {
      EXPECT_NEAR(SampleSd(values), seatSd, 0.1 * seatSd) << c.type;
      // Keeps the samples of the first seating type so that the second can be compared with them
      // value by value.
      if (first.empty()) first = values;
      EXPECT_EQ(values, first) << "floating and fixed seat alike";
      EXPECT_EQ(Problems(model), std::vector<std::string>{parallel}) << c.type;
    } else {
      // Exactly zero and not merely small: without a seat none of the tolerances reaches the
      // point, and each build gives the same height.
      EXPECT_EQ(SampleSd(values), 0) << c.type;
      EXPECT_EQ(Problems(model),
                (std::vector<std::string>{"\"Process:Seat Part\" constraint 1 (Process:Part:Bottom -> "
                                          "Process:Fixture:Top) has type " +
                                              std::to_string(c.type) + ", neither floating (1) nor fixed (2): refused",
                                          parallel}));
    }
  }
  // Starts as a real string to show that the refused call sets the output to null. The document
  // has one problem, the Parallel constraint, so index 1 is already out of range.
  const char* text = "kept";
  Seat fixed(kFixed);
  CComPtr<CKytSimModel> model = Model(fixed.b);
  EXPECT_EQ(model->GetProblem(1, &text), E_INVALIDARG) << "one past the last";
  EXPECT_EQ(text, nullptr);
}

// A point whose axis is Y, measured along X and along Z. A circular zone
// moves it in the XZ plane: each measurement takes its own component, so
// the two are uncorrelated and each has the zone's spread. A zone of one
// direction moves it along its axis only.
TEST_F(SimModelTest, PositionZonesDeviateInTheirOwnDirections) {
  constexpr int kSamples = 4000;
  // A zone of 0.06 at the default 3 sigma has a deviation of 0.01 in each direction it acts in.
  const double zoneSd = 0.06 / 6;
  // Columns are the zone shape and the expected deviation along X, Z and Y. Shapes 0 and 1 behave
  // alike here and move the point along its axis only.
  struct Case {
    int shape;
    double xSd, zSd, ySd;
  } cases[] = {{kCircularZone, zoneSd, zoneSd, 0}, {1, 0, 0, zoneSd}, {0, 0, 0, zoneSd}};
  for (const Case& c : cases) {
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    CComPtr<IAPNode> point = b.Point(part, "P", {1, 2, 3}, {0, 1, 0});
    b.GdtTolerance(point, "P Position", kPosition, 0.06, nullptr, 0, c.shape);
    CComPtr<IAPNode> x = b.Measurement(nullptr, "X", AP_MEASURE_XCOORD, {point}, {}, 0, 2);
    CComPtr<IAPNode> y = b.Measurement(nullptr, "Y", AP_MEASURE_YCOORD, {point}, {}, 0, 4);
    CComPtr<IAPNode> z = b.Measurement(nullptr, "Z", AP_MEASURE_ZCOORD, {point}, {}, 0, 6);
    CComPtr<CKytSimModel> model = Model(b);
    ASSERT_EQ(model->RunSimulations(kSamples), S_OK);
    const std::vector<double> xs = Values(model, x), ys = Values(model, y), zs = Values(model, z);
    ASSERT_EQ(xs.size(), static_cast<std::size_t>(kSamples));
    // The margin is a share of the zone's deviation, not of the expected one, because a tenth of
    // an expected 0 would leave no margin at all.
    EXPECT_NEAR(SampleSd(xs), c.xSd, 0.1 * zoneSd) << c.shape;
    EXPECT_NEAR(SampleSd(ys), c.ySd, 0.1 * zoneSd) << c.shape;
    EXPECT_NEAR(SampleSd(zs), c.zSd, 0.1 * zoneSd) << c.shape;
    // For the other shapes the deviations along X and Z are 0, and the correlation below would
    // divide by them.
    if (c.shape != kCircularZone) continue;
    double mx = 0, mz = 0, sxz = 0;
    for (int i = 0; i < kSamples; ++i) mx += xs[i], mz += zs[i];
    mx /= kSamples;
    mz /= kSamples;
    for (int i = 0; i < kSamples; ++i) sxz += (xs[i] - mx) * (zs[i] - mz);
    // Covariance with n - 1 over the product of the two deviations. For independent directions it
    // scatters around 0 with a deviation of 1 / sqrt(n), so the bound is about 0.063 at 4000
    // samples.
    const double r = sxz / (kSamples - 1) / (SampleSd(xs) * SampleSd(zs));
    EXPECT_LT(std::fabs(r), 4 / std::sqrt(kSamples)) << "correlation " << r;
  }
}

// A Pearson input shaped as a normal one reaches as far into its tails as
// a normal does: 0.137 % of the draws lie beyond 3.2 sigma.
TEST_F(SimModelTest, PearsonDrawsReachIntoBothTails) {
  constexpr int kSamples = 100000;
  // Skewness 0 and kurtosis 0 are a normal distribution's moments, so normal tail figures can
  // serve as the expected values.
  OnePoint f(AP_DISTRIB_TYPE_PEARSON, 0, 0, 0);
  CComPtr<CKytSimModel> model = Model(f.b);
  ASSERT_EQ(model->RunSimulations(kSamples), S_OK);
  const double sigma = 0.1;
  // The tails are counted apart, because a curve cut off on one side could still give a plausible
  // total.
  int below = 0, above = 0;
  for (double v : Values(model, f.measurement)) {
    if (v < 1 - 3.2 * sigma) ++below;
    if (v > 1 + 3.2 * sigma) ++above;
  }
  // One tail beyond 3.2 sigma holds 0.0687 % of a normal distribution, about 69 of 100000 draws. A
  // rare count scatters by its own square root, so four times 8.3, about 33, is allowed.
  const double expected = 0.000687 * kSamples, slack = 4 * std::sqrt(expected);
  EXPECT_NEAR(below, expected, slack);
  EXPECT_NEAR(above, expected, slack);
}

// Three normal contributors in a stack: a part seated on the fixture by two
// flat planes (zones 0.02 and 0.04), the measured point's own position zone
// 0.06. Worked by hand: sd = sqrt(0.02^2 + 0.04^2 + 0.06^2) / 6, the share
// out of the limits +-0.02 is 2 (1 - Phi(0.02 / sd)), the HLM value 0.12
// with shares 50, 33.3 and 16.7 %.
TEST_F(SimModelTest, ThreeNormalContributorsMatchTheirHandComputedStack) {
  constexpr int kSamples = 4000;
  const double sd = std::sqrt(0.02 * 0.02 + 0.04 * 0.04 + 0.06 * 0.06) / 6;
  // erfc(x / sqrt(2)) equals 2 (1 - Phi(x)). With sd about 0.01247 the limits lie 1.6 sd from the
  // mean, and about 11 % of the builds fall outside.
  const double outside = std::erfc(0.02 / sd / std::sqrt(2.0));
  // Three seeds, so that agreement with the hand-computed figures does not hang on one lucky
  // sequence.
  for (std::uint64_t seed : {1u, 77u, 2024u}) {
    Builder b;
    CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
    CComPtr<IAPNode> top = b.Plane(fixture, "Top", {0, 0, 0}, {0, 0, 1}, 100, 100);
    b.GdtTolerance(top, "Top Flat", kFlatness, 0.02);
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    CComPtr<IAPNode> bottom = b.Plane(part, "Bottom", {0, 0, 0}, {0, 0, -1}, 100, 100);
    b.GdtTolerance(bottom, "Bottom Flat", kFlatness, 0.04);
    CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, 5}, {0, 0, 1});
    b.GdtTolerance(point, "P Position", kPosition, 0.06);
    b.Constraint(b.AssemblyOperation(nullptr, "Seat"), kFixed, {bottom}, {top});
    CComPtr<IAPNode> height = b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {}, 4.98, 5.02);
    CComPtr<CKytSimModel> model = qx::MakeObject<CKytSimModel>();
    // Must come before Init. This is why the model is made here and not through Model, which
    // initializes at once.
    model->SetSeed(seed);
    ASSERT_EQ(model->Init(b.document(), b.root()), S_OK);
    ASSERT_EQ(model->RunSimulations(kSamples), S_OK);
    const std::vector<double> values = Values(model, height);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kSamples));
    // Four standard errors of a deviation estimated from n normal samples, sd / sqrt(2 (n - 1));
    // at 4000 samples that is about 4.5 % of sd.
    EXPECT_NEAR(SampleSd(values), sd, 4 * sd / std::sqrt(2.0 * (kSamples - 1))) << seed;
    const double out = static_cast<double>(std::count_if(values.begin(), values.end(),
                                                         [](double v) { return v < 4.98 || v > 5.02; })) /
                       kSamples;
    // The share outside is binomial as well: sqrt(0.109 * 0.891 / 4000) is about 0.005, so about
    // 0.02 is allowed.
    EXPECT_NEAR(out, outside, 4 * std::sqrt(outside * (1 - outside) / kSamples)) << seed;
    model->RunHlmAnalysis();
    double hlm = 0;
    model->GetMeasurementHlmValue(Meas(height), &hlm);
    EXPECT_NEAR(hlm, 0.12, 1e-12);
    const std::vector<Share> shares = Contributors(model, height, true);
    ASSERT_EQ(shares.size(), 3u);
    const std::pair<const char*, double> expected[] = {{"P", 50}, {"Bottom", 100.0 / 3}, {"Top", 100.0 / 6}};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(shares[i].name, expected[i].first);
      EXPECT_NEAR(shares[i].percent, expected[i].second, 1e-9);
    }
  }
}

// The fixture's top (flatness 0.02) under a part's bottom (flatness 0.04)
// a gap above it, a point 5 above the bottom with a position zone of 0.06,
// its height measured. Seated, the height varies with all three: by hand
// sd = sqrt(0.02^2 + 0.04^2 + 0.06^2) / (2 x sigma level), HLM 0.12;
// unseated, with the point alone.
enum class SeatBy { Assembly, Coincident, Dimension, Parallel };

// Returns the height measurement; its nominal is gap + 5 and its limits lie 1 to either side.
// Later tests look up nodes by compound names such as "Process:Part:P", "Process:Seat" and
// "Process:Kinematic", so the names given here must not change on their own.
CComPtr<IAPNode> SeatedPoint(Builder& b, SeatBy by, double gap) {
  CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture");
  CComPtr<IAPNode> top = b.Plane(fixture, "Top", {0, 0, 0}, {0, 0, 1}, 100, 100);
  b.GdtTolerance(top, "Top Flat", kFlatness, 0.02);
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> bottom = b.Plane(part, "Bottom", {0, 0, gap}, {0, 0, -1}, 100, 100);
  b.GdtTolerance(bottom, "Bottom Flat", kFlatness, 0.04);
  CComPtr<IAPNode> point = b.Point(part, "P", {0, 0, gap + 5}, {0, 0, 1});
  b.GdtTolerance(point, "P Position", kPosition, 0.06);
  if (by == SeatBy::Assembly) {
    b.Constraint(b.AssemblyOperation(nullptr, "Seat"), kFixed, {bottom}, {top});
  } else {
    // Kinematic type codes: 0 is Coincident, 4 Dimension and 3 Parallel. The last one sets
    // orientation only and leaves the part unseated.
    const int type = by == SeatBy::Coincident ? 0 : by == SeatBy::Dimension ? 4 : 3;
    // The gap is passed as the constraint's value and equals the distance drawn in the document. A
    // Dimension that differs from that distance would add a line to the problems.
    b.KinematicConstraint(b.KinematicOperation(nullptr, "Kinematic"), type, gap, 50, bottom, top);
  }
  return b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {}, gap + 4, gap + 6);
}

// A cover pin (5.95 to 6.0, position 0.1) in a member hole of a pattern
// (6.2 to 6.3, position 0.2) that has no tolerance of its own: the minimum
// virtual clearance 6.2 - 6.0 - (0.2 + 0.1) = -0.1, sampled over both sizes.
CComPtr<IAPNode> MemberClearance(Builder& b) {
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> pattern = b.Pattern(base, "Holes", AP_FEATURE_HOLE);
  // Radius 3.1 is a nominal size of 6.2, the lower limit of the pattern's range. The member has
  // neither size nor position tolerance, so both must come from the pattern.
  CComPtr<IAPNode> hole = b.Hole(pattern, "Hole 3", {0, 0, 10}, {0, 0, -1}, 3.1, 10);
  b.SizeTolerance(pattern, "Pattern Size", 6.2, 6.3, kLimits);
  b.GdtTolerance(pattern, "Pattern Position", kPosition, 0.2, nullptr, 0, kCircularZone);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {0, 0, 10}, {0, 0, -1}, 3.0, 6);
  b.SizeTolerance(pin, "Pin Size", 5.95, 6.0, kLimits);
  b.GdtTolerance(pin, "Pin Position", kPosition, 0.1, nullptr, 0, kCircularZone);
  // Pin and hole are joined by no operation, so a build with negative clearance is measured and
  // not rejected. The limits reach down to -1 to hold such values.
  return b.Measurement(nullptr, "Clearance", AP_MEASURE_MIN_VIRTCLEARANCE, {pin}, {hole}, -1, 1);
}

// Each case is a document whose figures are worked by hand from its stack:
// the mean, the standard deviation (within four standard errors) and the
// HLM value, with what the run says it left out.
TEST_F(SimModelTest, RunsFollowTheDocumentsOperationsAndPreferences) {
  constexpr int kSamples = 4000;
  // The root of the sum of squares, about 0.0748. Divided by twice the sigma level it is the
  // expected deviation: by 6 at the default 3 sigma, by 12 at 6 sigma.
  const double stack = std::sqrt(0.02 * 0.02 + 0.04 * 0.04 + 0.06 * 0.06);
  const std::string parallel =
      "\"Process:Kinematic\" constraint 1 (Process:Part:Bottom -> Process:Fixture:Top) is Parallel (3), which sets "
      "orientation only, and the model samples no orientation: left out";
  // One row is one document. The fields before mean choose what is built and which preferences are
  // set; the rest are the expected results.
  struct Case {
    const char* what;
    SeatBy by;
    double gap;
    int sigmaLevel;     // the document's, 0 to leave it
    bool extreme;
    int pointOverride;  // the point's own sigma range, 0 for none
    bool clearance;     // the pattern member's clearance instead of the height
    double mean, sd, hlm;
    std::vector<std::string> problems;
  } cases[] = {
      {"assembly seat", SeatBy::Assembly, 0, 0, false, 0, false, 5, stack / 6, 0.12, {}},
      {"kinematic Coincident", SeatBy::Coincident, 0, 0, false, 0, false, 5, stack / 6, 0.12, {}},
      {"kinematic Dimension", SeatBy::Dimension, 2.5, 0, false, 0, false, 7.5, stack / 6, 0.12, {}},
      {"kinematic Parallel", SeatBy::Parallel, 0, 0, false, 0, false, 5, 0.06 / 6, 0.06, {parallel}},
      {"3 sigma", SeatBy::Assembly, 0, 3, false, 0, false, 5, stack / 6, 0.12, {}},
      {"6 sigma", SeatBy::Assembly, 0, 6, false, 0, false, 5, stack / 12, 0.12, {}},
      {"6 sigma, the point at its own 3", SeatBy::Assembly, 0, 6, false, 3, false, 5,
       std::sqrt((0.02 * 0.02 + 0.04 * 0.04) / 144 + 0.06 * 0.06 / 36), 0.12, {}},
      // Each input at +-half its zone: sd = sqrt(0.01^2 + 0.02^2 + 0.03^2).
      {"extreme", SeatBy::Assembly, 0, 6, true, 3, false, 5, std::sqrt(0.0014), 0.12, {}},
      // Mid-range sizes move the mean by +0.05 (hole) and +0.025 (pin).
      {"pattern member's clearance", SeatBy::Assembly, 0, 0, false, 0, true, -0.025,
       std::sqrt(0.1 * 0.1 + 0.05 * 0.05) / 6, 0.15, {}},
  };
  // Holds the samples of the plain assembly seat for the comparison in the Coincident row, so that
  // row has to come after it in the table.
  std::vector<double> seated;
  for (const Case& c : cases) {
    Builder b;
    CComPtr<IAPNode> measured = c.clearance ? MemberClearance(b) : SeatedPoint(b, c.by, c.gap);
    CComPtr<IAPElement5> root = As<IAPElement5>(b.root());
    // All preferences are written before the model is made below, since they are part of the
    // document it reads. A level of 0 leaves the root untouched.
    if (c.sigmaLevel) root->SetToleranceSigmaLevel(c.sigmaLevel);
    root->SetExtremeSimulation(c.extreme ? 1 : 0);
    if (c.pointOverride) {
      CComPtr<IAPNode> point;
      b.document()->GetNodeWithCompoundName("Process:Part:P", &point);
      // Stops here if the compound name no longer matches, because the next lines use the node
      // without a check.
      ASSERT_TRUE(point) << c.what;
      // The source setting makes the point's own sigma range count instead of the document's. With
      // 6 sigma in the document and 3 at the point, the planes' zones are divided by 12 and the
      // point's by 6.
      As<IAPFeature3>(point)->SetDataSource(2);
      As<IAPFeature3>(point)->SetSigmaRange(c.pointOverride);
    }
    CComPtr<CKytSimModel> model = Model(b);
    ASSERT_EQ(model->RunSimulations(kSamples), S_OK) << c.what;
    ASSERT_EQ(model->RunHlmAnalysis(), S_OK) << c.what;
    const std::vector<double> values = Values(model, measured);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kSamples)) << c.what;
    double mean = 0;
    for (double v : values) mean += v / kSamples;
    EXPECT_NEAR(mean, c.mean, 4 * c.sd / std::sqrt(kSamples)) << c.what;
    // The same bound as for a normal deviation. The HLM check that follows does not depend on the
    // sigma level: 0.12 stays 0.12 at 3 and at 6 sigma.
    EXPECT_NEAR(SampleSd(values), c.sd, 4 * c.sd / std::sqrt(2.0 * (kSamples - 1))) << c.what;
    double hlm = 0;
    EXPECT_EQ(model->GetMeasurementHlmValue(Meas(measured), &hlm), S_OK) << c.what;
    EXPECT_NEAR(hlm, c.hlm, 1e-12) << c.what;
    EXPECT_EQ(Problems(model), c.problems) << c.what;
    if (c.extreme) {
      for (double v : values) {
        // Three inputs at either end give eight builds, 0.02 apart.
        const double steps = (v - (5 - 0.06)) / 0.02;
        // The lowest build is 5 - 0.01 - 0.02 - 0.03 = 4.94, step 0, and the highest 5.06, step 6.
        // Turning one input to its other end moves the height by 0.02, 0.04 or 0.06, so each build
        // lies on a whole step.
        ASSERT_NEAR(steps, std::round(steps), 1e-9) << v;
      }
    }
    // Only the first row meets this condition: the other assembly rows set a sigma level or
    // measure the clearance.
    if (c.by == SeatBy::Assembly && !c.sigmaLevel && !c.clearance) seated = values;
    if (c.by == SeatBy::Coincident) {
      EXPECT_EQ(values, seated) << "the same seat, the same samples";
    }
  }
}

// An operation acts only while it is active. Each row seats the part (or
// not) by an assembly or kinematic operation and may hold a custom one; the
// point's height is worked by hand: seated, HLM 0.02 + 0.04 + 0.06 = 0.12
// shared 50 / 33.33 / 16.67 %; with the seat left out, the point's 0.06
// alone. An inactive operation is named; a custom one acts on nothing, and
// is named as well.
TEST_F(SimModelTest, InactiveOperationsAreLeftOutAndNamed) {
  // Custom operations come in three states, because an active and an inactive one give different
  // problem lines while neither changes a figure.
  enum class Custom { None, Active, Inactive };
  struct Case {
    const char* what;
    SeatBy by;
    bool seatActive;
    Custom custom;
    double hlm;
    std::vector<std::pair<std::string, double>> shares;
    std::vector<std::string> problems;
  };
  // The shares are listed largest first, as the model returns them: 0.06, 0.04 and 0.02 of 0.12.
  const std::vector<std::pair<std::string, double>> seated = {{"P", 50}, {"Bottom", 100.0 / 3}, {"Top", 100.0 / 6}};
  const std::vector<std::pair<std::string, double>> alone = {{"P", 100}};
  const Case cases[] = {
      {"active assembly", SeatBy::Assembly, true, Custom::None, 0.12, seated, {}},
      {"inactive assembly", SeatBy::Assembly, false, Custom::None, 0.06, alone,
       {"\"Process:Seat\" assembly operation is inactive: left out"}},
      {"active kinematic", SeatBy::Coincident, true, Custom::None, 0.12, seated, {}},
      {"inactive kinematic", SeatBy::Coincident, false, Custom::None, 0.06, alone,
       {"\"Process:Kinematic\" kinematic operation is inactive: left out"}},
      {"active custom", SeatBy::Assembly, true, Custom::Active, 0.12, seated,
       {"\"Process:Press\" custom operation is active, but the model runs no custom operations: left out"}},
      {"inactive custom", SeatBy::Assembly, true, Custom::Inactive, 0.12, seated,
       {"\"Process:Press\" custom operation is inactive: left out"}},
  };
  for (const Case& c : cases) {
    Builder b;
    CComPtr<IAPNode> height = SeatedPoint(b, c.by, 0);
    CComPtr<IAPNode> seat;
    // The helper above names its operation "Seat" or "Kinematic" depending on how the part is
    // seated.
    b.document()->GetNodeWithCompoundName(c.by == SeatBy::Assembly ? "Process:Seat" : "Process:Kinematic", &seat);
    ASSERT_TRUE(seat) << c.what;
    if (!c.seatActive) {
      // The operation is switched off before the model reads the document. The planes then drop
      // out of the stack, and the point's own zone of 0.06 remains with 100 %.
      ASSERT_EQ(As<IAPOperation2>(seat)->SetActive(0), S_OK) << c.what;
    }
    if (c.custom != Custom::None) {
      CComPtr<IAPNode> press = b.CustomOperation(nullptr, "Press", 2);
      if (c.custom == Custom::Inactive) {
        // A custom operation is switched through its own interface, unlike the assembly and
        // kinematic ones above.
        ASSERT_EQ(As<IAPCustomOperation2>(press)->SetActive(0), S_OK) << c.what;
      }
    }
    CComPtr<CKytSimModel> model = Model(b);
    // Ten builds are enough, because this test checks HLM figures and problem texts and no sampled
    // statistics.
    ASSERT_EQ(model->RunSimulations(10), S_OK) << c.what;
    ASSERT_EQ(model->RunHlmAnalysis(), S_OK) << c.what;
    double hlm = 0;
    EXPECT_EQ(model->GetMeasurementHlmValue(Meas(height), &hlm), S_OK) << c.what;
    EXPECT_NEAR(hlm, c.hlm, 1e-12) << c.what;
    const std::vector<Share> shares = Contributors(model, height, true);
    ASSERT_EQ(shares.size(), c.shares.size()) << c.what;
    for (std::size_t i = 0; i < shares.size(); ++i) {
      EXPECT_EQ(shares[i].name, c.shares[i].first) << c.what;
      EXPECT_NEAR(shares[i].percent, c.shares[i].second, 1e-9) << c.what;
    }
    EXPECT_EQ(Problems(model), c.problems) << c.what;
  }
}

// A kinematic pin fit rejects the samples it interferes in as an assembly
// one does; the operations named with rejected samples are assembly
// operations only, so the run says the kinematic one is not among them.
TEST_F(SimModelTest, KinematicFitsInterfereAsAssemblyFitsDo) {
  constexpr int kSamples = 8000;
  Builder b;
  // The sizes and uniform distributions are those of OverlappingPin, so the same share of 1/8 is
  // expected. Here a kinematic Coincident constraint makes the fit.
  CComPtr<IAPNode> pin = b.Pin(b.Fixture(nullptr, "Fixture"), "Pin", {0, 0, 0}, {0, 0, 1}, 2.5, 5);
  CComPtr<IAPNode> hole = b.Hole(b.Part(nullptr, "Part"), "Hole", {0, 0, 0}, {0, 0, -1}, 2.55, 5);
  b.SizeTolerance(pin, "Pin Size", 4.9, 5.1, kLimits);
  b.SizeTolerance(hole, "Hole Size", 5.0, 5.2, kLimits);
  As<IAPFeature>(pin)->SetSizeDistributionType(AP_DISTRIB_TYPE_UNIFORM);
  As<IAPFeature>(hole)->SetSizeDistributionType(AP_DISTRIB_TYPE_UNIFORM);
  b.KinematicConstraint(b.KinematicOperation(nullptr, "Pin Part"), 0, 0, 100, hole, pin);
  CComPtr<CKytSimModel> model = Model(b);
  ASSERT_EQ(model->RunSimulations(kSamples), S_OK);
  int accepted = 0, ops = -1;
  model->GetNumberAcceptedSimulations(&accepted);
  // Counted as total less accepted, because the count of rejected builds per operation is asked
  // for by assembly operation.
  const double p = 0.125, rejected = static_cast<double>(kSamples - accepted) / kSamples;
  EXPECT_NEAR(rejected, p, 4 * std::sqrt(p * (1 - p) / kSamples));
  CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
  ASSERT_EQ(model->GetInterferenceAssemblyOperations(list, &ops), S_OK);
  // ops starts at -1, so the 0 comes from the call: builds were rejected, yet no assembly
  // operation is behind them.
  EXPECT_EQ(ops, 0);
  EXPECT_EQ(Problems(model),
            (std::vector<std::string>{"\"Process:Pin Part\" constraint 1 (Process:Part:Hole -> Process:Fixture:Pin) "
                                      "fits a pin in its hole: "
                                      "the samples it interferes in are rejected, but no assembly operation is named "
                                      "for them"}));
}

// What a kinematic operation leaves out is named, one constraint each; a
// part moves by its first seat only, and a second one changes no figure.
TEST_F(SimModelTest, KinematicConstraintsTheModelDoesNotTakeAreNamed) {
  Builder b;
  // Seats the part by an assembly operation first. The Coincident constraint added below on the
  // same two planes then comes second and may not move the part again.
  CComPtr<IAPNode> height = SeatedPoint(b, SeatBy::Assembly, 0);
  CComPtr<IAPNode> top, bottom, point;
  b.document()->GetNodeWithCompoundName("Process:Fixture:Top", &top);
  b.document()->GetNodeWithCompoundName("Process:Part:Bottom", &bottom);
  b.document()->GetNodeWithCompoundName("Process:Part:P", &point);
  CComPtr<IAPNode> k = b.KinematicOperation(nullptr, "K");
  // The problem texts number the constraints of an operation from 1 in the order they are added,
  // so the seven calls on k must keep their order.
  b.KinematicConstraint(k, 0, 0, 100, bottom, top);
  b.KinematicConstraint(k, 1, 0, 100, bottom, top);
  b.KinematicConstraint(k, 2, 0, 100, bottom, top);
  b.KinematicConstraint(k, 0, 0, 100, point, top);
  // The same pair of point and plane as the Coincident before it, but a Dimension, which is
  // refused with a text of its own.
  b.KinematicConstraint(k, 4, 1.5, 100, point, top);
  b.KinematicConstraint(k, 9, 0, 100, bottom, top);
  CComPtr<IAPNode> spacer = b.Part(nullptr, "Spacer");
  // Lies at z = 0 like the fixture's top, so the Dimension of 2.5 below contradicts the drawn
  // distance of 0. The model reports this and keeps the document's placement.
  CComPtr<IAPNode> under = b.Plane(spacer, "Under", {0, 0, 0}, {0, 0, -1}, 10, 10);
  b.KinematicConstraint(k, 4, 2.5, 100, under, top);
  // Each element by its compound name, as the contributors name it.
  const std::string c = "\"Process:K\" constraint ";
  const std::string seat = "(Process:Part:Bottom -> Process:Fixture:Top)";
  const std::string fromPoint = "(Process:Part:P -> Process:Fixture:Top)";
  CComPtr<CKytSimModel> model = Model(b);
  EXPECT_EQ(Problems(model),
            (std::vector<std::string>{
                c + "1 " + seat + " seats Process:Part again, which moves by its first seat (\"Process:Seat\" " +
                    "constraint 1 " + seat + ") only: left out",
                c + "2 " + seat + " is Tangent (1), a contact the model does not place: left out",
                c + "3 " + seat + " is Perpendicular (2), which sets orientation only, and the model " +
                    "samples no orientation: left out",
                c + "4 " + fromPoint + " is Coincident (0) other than a plane on a plane or a pin in a hole or " +
                    "slot, which the model does not place: left out",
                c + "5 " + fromPoint + " is a Dimension (4), which the model places only between two planes: " +
                    "left out",
                c + "6 " + seat + " has kinematic type 9, which the model does not know: refused",
                c + "7 (Process:Spacer:Under -> Process:Fixture:Top) is a Dimension of 2.5, where the document " +
                    "places its planes 0 apart: the nominal build is the document's",
            }));
  ASSERT_EQ(model->RunHlmAnalysis(), S_OK);
  double hlm = 0;
  model->GetMeasurementHlmValue(Meas(height), &hlm);
  // 0.02 + 0.04 + 0.06. Counting the second seat as well would add the planes' 0.06 again and give
  // 0.18.
  EXPECT_NEAR(hlm, 0.12, 1e-12) << "one seat, not two";
}

// Two copies of one assembly: every problem line names the copy its
// elements are in, by their compound names as the contributors give them,
// and the copies' lines differ in that alone.
TEST_F(SimModelTest, TheProblemsOfTwoCopiesOfAnAssemblyNameTheirCopy) {
  constexpr int kSurfaceProfile = 12, kTangent = 1;
  Builder b;
  // The first name is the beginning of the second, so the searches below include the closing
  // colon; without it "Process:Cell" would be found in the lines of both copies.
  for (const char* copy : {"Cell", "Cell_1"}) {
    CComPtr<IAPNode> cell = b.Assembly(nullptr, copy);
    CComPtr<IAPNode> part = b.Part(cell, "Part0");
    CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
    b.GdtTolerance(top, "Top Flat", kFlatness, 0.02);
    CComPtr<IAPNode> p = b.Point(part, "P", {0, 0, 5}, {0, 0, 1});
    b.GdtTolerance(p, "P Profile", kSurfaceProfile, 0.1);
    b.Measurement(cell, "Gap", AP_MEASURE_PT2PLANE, {p}, {top}, -0.1, 0.1);
    b.Measurement(cell, "Angle", AP_MEASURE_ANGLE, {p}, {top}, 0, 1);
    // These calls produce three of the four lines of a copy: the angle above, this Tangent contact
    // and the inactive operation after it. The fourth is a tolerance that is not sampled.
    b.KinematicConstraint(b.KinematicOperation(cell, "K"), kTangent, 0, 100, p, top);
    ASSERT_EQ(As<IAPOperation2>(b.AssemblyOperation(cell, "Seat"))->SetActive(0), S_OK);
  }
  CComPtr<CKytSimModel> model = Model(b);
  const std::vector<std::string> problems = Problems(model);
  std::vector<std::string> first, second;
  for (const std::string& line : problems) {
    const bool inFirst = line.find("Process:Cell:") != std::string::npos;
    const bool inSecond = line.find("Process:Cell_1:") != std::string::npos;
    // Exactly one of the two may hold: a line that names neither copy fails, and so does one that
    // mixes elements of both.
    EXPECT_NE(inFirst, inSecond) << line;
    (inFirst ? first : second).push_back(line);
  }
  // An operation, a constraint, a measurement and a tolerance not sampled.
  EXPECT_EQ(first.size(), 4u) << ::testing::PrintToString(problems);
  // Rewrites the second copy's lines to the first copy's name. 15 is the length of
  // "Process:Cell_1:", and the loop ends because the text put in does not contain what is searched
  // for.
  for (std::string& line : second)
    for (std::size_t at = line.find("Process:Cell_1:"); at != std::string::npos; at = line.find("Process:Cell_1:"))
      line.replace(at, 15, "Process:Cell:");
  EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// The fingerprint follows what a build reads and nothing else: each row
// changes one thing of the document and says whether a run reads it; a
// change undone gives the first fingerprint back.
TEST_F(SimModelTest, FingerprintFollowsExactlyWhatTheBuildReads) {
  TwoPlates f;
  // The model is never initialized here. The fingerprint is taken from the document and root
  // passed in.
  CComPtr<CKytSimModel> model = qx::MakeObject<CKytSimModel>();
  // Computed anew from the current document on each call, so a change made between two calls can
  // show up in the value.
  auto fingerprint = [&] {
    unsigned long long value = 0;
    EXPECT_EQ(model->GetProcessFingerprint(f.b.document(), f.b.root(), &value), S_OK);
    return value;
  };
  const unsigned long long first = fingerprint();
  EXPECT_EQ(fingerprint(), first) << "the same document, the same fingerprint";
  CComPtr<IAPElement5> root = As<IAPElement5>(f.b.root());
  CComPtr<IAPOperation2> pinOp = As<IAPOperation2>(f.pinOp);
  CComPtr<IAPUtilities2> utilities;
  ASSERT_EQ(QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities2,
                                reinterpret_cast<void**>(&utilities)),
            S_OK);
  CComPtr<IAPUtilities> reports = As<IAPUtilities>(utilities);
  // The read flag says whether the fingerprint must change. Each undo has to restore the value the
  // document started with, such as 3 for the sigma range or 4 for the decimal places, or the
  // second check fails for a setting that is read.
  struct Row {
    const char* what;
    bool read;
    std::function<void()> change, undo;
  } rows[] = {
      {"the tolerance sigma range", true, [&] { root->SetToleranceSigmaLevel(4); },
       [&] { root->SetToleranceSigmaLevel(3); }},
      {"extreme simulations", true, [&] { root->SetExtremeSimulation(1); }, [&] { root->SetExtremeSimulation(0); }},
      {"accept interference builds", true, [&] { utilities->SetAcceptInterferenceBuilds(f.b.root(), 1); },
       [&] { utilities->SetAcceptInterferenceBuilds(f.b.root(), 0); }},
      {"an operation made inactive", true, [&] { pinOp->SetActive(0); }, [&] { pinOp->SetActive(1); }},
      {"a measurement renamed", true, [&] { As<IAPElement>(f.gap)->SetName("Gap 2"); },
       [&] { As<IAPElement>(f.gap)->SetName("Gap"); }},
      {"a point size", false, [&] { root->SetPointSize(4.0); }, [&] { root->SetPointSize(1.0); }},
      {"the report decimal places", false, [&] { reports->SetReportDecimalPlaces(f.b.root(), 7); },
       [&] { reports->SetReportDecimalPlaces(f.b.root(), 4); }},
      {"a part's transparency", false, [&] { As<IAPPart>(f.plateA)->SetTransparency(0.5); },
       [&] { As<IAPPart>(f.plateA)->SetTransparency(0); }},
  };
  for (const Row& row : rows) {
    row.change();
    // Checks both directions: a setting that is read must change the value, and one that is not
    // read must leave it alone.
    EXPECT_EQ(fingerprint() != first, row.read) << row.what;
    // Undone before the next row, so that each row differs from the starting document in one thing
    // only.
    row.undo();
    EXPECT_EQ(fingerprint(), first) << row.what << " undone";
  }
}

}  // namespace
