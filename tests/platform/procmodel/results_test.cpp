// Stored simulation results on measurement and custom operations: what the
// setters keep, that they send no document event, the round trip through a
// *.pdo file, and files whose results are damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

std::string Path(const char* name) { return pmtest::TempDir() + "/" + name; }

// A process with three children of the root in a fixed order: the part at index 0, the measurement
// "Gap" at 1 and the custom operation at 2. SurviveSaveAndLoad fetches the custom operation by
// that index, so a child added before it here would break that test.
struct Stored {
  Builder b;
  CComPtr<IAPNode> meas, custom;
  Stored() {
    CComPtr<IAPNode> part = b.Part(nullptr, "Part");
    CComPtr<IAPNode> p = b.Point(part, "P", {0, 0, 0}, {0, 0, 1});
    meas = b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {p}, {p}, -1, 1);
    b.document()->CreateProcessElement(CLSID_APCustomOperation, IID_IAPNode, reinterpret_cast<void**>(&custom));
    b.document()->AddChild(b.root(), custom);
    As<IAPCustomOperation>(custom.p)->SetKind(1);
  }
  CComPtr<IAPMeasurementOperation4> M() { return As<IAPMeasurementOperation4>(meas.p); }
  CComPtr<IAPCustomOperation3> C() { return As<IAPCustomOperation3>(custom.p); }

  // Gives both operations a full set of results. The measurement's values come out as -0.25, 0.25
  // and 0.75, and the tests below repeat these numbers and the contributors' order literally. An
  // ASSERT that fails here leaves only this function, so the calling test would carry on with
  // partly filled results.
  void Fill() {
    CComPtr<IAPMeasurementOperation4> m = M();
    // The count has to come first, because SetResultValue refuses an index at or past it.
    ASSERT_EQ(m->SetNumResultValues(3), S_OK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(m->SetResultValue(i, 0.5 * i - 0.25), S_OK);
    m->SetResultNominal(0.1);
    m->SetResultStdDeviation(0.02);
    m->SetResultMean(0.11);
    m->SetHlmValue(0.4);
    m->SetMeanShiftValue(0.03);
    m->SetMeanShiftValue2(-0.01);
    m->AddHlmContributor("Process:Part/P", 62.5, -500);
    m->AddHlmContributor("Process:Part", 37.5, 0);
    m->AddMeanShiftContributor("Process:Part/P", 100, -500);
    CComPtr<IAPCustomOperation3> c = C();
    // The custom operation gets values, an HLM value and one contributor but no nominal, which
    // lets the load test tell a nominal that was never set from one that was.
    c->SetNumResultValues(2);
    c->SetResultValue(0, 7);
    c->SetResultValue(1, 8);
    c->SetHlmValue(1.5);
    c->AddHlmContributor("Process:Part", 100, 2);
  }
};

// Puts one contributor into a single string, so that name, percent and drf are compared at once:
// the first HLM entry of Fill reads "Process:Part/P 62.5 -500". An index the getter refuses gives
// "failed", which matches no expected text.
std::string Contributor(IAPMeasurementOperation4* m, int i, bool hlm) {
  char name[64];
  double percent = 0;
  int drf = 0;
  HRESULT hr = hlm ? m->GetHlmContributor(i, name, sizeof name, &percent, &drf)
                   : m->GetMeanShiftContributor(i, name, sizeof name, &percent, &drf);
  if (FAILED(hr)) return "failed";
  char text[128];
  std::snprintf(text, sizeof text, "%s %g %d", name, percent, drf);
  return text;
}

TEST(StoredResults, SetResultsNullEmptiesTheValuesWithTheirFiguresOnly) {
  Stored s;
  s.Fill();
  CComPtr<IAPMeasurementOperation4> m = s.M();
  int stored = 0, count = 0;
  m->GetResults(&stored);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(m->SetResults(m), E_INVALIDARG) << "values come only through the value calls";
  ASSERT_EQ(m->SetResults(nullptr), S_OK);
  m->GetResults(&stored);
  m->GetNumResultValues(&count);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(count, 0);
  // The figures read from the values go with them; the analyses stay.
  int nominalSet = 1;
  // Each variable starts at a value other than the one expected, so a getter that fails without
  // writing cannot pass: the figures that should be cleared start at 1, the two that should stay
  // start at 0.
  double nominal = 1, deviation = 1, mean = 1, hlm = 0, shift = 0;
  m->GetResultNominal(&nominalSet, &nominal);
  m->GetResultStdDeviation(&deviation);
  m->GetResultMean(&mean);
  m->GetHlmValue(&hlm);
  m->GetMeanShiftValue(&shift);
  EXPECT_EQ(nominalSet, 0);
  EXPECT_EQ(deviation, 0);
  EXPECT_EQ(mean, 0);
  EXPECT_EQ(hlm, 0.4);
  EXPECT_EQ(shift, 0.03);
  // The result entries are the HLM contributors.
  int entries = 0;
  m->GetNumResultEntries(&entries);
  EXPECT_EQ(entries, 2);
  // Taking out entry 0 moves the second contributor down to index 0, and reading it back through
  // the HLM getter shows that both sets of calls work on one list.
  EXPECT_EQ(m->RemoveResultEntry(0), S_OK);
  EXPECT_EQ(Contributor(m, 0, true), "Process:Part 37.5 0");
}

TEST(StoredResults, SettersRefuseWhatCannotBeStored) {
  Stored s;
  CComPtr<IAPMeasurementOperation4> m = s.M();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // With a count of 2 the valid indices are 0 and 1, so 2 and -1 below are the nearest ones
  // outside on either side.
  m->SetNumResultValues(2);
  EXPECT_EQ(m->SetNumResultValues(-1), E_INVALIDARG);
  EXPECT_EQ(m->SetResultValue(2, 1.0), E_INVALIDARG) << "past the count";
  EXPECT_EQ(m->SetResultValue(-1, 1.0), E_INVALIDARG);
  EXPECT_EQ(m->SetResultValue(0, nan), E_INVALIDARG);
  EXPECT_EQ(m->AddHlmContributor("x", nan, -500), E_INVALIDARG);
  EXPECT_EQ(m->AddMeanShiftContributor(nullptr, 1, -500), E_INVALIDARG);
  EXPECT_EQ(m->SetHlmValue(std::numeric_limits<double>::infinity()), E_INVALIDARG);
  // Nothing was filled in and the additions above were refused, so the list is empty and even
  // index 0 is out of range.
  EXPECT_EQ(m->RemoveHlmContributor(0), E_INVALIDARG);
  // Shrinking keeps the values below the new count.
  m->SetResultValue(0, 4);
  // Going from 2 to 1 and back to 2 keeps the 4 at index 0, while the slot that comes back at
  // index 1 reads 0.
  m->SetNumResultValues(1);
  m->SetNumResultValues(2);
  double v = -1;
  m->GetResultValue(0, &v);
  EXPECT_EQ(v, 4);
  m->GetResultValue(1, &v);
  EXPECT_EQ(v, 0);
}

TEST(StoredResults, SettersSendNoDocumentEvent) {
  Stored s;
  CComPtr<pmtest::EventLog> log = qx::MakeObject<pmtest::EventLog>();
  // The log is attached only after the fixture is built, since creating and adding nodes is not
  // what is tested here. From this point the setters, the clearing and the removals must together
  // leave it empty.
  s.b.document()->RegisterEventSink(log);
  s.Fill();
  s.M()->SetResults(nullptr);
  s.M()->RemoveHlmContributor(0);
  s.M()->RemoveMeanShiftContributor(0);
  EXPECT_EQ(log->Text(), "");
  s.b.document()->UnregisterEventSink(log);
}

TEST(StoredResults, SurviveSaveAndLoad) {
  Stored s;
  s.Fill();
  const std::string path = Path("results.pdo");
  ASSERT_EQ(s.b.document()->Save(path.c_str()), S_OK);
  // Loading into a second document makes sure the values read below come from the file and not
  // from the objects that were saved.
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(doc->OpenDocument(path.c_str()), S_OK);
  CComPtr<IAPNode> meas, custom;
  ASSERT_EQ(doc->GetNodeWithCompoundName("Process:Gap", &meas), S_OK);
  CComPtr<IAPNode> root;
  CComPtr<IAPPointerList> roots = NewPointerList();
  doc->GetRoots(roots);
  roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
  // The fixture gives the custom operation no name, so it is fetched by its place as the root's
  // third child instead of by a compound name.
  doc->GetChild(root, 2, &custom);
  CComPtr<IAPMeasurementOperation4> m = As<IAPMeasurementOperation4>(meas.p);
  int count = 0, set = 0;
  double v = 0, nominal = 0;
  m->GetNumResultValues(&count);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) {
    m->GetResultValue(i, &v);
    // Exact comparison is intended: the text in the file must carry enough digits to give back the
    // same double, also for figures such as 0.1 and 0.02 that have no exact binary form.
    EXPECT_EQ(v, 0.5 * i - 0.25);
  }
  m->GetResultNominal(&set, &nominal);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(nominal, 0.1);
  m->GetResultStdDeviation(&v);
  EXPECT_EQ(v, 0.02);
  m->GetResultMean(&v);
  EXPECT_EQ(v, 0.11);
  m->GetHlmValue(&v);
  EXPECT_EQ(v, 0.4);
  m->GetMeanShiftValue(&v);
  EXPECT_EQ(v, 0.03);
  m->GetMeanShiftValue2(&v);
  EXPECT_EQ(v, -0.01);
  EXPECT_EQ(Contributor(m, 0, true), "Process:Part/P 62.5 -500");
  EXPECT_EQ(Contributor(m, 1, true), "Process:Part 37.5 0");
  EXPECT_EQ(Contributor(m, 0, false), "Process:Part/P 100 -500");
  CComPtr<IAPCustomOperation3> c = As<IAPCustomOperation3>(custom.p);
  ASSERT_TRUE(c);
  int stored = 0, entries = 0;
  c->GetResults(&stored);
  c->GetNumHlmContributors(&entries);
  c->GetHlmValue(&v);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(v, 1.5);
  // The measurement left 1 in set, so the 0 expected here has to be written by this call.
  c->GetResultNominal(&set, &nominal);
  EXPECT_EQ(set, 0) << "no nominal was stored";
}

// Each case puts one damaged fragment into an otherwise small, complete document and opens it over
// a filled one. The load must fail, the error must begin with the file's path and contain the
// case's message, and the open document must stay as it was.
TEST(StoredResults, DamagedResultsFailTheWholeLoadWithFileAndLine) {
  struct Case {
    const char* what;
    const char* results;  // child elements of the measurement
    const char* message;
  } cases[] = {
      {"count above the values", "<results count=\"3\" values=\"1 2\"/>", "count 3 differs from their 2 values"},
      {"count without values", "<results count=\"1\"/>", "count 1 differs from their 0 values"},
      {"percent no number", "<results count=\"0\"/>\n<hlm name=\"a\" percent=\"nan\" drf=\"-500\"/>",
       "\"nan\" is not a number"},
      {"percent a word", "<shift name=\"a\" percent=\"half\" drf=\"-500\"/>", "bad value of 'percent'"},
      {"percent missing", "<hlm name=\"a\" drf=\"-500\"/>", "without percent"},
      {"value infinite", "<results count=\"1\" values=\"inf\"/>", "\"inf\" is not a number"},
      {"value past the range", "<results count=\"2\" values=\"1 1e999\"/>",
       "(\"1e999\" is beyond the range of numbers)"},
  };
  // One document serves all cases, so content lost in any failed load would show against the
  // snapshot taken before the loop.
  Stored keep;
  keep.Fill();
  const std::string before = pmtest::Snapshot(keep.b.document());
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = Path(("bad_results" + std::to_string(n++) + ".pdo").c_str());
    pmtest::WriteFile(path, std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                        "<pdo version=\"1\" roots=\"1\">\n"
                                        "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n"
                                        "<e k=\"measurement-operation\" id=\"2\" name=\"Gap\">\n") +
                                c.results + "\n</e>\n</pdo>\n");
    EXPECT_EQ(keep.b.document()->OpenDocument(path.c_str()), E_FAIL) << c.what;
    char error[512] = "";
    As<IAPDocument2>(keep.b.document())->GetLastError(error, sizeof error);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(std::string(error).rfind(path + ":", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(std::string(error).find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(pmtest::Snapshot(keep.b.document()), before) << c.what;
  }
}

// A transformation is twelve numbers: nine for the 3x3 matrix, then three for the offset. The
// moved one is a quarter turn about z with the offset 5, 6, 7.
TEST(PartTransformation, IdentityUntilSetAndSaved) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPPart> p = As<IAPPart>(part.p);
  double m[12];
  p->GetTransformation(m);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_TRUE(std::equal(m, m + 12, identity));
  const double moved[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7};
  ASSERT_EQ(p->SetTransformation(moved), S_OK);
  // Only the first number is NaN, the other eleven are zero. As the refused call comes before the
  // save, finding the moved values in the loaded file also shows that it changed nothing.
  const double bad[12] = {std::numeric_limits<double>::quiet_NaN()};
  EXPECT_EQ(p->SetTransformation(bad), E_INVALIDARG);
  const std::string path = Path("moved.pdo");
  ASSERT_EQ(b.document()->Save(path.c_str()), S_OK);
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(doc->OpenDocument(path.c_str()), S_OK);
  CComPtr<IAPNode> again;
  doc->GetNodeWithCompoundName("Process:Part", &again);
  As<IAPPart>(again.p)->GetTransformation(m);
  EXPECT_TRUE(std::equal(m, m + 12, moved));
}

}  // namespace
