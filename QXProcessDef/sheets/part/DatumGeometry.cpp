/*
 * Reads names, types, normals and axes of datum features from the COM model, and takes a datum out
 * of a part's DRFs. A model type can come from a pick code through ModelTypeOfPickCode or from the
 * model through DatumFeatureType; DatumNormal and DatumAxis use it to choose which feature
 * interface to query. No state is kept between calls, and model objects are held in CComPtr
 * locals, so early returns release them.
 */
#include "sheets/part/DatumGeometry.h"

#include <cmath>
#include <string>

#include "com/creation.h"
#include "geometry/KYTPoint.h"
#include "model/ModelLookup.h"

namespace qx::sheets {
namespace {
bool Finite(const double v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Takes the feature interface as a parameter so that DatumAxis can use one reader for four kinds.
// On false the arrays may be partly filled, for instance when GetLocation succeeds and
// GetDirection fails.
template <class I>
bool ReadAxis(IAPFeature* feature, double location[3], double direction[3]) {
  CComPtr<I> typed = As<I>(feature);
  return typed && SUCCEEDED(typed->GetLocation(location)) && SUCCEEDED(typed->GetDirection(direction));
}
}  // namespace

bool ReadElementName(IUnknown* object, CString* out) {
  CComPtr<IAPElement> e = As<IAPElement>(object);
  long size = 0;
  if (!e || FAILED(e->GetNameSize(&size)) || size < 0) return false;
  // One character more than the reported size leaves room for the terminator: size 3 gives a
  // buffer of 4, and an empty name still gets 1. `out` is written only after GetName succeeds.
  std::string buf(static_cast<std::size_t>(size) + 1, '\0');
  if (FAILED(e->GetName(buf.data(), size + 1))) return false;
  *out = buf.c_str();
  return true;
}

// Works directly on the model with no rollback: on E_FAIL, entries removed before the failing call
// stay removed.
HRESULT RemoveDatumFromDrfs(IAPPart* part, IAPDatum* datum) {
  int drfs = 0;
  if (FAILED(part->GetNumDrfs(&drfs))) return E_FAIL;
  for (int i = 0; i < drfs; ++i) {
    CComPtr<IAPDrf> drf;
    if (FAILED(part->GetDrf(i, &drf)) || !drf) return E_FAIL;
    for (int level = 0; level < 3; ++level) {
      int n = 0;
      HRESULT hr = level == 0 ? drf->GetNumPrimaryDatums(&n)
                              : level == 1 ? drf->GetNumSecondaryDatums(&n) : drf->GetNumTertiaryDatums(&n);
      if (FAILED(hr)) return E_FAIL;
      for (int k = 0; k < n; ++k) {
        CComPtr<IAPDatum> entry;
        int modifier = 0;
        hr = level == 0 ? drf->GetPrimaryDatum(k, &entry, &modifier)
                        : level == 1 ? drf->GetSecondaryDatum(k, &entry, &modifier)
                                     : drf->GetTertiaryDatum(k, &entry, &modifier);
        if (FAILED(hr)) return E_FAIL;
        if (entry.p != datum) continue;
        hr = level == 0 ? drf->RemovePrimaryDatum(k) : level == 1 ? drf->RemoveSecondaryDatum(k) : drf->RemoveTertiaryDatum(k);
        if (FAILED(hr)) return E_FAIL;
        // Removal makes n and the later indexes stale, so this level is left at once and the scan
        // goes on with the next level.
        break;
      }
    }
  }
  return S_OK;
}

// The result is code - 49, so 50 gives 1 and 60 gives 11. Code 56 breaks the run and falls to the
// default 0.
int ModelTypeOfPickCode(int code) {
  switch (code) {
    case 50: return 1;
    case 51: return 2;
    case 52: return 3;
    case 53: return 4;
    case 54: return 5;
    case 55: return 6;
    case 57: return 8;
    case 58: return 9;
    case 59: return 10;
    case 60: return 11;
    default: return 0;
  }
}

HRESULT ForEachDatumName(IAPPart* part, const std::function<void(const CString&)>& take) {
  int count = 0;
  if (FAILED(part->GetNumDatums(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> datum;
    CString name;
    if (FAILED(part->GetDatum(i, &datum)) || !ReadElementName(datum, &name)) return E_FAIL;
    // The count is read once before the loop, so `take` must not add or remove datums of the part
    // while it runs.
    take(name);
  }
  return S_OK;
}

bool IsFeatureOfPart(IAPDocument* document, IAPPart* part, IAPFeature* feature) {
  CComPtr<IAPNode> node = As<IAPNode>(feature);
  CComPtr<IAPNode> parent;
  if (!node || !document || FAILED(document->GetParent(node, 0, &parent)) || !parent) return false;
  CComPtr<IAPPart> owner = As<IAPPart>(parent);
  // A feature that left with its part (or a cut) keeps its parent.
  return owner && owner.p == part && !HasLeftDocument(document, node);
}

bool DatumFeatureType(IAPFeature* feature, int* type) {
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities)
    return false;
  return SUCCEEDED(utilities->GetFeatureType(feature, type));
}

bool DatumNormal(IAPFeature* feature, int type, CKYTVector* normal) {
  double d[3] = {0, 0, 0};
  // Starting from a failure code makes an unsupported type or a failed interface query end in
  // false without a branch of its own.
  HRESULT hr = E_FAIL;
  if (type == 5) {
    if (CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(feature)) hr = plane->GetDirection(d);
  } else if (type == 6) {
    if (CComPtr<IAPPointFeature> point = As<IAPPointFeature>(feature)) hr = point->GetDirection(d);
  }
  return SUCCEEDED(hr) && Finite(d) && SUCCEEDED(normal->SetIJK(d));
}

bool DatumAxis(IAPFeature* feature, int type, CKYTLine* axis) {
  double location[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  bool read = false;
  switch (type) {
    case 1: read = ReadAxis<IAPPinFeature>(feature, location, direction); break;
    case 2: read = ReadAxis<IAPHoleFeature>(feature, location, direction); break;
    case 10: read = ReadAxis<IAPTaperedPinFeature>(feature, location, direction); break;
    case 11: read = ReadAxis<IAPTaperedHoleFeature>(feature, location, direction); break;
    default: break;
  }
  CKYTVector v;
  // `read` is tested first because the arrays mean nothing after a failed read. The axis is not
  // touched until these checks pass.
  if (!read || !Finite(location) || !Finite(direction) || FAILED(v.SetIJK(direction))) return false;
  return SUCCEEDED(axis->SetFromPointAndVector(CKYTPoint(location), v));
}
}  // namespace qx::sheets
