/*
 * Holds a pattern feature's values for editing and carries them between the record and the model.
 * The constructor makes the four tolerance objects the record owns and loads at once, with
 * defaults in create mode or from the element in edit mode. The tolerance setters change the
 * record alone. StoreToModel writes the values out between the store's Begin and its Place and
 * Commit, and turns the page's member index back into a model code.
 */
#include "model/CPatternData.h"

#include <string>
#include <utility>

#include "model/CFeatStore.h"
#include "model/FeatureTolerances.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

constexpr int kPearson = AP_DISTRIB_TYPE_PEARSON;
constexpr int kNoMemberCode = 7;

// Deletes the old object only once a clone exists, so the pointer stays valid when Clone fails.
// The cast relies on Clone making an object of the same type.
template <class T>
void ReplaceByClone(T*& tolerance) {
  CTolerance* copy = nullptr;
  if (SUCCEEDED(tolerance->Clone(&copy)) && copy) {
    delete tolerance;
    tolerance = static_cast<T*>(copy);
  }
}

}  // namespace

// Several codes share an index: AP_FEATURE_HOLE and AP_FEATURE_TAPERED_HOLE both give 0. A code
// without an index gives -1.
int CPatternData::MemberTypeOfCode(int code) {
  switch (code) {
    case AP_FEATURE_HOLE:
    case AP_FEATURE_TAPERED_HOLE: return 0;
    case AP_FEATURE_PIN:
    case AP_FEATURE_TAPERED_PIN: return 1;
    case AP_FEATURE_SLOT: return 2;
    case AP_FEATURE_TAB: return 3;
    default: return -1;
  }
}

// An index outside 0 to 3, the initial -1 included, gives kNoMemberCode.
int CPatternData::CodeOfMemberType(int memberType) {
  switch (memberType) {
    case 0: return AP_FEATURE_HOLE;
    case 1: return AP_FEATURE_PIN;
    case 2: return AP_FEATURE_SLOT;
    case 3: return AP_FEATURE_TAB;
    default: return kNoMemberCode;
  }
}

CPatternData::CPatternData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
    : CFeatData(QX_FEATURE_PATTERN, element, view, parent), m_nMode(mode) {
  m_pLocTol = new CGdtTolerance(this, AP_TOL_CAT_LOC, 1);
  m_pOrtTol = new CGdtTolerance(this, AP_TOL_CAT_ORT);
  m_pFormTol = new CGdtTolerance(this, AP_TOL_CAT_FORM);
  m_pSizeTol = new CSizeTolerance(this, AP_TOL_CAT_SIZE);
  // The load dereferences all four tolerances, so they must exist by now. Called from a
  // constructor, it runs this class's version.
  LoadFromModel();
}

CPatternData::~CPatternData() {
  delete m_pSizeTol;
  delete m_pLocTol;
  delete m_pOrtTol;
  delete m_pFormTol;
}

HRESULT CPatternData::SetTexts(CString name, CString description, int memberType, CString notes) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  // The kind changes only after all three texts were accepted; m_nMemberCode follows no earlier
  // than the next store.
  m_nMemberType = memberType;
  return S_OK;
}

HRESULT CPatternData::GetTexts(CString* name, CString* description, int* memberType, CString* notes) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes))) return E_FAIL;
  if (memberType) *memberType = m_nMemberType;
  return S_OK;
}

// The object is lent, not given: the caller must not delete it, and the pointer ends with the
// record, when SetSizeTolerance replaces it or when a create-mode load swaps in a clone.
HRESULT CPatternData::GetSizeTolerance(CSizeTolerance** out) const {
  if (!out) return E_POINTER;
  *out = m_pSizeTol;
  return S_OK;
}

HRESULT CPatternData::GetLocationTolerance(CGdtTolerance** out) const {
  if (!out) return E_POINTER;
  *out = m_pLocTol;
  return S_OK;
}

HRESULT CPatternData::SetSizeTolerance(CSizeTolerance* tolerance) {
  if (!tolerance) return E_POINTER;
  // Handing back the object GetSizeTolerance lent is allowed; without this test it would be
  // deleted and then used. The argument must come from new, as the record deletes it later.
  if (tolerance != m_pSizeTol) delete m_pSizeTol;
  m_pSizeTol = tolerance;
  m_pSizeTol->m_pOwner = this;
  m_pSizeTol->m_present = 1;
  return S_OK;
}

HRESULT CPatternData::SetLocationTolerance(CGdtTolerance* tolerance) {
  if (!tolerance) return E_POINTER;
  // The same ownership rule as for the size tolerance, including the case of the record's own
  // object coming back.
  if (tolerance != m_pLocTol) delete m_pLocTol;
  m_pLocTol = tolerance;
  m_pLocTol->m_pOwner = this;
  m_pLocTol->m_present = 1;
  return S_OK;
}

HRESULT CPatternData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_sizeDistrib = m_locOrtDistrib = AP_DISTRIB_TYPE_NORMAL;
    m_sizeSkewness = m_sizeKurtosis = m_locOrtSkewness = m_locOrtKurtosis = 0.0;
    m_name = "Pattern";
    m_description.Empty();
    m_pSizeTol->LoadFromModel();
    m_pLocTol->LoadFromModel();
    m_pOrtTol->LoadFromModel();
    m_pFormTol->LoadFromModel();
    ReplaceByClone(m_pSizeTol);
    ReplaceByClone(m_pLocTol);
    ReplaceByClone(m_pOrtTol);
    ReplaceByClone(m_pFormTol);
    return S_OK;
  }
  // Modes other than create and edit succeed here without reading anything.
  if (m_nMode != QX_RECORD_EDIT) return S_OK;
  // Compared with S_OK rather than tested with FAILED, so that S_FALSE ends the load as well.
  if (HRESULT hr = LoadTexts(S_FALSE); hr != S_OK) return hr;

  if (CComQIPtr<IAPFeature> feature(m_pElement.p); feature) {
    // A tolerance that cannot read itself (a frame without a DRF, say)
    // stays as it is; the pattern's other values still load.
    m_pSizeTol->LoadFromModel();
    m_pLocTol->LoadFromModel();
    m_pOrtTol->LoadFromModel();
    m_pFormTol->LoadFromModel();
    APDistribType type = AP_DISTRIB_TYPE_UNKNOWN;
    if (FAILED(feature->GetSizeDistributionType(&type))) return E_FAIL;
    m_sizeDistrib = type;
    // Cleared first because the values are read for a Pearson distribution only; another type
    // would otherwise keep the numbers of an earlier load.
    m_sizeSkewness = m_sizeKurtosis = 0.0;
    if (type == kPearson && FAILED(feature->GetSizeDistributionValues(&m_sizeSkewness, &m_sizeKurtosis)))
      return E_FAIL;
    if (FAILED(feature->GetLocOrtDistributionType(&type))) return E_FAIL;
    m_locOrtDistrib = type;
    m_locOrtSkewness = m_locOrtKurtosis = 0.0;
    if (type == kPearson && FAILED(feature->GetLocOrtDistributionValues(&m_locOrtSkewness, &m_locOrtKurtosis)))
      return E_FAIL;
  }
  CComQIPtr<IAPPatternFeature> pattern(m_pElement.p);
  if (!pattern) return S_FALSE;
  if (FAILED(pattern->GetPatternFeatureType(&m_nMemberCode))) return E_FAIL;
  // For an unlisted code the index becomes -1 while m_nMemberCode keeps what the model returned.
  m_nMemberType = MemberTypeOfCode(m_nMemberCode);
  return S_OK;
}

HRESULT CPatternData::StoreToModel() {
  // Every mode but edit is stored as a creation.
  CFeatStore store(*this, m_nMode == QX_RECORD_EDIT ? QX_RECORD_EDIT : QX_RECORD_CREATE, CLSID_APPatternFeature);
  if (FAILED(store.Begin())) return E_FAIL;
  IAPNode* node = store.Node();
  IAPElement* element = store.Element();
  if (FAILED(node->SetNote(m_notes))) return E_FAIL;
  CComQIPtr<IAPPatternFeature> pattern(node);
  CComQIPtr<IAPFeature> feature(element);
  if (!pattern || !feature) return E_FAIL;
  if (FAILED(element->SetName(m_name)) || FAILED(element->SetDescription(m_description))) return E_FAIL;
  if (FAILED(featsteps::StoreEachTolerance(*this))) return E_FAIL;
  if (FAILED(feature->SetSizeDistributionType(static_cast<APDistribType>(m_sizeDistrib)))) return E_FAIL;
  if (m_sizeDistrib == kPearson && FAILED(feature->SetSizeDistributionValues(m_sizeSkewness, m_sizeKurtosis)))
    return E_FAIL;
  if (FAILED(feature->SetLocOrtDistributionType(static_cast<APDistribType>(m_locOrtDistrib)))) return E_FAIL;
  if (m_locOrtDistrib == kPearson && FAILED(feature->SetLocOrtDistributionValues(m_locOrtSkewness, m_locOrtKurtosis)))
    return E_FAIL;
  // The code is derived anew from the index, so index 2 writes AP_FEATURE_SLOT whatever code was
  // loaded.
  m_nMemberCode = CodeOfMemberType(m_nMemberType);
  if (FAILED(pattern->SetPatternFeatureType(m_nMemberCode))) return E_FAIL;
  // Placing follows the last value, so a refused value returns before the node is placed, and with
  // the store uncommitted.
  if (FAILED(store.Place())) return E_FAIL;
  store.Commit();
  return S_OK;
}
