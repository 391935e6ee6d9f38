/*
 * Holds the steps that feature classes share when they write themselves to the model or show
 * themselves in the view. A store runs in a fixed order: GetStoreDocuments fetches both documents,
 * BeginStore opens the CFeatStore on one of them, the derived class writes its values, and
 * FinishStore places, registers and shows the element. CFeatStore::Commit is the last step, so an
 * early error return leaves the store uncommitted. The distribution texts at the end stand apart
 * from this and only read fields.
 */
#include "model/CFeatData.h"

#include <string>

#include "common/DecimalNumber.h"
#include "model/CFeatStore.h"
#include "model/CRecordStore.h"

CFeatData::CFeatData(int typeCode, IAPElement* element, IProcessViewManager* view, IAPElement* parent)
    : CNodeData(typeCode, element, view, parent) {}

HRESULT CFeatData::GetCommonPartColor(BOOL isDefault, double* r, double* g, double* b) {
  if (isDefault) {
    *r = *g = *b = -1.0;
    return S_OK;
  }
  CComQIPtr<IAPPart> part(m_pParent.p);
  if (!part) return S_OK;
  // Only whether the name is empty matters, so its first byte is enough
  // (a longer name comes back cut, which is no failure).
  char buffer[2] = {0, 0};
  if (FAILED(part->GetJtFileName(buffer, sizeof buffer))) return E_FAIL;
  if (buffer[0] == '\0') return S_OK;
  long set = 0;
  // A failed IsColorSet counts as no colour set, and GetColor's own result is not passed on, so
  // this step cannot make the call fail.
  if (SUCCEEDED(part->IsColorSet(&set)) && set) part->GetColor(r, g, b);
  return S_OK;
}

HRESULT CFeatData::GetStoreDocuments(IAPDocument** processDocument, IAPDocument** libraryDocument) {
  if (!m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComPtr<IAPDocument> process;
  if (FAILED(manager->GetAPDocInterface(&process)) || !process) return E_FAIL;
  CComQIPtr<IProcessDocManager2> manager2(manager.p);
  if (!manager2) return E_FAIL;
  CComPtr<IAPDocument> library;
  // Both documents are in hand before either output is written, so a failure leaves the caller's
  // pointers untouched. Detach passes each reference on, and the caller has to release it.
  if (FAILED(manager2->GetToleranceLibraryDocument(&library)) || !library) return E_FAIL;
  *processDocument = process.Detach();
  *libraryDocument = library.Detach();
  return S_OK;
}

HRESULT CFeatData::BeginStore(CFeatStore& store, IAPDocument* processDocument, IAPDocument* libraryDocument,
                              bool toLibrary) {
  store.SetDocument(toLibrary ? libraryDocument : processDocument);
  if (FAILED(store.Begin())) return E_FAIL;
  if (toLibrary) {
    CComQIPtr<IAPElement5> element5(m_pElement.p);
    if (element5) element5->SetIsLibraryElement(1);
  }
  return S_OK;
}

HRESULT CFeatData::Register(IAPDocument* processDocument, IAPNode* node) {
  CComQIPtr<IAPFeature> feature(node);
  if (!feature) return E_FAIL;
  CComQIPtr<IAPElement5> element5(feature.p);
  if (!element5) return E_FAIL;
  // Preset to 0 because the call's result is not checked: if nothing is written, the element takes
  // the ordinary route below.
  long isLibrary = 0;
  element5->GetIsLibraryElement(&isLibrary);
  if (isLibrary) {
    // Both routes act on the process document; the library one needs its IAPDocument2 interface.
    CComQIPtr<IAPDocument2> document2(processDocument);
    if (!document2 || FAILED(document2->SetLibraryFeatureAsDefault(feature))) return E_FAIL;
    return S_OK;
  }
  return FAILED(processDocument->SetFeatureAsDefault(feature)) ? E_FAIL : S_OK;
}

HRESULT CFeatData::RegisterLibraryDefault(IAPDocument* processDocument, IAPFeature3* feature) {
  CComQIPtr<IAPDocument2> document2(processDocument);
  if (!document2 || FAILED(document2->SetLibraryFeatureAsDefault(feature))) return E_FAIL;
  return S_OK;
}

HRESULT CFeatData::RefreshEdited(IAPDocument* processDocument, IAPElement* element, IAPFeature3* feature3,
                                 bool annotated) {
  CComQIPtr<IAPElement5> element5(element);
  if (!element5) return E_FAIL;
  long isLibrary = 0;
  element5->GetIsLibraryElement(&isLibrary);
  // A library element leaves here before the annotation code, so its annotation is not remade,
  // whatever annotated says.
  if (isLibrary) {
    if (!feature3) return E_FAIL;
    long isDefault = 0;
    feature3->GetIsLibraryDefault(&isDefault);
    if (isDefault && FAILED(RegisterLibraryDefault(processDocument, feature3))) return E_FAIL;
    return S_OK;
  }
  if (!annotated) return S_OK;
  if (FAILED(m_pView->DeletePDocElementAnn(element)) || FAILED(m_pView->CreatePDocElementAnn(element))) return E_FAIL;
  return S_OK;
}

HRESULT CFeatData::ShowStored(IAPElement* element) {
  if (FAILED(m_pView->ShowPDocElementAnn(element)) || FAILED(m_pView->HighlightPDocElementAnn(m_pParent, 0)) ||
      FAILED(m_pView->HighlightPDocElementAnn(element, 1)))
    return E_FAIL;
  return S_OK;
}

HRESULT CFeatData::FinishStore(CFeatStore& store, IAPDocument* processDocument, int mode, bool inLibrary,
                               bool isDefault, const std::function<HRESULT()>& beforeEditPlace) {
  // A default feature ends here: it gets no place and no annotation, and needs no parent node.
  if (mode == QX_RECORD_DEFAULT_FEATURE) {
    if (FAILED(Register(processDocument, store.Node()))) return E_FAIL;
    store.Commit();
    return S_OK;
  }
  IAPElement* element = m_pElement;
  CComQIPtr<IAPNode> parentNode(m_pParent.p);
  if (!parentNode) return E_FAIL;
  bool show = true;
  if (mode == QX_RECORD_CREATE) {
    if (FAILED(store.Place())) return E_FAIL;
    if (!inLibrary && FAILED(m_pView->CreatePDocElementAnn(element))) return E_FAIL;
  } else {
    // beforeEditPlace may be empty, and calling an empty std::function would throw, hence the
    // test. When given, it runs before Place, and its failure stops the placing.
    if ((beforeEditPlace && FAILED(beforeEditPlace())) || FAILED(store.Place())) return E_FAIL;
    // An edit keeps what the view shows: the views gave the element its
    // annotation back with its place only where it was shown, and one the
    // person hid stays hidden.
    LONG annotated = 0;
    if (FAILED(m_pView->IsCreatedPDocElementAnn(element, &annotated))) return E_FAIL;
    show = annotated != 0;
    CComQIPtr<IAPFeature3> feature3(element);
    if (FAILED(RefreshEdited(processDocument, element, feature3, show))) return E_FAIL;
  }
  if (isDefault && FAILED(Register(processDocument, store.Node()))) return E_FAIL;
  if (show && FAILED(ShowStored(element))) return E_FAIL;
  store.Commit();
  return S_OK;
}

// Type 2 with the size prefix gives "Size Distribution: Uniform "; type 5, the value the fields
// start with, matches no case and gives the prefix alone. Skewness and kurtosis matter for type 4
// only.
CString DistributionText(const char* prefix, int type, double skewness, double kurtosis) {
  CString text(prefix);
  switch (type) {
    case 1: text += "Normal "; break;
    case 2: text += "Uniform "; break;
    case 3: text += "Extreme "; break;
    case 4:
      text += ("Pearson. Skewness: " + qx::FixedText(skewness) + "  Kurtosis: " + qx::FixedText(kurtosis)).c_str();
      break;
    default: break;
  }
  return text;
}

CString CFeatData::GetSizeDistributionText() const {
  return DistributionText("Size Distribution: ", m_sizeDistrib, m_sizeSkewness, m_sizeKurtosis);
}

CString CFeatData::GetFormDistributionText() const {
  return DistributionText("Form Distribution: ", m_formDistrib, m_formSkewness, m_formKurtosis);
}

CString CFeatData::GetLocOrtDistributionText() const {
  return DistributionText("Loc/Ort Distribution: ", m_locOrtDistrib, m_locOrtSkewness, m_locOrtKurtosis);
}
