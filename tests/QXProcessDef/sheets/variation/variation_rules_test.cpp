// The variation pages' rules as tables: characteristic maps, the datum
// lists with their label repairs, frame text and frame choice, and the
// sheet's check rule by rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheets/variation/VariationRules.h"

namespace {

using namespace qx::sheets::variation;
using Names = std::vector<std::string>;

// A code has a button only in relation to a page: 13 is button 2 for location but button 3 for
// orientation, and has none for form. Codes 14 and 15 have no button anywhere, and an index
// outside 0 to 3 gives 15, so 14 does not survive a round trip while 15 does.
TEST(VariationRules, CharacteristicsMapToButtonsAndBack) {
  const struct {
    Zone page;
    int codes[4];
  } pages[] = {{Zone::Location, {10, 12, 13, 16}}, {Zone::Orientation, {9, 8, 1, 13}}, {Zone::Form, {6, 12, 11, 5}}};
  for (const auto& p : pages) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(i, IndexOfCharacteristic(p.page, p.codes[i])) << "code " << p.codes[i];
      EXPECT_EQ(p.codes[i], CharacteristicOfIndex(p.page, i)) << "index " << i;
    }
    EXPECT_EQ(-1, IndexOfCharacteristic(p.page, 14));
    EXPECT_EQ(-1, IndexOfCharacteristic(p.page, 15));
    EXPECT_EQ(15, CharacteristicOfIndex(p.page, -1));
    EXPECT_EQ(15, CharacteristicOfIndex(p.page, 4));
  }
}

// The call repairs the labels in place and returns the choices for each box. Labels run primary,
// its co-datum, secondary, its co-datum, tertiary; the first bad one is cleared together with all
// that follow, while those before it stay.
TEST(VariationRules, LocationListsRepairLabelsThatBreakTheFrame) {
  // Deliberately out of order, since the lists must come back sorted behind their empty entry.
  const Names datums = {"C", "A", "B", "D"};
  const struct {
    DatumLabels in, out;
    const char* edge;
  } cases[] = {
      {{"A", "", "B", "", "C"}, {"A", "", "B", "", "C"}, "a sound frame stays"},
      {{"X", "B", "C", "D", "A"}, {"", "", "", "", ""}, "an unknown primary clears every level"},
      {{"A", "A", "B", "", "C"}, {"A", "", "", "", ""}, "a co-datum repeating its datum breaks the frame"},
      {{"A", "B", "B", "C", "D"}, {"A", "B", "", "", ""}, "a secondary equal to the co-datum is cleared"},
      {{"A", "", "A", "", ""}, {"A", "", "", "", ""}, "a secondary equal to the primary"},
      {{"A", "", "B", "A", "C"}, {"A", "", "B", "", ""}, "a secondary co-datum repeating the primary"},
      {{"A", "", "B", "", "A"}, {"A", "", "B", "", ""}, "a tertiary repeating the primary"},
      {{"A", "", "B", "", "D"}, {"A", "", "B", "", ""}, "a tertiary that references the feature"},
      {{"", "B", "C", "", "D"}, {"", "", "", "", ""}, "no primary: no frame"},
  };
  for (const auto& c : cases) {
    DatumLabels labels = c.in;
    // The last argument names the datums that reference the toleranced feature itself. D is barred
    // as a tertiary for that reason, but is still offered at the levels above.
    LocationDatumLists(labels, datums, {"D"});
    EXPECT_EQ(c.out, labels) << c.edge;
  }
  DatumLabels labels{"A", "B", "C", "", ""};
  // Each list leaves out the labels already taken above it: A is gone from the second list, B from
  // the third and C from the fourth. That leaves D for the tertiary, where it is barred, so just
  // the empty entry remains.
  const DatumLists lists = LocationDatumLists(labels, datums, {"D"});
  EXPECT_EQ((Names{"", "A", "B", "C", "D"}), lists.primary);
  EXPECT_EQ((Names{"", "B", "C", "D"}), lists.primaryCo);
  EXPECT_EQ((Names{"", "C", "D"}), lists.secondary);
  EXPECT_EQ((Names{"", "D"}), lists.secondaryCo);
  EXPECT_EQ((Names{""}), lists.tertiary) << "the self datum is no tertiary";
}

TEST(VariationRules, APartWithoutDatumsOffersOnlyTheEmptyEntry) {
  DatumLabels labels{"A", "B", "C", "D", "E"};
  const DatumLists lists = LocationDatumLists(labels, {}, {});
  for (const Names* list : {&lists.primary, &lists.primaryCo, &lists.secondary, &lists.secondaryCo, &lists.tertiary})
    EXPECT_EQ((Names{""}), *list);
  // With no datums at all the primary A is unknown, and so every level below it is cleared too.
  EXPECT_EQ((DatumLabels{}), labels);
}

// With location applied, orientation may use nothing but location's primary. If the labels name
// it, its co-datum is copied along: A with a blank co-datum becomes A and B. A different primary
// such as C is cleared, and the tertiary is dropped.
TEST(VariationRules, OrientationListsFollowLocationWhileItIsApplied) {
  const Names datums = {"A", "B", "C"};
  const struct {
    DatumLabels in, location, out;
    Names primary, primaryCo;
    const char* edge;
  } cases[] = {
      {{"A", "", "C", "", "T"}, {"A", "B", "C", "", ""}, {"A", "B", "C", "", ""}, {"", "A"}, {"", "B"},
       "the co-datum comes with its datum; no tertiary"},
      {{"C", "", "", "", ""}, {"A", "", "", "", ""}, {"", "", "", "", ""}, {"", "A"}, {""}, "only location's datum"},
      {{"A", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", ""}, {""},
       "no location primary: empty entries only"},
      {{"A", "", "", "", ""}, {"A", "X", "", "", ""}, {"", "", "", "", ""}, {"", ""}, {""},
       "an unknown location label drops the copies"},
  };
  for (const auto& c : cases) {
    DatumLabels labels = c.in;
    // The flag says that location is applied. When location has no primary, or one of its labels
    // is unknown, the primary list holds two empty entries, not one.
    const DatumLists lists = OrientationDatumLists(labels, datums, true, c.location);
    EXPECT_EQ(c.out, labels) << c.edge;
    EXPECT_EQ(c.primary, lists.primary) << c.edge;
    EXPECT_EQ(c.primaryCo, lists.primaryCo) << c.edge;
  }
}

// Stricter than the location lists: a bad label clears the whole frame, even the sound levels
// before it. Location would keep A in the second row, orientation keeps nothing.
TEST(VariationRules, OrientationListsOnTheirOwnClearTheFrameOnABadLabel) {
  const Names datums = {"A", "B", "C"};
  const struct {
    DatumLabels in, out;
    const char* edge;
  } cases[] = {
      {{"A", "", "B", "C", ""}, {"A", "", "B", "C", ""}, "a sound frame stays"},
      {{"A", "", "X", "", ""}, {"", "", "", "", ""}, "an unknown secondary clears the primary and all after"},
      {{"A", "", "A", "", ""}, {"", "", "", "", ""}, "a repeated label clears the frame"},
      {{"A", "B", "B", "", ""}, {"", "", "", "", ""}, "a secondary repeating the co-datum"},
  };
  for (const auto& c : cases) {
    DatumLabels labels = c.in;
    // With the flag off the location labels are not consulted, so an empty set is passed.
    const DatumLists lists = OrientationDatumLists(labels, datums, false, {});
    EXPECT_EQ(c.out, labels) << c.edge;
    // The primary list still offers every datum after the frame has been cleared, so that a new
    // frame can be built.
    EXPECT_EQ((Names{"", "A", "B", "C"}), lists.primary) << c.edge;
  }
}

// Order matters because the match is by prefix: "A" finds the entry "A" since it stands before
// "AB", while "AB" passes over the shorter entry. The empty label is a prefix of everything and so
// takes entry 0; no match gives -1.
TEST(VariationRules, SelectionTakesTheFirstEntryBeginningWithTheLabel) {
  const Names entries = {"", "A", "AB", "B"};
  EXPECT_EQ(0, SelectByPrefix(entries, ""));
  EXPECT_EQ(1, SelectByPrefix(entries, "A"));
  EXPECT_EQ(2, SelectByPrefix(entries, "AB"));
  EXPECT_EQ(-1, SelectByPrefix(entries, "C"));
}

// Modifier 1 prints as (M) followed by a blank, while 3 and 4 print nothing. Each level that has
// datums closes with a bar and a blank, the last one included, and an empty level adds no text.
// The missing blank in "A- B" is therefore expected.
TEST(VariationRules, FrameTextShowsEachLevelWithModifiers) {
  const struct {
    FrameLevels levels;
    std::string text;
    const char* edge;
  } cases[] = {
      {{{{{"A", 1}, {"B", 4}}, {{"C", 4}}, {}}}, "A(M) - B| C| ", "primary at MMC with a co-datum"},
      {{{{{"A", 4}}, {{"B", 1}, {"C", 1}}, {{"D", 3}}}}, "A| B(M) - C(M) | D| ", "three levels"},
      {{{{{"A", 4}, {"B", 4}, {"C", 4}}, {}, {}}}, "A- B| ", "only the first two datums of a level"},
      {{{{}, {}, {}}}, "", "an empty frame"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, FrameText(c.levels)) << c.edge;
}

// The first two levels fill a datum and a co-datum label each, the third just the tertiary. Labels
// for which the frame has no datum are cleared, so the old "SC" disappears in the first row.
// Modifier 1 sets the flag of its label and 4 clears it.
TEST(VariationRules, ChoosingAFrameTakesItsDatumsIntoTheLabels) {
  const struct {
    FrameLevels levels;
    DatumLabels out;
    std::array<int, 5> flags;
    const char* edge;
  } cases[] = {
      {{{{{"A", 1}, {"B", 4}}, {{"C", 4}}, {{"D", 1}}}}, {"A", "B", "C", "", "D"}, {1, 0, 0, 0, 1}, "all levels"},
      {{{{{"", 1}}, {}, {}}}, {"P", "", "", "", ""}, {1, 0, 0, 0, 0}, "an empty datum entry keeps its label"},
      {{{{{"A", 4}}, {{"C", 4}}, {{"D", 4}, {"E", 1}}}}, {"A", "", "C", "", "D"}, {0, 0, 0, 0, 0},
       "a second tertiary is ignored"},
  };
  for (const auto& c : cases) {
    // Every label and flag starts filled, so the rows can tell a value that was kept from one that
    // was cleared.
    DatumLabels labels{"P", "PC", "S", "SC", "T"};
    DatumMmc mmc;
    mmc.flags = {1, 1, 1, 1, 1};
    // An entry with an empty name still hands over its modifier: in the second row the label stays
    // "P" while its flag comes from the entry.
    ChooseFrame(c.levels, labels, mmc);
    EXPECT_EQ(c.out, labels) << c.edge;
    EXPECT_EQ(c.flags, mmc.flags) << c.edge;
  }
}

// The call returns which modifiers may be used and also clears the flags of those that may not.
// Kind 1 allows a modifier and 0 does not. For orientation the fifth place is reported as unusable
// whatever its kind, yet its flag is left as it was.
TEST(VariationRules, DatumModifiersFollowTheDatumKind) {
  using Usable = std::array<bool, 5>;
  const struct {
    Zone page;
    int characteristic;
    std::array<int, 5> kinds;
    Usable usable;
    std::array<int, 5> flags;
    const char* edge;
  } cases[] = {
      {Zone::Location, 0, {1, 0, 1, 1, 0}, {true, false, true, true, false}, {1, 0, 1, 1, 0}, "by kind"},
      {Zone::Location, 2, {1, 1, 1, 1, 1}, {false, false, false, false, false}, {0, 0, 0, 0, 0},
       "total runout takes them all"},
      {Zone::Orientation, 3, {1, 1, 1, 1, 1}, {true, true, true, true, false}, {1, 1, 1, 1, 1},
       "orientation's total runout keeps them; its tertiary is not touched"},
      {Zone::Orientation, 0, {0, 1, 0, 1, 1}, {false, true, false, true, false}, {0, 1, 0, 1, 1}, "four datums"},
  };
  for (const auto& c : cases) {
    DatumMmc mmc;
    mmc.flags = {1, 1, 1, 1, 1};
    EXPECT_EQ(c.usable, DatumModifiers(c.page, c.characteristic, c.kinds, mmc)) << c.edge;
    EXPECT_EQ(c.flags, mmc.flags) << c.edge;
  }
}

// A sound variation that passes every rule.
VariationInput Sound() {
  // The zones nest, form 0.005 below orientation 0.05 below location 0.1, and form also lies below
  // the size range of 0.012. A case can thus break one rule by changing a value or two. Both pages
  // have a part, so the datum checks are active.
  VariationInput in;
  in.sizeApplied = 1;
  in.sizeForm = 2;
  in.lower = 6.0;
  in.upper = 6.012;
  in.locApplied = 1;
  in.locZone = 0.1;
  in.locCharacteristic = 0;
  in.ortApplied = 1;
  in.ortZone = 0.05;
  in.formApplied = 1;
  in.formZone = 0.005;
  in.formCharacteristic = 0;
  in.locHasPart = in.ortHasPart = true;
  return in;
}

TEST(VariationRules, CheckReportsEachBrokenRuleInOrder) {
  const std::string heading = "The follow errors have occurred: \n\n";
  const struct {
    // A plain function pointer is enough because the lambdas capture nothing; each one edits the
    // fresh input it is given.
    void (*change)(VariationInput&);
    std::string lines;
    const char* edge;
  } cases[] = {
      {[](VariationInput&) {}, "", "sound"},
      {[](VariationInput& v) { v.lower = 0.0; },
       "Absolute Size Zone must be greater than zero. \n", "limits need a lower limit above zero"},
      {[](VariationInput& v) { v.upper = 6.0; },
       "Upper Size Zone must be greater than Lower Size Zone. \n", "equal limits"},
      {[](VariationInput& v) { v.ortZone = 0.1; }, "Orientation Zone must be less than Location Zone. \n",
       "equal zones fail"},
      {[](VariationInput& v) {
         // The doubled location zone is 0.2, so 0.15 passes although it is larger than the 0.1
         // entered.
         v.locCharacteristic = 3;
         v.ortZone = 0.15;
       },
       "", "plus/minus location 0.1 counts double against 0.15"},
      {[](VariationInput& v) {
         // Twice 0.1 equals 0.2, and equal zones fail here as they do without the doubling.
         v.locCharacteristic = 3;
         v.ortZone = 0.2;
       },
       "Orientation Zone must be less than Location Zone. \n", "plus/minus 0.1 against 0.2"},
      {[](VariationInput& v) {
         // With orientation off, its zone of 0.05 takes no part in the check, and one line is
         // expected instead of two.
         v.ortApplied = 0;
         v.formZone = 0.2;
       },
       "Form Zone must be less than Location Zone. \n", "form against location"},
      {[](VariationInput& v) { v.formZone = 0.07; }, "Form Zone must be less than Orientation Zone. \n",
       "form against orientation"},
      {[](VariationInput& v) {
         // Location and orientation are switched off to leave the size comparison alone. A form
         // zone as wide as the nominal range from 6.0 to 6.012 is already too wide.
         v.locApplied = v.ortApplied = 0;
         v.formCharacteristic = 3;
         v.formZone = 0.012;
       },
       "Cylindricity Zone must be less than Size Zone. \n", "cylindricity against size"},
      {[](VariationInput& v) {
         // The lower limit is still 6.0 here, far above the upper, yet no size error follows
         // because the bilateral form does not use it.
         v.locApplied = v.ortApplied = 0;
         v.formCharacteristic = 2;
         v.sizeForm = 0;
         v.upper = 0.01;
         v.formZone = 0.02;
       },
       "Straightness Zone must be less than Size Zone. \n", "bilateral size zone is twice the upper"},
      {[](VariationInput& v) {
         // Orientation and form are switched off since their zones could not be less than a
         // location zone of zero and would add lines of their own.
         v.locZone = 0.0;
         v.ortApplied = v.formApplied = 0;
       },
       "A Position Zone size of 0.0 is not legal at RFS. \n", "zero zone at RFS"},
      {[](VariationInput& v) {
         v.locZone = 0.0;
         v.locZoneMmc = 1;
         v.ortApplied = v.formApplied = 0;
       },
       "", "zero zone at MMC"},
      {[](VariationInput& v) {
         // Each page is checked against its own self datums: A is reported for location but not
         // for orientation, whose list holds just B.
         v.locLabels = {"A", "", "B", "", ""};
         v.locSelfDatums = {"A", "B"};
         v.ortLabels = {"A", "", "B", "", ""};
         v.ortSelfDatums = {"B"};
       },
       "Location Tolerance Primary Datum may not reference toleranced feature. \n"
       "Location Tolerance Secondary Datum may not reference toleranced feature. \n"
       "Orientation Tolerance Secondary Datum may not reference toleranced feature. \n",
       "datums referencing the feature"},
      {[](VariationInput& v) {
         v.locLabels = {"A", "C", "B", "D", ""};
         v.locSelfDatums = {"A", "B"};
       },
       "", "a datum with a co-datum is not checked"},
      {[](VariationInput& v) {
         v.locLabels = {"A", "", "", "", ""};
         v.locSelfDatums = {"A"};
         v.locHasPart = false;
       },
       "", "a page without a part checks no datum"},
      {[](VariationInput& v) {
         // A broken rule does not end the check. The form zone of 0.3 exceeds both location's 0.1
         // and orientation's 0.2 and is reported once for each.
         v.lower = 0.0;
         v.upper = -1.0;
         v.ortZone = 0.2;
         v.formZone = 0.3;
       },
       "Absolute Size Zone must be greater than zero. \nUpper Size Zone must be greater than Lower Size Zone. \n"
       "Orientation Zone must be less than Location Zone. \nForm Zone must be less than Location Zone. \n"
       "Form Zone must be less than Orientation Zone. \n",
       "several rules, in order"},
  };
  for (const auto& c : cases) {
    // Built anew for every row, since both the row's change and the check itself may write to the
    // input.
    VariationInput in = Sound();
    c.change(in);
    const VariationCheck check = Validate(in);
    EXPECT_EQ(c.lines.empty(), check.ok) << c.edge;
    // The heading is present even when nothing is wrong, so callers must go by the ok flag and not
    // by an empty text.
    EXPECT_EQ(heading + c.lines, check.errors) << c.edge;
  }
}

// The check also writes to its input: a distribution still at -1 becomes 0 once its variation is
// applied. Location and orientation share one distribution, so either of them is enough to set it,
// as the row with orientation alone shows.
TEST(VariationRules, CheckDefaultsTheDistributionsOfAppliedVariations) {
  const struct {
    int size, loc, ort, form;
    int sizeDist, locOrtDist, formDist;
  } cases[] = {
      {1, 1, 1, 1, 0, 0, 0}, {0, 0, 0, 0, -1, -1, -1}, {0, 0, 1, 0, -1, 0, -1}, {1, 0, 0, 0, 0, -1, -1},
      {0, 0, 0, 1, -1, -1, 0},
  };
  for (const auto& c : cases) {
    VariationInput in;
    in.sizeApplied = c.size;
    in.sizeForm = 1;
    in.upper = 1.0;
    in.locApplied = c.loc;
    in.locZone = 1.0;
    in.locCharacteristic = 1;
    in.ortApplied = c.ort;
    in.ortZone = 0.5;
    in.formApplied = c.form;
    // The returned result is dropped on purpose, as the rows look just at the distributions the
    // call leaves in the input.
    Validate(in);
    EXPECT_EQ(c.sizeDist, in.sizeDist);
    EXPECT_EQ(c.locOrtDist, in.locOrtDist);
    EXPECT_EQ(c.formDist, in.formDist);
  }
  VariationInput chosen;
  chosen.sizeApplied = 1;
  chosen.sizeForm = 0;
  // A lower limit of 5.0 above an upper of 0.1 would break the order of the limits in another
  // form. Here it is reset to 0 in the caller's input and the check passes.
  chosen.lower = 5.0;
  chosen.upper = 0.1;
  chosen.sizeDist = 3;
  EXPECT_TRUE(Validate(chosen).ok) << "bilateral ignores the lower limit";
  EXPECT_EQ(0.0, chosen.lower);
  EXPECT_EQ(3, chosen.sizeDist) << "a chosen distribution stays";
}

}  // namespace
