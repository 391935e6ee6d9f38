/*
 * Carries a part or fixture between the model and a record of texts, JT link, transform,
 * transparency, colour and two JT names. The two names travel as string properties of the element
 * under fixed keys, the other values through the part's own calls. Storing picks the document,
 * opens a CRecordStore, writes all values and commits after the placement. The link is split on
 * the way out: the part gets only the file name, and the folder goes to the tree control as a
 * search path.
 */
#include "model/CPartData.h"

#include <new>
#include <utility>

#include "core/IQXTreeControl.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "model/CRecordStore.h"
#include "model/ModelLookup.h"

namespace {

// Reading and writing share these keys; changing one would hide the names already saved under it
// in existing models.
constexpr const char* kAssemblyFileKey = "JtAssemblyFileName";
constexpr const char* kInstanceKey = "JtInstanceName";

CString CutJtName(const char* name) {
  std::string text = name ? name : "";
  // Only shortens: a name of 2051 characters loses its last one, a name of 2050 stays whole.
  if (text.size() > static_cast<size_t>(CPartData::kJtNameLimit)) text.resize(CPartData::kJtNameLimit);
  return CString(std::move(text));
}

// A property object that cannot be made for want of memory ends the store
// as memory that runs out anywhere else does: the record's guard undoes it,
// and an import that stores the record is taken out whole.
HRESULT Made(HRESULT hr) {
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  return hr;
}

HRESULT MakeKey(const char* name, CComPtr<IAPPropertyKey>& key) {
  if (FAILED(Made(QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                                      reinterpret_cast<void**>(&key)))) ||
      !key || FAILED(key->SetKey(name)))
    return E_FAIL;
  return S_OK;
}

// The string property of a key; S_FALSE (and the text empty) when absent.
HRESULT ReadProperty(IAPElement* element, const char* name, CString* out) {
  CComPtr<IAPPropertyKey> key;
  if (FAILED(MakeKey(name, key))) return E_FAIL;
  CComPtr<IAPProperty> property;
  // A failing lookup counts as absent, like a null property. S_FALSE passes the FAILED tests in
  // LoadFromModel, so a part without these properties still loads.
  if (FAILED(element->GetProperty(key, &property)) || !property) return S_FALSE;
  // A property that exists under the key but holds no string is an error, unlike an absent one.
  CComQIPtr<IAPStringProperty> text(property.p);
  if (!text) return E_FAIL;
  CString value;
  if (FAILED(ReadWhole([&](char* b, long n) { return text->GetValue(b, n); }, &value))) return E_FAIL;
  *out = CutJtName(value);
  return S_OK;
}

HRESULT WriteProperty(IAPElement* element, const char* name, const CString& value) {
  CComPtr<IAPPropertyKey> key;
  if (FAILED(MakeKey(name, key))) return E_FAIL;
  CComPtr<IAPStringProperty> text;
  if (FAILED(Made(QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                                      reinterpret_cast<void**>(&text)))) ||
      !text || FAILED(text->SetValue(value)))
    return E_FAIL;
  // The key and value are set through other interfaces than the flag, which needs IAPProperty; the
  // flag is set before the property is attached to the element.
  CComQIPtr<IAPProperty> property(text.p);
  if (!property || FAILED(property->SetPersistanceFlag(1)) || FAILED(element->SetProperty(key, property)))
    return E_FAIL;
  return S_OK;
}

}  // namespace

void SplitPartLink(const CString& link, CString* fileName, CString* searchEntry) {
  const std::string& text = link.str();
  size_t cut = text.find_last_of("\\/");
  if (cut == std::string::npos) {
    *fileName = link;
    // The empty entry tells StoreToModel that there is no folder to merge.
    searchEntry->Empty();
    return;
  }
  *fileName = CString(text.substr(cut + 1));
  *searchEntry = CString(text.substr(0, cut + 1) + "*");
}

CPartData::CPartData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent, BYTE fixture,
                     BYTE inLibrary, IQXTreeControl* treeCtrl, void* owner)
    : CNodeData(0, element, view, parent),
      m_bInLibrary(inLibrary),
      m_nMode(mode),
      m_bFixture(fixture),
      m_pTreeCtrl(treeCtrl),
      m_pOwner(owner) {
  // Runs in the body because it reads the mode and the fixture flag, which the initializers above
  // have to set first.
  LoadFromModel();
}

HRESULT CPartData::SetTexts(CString name, CString description, CString notes, CString linkFile) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))) || FAILED(SetLinkFileName(std::move(linkFile))))
    return E_FAIL;
  return S_OK;
}

HRESULT CPartData::GetLinkFileName(CString* out) const {
  if (out) *out = m_linkFile;
  return S_OK;
}

HRESULT CPartData::SetLinkFileName(CString linkFile) {
  m_linkFile = std::move(linkFile);
  return S_OK;
}

HRESULT CPartData::SetColor(double red, double green, double blue) {
  m_color[0] = red;
  m_color[1] = green;
  m_color[2] = blue;
  // StoreToModel writes the colour only with this flag set, so a record that never got a colour
  // does not write its zeros over the part's.
  m_bColorSet = 1;
  return S_OK;
}

HRESULT CPartData::SetTransform(JtMatrix4<float> transform) {
  m_transform = transform;
  return S_OK;
}

HRESULT CPartData::SetJtAssemblyFileName(const char* name) {
  m_jtAssemblyFileName = CutJtName(name);
  return S_OK;
}

HRESULT CPartData::SetJtInstanceName(const char* name) {
  m_jtInstanceName = CutJtName(name);
  return S_OK;
}

HRESULT CPartData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = m_bFixture == 1 ? "Fixture" : "Part";
    m_description.Empty();
    m_notes.Empty();
    m_linkFile.Empty();
    // The member starts at 0.0, so a creation has to set its default here.
    m_transparency = 1.0;
    return S_OK;
  }
  if (m_nMode != QX_RECORD_EDIT) return S_OK;
  if (FAILED(LoadTexts())) return E_FAIL;
  CComQIPtr<IAPPart> part(m_pElement.p);
  if (!part) return E_FAIL;
  // Read into a local, so a failing read keeps the former link.
  CString link;
  if (FAILED(ReadWhole([&](char* b, long n) { return part->GetJtFileName(b, n); }, &link))) return E_FAIL;
  m_linkFile = link;

  int count = 0;
  float* matrices = nullptr;
  if (FAILED(part->GetInstanceTransforms(&count, &matrices))) return E_FAIL;
  // The matrix is built from the start of the array; a part without instances gets the default
  // matrix.
  m_transform = count > 0 && matrices ? JtMatrix4<float>(matrices) : JtMatrix4<float>();
  // The array was allocated for the caller and is freed only after the matrix has been built from
  // it. CoTaskMemFree accepts null, so the empty case needs no test.
  CoTaskMemFree(matrices);

  if (FAILED(part->GetTransparency(&m_transparency))) return E_FAIL;
  long colorSet = 0;
  // A failing query is taken as no colour, while a colour that is reported but cannot be read ends
  // the load.
  if (SUCCEEDED(part->IsColorSet(&colorSet)) && colorSet) {
    if (FAILED(part->GetColor(&m_color[0], &m_color[1], &m_color[2]))) return E_FAIL;
    m_bColorSet = 1;
  }
  CComQIPtr<IAPElement> element(part.p);
  if (!element) return E_FAIL;
  if (FAILED(ReadProperty(element, kAssemblyFileKey, &m_jtAssemblyFileName))) return E_FAIL;
  if (FAILED(ReadProperty(element, kInstanceKey, &m_jtInstanceName))) return E_FAIL;
  return S_OK;
}

HRESULT CPartData::GetDocument(IAPDocument** document) const {
  *document = nullptr;
  if (!m_bInLibrary) return GetProcessDocument(document);
  if (!m_pView) return E_FAIL;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_pView->GetProcessDoc(&manager)) || !manager) return E_FAIL;
  CComQIPtr<IProcessDocManager2> manager2(manager.p);
  // Held in a local until it is known to be good; Detach then passes the reference on, so the
  // caller owns it and the output stays null on every failing path.
  CComPtr<IAPDocument> library;
  if (!manager2 || FAILED(manager2->GetToleranceLibraryDocument(&library)) || !library) return E_FAIL;
  *document = library.Detach();
  return S_OK;
}

HRESULT CPartData::StoreToModel() {
  CComPtr<IAPDocument> document;
  // Found before the store is opened, so a missing document ends the call before the element is
  // touched.
  if (FAILED(GetDocument(&document))) return E_FAIL;
  CRecordStore store(*this, m_nMode == QX_RECORD_EDIT ? QX_RECORD_EDIT : QX_RECORD_CREATE, CLSID_APPart);
  // Set before Begin, so the store already has its document when it starts work.
  store.SetDocument(document);
  if (FAILED(store.Begin())) return E_FAIL;
  IAPElement* element = store.Element();

  if (m_bFixture == 1) {
    // The fixture mark is optional: a node without IAPPart2 is stored all the same, and the
    // library mark below is treated alike.
    CComQIPtr<IAPPart2> part2(store.Node());
    if (part2) part2->MakeFixture();
  }
  if (m_bInLibrary == 1) {
    CComQIPtr<IAPElement5> marked(element);
    if (marked) marked->SetIsLibraryElement(1);
  }
  if (FAILED(store.WriteTexts())) return E_FAIL;

  CComQIPtr<IAPPart> part(element);
  if (!part) return E_FAIL;
  CString fileName, searchEntry;
  // For a link "D:\jt\arm.jt" the part gets "arm.jt" and the tree control "D:\jt\*".
  SplitPartLink(m_linkFile, &fileName, &searchEntry);
  part->SetJtFileName(fileName);
  if (!searchEntry.IsEmpty() && m_pTreeCtrl) m_pTreeCtrl->MergeSearchPath(searchEntry);

  if (FAILED(part->SetInstanceTransforms(1, m_transform.data()))) return E_FAIL;
  if (FAILED(part->SetTransparency(m_transparency))) return E_FAIL;
  if (m_bColorSet && FAILED(part->SetColor(m_color[0], m_color[1], m_color[2]))) return E_FAIL;
  if (FAILED(WriteProperty(element, kAssemblyFileKey, m_jtAssemblyFileName))) return E_FAIL;
  if (FAILED(WriteProperty(element, kInstanceKey, m_jtInstanceName))) return E_FAIL;

  // Placed only after all values are written, so a failing write ends the store before the element
  // is given its place.
  if (FAILED(store.Place())) return E_FAIL;
  store.Commit();
  return S_OK;
}
