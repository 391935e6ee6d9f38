// Deleting from the process tree: the confirmation that lists the
// referring elements, the delete command and the deletion of a multiple
// selection. The search is the model's (model/CReferenceSearch), and so is
// the removal: the document's delete tells whatever holds what leaves.
#include <string>
#include <vector>

#include "afx/app.h"
#include "common/ComObjects.h"
#include "common/MessageListDialogs.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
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
  QXReferenceMap affected;
  bool nothingAffected = false;
  std::string why;
  if (!FindAffectedElements(element, &affected, &nothingAffected, &why)) {
    TellSearchFailure(kDeleteSearchFailed, "Warning", why);
    return 0;
  }
  if (!nothingAffected) {
    const HRESULT confirmed = ConfirmAffectedElements(affected, &why);
    if (FAILED(confirmed)) {
      TellSearchFailure(kDeleteSearchFailed, "Warning", why);
      return 0;
    }
    if (confirmed != S_OK) return 1;
  }
  affected.clear();

  // The annotations of the features that go leave the view first: the
  // element's own, a part's features, the features of an assembly's parts.
  auto removeChildFeatures = [&](IAPNode* parent) -> bool {
    int count = 0;
    if (FAILED(parent->GetNumChildren(&count))) return false;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(parent->GetChild(i, &child)) || !child || !As<IAPFeature>(child.p)) continue;
      if (CComPtr<IAPElement> feature = As<IAPElement>(child.p)) RemoveFeatureDisplays(feature, false);
    }
    return true;
  };
  CComPtr<IAPNode> node = As<IAPNode>(element.p);
  if (As<IAPFeature>(element.p)) {
    RemoveFeatureDisplays(element, false);
  } else if (node && As<IAPPart>(element.p)) {
    if (!removeChildFeatures(node)) return E_FAIL;
  } else if (node && As<IAPAssembly>(element.p)) {
    int count = 0;
    if (SUCCEEDED(node->GetNumChildren(&count))) {
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPNode> child;
        if (FAILED(node->GetChild(i, &child)) || !child || !As<IAPPart>(child.p)) continue;
        if (!removeChildFeatures(child)) return E_FAIL;
      }
    }
  }
  if (!node) return 1;
  return m_document->DeleteNodeFromProcess(node);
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

HRESULT CQXProcessTreeCtrl::DeleteSelectedElement(IAPElement* element) {
  if (!element) return 1;
  long type = qxitem::kInvalid;
  HTREEITEM item = ItemOf(*this, element, &type);
  // Gone already with a container deleted earlier in the run: nothing is
  // left to delete or to ask about.
  if (!item) return 1;
  // Only nodes leave the process: anything else (a tolerance in a range)
  // is neither searched for references nor asked about.
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!node) return 1;
  QXReferenceMap affected;
  bool nothingAffected = false;
  std::string why;
  if (!FindAffectedElements(element, &affected, &nothingAffected, &why)) {
    TellSearchFailure(kDeleteSearchFailed, "Warning", why);
    return 0;
  }
  if (!nothingAffected) {
    // The user sees which element the question is about.
    SelectItem(item);
    m_skipNextSelectionChange = 1;
    if (m_multipleDeleteConfirmation != CConfirmDialog::kYesToAll) {
      const HRESULT confirmed = ConfirmAffectedElements(affected, &why);
      // Not the user's answer: this element stays, and the run goes on.
      if (FAILED(confirmed)) {
        TellSearchFailure(kDeleteSearchFailed, "Warning", why);
        return 0;
      }
      const bool accepted = confirmed == S_OK;
      // Without a selection mode the dialog has its two buttons only and
      // leaves the answer alone: take its acceptance as the answer.
      if (!m_individualSelectionMode && !m_multipleSelectionMode)
        m_multipleDeleteConfirmation = accepted ? CConfirmDialog::kYes : CConfirmDialog::kCancel;
    }
    if (m_multipleDeleteConfirmation == CConfirmDialog::kNo || m_multipleDeleteConfirmation == CConfirmDialog::kCancel) {
      Unmark(item);
      return 1;
    }
  }
  affected.clear();
  if (As<IAPFeature>(element)) RemoveFeatureDisplays(element, false);
  return m_document ? m_document->DeleteNodeFromProcess(node) : E_FAIL;
}

HRESULT CQXProcessTreeCtrl::OnDeleteMultipleSelection() {
  auto restoreImage = [&](IAPElement* element) {
    long type = qxitem::kInvalid;
    Unmark(ItemOf(*this, element, &type));
  };
  // The lists are walked through copies: counted references keep every
  // element alive while deletions change the document and the tree.
  const std::vector<CComPtr<IAPElement>> individual = m_individualSelection;
  for (const CComPtr<IAPElement>& element : individual) {
    if (m_multipleDeleteConfirmation == CConfirmDialog::kCancel) {
      // Only given its image back, below.
    } else if (!As<IAPAssembly>(element.p)) {
      DeleteSelectedElement(element);
    } else {
      // An earlier deletion of this run may have taken it with its
      // container: delete it only while it is still in the process.
      const HRESULT present = IsInProcess(m_document, element);
      if (FAILED(present)) return E_FAIL;
      if (present == S_OK) DeleteSelectedElement(element);
    }
    // Whatever stays (declined, refused, no node, not deleted) leaves the
    // selection and so loses its mark.
    restoreImage(element);
  }
  m_individualSelection.clear();
  const std::vector<CComPtr<IAPElement>> range = m_rangeSelection;
  for (const CComPtr<IAPElement>& element : range) {
    if (m_multipleDeleteConfirmation != CConfirmDialog::kCancel) DeleteSelectedElement(element);
    restoreImage(element);
  }
  m_rangeSelection.clear();
  m_individualSelectionMode = FALSE;
  m_multipleSelectionMode = FALSE;
  m_anchorSet = 0;
  m_rangeCollected = 0;
  for (int& counter : m_multipleDeleteState) counter = 0;
  m_multipleDeleteConfirmation = 0;
  // The deleted items never sent the change this flag waits for.
  m_skipNextSelectionChange = 0;
  return TRUE;
}
