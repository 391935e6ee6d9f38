/*
 * Tests the feature control frame page of a feature sheet: how frames are saved and loaded,
 * listed, shown or hidden, checked and drawn. The two fixtures differ in how far the sheet comes
 * to life: FcfPageTest makes a sheet object and calls the page's methods directly, while
 * FcfPictureTest opens the sheet's window, because pictures and combo boxes need real controls. In
 * both, a test writes control values, texts and datum cells straight into the shared CFcfModel,
 * calls the page, then reads the model, the stored bytes or the recorded drawing. Controls are
 * known by their numeric id, and a control value of -1 means hidden.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "com/registry.h"
#include "feature_sheet_fixture.h"
#include "model/CFeatData.h"
#include "sheets/feature/CTagRecordBuffer.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The hash covers the stored bytes of the five-frame test. Those frames start from the control
// values after a reset, so a changed default alters it just as a changed layout does.
constexpr std::uint32_t kFiveFrameHash = 2794127661u;

class FcfPageTest : public FeatureSheetTest {
 protected:
  // The registry and the root variable are reset before the sheet is made, so nothing a former
  // test stored or configured is in place. The frame count is set to zero on top of ResetAll,
  // since the list tests count slots from an empty list.
  void SetUp() override {
    FeatureSheetTest::SetUp();
    qx::ResetRegistry();
    unsetenv("QOR_REG_ROOT");
    sheet = Make<CFeatHoleDialog>(hole, 0, part);
    page = &sheet->m_FcfPage;
    model = sheet->GetFcfModel();
    model->ResetAll();
    model->m_frameCount = 0;
  }
  // The page and model pointers point into the sheet, so they are dropped before it is freed. The
  // sheet in turn goes before the base fixture, whose hole and part it was made with.
  void TearDown() override {
    unsetenv("QOR_REG_ROOT");
    page = nullptr;
    model = nullptr;
    sheet.reset();
    FeatureSheetTest::TearDown();
  }
  // Returns a reference, so the same call serves to set a control value and to read what the page
  // made of it.
  int& V(int id) { return model->m_controlValues[id]; }
  // Level 0 is the primary datum, 1 the secondary and 2 the tertiary; row is the segment, counted
  // from 1. Labels past the new count stay in the model, so an empty list empties the cell through
  // its count alone.
  void Cell(int level, int row, std::vector<const char*> labels) {
    const int slot = CFcfModel::DatumSlot(level, row);
    for (size_t i = 0; i < labels.size(); ++i) model->m_rowDatumLabels[slot][static_cast<int>(i)] = labels[i];
    model->m_rowDatumCounts[slot] = static_cast<int>(labels.size());
  }
  // Gives the page the part object as well as the label list. Tests that depend on what a datum is
  // built on need both: the label to choose and the part that holds the datum.
  void PartLabels(std::vector<const char*> labels) {
    page->m_pPart = CComQIPtr<IAPPart>(part.p);
    for (size_t i = 0; i < labels.size(); ++i) model->m_partDatumLabels[static_cast<int>(i)] = labels[i];
    model->m_partDatumCount = static_cast<int>(labels.size());
  }
  // Writes into a buffer of the largest allowed size, then cuts it to the bytes used, so the size
  // of the result is the exact length of the record.
  Bytes Store() {
    Bytes bytes(qx::sheets::kFcfStateMaxBytes, 0);
    CTagRecordBuffer buffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    page->StoreUiState(buffer, 0);
    bytes.resize(buffer.GetUsed());
    return bytes;
  }
  // Reads four bytes, lowest first. The top byte is cast before the shift because a byte is
  // promoted to signed int, and a value of 0x80 or more shifted by 24 would not fit there.
  static std::uint32_t U32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
  }

  std::unique_ptr<CFeatHoleDialog> sheet;
  CFeatFCFPage* page = nullptr;
  CFcfModel* model = nullptr;
};

// ---- saved state -------------------------------------------------------------

TEST_F(FcfPageTest, OneEmptyFrameIsTwoHundredBytesInIdOrder) {
  // The 200 bytes are an 8-byte header of tag and length, 4 for the version, 4 for the frame count
  // and 184 for the frame. The frame holds 34 control values (136 bytes), three text lengths (12)
  // and nine cell counts (36). The length field leaves out the header, hence 192.
  model->m_frameCount = 1;
  model->m_frameValues[0] = model->m_controlValues;
  const Bytes b = Store();
  ASSERT_EQ(200u, b.size());
  EXPECT_EQ(0u, U32(b, 0));    // tag
  EXPECT_EQ(192u, U32(b, 4));  // payload
  EXPECT_EQ(1u, U32(b, 8));    // version
  EXPECT_EQ(1u, U32(b, 12));   // frames
  // 568 first (1 after a reset), 569, 570 ...; 696 is hidden: -1.
  EXPECT_EQ(1u, U32(b, 16));
  EXPECT_EQ(0u, U32(b, 20));
  // 696 is the fifth value of the frame, after 568, 569, 570 and 695, so it lies four words past
  // the start at 16. Hidden controls are stored as -1 like other values, which reads back as all
  // bits set.
  EXPECT_EQ(0xFFFFFFFFu, U32(b, 16 + 4 * 4));
  // Three empty texts and nine empty cells close the frame.
  for (size_t at = 16 + 136; at < 200; at += 4) EXPECT_EQ(0u, U32(b, at)) << at;
}

TEST_F(FcfPageTest, TextsAreOneSignExtendedWordPerCharacter) {
  model->m_frameCount = 1;
  model->m_frameValues[0] = model->m_controlValues;
  // The last character has its high bit set. It must be stored as 0xFFFFFFE9, not 0x000000E9,
  // which tells a sign-extended word from a zero-extended one.
  model->m_frameTexts[0][701] = "0.1\xE9";
  model->m_frameDatumLabels[CFcfModel::DatumSlot(0, 1)][0][0] = "A";
  model->m_frameDatumCounts[CFcfModel::DatumSlot(0, 1)][0] = 1;
  const Bytes b = Store();
  // Four characters add 16 bytes. The label adds 8: one word for its length and one for its
  // character. The text's length is at 152 and its characters run from 156 to 168; the empty
  // second and third texts take 172 and 176, which puts the first cell's count at 180.
  ASSERT_EQ(200u + 16 + 8, b.size());
  EXPECT_EQ(4u, U32(b, 152));
  EXPECT_EQ(static_cast<std::uint32_t>('0'), U32(b, 156));
  EXPECT_EQ(0xFFFFFFE9u, U32(b, 168));
  // The primary cell of segment 1: one label "A".
  EXPECT_EQ(1u, U32(b, 180));
  EXPECT_EQ(1u, U32(b, 184));
  EXPECT_EQ(static_cast<std::uint32_t>('A'), U32(b, 188));

  // And back, high bit and all.
  model->m_frameCount = 0;
  // The text is cleared so that finding it again after the load shows it came from the bytes and
  // not from the earlier setup.
  model->m_frameTexts[0].clear();
  Bytes copy = b;
  CTagRecordBuffer in(copy.data(), static_cast<std::uint32_t>(copy.size()));
  ASSERT_TRUE(page->LoadUiState(in, 0));
  EXPECT_EQ(1, model->m_frameCount);
  EXPECT_EQ("0.1\xE9", model->m_frameTexts[0][701].str());
  EXPECT_EQ("A", model->m_frameDatumLabels[CFcfModel::DatumSlot(0, 1)][0][0].str());
}

TEST_F(FcfPageTest, FiveFramesStoreInSlotOrderAndComeBackWhole) {
  for (int i = 0; i < 5; ++i) {
    model->m_frameValues[i] = model->m_controlValues;
    // 695 gets a different number in each frame, 1 to 5, and so does the text, so frames stored in
    // the wrong order would show up.
    model->m_frameValues[i][695] = i + 1;
    model->m_frameTexts[i][701] = CString(("0." + std::to_string(i + 1)).c_str());
  }
  // The indexes are cell slot, frame, then label within the cell. Putting the label in the last
  // frame keeps the first four equally long, so each frame starts 196 bytes after the one before.
  model->m_frameDatumLabels[CFcfModel::DatumSlot(0, 1)][4][0] = "A";
  model->m_frameDatumCounts[CFcfModel::DatumSlot(0, 1)][4] = 1;
  model->m_frameCount = 5;
  const Bytes b = Store();
  // Five empty frames of 184 bytes, three characters in each, one label.
  ASSERT_EQ(16u + 5 * (184 + 12) + 8, b.size());
  EXPECT_EQ(static_cast<std::uint32_t>(b.size() - 8), U32(b, 4));
  EXPECT_EQ(5u, U32(b, 12));
  for (size_t frame = 0; frame < 5; ++frame) {
    // At 196 bytes a frame, frame 2 starts at 16 + 392 = 408. Its text length is 136 further on,
    // and its third character, the digit that differs, is 12 bytes after that length.
    const size_t at = 16 + frame * 196;
    EXPECT_EQ(frame + 1, U32(b, at + 12)) << frame;  // 695 after 568, 569, 570
    EXPECT_EQ(3u, U32(b, at + 136)) << frame;
    EXPECT_EQ(static_cast<std::uint32_t>('1' + frame), U32(b, at + 136 + 12)) << frame;
  }
  std::uint32_t hash = 2166136261u;  // FNV-1a pins every byte
  for (std::uint8_t byte : b) hash = (hash ^ byte) * 16777619u;
  EXPECT_EQ(kFiveFrameHash, hash);

  for (int i = 0; i < 5; ++i) model->m_frameTexts[i].clear();
  model->m_frameCount = 0;
  Bytes copy = b;
  CTagRecordBuffer in(copy.data(), static_cast<std::uint32_t>(copy.size()));
  ASSERT_TRUE(page->LoadUiState(in, 0));
  ASSERT_EQ(5, model->m_frameCount);
  for (int i = 0; i < 5; ++i) EXPECT_EQ("0." + std::to_string(i + 1), model->m_frameTexts[i][701].str());
  EXPECT_EQ("A", model->m_frameDatumLabels[CFcfModel::DatumSlot(0, 1)][4][0].str());
}

// A load that fails must leave the model as it was, with no frame count and no first text taken
// over from the bytes read before the damage was met.
TEST_F(FcfPageTest, DamagedValuesAreRejectedWhole) {
  model->m_frameCount = 1;
  model->m_frameValues[0] = model->m_controlValues;
  model->m_frameTexts[0][701] = "0.5";
  const Bytes good = Store();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Writes a word lowest byte first, the order U32 reads, so a case can overwrite a single field
  // at a known offset.
  auto put = [](Bytes& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // The offsets follow the stored layout: 4 is the record length, 8 the version, 12 the frame
  // count and 152 the length of the first text. Cutting to 100 bytes ends inside the control
  // values, which run from 16 to 152. The text length 0x40000000 times four bytes wraps to 0 in 32
  // bits, so a size check done in that width would let it through.
  const Case cases[] = {
      {"truncated in a frame", [](Bytes& b) { b.resize(100); }},
      {"record longer than the value", [&](Bytes& b) { put(b, 4, 100000); }},
      {"six frames", [&](Bytes& b) { put(b, 12, 6); }},
      {"two frames, one stored", [&](Bytes& b) { put(b, 12, 2); }},
      {"text longer than the record", [&](Bytes& b) { put(b, 152, 0x40000000); }},
      {"three labels in a cell", [&](Bytes& b) { put(b, 16 + 136 + 20, 3); }},
      {"version 2", [&](Bytes& b) { put(b, 8, 2); }},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy of the good bytes, so the damage does not add up from case to
    // case.
    Bytes bytes = good;
    c.damage(bytes);
    model->m_frameCount = 0;
    model->m_frameTexts[0].clear();
    CTagRecordBuffer in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(page->LoadUiState(in, 0)) << c.what;
    EXPECT_EQ(0, model->m_frameCount) << c.what;
    EXPECT_TRUE(model->m_frameTexts[0][701].IsEmpty()) << c.what;
  }
}

// The eleven bytes are a full header with tag 7 and length 0, then three bytes, too few for
// another header. The search has to step over the header even when the payload is empty, or it
// would stay on the same record for good.
TEST_F(FcfPageTest, RecordSearchEndsOnZeroAndShortRecords) {
  // A zero-length record of another tag, then a header cut short.
  Bytes bytes = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  CTagRecordBuffer in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_FALSE(in.FindRecord(0));
  // Nothing found reads nothing and is no failure.
  EXPECT_TRUE(page->LoadUiState(in, 0));
  EXPECT_EQ(0, model->m_frameCount);
}

// The writer is told of 10 bytes although 12 exist. The header takes 8, leaving 2, so a 4-byte
// word does not fit and must be refused as a whole: the used count stays at 8 and byte 8 keeps its
// 0xAA fill. The two spare bytes keep a wrong write inside the vector, where it can be seen.
TEST_F(FcfPageTest, AWriterPastItsBufferFailsAndWritesNoMore) {
  Bytes bytes(12, 0xAA);
  CTagRecordBuffer out(bytes.data(), 10);
  out.BeginRecord(3);
  out.WriteU32(1);
  EXPECT_TRUE(out.Failed());
  EXPECT_EQ(8u, out.GetUsed());
  EXPECT_EQ(0xAA, bytes[8]);
}

TEST_F(FcfPageTest, ApplyWritesOnlyFramesInUseUnderTheConfiguredRoot) {
  setenv("QOR_REG_ROOT", "Software\\Test\\", 1);
  // Slot 0 empty, slot 1 a frame, the current one slot 2.
  model->m_frameCount = 3;
  for (int s = 0; s < 3; ++s) {
    model->m_frameValues[s] = model->m_controlValues;
    // 568 is 1 after a reset, so it is zeroed in the three slots; otherwise slot 0 would carry a
    // set value and could not count as empty.
    model->m_frameValues[s][568] = 0;
  }
  model->m_frameTexts[1][701] = "0.2";
  V(568) = 0;
  V(695) = 8;
  V(676) = 2;
  // Applying first saves the edited frame into slot 2, then drops the empty slot 0. The two frames
  // left move down by one, so the current index goes from 2 to 1 along with its frame.
  page->WriteUiState();
  EXPECT_EQ(2, model->m_frameCount);
  EXPECT_EQ(1, V(676));
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\ZurEru\\Tol", 0, KEY_READ, &key));
  Bytes bytes(qx::sheets::kFcfStateMaxBytes);
  DWORD size = static_cast<DWORD>(bytes.size()), type = 0;
  // The backslash is part of the value's name here. The registry splits key paths on backslashes
  // but not value names, so this is a single value inside the key opened above.
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "ZurEru\\Tol GDTUI", nullptr, &type, bytes.data(), &size));
  RegCloseKey(key);
  EXPECT_EQ(REG_BINARY, type);
  EXPECT_EQ(2u, U32(bytes, 12));

  // Read back into a fresh model.
  model->m_frameCount = 0;
  EXPECT_TRUE(page->ReadUiState());
  EXPECT_EQ(2, model->m_frameCount);
  // The frame from slot 1 is now in slot 0, and the one from slot 2, with 695 at 8, is in slot 1.
  EXPECT_EQ("0.2", model->m_frameTexts[0][701].str());
  EXPECT_EQ(8, model->m_frameValues[1][695]);
}

TEST_F(FcfPageTest, AnOverlongRootWritesAndReadsNothing) {
  // A root of 2100 characters gives an empty subkey. Writing and reading must then both stop, as
  // an empty subkey would otherwise name the current user's root key itself.
  setenv("QOR_REG_ROOT", std::string(2100, 'k').c_str(), 1);
  EXPECT_TRUE(qx::sheets::FcfStateSubkey().empty());
  model->m_frameCount = 1;
  model->m_frameValues[0] = model->m_controlValues;
  page->WriteUiState();
  EXPECT_FALSE(page->ReadUiState());
  unsetenv("QOR_REG_ROOT");
  // The subkey is worked out anew on each call, so removing the variable brings the default path
  // back at once.
  EXPECT_EQ("Software\\Wyx\\Morvane\\4.1\\Morvane\\ZurEru\\Tol", qx::sheets::FcfStateSubkey());
}

TEST_F(FcfPageTest, AForeignRegistryTypeReadsNothing) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, qx::sheets::FcfStateSubkey().c_str(), 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Stores text under the name the page reads, so the value is found and only its type is wrong.
  // The read must report failure and leave the frame list empty.
  RegSetValueEx(key, "ZurEru\\Tol GDTUI", 0, REG_SZ, reinterpret_cast<const BYTE*>("junk"), 4);
  RegCloseKey(key);
  EXPECT_FALSE(page->ReadUiState());
  EXPECT_EQ(0, model->m_frameCount);
}

// ---- frame list --------------------------------------------------------------

TEST_F(FcfPageTest, SevenFramesOverwriteTheOldestSlotsInTurn) {
  // The list holds five frames. Frames 1 to 5 fill slots 0 to 4; the sixth goes to slot 0 and the
  // seventh to slot 1, so slot 2 still holds "3" and the current index ends at 1.
  for (int i = 1; i <= 7; ++i) {
    V(695) = 8;
    model->m_controlTexts[701] = CString(std::to_string(i).c_str());
    page->AddFrame();
    EXPECT_EQ(std::min(i, 5), page->GetFrameCount()) << i;
  }
  EXPECT_EQ("6", model->m_frameTexts[0][701].str());
  EXPECT_EQ("7", model->m_frameTexts[1][701].str());
  EXPECT_EQ("3", model->m_frameTexts[2][701].str());
  EXPECT_EQ(1, V(676));

  // SelectFrame counts from 1, while 676 holds the slot counted from 0, so choosing frame 3 sets
  // 676 to 2 and loads slot 2 into the controls.
  page->SelectFrame(3);
  EXPECT_EQ(2, V(676));
  EXPECT_EQ("3", model->m_controlTexts[701].str());
  page->SelectFrame(9);  // past the list: nothing
  EXPECT_EQ(2, V(676));

  // Clear keeps the edited frame in its slot and starts a blank one.
  model->m_controlTexts[701] = "3.5";
  page->ClearCurrentFrame();
  EXPECT_EQ("3.5", model->m_frameTexts[2][701].str());
  EXPECT_EQ(0, V(676));
  EXPECT_TRUE(model->m_controlTexts[701].IsEmpty());
  EXPECT_EQ(-1, V(570));  // a hole has no composite frames
  EXPECT_EQ(5, page->GetFrameCount());
}

TEST_F(FcfPageTest, BlankFramesAreNeitherAddedNorStored) {
  // Only values above zero are lowered. Hidden controls keep their -1, so the check below also
  // shows that -1 does not make a frame count as filled.
  for (auto& [id, value] : model->m_controlValues)
    if (value > 0) value = 0;
  EXPECT_TRUE(CFeatFCFPage::IsBlankFrame(*model));
  page->AddFrame();
  EXPECT_EQ(0, page->GetFrameCount());
  V(676) = 3;  // the list's own index does not count
  EXPECT_TRUE(CFeatFCFPage::IsBlankFrame(*model));
  // One text is enough to make a frame count as filled, even with no control value set.
  model->m_controlTexts[703] = "x";
  EXPECT_FALSE(CFeatFCFPage::IsBlankFrame(*model));
}

// The value 0 in 676 is ambiguous: it may mean that slot 0 is being edited or that a new frame was
// begun. The page has to tell these apart by how the frame came about, or saving a new frame would
// overwrite the first one.
TEST_F(FcfPageTest, ClearAllKeepsFramesBegunAfreshAsNewFrames) {
  page->OnCharacteristic(1, 2);
  page->OnToleranceText(701, "0.05");
  page->ClearCurrentFrame();
  ASSERT_EQ(1, page->GetFrameCount());
  // Choosing a characteristic points the list at slot 0; the new frame
  // still goes to a slot of its own.
  page->OnCharacteristic(1, 8);
  page->OnToleranceText(701, "0.3");
  EXPECT_EQ(0, V(676));
  page->ClearCurrentFrame();
  ASSERT_EQ(2, page->GetFrameCount());
  EXPECT_EQ("0.05", model->m_frameTexts[0][701].str());
  EXPECT_EQ(2, model->m_frameValues[0][695]);
  EXPECT_EQ("0.3", model->m_frameTexts[1][701].str());
  // A frame chosen from the list is saved back into its slot.
  page->SelectFrame(1);
  page->OnToleranceText(701, "0.07");
  page->ClearCurrentFrame();
  EXPECT_EQ(2, page->GetFrameCount());
  EXPECT_EQ("0.07", model->m_frameTexts[0][701].str());
  EXPECT_EQ("0.3", model->m_frameTexts[1][701].str());
  // Apply after Clear All keeps a frame begun afresh the same way.
  page->OnCharacteristic(1, 6);
  page->OnToleranceText(701, "0.4");
  // The frame begun after the last clear belongs to no slot, so applying appends it as the third,
  // in slot 2, rather than saving it over slot 0.
  page->WriteUiState();
  ASSERT_EQ(3, page->GetFrameCount());
  EXPECT_EQ("0.07", model->m_frameTexts[0][701].str());
  EXPECT_EQ("0.4", model->m_frameTexts[2][701].str());
}

// ---- showing and hiding ------------------------------------------------------

struct VisibilityCase {
  const char* what;
  int kind;  // the feature kind the page works for
  // The row is the segment whose characteristic is chosen, and the selection is the list item,
  // which is expected to end up in 695.
  int row, selection;
  // Only the ids listed are compared, so a case names just the controls it is about. An expected 0
  // means shown but not set, and -1 means hidden.
  std::vector<std::pair<int, int>> expected;  // id, value
};

TEST_F(FcfPageTest, CharacteristicsShowAndHideTheFrameByKind) {
  const VisibilityCase cases[] = {
      {"flatness: single, no datums, no zone shape", 51, 1, 2,
       {{568, 1}, {569, -1}, {570, -1}, {696, -1}, {698, -1}, {704, -1}, {707, -1}, {716, -1}, {719, -1}, {722, -1}}},
      {"total runout", 51, 1, 9, {{698, -1}, {704, -1}, {716, -1}, {569, 0}, {570, -1}, {722, -1}, {697, -1}}},
      {"perpendicularity on a hole keeps the zone shape", 51, 1, 6, {{698, 0}, {568, 1}, {569, 0}, {570, -1}}},
      {"perpendicularity on a plane hides it", 54, 1, 6, {{698, -1}, {704, -1}}},
      {"position on a slot", 53, 1, 8, {{698, -1}, {570, -1}, {704, 0}}},
      {"position on a hole", 51, 1, 8, {{698, 0}, {570, -1}, {704, 0}}},
      {"profile on a general surface keeps composite", 57, 1, 4, {{698, -1}, {704, -1}, {570, 0}}},
      {"profile on a hole", 51, 1, 4, {{698, -1}, {570, -1}}},
  };
  for (const auto& c : cases) {
    // Without the reset, controls hidden by one case would still be -1 in the next and could make
    // it pass or fail for the wrong reason.
    model->ResetAll();
    // The kind is set on the page alone, on the same hole sheet, so the result depends on this
    // field. In the cases, 51 is a hole, 53 a slot, 54 a plane and 57 a general surface.
    page->m_nFeatureKind = c.kind;
    page->OnCharacteristic(c.row, c.selection);
    EXPECT_EQ(c.selection, V(695)) << c.what;
    for (auto [id, value] : c.expected) EXPECT_EQ(value, V(id)) << c.what << " id " << id;
  }
}

TEST_F(FcfPageTest, FrameKindsSetTheSegments) {
  page->OnCharacteristic(1, 8);
  // A second segment changes 696 from hidden to blank and offers the additional segment through
  // 722. Adding that one shows 697, and going back to a single segment hides the second and third
  // segments' controls again.
  page->OnMultiSegment();
  EXPECT_EQ(2, CFeatFCFPage::SegmentCount(*model));
  EXPECT_EQ(0, V(696));
  EXPECT_EQ(0, V(722));
  page->OnAdditional(true);
  EXPECT_EQ(3, CFeatFCFPage::SegmentCount(*model));
  EXPECT_EQ(0, V(697));
  page->OnSingleSegment();
  EXPECT_EQ(1, CFeatFCFPage::SegmentCount(*model));
  EXPECT_EQ(-1, V(697));
  EXPECT_EQ(-1, V(699));

  // Composite keeps Position and Profile only; Position shows segment 2's
  // zone and datums, Profile hides its zone shape.
  page->m_nFeatureKind = 57;
  // 6 is perpendicularity, which a composite frame does not offer, so the switch blanks the
  // choice. 4 is profile and is kept.
  V(695) = 6;
  page->OnComposite();
  EXPECT_EQ(0, V(695));
  V(695) = 4;
  page->OnComposite();
  EXPECT_EQ(4, V(695));
  EXPECT_EQ(-1, V(699));
  EXPECT_EQ(0, V(708));
  EXPECT_EQ(2, CFeatFCFPage::SegmentCount(*model));
  // The composite list's items 1 and 2 stand for Profile and Position.
  page->OnCharacteristic(1, 2);
  // In composite mode the item number is not the stored value. The short list is blank, profile,
  // position, so item 2 has to be turned into 8, the number position has in the full list.
  EXPECT_EQ(8, V(695));
}

// ---- datums ------------------------------------------------------------------

TEST_F(FcfPageTest, DatumCellsTakeTwoLabelsAndOfferWhatIsLeft) {
  CComPtr<IAPNode> hole2 = b.Hole(part, "Hole 2", {5, 0, 0}, {0, 0, 1}, 2.5, 10);
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  b.Datum(part, "A", {hole2});
  b.Datum(part, "B", {plane});
  b.Datum(part, "C", {});
  PartLabels({"A", "B", "C"});
  // Three labels are passed but the cell keeps two. These stand for a hole and a plane, and as
  // they are not both features of size, the material modifier 716 stays hidden.
  page->OnDatumSelection(707, {"A", "B", "C"});
  EXPECT_EQ(2, model->m_rowDatumCounts[CFcfModel::DatumSlot(0, 1)]);
  EXPECT_EQ(-1, V(716));  // a hole and a plane: no size datum
  page->OnDatumSelection(707, {"A"});
  EXPECT_EQ(0, V(716));  // a hole: the modifier shows
  // A label used by an earlier cell is not offered again: with A as the primary, the secondary
  // cell offers B and C. Once C is taken there, only B is left for the tertiary.
  EXPECT_EQ((std::vector<CString>{"B", "C"}), page->OfferedLabels(710));
  page->OnDatumSelection(710, {"C"});  // no features: counts as a size datum
  EXPECT_EQ(0, V(723));
  EXPECT_EQ((std::vector<CString>{"B"}), page->OfferedLabels(713));
  // A tertiary without a secondary empties itself.
  page->OnDatumSelection(710, {});
  // The secondary cell was emptied just before, so the tertiary choice of B is dropped, which
  // keeps the datum order free of gaps.
  page->OnDatumSelection(713, {"B"});
  EXPECT_EQ(0, model->m_rowDatumCounts[CFcfModel::DatumSlot(2, 1)]);
}

// Clicks in the window: a third label in a cell undoes the click that
// chose it, whatever its place in the list.
TEST_F(FeatureSheetTest, AThirdClickInADatumCellIsUndone) {
  for (const char* label : {"A", "B", "C"}) b.Datum(part, label, {});
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_NE(nullptr, sheet);
  // MFC keeps its resources and window handle maps per module, so the state is switched before the
  // page and its controls are reached.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  sheet->SetActivePage(&sheet->m_FcfPage);
  HWND page = sheet->m_FcfPage.GetSafeHwnd();
  ASSERT_TRUE(qx::afx::SelectControlIndex(page, 695, 8));  // Position
  // The clicks pick A, then C, then B. B is the third click but stands between the others in the
  // list, so undoing the last selected row would wrongly drop C.
  for (int item : {0, 2, 1}) ASSERT_TRUE(qx::afx::SelectControlIndex(page, 707, item)) << item;
  CFcfModel& m = *sheet->GetFcfModel();
  const int slot = CFcfModel::DatumSlot(0, 1);
  ASSERT_EQ(2, m.m_rowDatumCounts[slot]);
  EXPECT_EQ("A", m.m_rowDatumLabels[slot][0].str());
  EXPECT_EQ("C", m.m_rowDatumLabels[slot][1].str());
  auto* list = static_cast<CListBox*>(sheet->m_FcfPage.GetDlgItem(707));
  EXPECT_EQ(0, list->GetSel(1));  // B shows unselected again
  // The sheet deletes itself with its window, so the pointer must not be used after this call.
  sheet->DestroyWindow();
}

TEST_F(FcfPageTest, AllowableDrfsGrowLevelByLevel) {
  struct Case {
    std::vector<const char*> primary, secondary, tertiary;
    int primaryModifier;
    std::vector<std::string> texts;
  };
  // Each filled level adds one entry that repeats the levels before it. With A and B sharing the
  // primary cell, then C and D, the entries are "A- B", "A- B| C" and "A- B| C| D". A primary
  // modifier of 1 adds "(M) " with its trailing space, and empty cells give no entries.
  const Case cases[] = {
      {{"A"}, {"B"}, {}, 1, {"A(M) ", "A(M) | B"}},
      {{"A", "B"}, {"C"}, {"D"}, 0, {"A- B", "A- B| C", "A- B| C| D"}},
      {{}, {}, {}, 0, {}},
  };
  for (const Case& c : cases) {
    Cell(0, 1, c.primary);
    Cell(1, 1, c.secondary);
    Cell(2, 1, c.tertiary);
    V(716) = c.primaryModifier;
    page->OnAllowableDrfDropDown();
    std::vector<std::string> texts;
    for (int i = 0; i < model->m_allowableDrfCount; ++i) texts.push_back(model->m_allowableDrfTexts[i].str());
    EXPECT_EQ(c.texts, texts);
  }
  Cell(0, 1, {"A"});
  Cell(1, 1, {"B"});
  // The arguments are the target row and the list item. Item 0 is the blank entry, so item 1 is
  // "A" alone: the second segment gets a primary datum and its secondary cell stays empty.
  page->OnAllowableDrf(2, 1);
  EXPECT_EQ(1, model->m_rowDatumCounts[CFcfModel::DatumSlot(0, 2)]);
  EXPECT_EQ(0, model->m_rowDatumCounts[CFcfModel::DatumSlot(1, 2)]);
}

// The document's default features have no datums: their datum modifiers
// stay hidden however the page comes to be shown.
TEST_F(FeatureSheetTest, ADefaultFeatureShowsNoDatumModifiers) {
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 2, part);
  ASSERT_NE(nullptr, sheet);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CFcfModel& m = *sheet->GetFcfModel();
  // Page 2 is the frame page. It is shown, left for page 0 and shown again, since coming back to a
  // page could bring controls into view that were hidden the first time.
  for (int page : {2, 0, 2}) {
    sheet->SetActivePage(page);
    for (int id : {716, 723, 726})
      EXPECT_EQ(-1, m.m_controlValues[id]) << id << " after page " << page;
  }
  sheet->DestroyWindow();
}

// ---- validation --------------------------------------------------------------

struct RuleCase {
  const char* what;
  std::vector<std::pair<int, int>> values;
  std::vector<std::pair<int, const char*>> texts;
  int mode;
  // The text is compared exactly, including line breaks, and also decides the expected return
  // value: 1 when it is empty, 0 otherwise.
  std::string expected;  // empty: passes
};

TEST_F(FcfPageTest, FramesAreCheckedRuleByRule) {
  // 569 at 1 with 568 at 0 makes a frame of two segments, and 722 adds the third; 695, 696 and 697
  // are their characteristics and 701 to 703 their zone sizes. The inner zone must be strictly
  // smaller: 0.5 inside 0.5 fails and 0.2 inside 0.5 passes. With 0.5, 0.2 and 0.3, the form zone
  // fails against the orientation zone, not the location zone. "abc" counts as 0, and 0.1 is not
  // less than 0.
  const RuleCase cases[] = {
      {"position alone passes", {{695, 8}}, {{701, "0.5"}}, 0, ""},
      {"orientation zone not inside location",
       {{695, 8}, {569, 1}, {568, 0}, {696, 6}},
       {{701, "0.5"}, {702, "0.5"}},
       0,
       "The zone size of the orientation tolerance must be less than that of the location tolerance.\n"},
      {"orientation inside location passes",
       {{695, 8}, {569, 1}, {568, 0}, {696, 6}},
       {{701, "0.5"}, {702, "0.2"}},
       0,
       ""},
      {"two positions", {{695, 8}, {569, 1}, {568, 0}, {696, 8}}, {{701, "0.5"}, {702, "0.2"}}, 0,
       "Can not have two of the same type of tolerance (eg. two form controls).\n"},
      {"blank second segment", {{695, 8}, {569, 1}, {568, 0}, {696, 0}}, {}, 0,
       "Geometric callout in second segment must have a value\n"},
      {"blank additional segment", {{695, 8}, {569, 1}, {568, 0}, {696, 6}, {722, 1}, {697, 0}},
       {{701, "0.5"}, {702, "0.2"}}, 0, "Geometric callout in additional segment must have a value\n"},
      {"form inside orientation inside location",
       {{695, 8}, {569, 1}, {568, 0}, {696, 6}, {722, 1}, {697, 3}},
       {{701, "0.5"}, {702, "0.2"}, {703, "0.3"}},
       0,
       "The zone size of the form tolerance must be less than that of the orientation tolerance.\n"},
      {"zone text without a number is zero", {{695, 8}, {569, 1}, {568, 0}, {696, 6}},
       {{701, "abc"}, {702, "0.1"}}, 0,
       "The zone size of the orientation tolerance must be less than that of the location tolerance.\n"},
      {"MMC without size tolerance", {{695, 8}, {704, 1}}, {{701, "0.5"}}, 0,
       "Cannot apply MMC modifier for feature when size tolerance is not applied"},
  };
  for (const RuleCase& c : cases) {
    model->ResetAll();
    page->m_nMode = c.mode;
    // The feature data may have no size tolerance object. Where it has one, it is marked absent so
    // that the MMC case meets a feature without a size tolerance.
    if (sheet->m_pFeatData->m_pSizeTol) sheet->m_pFeatData->m_pSizeTol->m_present = 0;
    for (auto [id, value] : c.values) V(id) = value;
    for (auto [id, text] : c.texts) model->m_controlTexts[id] = text;
    CString errors;
    EXPECT_EQ(c.expected.empty() ? 1 : 0, page->ValidateFrames(&errors)) << c.what;
    EXPECT_EQ(c.expected, errors.str()) << c.what;
  }
}

TEST_F(FcfPageTest, DatumTargetsNeedTheirPoints) {
  std::vector<CComPtr<IAPNode>> points;
  for (int i = 0; i < 3; ++i) points.push_back(b.Point(part, ("P" + std::to_string(i)).c_str(), {1.0 * i, 0, 0}, {0, 0, 1}));
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPNode> hole2 = b.Hole(part, "Hole 2", {5, 0, 0}, {0, 0, 1}, 2.5, 10);
  // Builds a datum on the first n points and marks it as a target through the second datum
  // interface. Without that mark it would be an ordinary feature-based datum and the point rules
  // would not apply to it.
  auto target = [&](const char* label, int n) {
    CComPtr<IAPDatum> d = n == 3   ? b.Datum(part, label, {points[0], points[1], points[2]})
                          : n == 2 ? b.Datum(part, label, {points[0], points[1]})
                                   : b.Datum(part, label, {points[0]});
    CComQIPtr<IAPDatum2>(d.p)->SetIsTarget(1);
  };
  target("T3", 3);
  target("T2", 2);
  target("T1", 1);
  b.Datum(part, "F", {plane});
  b.Datum(part, "H", {hole2});
  PartLabels({"F", "H", "T1", "T2", "T3"});
  constexpr const char* kCo =
      "Co-datums must be of same datum feature type.  They must be all point-based datum targets or all "
      "feature-based datums.";
  constexpr const char* kPrimary = "A primary datum that is a datum target must contain at least 3 points. \n";
  const std::string kSecondary =
      "A secondary datum that is a datum target must contain at least 2 points. \n"
      "Or if the primary datum is a feature of size and the secondary datum is a datum target, the secondary "
      "datum must contain at least 1 point. \n";
  struct Case {
    const char* what;
    std::vector<const char*> primary, secondary;
    std::string expected;
  };
  // Points are added up over the datums of a cell: T1 has one and T2 two, which makes the three a
  // primary needs, although both use the first point. A secondary target needs two points after
  // the plane F, but one is enough after the hole H, a feature of size.
  const Case cases[] = {
      {"three points", {"T3"}, {}, ""},
      {"two points", {"T2"}, {}, kPrimary},
      {"co-datums of two kinds", {"T3", "F"}, {}, kCo},
      {"two targets add up", {"T1", "T2"}, {}, ""},
      {"secondary of one point after a plane", {"F"}, {"T1"}, kSecondary},
      {"secondary of one point after a hole", {"H"}, {"T1"}, ""},
  };
  for (const Case& c : cases) {
    model->ResetAll();
    V(695) = 8;
    model->m_controlTexts[701] = "0.5";
    Cell(0, 1, c.primary);
    Cell(1, 1, c.secondary);
    CString errors;
    EXPECT_EQ(c.expected.empty() ? 1 : 0, page->ValidateFrames(&errors)) << c.what;
    EXPECT_EQ(c.expected, errors.str()) << c.what;
  }
  // The default features skip the datum rules.
  page->m_nMode = 2;
  model->ResetAll();
  V(695) = 8;
  // T2 alone as primary fails in the cases above for having two points. In mode 2 the same cell
  // passes.
  Cell(0, 1, {"T2"});
  CString errors;
  EXPECT_EQ(1, page->ValidateFrames(&errors));
}

TEST_F(FcfPageTest, ProfileIsFormWithoutDatumsAndLocationWithThem) {
  // The same characteristic, profile, changes category with its datums. Without any it is checked
  // as form, category 3, and its 0.3 goes to the form zone; with A as primary it becomes location,
  // category 1, and 0.3 moves to the location zone.
  sheet->m_pFeatData->m_nodeType = 57;
  page->m_nFeatureKind = 51;
  V(695) = 4;
  model->m_controlTexts[701] = "0.3";
  CString errors;
  page->ValidateFrames(&errors);
  ASSERT_TRUE(sheet->m_pFeatData->m_pLocTol);
  EXPECT_EQ(3, sheet->m_pFeatData->m_pLocTol->m_category);
  EXPECT_FLOAT_EQ(0.3f, page->m_fFormZone);
  Cell(0, 1, {"A"});
  page->ValidateFrames(&errors);
  EXPECT_EQ(1, sheet->m_pFeatData->m_pLocTol->m_category);
  EXPECT_FLOAT_EQ(0.3f, page->m_fLocationZone);
  // The form zone must not keep the 0.3 of the first check. It holds -500 once the frame has no
  // form tolerance, so the old size cannot enter a later comparison.
  EXPECT_FLOAT_EQ(-500.0f, page->m_fFormZone);
}

TEST_F(FcfPageTest, UnknownLabelsCreateNoDatum) {
  PartLabels({});
  Cell(0, 1, {"Z"});
  V(695) = 8;
  qx::procmodel::Journal::Enable(true);
  // Cleared just before the calls under test, so the entries checked below come from the page and
  // not from building the part.
  qx::procmodel::Journal::Clear();
  page->OnDatumSelection(707, {"Z"});
  CString errors;
  page->ValidateFrames(&errors);
  page->OnAllowableDrfDropDown();
  // Choosing, checking and listing must only look the label up. An element created on a failed
  // lookup would show in the journal, and the datum count below confirms that the part gained
  // none.
  for (const auto& e : qx::procmodel::Journal::Entries()) EXPECT_EQ(std::string::npos, e.method.find("CreateProcessElement")) << e.method;
  qx::procmodel::Journal::Enable(false);
  int datums = 0;
  CComQIPtr<IAPPart>(part.p)->GetNumDatums(&datums);
  EXPECT_EQ(0, datums);
}

// ---- owners ------------------------------------------------------------------

TEST_F(FcfPageTest, OnlyKnownOwnerKindsHaveAModel) {
  for (int kind : {50, 51, 52, 53, 54, 55, 56, 57, 59, 60}) {
    page->m_nFeatureKind = kind;
    EXPECT_EQ(model, page->GetFcfModel()) << kind;
  }
  // 58 is a gap inside the range of known kinds, so a plain check from 50 to 60 would be wrong.
  // For an unknown kind there is no model, and checking the frames passes because there is nothing
  // to check.
  for (int kind : {0, 49, 58, 61}) {
    page->m_nFeatureKind = kind;
    EXPECT_EQ(nullptr, page->GetFcfModel()) << kind;
    CString errors;
    EXPECT_EQ(1, page->ValidateFrames(&errors));
  }
}

// ---- pictures and image combos (on the sheet's window) -------------------------

class FcfPictureTest : public FeatureSheetTest {
 protected:
  void SetUp() override {
    FeatureSheetTest::SetUp();
    qx::ResetRegistry();
    sheet = Open<CFeatHoleDialog>(hole, 0, part);
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the sheet
    // without checking it again.
    ASSERT_NE(nullptr, sheet);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(2);
    page = &sheet->m_FcfPage;
    ASSERT_TRUE(page->GetSafeHwnd());
    model = sheet->GetFcfModel();
  }
  int& V(int id) { return model->m_controlValues[id]; }
  void Cell(int level, int row, std::vector<const char*> labels) {
    const int slot = CFcfModel::DatumSlot(level, row);
    for (size_t i = 0; i < labels.size(); ++i) model->m_rowDatumLabels[slot][static_cast<int>(i)] = labels[i];
    model->m_rowDatumCounts[slot] = static_cast<int>(labels.size());
  }
  std::vector<std::string> Items(int id) { return qx::afx::ListItems(page->GetDlgItem(id)->GetSafeHwnd()); }
  // The drawing as lines; raster operations left out.
  std::vector<std::string> Drawn() {
    std::vector<std::string> out;
    for (const auto& p : page->m_pMemDC->Primitives()) {
      std::string line = p.op;
      size_t n = p.values.size();
      // In these two operations the last recorded value is the raster operation. It is dropped, so
      // the expected lines hold only positions and sizes.
      if (p.op == "BitBlt" || p.op == "PatBlt") --n;
      for (size_t i = 0; i < n; ++i) line += (i ? "," : " ") + std::to_string(p.values[i]);
      if (!p.text.empty()) line += " \"" + p.text + "\"";
      out.push_back(line);
    }
    return out;
  }
  // Picks out the frame numbers such as "(1)" from the drawing, in drawing order, by their opening
  // bracket. Zone sizes and datum labels are skipped.
  std::vector<std::string> Numbers() {
    std::vector<std::string> out;
    for (const auto& p : page->m_pMemDC->Primitives())
      if (p.op == "TextOut" && p.text[0] == '(') out.push_back(p.text);
    return out;
  }

  CFeatHoleDialog* sheet = nullptr;  // deletes itself with its window
  CFeatFCFPage* page = nullptr;
  CFcfModel* model = nullptr;
};

TEST_F(FcfPictureTest, ATwoSegmentFrameWithDatumsIsDrawnCellByCell) {
  model->ResetAll();
  V(695) = 8;  // Position, diameter zone 0.5 at MMC
  V(698) = 1;
  model->m_controlTexts[701] = "0.5";
  V(704) = 1;
  V(568) = 0;
  V(569) = 1;
  V(696) = 6;  // Perpendicularity 0.2
  V(699) = 0;
  model->m_controlTexts[702] = "0.2";
  Cell(0, 1, {"A", "B"});
  V(716) = 1;
  Cell(1, 1, {"C"});
  Cell(0, 2, {"A"});
  // Opening the page has already drawn pictures into this memory device context, so the record is
  // emptied to leave only the drawing that follows.
  page->m_pMemDC->ClearPrimitives();
  page->DrawFramePicture(0);
  const int w = page->m_nPictureWidth;
  // Symbols are 16 wide and are copied from a strip at 16 times their index: position is 8, so
  // 128, and perpendicularity 6, so 96. Text is 6 wide per character, so "0.5" takes 18. In
  // segment 1 the diameter sign pushes the text to 41; segment 2 has none, so its text starts at
  // 21 and its cell ends at 21 + 18 + 1 = 40. Segment 2 is drawn 16 lower.
  const std::vector<std::string> golden = {
      "PatBlt 0,0," + std::to_string(w) + ",50",
      // segment 1: characteristic, tolerance cell, A-B at MMC, C
      "BitBlt 2,1,16,16,128,0", "Polyline 0,0,20,0,20,16,0,16,0,0",
      "BitBlt 22,0,16,16,16,0", "BitBlt 41,0,18,13,0,0", "PatBlt 0,0,18,13", "TextOut 1,1 \"0.5\"",
      "BitBlt 60,0,16,16,16,0", "Polyline 20,0,76,0,76,16,20,16,20,0",
      "BitBlt 77,0,6,13,0,0", "PatBlt 0,0,6,13", "TextOut 1,1 \"A\"", "LineTo 86,8,89,8",
      "BitBlt 93,0,6,13,0,0", "PatBlt 0,0,6,13", "TextOut 1,1 \"B\"", "BitBlt 102,0,16,16,16,0",
      "Polyline 76,0,120,0,120,16,76,16,76,0",
      "BitBlt 121,0,6,13,0,0", "PatBlt 0,0,6,13", "TextOut 1,1 \"C\"", "Polyline 120,0,128,0,128,16,120,16,120,0",
      // segment 2 starts under segment 1; its cells are always framed
      "BitBlt 2,17,16,16,96,0", "Polyline 0,16,20,16,20,32,0,32,0,16",
      "BitBlt 21,16,18,13,0,0", "PatBlt 0,0,18,13", "TextOut 1,1 \"0.2\"", "Polyline 20,16,40,16,40,32,20,32,20,16",
      "BitBlt 41,16,6,13,0,0", "PatBlt 0,0,6,13", "TextOut 1,1 \"A\"", "Polyline 40,16,48,16,48,32,40,32,40,16",
  };
  EXPECT_EQ(golden, Drawn());
}

// The page is 475 dialog units wide (its height follows the segments),
// with its frame list inside it.
TEST_F(FcfPictureTest, ThePageIsAsWideAsItsLayout) {
  RECT shown{}, list{};
  page->GetWindowRect(&shown);
  page->GetDlgItem(676)->GetWindowRect(&list);
  EXPECT_EQ(475, shown.right - shown.left);
  EXPECT_LE(list.right, shown.right);
}

TEST_F(FcfPictureTest, ThePictureListHoldsSixPicturesAndTheStarFollowsTheCurrentFrame) {
  RECT r{};
  page->GetDlgItem(676)->GetClientRect(&r);
  EXPECT_EQ(r.right - r.left - 25, page->m_nPictureWidth);
  EXPECT_EQ(50, page->m_nPictureHeight);
  // Six pictures are the edited frame, drawn as picture 0, and one for each of the five slots.
  EXPECT_EQ(6, page->m_ilPictures.GetImageCount());
  ASSERT_TRUE(page->m_pSymbolFont);
  EXPECT_EQ("Arial", page->m_pSymbolFont->m_face.str());
  EXPECT_EQ(14, page->m_pSymbolFont->m_height);
  EXPECT_EQ(6, page->m_pSymbolFont->m_width);
  EXPECT_EQ(32, page->m_nBitsPerPixel);

  for (const char* zone : {"0.1", "0.2"}) {
    V(695) = 8;
    model->m_controlTexts[701] = zone;
    page->AddFrame();
  }
  // The list reads as its pictures show: the frame edited, then each stored one.
  EXPECT_EQ((std::vector<std::string>{"Position 0.2", "(1) Position 0.1", "(2)* Position 0.2"}), Items(676));
  page->m_pMemDC->ClearPrimitives();
  page->DrawFramePicture(1);
  page->DrawFramePicture(2);
  EXPECT_EQ((std::vector<std::string>{"(1)     ", "(2)*   "}), Numbers());
  page->m_pMemDC->ClearPrimitives();
  page->SelectFrame(1);
  // Selecting frame 1 redraws two numbered pictures: first frame 2, which loses its star, then
  // frame 1, which gains it. Were the old one left out, two entries would show as current.
  EXPECT_EQ((std::vector<std::string>{"(2)     ", "(1)*   "}), Numbers());
  EXPECT_EQ(0, static_cast<CComboBox*>(page->GetDlgItem(676))->GetCurSel());
}

TEST_F(FcfPictureTest, SymbolCombosShowImagesAndTheCompositeListHasThree) {
  EXPECT_EQ(10u, Items(695).size());
  EXPECT_EQ("Total Runout", Items(695)[9]);
  EXPECT_EQ((std::vector<std::string>{"(blank)", "Diameter"}), Items(698));
  EXPECT_EQ((std::vector<std::string>{"(blank)", "(M)"}), Items(716));
  ASSERT_EQ(10, page->m_ilCharacteristics.GetImageCount());
  EXPECT_EQ("Surface Profile", page->m_ilCharacteristics.ImageNames()[4]);
  EXPECT_EQ(RGB(255, 255, 255), page->m_ilZone.MaskColour());
  // Only the extended combo box of Windows can carry an image list, so the cast checks that the
  // page made that kind of control and not a plain combo box.
  auto* characteristic = dynamic_cast<CComboBoxEx*>(page->GetDlgItem(695));
  ASSERT_NE(nullptr, characteristic);
  EXPECT_EQ(&page->m_ilCharacteristics, characteristic->GetImageList());

  page->m_nFeatureKind = 57;  // a general surface has composite frames
  V(695) = 6;
  V(570) = 0;
  page->OnComposite();
  EXPECT_EQ((std::vector<std::string>{"(blank)", "Surface Profile", "Position"}), Items(695));
  EXPECT_EQ(0, V(695)) << "perpendicularity is no composite characteristic";
  std::string error;
  // The choice is made through the window rather than by calling the page, so it also covers the
  // step from the list's item number to the stored characteristic.
  ASSERT_TRUE(qx::afx::Agent().Command("window \"Hole Feature Properties\" select 695 2", &error)) << error;
  EXPECT_EQ(8, V(695)) << "item 2 stands for Position";
}

TEST_F(FcfPictureTest, AllowableDrfsFillOnDropDownAndApplyOnCloseUp) {
  model->ResetAll();
  V(695) = 8;
  V(568) = 0;
  V(569) = 1;
  V(696) = 8;
  V(720) = 0;
  Cell(0, 1, {"A"});
  Cell(1, 1, {"B"});
  page->OnMultiSegment();
  auto* allowable = static_cast<CComboBox*>(page->GetDlgItem(720));
  // A selection change alone applies nothing.
  allowable->ResetContent();
  allowable->AddString("");
  allowable->AddString("A");
  allowable->SetCurSel(1);
  // SetCurSel sends no notification of its own, so the selection change is sent by hand. The
  // second segment's primary cell must stay empty after it.
  page->SendMessage(WM_COMMAND, MAKEWPARAM(720, CBN_SELCHANGE), reinterpret_cast<LPARAM>(allowable->m_hWnd));
  EXPECT_EQ(0, model->m_rowDatumCounts[CFcfModel::DatumSlot(0, 2)]);

  std::string error;
  // The list holds only a blank and "A" at this point, so item 2 exists only if dropping the list
  // down fills it anew. Closing it then copies "A| B" into the second segment, with A as primary
  // and B as secondary.
  ASSERT_TRUE(qx::afx::Agent().Command("window \"Hole Feature Properties\" select 720 2", &error)) << error;
  EXPECT_EQ((std::vector<std::string>{"", "A", "A| B"}), Items(720));
  EXPECT_EQ(1, model->m_rowDatumCounts[CFcfModel::DatumSlot(0, 2)]);
  EXPECT_EQ(1, model->m_rowDatumCounts[CFcfModel::DatumSlot(1, 2)]);
  EXPECT_EQ("B", model->m_rowDatumLabels[CFcfModel::DatumSlot(1, 2)][0].str());
}

}  // namespace
