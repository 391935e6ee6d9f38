/*
 * Checks CSizeTolerance: its description, the load from the first size category tolerance on the
 * owner's element, the three forms of store and the clones. A store creates when the tolerance is
 * present and no model element is held, updates the held one, and removes it when m_present is 0.
 * Seeded fields, injected faults and the call journal show the order of the model calls and what a
 * failure leaves behind.
 */
#include "tolerance/CSizeTolerance.h"
#include "tolerance_fixture.h"

namespace {

using qx::procmodel::InjectFault;
using toltest::As;
using toltest::Methods;
using toltest::TolTest;

TEST(SizeTolerance, Description) {
  struct Case {
    int type;
    double min, max;
    const char* text;
  };
  // Type 1 shows the stored minimum negated, 0.05 as -0.050000; types 2 and 3 show it as stored,
  // so the first two rows read alike.
  const Case cases[] = {
      {1, 0.05, 0.05, "Size  Min: -0.050000  Max: 0.050000"},
      {2, -0.05, 0.05, "Size  Min: -0.050000  Max: 0.050000"},
      {3, 9.9, 10.1, "Size  Min: 9.900000  Max: 10.100000"},
      {4, 0, 0, "Size  Min: 0.000000  Max: 0.000000"},
  };
  for (const Case& c : cases) {
    CSizeTolerance t(c.min, c.max);
    t.m_sizeType = c.type;
    EXPECT_STREQ(c.text, t.GetDescription()) << c.type;
  }
}

TEST_F(TolTest, SizeLoadTakesTheFirstSizeToleranceAndPassesOverErrors) {
  b.GdtTolerance(hole, "Pos", 10, 0.1);
  b.SizeTolerance(hole, "S1", 0.1, 0.2, 3);
  b.SizeTolerance(hole, "S2", 0.3, 0.4, 2);
  struct Case {
    const char* what;
    const char* method;
    int nth;
    int present;
    double min;
  };
  // The hole's list is Pos, S1, S2. Failing the second GetTolerance or the second GetCategory call
  // hits S1, so the load goes on to S2 and reads 0.3. Without a count nothing is searched: the
  // result is still S_OK, m_present drops to 0 and the seeded 7 stays.
  const Case cases[] = {
      {"first of two", nullptr, 0, 1, 0.1},
      {"an unreadable index is skipped", "IAPFeature::GetTolerance", 2, 1, 0.3},
      {"an unreadable category is skipped", "IAPTolerance::GetCategory", 2, 1, 0.3},
      {"no count: not found", "IAPFeature::GetNumTolerances", 1, 0, 7},
  };
  for (const Case& c : cases) {
    CSizeTolerance t(&feature, 4);
    t.m_min = 7;
    t.m_present = 1;
    if (c.method) InjectFault(c.method, c.nth, E_FAIL);
    EXPECT_EQ(S_OK, t.LoadFromModel()) << c.what;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(c.present, t.m_present) << c.what;
    EXPECT_EQ(c.present == 1, t.m_pModelTol != nullptr) << c.what;
    EXPECT_EQ(c.min, t.m_min) << c.what;
  }
}

TEST_F(TolTest, SizeLoadWithoutElementOrToleranceFindsNothing) {
  // With a parent but no element there is nothing to search, and that is no error.
  toltest::Feature unstored(nullptr, As<IAPElement>(part.p));
  CSizeTolerance t(&unstored, 4);
  t.m_present = 1;
  t.m_max = 3;
  EXPECT_EQ(S_OK, t.LoadFromModel());
  EXPECT_EQ(0, t.m_present);
  EXPECT_EQ(3, t.m_max);
  CSizeTolerance none(&feature, 4);
  EXPECT_EQ(S_OK, none.LoadFromModel());
  EXPECT_EQ(0, none.m_present);
}

TEST_F(TolTest, ACategoryFourElementThatIsNoSizeToleranceFailsLoadAndStore) {
  CComPtr<IAPTolerance> odd = b.GdtTolerance(hole, "Odd", 10, 0.1);
  // The search goes by category alone, so this GD&T tolerance is found, held and marked present.
  // Load and store then fail because it is not an IAPSizeTolerance.
  odd->SetCategory(AP_TOL_CAT_SIZE);
  CSizeTolerance t(&feature, 4);
  EXPECT_EQ(E_FAIL, t.LoadFromModel());
  EXPECT_EQ(1, t.m_present);
  EXPECT_EQ(E_FAIL, t.StoreToModel());
}

TEST_F(TolTest, SizeLoadKeepsWhatWasReadBeforeAFailure) {
  b.SizeTolerance(hole, "S", 0.1, 0.2, 3);
  CSizeTolerance t(&feature, 4);
  // The type is read last, so both limits have arrived and m_sizeType still has its default 4
  // instead of the model's 3.
  InjectFault("IAPSizeTolerance::GetSizeType", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, t.LoadFromModel());
  EXPECT_EQ(0.1, t.m_min);
  EXPECT_EQ(0.2, t.m_max);
  EXPECT_EQ(4, t.m_sizeType);
}

TEST_F(TolTest, SizeCreationFailingAtAnyStepLeavesNothingAndTheNextStoreCreates) {
  const char* steps[] = {"IAPElement::GetDocument",     "IAPDocument::CreateProcessElement",
                         "IAPSizeTolerance::SetMinValue", "IAPSizeTolerance::SetMaxValue",
                         "IAPSizeTolerance::SetSizeType", "IAPTolerance::SetCategory",
                         "IAPFeature::AddTolerance"};
  for (const char* step : steps) {
    CSizeTolerance t(&feature, 4);
    t.m_present = 1;
    t.SetLimits(0.1, 0.2);
    t.m_sizeType = 1;
    InjectFault(step, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, t.StoreToModel()) << step;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(nullptr, t.m_pModelTol.p) << step;
    EXPECT_EQ(0, NumTolerances(hole)) << step;
    ASSERT_EQ(S_OK, t.StoreToModel()) << step;
    EXPECT_EQ(1, NumTolerances(hole)) << step;
    // Removes the tolerance that the retry made, so the next round's failed creation can again be
    // checked against an empty hole.
    t.m_present = 0;
    ASSERT_EQ(S_OK, t.StoreToModel()) << step;
    EXPECT_EQ(0, NumTolerances(hole)) << step;
  }
}

TEST_F(TolTest, SizeStoreStates) {
  CSizeTolerance t(&feature, 4);
  t.m_present = 1;
  t.SetLimits(0.1, 0.2);
  t.m_sizeType = 4;
  StartJournal();
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ("GetDocument CreateProcessElement SetMinValue SetMaxValue SetSizeType SetCategory AddTolerance",
            Methods({"IAPElement::GetDocument", "IAPDocument::", "IAPSizeTolerance::", "IAPTolerance::Set",
                     "IAPFeature::AddTolerance"}));
  CComPtr<IAPTolerance> created = ToleranceAt(hole, 0);
  ASSERT_TRUE(created);
  EXPECT_EQ(created.p, t.m_pModelTol.p);
  int type = 0;
  As<IAPSizeTolerance>(created.p)->GetSizeType(&type);
  EXPECT_EQ(4, type);

  // Update: a failure keeps what was written before it.
  t.SetLimits(0.3, 0.4);
  // The minimum is written first, so the model is left with 0.3 and the old maximum 0.2 until a
  // later store succeeds.
  InjectFault("IAPSizeTolerance::SetMaxValue", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, t.StoreToModel());
  double min = 0, max = 0;
  As<IAPSizeTolerance>(created.p)->GetMinValue(&min);
  As<IAPSizeTolerance>(created.p)->GetMaxValue(&max);
  EXPECT_EQ(0.3, min);
  EXPECT_EQ(0.2, max);
  EXPECT_EQ(1, NumTolerances(hole)) << "an update makes no second element";

  // Remove: a failure keeps the element held and attached.
  t.m_present = 0;
  InjectFault("IAPFeature::RemoveTolerance", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, t.StoreToModel());
  EXPECT_EQ(created.p, t.m_pModelTol.p);
  // The injected fault was spent on the call before, so this one gets through without ClearFaults.
  EXPECT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(nullptr, t.m_pModelTol.p);
  EXPECT_EQ(0, NumTolerances(hole));
  StartJournal();
  EXPECT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ("", Methods({"IAP"})) << "not present and none held: nothing";
}

TEST_F(TolTest, SizeClonesHoldNoModelTolerance) {
  b.SizeTolerance(hole, "S", 0.1, 0.2, 2);
  CSizeTolerance t(&feature, 4);
  t.LoadFromModel();
  t.m_characteristic = 16;
  for (bool withDatums : {false, true}) {
    CTolerance* out = nullptr;
    EXPECT_EQ(S_OK, withDatums ? t.CloneWithDatums(&out) : t.Clone(&out));
    auto* copy = static_cast<CSizeTolerance*>(out);
    // The copy is present but holds no model element, so storing it would create a new one and not
    // overwrite the original's.
    EXPECT_EQ(nullptr, copy->m_pModelTol.p);
    EXPECT_EQ(1, copy->m_present);
    EXPECT_EQ(&feature, copy->m_pOwner);
    EXPECT_EQ(4, copy->m_category);
    EXPECT_EQ(16, copy->m_characteristic);
    EXPECT_EQ(2, copy->m_sizeType);
    EXPECT_EQ(0.1, copy->m_min);
    EXPECT_EQ(0.2, copy->m_max);
    delete out;
  }
}

}  // namespace
