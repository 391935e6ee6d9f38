// Deleting from the process tree: the confirmation that lists the
// referring elements, the delete command and the deletion of a multiple
// selection. The edit is the model's (model/CDeleteEdit: one search, one
// removal of every node at once); the tree asks and shows.
#include <string>
#include <unordered_set>
#include <vector>

#include "afx/app.h"
#include "common/ComObjects.h"
#include "common/MessageListDialogs.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/CDeleteEdit.h"
#include "model/ModelLookup.h"

namespace {
constexpr UINT kBoxOk = 0x2030;
constexpr const char* kDeleteSearchFailed = "Validation failure on data to be deleted.";

using qx::As;
}  // namespace

// --- Search and confirmation ---

BOOL CQXProcessTreeCtrl::FindAffectedElements(IAPElement* element, QXReferenceMap* affected, bool* nothingAffected,
                                               std::string* why) {
  return Search().FindAffectedElements(element, affected, nothingAffected, why) ? TRUE : FALSE;
}

HRESULT CQXProcessTreeCtrl::ConfirmAffectedElements(QXReferenceMap pairs, std::string* why) {
  if (!m_document) {
    if (why) *why = "The tree has no document.";
    return E_FAIL;
  }
  std::vector<std::string> lines;
  if (!Search().ReferrerLines(pairs, &lines, why)) return E_FAIL;
  return ConfirmLines(lines);
}

HRESULT CQXProcessTreeCtrl::ConfirmLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return S_OK;
  std::vector<const char*> texts;
  texts.reserve(lines.size());
  for (const std::string& l : lines) texts.push_back(l.c_str());
  const bool fourButtons = m_individualSelectionMode || m_multipleSelectionMode;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CConfirmDialog dialog(fourButtons ? 1 : 0, texts.data(), static_cast<int>(texts.size()), nullptr);
  dialog.DoModal();
  if (fourButtons) m_multipleDeleteConfirmation = dialog.GetChoice();
  return dialog.m_bAccepted != FALSE ? S_OK : S_FALSE;
}

void CQXProcessTreeCtrl::TellSearchFailure(const char* failure, const char* caption, const std::string& why) {
  const std::string text = why.empty() ? std::string(failure) : std::string(failure) + "\n" + why;
  ::MessageBox(nullptr, text.c_str(), caption, MB_TASKMODAL | MB_ICONEXCLAMATION);
}

// --- The delete command ---

HRESULT CQXProcessTreeCtrl::OnDelete(HTREEITEM item) {
  if (m_individualSelectionMode || m_multipleSelectionMode) {
    ::MessageBox(nullptr,
                 "Cannot delete element when items are selected for multiple delete.  \n"
                 "Either delete multiple selection or cancel multiple selection.",
                 "Error", kBoxOk);
    return 1;
  }
  if (!m_document) return 0;
  if (m_ownerView) m_ownerView->NotifyAnimationCleanUp(0);
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return 0;
  CComPtr<IAPElement> element = data->element;
  if (!As<IAPNode>(element.p)) return 1;
  CDeleteEdit edit(m_document, &m_slot);
  std::string why;
  if (!edit.Search({element}, &why)) {
    TellSearchFailure(kDeleteSearchFailed, "Warning", why);
    return 0;
  }
  if (edit.Affected()) {
    std::vector<std::string> lines;
    if (!edit.Lines(&lines, &why)) {
      TellSearchFailure(kDeleteSearchFailed, "Warning", why);
      return 0;
    }
    if (ConfirmLines(lines) != S_OK) return 1;
  }
  // The annotations of the features that go leave the view first.
  RemoveDisplaysOfDeleted(element);
  return edit.Remove();
}

// --- Multiple deletion ---

namespace {
// The item of an element, or null when the element is no longer shown.
HTREEITEM ItemOf(const CQXProcessTreeCtrl& tree, IAPElement* element, long* type) {
  *type = qxitem::kInvalid;
  CQXProcessTreeView::GetItemType(element, type);
  return tree.FindItem(*type, element);
}
}  // namespace

HRESULT CQXProcessTreeCtrl::OnDeleteMultipleSelection() {
  auto restoreImage = [&](IAPElement* element) {
    long type = qxitem::kInvalid;
    Unmark(ItemOf(*this, element, &type));
  };
  // Whatever stays (declined, refused, no node) leaves the selection and
  // so loses its mark; the selection modes end however the command ends.
  HRESULT result = TRUE;
  auto end = [&] {
    for (const std::vector<CComPtr<IAPElement>>* list : {&m_individualSelection, &m_rangeSelection})
      for (const CComPtr<IAPElement>& element : *list) restoreImage(element);
    m_individualSelection.clear();
    m_rangeSelection.clear();
    m_individualSelectionMode = FALSE;
    m_multipleSelectionMode = FALSE;
    m_anchorSet = 0;
    m_rangeCollected = 0;
    for (int& counter : m_multipleDeleteState) counter = 0;
    m_multipleDeleteConfirmation = 0;
    m_skipNextSelectionChange = 0;
    return result;
  };
  if (!m_document) return end();
  // The marked nodes still shown, each once: anything else (a tolerance in
  // a range) neither leaves nor is asked about.
  std::vector<CComPtr<IAPElement>> nodes;
  {
    std::unordered_set<IUnknown*> seen;
    for (const std::vector<CComPtr<IAPElement>>* list : {&m_individualSelection, &m_rangeSelection}) {
      for (const CComPtr<IAPElement>& element : *list) {
        long type = qxitem::kInvalid;
        if (!element || !As<IAPNode>(element.p) || !ItemOf(*this, element, &type)) continue;
        if (!seen.insert(qx::Identity(element.p).p).second) continue;
        const HRESULT present = IsInProcess(m_document, element);
        if (FAILED(present)) {
          result = E_FAIL;
          return end();
        }
        if (present == S_OK) nodes.push_back(element);
      }
    }
  }
  if (nodes.empty()) return end();
  CDeleteEdit edit(m_document, &m_slot);
  std::string why;
  if (!edit.Search(nodes, &why)) {
    TellSearchFailure(kDeleteSearchFailed, "Warning", why);
    return end();
  }
  // One question for them all: Yes (or Yes To All) takes every node, No
  // those nothing staying refers into, Cancel none.
  if (edit.Affected()) {
    std::vector<std::string> lines;
    if (!edit.Lines(&lines, &why)) {
      TellSearchFailure(kDeleteSearchFailed, "Warning", why);
      return end();
    }
    const HRESULT accepted = ConfirmLines(lines);
    const int choice = m_individualSelectionMode || m_multipleSelectionMode
                           ? m_multipleDeleteConfirmation
                           : (accepted == S_OK ? CConfirmDialog::kYes : CConfirmDialog::kCancel);
    if (choice == CConfirmDialog::kCancel) return end();
    if (choice == CConfirmDialog::kNo && !edit.DropAffected(&why)) {
      TellSearchFailure(kDeleteSearchFailed, "Warning", why);
      return end();
    }
  }
  for (const CComPtr<IAPElement>& element : edit.Nodes()) RemoveDisplaysOfDeleted(element);
  if (HRESULT hr = edit.Remove(); FAILED(hr)) result = hr;
  return end();
}
