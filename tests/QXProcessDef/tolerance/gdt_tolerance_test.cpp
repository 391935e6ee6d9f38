/*
 * Checks the parts of CGdtTolerance that need no model: the description text, the defaults the
 * constructors set and what a clone carries over. The text is put together from the
 * characteristic's name, the zone size and the upper segment's labels, level by level. Clone and
 * CloneWithDatums copy the same frame fields and differ in the upper labels and modifiers; neither
 * copies the composite data or the model tolerance.
 */
#include <array>

#include "tolerance/CGdtTolerance.h"
#include "tolerance_fixture.h"

namespace {

using Labels = std::array<const char*, 6>;
using Mods = std::array<int, 6>;
constexpr Labels kNone = {"", "", "", "", "", ""};
constexpr Mods kPlain = {4, 4, 4, 4, 4, 4};

TEST(GdtTolerance, Description) {
  struct Case {
    int characteristic, shape;
    double zone;
    int modifier;
    Labels labels;
    Mods mods;
    const char* text;
  };
  // Shape 3 adds "Dia ", and modifier 1 adds "(M) " with its trailing blank, while 2 and 3 add
  // nothing. That blank is why A(M) with co-datum B gives "A(M) - B| " but A with B(M) gives "A-
  // B(M) | ".
  const Case cases[] = {
      {10, 3, 0.025, 1, {"A", "", "B", "", "C", ""}, kPlain, "Position  | Dia 0.025000 (M) | A| B| C| "},
      {6, 1, 0.01, 4, kNone, kPlain, "Flatness  | 0.010000 | "},
      {10, 1, 0.1, 4, {"A", "B", "", "", "", ""}, {1, 4, 4, 4, 4, 4}, "Position  | 0.100000 | A(M) - B| "},
      {10, 1, 0.1, 4, {"A", "B", "", "", "", ""}, {4, 1, 4, 4, 4, 4}, "Position  | 0.100000 | A- B(M) | "},
      // A co-datum without its datum: no bar closes the level.
      {10, 1, 0.1, 4, {"", "B", "C", "", "", ""}, kPlain, "Position  | 0.100000 | - BC| "},
      // The tertiary co-datum is never shown.
      {10, 1, 0.1, 4, {"A", "", "B", "", "C", "D"}, {4, 4, 4, 4, 1, 1}, "Position  | 0.100000 | A| B| C(M) | "},
      {10, 1, 0.1, 4, {"A", "", "", "E", "", ""}, {4, 4, 4, 4, 4, 4}, "Position  | 0.100000 | A| - E"},
      {0, 1, 0.1, 4, kNone, kPlain, " | 0.100000 | "},
      {17, 1, 0.1, 4, kNone, kPlain, " | 0.100000 | "},
      {16, 1, 0.5, 4, kNone, kPlain, "+/-  | 0.500000 | "},
      {15, 1, 0, 4, kNone, kPlain, "Unknown  | 0.000000 | "},
      {1, 4, 0.1, 2, kNone, kPlain, "Angularity  | 0.100000 | "},
      {12, 2, 0.1, 3, kNone, kPlain, "Surface Profile  | 0.100000 | "},
      {13, 5, 0.1, 1, kNone, kPlain, "Total Runout  | 0.100000 (M) | "},
      {3, 3, 0.2, 4, kNone, kPlain, "Circular Runout  | Dia 0.200000 | "},
  };
  for (const Case& c : cases) {
    CGdtTolerance t(nullptr, 1);
    t.m_characteristic = c.characteristic;
    t.m_zoneShape = c.shape;
    t.m_zoneSize = c.zone;
    t.m_materialModifier = c.modifier;
    for (int i = 0; i < 6; ++i) {
      t.m_datumLabels[i] = c.labels[static_cast<size_t>(i)];
      t.m_datumModifiers[i] = c.mods[static_cast<size_t>(i)];
    }
    EXPECT_STREQ(c.text, t.GetDescription()) << c.text;
  }
}

TEST(GdtTolerance, EveryCharacteristicHasItsWord) {
  const char* words[] = {"Angularity",   "Circularity",  "Circular Runout",  "Concentricity",
                         "Cylindricity", "Flatness",     "Line Profile",     "Parallelism",
                         "Perpendicularity", "Position", "Straightness",     "Surface Profile",
                         "Total Runout", "Symmetry",     "Unknown",          "+/-"};
  for (int code = 1; code <= 16; ++code) {
    // This constructor takes only the characteristic. Codes start at 1 and the array at 0, so code
    // 6 is compared with words[5], "Flatness". Code 15, the default characteristic, has the word
    // "Unknown", whereas 0 and 17 in the test above give no word.
    CGdtTolerance t(code);
    EXPECT_EQ(std::string(words[code - 1]) + "  | 0.000000 | ", t.GetDescription().str()) << code;
  }
}

TEST(GdtTolerance, ConstructorsAndClones) {
  toltest::Feature owner(nullptr, nullptr);
  CGdtTolerance plain(&owner, 2);
  EXPECT_EQ(0, plain.m_present);
  EXPECT_EQ(15, plain.m_characteristic);
  EXPECT_EQ(1, plain.m_zoneShape);
  EXPECT_EQ(4, plain.m_materialModifier);
  EXPECT_EQ(0, plain.m_compositeFrame);

  // A composite argument of 3 ends up as a flag of 1, not as the number given.
  CGdtTolerance t(&owner, 1, 3);
  EXPECT_EQ(1, t.m_compositeFrame);
  t.m_present = 1;
  t.m_characteristic = 10;
  t.m_zoneSize = 0.2;
  t.m_zoneShape = 3;
  t.m_materialModifier = 1;
  t.m_lowerZoneSize = 0.05;
  for (int i = 0; i < 6; ++i) {
    t.m_datumLabels[i] = CString(char('A' + i));
    // Gives 1, 2, 3, 4, 1, 2. Place 3 equals the default 4, so the other five are what tells a
    // copied modifier from a default one.
    t.m_datumModifiers[i] = i % 4 + 1;
    t.m_lowerDatumLabels[i] = CString(char('M' + i));
    t.m_lowerDatumModifiers[i] = 1;
  }
  // The address of a feature object, not of a datum: it only makes the list non-empty, so nothing
  // may call through it.
  t.m_selfDatums.push_back(reinterpret_cast<IAPDatum*>(&owner));
  for (bool withDatums : {false, true}) {
    CTolerance* out = nullptr;
    EXPECT_EQ(0, withDatums ? t.CloneWithDatums(&out) : t.Clone(&out));
    auto* copy = static_cast<CGdtTolerance*>(out);
    EXPECT_EQ(&owner, copy->m_pOwner);
    EXPECT_EQ(1, copy->m_present);
    EXPECT_EQ(1, copy->m_category);
    EXPECT_EQ(10, copy->m_characteristic);
    EXPECT_EQ(0.2, copy->m_zoneSize);
    EXPECT_EQ(3, copy->m_zoneShape);
    EXPECT_EQ(1, copy->m_materialModifier);
    EXPECT_EQ(nullptr, copy->m_pModelTol.p);
    EXPECT_EQ(0, copy->m_compositeFrame) << "a copy stores no composite data";
    EXPECT_EQ(0.0, copy->m_lowerZoneSize);
    EXPECT_TRUE(copy->m_selfDatums.empty());
    for (int i = 0; i < 6; ++i) {
      EXPECT_STREQ(withDatums ? t.m_datumLabels[i].GetString() : "", copy->m_datumLabels[i]) << i;
      EXPECT_EQ(withDatums ? t.m_datumModifiers[i] : 4, copy->m_datumModifiers[i]) << i;
      EXPECT_STREQ("", copy->m_lowerDatumLabels[i]) << i;
      EXPECT_EQ(4, copy->m_lowerDatumModifiers[i]) << i;
    }
    // The caller owns the clone and deletes it through the base pointer.
    delete out;
  }
}

}  // namespace
