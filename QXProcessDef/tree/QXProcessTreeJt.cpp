// JT files into the tree: a part linked to a file (or unlinked), one part
// imported from a file, and an assembly file's structure imported as
// assembly and part nodes, nested or all under the selected node. Parts
// are stored through their record; items appear through the document's
// notifications.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "afx/commdlg.h"
#include "afx/wnd.h"
#include "common/UnreadableFile.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "jt/JtPartition.h"
#include "model/CPartData.h"
#include "model/QXRecordMode.h"
#include "model/WholeImport.h"
#include "tree/TreeModel.h"

namespace {
constexpr const char* kJtFilter = " (*.jt)|*.jt||";

template <class T>
struct JtUnref {
  void operator()(T* object) const {
    if (object) object->unref();
  }
};
template <class T>
using JtHeld = std::unique_ptr<T, JtUnref<T>>;

// The chosen file's path and title; empty when cancelled.
struct ChosenFile {
  std::string path;
  std::string title;
};
ChosenFile AskJtFile() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kJtFilter, nullptr);
  if (dialog.DoModal() != IDOK) return {};
  return {static_cast<const char*>(dialog.GetPathName()), static_cast<const char*>(dialog.GetFileTitle())};
}

// The node's name property, read whole.
bool NodeName(JtNode* node, std::string& name) {
  const JtPropAtom* atom = nullptr;
  if (!node || !node->propValue(jtPropName, atom) || !atom) return false;
  const JtString& text = atom->value();
  std::string buffer(static_cast<size_t>(text.length()) + 1, '\0');
  text.stringToMbs(buffer.data(), static_cast<int>(buffer.size()));
  name.assign(buffer.c_str());
  return true;
}

bool IsPartName(const std::string& name) {
  const JtString text(name.c_str());
  return text.contains(".part") || text.contains(".prt");
}

// The name of the first part under node (path leading to it) whose
// placement, the transforms on its path as the import multiplies them,
// leaves the finite numbers, which no document holds; empty when every
// part has its place.
std::string UnplacedPart(JtNode* node, const JtPath& path) {
  if (!node) return std::string();
  JtHeld<JtPath> walked(new JtPath(path));
  walked->append(node);
  std::string name;
  if (NodeName(node, name) && IsPartName(name)) {
    JtMatrix4<float> placement;
    // A placement that cannot be had is not given: the part stays where it is.
    if (!walked->accumulateTransforms(placement, 0, 2147483647)) return std::string();
    const float* m = placement.data();
    return std::all_of(m, m + 16, [](float v) { return std::isfinite(v); }) ? std::string() : name;
  }
  for (int i = 0; i < node->numChildren(); ++i)
    if (std::string unplaced = UnplacedPart(node->child(i), *walked); !unplaced.empty()) return unplaced;
  return std::string();
}

std::string ShortName(const std::string& name) { return name.substr(0, name.find('.')); }

// The folder every part's partition file is taken from: beside the file
// for a part on top or an unnamed top, else a folder named as the file
// without its extension. Either separator counts; the path's own is added.
std::string DirectoryPrefix(JtNode* top, const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  const char mark = separator == std::string::npos ? '/' : path[separator];
  std::string name;
  if (NodeName(top, name) && !IsPartName(name)) {
    const size_t dot = path.find_last_of('.');
    const bool inFileName = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return (inFileName ? path.substr(0, dot) : path) + mark;
  }
  return separator == std::string::npos ? std::string() : path.substr(0, separator) + mark;
}

// A file the reader left unread over one of its limits is named, with the
// limit; files that merely do not read stay quiet.
void SayRefusal() {
  if (const std::string& refusal = JtPartition::lastRefusal(); !refusal.empty())
    ::MessageBox(nullptr, refusal.c_str(), "Error", qx::tree::kBoxOk);
}

// What the import of node makes, as ImportJtNode makes it: a part for a
// part's name, an assembly for any other name (holding what the node holds
// unless collapsed), nothing for a node without one.
QXTreeLimits::Growth ImportGrowth(JtNode* node, bool collapsed) {
  QXTreeLimits::Growth growth;
  if (!node) return growth;
  std::string name;
  const bool named = NodeName(node, name);
  if (named && IsPartName(name)) return QXTreeLimits::NewNodes(1, 1);
  std::uint64_t levels = 0, count = 0;
  for (int i = 0; i < node->numChildren(); ++i) {
    const QXTreeLimits::Growth below = ImportGrowth(node->child(i), collapsed);
    levels = std::max(levels, below.levels);
    count += below.nodes;
  }
  if (named) {
    levels = collapsed ? std::max<std::uint64_t>(levels, 1) : levels + 1;
    ++count;
  }
  return QXTreeLimits::NewNodes(levels, count);
}

// An import of JT files under item: what it makes, and the folders it adds
// to the document's search path, are taken out unless it keeps them.
struct JtImport {
  JtImport(CQXProcessTreeCtrl& tree, HTREEITEM item) : whole(tree.Document(), Node(tree, item)) {
    if (!whole.Started()) return;
    whole.AlsoUndo([&tree, path = tree.JtSearchPath()]() mutable { tree.SwapJtSearchPath(path); });
  }
  static CComPtr<IAPNode> Node(const CQXProcessTreeCtrl& tree, HTREEITEM item) {
    QXTreeItemData* data = item ? tree.ItemData(item) : nullptr;
    return data ? qx::tree::As<IAPNode>(data->element) : nullptr;
  }
  WholeImport whole;
};

// The file's material colour, when the file reads and has one.
bool FileColor(CQXProcessTreeCtrl& tree, const std::string& path, double rgb[3]) {
  JtPartition* opened = nullptr;
  if (!JtPartition::openPartition(JtString(path.c_str()), nullptr, nullptr, opened) || !opened) {
    SayRefusal();
    return false;
  }
  JtHeld<JtPartition> partition(opened);
  if (!JtPartition::openAllPartitions(partition.get(), 1)) SayRefusal();
  return tree.FindMaterialColor(partition.get(), &rgb[0], &rgb[1], &rgb[2]) != FALSE;
}
}  // namespace

BOOL CQXProcessTreeCtrl::FindMaterialColor(JtNode* node, double* red, double* green, double* blue) {
  if (!node || !red || !green || !blue) return FALSE;
  for (int i = 0; i < node->numAttributes(); ++i) {
    JtAttribute* attribute = node->attribute(i, nullptr);
    if (!attribute || !attribute->isOfType(JtMaterial::classTypeID())) continue;
    const float* colour = static_cast<JtMaterial*>(attribute)->color();
    *red = colour[0];
    *green = colour[1];
    *blue = colour[2];
    return TRUE;
  }
  // Found when any child has one; the last child's colour is kept.
  BOOL found = FALSE;
  for (int i = 0; i < node->numChildren(); ++i)
    if (FindMaterialColor(node->child(i), red, green, blue)) found = TRUE;
  return found;
}

void CQXProcessTreeCtrl::GetPartitionFileName(JtNode* node, std::string& name) {
  if (!node) return;
  auto fileOf = [](JtNode* partition) {
    const std::string file = static_cast<JtPartition*>(partition)->fileName().c_str();
    size_t cut = file.find_last_of('\\');
    if (cut == std::string::npos) cut = file.find_last_of('/');
    return cut == std::string::npos ? file : file.substr(cut + 1);
  };
  if (node->isOfType(JtPartition::classTypeID())) {
    name = fileOf(node);
    return;
  }
  for (int i = 0; i < node->numChildren(); ++i) {
    JtNode* child = node->child(i);
    if (!child) continue;
    if (child->isOfType(JtPartition::classTypeID())) {
      name = fileOf(child);
      return;
    }
    GetPartitionFileName(child, name);
  }
}

BOOL CQXProcessTreeCtrl::GetPathTransform(JtNode* node, const JtPath& path, JtMatrix4<float>& matrix) {
  if (!node) return FALSE;
  JtHeld<JtPath> whole(new JtPath(path));
  whole->append(node);
  JtMatrix4<float> product;
  if (!whole->accumulateTransforms(product, 0, 2147483647)) return FALSE;
  matrix = product;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::ImportJtNode(JtNode* node, const std::string& prefix, HTREEITEM parentItem, BOOL collapsed,
                                      const JtPath& path) {
  if (!node || !parentItem) return FALSE;
  std::string name;
  const bool named = NodeName(node, name);
  if (named && IsPartName(name)) {
    std::string partitionFile;
    GetPartitionFileName(node, partitionFile);
    QXTreeItemData* parent = ItemData(parentItem);
    CComPtr<IProcessViewManager> view;
    if (!parent || !parent->element || !m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
    // Thrown when it cannot be made: the import is whole or nothing.
    auto record = std::make_unique<CPartData>(QX_RECORD_CREATE, nullptr, view, parent->element, 0, 0, this, nullptr);
    record->SetName(ShortName(name).c_str());
    record->SetLinkFileName(CString(prefix + partitionFile));
    record->SetJtAssemblyFileName(m_jtAssemblyPath.c_str());
    record->SetJtInstanceName(name.c_str());
    JtMatrix4<float> placement;
    if (GetPathTransform(node, path, placement)) record->SetTransform(placement);
    double rgb[3] = {0, 0, 0};
    if (FindMaterialColor(node, &rgb[0], &rgb[1], &rgb[2])) record->SetColor(rgb[0], rgb[1], rgb[2]);
    return SUCCEEDED(record->StoreToModel()) ? TRUE : FALSE;
  }
  // Unnamed grouping nodes go on the path too: their transforms place the
  // parts below them.
  JtHeld<JtPath> walked(new JtPath(path));
  walked->append(node);
  HTREEITEM childParent = parentItem;
  if (named) {
    IAPElement* assembly = nullptr;
    CreateAssemblyNode(ShortName(name).c_str(), parentItem, &assembly);
    if (!collapsed) childParent = FindItem(qxitem::kAssembly, assembly);
  }
  for (int i = 0; i < node->numChildren(); ++i) ImportJtNode(node->child(i), prefix, childParent, collapsed, *walked);
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnImportJtAssembly(HTREEITEM item, BOOL collapsed) {
  if (!item) return FALSE;
  const ChosenFile chosen = AskJtFile();
  if (chosen.path.empty()) return TRUE;
  if (chosen.path.size() > kMaxJtAssemblyPath) {
    ::MessageBox(nullptr, "The Directory length is to long.", "Warning", qx::tree::kBoxOk);
    return FALSE;
  }
  m_jtAssemblyPath = chosen.path;
  JtPartition* opened = nullptr;
  if (!JtPartition::openPartition(JtString(chosen.path.c_str()), nullptr, nullptr, opened) || !opened) {
    // Over a limit the reader says which; a file that is missing or
    // unreadable is said with its path.
    if (JtPartition::lastRefusal().empty()) {
      if (const std::string why = qx::UnreadableFileReason(chosen.path); !why.empty())
        ::MessageBox(nullptr, ("Could not open requested file.\n" + why).c_str(), "Error", qx::tree::kBoxOk);
    }
    SayRefusal();
    qx::NoteChosenFileUnopened(chosen.path);
    return FALSE;
  }
  JtHeld<JtPartition> partition(opened);
  [[maybe_unused]] CWaitCursor wait;
  if (!JtPartition::openAllPartitions(partition.get(), 1)) SayRefusal();
  // The whole import or none of it.
  if (!KeepsTreeLimits(item, ImportGrowth(partition.get(), collapsed != FALSE),
                       "The JT assembly cannot be imported there"))
    return TRUE;
  JtHeld<JtPath> empty(new JtPath);
  if (const std::string unplaced = UnplacedPart(partition.get(), *empty); !unplaced.empty()) {
    ::MessageBox(nullptr,
                 (chosen.path + ": the placement of \"" + unplaced +
                  "\" lies beyond the numbers a process document holds. The JT assembly cannot be imported.")
                     .c_str(),
                 "Error", qx::tree::kBoxOk);
    return TRUE;
  }
  const std::string prefix = DirectoryPrefix(partition.get(), chosen.path);
  JtImport import(*this, item);
  if (!import.whole.Started()) return TRUE;
  {
    const RoomKeptAtEnd once(*this);
    ImportJtNode(partition.get(), prefix, item, collapsed, *empty);
  }
  KeepRoomToSave();
  import.whole.Keep();
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnImportJtPart(HTREEITEM item) {
  if (!item) return FALSE;
  const ChosenFile chosen = AskJtFile();
  if (chosen.path.empty()) return TRUE;
  if (!KeepsTreeLimits(item, QXTreeLimits::NewNodes(1, 1), "The JT part cannot be imported there")) return TRUE;
  QXTreeItemData* data = ItemData(item);
  CComPtr<IProcessViewManager> view;
  if (!data || !data->element || !m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  // Thrown when it cannot be made, as the assembly's parts.
  auto record = std::make_unique<CPartData>(QX_RECORD_CREATE, nullptr, view, data->element, 0, 0, this, nullptr);
  record->SetName(chosen.title.c_str());
  record->SetLinkFileName(CString(chosen.path));
  double rgb[3] = {0, 0, 0};
  if (FileColor(*this, chosen.path, rgb)) record->SetColor(rgb[0], rgb[1], rgb[2]);
  JtImport import(*this, item);
  if (!import.whole.Started() || FAILED(record->StoreToModel())) return FALSE;
  KeepRoomToSave();
  import.whole.Keep();
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnLinkJt(HTREEITEM item, BOOL link) {
  if (!item) return FALSE;
  std::string path;
  if (link) {
    path = AskJtFile().path;
    if (path.empty()) return TRUE;
  } else {
    DeleteItemAnnotation(item);
  }
  QXTreeItemData* data = ItemData(item);
  HTREEITEM parentItem = GetParentItem(item);
  QXTreeItemData* parent = parentItem ? ItemData(parentItem) : nullptr;
  CComPtr<IProcessViewManager> view;
  if (!data || !data->element || !m_ownerView || !m_ownerView->GetProcessView(&view) || !view || !parent ||
      !parent->element)
    return FALSE;
  auto record = std::make_unique<CPartData>(QX_RECORD_EDIT, data->element, view, parent->element, 0, 0, this, nullptr);
  record->SetLinkFileName(CString(path));
  double rgb[3] = {0, 0, 0};
  if (FileColor(*this, path, rgb)) record->SetColor(rgb[0], rgb[1], rgb[2]);
  // The store takes the part out and puts it back: its item comes back
  // under the new type, and the old one (with data) is gone.
  return SUCCEEDED(record->StoreToModel()) ? TRUE : FALSE;
}

BOOL CQXProcessTreeCtrl::SetPartItemLinked(HTREEITEM item, BOOL linked) {
  QXTreeItemData* data = item ? ItemData(item) : nullptr;
  if (!data) return FALSE;
  // Known again under its new type in place: memory that runs out leaves
  // no item out of the index.
  auto entry = m_index.extract(*data);
  data->type = static_cast<QXTreeItemType>(linked ? qxitem::kPartWithJt : qxitem::kPartWithoutJt);
  if (entry) {
    entry.key() = *data;
    m_index.insert(std::move(entry));
  } else {
    m_index[*data] = IndexEntry{item, data};
  }
  // A fixture keeps its own image, as the fill gives it.
  const int image = NormalImage(item);
  SetItemImage(item, image, image);
  if (linked) {
    // State image 1 is the unchecked box: a hidden part stays hidden.
    if ((GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) != 1) {
      ShowItemAnnotation(item, TRUE);
      RefreshVisibility(item, TRUE, TRUE);
    }
  } else {
    RefreshVisibility(item, TRUE, TRUE);
  }
  return TRUE;
}
