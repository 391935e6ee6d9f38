// Linked process features and the library: Update copies each linked
// feature's class tolerances into it again, severing those whose class is
// gone; Open severs every link before another library replaces this one.
// Features and classes meet by (feature code, class id) alone.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "afx/app.h"
#include "common/ComObjects.h"
#include "core/IQXOpenViews.h"
#include "core/IQXTreeView.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatPointData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model/WholeFeatureEdit.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/CTolLibSeveranceDialog.h"

namespace {

using qx::As;

// The first root of a document into *root; true with none when it has no
// roots.
bool FirstRoot(IAPDocument* document, IAPNode** root) {
  CComPtr<IAPPointerList> roots = qx::MakeOrThrow<IAPPointerList>(CLSID_APPointerList);
  if (!roots) return false;
  int count = 0;
  if (FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&count))) return false;
  if (count == 0) return true;
  return SUCCEEDED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(root))) && *root;
}

// Every element answering IAPFeature under a node, in the model's order.
bool FeaturesUnder(IAPNode* root, IAPUtilities* utilities, IAPPointerList** list) {
  CComPtr<IAPPointerList> made = qx::MakeOrThrow<IAPPointerList>(CLSID_APPointerList);
  if (!made) return false;
  // A list cut short would leave features out of what follows.
  if (FAILED(qx::ThrowIfOutOfMemory(utilities->GetElementsByInterface(root, IID_IAPFeature, made)))) return false;
  *list = made.Detach();
  return true;
}

struct LibraryClass {
  int code;
  long id;
  CComPtr<IAPFeature> feature;
};

long IdOf(int id) { return static_cast<long>(static_cast<std::uint32_t>(id)); }

// Calls visit(code, flag, id, feature) for every feature under the
// document's first root that tells its type and library link, in the
// model's order; false when the walk cannot start.
bool WalkFeatures(IAPDocument* document, IAPUtilities* utilities,
                  const std::function<void(int, long, int, IAPFeature*)>& visit) {
  CComPtr<IAPNode> root;
  if (!FirstRoot(document, &root)) return false;
  if (!root) return true;
  CComPtr<IAPPointerList> list;
  if (!FeaturesUnder(root, utilities, &list)) return false;
  int count = 0;
  if (FAILED(list->GetLength(&count))) count = 0;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature> feature;
    if (FAILED(list->GetElement(i, IID_IAPFeature, reinterpret_cast<void**>(&feature))) || !feature) continue;
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(feature.p);
    long flag = 0;
    int id = 0;
    int code = 0;
    if (!feature3 || FAILED(feature3->GetLibraryLink(&flag, &id)) || FAILED(utilities->GetFeatureType(feature, &code)))
      continue;
    visit(code, flag, id, feature);
  }
  return true;
}

// The library's classes in library order; false when the walk cannot start.
bool WalkLibrary(IAPDocument* library, std::vector<LibraryClass>* classes) {
  if (!library) return false;
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  // Ids pass bit for bit through the model's int.
  return WalkFeatures(library, utilities, [classes](int code, long, int id, IAPFeature* feature) {
    classes->push_back({code, IdOf(id), feature});
  });
}

CFeatData* MakeFeatureObject(int code, IAPElement* element, IProcessViewManager* view, IAPElement* parent) {
  switch (code) {
    case 1: return new CFeatPinData(0, element, view, parent, 0, nullptr);
    case 2: return new CFeatHoleData(0, element, view, parent, 0, nullptr);
    case 3: return new CFeatTabData(0, element, view, parent, 0, nullptr);
    case 4: return new CFeatSlotData(0, element, view, parent, 0, nullptr);
    case 5: return new CFeatPlaneData(0, element, view, parent, 0, nullptr);
    case 6: return new CFeatPointData(0, element, view, parent, 0, nullptr);
    default: return nullptr;
  }
}

// Owns the feature objects of one call.
struct FeatureLists {
  std::vector<CFeatData*> toSever;
  std::vector<CFeatData*> toUpdate;
  ~FeatureLists() {
    for (CFeatData* f : toSever) delete f;
    for (CFeatData* f : toUpdate) delete f;
  }
};

std::vector<std::string> NamesOf(const std::vector<CFeatData*>& features) {
  std::vector<std::string> names;
  names.reserve(features.size());
  for (CFeatData* f : features) {
    CString name;
    f->GetName(&name);
    names.emplace_back(static_cast<const char*>(name));
  }
  return names;
}

// Severs from the last to the first, each touched in whole first; false at
// the first failing write.
bool Sever(const std::vector<CFeatData*>& features, WholeFeatureEdit* whole) {
  for (auto it = features.rbegin(); it != features.rend(); ++it) {
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>((*it)->m_pElement.p);
    if (!feature3 || FAILED(whole->Touch((*it)->m_pElement, (*it)->m_pParent)) ||
        FAILED(feature3->SetLibraryLink(0, 0)))
      return false;
  }
  return true;
}

bool Approved(const std::vector<std::string>& names) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CTolLibSeveranceDialog dialog(names, nullptr);
  return dialog.DoModal() == IDOK;
}

}  // namespace

bool CTolLibDialog::GetLibraryClassIds(std::vector<long>* holeIds, std::vector<long>* pinIds,
                                       std::vector<long>* slotIds, std::vector<long>* tabIds,
                                       std::vector<long>* planeIds, std::vector<long>* pointIds) {
  std::vector<LibraryClass> classes;
  if (!WalkLibrary(m_libraryDocument, &classes)) return false;
  std::vector<long>* byCode[] = {nullptr, pinIds, holeIds, tabIds, slotIds, planeIds, pointIds};
  for (const LibraryClass& c : classes)
    if (c.code >= 1 && c.code <= 6 && byCode[c.code]) byCode[c.code]->push_back(c.id);
  return true;
}

namespace {

// The process documents of every open view, the dialog's own first; each
// once.
std::vector<CComPtr<IAPDocument>> OpenProcessDocuments(IAPDocument* own, IQXProcessDefMgr* manager) {
  std::vector<CComPtr<IAPDocument>> documents;
  auto add = [&](IAPDocument* d) {
    if (!d) return;
    for (const auto& known : documents)
      if (As<IUnknown>(known.p).p == As<IUnknown>(d).p) return;
    documents.emplace_back(d);
  };
  add(own);
  auto* views = dynamic_cast<IQXOpenViews*>(manager);
  if (!views) return documents;
  for (const CComPtr<IQXProcessDefMgr>& viewMgr : views->OpenViewManagers()) {
    CComPtr<IProcessViewManager> view;
    CComPtr<IProcessDocManager> docManager;
    CComPtr<IAPDocument> document;
    if (viewMgr && SUCCEEDED(viewMgr->GetIPView(&view)) && view && SUCCEEDED(view->GetProcessDoc(&docManager)) &&
        docManager && SUCCEEDED(docManager->GetAPDocInterface(&document)))
      add(document);
  }
  return documents;
}

// Raises highest[c] to id when code is a feature code of class kind c.
void RaiseHighest(int code, std::uint32_t id, std::array<std::uint32_t, CTolLibCounters::kCount>* highest) {
  // Feature codes 1 to 6 are the class kinds 50 to 55.
  const int counter = code >= 1 && code <= 6 ? CTolLibCounters::CounterOf(code + 49) : -1;
  if (counter < 0) return;
  auto& top = (*highest)[static_cast<std::size_t>(counter)];
  top = std::max(top, id);
}

// Raises highest[c] to every linked feature's id of class kind c in the
// document; false when the walk cannot start.
bool GatherLinkedIds(IAPDocument* document, IAPUtilities* utilities,
                     std::array<std::uint32_t, CTolLibCounters::kCount>* highest) {
  return WalkFeatures(document, utilities, [highest](int code, long flag, int id, IAPFeature*) {
    if (flag) RaiseHighest(code, static_cast<std::uint32_t>(id), highest);
  });
}

}  // namespace

bool CTolLibDialog::GatherIdsInUse(std::array<std::uint32_t, CTolLibCounters::kCount>* highest) {
  if (!highest) return false;
  highest->fill(0);
  std::vector<LibraryClass> classes;
  if (!WalkLibrary(m_libraryDocument, &classes)) return false;
  for (const LibraryClass& c : classes) RaiseHighest(c.code, static_cast<std::uint32_t>(c.id), highest);
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  for (const CComPtr<IAPDocument>& document : OpenProcessDocuments(m_processDocument, m_manager))
    if (!GatherLinkedIds(document, utilities, highest)) return false;
  return true;
}

bool CTolLibDialog::FindLibraryClass(const LibraryClassIndex& classes, int featureType, long libraryId,
                                     IAPFeature** libraryClass) {
  if (!libraryClass) return false;
  *libraryClass = nullptr;
  auto found = classes.find({featureType, libraryId});
  if (found == classes.end() || !found->second) return false;
  *libraryClass = found->second;
  (*libraryClass)->AddRef();
  return true;
}

bool CTolLibDialog::CollectLinkedFeatures(std::vector<CFeatData*>* toSever, std::vector<CFeatData*>* toUpdate) {
  if (!toUpdate) return false;
  std::vector<PendingFeature> pending;
  if (!CollectLinks(toSever, &pending)) return false;
  for (const PendingFeature& p : pending)
    if (CFeatData* object = MakeFeatureObject(p.code, p.element, m_processView, p.parent)) toUpdate->push_back(object);
  return true;
}

bool CTolLibDialog::CollectLinks(std::vector<CFeatData*>* toSever, std::vector<PendingFeature>* toUpdate) {
  if (!m_processDocument || !toSever || !toUpdate) return false;
  CComPtr<IAPNode> root;
  if (!FirstRoot(m_processDocument, &root)) return false;
  if (!root) return true;
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  CComPtr<IAPPointerList> list;
  if (!FeaturesUnder(root, utilities, &list)) return false;
  int count = 0;
  if (FAILED(list->GetLength(&count)) || count == 0) return true;
  std::vector<long> ids[7];
  if (!GetLibraryClassIds(&ids[2], &ids[1], &ids[4], &ids[3], &ids[5], &ids[6])) return false;
  bool any = false;
  std::set<long> known[7];
  for (int code = 1; code <= 6; ++code) {
    any = any || !ids[code].empty();
    known[code].insert(ids[code].begin(), ids[code].end());
  }
  if (!any) return true;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature> feature;
    if (FAILED(list->GetElement(i, IID_IAPFeature, reinterpret_cast<void**>(&feature))) || !feature) continue;
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(feature.p);
    if (!feature3) continue;
    long flag = 0;
    int id = 0;
    if (FAILED(feature3->GetLibraryLink(&flag, &id)) || !flag) continue;
    CComPtr<IAPElement> element = As<IAPElement>(feature.p);
    CComPtr<IAPElement> parent;
    if (!element || !m_pTreeView || !m_pTreeView->GetParentElement(element, &parent) || !parent) continue;
    int code = 0;
    if (FAILED(utilities->GetFeatureType(feature, &code)) || code < 1 || code > 6) continue;
    if (known[code].count(IdOf(id))) {
      toUpdate->push_back({element, parent, code});
      continue;
    }
    if (CFeatData* object = MakeFeatureObject(code, element, m_processView, parent)) toSever->push_back(object);
  }
  return true;
}

bool CTolLibDialog::SynchronizeWithPDoc(BOOL calledFromPDoc, BOOL showFeaturesToSever) {
  FeatureLists lists;
  std::vector<PendingFeature> pending;
  if (!CollectLinks(&lists.toSever, &pending)) return false;
  bool approved = true;
  if (showFeaturesToSever && !lists.toSever.empty()) approved = Approved(NamesOf(lists.toSever));
  // Whole or none of it: a write that fails, or memory that runs out on the
  // way, puts back every feature severed or updated before.
  WholeFeatureEdit whole(m_processDocument);
  if (approved && !Sever(lists.toSever, &whole)) return false;
  if (!calledFromPDoc || pending.empty()) return whole.Keep(), true;
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  std::vector<LibraryClass> walked;
  WalkLibrary(m_libraryDocument, &walked);
  LibraryClassIndex classes;
  for (LibraryClass& c : walked) classes.emplace(std::make_pair(c.code, c.id), std::move(c.feature));
  for (const PendingFeature& p : pending) {
    // Made, stored and dropped one by one: all of them alive at once cost
    // more than their work as the process grows.
    std::unique_ptr<CFeatData> object(MakeFeatureObject(p.code, p.element, m_processView, p.parent));
    if (!object) continue;
    CComPtr<IAPFeature> feature = As<IAPFeature>(object->m_pElement.p);
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(object->m_pElement.p);
    if (!feature || !feature3) continue;
    int code = 0;
    long flag = 0;
    int id = 0;
    if (FAILED(utilities->GetFeatureType(feature, &code)) || FAILED(feature3->GetLibraryLink(&flag, &id))) continue;
    CComPtr<IAPFeature> libraryClass;
    if (!FindLibraryClass(classes, code, IdOf(id), &libraryClass)) continue;
    // A copy that stopped part-way is not stored; a store that stopped
    // part-way has put its feature back, and the guard puts back the rest.
    if (FAILED(whole.Touch(p.element, p.parent)) || FAILED(object->CopyLibraryTolerances(libraryClass)) ||
        FAILED(qx::ThrowIfOutOfMemory(object->StoreToModel())))
      return false;
  }
  whole.Keep();
  return true;
}

bool CTolLibDialog::SeverAllLibraryLinks(int* approved) {
  FeatureLists lists;
  if (!CollectLinkedFeatures(&lists.toSever, &lists.toUpdate)) return false;
  int ignored = 0;
  if (!approved) approved = &ignored;
  *approved = 0;
  bool ok = true;
  if (lists.toSever.empty() && lists.toUpdate.empty()) {
    *approved = 1;
  } else {
    std::vector<std::string> names = NamesOf(lists.toSever);
    std::vector<std::string> more = NamesOf(lists.toUpdate);
    names.insert(names.end(), more.begin(), more.end());
    if (Approved(names)) {
      *approved = 1;
      WholeFeatureEdit whole(m_processDocument);
      ok = Sever(lists.toSever, &whole) && Sever(lists.toUpdate, &whole);
      if (ok) whole.Keep();
    }
  }
  return ok;
}
