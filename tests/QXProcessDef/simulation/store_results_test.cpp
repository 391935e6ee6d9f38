// Storing a model's results into the document's operations before a save:
// which operations the walk reaches, what it writes, and what a failing read
// leaves behind.
#include <filesystem>
#include <string>

#include "animation_fixture.h"

namespace {

using qx::procmodel::Builder;

struct Stored {
  int flag = 0;
  std::vector<double> values;
  double sd = 0, mean = 0, nominal = 0, hlm = 0, shift1 = 0, shift2 = 0;
  int nominalSet = 0;
  std::vector<std::string> hlmNames, shiftNames;
  std::vector<double> hlmPercents;
  std::vector<int> hlmDrfs;
};

Stored ReadMeasurement(IAPNode* node) {
  Stored s;
  CComQIPtr<IAPMeasurementOperation4> m(node);
  m->GetResults(&s.flag);
  int n = 0;
  m->GetNumResultValues(&n);
  for (int i = 0; i < n; ++i) {
    double v = 0;
    m->GetResultValue(i, &v);
    s.values.push_back(v);
  }
  m->GetResultStdDeviation(&s.sd);
  m->GetResultMean(&s.mean);
  m->GetResultNominal(&s.nominalSet, &s.nominal);
  m->GetHlmValue(&s.hlm);
  m->GetMeanShiftValue(&s.shift1);
  m->GetMeanShiftValue2(&s.shift2);
  int c = 0;
  m->GetNumHlmContributors(&c);
  for (int i = 0; i < c; ++i) {
    char name[4096] = "";
    double pct = 0;
    int drf = 0;
    m->GetHlmContributor(i, name, sizeof name, &pct, &drf);
    s.hlmNames.push_back(name);
    s.hlmPercents.push_back(pct);
    s.hlmDrfs.push_back(drf);
  }
  m->GetNumMeanShiftContributors(&c);
  for (int i = 0; i < c; ++i) {
    char name[4096] = "";
    double pct = 0;
    int drf = 0;
    m->GetMeanShiftContributor(i, name, sizeof name, &pct, &drf);
    s.shiftNames.push_back(name);
  }
  return s;
}

CComPtr<IAPNode> CustomOperation(IAPDocument* doc, IAPNode* parent, const char* name, int kind) {
  CComPtr<IAPNode> node;
  EXPECT_TRUE(SUCCEEDED(doc->CreateProcessElement(CLSID_APCustomOperation, IID_IAPNode,
                                                     reinterpret_cast<void**>(&node))));
  CComQIPtr<IAPElement>(node.p)->SetName(name);
  CComQIPtr<IAPCustomOperation>(node.p)->SetKind(kind);
  EXPECT_TRUE(SUCCEEDED(doc->AddChild(parent, node)));
  return node;
}

CComPtr<fake::Stats> StatsOf(std::vector<double> values, double sd, double mean, bool nominal = true) {
  CComPtr<fake::Stats> s = qx::MakeObject<fake::Stats>();
  s->values = std::move(values);
  s->sd = sd;
  s->mean = mean;
  if (nominal) s->SetNominal(1.5);
  return s;
}

// Process
//   Plate (part, DRFs "Other" and "Main")  -> Inside (measurement below a part)
//   Top (measurement)   contributors: Plate 70 %, DRF Main 30 %
//   Sub (assembly) -> Deep; G (group) -> Grouped
//   Empty (measurement whose statistics hold no value)
//   Custom (kind 1), Assembler (kind 2)
//   Last (measurement)
class StoreResultsTest : public AnimationTest {
 protected:
  void SetUp() override {
    AnimationTest::SetUp();
    Builder b;
    plate = b.Part(nullptr, "Plate", "plate.jt");
    CComPtr<IAPNode> a = b.Point(plate, "A", {0, 0, 0}, {0, 0, 1});
    CComPtr<IAPNode> c = b.Point(plate, "C", {1, 0, 0}, {0, 0, 1});
    CComPtr<IAPDatum> datumA = b.Datum(plate, "A", {a});
    b.Drf(plate, "Other", {datumA});
    drf = b.Drf(plate, "Main", {datumA});
    CComPtr<IAPDatum> bare = b.Datum(plate, "B", {});
    nameless = b.Drf(plate, "Nameless", {bare});
    stranger = b.GdtTolerance(c, "Flat", 2, 0.1);
    inside = b.Measurement(plate, "Inside", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    top = b.Measurement(nullptr, "Top", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
    deep = b.Measurement(sub, "Deep", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    CComPtr<IAPNode> group = b.Group(sub, "G");
    grouped = b.Measurement(group, "Grouped", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    empty = b.Measurement(nullptr, "Empty", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    custom = CustomOperation(b.document(), b.root(), "Custom", 1);
    assembler = CustomOperation(b.document(), b.root(), "Assembler", 2);
    last = b.Measurement(nullptr, "Last", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
    Open(b.document());
    ASSERT_EQ(mgr->HandleMenuCommand(32864), S_OK);  // Run Simulations: the model
    ASSERT_TRUE(anim->HasModel());
    fake::Model* m = Model();
    ASSERT_TRUE(m);
    for (IAPNode* op : {inside.p, top.p, deep.p, grouped.p, last.p})
      m->stats[fake::Model::Key(op)] = StatsOf({0.1, 0.2, 0.3}, 0.1, 0.2);
    m->stats[fake::Model::Key(empty)] = StatsOf({}, 0, 0);
    m->customStats[fake::Model::Key(custom)] = StatsOf({4, 5}, 0.7, 4.5, false);
    m->customStats[fake::Model::Key(assembler)] = StatsOf({9}, 0, 9);
    m->hlmDone = 1;
    m->meanShiftDone = 1;
    m->hlm[fake::Model::Key(top)] = {{CComQIPtr<IUnknown>(plate.p), CComQIPtr<IUnknown>(drf.p)}, {70.0, 30.0}};
    m->meanShift[fake::Model::Key(top)] = {{CComQIPtr<IUnknown>(plate.p)}, {100.0}};
    m->customHlm[fake::Model::Key(custom)] = {{CComQIPtr<IUnknown>(plate.p)}, {100.0}};
    m->hlmValue[fake::Model::Key(top)] = 0.8;
    m->hlmValue[fake::Model::Key(custom)] = 2.5;
    m->meanShift1[fake::Model::Key(top)] = 0.05;
    m->meanShift2[fake::Model::Key(top)] = -0.02;
    // An earlier save's contributor, for the failures to keep.
    CComQIPtr<IAPMeasurementOperation2>(top.p)->AddHlmContributor("Earlier", 100.0, -500);
  }
  CComPtr<IAPNode> plate, inside, top, deep, grouped, empty, custom, assembler, last;
  CComPtr<IAPDrf> drf, nameless;  // nameless: its primary datum has no feature
  CComPtr<IAPTolerance> stranger;   // neither a node nor a DRF
};

TEST_F(StoreResultsTest, WritesEveryItemOfTheOperationsOfTheProcessAndNoneBelowParts) {
  EXPECT_EQ(anim->StoreResults(), S_OK);
  Stored s = ReadMeasurement(top);
  EXPECT_NE(s.flag, 0);
  EXPECT_EQ(s.values, (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_DOUBLE_EQ(s.sd, 0.1);
  EXPECT_DOUBLE_EQ(s.mean, 0.2);
  EXPECT_EQ(s.nominalSet, 1);
  EXPECT_DOUBLE_EQ(s.nominal, 1.5);
  EXPECT_DOUBLE_EQ(s.hlm, 0.8);
  // The earlier contributor is replaced; the DRF names its part and its place.
  EXPECT_EQ(s.hlmNames, (std::vector<std::string>{"Process:Plate", "Process:Plate"}));
  EXPECT_EQ(s.hlmPercents, (std::vector<double>{70.0, 30.0}));
  EXPECT_EQ(s.hlmDrfs, (std::vector<int>{-500, 1}));
  EXPECT_DOUBLE_EQ(s.shift1, 0.05);
  EXPECT_DOUBLE_EQ(s.shift2, -0.02);
  EXPECT_EQ(s.shiftNames, (std::vector<std::string>{"Process:Plate"}));
  for (IAPNode* op : {deep.p, grouped.p, last.p}) EXPECT_EQ(ReadMeasurement(op).values.size(), 3u);
  EXPECT_EQ(ReadMeasurement(inside).flag, 0);
  // No values: nothing written, and the operations after it are stored.
  EXPECT_EQ(ReadMeasurement(empty).flag, 0);

  CComQIPtr<IAPCustomOperation3> c(custom.p);
  int n = 0, nominalSet = 1, contributors = 0;
  double sd = 0, hlm = 0, nominal = 0;
  c->GetNumResultValues(&n);
  c->GetResultStdDeviation(&sd);
  c->GetHlmValue(&hlm);
  c->GetResultNominal(&nominalSet, &nominal);
  c->GetNumHlmContributors(&contributors);
  EXPECT_EQ(n, 2);
  EXPECT_DOUBLE_EQ(sd, 0.7);
  EXPECT_DOUBLE_EQ(hlm, 2.5);
  EXPECT_EQ(nominalSet, 0);
  EXPECT_EQ(contributors, 1);
  CComQIPtr<IAPCustomOperation2>(assembler.p)->GetNumResultValues(&n);
  EXPECT_EQ(n, 0);
}

TEST_F(StoreResultsTest, ALaterSaveReplacesTheValuesAndKeepsWhatItsRunDidNotProduce) {
  ASSERT_EQ(anim->StoreResults(), S_OK);
  Model()->stats[fake::Model::Key(top)] = StatsOf({0.4}, 0, 0.4, false);
  Model()->hlmDone = 0;
  Model()->meanShiftDone = 0;
  ASSERT_EQ(anim->StoreResults(), S_OK);
  Stored s = ReadMeasurement(top);
  EXPECT_EQ(s.values, (std::vector<double>{0.4}));
  EXPECT_DOUBLE_EQ(s.sd, 0.0);        // one sample has no spread
  EXPECT_DOUBLE_EQ(s.nominal, 1.5);   // no nominal this time: the earlier stays
  EXPECT_DOUBLE_EQ(s.hlm, 0.8);       // no HLM run: its items stay
  EXPECT_EQ(s.hlmNames.size(), 2u);
  EXPECT_DOUBLE_EQ(s.shift1, 0.05);
}

TEST_F(StoreResultsTest, WithoutAModelNothingIsWritten) {
  ASSERT_EQ(anim->NotifyAnimationFreeSim(), S_OK);
  EXPECT_EQ(anim->StoreResults(), S_OK);
  EXPECT_EQ(ReadMeasurement(top).flag, 0);
}

// A DRF whose primary datum has no feature names nothing; one whose feature
// has no parent likewise.
TEST_F(StoreResultsTest, ADrfWithoutADatumFeatureIsStoredNamelessAndTheWalkGoesOn) {
  Model()->hlm[fake::Model::Key(top)] = {{CComQIPtr<IUnknown>(nameless.p)}, {100.0}};
  EXPECT_EQ(anim->StoreResults(), S_OK);
  Stored s = ReadMeasurement(top);
  EXPECT_EQ(s.hlmNames, (std::vector<std::string>{""}));
  EXPECT_EQ(s.hlmDrfs, (std::vector<int>{-500}));
  EXPECT_EQ(ReadMeasurement(last).values.size(), 3u);
}

struct StoreFault {
  const char* what;
  const char* method;  // a fake's method, or the process model's "I...::..."
  int nth;
  bool topValuesStored;   // the operation that failed still has its values
  bool earlierContributorKept;
};

class StoreResultsFault : public StoreResultsTest, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(StoreResultsFault, FailsTheWalkKeepsTheEarlierListAndStoresTheSiblings) {
  const StoreFault& f = GetParam();
  if (std::string(f.method).rfind("IAP", 0) == 0)
    qx::procmodel::InjectFault(f.method, f.nth, E_FAIL);
  else
    fake::Arm(f.method, f.nth);
  EXPECT_EQ(anim->StoreResults(), E_FAIL) << f.what;
  Stored s = ReadMeasurement(top);
  EXPECT_EQ(!s.values.empty(), f.topValuesStored) << f.what;
  if (f.earlierContributorKept) {
    EXPECT_EQ(s.hlmNames, (std::vector<std::string>{"Earlier"})) << f.what;
  }
  // Operations after the failing one, at its level and above, are stored.
  EXPECT_EQ(ReadMeasurement(last).values.size(), 3u) << f.what;
  EXPECT_EQ(ReadMeasurement(grouped).values.size(), 3u) << f.what;
}

// Top is the first operation asked for statistics, so the first fault of a
// statistics read falls on it. The root node comes through one list element
// before the walk starts.
INSTANTIATE_TEST_SUITE_P(
    EachRead, StoreResultsFault,
    ::testing::Values(StoreFault{"value count", "GetNumMeasurements", 1, false, true},
                      StoreFault{"deviation", "GetStdDeviation", 1, false, true},
                      StoreFault{"mean", "GetMean", 1, false, true},
                      StoreFault{"nominal", "GetNominal", 1, false, true},
                      StoreFault{"second value", "GetValue", 2, true, true},
                      StoreFault{"HLM flag", "WasHlmAnalysisPerformed", 1, true, true},
                      StoreFault{"HLM value", "GetMeasurementHlmValue", 1, true, true},
                      StoreFault{"HLM contributors", "GetMeasurementHlmContributors", 1, true, true},
                      StoreFault{"mean-shift flag", "WasMeanShiftAnalysisPerformed", 1, true, false},
                      StoreFault{"mean-shift value", "GetMeasurementMeanShiftValue", 1, true, false},
                      StoreFault{"mean-shift contributors", "GetMeasurementMeanShiftContributors", 1, true, false},
                      StoreFault{"contributor name", "IAPDocument::GetCompoundNameForNode", 1, true, true},
                      StoreFault{"DRF datum", "IAPDrf::GetPrimaryDatum", 1, true, true},
                      StoreFault{"DRF feature", "IAPDatum::GetFeature", 1, true, true},
                      StoreFault{"DRF list of the part", "IAPPart::GetDrf", 1, true, true},
                      StoreFault{"contributor element", "IAPPointerList::GetElement", 2, true, true},
                      StoreFault{"a child of the root", "IAPDocument::GetChild", 2, false, true},
                      StoreFault{"custom kind", "IAPCustomOperation::GetKind", 1, true, false}));

// A contributor that is neither a node nor a DRF fails the walk after the
// operation's values are stored.
TEST_F(StoreResultsTest, AContributorOfAnotherKindFailsAfterTheValues) {
  Model()->hlm[fake::Model::Key(top)] = {{CComQIPtr<IUnknown>(stranger.p)}, {100.0}};
  EXPECT_EQ(anim->StoreResults(), E_FAIL);
  Stored s = ReadMeasurement(top);
  EXPECT_EQ(s.values.size(), 3u);
  EXPECT_EQ(s.hlmNames, (std::vector<std::string>{"Earlier"}));
}

// A save whose results cannot all be stored says so, then saves what it has.
TEST_F(StoreResultsTest, ASaveThatCannotStoreEverythingWarnsAndStillSaves) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("qx_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "saved.pdo").string();
  fake::Arm("GetNumMeasurements");
  qx::afx::Agent().AnswerFileDialog(file);
  EXPECT_EQ(mgr->HandleMenuCommand(32922), S_OK);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Some simulation results could not be stored."});
  EXPECT_EQ(Boxes()[0].caption, "Warning");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadMeasurement(top).flag, 0);
  EXPECT_EQ(ReadMeasurement(last).values.size(), 3u);
  std::filesystem::remove_all(dir);
}

// The save asks both simulation states first: when one cannot be read,
// nothing is stored, and the save says so and goes on.
TEST_F(StoreResultsTest, ASaveStoresNothingWhenAStateCannotBeRead) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("qx_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "saved.pdo").string();
  fake::Arm("WasMeanShiftAnalysisPerformed");
  qx::afx::Agent().AnswerFileDialog(file);
  EXPECT_EQ(mgr->HandleMenuCommand(32922), S_OK);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Some simulation results could not be stored."});
  EXPECT_TRUE(std::filesystem::exists(file));
  for (IAPNode* op : {inside.p, top.p, last.p}) EXPECT_TRUE(ReadMeasurement(op).values.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
