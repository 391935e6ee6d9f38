#pragma once
// Small steps that the feature objects share:
// an empty pointer list, the distribution reads and writes, the tolerance
// loads and stores, a template tolerance swapped for its copy, the data
// source and library link, a unit vector that keeps its previous value.
#include <cmath>

#include "com/creation.h"
#include "com/ptr.h"
#include "geometry/KYTVector.h"
#include "model/CFeatData.h"
#include "model/ModelLookup.h"
#include "model/QXFeatureCodes.h"
#include "procmodel/procmodel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"
#include "tolerance/CTolerance.h"

namespace featreads {

inline bool Finite3(const double v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

inline HRESULT NewList(IAPPointerList** list) {
  *list = nullptr;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(list))) ||
      !*list)
    return E_FAIL;
  return S_OK;
}

// Finds the template of a new feature in m_pElement: the first candidate
// that matches, from the library's defaults when it lists any (*library),
// else from the process document's; *found false when none matches.
template <class MatchFn>
HRESULT FindTemplate(CFeatData& d, MatchFn matches, bool* library, bool* found) {
  *library = *found = false;
  if (!d.m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(d.m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(manager->GetAPDocInterface(&document)) || !document) return E_FAIL;
  CComPtr<IAPPointerList> candidates;
  if (FAILED(NewList(&candidates))) return E_FAIL;
  int hasClasses = 0;
  *library = SUCCEEDED(d.GetLibraryFeatures(manager, candidates, &hasClasses)) && hasClasses != 0;
  if (!*library) {
    candidates.Release();
    if (FAILED(NewList(&candidates)) || FAILED(document->GetDefaults(candidates))) return E_FAIL;
  }
  int length = 0;
  if (FAILED(candidates->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length && !*found; ++i) {
    d.m_pElement.Release();
    if (FAILED(candidates->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&d.m_pElement)))) return E_FAIL;
    *found = d.m_pElement && matches(d.m_pElement.p);
  }
  return S_OK;
}

// S_OK and the first library default that matches; S_FALSE when the
// library has none; E_FAIL when it cannot be walked.
template <class MatchFn>
HRESULT FindLibraryDefault(CFeatData& d, MatchFn matches, IAPElement** found) {
  if (!d.m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(d.m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPPointerList> classes;
  int hasClasses = 0;
  if (FAILED(NewList(&classes)) || FAILED(d.GetLibraryFeatures(manager, classes, &hasClasses))) return E_FAIL;
  int length = 0;
  if (FAILED(classes->GetLength(&length))) return E_FAIL;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPElement> element;
    if (FAILED(classes->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element)))) return E_FAIL;
    if (element && matches(element.p)) {
      *found = element.Detach();
      return S_OK;
    }
  }
  return S_FALSE;
}

// Reads one distribution: its type, and the values of a Pearson one.
template <class TypeFn, class ValuesFn>
HRESULT ReadDistribution(TypeFn type, ValuesFn values, int* outType, double* skewness, double* kurtosis) {
  APDistribType t{};
  if (FAILED(type(&t))) return E_FAIL;
  *outType = static_cast<int>(t);
  if (*outType == 4) return FAILED(values(skewness, kurtosis)) ? E_FAIL : S_OK;
  *skewness = *kurtosis = 0.0;
  return S_OK;
}

// Reads the size, location/orientation and form distributions, in that
// order; the first failure stops the rest.
inline HRESULT ReadDistributions(IAPFeature* f, CFeatData& d) {
  if (FAILED(ReadDistribution([&](APDistribType* t) { return f->GetSizeDistributionType(t); },
                              [&](double* s, double* k) { return f->GetSizeDistributionValues(s, k); },
                              &d.m_sizeDistrib, &d.m_sizeSkewness, &d.m_sizeKurtosis)) ||
      FAILED(ReadDistribution([&](APDistribType* t) { return f->GetLocOrtDistributionType(t); },
                              [&](double* s, double* k) { return f->GetLocOrtDistributionValues(s, k); },
                              &d.m_locOrtDistrib, &d.m_locOrtSkewness, &d.m_locOrtKurtosis)) ||
      FAILED(ReadDistribution([&](APDistribType* t) { return f->GetFormDistributionType(t); },
                              [&](double* s, double* k) { return f->GetFormDistributionValues(s, k); },
                              &d.m_formDistrib, &d.m_formSkewness, &d.m_formKurtosis)))
    return E_FAIL;
  return S_OK;
}

// Writes one distribution: its type, and the values of a Pearson one.
template <class TypeFn, class ValuesFn>
bool WriteDistribution(TypeFn setType, ValuesFn setValues, int type, double skewness, double kurtosis) {
  if (FAILED(setType(static_cast<APDistribType>(type)))) return false;
  return type != 4 || SUCCEEDED(setValues(skewness, kurtosis));
}

// Writes the size, location/orientation and form distributions, in that
// order; the first failure stops the rest.
inline HRESULT WriteDistributions(IAPFeature* f, const CFeatData& d) {
  if (!WriteDistribution([&](APDistribType t) { return f->SetSizeDistributionType(t); },
                         [&](double s, double k) { return f->SetSizeDistributionValues(s, k); }, d.m_sizeDistrib,
                         d.m_sizeSkewness, d.m_sizeKurtosis) ||
      !WriteDistribution([&](APDistribType t) { return f->SetLocOrtDistributionType(t); },
                         [&](double s, double k) { return f->SetLocOrtDistributionValues(s, k); },
                         d.m_locOrtDistrib, d.m_locOrtSkewness, d.m_locOrtKurtosis) ||
      !WriteDistribution([&](APDistribType t) { return f->SetFormDistributionType(t); },
                         [&](double s, double k) { return f->SetFormDistributionValues(s, k); }, d.m_formDistrib,
                         d.m_formSkewness, d.m_formKurtosis))
    return E_FAIL;
  return S_OK;
}

// A template's colour; one it does not set is the default blue, shared
// with the part.
inline HRESULT ReadTemplateColor(IAPFeature* f, double color[3], int* useCommonPartColor) {
  long set = 0;
  if (FAILED(f->IsFeatureColorSet(&set))) return E_FAIL;
  if (set) return FAILED(f->GetFeatureColor(&color[0], &color[1], &color[2])) ? E_FAIL : S_OK;
  color[0] = 0.2;
  color[1] = 0.2;
  color[2] = 1.0;
  *useCommonPartColor = 1;
  return S_OK;
}

// The notes of a feature element; E_FAIL when it is no node or they cannot
// be read.
inline HRESULT ReadNotes(IAPFeature* f, CString* notes) {
  CComQIPtr<IAPNode> node(f);
  if (!node || FAILED(ReadNodeNote(node, notes))) return E_FAIL;
  return S_OK;
}

// The typed objects' own tolerance objects: location, orientation, form
// and size, made in that order.
inline void MakeTolerances(CFeatData& d) {
  d.m_pLocTol = new CGdtTolerance(&d, 1);
  d.m_pOrtTol = new CGdtTolerance(&d, 2);
  d.m_pFormTol = new CGdtTolerance(&d, 3);
  d.m_pSizeTol = new CSizeTolerance(&d, 4);
}

inline void DeleteTolerances(CFeatData& d) {
  delete d.m_pSizeTol;
  delete d.m_pLocTol;
  delete d.m_pOrtTol;
  delete d.m_pFormTol;
}

// The four tolerances in their order: size, location, orientation, form.
inline void LoadTolerances(CFeatData& d) {
  d.m_pSizeTol->LoadFromModel();
  d.m_pLocTol->LoadFromModel();
  d.m_pOrtTol->LoadFromModel();
  d.m_pFormTol->LoadFromModel();
}

// The first frame row goes back through the location object with the
// category of its characteristic. When that row is the orientation or form
// tolerance the feature already holds (the location object has none, the
// orientation or form object let it go), the location object takes over
// its element, so it is updated in place and keeps its name.
inline void TakeOverFirstRow(CFeatData& d) {
  CGdtTolerance* loc = d.m_pLocTol;
  if (!loc || !loc->m_present || loc->m_pModelTol) return;
  for (CGdtTolerance* other : {d.m_pOrtTol, d.m_pFormTol}) {
    if (!other || other->m_present || !other->m_pModelTol || other->m_category != loc->m_category) continue;
    loc->m_pModelTol = other->m_pModelTol;
    other->m_pModelTol = nullptr;
    return;
  }
}

inline void StoreTolerances(CFeatData& d) {
  TakeOverFirstRow(d);
  if (d.m_pSizeTol) d.m_pSizeTol->StoreToModel();
  if (d.m_pLocTol) d.m_pLocTol->StoreToModel();
  if (d.m_pOrtTol) d.m_pOrtTol->StoreToModel();
  if (d.m_pFormTol) d.m_pFormTol->StoreToModel();
}

// Reads the data source (and the preference choice it names), the sigma
// range and, with link, the library link; what cannot be read stays.
inline void ReadSourceAndLink(IAPFeature* f, CFeatData& d, int* prefRadio, int* override, int* sigmaRange,
                              bool link) {
  CComQIPtr<IAPFeature2> feature2(f);
  if (feature2) {
    int source = d.m_dataSource;
    if (SUCCEEDED(feature2->GetDataSource(&source))) d.m_dataSource = source;
    DataSourceToPreference(d.m_dataSource, prefRadio, override);
  }
  CComQIPtr<IAPFeature3> feature3(f);
  if (!feature3) return;
  int range = *sigmaRange;
  if (SUCCEEDED(feature3->GetSigmaRange(&range))) *sigmaRange = range;
  if (!link) return;
  long linked = 0;
  int id = 0;
  if (SUCCEEDED(feature3->GetLibraryLink(&linked, &id))) {
    d.m_libraryFlag = static_cast<int>(linked);
    d.m_libraryId = id;
  }
}

// Writes the data source the preference choice names, then the sigma range
// and the library link; an element without those interfaces skips them.
inline void WriteSourceAndLink(IAPFeature* f, IAPFeature3* feature3, CFeatData& d, int prefRadio, int override,
                               int sigmaRange) {
  CComQIPtr<IAPFeature2> feature2(f);
  if (feature2) {
    d.m_dataSource = PreferenceToDataSource(prefRadio, override);
    feature2->SetDataSource(d.m_dataSource);
  }
  if (feature3) {
    feature3->SetSigmaRange(sigmaRange);
    feature3->SetLibraryLink(d.m_libraryFlag, d.m_libraryId);
  }
}

// Loads a tolerance object from the template, then swaps it for its copy
// (the copy holds no model tolerance, so a store makes a new one).
template <class T>
void ReplaceByCopy(T*& tolerance, bool withDatums) {
  tolerance->LoadFromModel();
  CTolerance* copy = nullptr;
  if (FAILED(withDatums ? tolerance->CloneWithDatums(&copy) : tolerance->Clone(&copy)) || !copy) return;
  delete tolerance;
  tolerance = static_cast<T*>(copy);
}

// Swaps all four tolerances for their template copies, in load order.
inline void ReplaceAllByCopy(CFeatData& d, bool withDatums) {
  ReplaceByCopy(d.m_pSizeTol, withDatums);
  ReplaceByCopy(d.m_pLocTol, withDatums);
  ReplaceByCopy(d.m_pOrtTol, withDatums);
  ReplaceByCopy(d.m_pFormTol, withDatums);
}

// Replaces v by the unit vector of what the holder takes; a zero or
// non-finite v leaves the holder's previous value.
inline void MakeUnit(CKYTVector& holder, double v[3]) {
  if (Finite3(v)) holder.SetIJK(v);
  CKYTVector unit;
  holder.GetUnit(&unit);
  unit.GetIJK(v);
}

// The library lookups around a found class: find is the object's own
// FindClass (S_OK found, S_FALSE none, else not walked). A name that
// cannot be read keeps what the caller had; each answers S_OK.
// The name of the group that holds a found class in library; a name that
// cannot be read keeps what the caller had.
inline void ReadGroupName(IAPDocument* library, IAPElement* found, CString* groupName) {
  CComQIPtr<IAPNode> node(found);
  CComPtr<IAPNode> parent;
  if (!node || FAILED(library->GetParent(node, 0, &parent)) || !parent) return;
  CComQIPtr<IAPElement> parentElement(parent.p);
  CString name;
  if (parentElement && SUCCEEDED(ReadElementName(parentElement, &name))) *groupName = name;
}

template <class FindFn>
HRESULT LibraryGroupName(FindFn find, IProcessViewManager* view, CString* groupName) {
  CComPtr<IAPElement> found;
  HRESULT hr = find(&found);
  if (hr == S_FALSE) groupName->Empty();
  if (hr != S_OK) return S_OK;
  CComPtr<IProcessDocManager> manager;
  view->GetProcessDoc(&manager);
  CComQIPtr<IProcessDocManager2> manager2(manager.p);
  CComPtr<IAPDocument> library;
  if (!manager2 || FAILED(manager2->GetToleranceLibraryDocument(&library)) || !library) return S_OK;
  ReadGroupName(library, found, groupName);
  return S_OK;
}

template <class FindFn>
HRESULT LibraryClassName(FindFn find, CString* className) {
  CComPtr<IAPElement> found;
  HRESULT hr = find(&found);
  if (hr == S_FALSE) className->Empty();
  if (hr != S_OK) return S_OK;
  CString name;
  if (SUCCEEDED(ReadElementName(found, &name))) *className = name;
  return S_OK;
}

template <class FindFn, class Id>
HRESULT FirstLibraryClass(FindFn find, Id* libraryId) {
  *libraryId = 0;
  CComPtr<IAPElement> found;
  if (find(&found) != S_OK) return S_OK;
  CComQIPtr<IAPFeature3> feature3(found.p);
  if (!feature3) return S_OK;
  long linked = 0;
  int id = 0;
  if (SUCCEEDED(feature3->GetLibraryLink(&linked, &id))) *libraryId = static_cast<Id>(id);
  return S_OK;
}

}  // namespace featreads
