#pragma once
// What the datum pages and dialogs share of the model: element names read
// whole, a part's datum names, whether a feature is the part's, a datum
// taken out of the part's DRFs, and of a datum feature its model type, the
// normal of a plane or point and the axis of a pin or hole.
// A getter that fails, or a zero or non-finite direction, gives false.
#include <functional>

#include "afx/cstring.h"
#include "common/ComObjects.h"
#include "geometry/KYTLine.h"
#include "geometry/KYTVector.h"
#include "procmodel/procmodel.h"

namespace qx::sheets {
using qx::As;

// The model's feature type (1 pin ... 11 tapered hole) of a pick code
// (50 pin ... 60 tapered hole); 0 for a code without one.
int ModelTypeOfPickCode(int code);
// The element's name, however long; false when it cannot be read.
bool ReadElementName(IUnknown* object, CString* out);
// Each of the part's datum names in the part's order to `take`; E_FAIL at
// the first that cannot be read, after those before it.
HRESULT ForEachDatumName(IAPPart* part, const std::function<void(const CString&)>& take);
// For every DRF of the part, per level (primary, secondary, tertiary), the
// first entry that is the datum is removed; E_FAIL at the first failing call.
HRESULT RemoveDatumFromDrfs(IAPPart* part, IAPDatum* datum);
// The feature's parent in the document is the part, and it stands in the
// document.
bool IsFeatureOfPart(IAPDocument* document, IAPPart* part, IAPFeature* feature);
// IAPUtilities::GetFeatureType; false when it cannot be asked.
bool DatumFeatureType(IAPFeature* feature, int* type);
// Plane (5) and point (6) features.
bool DatumNormal(IAPFeature* feature, int type, CKYTVector* normal);
// Pin (1), hole (2), tapered pin (10) and tapered hole (11) features: the
// line from the location through location + unit direction.
bool DatumAxis(IAPFeature* feature, int type, CKYTLine* axis);
}  // namespace qx::sheets
