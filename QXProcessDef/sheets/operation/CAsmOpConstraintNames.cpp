// The constraint page's list refill, name formats, normals and Float.
#include <memory>

#include "afx/msg.h"
#include "model/ModelLookup.h"
#include "sheets/operation/AsmOpResources.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/CAsmOpConstraintPage.h"

using namespace qx::sheets::asmop;

// Builds the lines of the constraint list and the names in them, and handles the name format, the
// normals and the Float box. FillConstraintList asks RowName for each end of a row; that checks
// IsStale first, takes a marked StaleName for a missing feature, and otherwise a long or short
// name by m_nNameFormat. The row vectors and that format are shared with the list editing, so the
// list has to be refilled after either changes.
BOOL CAsmOpConstraintPage::GetShortName(IAPNode* feature, CString* out) {
  CComPtr<IAPDocument> doc = Document(m_pView);
  return doc && ShortName(doc, feature, out);
}

namespace {
// Whether a feature of an end the record gave several is gone from the
// document; the first such into *gone.
bool FeatureAsReadGone(IAPDocument* doc, const CConstraintData::Features& features, CComPtr<IAPNode>* gone) {
  // A feature that yields no node counts as gone too; *gone is then null and StaleName has no name
  // to give.
  for (IAPFeature* feature : features) {
    CComPtr<IAPNode> node = As<IAPNode>(feature);
    if (node && !HasLeftDocument(doc, node)) continue;
    if (gone) *gone = node;
    return true;
  }
  return false;
}
}  // namespace

// A held node is judged by the document. Without one, the end is stale if a name is still kept
// from reading, or if one of its several features is gone; with neither name nor features it is
// not stale.
bool CAsmOpConstraintPage::IsStale(IAPDocument* doc, int row, bool object) const {
  const auto i = static_cast<std::size_t>(row);
  IAPNode* node = object ? m_objectNodes[i].p : m_targetNodes[i].p;
  if (node) return HasLeftDocument(doc, node);
  const EndAsRead& read = m_rowsAsRead[i].ends[object ? 0 : 1];
  return !read.name.IsEmpty() || FeatureAsReadGone(doc, read.features, nullptr);
}

// Meant for an end that IsStale has found stale. The name kept from reading comes first, then that
// of the held node or, without one, of the first gone feature.
CString CAsmOpConstraintPage::StaleName(IAPDocument* doc, int row, bool object) const {
  const auto i = static_cast<std::size_t>(row);
  CComPtr<IAPNode> node = object ? m_objectNodes[i].p : m_targetNodes[i].p;
  const EndAsRead& read = m_rowsAsRead[i].ends[object ? 0 : 1];
  if (!node && !read.name.IsEmpty()) return read.name;
  // CComPtr overloads & to give the raw pointer's address, so std::addressof is needed to pass the
  // smart pointer itself.
  if (!node) FeatureAsReadGone(doc, read.features, std::addressof(node));
  CString name;
  ReadName(As<IAPElement>(node), &name);
  return name;
}

// FALSE comes only from a present feature whose name cannot be had, and it ends the refill.
BOOL CAsmOpConstraintPage::RowName(IAPDocument* doc, int row, bool object, CString* out) {
  // A gone feature keeps its row, marked, so that every later row still shows.
  if (IsStale(doc, row, object)) {
    *out = StaleName(doc, row, object) + kMissingMark;
    return TRUE;
  }
  const auto i = static_cast<std::size_t>(row);
  IAPNode* node = object ? m_objectNodes[i].p : m_targetNodes[i].p;
  // An end the record gave no one feature shows no name.
  if (!node) {
    out->Empty();
    return TRUE;
  }
  return m_nNameFormat == 0 ? LongName(doc, node, out) : ShortName(doc, node, out);
}

BOOL CAsmOpConstraintPage::FillConstraintList(CListBox* list) {
  if (!list) return FALSE;
  // Stopping on a failed delete also keeps this loop from running for ever.
  while (list->GetCount() > 0)
    if (list->DeleteString(0) == LB_ERR) return FALSE;
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return FALSE;
  const int n = static_cast<int>(m_constraintTexts.size());
  for (int i = 0; i < n; ++i) {
    CString object, target, line;
    if (!RowName(doc, i, true, &object) || !RowName(doc, i, false, &target)) return FALSE;
    // A line reads object|target|Float|Fastener|diameter, the last three being the row's text as
    // stored.
    line.Format("%s%s%s%s%s", static_cast<const char*>(object), "|", static_cast<const char*>(target), "|",
                static_cast<const char*>(m_constraintTexts[static_cast<std::size_t>(i)]));
    // InsertString puts the line at i even in a sorted list box, which keeps line and row indexes
    // equal.
    if (list->InsertString(i, line) == LB_ERR) return FALSE;
  }
  // The extent only grows, so the scroll range never hides a line.
  int widest = 0;
  if (CDC* dc = list->GetDC()) {
    for (int i = 0; i < list->GetCount(); ++i) {
      CString line;
      list->GetText(i, line);
      const int width = static_cast<int>(dc->GetTextExtent(line).cx);
      if (width > widest) widest = width;
    }
    list->ReleaseDC(dc);
  }
  if (list->GetHorizontalExtent() < widest) list->SetHorizontalExtent(widest);
  return TRUE;
}

namespace {
// The refill drops the selection. Row order does not change with the name format, so the old index
// still means the same row.
void Refill(CAsmOpConstraintPage* page) {
  auto* list = static_cast<CListBox*>(page->GetDlgItem(IDC_CONSTRAINTS));
  const int selected = list ? list->GetCurSel() : LB_ERR;
  page->FillConstraintList(list);
  if (list && selected != LB_ERR) list->SetCurSel(selected);
}
}  // namespace

void CAsmOpConstraintPage::OnLongNames() {
  // Takes in what was typed or ticked, so the closing UpdateData(FALSE) does not overwrite it with
  // older values.
  UpdateData(TRUE);
  // Set before Refill, since RowName reads it for every line.
  m_nNameFormat = 0;
  Refill(this);
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return;
  // An empty field stays empty even if its node is still held, as after OnAdd.
  if (!m_strObject.IsEmpty() && !LongName(doc, m_pObjectNode, &m_strObject)) return;
  if (!m_strTarget.IsEmpty() && !LongName(doc, m_pTargetNode, &m_strTarget)) return;
  UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnShortNames() {
  UpdateData(TRUE);
  m_nNameFormat = 1;
  Refill(this);
  if (!m_strObject.IsEmpty() && !GetShortName(m_pObjectNode, &m_strObject)) return;
  if (!m_strTarget.IsEmpty() && !GetShortName(m_pTargetNode, &m_strTarget)) return;
  UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnShowNormals() {
  if (m_objectNodes.size() != m_targetNodes.size()) return;
  CComPtr<IQXProcessDefMgr4> manager = As<IQXProcessDefMgr4>(m_pManager);
  if (!manager) return;
  // The operation is made visible before its features; anything but an assembly operation ends the
  // call here.
  if (m_pData && m_pData->m_pElement) {
    CComPtr<IAPAssemblyOperation> operation = As<IAPAssemblyOperation>(m_pData->m_pElement);
    if (!operation || FAILED(manager->MakeElementVisible(m_pData->m_pElement, 0))) return;
  }
  for (std::size_t i = 0; i < m_objectNodes.size(); ++i) {
    if (!Document(m_pView)) return;
    // Only while the current constraint's features are held.
    CComPtr<IAPElement> object = m_pObjectNode ? As<IAPElement>(m_objectNodes[i]) : nullptr;
    CComPtr<IAPElement> target = m_pTargetNode ? As<IAPElement>(m_targetNodes[i]) : nullptr;
    // The first end without a visible element stops the run; rows before it keep their normals
    // shown.
    if (!object || FAILED(manager->MakeElementVisible(object, 0))) return;
    if (!target || FAILED(manager->MakeElementVisible(target, 0))) return;
    manager->ShowNormal(object);
    manager->ShowNormal(target);
  }
}

void CAsmOpConstraintPage::OnHideNormals() {
  if (m_objectNodes.size() != m_targetNodes.size()) return;
  CComPtr<IQXProcessDefMgr4> manager = As<IQXProcessDefMgr4>(m_pManager);
  if (!manager) return;
  if (m_pData && m_pData->m_pElement && !As<IAPAssemblyOperation>(m_pData->m_pElement)) return;
  for (std::size_t i = 0; i < m_objectNodes.size(); ++i) {
    if (!Document(m_pView)) return;
    CComPtr<IAPElement> object = m_pObjectNode ? As<IAPElement>(m_objectNodes[i]) : nullptr;
    CComPtr<IAPElement> target = m_pTargetNode ? As<IAPElement>(m_targetNodes[i]) : nullptr;
    // An end without an element is passed over, where OnShowNormals would stop, so later rows are
    // still hidden.
    if (object) manager->HideNormal(object);
    if (target) manager->HideNormal(target);
  }
}

// FALSE only when both ends are a plane or a point: plane with point is refused, plane with hole
// is allowed. A field still empty leaves the pair undecided and gives TRUE.
BOOL CAsmOpConstraintPage::IsFloatFastenerApplicable() {
  if (m_strObject.IsEmpty() || m_strTarget.IsEmpty()) return TRUE;
  auto flat = [](IAPNode* n) { return n && (As<IAPPlaneFeature>(n) || As<IAPPointFeature>(n)); };
  return !(flat(m_pTargetNode) && flat(m_pObjectNode));
}

void CAsmOpConstraintPage::OnFloat() {
  UpdateData(TRUE);
  // Only ticking is checked; a refused tick is cleared in the member and then pushed back to the
  // control.
  if (m_bFloat && !IsFloatFastenerApplicable()) {
    m_bFloat = FALSE;
    AfxMessageBox("Float and Fastener are not applied here", MB_OK);
    UpdateData(FALSE);
  }
}
