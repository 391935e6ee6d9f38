// The frame model's control state: what a fresh model holds, what each of
// the resets changes and keeps, and the characteristic combo mapping.
#include <functional>
#include <string>

#include "fcf_model_test.h"

namespace {

// Must stay apart from every real value in the table, which are only -1, 0 and 1; otherwise an
// expected value would be read as "unchanged".
constexpr int kSame = 1000;  // "unchanged": the value the control had before the reset
// Also outside -1 to 1, so a control that a reset should have set but missed cannot match by
// chance.
constexpr int kDirty = 7;    // what every control holds before a reset

// One line per control, one column per reset. Control 707, for example, becomes 0 after ResetAll
// and ResetFirstSegment, -1 after ResetDatumControls, and keeps its value after the others.
struct ResetRow {
  int id;
  int all, first, second, additional, datums;  // after ResetAll, ...First, ...Second, ...Additional, ...DatumControls
  int selections2;  // after ClearDatumSelections(2)
};

// The reset table, control by control.
const ResetRow kResets[] = {
    {568, 1, 0, 0, 0, kSame, kSame},  // the frame-type buttons start hidden (-1) here
    {569, 0, 0, 0, 0, kSame, kSame},
    {570, 0, kSame, kSame, kSame, kSame, kSame},  // starts at kDirty: only -1 becomes 0
    {676, 0, 0, kSame, kSame, kSame, kSame},
    {722, -1, kSame, kSame, kSame, kSame, kSame},
    {695, 0, kSame, kSame, kSame, kSame, kSame},
    {696, -1, kSame, kSame, kSame, kSame, kSame},
    {697, -1, kSame, kSame, kSame, kSame, kSame},
    {698, 0, 0, kSame, kSame, kSame, kSame},
    {704, 0, 0, kSame, kSame, kSame, kSame},
    {707, 0, 0, kSame, kSame, -1, kSame},
    {716, 0, 0, kSame, kSame, -1, kSame},
    {710, 0, 0, kSame, kSame, -1, kSame},
    {723, 0, 0, kSame, kSame, -1, kSame},
    {713, 0, 0, kSame, kSame, -1, kSame},
    {726, 0, 0, kSame, kSame, -1, kSame},
    {719, 0, 0, kSame, kSame, -1, kSame},
    {699, -1, kSame, 0, kSame, kSame, kSame},
    {705, -1, kSame, 0, kSame, kSame, kSame},
    {708, -1, kSame, 0, kSame, -1, 0},
    {717, -1, kSame, 0, kSame, -1, 0},
    {711, -1, kSame, 0, kSame, -1, 0},
    {724, -1, kSame, 0, kSame, -1, 0},
    {714, -1, kSame, 0, kSame, -1, 0},
    {727, -1, kSame, 0, kSame, -1, 0},
    {720, -1, kSame, 0, kSame, -1, 0},
    {700, -1, kSame, kSame, 0, kSame, kSame},
    {706, -1, kSame, kSame, 0, kSame, kSame},
    {709, -1, kSame, kSame, 0, -1, kSame},
    {718, -1, kSame, kSame, 0, -1, kSame},
    {712, -1, kSame, kSame, 0, -1, kSame},
    {725, -1, kSame, kSame, 0, -1, kSame},
    {715, -1, kSame, kSame, 0, -1, kSame},
    {728, -1, kSame, kSame, 0, -1, kSame},
    {721, -1, kSame, kSame, 0, -1, kSame},
};

// Ties a reset to its column of the table. The member pointer lets one loop check every reset, so
// a new one needs only a column and an entry in kResetKinds.
struct Reset {
  const char* name;
  std::function<void(CFcfModel&)> run;
  int ResetRow::*column;
  bool clearsRow[3];  // the datum counts of rows 1 to 3
  bool clearsTextsAndPartCounts;
};

// ClearDatumSelections(2) sets row 2's datum controls to 0 but leaves its datum counts, so its
// clearsRow is false throughout. ResetDatumControls, in contrast, clears the counts of all three
// rows.
const Reset kResetKinds[] = {
    {"ResetAll", [](CFcfModel& m) { m.ResetAll(); }, &ResetRow::all, {true, true, true}, true},
    {"ResetFirstSegment", [](CFcfModel& m) { m.ResetFirstSegment(); }, &ResetRow::first, {true, false, false}, false},
    {"ResetSecondSegment", [](CFcfModel& m) { m.ResetSecondSegment(); }, &ResetRow::second, {false, true, false},
     false},
    {"ResetAdditionalSegment", [](CFcfModel& m) { m.ResetAdditionalSegment(); }, &ResetRow::additional,
     {false, false, true}, false},
    {"ResetDatumControls", [](CFcfModel& m) { m.ResetDatumControls(); }, &ResetRow::datums, {true, true, true},
     false},
    {"ClearDatumSelections(2)", [](CFcfModel& m) { m.ClearDatumSelections(2); }, &ResetRow::selections2,
     {false, false, false}, false},
};

// A model in which every control, count and text differs from any reset
// value; the first two frame-type buttons are hidden.
void Dirty(CFcfModel& m) {
  for (const ResetRow& r : kResets) m.m_controlValues[r.id] = kDirty;
  // Has to follow the loop, which would overwrite it. Starting from -1 shows the segment resets
  // bringing 568 and 569 back to 0, while 570, left at 7, shows that they keep a button that is
  // not hidden.
  m.m_controlValues[568] = -1;
  m.m_controlValues[569] = -1;
  for (int id : {701, 702, 703}) m.m_controlTexts[id] = "0.25";
  for (int slot = 0; slot < qx::tolerance::kFcfDatumSlots; ++slot) {
    // Two matches the two labels stored below, and no reset sets a count to anything but 0, so
    // kept and cleared counts are easy to tell apart.
    m.m_rowDatumCounts[slot] = 2;
    m.m_snapshotDatumCounts[slot] = 2;
    m.m_rowDatumLabels[slot][0] = "A";
    m.m_rowDatumLabels[slot][1] = "B";
  }
  m.m_partDatumCount = 3;
  m.m_partDrfCount = 4;
  m.m_allowableDrfCount = 3;
}

TEST(FcfModelState, EachResetSetsTheControlsOfItsColumnAndKeepsTheRest) {
  for (const Reset& reset : kResetKinds) {
    CFcfModel m;
    Dirty(m);
    // Taken after Dirty, so that kSame can be resolved per control: most hold 7, but 568 and 569
    // hold -1.
    const CFcfModel::ValueMap before = m.m_controlValues;
    reset.run(m);
    for (const ResetRow& r : kResets) {
      // For control 708, ResetSecondSegment gives the column value 0, while ResetFirstSegment has
      // kSame and so expects the 7 from before.
      const int want = r.*reset.column == kSame ? before.at(r.id) : r.*reset.column;
      EXPECT_EQ(m.m_controlValues[r.id], want) << reset.name << ", control " << r.id;
    }
    // The loop above sees only the controls in the table; the size reveals one that a reset
    // created outside it.
    EXPECT_EQ(m.m_controlValues.size(), before.size()) << reset.name << " added a control";
    for (int row = 1; row <= 3; ++row)
      for (int level = 0; level < 3; ++level) {
        const int slot = CFcfModel::DatumSlot(level, row);
        // Row counts and snapshot counts are cleared together, so a single expected value serves
        // both.
        const int want = reset.clearsRow[row - 1] ? 0 : 2;
        EXPECT_EQ(m.m_rowDatumCounts[slot], want) << reset.name << ", row " << row << " level " << level;
        EXPECT_EQ(m.m_snapshotDatumCounts[slot], want) << reset.name << ", snapshot row " << row << " level " << level;
        EXPECT_EQ(m.m_rowDatumLabels[slot][0], "A") << reset.name << ": only counts are cleared, never labels";
      }
    const bool all = reset.clearsTextsAndPartCounts;
    for (int id : {701, 702, 703}) EXPECT_EQ(m.m_controlTexts[id], all ? "" : "0.25") << reset.name << ", text " << id;
    EXPECT_EQ(m.m_partDatumCount, all ? 0 : 3) << reset.name;
    EXPECT_EQ(m.m_partDrfCount, all ? 0 : 4) << reset.name;
    EXPECT_EQ(m.m_allowableDrfCount, all ? 0 : 3) << reset.name;
  }
}

TEST(FcfModelState, NoResetTouchesSnapshotFramesOrTaperedFlag) {
  for (const Reset& reset : kResetKinds) {
    // Not passed through Dirty: the values set here are the ones that Dirty leaves out, each
    // different from what a fresh model holds.
    CFcfModel m;
    m.m_snapshotValues[695] = 4;
    m.m_snapshotTexts[701] = "0.3";
    m.m_frameValues[2][695] = 8;
    m.m_frameTexts[4][702] = "0.1";
    m.m_frameDatumLabels[CFcfModel::DatumSlot(1, 2)][3][0] = "B";
    m.m_frameDatumCounts[CFcfModel::DatumSlot(1, 2)][3] = 1;
    m.m_frameCount = 4;
    m.m_tapered = true;
    // These texts survive even ResetAll, which zeroes their counts. Whoever reads them must stop
    // at the count, or old entries turn up again.
    m.m_partDatumLabels[0] = "A";
    m.m_partDrfTexts[0] = "A| ";
    reset.run(m);
    EXPECT_EQ(m.m_snapshotValues[695], 4) << reset.name;
    EXPECT_EQ(m.m_snapshotTexts[701], "0.3") << reset.name;
    EXPECT_EQ(m.m_frameValues[2][695], 8) << reset.name;
    EXPECT_EQ(m.m_frameTexts[4][702], "0.1") << reset.name;
    EXPECT_EQ(m.m_frameDatumLabels[CFcfModel::DatumSlot(1, 2)][3][0], "B") << reset.name;
    EXPECT_EQ(m.m_frameDatumCounts[CFcfModel::DatumSlot(1, 2)][3], 1) << reset.name;
    EXPECT_EQ(m.m_frameCount, 4) << reset.name;
    EXPECT_TRUE(m.m_tapered) << reset.name;
    EXPECT_EQ(m.m_partDatumLabels[0], "A") << reset.name;
    EXPECT_EQ(m.m_partDrfTexts[0], "A| ") << reset.name;
  }
}

TEST(FcfModelState, FreshModelHoldsEveryControlAtItsResetValue) {
  CFcfModel m;
  // Equal size together with the presence check for each id below proves that the model holds
  // exactly the controls of the table.
  EXPECT_EQ(m.m_controlValues.size(), std::size(kResets));
  for (const ResetRow& r : kResets) {
    // Looked up with count and at, because operator[] would insert a missing control and hide the
    // very gap being tested. The assertion ends the test before at could throw.
    ASSERT_TRUE(m.m_controlValues.count(r.id)) << "control " << r.id << " missing";
    EXPECT_EQ(m.m_controlValues.at(r.id), r.all) << "control " << r.id;
  }
  for (int id : {701, 702, 703}) {
    ASSERT_TRUE(m.m_controlTexts.count(id)) << "text " << id << " missing";
    EXPECT_EQ(m.m_controlTexts.at(id), "");
  }
  EXPECT_EQ(m.m_controlTexts.size(), 3u);
  EXPECT_EQ(m.m_frameCount, 0);
  EXPECT_FALSE(m.m_tapered);
  EXPECT_FALSE(m.m_pPart);
  for (const auto& slots : m.m_frameDatumCounts)
    for (int count : slots) EXPECT_EQ(count, 0);
  for (int count : m.m_rowDatumCounts) EXPECT_EQ(count, 0);
  // Unlike the control map, the snapshot and frame maps start without entries, so a lookup by id
  // cannot assume that one is there.
  EXPECT_TRUE(m.m_snapshotValues.empty());
  EXPECT_TRUE(m.m_frameValues[0].empty());
}

// ---- characteristic combo ----

struct CodeCase {
  int code;
  int index;
};

TEST(FcfModelCombo, CharacteristicsShowAtTheirComboIndex) {
  // The mapping is not one to one: 10 and 16 both give index 8. Codes without a symbol and codes
  // out of range, such as 17 and -1, give index 0.
  const CodeCase cases[] = {
      {11, 1}, {6, 2}, {5, 3}, {12, 4}, {1, 5}, {9, 6}, {8, 7}, {10, 8}, {13, 9},
      {16, 8},  // plus/minus shows as Position
      {2, 0},  {3, 0}, {4, 0}, {7, 0},  {14, 0}, {15, 0},  // no symbol in the combo
      {0, 0},  {17, 0}, {-1, 0},
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(CFcfModel::CharacteristicToComboIndex(c.code), c.index) << "characteristic " << c.code;
}

TEST(FcfModelCombo, ComboIndicesGiveTheirCharacteristic) {
  // Index 0 and everything outside 1 to 9 give 15, the unknown characteristic, so a combo without
  // a selection (-1) needs no check by the caller.
  const CodeCase cases[] = {
      {15, 0}, {11, 1}, {6, 2}, {5, 3}, {12, 4}, {1, 5}, {9, 6}, {8, 7}, {10, 8}, {13, 9},
      {15, 10}, {15, -1}, {15, 100},
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(CFcfModel::ComboIndexToCharacteristic(c.index), c.code) << "combo index " << c.index;
}

TEST(FcfModelCombo, PlusMinusIsStoredBackAsPositionAndHiddenSymbolsAsUnknown) {
  // 16 goes to index 8 and returns as 10, and 2 goes to index 0 and returns as 15. A round trip
  // through the combo can thus change the stored characteristic.
  EXPECT_EQ(CFcfModel::ComboIndexToCharacteristic(CFcfModel::CharacteristicToComboIndex(16)), 10);
  for (int code : {2, 3, 4, 7, 14})
    EXPECT_EQ(CFcfModel::ComboIndexToCharacteristic(CFcfModel::CharacteristicToComboIndex(code)), 15) << code;
}

}  // namespace
