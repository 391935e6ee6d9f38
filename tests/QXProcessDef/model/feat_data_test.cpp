/*
 * Exercises what a feature object does without loading or storing anything: mapping data source
 * codes to preference settings, building distribution texts, the values right after construction,
 * and taking the parent part's colour. A small subclass with empty load and store hooks lets the
 * tests set public fields directly. The colour test also fails single model calls to tell errors
 * that reach the caller from errors that are swallowed.
 */
#include "model/CFeatData.h"
#include "model_fixture.h"

namespace {

using modeltest::As;
using modeltest::ModelTest;

// Load and store succeed without touching a field, so a test reads only what construction or the
// test itself put there.
class Feature : public CFeatData {
 public:
  Feature(IAPElement* element, IAPElement* parent) : CFeatData(QX_FEATURE_HOLE, element, nullptr, parent) {}
  HRESULT LoadFromModel() override { return S_OK; }
  HRESULT StoreToModel() override { return S_OK; }
};

TEST(DataSource, CodesMapToThePreferenceRadioAndBack) {
  struct Case {
    int code, radio, override, storedBack;
  };
  // Codes 3 and 4 map to radios 2 and 1, not in code order. A code outside 2 to 4 gives radio -1
  // without override and comes back as 1, so -7 does not survive the round trip.
  const Case cases[] = {
      {1, -1, 0, 1}, {2, 0, 1, 2}, {3, 2, 1, 3}, {4, 1, 1, 4}, {0, -1, 0, 1}, {5, -1, 0, 1}, {-7, -1, 0, 1},
  };
  for (const Case& c : cases) {
    // 99 is no expected result, so an output left unwritten shows up.
    int radio = 99, override = 99;
    DataSourceToPreference(c.code, &radio, &override);
    EXPECT_EQ(c.radio, radio) << c.code;
    EXPECT_EQ(c.override, override) << c.code;
    EXPECT_EQ(c.storedBack, PreferenceToDataSource(radio, override)) << c.code;
  }
  // Without the override flag the radio does not count; an unknown radio
  // falls back to the global preferences.
  EXPECT_EQ(1, PreferenceToDataSource(2, 0));
  EXPECT_EQ(1, PreferenceToDataSource(3, 1));
  EXPECT_EQ(1, PreferenceToDataSource(-1, 1));
}

TEST(FeatData, DistributionTexts) {
  struct Case {
    int type;
    const char* text;
  };
  const Case cases[] = {
      {1, "Size Distribution: Normal "},
      {2, "Size Distribution: Uniform "},
      {3, "Size Distribution: Extreme "},
      {4, "Size Distribution: Pearson. Skewness: 0.500000  Kurtosis: 3.250000"},
      {5, "Size Distribution: "},
      {0, "Size Distribution: "},
  };
  Feature feature(nullptr, nullptr);
  feature.m_sizeSkewness = 0.5;
  feature.m_sizeKurtosis = 3.25;
  for (const Case& c : cases) {
    feature.m_sizeDistrib = c.type;
    EXPECT_STREQ(c.text, feature.GetSizeDistributionText()) << c.type;
  }
  feature.m_formDistrib = 2;
  feature.m_locOrtDistrib = 4;
  // The kurtosis is not set here, so the 0.000000 below is its constructed value; the size values
  // above must not leak into this text.
  feature.m_locOrtSkewness = -1;
  EXPECT_STREQ("Form Distribution: Uniform ", feature.GetFormDistributionText());
  EXPECT_STREQ("Loc/Ort Distribution: Pearson. Skewness: -1.000000  Kurtosis: 0.000000",
               feature.GetLocOrtDistributionText());
}

TEST(FeatData, ConstructionSetsNothingOfTheTypedObject) {
  Feature feature(nullptr, nullptr);
  EXPECT_EQ(QX_FEATURE_HOLE, feature.m_nodeType);
  EXPECT_EQ(1, feature.m_dataSource);
  EXPECT_EQ(0, feature.m_libraryFlag);
  EXPECT_EQ(0, feature.m_libraryId);
  EXPECT_EQ(5, feature.m_sizeDistrib);
  EXPECT_EQ(nullptr, feature.m_pSizeTol);
  EXPECT_EQ(nullptr, feature.m_pLocTol);
}

TEST_F(ModelTest, CommonPartColourComesOnlyFromAColouredPartWithAJtFile) {
  CComPtr<IAPNode> plain = b.Part(nullptr, "Plain", "plain.jt");
  CComPtr<IAPNode> noFile = b.Part(nullptr, "NoFile", "");
  CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
  As<IAPPart>(part.p)->SetColor(0.25, 0.5, 0.75);
  As<IAPPart>(noFile.p)->SetColor(0.25, 0.5, 0.75);
  struct Case {
    const char* what;
    IAPNode* parent;
    BOOL isDefault;
    HRESULT result;
    double r;  // the red the caller gets back; it put in 9
  };
  // The default feature gets red -1 although its parent is coloured, so that check outranks the
  // parent. Rows expecting 9 show the caller's values left alone.
  const Case cases[] = {
      {"default feature", part, TRUE, S_OK, -1.0},
      {"coloured part", part, FALSE, S_OK, 0.25},
      {"part without a colour", plain, FALSE, S_OK, 9.0},
      {"coloured part without a JT file", noFile, FALSE, S_OK, 9.0},
      {"assembly", assembly, FALSE, S_OK, 9.0},
      {"no parent", nullptr, FALSE, S_OK, 9.0},
  };
  for (const Case& c : cases) {
    Feature feature(As<IAPElement>(h1.p), As<IAPElement>(c.parent));
    double r = 9, g = 9, b2 = 9;
    EXPECT_EQ(c.result, feature.GetCommonPartColor(c.isDefault, &r, &g, &b2)) << c.what;
    EXPECT_EQ(c.r, r) << c.what;
  }
  Feature feature(As<IAPElement>(h1.p), As<IAPElement>(part.p));
  double r = 9, g = 9, bl = 9;
  qx::procmodel::InjectFault("IAPPart::GetJtFileName", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, feature.GetCommonPartColor(FALSE, &r, &g, &bl));
  EXPECT_EQ(9.0, r);
  // A failing colour query counts as no colour, whereas a failing file name read is returned to
  // the caller.
  qx::procmodel::InjectFault("IAPPart::IsColorSet", 1, E_FAIL);
  EXPECT_EQ(S_OK, feature.GetCommonPartColor(FALSE, &r, &g, &bl));
  EXPECT_EQ(9.0, r);
}

}  // namespace
