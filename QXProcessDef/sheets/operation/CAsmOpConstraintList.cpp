// The constraint page's list editing: arrow picks, Fastener, Add, Modify,
// Clear, loading a row, Remove, Move Up and Down, and Apply.
#include <array>
#include <cstdlib>

#include "afx/msg.h"
#include "com/creation.h"
#include "common/DecimalNumber.h"
#include "sheets/operation/AsmOpResources.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/CAsmOpConstraintPage.h"

using namespace qx::sheets::asmop;

namespace {
// Edits the page's constraint rows and writes them to the record on Apply. A row lives at one
// index in four parallel vectors (object node, target node, text, data as read), and the list box
// shows the same rows in the same order. The handlers take the controls in with UpdateData(TRUE),
// change the vectors, bring the list box into line and push the fields back with
// UpdateData(FALSE). A row's text packs Float, Fastener and diameter between '|' signs, and
// SplitText takes it apart again. The record itself stays untouched here until OnApply, which
// checks the rows before it rewrites the constraints.
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;

// The type interfaces in the order the arrow picks ask them.
const std::array<std::pair<bool (*)(IUnknown*), int>, 8>& ArrowOrder() {
  static const std::array<std::pair<bool (*)(IUnknown*), int>, 8> order{{
      {[](IUnknown* p) { return static_cast<bool>(As<IAPPinFeature>(p)); }, kPin},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPHoleFeature>(p)); }, kHole},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPTabFeature>(p)); }, kTab},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPSlotFeature>(p)); }, kSlot},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPPlaneFeature>(p)); }, kPlane},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPPointFeature>(p)); }, kPoint},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPTaperedPinFeature>(p)); }, kTaperedPin},
      {[](IUnknown* p) { return static_cast<bool>(As<IAPTaperedHoleFeature>(p)); }, kTaperedHole},
  }};
  return order;
}

// Float, Fastener and diameter from a row's text; FALSE when a field is
// missing. Only "Yes" ticks; a diameter that is no number reads 0.
BOOL SplitText(const CString& text, BOOL* isFloat, BOOL* fastener, double* diameter) {
  // "Yes|No|0.25" has its bars at 3 and 6, so the fields are "Yes", "No" and "0.25". The outputs
  // are written only once both bars are found, so a FALSE leaves them as they were.
  const std::string s(static_cast<const char*>(text));
  const auto first = s.find('|');
  if (first == std::string::npos) return FALSE;
  const auto second = s.find('|', first + 1);
  if (second == std::string::npos) return FALSE;
  // A third bar is optional: without it the diameter runs to the end of the text, with it whatever
  // follows is ignored.
  const auto end = s.find('|', second + 1);
  *isFloat = s.substr(0, first) == "Yes";
  *fastener = s.substr(first + 1, second - first - 1) == "Yes";
  *diameter = qx::ReadDecimal(s.substr(second + 1, end == std::string::npos ? std::string::npos : end - second - 1));
  return TRUE;
}

// Takes the item out first, so "to" is its final index in either direction: A,B,C with from 0 and
// to 2 becomes B,C and then B,C,A. Both indexes must lie inside the vector.
template <class T>
void Move(std::vector<T>& v, int from, int to) {
  T item = std::move(v[static_cast<std::size_t>(from)]);
  v.erase(v.begin() + from);
  v.insert(v.begin() + to, std::move(item));
}
}  // namespace

// The box has no owner window, so kBox's MB_TASKMODAL is what keeps the thread's other windows
// disabled while it is up.
void CAsmOpConstraintPage::ShowErrorBox(const char* header, bool objectMissing, bool targetMissing) {
  CString text = header;
  if (objectMissing) text += "The Object Feature is required. \n";
  if (targetMissing) text += "The Target Feature is required. \n";
  ::MessageBox(nullptr, text, "Error", kBox);
}

// The feature in the opposite field decides which types are offered. When it is null or answers
// none of the listed interfaces, no pick starts and the result is still TRUE; FALSE means no
// document or a pick that would not start.
BOOL CAsmOpConstraintPage::StartPickMating(IAPNode* other) {
  if (!Document(m_pView)) return FALSE;
  // A feature that answers several interfaces ends up with the pick of the last one in ArrowOrder,
  // so the table's order matters.
  for (const auto& [answers, code] : ArrowOrder()) {
    if (!other || !answers(other)) continue;
    std::vector<int> types = OfferedTypes(code);
    // A later start replaces the earlier pick.
    if (!StartFeaturePick(types.data(), static_cast<int>(types.size()), m_pView)) return FALSE;
  }
  return TRUE;
}

// An end of 0 picks for the object field and 1 for the target field. The opposite field narrows
// the types; while it is empty, all eight are offered.
void CAsmOpConstraintPage::PickEnd(int end) {
  m_nPickEnd = end;
  UpdateData(TRUE);
  if ((end == 0 ? m_strTarget : m_strObject).IsEmpty()) {
    int all[] = {kPin, kHole, kTab, kSlot, kPlane, kPoint, kTaperedPin, kTaperedHole};
    StartFeaturePick(all, 8, m_pView);
    return;
  }
  StartPickMating(end == 0 ? m_pTargetNode : m_pObjectNode);
}

void CAsmOpConstraintPage::OnPickObject() { PickEnd(0); }

void CAsmOpConstraintPage::OnPickTarget() { PickEnd(1); }

// Serves the check box and also OnAdd and OnClear, which untick Fastener first and then call this
// to zero the diameter and disable its field.
void CAsmOpConstraintPage::OnFastener() {
  UpdateData(TRUE);
  if (!m_bFastener) {
    m_dFastenerDiameter = 0.0;
    UpdateData(FALSE);
    EnableDiameter(FALSE);
    UpdateData(FALSE);
    return;
  }
  // This test passes while a field is empty, so missing features are still reported by the next
  // check.
  if (!IsFloatFastenerApplicable()) {
    AfxMessageBox("Float and Fastener are not applied here", MB_OK);
    m_dFastenerDiameter = 0.0;
    m_bFastener = FALSE;
    UpdateData(FALSE);
    EnableDiameter(FALSE);
    return;
  }
  if (m_strObject.IsEmpty() || m_strTarget.IsEmpty()) {
    ShowErrorBox("The follow errors have occurred: \n\n", m_strObject.IsEmpty(), m_strTarget.IsEmpty());
    return;
  }
  // Enabled before the sizes are looked up, so the field is open for typing even when one of the
  // returns below is taken.
  EnableDiameter(TRUE);
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities || !Document(m_pView) || !m_pObjectNode)
    return;
  CComPtr<IAPFeature> object = As<IAPFeature>(m_pObjectNode);
  if (!object) return;
  double objectSize = 0.0, targetSize = 0.0;
  utilities->GetFeatureSize(object, &objectSize);
  if (!m_pTargetNode) return;
  CComPtr<IAPFeature> target = As<IAPFeature>(m_pTargetNode);
  if (!target) return;
  utilities->GetFeatureSize(target, &targetSize);
  // The smaller of the two sizes is proposed: 6.0 against 6.5 gives 6.0.
  m_dFastenerDiameter = objectSize < targetSize ? objectSize : targetSize;
  UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnAdd() {
  SetModified(TRUE);
  // Validate stays disabled from an edit until OnApply enables it again.
  if (CWnd* w = GetDlgItem(IDC_VALIDATE)) w->EnableWindow(FALSE);
  if (m_strObject.IsEmpty() || m_strTarget.IsEmpty()) {
    ShowErrorBox("The follow errors have occurred: \n\n", m_strObject.IsEmpty(), m_strTarget.IsEmpty());
    return;
  }
  UpdateData(TRUE);
  // The empty RowAsRead marks a row that did not come from the record: OnApply then has no
  // features to give back and takes the diameter from the text.
  AppendRow(m_pObjectNode, m_pTargetNode, ConstraintText(), RowAsRead());
  if (!FillConstraintList(static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS)))) return;
  // Only the texts are emptied. Unlike ClearCurrent, this keeps the two current nodes, which
  // OnShowNormals and OnHideNormals need to be held before they touch the rows.
  m_strObject = m_strTarget = "";
  m_bFloat = m_bFastener = FALSE;
  m_dFastenerDiameter = 0.0;
  // Must come before OnFastener, which starts by reading the controls and would otherwise bring
  // the old tick back.
  UpdateData(FALSE);
  m_nObjectType = m_nTargetType = 0;
  UpdateData(TRUE);
  OnFastener();
  UpdateData(FALSE);
  UpdateData(TRUE);
  // Set after the last UpdateData(TRUE), so that reading the controls cannot undo it.
  m_strStatus = CString(' ', 27);
  UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnModify() {
  UpdateData(TRUE);
  if (m_strObject.IsEmpty() || m_strTarget.IsEmpty()) {
    ShowErrorBox("The follow errors have occurred: \n\n", m_strObject.IsEmpty(), m_strTarget.IsEmpty());
    return;
  }
  SetModified(TRUE);
  if (CWnd* w = GetDlgItem(IDC_VALIDATE)) w->EnableWindow(FALSE);
  const CString text = ConstraintText();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS));
  const int s = list ? list->GetCurSel() : LB_ERR;
  // Covers no selection (LB_ERR is negative) and a line that has no row behind it.
  if (s < 0 || s >= static_cast<int>(m_constraintTexts.size())) return;
  const auto row = static_cast<std::size_t>(s);
  m_objectNodes[row] = m_pObjectNode;
  m_targetNodes[row] = m_pTargetNode;
  m_constraintTexts[row] = text;
  // The row now stands for the current fields, so what was read for it is dropped; kept, it could
  // give OnApply the old diameter or features.
  m_rowsAsRead[row] = RowAsRead();
  if (!FillConstraintList(list)) return;
  // The refill deletes every line and the selection with them, so the same row is selected again.
  list->SetCurSel(s);
  UpdateData(FALSE);
}

// Changes members only; the caller must follow with UpdateData(FALSE) for the controls to show it.
void CAsmOpConstraintPage::ClearCurrent() {
  m_strObject = m_strTarget = "";
  m_pObjectNode.Release();
  m_pTargetNode.Release();
  m_bFloat = m_bFastener = FALSE;
  m_dFastenerDiameter = 0.0;
}

void CAsmOpConstraintPage::OnClear() {
  m_nObjectType = m_nTargetType = 0;
  ClearCurrent();
  // Puts the cleared tick into the control before OnFastener reads it back, so that its unticked
  // branch runs.
  UpdateData(FALSE);
  OnFastener();
  UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnSelchangeConstraintList() {
  UpdateData(TRUE);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS));
  const int s = list ? list->GetCurSel() : LB_ERR;
  if (s < 0 || s >= static_cast<int>(m_constraintTexts.size())) return;
  const auto row = static_cast<std::size_t>(s);
  m_pObjectNode = m_objectNodes[row];
  m_pTargetNode = m_targetNodes[row];
  if (!ShowConstraintFeatures(m_pManager, m_pView, m_nNameFormat, m_pObjectNode, m_pTargetNode, &m_strObject,
                              &m_strTarget))
    return;
  BOOL isFloat = FALSE, fastener = FALSE;
  double diameter = 0.0;
  // A text that cannot be split empties the whole current constraint, so the fields never show
  // features beside another row's values.
  if (!SplitText(m_constraintTexts[row], &isFloat, &fastener, &diameter)) {
    ClearCurrent();
    UpdateData(FALSE);
    return;
  }
  m_bFloat = isFloat;
  m_bFastener = fastener;
  m_dFastenerDiameter = diameter;
  EnableDiameter(fastener);
  UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnDblclkConstraintList() { OnSelchangeConstraintList(); }

// All four vectors must shrink together, or later rows would pair one constraint's features with
// another's text. The row must exist; OnRemove checks that before calling.
void CAsmOpConstraintPage::EraseRow(int row) {
  const auto at = static_cast<std::ptrdiff_t>(row);
  m_objectNodes.erase(m_objectNodes.begin() + at);
  m_targetNodes.erase(m_targetNodes.begin() + at);
  m_constraintTexts.erase(m_constraintTexts.begin() + at);
  m_rowsAsRead.erase(m_rowsAsRead.begin() + at);
}

// Applies the same move to all four vectors, so a row's nodes, text and data as read stay at one
// index.
void CAsmOpConstraintPage::MoveRow(int from, int to) {
  Move(m_objectNodes, from, to);
  Move(m_targetNodes, from, to);
  Move(m_constraintTexts, from, to);
  Move(m_rowsAsRead, from, to);
}

void CAsmOpConstraintPage::OnRemove() {
  UpdateData(TRUE);
  SetModified(TRUE);
  if (CWnd* w = GetDlgItem(IDC_VALIDATE)) w->EnableWindow(FALSE);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS));
  const int s = list ? list->GetCurSel() : LB_ERR;
  if (s < 0 || s >= static_cast<int>(m_constraintTexts.size())) return;
  // The line goes first: if the list box refuses, the vectors are still whole and both sides
  // agree. Later lines close up just as the vectors do, so no refill is needed.
  if (list->DeleteString(static_cast<UINT>(s)) == LB_ERR) return;
  EraseRow(s);
  m_strSelected = "";
  OnClear();
  UpdateData(FALSE);
}

// With three rows, Up on row 0 moves it to 2 and Down on row 2 moves it to 0. A wrap shifts the
// others by one instead of swapping the ends: A,B,C with Up on A gives B,C,A.
void CAsmOpConstraintPage::MoveSelected(bool up) {
  SetModified(TRUE);
  UpdateData(TRUE);
  if (CWnd* w = GetDlgItem(IDC_VALIDATE)) w->EnableWindow(FALSE);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS));
  const int n = static_cast<int>(m_constraintTexts.size());
  const int s = list ? list->GetCurSel() : LB_ERR;
  if (n < 2 || s < 0 || s >= n) {
    UpdateData(FALSE);
    return;
  }
  // Either end wraps round to the other.
  MoveRow(s, up ? (s == 0 ? n - 1 : s - 1) : (s == n - 1 ? 0 : s + 1));
  if (FillConstraintList(list)) UpdateData(FALSE);
}

void CAsmOpConstraintPage::OnMoveUp() { MoveSelected(true); }

void CAsmOpConstraintPage::OnMoveDown() { MoveSelected(false); }

BOOL CAsmOpConstraintPage::OnApply() {
  if (CWnd* w = GetDlgItem(IDC_VALIDATE)) w->EnableWindow(TRUE);
  // Without its list box the page has nothing to store and must not hold up the apply.
  if (!GetDlgItem(IDC_CONSTRAINTS)) return TRUE;
  // A page that could not show the whole operation must not overwrite it.
  if (!m_bSetUpComplete || !m_pData) return FALSE;
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return FALSE;
  if (!RowsPresent()) return FALSE;
  // Rows are checked before the record changes, so a refusal keeps it whole.
  struct Entry {
    CString object, target;
    BOOL isFloat, fastener;
    double diameter;
    CConstraintData::Features objectsAsRead, targetsAsRead;
  };
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < m_constraintTexts.size(); ++i) {
    const RowAsRead& read = m_rowsAsRead[i];
    // Value-initialised, so an end without a node keeps an empty name and is carried by its
    // features as read.
    Entry e{};
    // An end the record gave no one feature goes back as it was read.
    if (m_objectNodes[i] && !LongName(doc, m_objectNodes[i], &e.object)) return FALSE;
    if (m_targetNodes[i] && !LongName(doc, m_targetNodes[i], &e.target)) return FALSE;
    if (!SplitText(m_constraintTexts[i], &e.isFloat, &e.fastener, &e.diameter)) break;
    // A text left as read keeps every digit of its diameter.
    if (m_constraintTexts[i] == read.text) e.diameter = read.diameter;
    // An end is stored either by its node's name or by the features read for it, never both.
    e.objectsAsRead = m_objectNodes[i] ? CConstraintData::Features() : read.ends[0].features;
    e.targetsAsRead = m_targetNodes[i] ? CConstraintData::Features() : read.ends[1].features;
    entries.push_back(e);
  }
  // Every check that can refuse lies above; from here on the record is rewritten from index 0.
  m_pData->ClearConstraints();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const int at = static_cast<int>(i);
    m_pData->InsertConstraint(at, e.object, e.target, e.isFloat, e.fastener, e.diameter);
    // Addresses the constraint by index, so it has to follow the insert; true is the object end,
    // false the target.
    m_pData->SetFeaturesAsRead(at, true, e.objectsAsRead);
    m_pData->SetFeaturesAsRead(at, false, e.targetsAsRead);
  }
  CPropertyPage::OnApply();
  return TRUE;
}

// TRUE means that no missing feature was found, which includes the case of no document to ask.
// Only the first missing end is reported, a row's object before its target.
BOOL CAsmOpConstraintPage::RowsPresent() {
  if (!GetDlgItem(IDC_CONSTRAINTS)) return TRUE;
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return TRUE;
  // A row whose feature is gone is named, with the end that lacks it.
  for (std::size_t i = 0; i < m_constraintTexts.size(); ++i) {
    const int row = static_cast<int>(i);
    for (const bool object : {true, false}) {
      if (!IsStale(doc, row, object)) continue;
      ReportRowFeatureLeft(row, StaleName(doc, row, object), object);
      return FALSE;
    }
  }
  return TRUE;
}

// The scope hangs on m_pRefNode alone, so it is the same for both ends of a constraint.
BOOL CAsmOpConstraintPage::IsInParentAssembly(IAPElement* element, BOOL* inside) {
  return IsInScope(m_pRefNode, element, inside);
}
