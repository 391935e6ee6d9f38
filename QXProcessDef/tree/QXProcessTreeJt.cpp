// JT files into the tree: a part linked to a file (or unlinked), one part
// imported from a file, and an assembly file's structure imported as
// assembly and part nodes, nested or all under the selected node. The
// tree chooses and reads the files; the model's JtImport makes the nodes,
// whose items appear through the document's notifications.
#include <algorithm>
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
#include "model/JtImport.h"
#include "tree/TreeModel.h"

namespace {
constexpr const char* kJtFilter = " (*.jt)|*.jt||";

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

// The folder every part's partition file is taken from: beside the file
// for a part on top or an unnamed top, else a folder named as the file
// without its extension. Either separator counts; the path's own is added.
std::string DirectoryPrefix(JtNode* top, const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  const char mark = separator == std::string::npos ? '/' : path[separator];
  std::string name;
  if (JtImport::NodeName(top, name) && !JtImport::IsPartName(name)) {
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

// What the import of node makes, as JtImport::Assembly makes it: a part for a
// part's name, an assembly for any other name (holding what the node holds
// unless collapsed), nothing for a node without one.
QXTreeLimits::Growth ImportGrowth(JtNode* node, bool collapsed) {
  QXTreeLimits::Growth growth;
  if (!node) return growth;
  std::string name;
  const bool named = JtImport::NodeName(node, name);
  if (named && JtImport::IsPartName(name)) return QXTreeLimits::NewNodes(1, 1);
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

// An import of JT files under item, through the model's edit: the folders
// it adds to the document's search path are given back with what it made
// unless it keeps them.
struct TreeJtImport {
  TreeJtImport(CQXProcessTreeCtrl& tree, HTREEITEM item)
      : edit(tree.Document(), View(tree), Element(tree, item), &tree) {
    if (!edit.Started()) return;
    edit.AlsoUndo([&tree, path = tree.JtSearchPath()]() mutable { tree.SwapJtSearchPath(path); });
  }
  static IAPElement* Element(const CQXProcessTreeCtrl& tree, HTREEITEM item) {
    QXTreeItemData* data = item ? tree.ItemData(item) : nullptr;
    return data ? data->element : nullptr;
  }
  static CComPtr<IProcessViewManager> View(const CQXProcessTreeCtrl& tree) {
    CComPtr<IProcessViewManager> view;
    if (!tree.TreeView() || !tree.TreeView()->GetProcessView(&view)) return nullptr;
    return view;
  }
  JtImport edit;
};

// The file's material colour, when the file reads and has one.
JtImport::Color FileColor(const std::string& path) {
  JtPartition* opened = nullptr;
  if (!JtPartition::openPartition(JtString(path.c_str()), nullptr, nullptr, opened) || !opened) {
    SayRefusal();
    return {};
  }
  JtHeld<JtPartition> partition(opened);
  if (!JtPartition::openAllPartitions(partition.get(), 1)) SayRefusal();
  return JtImport::MaterialColor(partition.get());
}

// A model edit that failed, said; the import it was part of makes nothing.
void SayFailed(const char* what) { ::MessageBox(nullptr, what, "Error", qx::tree::kBoxOk); }
}  // namespace

BOOL CQXProcessTreeCtrl::ImportJtNode(JtNode* node, const std::string& prefix, HTREEITEM parentItem, BOOL collapsed,
                                      const JtPath&) {
  if (!node || !parentItem) return FALSE;
  TreeJtImport import(*this, parentItem);
  if (FAILED(import.edit.Assembly(node, prefix, m_jtAssemblyPath, collapsed != FALSE))) return FALSE;
  import.edit.Keep();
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
  if (const std::string unplaced = JtImport::UnplacedPart(partition.get()); !unplaced.empty()) {
    ::MessageBox(nullptr,
                 (chosen.path + ": the placement of \"" + unplaced +
                  "\" lies beyond the numbers a process document holds. The JT assembly cannot be imported.")
                     .c_str(),
                 "Error", qx::tree::kBoxOk);
    return TRUE;
  }
  const std::string prefix = DirectoryPrefix(partition.get(), chosen.path);
  TreeJtImport import(*this, item);
  if (!import.edit.Started()) return TRUE;
  HRESULT imported = S_OK;
  {
    const RoomKeptAtEnd once(*this);
    imported = import.edit.Assembly(partition.get(), prefix, m_jtAssemblyPath, collapsed != FALSE);
  }
  if (FAILED(imported)) {
    SayFailed("The JT assembly could not be imported.");
    return FALSE;
  }
  KeepRoomToSave();
  import.edit.Keep();
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnImportJtPart(HTREEITEM item) {
  if (!item) return FALSE;
  const ChosenFile chosen = AskJtFile();
  if (chosen.path.empty()) return TRUE;
  if (!KeepsTreeLimits(item, QXTreeLimits::NewNodes(1, 1), "The JT part cannot be imported there")) return TRUE;
  if (!TreeJtImport::Element(*this, item) || !TreeJtImport::View(*this)) return FALSE;
  const JtImport::Color color = FileColor(chosen.path);
  TreeJtImport import(*this, item);
  if (!import.edit.Started()) return FALSE;
  if (FAILED(import.edit.Part(chosen.title, chosen.path, color))) {
    SayFailed("The JT part could not be imported.");
    return FALSE;
  }
  KeepRoomToSave();
  import.edit.Keep();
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
  HTREEITEM parentItem = GetParentItem(item);
  IAPElement* part = TreeJtImport::Element(*this, item);
  IAPElement* parent = parentItem ? TreeJtImport::Element(*this, parentItem) : nullptr;
  CComPtr<IProcessViewManager> view = TreeJtImport::View(*this);
  if (!part || !view || !parent) return FALSE;
  // The store takes the part out and puts it back: its item comes back
  // under the new type, and the old one (with data) is gone.
  return SUCCEEDED(JtImport::Link(view, part, parent, path, FileColor(path), this)) ? TRUE : FALSE;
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
