/*
 * Runs the process tree control: it keeps one data record per model element shown, and turns check
 * icons into annotations shown or hidden in the 3-D view. InsertItem makes the item, its record,
 * its index entry and its parent's check count together, and RemoveItem takes them back in a fixed
 * order. Clicks enter through the mouse and selection handlers, pass through ApplyKinds to
 * ShowItemAnnotation, and come back up the tree as check values. The counts in m_childChecks must
 * match the icons in the window, since ComputeVisibilityState derives a parent's value from them
 * without visiting its children.
 */
#include "frame/QXProcessTreeCtrl.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/ComObjects.h"
#include "common/OutOfMemory.h"
#include "frame/QXProcessTreeView.h"
#include "simulation/HeldPreferences.h"

namespace {
// Normal list: the 41 item icons in image-index order; state list: the
// check icons (1 hidden, 2 shown, 3 partly shown; the fourth unused).
constexpr UINT kItemIcons[41] = {203, 204, 218, 215, 219, 220, 217, 228, 232, 233, 239, 311, 308, 300,
                                 229, 230, 294, 291, 292, 299, 301, 303, 312, 309, 322, 321, 375, 378,
                                 387, 389, 390, 397, 412, 411, 413, 410, 415, 429, 565, 564, 566};
constexpr UINT kStateIcons[4] = {205, 206, 207, 208};
constexpr UINT kBoxOk = 0x2030;

using qx::As;

// The check value is the state image index less one. The index sits in bits 12 to 15 of the item
// state, so 0x2000 gives index 2 and value 1, shown. An item with no state image reads as 0,
// hidden. SetCheckValue adds the one back when it writes.
int CheckValue(const CTreeCtrl& tree, HTREEITEM item) {
  int state = static_cast<int>((tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) & 0xF);
  return state > 0 ? state - 1 : 0;
}
}  // namespace

int CQXProcessTreeCtrl::CheckValueOf(HTREEITEM item) const { return CheckValue(*this, item); }

BEGIN_MESSAGE_MAP(CQXProcessTreeCtrl, CTreeCtrl)
ON_WM_CREATE()
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnSelChanging)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CQXProcessTreeCtrl::CQXProcessTreeCtrl() : m_preferences(std::make_unique<qx::simulation::HeldPreferences>()) {
  // Must come before the resource handle is read: it makes this module's state current, so that
  // the icons are loaded from this module's resources and not from the host program's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HINSTANCE instance = AfxGetResourceHandle();
  m_normalImages.Create(16, 16, ILC_COLOR | ILC_MASK, 16, 1);
  // Added in table order because an icon's place in the table is the image index used elsewhere:
  // OperationImage's 32 is icon 412, its 40 the last entry, 566. A new icon belongs at the end, or
  // every later index shifts.
  for (UINT id : kItemIcons) m_normalImages.Add(::LoadIcon(instance, id));
  m_stateImages.Create(16, 16, ILC_COLOR | ILC_MASK, 4, 0);
  for (UINT id : kStateIcons) m_stateImages.Add(::LoadIcon(instance, id));
}

// The tree has to be emptied by hand here: each record holds a counted reference to its element as
// a plain pointer, which freeing the pool's memory would not release.
CQXProcessTreeCtrl::~CQXProcessTreeCtrl() {
  SetCycleDialog(nullptr);
  EmptyTree();
}

// Works in two passes that cannot release an element twice: FreeItemData erases the index entry of
// each item it frees, so the loop over m_index meets only records the first pass did not reach.
// Without a window the first pass is skipped and the index alone leads to the records.
void CQXProcessTreeCtrl::EmptyTree() {
  // Every element is released and every annotation deleted, also for
  // items that were never destroyed with the window.
  if (m_hWnd) {
    // Only the records go here. The items stay in the window, so asking for the next sibling of an
    // item just freed still works.
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) FreeItemData(root, TRUE);
  }
  // Records left when the window went first.
  for (auto& entry : m_index) {
    if (entry.second.data->element) entry.second.data->element->Release();
    DeleteItemData(entry.second.data);
  }
  m_index.clear();
  m_childNames.clear();
  m_childChecks.clear();
  m_keptDisplays.clear();
  m_selectedItem = nullptr;
  // Last, when the records are gone and the items' data is zero: a selection change sent during
  // the removal then finds no element to highlight.
  if (m_hWnd) CTreeCtrl::DeleteAllItems();
}

// Lines at the root are what gives root items their expand buttons, and the selection stays
// visible while another window, such as the 3-D view, has the focus.
BOOL CQXProcessTreeCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return CTreeCtrl::PreCreateWindow(cs);
}

// Default lets the tree control create itself first, since the image lists can only be set on a
// working control. Returning -1 makes the window creation fail. The control does not take over the
// lists; they stay members of this object and must outlive the window.
int CQXProcessTreeCtrl::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  SetImageList(&m_normalImages, TVSIL_NORMAL);
  SetImageList(&m_stateImages, TVSIL_STATE);
  return 0;
}

// Ties the control to its view and document. The owner is stored before anything is checked and
// the document before the preferences load, so a FALSE return can leave both set; a view without
// the later interface fails only after the preferences and stored results have been handled.
BOOL CQXProcessTreeCtrl::Initialize(CQXProcessTreeView* owner) {
  m_ownerView = owner;
  CComPtr<IProcessViewManager> view;
  if (!owner || !owner->GetProcessView(&view)) return FALSE;
  CComPtr<IProcessDocManager> docs;
  if (FAILED(view->GetProcessDoc(&docs)) || !docs) return FALSE;
  CComPtr<IAPDocument> document;
  if (FAILED(docs->GetAPDocInterface(&document)) || !document) return FALSE;
  m_document = document;
  // The stored results were computed under what the file holds: a run
  // preference the open took otherwise leaves them not holding.
  if (LoadPreferences() == S_FALSE)
    m_storedResults.TakeAsNotHolding();
  else
    TakeStoredResultsAsHolding();
  CComPtr<IProcessViewManager7> view7 = As<IProcessViewManager7>(view.p);
  if (!view7) return FALSE;
  view7->SetAnnotationLeaderLine(AnnotationLeaderLine());
  view7->SetShowMeasurementDescription(ShowMeasurementDescription());
  return TRUE;
}

// Returns null, with nothing kept, when there is no owner view or window or when the control
// refuses the item. Memory that runs out later is passed on as an exception after the item has
// been taken out again. A negative type makes an item without a record, which FindItem cannot
// find.
HTREEITEM CQXProcessTreeCtrl::InsertItem(const char* label, int image, IAPElement* element, long type,
                                         HTREEITEM parent, int position) {
  if (!m_ownerView || !m_hWnd) return nullptr;
  HTREEITEM after = TVI_LAST;
  const bool realParent = parent && parent != TVI_ROOT;
  HTREEITEM parentKey = realParent ? parent : nullptr;
  if (position == kFirstPosition) after = TVI_FIRST;
  if (realParent && position >= 0 && ItemHasChildren(parent)) {
    // Under a node whose items are its children's, the item to follow is
    // the one of the model's child at that place: found in the index, not
    // by a walk over the siblings (a store that re-inserts every feature
    // of a large part would walk them all each time).
    // A child the tree shows no item for (a measurement group) gives no
    // place: the item follows the nearest child before it that has one, or
    // comes first when none has.
    HTREEITEM known = nullptr;
    // Becomes true only if the model knows a child at this place, and stays true only while each
    // child asked for can be read. It tells "no earlier child has an item" (insert first) from
    // "the model could not say" (count siblings instead).
    bool noneBefore = false;
    if (QXTreeItemData* data = ItemData(parent); data && data->element && !CQXProcessTreeView::IsFeatureType(data->type)) {
      CComQIPtr<IAPNode> parentNode(data->element);
      int count = 0;
      if (parentNode && SUCCEEDED(parentNode->GetNumChildren(&count)) && position < count) {
        noneBefore = true;
        // Goes backwards from the wanted place. With position 2, where children 2 and 1 have no
        // item but child 0 has, the new item follows child 0's.
        for (int i = position; i >= 0 && !known; --i) {
          CComPtr<IAPNode> sibling;
          if (FAILED(parentNode->GetChild(i, &sibling)) || !sibling) {
            noneBefore = false;
            break;
          }
          CComQIPtr<IAPElement> siblingElement(sibling.p);
          long siblingType = qxitem::kInvalid;
          if (siblingElement && CQXProcessTreeView::GetItemType(siblingElement, &siblingType)) {
            HTREEITEM candidate = FindItem(siblingType, siblingElement);
            // The element's item may sit under another parent; only a child of this parent can
            // serve as the item to insert after.
            if (candidate && GetParentItem(candidate) == parent) known = candidate;
          }
        }
      }
    }
    if (known) {
      after = known;
    } else if (noneBefore) {
      after = TVI_FIRST;
    } else {
      // Without help from the model, position counts siblings: 0 puts the item after the first
      // child, not before it, and a position past the end puts it after the last. Only
      // kFirstPosition asks for the front here.
      HTREEITEM child = GetChildItem(parent);
      for (int i = 0; child && i < position; ++i) {
        HTREEITEM next = GetNextSiblingItem(child);
        if (!next) break;
        child = next;
      }
      after = child;
    }
  }
  // The shown image and the data go in with the item: one call, not three.
  const int shownImage = OperationImage(element, type, image);
  // The record takes no reference yet, so if the control refuses the item it is enough to delete
  // the record.
  QXTreeItemData* data = type >= 0 ? NewItemData(type, element) : nullptr;
  TVITEM tv{};
  tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  tv.pszText = label ? label : "";
  tv.iImage = tv.iSelectedImage = shownImage;
  tv.lParam = reinterpret_cast<LPARAM>(data);
  // State image 1 is check value 0, so a new item starts hidden. This agrees with the record's
  // state of 0 and with the count raised in slot 0 of the parent's checks below.
  tv.state = INDEXTOSTATEIMAGEMASK(1);
  tv.stateMask = TVIS_STATEIMAGEMASK;
  HTREEITEM item = CTreeCtrl::InsertItem(tv, realParent ? parent : TVI_ROOT, after);
  if (!item) {
    if (data) DeleteItemData(data);
    return nullptr;
  }
  // The item holds its element from here: freeing the item releases it,
  // also when what follows runs out of memory.
  if (data && element) element->AddRef();
  // Each step below changes nothing when it runs out of memory; the item
  // then goes again, since one the index cannot find would outlive its
  // node.
  int indexed = 0;
  // The variable indexed tells how far the steps got, so the handler undoes just those: 1 means
  // the check count was raised, 2 that the index entry was made as well. The name table comes last
  // and so needs no undoing.
  try {
    ++m_childChecks[parentKey][0];
    indexed = 1;
    if (data) m_index[*data] = IndexEntry{item, data};
    indexed = 2;
    // Names are filed only under a parent that already has a name table; for other parents none is
    // started here.
    if (auto names = m_childNames.find(parentKey); names != m_childNames.end()) names->second.Add(NameHash(label), item);
  } catch (...) {
    if (indexed > 0) --m_childChecks.find(parentKey)->second[0];
    if (indexed > 1 && data) m_index.erase(*data);
    if (data) {
      // Cleared before the record is deleted, so that a notification sent while the item is being
      // removed does not reach freed memory.
      SetItemData(item, 0);
      if (element) element->Release();
      DeleteItemData(data);
    }
    CTreeCtrl::DeleteItem(item);
    throw;
  }
  // Adding a hidden child can turn a fully shown parent into a partly shown one. While
  // m_deferParentRefresh is set this is skipped, and the parent's icon stays as it was until
  // someone refreshes it.
  if (realParent && !m_deferParentRefresh) RefreshVisibility(parent, TRUE, TRUE);
  return item;
}

// Replaces the given image when the operation is inactive or carries an update mark. An inactive
// assembly operation gets 29, or 34 with the mark; an active one keeps its image whatever the
// mark. Measurements have no active test and change only for a mark of exactly 1. A failed query
// counts as active and unmarked, so it leaves the usual icon.
int CQXProcessTreeCtrl::OperationImage(IAPElement* element, long type, int image) {
  if (!element) return image;
  // Asked only of the operations and measurements, whose icons show it.
  auto updateMark = [element] {
    long flag = 0;
    if (CComPtr<IAPOperation3> op3 = As<IAPOperation3>(element))
      if (FAILED(op3->GetUpdateMark(&flag))) flag = 0;
    return flag;
  };
  long active = 1;
  if (type == qxitem::kCustomAssemblyOp) {
    const long operationFlag = updateMark();
    if (CComPtr<IAPCustomOperation2> custom = As<IAPCustomOperation2>(element))
      if (FAILED(custom->GetActive(&active))) active = 1;
    if (!active) return operationFlag ? 33 : 30;
  } else if (type == qxitem::kAssemblyOp || type == qxitem::kKinematicAssemblyOp) {
    const long operationFlag = updateMark();
    if (CComPtr<IAPOperation2> op2 = As<IAPOperation2>(element))
      if (FAILED(op2->GetActive(&active))) active = 1;
    if (!active) {
      if (type == qxitem::kAssemblyOp) return operationFlag ? 34 : 29;
      return operationFlag ? 40 : 38;
    }
  } else if (CQXProcessTreeView::IsMeasurementType(type)) {
    if (updateMark() == 1) return 32;
  } else if (type == qxitem::kCustomMeasurementOp) {
    if (updateMark() == 1) return 35;
  }
  return image;
}

// Worked out afresh from the element each time, which is why marking an item for deletion needs no
// note of the image it had before.
int CQXProcessTreeCtrl::NormalImage(HTREEITEM item) const {
  QXTreeItemData* data = ItemData(item);
  if (!data) return 0;
  return OperationImage(data->element, data->type, CQXProcessTreeView::GetElementImage(data->element, data->type));
}

// Looks in both lists, single picks and range, and compares element pointers, so it holds for an
// element whose item has since been replaced.
bool CQXProcessTreeCtrl::IsMarkedForDeletion(IAPElement* element) const {
  for (const auto* list : {&m_individualSelection, &m_rangeSelection})
    for (const CComPtr<IAPElement>& listed : *list)
      if (listed.p == element) return true;
  return false;
}

// Accepts null because callers pass the result of FindItem straight in, and the element may no
// longer have an item.
void CQXProcessTreeCtrl::Unmark(HTREEITEM item) {
  if (!item) return;
  const int image = NormalImage(item);
  SetItemImage(item, image, image);
}

// State 0 means that no annotation is shown. The element is stored without a reference: InsertItem
// adds one once the item exists, and whoever forgets the record releases it.
QXTreeItemData* CQXProcessTreeCtrl::NewItemData(long type, IAPElement* element) {
  return std::pmr::polymorphic_allocator<QXTreeItemData>(&m_itemPool)
      .new_object<QXTreeItemData>(QXTreeItemData{static_cast<QXTreeItemType>(type), 0, element});
}

// Gives the record back to the pool it came from. The element is not released here, so callers do
// that first while the pointer can still be read.
void CQXProcessTreeCtrl::DeleteItemData(QXTreeItemData* data) {
  std::pmr::polymorphic_allocator<QXTreeItemData>(&m_itemPool).delete_object(data);
}

// The type is part of the key, so a caller holding only an element asks GetItemType first and
// passes on what it reports.
HTREEITEM CQXProcessTreeCtrl::FindItem(long type, IAPElement* element) const {
  if (!element) return nullptr;
  auto it = m_index.find(QXTreeItemData{static_cast<QXTreeItemType>(type), 0, element});
  return it == m_index.end() ? nullptr : it->second.item;
}

// Frees records, not items: the tree's links stay usable, which the recursion relies on. Displays
// are removed first, while the item still has the record that names its element. FALSE means that
// this item had no record; what the children return is not passed on.
BOOL CQXProcessTreeCtrl::FreeItemData(HTREEITEM item, BOOL recursive) {
  if (!item) return TRUE;
  if (recursive) {
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) FreeItemData(child, TRUE);
  }
  if (!ItemData(item)) return FALSE;
  RemoveItemDisplays(item);
  ForgetItemData(item);
  return TRUE;
}

// The index entry goes first, because its key is read from the record about to be deleted. The
// remembered selection is dropped whichever item is forgotten, so OnSelChanged does not later use
// the handle of an item that has gone.
void CQXProcessTreeCtrl::ForgetItemData(HTREEITEM item) noexcept {
  QXTreeItemData* data = ItemData(item);
  if (!data) return;
  m_index.erase(*data);
  if (data->element) data->element->Release();
  DeleteItemData(data);
  SetItemData(item, 0);
  m_selectedItem = nullptr;
}

// The order matters: ForgetSubtree needs the item still in the window to read its parent, check
// value and descendants, and the parent can be refreshed only once the item no longer counts.
// Displays are kept, if asked for, before FreeItemData removes them.
bool CQXProcessTreeCtrl::RemoveItem(HTREEITEM item, bool keepDisplays) {
  if (!item || !IsItem(item) || !ItemData(item)) return false;
  // Read before anything goes: memory that runs out for it leaves the item
  // as it was. What follows takes no memory (the displays give up theirs
  // when there is none), so an item the document let go of never stays
  // half known.
  const size_t textHash = NameHash(GetItemText(item));
  if (keepDisplays) KeepDisplays(item);
  if (!FreeItemData(item, TRUE)) return false;
  HTREEITEM parent = GetParentItem(item);
  ForgetSubtree(item, textHash);
  DeleteItem(item);
  if (parent) RefreshVisibility(parent, TRUE, TRUE);
  return true;
}

// A null label hashes like the empty text that InsertItem shows for it, so a hash taken later from
// the displayed text matches the one filed.
size_t CQXProcessTreeCtrl::NameHash(const char* text) { return std::hash<std::string_view>()(text ? text : ""); }

// Renaming must go through here to keep the parent's name table right. The old hash is taken
// before the text changes, and the table is touched only after the control has accepted the new
// text. A parent without a table needs no more than the plain call.
BOOL CQXProcessTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  if (!IsItem(item)) return FALSE;
  auto names = m_childNames.find(GetParentItem(item));
  if (names == m_childNames.end()) return CTreeCtrl::SetItemText(item, text);
  const size_t old = NameHash(GetItemText(item));
  if (!CTreeCtrl::SetItemText(item, text)) return FALSE;
  names->second.Remove(old, item);
  names->second.Add(NameHash(text), item);
  return TRUE;
}

// Takes the item out of its parent's count under the value its icon shows now: with three hidden
// and one shown, removing the shown one turns {3,1,0,0} into {3,0,0,0}. Tables kept under the item
// and its descendants go too, since the control may reuse a handle for a new item.
void CQXProcessTreeCtrl::ForgetSubtree(HTREEITEM item, size_t textHash) noexcept {
  HTREEITEM parent = GetParentItem(item);
  if (auto names = m_childNames.find(parent); names != m_childNames.end()) names->second.Remove(textHash, item);
  if (auto checks = m_childChecks.find(parent); checks != m_childChecks.end()) {
    int& count = checks->second[static_cast<size_t>(CheckValue(*this, item))];
    if (count > 0) --count;
  }
  // Walked by the tree's own links, down first, then along and up.
  for (HTREEITEM h = item; h;) {
    m_childNames.erase(h);
    m_childChecks.erase(h);
    if (HTREEITEM child = GetChildItem(h)) {
      h = child;
      continue;
    }
    while (h != item && !GetNextSiblingItem(h)) h = GetParentItem(h);
    // The climb stops at the item itself, so the walk ends there and does not run on into its
    // siblings.
    h = h == item ? nullptr : GetNextSiblingItem(h);
  }
}

// All later changes of a check icon should pass through here, as this is where the parent's counts
// follow. The value is read back after setting, and only a real change moves one child from the
// old slot to the new: hidden to shown turns {2,1,0,0} into {1,2,0,0}. Root items count under the
// null parent.
void CQXProcessTreeCtrl::SetCheckValue(HTREEITEM item, int value) {
  const int old = CheckValue(*this, item);
  if (!SetItemState(item, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(value + 1)), TVIS_STATEIMAGEMASK)) return;
  const int now = CheckValue(*this, item);
  if (old == now) return;
  auto& counts = m_childChecks[GetParentItem(item)];
  if (counts[static_cast<size_t>(old)] > 0) --counts[static_cast<size_t>(old)];
  ++counts[static_cast<size_t>(now)];
}

// Moves the 3-D highlight from the old item to the new one and, in the two selection modes, marks
// items for deletion on the way. A null header is allowed; the item then comes from the control's
// current selection.
void CQXProcessTreeCtrl::OnSelChanged(NMHDR* header, LRESULT* result) {
  // Good for one notification only: whoever sets the flag can change the selection once without
  // moving the highlight or marking anything.
  if (m_skipNextSelectionChange) {
    m_skipNextSelectionChange = 0;
    return;
  }
  if (m_selectedItem) HighlightItem(m_selectedItem, FALSE);
  HTREEITEM item = nullptr;
  if (header) item = reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem;
  if (!item) item = GetSelectedItem();
  // OnLButtonDown sets m_clickOnItem before the control handles the click. The first click stores
  // the anchor, the second the end of the range; further clicks leave the range alone until
  // OnCancelMultipleSelect resets it.
  if (m_multipleSelectionMode && m_clickOnItem) {
    if (!m_anchorSet) {
      m_rangeAnchor = item;
      m_anchorSet = 1;
    } else if (!m_rangeCollected) {
      m_rangeEnd = item;
      // Collects siblings from the anchor up to the end item, both included, and fails if it runs
      // out first. With siblings A, B, C, anchor C and end A, the forward walk finds nothing and
      // the backward one gathers C, B, A.
      auto walk = [&](bool forward) {
        m_rangeSelection.clear();
        for (HTREEITEM i = m_rangeAnchor; i; i = forward ? GetNextSiblingItem(i) : GetPrevSiblingItem(i)) {
          if (QXTreeItemData* d = ItemData(i)) m_rangeSelection.emplace_back(d->element);
          if (i == m_rangeEnd) return true;
        }
        return false;
      };
      bool found = walk(true) || walk(false);
      m_rangeCollected = 1;
      if (found) {
        m_rangeFound = 1;
      } else {
        m_rangeSelection.clear();
        ::MessageBox(nullptr, "Error. Elements must be at same level in tree.", "Error", kBoxOk);
        // Forgetting the anchor makes the next click start a new range.
        m_anchorSet = 0;
        m_rangeCollected = 0;
      }
    }
    if (m_rangeFound) {
      for (const CComPtr<IAPElement>& e : m_rangeSelection) {
        long type = qxitem::kInvalid;
        CQXProcessTreeView::GetItemType(e, &type);
        // The range holds elements, not items, so each item is looked up again, and an element
        // without one is passed over.
        if (HTREEITEM marked = FindItem(type, e)) SetItemImage(marked, qxitem::kImageMarked, qxitem::kImageMarked);
      }
      m_rangeFound = 0;
    }
    m_clickOnItem = 0;
  }
  // Whether the item is already picked is read from its image, so the marked image must not be
  // used for anything else. The root item cannot be picked.
  if (m_individualSelectionMode && m_clickOnItem && item && item != GetRootItem()) {
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    if (image != qxitem::kImageMarked) {
      AddToMultipleSelection(item);
    } else if (QXTreeItemData* d = ItemData(item)) {
      Unmark(item);
      for (auto it = m_individualSelection.begin(); it != m_individualSelection.end(); ++it) {
        if (it->p == d->element) {
          m_individualSelection.erase(it);
          break;
        }
      }
    }
    m_clickOnItem = 0;
  }
  m_selectedItem = item;
  if (result) *result = 0;
  if (item) HighlightItem(item, TRUE);
}

// Result 0 lets the selection change go ahead; any other value would stop it.
void CQXProcessTreeCtrl::OnSelChanging(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}
void CQXProcessTreeCtrl::OnItemExpanded(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}
// Zero allows the expansion or collapse, where a nonzero result would prevent it.
void CQXProcessTreeCtrl::OnItemExpanding(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}
// Zero leaves the double click to the control, which expands or collapses the item as usual.
void CQXProcessTreeCtrl::OnDblClk(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
}

// The click flag has to be set before Default, because the control sends the selection change from
// inside that call. TVHT_ONITEM includes the state icon, so in a selection mode a click on the
// check icon sets the flag and toggles the visibility too.
void CQXProcessTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
  UINT hit = 0;
  HTREEITEM item = HitTest(point, &hit);
  if (item && (m_individualSelectionMode || m_multipleSelectionMode) && (hit & TVHT_ONITEM)) m_clickOnItem = 1;
  if (item && (hit & TVHT_ONITEMSTATEICON)) ToggleVisibility(item);
  Default();
  (void)flags;
}

// Swallowed: a right click neither selects nor drags; the menu comes with
// WM_CONTEXTMENU.
void CQXProcessTreeCtrl::OnRButtonDown(UINT, CPoint) {}

// The message brings screen coordinates: the hit test needs them converted to the client area,
// while the menu gets the original ones.
void CQXProcessTreeCtrl::OnContextMenu(CWnd*, CPoint point) {
  CPoint client = point;
  ScreenToClient(&client);
  UINT hit = 0;
  HTREEITEM item = HitTest(client, &hit);
  if (!item || !(hit & TVHT_ONITEM)) return;
  // No exception goes back through the window: memory that runs out in a
  // menu or its command ends that command, as for the host's commands.
  qx::RunCommand([&] { ShowContextMenu(item, point.x, point.y); });
}

// --- Check states and annotations ---

BOOL CQXProcessTreeCtrl::IsDisplayable(long type) const {
  return type != qxitem::kAssembly && type != qxitem::kPatternFeature && type != qxitem::kPartWithoutJt;
}

namespace {
// Tells whether an item can have an annotation of its own. A general surface feature can only when
// it rests on real geometry; a failed query counts as no.
bool ItemDisplayable(const CQXProcessTreeCtrl& tree, HTREEITEM item) {
  QXTreeItemData* data = tree.ItemData(item);
  if (!data || !data->element || !tree.IsDisplayable(data->type)) return false;
  if (data->type == qxitem::kGeneralSurfaceFeature) {
    CComPtr<IAPFeature> feature = As<IAPFeature>(data->element);
    long real = 0;
    if (!feature || FAILED(feature->GetBasedOnRealGeometry(&real)) || !real) return false;
  }
  return true;
}
}  // namespace

// Combines the children's counts with the item's own annotation, if it can have one. Two hidden
// children, one shown and an own annotation shown give counted 4, shown 2, hidden 2, so the result
// is 2. Partly shown children raise only the total, so a single one is enough for 2. With nothing
// to count, the present value stays.
int CQXProcessTreeCtrl::ComputeVisibilityState(HTREEITEM item) {
  int counted = 0, hidden = 0, shown = 0;
  if (auto it = m_childChecks.find(item); it != m_childChecks.end()) {
    const std::array<int, 4>& c = it->second;
    counted = c[0] + c[1] + c[2];
    hidden = c[0];
    shown = c[1];
  }
  if (ItemDisplayable(*this, item)) {
    ++counted;
    if (ItemData(item)->state) ++shown;
    else ++hidden;
  }
  if (counted == 0) return CheckValue(*this, item);
  if (shown == counted) return 1;
  if (hidden == counted) return 0;
  return 2;
}

// Direction 1 goes only up, 2 only down. The climb ends at the first ancestor whose value does not
// change. The item's value is set before its parent is computed, since the parent's counts depend
// on it. On the way up a computed 0 or 1 already agrees with the ancestor's own state, so only the
// icon changes there; value 2 touches no annotation.
void CQXProcessTreeCtrl::ApplyVisibility(HTREEITEM item, int value, int direction) {
  if (CheckValue(*this, item) == value) return;
  if (direction != 1) {
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
      ApplyVisibility(child, value, 2);
  }
  SetCheckValue(item, value);
  if (value == 0) ShowItemAnnotation(item, FALSE);
  if (value == 1) ShowItemAnnotation(item, TRUE);
  if (direction != 2) {
    if (HTREEITEM parent = GetParentItem(item)) ApplyVisibility(parent, ComputeVisibilityState(parent), 1);
  }
}

// Sets this item and updates its ancestors but leaves the children alone; ApplyKinds visits those
// itself. An item that already has the value is left untouched, annotation included.
BOOL CQXProcessTreeCtrl::SetVisibilityState(HTREEITEM item, int state) {
  if (!item) return FALSE;
  ApplyVisibility(item, state, 1);
  return TRUE;
}

// Needed after anything ComputeVisibilityState reads has changed: a child added or removed, or the
// item's own annotation state.
void CQXProcessTreeCtrl::RefreshVisibility(HTREEITEM item, BOOL, BOOL) {
  if (!item || !IsItem(item)) return;
  ApplyVisibility(item, ComputeVisibilityState(item), 1);
}

// Not the same as the check icon: a partly shown item reports 2 only when its own annotation is
// shown. An assembly has none, so with some of its children shown it reports 0.
BOOL CQXProcessTreeCtrl::GetVisibilityState(HTREEITEM item, int* state) {
  if (!item || !state) return FALSE;
  int v = CheckValue(*this, item);
  if (v == 1) *state = 1;
  else if (v == 2) *state = (ItemDisplayable(*this, item) && ItemData(item)->state) ? 2 : 0;
  else *state = 0;
  return TRUE;
}

// Lists what is visible with as few entries as possible. A walk that stops early returns FALSE and
// leaves count as it was, though the list may already have grown.
BOOL CQXProcessTreeCtrl::GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states) {
  // A capacity of 0 asks only for the count: nothing is appended or written
  // but the count.
  const bool countOnly = maxCount == 0;
  if (!count || (!countOnly && (!list || !states))) return FALSE;
  int n = 0;
  auto take = [&](IAPElement* element, int state) -> bool {
    if (countOnly) return ++n, true;
    if (n >= maxCount || FAILED(list->AppendElement(element))) return false;
    states[n++] = state;
    return true;
  };
  // A fully shown item stands for its whole subtree: a part shown with its five features gives one
  // entry with state 1. A partly shown one is opened up, its visible descendants listed first and
  // then the item itself with state 2 if its own annotation is shown. Hidden items end the
  // descent.
  std::function<bool(HTREEITEM)> visit = [&](HTREEITEM item) -> bool {
    int v = CheckValue(*this, item);
    QXTreeItemData* data = ItemData(item);
    if (v == 2) {
      for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
        if (!visit(child)) return false;
      if (ItemDisplayable(*this, item) && data->state && !take(data->element, 2)) return false;
    } else if (v == 1 && data && data->element) {
      if (!take(data->element, 1)) return false;
    }
    return countOnly || n < maxCount;
  };
  for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root))
    if (!visit(root)) return FALSE;
  *count = n;
  return TRUE;
}

namespace {
// Seven kind flags: parts, features, tolerances, measurement operations,
// assembly operations, SPC measurements, kinematic assembly operations;
// 1 show, 0 hide, anything else leaves the kind alone.
struct KindFlags {
  int parts, features, tolerances, measurementOps, assemblyOps, spc, kinematicOps;
};

// Children are handled before the item, so its own check value is worked out from their final
// state. The result speaks only for the item itself: false for one without an element or a tree
// without its view.
bool ApplyKinds(CQXProcessTreeCtrl& tree, HTREEITEM item, const KindFlags& f, bool recursive) {
  if (!item) return false;
  if (recursive) {
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      ApplyKinds(tree, child, f, true);
  }
  QXTreeItemData* data = tree.ItemData(item);
  if (!data || !data->element || !tree.TreeView()) return false;
  const long t = data->type;
  auto annotate = [&](int flag) {
    if (flag != 0 && flag != 1) return;
    if (!ItemDisplayable(tree, item)) return;
    // Annotation first, refresh after: the refresh reads the state that ShowItemAnnotation has
    // just changed.
    tree.ShowItemAnnotation(item, flag);
    // The check icons follow the annotation at once.
    tree.RefreshVisibility(item, TRUE, TRUE);
  };
  // These kinds set the check value, and the annotation follows from ApplyVisibility; for parts,
  // features and SPC measurements it is the other way round.
  auto state = [&](int flag) {
    if (flag == 0 || flag == 1) tree.SetVisibilityState(item, flag);
  };
  if (CQXProcessTreeView::IsPartType(t)) annotate(f.parts);
  else if (CQXProcessTreeView::IsFeatureType(t)) annotate(f.features);
  else if (t == qxitem::kSpcMeasurement) annotate(f.spc);
  else if (CQXProcessTreeView::IsToleranceType(t)) state(f.tolerances);
  else if (CQXProcessTreeView::IsMeasurementType(t) || t == qxitem::kCustomMeasurementOp) state(f.measurementOps);
  else if (t == qxitem::kAssemblyOp) state(f.assemblyOps);
  else if (t == qxitem::kKinematicAssemblyOp) state(f.kinematicOps);
  return true;
}
}  // namespace

BOOL CQXProcessTreeCtrl::SetKindVisibility(HTREEITEM item, int parts, int features, int tolerances,
                                           int measurementOps, int assemblyOps, int spc, int kinematicOps,
                                           BOOL recursive) {
  return ApplyKinds(*this, item, {parts, features, tolerances, measurementOps, assemblyOps, spc, kinematicOps},
                    recursive != FALSE)
             ? TRUE
             : FALSE;
}

// Only a fully hidden item is shown; a click on a partly shown one hides its whole subtree.
BOOL CQXProcessTreeCtrl::ToggleVisibility(HTREEITEM item) {
  if (!item) return FALSE;
  const bool show = CheckValue(*this, item) == 0;
  if (show) {
    // The clicked item itself is shown whatever the filters say. They apply to the subtree pass
    // after it, where a filter that is off gives -1: with m_featureFilter 0 the features below
    // keep their present state and are not hidden.
    ApplyKinds(*this, item, {1, 1, 1, 1, 1, 1, 1}, false);
    auto pick = [](int filter) { return filter ? 1 : -1; };
    ApplyKinds(*this, item,
               {pick(m_partFilter), pick(m_featureFilter), pick(m_toleranceFilter), pick(m_measurementOpFilter),
                pick(m_assemblyOpFilter), 1, pick(m_kinematicOpFilter)},
               true);
  } else {
    ApplyKinds(*this, item, {0, 0, 0, 0, 0, 0, 0}, true);
  }
  return TRUE;
}

// Unlike ToggleVisibility this ignores the kind filters, so with recurse every kind handled by
// ApplyKinds is shown.
BOOL CQXProcessTreeCtrl::ShowElement(HTREEITEM item, BOOL recurse) {
  ApplyKinds(*this, item, {1, 1, 1, 1, 1, 1, 1}, false);
  if (recurse) ApplyKinds(*this, item, {1, 1, 1, 1, 1, 1, 1}, true);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::HideElement(HTREEITEM item, BOOL recurse) {
  ApplyKinds(*this, item, {0, 0, 0, 0, 0, 0, 0}, false);
  if (recurse) ApplyKinds(*this, item, {0, 0, 0, 0, 0, 0, 0}, true);
  return TRUE;
}

// Brings the annotation in the 3-D view and data->state together, acting only when the state
// differs from what is asked. An item that cannot have an annotation counts as success. The check
// icon is not changed here; callers see to it.
BOOL CQXProcessTreeCtrl::ShowItemAnnotation(HTREEITEM item, BOOL show) {
  if (!item) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (data && data->element && !ItemDisplayable(*this, item)) return TRUE;
  CComPtr<IProcessViewManager> view;
  if (!data || !data->element || !m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  LONG created = 0;
  if (show && !data->state) {
    // Annotations are made on first show. If making one fails for a part with JT data, image 24
    // marks the item; a later success finds that image and replaces it with 25.
    if (FAILED(view->IsCreatedPDocElementAnn(data->element, &created)) || !created) {
      if (FAILED(view->CreatePDocElementAnn(data->element))) {
        if (data->type == qxitem::kPartWithJt) SetItemImage(item, 24, 24);
        return FALSE;
      }
      int image = 0, selected = 0;
      GetItemImage(item, image, selected);
      if (image == 24) SetItemImage(item, 25, 25);
    }
    if (CComPtr<IAPPointFeature2> point = As<IAPPointFeature2>(data->element)) {
      long scan = 0;
      if (SUCCEEDED(point->IsScanPoint(&scan)) && scan == 1) {
        // A scan point is drawn by DisplayScanPoint with the preferred shape, size and colours, so
        // the ordinary annotation just made or found is deleted first.
        view->DeletePDocElementAnn(data->element);
        if (CComPtr<IProcessViewManager6> view6 = As<IProcessViewManager6>(view.p)) {
          const ScanPointPrefs p = GetScanPointPrefs();
          view6->DisplayScanPoint(data->element, p.shape, p.size, ScanPointColours(p).data());
        }
      }
    }
    HRESULT hr = view->ShowPDocElementAnn(data->element);
    data->state = 1;
    return SUCCEEDED(hr);
  }
  if (!show && data->state) {
    if (SUCCEEDED(view->IsCreatedPDocElementAnn(data->element, &created)) && created) {
      HRESULT hr = view->NoShowPDocElementAnn(data->element);
      data->state = 0;
      return SUCCEEDED(hr);
    }
  }
  return TRUE;
}

// A hidden item is not highlighted, and that counts as success. For a shown one the annotation is
// made again if the view no longer has it.
BOOL CQXProcessTreeCtrl::HighlightItem(HTREEITEM item, BOOL on) {
  if (!item) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (data && data->element && !ItemDisplayable(*this, item)) return TRUE;
  CComPtr<IProcessViewManager> view;
  if (!data || !data->element || !m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  if (!data->state) return TRUE;
  LONG created = 0;
  if (FAILED(view->IsCreatedPDocElementAnn(data->element, &created)) || !created) {
    if (FAILED(view->CreatePDocElementAnn(data->element))) return FALSE;
  }
  return SUCCEEDED(view->HighlightPDocElementAnn(data->element, on ? 1 : 0));
}

// The state is cleared only once the view has deleted the annotation, so a failure leaves the item
// recorded as it was. The next show then makes a new annotation.
BOOL CQXProcessTreeCtrl::DeleteItemAnnotation(HTREEITEM item) {
  if (!item) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (data && data->element && !ItemDisplayable(*this, item)) return TRUE;
  CComPtr<IProcessViewManager> view;
  if (!data || !data->element || !m_ownerView || !m_ownerView->GetProcessView(&view)) return FALSE;
  LONG created = 0;
  if (SUCCEEDED(view->IsCreatedPDocElementAnn(data->element, &created)) && created) {
    if (FAILED(view->DeletePDocElementAnn(data->element))) return FALSE;
    data->state = 0;
  }
  return TRUE;
}
