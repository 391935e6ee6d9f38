// CFeatData::CopyLibraryTolerances: a library class's tolerances and
// distributions into the feature object, all or nothing.
#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

// The fields the copy writes, taken from an object and put back on success.
struct GdtScratch {
  int present = 0, category = 0, characteristic = 15, zoneShape = 1, modifier = 4;
  double zoneSize = 0.0, lowerZoneSize = 0.0;
  int compositeFrame = 0, compositeType = 1;
  int modifiers[QX_DATUM_PLACES] = {};
  CString labels[QX_DATUM_PLACES];
  int lowerModifiers[QX_DATUM_PLACES] = {};
  CString lowerLabels[QX_DATUM_PLACES];

  // Starts from the object's present values, so whatever the library class does not supply goes
  // back unchanged at CommitTo.
  explicit GdtScratch(const CGdtTolerance& t)
      : present(t.m_present),
        category(t.m_category),
        characteristic(t.m_characteristic),
        zoneShape(t.m_zoneShape),
        modifier(t.m_materialModifier),
        zoneSize(t.m_zoneSize),
        lowerZoneSize(t.m_lowerZoneSize),
        compositeFrame(t.m_compositeFrame),
        compositeType(t.m_compositeType) {
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      modifiers[i] = t.m_datumModifiers[i];
      labels[i] = t.m_datumLabels[i];
      lowerModifiers[i] = t.m_lowerDatumModifiers[i];
      lowerLabels[i] = t.m_lowerDatumLabels[i];
    }
  }
  // Returns nothing, so it cannot report a failure; call it only when every read has succeeded.
  // Zone shape and modifier are assigned after SetCharacteristic and SetZoneSize, so the scratch
  // values win over anything those setters do to them.
  void CommitTo(CGdtTolerance& t) const {
    t.m_present = present;
    t.m_category = category;
    t.SetCharacteristic(characteristic);
    t.SetZoneSize(zoneSize);
    t.m_zoneShape = zoneShape;
    t.m_materialModifier = modifier;
    t.m_compositeFrame = compositeFrame;
    t.SetCompositeType(compositeType);
    t.m_lowerZoneSize = lowerZoneSize;
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      t.m_datumModifiers[i] = modifiers[i];
      t.m_datumLabels[i] = labels[i];
      t.m_lowerDatumModifiers[i] = lowerModifiers[i];
      t.m_lowerDatumLabels[i] = lowerLabels[i];
    }
  }
};

struct SizeScratch {
  int present, category, sizeType;
  double min, max;
  explicit SizeScratch(const CSizeTolerance& t)
      : present(t.m_present), category(t.m_category), sizeType(t.m_sizeType), min(t.m_min), max(t.m_max) {}
  void CommitTo(CSizeTolerance& t) const {
    t.m_present = present;
    t.m_category = category;
    t.SetLimits(min, max);
    // Written after SetLimits, so the type read from the class is the one that stays.
    t.m_sizeType = sizeType;
  }
};

// Two datums a level at most; a null datum gives its modifier and keeps
// the label. A class tolerance without datums holds an empty frame; one
// without a frame at all is broken, and copying it fails.
HRESULT ReadFrame(IAPDrf* drf, int* modifiers, CString* labels) {
  if (!drf) return E_FAIL;
  using CountFn = HRESULT (IAPDrf::*)(int*);
  using DatumFn = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);
  // Tables of member function pointers let one loop read all three levels; both tables must list
  // the levels in the same order.
  const CountFn counts[3] = {&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetNumSecondaryDatums,
                             &IAPDrf::GetNumTertiaryDatums};
  const DatumFn datums[3] = {&IAPDrf::GetPrimaryDatum, &IAPDrf::GetSecondaryDatum, &IAPDrf::GetTertiaryDatum};
  for (int level = 0; level < 3; ++level) {
    int count = 0;
    if (FAILED((drf->*counts[level])(&count))) return E_FAIL;
    // A level that reports three datums still gives two, because each level owns just two places
    // in the arrays.
    for (int i = 0; i < 2 && i < count; ++i) {
      CComPtr<IAPDatum> datum;
      // Primary takes places 0 and 1, secondary 2 and 3, tertiary 4 and 5: the second secondary
      // datum lands at 2 * 1 + 1 = 3. QX_DATUM_PLACES therefore has to be at least 6.
      int place = 2 * level + i;
      // Seeded with the old modifier, so a call that leaves it alone changes nothing.
      int modifier = modifiers[place];
      if (FAILED((drf->*datums[level])(i, &datum, &modifier))) return E_FAIL;
      modifiers[place] = modifier;
      if (!datum) continue;
      CComQIPtr<IAPElement> element(datum.p);
      CString name;
      if (!element || FAILED(ReadElementName(element, &name))) return E_FAIL;
      labels[place] = name;
    }
  }
  return S_OK;
}

// Takes callables so that one body serves the size, loc/ort and form getters. The values are asked
// for only with type 4; for other types skewness and kurtosis keep what the caller passed. The
// type is already written when reading the values fails, so pass locals, not members.
template <class TypeFn, class ValuesFn>
HRESULT ReadDistribution(TypeFn type, ValuesFn values, int* outType, double* skewness, double* kurtosis) {
  APDistribType t{};
  if (FAILED(type(&t))) return E_FAIL;
  *outType = static_cast<int>(t);
  if (*outType == 4 && FAILED(values(skewness, kurtosis))) return E_FAIL;
  return S_OK;
}

}  // namespace

HRESULT CFeatData::CopyLibraryTolerances(IAPFeature* libraryClass) {
  if (!libraryClass || !m_pSizeTol || !m_pLocTol || !m_pOrtTol || !m_pFormTol) return E_FAIL;
  int count = 0;
  if (FAILED(libraryClass->GetNumTolerances(&count))) return E_FAIL;

  SizeScratch size(*m_pSizeTol);
  GdtScratch location(*m_pLocTol), orientation(*m_pOrtTol), form(*m_pFormTol);
  // A category missing from the class ends up switched off, though its other values are kept. With
  // a size and a location tolerance alone, orientation and form finish with present 0.
  size.present = location.present = orientation.present = form.present = 0;
  // Only these classes carry a lower segment to every geometric tolerance.
  const bool segmented = static_cast<bool>(CComQIPtr<IAPPatternFeature>(libraryClass)) ||
                         static_cast<bool>(CComQIPtr<IAPGeneralSurfaceFeature>(libraryClass));

  for (int index = 0; index < count; ++index) {
    CComPtr<IAPTolerance> tolerance;
    APTolCategoryType category{};
    if (FAILED(libraryClass->GetTolerance(index, &tolerance)) || !tolerance ||
        FAILED(tolerance->GetCategory(&category)))
      return E_FAIL;
    if (category == 4) {
      CComQIPtr<IAPSizeTolerance> source(tolerance.p);
      int sizeType = 0;
      double min = 0.0, max = 0.0;
      if (!source || FAILED(source->GetSizeType(&sizeType)) || FAILED(source->GetMinValue(&min)) ||
          FAILED(source->GetMaxValue(&max)))
        return E_FAIL;
      size.present = 1;
      size.category = 4;
      size.min = min;
      size.max = max;
      size.sizeType = sizeType;
      continue;
    }
    // Categories 1, 2 and 3 pick location, orientation and form; 4 was handled above and any other
    // is skipped without error. If a category occurs twice, the later tolerance overwrites the
    // values of the earlier.
    GdtScratch* target = category == 1 ? &location : category == 2 ? &orientation : category == 3 ? &form : nullptr;
    if (!target) continue;
    target->present = 1;
    target->category = static_cast<int>(category);
    CComQIPtr<IAPGdtTolerance> source(tolerance.p);
    if (!source) return E_FAIL;
    double zone = 0.0;
    int characteristic = 0, shape = 0, modifier = 0;
    if (FAILED(source->GetZoneSize(&zone)) || FAILED(source->GetGdtType(&characteristic)) ||
        FAILED(source->GetZoneShape(&shape)) || FAILED(source->GetMaterialModifier(&modifier)))
      return E_FAIL;
    target->characteristic = characteristic;
    target->zoneSize = zone;
    target->zoneShape = shape;
    target->modifier = modifier;
    CComQIPtr<IAPGdtTolerance2> source2(tolerance.p);
    // For these classes the second interface is mandatory; for others a missing one is accepted as
    // long as no composite frame is set.
    if (segmented) {
      int compositeType = 0;
      double lowerZone = 0.0;
      if (!source2 || FAILED(source2->GetCompositeType(&compositeType)) ||
          FAILED(source2->GetLowerSegmentSize(&lowerZone)))
        return E_FAIL;
      target->compositeFrame = 1;
      target->compositeType = compositeType;
      target->lowerZoneSize = lowerZone;
    }
    CComPtr<IAPDrf> drf;
    if (FAILED(source->GetDrf(&drf)) || FAILED(ReadFrame(drf, target->modifiers, target->labels))) return E_FAIL;
    // Tests the scratch flag and not segmented: the flag can still be nonzero from the object
    // itself, and then the class has to supply a lower frame too.
    if (target->compositeFrame) {
      CComPtr<IAPDrf> lower;
      if (!source2 || FAILED(source2->GetLowerSegmentDrf(&lower)) ||
          FAILED(ReadFrame(lower, target->lowerModifiers, target->lowerLabels)))
        return E_FAIL;
    }
  }

  // Seeded from the members, so skewness and kurtosis survive for a type other than 4.
  int types[3] = {m_sizeDistrib, m_locOrtDistrib, m_formDistrib};
  double values[3][2] = {
      {m_sizeSkewness, m_sizeKurtosis}, {m_locOrtSkewness, m_locOrtKurtosis}, {m_formSkewness, m_formKurtosis}};
  IAPFeature* f = libraryClass;
  if (FAILED(ReadDistribution([&](APDistribType* t) { return f->GetSizeDistributionType(t); },
                              [&](double* s, double* k) { return f->GetSizeDistributionValues(s, k); }, &types[0],
                              &values[0][0], &values[0][1])) ||
      FAILED(ReadDistribution([&](APDistribType* t) { return f->GetLocOrtDistributionType(t); },
                              [&](double* s, double* k) { return f->GetLocOrtDistributionValues(s, k); },
                              &types[1], &values[1][0], &values[1][1])) ||
      FAILED(ReadDistribution([&](APDistribType* t) { return f->GetFormDistributionType(t); },
                              [&](double* s, double* k) { return f->GetFormDistributionValues(s, k); }, &types[2],
                              &values[2][0], &values[2][1])))
    return E_FAIL;

  // The reads that can fail all lie above. What follows only assigns or calls void functions, so
  // no error return can leave the object half copied; a new read has to go above this line.
  size.CommitTo(*m_pSizeTol);
  location.CommitTo(*m_pLocTol);
  orientation.CommitTo(*m_pOrtTol);
  form.CommitTo(*m_pFormTol);
  m_sizeDistrib = types[0];
  m_sizeSkewness = values[0][0];
  m_sizeKurtosis = values[0][1];
  m_locOrtDistrib = types[1];
  m_locOrtSkewness = values[1][0];
  m_locOrtKurtosis = values[1][1];
  m_formDistrib = types[2];
  m_formSkewness = values[2][0];
  m_formKurtosis = values[2][1];
  return S_OK;
}
