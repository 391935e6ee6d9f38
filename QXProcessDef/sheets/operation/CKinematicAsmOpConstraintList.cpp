// The kinematic constraint page's list: loading a row, moving, removing,
// clearing, swapping, normals and the type names.
#include <cstdlib>

#include "afx/msg.h"
#include "common/DecimalNumber.h"
#include "model/ModelLookup.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/CKinematicAsmOpConstraintPage.h"
#include "sheets/operation/KinematicOpResources.h"

using namespace qx::sheets::asmop;
using namespace qx::sheets::kinop;

namespace {
// The position in this table is the constraint type number and also the index in the type combo
// box, so the order must not change. Type 4 is the one that uses the dimension value.
const char* const kTypeNames[] = {"Coincident", "Tangent", "Perpendicular", "Parallel", "Dimension"};
}  // namespace

// A type outside 0 to 4 gets the name of type 0, so the table is not read out of bounds.
CString CKinematicAsmOpConstraintPage::ConstraintTypeName(int type) {
  return CString(type >= 0 && type <= 4 ? kTypeNames[type] : kTypeNames[0]);
}

// The reverse of ConstraintTypeName. A blank or unknown text gives 0, so a row whose type cell was
// left empty is read as Coincident.
int CKinematicAsmOpConstraintPage::ConstraintTypeFromName(const CString& name) {
  for (int i = 0; i < 5; ++i)
    if (name == kTypeNames[i]) return i;
  return 0;
}

// Makes a row the current constraint. It changes member variables and no controls, so the caller
// has to follow with UpdateData(FALSE) to show the result.
void CKinematicAsmOpConstraintPage::LoadConstraintFromRow(int row) {
  m_pObjectNode.Release();
  m_pTargetNode.Release();
  // A row whose feature is gone loads neither end.
  CComPtr<IAPDocument> doc = Document(m_pView);
  CComPtr<IAPNode> object, target;
  if (!doc || !GetRowObjectFeature(row, &object) || !IsNodeInDocument(doc, object)) return;
  m_pObjectNode = object;
  if (!GetRowTargetFeature(row, &target) || !IsNodeInDocument(doc, target)) return;
  m_pTargetNode = target;
  if (!ShowConstraintFeatures(m_pManager, m_pView, m_nNameFormat, m_pObjectNode, m_pTargetNode, &m_strObject,
                              &m_strTarget))
    return;
  // The list's cell texts are the store for type, dimension and weight, so they are parsed back
  // here; the features come from the vectors kept beside the list.
  m_nConstraintType = ConstraintTypeFromName(m_constraintList.GetItemText(row, 2));
  const CString dimension = m_constraintList.GetItemText(row, 3);
  m_dDimension = qx::ReadDecimal(static_cast<const char*>(dimension));
  m_nWeight = std::atoi(m_constraintList.GetItemText(row, 4));
}

void CKinematicAsmOpConstraintPage::OnClickConstraintList(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  // Takes over edits in the other fields, such as name and description, which the
  // UpdateData(FALSE) below would otherwise overwrite with old values.
  UpdateData(TRUE);
  const int row = m_constraintList.GetSelectionMark();
  if (row < 0) return;
  LoadConstraintFromRow(row);
  EnableConstraintFields(TRUE);
  UpdateData(FALSE);
  // Must follow UpdateData(FALSE), because it reads the combo box back. It also turns the
  // dimension fields off for types other than 4, which EnableConstraintFields(TRUE) leaves as they
  // are.
  OnConstraintTypeChanged();
}

// Inserts a copy of a row before position to, where to may equal the row count to append. The two
// feature vectors get the same insertion, so their indices still match the rows.
BOOL CKinematicAsmOpConstraintPage::CopyRow(int from, int to) {
  const int n = m_constraintList.GetItemCount();
  if (from == to || from < 0 || to < 0 || from >= n || to > n) return FALSE;
  if (m_constraintList.InsertItem(to, m_constraintList.GetItemText(from, 0)) < 0) return FALSE;
  // The insertion pushes the original down by one if it stood below the new row. Copying 3 to 1
  // leaves the original at 4; copying 1 to 3 leaves it at 1.
  const int source = from > to ? from + 1 : from;
  for (int c = 1; c < 9; ++c) m_constraintList.SetItemText(to, c, m_constraintList.GetItemText(source, c));
  for (auto* features : {&m_rowObjects, &m_rowTargets}) {
    // Read at the old index before the insert, and held in a variable of its own, since the insert
    // shifts the elements and may reallocate them.
    const CComPtr<IAPNode> feature = (*features)[static_cast<std::size_t>(from)];
    features->insert(features->begin() + to, feature);
  }
  return TRUE;
}

// Copies the row and then deletes the original, so to is a position counted before the move.
// MoveRow(1, 3) inserts at 3 and deletes 1, and the row ends up at 2.
BOOL CKinematicAsmOpConstraintPage::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return FALSE;
  if (!CopyRow(from, to)) return FALSE;
  const int copied = from > to ? from + 1 : from;
  m_constraintList.DeleteItem(copied);
  m_rowObjects.erase(m_rowObjects.begin() + copied);
  m_rowTargets.erase(m_rowTargets.begin() + copied);
  return TRUE;
}

// Moves the marked row one place and wraps round at either end. With four rows, up from 0 calls
// MoveRow(0, 4) and lands at 3; down from 1 calls MoveRow(1, 3) and lands at 2; down from 3 calls
// MoveRow(3, 0) and lands at 0.
void CKinematicAsmOpConstraintPage::MoveSelected(bool up) {
  const int n = m_constraintList.GetItemCount();
  const int s = m_constraintList.GetSelectionMark();
  if (n < 2 || s < 0) return;
  int at = 0;
  if (up) {
    at = s > 0 ? s - 1 : n - 1;
    if (!MoveRow(s, s > 0 ? s - 1 : n)) return;
  } else {
    at = s < n - 1 ? s + 1 : 0;
    if (!MoveRow(s, s < n - 1 ? s + 2 : 0)) return;
  }
  LoadConstraintFromRow(at);
  // The highlight went with the deleted original, so the mark and the selected state are set again
  // on the row's new place.
  m_constraintList.SetSelectionMark(at);
  m_constraintList.SetItemState(at, LVIS_SELECTED, LVIS_SELECTED);
  SetModified(TRUE);
  UpdateData(FALSE);
}

void CKinematicAsmOpConstraintPage::OnMoveUp() { MoveSelected(true); }

void CKinematicAsmOpConstraintPage::OnMoveDown() { MoveSelected(false); }

void CKinematicAsmOpConstraintPage::OnRemove() {
  UpdateData(TRUE);
  EnableValidate(FALSE);
  const int n = m_constraintList.GetItemCount();
  const int s = m_constraintList.GetSelectionMark();
  if (n == 0 || s < 0 || s >= n) return;
  // The row and its entries in both vectors go together; dropping just one would pair later rows
  // with the wrong features.
  m_constraintList.DeleteItem(s);
  m_rowObjects.erase(m_rowObjects.begin() + s);
  m_rowTargets.erase(m_rowTargets.begin() + s);
  m_constraintList.SetSelectionMark(-1);
  OnClear();
  SetModified(TRUE);
  UpdateData(FALSE);
}

// Empties the current constraint and leaves the list alone. The dimension fields go off because
// type 0 has no dimension, and 100 is the weight a new constraint starts with.
void CKinematicAsmOpConstraintPage::OnClear() {
  m_strObject = m_strTarget = "";
  m_pObjectNode.Release();
  m_pTargetNode.Release();
  m_nConstraintType = 0;
  m_dDimension = 0.0;
  m_nWeight = 100;
  if (CWnd* w = GetDlgItem(IDC_DIMENSION_LABEL)) w->EnableWindow(FALSE);
  if (CWnd* w = GetDlgItem(IDC_DIMENSION)) w->EnableWindow(FALSE);
  UpdateData(FALSE);
}

// Unlike OnClear, this keeps the two feature nodes and does not refresh the controls, so the
// caller has to call UpdateData(FALSE). The selection mark stays too; OnModify therefore also
// tests the highlight, which is removed here.
void CKinematicAsmOpConstraintPage::ResetCurrentConstraint() {
  const int mark = m_constraintList.GetSelectionMark();
  if (mark >= 0) m_constraintList.SetItemState(mark, 0, LVIS_SELECTED);
  m_strObject = m_strTarget = "";
  m_nConstraintType = 0;
  m_dDimension = 0.0;
  m_nWeight = 100;
  EnableConstraintFields(FALSE);
  EnableValidate(FALSE);
}

void CKinematicAsmOpConstraintPage::OnSwapObjectTarget() {
  if (m_strObject.IsEmpty() || m_strTarget.IsEmpty() || !m_pObjectNode || !m_pTargetNode) return;
  std::swap(m_strObject, m_strTarget);
  // Names and nodes are swapped together, since ComposeRow shows the texts but takes the long
  // names from the nodes.
  std::swap(m_pObjectNode, m_pTargetNode);
  UpdateData(FALSE);
}

// On TRUE the caller owns a reference to the feature. FALSE with a null pointer means the row is
// out of range or holds no feature, as happens when its stored name was not found.
BOOL CKinematicAsmOpConstraintPage::GetRowFeature(int row, bool object, IAPNode** feature) {
  *feature = nullptr;
  const auto& features = object ? m_rowObjects : m_rowTargets;
  if (row < 0 || row >= static_cast<int>(features.size()) || !features[static_cast<std::size_t>(row)]) return FALSE;
  *feature = features[static_cast<std::size_t>(row)];
  (*feature)->AddRef();
  return TRUE;
}

BOOL CKinematicAsmOpConstraintPage::GetRowObjectFeature(int row, IAPNode** feature) {
  return GetRowFeature(row, true, feature);
}

BOOL CKinematicAsmOpConstraintPage::GetRowTargetFeature(int row, IAPNode** feature) {
  return GetRowFeature(row, false, feature);
}

void CKinematicAsmOpConstraintPage::ShowRowNormals(BOOL show) {
  const int n = m_constraintList.GetItemCount();
  if (n == 0) return;
  CComPtr<IQXProcessDefMgr4> manager = As<IQXProcessDefMgr4>(m_pManager);
  if (!manager) return;
  if (m_pData && m_pData->m_pElement) {
    if (!As<IAPKinematicAssemblyOperation>(m_pData->m_pElement)) return;
    manager->MakeElementVisible(m_pData->m_pElement, 0);
  }
  // A row with a missing end stops the whole loop, so the rows after it are not reached.
  for (int r = 0; r < n; ++r) {
    if (!Document(m_pView)) return;
    // Only while the current constraint's features are held.
    CComPtr<IAPNode> objectNode, targetNode;
    CComPtr<IAPElement> object, target;
    if (m_pObjectNode && GetRowObjectFeature(r, &objectNode)) object = As<IAPElement>(objectNode);
    if (m_pTargetNode && GetRowTargetFeature(r, &targetNode)) target = As<IAPElement>(targetNode);
    if (!object || FAILED(manager->MakeElementVisible(object, 0))) return;
    if (!target || FAILED(manager->MakeElementVisible(target, 0))) return;
    if (show) {
      manager->ShowNormal(object);
      manager->ShowNormal(target);
    } else {
      manager->HideNormal(object);
      manager->HideNormal(target);
    }
  }
}

void CKinematicAsmOpConstraintPage::OnShowNormals() { ShowRowNormals(TRUE); }

void CKinematicAsmOpConstraintPage::OnHideNormals() { ShowRowNormals(FALSE); }
