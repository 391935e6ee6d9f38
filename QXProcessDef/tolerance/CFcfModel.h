#pragma once
// The feature-control-frame model: everything the frame page of a feature
// sheet shows apart from its window. Control values and texts are keyed by
// the page's control ids; a negative value hides the control. Up to three
// rows: row 1 the first (or only) segment, row 2 the second or lower
// segment, row 3 the additional frame. Each row has three datum levels
// (primary, secondary, tertiary) of up to two labels (datum, co-datum).
//
// Label maps are valid up to their count only; entries at or above it are
// stale and never read. Writers overwrite by index and set the count.
// Reading an absent id through a map's subscript adds it (0 or empty); after
// ResetAll every id of the page is present.
#include <array>
#include <map>

#include "afx/controls.h"
#include "afx/cstring.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CFeatData;

namespace qx::tolerance {
inline constexpr int IDC_FCF_SINGLE_SEGMENT = 568;
inline constexpr int IDC_FCF_MULTI_SEGMENT = 569;
inline constexpr int IDC_FCF_COMPOSITE = 570;
inline constexpr int IDC_FCF_FRAME_LIST = 676;
inline constexpr int IDC_FCF_ADDITIONAL = 722;

// The controls of one row, datum levels in the order primary, secondary,
// tertiary. drfCombo is "Existing DRFs" for row 1, "Allowable DRFs" else.
struct FcfRowControls {
  int characteristic;
  int zoneShape;
  int zoneSize;  // an edit: its content is a control text
  int materialModifier;
  int datumList[3];
  int datumModifier[3];
  int drfCombo;
};

inline constexpr FcfRowControls kFcfRows[3] = {
    {695, 698, 701, 704, {707, 710, 713}, {716, 723, 726}, 719},
    {696, 699, 702, 705, {708, 711, 714}, {717, 724, 727}, 720},
    {697, 700, 703, 706, {709, 712, 715}, {718, 725, 728}, 721},
};

inline constexpr int kFcfLevels = 3;      // primary, secondary, tertiary
inline constexpr int kFcfRowCount = 3;
inline constexpr int kFcfDatumSlots = 9;  // level x row
inline constexpr int kFcfFrameSlots = 5;

// A zone size as typed: an empty or blank text is no zone, 0, as the frame
// has always read it; any other text is its number read whole (TypedNumber),
// NaN when it is none ("0,02", "1x", "1e999"), which the sheets refuse.
double ParseZoneSize(const char* text);
}  // namespace qx::tolerance

class CFcfModel {
 public:
  using ValueMap = std::map<int, int>;
  using TextMap = std::map<int, CString>;

  // Every map empty, then ResetAll; no frames, not tapered, no part.
  CFcfModel();
  virtual ~CFcfModel();
  CFcfModel(const CFcfModel&) = delete;
  CFcfModel& operator=(const CFcfModel&) = delete;

  // Index of the (level, row) pair in the nine label maps and counts:
  // level 0 primary, 1 secondary, 2 tertiary; row 1 to 3.
  static constexpr int DatumSlot(int level, int row) { return level * qx::tolerance::kFcfRowCount + row - 1; }

  // Every control back to its initial state; part lists emptied (counts 0).
  void ResetAll();
  // Clear the shape, modifier and datum controls of one row (shown, no
  // labels), keeping its characteristic and zone size; a hidden frame-type
  // button is shown unchecked. The first segment also selects frame slot 0.
  void ResetFirstSegment();
  void ResetSecondSegment();
  void ResetAdditionalSegment();
  // Hides the datum controls and DRF combos of all rows, with no labels.
  void ResetDatumControls();
  // The row's datum lists, datum modifiers and DRF combo shown with nothing
  // chosen; its datums stay.
  void ClearDatumSelections(int row);

  // Characteristic combo: index 1 to 9 <-> codes 11, 6, 5, 12, 1, 9, 8, 10,
  // 13. Plus/minus (16) shows as Position; other codes show as the blank
  // item 0; other indices give 15 (unknown).
  static int CharacteristicToComboIndex(int characteristic);
  static int ComboIndexToCharacteristic(int index);

  // Finds the feature's part above its parent element and writes the part's
  // datum labels and DRF texts from index 0, adding their numbers to the
  // counts (callers reset the counts first). No parent or no part above:
  // nothing loaded, no part. A failing read ends the load; what was read
  // stays.
  void LoadPartDatums(CFeatData* feature);
  // The part's datum labels and DRF texts read again, from index 0, after
  // its datums changed; without a part nothing changes.
  void ReloadPartLists();
  // "A(M) - B| C| ": per level the datum, "(M) " for MMC, "- " and the
  // co-datum, "| " after a level with a datum. Empty on any failure.
  CString FormatDrf(IAPDrf* drf);
  // Fills the row's datums and datum modifiers from the part's DRF that the
  // combo selects (a co-datum's own modifier is not shown). No selection, no
  // part or no such DRF leaves the row as it was; a later failure leaves it
  // partly filled.
  void ApplyExistingDrf(CComboBox* combo, int row);
  // Row 2 or 3 takes the first levels of row 1, as many as the selection of
  // its "Allowable DRFs" list says (0 or none gives no datums, more than 3
  // all three): their datums and their modifiers as row 1 has them, hidden
  // ones hidden. A level not taken has no datums and modifier 0.
  void ApplyAllowableDrf(int selection, int row);
  // A stored segment's six datum places (datum, co-datum per level) and
  // their modifiers into the row: its labels and counts, and each level's
  // modifier, 1 when the level's datum is MMC, else 0.
  void ShowSegmentDatums(int row, const int* modifiers, const CString* labels);
  // Whether the row's modifier of a datum level is MMC; hidden and unset
  // alike are not.
  bool IsDatumMmc(int row, int level);

  // 1 when the row's characteristic suits the feature kind, else 0 with one
  // message in errors. A row outside 1 to 3 gives 0 and leaves errors alone.
  int CheckApplicability(int featureKind, int row, CString* errors);
  // 0 when the row's single primary or single secondary datum has the
  // toleranced feature among its datum features, one message per such
  // datum. A row outside 1 to 3 gives 0 and leaves errors alone.
  int CheckDatumsNotToleranced(CFeatData* feature, int row, CString* errors);
  // Do rows 1 and 2 form one consistent two-segment Position frame on a
  // pattern (kind 58), or Surface Profile frame on a general surface (57)?
  int IsCompositePositionForPattern(int featureKind);
  int IsCompositeProfileForSurface(int featureKind);
  // A Surface Profile frame of which exactly one segment has datums, that
  // segment's zone being the larger.
  bool IsCompositeProfile();

  // What row 1 to 3 shows, to tell whether the page changed it: the row's
  // own values (hidden and unset alike), its zone text and its datum cells.
  // The frame kind is no part of a row.
  struct RowState {
    // Where each control's value stands in values.
    enum Value : int { kCharacteristic, kZoneShape, kModifier, kDatumModifiers };
    std::array<int, 6> values{};  // characteristic, zone shape, modifier, the three datum modifiers
    CString zoneText;
    std::array<int, 3> counts{};
    std::array<CString, 6> labels;  // by datum place; empty beyond a cell's count
    bool operator==(const RowState&) const = default;
    // The datum cells and datum modifiers alike.
    bool SameDatums(const RowState& other) const;
    // What was changed since `read` besides the characteristic. A row that
    // shows no zone holds nothing, so nothing else of it counts; its zone
    // emptied is a change unless its characteristic was changed too.
    enum class Change { kNone, kZone, kOther };
    Change ChangeBesidesCharacteristic(const RowState& read) const;
  };
  RowState CaptureRow(int row);

  CComPtr<IAPPart> m_pPart;  // the feature's part, found by LoadPartDatums
  ValueMap m_controlValues;
  TextMap m_controlTexts;
  ValueMap m_snapshotValues;
  TextMap m_snapshotTexts;
  std::array<ValueMap, qx::tolerance::kFcfFrameSlots> m_frameValues;
  std::array<TextMap, qx::tolerance::kFcfFrameSlots> m_frameTexts;
  TextMap m_partDatumLabels;
  std::array<TextMap, qx::tolerance::kFcfDatumSlots> m_rowDatumLabels;  // by DatumSlot; 0 datum, 1 co-datum
  int m_partDatumCount = 0;
  std::array<int, qx::tolerance::kFcfDatumSlots> m_rowDatumCounts{};
  TextMap m_partDrfTexts;       // index i is the part's DRF i
  TextMap m_allowableDrfTexts;  // written by the page
  int m_partDrfCount = 0;
  int m_allowableDrfCount = 0;
  std::array<TextMap, qx::tolerance::kFcfDatumSlots> m_snapshotDatumLabels;
  std::array<int, qx::tolerance::kFcfDatumSlots> m_snapshotDatumCounts{};
  std::array<std::array<TextMap, qx::tolerance::kFcfFrameSlots>, qx::tolerance::kFcfDatumSlots> m_frameDatumLabels;
  std::array<std::array<int, qx::tolerance::kFcfFrameSlots>, qx::tolerance::kFcfDatumSlots> m_frameDatumCounts{};
  int m_frameCount = 0;
  bool m_tapered = false;  // a tapered pin or hole; set by the pin and hole sheets

 private:
  void ReadPartLists();
  void ResetRow(int row);
  // The row's datum lists, datum modifiers and DRF combo at value.
  void SetDatumControls(int row, int value);
  void ClearRowCounts(int row);
  int RowCharacteristic(int row);
  double RowZoneSize(int row);
  int RowCount(int level, int row) const { return m_rowDatumCounts[DatumSlot(level, row)]; }
  bool IsComposite() { return m_controlValues[qx::tolerance::IDC_FCF_COMPOSITE] == 1; }
  bool IsMultiSegment() { return m_controlValues[qx::tolerance::IDC_FCF_MULTI_SEGMENT] == 1; }
  // The sixteen steps shared by the two two-segment tests.
  int IsConsistentTwoSegment(int featureKind, int wantedKind, int characteristic, bool allLevelsEvenIfComposite);
};
