/*
 * Implements the host's document manager, 3-D view and process view as COM objects. An interface
 * call is first entered in the journal, and a failure from there ends it before any state changes;
 * then arguments are checked and the request is stored. The process view keeps a display record
 * per element and draws nothing itself. In the other direction, the host's pick, report and ask
 * methods journal an event and pass it to the registered sinks. Sink lists are shared state that a
 * callback may change, so the code copies them or takes references before calling out.
 */
#include "hostimpl/view.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "hostimpl/broker.h"
#include "procmodel/features.h"
#include "procmodel/journal.h"
#include "procmodel/nodes.h"

namespace qx::host {

namespace {


// Adds a sink once and holds a reference to it. A repeat returns S_FALSE, which SUCCEEDED accepts,
// so a caller that needs to know whether the sink is new must compare with S_OK.
template <class Sink>
HRESULT AddSink(std::vector<CComPtr<Sink>>& sinks, Sink* sink) {
  if (!sink) return E_POINTER;
  for (const auto& s : sinks)
    if (qx::SameObject(s, sink)) return S_FALSE;
  sinks.emplace_back(sink);
  return S_OK;
}

template <class Sink>
HRESULT DropSink(std::vector<CComPtr<Sink>>& sinks, Sink* sink) {
  if (!sink) return E_POINTER;
  auto it = std::find_if(sinks.begin(), sinks.end(), [&](const CComPtr<Sink>& s) { return qx::SameObject(s, sink); });
  if (it == sinks.end()) return S_FALSE;
  // The reference is moved out first and released on return, after the erase is complete.
  // Releasing may destroy the sink, and its destructor could call back into this list.
  CComPtr<Sink> keep = std::move(*it);
  sinks.erase(it);
  return S_OK;
}

// Calls f on a copy of the list, so a sink may unregister from its callback.
template <class Sink, class F>
HRESULT Broadcast(const std::vector<CComPtr<Sink>>& sinks, F f) {
  // S_FALSE tells the caller that nobody was listening.
  if (sinks.empty()) return S_FALSE;
  std::vector<CComPtr<Sink>> copy = sinks;
  HRESULT result = S_OK;
  for (const auto& s : copy) {
    HRESULT hr = f(s.p);
    // The first failure is what the caller gets, but the remaining sinks are still called. Success
    // codes other than S_OK are not passed on.
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

}  // namespace

// ---- documents

namespace {
// CopyTo adds a reference, which the caller has to release. A document that was not set is E_FAIL.
HRESULT HandOut(const CComPtr<IAPDocument>& doc, IAPDocument** out) {
  if (!doc) return E_FAIL;
  return doc.CopyTo(out);
}
}  // namespace

HRESULT ProcessDocManager::GetAPDocInterface(IAPDocument** document) {
  // The call is journalled before the pointer is checked, so calls with a null pointer leave an
  // entry too. The result is set to null before the journal's answer is looked at, so a failed
  // call does not leave an old pointer behind.
  HRESULT hr = context_->journal.Enter("IProcessDocManager::GetAPDocInterface");
  if (!document) return E_POINTER;
  *document = nullptr;
  return FAILED(hr) ? hr : HandOut(process_, document);
}

HRESULT ProcessDocManager::Get3DDocHandle(ULONG* handle) {
  HRESULT hr = context_->journal.Enter("IProcessDocManager::Get3DDocHandle");
  if (!handle) return E_POINTER;
  *handle = 0;
  if (FAILED(hr)) return hr;
  // The 3-D document is made on the first request and its handle kept, so later calls return the
  // same one. Zero stands for not made yet.
  if (!doc3D_) {
    // The scene is held weakly and comes from SetScene, which the process view calls in its
    // constructor. If the scene is gone before the first request, no document can be made and the
    // call fails.
    std::shared_ptr<PickScene> scene = scene_.lock();
    if (!scene || !context_->broker) return E_FAIL;
    CComPtr<Jw3DDocument> doc = qx::MakeObject<Jw3DDocument>(context_, scene);
    if (!doc) return E_OUTOFMEMORY;
    doc3D_ = context_->broker->Add(CLSID_JW3DDocument, static_cast<IJW3DDocument2*>(doc.p));
  }
  *handle = doc3D_;
  return S_OK;
}

HRESULT ProcessDocManager::GetToleranceLibraryDocument(IAPDocument** document) {
  HRESULT hr = context_->journal.Enter("IProcessDocManager2::GetToleranceLibraryDocument");
  if (!document) return E_POINTER;
  *document = nullptr;
  return FAILED(hr) ? hr : HandOut(library_, document);
}

// ---- 3-D view

HRESULT ViewSettings::GetFileSearchPath(ULONG size, char* buffer) {
  HRESULT hr = context_->journal.Enter("IJW3DViewSettings::GetFileSearchPath", FormatArgs(size));
  if (!buffer) return E_POINTER;
  // Leaves the caller an empty string if the call fails after this point.
  buffer[0] = 0;
  if (FAILED(hr)) return hr;
  if (path_.size() > size) return E_INVALIDARG;
  std::memcpy(buffer, path_.c_str(), path_.size() + 1);
  return S_OK;
}

HRESULT ViewSettings::SetFileSearchPath(const char* path) {
  HRESULT hr = context_->journal.Enter("IJW3DViewSettings::SetFileSearchPath", FormatArgs(path));
  if (FAILED(hr)) return hr;
  if (!path) return E_POINTER;
  // A path that is refused leaves the earlier one in place.
  if (std::strlen(path) > JW_MAX_FILE_SEARCH_PATH) return E_INVALIDARG;
  path_ = path;
  return S_OK;
}

// The context is copied and not moved, because the settings and the selection manager are built
// from it as well.
View3D::View3D(ContextPtr context)
    : context_(context),
      settings_(qx::MakeObject<ViewSettings>(context)),
      selection_(qx::MakeObject<SelectionManager>(context)) {
  // A view without its settings or selection is no view: as when any
  // other part of it cannot be allocated.
  if (!settings_ || !selection_) throw std::bad_alloc();
}

HRESULT View3D::GetSelectionManager(ISelectionManager** manager) {
  HRESULT hr = context_->journal.Enter("IManage3DObjects::GetSelectionManager");
  if (!manager) return E_POINTER;
  *manager = nullptr;
  if (FAILED(hr)) return hr;
  *manager = selection_.p;
  // The view keeps its own reference; this one belongs to the caller, who must release it.
  selection_.p->AddRef();
  return S_OK;
}

HRESULT View3D::GetSettings(IJW3DViewSettings** settings) {
  HRESULT hr = context_->journal.Enter("IJW3DView::GetSettings");
  if (!settings) return E_POINTER;
  *settings = nullptr;
  if (FAILED(hr)) return hr;
  *settings = settings_.p;
  settings_->AddRef();
  return S_OK;
}

HRESULT View3D::GetExtent(float* extent) {
  HRESULT hr = context_->journal.Enter("IJW3DScene::GetExtent");
  if (!extent) return E_POINTER;
  if (FAILED(hr)) return hr;
  // A fixed extent goes before the scene's callback, and without either the answer is six zeros.
  // The caller's array must have room for six floats.
  const std::array<float, 6> now = fixed_ ? *fixed_ : scene_ ? scene_() : std::array<float, 6>{};
  std::copy(now.begin(), now.end(), extent);
  return S_OK;
}

HRESULT View3D::Invalidate() {
  HRESULT hr = context_->journal.Enter("IJW3DScene::Invalidate");
  if (FAILED(hr)) return hr;
  // Just marks the view; the repaint is counted in Redraw.
  invalid_ = true;
  return S_OK;
}

HRESULT View3D::Redraw() {
  HRESULT hr = context_->journal.Enter("IJW3DScene::Redraw");
  if (FAILED(hr)) return hr;
  // Several invalidations end in one repaint. After three calls of Invalidate, the first Redraw
  // returns S_OK and adds one to repaints_, and a second returns S_FALSE.
  if (!invalid_) return S_FALSE;
  invalid_ = false;
  ++repaints_;
  return S_OK;
}

HRESULT View3D::GetViewHandle(ULONG* handle) {
  HRESULT hr = context_->journal.Enter("IJWSecondaryWindow::GetViewHandle");
  if (!handle) return E_POINTER;
  *handle = 0;
  if (FAILED(hr)) return hr;
  *handle = view_;
  // A view without a window handle answers E_FAIL, with zero in the result.
  return view_ ? S_OK : E_FAIL;
}

// ---- process view

ProcessView::ProcessView(ContextPtr context, CComPtr<ProcessDocManager> docs, ULONG view3DHandle, int level)
    : context_(std::move(context)),
      docs_(std::move(docs)),
      view3D_(view3DHandle),
      level_(std::clamp(level, 1, 8)),
      scene_(std::make_shared<PickScene>(context_, docs_)),
      pickState_(std::make_shared<PickState>()) {
  // Gives the document manager the scene from which it makes the 3-D document on request. The
  // scene itself is built from the members context_ and docs_, since the parameters have been
  // moved from; both members must therefore be declared before scene_.
  if (docs_) docs_->SetScene(scene_);
}

void* ProcessViewObject::FindInterface(REFIID iid) noexcept {
  static const IID* const versions[] = {&IID_IProcessViewManager2, &IID_IProcessViewManager3,
                                        &IID_IProcessViewManager4, &IID_IProcessViewManager5,
                                        &IID_IProcessViewManager6, &IID_IProcessViewManager7,
                                        &IID_IProcessViewManager8};
  // Hides the interfaces newer than the object's level. At level 4 the identifiers of versions 5
  // to 8 get null, while 2 to 4 go on to the ordinary lookup. The table starts at version 2, hence
  // the index v - 2.
  for (int v = 2; v <= 8; ++v)
    if (iid == *versions[v - 2] && v > Level()) return nullptr;
  return ProcessView::FindInterface(iid);
}

HRESULT ProcessView::GetProcessDoc(IProcessDocManager** manager) {
  HRESULT hr = Enter("IProcessViewManager::GetProcessDoc", {});
  if (!manager) return E_POINTER;
  *manager = nullptr;
  if (FAILED(hr)) return hr;
  if (!docs_) return E_FAIL;
  // QueryInterface adds the reference that the caller will release.
  return docs_->QueryInterface(manager);
}

// The pick belongs to one window at a time: the one whose sink, of either
// kind, registered last. A new claim ends those before it, each told and
// dropped, so a pick never reaches a window that no longer asks for it. The
// view's tree (its session sink) only shows what was picked: it holds no
// claim and keeps hearing picked elements.
bool ProcessView::IsTree(IUnknown* sink) const {
  // The sink arrives through its pick interface while the list holds session interfaces, so the
  // objects are compared and not the pointers.
  return std::any_of(session_.begin(), session_.end(), [&](const auto& s) { return qx::SameObject(s, sink); });
}

// Works in two steps: both lists are cleared of the older claims, and then the removed sinks are
// told. A sink may register or unregister while it is told, which would upset a list still being
// erased from. If window A holds a pick sink and window B registers a JT sink, A is removed and
// told, and B stays.
void ProcessView::EndClaimsBefore(IUnknown* claim) {
  std::vector<CComPtr<IAPPViewPickSink>> picks;
  std::erase_if(pick_, [&](const CComPtr<IAPPViewPickSink>& s) {
    if (qx::SameObject(s, claim) || IsTree(s)) return false;
    // The local list takes a reference before the entry is erased, so the sink is still alive when
    // it is told.
    picks.push_back(s);
    return true;
  });
  std::vector<CComPtr<IAPPViewJtPickSink>> jtPicks;
  std::erase_if(jtPick_, [&](const CComPtr<IAPPViewJtPickSink>& s) {
    // There is no exception for the tree here: a JT sink is a claim whoever holds it.
    if (qx::SameObject(s, claim)) return false;
    jtPicks.push_back(s);
    return true;
  });
  for (const auto& s : picks) {
    context_->journal.Record("IAPPViewPickSink::NotifyForcedUnregisterPick", FormatArgs(Name(s)));
    s->NotifyForcedUnregisterPick();
  }
  for (const auto& s : jtPicks) {
    context_->journal.Record("IAPPViewJtPickSink::NotifyForcedUnregisterJtPick", FormatArgs(Name(s)));
    s->NotifyForcedUnregisterJtPick();
  }
}

HRESULT ProcessView::RegisterPViewPickSink(IAPPViewPickSink* sink) {
  HRESULT hr = Enter("IProcessViewManager::RegisterPViewPickSink", FormatArgs(Name(sink)));
  if (FAILED(hr)) return hr;
  hr = AddSink(pick_, sink);
  // A repeated registration returns S_FALSE and ends no other claim. Whether a sink is the tree is
  // decided at this moment, so the tree has to register its session sink before its pick sink.
  if (hr == S_OK && !IsTree(sink)) EndClaimsBefore(sink);
  return hr;
}
HRESULT ProcessView::UnregisterPViewPickSink(IAPPViewPickSink* sink) {
  HRESULT hr = Enter("IProcessViewManager::UnregisterPViewPickSink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : DropSink(pick_, sink);
}
HRESULT ProcessView::RegisterPViewJtPickSink(IAPPViewJtPickSink* sink) {
  HRESULT hr = Enter("IProcessViewManager::RegisterPViewJtPickSink", FormatArgs(Name(sink)));
  if (FAILED(hr)) return hr;
  hr = AddSink(jtPick_, sink);
  // The new sink is already in the list and is passed as the claim to keep, so it survives while
  // the sinks of both kinds before it go.
  if (hr == S_OK) EndClaimsBefore(sink);
  return hr;
}
HRESULT ProcessView::UnregisterPViewJtPickSink(IAPPViewJtPickSink* sink) {
  HRESULT hr = Enter("IProcessViewManager::UnregisterPViewJtPickSink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : DropSink(jtPick_, sink);
}
HRESULT ProcessView::EnableJtPickTypes(int* types, int count) {
  // The list is written out before the call is entered, so that the journal shows it even if the
  // call then fails. A null array gives empty text.
  std::string args;
  for (int i = 0; types && i < count; ++i) args += (i ? ", " : "") + std::to_string(types[i]);
  HRESULT hr = Enter("IProcessViewManager::EnableJtPickTypes", args);
  if (FAILED(hr)) return hr;
  if (!types || count < 0) return E_POINTER;
  // Switches that the caller does not mention end up off, and entries after the fifth are ignored.
  // Types 3, 0, 7 give 1, 0, 1, 0, 0.
  pickState_->switches.fill(0);
  for (int i = 0; i < count && i < 5; ++i) pickState_->switches[i] = types[i] ? 1 : 0;
  // Tells five switches set to off on purpose from switches that were never set.
  pickState_->switchesSet = true;
  return S_OK;
}
HRESULT ProcessView::SetPickFilterState(int state) {
  HRESULT hr = Enter("IProcessViewManager::SetPickFilterState", FormatArgs(state));
  if (FAILED(hr)) return hr;
  pickState_->filter = state;
  return S_OK;
}
HRESULT ProcessView::GetIAPElementFromKey(ULONG key, IAPElement** element) {
  HRESULT hr = Enter("IProcessViewManager::GetIAPElementFromKey", FormatArgs(key));
  if (!element) return E_POINTER;
  *element = nullptr;
  if (FAILED(hr)) return hr;
  // The scene lends its pointer without a reference for the caller, so one is added before it is
  // handed out. A key without an element is E_FAIL.
  IAPElement* e = scene_->ElementOf(key);
  if (!e) return E_FAIL;
  e->AddRef();
  *element = e;
  return S_OK;
}
HRESULT ProcessView::GetIPickManager(IPickFeatureManager** manager) {
  HRESULT hr = Enter("IProcessViewManager::GetIPickManager", {});
  if (!manager) return E_POINTER;
  *manager = nullptr;
  if (FAILED(hr)) return hr;
  // Each call makes a new manager over the view's scene and pick state. The local reference ends
  // with this method, and the one from QueryInterface keeps the manager alive for the caller.
  CComPtr<PickFeatureManager> m = qx::MakeObject<PickFeatureManager>(context_, scene_, pickState_);
  if (!m) return E_OUTOFMEMORY;
  return m->QueryInterface(IID_IPickFeatureManager, reinterpret_cast<void**>(manager));
}
// Visibility, context menu and session sinks make no claim: several can be registered side by
// side, and adding one does not drop another.
HRESULT ProcessView::RegisterPViewVisibilitySink(IAPPViewVisibilitySink* sink) {
  HRESULT hr = Enter("IProcessViewManager::RegisterPViewVisibilitySink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : AddSink(visibility_, sink);
}
HRESULT ProcessView::UnregisterPViewVisibilitySink(IAPPViewVisibilitySink* sink) {
  HRESULT hr = Enter("IProcessViewManager::UnregisterPViewVisibilitySink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : DropSink(visibility_, sink);
}
HRESULT ProcessView::RegisterPViewContextMenuSink(IAPPViewContextMenuSink* sink) {
  HRESULT hr = Enter("IProcessViewManager::RegisterPViewContextMenuSink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : AddSink(contextMenu_, sink);
}
HRESULT ProcessView::UnregisterPViewContextMenuSink(IAPPViewContextMenuSink* sink) {
  HRESULT hr = Enter("IProcessViewManager::UnregisterPViewContextMenuSink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : DropSink(contextMenu_, sink);
}
HRESULT ProcessView::RegisterPViewSessionSink(IAPPViewSessionSink* sink) {
  HRESULT hr = Enter("IProcessViewManager2::RegisterPViewSessionSink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : AddSink(session_, sink);
}
HRESULT ProcessView::UnregisterPViewSessionSink(IAPPViewSessionSink* sink) {
  HRESULT hr = Enter("IProcessViewManager2::UnregisterPViewSessionSink", FormatArgs(Name(sink)));
  return FAILED(hr) ? hr : DropSink(session_, sink);
}

// Finds the element's record or makes one. Callers check for null first, since a null pointer
// would otherwise become a key of its own.
ElementDisplay& ProcessView::Of(IAPElement* element) {
  Shown& s = elements_[element];
  if (!s.element) s.element = element;
  return s.display;
}

// Finds a record without making one, and counts it only if its annotation was created. An element
// with just a normal or disc points has a record but gives null here.
ElementDisplay* ProcessView::Existing(IAPElement* element) {
  auto it = elements_.find(element);
  return it == elements_.end() || !it->second.display.created ? nullptr : &it->second.display;
}

HRESULT ProcessView::CreatePDocElementAnn(IAPElement* element) {
  HRESULT hr = Enter("IProcessViewManager::CreatePDocElementAnn", FormatArgs(Name(element)));
  if (FAILED(hr)) return hr;
  if (!element) return E_POINTER;
  ElementDisplay& d = Of(element);
  // A second creation changes nothing, so an annotation already on show stays on show.
  if (d.created) return S_FALSE;
  d.created = true;
  // A new annotation starts hidden and plain; ShowPDocElementAnn has to follow before it counts as
  // shown.
  d.shown = d.highlighted = d.scanPoint = false;
  return S_OK;
}

HRESULT ProcessView::IsCreatedPDocElementAnn(IAPElement* element, LONG* created) {
  HRESULT hr = Enter("IProcessViewManager::IsCreatedPDocElementAnn", FormatArgs(Name(element)));
  if (!created) return E_POINTER;
  *created = 0;
  if (FAILED(hr)) return hr;
  if (!element) return E_POINTER;
  *created = Existing(element) ? 1 : 0;
  return S_OK;
}

HRESULT ProcessView::ShowPDocElementAnn(IAPElement* element) {
  HRESULT hr = Enter("IProcessViewManager::ShowPDocElementAnn", FormatArgs(Name(element)));
  if (FAILED(hr)) return hr;
  ElementDisplay* d = Existing(element);
  // Nothing to show is no failure: a library element has no annotation.
  if (!d) return S_FALSE;
  // Sinks are told of a change, not of each call: showing an annotation that is already shown
  // returns S_OK in silence. The state is set before they are told, so a sink that asks from its
  // callback sees the new one.
  const bool was = d->shown;
  d->shown = true;
  if (!was) TellVisibility(element, true);
  return S_OK;
}

HRESULT ProcessView::NoShowPDocElementAnn(IAPElement* element) {
  HRESULT hr = Enter("IProcessViewManager::NoShowPDocElementAnn", FormatArgs(Name(element)));
  if (FAILED(hr)) return hr;
  ElementDisplay* d = Existing(element);
  // Hiding an annotation that was not created is E_FAIL, whereas showing, highlighting or deleting
  // one is S_FALSE.
  if (!d) return E_FAIL;
  const bool was = d->shown;
  d->shown = false;
  if (was) TellVisibility(element, false);
  return S_OK;
}

HRESULT ProcessView::HighlightPDocElementAnn(IAPElement* element, LONG flag) {
  HRESULT hr = Enter("IProcessViewManager::HighlightPDocElementAnn", FormatArgs(Name(element), flag));
  if (FAILED(hr)) return hr;
  ElementDisplay* d = Existing(element);
  if (!d) return S_FALSE;
  d->highlighted = flag != 0;
  return S_OK;
}

HRESULT ProcessView::DeletePDocElementAnn(IAPElement* element) {
  HRESULT hr = Enter("IProcessViewManager::DeletePDocElementAnn", FormatArgs(Name(element)));
  if (FAILED(hr)) return hr;
  ElementDisplay* d = Existing(element);
  if (!d) return S_FALSE;
  // The record stays in the map, because a datum annotation, disc points or a normal on the same
  // element are separate and outlive the annotation. Visibility sinks are not told of the
  // deletion.
  d->created = d->shown = d->highlighted = d->scanPoint = false;
  return S_OK;
}

HRESULT ProcessView::CreateAnnForDatumFeat(IAPElement* feature) {
  HRESULT hr = Enter("IProcessViewManager::CreateAnnForDatumFeat", FormatArgs(Name(feature)));
  if (FAILED(hr)) return hr;
  if (!feature) return E_POINTER;
  // Kept apart from the created flag, so a feature can have its datum annotation without an
  // element annotation.
  Of(feature).datumAnnotation = true;
  return S_OK;
}

HRESULT ProcessView::DeleteAnnForDatumFeat(IAPElement* feature) {
  HRESULT hr = Enter("IProcessViewManager::DeleteAnnForDatumFeat", FormatArgs(Name(feature)));
  if (FAILED(hr)) return hr;
  // Looks up with find, so that asking about an unknown feature does not add a record for it.
  auto it = elements_.find(feature);
  if (it == elements_.end() || !it->second.display.datumAnnotation) return S_FALSE;
  it->second.display.datumAnnotation = false;
  return S_OK;
}

HRESULT ProcessView::ShowDiscPoints(IAPElement* feature) {
  HRESULT hr = Enter("IProcessViewManager::ShowDiscPoints", FormatArgs(Name(feature)));
  if (FAILED(hr)) return hr;
  if (!feature) return E_POINTER;
  // Needs no annotation on the feature; the record is made here if there is none.
  Of(feature).discPoints = true;
  return S_OK;
}

HRESULT ProcessView::RemoveDiscPoints(IAPElement* feature) {
  HRESULT hr = Enter("IProcessViewManager::RemoveDiscPoints", FormatArgs(Name(feature)));
  if (FAILED(hr)) return hr;
  auto it = elements_.find(feature);
  if (it == elements_.end() || !it->second.display.discPoints) return S_FALSE;
  it->second.display.discPoints = false;
  return S_OK;
}

HRESULT ProcessView::SetProcessAnnotationPrefs(int count, const int* codes) {
  std::string list;
  // Builds the journal text before the arguments are checked, so the loop itself has to cope with
  // a null array.
  for (int i = 0; codes && i < count; ++i) {
    if (i) list += ' ';
    list += std::to_string(codes[i]);
  }
  HRESULT hr = Enter("IProcessViewManager::SetProcessAnnotationPrefs", FormatArgs(count, list));
  if (FAILED(hr)) return hr;
  // A count of zero with a null array is allowed and empties the preferences.
  if (count < 0 || (count > 0 && !codes)) return E_INVALIDARG;
  annotationPrefs_.assign(codes, codes + count);
  return S_OK;
}

HRESULT ProcessView::RemoveAllMeasIcons(int kind) {
  HRESULT hr = Enter("IProcessViewManager::RemoveAllMeasIcons", FormatArgs(kind));
  if (FAILED(hr)) return hr;
  // Keeps one entry per call in call order, repeated kinds included.
  removedMeasIcons_.push_back(kind);
  return S_OK;
}

HRESULT ProcessView::Get3DViewHandle(ULONG* handle) {
  HRESULT hr = Enter("IProcessViewManager::Get3DViewHandle", {});
  if (!handle) return E_POINTER;
  *handle = 0;
  if (FAILED(hr)) return hr;
  *handle = view3D_;
  // A handle of zero is still S_OK here, unlike in View3D::GetViewHandle.
  return S_OK;
}

HRESULT ProcessView::GetJWObjectBroker(IJWObjectBroker** broker) {
  HRESULT hr = Enter("IProcessViewManager::GetJWObjectBroker", {});
  if (!broker) return E_POINTER;
  *broker = nullptr;
  if (FAILED(hr)) return hr;
  // The context may have no broker, and the call then fails with null in the result.
  if (!context_->broker) return E_FAIL;
  return context_->broker->QueryInterface(broker);
}

HRESULT ProcessView::ShowNormal(IAPElement* element, const float* origin, const float* direction, float length) {
  // The coordinates are read for the journal ahead of the null check below, so this is done only
  // if both arrays are there; otherwise the pointers themselves are written.
  HRESULT hr = Enter("IProcessViewManager3::ShowNormal",
                     origin && direction ? FormatArgs(Name(element), origin[0], origin[1], origin[2], direction[0],
                                                      direction[1], direction[2], length)
                                         : FormatArgs(Name(element), static_cast<const void*>(origin), static_cast<const void*>(direction), length));
  if (FAILED(hr)) return hr;
  if (!element || !origin || !direction) return E_POINTER;
  ElementDisplay& d = Of(element);
  d.normal = true;
  // The values are copied, so the caller's arrays need not outlive the call.
  std::copy_n(origin, 3, d.normalOrigin.begin());
  std::copy_n(direction, 3, d.normalDirection.begin());
  d.normalLength = length;
  return S_OK;
}

std::array<float, 6> ProcessView::SceneExtent() {
  // The host's own reading: no journal entries, no armed faults spent.
  qx::procmodel::UnobservedCalls quiet;
  // Starts from the extent of the JT parts, which may be no box at all, and widens it by the
  // location of each shown feature.
  Box box = scene_->JtExtent();
  // The features shown, where they stand.
  for (const auto& [element, shown] : elements_) {
    if (!shown.display.created || !shown.display.shown) continue;
    double at[3] = {0, 0, 0};
    // An element that is none of the four kinds of feature keeps this failure and is skipped, so
    // its zero coordinates do not pull the box to the origin. The first interface that the element
    // supports decides where it stands.
    HRESULT read = E_FAIL;
    if (CComQIPtr<IAPPlaneFeature> plane(element); plane) read = plane->GetLocation(at);
    else if (CComQIPtr<IAPPointFeature> point(element); point) read = point->GetLocation(at);
    else if (CComQIPtr<IAPHoleFeature> hole(element); hole) read = hole->GetLocation(at);
    else if (CComQIPtr<IAPPinFeature> pin(element); pin) read = pin->GetLocation(at);
    if (FAILED(read)) continue;
    // A location enters as a box without size, its three coordinates given twice: a point at 1, 2,
    // 3 becomes 1, 2, 3, 1, 2, 3.
    Enclose(box, {at[0], at[1], at[2], at[0], at[1], at[2]});
  }
  // Stays six zeros if there was neither a part nor a shown feature.
  std::array<float, 6> out{};
  if (box)
    for (size_t c = 0; c < 6; ++c) out[c] = static_cast<float>((*box)[c]);
  return out;
}

HRESULT ProcessView::RemoveNormal(IAPElement* element) {
  HRESULT hr = Enter("IProcessViewManager3::RemoveNormal", FormatArgs(Name(element)));
  if (FAILED(hr)) return hr;
  auto it = elements_.find(element);
  if (it == elements_.end() || !it->second.display.normal) return S_FALSE;
  // Clears the flag alone; the origin, direction and length stay in the record until the next
  // ShowNormal overwrites them.
  it->second.display.normal = false;
  return S_OK;
}

HRESULT ProcessView::SetDocumentPath(const char* path) {
  HRESULT hr = Enter("IProcessViewManager4::SetDocumentPath", FormatArgs(path));
  if (FAILED(hr)) return hr;
  if (!path) return E_POINTER;
  documentPath_ = path;
  return S_OK;
}

HRESULT ProcessView::DisplayScanPoint(IAPElement* element, int shape, double size, const double* colour) {
  HRESULT hr = Enter("IProcessViewManager6::DisplayScanPoint",
                     colour ? FormatArgs(Name(element), shape, size, colour[0], colour[1], colour[2])
                            : FormatArgs(Name(element), shape, size, static_cast<const void*>(colour)));
  if (FAILED(hr)) return hr;
  if (!element || !colour) return E_POINTER;
  ElementDisplay& d = Of(element);
  // The point replaces the element's annotation and keeps its visibility.
  d.created = true;
  // With the created flag set, a later CreatePDocElementAnn returns S_FALSE and leaves the scan
  // point alone; DeletePDocElementAnn removes both.
  d.scanPoint = true;
  d.shape = shape;
  d.size = size;
  std::copy_n(colour, 3, d.colour.begin());
  return S_OK;
}

// Reports read from the stored results go; those of a model stay.
HRESULT ProcessView::FreeStoredResults() {
  HRESULT hr = Enter("IProcessViewManager6::FreeStoredResults", {});
  if (FAILED(hr)) return hr;
  // Freeing twice is harmless: the second call finds nothing loaded and returns S_FALSE.
  if (!storedLoaded_) return S_FALSE;
  storedReports_.clear();
  storedLoaded_ = false;
  return S_OK;
}

HRESULT ProcessView::InitPrincipalComponentAnimation(IAPGeometryNode* root, float amplitude, int steps,
                                                     int component) {
  HRESULT hr = Enter("IProcessViewManager7::InitPrincipalComponentAnimation",
                     FormatArgs(Name(root), amplitude, steps, component));
  if (FAILED(hr)) return hr;
  if (!root) return E_POINTER;
  // What is kept is that an animation was set up; root, amplitude, steps and component go to the
  // journal. A further call simply leaves the flag set.
  principalComponent_ = true;
  return S_OK;
}

HRESULT ProcessView::AnimatePrincipalComponent(IAPGeometryNode* part, int cycles) {
  HRESULT hr = Enter("IProcessViewManager7::AnimatePrincipalComponent", FormatArgs(Name(part), cycles));
  if (FAILED(hr)) return hr;
  // Depends on InitPrincipalComponentAnimation having been called and not yet ended; otherwise
  // E_FAIL.
  return principalComponent_ ? S_OK : E_FAIL;
}

HRESULT ProcessView::EndPrincipalComponentAnimation(LONG restore) {
  HRESULT hr = Enter("IProcessViewManager7::EndPrincipalComponentAnimation", FormatArgs(restore));
  if (FAILED(hr)) return hr;
  // The old state is remembered so that ending an animation that was not set up can return
  // S_FALSE.
  bool was = principalComponent_;
  principalComponent_ = false;
  return was ? S_OK : S_FALSE;
}

HRESULT ProcessView::SetAnnotationLeaderLine(LONG use) {
  HRESULT hr = Enter("IProcessViewManager7::SetAnnotationLeaderLine", FormatArgs(use));
  if (FAILED(hr)) return hr;
  leaderLine_ = use;
  return S_OK;
}

HRESULT ProcessView::SetShowMeasurementDescription(LONG show) {
  HRESULT hr = Enter("IProcessViewManager7::SetShowMeasurementDescription", FormatArgs(show));
  if (FAILED(hr)) return hr;
  measurementDescription_ = show;
  return S_OK;
}

// Returns a copy, and a default record for an unknown element without adding one to the map.
ElementDisplay ProcessView::Display(IAPElement* element) const {
  auto it = elements_.find(element);
  return it == elements_.end() ? ElementDisplay{} : it->second.display;
}

// The pointers come without a reference added, so a caller that keeps one must add its own.
std::vector<IAPElement*> ProcessView::ShownElements() const {
  std::vector<IAPElement*> out;
  for (const auto& [e, s] : elements_)
    if (s.display.created && s.display.shown) out.push_back(e);
  return out;
}

std::vector<IAPElement*> ProcessView::DisplayedElements() const {
  std::vector<IAPElement*> out;
  for (const auto& [e, s] : elements_) {
    const ElementDisplay& d = s.display;
    // Wider than ShownElements: a created but hidden annotation counts, and so does an element
    // with just a datum annotation, disc points or a normal. Records with all of these cleared are
    // left out.
    if (d.created || d.highlighted || d.datumAnnotation || d.discPoints || d.normal) out.push_back(e);
  }
  return out;
}

// ---- the user in the view

HRESULT ProcessView::Pick(IAPElement* element) {
  context_->journal.Record("IAPPViewPickSink::NotifyPick", FormatArgs(Name(element)));
  // Without a pick sink the result is S_FALSE, though the pick is in the journal all the same.
  return Broadcast(pick_, [&](IAPPViewPickSink* s) { return s->NotifyPick(element); });
}

HRESULT ProcessView::ForceUnregisterPick() {
  context_->journal.Record("IAPPViewPickSink::NotifyForcedUnregisterPick");
  HRESULT hr = Broadcast(pick_, [&](IAPPViewPickSink* s) { return s->NotifyForcedUnregisterPick(); });
  // The references move to a local list and are released on return, when pick_ is already empty,
  // so a sink that unregisters while being destroyed finds nothing. The tree's pick sink goes too,
  // unlike in EndClaimsBefore.
  std::vector<CComPtr<IAPPViewPickSink>> gone = std::move(pick_);
  // A moved-from vector has an unspecified content by the standard; clearing makes it surely
  // empty.
  pick_.clear();
  return hr;
}

HRESULT ProcessView::NotifyJt(CComPtr<PickResult> result) {
  return Broadcast(jtPick_, [&](IAPPViewJtPickSink* s) { return s->NotifyJtPick(result); });
}

HRESULT ProcessView::PickFace(IAPElement* part, int tag) {
  // An element without a part node in the scene is refused before anything is journalled or told.
  if (!scene_->PartNode(part)) return E_INVALIDARG;
  context_->journal.Record("IAPPViewJtPickSink::NotifyJtPick", FormatArgs(Name(part), tag));
  JtPath* path = scene_->PathTo(part);
  // The result has two layers: an inner one with the path and the face's tag, and an outer one
  // that wraps it and is handed to the sinks.
  auto instance = qx::MakeObject<PickResult>(context_, path, static_cast<std::uint32_t>(tag), 0u);
  auto result = instance ? qx::MakeObject<PickResult>(context_, instance) : nullptr;
  if (!result) return E_OUTOFMEMORY;
  return NotifyJt(result);
}

HRESULT ProcessView::PickDisplay(IAPElement* element) {
  if (!element) return E_POINTER;
  JtPath* path = scene_->PathTo(element);
  // One click: the JT sinks registered when it happened hear it, not one a
  // pick sink registers while it is told.
  const std::vector<CComPtr<IAPPViewJtPickSink>> jtSinks = jtPick_;
  // Both layers are built before any sink is told, so running out of memory does not leave a click
  // half reported.
  auto instance = qx::MakeObject<PickResult>(context_, path, 0u, 0u);
  auto result = instance ? qx::MakeObject<PickResult>(context_, instance) : nullptr;
  if (!result) return E_OUTOFMEMORY;
  // Element sinks hear the click before the JT sinks. Registering a JT sink in this callback ends
  // older claims, which is why the list was copied beforehand and is compared with the current one
  // below.
  HRESULT hr = Pick(element);
  context_->journal.Record("IAPPViewJtPickSink::NotifyJtPick", FormatArgs(Name(element)));
  HRESULT jt = Broadcast(jtSinks, [&](IAPPViewJtPickSink* s) {
    // A sink dropped meanwhile hears nothing.
    for (const auto& now : jtPick_)
      if (qx::SameObject(now, s)) return s->NotifyJtPick(result);
    return S_OK;
  });
  // A failure from the element sinks goes before the JT result, but does not keep the JT sinks
  // from being told.
  return FAILED(hr) ? hr : jt;
}

HRESULT ProcessView::PickNothing() {
  context_->journal.Record("IAPPViewJtPickSink::NotifyJtPick", "nothing");
  // The outer layer wraps a null inner result, so the sinks still get an object when the click hit
  // nothing.
  auto result = qx::MakeObject<PickResult>(context_, CComPtr<PickResult>());
  if (!result) return E_OUTOFMEMORY;
  return NotifyJt(result);
}

HRESULT ProcessView::ForceUnregisterJtPick() {
  context_->journal.Record("IAPPViewJtPickSink::NotifyForcedUnregisterJtPick");
  HRESULT hr = Broadcast(jtPick_, [&](IAPPViewJtPickSink* s) { return s->NotifyForcedUnregisterJtPick(); });
  // Same order as in ForceUnregisterPick: sinks are told, the list is emptied, and the references
  // are released last.
  std::vector<CComPtr<IAPPViewJtPickSink>> gone = std::move(jtPick_);
  jtPick_.clear();
  return hr;
}

void ProcessView::TellVisibility(IAPElement* element, bool visible) {
  // A module's own show or hide reaches the sinks as the person's would;
  // what a sink answers changes nothing of the show itself.
  if (visibility_.empty()) return;
  if (visible) ReportVisible(element);
  else ReportInvisible(element);
}

HRESULT ProcessView::ReportVisible(IAPElement* element) {
  // Tells the sinks and leaves the element's record as it is; the shown flag is changed in
  // ShowPDocElementAnn and NoShowPDocElementAnn.
  context_->journal.Record("IAPPViewVisibilitySink::NotifyVisible", FormatArgs(Name(element)));
  return Broadcast(visibility_, [&](IAPPViewVisibilitySink* s) { return s->NotifyVisible(element); });
}

HRESULT ProcessView::ReportInvisible(IAPElement* element) {
  context_->journal.Record("IAPPViewVisibilitySink::NotifyInvisible", FormatArgs(Name(element)));
  return Broadcast(visibility_, [&](IAPPViewVisibilitySink* s) { return s->NotifyInvisible(element); });
}

HRESULT ProcessView::ChooseContextCommand(IAPElement* element, USHORT command) {
  context_->journal.Record("IAPPViewContextMenuSink::NotifyCM", FormatArgs(Name(element), command));
  return Broadcast(contextMenu_, [&](IAPPViewContextMenuSink* s) { return s->NotifyCM(element, command); });
}

HRESULT ProcessView::AskMakeVisible(IAPElement* element, LONG recurse) {
  context_->journal.Record("IAPPViewSessionSink::MakeVisible", FormatArgs(Name(element), recurse));
  if (session_.empty()) return E_FAIL;
  // A request like this needs a single answer, so it goes to the session sink registered first.
  // The local reference keeps that sink alive if it unregisters during the call.
  CComPtr<IAPPViewSessionSink> s = session_.front();
  return s->MakeVisible(element, recurse);
}

HRESULT ProcessView::AskMakeInvisible(IAPElement* element, LONG recurse) {
  context_->journal.Record("IAPPViewSessionSink::MakeInvisble", FormatArgs(Name(element), recurse));
  if (session_.empty()) return E_FAIL;
  CComPtr<IAPPViewSessionSink> s = session_.front();
  return s->MakeInvisble(element, recurse);
}

HRESULT ProcessView::AskCount(int* count) {
  context_->journal.Record("IAPPViewSessionSink::GetCount");
  if (!count) return E_POINTER;
  *count = 0;
  // The count is already zero here, so a caller without a session sink gets a defined value along
  // with the failure.
  if (session_.empty()) return E_FAIL;
  CComPtr<IAPPViewSessionSink> s = session_.front();
  return s->GetCount(count);
}

HRESULT ProcessView::AskVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states) {
  context_->journal.Record("IAPPViewSessionSink::GetVisibleElements", FormatArgs(Name(list), maxCount));
  if (!count) return E_POINTER;
  *count = 0;
  if (session_.empty()) return E_FAIL;
  CComPtr<IAPPViewSessionSink> s = session_.front();
  // The list, the limit and the states array are passed on as they came; just the count is checked
  // and cleared on this side.
  return s->GetVisibleElements(count, list, maxCount, states);
}

HRESULT ProcessView::AskVisibilityState(IAPElement* element, int* state) {
  context_->journal.Record("IAPPViewSessionSink2::GetVisibilityState", FormatArgs(Name(element)));
  if (!state) return E_POINTER;
  *state = 0;
  if (session_.empty()) return E_FAIL;
  // The state query belongs to a second interface that a session sink need not support, so it is
  // asked for here; a sink without it gives E_NOINTERFACE.
  CComQIPtr<IAPPViewSessionSink2> s(static_cast<IUnknown*>(session_.front().p));
  if (!s) return E_NOINTERFACE;
  return s->GetVisibilityState(element, state);
}

void ProcessView::ClearSinks() {
  // All lists are moved to locals before a reference is released. The sinks go when the locals
  // end, by which time the members are empty, so a sink that unregisters from its destructor finds
  // nothing to remove. They get no notice of being dropped.
  auto pick = std::move(pick_);
  auto visibility = std::move(visibility_);
  auto session = std::move(session_);
  auto contextMenu = std::move(contextMenu_);
  auto jtPick = std::move(jtPick_);
  jtPick_.clear();
  pick_.clear();
  visibility_.clear();
  session_.clear();
  contextMenu_.clear();
}

}  // namespace qx::host

namespace qx::host {

// Common path of the quality data calls: a call that the journal lets through is stored, and then
// the hook, if set, is run on the stored entry. Because of this order the hook already finds the
// call at the end of qualityData_.
HRESULT ProcessView::QualityData(const char* method, std::string args, const QualityDataCall& call) {
  HRESULT hr = Enter(method, std::move(args));
  if (FAILED(hr)) return hr;
  qualityData_.push_back(call);
  if (qualityDataHook_) qualityDataHook_(*this, qualityData_.back());
  return S_OK;
}

HRESULT ProcessView::InitializeQualityData() {
  return QualityData("IProcessViewManager4::InitializeQualityData", {}, QualityDataCall{"Initialize", {}});
}

HRESULT ProcessView::ShowQualityData(LONG x, LONG y, LONG z, LONG boxWhisker, LONG controlChart, LONG process,
                                     LONG histogram) {
  // The values keep the order of the parameters: positions 0 to 2 hold x, y and z, and 3 to 6 hold
  // boxWhisker, controlChart, process and histogram.
  return QualityData("IProcessViewManager4::ShowQualityData",
                     FormatArgs(x, y, z, boxWhisker, controlChart, process, histogram),
                     QualityDataCall{"Show", {x, y, z, boxWhisker, controlChart, process, histogram}});
}

HRESULT ProcessView::HideQualityData() {
  // Adds a "Hide" entry after the earlier ones and removes none, so the list remains a history of
  // the calls in order.
  return QualityData("IProcessViewManager4::HideQualityData", {}, QualityDataCall{"Hide", {}});
}

}  // namespace qx::host
