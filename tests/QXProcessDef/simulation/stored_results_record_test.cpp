// The stored-results record on its own, over a source that stands for the
// tree: a document whose measurement holds results, the run preferences
// the tree holds, and a count of what the record asks of it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "procmodel/builder.h"
#include "simmodel/CKytSimModel.h"
#include "simulation/QXStoredResults.h"

namespace {

// Answers the record's queries from plain fields and counts them. Each of the four overrides adds
// one to asks, so a case can prove that a step worked from what the record already knew.
class FakeTree final : public QXStoredResults::Source {
 public:
  IAPDocument* Document() const override {
    ++asks;
    return document;
  }
  CComPtr<IAPNode> ProcessRoot() const override {
    ++asks;
    return root;
  }
  // The map's default comparison takes no string_view, so the key is copied into a string for the
  // lookup. A key that isn't held gives nullopt rather than zero.
  std::optional<double> HeldPreference(std::string_view key) override {
    ++asks;
    const auto it = held.find(std::string(key));
    return it == held.end() ? std::nullopt : std::optional<double>(it->second);
  }
  // Counted in both asks and viewAsks. The null result means a case checks only that the view was
  // requested, not what is then done with it.
  CComPtr<IProcessViewManager> ProcessView() const override {
    ++asks;
    ++viewAsks;
    return nullptr;
  }

  // Borrowed, like root: both point into the case's Builder, which is declared before the tree and
  // so outlives it.
  IAPDocument* document = nullptr;
  IAPNode* root = nullptr;
  std::map<std::string, double> held{{"numMCSims", 500}};
  // Mutable because the const queries count themselves too.
  mutable int asks = 0;
  mutable int viewAsks = 0;
};

// kChange raises the question with nothing in the tree altered, while kRunPreference and
// kPreferenceBack first set numMCSims to 800 or back to 500.
enum class Step { kChange, kRunPreference, kPreferenceBack, kNotHolding, kLoad, kLoadable, kSettle, kDelete, kHolding };

struct Case {
  const char* edge;
  std::vector<Step> steps;
  bool kept;          // the measurement still holds its values
  bool inQuestion;    // after the steps
  bool loaded;
  // Counted over the whole case, including the TakeAsHolding that opens it, since only asks is
  // reset before the steps.
  int viewAsks;
  bool asksNothing;   // the steps asked nothing of the tree
};

// The second case, for example, loads, sets numMCSims from 500 to 800 and settles: the
// measurement's value goes, the view is asked once and the record is no longer loaded. With 500
// put back before Settle, the value stays.
const Case kCases[] = {
    {"a change the run does not read keeps them", {Step::kChange, Step::kSettle}, true, false, false, 0, false},
    {"a run preference changed forgets them with the view's copy",
     {Step::kLoad, Step::kRunPreference, Step::kSettle}, false, false, false, 1, false},
    {"forgotten with no copy loaded, the view is not asked", {Step::kRunPreference, Step::kSettle}, false, false,
     false, 0, false},
    {"a run preference put back before the query keeps them",
     {Step::kRunPreference, Step::kPreferenceBack, Step::kSettle}, true, false, false, 0, false},
    {"results not of this process go at the next query, the process unchanged",
     {Step::kNotHolding, Step::kSettle}, false, false, false, 0, false},
    {"a query with no question asks nothing", {Step::kLoad, Step::kSettle}, true, false, true, 0, true},
    {"a change waits for the query", {Step::kRunPreference}, true, true, false, 0, true},
    {"a delete frees what the view may show: loaded", {Step::kLoad, Step::kDelete}, true, false, false, 1, false},
    {"a delete frees what the view may show: loadable", {Step::kLoadable, Step::kDelete}, true, false, false, 1,
     false},
    {"a delete with nothing shown asks no view", {Step::kChange, Step::kDelete}, true, false, false, 0, false},
    {"a delete with nothing changed looks for them again", {Step::kDelete}, true, false, false, 0, false},
    // As a save takes them, twice on its way: the fingerprint held is kept.
    {"taken as holding with nothing changed asks nothing", {Step::kHolding, Step::kHolding}, true, false, false, 0,
     true},
    {"taken as holding after a change looks again", {Step::kChange, Step::kHolding}, true, false, false, 0, false},
    {"taken as holding after results not of this process looks again", {Step::kNotHolding, Step::kHolding}, true,
     false, false, 0, false},
};

// Reads the measurement directly, not through the tree, so checking it leaves the ask counts
// alone. The count starts at 0 in case the call writes nothing.
int ValuesOf(IAPNode* measurement) {
  int values = 0;
  CComQIPtr<IAPMeasurementOperation2>(measurement)->GetNumResultValues(&values);
  return values;
}

TEST(StoredResultsRecord, StepsKeepOrForgetAsTheirProcessHolds) {
  ASSERT_EQ(RegisterKytSimModel(), S_OK);
  // Each case builds its own document, tree and record, so a preference or question left by one
  // can't reach the next.
  for (const Case& c : kCases) {
    qx::procmodel::Builder b;
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> point = b.Point(plate, "Point 1", {5, 0, 10}, {0, 0, 1});
    b.GdtTolerance(point, "Point Profile", 12, 0.2);
    CComPtr<IAPNode> height = b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {point}, 9, 11);
    CComQIPtr<IAPMeasurementOperation2> m(height.p);
    m->SetNumResultValues(1);
    m->SetResultValue(0, 10.0);
    FakeTree tree;
    tree.document = b.document();
    tree.root = b.root();
    QXStoredResults record;
    // The baseline is taken with one result stored and numMCSims at 500. Taking it may query the
    // tree, so asks is zeroed afterwards to count the steps alone.
    record.TakeAsHolding(tree);
    tree.asks = 0;
    for (Step step : c.steps) {
      switch (step) {
        case Step::kChange: record.PutInQuestion(); break;
        case Step::kRunPreference: tree.held["numMCSims"] = 800; record.PutInQuestion(); break;
        case Step::kPreferenceBack: tree.held["numMCSims"] = 500; record.PutInQuestion(); break;
        // Takes no tree, so it can ask nothing; the values go only when a later Settle runs.
        case Step::kNotHolding: record.TakeAsNotHolding(); break;
        case Step::kLoad: record.TakeAsLoaded(); break;
        case Step::kLoadable: record.SetLoadable(true); break;
        case Step::kSettle: record.Settle(tree); break;
        case Step::kDelete: record.TakeAsDeleted(tree); break;
        case Step::kHolding: record.TakeAsHolding(tree); break;
      }
    }
    // One stored value was set above, so a count of 1 means it was kept. These are EXPECTs, so a
    // failing case is reported by its edge text and the rest still run.
    EXPECT_EQ(ValuesOf(height) == 1, c.kept) << c.edge;
    EXPECT_EQ(record.InQuestion(), c.inQuestion) << c.edge;
    EXPECT_EQ(record.Loaded(), c.loaded) << c.edge;
    EXPECT_EQ(tree.viewAsks, c.viewAsks) << c.edge;
    EXPECT_EQ(tree.asks == 0, c.asksNothing) << c.edge << ": asked " << tree.asks << " times";
  }
  // Comes after the loop, when every case's smart pointers to model objects have been released.
  RevokeKytSimModel();
}

}  // namespace
