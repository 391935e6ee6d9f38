/*
 * Connects the labels a tolerance holds with the datums and DRFs of a part. FindDatum looks a
 * label up, and FindOrCreateDatum builds on it and adds what is absent; FindMatchingDrf and
 * HoldsSegment both sort datums into three levels and let Matches compare them with a DRF. In the
 * look-ups a missing object is S_OK with null, while a failing read is E_FAIL, so that nothing new
 * is made because of an unreadable part. CollectSelfDatums has to run before IsDatumAllowed can
 * refuse a datum.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "com/creation.h"
#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"

namespace {

// Tapered and straight kinds are separate types here, so GetDatumKind does not count a pin and a
// tapered pin as one type.
bool IsFeatureOfSize(int type) {
  switch (type) {
    case AP_FEATURE_PIN:
    case AP_FEATURE_HOLE:
    case AP_FEATURE_TAB:
    case AP_FEATURE_SLOT:
    case AP_FEATURE_TAPERED_PIN:
    case AP_FEATURE_TAPERED_HOLE:
      return true;
    default:
      return false;
  }
}

// One requested entry of a level. The datum is not counted and is needed only to fill a new DRF;
// Matches compares label and modifier alone, which is why HoldsSegment can leave it null.
struct Wanted {
  IAPDatum* datum;
  int modifier;
  CString label;
};

using CountFn = HRESULT (IAPDrf::*)(int*);
using EntryFn = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);
using AddFn = HRESULT (IAPDrf::*)(IAPDatum*, int);
// The three tables share one index, the level: 0 primary, 1 secondary, 2 tertiary. Their order
// must stay the same, or a level would be counted through one method and read or filled through
// another.
const CountFn kCounts[] = {&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetNumSecondaryDatums,
                           &IAPDrf::GetNumTertiaryDatums};
const EntryFn kEntries[] = {&IAPDrf::GetPrimaryDatum, &IAPDrf::GetSecondaryDatum, &IAPDrf::GetTertiaryDatum};
const AddFn kAdds[] = {&IAPDrf::AddPrimaryDatum, &IAPDrf::AddSecondaryDatum, &IAPDrf::AddTertiaryDatum};

// S_OK with *match telling whether the DRF holds exactly the wanted entries
// of every level, in order; a failing read is an error, not a mismatch.
HRESULT Matches(IAPDrf* drf, const std::vector<Wanted> (&levels)[3], bool* match) {
  *match = false;
  for (int level = 0; level < 3; ++level) {
    int count = 0;
    if (FAILED((drf->*kCounts[level])(&count))) return E_FAIL;
    // Equal counts are required before entries are read, which also keeps the index into the
    // wanted list in range. A DRF with A primary and B secondary fails a request for A alone at
    // level 1, with count 1 against 0.
    if (count != static_cast<int>(levels[level].size())) return S_OK;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDatum> datum;
      int modifier = 0;
      if (FAILED((drf->*kEntries[level])(i, &datum, &modifier))) return E_FAIL;
      if (!datum) return S_OK;
      CString label;
      if (FAILED(ReadDatumLabel(datum, &label))) return E_FAIL;
      const Wanted& wanted = levels[level][static_cast<size_t>(i)];
      // Entries are compared by position, so A with co-datum B does not match B with co-datum A.
      if (label != wanted.label || modifier != wanted.modifier) return S_OK;
    }
  }
  *match = true;
  return S_OK;
}

}  // namespace

HRESULT CGdtTolerance::FindDatum(IAPPart* part, const CString& label, IAPDatum** datum) {
  *datum = nullptr;
  if (!part) return E_FAIL;
  int count = 0;
  if (FAILED(part->GetNumDatums(&count))) return E_FAIL;
  // Ends at the first match, so a datum that cannot be read fails the search only when it stands
  // before the match.
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> candidate;
    if (FAILED(part->GetDatum(i, &candidate)) || !candidate) return E_FAIL;
    CString name;
    if (FAILED(ReadDatumLabel(candidate, &name))) return E_FAIL;
    // Detach hands the reference to the caller, who has to release it.
    if (name == label) {
      *datum = candidate.Detach();
      return S_OK;
    }
  }
  return S_OK;
}

HRESULT CGdtTolerance::FindOrCreateDatum(IAPPart* part, CString label, IAPDatum** datum) {
  if (!datum) return E_POINTER;
  if (FAILED(FindDatum(part, label, datum))) return E_FAIL;
  // An empty label never leads to a new datum; the caller gets whatever the look-up gave, possibly
  // null.
  if (*datum || label.IsEmpty()) return S_OK;

  // A feature not stored yet has no element: the part's document is the
  // same one.
  CComPtr<IAPDocument> document;
  if (OwnerElement()) {
    if (FAILED(OwnerDocument(&document))) return E_FAIL;
  } else {
    CComQIPtr<IAPElement> partElement(part);
    if (!partElement || FAILED(partElement->GetDocument(&document)) || !document) return E_FAIL;
  }
  if (FAILED(document->CreateProcessElement(CLSID_APDatum, IID_IAPDatum, reinterpret_cast<void**>(datum))) ||
      !*datum)
    return E_FAIL;
  CComQIPtr<IAPElement> element(*datum);
  // The name is set before the datum joins the part, so that later look-ups by label find it.
  if (!element || FAILED(element->SetName(label))) return E_FAIL;
  if (FAILED(part->AddDatum(*datum))) return E_FAIL;
  // Recorded only after the part has accepted the datum, so a failed attempt is not reported as
  // made.
  m_madeDatums.push_back({label, part});
  return S_OK;
}

HRESULT CGdtTolerance::FindMatchingDrf(IAPPart* part, IAPDrf** drf, BOOL create, int* index, IAPDatum* primary,
                                       int primaryModifier, IAPDatum* primaryCo, int primaryCoModifier,
                                       IAPDatum* secondary, int secondaryModifier, IAPDatum* secondaryCo,
                                       int secondaryCoModifier, IAPDatum* tertiary, int tertiaryModifier,
                                       IAPDatum* tertiaryCo, int tertiaryCoModifier) {
  if (!part || !drf) return E_FAIL;
  const std::pair<IAPDatum*, int> request[QX_DATUM_PLACES] = {
      {primary, primaryModifier},     {primaryCo, primaryCoModifier},   {secondary, secondaryModifier},
      {secondaryCo, secondaryCoModifier}, {tertiary, tertiaryModifier}, {tertiaryCo, tertiaryCoModifier}};
  // The non-null datums of each level in request order: a co-datum given
  // without its level's first datum stands as the level's only datum, the
  // same place a new DRF of this request gives it.
  std::vector<Wanted> levels[3];
  // Integer division by 2 gives the level: places 0 and 1 go to 0, 2 and 3 to 1, 4 and 5 to 2.
  // Labels are read from the datums here because the comparison goes by name, not by object.
  for (int place = 0; place < QX_DATUM_PLACES; ++place) {
    if (!request[place].first) continue;
    Wanted wanted{request[place].first, request[place].second, CString()};
    if (FAILED(ReadDatumLabel(wanted.datum, &wanted.label))) return E_FAIL;
    levels[place / 2].push_back(std::move(wanted));
  }

  *drf = nullptr;
  int count = 0;
  if (FAILED(part->GetNumDrfs(&count))) return E_FAIL;
  // A request without datums leaves all three levels empty and so matches the first DRF that has
  // none.
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDrf> candidate;
    if (FAILED(part->GetDrf(i, &candidate)) || !candidate) return E_FAIL;
    bool match = false;
    if (FAILED(Matches(candidate, levels, &match))) return E_FAIL;
    if (match) {
      *drf = candidate.Detach();
      if (index) *index = i;
      return S_OK;
    }
  }
  // Without create, no match is S_OK with a null DRF, and index is left untouched; callers must
  // test the pointer before using the index.
  if (!create) return S_OK;

  CComQIPtr<IAPElement> partElement(part);
  CComPtr<IAPDocument> document;
  if (!partElement || FAILED(partElement->GetDocument(&document)) || !document) return E_FAIL;
  if (FAILED(document->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(drf))) || !*drf)
    return E_FAIL;
  // Added in the order Matches reads them, so the same request finds this DRF next time instead of
  // making another.
  for (int level = 0; level < 3; ++level) {
    for (const Wanted& wanted : levels[level]) {
      if (FAILED(((*drf)->*kAdds[level])(wanted.datum, wanted.modifier))) return E_FAIL;
    }
  }
  if (FAILED(part->AddDrf(*drf))) return E_FAIL;
  if (index) *index = count;
  return S_OK;
}

HRESULT CGdtTolerance::HoldsSegment(IAPPart* part, IAPDrf* current, const int* modifiers, const CString* labels,
                                    bool* holds) {
  *holds = false;
  std::vector<Wanted> levels[3];
  bool any = false;
  // Packs the places as FindMatchingDrf does, so a co-datum alone counts as its level's first
  // entry in both.
  for (int place = 0; place < QX_DATUM_PLACES; ++place) {
    if (labels[place].IsEmpty()) continue;
    levels[place / 2].push_back({nullptr, modifiers[place], labels[place]});
    any = true;
  }
  if (!current) {
    *holds = !any;
    return S_OK;
  }
  if (FAILED(Matches(current, levels, holds))) return E_FAIL;
  // An empty DRF for a segment without datums is accepted here, before the document is looked at.
  if (!*holds || !any) return S_OK;
  // A frame that stands as it did stays, whoever's part it cites (a pasted
  // feature's still cites the part it was copied from); only one of another
  // document (a library class's) is looked up anew in the part.
  CComQIPtr<IAPElement> drfElement(current);
  CComQIPtr<IAPElement> partElement(part);
  CComPtr<IAPDocument> drfDocument, partDocument;
  if (!drfElement || !partElement || FAILED(drfElement->GetDocument(&drfDocument)) ||
      FAILED(partElement->GetDocument(&partDocument)))
    return E_FAIL;
  *holds = drfDocument && qx::SameObject(drfDocument, partDocument);
  return S_OK;
}

// The result has three outcomes, and E_FAIL is a nonzero int: a caller has to compare with 1
// instead of testing for nonzero.
int CGdtTolerance::GetDatumKind(CString label, IAPPart* part) {
  if (label.IsEmpty()) return 0;
  // A query only: a label that names no datum creates none.
  CComPtr<IAPDatum> datum;
  if (FAILED(FindDatum(part, label, &datum))) return 0;
  if (!datum) return 1;
  int count = 0;
  if (FAILED(datum->GetNumFeatures(&count))) return 0;
  if (count == 0) return 1;
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities)
    return E_FAIL;
  int first = 0;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature> feature;
    if (FAILED(datum->GetFeature(i, &feature))) return 0;
    int type = 0;
    if (FAILED(utilities->GetFeatureType(feature, &type))) return E_FAIL;
    // The first feature sets the type the others must equal. Two holes give 1, a hole and a pin
    // give 0, and a single feature that is not of size also gives 0.
    if (i == 0) first = type;
    if (!IsFeatureOfSize(type) || type != first) return 0;
  }
  return 1;
}

void CGdtTolerance::ClearSelfDatums() { m_selfDatums.clear(); }

void CGdtTolerance::CollectSelfDatums(IAPPart* part) {
  m_selfDatums.clear();
  CComQIPtr<IAPFeature> self(OwnerElement());
  // An owner without an element cannot be among a datum's features, so the list stays empty and
  // IsDatumAllowed returns 1 for every datum.
  if (!self || !part) return;
  int count = 0;
  if (FAILED(part->GetNumDatums(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> datum;
    if (FAILED(part->GetDatum(i, &datum)) || !datum) return;
    int features = 0;
    if (FAILED(datum->GetNumFeatures(&features))) return;
    for (int j = 0; j < features; ++j) {
      CComPtr<IAPFeature> feature;
      if (FAILED(datum->GetFeature(j, &feature))) return;
      // The pointer is stored without a reference and outlives the local CComPtr, so it may only
      // be compared. A feature listed twice in a datum adds the datum twice, which does not change
      // the answer of IsDatumAllowed.
      if (feature.p == self.p) m_selfDatums.push_back(datum.p);
    }
  }
}

// Compares pointers, not labels, and reflects the last CollectSelfDatums call; a null datum is
// never in the list and gives 1.
int CGdtTolerance::IsDatumAllowed(IAPDatum* datum) const {
  return std::find(m_selfDatums.begin(), m_selfDatums.end(), datum) == m_selfDatums.end() ? 1 : 0;
}
