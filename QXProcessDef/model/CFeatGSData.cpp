/*
 * Loads, holds and stores the editable values of a general-surface feature. The mode given at
 * construction decides whether they come from the element itself or from the document's default
 * surface, with built-in values when it has none. The setters change only members, and
 * StoreToModel later writes texts, colour, B-rep, tolerances and distributions in that order. A
 * removed B-rep needs a flag of its own, because an empty pointer does not tell a removal from a
 * surface that was read without one.
 */
#include "model/CFeatGSData.h"

#include <utility>

#include "common/ComObjects.h"
#include "model/CFeatStore.h"
#include "model/CRecordStore.h"
#include "model/FeatureColorAndNotes.h"
#include "model/FeatureDistributions.h"
#include "model/FeatureTolerances.h"
#include "model/ModelLookup.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"


CFeatGSData::CFeatGSData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
    : CFeatData(QX_FEATURE_GENERAL_SURFACE, element, view, parent), m_mode(mode) {
  // A surface's location is a composite profile.
  m_pLocTol = new CGdtTolerance(this, 1, 1);
  m_pOrtTol = new CGdtTolerance(this, 2);
  m_pFormTol = new CGdtTolerance(this, 3);
  m_pSizeTol = new CSizeTolerance(this, 4);
  // The tolerances have to exist by now, as the load fills them. Called from a constructor, this
  // virtual call resolves to this class's own version.
  LoadFromModel();
}

CFeatGSData::~CFeatGSData() {
  featsteps::DeleteTolerances(*this);
}

HRESULT CFeatGSData::LoadFromModel() {
  // Cleared on each load because the paths below set these only in some cases: LoadEdit fills
  // m_jtBrep only for real geometry, and sets the common colour flag only for a negative red.
  m_jtBrep.Release();
  m_removeBrep = false;
  m_unreadFaces.Empty();
  m_useCommonPartColor = 0;
  m_isDefault = 0;
  switch (m_mode) {
    case QX_RECORD_EDIT: return LoadEdit();
    case QX_RECORD_DEFAULT_FEATURE: m_isDefault = 1; return LoadDefault();
    case QX_RECORD_CREATE: return LoadDefault();
    default: return S_OK;
  }
}

HRESULT CFeatGSData::LoadEdit() {
  if (!m_pElement) return E_FAIL;
  if (FAILED(LoadNameAndDescription())) return E_FAIL;
  CComQIPtr<IAPGeneralSurfaceFeature> surface(m_pElement.p);
  CComQIPtr<IAPFeature> feature(m_pElement.p);
  if (!surface || !feature) return E_FAIL;
  long real = 0;
  if (FAILED(feature->GetBasedOnRealGeometry(&real))) return E_FAIL;
  // A surface not based on real geometry keeps m_jtBrep null, and StoreToModel relies on that when
  // it compares with the element's B-rep.
  if (real) {
    CComPtr<IUnknown> brep;
    if (FAILED(feature->GetJtBrep(&brep))) return E_FAIL;
    m_jtBrep = brep;
  }
  m_unreadFaces = featsteps::ReadUnreadFaces(feature);
  if (FAILED(feature->GetFeatureColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
  // A negative red, as in -1, -1, -1, means the feature has no colour of its own.
  if (m_color[0] < 0.0) m_useCommonPartColor = 1;
  if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
  featsteps::LoadTolerances(*this);
  return featsteps::ReadDistributions(feature, *this);
}

HRESULT CFeatGSData::LoadDefault() {
  if (!m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(manager->GetAPDocInterface(&document)) || !document) return E_FAIL;
  CComPtr<IAPPointerList> defaults;
  if (FAILED(qx::NewPointerList(&defaults)) || FAILED(document->GetDefaults(defaults)))
    return E_FAIL;
  int length = 0;
  if (FAILED(defaults->GetLength(&length))) return E_FAIL;
  bool found = false;
  for (int i = 0; i < length && !found; ++i) {
    // m_pElement doubles as the loop's cursor, so on a match it is already the template the code
    // below reads from. It is released first because GetElement writes straight over the pointer
    // and the earlier reference would be lost.
    m_pElement.Release();
    if (FAILED(defaults->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&m_pElement)))) return E_FAIL;
    CComQIPtr<IAPGeneralSurfaceFeature> surface(m_pElement.p);
    found = surface != nullptr;
  }
  if (found) {
    if (FAILED(LoadNameAndDescription())) return E_FAIL;
    CComQIPtr<IAPFeature> feature(m_pElement.p);
    if (!feature) return S_OK;
    if (FAILED(featsteps::ReadTemplateColor(feature, m_color, &m_useCommonPartColor))) return E_FAIL;
    if (FAILED(featsteps::ReadNotes(feature, &m_notes))) return E_FAIL;
    // Copies without datums: the default's values, no model tolerance.
    featsteps::ReplaceAllByCopy(*this, false);
    return featsteps::ReadDistributions(feature, *this);
  }
  m_color[0] = 0.2;
  m_color[1] = 0.2;
  m_color[2] = 1.0;
  // With this flag on, the store replaces the blue above by the common part colour.
  m_useCommonPartColor = 1;
  m_pLocTol->SetZoneSize(0.1);
  m_pLocTol->m_present = 1;
  m_pLocTol->m_characteristic = 12;
  m_sizeDistrib = m_locOrtDistrib = m_formDistrib = 1;
  m_sizeSkewness = m_sizeKurtosis = 0.0;
  m_locOrtSkewness = m_locOrtKurtosis = 0.0;
  m_formSkewness = m_formKurtosis = 0.0;
  m_name = "General Surface";
  m_description.Empty();
  m_notes.Empty();
  return S_OK;
}

HRESULT CFeatGSData::StoreToModel() {
  // Any mode but these two is stored as an edit.
  const int mode = m_mode == QX_RECORD_CREATE || m_mode == QX_RECORD_DEFAULT_FEATURE ? m_mode : QX_RECORD_EDIT;

  CFeatStore store(*this, mode, CLSID_APGeneralSurfaceFeature);
  if (FAILED(store.Begin())) return E_FAIL;
  IAPElement* element = m_pElement;
  CComQIPtr<IAPFeature> feature(element);
  if (!feature) return E_FAIL;
  if (FAILED(store.WriteTexts())) return E_FAIL;
  // The common colour goes into m_color itself, so after the store the object holds what was
  // written.
  if (m_useCommonPartColor) GetCommonPartColor(m_isDefault, &m_color[0], &m_color[1], &m_color[2]);
  if (FAILED(feature->SetFeatureColor(m_color[0], m_color[1], m_color[2]))) return E_FAIL;
  CComQIPtr<IAPGeneralSurfaceFeature> surface(element);
  if (!surface) return E_FAIL;
  // An edited surface that no longer holds a B-rep drops the element's too,
  // or "Remove Brep" would never reach the model. One whose B-rep is as it
  // was is not given it again: a surface read without one keeps its mark
  // of real geometry. Such a surface holds none before and after a
  // removal; the removal alone drops the faces its document kept unread.
  CComPtr<IUnknown> held;
  if (FAILED(feature->GetJtBrep(&held))) return E_FAIL;
  const bool removal = m_removeBrep && mode == QX_RECORD_EDIT;
  // A held B-rep is written only if it is another object than the element's. With none held, only
  // an edit writes null, and only if the element still has one or a removal was asked for; a newly
  // created surface without one gets no call.
  const bool give = m_jtBrep ? m_jtBrep != held : mode == QX_RECORD_EDIT && (held || removal);
  if (give && FAILED(feature->SetJtBrep(m_jtBrep))) return E_FAIL;
  if (removal && FAILED(feature->SetUnreadJtFacesKept(0))) return E_FAIL;
  if (FAILED(featsteps::StoreTolerances(*this))) return E_FAIL;

  if (FAILED(featsteps::WriteDistributions(feature, *this))) return E_FAIL;

  return FinishStore(store, store.Document(), mode, false, m_isDefault == 1, nullptr);
}

HRESULT CFeatGSData::SetProperties(CString name, CString description, CString notes, double r, double g,
                                   double b) {
  // The texts go first, so a refused one leaves the colour as it was.
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  return S_OK;
}

HRESULT CFeatGSData::GetColor(double* r, double* g, double* b) const {
  *r = m_color[0];
  *g = m_color[1];
  *b = m_color[2];
  return S_OK;
}

HRESULT CFeatGSData::SetIsDefault(int isDefault) {
  m_isDefault = isDefault;
  return S_OK;
}

HRESULT CFeatGSData::SetJtBrep(IUnknown* brep) {
  // A new pick cancels a pending removal. Passing null here still clears the element's B-rep on an
  // edit, but leaves its unread faces kept, unlike RemoveJtBrep.
  m_removeBrep = false;
  m_jtBrep = brep;
  return S_OK;
}

void CFeatGSData::RemoveJtBrep() {
  m_jtBrep.Release();
  m_removeBrep = true;
}

HRESULT CFeatGSData::GetJtBrep(IUnknown** brep) const {
  *brep = m_jtBrep;
  if (*brep) (*brep)->AddRef();
  return S_OK;
}

HRESULT CFeatGSData::SetUseCommonPartColor(int use) {
  m_useCommonPartColor = use;
  return S_OK;
}

HRESULT CFeatGSData::GetUseCommonPartColor(int* use) const {
  *use = m_useCommonPartColor;
  return S_OK;
}
