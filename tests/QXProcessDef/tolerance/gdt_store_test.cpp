/*
 * Checks how CGdtTolerance::StoreToModel turns its fields into model elements. A present frame
 * with no model tolerance held is created and attached to the feature, a held one is updated in
 * place, and one no longer present is removed. After the frame, the store resolves the labels on
 * the part reached from the owner's parent: it finds or makes the datums, finds or makes a DRF
 * with the same entries, and sets the reference, upper segment before lower. Owners without a
 * parent and size category frames skip this second stage. The call journal and injected faults
 * make the order of these steps visible.
 */
#include <string>

#include "tolerance/CGdtTolerance.h"
#include "tolerance_fixture.h"

namespace {

using qx::procmodel::InjectFault;
using toltest::As;
using toltest::DrfText;
using toltest::Methods;
using toltest::TolTest;

// Methods matches these as prefixes, so "IAPGdtTolerance" takes in IAPGdtTolerance2 as well, and
// "IAPTolerance::Set" leaves getters out of the text.
const std::initializer_list<const char*> kFrameCalls = {
    "IAPElement::GetDocument", "IAPDocument::CreateProcessElement", "IAPGdtTolerance", "IAPTolerance::Set",
    "IAPFeature::AddTolerance"};

struct GdtStore : TolTest {
  // The same hole without a parent: the store writes the frame only.
  toltest::Feature orphan{As<IAPElement>(hole.p), nullptr};

  // Labels stay empty and modifiers at their default. The composite values are set for single
  // frames too, so a test can show that the store holds them back.
  void Fill(CGdtTolerance& t) {
    t.m_present = 1;
    t.m_characteristic = 10;
    t.m_zoneSize = 0.2;
    t.m_zoneShape = 3;
    t.m_materialModifier = 1;
    t.m_compositeType = 3;
    t.m_lowerZoneSize = 0.05;
  }
  int CompositeTypeOf(IAPTolerance* model) {
    int type = -1;
    As<IAPGdtTolerance2>(model)->GetCompositeType(&type);
    return type;
  }
};

TEST_F(GdtStore, CreationAndUpdateWriteInTheirOwnOrders) {
  CGdtTolerance t(&orphan, 1, 3);
  Fill(t);
  StartJournal();
  ASSERT_EQ(S_OK, t.StoreToModel());
  // AddTolerance comes last in a creation, so a setter that fails before it leaves nothing
  // attached to the feature. The update writes the type after the zone data and makes no element;
  // a change to either order alters what a partial failure leaves behind.
  EXPECT_EQ(
      "GetDocument CreateProcessElement SetGdtType SetZoneSize SetZoneShape SetMaterialModifier SetCompositeType "
      "SetLowerZoneSize SetCategory AddTolerance",
      Methods(kFrameCalls));
  StartJournal();
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ("SetZoneSize SetZoneShape SetMaterialModifier SetGdtType SetCategory SetCompositeType SetLowerZoneSize",
            Methods(kFrameCalls));
  EXPECT_EQ(1, NumTolerances(hole));
  EXPECT_EQ(nullptr, UpperDrf(t.m_pModelTol).p) << "no parent, no DRF";

  CGdtTolerance single(&orphan, 2);
  Fill(single);
  StartJournal();
  ASSERT_EQ(S_OK, single.StoreToModel());
  EXPECT_EQ("GetDocument CreateProcessElement SetGdtType SetZoneSize SetZoneShape SetMaterialModifier SetCategory "
            "AddTolerance",
            Methods(kFrameCalls));
  EXPECT_EQ(0, CompositeTypeOf(single.m_pModelTol)) << "without the composite flag nothing composite is written";
}

TEST_F(GdtStore, AFailedCreationLeavesNothingAndTheNextStoreCreates) {
  const char* steps[] = {"IAPElement::GetDocument",
                         "IAPDocument::CreateProcessElement",
                         "IAPGdtTolerance::SetGdtType",
                         "IAPGdtTolerance::SetZoneSize",
                         "IAPGdtTolerance::SetZoneShape",
                         "IAPGdtTolerance::SetMaterialModifier",
                         "IAPGdtTolerance2::SetCompositeType",
                         "IAPGdtTolerance2::SetLowerZoneSize",
                         "IAPTolerance::SetCategory",
                         "IAPFeature::AddTolerance"};
  for (const char* step : steps) {
    CGdtTolerance t(&orphan, 1, 3);
    Fill(t);
    InjectFault(step, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, t.StoreToModel()) << step;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(nullptr, t.m_pModelTol.p) << step;
    EXPECT_EQ(0, NumTolerances(hole)) << step;
    ASSERT_EQ(S_OK, t.StoreToModel()) << step;
    ASSERT_EQ(1, NumTolerances(hole)) << step;
    EXPECT_EQ(t.m_pModelTol.p, ToleranceAt(hole, 0).p) << step;
    // Storing with m_present 0 removes the tolerance, so the next round starts on an empty hole;
    // otherwise its count of 0 would fail.
    t.m_present = 0;
    ASSERT_EQ(S_OK, t.StoreToModel()) << step;
  }
}

TEST_F(GdtStore, AFailingUpdateKeepsWhatItWrote) {
  CGdtTolerance t(&orphan, 1);
  Fill(t);
  ASSERT_EQ(S_OK, t.StoreToModel());
  t.m_zoneSize = 0.4;
  t.m_characteristic = 16;
  // The update has written zone size 0.4 and the shape when this call fails; the type comes later,
  // so the model keeps 10 instead of 16. Nothing is rolled back.
  InjectFault("IAPGdtTolerance::SetMaterialModifier", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, t.StoreToModel());
  double zone = 0;
  int type = 0;
  As<IAPGdtTolerance>(t.m_pModelTol.p)->GetZoneSize(&zone);
  As<IAPGdtTolerance>(t.m_pModelTol.p)->GetGdtType(&type);
  EXPECT_EQ(0.4, zone);
  EXPECT_EQ(10, type);
}

TEST_F(GdtStore, RemovalTouchesNoDatum) {
  CComPtr<IAPDatum> a = Datum("A");
  CGdtTolerance t(&feature, 1);
  Fill(t);
  t.m_datumLabels[0] = "A";
  ASSERT_EQ(S_OK, t.StoreToModel());
  int datums = NumDatums(), drfs = NumDrfs();
  t.m_present = 0;
  // A label the part does not have: if a removal still resolved labels, this would make a datum
  // and change the counts.
  t.m_datumLabels[0] = "Z";
  StartJournal();
  EXPECT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ("RemoveTolerance", Methods({"IAPFeature::", "IAPPart::", "IAPDocument::"}));
  EXPECT_EQ(nullptr, t.m_pModelTol.p);
  EXPECT_EQ(0, NumTolerances(hole));
  EXPECT_EQ(datums, NumDatums());
  EXPECT_EQ(drfs, NumDrfs());
}

TEST_F(GdtStore, LabelsBecomeDatumsAndAShareableDrf) {
  CComPtr<IAPDatum> a = Datum("A");
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 5);
  toltest::Feature other(As<IAPElement>(pin.p), As<IAPElement>(part.p));
  CGdtTolerance first(&feature, 2), second(&other, 2), third(&other, 1);
  for (CGdtTolerance* t : {&first, &second, &third}) {
    Fill(*t);
    t->m_datumLabels[QX_DATUM_PRIMARY] = "A";
    t->m_datumLabels[QX_DATUM_SECONDARY] = "B";
  }
  // Modifiers count in the DRF match. The first store makes A:4 | B:4, the second reuses it
  // although its owner is another feature, and this B:1 needs a DRF of its own, which gives two.
  third.m_datumModifiers[QX_DATUM_SECONDARY] = 1;
  ASSERT_EQ(S_OK, first.StoreToModel());
  EXPECT_EQ(2, NumDatums()) << "B was made, A was found";
  EXPECT_EQ("A:4 | B:4 | |", DrfText(UpperDrf(first.m_pModelTol)));
  ASSERT_EQ(S_OK, second.StoreToModel());
  ASSERT_EQ(S_OK, third.StoreToModel());
  EXPECT_EQ(2, NumDatums());
  EXPECT_EQ(2, NumDrfs());
  EXPECT_EQ(UpperDrf(first.m_pModelTol).p, UpperDrf(second.m_pModelTol).p) << "same datums, same DRF";
  EXPECT_EQ("A:4 | B:1 | |", DrfText(UpperDrf(third.m_pModelTol)));
}

// With no labels the store still sets a DRF: the existing A:4 does not match, so an empty one is
// made and the second frame reuses it. A frame that cites no DRF at all would fail to load.
TEST_F(GdtStore, NoLabelsReferenceAnEmptyDrf) {
  CComPtr<IAPDatum> a = Datum("A");
  Drf({{a, 4}});
  CGdtTolerance t(&feature, 3);
  Fill(t);
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(2, NumDrfs());
  EXPECT_EQ("| | |", DrfText(UpperDrf(t.m_pModelTol)));
  CComPtr<IAPDrf> empty = UpperDrf(t.m_pModelTol);
  CGdtTolerance again(&feature, 2);
  Fill(again);
  ASSERT_EQ(S_OK, again.StoreToModel());
  EXPECT_EQ(empty.p, UpperDrf(again.m_pModelTol).p);
}

TEST_F(GdtStore, CompositeFramesRoundTrip) {
  CGdtTolerance t(&feature, 1, 3);
  Fill(t);
  const char* upper[] = {"A", "B", "C", "", "D", "E"};
  for (int i = 0; i < 6; ++i) {
    t.m_datumLabels[i] = upper[i];
    t.m_datumModifiers[i] = i % 2 ? 1 : 4;
  }
  t.m_datumModifiers[QX_DATUM_SECONDARY_CO] = 4;  // an empty place keeps no modifier
  t.m_lowerDatumLabels[QX_DATUM_PRIMARY] = "A";
  t.m_lowerDatumModifiers[QX_DATUM_PRIMARY] = 2;
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ("A:4 B:1 | C:4 | D:4 E:1 |", DrfText(UpperDrf(t.m_pModelTol)));
  EXPECT_EQ("A:2 | | |", DrfText(LowerDrf(t.m_pModelTol)));

  CGdtTolerance loaded(&feature, 1, 1);
  ASSERT_EQ(S_OK, loaded.LoadFromModel());
  EXPECT_EQ(3, loaded.m_compositeType);
  EXPECT_EQ(0.05, loaded.m_lowerZoneSize);
  EXPECT_EQ(0.2, loaded.m_zoneSize);
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(t.m_datumLabels[i], loaded.m_datumLabels[i]) << i;
    EXPECT_EQ(t.m_datumModifiers[i], loaded.m_datumModifiers[i]) << i;
    EXPECT_STREQ(t.m_lowerDatumLabels[i], loaded.m_lowerDatumLabels[i]) << i;
    EXPECT_EQ(t.m_lowerDatumModifiers[i], loaded.m_lowerDatumModifiers[i]) << i;
  }

  // The same datums in both segments share one DRF.
  for (int i = 0; i < 6; ++i) {
    t.m_lowerDatumLabels[i] = t.m_datumLabels[i];
    t.m_lowerDatumModifiers[i] = t.m_datumModifiers[i];
  }
  // The upper segment's DRF is already on the part when the lower one searches, so the lower finds
  // it instead of adding an equal one.
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(UpperDrf(t.m_pModelTol).p, LowerDrf(t.m_pModelTol).p);
}

TEST_F(GdtStore, EachSegmentFindsItsDatumsBeforeItsDrfUpperFirst) {
  CGdtTolerance t(&feature, 1, 2);
  Fill(t);
  t.m_datumLabels[QX_DATUM_PRIMARY] = "A";
  // A DRF level has no gaps: B stands in the tertiary co place with no tertiary datum, and becomes
  // the first entry of that level.
  t.m_datumLabels[QX_DATUM_TERTIARY_CO] = "B";
  t.m_lowerDatumLabels[QX_DATUM_SECONDARY] = "C";
  StartJournal();
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ("AddDatum AddDatum GetNumDrfs AddDrf SetDrf AddDatum GetNumDrfs AddDrf SetLowerDrf",
            Methods({"IAPPart::AddDatum", "IAPPart::GetNumDrfs", "IAPPart::AddDrf", "IAPGdtTolerance::SetDrf",
                     "IAPGdtTolerance2::SetLowerDrf"}));
  EXPECT_EQ("A:4 | | B:4 |", DrfText(UpperDrf(t.m_pModelTol)));
  EXPECT_EQ("| C:4 | |", DrfText(LowerDrf(t.m_pModelTol)));
}

TEST_F(GdtStore, WithoutCompositeFlagNoLowerDrfIsWritten) {
  CGdtTolerance t(&feature, 1);
  Fill(t);
  t.m_lowerDatumLabels[0] = "L";
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(nullptr, LowerDrf(t.m_pModelTol).p);
  EXPECT_EQ(0, NumDatums()) << "lower labels were not looked up";
}

// Without a parent there is no part to hold datums, so the store drops label A and still returns
// S_OK. The tolerance then has no DRF, and loading it ends in E_FAIL.
TEST_F(GdtStore, OwnerWithoutParentGetsNoDrfAndThenFailsToLoad) {
  CGdtTolerance t(&orphan, 1);
  Fill(t);
  t.m_datumLabels[0] = "A";
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(nullptr, UpperDrf(t.m_pModelTol).p);
  EXPECT_EQ(0, NumDatums());
  CGdtTolerance loaded(&orphan, 1);
  EXPECT_EQ(E_FAIL, loaded.LoadFromModel());
}

TEST_F(GdtStore, ASizeCategoryStoresTheFrameOnly) {
  CGdtTolerance t(&feature, 4);
  Fill(t);
  t.m_datumLabels[0] = "A";
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(0, NumDatums());
  EXPECT_EQ(nullptr, UpperDrf(t.m_pModelTol).p);
}

TEST_F(GdtStore, TheDatumsGoOnThePartAboveAParentFeature) {
  CComPtr<IAPNode> point = b.Point(hole, "P", {0, 0, 0}, {0, 0, 1});
  // The parent here is the hole, not a part, so the store has to climb to Part A to find and add
  // datums.
  toltest::Feature sub(As<IAPElement>(point.p), As<IAPElement>(hole.p));
  CGdtTolerance t(&sub, 1);
  Fill(t);
  t.m_datumLabels[0] = "A";
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(1, NumDatums());
  EXPECT_EQ("A:4 | | |", DrfText(UpperDrf(t.m_pModelTol)));

  // A parent outside the tree has no part above it.
  CComPtr<IAPNode> loose;
  b.document()->CreateProcessElement(CLSID_APGroupNode, IID_IAPNode, reinterpret_cast<void**>(&loose));
  toltest::Feature stray(As<IAPElement>(hole.p), As<IAPElement>(loose.p));
  CGdtTolerance s(&stray, 2);
  Fill(s);
  // Unlike a null parent, a parent from which no part can be reached is an error. It shows up
  // after the frame was written, so the tolerance exists and is held, but without a DRF.
  EXPECT_EQ(E_FAIL, s.StoreToModel());
  EXPECT_EQ(nullptr, UpperDrf(s.m_pModelTol).p);
}

TEST_F(GdtStore, AFailingDatumStepKeepsThePreviousReferences) {
  CComPtr<IAPDatum> a = Datum("A");
  CGdtTolerance t(&feature, 1, 3);
  Fill(t);
  t.m_datumLabels[0] = "A";
  t.m_lowerDatumLabels[0] = "A";
  ASSERT_EQ(S_OK, t.StoreToModel());
  CComPtr<IAPDrf> before = UpperDrf(t.m_pModelTol);
  CComPtr<IAPDrf> lowerBefore = LowerDrf(t.m_pModelTol);
  struct Case {
    const char* method;
    bool upperKept;  // false: the upper segment was already written anew
  };
  // An update of the held frame does not call GetDocument, so that fault lands in the making of
  // the datum. In the last row the upper segment was finished before SetLowerDrf failed, so the
  // two segments cite different DRFs until the retry.
  const Case cases[] = {
      {"IAPElement::GetDocument", true}, {"IAPPart::GetNumDatums", true}, {"IAPPart::AddDatum", true},
      {"IAPPart::GetNumDrfs", true},     {"IAPPart::AddDrf", true},       {"IAPGdtTolerance::SetDrf", true},
      {"IAPGdtTolerance2::SetLowerDrf", false},
  };
  int round = 0;
  for (const Case& c : cases) {
    // New labels each round, so every round needs a new datum and new DRFs.
    std::string label = "N" + std::to_string(round++);
    t.m_datumLabels[0] = label.c_str();
    t.m_lowerDatumLabels[0] = label.c_str();
    InjectFault(c.method, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, t.StoreToModel()) << c.method;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(c.upperKept, UpperDrf(t.m_pModelTol).p == before.p) << c.method;
    EXPECT_EQ(lowerBefore.p, LowerDrf(t.m_pModelTol).p) << c.method;
    ASSERT_EQ(S_OK, t.StoreToModel()) << c.method;
    before = UpperDrf(t.m_pModelTol);
    lowerBefore = LowerDrf(t.m_pModelTol);
  }
}

}  // namespace

namespace {

// A stored frame that cites another part's DRF A|B (a pasted feature's), its
// zone changed; the labels left as read, changed to ones the own part holds,
// or changed to one it lacks; or the DRF of another document (a library
// class's).
struct CitedCase {
  const char* name;
  const char* secondary;  // the secondary label stored; "B" as read
  bool otherDocument;
  const char* drf;        // the DRF the tolerance cites after the store
  bool keepsCited;        // that DRF is the one cited before
  int ownDatums;          // the own part's datums after (A before)
  const char* made;       // the datum named as made, "" for none
};

class GdtStoreCited : public GdtStore, public ::testing::WithParamInterface<CitedCase> {};

TEST_P(GdtStoreCited, AFrameLeftAsItStoodKeepsItsDrfAndAMadeDatumIsNamed) {
  const CitedCase& c = GetParam();
  Datum("A");
  // A second builder has a document of its own, which makes the cited DRF foreign to the feature's
  // document in the last row.
  qx::procmodel::Builder library;
  qx::procmodel::Builder& citedIn = c.otherDocument ? library : b;
  CComPtr<IAPNode> other = citedIn.Part(nullptr, "Other");
  CComPtr<IAPDatum> a = citedIn.Datum(other, "A", {}), bee = citedIn.Datum(other, "B", {});
  CComPtr<IAPDrf> cited;
  citedIn.document()->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(&cited));
  cited->AddPrimaryDatum(a, 4);
  cited->AddSecondaryDatum(bee, 4);
  As<IAPPart>(other.p)->AddDrf(cited);

  CGdtTolerance t(&feature, 2);
  Fill(t);
  t.m_compositeType = 1;
  if (c.otherDocument) {
    // A library class's frame copied into the feature: its labels and DRF.
    t.m_datumLabels[QX_DATUM_PRIMARY] = "A";
    t.m_datumLabels[QX_DATUM_SECONDARY] = "B";
    // m_pDrf carries the DRF that the labels came from. One from another document is not reused:
    // the store rebuilds the same entries on the own part.
    t.m_pDrf = cited;
  } else {
    ASSERT_EQ(S_OK, t.StoreToModel());
    // Swaps the DRF in the model behind the object, so the load below takes both the labels and
    // the citation from the other part.
    ASSERT_EQ(S_OK, As<IAPGdtTolerance>(t.m_pModelTol.p)->SetDrf(cited));
    ASSERT_EQ(S_OK, t.LoadFromModel());
    ASSERT_EQ(CString("B"), t.m_datumLabels[QX_DATUM_SECONDARY]);
  }
  t.m_zoneSize = 0.3;
  t.m_datumLabels[QX_DATUM_SECONDARY] = c.secondary;
  // With m_pDrf null the store resolves the labels on the own part; left set, as in the unchanged
  // row, it keeps the cited DRF even though the own part has an A too.
  if (std::string(c.secondary) != "B") t.m_pDrf = nullptr;  // as a changed row stores
  ASSERT_EQ(S_OK, t.StoreToModel());
  EXPECT_EQ(c.drf, DrfText(UpperDrf(t.m_pModelTol)));
  EXPECT_EQ(c.keepsCited, UpperDrf(t.m_pModelTol).p == cited.p);
  EXPECT_EQ(c.ownDatums, NumDatums());
  std::string made;
  for (const CGdtTolerance::MadeDatum& m : t.m_madeDatums) made += m.label.GetString();
  EXPECT_EQ(c.made, made);
}

// The own part starts with datum A. Dropping the secondary label needs nothing new, so one datum
// stays and none is named; changing it to C makes C, giving two; copying from the other document
// makes B, also two. The unchanged row makes nothing, since the cited DRF is kept.
INSTANTIATE_TEST_SUITE_P(
    Rows, GdtStoreCited,
    ::testing::Values(CitedCase{"unchanged", "B", false, "A:4 | B:4 | |", true, 1, ""},
                      CitedCase{"changedToOwn", "", false, "A:4 | | |", false, 1, ""},
                      CitedCase{"changedToMissing", "C", false, "A:4 | C:4 | |", false, 2, "C"},
                      CitedCase{"otherDocument", "B", true, "A:4 | B:4 | |", false, 2, "B"}),
    [](const ::testing::TestParamInfo<CitedCase>& info) { return std::string(info.param.name); });

}  // namespace
