#pragma once
// Tolerances, datums and datum reference frames.
//
// A tolerance belongs to the feature it is attached to (IAPFeature::
// AddTolerance); datums and DRFs belong to a part (IAPPart::AddDatum,
// IAPPart::AddDrf). None of them is a node of the tree.
#include "com/unknown.h"
#include "procmodel/ids.h"
#include "procmodel/types.h"

struct IAPTolerance : IUnknown {
  virtual HRESULT GetCategory(APTolCategoryType* category) = 0;
  virtual HRESULT SetCategory(APTolCategoryType category) = 0;
  // The feature the tolerance is attached to; E_FAIL when none.
  virtual HRESULT GetToleranceFeature(IAPFeature** feature) = 0;

 protected:
  ~IAPTolerance() = default;
};

// A geometric tolerance: characteristic (1 angularity ... 6 flatness ...
// 9 perpendicularity, 10 position ... 12 surface profile ... 14 symmetry,
// 15 unknown, 16 plus/minus), zone size and shape, material modifier and the
// DRF of the (upper) segment.
struct IAPGdtTolerance : IUnknown {
  virtual HRESULT GetGdtType(int* characteristic) = 0;
  virtual HRESULT SetGdtType(int characteristic) = 0;
  virtual HRESULT GetZoneSize(double* size) = 0;
  virtual HRESULT SetZoneSize(double size) = 0;
  virtual HRESULT GetZoneShape(int* shape) = 0;
  virtual HRESULT SetZoneShape(int shape) = 0;
  virtual HRESULT GetMaterialModifier(int* modifier) = 0;
  virtual HRESULT SetMaterialModifier(int modifier) = 0;
  // S_OK with null when the tolerance has no DRF.
  virtual HRESULT GetDrf(IAPDrf** drf) = 0;
  virtual HRESULT SetDrf(IAPDrf* drf) = 0;

 protected:
  ~IAPGdtTolerance() = default;
};

// Composite frames: the frame kind is the composite type (2 and 3 are
// composite); the lower segment has its own zone size and DRF.
struct IAPGdtTolerance2 : IAPGdtTolerance {
  virtual HRESULT GetFrameKind(int* kind) = 0;
  virtual HRESULT GetCompositeType(int* type) = 0;
  virtual HRESULT SetCompositeType(int type) = 0;
  virtual HRESULT GetLowerZoneSize(double* size) = 0;
  virtual HRESULT SetLowerZoneSize(double size) = 0;
  virtual HRESULT GetLowerDrf(IAPDrf** drf) = 0;
  virtual HRESULT SetLowerDrf(IAPDrf* drf) = 0;
  // The same lower segment, under the names the library copy uses.
  virtual HRESULT GetLowerSegmentSize(double* size) = 0;
  virtual HRESULT GetLowerSegmentDrf(IAPDrf** drf) = 0;
  // And under the names the library's files use.
  virtual HRESULT GetCompositeZoneSize(double* size) = 0;
  virtual HRESULT GetCompositeDrf(IAPDrf** drf) = 0;

 protected:
  ~IAPGdtTolerance2() = default;
};

// Size tolerance: limits and the value form (1 bilateral, 2 plus/minus,
// 3 limits).
struct IAPSizeTolerance : IUnknown {
  virtual HRESULT GetMinValue(double* value) = 0;
  virtual HRESULT SetMinValue(double value) = 0;
  virtual HRESULT GetMaxValue(double* value) = 0;
  virtual HRESULT SetMaxValue(double value) = 0;
  virtual HRESULT GetSizeType(int* type) = 0;
  virtual HRESULT SetSizeType(int type) = 0;

 protected:
  ~IAPSizeTolerance() = default;
};

// A datum: its label is the element name; its features in the order added.
struct IAPDatum : IUnknown {
  virtual HRESULT GetNumFeatures(int* count) = 0;
  virtual HRESULT GetFeature(int index, IAPFeature** feature) = 0;
  // E_FAIL when the feature is already a feature of the datum.
  virtual HRESULT AddFeature(IAPFeature* feature) = 0;
  virtual HRESULT RemoveFeature(IAPFeature* feature) = 0;
  // E_INVALIDARG for an index outside the features.
  virtual HRESULT RemoveFeatureByIndex(int index) = 0;

 protected:
  ~IAPDatum() = default;
};

// Every datum answers it: the target flag and one target number (a decimal
// text) per datum feature, in the order of the features.
struct IAPDatum2 : IUnknown {
  virtual HRESULT GetIsTarget(long* isTarget) = 0;
  virtual HRESULT SetIsTarget(long isTarget) = 0;
  // Appends; E_INVALIDARG for a text that is not a whole decimal number.
  virtual HRESULT AddTargetNumber(const char* number) = 0;
  virtual HRESULT GetNumTargetNumbers(int* count) = 0;
  // E_INVALIDARG for a bad index, E_OUTOFMEMORY (buffer emptied) when the
  // text and its terminator do not fit in size bytes.
  virtual HRESULT GetTargetNumber(int index, char* buffer, long size) = 0;
  virtual HRESULT RemoveTargetNumber(int index) = 0;

 protected:
  ~IAPDatum2() = default;
};

// A datum reference frame: three levels, each a list of (datum, material
// modifier); index 1 of a level is its co-datum. A datum stands at most once
// in a level: adding it again is E_INVALIDARG.
struct IAPDrf : IUnknown {
  virtual HRESULT GetNumPrimaryDatums(int* count) = 0;
  virtual HRESULT GetPrimaryDatum(int index, IAPDatum** datum, int* modifier) = 0;
  virtual HRESULT AddPrimaryDatum(IAPDatum* datum, int modifier) = 0;
  virtual HRESULT GetNumSecondaryDatums(int* count) = 0;
  virtual HRESULT GetSecondaryDatum(int index, IAPDatum** datum, int* modifier) = 0;
  virtual HRESULT AddSecondaryDatum(IAPDatum* datum, int modifier) = 0;
  virtual HRESULT GetNumTertiaryDatums(int* count) = 0;
  virtual HRESULT GetTertiaryDatum(int index, IAPDatum** datum, int* modifier) = 0;
  virtual HRESULT AddTertiaryDatum(IAPDatum* datum, int modifier) = 0;
  // Remove the entry at index of a level; E_INVALIDARG outside the level.
  virtual HRESULT RemovePrimaryDatum(int index) = 0;
  virtual HRESULT RemoveSecondaryDatum(int index) = 0;
  virtual HRESULT RemoveTertiaryDatum(int index) = 0;

 protected:
  ~IAPDrf() = default;
};
