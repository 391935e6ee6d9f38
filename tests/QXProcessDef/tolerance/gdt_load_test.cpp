/*
 * Runs CGdtTolerance::LoadFromModel against tolerances built in the procmodel and checks which
 * fields it fills, which it leaves alone and what it returns. The load finds a tolerance on the
 * owner's element by category, takes the zone data from it, then follows its DRF to fill six label
 * and modifier places, two for each datum level. The tests seed fields before the load, or make
 * one model call fail, so that untouched fields and the order of the reads become visible.
 */
#include <string>

#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"
#include "tolerance_fixture.h"

namespace {

using qx::procmodel::InjectFault;
using toltest::As;
using toltest::TolTest;

struct GdtLoad : TolTest {
  // These members are built in declaration order after the base class has made the part, so the
  // datums exist before the DRFs that cite them. The name b is already the fixture's builder,
  // hence bDatum.
  CComPtr<IAPDatum> a = Datum("A"), bDatum = Datum("B"), c = Datum("C"), d = Datum("D");
  CComPtr<IAPDrf> drf = Drf({{a, 1}, {bDatum, 4}}, {{c, 2}});
  CComPtr<IAPDrf> lower = Drf({{d, 3}});

  CComPtr<IAPTolerance> Position(IAPDrf* upper) {
    CComPtr<IAPTolerance> t = b.GdtTolerance(hole, "Pos", 10, 0.25, upper, 1, 3);
    return t;
  }
  // The places run in level pairs: primary, primary co, secondary, secondary co, tertiary,
  // tertiary co. With A and B primary and C secondary the text is "A:1 B:4 C:2 :4 :4 :4 ", where
  // an empty place shows no label and the default modifier 4.
  static std::string Labels(const CString* labels, const int* mods) {
    std::string text;
    for (int i = 0; i < 6; ++i) text += labels[i].str() + ":" + std::to_string(mods[i]) + " ";
    return text;
  }
};

TEST_F(GdtLoad, ReadsTheFrameAndTwoDatumsPerLevel) {
  Position(drf);
  CGdtTolerance t(&feature, 1);
  ASSERT_EQ(S_OK, t.LoadFromModel());
  EXPECT_EQ(1, t.m_present);
  EXPECT_EQ(10, t.m_characteristic);
  EXPECT_EQ(0.25, t.m_zoneSize);
  EXPECT_EQ(3, t.m_zoneShape);
  EXPECT_EQ(1, t.m_materialModifier);
  EXPECT_EQ("A:1 B:4 C:2 :4 :4 :4 ", Labels(t.m_datumLabels, t.m_datumModifiers));
}

TEST_F(GdtLoad, OnlyTheFirstTwoDatumsOfALevelAreRead) {
  CComPtr<IAPDrf> three = Drf({{a, 1}, {bDatum, 2}, {c, 3}});
  Position(three);
  CGdtTolerance t(&feature, 1);
  // The third primary datum C must not spill into the secondary places; this seeded pair also
  // shows that the load does not reset the places first.
  t.m_datumLabels[QX_DATUM_SECONDARY_CO] = "X";
  t.m_datumModifiers[QX_DATUM_SECONDARY_CO] = 3;
  ASSERT_EQ(S_OK, t.LoadFromModel());
  EXPECT_EQ("A:1 B:2 :4 X:3 :4 :4 ", Labels(t.m_datumLabels, t.m_datumModifiers))
      << "places the DRF does not fill keep what they had";
}

TEST_F(GdtLoad, WithoutDrfTheZoneDataLoadsAndTheLoadFails) {
  // The DRF is read after the zone data, so a null one costs only the labels: the tolerance stays
  // held and m_present is 1 even though the load returns E_FAIL.
  CComPtr<IAPTolerance> model = b.GdtTolerance(hole, "Perp", 9, 0.05, nullptr, 2, 5);
  CGdtTolerance t(&feature, 2);
  t.m_datumLabels[0] = "Old";
  EXPECT_EQ(E_FAIL, t.LoadFromModel());
  EXPECT_EQ(1, t.m_present);
  EXPECT_EQ(model.p, t.m_pModelTol.p);
  EXPECT_EQ(9, t.m_characteristic);
  EXPECT_EQ(0.05, t.m_zoneSize);
  EXPECT_EQ(5, t.m_zoneShape);
  EXPECT_EQ(2, t.m_materialModifier);
  EXPECT_STREQ("Old", t.m_datumLabels[0]);
}

TEST_F(GdtLoad, ASizeCategoryReadsNoDrf) {
  CComPtr<IAPTolerance> model = b.GdtTolerance(hole, "Odd", 16, 0.3);
  model->SetCategory(AP_TOL_CAT_SIZE);
  CGdtTolerance t(&feature, 4);
  EXPECT_EQ(S_OK, t.LoadFromModel());
  EXPECT_EQ(16, t.m_characteristic);
  EXPECT_EQ(0.3, t.m_zoneSize);
}

TEST_F(GdtLoad, TheCompositeFlagGatesTheLowerSegment) {
  CComPtr<IAPTolerance> model = Position(drf);
  CComPtr<IAPGdtTolerance2> g2 = As<IAPGdtTolerance2>(model.p);
  g2->SetCompositeType(3);
  g2->SetLowerZoneSize(0.1);
  g2->SetLowerDrf(lower);

  CGdtTolerance single(&feature, 1);
  single.m_compositeType = 1;
  ASSERT_EQ(S_OK, single.LoadFromModel());
  EXPECT_EQ(1, single.m_compositeType);
  EXPECT_EQ(0.0, single.m_lowerZoneSize);
  EXPECT_STREQ("", single.m_lowerDatumLabels[0]);

  CGdtTolerance composite(&feature, 1, 1);
  ASSERT_EQ(S_OK, composite.LoadFromModel());
  EXPECT_EQ(3, composite.m_compositeType);
  EXPECT_EQ(0.1, composite.m_lowerZoneSize);
  EXPECT_EQ("D:3 :4 :4 :4 :4 :4 ", Labels(composite.m_lowerDatumLabels, composite.m_lowerDatumModifiers));
  EXPECT_EQ("A:1 B:4 C:2 :4 :4 :4 ", Labels(composite.m_datumLabels, composite.m_datumModifiers));
}

TEST_F(GdtLoad, ACompositeFrameWithoutLowerDrfFailsAfterTheUpperSegment) {
  CComPtr<IAPTolerance> model = Position(drf);
  As<IAPGdtTolerance2>(model.p)->SetCompositeType(2);
  CGdtTolerance t(&feature, 1, 1);
  EXPECT_EQ(E_FAIL, t.LoadFromModel());
  EXPECT_EQ(2, t.m_compositeType);
  EXPECT_EQ("A:1 B:4 C:2 :4 :4 :4 ", Labels(t.m_datumLabels, t.m_datumModifiers));
}

TEST_F(GdtLoad, AFailingReadStopsWithWhatWasReadBefore) {
  Position(drf);
  struct Case {
    const char* method;
    double zone;
    int characteristic;
    const char* labels;
  };
  // Each row fails one call and shows how far the load got. The shape is read before the
  // characteristic, which therefore still has its default 15 in the first row; in the last row the
  // modifier 1 is already stored when reading the label fails.
  const Case cases[] = {
      {"IAPGdtTolerance::GetZoneShape", 0.25, 15, ":4 :4 :4 :4 :4 :4 "},
      {"IAPGdtTolerance::GetDrf", 0.25, 10, ":4 :4 :4 :4 :4 :4 "},
      {"IAPDrf::GetNumSecondaryDatums", 0.25, 10, "A:1 B:4 :4 :4 :4 :4 "},
      {"IAPDrf::GetSecondaryDatum", 0.25, 10, "A:1 B:4 :4 :4 :4 :4 "},
      {"IAPElement::GetName", 0.25, 10, ":1 :4 :4 :4 :4 :4 "},
  };
  for (const Case& c : cases) {
    CGdtTolerance t(&feature, 1);
    InjectFault(c.method, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, t.LoadFromModel()) << c.method;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(c.zone, t.m_zoneSize) << c.method;
    EXPECT_EQ(c.characteristic, t.m_characteristic) << c.method;
    EXPECT_EQ(c.labels, Labels(t.m_datumLabels, t.m_datumModifiers)) << c.method;
  }
}

TEST_F(GdtLoad, ALongDatumNameIsReadWhole) {
  std::string label(300, 'L');
  CComPtr<IAPDatum> longDatum = Datum(label.c_str());
  Position(Drf({{longDatum, 4}}));
  CGdtTolerance t(&feature, 1);
  ASSERT_EQ(S_OK, t.LoadFromModel());
  EXPECT_EQ(label, t.m_datumLabels[0].str());
}

TEST_F(GdtLoad, TheConstructorFromAModelToleranceLoadsTheGivenElement) {
  Position(drf);
  b.SizeTolerance(hole, "S", 0.1, 0.2, 3);
  // This owner has no element, so the data can only come from the element passed as the third
  // argument.
  toltest::Feature unstored(nullptr, nullptr);
  CGdtTolerance t(nullptr, nullptr, As<IAPElement>(hole.p), 1, &unstored);
  EXPECT_EQ(1, t.m_present);
  EXPECT_EQ(0.25, t.m_zoneSize);
  EXPECT_STREQ("A", t.m_datumLabels[0]);
  CSizeTolerance s(nullptr, nullptr, As<IAPElement>(hole.p), 4, &unstored);
  EXPECT_EQ(1, s.m_present);
  EXPECT_EQ(0.2, s.m_max);
}

TEST_F(GdtLoad, NothingFoundLeavesTheFields) {
  toltest::Feature unstored(nullptr, nullptr);
  // The first owner has no element, the second a hole without tolerances. Neither is an error, so
  // callers must look at m_present, not at the result or the stale zone size.
  for (toltest::Feature* owner : {&unstored, &feature}) {
    CGdtTolerance t(owner, 3);
    t.m_present = 1;
    t.m_zoneSize = 7;
    EXPECT_EQ(S_OK, t.LoadFromModel());
    EXPECT_EQ(0, t.m_present);
    EXPECT_EQ(nullptr, t.m_pModelTol.p);
    EXPECT_EQ(7, t.m_zoneSize);
  }
}

}  // namespace
