// The pattern record: member codes both ways, the loads that stop early,
// distributions (the form one never reaches the model), tolerances cloned
// for a new pattern, and stores that keep the tree whole.
#include "model/CPatternData.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// Checks the pattern record against a live model: each test prepares the pattern "Pat" under the
// shared part, builds a CPatternData on it, and compares the record's fields with what the model
// holds before or after StoreToModel. Mode 0 edits an existing element and reads it during
// construction; mode 1 takes no element and creates one when stored. The fixture members are built
// after the ModelTest base, which supplies the builder, the part and its three holes.
struct PatternTest : ModelTest {
  CComPtr<IAPNode> pattern = b.Pattern(part, "Pat", 2);
  CComPtr<IAPElement> partElement = As<IAPElement>(part.p);
  int Code() {
    int code = 0;
    As<IAPPatternFeature>(pattern.p)->GetPatternFeatureType(&code);
    return code;
  }
};

TEST_F(PatternTest, MapsMemberCodesBothWays) {
  struct Case {
    int code;        // in the model
    int memberType;  // read
    int written;     // stored back
  };
  // Reading folds codes into member types, and storing writes one code per type: 11 reads as type
  // 0 and goes back as 2. Codes without a type read as -1 and go back as 7, so 42 does not survive
  // a store.
  const Case cases[] = {{2, 0, 2}, {11, 0, 2}, {1, 1, 1}, {10, 1, 1}, {4, 2, 4},
                        {3, 3, 3}, {7, -1, 7}, {0, -1, 7}, {9, -1, 7}, {42, -1, 7}};
  for (const Case& c : cases) {
    As<IAPPatternFeature>(pattern.p)->SetPatternFeatureType(c.code);
    CPatternData record(0, As<IAPElement>(pattern.p), view, partElement);
    // The raw code is kept beside the mapped type, so 10 is still visible here although the store
    // below writes 1.
    EXPECT_EQ(c.code, record.m_nMemberCode) << c.code;
    EXPECT_EQ(c.memberType, record.m_nMemberType) << c.code;
    ASSERT_EQ(S_OK, record.StoreToModel()) << c.code;
    EXPECT_EQ(c.written, Code()) << c.code;
  }
}

TEST_F(PatternTest, LoadsWhatTheElementAnswers) {
  CComPtr<IAPFeature> f = As<IAPFeature>(pattern.p);
  f->SetSizeDistributionType(AP_DISTRIB_TYPE_PEARSON);
  f->SetSizeDistributionValues(0.5, 3.5);
  f->SetLocOrtDistributionType(AP_DISTRIB_TYPE_UNIFORM);
  // The two nines are a trap: the type is uniform, so the record must leave its skewness at 0.
  f->SetLocOrtDistributionValues(9, 9);
  f->SetFormDistributionType(AP_DISTRIB_TYPE_EXTREME);
  b.SizeTolerance(pattern, "Size", 4.9, 5.1);
  b.GdtTolerance(pattern, "Pos", 10, 0.2);
  pattern->SetNote("pattern note");
  CComPtr<IAPNode> group = b.Group(part, "Grouped");
  group->SetNote("group note");

  CPatternData full(0, As<IAPElement>(pattern.p), view, partElement);
  // Construction has already loaded the record; loading again exposes the result code, which a
  // constructor cannot return.
  EXPECT_EQ(S_OK, full.LoadFromModel());
  EXPECT_EQ("pattern note", full.m_notes.str());
  EXPECT_EQ(AP_DISTRIB_TYPE_PEARSON, full.m_sizeDistrib);
  EXPECT_EQ(3.5, full.m_sizeKurtosis);
  EXPECT_EQ(AP_DISTRIB_TYPE_UNIFORM, full.m_locOrtDistrib);
  EXPECT_EQ(0.0, full.m_locOrtSkewness);  // values only for Pearson
  EXPECT_EQ(5, full.m_formDistrib);        // never read
  EXPECT_EQ(1, full.m_pSizeTol->m_present);
  EXPECT_EQ(1, full.m_pLocTol->m_present);
  EXPECT_EQ(0, full.m_pOrtTol->m_present);
  EXPECT_EQ(0, full.m_nMemberType);

  // A node that is no feature and no pattern: its texts, then S_FALSE.
  CPatternData plain(0, As<IAPElement>(group.p), view, partElement);
  EXPECT_EQ(S_FALSE, plain.LoadFromModel());
  EXPECT_EQ("Grouped", plain.m_name.str());
  EXPECT_EQ("group note", plain.m_notes.str());
  // The load stopped before these two fields, so they still hold their starting values.
  EXPECT_EQ(5, plain.m_sizeDistrib);
  EXPECT_EQ(-1, plain.m_nMemberType);

  // A feature that is no pattern: tolerances and distributions, then S_FALSE.
  CPatternData hole(0, As<IAPElement>(h1.p), view, partElement);
  EXPECT_EQ(S_FALSE, hole.LoadFromModel());
  EXPECT_EQ(AP_DISTRIB_TYPE_UNKNOWN, hole.m_sizeDistrib);

  // An element that is no node: name and description only.
  CComPtr<IAPTolerance> tolerance = b.SizeTolerance(h1, "Tol", 1, 2);
  CPatternData notNode(0, As<IAPElement>(tolerance.p), view, partElement);
  EXPECT_EQ(S_FALSE, notNode.LoadFromModel());
  EXPECT_EQ("Tol", notNode.m_name.str());
}

TEST_F(PatternTest, ANewPatternStartsNamedWithNormalDistributionsAndUnsetClones) {
  CPatternData record(1, nullptr, view, partElement);
  EXPECT_EQ("Pattern", record.m_name.str());
  EXPECT_EQ(1, record.m_sizeDistrib);
  EXPECT_EQ(1, record.m_locOrtDistrib);
  EXPECT_EQ(5, record.m_formDistrib);
  EXPECT_EQ(0, record.m_pSizeTol->m_present);
  EXPECT_EQ(0, record.m_pLocTol->m_present);
  // A tolerance that is not present is still an object with its category set, so callers can read
  // these pointers on a new record.
  EXPECT_EQ(AP_TOL_CAT_LOC, record.m_pLocTol->m_category);
  EXPECT_EQ(AP_TOL_CAT_FORM, record.m_pFormTol->m_category);
  record.m_formDistrib = AP_DISTRIB_TYPE_UNIFORM;
  auto* size = new CSizeTolerance(&record, AP_TOL_CAT_SIZE);
  size->SetLimits(4.0, 6.0);
  record.SetSizeTolerance(size);
  record.m_nMemberType = 3;
  ASSERT_EQ(S_OK, record.StoreToModel());
  EXPECT_EQ("H1 H2 H3 Pat Pattern", ChildNames(part));
  CComPtr<IAPFeature> made = As<IAPFeature>(record.m_pElement.p);
  // Starts at a value other than the expected one, so UNKNOWN below can only come from the model.
  APDistribType form = AP_DISTRIB_TYPE_NORMAL;
  made->GetFormDistributionType(&form);
  EXPECT_EQ(AP_DISTRIB_TYPE_UNKNOWN, form);
  int tolerances = 0;
  made->GetNumTolerances(&tolerances);
  // Only the size tolerance was filled in; the location, orientation and form ones are not present
  // and add nothing.
  EXPECT_EQ(1, tolerances);
  int code = 0;
  As<IAPPatternFeature>(made.p)->GetPatternFeatureType(&code);
  EXPECT_EQ(3, code);
}

TEST_F(PatternTest, StoresInThePartsOrder) {
  CPatternData record(0, As<IAPElement>(pattern.p), view, partElement);
  record.m_sizeDistrib = AP_DISTRIB_TYPE_PEARSON;
  record.m_sizeSkewness = 0.1;
  // The element is detached before it is written and reinserted last. The final 2 is the index of
  // the child before it: H3 is child 2, so "Pat" returns as child 3. Location has no values line
  // because its type is not Pearson.
  EXPECT_EQ(
      "IAPDocument::RemoveChild(\"Part A\", \"Pat\")\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPElement::SetName(\"Pat\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPFeature::SetSizeDistributionType(4)\n"
      "IAPFeature::SetSizeDistributionValues(0.1, 0)\n"
      "IAPFeature::SetLocOrtDistributionType(5)\n"
      "IAPPatternFeature::SetPatternFeatureType(2)\n"
      "IAPDocument::InsertChild(\"Part A\", \"Pat\", 2)\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, record.StoreToModel()); }));
  EXPECT_EQ("H1 H2 H3 Pat", ChildNames(part));
}

TEST_F(PatternTest, AFailingStoreLeavesTheTreeAsItWas) {
  b.SizeTolerance(pattern, "Size", 4.9, 5.1);
  // Mode 0 must put the edited pattern back; mode 1 must remove the one it had begun to create.
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // A fresh record is made for every run, and the returned lambda shares ownership to keep
          // it alive until its store has run.
          auto record =
              std::make_shared<CPatternData>(mode, mode == 0 ? As<IAPElement>(pattern.p).p : nullptr, view, partElement);
          record->m_pSizeTol->m_present = 1;
          // Pearson makes the store write the location values too, which gives one more call to
          // refuse.
          record->m_locOrtDistrib = AP_DISTRIB_TYPE_PEARSON;
          return [record] { return record->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(part); },
        // The size tolerance's own calls too: a pattern stored without it
        // is no success.
        {});
  }
}

}  // namespace
