#pragma once
// What the datum pages and dialogs read of a datum feature: its model type,
// the normal of a plane or point and the axis of a pin or hole. A getter
// that fails, or a zero or non-finite direction, gives false.
#include "geometry/KYTLine.h"
#include "geometry/KYTVector.h"
#include "procmodel/procmodel.h"

namespace qx::sheets {
// The model's feature type (1 pin ... 11 tapered hole) of a pick code
// (50 pin ... 60 tapered hole); 0 for a code without one.
int ModelTypeOfPickCode(int code);
// IAPUtilities::GetFeatureType; false when it cannot be asked.
bool DatumFeatureType(IAPFeature* feature, int* type);
// Plane (5) and point (6) features.
bool DatumNormal(IAPFeature* feature, int type, CKYTVector* normal);
// Pin (1), hole (2), tapered pin (10) and tapered hole (11) features: the
// line from the location through location + unit direction.
bool DatumAxis(IAPFeature* feature, int type, CKYTLine* axis);
}  // namespace qx::sheets
