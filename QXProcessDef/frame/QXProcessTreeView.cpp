/*
 * Keeps the process tree on screen in step with a document and carries calls between the tree
 * control and the manager that owns the view. PopulateTree takes the document and fills the tree
 * from its first root: FillNode walks the nodes and InsertElementNode makes the item for each,
 * with a feature's tolerances beneath it. Later changes arrive as notifications naming an element,
 * which ItemOf turns into the item to change. FillNode and GetRootNode fail until PopulateTree has
 * set m_document, and m_filling marks a whole fill, during which children refused with a message
 * stay out. Calls that need m_owner fail without one, and manager failures come back as plain
 * E_FAIL.
 */
#include "frame/QXProcessTreeView.h"
#include "core/QXTreeText.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/ComObjects.h"
#include "frame/QXProcessDefMgr.h"
#include "model/NewNodes.h"
#include "simulation/DocumentPreferences.h"

IMPLEMENT_DYNAMIC(CQXProcessTreeView, CQXProcessDefBase)

namespace {
constexpr UINT kBoxOk = 0x2030;  // task-modal, exclamation, OK

// There is no owner window to give, so the task-modal style is what keeps the thread's other
// top-level windows from taking input while the box is open.
void ErrorBox(const std::string& text) { ::MessageBox(nullptr, text.c_str(), "Error", kBoxOk); }


// A name that cannot be read comes back empty, which LabelOf then replaces by the kind's name.
std::string NameOf(IAPElement* element) {
  std::string name;
  if (!qx::frame::ReadElementName(element, name)) return {};
  return name;
}

// An unnamed tolerance is shown by its kind; its element stays unnamed.
std::string LabelOf(std::string name, long type) {
  if (name.empty()) name = CQXProcessTreeView::ToleranceKindName(type);
  return name;
}

using qx::As;
}  // namespace

// The tree control frees its items' data and annotations itself.
CQXProcessTreeView::~CQXProcessTreeView() = default;

// The window starts with an empty rectangle and has no size until MoveTreeControl gives it one.
// Other methods test m_hWnd before their window calls, since they may run while there is no
// window.
BOOL CQXProcessTreeView::CreateTreeControl(CWnd* parent) {
  m_tree.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent, 0);
  m_tree.Initialize(this);
  if (m_tree.m_hWnd) m_tree.EnableWindow(TRUE);
  return TRUE;
}

void CQXProcessTreeView::ShowTreeControl(BOOL show) {
  if (m_tree.m_hWnd) m_tree.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CQXProcessTreeView::MoveTreeControl(int x, int y, int width, int height) {
  if (m_tree.m_hWnd) m_tree.MoveWindow(x, y, width, height, TRUE);
}

BOOL CQXProcessTreeView::PopulateTree(IAPDocument* document) {
  // Must stand before anything that loads resources: until the method returns, MFC looks in this
  // module rather than in the calling program.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!document) return FALSE;
  m_document = document;
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  if (!roots || FAILED(document->GetRoots(roots))) return FALSE;
  int length = 0;
  if (FAILED(roots->GetLength(&length))) return TRUE;
  CComPtr<IAPNode> root;
  if (length != 0 && FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root)))) return TRUE;
  // A document with no roots leaves root null, and a new process root is made in it, so the tree
  // has something to show. With several roots, the one at index 0 is shown.
  if (!root && FAILED(qx::model::NewProcessRoot(document, root))) return FALSE;
  // While this is set, InsertElementNode leaves out children refused with a message and FillNode
  // refreshes each parent once its children are in. It must be cleared on both ways out of the
  // fill, or later notifications would be handled as part of it.
  m_filling = true;
  m_tree.DeferParentRefresh(true);
  try {
    FillNode(root, nullptr);
  } catch (const std::bad_alloc&) {
    // A tree filled in part would pass for the whole document: it goes,
    // the document stays as it is, and the caller says why.
    m_tree.DeferParentRefresh(false);
    m_filling = false;
    m_tree.DeleteRejectedNodes();
    // Items already made are dropped before the exception goes on, so the caller meets an empty
    // tree and not half of one.
    m_tree.EmptyTree();
    throw;
  }
  m_tree.DeferParentRefresh(false);
  m_filling = false;

  // The two lists again from the root shown (a new document's, made just
  // now); one that cannot be read is taken empty.
  qx::simulation::PreferenceValue tableValue = std::vector<int>(), reportValue = std::vector<int>();
  qx::simulation::Row("tableAnnProps").access->Load(root, tableValue);
  qx::simulation::Row("defaultAnnReports").access->Load(root, reportValue);
  // Both values were set up holding a vector of int because std::get throws when another
  // alternative is held; a load that leaves its value alone thus yields an empty list.
  const std::vector<int>& tablePrefs = std::get<std::vector<int>>(tableValue);
  const std::vector<int>& reportKinds = std::get<std::vector<int>>(reportValue);
  // An empty list is passed as one (a null array would change nothing).
  static const int kNone = 0;
  m_tree.SetProcessAnnotationPrefs(tablePrefs.empty() ? &kNone : tablePrefs.data(),
                                   static_cast<int>(tablePrefs.size()));
  m_tree.SetDefaultReportKinds(reportKinds.empty() ? &kNone : reportKinds.data(),
                               static_cast<int>(reportKinds.size()));

  // The document's folder list, ';'-separated, goes to the host's path.
  std::string folders;
  long size = 0;
  if (SUCCEEDED(document->GetAssemblyDirectorySize(&size)) && size > 0) {
    // With a size of 6 the buffer gets 7 zeroed characters and the call may write to them all.
    // Index 5 then becomes '*' and the resize drops index 6, so the text passed on is 6 characters
    // long and ends in '*', whatever stood there before.
    folders.assign(static_cast<size_t>(size) + 1, '\0');
    document->GetAssemblyDirectory(folders.data(), size + 1);
    folders[static_cast<size_t>(size) - 1] = '*';
    folders.resize(static_cast<size_t>(size));
  }
  // A folder list the host cannot take is said by the merge and kept whole.
  m_tree.MergeSearchPath(folders.c_str());

  // Refused subtrees stay out of the tree but stay in the document: a
  // fill never deletes what the user has not asked to delete.
  m_tree.DeleteRejectedNodes();
  // What a save would write now, with all the open handed the view, is
  // what the document's file holds (a new document's: its process root):
  // a later save that would write the same writes nothing new. The view
  // can save it from now on, or does not open.
  m_tree.TakeDocumentAsOpened();
  if (m_tree.m_hWnd) m_tree.EnableWindow(TRUE);
  return TRUE;
}

// Adds the node and its whole subtree below parentItem; a null parentItem puts it at the top.
// FALSE means the node could not be looked up or placed. TRUE does not promise an item, because a
// refused node also ends in TRUE.
BOOL CQXProcessTreeView::FillNode(IAPNode* node, HTREEITEM parentItem, bool inOrder) {
  if (!m_document || !node) return FALSE;
  CComPtr<IAPElement> element = As<IAPElement>(node);
  if (!element) return FALSE;
  // Appended (its siblings came before it) unless told of a node placed
  // among its siblings.
  int position = CQXProcessTreeCtrl::kLastPosition;
  if (!inOrder && parentItem) {
    QXTreeItemData* data = m_tree.ItemData(parentItem);
    if (!data || !data->element) return FALSE;
    CComPtr<IAPNode> parentNode = As<IAPNode>(data->element);
    int index = -1, count = 0;
    // The node must already be among its parent's children in the document, as its place in the
    // tree is worked out from its index there.
    if (!parentNode || FAILED(parentNode->FindChild(node, &index)) || index < 0) return FALSE;
    if (FAILED(parentNode->GetNumChildren(&count))) return FALSE;
    // With four children, index 0 gives kFirstPosition, index 2 gives 1, the index of the sibling
    // before it, and index 3 keeps kLastPosition. An only child also keeps kLastPosition.
    if (index == 0 && count > 1)
      position = CQXProcessTreeCtrl::kFirstPosition;
    else if (index < count - 1)
      position = index - 1;
  }
  HTREEITEM item = InsertElementNode(element, parentItem, position);
  // Without an item there is nothing to hang children on, so the subtree is not entered.
  if (!item) return TRUE;
  // The nodes whose children are being filled, each with the next child to
  // take, wait on a list rather than a call a level: trees may be deep.
  struct Open {
    // Holds a reference, so the node stays alive while its descendants are being worked through.
    CComPtr<IAPNode> node;
    HTREEITEM item;
    int count;
    int next;
  };
  std::vector<Open> open;
  // Puts a node on the list with its child count read once. If the count cannot be read the node
  // is not listed and its item stays without child nodes.
  const auto begin = [&](IAPNode* n, HTREEITEM i) {
    int count = 0;
    if (!m_document || FAILED(m_document->GetNumChildren(n, &count))) return;
    // The tree is told the number before the first child arrives. It is the document's count, so
    // fewer items may follow when children are refused or cannot be read.
    m_tree.ExpectChildren(i, count);
    open.push_back({n, i, count, 0});
  };
  begin(node, item);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next < top.count) {
      // Appended: each child comes after its siblings.
      const int index = top.next++;
      // Copied out because begin may push onto the vector and move its entries, after which top no
      // longer refers to anything valid. Do not use top after that call.
      const HTREEITEM parent = top.item;
      CComPtr<IAPNode> child;
      // The index was advanced before this, so a child that cannot be fetched is passed over
      // instead of being tried again for ever.
      if (!m_document || FAILED(m_document->GetChild(top.node, index, &child)) || !child) continue;
      CComPtr<IAPElement> childElement = As<IAPElement>(child.p);
      if (!childElement) continue;
      if (HTREEITEM childItem = InsertElementNode(childElement, parent, CQXProcessTreeCtrl::kLastPosition))
        begin(child, childItem);
      continue;
    }
    // Taken before pop_back destroys the entry. A node is popped after all its descendants, so
    // parents are refreshed from the bottom up: if A holds B and B holds C, B is refreshed before
    // A, and C, having no children, is not refreshed here.
    const HTREEITEM done = top.item;
    open.pop_back();
    if (m_filling && m_tree.ItemHasChildren(done)) m_tree.RefreshVisibility(done, TRUE, TRUE);
  }
  return TRUE;
}

// Makes the item for one element, without its child nodes. Null means that no kind was found for
// it, that it was refused during a fill, or that the tree made no item; callers then leave its
// subtree out.
HTREEITEM CQXProcessTreeView::InsertElementNode(IAPElement* element, HTREEITEM parentItem, int position) {
  if (!element) return nullptr;
  long type = qxitem::kInvalid;
  GetItemType(element, &type);
  // The rule check is handed the classification, unless it was overridden.
  const bool classified = type != qxitem::kInvalid;
  if (type == qxitem::kInvalid) {
    if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(element)) {
      type = qxitem::kCustomAssemblyOp;
      custom->SetKind(2);
    }
    if (As<IAPTaperedPinFeature>(element)) type = qxitem::kTaperedPinFeature;
    else return nullptr;
  }
  std::string message;
  // When the rule check leaves a name here, the label is made from it and the element is not asked
  // for its name again.
  std::optional<std::string> keptName;
  if (!m_tree.CheckChildRule(parentItem, element, message, classified ? &type : nullptr, &keptName)) {
    ErrorBox(message);
    // During a fill a refused child gets no item, nor does its subtree; it
    // stays in the document. A notification's child is shown all the same.
    if (m_filling && !message.empty()) return nullptr;
  }
  std::string label = LabelOf(keptName ? std::move(*keptName) : NameOf(element), type);
  HTREEITEM item = m_tree.InsertItem(label.c_str(), GetElementImage(element, type), element, type, parentItem,
                                     position);
  // Tolerances come from the feature's own list, not from the document children FillNode walks.
  // They are inserted before FillNode starts on those children, so they come first under the
  // feature.
  if (item && IsFeatureType(type)) InsertToleranceItems(As<IAPFeature>(element), item);
  return item;
}

int CQXProcessTreeView::GetElementImage(IAPElement* element, long type) {
  int image = GetItemImage(type);
  // A part that says it is a fixture gets image 2 in place of its kind's image. If the question
  // fails, the kind's image stays.
  if (CComPtr<IAPPart2> part = As<IAPPart2>(element)) {
    long fixture = 0;
    if (SUCCEEDED(part->IsFixture(&fixture)) && fixture) image = 2;
  }
  return image;
}

BOOL CQXProcessTreeView::InsertToleranceItems(IAPFeature* feature, HTREEITEM featureItem) {
  if (!feature) return FALSE;
  int count = 0;
  if (FAILED(feature->GetNumTolerances(&count))) return FALSE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPTolerance> tolerance;
    // Stops at the first tolerance that cannot be read; items made for the earlier ones stay.
    if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance) return FALSE;
    CComPtr<IAPElement> element = As<IAPElement>(tolerance.p);
    InsertElementNode(element, featureItem, -1);
  }
  return TRUE;
}

HRESULT CQXProcessTreeView::Save(BOOL freeSimulation) { return m_tree.OnSave(freeSimulation); }

HRESULT CQXProcessTreeView::CloseTolLibDialog() { return m_tree.CloseToleranceLibrary(); }

// The search needs the element's kind as well as the element. Null means the kind is unknown or
// the element has no item, for example because a fill refused it, and the notifications then
// answer FALSE.
HTREEITEM CQXProcessTreeView::ItemOf(IAPElement* element) {
  long type = qxitem::kInvalid;
  if (!GetItemType(element, &type)) return nullptr;
  return m_tree.FindItem(type, element);
}

// The element must already be in the document and its parent must have an item. A node added below
// a parent that is not shown therefore gets FALSE and no item.
BOOL CQXProcessTreeView::InsertElementItem(IAPElement* element) {
  CComPtr<IAPElement> parent;
  if (!GetParentElement(element, &parent)) return FALSE;
  HTREEITEM parentItem = ItemOf(parent);
  if (!parentItem) return FALSE;
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return FALSE;
  // The view can still save what it holds with the node, or what added the
  // node ends for want of memory before the node shows (an import or a
  // paste is then taken out); a command adding many keeps it at its end.
  if (m_tree.KeepsRoomForEachNode())
    m_tree.KeepRoomToSave();
  else
    m_tree.FitRoomToSave();
  // The items have to exist before RestoreDisplays can put anything back on them. As m_filling is
  // off here, FillNode does not refresh the parents it finishes.
  FillNode(node, parentItem);
  // What its items showed when the node was taken out shows again.
  m_tree.RestoreDisplays(element);
  // A notification's refusal is announced and the node kept where it is.
  m_tree.DeleteRejectedNodes();
  if (m_tree.m_hWnd) m_tree.Invalidate();
  return TRUE;
}

// On TRUE the caller owns a reference to the parent and must release it. A node without a parent,
// such as a root, gives FALSE and a null pointer.
BOOL CQXProcessTreeView::GetParentElement(IAPElement* element, IAPElement** parent) {
  if (!element || !parent) return FALSE;
  *parent = nullptr;
  CComPtr<IAPNode> node = As<IAPNode>(element);
  CComPtr<IAPDocument> document;
  if (!node || FAILED(element->GetDocument(&document)) || !document) return FALSE;
  CComPtr<IAPNode> parentNode;
  if (FAILED(document->GetParent(node, 0, &parentNode)) || !parentNode) return FALSE;
  CComPtr<IAPElement> parentElement = As<IAPElement>(parentNode.p);
  if (!parentElement) return FALSE;
  *parent = parentElement.Detach();
  return TRUE;
}

BOOL CQXProcessTreeView::RefreshElementItem(IAPElement* element, const IID* changed) {
  if (!element) return FALSE;
  // The view holds work to save from its first change on.
  m_tree.FitRoomToSave();
  HTREEITEM item = ItemOf(element);
  // Only a change reported as IID_IAPElement rewrites the label. With another interface, or a null
  // one, the item's text stays, and TRUE is returned even when the element has no item.
  if (item && changed && *changed == IID_IAPElement) {
    long type = qxitem::kInvalid;
    GetItemType(element, &type);
    m_tree.SetItemText(item, LabelOf(NameOf(element), type).c_str());
    if (m_tree.m_hWnd) m_tree.Invalidate();
  }
  return TRUE;
}

BOOL CQXProcessTreeView::RemoveElementItem(IAPElement* element, bool deleted) {
  // Done before the item is looked up, since the element may have lost its item earlier: one taken
  // out with deleted false and deleted afterwards has no item, so this call returns FALSE, yet its
  // waiting displays must still go.
  if (deleted) m_tree.ForgetDisplays(element);
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  // Taken out of its place, it may come back: what it shows waits for it.
  m_tree.RemoveItem(item, !deleted);
  if (m_tree.m_hWnd) m_tree.Invalidate();
  m_tree.FitRoomToSave();
  return TRUE;
}

BOOL CQXProcessTreeView::SelectElementItem(IAPElement* element) {
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  m_tree.SelectItem(item);
  return TRUE;
}

BOOL CQXProcessTreeView::OnElementVisible(IAPElement* element) {
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  // Records that the element has become visible and, unlike OnMakeVisible, does not ask the tree
  // to show it. The item's own state is written first, so that the query below is answered with it
  // in place.
  m_tree.ItemData(item)->state = 1;
  int state = 0;
  m_tree.GetVisibilityState(item, &state);
  // The refresh is spared when the tree already answers 1; a query that leaves state at 0 leads to
  // a refresh.
  if (state != 1) m_tree.RefreshVisibility(item, TRUE, TRUE);
  return TRUE;
}

BOOL CQXProcessTreeView::OnElementInvisible(IAPElement* element) {
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  m_tree.ItemData(item)->state = 0;
  int state = 0;
  m_tree.GetVisibilityState(item, &state);
  // The mirror case compares with 0, which is also the starting value, so a query that sets
  // nothing causes no refresh here.
  if (state != 0) m_tree.RefreshVisibility(item, TRUE, TRUE);
  return TRUE;
}

BOOL CQXProcessTreeView::OnMakeVisible(IAPElement* element, LONG recurse) {
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  // Here the tree itself is asked to show the element, with what lies below it if recurse is not
  // zero. The refresh follows without a check of the state.
  m_tree.ShowElement(item, recurse != 0);
  m_tree.RefreshVisibility(item, TRUE, TRUE);
  return TRUE;
}

BOOL CQXProcessTreeView::OnMakeInvisible(IAPElement* element, LONG recurse) {
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  m_tree.HideElement(item, recurse != 0);
  m_tree.RefreshVisibility(item, TRUE, TRUE);
  return TRUE;
}

BOOL CQXProcessTreeView::GetItemCount(int* count) {
  // Counts tree items, so tolerance items are included and refused nodes are not; the number can
  // differ from the document's node count.
  if (count) *count = static_cast<int>(m_tree.GetCount());
  return TRUE;
}

BOOL CQXProcessTreeView::GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states) {
  m_tree.GetVisibleElements(count, list, maxCount, states);
  return TRUE;
}

BOOL CQXProcessTreeView::GetVisibilityState(IAPElement* element, int* state) {
  HTREEITEM item = ItemOf(element);
  if (!item) return FALSE;
  return m_tree.GetVisibilityState(item, state);
}

BOOL CQXProcessTreeView::OnContextMenuCommand(IAPElement* element, USHORT command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HTREEITEM item = ItemOf(element);
  // An item is required even for command 2, which does not use it. Commands other than 1 and 2 do
  // nothing and still return TRUE.
  if (!item) return FALSE;
  if (command == 1) m_tree.OnProperties(item, FALSE);
  else if (command == 2) m_tree.ShowDocumentPreferences(3);
  return TRUE;
}

// Without a window or a selection the answer is E_FAIL. An item that holds no element gives S_OK
// with a null pointer, so callers must test the pointer as well as the result.
HRESULT CQXProcessTreeView::GetSelectedElement(IAPElement** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  HTREEITEM item = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
  if (!item) return E_FAIL;
  QXTreeItemData* data = m_tree.ItemData(item);
  if (data && data->element) {
    *element = data->element;
    // The reference added here belongs to the caller, who must release it.
    data->element->AddRef();
  }
  return S_OK;
}

HRESULT CQXProcessTreeView::GetParentOfSelectedElement(IAPElement** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  HTREEITEM item = m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr;
  HTREEITEM parent = item ? m_tree.GetParentItem(item) : nullptr;
  // Reached both when nothing is selected and when the selected item is at the top of the tree.
  if (!parent) return E_FAIL;
  QXTreeItemData* data = m_tree.ItemData(parent);
  if (data && data->element) {
    *element = data->element;
    data->element->AddRef();
  }
  return S_OK;
}

HRESULT CQXProcessTreeView::GetRootNode(IAPNode** node) {
  if (!node) return E_POINTER;
  *node = nullptr;
  if (!m_document) return E_FAIL;
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  if (!roots || FAILED(m_document->GetRoots(roots))) return E_FAIL;
  int length = 0;
  if (FAILED(roots->GetLength(&length))) return E_FAIL;
  // An empty document gives S_OK with a null node. Unlike PopulateTree, this query makes no root,
  // so asking does not change the document.
  if (length == 0) return S_OK;
  return FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(node))) ? E_FAIL : S_OK;
}

BOOL CQXProcessTreeView::GetProcessView(IProcessViewManager** view) {
  if (!view) return FALSE;
  *view = nullptr;
  if (!m_owner) return FALSE;
  // Success is judged by the pointer handed back and not by the call's result; on TRUE it is not
  // null.
  m_owner->GetIPView(view);
  return *view ? TRUE : FALSE;
}

BOOL CQXProcessTreeView::GetObjectBroker(IJWObjectBroker** broker) {
  if (!broker) return FALSE;
  *broker = nullptr;
  if (!m_owner) return FALSE;
  m_owner->GetJWObjectBroker(broker);
  return *broker ? TRUE : FALSE;
}

HRESULT CQXProcessTreeView::GetManager(IQXProcessDefMgr** manager) {
  if (!manager) return E_POINTER;
  *manager = m_owner;
  // Adds a reference for the caller. A view without a manager also answers S_OK, with a null
  // pointer.
  if (m_owner) m_owner->AddRef();
  return S_OK;
}

HRESULT CQXProcessTreeView::NotifyAnimationCleanUp(long partial) {
  if (!m_owner) return E_FAIL;
  return FAILED(m_owner->NotifyAnimationCleanUp(partial)) ? E_FAIL : S_OK;
}

HRESULT CQXProcessTreeView::NotifyAnimationFreeSim() {
  if (!m_owner) return E_FAIL;
  return FAILED(m_owner->NotifyAnimationFreeSim()) ? E_FAIL : S_OK;
}

HRESULT CQXProcessTreeView::CheckSimModelState(int* exists, int* mcSims, int* hlmSims) {
  if (exists) *exists = 0;
  if (mcSims) *mcSims = 0;
  if (hlmSims) *hlmSims = 0;
  if (!m_owner || !exists || !mcSims || !hlmSims) return E_FAIL;
  // The manager fills LONG values where the caller has int, so these two pass through locals and
  // reach the caller only on success. The simulation count is an int on both sides and is written
  // directly.
  LONG e = 0, h = 0;
  if (FAILED(m_owner->CheckSimModelState(&e, mcSims, &h))) return E_FAIL;
  *exists = static_cast<int>(e);
  *hlmSims = static_cast<int>(h);
  return S_OK;
}

HRESULT CQXProcessTreeView::CheckSimModelMeanShiftState(int* exists, int* mcSims, int* meanShiftSims) {
  if (exists) *exists = 0;
  if (mcSims) *mcSims = 0;
  if (meanShiftSims) *meanShiftSims = 0;
  // A manager without this interface gives E_FAIL, on which the tree control's
  // StoreResultsIfAvailable gives up before storing anything.
  CComPtr<IQXProcessDefMgr7> mgr7 = As<IQXProcessDefMgr7>(m_owner);
  if (!mgr7 || !exists || !mcSims || !meanShiftSims) return E_FAIL;
  LONG e = 0, m = 0;
  if (FAILED(mgr7->CheckSimModelMeanShiftState(&e, mcSims, &m))) return E_FAIL;
  *exists = static_cast<int>(e);
  *meanShiftSims = static_cast<int>(m);
  return S_OK;
}

HRESULT CQXProcessTreeView::ReportSimulationProblems() {
  CComPtr<IQXProcessDefMgr2> mgr2 = As<IQXProcessDefMgr2>(m_owner);
  if (!mgr2) return E_FAIL;
  return FAILED(mgr2->ReportSimulationProblems()) ? E_FAIL : S_OK;
}

const std::vector<CAnimationMgr::StoredShape>* CQXProcessTreeView::StoredShapes() const {
  // The animation manager is reached through the concrete class, so an owner of another class
  // gives null, as does a null one.
  auto* owner = dynamic_cast<CQXProcessDefMgr*>(m_owner);
  CAnimationMgr* animation = owner ? owner->AnimationMgr() : nullptr;
  // Null stands for no animation as well as for no shapes, so callers never get an empty list. The
  // list still belongs to the animation manager; the pointer must not be kept beyond its life.
  return animation && !animation->StoredShapes().empty() ? &animation->StoredShapes() : nullptr;
}

HRESULT CQXProcessTreeView::StoreResults() {
  // Storing asks for an older interface than the mean shift query does, so a manager may support
  // this call and not the other.
  CComPtr<IQXProcessDefMgr6> mgr6 = As<IQXProcessDefMgr6>(m_owner);
  if (!mgr6) return E_FAIL;
  return FAILED(mgr6->StoreResults()) ? E_FAIL : S_OK;
}

HRESULT CQXProcessTreeView::DisplayGlobalSimPrefs() { return m_tree.ShowDocumentPreferences(2); }
HRESULT CQXProcessTreeView::DisplayGlobalScanPointPrefs() { return m_tree.ShowDocumentPreferences(5); }

HRESULT CQXProcessTreeView::GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc,
                                               float* mcAmplitude, LONG* animateMc, LONG* showStatusBar,
                                               float* hlAmplitude, int* hlCycles, LONG* sbsShowsProblems,
                                               int* hlSteps) {
  return m_tree.GetAnimAndSimPrefs(sbsCycles, sbsSteps, mcSimulations, hlmWithMc, mcAmplitude, animateMc,
                                   showStatusBar, hlAmplitude, hlCycles, sbsShowsProblems, hlSteps)
             ? S_OK
             : E_FAIL;
}

HRESULT CQXProcessTreeView::GetSimAnnPref(MeasurementAnnType** kinds, int* count) {
  int* list = nullptr;
  if (kinds) *kinds = nullptr;
  if (!m_tree.GetDefaultReportKinds(&list, count)) return E_FAIL;
  // The tree's int list is handed on as it is, which relies on MeasurementAnnType having the size
  // of int. On failure the caller's pointer stays null.
  if (kinds) *kinds = reinterpret_cast<MeasurementAnnType*>(list);
  return S_OK;
}

HRESULT CQXProcessTreeView::GetSPCXYZPref(int* x, int* y, int* z) {
  return m_tree.GetSpcXyzReportFlags(x, y, z) ? S_OK : E_FAIL;
}
HRESULT CQXProcessTreeView::GetMSCWithMCSimsFlag(LONG* flag) { return m_tree.GetMscWithMcFlag(flag); }
HRESULT CQXProcessTreeView::GetExtremeSimulationFlag(LONG* flag) { return m_tree.GetExtremeSimulationFlag(flag); }
HRESULT CQXProcessTreeView::GetProcessRptSigmaLevel(LONG* level) { return m_tree.GetProcessRptSigmaLevel(level); }
HRESULT CQXProcessTreeView::GetToleranceSigmaLevel(LONG* level) { return m_tree.GetToleranceSigmaLevel(level); }
HRESULT CQXProcessTreeView::IsPartBasedCorrelationUsed(LONG* used) {
  if (!used) return E_POINTER;
  *used = m_tree.VariationDataSource() == 6 ? 1 : 0;
  return S_OK;
}
HRESULT CQXProcessTreeView::ShowNormal(IAPElement* element) { return m_tree.ShowNormal(element) ? S_OK : E_FAIL; }
HRESULT CQXProcessTreeView::HideNormal(IAPElement* element) { return m_tree.HideNormal(element) ? S_OK : E_FAIL; }

// Each method sends one command for the selected item, or for a null item when there is no window
// or selection. S_OK says that the command was dispatched, not that it had an effect.
#define QX_DISPATCH_SELECTED(name, id)                                          \
  HRESULT CQXProcessTreeView::name() {                                          \
    m_tree.DispatchCommand(m_tree.m_hWnd ? m_tree.GetSelectedItem() : nullptr, id); \
    return S_OK;                                                                \
  }
// The ids do not follow the order of the names: viewing is 33000 and deleting 32999. Keep each
// pair together when editing the list.
QX_DISPATCH_SELECTED(ReadScanPoint, 32998)
QX_DISPATCH_SELECTED(ViewScanPoint, 33000)
QX_DISPATCH_SELECTED(DeleteScanPoint, 32999)
QX_DISPATCH_SELECTED(ShowScanPoint, 33009)
QX_DISPATCH_SELECTED(ShowScanPointNormal, 33010)
#undef QX_DISPATCH_SELECTED

#define QX_MENU_QUERY(name, query)                  \
  HRESULT CQXProcessTreeView::name(int* value) {    \
    if (!value) return E_POINTER;                   \
    *value = 0;                                     \
    if (m_tree.query()) *value = 1;                 \
    return S_OK;                                    \
  }
QX_MENU_QUERY(isReadScanMenuItemEnabled, IsReadScanMenuItemEnabled)
QX_MENU_QUERY(isViewScanMenuItemEnabled, IsViewScanMenuItemEnabled)
QX_MENU_QUERY(isDeleteScanMenuItemEnabled, IsDeleteScanMenuItemEnabled)
QX_MENU_QUERY(isShowScanMenuItemEnabled, IsShowScanMenuItemEnabled)
QX_MENU_QUERY(isScanNormalMenuItemEnabled, IsScanNormalMenuItemEnabled)
QX_MENU_QUERY(isShowScanChecked, IsShowScanChecked)
QX_MENU_QUERY(isScanNormalChecked, IsScanNormalChecked)
QX_MENU_QUERY(isTolLibChecked, IsTolLibChecked)
#undef QX_MENU_QUERY

HRESULT CQXProcessTreeView::SetShowScanCheck(int value) {
  m_tree.SetShowScanCheck(value);
  return S_OK;
}
HRESULT CQXProcessTreeView::SetScanNormalCheck(int value) {
  m_tree.SetScanNormalCheck(value);
  return S_OK;
}
// Unlike the two setters above, this one can be refused by the tree, and the caller is told.
HRESULT CQXProcessTreeView::SetTolLibCheck(int value) { return m_tree.SetTolLibCheck(value) ? S_OK : E_FAIL; }
