// Process documents in and out of the tree: import grafts the first root
// of a second document under the selected node, export writes the
// selected node's subtree, and update compares a second document with the
// subtree, lists the differences and brings the new operations in,
// inactive and marked.
#include <string>
#include <vector>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "common/MessageListDialogs.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "core/QXTreeText.h"
#include "tree/TreeModel.h"
#include "tree/TreeText.h"

using qx::tree::As;

namespace {
constexpr const char* kFilter = "Process Document (*.pdo)|*.pdo||";
constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

void Fail(const char* text) { ::MessageBox(nullptr, text, "Error", qx::tree::kBoxOk); }

// The path the user chose; empty when cancelled.
std::string AskPath(BOOL open, const char* defaultExt, const char* fileName) {
  CFileDialog dialog(open, defaultExt, fileName, kFileFlags, kFilter, nullptr);
  if (dialog.DoModal() != IDOK) return std::string();
  return static_cast<const char*>(dialog.GetPathName());
}

// A second document opened from the file with only its first root left;
// null (after saying so when the file would not open) on failure.
CComPtr<IAPDocument> OpenSecond(const std::string& path) {
  CComPtr<IAPDocument> second;
  if (FAILED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                                 reinterpret_cast<void**>(&second))) ||
      !second)
    return nullptr;
  if (FAILED(second->OpenDocument(path.c_str()))) {
    // The reader's reason names the file and the line; without one, the path.
    std::string why;
    if (CComPtr<IAPDocument2> reader = As<IAPDocument2>(second.p))
      qx::tree::ReadWholeText([&](char* buffer, long size) { return reader->GetLastError(buffer, size); }, why);
    Fail(("Can not open the requested PDO document.\n" + (why.empty() ? path : why)).c_str());
    return nullptr;
  }
  CComPtr<IAPPointerList> roots = qx::tree::NewPointerList();
  int count = 0;
  if (!roots || FAILED(second->GetRoots(roots)) || FAILED(roots->GetLength(&count))) return nullptr;
  for (int i = 1; i < count; ++i) {
    CComPtr<IAPNode> extra;
    if (SUCCEEDED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&extra))) && extra)
      second->DeleteNodeFromProcess(extra);
  }
  return second;
}

// The listing's text of one side of a pair: kind prefix and label for a
// node, the plain name otherwise.
bool ListingText(IAPDocument2* document, IAPElement* element, const char* prefix, std::string& out) {
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return qx::frame::ReadElementName(element, out);
  std::string label;
  if (FAILED(qx::tree::ReadWholeText(
          [&](char* buffer, long size) { return document->GetNodeLabel(node, buffer, size); }, label, 4100)))
    return false;
  out = prefix ? std::string(prefix) + " " + label : label;
  return true;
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
  if (!roots || FAILED(second->GetRoots(roots)) ||
      FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root ||
      !QXTreeLimits::Measure(root, false, &growth)) {
    Fail("Can not import the requested PDO document.");
    return FALSE;
  }
  if (!KeepsTreeLimits(item, growth, "The document cannot be imported there")) return TRUE;
  if (FAILED(m_document->ImportDocument(second, node))) {
    Fail("Can not import the requested PDO document.");
    return FALSE;
  }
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
  SettleStoredResults();
  StorePreferences();
  const std::string path = AskPath(FALSE, "pdo", name.c_str());
  if (path.empty()) return TRUE;
  if (FAILED(m_document->SetAssemblyDirectory(m_jtSearchPath.c_str())))
    ::MessageBox(nullptr, "Unable to save the search path.", "Warning", qx::tree::kBoxOk);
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
  document2->CompareForUpdate(second, node, first, other);
  // From here every way out that applies nothing drops the comparison.
  auto cancel = [&] {
    document2->CancelUpdate();
    return FALSE;
  };
  int firstLength = 0, otherLength = 0;
  if (FAILED(first->GetLength(&firstLength)) || FAILED(other->GetLength(&otherLength))) return cancel();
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
  CComPtr<IAPPointerList> imported = qx::tree::NewPointerList();
  if (!imported) return cancel();
  if (FAILED(document2->ImportForUpdate(second, node, imported))) {
    Fail("Can not import the requested PDO document.");
    return cancel();
  }
  int count = 0;
  imported->GetLength(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPElement> element;
    if (FAILED(imported->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element))) || !element) continue;
    CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(element.p);
    CComPtr<IAPOperation2> operation = As<IAPOperation2>(element.p);
    if (!custom && !operation) continue;
    if (operation) operation->SetActive(FALSE);
    if (CComPtr<IAPOperation3> marked = As<IAPOperation3>(element.p)) marked->SetUpdateMark(TRUE);
    if (CComPtr<IAPCustomOperation2> custom2 = As<IAPCustomOperation2>(element.p)) custom2->SetActive(FALSE);
    long type = qxitem::kInvalid;
    CQXProcessTreeView::GetItemType(element, &type);
    HTREEITEM found = FindItem(type, element);
    if (!found) continue;
    int image = -1;
    if (custom) {
      int kind = 3;
      custom->GetKind(&kind);
      image = kind == 2 ? 33 : kind == 1 ? 35 : -1;
    } else {
      image = As<IAPMeasurementOperation>(element.p) ? 32 : 34;
    }
    if (image >= 0) SetItemImage(found, image, image);
  }
  return TRUE;
}
