#pragma once
// Tree item types: the one small integer that decides each tree item's
// icon, context menu and parent/child rule; and the per-item data record.
#include <cstdint>

#include "procmodel/procmodel.h"

// Signed 32-bit; codes 1 to 16 are those of the node categories.
using QXTreeItemType = std::int32_t;

namespace qxitem {
inline constexpr QXTreeItemType kAssembly = 1;
inline constexpr QXTreeItemType kFixture = 2;
inline constexpr QXTreeItemType kAssemblyOp = 6;
inline constexpr QXTreeItemType kGroup = 9;
inline constexpr QXTreeItemType kCustomAssemblyOp = 10;
inline constexpr QXTreeItemType kCustomMeasurementOp = 11;
inline constexpr QXTreeItemType kSpcMeasurement = 12;
inline constexpr QXTreeItemType kToleranceLibrary = 13;
inline constexpr QXTreeItemType kGroupNode = 14;
inline constexpr QXTreeItemType kKinematicAssemblyOp = 15;
inline constexpr QXTreeItemType kInvalid = 16;
inline constexpr QXTreeItemType kSizeTolerance = 20;
inline constexpr QXTreeItemType kPinFeature = 50;
inline constexpr QXTreeItemType kHoleFeature = 51;
inline constexpr QXTreeItemType kTabFeature = 52;
inline constexpr QXTreeItemType kSlotFeature = 53;
inline constexpr QXTreeItemType kPlaneFeature = 54;
inline constexpr QXTreeItemType kPointFeature = 55;
inline constexpr QXTreeItemType kGeneralSurfaceFeature = 57;
inline constexpr QXTreeItemType kPatternFeature = 58;
inline constexpr QXTreeItemType kTaperedPinFeature = 59;
inline constexpr QXTreeItemType kTaperedHoleFeature = 60;
inline constexpr QXTreeItemType kPartWithJt = 90;
inline constexpr QXTreeItemType kPartWithoutJt = 91;

// Node categories of the parent/child rule (codes 1 to 16).
inline constexpr long kCategoryPart = 3;
inline constexpr long kCategoryFeature = 4;
inline constexpr long kCategoryMeasurementOp = 7;
inline constexpr long kCategoryTolerance = 8;
inline constexpr long kCategoryInvalid = 16;

// Image indices with a meaning beyond the item type.
inline constexpr int kImageMarked = 36;
}  // namespace qxitem

// Classification of process-model elements and item types: the one place
// that decides them (the tree view's statics of the same names forward here).
namespace qxitem {
// The element's item type; kInvalid for an element of no known kind. FALSE
// only for a null argument.
BOOL GetItemType(IAPElement* element, long* type);
long ToleranceTypeToItemType(long characteristic);
// What the tree shows for a tolerance of this item type that has no name:
// its kind ("Flatness", "Size"); empty for any other item type.
const char* ToleranceKindName(long itemType);
long MeasurementTypeToItemType(long measureType);
int GetItemImage(long type);
bool IsFeatureType(long type);
bool IsToleranceType(long type);
bool IsMeasurementType(long type);
bool IsPartType(long type);
}  // namespace qxitem

// The 17 display names of the node categories, indexed by category.
extern const char* const QXNodeTypeNames[17];

// One per tree item: its type, the shown flag (1 while the element's
// annotation is shown in the host view) and the element, referenced.
struct QXTreeItemData {
  QXTreeItemType type = qxitem::kInvalid;
  std::int32_t state = 0;
  IAPElement* element = nullptr;
};

// Index order: element pointer first (unsigned), then type; the state
// takes no part.
struct QXTreeItemDataLess {
  bool operator()(const QXTreeItemData& a, const QXTreeItemData& b) const {
    auto pa = reinterpret_cast<std::uintptr_t>(a.element);
    auto pb = reinterpret_cast<std::uintptr_t>(b.element);
    if (pa != pb) return pa < pb;
    return a.type < b.type;
  }
};
