#pragma once
// Which tolerance gives a feature its size or a zone: one rule for the
// simulation model's samples and for the nominals the utilities compute.
// A feature's own comes first; a pattern member without a size or location
// tolerance of its own takes its pattern's. Where there are several, the
// first counts.
#include "com/ptr.h"
#include "procmodel/element.h"
#include "procmodel/features.h"
#include "procmodel/tolerances.h"

namespace qx::procmodel {

// The pattern a feature is a member of (its first parent), or null.
CComPtr<IAPFeature> PatternOf(IAPFeature* feature);

// The geometric tolerance whose zone a feature takes for a category.
struct TakenZone {
  CComPtr<IAPTolerance> tolerance;  // null: the feature takes none
  CComPtr<IAPFeature> owner;        // the feature, or the pattern it takes the zone from
  // The pattern looked at because the feature has no tolerance of the
  // category at all (only for location), found or not.
  CComPtr<IAPFeature> patternLooked;
  double zone = 0;
  int shape = 0;
};

// The first tolerance of the category among the feature's own that is a
// geometric one with a zone of 0 or more. A feature with no location
// tolerance at all takes its pattern's first location zone the same way; one
// that has a location tolerance without such a zone takes none.
TakenZone ZoneOf(IAPFeature* feature, APTolCategoryType category);

// The first size tolerance of a feature, else its pattern's.
struct TakenSize {
  CComPtr<IAPSizeTolerance> tolerance;  // null: the feature takes none
  CComPtr<IAPFeature> owner;            // the feature, or the pattern it takes the size from
};
TakenSize SizeToleranceOf(IAPFeature* feature);

}  // namespace qx::procmodel
