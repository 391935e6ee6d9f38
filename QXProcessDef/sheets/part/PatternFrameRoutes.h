#pragma once
// Which rows of the pattern sheet's frame go back into which of the
// pattern's three geometric tolerance slots. The rows are positional: the
// loader gives the first set tolerance the first free row, and the saver
// sends the rows to the slots by the frame kind on the page. The sheet and
// its tests read the same table.
#include <cstddef>

namespace qx::sheets::pattern {

enum class FrameKind { kSingle, kMulti, kComposite };
enum class Match { kAny, kYes, kNo };

// What a slot receives when the frames are saved.
enum class SlotSource {
  kUnset,           // the slot is removed
  kKeep,            // the slot keeps what it holds
  kRow1,            // row 1, single segment
  kRow1WithLower2,  // row 1 with row 2 as second segment, multi-segment (2)
  kRow1WithLower3,  // the same, composite (3)
  kRow2,
  kRow3,
};

// The slots, in the order the loader fills the rows.
enum Slot : int { kLocation = 0, kOrientation = 1, kForm = 2, kSlotCount = 3 };

struct FrameRoute {
  FrameKind kind;
  Match twoSegmentPosition;  // rows 1 and 2 one two-segment Position frame
  Match additional;          // the additional frame (row 3) is on
  SlotSource slots[kSlotCount];
};

inline constexpr FrameRoute kFrameRoutes[] = {
    {FrameKind::kSingle, Match::kAny, Match::kAny, {SlotSource::kRow1, SlotSource::kUnset, SlotSource::kUnset}},
    {FrameKind::kMulti, Match::kYes, Match::kNo,
     {SlotSource::kRow1WithLower2, SlotSource::kUnset, SlotSource::kUnset}},
    {FrameKind::kMulti, Match::kYes, Match::kYes,
     {SlotSource::kRow1WithLower2, SlotSource::kUnset, SlotSource::kRow3}},
    {FrameKind::kMulti, Match::kNo, Match::kNo, {SlotSource::kRow1, SlotSource::kRow2, SlotSource::kUnset}},
    {FrameKind::kMulti, Match::kNo, Match::kYes, {SlotSource::kRow1, SlotSource::kRow2, SlotSource::kRow3}},
    {FrameKind::kComposite, Match::kAny, Match::kNo,
     {SlotSource::kRow1WithLower3, SlotSource::kUnset, SlotSource::kUnset}},
    {FrameKind::kComposite, Match::kAny, Match::kYes,
     {SlotSource::kRow1WithLower3, SlotSource::kRow3, SlotSource::kKeep}},
};

constexpr bool Matches(Match m, bool value) { return m == Match::kAny || (m == Match::kYes) == value; }

constexpr const FrameRoute& RouteFor(FrameKind kind, bool twoSegmentPosition, bool additional) {
  for (const FrameRoute& route : kFrameRoutes)
    if (route.kind == kind && Matches(route.twoSegmentPosition, twoSegmentPosition) &&
        Matches(route.additional, additional))
      return route;
  return kFrameRoutes[0];
}

// The frame row (1 to 3) a slot source writes as its first segment; 0 for
// unset and keep.
constexpr int RowOf(SlotSource source) {
  switch (source) {
    case SlotSource::kRow1:
    case SlotSource::kRow1WithLower2:
    case SlotSource::kRow1WithLower3: return 1;
    case SlotSource::kRow2: return 2;
    case SlotSource::kRow3: return 3;
    default: return 0;
  }
}

}  // namespace qx::sheets::pattern
