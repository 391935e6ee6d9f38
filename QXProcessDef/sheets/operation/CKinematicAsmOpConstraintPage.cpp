// Set-up of the kinematic constraint page, picks, the type field, the name
// format, Add, Modify and Apply.
#include "sheets/operation/CKinematicAsmOpConstraintPage.h"

#include <charconv>
#include <cstdlib>

#include "afx/msg.h"
#include "common/DecimalNumber.h"
#include "model/ModelLookup.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/KinematicOpResources.h"

using namespace qx::sheets::asmop;
using namespace qx::sheets::kinop;

IMPLEMENT_DYNCREATE(CKinematicAsmOpConstraintPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKinematicAsmOpConstraintPage, CPropertyPage)
ON_BN_CLICKED(IDC_PICK_OBJECT, OnPickObject)
ON_BN_CLICKED(IDC_PICK_TARGET, OnPickTarget)
ON_BN_CLICKED(IDC_OBJECT_FROM_TREE, OnObjectFromTree)
ON_BN_CLICKED(IDC_TARGET_FROM_TREE, OnTargetFromTree)
ON_CBN_SELCHANGE(IDC_CONSTRAINT_TYPE, OnConstraintTypeChanged)
ON_BN_CLICKED(IDC_SHORT_NAMES, OnShortNames)
ON_BN_CLICKED(IDC_LONG_NAMES, OnLongNames)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
ON_NOTIFY(NM_CLICK, IDC_KIN_CONSTRAINTS, OnClickConstraintList)
ON_BN_CLICKED(IDC_MOVE_UP, OnMoveUp)
ON_BN_CLICKED(IDC_MOVE_DOWN, OnMoveDown)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_BN_CLICKED(IDC_SWAP, OnSwapObjectTarget)
ON_BN_CLICKED(IDC_SHOW_NORMALS, OnShowNormals)
ON_BN_CLICKED(IDC_HIDE_NORMALS, OnHideNormals)
ON_BN_CLICKED(IDC_VALIDATE, OnValidate)
ON_MESSAGE(QX_WM_DOCUMENT_CHANGED, OnDocumentChanged)
END_MESSAGE_MAP()

namespace {
// The boxes are opened without an owner window, so MB_TASKMODAL is what keeps the thread's other
// top-level windows from taking input meanwhile.
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;
// Columns that hold both forms of each name. They have zero width, and the visible columns 0 and 1
// are copied from them whenever the name format changes.
constexpr int kObjectShort = 5, kObjectLong = 6, kTargetShort = 7, kTargetLong = 8;

// "%f" whatever the process locale.
CString FixedText(double value) { return CString(qx::FixedText(value).c_str()); }

CString IntText(int value) {
  CString s;
  s.Format("%d", value);
  return s;
}

// The integer at the start of the text, as atoi reads it; 0 for none, and
// kept within int.
int LeadingInt(const CString& text) {
  // A text such as "85 %" gives 85. The range test matters where long is wider than int; the lower
  // limit is written as a subtraction because 2147483648 does not fit an int literal.
  const long value = std::strtol(text, nullptr, 10);
  return value > 2147483647L ? 2147483647 : value < -2147483647L - 1 ? -2147483647 - 1 : static_cast<int>(value);
}

// A control that the dialog does not have is passed over, so callers need no check of their own.
void Enable(CWnd* page, int id, BOOL on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on);
}
}  // namespace

CKinematicAsmOpConstraintPage::CKinematicAsmOpConstraintPage() : CPropertyPage(IDD_KINOP_CONSTRAINT) {}

CKinematicAsmOpConstraintPage::~CKinematicAsmOpConstraintPage() = default;

LRESULT CKinematicAsmOpConstraintPage::OnDocumentChanged(WPARAM, LPARAM) {
  m_watch.Taken();
  // The rows keep the features they hold; what is refreshed is the names shown for them.
  ShowRowNames();
  return 0;
}

// Without a window or a document there is nothing to compare, and the answer is TRUE. OnApply
// therefore tests for both itself before it relies on this.
BOOL CKinematicAsmOpConstraintPage::RowsPresent() {
  if (!m_hWnd) return TRUE;
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return TRUE;
  // A row whose feature is gone is named, with the end that lacks it: by
  // the feature's own name, or by the stored name that found none.
  const int n = m_constraintList.GetItemCount();
  for (int r = 0; r < n; ++r) {
    // Object before target, row by row, and the first end that fails is reported and stops the
    // check, so one call shows one report at most.
    for (const bool object : {true, false}) {
      CComPtr<IAPNode> node;
      if ((object ? GetRowObjectFeature(r, &node) : GetRowTargetFeature(r, &node)) && !HasLeftDocument(doc, node))
        continue;
      CString name;
      if (!node || !ReadName(As<IAPElement>(node), &name))
        name = m_constraintList.GetItemText(r, object ? kObjectLong : kTargetLong);
      ReportRowFeatureLeft(r, name, object);
      return FALSE;
    }
  }
  return TRUE;
}

// Writes the names anew from the features the rows hold, into the hidden columns as well as the
// visible ones. Without the hidden ones, the next change of name format would bring the old names
// back.
void CKinematicAsmOpConstraintPage::ShowRowNames() {
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return;
  // Long and short name of a feature held; false leaves the texts as they
  // are (a row whose stored name found nothing keeps it).
  auto names = [&](IAPNode* node, CString* longName, CString* shortName) {
    if (!node) return false;
    // A feature that has left the document is shown by its own name with the mark added, the same
    // text in the long and the short form.
    if (HasLeftDocument(doc, node)) {
      if (!ReadName(As<IAPElement>(node), longName)) return false;
      *longName += kMissingMark;
      *shortName = *longName;
      return true;
    }
    return LongName(doc, node, longName) && ShortName(doc, node, shortName);
  };
  const bool longNames = m_nNameFormat == 0;
  const int n = m_constraintList.GetItemCount();
  // The vectors are indexed along with the rows, so the loop also stops at the end of
  // m_rowObjects.
  for (int r = 0; r < n && r < static_cast<int>(m_rowObjects.size()); ++r) {
    const auto i = static_cast<std::size_t>(r);
    CString longName, shortName;
    if (names(m_rowObjects[i], &longName, &shortName)) {
      m_constraintList.SetItemText(r, kObjectShort, shortName);
      m_constraintList.SetItemText(r, kObjectLong, longName);
      m_constraintList.SetItemText(r, 0, longNames ? longName : shortName);
    }
    if (names(m_rowTargets[i], &longName, &shortName)) {
      m_constraintList.SetItemText(r, kTargetShort, shortName);
      m_constraintList.SetItemText(r, kTargetLong, longName);
      m_constraintList.SetItemText(r, 1, longNames ? longName : shortName);
    }
  }
  FollowCurrentNames(this, doc, m_nNameFormat, m_pObjectNode, m_pTargetNode, &m_strObject, &m_strTarget);
}

void CKinematicAsmOpConstraintPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_KIN_CONSTRAINTS, m_constraintList);
  DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_NAME, m_strName);
  DDX_Text(dx, IDC_OBJECT, m_strObject);
  DDX_Text(dx, IDC_TARGET, m_strTarget);
  DDX_Text(dx, IDC_WEIGHT, m_nWeight);
  DDX_Text(dx, IDC_STATUS, m_strStatus);
  // The value is the position within the radio group that starts at the long names button, so 0
  // means long names; the tests for m_nNameFormat == 0 rest on this.
  DDX_Radio(dx, IDC_LONG_NAMES, m_nNameFormat);
  // The combo index is used directly as the constraint type, so the entries have to stand in the
  // order of the type name table.
  DDX_CBIndex(dx, IDC_CONSTRAINT_TYPE, m_nConstraintType);
  DDX_Text(dx, IDC_DIMENSION, m_dDimension);
  DDX_Control(dx, IDC_DYNAMIC_PARTS, m_dynamicPartsList);
  DDX_Control(dx, IDC_STATIC_PARTS, m_staticPartsList);
  // Checked last, so that a weight out of range leaves no field unread.
  DDV_MinMaxInt(dx, m_nWeight, 0, 100);
}

void CKinematicAsmOpConstraintPage::EnableValidate(BOOL on) { Enable(this, IDC_VALIDATE, on); }

BOOL CKinematicAsmOpConstraintPage::OnInitDialog() {
  // This start-up and the exchange after it attach the list controls to their members, so they
  // have to come before the columns and rows are filled.
  CPropertyPage::OnInitDialog();
  ShowWindow(SW_RESTORE);
  UpdateData(TRUE);
  const std::pair<CBitmap*, UINT> bitmaps[] = {{&m_bmpPick, IDB_PICK_ARROW}, {&m_bmpTree, IDB_TREE_PICK},
                                               {&m_bmpSwap, IDB_SWAP}};
  // The bitmaps are members because a button just borrows the handle it is given; they have to
  // outlive the buttons. One pick bitmap serves two buttons.
  for (const auto& [bitmap, id] : bitmaps) bitmap->LoadBitmap(id);
  const std::pair<int, CBitmap*> buttons[] = {{IDC_PICK_OBJECT, &m_bmpPick}, {IDC_PICK_TARGET, &m_bmpPick},
                                              {IDC_TARGET_FROM_TREE, &m_bmpTree}, {IDC_OBJECT_FROM_TREE, &m_bmpTree},
                                              {IDC_SWAP, &m_bmpSwap}};
  for (const auto& [id, bitmap] : buttons)
    if (auto* b = static_cast<CButton*>(GetDlgItem(id))) b->SetBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle()));

  if (m_pData) {
    m_pData->GetName(&m_strName);
    m_pData->GetDescription(&m_strDescription);
  }
  EnableConstraintFields(FALSE);
  EnableValidate(FALSE);
  CComPtr<IAPDocument> doc = Document(m_pView);
  int count = 0;
  // Without a record, or if the count cannot be read, the page opens with an empty list. The loop
  // below may then use m_pData unchecked, since it runs only for a count above zero.
  if (!m_pData || FAILED(m_pData->GetNumConstraints(&count))) count = 0;

  if (CHeaderCtrl* header = m_constraintList.GetHeaderCtrl()) {
    m_headerCtrl.SubclassWindow(header->m_hWnd);
    // These are the zero-width columns created below, which hold the names in both forms.
    m_headerCtrl.SetLockedColumns({kObjectShort, kObjectLong, kTargetShort, kTargetLong});
  }
  static const std::pair<const char*, int> kColumns[] = {
      {"Object", 70},       {"Target", 70},      {"Constraint Type", 90}, {"Dimension", 60}, {"Weight Factor", 60},
      {"Object Short", 0},  {"Object Long", 0},  {"Target Short", 0},     {"Target Long", 0}};
  for (int c = 0; c < 9; ++c) m_constraintList.InsertColumn(c, kColumns[c].first, LVCFMT_LEFT, kColumns[c].second);

  // Reads the record's constraints into rows, with m_pObjectNode and m_pTargetNode as working
  // variables, so after the loop they still hold the ends of the last row read. Columns 0 and 1
  // stay empty until ApplyNameFormat fills them.
  for (int i = 0; i < count; ++i) {
    CString object, target;
    int type = 0, weight = 0;
    double dimension = 0.0;
    if (FAILED(m_pData->GetConstraint(i, &object, &target, &type, &dimension, &weight))) break;
    // A feature gone from the document keeps its row under its stored
    // name, so that the next store refuses rather than drops it.
    m_pObjectNode.Release();
    // The lookups write straight into these pointers, so both must be empty beforehand; otherwise
    // the feature of the previous row would be leaked or taken for this one.
    m_pTargetNode.Release();
    // The short names start as the stored names, so an end that is not found shows its stored name
    // in either format.
    CString objectShort = object, targetShort = target;
    if (doc && SUCCEEDED(doc->GetNodeWithCompoundName(object, &m_pObjectNode)) && m_pObjectNode)
      GetShortName(m_pObjectNode, &objectShort);
    else
      m_pObjectNode.Release();
    if (doc && SUCCEEDED(doc->GetNodeWithCompoundName(target, &m_pTargetNode)) && m_pTargetNode)
      GetShortName(m_pTargetNode, &targetShort);
    else
      m_pTargetNode.Release();
    const int row = m_constraintList.InsertItem(i, "");
    // A null is stored too when nothing was found. That keeps index r in both vectors equal to row
    // r of the list, and GetRowFeature reports the null as a missing feature.
    m_rowObjects.push_back(m_pObjectNode);
    m_rowTargets.push_back(m_pTargetNode);
    m_constraintList.SetItemText(row, kObjectShort, objectShort);
    m_constraintList.SetItemText(row, kObjectLong, object);
    m_constraintList.SetItemText(row, kTargetShort, targetShort);
    m_constraintList.SetItemText(row, kTargetLong, target);
    // An unknown type leaves the cell blank, which ConstraintTypeFromName later reads as 0.
    if (type >= 0 && type <= 4) m_constraintList.SetItemText(row, 2, ConstraintTypeName(type));
    // A dimension of zero or less is shown as a blank cell.
    if (dimension > 0.0) m_constraintList.SetItemText(row, 3, FixedText(dimension));
    // A stored weight outside 0 to 100 is replaced by 100, so 150 appears as 100 while 0 stays 0.
    m_constraintList.SetItemText(row, 4, weight >= 0 && weight <= 100 ? IntText(weight) : CString("100"));
  }
  m_constraintList.SetExtendedStyle(m_constraintList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  // Two columns under the same title, one for each name format; ApplyNameFormat gives one of them
  // zero width, so a single column is seen at a time.
  m_dynamicPartsList.InsertColumn(0, "Dynamic Parts", LVCFMT_LEFT, 150);
  m_dynamicPartsList.InsertColumn(1, "Dynamic Parts", LVCFMT_LEFT, 150);
  FillDynamicPartsList();
  m_staticPartsList.InsertColumn(0, "Static Parts", LVCFMT_LEFT, 150);
  m_staticPartsList.InsertColumn(1, "Static Parts", LVCFMT_LEFT, 150);
  FillStaticPartsList();
  for (CListCtrl* list : {&m_dynamicPartsList, &m_staticPartsList})
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // Has to follow the loading of the rows, as it copies the hidden names into columns 0 and 1 and
  // sets the column widths.
  ApplyNameFormat();
  m_watch.Start(doc, m_hWnd);
  UpdateData(FALSE);
  return TRUE;
}

void CKinematicAsmOpConstraintPage::PickEnd(int end) {
  // Remembered for OnFeaturePicked, which is given just the feature and has to know which end it
  // belongs to: 0 for the object, 1 for the target.
  m_nPickEnd = end;
  if (!(end == 0 ? m_strTarget : m_strObject).IsEmpty() && !Document(m_pView)) return;
  int types[] = {kPin, kHole, kTab, kSlot, kPlane, kPoint, kTaperedPin, kTaperedHole};
  // The count must match the number of feature kinds in the array above.
  StartFeaturePick(types, 8, m_pView);
}

void CKinematicAsmOpConstraintPage::OnPickObject() { PickEnd(0); }

void CKinematicAsmOpConstraintPage::OnPickTarget() { PickEnd(1); }

// Takes the element already selected in the manager instead of starting a pick, then goes on
// through OnFeaturePicked, so the assembly check and the naming are the same for both ways. An
// element that is no node is ignored without a message.
void CKinematicAsmOpConstraintPage::FromTree(int end) {
  CComPtr<IAPElement> element;
  if (!m_pManager || FAILED(m_pManager->GetSelectedElement(&element)) || !element) return;
  if (!As<IAPNode>(element)) return;
  m_nPickEnd = end;
  // This way does not pass through the list of kinds given to StartFeaturePick, so general surface
  // features are turned away here.
  if (As<IAPGeneralSurfaceFeature>(element)) {
    CString text = "The follow error has occurred: \n\n";
    text += "The selected feature cannot be a General Surface feature. \n";
    ::MessageBox(nullptr, text, "Error", kBox);
    return;
  }
  OnFeaturePicked(element);
}

void CKinematicAsmOpConstraintPage::OnObjectFromTree() { FromTree(0); }

void CKinematicAsmOpConstraintPage::OnTargetFromTree() { FromTree(1); }

void CKinematicAsmOpConstraintPage::OnFeaturePicked(IAPElement* picked) {
  if (!picked) return;
  int inside = 0;
  // If the scope test itself cannot run, the pick is dropped silently; the message below is for a
  // feature known to lie outside.
  if (!IsInParentAssembly(picked, &inside)) return;
  if (!inside) {
    ::MessageBox(nullptr, "Pick a feature within parent assembly - Select Arrow before picking.", "Error", kBox);
    return;
  }
  // Saves what the user has typed in the other fields before UpdateData(FALSE) rewrites the
  // controls.
  UpdateData(TRUE);
  CComPtr<IAPDocument> doc = Document(m_pView);
  CComPtr<IAPNode> node = As<IAPNode>(picked);
  CString longName, shortName;
  // The name first, so that a failed lookup leaves the end as it was.
  if (!doc || !node || !LongName(doc, node, &longName)) return;
  GetShortName(node, &shortName);
  (m_nPickEnd == 0 ? m_pObjectNode : m_pTargetNode) = node;
  (m_nPickEnd == 0 ? m_strObject : m_strTarget) = m_nNameFormat == 0 ? longName : shortName;
  // The fields open once the other end has a name too. Picking an object while the target is empty
  // leaves them as they are; picking the target next turns them on.
  if (!(m_nPickEnd == 0 ? m_strTarget : m_strObject).IsEmpty()) EnableConstraintFields(TRUE);
  UpdateData(FALSE);
  UpdateData(TRUE);
}

// The return value tells whether the test could run, and *inside holds its answer; a caller has to
// look at both.
BOOL CKinematicAsmOpConstraintPage::IsInParentAssembly(IAPElement* picked, int* inside) {
  BOOL in = FALSE;
  const BOOL ran = IsInScope(m_pRefNode, picked, &in);
  *inside = in ? 1 : 0;
  return ran;
}

BOOL CKinematicAsmOpConstraintPage::GetShortName(IAPNode* feature, CString* name) {
  CComPtr<IAPDocument> doc = Document(m_pView);
  return doc && ShortName(doc, feature, name);
}

// Disabling turns off the dimension fields as well, whatever the type. Enabling touches them just
// for type 4, so for another type they keep their state until OnConstraintTypeChanged sets it.
void CKinematicAsmOpConstraintPage::EnableConstraintFields(BOOL enable) {
  for (int id : {IDC_TYPE_LABEL, IDC_CONSTRAINT_TYPE, IDC_WEIGHT_LABEL, IDC_WEIGHT}) Enable(this, id, enable);
  if (!enable || m_nConstraintType == 4) {
    Enable(this, IDC_DIMENSION_LABEL, enable);
    Enable(this, IDC_DIMENSION, enable);
  }
}

void CKinematicAsmOpConstraintPage::OnConstraintTypeChanged() {
  // Brings the new combo choice into m_nConstraintType, which the two lines below test.
  UpdateData(TRUE);
  Enable(this, IDC_DIMENSION_LABEL, m_nConstraintType == 4);
  Enable(this, IDC_DIMENSION, m_nConstraintType == 4);
}

void CKinematicAsmOpConstraintPage::OnLongNames() {
  // Reads the radio buttons into m_nNameFormat first, as ApplyNameFormat takes the format from
  // there; this is why the handlers for long and short names have the same body.
  UpdateData(TRUE);
  ApplyNameFormat();
  UpdateData(FALSE);
}

void CKinematicAsmOpConstraintPage::OnShortNames() {
  UpdateData(TRUE);
  ApplyNameFormat();
  UpdateData(FALSE);
}

// Brings the current constraint, the rows and the parts lists to the chosen name format. It
// changes the texts of the current ends in the members, so the caller has to call
// UpdateData(FALSE) to show them.
void CKinematicAsmOpConstraintPage::ApplyNameFormat() {
  const bool longNames = m_nNameFormat == 0;
  if (longNames) {
    CComPtr<IAPDocument> doc = Document(m_pView);
    if (!doc) return;
    // An end without a text is skipped, because the node beside it may be null or left from a row
    // read earlier.
    if (!m_strObject.IsEmpty() && !LongName(doc, m_pObjectNode, &m_strObject)) return;
    if (!m_strTarget.IsEmpty() && !LongName(doc, m_pTargetNode, &m_strTarget)) return;
  } else {
    if (!m_strObject.IsEmpty()) GetShortName(m_pObjectNode, &m_strObject);
    if (!m_strTarget.IsEmpty()) GetShortName(m_pTargetNode, &m_strTarget);
  }
  const int n = m_constraintList.GetItemCount();
  if (n == 0) return;
  for (int r = 0; r < n; ++r) {
    // The names are copied from the hidden columns and not looked up in the document, so a row
    // whose feature is gone changes format like the others.
    m_constraintList.SetItemText(r, 0, m_constraintList.GetItemText(r, longNames ? kObjectLong : kObjectShort));
    m_constraintList.SetItemText(r, 1, m_constraintList.GetItemText(r, longNames ? kTargetLong : kTargetShort));
  }
  // Stops at column 4, so that the name columns 5 to 8 keep their zero width.
  for (int c = 0; c <= 4; ++c) m_constraintList.SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
  for (CListCtrl* list : {&m_dynamicPartsList, &m_staticPartsList}) {
    list->SetColumnWidth(longNames ? 0 : 1, 0);
    list->SetColumnWidth(longNames ? 1 : 0, 180);
  }
}

// Checks the current constraint and builds the cell texts for it without touching the list. OnAdd
// and OnModify call it first, so a refused constraint leaves no half-written row.
BOOL CKinematicAsmOpConstraintPage::ComposeRow(RowTexts* texts) {
  if (m_strObject.IsEmpty() || m_strTarget.IsEmpty()) {
    CString text = "The follow errors have occurred: \n\n";
    if (m_strObject.IsEmpty()) text += "The Object Feature is required. \n";
    if (m_strTarget.IsEmpty()) text += "The Target Feature is required. \n";
    ::MessageBox(nullptr, text, "Error", kBox);
    return FALSE;
  }
  // The range message is shown here; the row then proposes 100.
  UpdateData(TRUE);
  texts->type = ConstraintTypeName(m_nConstraintType);
  texts->dimension = "";
  if (m_nConstraintType == 4) {
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negative ones.
    if (!(m_dDimension > 0.0)) {
      ::MessageBox(nullptr, "Dimension value must be positive. \n", "Error", kBox);
      return FALSE;
    }
    texts->dimension = FixedText(m_dDimension);
  }
  // A weight of 120 is therefore written as 100, while 0 and 100 themselves are kept.
  texts->weight = m_nWeight >= 0 && m_nWeight <= 100 ? IntText(m_nWeight) : CString("100");
  // The long names are the row's keys: without them there is no row.
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc || !LongName(doc, m_pObjectNode, &texts->objectLong) || !LongName(doc, m_pTargetNode, &texts->targetLong))
    return FALSE;
  GetShortName(m_pObjectNode, &texts->objectShort);
  GetShortName(m_pTargetNode, &texts->targetShort);
  return TRUE;
}

// The array follows the column order, 0 to 8. Columns 0 and 1 take the current texts, which are
// already in the chosen name format.
void CKinematicAsmOpConstraintPage::WriteRow(int row, const RowTexts& t) {
  const CString* texts[] = {&m_strObject,    &m_strTarget,    &t.type,          &t.dimension, &t.weight,
                            &t.objectShort, &t.objectLong, &t.targetShort, &t.targetLong};
  for (int c = 0; c < 9; ++c) m_constraintList.SetItemText(row, c, *texts[c]);
}

void CKinematicAsmOpConstraintPage::OnAdd() {
  RowTexts texts;
  if (!ComposeRow(&texts)) return;
  const int row = m_constraintList.InsertItem(m_constraintList.GetItemCount(), "");
  if (row < 0) return;
  // Both vectors get their entry at the index of the new row, so the three stay in step.
  m_rowObjects.insert(m_rowObjects.begin() + row, m_pObjectNode);
  m_rowTargets.insert(m_rowTargets.begin() + row, m_pTargetNode);
  WriteRow(row, texts);
  m_strObject = m_strTarget = "";
  m_nConstraintType = 0;
  m_dDimension = 0.0;
  m_nWeight = 100;
  ResetCurrentConstraint();
  m_strStatus = CString(' ', 27);
  SetModified(TRUE);
  // The Validate button goes off with each change to the list made here; OnApply turns it on
  // again.
  EnableValidate(FALSE);
  // Columns 0 to 4 are fitted again here, now that the new row's texts may need other widths.
  ApplyNameFormat();
  UpdateData(FALSE);
}

void CKinematicAsmOpConstraintPage::OnModify() {
  const int row = m_constraintList.GetSelectionMark();
  // The mark alone is not enough, since ResetCurrentConstraint leaves it set and takes away the
  // highlight. Without the second test, another press of Modify could overwrite the row just
  // changed.
  if (row < 0 || !(m_constraintList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) return;
  RowTexts texts;
  if (!ComposeRow(&texts)) return;
  // The row keeps its place, so the entries are replaced and not inserted; they have to change
  // together with the texts for OnApply to store the new features.
  m_rowObjects[static_cast<std::size_t>(row)] = m_pObjectNode;
  m_rowTargets[static_cast<std::size_t>(row)] = m_pTargetNode;
  WriteRow(row, texts);
  ResetCurrentConstraint();
  m_strStatus = CString(' ', 27);
  SetModified(TRUE);
  EnableValidate(FALSE);
  UpdateData(FALSE);
}

// Hands the rows to the record in two passes. The first checks the features and collects their
// names and may still refuse; the second clears the record and fills it again. A refusal in the
// first pass therefore leaves the stored constraints as they were.
BOOL CKinematicAsmOpConstraintPage::OnApply() {
  EnableValidate(TRUE);
  // A page never opened has nothing of its own to hand over.
  if (!m_hWnd) return TRUE;
  if (!m_pData) return FALSE;
  // Without the document nothing could be stored: the record stays whole.
  CComPtr<IAPDocument> doc = Document(m_pView);
  if (!doc) return FALSE;
  if (!RowsPresent()) return FALSE;
  // Each row hands over the features it holds, by the names the document
  // gives them now: the record finds them by these at once.
  const int n = m_constraintList.GetItemCount();
  std::vector<std::pair<CString, CString>> ends;
  for (int r = 0; r < n; ++r) {
    CComPtr<IAPNode> object, target;
    CString objectName, targetName;
    // A row that lacks a feature or a long name stops the whole store, so it is not silently left
    // out.
    if (!GetRowObjectFeature(r, &object) || !GetRowTargetFeature(r, &target) ||
        !LongName(doc, object, &objectName) || !LongName(doc, target, &targetName))
      return FALSE;
    ends.emplace_back(objectName, targetName);
  }
  // From here on the old constraints are gone, which is why what could fail in the checks above
  // comes first.
  m_pData->ClearConstraints();
  for (int r = 0; r < n; ++r) {
    const CString dimension = m_constraintList.GetItemText(r, 3);
    const auto& [object, target] = ends[static_cast<std::size_t>(r)];
    // The cell texts are turned back into values. A row reading Dimension, 2.500000 and 80 goes in
    // as type 4, dimension 2.5 and weight 80, at the same index as in the list.
    m_pData->InsertConstraint(r, object, target, ConstraintTypeFromName(m_constraintList.GetItemText(r, 2)),
                              qx::ReadDecimal(static_cast<const char*>(dimension)),
                              LeadingInt(m_constraintList.GetItemText(r, 4)));
  }
  m_dynamicPartsList.DeleteAllItems();
  m_staticPartsList.DeleteAllItems();
  UpdateData(FALSE);
  CPropertyPage::OnApply();
  return TRUE;
}
