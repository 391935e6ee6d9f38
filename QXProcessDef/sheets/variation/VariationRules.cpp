/*
 * Decides what the variation pages may offer and whether their combined values are acceptable,
 * working only on the arguments passed in. Two tables-and-index functions translate between stored
 * characteristic codes and button positions. The datum functions build the lists and repair the
 * caller's labels in the same pass, level by level, because each level's choices depend on the
 * labels already settled before it. Frames are turned into text or taken over into labels and (M)
 * flags. The final check collects messages for all failed rules instead of stopping at the first,
 * and also fills in defaults in its input.
 */
#include "sheets/variation/VariationRules.h"

#include <algorithm>
#include <cmath>

namespace qx::sheets::variation {
namespace {

// Characteristic codes of the four buttons of each page, by index.
constexpr int kLocation[] = {10, 12, 13, 16};     // position, surface profile, total runout, plus/minus
// A code means nothing without its page: 13 is index 3 here but index 2 on the location page, and
// the form page does not have it.
constexpr int kOrientation[] = {9, 8, 1, 13};     // perpendicularity, parallelism, angularity, total runout
constexpr int kForm[] = {6, 12, 11, 5};           // flatness, surface profile, straightness, cylindricity

// The pointer carries no length, and both callers assume four entries, so each table must keep
// exactly four.
const int* CodesOf(Zone page) {
  switch (page) {
    case Zone::Location: return kLocation;
    case Zone::Orientation: return kOrientation;
    default: return kForm;
  }
}

// A combo's entries: the empty entry and the names, sorted as a sorted
// combo keeps them.
std::vector<std::string> Entries(std::vector<std::string> names) {
  // The empty string sorts before any name, so appending it here still makes it the first entry.
  names.push_back("");
  std::stable_sort(names.begin(), names.end());
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Takes pointers so that the labels are compared without being copied into the list. An empty
// label removes no named datum, so unset levels can be passed as they are.
std::vector<std::string> Except(const std::vector<std::string>& datums, std::initializer_list<const std::string*> out) {
  std::vector<std::string> kept;
  for (const std::string& d : datums) {
    bool skip = false;
    for (const std::string* o : out) skip = skip || d == *o;
    if (!skip) kept.push_back(d);
  }
  return kept;
}

// One level's list: the names it offers when `open`, else only the empty
// entry. A label it does not offer is cleared and, where the level counts,
// marks the frame broken.
std::vector<std::string> Offer(std::vector<std::string> names, std::string& label, bool* consistent,
                               bool open = true) {
  // A closed level loses its label but leaves `consistent` alone: it is closed because of an
  // earlier level, not through an error of its own.
  if (!open) {
    label.clear();
    return Entries({});
  }
  if (!label.empty() && !Contains(names, label)) {
    label.clear();
    if (consistent) *consistent = false;
  }
  return Entries(std::move(names));
}

// The zone limit below which a position zone at RFS counts as zero.
constexpr double kZeroZone = 1e-9;

}  // namespace

// Returns the first match. Code 12 gives 1 on both the location and form pages, and -1 on the
// orientation page.
int IndexOfCharacteristic(Zone page, int characteristic) {
  const int* codes = CodesOf(page);
  for (int i = 0; i < 4; ++i)
    if (codes[i] == characteristic) return i;
  return -1;
}

int CharacteristicOfIndex(Zone page, int index) {
  return index >= 0 && index < 4 ? CodesOf(page)[index] : kNoCharacteristic;
}

DatumLists LocationDatumLists(DatumLabels& l, const std::vector<std::string>& datums,
                              const std::set<std::string>& selfDatums) {
  DatumLists lists;
  // Once false, it stays false and closes the secondary and tertiary lists. With datums A, B, C
  // and labels A, co-datum A, secondary B, the repeated A is not offered, so it is cleared and the
  // secondary B goes with it.
  bool consistent = true;
  lists.primary = Offer(datums, l.primary, &consistent);
  lists.primaryCo = Offer(Except(datums, {&l.primary}), l.primaryCo, &consistent, !l.primary.empty());
  // A secondary equal to the primary's co-datum is cleared before Offer sees it, so the frame is
  // not marked broken and the secondary list stays open for another choice. A secondary equal to
  // the primary gets no such treatment and does break the frame.
  if (l.secondary == l.primaryCo) l.secondary.clear();
  lists.secondary =
      Offer(Except(datums, {&l.primary, &l.primaryCo}), l.secondary, &consistent, consistent && !l.primary.empty());
  lists.secondaryCo =
      Offer(Except(datums, {&l.primary, &l.primaryCo, &l.secondary}), l.secondaryCo, &consistent, !l.secondary.empty());
  // Only the tertiary leaves out the self-referencing datums; the primary and secondary lists
  // still offer them, and Validate reports them there.
  std::vector<std::string> tertiary;
  for (const std::string& d : Except(datums, {&l.primary, &l.primaryCo, &l.secondary, &l.secondaryCo}))
    if (!selfDatums.count(d)) tertiary.push_back(d);
  // No level follows the tertiary, so there is no flag to pass on. A rejected secondary co-datum
  // closes this list even though the secondary itself stays.
  lists.tertiary = Offer(tertiary, l.tertiary, nullptr, consistent && !l.secondary.empty());
  return lists;
}

DatumLists OrientationDatumLists(DatumLabels& l, const std::vector<std::string>& datums, bool locationApplied,
                                 const DatumLabels& location) {
  DatumLists lists;
  l.tertiary.clear();
  lists.tertiary = Entries({});
  if (locationApplied) {
    std::array<std::string, 4> copy = {location.primary, location.primaryCo, location.secondary,
                                       location.secondaryCo};
    std::array<bool, 4> marked{};
    for (const std::string& d : datums)
      for (size_t i = 0; i < copy.size(); ++i)
        if (copy[i] == d) {
          marked[i] = true;
          // Stopping at the first match leaves a repeated name unmarked at its second place, so a
          // repeat is treated like an unknown name below.
          break;
        }
    // One unknown or repeated location datum empties the whole copy, after which the orientation
    // labels no longer match and are cleared too.
    for (size_t i = 0; i < copy.size(); ++i)
      if (!copy[i].empty() && !marked[i]) copy.fill("");
    lists.primary = Entries({copy[0]});
    if (l.primary != copy[0]) l.primary.clear();
    // The co-datum is not a free choice here. With location A - B, choosing A sets B as co-datum,
    // and leaving the primary empty clears it.
    if (!l.primary.empty() && !copy[1].empty()) {
      l.primaryCo = copy[1];
      lists.primaryCo = Entries({copy[1]});
    } else {
      l.primaryCo.clear();
      lists.primaryCo = Entries({});
    }
    lists.secondary = Entries({copy[2]});
    if (l.secondary != copy[2]) l.secondary.clear();
    if (!l.secondary.empty() && !copy[3].empty()) {
      l.secondaryCo = copy[3];
      lists.secondaryCo = Entries({copy[3]});
    } else {
      l.secondaryCo.clear();
      lists.secondaryCo = Entries({});
    }
    return lists;
  }
  std::array<std::string*, 4> labels = {&l.primary, &l.primaryCo, &l.secondary, &l.secondaryCo};
  std::array<bool, 4> marked{};
  for (const std::string& d : datums)
    for (size_t i = 0; i < labels.size(); ++i)
      if (*labels[i] == d) {
        marked[i] = true;
        break;
      }
  // Clearing the primary alone is enough: the steps below empty each later level in turn once the
  // one it depends on is empty. Labels A, B, A leave the third unmarked and so lose all of them.
  for (size_t i = 0; i < labels.size(); ++i)
    if (!labels[i]->empty() && !marked[i]) l.primary.clear();
  lists.primary = Entries(datums);
  if (!l.primary.empty())
    lists.primaryCo = Entries(Except(datums, {&l.primary}));
  else {
    l.primaryCo.clear();
    lists.primaryCo = Entries({});
  }
  if (l.secondary == l.primaryCo) l.secondary.clear();
  if (!l.primary.empty())
    lists.secondary = Entries(Except(datums, {&l.primary, &l.primaryCo}));
  else {
    l.secondary.clear();
    lists.secondary = Entries({});
  }
  if (!l.secondary.empty())
    lists.secondaryCo = Entries(Except(datums, {&l.primary, &l.primaryCo, &l.secondary}));
  else {
    l.secondaryCo.clear();
    lists.secondaryCo = Entries({});
  }
  return lists;
}

// In a sorted list an exact name comes before longer names that begin with it, so "A" picks "A"
// ahead of "AB"; if only "AB" is there, it picks that.
int SelectByPrefix(const std::vector<std::string>& entries, const std::string& label) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].compare(0, label.size(), label) == 0) return static_cast<int>(i);
  return -1;
}

std::string FrameText(const FrameLevels& levels) {
  std::string text;
  for (const auto& level : levels) {
    // Stands in for a missing datum; its empty name and non-MMC modifier add nothing to the text,
    // so an empty level leaves no trace.
    const FrameDatum none;
    const FrameDatum& a = level.empty() ? none : level[0];
    const FrameDatum& b = level.size() >= 2 ? level[1] : none;
    text += a.name;
    if (a.modifier == kModifierMmc) text += "(M) ";
    if (!b.name.empty()) text += "- ";
    text += b.name;
    if (b.modifier == kModifierMmc) text += "(M) ";
    if (!a.name.empty()) text += "| ";
  }
  return text;
}

void ChooseFrame(const FrameLevels& levels, DatumLabels& labels, DatumMmc& mmc) {
  struct Slot {
    std::string* label;
    int* flag;
  };
  // First and second datum of each level; the tertiary has no co-datum.
  const std::array<std::array<Slot, 2>, 3> slots = {{
      {{{&labels.primary, &mmc.flags[0]}, {&labels.primaryCo, &mmc.flags[1]}}},
      {{{&labels.secondary, &mmc.flags[2]}, {&labels.secondaryCo, &mmc.flags[3]}}},
      {{{&labels.tertiary, &mmc.flags[4]}, {nullptr, nullptr}}},
  }};
  for (size_t level = 0; level < 3; ++level)
    for (size_t i = 0; i < 2; ++i) {
      const Slot& slot = slots[level][i];
      if (!slot.label) continue;
      // A missing datum clears its slot, unlike one present with an empty name, which the check
      // below skips. A level holding only C sets the secondary and clears its co-datum.
      if (i >= levels[level].size()) {
        slot.label->clear();
        *slot.flag = 0;
        continue;
      }
      const FrameDatum& d = levels[level][i];
      if (d.name.empty()) continue;
      *slot.label = d.name;
      *slot.flag = d.modifier == kModifierMmc ? 1 : 0;
    }
}

std::array<bool, 5> DatumModifiers(Zone page, int characteristic, const std::array<int, 5>& kinds, DatumMmc& mmc) {
  // A button index on the location page, not the stored code, which is 13.
  constexpr int kTotalRunout = 2;
  std::array<bool, 5> usable{};
  // Off the location page the fifth button is reported unusable, but its flag is left as it was.
  const size_t count = page == Zone::Location ? 5 : 4;
  const bool none = page == Zone::Location && characteristic == kTotalRunout;
  for (size_t i = 0; i < count; ++i) {
    usable[i] = !none && kinds[i] != 0;
    if (!usable[i]) mmc.flags[i] = 0;
  }
  return usable;
}

VariationCheck Validate(VariationInput& in) {
  VariationCheck check;
  // Reserved first: g++ 12 otherwise takes the appends below for reads past
  // the heading's literal (-Warray-bounds at -O2 and above).
  check.errors.reserve(512);
  check.errors = "The follow errors have occurred: \n\n";
  auto fail = [&check](const char* message) {
    check.ok = false;
    check.errors += message;
  };
  if (in.sizeForm == 0) in.lower = 0.0;
  // The full width of the size band: bilateral 0.5 gives 1.0, while plus/minus with upper 0.2 and
  // lower -0.1 gives 0.3.
  const double sizeZone = in.sizeForm == 0 ? 2.0 * in.upper : in.upper - in.lower;
  // Plus/minus location is doubled to a full width as well: 0.1 counts as 0.2, so an orientation
  // zone of 0.15 passes, where a position zone of 0.1 would reject it.
  const double locZone = in.locCharacteristic == 3 ? 2.0 * in.locZone : in.locZone;
  if (in.sizeApplied && in.sizeForm == 2 && in.lower <= 0.0) fail("Absolute Size Zone must be greater than zero. \n");
  if (in.sizeApplied && in.upper <= in.lower) fail("Upper Size Zone must be greater than Lower Size Zone. \n");
  // Equal zones fail too, here and in the zone comparisons that follow.
  if (in.locApplied && in.ortApplied && in.ortZone >= locZone) fail("Orientation Zone must be less than Location Zone. \n");
  if (in.locApplied && in.formApplied && in.formZone >= locZone) fail("Form Zone must be less than Location Zone. \n");
  if (in.ortApplied && in.formApplied && in.formZone >= in.ortZone)
    fail("Form Zone must be less than Orientation Zone. \n");
  if (in.formApplied && in.sizeApplied && in.formCharacteristic == 3 && in.formZone >= sizeZone)
    fail("Cylindricity Zone must be less than Size Zone. \n");
  if (in.formApplied && in.sizeApplied && in.formCharacteristic == 2 && in.formZone >= sizeZone)
    fail("Straightness Zone must be less than Size Zone. \n");
  if (in.locApplied && in.locCharacteristic == 0 && !in.locZoneMmc && in.locZone < kZeroZone)
    fail("A Position Zone size of 0.0 is not legal at RFS. \n");
  // A datum with a co-datum is not checked; an unknown label references
  // nothing.
  auto references = [](bool hasPart, const std::string& label, const std::string& co,
                       const std::set<std::string>& self) {
    return hasPart && co.empty() && !label.empty() && self.count(label) > 0;
  };
  // The tertiary needs no check here, as LocationDatumLists never offers a self-referencing datum
  // for it.
  if (in.locApplied) {
    if (references(in.locHasPart, in.locLabels.primary, in.locLabels.primaryCo, in.locSelfDatums))
      fail("Location Tolerance Primary Datum may not reference toleranced feature. \n");
    if (references(in.locHasPart, in.locLabels.secondary, in.locLabels.secondaryCo, in.locSelfDatums))
      fail("Location Tolerance Secondary Datum may not reference toleranced feature. \n");
  }
  if (in.ortApplied) {
    if (references(in.ortHasPart, in.ortLabels.primary, in.ortLabels.primaryCo, in.ortSelfDatums))
      fail("Orientation Tolerance Primary Datum may not reference toleranced feature. \n");
    if (references(in.ortHasPart, in.ortLabels.secondary, in.ortLabels.secondaryCo, in.ortSelfDatums))
      fail("Orientation Tolerance Secondary Datum may not reference toleranced feature. \n");
  }
  // Location and orientation share one distribution, so either being applied is enough to set it.
  // Variations not applied keep -1.
  if ((in.locApplied || in.ortApplied) && in.locOrtDist < 0) in.locOrtDist = 0;
  if (in.sizeApplied && in.sizeDist < 0) in.sizeDist = 0;
  if (in.formApplied && in.formDist < 0) in.formDist = 0;
  return check;
}

}  // namespace qx::sheets::variation
