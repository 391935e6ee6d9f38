#pragma once
// The rules of the variation pages as pure functions: no windows, no
// model. The pages and sheets gather what they need (labels, the part's
// datum names, the datums that reference the toleranced feature) and apply
// the answers.
#include <array>
#include <set>
#include <string>
#include <vector>

namespace qx::sheets::variation {

// Stored for a characteristic no button of the page stands for.
inline constexpr int kNoCharacteristic = 15;
inline constexpr int kModifierMmc = 1;
inline constexpr int kModifierNone = 4;

// Feature kinds (node types) that decide which symbols a page offers: pin,
// hole and their tapered kinds; tab and slot.
inline bool IsPinOrHole(int kind) { return kind == 50 || kind == 51 || kind == 59 || kind == 60; }
inline bool IsTabOrSlot(int kind) { return kind == 52 || kind == 53; }

// Characteristic codes against the button index 0-3 of a page; -1 for a
// code the page does not offer, 15 for an index without a button.
enum class Zone { Location, Orientation, Form };
int IndexOfCharacteristic(Zone page, int characteristic);
int CharacteristicOfIndex(Zone page, int index);

// The five datum labels of a page in frame order; orientation pages leave
// the tertiary empty.
struct DatumLabels {
  std::string primary, primaryCo, secondary, secondaryCo, tertiary;
  bool operator==(const DatumLabels&) const = default;
};

// The entries of the five datum lists, each with its empty entry first and
// the rest sorted as the combo boxes sort them.
struct DatumLists {
  std::vector<std::string> primary, primaryCo, secondary, secondaryCo, tertiary;
};

// Fills the location page's lists from the part's datum names (in the
// part's order) and repairs the labels: a label that breaks the frame is
// cleared with the levels after it; the tertiary list leaves out the
// datums that reference the toleranced feature (selfDatums).
DatumLists LocationDatumLists(DatumLabels& labels, const std::vector<std::string>& datums,
                              const std::set<std::string>& selfDatums);
// The orientation page's four lists (no tertiary). While location
// variation is applied they offer only the location page's primary and
// secondary datums (location's labels), each co-datum coming with its
// datum; otherwise every datum, and a label that names no datum or repeats
// an earlier one clears the whole frame.
DatumLists OrientationDatumLists(DatumLabels& labels, const std::vector<std::string>& datums, bool locationApplied,
                                 const DatumLabels& location);

// The entry a combo's string selection picks for a label: the first
// entry, in the list's order, that begins with it (the empty entry for an
// empty label); -1 when none does.
int SelectByPrefix(const std::vector<std::string>& entries, const std::string& label);

// One datum of a frame level as the frame gives it.
struct FrameDatum {
  std::string name;
  int modifier = kModifierNone;
};
// Primary, secondary, tertiary; each level's datums in frame order.
using FrameLevels = std::array<std::vector<FrameDatum>, 3>;

// The list text of a frame: per level A, "(M) " for A at MMC, "- " when
// there is a second datum B, B, "(M) " for B at MMC, "| " when A is not
// empty ("A(M) - B| C| ").
std::string FrameText(const FrameLevels& levels);

// The (M) flags beside the five labels.
struct DatumMmc {
  std::array<int, 5> flags{};  // primary, primary co-datum, secondary, secondary co-datum, tertiary
};

// Takes a chosen frame into the labels and (M) flags: each level's first
// datum is its label, the second its co-datum; a level without datums
// clears both. A datum the frame returns with an empty name keeps its label
// and flag; a second tertiary datum is ignored.
void ChooseFrame(const FrameLevels& levels, DatumLabels& labels, DatumMmc& mmc);

// The datum (M) rule: which of the five (M) buttons are usable, given the
// kind of each label's datum (nonzero: a datum of features of size of one
// type, or without features). A button that is not usable loses its flag.
// Location's total runout (index 2) takes every button; the orientation
// page has four datums and no such exception.
std::array<bool, 5> DatumModifiers(Zone page, int characteristic, const std::array<int, 5>& kinds, DatumMmc& mmc);

// What the variation sheet's check reads of its pages.
struct VariationInput {
  int sizeApplied = 0;
  int sizeForm = -1;  // 0 bilateral, 1 plus/minus, 2 limits
  double upper = 0.0, lower = 0.0;
  int locApplied = 0;
  double locZone = 0.0;
  int locCharacteristic = -1;  // 0 position .. 3 plus/minus
  int locZoneMmc = 0;
  int ortApplied = 0;
  double ortZone = 0.0;
  int formApplied = 0;
  double formZone = 0.0;
  int formCharacteristic = -1;  // 0 flatness .. 3 cylindricity
  // Datum checks: whether the page has a part, its labels, and the names
  // of the part's datums that reference the toleranced feature.
  bool locHasPart = false, ortHasPart = false;
  DatumLabels locLabels, ortLabels;
  std::set<std::string> locSelfDatums, ortSelfDatums;
  // Distribution choices (-1 none, 0 Normal ..).
  int sizeDist = -1, locOrtDist = -1, formDist = -1;
};

// The sheet's check. Returns the message text (heading plus one line per
// failed rule, in rule order) and whether all passed; sets the bilateral
// lower limit to 0 and the unchosen distributions of applied variations to
// Normal in `in`, whatever the outcome.
struct VariationCheck {
  bool ok = true;
  std::string errors;
};
VariationCheck Validate(VariationInput& in);

}  // namespace qx::sheets::variation
