/*
 * Keeps what a three-row FCF page shows as plain data: control values and texts by control id, and
 * for each DRF level and row a count with up to two datum labels. A control value of -1 means
 * hidden and 0 means unset, and labels beyond a count are stale, so the count has to be read
 * first. LoadPartDatums finds the part that the part lists, ApplyExistingDrf and the check for
 * self-referencing datums work on. Rows get their datums from a DRF of the part, from row 1 or
 * from given labels, and the checks then judge the rows as they stand.
 */
#include "tolerance/CFcfModel.h"

#include <algorithm>
#include <limits>

#include "common/DecimalNumber.h"
#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"

using namespace qx::tolerance;

namespace {

constexpr int kPrimary = 0, kSecondary = 1, kTertiary = 2;
constexpr int kMmc = 1;

// Characteristic codes of combo indices 1 to 9; index 0 is the blank item.
constexpr int kComboCharacteristics[10] = {15, 11, 6, 5, 12, 1, 9, 8, 10, 13};
// The same code as the blank item at index 0 of the combo table, so a blank or hidden combo reads
// as this.
constexpr int kUnknownCharacteristic = 15;
constexpr int kPosition = 10;
constexpr int kSurfaceProfile = 12;
// Has no combo item of its own; CharacteristicToComboIndex shows it as Position.
constexpr int kPlusMinus = 16;

constexpr int kPatternKind = 58;
constexpr int kGeneralSurfaceKind = 57;

// ---- applicability ----------------------------------------------------------------------------

// A accepted, I inappropriate, N currently not supported. Columns follow the
// combo: Straightness, Flatness, Cylindricity, Surface Profile, Angularity,
// Perpendicularity, Parallelism, Position, Total Runout, then the blank item.
enum KindClass { kNoKind, kPinHole, kTapered, kTabSlot, kPlane, kPoint, kPointSub, kSurface, kPattern, kOtherKind };
// Indexed by KindClass, so the rows must stay in the order of the enum. A column is the combo
// index less one, with the blank item last: for a pin with Surface Profile, combo index 4 gives
// column 3 of "AIANAAAAAA", which is N.
constexpr const char* kApplicability[] = {
    "IIIIIIIIII",  // no feature kind
    "AIANAAAAAA",  // pin, hole
    "IIIAAAAAIA",  // tapered pin or hole
    "IIIIAAAAIA",  // tab, slot
    "NAIAAAAIAA",  // plane
    "IIIAIIIIIA",  // point
    "IIIIIIIIII",  // point subfeature
    "IIIAIIIIIA",  // general surface
    "IIIIIIIAIA",  // pattern
    "AAAAAAAAAA",  // any other kind
};

// The tapered flag matters for kinds 50 and 51 only; 59 and 60 are tapered by themselves. A kind
// not listed falls into the last class, whose row accepts every characteristic.
KindClass ClassOf(int kind, bool tapered) {
  switch (kind) {
    case 0: return kNoKind;
    case 50:
    case 51: return tapered ? kTapered : kPinHole;
    case 52:
    case 53: return kTabSlot;
    case 54: return kPlane;
    case 55: return kPoint;
    case 56: return kPointSub;
    case 57: return kSurface;
    case 58: return kPattern;
    case 59:
    case 60: return kTapered;
    default: return kOtherKind;
  }
}

const char* FeatureName(int kind, bool tapered) {
  switch (kind) {
    case 0: return "Unknown";
    case 50: return tapered ? "Tapered Pin" : "Pin";
    case 51: return tapered ? "Tapered Hole" : "Hole";
    case 52: return "Tab";
    case 53: return "Slot";
    case 54: return "Plane";
    case 55: return "Point";
    case 56: return "Point Subfeature";
    case 57: return "General Surface";
    case 58: return "Pattern";
    case 59: return "Tapered Pin";
    case 60: return "Tapered Hole";
    default: return "";
  }
}

const char* CharacteristicName(int code) {
  switch (code) {
    case 1: return "Angularity";
    case 5: return "Cylindricity";
    case 6: return "Flatness";
    case 8: return "Parallelism";
    case 9: return "Perpendicularity";
    case 10: return "Position";
    case 11: return "Straightness";
    case 12: return "Surface Profile";
    case 13: return "Total Runout";
    default: return "Unknown";
  }
}

const char* const kRowNames[3] = {"first", "second", "third"};

// ---- DRF levels -------------------------------------------------------------------------------

HRESULT LevelCount(IAPDrf* drf, int level, int* count) {
  switch (level) {
    case kPrimary: return drf->GetNumPrimaryDatums(count);
    case kSecondary: return drf->GetNumSecondaryDatums(count);
    default: return drf->GetNumTertiaryDatums(count);
  }
}

HRESULT LevelDatum(IAPDrf* drf, int level, int index, IAPDatum** datum, int* modifier) {
  switch (level) {
    case kPrimary: return drf->GetPrimaryDatum(index, datum, modifier);
    case kSecondary: return drf->GetSecondaryDatum(index, datum, modifier);
    default: return drf->GetTertiaryDatum(index, datum, modifier);
  }
}

// One entry of a DRF level: its datum's label (empty for no datum) and its
// modifier.
HRESULT LevelEntry(IAPDrf* drf, int level, int index, CString* label, int* modifier, bool* hasDatum) {
  CComPtr<IAPDatum> datum;
  if (FAILED(LevelDatum(drf, level, index, &datum, modifier))) return E_FAIL;
  *hasDatum = datum != nullptr;
  // Emptied first, so that an entry without a datum succeeds with an empty label and does not keep
  // what the caller passed in.
  label->Empty();
  return datum ? ReadDatumLabel(datum, label) : S_OK;
}

}  // namespace

// Null or blank text counts as size 0, while text that is no number gives NaN. Every comparison
// with NaN is false, so the checks that need one zone larger than another fail on unreadable input
// without a test of their own.
double qx::tolerance::ParseZoneSize(const char* text) {
  if (!text || std::string_view(text).find_first_not_of(" \t") == std::string_view::npos) return 0.0;
  return qx::TypedNumber(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

CFcfModel::CFcfModel() {
  // ResetAll leaves the frame counts and the tapered flag alone, so they are set here once and
  // survive later resets.
  ResetAll();
  m_frameCount = 0;
  for (auto& counts : m_frameDatumCounts) counts.fill(0);
  m_tapered = false;
}

CFcfModel::~CFcfModel() = default;

// ---- resets -----------------------------------------------------------------------------------

void CFcfModel::ClearRowCounts(int row) {
  // Only the counts go to zero. The labels stay in their maps as stale entries, which is why
  // readers must not look beyond a count.
  for (int level = 0; level < kFcfLevels; ++level) {
    m_rowDatumCounts[DatumSlot(level, row)] = 0;
    m_snapshotDatumCounts[DatumSlot(level, row)] = 0;
  }
}

// Returns the page to a single segment with row 1 unset and rows 2 and 3 hidden. The part pointer
// and the label maps are kept; only the counts of the part lists are zeroed, which makes their old
// entries invalid.
void CFcfModel::ResetAll() {
  m_controlValues[IDC_FCF_FRAME_LIST] = 0;
  m_controlValues[IDC_FCF_SINGLE_SEGMENT] = 1;
  m_controlValues[IDC_FCF_MULTI_SEGMENT] = 0;
  m_controlValues[IDC_FCF_COMPOSITE] = 0;
  m_controlValues[IDC_FCF_ADDITIONAL] = -1;
  for (int row = 1; row <= kFcfRowCount; ++row) {
    const FcfRowControls& c = kFcfRows[row - 1];
    const int value = row == 1 ? 0 : -1;
    m_controlValues[c.characteristic] = value;
    m_controlValues[c.zoneShape] = value;
    m_controlValues[c.materialModifier] = value;
    SetDatumControls(row, value);
    m_controlTexts[c.zoneSize].Empty();
    ClearRowCounts(row);
  }
  m_partDatumCount = 0;
  m_partDrfCount = 0;
  m_allowableDrfCount = 0;
}

// Unsets the row's zone shape, modifiers and datums but keeps its characteristic and zone size
// text. The frame kind buttons are only brought back from hidden (-1 to 0); a button that is set
// stays set. The row counts from 1.
void CFcfModel::ResetRow(int row) {
  for (int id : {IDC_FCF_SINGLE_SEGMENT, IDC_FCF_MULTI_SEGMENT, IDC_FCF_COMPOSITE}) {
    int& value = m_controlValues[id];
    if (value == -1) value = 0;
  }
  const FcfRowControls& c = kFcfRows[row - 1];
  m_controlValues[c.zoneShape] = 0;
  m_controlValues[c.materialModifier] = 0;
  ClearDatumSelections(row);
  ClearRowCounts(row);
}

void CFcfModel::ResetFirstSegment() {
  ResetRow(1);
  m_controlValues[IDC_FCF_FRAME_LIST] = 0;
}

void CFcfModel::ResetSecondSegment() { ResetRow(2); }

void CFcfModel::ResetAdditionalSegment() { ResetRow(3); }

// Hides the datum controls of all rows and drops their counts, so a control shown again later does
// not bring old datums back.
void CFcfModel::ResetDatumControls() {
  for (int row = 1; row <= kFcfRowCount; ++row) {
    SetDatumControls(row, -1);
    ClearRowCounts(row);
  }
}

void CFcfModel::ClearDatumSelections(int row) { SetDatumControls(row, 0); }

void CFcfModel::SetDatumControls(int row, int value) {
  const FcfRowControls& c = kFcfRows[row - 1];
  for (int level = 0; level < kFcfLevels; ++level) {
    m_controlValues[c.datumList[level]] = value;
    m_controlValues[c.datumModifier[level]] = value;
  }
  m_controlValues[c.drfCombo] = value;
}

// ---- characteristic combo ---------------------------------------------------------------------

int CFcfModel::CharacteristicToComboIndex(int characteristic) {
  // This makes the mapping one way: code 16 gives index 8, and index 8 converts back to 10, not
  // 16. A code without an item gives 0, the blank item.
  if (characteristic == kPlusMinus) characteristic = kPosition;
  for (int index = 1; index < 10; ++index)
    if (kComboCharacteristics[index] == characteristic) return index;
  return 0;
}

int CFcfModel::ComboIndexToCharacteristic(int index) {
  // The range test also catches the -1 of a hidden combo, so a hidden row has the unknown
  // characteristic and never indexes the table.
  return index >= 1 && index <= 9 ? kComboCharacteristics[index] : kUnknownCharacteristic;
}

// ---- datums and DRFs --------------------------------------------------------------------------

void CFcfModel::LoadPartDatums(CFeatData* feature) {
  // Released before anything can fail, so a feature whose part is not found leaves no part behind,
  // and the methods that need one do nothing instead of using the previous feature's.
  m_pPart.Release();
  if (!feature || !feature->m_pParent) return;
  CComPtr<IAPDocument> document;
  if (FAILED(feature->m_pParent->GetDocument(&document)) || !document) return;
  CComPtr<IAPPart> part;
  if (FAILED(FindPartAbove(document, feature->m_pParent, &part)) || !part) return;
  m_pPart = part;
  ReadPartLists();
}

// Reads the lists again from the part already found. The counts must be zeroed here because
// ReadPartLists adds to them.
void CFcfModel::ReloadPartLists() {
  if (!m_pPart) return;
  m_partDatumLabels.clear();
  m_partDrfTexts.clear();
  m_partDatumCount = 0;
  m_partDrfCount = 0;
  ReadPartLists();
}

// Expects both counts to be zero on entry. Each count is raised only after its entry is stored, so
// a failure midway leaves a valid shorter list; a failure among the datums also leaves the DRFs
// unread.
void CFcfModel::ReadPartLists() {
  IAPPart* part = m_pPart;
  int count = 0;
  if (FAILED(part->GetNumDatums(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> datum;
    CString label;
    if (FAILED(part->GetDatum(i, &datum)) || !datum || FAILED(ReadDatumLabel(datum, &label))) return;
    m_partDatumLabels[i] = label;
    ++m_partDatumCount;
  }
  if (FAILED(part->GetNumDrfs(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDrf> drf;
    if (FAILED(part->GetDrf(i, &drf))) return;
    // A null DRF gives an empty text instead of being skipped. The list positions thus stay equal
    // to the part's DRF indices, which ApplyExistingDrf relies on.
    m_partDrfTexts[i] = FormatDrf(drf);
    ++m_partDrfCount;
  }
}

// Builds the text level by level, with at most two datums each. A primary A with modifier 1 and
// co-datum B, followed by a secondary C, gives "A(M) - B| C| ". Any failed read gives an empty
// text, not half a frame.
CString CFcfModel::FormatDrf(IAPDrf* drf) {
  if (!drf) return CString();
  CString labels[kFcfLevels][2];
  // A start value other than kMmc, so places that are never read print no symbol.
  int modifiers[kFcfLevels][2] = {{4, 4}, {4, 4}, {4, 4}};
  for (int level = 0; level < kFcfLevels; ++level) {
    int count = 0;
    if (FAILED(LevelCount(drf, level, &count))) return CString();
    for (int i = 0; i < 2 && i < count; ++i) {
      bool hasDatum = false;
      if (FAILED(LevelEntry(drf, level, i, &labels[level][i], &modifiers[level][i], &hasDatum))) return CString();
    }
  }
  CString text;
  for (int level = 0; level < kFcfLevels; ++level) {
    text += labels[level][0];
    if (modifiers[level][0] == kMmc) text += "(M) ";
    if (!labels[level][1].IsEmpty()) text += "- ";
    text += labels[level][1];
    if (modifiers[level][1] == kMmc) text += "(M) ";
    if (!labels[level][0].IsEmpty()) text += "| ";
  }
  return text;
}

// Copies the DRF chosen in the combo into the row's counts, labels and modifiers. The selection is
// used directly as the part's DRF index, so the combo must list the DRFs in the part's order.
void CFcfModel::ApplyExistingDrf(CComboBox* combo, int row) {
  if (!combo || row < 1 || row > kFcfRowCount) return;
  const int selection = combo->GetCurSel();
  if (selection < 0 || !m_pPart) return;
  CComPtr<IAPDrf> drf;
  if (FAILED(m_pPart->GetDrf(selection, &drf)) || !drf) return;

  const FcfRowControls& c = kFcfRows[row - 1];
  // All levels are cleared before the first is read: if a read fails below, the levels not reached
  // are empty and do not still show the previous DRF.
  for (int level = 0; level < kFcfLevels; ++level) {
    m_rowDatumCounts[DatumSlot(level, row)] = 0;
    m_controlValues[c.datumModifier[level]] = 0;
  }
  for (int level = 0; level < kFcfLevels; ++level) {
    int length = 0;
    if (FAILED(LevelCount(drf, level, &length))) return;
    int& count = m_rowDatumCounts[DatumSlot(level, row)];
    TextMap& labels = m_rowDatumLabels[DatumSlot(level, row)];
    for (int i = 0; i < 2 && i < length; ++i) {
      CString label;
      int modifier = 4;
      bool hasDatum = false;
      if (FAILED(LevelEntry(drf, level, i, &label, &modifier, &hasDatum))) return;
      // The entry is passed over without raising the count, so the level's valid labels stay
      // together from place 0.
      if (!hasDatum) continue;
      // Written at the count, so a co-datum behind an empty entry is not
      // left beyond the valid labels.
      labels[count] = label;
      ++count;
      // Only the level's first entry carries the modifier the page shows.
      if (i == 0 && modifier == kMmc) m_controlValues[c.datumModifier[level]] = 1;
    }
  }
}

// The selection is the number of levels the lower row takes over from row 1: 2 copies primary and
// secondary and empties the tertiary. Values outside 0 to 3 are clamped, so no selection (-1)
// takes none. Row 1 is refused because it is the source.
void CFcfModel::ApplyAllowableDrf(int selection, int row) {
  if (row != 2 && row != 3) return;
  const int levels = std::clamp(selection, 0, kFcfLevels);
  for (int level = 0; level < kFcfLevels; ++level) {
    const int to = DatumSlot(level, row);
    const int from = DatumSlot(level, 1);
    const bool take = level < levels;
    m_rowDatumCounts[to] = take ? m_rowDatumCounts[from] : 0;
    if (take) m_rowDatumLabels[to] = m_rowDatumLabels[from];
    // As row 1 stands, hidden included: the lower segment shows its datums
    // as row 1 does.
    m_controlValues[kFcfRows[row - 1].datumModifier[level]] =
        take ? m_controlValues[kFcfRows[0].datumModifier[level]] : 0;
  }
}

// Both arrays hold six places, two per level: the datum at 2 * level and its co-datum behind it.
// Labels {A, "", B, C, "", ""} give the counts 1, 2 and 0.
void CFcfModel::ShowSegmentDatums(int row, const int* modifiers, const CString* labels) {
  if (row < 1 || row > kFcfRowCount) return;
  const FcfRowControls& ids = kFcfRows[row - 1];
  for (int level = 0; level < kFcfLevels; ++level) {
    const int slot = DatumSlot(level, row);
    const CString& datum = labels[2 * level];
    const CString& co = labels[2 * level + 1];
    int count = 0;
    if (!datum.IsEmpty()) m_rowDatumLabels[slot][count++] = datum;
    // A co-datum without its datum is the level's only datum.
    if (!co.IsEmpty()) m_rowDatumLabels[slot][count++] = co;
    m_rowDatumCounts[slot] = count;
    // Only the level's datum carries the modifier the page shows; nothing
    // of what the row showed before stays.
    m_controlValues[ids.datumModifier[level]] = !datum.IsEmpty() && modifiers[2 * level] == kMmc ? 1 : 0;
  }
}

bool CFcfModel::IsDatumMmc(int row, int level) {
  // Compares with 1 exactly, so a hidden modifier (-1) reads the same as an unset one (0).
  return m_controlValues[kFcfRows[row - 1].datumModifier[level]] == kMmc;
}

// ---- checks -----------------------------------------------------------------------------------

int CFcfModel::RowCharacteristic(int row) {
  return ComboIndexToCharacteristic(m_controlValues[kFcfRows[row - 1].characteristic]);
}

double CFcfModel::RowZoneSize(int row) { return ParseZoneSize(m_controlTexts[kFcfRows[row - 1].zoneSize]); }

// Returns 1 when the row may be applied to the feature kind and 0 otherwise, with the reason in
// errors if given. In a composite frame only row 1 is judged, and only for Position and Surface
// Profile; everything else passes. A row number out of range gives 0 and leaves errors untouched.
int CFcfModel::CheckApplicability(int featureKind, int row, CString* errors) {
  if (row < 1 || row > kFcfRowCount) return 0;
  CString message;
  const int characteristic = RowCharacteristic(row);
  if (IsComposite()) {
    if (row == 1 && characteristic == kPosition && featureKind != kPatternKind)
      message = "The composite position tolerance is applied to a feature type which is inappropriate.\n";
    else if (row == 1 && characteristic == kSurfaceProfile && featureKind != kGeneralSurfaceKind)
      message = "The composite profile tolerance is applied to a feature type which is inappropriate.\n";
  } else {
    // The blank item needs its own case: its combo index 0 would give column -1. Position, at
    // combo index 8, gives column 7.
    const int column = characteristic == kUnknownCharacteristic ? 9 : CharacteristicToComboIndex(characteristic) - 1;
    const char verdict = kApplicability[ClassOf(featureKind, m_tapered)][column];
    if (verdict == 'N')
      message.Format("The %s tolerance, of type %s, is applied to a %s feature, which is currently not supported.\n",
                     kRowNames[row - 1], CharacteristicName(characteristic), FeatureName(featureKind, m_tapered));
    else if (verdict == 'I')
      message.Format("The %s tolerance, of type %s, is applied to a %s feature, which is inappropriate.\n",
                     kRowNames[row - 1], CharacteristicName(characteristic), FeatureName(featureKind, m_tapered));
  }
  if (errors) *errors = message;
  return message.IsEmpty() ? 1 : 0;
}

// Returns 0 when a primary or secondary datum of the row belongs to the toleranced feature itself.
// Without a feature, a part or a tolerance for the row there is nothing to contradict, and the
// result is 1.
int CFcfModel::CheckDatumsNotToleranced(CFeatData* feature, int row, CString* errors) {
  if (row < 1 || row > kFcfRowCount) return 0;
  if (errors) errors->Empty();
  if (!feature || !m_pPart) return 1;
  const bool composite = IsComposite();
  // Which tolerance a row stands for depends on the frame kind. Rows 1, 2 and 3 normally map to
  // m_pLocTol, m_pOrtTol and m_pFormTol; in a composite frame rows 1 and 2 share m_pLocTol and row
  // 3 moves up to m_pOrtTol.
  CGdtTolerance* tolerance = row == 1   ? feature->m_pLocTol
                             : row == 2 ? (composite ? feature->m_pLocTol : feature->m_pOrtTol)
                                        : (composite ? feature->m_pOrtTol : feature->m_pFormTol);
  if (!tolerance) return 1;

  int result = 1;
  // IsDatumAllowed is asked between this call and ClearSelfDatums. The loop has no early return,
  // so the collected datums are dropped on every way out; keep it so when adding a case.
  tolerance->CollectSelfDatums(m_pPart);
  static const char* const kLevelNames[2] = {"Primary", "Secondary"};
  for (int level : {kPrimary, kSecondary}) {
    // Only a level with exactly one datum is tested. An empty level has no label to look up, and
    // one with a co-datum is passed over.
    if (RowCount(level, row) != 1) continue;
    // A query must not add datums: a label the part lacks names no datum,
    // so it cannot reference the feature.
    CComPtr<IAPDatum> datum;
    if (FAILED(tolerance->FindDatum(m_pPart, m_rowDatumLabels[DatumSlot(level, row)][0], &datum)) || !datum) continue;
    if (tolerance->IsDatumAllowed(datum) == 0) {
      if (errors)
        errors->AppendFormat("The %s datum on the %s tolerance references the toleranced feature.\n",
                             kLevelNames[level], kRowNames[row - 1]);
      result = 0;
    }
  }
  tolerance->ClearSelfDatums();
  return result;
}

// Tells whether rows 1 and 2 form one valid two-segment frame: the wanted feature kind and
// characteristic, a tighter second zone, and datums and modifiers in row 2 that repeat those of
// row 1. Any mismatch returns 0 at once. In a composite frame the characteristic of row 2 is not
// looked at, and its secondary level may be empty.
int CFcfModel::IsConsistentTwoSegment(int featureKind, int wantedKind, int characteristic,
                                      bool allLevelsEvenIfComposite) {
  const bool composite = IsComposite();
  if (featureKind != wantedKind) return 0;
  if (RowCharacteristic(1) != characteristic) return 0;
  if (!composite && RowCharacteristic(2) != characteristic) return 0;
  // Written as a negated "greater" so that NaN from an unreadable zone fails as well; with "<=" it
  // would pass. Equal sizes fail too.
  if (!(RowZoneSize(1) > RowZoneSize(2))) return 0;
  if ((allLevelsEvenIfComposite || !composite) &&
      (RowCount(kPrimary, 1) < 1 || RowCount(kSecondary, 1) < 1 || RowCount(kTertiary, 1) < 1))
    return 0;
  if (RowCount(kPrimary, 2) < 1) return 0;
  if (!composite && RowCount(kSecondary, 2) < 1) return 0;
  if (IsMultiSegment() && RowCount(kTertiary, 2) > 0) return 0;
  // Also needed for the label loop below, which runs over row 2's primary count and reads row 1 at
  // the same places.
  if (RowCount(kPrimary, 1) != RowCount(kPrimary, 2)) return 0;
  if (!composite && RowCount(kSecondary, 1) != RowCount(kSecondary, 2)) return 0;
  TextMap& primary1 = m_rowDatumLabels[DatumSlot(kPrimary, 1)];
  TextMap& primary2 = m_rowDatumLabels[DatumSlot(kPrimary, 2)];
  for (int i = 0; i < RowCount(kPrimary, 2) && i < 2; ++i)
    if (primary1[i] != primary2[i]) return 0;
  // A place beyond row 1's secondary count holds no label (its entry is
  // stale), so nothing there can equal row 2's.
  TextMap& secondary1 = m_rowDatumLabels[DatumSlot(kSecondary, 1)];
  // The secondary counts may differ in a composite frame, so each label of row 2 is matched by its
  // place. With row 1 as A, B, C, a second row of A alone or A, B passes, and A, C does not.
  TextMap& secondary2 = m_rowDatumLabels[DatumSlot(kSecondary, 2)];
  for (int i = 0; i < RowCount(kSecondary, 2) && i < 2; ++i)
    if (i >= RowCount(kSecondary, 1) || secondary1[i] != secondary2[i]) return 0;
  // A hidden modifier (a datum not of size) and an unset one are the same
  // frame: neither shows a symbol and both are stored as none.
  if (IsDatumMmc(1, kPrimary) != IsDatumMmc(2, kPrimary)) return 0;
  // An empty secondary level in row 2 has no modifier to compare, so row 1's is ignored then.
  if (RowCount(kSecondary, 2) >= 1 && IsDatumMmc(1, kSecondary) != IsDatumMmc(2, kSecondary)) return 0;
  const FcfRowControls& r1 = kFcfRows[0];
  const FcfRowControls& r2 = kFcfRows[1];
  if (m_controlValues[r1.zoneShape] != m_controlValues[r2.zoneShape]) return 0;
  if (m_controlValues[r1.materialModifier] != m_controlValues[r2.materialModifier]) return 0;
  return 1;
}

int CFcfModel::IsCompositePositionForPattern(int featureKind) {
  // With false, a composite frame may leave levels of row 1 empty apart from the primary; a frame
  // that is not composite must still fill all three.
  return IsConsistentTwoSegment(featureKind, kPatternKind, kPosition, false);
}

int CFcfModel::IsCompositeProfileForSurface(int featureKind) {
  // With true, row 1 must have a datum on all three levels even in a composite frame.
  return IsConsistentTwoSegment(featureKind, kGeneralSurfaceKind, kSurfaceProfile, true);
}

// Takes a copy of the row that can be compared with a later one to find edits. The three datum
// modifiers must stay last in values, because SameDatums compares from kDatumModifiers to the end.
CFcfModel::RowState CFcfModel::CaptureRow(int row) {
  auto& v = m_controlValues;
  const FcfRowControls& ids = kFcfRows[row - 1];
  RowState s;
  // The frame kind is the frame's, not the row's: switching it changes
  // which rows are stored, not what a row holds.
  s.values = {v[ids.characteristic], v[ids.zoneShape], v[ids.materialModifier], v[ids.datumModifier[0]],
              v[ids.datumModifier[1]], v[ids.datumModifier[2]]};
  // A hidden control (negative) and an unset one (0) store the same: the
  // page hides modifiers and rows as it shows itself, which is no edit.
  for (int& value : s.values) value = std::max(value, 0);
  s.zoneText = m_controlTexts[ids.zoneSize];
  for (int level = 0; level < kFcfLevels; ++level) {
    const int slot = DatumSlot(level, row);
    // The count decides which labels are copied, and places beyond it are left empty. Stale labels
    // would otherwise make two equal rows look different.
    s.counts[level] = m_rowDatumCounts[slot];
    s.labels[2 * level] = s.counts[level] > 0 ? m_rowDatumLabels[slot][0] : CString();
    s.labels[2 * level + 1] = s.counts[level] > 1 ? m_rowDatumLabels[slot][1] : CString();
  }
  return s;
}

CFcfModel::RowState::Change CFcfModel::RowState::ChangeBesidesCharacteristic(const RowState& read) const {
  // A zone emptied in a row read without a characteristic it can show
  // would drop the tolerance the row holds unseen; in a row the person
  // cleared of its characteristic it is part of the clearing.
  if (zoneText.IsEmpty())
    return values[kCharacteristic] == read.values[kCharacteristic] && !read.zoneText.IsEmpty() ? Change::kZone
                                                                                               : Change::kNone;
  // Compared as text, not as numbers, so retyping 0.5 as 0.50 counts as a change of zone. The zone
  // comes first: if datums changed along with it, kZone is still the answer.
  if (zoneText != read.zoneText) return Change::kZone;
  const bool changed =
      values[kZoneShape] != read.values[kZoneShape] || values[kModifier] != read.values[kModifier] || !SameDatums(read);
  return changed ? Change::kOther : Change::kNone;
}

// Counts and labels must both agree, in order: swapping a datum with its co-datum is a difference.
bool CFcfModel::RowState::SameDatums(const RowState& other) const {
  return std::equal(values.begin() + kDatumModifiers, values.end(), other.values.begin() + kDatumModifiers) &&
         counts == other.counts && labels == other.labels;
}

// True when exactly one of rows 1 and 2 has no datums, the other has a primary, and the row
// without datums has the smaller zone. Either row may be the one without: datum A with 0.5 over no
// datum with 0.2 holds, and so does the reverse order. Equal or unreadable zones give false.
bool CFcfModel::IsCompositeProfile() {
  if (RowCharacteristic(1) != kSurfaceProfile) return false;
  if (!IsComposite() && RowCharacteristic(2) != kSurfaceProfile) return false;
  auto hasNoDatum = [this](int row) {
    return RowCount(kPrimary, row) == 0 && RowCount(kSecondary, row) == 0 && RowCount(kTertiary, row) == 0;
  };
  if (hasNoDatum(2) && RowCount(kPrimary, 1) >= 1) return RowZoneSize(1) > RowZoneSize(2);
  if (hasNoDatum(1) && RowCount(kPrimary, 2) >= 1) return RowZoneSize(2) > RowZoneSize(1);
  return false;
}
