// Editing the library: property sheets, the default class, delete, cut,
// copy, paste and insert. Every change goes to the library document; its
// events bring the tree in step.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "afx/app.h"
#include "common/CancelWindows.h"
#include "common/ComObjects.h"
#include "afx/msg.h"
#include "core/QXTreeItemTypes.h"
#include "core/QXTreeText.h"
#include "model/CClipboardSlot.h"
#include "model/WholeCut.h"
#include "model/WholeImport.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/TolLibSheets.h"

namespace {

constexpr UINT kBox = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;

using qx::As;

// The pattern member kind a class sheet makes (1 pin, 2 hole, 3 tab, 4 slot).
int MemberKindOf(long itemType) { return itemType >= 50 && itemType <= 53 ? static_cast<int>(itemType - 49) : 0; }

// Calls visit(feature, kind) for every class of the subtree that tells its
// library link, depth first in child order; kind is the class's counter
// kind (50 to 55), or 0 for a kind without counter. False when the walk
// cannot go on.
template <class Visit>
bool ForEachClass(IAPDocument* document, IAPNode* node, IAPUtilities* utilities, Visit visit) {
  if (CComPtr<IAPFeature3> feature = As<IAPFeature3>(node)) {
    CComPtr<IAPFeature> asFeature = As<IAPFeature>(node);
    int code = 0;
    if (!asFeature || FAILED(utilities->GetFeatureType(asFeature, &code))) return false;
    // Feature codes 1 to 6 are the class kinds 50 to 55.
    if (!visit(feature.p, code >= 1 && code <= 6 ? code + 49 : 0)) return false;
  }
  int children = 0;
  if (FAILED(document->GetNumChildren(node, &children))) return false;
  for (int i = 0; i < children; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(document->GetChild(node, i, &child)) || !child) return false;
    if (!ForEachClass(document, child, utilities, visit)) return false;
  }
  return true;
}

// Takes the default mark off a copied subtree's classes: a copy held is
// no default, and takes none from its original when it is placed.
bool ClearDefaultMarks(IAPDocument* document, IAPNode* node) {
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  return ForEachClass(document, node, utilities,
                      [&](IAPFeature3* feature, int) { return SUCCEEDED(feature->SetLibraryDefault(0)); });
}

// Gives a copied subtree's classes ids of their own and no default mark,
// so Update never takes a copy for its original.
bool RenumberCopy(CTolLibDialog& dialog, IAPDocument* document, IAPNode* node) {
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  return ForEachClass(document, node, utilities, [&](IAPFeature3* feature, int kind) {
    long flag = 0;
    int id = 0;
    std::uint32_t fresh = 0;
    if (FAILED(feature->GetLibraryLink(&flag, &id))) return false;
    if (dialog.NextClassId(kind, &fresh) && FAILED(feature->SetLibraryLink(flag, static_cast<int>(fresh))))
      return false;
    return SUCCEEDED(feature->SetLibraryDefault(0));
  });
}

}  // namespace

bool CTolLibDialog::OnAddFeatureClass(long kind, HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  OpenElementSheet(nullptr, kind, data->element, 1, FALSE);
  return true;
}

bool CTolLibDialog::OpenElementSheet(IAPElement* element, long itemType, IUnknown* parent, int mode,
                                     BOOL datumsPage) {
  if (!m_pTreeView) return false;
  if (!parent && itemType != 1) return false;
  if (mode == 0 && !element) return false;
  CComPtr<IAPElement> parentElement = As<IAPElement>(parent);
  auto open = [&](long type) {
    TolLibSheetRequest request{this, element, type, parentElement, mode, datumsPage};
    RememberSheet(OpenTolLibPropertySheet(request), element, parentElement);
  };
  if (itemType >= 50 && itemType <= 53) {
    if (CComPtr<IAPPatternFeature> pattern = As<IAPPatternFeature>(parent)) {
      int member = 0;
      if (FAILED(pattern->GetMemberType(&member)) || member != MemberKindOf(itemType)) {
        static const char* const kRefusals[] = {
            "Cannot add pin features to this pattern.", "Cannot add hole features to this pattern.",
            "Cannot add tab features to this pattern.", "Cannot add slot features to this pattern."};
        ::MessageBox(nullptr, kRefusals[itemType - 50], "Error", kBox);
        return false;
      }
    }
    open(itemType);
    return true;
  }
  if (itemType == 54 || itemType == 55 || itemType == 3 || itemType == 90 || itemType == 91) {
    open(itemType);
    return true;
  }
  if (qxitem::IsToleranceType(itemType)) {
    // A tolerance opens its class's sheet.
    CComPtr<IAPNode> owner = As<IAPNode>(parent);
    if (!owner) return true;
    CComPtr<IAPNode> ownerParent;
    if (FAILED(owner->GetParent(0, &ownerParent)) || !ownerParent) return true;
    CComPtr<IAPElement> ownerParentElement = As<IAPElement>(ownerParent.p);
    if (!ownerParentElement) return true;
    CComPtr<IAPUtilities> utilities;
    if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                   reinterpret_cast<void**>(&utilities))) ||
        !utilities)
      return true;
    CComPtr<IAPFeature> feature = As<IAPFeature>(parent);
    int code = 0;
    if (!feature || FAILED(utilities->GetFeatureType(feature, &code))) return true;
    static const long kItemOfCode[] = {0, 50, 51, 52, 53, 54, 55, 0, 57, 58, 59, 60};
    const long classType = code >= 0 && code <= 11 ? kItemOfCode[code] : 0;
    CComPtr<IAPElement> ownerElement = As<IAPElement>(parent);
    OpenElementSheet(ownerElement, classType, ownerParentElement, mode, FALSE);
    return true;
  }
  return true;
}

// Sheets are kept by window so a closed library can end them before the
// dialog they point to goes, with what they edit so that a subtree leaving
// the library ends those on it.
void CTolLibDialog::RememberSheet(CWnd* sheet, IAPElement* element, IAPElement* parent) {
  if (!sheet || !sheet->m_hWnd) return;
  std::erase_if(m_openSheets, [](const OpenSheet& s) { return !::IsWindow(s.window); });
  m_openSheets.push_back({sheet->m_hWnd, element, parent});
}

void CTolLibDialog::CancelOpenSheets() {
  std::vector<HWND> sheets;
  for (const OpenSheet& s : m_openSheets) sheets.push_back(s.window);
  m_openSheets.clear();
  qx::CancelWindows(sheets);
}

bool CTolLibDialog::IsInSubtree(IAPElement* element, IAPNode* top) const {
  if (!element || !top || !m_libraryDocument) return false;
  const CComPtr<IUnknown> topIdentity = As<IUnknown>(top);
  CComPtr<IAPNode> node = As<IAPNode>(element);
  // Bounded as the document bounds its depth.
  for (int depth = 0; node && depth <= 1000; ++depth) {
    if (As<IUnknown>(node.p).p == topIdentity.p) return true;
    CComPtr<IAPNode> parent;
    if (FAILED(m_libraryDocument->GetParent(node, 0, &parent))) return false;
    node = parent;
  }
  return false;
}

void CTolLibDialog::CancelSheetsOn(IAPNode* node) {
  std::vector<HWND> sheets;
  std::erase_if(m_openSheets, [&](const OpenSheet& s) {
    if (!::IsWindow(s.window)) return true;
    if (!IsInSubtree(s.element, node) && !IsInSubtree(s.parent, node)) return false;
    sheets.push_back(s.window);
    return true;
  });
  qx::CancelWindows(sheets);
}

bool CTolLibDialog::SetDefaultClass(HTREEITEM item) {
  if (!m_libraryDocument) return false;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  if (GetNodeCategory(data->type) != qxitem::kCategoryFeature) return false;
  const long type = data->type;
  if (type >= 50 && type <= 58) {
    const bool bold = IsBold(item);
    CComPtr<IAPFeature> feature = As<IAPFeature>(data->element);
    if (!feature) return false;
    CComPtr<IAPFeature>& remembered = m_defaults[type - 50];
    if (remembered && As<IUnknown>(remembered.p).p != As<IUnknown>(feature.p).p) {
      // The previous default takes the new class's former look.
      CComPtr<IAPElement> previous = As<IAPElement>(remembered.p);
      SetBold(FindItem(type, previous), bold);
      CComPtr<IAPFeature3> previous3 = As<IAPFeature3>(remembered.p);
      if (!previous3 || FAILED(previous3->SetLibraryDefault(0))) return false;
    }
    remembered = feature;
    SetBold(item, true);
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(feature.p);
    if (!feature3 || FAILED(feature3->SetLibraryDefault(1))) return false;
    if (!m_libraryDocument2 || FAILED(m_libraryDocument2->SetDefaultFeature(feature))) return false;
    if (!m_processDocument2 || FAILED(m_processDocument2->SetLibraryDefaultFeature(feature))) return false;
  }
  return true;
}

bool CTolLibDialog::OnProperties(HTREEITEM item, BOOL datumsPage) {
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  HTREEITEM parent = m_pTree ? m_pTree->GetParentItem(item) : nullptr;
  if (!parent) {
    OpenElementSheet(data->element, data->type, nullptr, 0, FALSE);
  } else {
    QXTreeItemData* parentData = ItemData(parent);
    if (!parentData || !parentData->element) return false;
    OpenElementSheet(data->element, data->type, parentData->element, 0, datumsPage);
  }
  return true;
}

bool CTolLibDialog::OnDelete(HTREEITEM item) {
  if (!m_libraryDocument) return false;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  CComPtr<IAPElement> element = data->element;  // the removal frees the record
  return DeleteNode(element);
}

bool CTolLibDialog::DeleteNode(IAPElement* element) {
  if (!element || !m_libraryDocument) return false;
  if (As<IAPFeature>(element) && m_processView) m_processView->DeleteAnnForDatumFeat(element);
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return false;
  CancelSheetsOn(node);
  // A delete that ran out of memory ends the command with its box.
  return SUCCEEDED(qx::ThrowIfOutOfMemory(m_libraryDocument->DeleteNodeFromProcess(node)));
}

bool CTolLibDialog::ReleaseClipboard() {
  if (m_clipboard && m_clipboardIsCut) {
    CComPtr<IAPElement> element = As<IAPElement>(m_clipboard.p);
    if (!element || !DeleteNode(element)) return false;
  }
  m_clipboard.Release();
  m_clipboardIsCut = false;
  return true;
}

// The clipboard takes the node only once it has left its parent, and what
// it held gives way only then: a cut node lost to the new one is deleted,
// and until that is done the new one goes back to its place however the
// command ends.
bool CTolLibDialog::OnCut(HTREEITEM item) {
  if (!m_libraryDocument) return false;
  if (m_clipboard && ::MessageBox(nullptr, "Continuing with this operation will cause \nloss of the previously cut item.",
                                  "Second Cut Before Paste", MB_OKCANCEL | MB_TASKMODAL | MB_ICONEXCLAMATION) != IDOK)
    return true;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  CComPtr<IAPNode> node = As<IAPNode>(data->element);
  if (!node) return false;
  CComPtr<IAPNode> parent;
  if (FAILED(m_libraryDocument->GetParent(node, 0, &parent)) || !parent) return false;
  int index = -1;
  if (FAILED(parent->FindChild(node, &index)) || index < 0) return false;
  CancelSheetsOn(node);
  WholeCut back(m_libraryDocument, parent, node, index);
  if (FAILED(qx::ThrowIfOutOfMemory(m_libraryDocument->RemoveChild(parent, node)))) return false;
  if (!ReleaseClipboard()) return false;
  back.Keep();
  m_clipboard = node;
  m_clipboardIsCut = true;
  return true;
}

// A held cut node is not dropped unasked, nor before the copy is whole;
// the copy's classes have no default mark, its group's tolerances cite the
// copy's own frames, and its classes draw ids of their own as they are
// placed: until then the library, its id counters too, is as it was.
bool CTolLibDialog::OnCopy(HTREEITEM item) {
  if (!item || !m_libraryDocument) return false;
  if (m_clipboard && m_clipboardIsCut && ::MessageBox(nullptr, "Continuing with this operation will cause \nloss of the previously cut item.",
                                  "Second Cut Before Paste", MB_OKCANCEL | MB_TASKMODAL | MB_ICONEXCLAMATION) != IDOK)
    return true;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  CComPtr<IAPNode> node = As<IAPNode>(data->element);
  if (!node) return false;
  CComPtr<IAPNode> parent;
  if (FAILED(m_libraryDocument->GetParent(node, 0, &parent)) || !parent) return false;
  CComPtr<IAPNode> copy;
  if (FAILED(qx::ThrowIfOutOfMemory(m_libraryDocument->CopyNode(node, &copy, 1))) || !copy) return false;
  if (!ClearDefaultMarks(m_libraryDocument, copy)) return false;
  CComPtr<IAPPart> sourceGroup = As<IAPPart>(node.p);
  CComPtr<IAPPart> copiedGroup = As<IAPPart>(copy.p);
  if (sourceGroup && copiedGroup && !CClipboardSlot::RelinkCopiedPartDrfs(sourceGroup, copiedGroup)) return false;
  if (!ReleaseClipboard()) return false;
  m_clipboard = copy;
  m_clipboardIsCut = false;
  return true;
}

bool CTolLibDialog::OnPaste(HTREEITEM item) {
  if (!item) return false;
  if (!m_clipboard) return true;
  if (!m_libraryDocument) return false;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  CComPtr<IAPNode> node = As<IAPNode>(data->element);
  if (!node) return false;
  int children = 0;
  if (FAILED(m_libraryDocument->GetNumChildren(node, &children))) return false;
  CComPtr<IAPElement> reference;
  if (children > 0) {
    CComPtr<IAPNode> last;
    if (FAILED(node->GetChild(children - 1, &last)) || !last) return false;
    reference = As<IAPElement>(last.p);
    if (!reference) return false;
  }
  return PlaceClipboard(item, reference, TRUE);
}

bool CTolLibDialog::OnInsert(HTREEITEM item, BOOL after) {
  if (!item) return false;
  if (!m_clipboard) return true;
  if (!m_libraryDocument) return false;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return false;
  return PlaceClipboard(m_pTree ? m_pTree->GetParentItem(item) : nullptr, data->element, after);
}

// Until the held node is placed, it goes back to the clipboard as it was
// however the command ends: out of the library, with its name, its
// classes' ids and the id counters as they were.
bool CTolLibDialog::PlaceClipboard(HTREEITEM parent, IAPElement* reference, BOOL after) {
  if (!m_clipboard) return true;
  if (!m_libraryDocument) return false;
  CComPtr<IAPElement> element = As<IAPElement>(m_clipboard.p);
  if (!element) return false;
  QXTreeItemData* data = ItemData(parent);
  if (!data || !data->element) return false;
  CComPtr<IAPNode> parentNode = As<IAPNode>(data->element);
  if (!parentNode) return false;
  CComPtr<IAPNode> held = m_clipboard;
  std::string name;
  if (!qx::frame::ReadElementName(element, name)) return false;
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!utilities) return false;
  struct Link {
    CComPtr<IAPFeature3> feature;
    long flag;
    int id;
  };
  std::vector<Link> links;
  if (!ForEachClass(m_libraryDocument, held, utilities, [&](IAPFeature3* feature, int) {
        long flag = 0;
        int id = 0;
        if (FAILED(feature->GetLibraryLink(&flag, &id))) return false;
        links.push_back({feature, flag, id});
        return true;
      }))
    return false;
  WholeImport guard(m_libraryDocument, parentNode, held);
  if (!guard.Started()) return false;
  guard.AlsoUndo([this, element, name, links = std::move(links), counters = m_counters] {
    m_counters = counters;
    for (const Link& link : links) link.feature->SetLibraryLink(link.flag, link.id);
    std::string now;
    if (qx::frame::ReadElementName(element, now) && now != name) element->SetName(name.c_str());
  });
  std::string message;
  if (!CheckChildRule(parent, element, &message)) {
    // Refused, the held node keeps the name it was given.
    guard.Keep();
    ::MessageBox(nullptr, message.c_str(), "Warning", kBox);
    return true;
  }
  // A copy takes ids of its own; a cut node keeps its ids unless a class
  // of the library has them (one held across an Open meets the classes of
  // another library).
  if (m_clipboardIsCut) {
    if (!RenumberClashingIds(held)) return false;
  } else {
    const IdDraws draws(*this);
    if (!RenumberCopy(*this, m_libraryDocument, held)) return false;
  }
  if (reference) {
    CComPtr<IAPNode> referenceNode = As<IAPNode>(reference);
    if (!referenceNode) return false;
    int index = -1;
    if (FAILED(parentNode->FindChild(referenceNode, &index)) || index < 0) return false;
    if (!after) --index;
    if (FAILED(qx::ThrowIfOutOfMemory(m_libraryDocument->InsertChild(parentNode, held, index)))) return false;
  } else if (FAILED(qx::ThrowIfOutOfMemory(m_libraryDocument->AddChild(parentNode, held)))) {
    return false;
  }
  guard.Keep();
  m_clipboard.Release();
  m_clipboardIsCut = false;
  return true;
}

// The ids already taken are the library's and those of the subtree's
// earlier classes; a class whose id is taken draws new ones (the counter
// follows each draw) until one is free of the library and of the subtree's
// later classes.
bool CTolLibDialog::RenumberClashingIds(IAPNode* held) {
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  if (!held || !utilities) return false;
  std::vector<long> ids[7];
  if (!GetLibraryClassIds(&ids[2], &ids[1], &ids[4], &ids[3], &ids[5], &ids[6])) return false;
  using Key = std::pair<int, long>;  // counter kind, id
  std::set<Key> taken;
  for (int code = 1; code <= 6; ++code)
    for (long id : ids[code]) taken.insert({code + 49, id});
  struct Held {
    CComPtr<IAPFeature3> feature;
    int kind;
    long flag;
    int id;
  };
  std::vector<Held> classes;
  std::multiset<Key> later;
  if (!ForEachClass(m_libraryDocument, held, utilities, [&](IAPFeature3* feature, int kind) {
        long flag = 0;
        int id = 0;
        if (FAILED(feature->GetLibraryLink(&flag, &id))) return false;
        if (kind) {
          classes.push_back({feature, kind, flag, id});
          later.insert({kind, static_cast<long>(static_cast<std::uint32_t>(id))});
        }
        return true;
      }))
    return false;
  const IdDraws draws(*this);
  for (Held& c : classes) {
    const Key own{c.kind, static_cast<long>(static_cast<std::uint32_t>(c.id))};
    later.erase(later.find(own));
    Key key = own;
    while (taken.count(key)) {
      std::uint32_t fresh = 0;
      if (!NextClassId(c.kind, &fresh)) return false;
      key.second = static_cast<long>(fresh);
      if (later.count(key)) key = own;  // a later class holds it: draw again
    }
    if (key != own && FAILED(c.feature->SetLibraryLink(c.flag, static_cast<int>(key.second)))) return false;
    taken.insert(key);
  }
  return true;
}
