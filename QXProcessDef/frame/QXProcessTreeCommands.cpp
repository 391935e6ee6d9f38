// Context menus, their dispatch, the tree commands and menu-state
// queries, display helpers, preferences accessors, the host search path
// and multiple selection of the process tree control.
#include <cmath>
#include <string>

#include "afx/app.h"
#include "afx/menu.h"
#include "common/ComObjects.h"
#include "common/OutOfMemory.h"
#include "core/Answers.h"
#include "frame/CCyclePointCloudDialog.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/SubtreeResets.h"
#include "sheets/operation/CCustomOpsSummaryDialog.h"
#include "sheets/operation/CustomPageResources.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/HeldPreferences.h"
#include "tollib/ToleranceLibrary.h"

// The library object is made on the first show and lives as long as the
// tree control; its Init shows the window, later shows only show it. A
// library closed while its view stays (the manager's CloseTolLibDialog),
// or whose window could not be made, is not opened again: Show makes the
// library anew in its place, read from its file as the first show reads it.
BOOL CQXProcessTreeCtrl::OnShowToleranceLibrary() {
  m_toleranceLibraryShown = 1;
  if (m_toleranceLibrary && SUCCEEDED(m_toleranceLibrary->ShowTolLibDialog(1))) return TRUE;
  // The closed one goes first: its last release takes what it read out of
  // the library document, which the new one reads again.
  m_toleranceLibrary = nullptr;
  CComPtr<IToleranceLibrary> library;
  if (FAILED(QORCoCreateInstance(CLSID_ToleranceLibrary, nullptr, CLSCTX_INPROC_SERVER, IID_IToleranceLibrary,
                                 reinterpret_cast<void**>(&library))) ||
      !library)
    return TRUE;
  m_toleranceLibrary = library;
  // The handles are the interfaces the library calls, not the classes.
  const HRESULT made = library->Init(reinterpret_cast<unsigned long*>(static_cast<IQXTreeView*>(m_ownerView)),
                                     reinterpret_cast<unsigned long*>(static_cast<IQXTreeControl*>(this)));
  if (made == E_OUTOFMEMORY || !ToleranceLibraryOpen()) {
    // Nothing shown, nothing to update from: the next show starts again.
    m_toleranceLibrary = nullptr;
    m_toleranceLibraryShown = 0;
    if (made == E_OUTOFMEMORY) qx::SayOutOfMemory();
  }
  return TRUE;
}
bool CQXProcessTreeCtrl::ToleranceLibraryOpen() const {
  if (!m_toleranceLibrary) return false;
  // Another implementation is taken at its word: it has a window.
  const auto* library = dynamic_cast<const ToleranceLibrary*>(m_toleranceLibrary.p);
  return !library || library->Dialog();
}
BOOL CQXProcessTreeCtrl::OnHideToleranceLibrary() {
  m_toleranceLibraryShown = 0;
  if (m_toleranceLibrary) m_toleranceLibrary->ShowTolLibDialog(0);
  return TRUE;
}
// Closing keeps the object: it dies with the tree control.
HRESULT CQXProcessTreeCtrl::CloseToleranceLibrary() {
  m_toleranceLibraryShown = 0;
  if (m_toleranceLibrary) m_toleranceLibrary->Close();
  return S_OK;
}
void CQXProcessTreeCtrl::OfferToSaveToleranceLibrary() {
  if (auto* library = dynamic_cast<ToleranceLibrary*>(m_toleranceLibrary.p)) library->OfferToSaveChanges();
}
void CQXProcessTreeCtrl::EndToleranceLibrary() {
  m_toleranceLibraryShown = 0;
  if (auto* library = dynamic_cast<ToleranceLibrary*>(m_toleranceLibrary.p))
    library->CloseUnasked();
  else if (m_toleranceLibrary)
    m_toleranceLibrary->Close();
}
// Offered only while the library has its window (AdjustContextMenu).
BOOL CQXProcessTreeCtrl::OnUpdateFromToleranceLibrary() {
  if (m_toleranceLibrary) m_toleranceLibrary->SynchronizeWithPDoc(1, 1);
  return TRUE;
}
BOOL CQXProcessTreeCtrl::OnCustomOperationReport(HTREEITEM item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  QXTreeItemData* data = ItemData(item);
  CComPtr<IProcessViewManager> view;
  CComPtr<IQXProcessDefMgr> manager;
  if (!data || !m_ownerView || !m_ownerView->GetProcessView(&view) || !view ||
      FAILED(m_ownerView->GetManager(&manager)))
    return FALSE;
  auto* summary = new CCustomOpsSummaryDialog(data->element, view, manager, nullptr);
  if (!summary->Create(qx::sheets::custom::IDD_CUSTOM_SUMMARY, AfxGetMainWnd())) delete summary;
  return TRUE;
}
namespace {
using qx::As;

bool HasResults(IAPElement* e) {
  int stored = 0;
  if (CComPtr<IAPMeasurementOperation2> m = As<IAPMeasurementOperation2>(e))
    if (SUCCEEDED(m->GetResults(&stored)) && stored) return true;
  if (CComPtr<IAPCustomOperation2> c = As<IAPCustomOperation2>(e)) {
    int kind = 0;
    stored = 0;
    if (SUCCEEDED(c->GetKind(&kind)) && kind == 1 && SUCCEEDED(c->GetResults(&stored)) && stored) return true;
  }
  return false;
}
}  // namespace

// A partial failure is reported: the whole subtree is still walked.
BOOL CQXProcessTreeCtrl::OnDeleteStoredResults() {
  CComPtr<IQXProcessDefMgr> manager;
  CComPtr<IAPNode> root;
  if (!m_ownerView || FAILED(m_ownerView->GetManager(&manager)) || !manager ||
      FAILED(manager->GetRootNode(&root)) || !root || !m_document)
    return FALSE;
  bool ok = qx::model::DeleteStoredResults(m_document, root);
  if (!m_storedResults.TakeAsDeleted(*this)) return FALSE;
  return ok ? TRUE : FALSE;
}

BOOL CQXProcessTreeCtrl::OnResetToleranceSimulationMode() {
  if (::MessageBox(nullptr,
                   "Continuing with this operation will cause \nall feature tolerance simulation mode\n"
                   "preference to be reset to Global.",
                   "Reset Tolerance Simulation Mode Preference", 0x2031) != IDOK)
    return TRUE;
  CComPtr<IQXProcessDefMgr> manager;
  CComPtr<IAPNode> root;
  if (!m_ownerView || FAILED(m_ownerView->GetManager(&manager)) || !manager ||
      FAILED(manager->GetRootNode(&root)) || !root || !m_document)
    return FALSE;
  return qx::model::ResetToleranceSimulationMode(m_document, root) ? TRUE : FALSE;
}

BOOL CQXProcessTreeCtrl::OnAnimatePrincipalComponent(HTREEITEM item, int component) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  constexpr UINT kErrorBox = MB_TASKMODAL | MB_ICONEXCLAMATION;
  QXTreeItemData* data = item ? ItemData(item) : nullptr;
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  if (!m_document || !node) return FALSE;
  CComPtr<IAPGeometryNode> part = As<IAPGeometryNode>(node.p);
  if (!part) {
    ::MessageBox(nullptr, "Failed to Retrieve the Geom Node from the TreeView.", "Error", kErrorBox);
    return FALSE;
  }
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  CComPtr<IProcessViewManager7> view7 = As<IProcessViewManager7>(view.p);
  if (!view7) return FALSE;
  int parents = 0;
  CComPtr<IAPNode> last;
  if (SUCCEEDED(node->GetNumParents(&parents)) && parents > 0) node->GetParent(parents - 1, &last);
  CComPtr<IAPGeometryNode> root = As<IAPGeometryNode>(last.p);
  if (!root) {
    ::MessageBox(nullptr, "Failed to Retrieve the Root Node from the TreeView.", "Error", kErrorBox);
    return FALSE;
  }
  using qx::simulation::Row;
  const qx::simulation::HeldPreferences& p = *m_preferences;
  if (FAILED(view7->InitPrincipalComponentAnimation(root, p.Number<float>(Row("highLowSimAmpFactor")),
                                                    p.Number<int>(Row("highLowNumSteps")), component)))
    return TRUE;
  view7->AnimatePrincipalComponent(part, p.Number<int>(Row("highLowNumCycles")));
  return SUCCEEDED(view7->EndPrincipalComponentAnimation(1)) ? TRUE : FALSE;
}
namespace {
// Whether the selected item's part menu would offer the command: the menu is
// adjusted exactly as for a right click (which may clear the show flags).
BOOL PartMenuItemEnabled(CQXProcessTreeCtrl& tree, UINT command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CMenu menu;
  if (!menu.LoadMenu(216)) return FALSE;
  tree.AdjustContextMenu(tree.GetSelectedItem(), menu.m_hMenu);
  const UINT state = menu.GetMenuState(command, MF_BYCOMMAND);
  menu.DestroyMenu();
  if (state == static_cast<UINT>(-1)) return FALSE;
  return (state & (MF_GRAYED | MF_DISABLED)) ? FALSE : TRUE;
}
}  // namespace
BOOL CQXProcessTreeCtrl::IsReadScanMenuItemEnabled() { return PartMenuItemEnabled(*this, 32998); }
BOOL CQXProcessTreeCtrl::IsViewScanMenuItemEnabled() { return PartMenuItemEnabled(*this, 33000); }
BOOL CQXProcessTreeCtrl::IsDeleteScanMenuItemEnabled() { return PartMenuItemEnabled(*this, 32999); }
BOOL CQXProcessTreeCtrl::IsShowScanMenuItemEnabled() { return PartMenuItemEnabled(*this, 33009); }
BOOL CQXProcessTreeCtrl::IsScanNormalMenuItemEnabled() { return PartMenuItemEnabled(*this, 33010); }
BOOL CQXProcessTreeCtrl::IsShowScanChecked() { return m_showPoints ? TRUE : FALSE; }
BOOL CQXProcessTreeCtrl::IsScanNormalChecked() { return m_showNormals ? TRUE : FALSE; }
BOOL CQXProcessTreeCtrl::IsTolLibChecked() { return m_toleranceLibraryShown ? TRUE : FALSE; }
void CQXProcessTreeCtrl::SetShowScanCheck(int value) { m_showPoints = value ? 1 : 0; }
void CQXProcessTreeCtrl::SetScanNormalCheck(int value) { m_showNormals = value ? 1 : 0; }
BOOL CQXProcessTreeCtrl::SetTolLibCheck(int value) {
  return value == 1 ? OnShowToleranceLibrary() : OnHideToleranceLibrary();
}
HRESULT CQXProcessTreeCtrl::RefreshScanPointDisplay() {
  // While cycling, the dialog draws the sample it shows.
  if (m_cycleMode) {
    if (m_cycleDialog) m_cycleDialog->LoadCurrentCloud();
    return S_OK;
  }
  if (!m_showPoints) return S_OK;
  QXTreeItemData* data = ItemData(GetSelectedItem());
  return ShowScanPoints(data ? data->element : nullptr, TRUE) ? S_OK : E_FAIL;
}
void CQXProcessTreeCtrl::EndPointCloudCycle() {
  m_cycleMode = 0;
  QXTreeItemData* data = ItemData(GetSelectedItem());
  if (data && data->element) ShowScanPoints(data->element, FALSE);
  // The deviation vectors go with the points they were drawn from.
  if (m_cycleDialog) HideScanNormals(m_cycleDialog->Node());
}
// Any measurement or custom measurement operation of the subtree holding
// stored results.
BOOL CQXProcessTreeCtrl::HasStoredResults(HTREEITEM item) {
  if (!item) return FALSE;
  for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
    if (HasStoredResults(child)) return TRUE;
  QXTreeItemData* data = ItemData(item);
  return data && data->element && HasResults(data->element) ? TRUE : FALSE;
}
void CQXProcessTreeCtrl::ClearConstraintFeatures(IAPConstraint* constraint) {
  if (!constraint) return;
  int count = 0;
  if (SUCCEEDED(constraint->GetNumObjectFeatures(&count)))
    for (int i = count - 1; i >= 0; --i) constraint->RemoveObjectFeatureByIndex(i);
  count = 0;
  if (SUCCEEDED(constraint->GetNumTargetFeatures(&count)))
    for (int i = count - 1; i >= 0; --i) constraint->RemoveTargetFeatureByIndex(i);
}

namespace {
// Location and direction of a plane or point feature, narrowed to floats;
// false for any other element or a failing read.
bool NormalGeometry(IAPElement* e, bool* isPoint, float origin[3], float direction[3]) {
  double at[3] = {0, 0, 0}, along[3] = {0, 0, 1};
  if (CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(e)) {
    *isPoint = false;
    if (FAILED(plane->GetLocation(at)) || FAILED(plane->GetDirection(along))) return false;
  } else if (CComPtr<IAPPointFeature> point = As<IAPPointFeature>(e)) {
    *isPoint = true;
    if (FAILED(point->GetLocation(at)) || FAILED(point->GetDirection(along))) return false;
  } else {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    origin[i] = static_cast<float>(at[i]);
    direction[i] = static_cast<float>(along[i]);
  }
  return true;
}

bool IsNormalFeature(IAPElement* e) { return As<IAPPlaneFeature>(e) || As<IAPPointFeature>(e); }
}  // namespace

BOOL CQXProcessTreeCtrl::ShowNormal(IAPElement* element) {
  if (!IsNormalFeature(element)) return FALSE;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  CComPtr<IProcessViewManager3> view3 = As<IProcessViewManager3>(view.p);
  if (!view3) return FALSE;
  ULONG handle = 0;
  CComPtr<IJWObjectBroker> broker;
  CComPtr<IJW3DScene> scene;
  if (FAILED(view->Get3DViewHandle(&handle)) || FAILED(view->GetJWObjectBroker(&broker)) || !broker ||
      FAILED(broker->GetInterface(handle, IID_IJW3DScene, reinterpret_cast<void**>(&scene))) || !scene)
    return FALSE;
  bool isPoint = false;
  float origin[3], direction[3];
  if (!NormalGeometry(element, &isPoint, origin, direction)) return FALSE;
  float extent[6] = {0, 0, 0, 0, 0, 0};
  if (FAILED(scene->GetExtent(extent))) return FALSE;
  const float dx = extent[3] - extent[0], dy = extent[4] - extent[1], dz = extent[5] - extent[2];
  float length = std::sqrt(dx * dx + dy * dy + dz * dz) / 10.0f;
  // A point in an empty scene still shows a short normal.
  if (isPoint && dx == 0.0f && dy == 0.0f && dz == 0.0f) length = 2.0f;
  if (FAILED(view3->ShowNormal(element, origin, direction, length))) return FALSE;
  m_shownNormals[element] = element;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::HideNormal(IAPElement* element) {
  if (!IsNormalFeature(element)) return FALSE;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  CComPtr<IProcessViewManager3> view3 = As<IProcessViewManager3>(view.p);
  if (!view3) return FALSE;
  if (FAILED(view3->RemoveNormal(element))) return FALSE;
  m_shownNormals.erase(element);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::ShowDatumAnnotations(HTREEITEM item, BOOL show) {
  if (!m_ownerView) return FALSE;
  CComPtr<IProcessViewManager> view;
  m_ownerView->GetProcessView(&view);
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  if (!CQXProcessTreeView::IsPartType(data->type)) return TRUE;
  CComPtr<IAPNode> part = As<IAPNode>(data->element);
  int count = 0;
  if (!part || FAILED(part->GetNumChildren(&count))) return TRUE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(part->GetChild(i, &child)) || !child || !As<IAPFeature>(child.p)) return TRUE;
    CComPtr<IAPElement> feature = As<IAPElement>(child.p);
    if (!feature) return TRUE;
    if (show == 1) {
      if (!view || FAILED(view->CreateAnnForDatumFeat(feature))) return FALSE;
      m_datumAnnotations[feature.p] = feature;
    } else if (show == 0) {
      if (!view || FAILED(view->DeleteAnnForDatumFeat(feature))) return FALSE;
      m_datumAnnotations.erase(feature.p);
    }
  }
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnSelectIndividualElements() {
  m_individualSelectionMode = !m_individualSelectionMode;
  if (m_individualSelectionMode) m_multipleSelectionMode = FALSE;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnSelectMultipleElements() {
  m_multipleSelectionMode = !m_multipleSelectionMode;
  if (m_multipleSelectionMode) m_individualSelectionMode = FALSE;
  return TRUE;
}

using qx::Answers;

// Kept in the order features, operations, parts, assemblies, so that a
// deletion run takes children before their containers; other kinds are
// not taken. The counters are the multiple-delete state: features,
// operations, parts, assemblies.
BOOL CQXProcessTreeCtrl::AddToMultipleSelection(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  IAPElement* e = data ? data->element : nullptr;
  int& features = m_multipleDeleteState[0];
  int& operations = m_multipleDeleteState[1];
  int& parts = m_multipleDeleteState[2];
  int& assemblies = m_multipleDeleteState[3];
  auto at = [&](int index) { return m_individualSelection.begin() + index; };
  if (Answers<IAPAssembly>(e)) {
    m_individualSelection.emplace_back(e);
    ++assemblies;
  } else if (Answers<IAPPart>(e)) {
    m_individualSelection.emplace(at(operations + features), e);
    ++parts;
  } else if (Answers<IAPFeature>(e)) {
    m_individualSelection.emplace(at(0), e);
    ++features;
  } else if (Answers<IAPOperation>(e)) {
    m_individualSelection.emplace(at(features), e);
    ++operations;
  } else {
    // Not filed, so neither deleted nor unmarked later: left unmarked.
    return TRUE;
  }
  SetItemImage(item, qxitem::kImageMarked, qxitem::kImageMarked);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnCancelMultipleSelect() {
  m_individualSelectionMode = FALSE;
  m_multipleSelectionMode = FALSE;
  m_anchorSet = 0;
  m_rangeCollected = 0;
  for (auto* list : {&m_individualSelection, &m_rangeSelection}) {
    for (const CComPtr<IAPElement>& e : *list) {
      long type = qxitem::kInvalid;
      CQXProcessTreeView::GetItemType(e, &type);
      Unmark(FindItem(type, e));
    }
    list->clear();
  }
  for (int& counter : m_multipleDeleteState) counter = 0;
  m_multipleDeleteConfirmation = 0;
  return TRUE;
}


// --- Host file search path ---

namespace {
constexpr size_t kHostPathLimit = 2048;

// The folders of the input: each ended by '*' or ';'; the walk stops at an
// empty entry and ignores text after the last separator.
std::vector<std::string> Folders(const std::string& input) {
  std::vector<std::string> folders;
  size_t at = 0;
  while (at < input.size()) {
    size_t n = input.find_first_of("*;", at);
    if (n == std::string::npos || n == at) break;
    folders.push_back(input.substr(at, n - at));
    at = n + 1;
  }
  return folders;
}

// Adds folder + sep to a list of such entries unless it is an entry there
// already; insertAt (when given) is where new entries go. True when changed.
bool AddEntry(std::string& list, const std::string& folder, char sep, size_t* insertAt) {
  const std::string entry = folder + sep;
  size_t first = list.find(entry);
  if (first == std::string::npos) {
    if (insertAt) {
      list.insert(*insertAt, entry);
      *insertAt += entry.size();
    } else {
      list += entry;
    }
    return true;
  }
  if (first == 0 || list[first - 1] == sep) return false;
  // Only the tail of a longer entry: a whole entry is added at the end.
  if (list.find(sep + entry) != std::string::npos) return false;
  list += sep + entry;
  return true;
}
}  // namespace

HRESULT CQXProcessTreeCtrl::MergeSearchPath(const char* paths) {
  const std::vector<std::string> folders = Folders(paths ? paths : "");
  // The JT search path is the document's and travels with it: it takes the
  // folders whether or not the host's path has room for them.
  for (const std::string& f : folders) AddEntry(m_jtSearchPath, f, ';', nullptr);
  const HRESULT merged = MergeIntoHostPath(folders);
  if (FAILED(merged))
    ::MessageBox(nullptr, "Failed to set search path.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  return merged;
}

HRESULT CQXProcessTreeCtrl::MergeIntoHostPath(const std::vector<std::string>& folders) {
  if (!m_ownerView) return E_FAIL;
  CComPtr<IJWObjectBroker> broker;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView->GetObjectBroker(&broker) || !m_ownerView->GetProcessView(&view)) return E_FAIL;
  ULONG handle = 0;
  CComPtr<IJW3DView> view3d;
  CComPtr<IJW3DViewSettings> settings;
  if (FAILED(view->Get3DViewHandle(&handle)) ||
      FAILED(broker->GetInterface(handle, IID_IJW3DView, reinterpret_cast<void**>(&view3d))) || !view3d ||
      FAILED(view3d->GetSettings(&settings)) || !settings)
    return E_FAIL;
  std::string host(kHostPathLimit + 1, '\0');
  if (FAILED(settings->GetFileSearchPath(static_cast<ULONG>(kHostPathLimit), host.data()))) return E_FAIL;
  host.resize(std::char_traits<char>::length(host.c_str()));

  size_t star = host.find('*');
  size_t insertAt = star == std::string::npos ? 0 : star + 1;
  bool changed = false;
  for (const std::string& f : folders) changed |= AddEntry(host, f, '*', &insertAt);
  // The host takes no more than its limit: refused whole, nothing cut.
  if (changed && (host.size() > kHostPathLimit || FAILED(settings->SetFileSearchPath(host.c_str())))) return E_FAIL;
  return S_OK;
}
