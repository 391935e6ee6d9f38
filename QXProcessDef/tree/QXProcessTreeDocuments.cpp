// Process documents in and out of the tree: import grafts the first root
// of a second document under the selected node, export writes the
// selected node's subtree, and update compares a second document with the
// subtree, lists the differences and brings the new operations in,
// inactive and marked.
#include <string>
#include <utility>
#include <vector>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/ComObjects.h"
#include "common/MessageListDialogs.h"
#include "common/OutOfMemory.h"
#include "common/UnreadableFile.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "core/QXTreeText.h"
#include "model/CUpdateEdit.h"
#include "model/DocumentImport.h"
#include "model/FeatureColorAndNotes.h"
#include "model/JtImport.h"
#include "tollib/TolLibLinkResolver.h"
#include "tree/TreeModel.h"
#include "tree/TreeText.h"

using qx::tree::As;

namespace {
constexpr const char* kFilter = "Process Document (*.pdo)|*.pdo||";
constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

void Fail(const char* text) { ::MessageBox(nullptr, text, "Error", qx::tree::kBoxOk); }

// The document read could not be brought in: memory that ran out for it is
// said, and the command fails for it.
void CannotImport(const std::string& path, HRESULT why) {
  const bool memory = why == E_OUTOFMEMORY;
  Fail(("Can not import the requested PDO document." + (memory ? "\n" + path + ": out of memory" : std::string()))
           .c_str());
  if (memory) qx::NoteOutOfMemory();
}

// The path the user chose; empty when cancelled.
std::string AskPath(BOOL open, const char* defaultExt, const char* fileName) {
  CFileDialog dialog(open, defaultExt, fileName, kFileFlags, kFilter, nullptr);
  if (dialog.DoModal() != IDOK) return std::string();
  return static_cast<const char*>(dialog.GetPathName());
}

// What the reader said of its last open: why it failed, or the parts it
// kept unread, each naming the file and the line.
std::string ReaderSaid(IAPDocument* document) {
  std::string said;
  if (CComPtr<IAPDocument2> reader = As<IAPDocument2>(document))
    qx::tree::ReadWholeText([&](char* buffer, long size) { return reader->GetLastError(buffer, size); }, said);
  return said;
}

// A second document opened from the file with only its first root left;
// null, said, on failure. Parts of
// the file the read could not make (a feature's face) are said, as the
// view's own open says them: what comes in carries them as they stand.
CComPtr<IAPDocument> OpenSecond(const std::string& path) {
  CComPtr<IAPDocument> second = qx::MakeOrThrow<IAPDocument>(CLSID_APDocument);
  if (!second) return nullptr;
  const HRESULT opened = second->OpenDocument(path.c_str());
  if (FAILED(opened)) {
    // Without a reason of the reader's, the path.
    const std::string why = ReaderSaid(second);
    Fail(("Can not open the requested PDO document.\n" + (why.empty() ? path : why)).c_str());
    qx::NoteChosenFileUnread(path, opened == E_OUTOFMEMORY);
    return nullptr;
  }
  if (opened == S_FALSE)
    ::MessageBox(nullptr, (std::string(featsteps::kUnreadFacesHeading) + "\n" + ReaderSaid(second)).c_str(),
                 "Warning", qx::tree::kBoxOk);
  if (FAILED(DocumentImport::KeepFirstRoot(second))) {
    Fail("Can not import the requested PDO document.");
    return nullptr;
  }
  return second;
}

// The listing's text of one side of a pair: kind prefix and label for a
// node, the plain name otherwise.
bool ListingText(IAPDocument2* document, IAPElement* element, const char* prefix, std::string& out) {
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return qx::frame::ReadElementName(element, out);
  std::string label;
  if (FAILED(qx::ThrowIfOutOfMemory(qx::tree::ReadWholeText(
          [&](char* buffer, long size) { return document->GetNodeLabel(node, buffer, size); }, label, 4100))))
    return false;
  out = prefix ? std::string(prefix) + " " + label : label;
  return true;
}

// Where an update puts what it brings, as the process model plans it: each
// operation comes in alone, one new node under its place. False when the
// plan cannot be made or read.
bool MeasureUpdate(IAPDocument* document, IAPNode* node, IAPDocument* second,
                   std::vector<QXTreeLimits::Placement>* out) {
  CComPtr<IAPDocument3> planner = As<IAPDocument3>(document);
  CComPtr<IAPPointerList> incoming = qx::tree::NewPointerList(), places = qx::tree::NewPointerList();
  int count = 0, placed = 0;
  if (!planner || !incoming || !places ||
      FAILED(qx::ThrowIfOutOfMemory(planner->PlanUpdate(second, node, incoming, places))) ||
      FAILED(incoming->GetLength(&count)) || FAILED(places->GetLength(&placed)) || count != placed)
    return false;
  for (int i = 0; i < count; ++i) {
    QXTreeLimits::Placement placement;
    if (FAILED(places->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&placement.parent))) ||
        !placement.parent)
      return false;
    placement.growth = QXTreeLimits::NewNodes(1, 1);
    out->push_back(std::move(placement));
  }
  return true;
}

// The links re-found or dropped as what came in came, when there are any.
void SayLinks(const TolLibLinkResolver& links, const char* what) {
  if (const std::string notice = links.Notice(what); !notice.empty())
    ::MessageBox(nullptr, notice.c_str(), "Warning", qx::tree::kBoxOk);
}

const char* KindPrefix(IAPElement* element) {
  if (As<IAPMeasurementOperation>(element)) return "Meas Op: ";
  if (As<IAPAssemblyOperation>(element)) return "Asy Op: ";
  if (As<IAPKinematicAssemblyOperation>(element)) return "Kinematic Asy Op: ";
  if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(element)) {
    int kind = 3;
    custom->GetKind(&kind);
    if (kind == 1) return "Custom Meas Op: ";
    if (kind == 2) return "Custom Asy Op: ";
  }
  return nullptr;
}
}  // namespace

BOOL CQXProcessTreeCtrl::OnImportDocument(HTREEITEM item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!item || !m_ownerView) return FALSE;
  const std::string path = AskPath(TRUE, nullptr, nullptr);
  if (path.empty()) return TRUE;
  CComPtr<IAPDocument> second = OpenSecond(path);
  if (!second) return FALSE;
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  if (!node || !m_document) return FALSE;
  // What comes in is the second document's first root with its subtree.
  CComPtr<IAPPointerList> roots = qx::tree::NewPointerList();
  CComPtr<IAPNode> root;
  QXTreeLimits::Growth growth;
  if (!roots || FAILED(qx::ThrowIfOutOfMemory(second->GetRoots(roots))) ||
      FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root ||
      !QXTreeLimits::Measure(root, false, &growth)) {
    Fail("Can not import the requested PDO document.");
    return FALSE;
  }
  if (!KeepsTreeLimits(item, growth, "The document cannot be imported there")) return TRUE;
  // Its library links are brought to this document's library first.
  TolLibLinkResolver links = TolLibLinkResolver::ForView(ProcessView());
  if (!links.ResolveDocument(second)) {
    Fail("Can not import the requested PDO document.");
    return FALSE;
  }
  DocumentImport import(m_document, node);
  if (const HRESULT imported = import.Import(second); FAILED(imported)) {
    CannotImport(path, imported);
    return FALSE;
  }
  KeepRoomToSave();
  import.Keep();
  SayLinks(links, "the imported features");
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnExportDocument(HTREEITEM item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_document || !item) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  CComPtr<IAPNode> node = As<IAPNode>(data->element);
  std::string name;
  if (!node || !qx::frame::ReadElementName(data->element, name)) return FALSE;
  // The export carries the stored results that still hold, as a save does.
  m_storedResults.Settle(*this);
  StorePreferences();
  const std::string path = AskPath(FALSE, "pdo", name.c_str());
  if (path.empty()) return TRUE;
  if (FAILED(JtImport::StoreSearchPath(m_document, m_jtSearchPath)))
    ::MessageBox(nullptr, "Unable to save the search path.", "Warning", qx::tree::kBoxOk);
  // The file names the library its links follow, as the document does.
  if (!TolLibLinkResolver::RecordFollowed(m_document, node)) {
    Fail("Can not export the requested PDO document.");
    return FALSE;
  }
  CComPtr<IAPDocument2> document2 = As<IAPDocument2>(m_document.p);
  if (!document2 || FAILED(document2->ExportNode(path.c_str(), node))) {
    Fail("Can not export the requested PDO document.");
    return FALSE;
  }
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnUpdateFromDocument(HTREEITEM item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!item || !m_ownerView) return FALSE;
  const std::string path = AskPath(TRUE, nullptr, nullptr);
  if (path.empty()) return TRUE;
  CComPtr<IAPDocument> second = OpenSecond(path);
  if (!second) return FALSE;
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> node = data ? As<IAPNode>(data->element) : nullptr;
  CComPtr<IAPDocument2> document2 = As<IAPDocument2>(m_document.p);
  CComPtr<IAPDocument2> secondDocument2 = As<IAPDocument2>(second.p);
  if (!node || !document2) return FALSE;
  CComPtr<IAPPointerList> first = qx::tree::NewPointerList(), other = qx::tree::NewPointerList();
  if (!first || !other) return FALSE;
  qx::ThrowIfOutOfMemory(document2->CompareForUpdate(second, node, first, other));
  // From here every way out that applies nothing drops the comparison.
  auto cancel = [&] {
    document2->CancelUpdate();
    return FALSE;
  };
  int firstLength = 0, otherLength = 0;
  if (FAILED(first->GetLength(&firstLength)) || FAILED(other->GetLength(&otherLength))) return cancel();
  // What the update brings is measured before anything changes: it comes
  // in whole or not at all.
  std::vector<QXTreeLimits::Placement> placements;
  if (!MeasureUpdate(m_document, node, second, &placements)) {
    Fail("Can not import the requested PDO document.");
    return cancel();
  }
  if (const std::string why = QXTreeLimits::Refusal(m_document, placements, "The update cannot be brought in there");
      !why.empty()) {
    ::MessageBox(nullptr, why.c_str(), "Warning", qx::tree::kBoxOk);
    return cancel();
  }
  if (firstLength > 0) {
    if (firstLength != otherLength) return cancel();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(firstLength) * 3);
    for (int i = 0; i < firstLength; ++i) {
      CComPtr<IAPElement> mine, theirs;
      if (FAILED(first->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&mine))) ||
          FAILED(other->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&theirs))))
        return cancel();
      std::string upper, lower;
      // Each side is labelled by the document that holds it.
      if (theirs && (!secondDocument2 || !ListingText(secondDocument2, theirs, KindPrefix(theirs), upper)))
        return cancel();
      if (mine && !ListingText(document2, mine, "     ", lower)) return cancel();
      lines.push_back(std::move(upper));
      lines.push_back(std::move(lower));
      lines.emplace_back(50, '*');
    }
    std::vector<const char*> texts;
    texts.reserve(lines.size());
    for (const std::string& line : lines) texts.push_back(line.c_str());
    CConfirmDialog dialog(texts.data(), static_cast<int>(texts.size()), nullptr);
    dialog.DoModal();
    if (!dialog.m_bAccepted) return cancel();
  }
  // Whole or not at all, the views' handling of what comes in included.
  std::vector<CComPtr<IAPNode>> places;
  places.reserve(placements.size());
  for (const QXTreeLimits::Placement& placement : placements) places.push_back(placement.parent);
  CUpdateEdit update(m_document, places);
  if (!update.Started()) {
    Fail("Can not import the requested PDO document.");
    return cancel();
  }
  if (const HRESULT applied = update.Apply(second, node); FAILED(applied)) {
    CannotImport(path, applied);
    return cancel();
  }
  IAPPointerList* imported = update.Imported();
  TolLibLinkResolver links = TolLibLinkResolver::ForView(ProcessView());
  if (!links.ResolveEach(imported, TolLibLinkResolver::RecordedFile(second))) {
    Fail("Can not import the requested PDO document.");
    return cancel();
  }
  int count = 0;
  if (FAILED(imported->GetLength(&count))) return cancel();
  // The items came in before the marks: each now shows them, as the tree
  // shows them after a reopen.
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPElement> element;
    if (FAILED(imported->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element))) || !element) continue;
    long type = qxitem::kInvalid;
    CQXProcessTreeView::GetItemType(element, &type);
    if (HTREEITEM found = FindItem(type, element)) {
      const int image = NormalImage(found);
      SetItemImage(found, image, image);
    }
  }
  KeepRoomToSave();
  update.Keep();
  SayLinks(links, "the updated operations");
  return TRUE;
}
