// The library window: construction, the tree and its records, the child
// rule with unique names, the document's events and the context menus.
#include "tollib/CTolLibDialog.h"

#include <cstring>
#include <functional>
#include <memory>

#include "afx/app.h"
#include "common/ComObjects.h"
#include "common/OutOfMemory.h"
#include "afx/menu.h"
#include "afx/msg.h"
#include "core/QXChildRule.h"
#include "core/IQXTreeView.h"
#include "core/QXTreeText.h"
#include "model/CPartData.h"
#include "tollib/TolLibResources.h"
#include "tollib/TolLibText.h"

namespace {

constexpr UINT kBox = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;

using qx::As;

// The element's first parent in its document (null for none).
CComPtr<IAPElement> ParentElement(IAPElement* element) {
  CComPtr<IAPNode> node = As<IAPNode>(element);
  CComPtr<IAPDocument> document;
  if (!node || FAILED(element->GetDocument(&document)) || !document) return nullptr;
  CComPtr<IAPNode> parent;
  if (FAILED(document->GetParent(node, 0, &parent)) || !parent) return nullptr;
  return As<IAPElement>(parent.p);
}

size_t TextHash(const std::string& text) { return std::hash<std::string>()(text); }

// An unnamed tolerance is shown by its kind, as the process tree shows it;
// its element stays unnamed.
std::string LabelOf(IAPElement* element, long type) {
  std::string name;
  qx::frame::ReadElementName(element, name);
  if (name.empty()) name = qxitem::ToleranceKindName(type);
  return name;
}

// The normal list in image-index order, then the state list.
constexpr UINT kNormalIcons[] = {203, 204, 218, 215, 219, 220, 217, 228, 232, 233, 239, 311, 308, 300, 229, 230,
                                 294, 291, 292, 299, 301, 303, 312, 309, 322, 321, 375, 378, 387, 389, 390, 397};
constexpr UINT kStateIcons[] = {205, 206, 207, 208};

}  // namespace

BEGIN_MESSAGE_MAP(CTolLibDialog, CDialog)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

// A construction that stops leaves the rest empty: the window still opens,
// with an empty tree and commands that find no document.
CTolLibDialog::CTolLibDialog(IQXTreeView* treeView, IQXTreeControl* treeCtrl, CWnd* parent)
    : CDialog(IDD, parent), m_pTreeView(treeView) {
  if (!treeView) return;
  if (!treeView->GetProcessView(&m_processView) || !m_processView) return;
  if (FAILED(treeView->GetManager(&m_manager)) || !m_manager) return;
  m_pTreeCtrl = treeCtrl;
  TakeDocuments();
}

// Without a dialog window the tree control is created with no parent and serves as the store of
// the items. m_windowless then stands in for the tree view that CheckChildRule and
// InsertElementItem otherwise ask for. The tree is not filled here; that takes a call of
// PopulateTree.
CTolLibDialog::CTolLibDialog(IProcessViewManager* view) : CDialog(IDD, nullptr), m_windowless(true) {
  if (!view) return;
  m_processView = view;
  TakeDocuments();
  if (!m_libraryDocument2) return;
  if (m_tree.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 200, 200}, nullptr, kTreeId))
    m_pTree = &m_tree;
}

// The members are set one by one, so a return on the way leaves the later ones null, and the other
// methods test the one they need. The library is reached only when the process document offers
// IAPDocument2, and the images are made last, only when both documents are there.
void CTolLibDialog::TakeDocuments() {
  CComPtr<IProcessDocManager> documents;
  if (FAILED(m_processView->GetProcessDoc(&documents)) || !documents) return;
  CComPtr<IAPDocument> processDocument;
  if (FAILED(documents->GetAPDocInterface(&processDocument)) || !processDocument) return;
  m_processDocument = processDocument;
  m_processDocument2 = As<IAPDocument2>(processDocument.p);
  if (!m_processDocument2) return;
  CComPtr<IProcessDocManager2> documents2 = As<IProcessDocManager2>(documents.p);
  if (!documents2) return;
  CComPtr<IAPDocument> library;
  if (FAILED(documents2->GetToleranceLibraryDocument(&library)) || !library) return;
  m_libraryDocument = library;
  m_libraryDocument2 = As<IAPDocument2>(library.p);
  if (!m_libraryDocument2) return;
  // Makes this module's resources current; otherwise the handle below could be that of the host
  // program, which does not have these icons.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  HINSTANCE instance = AfxGetResourceHandle();
  m_normalImages.Create(16, 16, ILC_COLOR | ILC_MASK, 16, 1);
  // The order of adding gives the image index, so icons must not be moved within the list: image
  // 2, which AddElementItem uses for a fixture, is the third entry, icon 218.
  for (UINT id : kNormalIcons) m_normalImages.Add(::LoadIcon(instance, id));
  m_stateImages.Create(16, 16, ILC_COLOR | ILC_MASK, 4, 1);
  for (UINT id : kStateIcons) m_stateImages.Add(::LoadIcon(instance, id));
}

CTolLibDialog::~CTolLibDialog() {
  // A cut node still held is gone from the library with the window; one
  // whose delete fails is left out of it.
  try {
    // An exception that left a destructor would end the program, so whatever the release throws
    // stops here and the records below are still freed.
    ReleaseClipboard();
  } catch (...) {
  }
  // Works from the map and not from the tree, because the tree's window is already destroyed when
  // PostNcDestroy deletes this object. Each Release pairs with the AddRef in InsertItem.
  for (auto& [key, entry] : m_items) {
    if (entry.record->element) entry.record->element->Release();
    delete entry.record;
  }
  m_items.clear();
}

void CTolLibDialog::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CTolLibDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  // m_pTree is set only when the control is there, and must be set before PopulateTree, which does
  // nothing without it.
  if (m_tree.SubclassDlgItem(kTreeId, this)) m_pTree = &m_tree;
  if (m_pTree) {
    // The lists have no handle when TakeDocuments stopped before creating them.
    if (m_normalImages.GetSafeHandle()) m_pTree->SetImageList(&m_normalImages, TVSIL_NORMAL);
    if (m_stateImages.GetSafeHandle()) m_pTree->SetImageList(&m_stateImages, TVSIL_STATE);
  }
  PopulateTree();
  return TRUE;
}

BOOL CTolLibDialog::DestroyWindow() { return CDialog::DestroyWindow(); }

// The object frees itself after its window is gone, so one shown as a window must come from new
// and must not be deleted by its creator as well. Without a dialog window this does not run, and
// the creator has to delete the object.
void CTolLibDialog::PostNcDestroy() { delete this; }

HTREEITEM CTolLibDialog::RootItem() const { return m_pTree ? m_pTree->GetRootItem() : nullptr; }

QXTreeItemData* CTolLibDialog::ItemData(HTREEITEM item) const {
  if (!m_pTree || !item) return nullptr;
  // An item inserted with a negative type has no record and gives null like a missing item, so
  // callers test the result before using it.
  return reinterpret_cast<QXTreeItemData*>(m_pTree->GetItemData(item));
}

// Lifts a class counter to the highest id in use, never lowers it: with the counter at 4 and 9 in
// use it becomes 9, and the next id is 10. The group counter is left as it is. False means only
// that the kind has no counter; a failed gathering still returns true.
bool CTolLibDialog::RaiseCounterToIdsInUse(int kind) {
  const int counter = CTolLibCounters::CounterOf(kind);
  if (counter < 0) return false;
  if (counter != CTolLibCounters::kGroups) {
    if (!m_idsInUse) {
      std::array<std::uint32_t, CTolLibCounters::kCount> highest{};
      // Ids that cannot be gathered leave the counter alone.
      if (GatherIdsInUse(&highest)) m_idsInUse = highest;
    }
    std::uint32_t current = 0;
    if (m_idsInUse && m_counters.Get(kind, &current) && (*m_idsInUse)[static_cast<std::size_t>(counter)] > current)
      m_counters.Set(kind, (*m_idsInUse)[static_cast<std::size_t>(counter)]);
    // While the draw depth is above 0, one gathering serves several draws. Outside of that it is
    // dropped, so the next draw sees the ids in use at that time.
    if (m_idDrawDepth == 0) m_idsInUse.reset();
  }
  return true;
}

bool CTolLibDialog::ClassIdLeft(int kind) {
  std::uint32_t current = 0;
  // Strictly below the limit, because Next hands out current + 1: at kLargestClassId - 1 one last
  // id is left, at kLargestClassId none. The counter is raised first, or the test would run on a
  // value behind the ids in use.
  return RaiseCounterToIdsInUse(kind) && m_counters.Get(kind, &current) && current < kLargestClassId;
}

bool CTolLibDialog::NextClassId(int kind, std::uint32_t* id) {
  if (!id || !ClassIdLeft(kind)) return false;
  return m_counters.Next(kind, id);
}
bool CTolLibDialog::GetClassCounter(int kind, std::uint32_t* value) const { return m_counters.Get(kind, value); }
bool CTolLibDialog::SetClassCounter(int kind, std::uint32_t value) { return m_counters.Set(kind, value); }

long CTolLibDialog::ItemTypeOf(IAPElement* element) const {
  long type = qxitem::kInvalid;
  if (element) qxitem::GetItemType(element, &type);
  return type;
}

// ---- filling ----

bool CTolLibDialog::PopulateTree() {
  if (!m_libraryDocument || !m_pTree) return false;
  CComPtr<IAPPointerList> roots;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots)
    return false;
  int count = 0;
  if (FAILED(m_libraryDocument->GetRoots(roots)) || FAILED(roots->GetLength(&count))) return false;
  CComPtr<IAPNode> root;
  if (count > 0) {
    // Only the first root is shown; further roots of the document get no items.
    if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return false;
  } else {
    if (FAILED(m_libraryDocument->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode,
                                                       reinterpret_cast<void**>(&root))) ||
        !root)
      return false;
    CComPtr<IAPElement> element = As<IAPElement>(root.p);
    if (!element || FAILED(element->SetName("Tolerance Library"))) return false;
    // A root outside the document would take every edit with it: nothing
    // saves, synchronises or clears what hangs below it.
    if (FAILED(m_libraryDocument->AddChild(nullptr, root))) return false;
  }
  // The flag is set only during this fill. It lets AddElementItem raise the class counters to the
  // ids the library brings along; elements that arrive later through events leave the counters
  // alone.
  m_filling = true;
  AddNodeItems(root, nullptr);
  m_filling = false;
  return true;
}

bool CTolLibDialog::AddNodeItems(IAPNode* node, HTREEITEM parent) {
  if (!m_libraryDocument || !node) return false;
  CComPtr<IAPElement> element = As<IAPElement>(node);
  if (!element) return false;
  // FindChild's position is taken as counting from 0, and InsertItem wants the index of the
  // sibling before it. Position 2 is passed on as 1 and lands after two items; position 0 becomes
  // -1 and lands first. For a root the value has no effect.
  int position = 1;
  if (parent) {
    QXTreeItemData* data = ItemData(parent);
    if (!data || !data->element) return false;
    CComPtr<IAPNode> parentNode = As<IAPNode>(data->element);
    if (!parentNode || FAILED(parentNode->FindChild(node, &position)) || position < 0) return false;
  }
  // An element that gets no item has its children skipped too, as they would have no item to hang
  // under. The result is true all the same, so it does not tell whether an item was made.
  if (HTREEITEM item = AddElementItem(element, parent, position - 1)) {
    int children = 0;
    if (SUCCEEDED(m_libraryDocument->GetNumChildren(node, &children))) {
      for (int i = 0; i < children; ++i) {
        CComPtr<IAPNode> child;
        if (SUCCEEDED(m_libraryDocument->GetChild(node, i, &child)) && child) AddNodeItems(child, item);
      }
    }
  }
  return true;
}

HTREEITEM CTolLibDialog::AddElementItem(IAPElement* element, HTREEITEM parent, int afterIndex) {
  if (!element) return nullptr;
  const long type = ItemTypeOf(element);
  if (type == qxitem::kInvalid) return nullptr;
  std::string message;
  if (!CheckChildRule(parent, element, &message)) {
    ::MessageBox(nullptr, message.c_str(), "Error", kBox);
    return nullptr;
  }
  // Read only after CheckChildRule, which may have renamed the element: a second "Pin" under the
  // same parent can be "Pin_1" by now, and the tree must show that name.
  const std::string name = LabelOf(element, type);
  int image = qxitem::GetItemImage(type);
  if (CComPtr<IAPPart2> part = As<IAPPart2>(element)) {
    long fixture = 0;
    if (SUCCEEDED(part->IsFixture(&fixture)) && fixture) image = 2;
  }
  HTREEITEM item = InsertItem(name.c_str(), image, element, type, parent, afterIndex);
  if (!item) return nullptr;
  if (qxitem::IsFeatureType(type)) {
    CComPtr<IAPFeature> feature = As<IAPFeature>(element);
    if (!feature) return nullptr;
    AddToleranceItems(feature, item);
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(element);
    if (!feature3) return nullptr;
    // A library that was there before the dialog brings its ids with it:
    // the counters never hand out one of them again.
    long flag = 0;
    int id = 0;
    std::uint32_t counter = 0;
    if (m_filling && SUCCEEDED(feature3->GetLibraryLink(&flag, &id)) && m_counters.Get(type, &counter) &&
        static_cast<std::uint32_t>(id) > counter)
      m_counters.Set(type, static_cast<std::uint32_t>(id));
    long isDefault = 0;
    if (SUCCEEDED(feature3->GetLibraryDefault(&isDefault)) && isDefault) {
      SetBold(item, true);
      // One slot per item type from 50 to 58, so type 54 goes to slot 4. If several classes of a
      // type carry the flag, the one inserted last is held.
      if (type >= 50 && type <= 58) m_defaults[type - 50] = feature;
    }
  }
  return item;
}

bool CTolLibDialog::AddToleranceItems(IAPFeature* feature, HTREEITEM featureItem) {
  if (!feature) return false;
  int count = 0;
  if (FAILED(feature->GetNumTolerances(&count))) count = 0;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPTolerance> tolerance;
    if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance) return false;
    CComPtr<IAPElement> element = As<IAPElement>(tolerance.p);
    // A tolerance that gets no item does not stop the others. The index may then lie beyond the
    // child items that exist, in which case InsertItem puts the next one last.
    AddElementItem(element, featureItem, i - 1);
  }
  return true;
}

// The document's order is kept: after afterIndex + 1 child items, first
// for none, last when there are fewer (found from the count, not a walk).
HTREEITEM CTolLibDialog::InsertItem(const char* text, int image, IAPElement* element, long itemType,
                                    HTREEITEM parent, int afterIndex) {
  if (!m_pTree) return nullptr;
  HTREEITEM after = TVI_FIRST;
  if (parent && parent != TVI_ROOT && afterIndex >= 0) {
    auto counted = m_childCounts.find(parent);
    const int children = counted == m_childCounts.end() ? 0 : counted->second;
    if (children > 0) {
      // With 4 children and afterIndex 1 the walk below ends on the second child. With 2 children
      // the test is 2 >= 2 and the item goes last without a walk, which is the usual case when a
      // parent is filled in order.
      if (afterIndex + 1 >= children) {
        after = TVI_LAST;
      } else {
        HTREEITEM child = m_pTree->GetChildItem(parent);
        for (int k = 0; child && k <= afterIndex; ++k) {
          after = child;
          child = m_pTree->GetNextSiblingItem(child);
        }
      }
    }
  }
  // What takes memory comes first, the item after it: memory that runs
  // out leaves no item the element's record does not find.
  std::unique_ptr<QXTreeItemData> record;
  // The end iterator marks an item without a record; each clean-up below tests for it before
  // erasing.
  auto entry = m_items.end();
  if (itemType >= 0) {
    record.reset(new QXTreeItemData{static_cast<QXTreeItemType>(itemType), 0, element});
    entry = m_items.emplace(*record, ItemEntry{nullptr, record.get()});
  }
  const bool counted = parent && parent != TVI_ROOT;
  HTREEITEM item = nullptr;
  try {
    // Makes the count's entry while a failure can still be undone. The increment after the
    // insertion then finds it there and needs no memory.
    if (counted) m_childCounts.try_emplace(parent, 0);
    item = m_pTree->InsertItem(text, image, image, parent ? parent : TVI_ROOT, after);
    if (item && counted) NoteChildText(parent, item, text ? text : "");
  } catch (...) {
    // The tree item and the map entry are taken back by hand, while the record goes with its
    // unique_ptr. An entry left in m_items would point to a freed record, which the destructor
    // would free again.
    if (item) m_pTree->DeleteItem(item);
    if (entry != m_items.end()) m_items.erase(entry);
    throw;
  }
  if (!item) {
    if (entry != m_items.end()) m_items.erase(entry);
    return nullptr;
  }
  if (record) {
    entry->second.item = item;
    // Taken only once the item exists, so the failure paths above have no reference to give back.
    // ReleaseItemData or the destructor releases it.
    if (element) element->AddRef();
  }
  // From here on the record belongs to the item and its map entry, no longer to the unique_ptr.
  // For an item without a record this stores null.
  m_pTree->SetItemData(item, reinterpret_cast<DWORD_PTR>(record.release()));
  // State image indexes count from 1 in a tree view; 0 would mean no state image.
  m_pTree->SetItemState(item, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
  if (counted) ++m_childCounts[parent];
  return item;
}

HTREEITEM CTolLibDialog::FindItem(long itemType, IAPElement* element) const {
  if (!element) return nullptr;
  const QXTreeItemData key{static_cast<QXTreeItemType>(itemType), 0, element};
  // The first entry not less than the key may belong to another element, so the reversed
  // comparison checks that the two are equal. With several equal records the first one is
  // returned.
  auto it = m_items.lower_bound(key);
  return it == m_items.end() || QXTreeItemDataLess()(key, it->first) ? nullptr : it->second.item;
}

// ---- names and the child rule ----

// A parent's child texts are indexed on the first question about it and
// kept in step afterwards.
QXChildNames& CTolLibDialog::ChildNames(HTREEITEM parent) const {
  // Only a newly made index walks the siblings. What it hashes are the labels shown, so an unnamed
  // tolerance occupies the name of its kind among its siblings.
  auto [it, made] = m_childNames.try_emplace(parent);
  if (made && m_pTree)
    for (HTREEITEM child = m_pTree->GetChildItem(parent); child; child = m_pTree->GetNextSiblingItem(child))
      it->second.Add(TextHash(static_cast<const char*>(m_pTree->GetItemText(child))), child);
  return it->second;
}

void CTolLibDialog::NoteChildText(HTREEITEM parent, HTREEITEM item, const std::string& text) {
  // A parent without an index needs no note: its first ChildNames call reads the texts from the
  // tree, this item's included.
  auto it = m_childNames.find(parent);
  if (it != m_childNames.end()) it->second.Add(TextHash(text), item);
}

void CTolLibDialog::ForgetChildText(HTREEITEM parent, HTREEITEM item, const std::string& text) {
  auto it = m_childNames.find(parent);
  if (it != m_childNames.end()) it->second.Remove(TextHash(text), item);
}

bool CTolLibDialog::IsNameFree(HTREEITEM parent, const std::string& name) const {
  if (!parent || !m_pTree) return false;
  QXChildNames& names = ChildNames(parent);
  const size_t hash = TextHash(name);
  const QXChildNames::Hit hit = names.Find(hash);
  // No text with this hash means no such name, so a free name is settled without reading the tree.
  // A hit proves nothing yet, since different texts can share a hash, and the text itself is
  // compared.
  if (hit.count == 0) return true;
  if (hit.witness && m_pTree->GetParentItem(hit.witness) == parent &&
      name == static_cast<const char*>(m_pTree->GetItemText(hit.witness)))
    return false;
  // The witness went or two texts share a hash: the siblings decide.
  for (HTREEITEM child = m_pTree->GetChildItem(parent); child; child = m_pTree->GetNextSiblingItem(child)) {
    if (name == static_cast<const char*>(m_pTree->GetItemText(child))) {
      // The sibling found becomes the witness, so the next question about this name ends at the
      // quick test above.
      names.SetWitness(hash, child);
      return false;
    }
  }
  return true;
}

// The suffix goes on the whole name as it came in; the run of suffixes
// already found taken is skipped.
bool CTolLibDialog::MakeUniqueName(HTREEITEM parent, std::string* name) {
  if (!parent || !name) return false;
  // An unnamed element stays unnamed: it is shown by its kind.
  if (name->empty() || IsNameFree(parent, *name)) return true;
  QXChildNames& names = ChildNames(parent);
  // With "Pin" and "Pin_1" taken and no suffix noted yet, "Pin_1" is tried first and noted as
  // taken, then "Pin_2" is free and returned. A later call for "Pin" can start behind the noted
  // run. The loop ends because a parent has a finite number of children.
  for (long n = names.TakenSuffixes(*name) + 1;; ++n) {
    std::string suffix(1, '_');
    suffix += std::to_string(n);
    // With its suffix the name stays a text a library file holds.
    std::string candidate = std::string(TolLibTextStart(*name, kTolLibMaxText - suffix.size())) + suffix;
    if (IsNameFree(parent, candidate)) {
      *name = candidate;
      return true;
    }
    names.NoteTakenSuffix(*name, n);
  }
}

// The category also serves as the index into QXNodeTypeNames for the message in CheckChildRule.
long CTolLibDialog::GetNodeCategory(long itemType) { return qx::childrule::Category(qx::childrule::kLibrary, itemType); }

bool CTolLibDialog::IsChildAllowed(long parentItemType, long childItemType) {
  return qx::childrule::Allowed(qx::childrule::kLibrary, parentItemType, childItemType);
}

BOOL CTolLibDialog::CheckChildRule(HTREEITEM parent, IAPElement* element, std::string* message) {
  std::string ignored;
  if (!message) message = &ignored;
  message->clear();
  // A root has no siblings and no parent type to test, so it passes with its name untouched.
  if (!parent) return TRUE;
  if (!element) return FALSE;
  QXTreeItemData* data = ItemData(parent);
  if (!data || !data->element) return FALSE;
  std::string name;
  if (!qx::frame::ReadElementName(element, name)) return FALSE;
  const std::string before = name;
  // The name is made unique and written to the element before the rule is asked. An element the
  // rule refuses therefore keeps its new name, and the message shows that one. The message is
  // filled only for a breach of the rule; the other FALSE results leave it empty.
  MakeUniqueName(parent, &name);
  if (name != before && FAILED(element->SetName(name.c_str()))) return FALSE;
  if (!m_pTreeView && !m_windowless) return FALSE;
  const long childType = ItemTypeOf(element);
  if (IsChildAllowed(data->type, childType)) return TRUE;
  *message = "Cannot add " + name + ". A " + QXNodeTypeNames[GetNodeCategory(childType)] +
             " cannot be a child of a " + QXNodeTypeNames[GetNodeCategory(data->type)] + " ";
  return FALSE;
}

// ---- removal ----

bool CTolLibDialog::ReleaseItemData(HTREEITEM item, bool withChildren) {
  if (!item || !m_pTree) return true;
  // Children go first, while their items can still be reached through this one. No tree item is
  // deleted here, so the walk over the siblings stays valid; the caller deletes the items
  // afterwards.
  if (withChildren)
    for (HTREEITEM child = m_pTree->GetChildItem(item); child; child = m_pTree->GetNextSiblingItem(child))
      ReleaseItemData(child, true);
  m_childNames.erase(item);
  m_childCounts.erase(item);
  QXTreeItemData* record = ItemData(item);
  if (!record) return false;
  // Several records can compare equal, for instance two items of one element, so the pointer picks
  // the entry of this item. It has to go before the record is deleted, since it holds a pointer to
  // it.
  auto [first, last] = m_items.equal_range(*record);
  for (auto it = first; it != last; ++it) {
    if (it->second.record == record) {
      m_items.erase(it);
      break;
    }
  }
  if (record->element) record->element->Release();
  delete record;
  // Cleared so that a second call finds no record and does not free it twice.
  m_pTree->SetItemData(item, 0);
  return true;
}

bool CTolLibDialog::DeleteItemTree(HTREEITEM item) {
  if (!m_pTree || !item) return false;
  // Parent and text are read while the item still exists: the parent's name index finds the entry
  // by the hash of the text, and after DeleteItem neither can be asked for.
  HTREEITEM parent = m_pTree->GetParentItem(item);
  const std::string text = static_cast<const char*>(m_pTree->GetItemText(item));
  if (!ReleaseItemData(item, true)) return false;
  if (parent) {
    ForgetChildText(parent, item, text);
    // Only the parent's count is adjusted here. The counts and name indexes of the deleted items
    // themselves went in ReleaseItemData.
    auto counted = m_childCounts.find(parent);
    if (counted != m_childCounts.end() && counted->second > 0) --counted->second;
  }
  return m_pTree->DeleteItem(item) != FALSE;
}

// ---- document events ----

HRESULT CTolLibDialog::Notify(unsigned short cmd, IAPElement* element, unsigned long length,
                              const unsigned char* message) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The handlers show the codes' use: 1 refreshes a label, 4 inserts, 3 and 5 remove. S_OK is
  // returned in each case, so the sender does not learn whether the tree could follow.
  switch (cmd) {
    case 1: RefreshElementItem(element, length, message); break;
    case 3:
    case 5: RemoveElementItem(element); break;
    case 4: InsertElementItem(element); break;
    default: break;
  }
  return S_OK;
}

void CTolLibDialog::InsertElementItem(IAPElement* element) {
  if (!element || (!m_pTreeView && !m_windowless)) return;
  CComPtr<IAPElement> parent = ParentElement(element);
  if (!parent) return;
  // An element whose parent has no item is skipped, as there is no place for it. Otherwise
  // AddNodeItems brings in the element with all its children, at its position in the document.
  HTREEITEM parentItem = FindItem(ItemTypeOf(parent), parent);
  if (!parentItem) return;
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return;
  AddNodeItems(node, parentItem);
  Repaint();
}

void CTolLibDialog::RefreshElementItem(IAPElement* element, unsigned long length, const unsigned char* message) {
  if (!element || !m_pTree) return;
  HTREEITEM item = FindItem(ItemTypeOf(element), element);
  if (!item) return;
  // Only a message that starts with the id of IAPElement can concern the name. The length is
  // tested first, so the comparison does not read past a shorter message.
  if (!message || length < sizeof(IID) || std::memcmp(message, &IID_IAPElement, sizeof(IID)) != 0) return;
  const std::string name = LabelOf(element, ItemTypeOf(element));
  const std::string old = static_cast<const char*>(m_pTree->GetItemText(item));
  // Texts and notes raise the same event: an unchanged name keeps the
  // parent's name index (and its known suffix runs) as it is.
  if (name == old) return;
  if (HTREEITEM parent = m_pTree->GetParentItem(item)) {
    ForgetChildText(parent, item, old);
    NoteChildText(parent, item, name);
  }
  m_pTree->SetItemText(item, name.c_str());
  Repaint();
}

void CTolLibDialog::RemoveElementItem(IAPElement* element) {
  if (!element) return;
  // An element without an item, such as one the child rule refused, is passed over.
  if (HTREEITEM item = FindItem(ItemTypeOf(element), element)) {
    DeleteItemTree(item);
    Repaint();
  }
}

void CTolLibDialog::Repaint() {
  if (m_pTree) m_pTree->Invalidate(TRUE);
}

void CTolLibDialog::SetBold(HTREEITEM item, bool bold) {
  // The mask limits the change to the bold bit, so selection, expansion and the state image stay
  // as they are.
  if (m_pTree && item) m_pTree->SetItemState(item, bold ? TVIS_BOLD : 0, TVIS_BOLD);
}

bool CTolLibDialog::IsBold(HTREEITEM item) const {
  return m_pTree && item && (m_pTree->GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0;
}

IAPFeature* CTolLibDialog::DefaultClass(long itemType) const {
  // The pointer is lent without a reference of its own: m_defaults holds it, and a caller that
  // keeps it longer must add one.
  return itemType >= 50 && itemType <= 58 ? m_defaults[itemType - 50].p : nullptr;
}

// ---- groups ----

HTREEITEM CTolLibDialog::CreateGroup(const char* name, HTREEITEM parent, IAPElement** group, BYTE fixture) {
  if (group) *group = nullptr;
  if (!m_libraryDocument || !parent) return nullptr;
  QXTreeItemData* data = ItemData(parent);
  if (!data || !data->element) return nullptr;
  // The record lives only for this call; what remains is the element that StoreToModel creates
  // under the parent's element.
  CPartData record(1, nullptr, m_processView, data->element, fixture, 1, m_pTreeCtrl, this);
  record.SetName(name ? name : "");
  if (FAILED(record.StoreToModel()) || !record.m_pElement) return nullptr;
  CComPtr<IAPElement> element = record.m_pElement;
  // Hands the caller a reference of its own, which the caller has to release.
  if (group) *group = CComPtr<IAPElement>(element).Detach();
  // No item is inserted in this method; it looks up the one made for the element in the meantime.
  // The result can be null although the group exists and *group is set.
  return FindItem(ItemTypeOf(element), element);
}

bool CTolLibDialog::OnAddGroup(HTREEITEM item) {
  CComPtr<IAPElement> group;
  CreateGroup("Feature Group", item, &group, 0);
  return true;
}

// ---- context menu ----

void CTolLibDialog::OnContextMenu(CWnd*, CPoint point) {
  if (!m_pTree) return;
  // Both forms of the point are needed: the hit test works in the tree's client coordinates, the
  // popup menu in screen coordinates.
  CPoint client = point;
  m_pTree->ScreenToClient(&client);
  UINT flags = 0;
  HTREEITEM item = m_pTree->HitTest(client, &flags);
  // Memory that runs out in a command ends that command only.
  if (item && (flags & 0x46)) qx::RunCommand([&] { ShowContextMenu(item, point); });
}

void CTolLibDialog::ShowContextMenu(HTREEITEM item, CPoint point) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_pTree) return;
  m_pTree->SelectItem(item);
  QXTreeItemData* data = ItemData(item);
  if (!data) return;
  // The id stays 0 for an item type that has no menu, which leads to the warning below.
  UINT id = 0;
  if (data->type == qxitem::kToleranceLibrary) id = qx::tollib::IDR_TOLLIB_ROOT_CTX;
  else if (qxitem::IsPartType(data->type)) id = qx::tollib::IDR_TOLLIB_GROUP_CTX;
  else if (qxitem::IsFeatureType(data->type)) id = qx::tollib::IDR_TOLLIB_FEATURE_CTX;
  else if (qxitem::IsToleranceType(data->type)) id = qx::tollib::IDR_TOLLIB_TOLERANCE_CTX;
  if (!id) {
    ::MessageBox(nullptr, "This feature has not been implemented.", "Warning", kBox);
    return;
  }
  CMenu menu;
  if (!menu.LoadMenu(id)) return;
  // Has to run before the popup opens, since the user would otherwise see the entries as loaded.
  UpdateContextMenu(item, &menu);
  // TrackPopupMenu returns the chosen id directly because of TPM_RETURNCMD, and no notification
  // goes to the window. The value stays 0 when the menu is closed without a choice.
  UINT command = 0;
  if (CMenu* popup = menu.GetSubMenu(0))
    command = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, this));
  // The command may delete the item, so neither it nor its record may be used after this call.
  if (command) DispatchCommand(item, command);
  menu.DestroyMenu();
}

void CTolLibDialog::UpdateContextMenu(HTREEITEM, CMenu* menu) {
  // With something on the clipboard nothing needs enabling: the menu is loaded anew each time, so
  // an earlier graying does not last.
  if (!menu || m_clipboard) return;
  for (UINT id : {qx::tollib::ID_TL_PASTE, qx::tollib::ID_TL_INSERT_BEFORE, qx::tollib::ID_TL_INSERT_AFTER})
    menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
}

void CTolLibDialog::DispatchCommand(HTREEITEM item, UINT command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  using namespace qx::tollib;
  // Each command gets the item the menu was opened on, not the tree's current selection. An
  // unknown id does nothing.
  switch (command) {
    case ID_TL_ADD_GROUP: OnAddGroup(item); break;
    case ID_TL_EXPORT: OnExport(item); break;
    case ID_TL_COPY: OnCopy(item); break;
    case ID_TL_PASTE: OnPaste(item); break;
    // The number is the class's item type and must agree with CTolLibCounters::CounterOf: 50 draws
    // on the pin counter, 51 on the hole counter, and so on up to 55 for points.
    case ID_TL_ADD_PIN: OnAddFeatureClass(50, item); break;
    case ID_TL_ADD_HOLE: OnAddFeatureClass(51, item); break;
    case ID_TL_ADD_PLANE: OnAddFeatureClass(54, item); break;
    case ID_TL_ADD_POINT: OnAddFeatureClass(55, item); break;
    case ID_TL_ADD_TAB: OnAddFeatureClass(52, item); break;
    case ID_TL_ADD_SLOT: OnAddFeatureClass(53, item); break;
    case ID_TL_CUT: OnCut(item); break;
    case ID_TL_DELETE: OnDelete(item); break;
    case ID_TL_SET_DEFAULT: SetDefaultClass(item); break;
    case ID_TL_PROPERTIES: OnProperties(item, FALSE); break;
    case ID_TL_DATUMS: OnProperties(item, TRUE); break;
    case ID_TL_INSERT_BEFORE: OnInsert(item, FALSE); break;
    case ID_TL_INSERT_AFTER: OnInsert(item, TRUE); break;
    case ID_TL_OPEN: OnOpen(item); break;
    case ID_TL_IMPORT: OnImport(item); break;
    case ID_TL_SAVE_AS: OnSaveAs(item); break;
    case ID_TL_SAVE: OnSave(item); break;
    default: break;
  }
}
