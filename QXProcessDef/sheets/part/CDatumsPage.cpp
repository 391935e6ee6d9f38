/*
 * Edits the datums of one part on an MFC property page: one list shows the part's datums, the
 * other the features gathered for the datum being made or changed. A feature chosen in the view or
 * the tree goes through OnFeaturePicked, which vets it and appends it to m_collectedFeatures and,
 * at the same index, to the feature list. Add and Modify write that collection to the model and
 * refill the datum list from the part. The marked datum row decides which of the two is offered.
 * In library mode a datum is added or renamed by label alone, through a dialog.
 */
#include "sheets/part/CDatumsPage.h"

#include <cstring>
#include <string>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "com/creation.h"
#include "core/QXProcessDefInterfaces.h"
#include "core/IQXTreeControl.h"
#include "core/QXTreeItemTypes.h"
#include "model/CPartData.h"
#include "model/ModelLookup.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/part/CDatumLabelDialog.h"
#include "sheets/part/DatumGeometry.h"
#include "sheets/part/DatumResources.h"
#include "validator/IProcessValidator.h"

using namespace qx::sheets;

// I, O and Q are left out. OnChangeLabel refuses them and NextLabelAfter steps over them, so the
// three places have to agree.
const char CDatumsPage::kLabelLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";

namespace {
// strchr also finds the terminating zero of the string it searches, so without the first test '\0'
// would count as a letter. Lower-case letters and digits do not count.
bool IsLabelLetter(char c) { return c != '\0' && std::strchr(CDatumsPage::kLabelLetters, c) != nullptr; }

// One letter anywhere is enough, so "1A" passes; an empty text does not.
bool HasLabelLetter(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (IsLabelLetter(text[i])) return true;
  return false;
}

// A row's text "A" for a plain datum, "A1" for a target datum.
CString RowLabel(const CString& label, bool target, int ordinal) {
  if (!target) return label;
  CString row;
  row.Format("%s%d", static_cast<const char*>(label), ordinal);
  return row;
}

// Code 55 is kept apart from the rest: OnPickFeatures offers it alone while the rows are target
// rows, leaves it out while they are plain ones, and offers the whole table for an empty list.
constexpr int kPickTypes[] = {50, 51, 52, 53, 54, 55, 59, 60};

// A feature's name as a row shows it: marked when it left the document.
bool ShownFeatureName(IAPDocument* document, IAPFeature* feature, CString* name) {
  if (!ReadElementName(feature, name)) return false;
  if (HasLeftDocument(document, As<IAPNode>(feature))) *name += kMissingMark;
  return true;
}

// The names of a datum's features, a comma between two.
bool DatumFeatureNames(IAPDocument* document, IAPDatum* datum, CString* names) {
  // Emptied first, so a datum without features yields true and an empty text. After a failure
  // part-way the names read so far stay in the result, and FillDatumList shows them.
  names->Empty();
  int features = 0;
  if (FAILED(datum->GetNumFeatures(&features))) return false;
  for (int j = 0; j < features; ++j) {
    CComPtr<IAPFeature> feature;
    CString name;
    if (FAILED(datum->GetFeature(j, &feature)) || !ShownFeatureName(document, feature, &name)) return false;
    if (j > 0) *names += ",";
    *names += name;
  }
  return true;
}
}  // namespace

IMPLEMENT_DYNCREATE(CDatumsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CDatumsPage, CPropertyPage)
ON_BN_CLICKED(IDC_DATUMS_PICK, OnPickFeatures)
ON_BN_CLICKED(IDC_DATUMS_TREE, OnTreeFeature)
ON_BN_CLICKED(IDC_DATUMS_ADD, OnAdd)
ON_BN_CLICKED(IDC_DATUMS_MODIFY, OnModify)
ON_BN_CLICKED(IDC_DATUMS_CLEAR, OnClear)
ON_BN_CLICKED(IDC_DATUMS_VALIDATE, OnValidate)
ON_BN_CLICKED(IDC_DATUMS_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_DATUMS_SHOW_NORMALS, OnShowNormals)
ON_BN_CLICKED(IDC_DATUMS_HIDE_NORMALS, OnHideNormals)
ON_BN_CLICKED(IDC_DATUMS_DELETE, OnDelete)
ON_EN_CHANGE(IDC_DATUMS_LABEL, OnChangeLabel)
ON_NOTIFY(NM_CLICK, IDC_DATUMS_FEATURES, OnClickFeatureList)
ON_NOTIFY(NM_CLICK, IDC_DATUMS_LIST, OnClickDatumList)
ON_MESSAGE(QX_WM_DOCUMENT_CHANGED, OnDocumentChanged)
END_MESSAGE_MAP()

CDatumsPage::CDatumsPage() : CPropertyPage(IDD) {}

// The list window may be gone by now; ReleaseDatumRows then skips the rows and only drops the
// references.
CDatumsPage::~CDatumsPage() { ReleaseDatumRows(); }

void CDatumsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The first exchange, during CPropertyPage::OnInitDialog, attaches the members to their
  // controls. Until then the lists have no m_hWnd, which is what the tests in other methods look
  // for.
  DDX_Control(dx, IDC_DATUMS_DELETE, m_btnDelete);
  DDX_Control(dx, IDC_DATUMS_LABEL, m_edtLabel);
  DDX_Control(dx, IDC_DATUMS_VALIDATE, m_btnValidate);
  DDX_Control(dx, IDC_DATUMS_REMOVE, m_btnRemove);
  DDX_Control(dx, IDC_DATUMS_MODIFY, m_btnModify);
  DDX_Control(dx, IDC_DATUMS_CLEAR, m_btnClear);
  DDX_Control(dx, IDC_DATUMS_ADD, m_btnAdd);
  DDX_Control(dx, IDC_DATUMS_LIST, m_lstDatums);
  DDX_Control(dx, IDC_DATUMS_FEATURES, m_lstFeatures);
  DDX_Text(dx, IDC_DATUMS_LABEL, m_strLabel);
  // NextLabelAfter and RenumberTargets know labels of one or two letters only, so the limit must
  // not grow without them.
  DDV_MaxChars(dx, m_strLabel, 2);
}

// ---- rows and their datum references ----

IAPDatum* CDatumsPage::RowDatum(int row) const {
  // The item data is a plain pointer that m_rowDatums keeps alive; no reference is added for the
  // caller. The result is null for a row out of range, a list without a window and a row whose
  // datum was released, so callers have to test it.
  if (!m_lstDatums.m_hWnd || row < 0 || row >= m_lstDatums.GetItemCount()) return nullptr;
  return reinterpret_cast<IAPDatum*>(m_lstDatums.GetItemData(row));
}

// Takes the row and its reference away together. The item data is zeroed before the reference
// goes, so the row at no time holds a pointer that m_rowDatums has stopped keeping alive.
void CDatumsPage::DeleteDatumRow(int row) {
  if (IAPDatum* d = RowDatum(row)) {
    m_lstDatums.SetItemData(row, 0);
    for (auto it = m_rowDatums.begin(); it != m_rowDatums.end(); ++it)
      if (it->p == d) {
        m_rowDatums.erase(it);
        break;
      }
  }
  m_lstDatums.DeleteItem(row);
}

// Drops the references but leaves the rows and their texts standing. RowDatum gives null for them
// until FillDatumList runs again.
void CDatumsPage::ReleaseDatumRows() {
  if (m_lstDatums.m_hWnd)
    for (int i = 0; i < m_lstDatums.GetItemCount(); ++i) m_lstDatums.SetItemData(i, 0);
  m_rowDatums.clear();
}

int CDatumsPage::InsertDatumRow(const CString& label) {
  // The list keeps its rows in ascending order of the label.
  int at = m_lstDatums.GetItemCount();
  // By strcmp "A" comes before "AB" and "AB" before "B". A label equal to a listed one goes after
  // it, since only a greater one stops the search. The caller must use the returned index, as the
  // new row need not be the last.
  for (int i = 0; i < m_lstDatums.GetItemCount(); ++i)
    if (std::strcmp(m_lstDatums.GetItemText(i, 0), label) > 0) {
      at = i;
      break;
    }
  return m_lstDatums.InsertItem(at, label);
}

// Reads from the row labels whether the datum being edited is a target, since RowLabel ends a
// target row in its ordinal: "A1" gives true, "A" and "AB" give false, and so does an empty list.
// Only the first row is looked at, so the rows must not mix the two forms.
bool CDatumsPage::IsTargetRows() const {
  if (!m_lstFeatures.m_hWnd || m_lstFeatures.GetItemCount() == 0) return false;
  CString first = m_lstFeatures.GetItemText(0, 0);
  return !first.IsEmpty() && !IsLabelLetter(first[first.GetLength() - 1]);
}

// The tree finds an item by type and element together, so the type is fetched first. Null without
// a tree or a part element.
HTREEITEM CDatumsPage::PartItem() const {
  if (!m_pTreeCtrl || !m_pPartElement) return nullptr;
  long type = 16;
  qxitem::GetItemType(m_pPartElement, &type);
  return m_pTreeCtrl->FindItem(type, m_pPartElement);
}

void CDatumsPage::RefreshDatumAnnotations() {
  if (!m_pTreeCtrl) return;
  HTREEITEM item = PartItem();
  m_pTreeCtrl->ShowDatumAnnotations(item, FALSE);
  m_pTreeCtrl->ShowDatumAnnotations(item, TRUE);
}

void CDatumsPage::SetLabelText(const CString& text) {
  // Set by the page: the label rules run as for typed text.
  m_edtLabel.SetWindowText(text);
  OnChangeLabel();
}

bool CDatumsPage::IsFeatureOfPart(IAPFeature* feature) const {
  // The qx::sheets prefix is needed: inside the class the bare name finds this method, which hides
  // the function of the same name.
  return qx::sheets::IsFeatureOfPart(m_pDocument, m_pPart, feature);
}

// Runs from the back, so that an erase does not shift the entries still to be checked. Feature and
// row share an index: dropping index 1 of three moves the third to index 1 in both.
void CDatumsPage::DropForeignFeatures() {
  // A feature moved to another part or deleted while the page was open.
  for (std::size_t i = m_collectedFeatures.size(); i-- > 0;)
    if (!IsFeatureOfPart(m_collectedFeatures[i])) {
      m_collectedFeatures.erase(m_collectedFeatures.begin() + static_cast<std::ptrdiff_t>(i));
      if (static_cast<int>(i) < m_lstFeatures.GetItemCount()) m_lstFeatures.DeleteItem(static_cast<int>(i));
    }
}

// ---- initialisation ----

BOOL CDatumsPage::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members; the edit cannot be
  // limited before it.
  CPropertyPage::OnInitDialog();
  m_edtLabel.LimitText(2);
  if (!m_pPartData || !m_pPartData->m_pElement) return FALSE;
  CComPtr<IAPNode> node = As<IAPNode>(m_pPartData->m_pElement);
  CComPtr<IAPPart> part = As<IAPPart>(node);
  if (!part) return TRUE;
  CComPtr<IAPElement> element = As<IAPElement>(part);
  CComPtr<IAPDocument> document;
  if (!element || FAILED(element->GetDocument(&document)) || !document) return TRUE;
  // Set only after the part, its element and its document have been found. On the early returns
  // above m_pPart stays null, and methods that reach the model test for that.
  m_pPart = part;
  m_pDocument = document;
  m_bLibraryMode = m_pPartData->m_bInLibrary;
  m_pPartElement = element;

  m_bmpPick.LoadBitmap(IDB_PICK_ARROW);
  m_bmpTree.LoadBitmap(IDB_TREE_PICK);
  if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_DATUMS_PICK)))
    b->SetBitmap(static_cast<HBITMAP>(m_bmpPick.GetSafeHandle()));
  if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_DATUMS_TREE)))
    b->SetBitmap(static_cast<HBITMAP>(m_bmpTree.GetSafeHandle()));
  // Features play no part in library mode, so neither way of choosing one is offered.
  if (m_bLibraryMode) {
    if (CWnd* b = GetDlgItem(IDC_DATUMS_PICK)) b->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_DATUMS_TREE)) b->EnableWindow(FALSE);
  }
  m_lstDatums.InsertColumn(0, "Label", LVCFMT_LEFT, 100);
  m_lstDatums.InsertColumn(1, "Feature(s)", LVCFMT_LEFT, 100);
  m_lstFeatures.InsertColumn(0, "Label", LVCFMT_LEFT, 100);
  m_lstFeatures.InsertColumn(1, "Feature", LVCFMT_LEFT, 100);
  FillDatumList();
  m_lstDatums.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_lstFeatures.SetExtendedStyle(LVS_EX_FULLROWSELECT);

  m_edtLabel.EnableWindow(FALSE);
  m_btnAdd.EnableWindow(FALSE);
  m_btnClear.EnableWindow(FALSE);
  m_btnModify.EnableWindow(FALSE);
  m_btnDelete.EnableWindow(FALSE);
  m_btnRemove.EnableWindow(FALSE);
  m_btnValidate.EnableWindow(m_lstDatums.GetItemCount() > 0);
  // A library datum needs only a label, which AddDatum asks for itself, so Add does not wait for a
  // feature.
  if (m_bLibraryMode) m_btnAdd.EnableWindow(TRUE);
  // Needs the window handle; DestroyWindow stops the watch before the window goes.
  m_watch.Start(m_pDocument, m_hWnd);
  return TRUE;
}

// Only texts are brought up to date here. Collected features that no longer belong to the part
// stay listed until Add or Modify drops them.
LRESULT CDatumsPage::OnDocumentChanged(WPARAM, LPARAM) {
  m_watch.Taken();
  ShowHeldNames();
  return 0;
}

// Reads the names again through the references the page holds, without refilling the lists, so the
// selection and features not yet stored survive. A name that cannot be read leaves the old text in
// place.
void CDatumsPage::ShowHeldNames() {
  if (!m_lstDatums.m_hWnd || !m_lstFeatures.m_hWnd) return;
  for (int row = 0; row < m_lstDatums.GetItemCount(); ++row) {
    CString names;
    if (IAPDatum* datum = RowDatum(row); datum && DatumFeatureNames(m_pDocument, datum, &names))
      m_lstDatums.SetItemText(row, 1, names);
  }
  // The two counts can differ: the row LoadDatum inserts for a datum without features has no entry
  // in m_collectedFeatures.
  const int rows = m_lstFeatures.GetItemCount();
  for (std::size_t i = 0; i < m_collectedFeatures.size() && static_cast<int>(i) < rows; ++i) {
    CString name;
    if (ShownFeatureName(m_pDocument, m_collectedFeatures[i], &name))
      m_lstFeatures.SetItemText(static_cast<int>(i), 1, name);
  }
}

// Walks the part in model order while InsertDatumRow sorts by label. A read failure ends it with
// FALSE and a list of the datums read so far.
BOOL CDatumsPage::FillDatumList() {
  if (!m_lstDatums.m_hWnd) return FALSE;
  ReleaseDatumRows();
  m_lstDatums.DeleteAllItems();
  if (!m_pPart) return FALSE;
  int count = 0;
  if (FAILED(m_pPart->GetNumDatums(&count))) return FALSE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> datum;
    CString label;
    if (FAILED(m_pPart->GetDatum(i, &datum)) || !datum || !ReadElementName(datum, &label)) return FALSE;
    int row = InsertDatumRow(label);
    CString names;
    const bool failed = !DatumFeatureNames(m_pDocument, datum, &names);
    m_lstDatums.SetItemText(row, 1, names);
    // Stored before the failure test below, so that a row listed with incomplete names still has
    // its datum.
    m_lstDatums.SetItemData(row, reinterpret_cast<DWORD_PTR>(datum.p));
    m_rowDatums.push_back(datum);
    if (failed) return FALSE;
  }
  UpdateData(FALSE);
  return TRUE;
}

// ---- choosing a datum ----

void CDatumsPage::OnClickDatumList(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  int row = m_lstDatums.GetSelectionMark();
  if (row < 0 || row >= m_lstDatums.GetItemCount()) return;
  if (m_bLibraryMode) {
    m_btnModify.EnableWindow(TRUE);
    m_btnRemove.EnableWindow(TRUE);
    m_strCurrentLabel = m_lstDatums.GetItemText(row, 0);
    m_spCurrentDatum = RowDatum(row);
    return;
  }
  if (!LoadDatum(row)) return;
  if (m_lstFeatures.GetItemCount() > 0) {
    m_btnClear.EnableWindow(TRUE);
    m_btnModify.EnableWindow(TRUE);
    m_btnRemove.EnableWindow(TRUE);
    // Set before SetLabelText: OnChangeLabel then finds the text equal to the current label and
    // leaves the row labels alone.
    m_strCurrentLabel = m_lstDatums.GetItemText(row, 0);
    m_edtLabel.EnableWindow(TRUE);
    SetLabelText(m_strCurrentLabel);
  }
}

// Makes the row's datum the current one, which Modify later writes to, and fills the feature list
// and m_collectedFeatures from it in the same order.
BOOL CDatumsPage::LoadDatum(int row) {
  IAPDatum* datum = RowDatum(row);
  if (!datum) return FALSE;
  m_spCurrentDatum = datum;
  m_lstFeatures.DeleteAllItems();
  long target = 0;
  CComPtr<IAPDatum2> d2 = As<IAPDatum2>(datum);
  if (!d2 || FAILED(d2->GetIsTarget(&target))) return FALSE;
  int count = 0;
  if (FAILED(datum->GetNumFeatures(&count))) return FALSE;
  IProcessViewManager* view = m_nodeData.m_pView;
  // The highlight has to come off while the old features are still collected; after the clear
  // nothing is left to name them by.
  for (auto& f : m_collectedFeatures)
    if (view) view->HighlightPDocElementAnn(As<IAPElement>(f), 0);
  m_collectedFeatures.clear();
  CString label = m_lstDatums.GetItemText(row, 0);
  for (int j = 0; j < count; ++j) {
    CComPtr<IAPFeature> feature;
    CString name;
    if (FAILED(datum->GetFeature(j, &feature)) || !ShownFeatureName(m_pDocument, feature, &name)) return FALSE;
    m_collectedFeatures.push_back(feature);
    // Ordinals start at 1: feature 0 of a target datum "B" is listed as "B1".
    int r = m_lstFeatures.InsertItem(j, RowLabel(label, target != 0, j + 1));
    m_lstFeatures.SetItemText(r, 1, name);
    if (view) view->HighlightPDocElementAnn(As<IAPElement>(feature), 1);
  }
  // A datum without features gets one row with its label and no feature name. The row lets
  // OnClickDatumList enable editing, and OnFeaturePicked takes it away when the first feature
  // comes.
  if (count == 0) m_lstFeatures.InsertItem(0, label);
  m_lstFeatures.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  return TRUE;
}

// ---- labels ----

void CDatumsPage::OnChangeLabel() {
  // Valid text is carried into the row labels at once. m_strCurrentLabel remembers the label the
  // rows show now, which the next change needs to find and replace it.
  CString typed;
  m_edtLabel.GetWindowText(typed);
  m_strLabel = typed;
  CString text = m_strLabel;
  auto refuse = [&](const char* message) {
    AfxMessageBox(message, MB_OK);
    m_strLabel.Empty();
    m_edtLabel.SetWindowText("");
    m_edtLabel.SetFocus();
  };
  // "I" and "AO" are refused here, "1" and "a" by the next test, and "A1" by the one after, as the
  // second character must be a letter too. A digit at the end would make IsTargetRows take a plain
  // datum for a target.
  if (text.FindOneOf("IOQ") >= 0) return refuse("The letters I, O and Q are not valid datum labels");
  if (!text.IsEmpty() && !HasLabelLetter(text)) return refuse("Must use letter(s)");
  if (text.GetLength() > 1 && !HasLabelLetter(text.Mid(1))) return refuse("Must use letter(s)");
  const int rows = m_lstFeatures.m_hWnd ? m_lstFeatures.GetItemCount() : 0;
  if (!text.IsEmpty() && text != m_strCurrentLabel) {
    if (rows == 0) return;
    for (int r = 0; r < rows; ++r) {
      CString cell = m_lstFeatures.GetItemText(r, 0);
      // With "A" current and "AB" typed, row "A2" becomes "AB2": only the old label is replaced,
      // so the ordinal stays.
      if (!m_strCurrentLabel.IsEmpty()) cell.Replace(m_strCurrentLabel, text);
      m_lstFeatures.SetItemText(r, 0, cell);
    }
    m_strCurrentLabel = text;
    return;
  }
  // An emptied edit leaves the rows as they are, so the label they show must stay current for the
  // next typed one to replace. Target rows return early and keep m_strCurrentLabel; for plain rows
  // it is read back from the first row.
  if (text.IsEmpty() && rows > 0) {
    CString cell = m_lstFeatures.GetItemText(0, 0);
    if (cell.FindOneOf("1234567890-") >= 0) return;
    while (!cell.IsEmpty() && !IsLabelLetter(cell[cell.GetLength() - 1])) cell = cell.Left(cell.GetLength() - 1);
    m_strCurrentLabel = cell;
  }
}

// The list is sorted, so the last row has the greatest label. Gaps are not filled: with A, B and D
// listed the next label is E.
CString CDatumsPage::NextLabel() {
  if (m_lstDatums.GetItemCount() == 0) return "A";
  CString last = m_lstDatums.GetItemText(m_lstDatums.GetItemCount() - 1, 0);
  // An empty label sorts before the others, so it can be last only when no listed datum has a
  // label.
  if (last.IsEmpty()) {
    AfxMessageBox("Warning, the last datum has no label.", MB_OK);
    return "Z";
  }
  return NextLabelAfter(last);
}

// "H" gives "J", "Z" gives "ZA" and "ZN" gives "ZP". "EOF" is no label but the sign that none
// follows "ZZ"; OnFeaturePicked tests for it.
CString CDatumsPage::NextLabelAfter(const CString& last) {
  auto advance = [](char c) {
    char n = static_cast<char>(c + 1);
    // One extra step is enough, as no two of the skipped letters are neighbours: 'P' goes to 'Q'
    // and on to 'R'.
    if (n == 'I' || n == 'O' || n == 'Q') ++n;
    return n;
  };
  if (last.GetLength() == 1) {
    if (last[0] == 'Z') return "ZA";
    return CString(advance(last[0]), 1);
  }
  if (last.GetLength() == 2) {
    if (last == "ZZ") return "EOF";
    CString next = last;
    if (last[1] != 'Z')
      next.SetAt(1, advance(last[1]));
    else
      next.SetAt(0, advance(last[0]));
    return next;
  }
  return "ERROR";
}

void CDatumsPage::RenumberTargets() {
  const int rows = m_lstFeatures.GetItemCount();
  if (rows == 0 || !IsTargetRows()) return;
  CString first = m_lstFeatures.GetItemText(0, 0);
  // The second character tells a two-letter label from an ordinal: "AB3" has the base "AB", "A3"
  // has "A".
  CString base = first.GetLength() > 1 && IsLabelLetter(first[1]) ? first.Left(2) : first.Left(1);
  for (int r = 0; r < rows; ++r) m_lstFeatures.SetItemText(r, 0, RowLabel(base, true, r + 1));
}

// ---- picking ----

void CDatumsPage::OnPickFeatures() {
  if (m_bLibraryMode) return;
  std::vector<int> types;
  if (m_lstFeatures.GetItemCount() == 0) {
    types.assign(std::begin(kPickTypes), std::end(kPickTypes));
  } else if (!IsTargetRows()) {
    for (int t : kPickTypes)
      if (t != 55) types.push_back(t);
  } else {
    types.push_back(55);
  }
  StartFeaturePick(types.data(), static_cast<int>(types.size()), m_nodeData.m_pView);
}

void CDatumsPage::OnTreeFeature() { AddSelectedTreeFeature(); }

BOOL CDatumsPage::AddSelectedTreeFeature() {
  if (m_bLibraryMode || !m_spDefMgr) return FALSE;
  CComPtr<IAPElement> element;
  m_spDefMgr->GetSelectedElement(&element);
  if (!element) return FALSE;
  // The tree offers any element: only the types a pick would offer pass.
  int type = 0;
  CComPtr<IAPFeature> feature = As<IAPFeature>(element);
  if (!feature || !DatumFeatureType(feature, &type)) return FALSE;
  bool offered = false;
  const bool empty = m_lstFeatures.GetItemCount() == 0;
  const bool target = IsTargetRows();
  for (int code : kPickTypes) {
    // The table holds pick codes while the feature reports a model type, so the code is translated
    // before comparing. The test below repeats the three cases of OnPickFeatures and must change
    // with them.
    int t = ModelTypeOfPickCode(code);
    if (empty || (!target && code != 55) || (target && code == 55)) offered = offered || t == type;
  }
  // Refusal texts (subfeature, other part, unsupported kinds) still come
  // from the pick path.
  if (!offered && type != 8 && type != 9) return FALSE;
  OnFeaturePicked(element);
  return TRUE;
}

// The checks run before anything is changed, so a refused feature leaves the lists, the label and
// the buttons as they were.
void CDatumsPage::OnFeaturePicked(IAPElement* element) {
  if (m_bLibraryMode || !element || !m_pPart) return;
  IProcessViewManager* view = m_nodeData.m_pView;
  CComPtr<IProcessDocManager> docManager;
  CComPtr<IAPDocument> document;
  if (!view || FAILED(view->GetProcessDoc(&docManager)) || !docManager ||
      FAILED(docManager->GetAPDocInterface(&document)) || !document)
    return;
  CComPtr<IAPFeature> feature = As<IAPFeature>(element);
  CComPtr<IAPNode> node = As<IAPNode>(element);
  if (!feature || !node) return;
  CComPtr<IAPNode> parent;
  document->GetParent(node, 0, &parent);
  // A datum takes only features directly below a part; a parent that is not a part marks a
  // subfeature.
  CComPtr<IAPPart> parentPart = As<IAPPart>(parent);
  if (!parentPart) {
    AfxMessageBox(" Datum Feature may not be Subfeature: Ignored", MB_OK);
    return;
  }
  if (parentPart.p != m_pPart.p) {
    AfxMessageBox(" Datum Feature not in same Part: Ignored", MB_OK);
    return;
  }
  int type = 0;
  if (!DatumFeatureType(feature, &type)) return;
  if (type == 8) {
    AfxMessageBox("General Surface feature is not supported here.", MB_OK);
    return;
  }
  if (type == 9) {
    AfxMessageBox("Pattern feature is not supported here.", MB_OK);
    return;
  }
  // A feature collected already would make Add fail half-way.
  for (auto& f : m_collectedFeatures)
    if (f.p == feature.p) return;

  CString label;
  bool target = false;
  if (m_collectedFeatures.empty()) {
    // The first feature settles the form of the datum: type 6 makes it a target. Later features
    // follow the form the rows already have.
    target = type == 6;
    // A marked datum row means that datum is being edited, so its label is kept; otherwise a new
    // label is proposed.
    int mark = m_lstDatums.GetSelectionMark();
    if (mark >= 0 && mark < m_lstDatums.GetItemCount())
      label = m_lstDatums.GetItemText(mark, 0);
    else
      label = NextLabel();
    if (label == "EOF") {
      AfxMessageBox("The last label used is \"ZZ\", please relabel that datum", MB_OK);
      return;
    }
    m_edtLabel.EnableWindow(TRUE);
    m_strCurrentLabel = label;
    SetLabelText(label);
    m_strLabel = label;
    UpdateData(FALSE);
  } else {
    m_edtLabel.GetWindowText(label);
    target = IsTargetRows();
    if (!CheckMultipleFeature(feature, type, target)) return;
  }

  m_edtLabel.EnableWindow(TRUE);
  // This is the row LoadDatum inserts for a datum without features. It makes way, and the new
  // feature alone decides whether the datum is a target.
  if (m_lstFeatures.GetItemCount() == 1 && m_lstFeatures.GetItemText(0, 1).IsEmpty()) {
    m_lstFeatures.DeleteItem(0);
    if (!m_collectedFeatures.empty()) m_collectedFeatures.erase(m_collectedFeatures.begin());
    target = type == 6;
  }
  m_collectedFeatures.push_back(feature);
  CString name;
  ReadElementName(element, &name);
  int row = m_lstFeatures.GetItemCount();
  // The ordinal is the row count before the insert plus one: with "C1" and "C2" listed the new row
  // is "C3".
  row = m_lstFeatures.InsertItem(row, RowLabel(label, target, row + 1));
  m_lstFeatures.SetItemText(row, 1, name);

  // The mark decides which button can store the result: Modify for a listed datum, Add for a new
  // one.
  const int mark = m_lstDatums.GetSelectionMark();
  const bool editing = mark >= 0 && mark < m_lstDatums.GetItemCount();
  m_btnModify.EnableWindow(editing);
  m_btnAdd.EnableWindow(!editing);
  m_btnDelete.EnableWindow(FALSE);
  m_btnClear.EnableWindow(TRUE);
  RenumberTargets();
}

// Compares a further feature with those collected, which must not be none, as front() is read at
// once. A target datum needs the angle check only when the first and the new feature are both of
// type 6. For a plain datum, types 5, 1, 2 and 10 must match the first feature's type; type 5 is
// then compared by normals and the other three by axes. Other types pass without a comparison.
bool CDatumsPage::CheckMultipleFeature(IAPFeature* feature, int type, bool target) {
  int type0 = 0;
  if (!DatumFeatureType(m_collectedFeatures.front(), &type0)) return false;
  const char* kAngle = "Angle between any two plane/point feature normals must be less than 90 degree";
  auto normalsBelow90 = [&](int kind) {
    CKYTVector picked;
    if (!DatumNormal(feature, kind, &picked)) return false;
    for (auto& f : m_collectedFeatures) {
      CKYTVector other;
      int t = 0;
      if (!DatumFeatureType(f, &t) || t != kind) continue;
      if (!DatumNormal(f, kind, &other)) return false;
      double degrees = 0;
      if (FAILED(picked.GetAngle(other, &degrees))) return false;
      // The negated less-than refuses exactly 90 and also a NaN, which a test for degrees >= 90
      // would let through; 89.9 passes.
      if (!(degrees < 90.0)) {
        AfxMessageBox(kAngle, MB_OK);
        return false;
      }
    }
    return true;
  };
  if (target) return type == 6 && type0 == 6 ? normalsBelow90(6) : true;
  if (type != 5 && type != 2 && type != 1 && type != 10) return true;
  if (type0 != type) {
    AfxMessageBox(" Incorrect Feature Type for Multiple Feature Datum: Ignored", MB_OK);
    return false;
  }
  if (type == 5) return normalsBelow90(5);
  CKYTLine picked;
  if (!DatumAxis(feature, type, &picked)) return false;
  for (auto& f : m_collectedFeatures) {
    CKYTLine other;
    if (!DatumAxis(f, type, &other)) continue;
    bool coincident = false, parallel = false;
    if (FAILED(picked.IsCoincident(other, &coincident)) || FAILED(picked.IsParallel(other, &parallel))) return false;
    // One relation is enough: holes on a common axis pass, and so do holes side by side with
    // parallel axes.
    if (!coincident && !parallel) {
      AfxMessageBox("Any two pin/hole features must be aligned", MB_OK);
      return false;
    }
  }
  return true;
}

// ---- feature rows ----

void CDatumsPage::OnClickFeatureList(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  m_btnDelete.EnableWindow(TRUE);
}

void CDatumsPage::OnDelete() {
  int row = m_lstFeatures.GetSelectionMark();
  if (row < 0 || row >= m_lstFeatures.GetItemCount()) return;
  m_lstFeatures.DeleteItem(row);
  // The row of a datum without features has no collected feature behind it, hence the size test.
  if (row < static_cast<int>(m_collectedFeatures.size()))
    m_collectedFeatures.erase(m_collectedFeatures.begin() + row);
  // Without a mark, another Delete does nothing until a row is clicked again.
  m_lstFeatures.SetSelectionMark(-1);
  m_btnDelete.EnableWindow(FALSE);
  if (m_lstFeatures.GetItemCount() == 0) {
    m_btnClear.EnableWindow(FALSE);
    m_btnModify.EnableWindow(FALSE);
    m_btnAdd.EnableWindow(FALSE);
  }
  // After "A1" of three target rows is deleted, "A2" and "A3" become "A1" and "A2".
  RenumberTargets();
}

void CDatumsPage::OnClear() {
  // The rows go before the edit is emptied: its change notice runs OnChangeLabel, which would read
  // the label of a plain row still listed back into m_strCurrentLabel.
  m_lstFeatures.DeleteAllItems();
  m_collectedFeatures.clear();
  m_btnAdd.EnableWindow(FALSE);
  m_btnClear.EnableWindow(FALSE);
  m_btnModify.EnableWindow(FALSE);
  m_btnRemove.EnableWindow(FALSE);
  m_btnDelete.EnableWindow(FALSE);
  m_strCurrentLabel.Empty();
  m_edtLabel.SetWindowText("");
  m_strLabel.Empty();
  m_edtLabel.EnableWindow(FALSE);
  int mark = m_lstDatums.GetSelectionMark();
  if (mark >= 0) m_lstDatums.SetItemState(mark, 0, LVIS_SELECTED | LVIS_FOCUSED);
  // With the mark gone, the next picked feature starts a new datum instead of extending the one
  // marked before.
  m_lstDatums.SetSelectionMark(-1);
  if (m_pTreeCtrl) m_pTreeCtrl->ShowDatumAnnotations(PartItem(), TRUE);
}

// ---- Add, Modify, Remove ----

void CDatumsPage::OnAdd() { AddDatum(); }
void CDatumsPage::OnModify() { ModifyDatum(); }

// Compares with the listed labels, case included. For a rename the datum itself has to be passed
// as except, or its own row would count as a clash.
bool CDatumsPage::LabelUsed(const CString& label, IAPDatum* except) const {
  for (int r = 0; r < m_lstDatums.GetItemCount(); ++r)
    if (RowDatum(r) != except && m_lstDatums.GetItemText(r, 0) == label) return true;
  return false;
}

void CDatumsPage::ShowLabelUsed(const CString& label) {
  CString message;
  message.Format("The label %s has been used.", static_cast<const char*>(label));
  AfxMessageBox(message, MB_OK);
}

// Takes the target state and the count from the feature rows, so it has to run before OnClear
// empties them. With replace the numbers a datum already holds are removed first, or they would
// remain beside the new ones. A datum without IAPDatum2 is left alone, which counts as success.
HRESULT CDatumsPage::WriteTargetNumbers(IAPDatum* datum, bool replace) {
  CComPtr<IAPDatum2> d2 = As<IAPDatum2>(datum);
  if (!d2) return S_OK;
  if (!IsTargetRows()) return d2->SetIsTarget(0);
  if (HRESULT hr = d2->SetIsTarget(1); FAILED(hr)) return hr;
  if (replace) {
    int n = 0;
    if (HRESULT hr = d2->GetNumTargetNumbers(&n); FAILED(hr)) return hr;
    for (int i = 0; i < n; ++i)
      if (HRESULT hr = d2->RemoveTargetNumber(0); FAILED(hr)) return hr;
  }
  const int rows = m_lstFeatures.GetItemCount();
  if (rows == 0) return E_FAIL;
  // The numbers are texts that match the ordinals in the rows: three rows give "1", "2" and "3".
  for (int r = 1; r <= rows; ++r)
    if (HRESULT hr = d2->AddTargetNumber(std::to_string(r).c_str()); FAILED(hr)) return hr;
  return S_OK;
}

// The label and the part are checked before the datum is created, so a refusal leaves the model
// untouched.
BOOL CDatumsPage::AddDatum() {
  // Reached from the page's window messages: the dialog's template is the
  // module's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString label;
  if (m_bLibraryMode) {
    CDatumLabelDialog dialog(nullptr);
    if (dialog.DoModal() != IDOK) return FALSE;
    m_strLabel = dialog.m_strLabel;
    label = m_strLabel;
    m_edtLabel.SetWindowText(label);
  } else {
    m_edtLabel.GetWindowText(label);
  }
  if (label.IsEmpty()) {
    AfxMessageBox("Must have a label", MB_OK);
    return FALSE;
  }
  if (LabelUsed(label, nullptr)) {
    ShowLabelUsed(label);
    return FALSE;
  }
  m_strLabel = label;
  // Datums go to a part that still stands in the document.
  if (!StoreTargetPresent(m_pPartElement, nullptr)) return FALSE;
  if (!m_bLibraryMode) {
    // Features may have left the part since they were picked; if no row remains there is nothing
    // to build the datum from.
    DropForeignFeatures();
    if (m_lstFeatures.GetItemCount() == 0) return FALSE;
  }
  if (!m_pDocument || !m_pPart) return FALSE;
  CComPtr<IAPDatum> datum;
  if (FAILED(m_pDocument->CreateProcessElement(CLSID_APDatum, IID_IAPDatum, reinterpret_cast<void**>(&datum))) ||
      !datum)
    return FALSE;
  CComPtr<IAPElement> datumElement = As<IAPElement>(datum);
  if (!datumElement) return FALSE;
  if (m_bLibraryMode) {
    if (FAILED(datumElement->SetName(m_strLabel)) || FAILED(m_pPart->AddDatum(datum))) return FALSE;
  } else {
    // Features, target numbers and name are in place before the part is given the datum, so it
    // does not receive a half-built one.
    std::vector<CComPtr<IAPFeature>> features;
    features.swap(m_collectedFeatures);
    for (auto& f : features)
      if (FAILED(datum->AddFeature(f))) return FALSE;
    if (FAILED(WriteTargetNumbers(datum, false))) return FALSE;
    if (FAILED(datumElement->SetName(m_strLabel)) || FAILED(m_pPart->AddDatum(datum))) return FALSE;
    RefreshDatumAnnotations();
  }
  // Filled again from the part, which puts the new datum at its sorted place.
  FillDatumList();
  if (!m_bLibraryMode) OnClear();
  m_spCurrentDatum = nullptr;
  return TRUE;
}

// The datum object is kept: its features are exchanged for the collected ones, then target numbers
// and name are written anew. Label clashes are refused before the datum is touched. Without a
// current datum outside library mode the page is merely cleared.
BOOL CDatumsPage::ModifyDatum() {
  // Reached from the page's window messages: the dialog's template is the
  // module's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_bLibraryMode && !m_spCurrentDatum) {
    OnClear();
    return TRUE;
  }
  if (!StoreTargetPresent(m_pPartElement, nullptr)) return FALSE;
  CComPtr<IAPElement> datumElement = As<IAPElement>(m_spCurrentDatum);
  if (m_bLibraryMode) {
    int mark = m_lstDatums.GetSelectionMark();
    if (!m_spCurrentDatum || mark < 0 || mark >= m_lstDatums.GetItemCount()) return FALSE;
    CDatumLabelDialog dialog(nullptr);
    dialog.m_strLabel = m_lstDatums.GetItemText(mark, 0);
    if (dialog.DoModal() != IDOK) return FALSE;
    if (dialog.m_strLabel.IsEmpty()) {
      AfxMessageBox("Must have a label", MB_OK);
      return FALSE;
    }
    if (LabelUsed(dialog.m_strLabel, RowDatum(mark))) {
      ShowLabelUsed(dialog.m_strLabel);
      return FALSE;
    }
    m_strLabel = dialog.m_strLabel;
    m_edtLabel.SetWindowText(m_strLabel);
    if (!datumElement || FAILED(datumElement->SetName(m_strLabel))) return FALSE;
  } else {
    CString label;
    m_edtLabel.GetWindowText(label);
    m_strLabel = label;
    if (label.IsEmpty()) {
      AfxMessageBox("Must have a label", MB_OK);
      return FALSE;
    }
    // Two datums may not share a label: the datum itself excepted.
    if (LabelUsed(label, m_spCurrentDatum)) {
      ShowLabelUsed(label);
      return FALSE;
    }
    DropForeignFeatures();
    int count = 0;
    if (FAILED(m_spCurrentDatum->GetNumFeatures(&count))) return FALSE;
    IProcessViewManager* view = m_nodeData.m_pView;
    // Backwards, so a removal does not shift the indexes still to come: of three features 2, 1 and
    // 0 go in turn. The annotation is deleted while the feature can still be fetched from the
    // datum.
    for (int j = count - 1; j >= 0; --j) {
      CComPtr<IAPFeature> feature;
      if (FAILED(m_spCurrentDatum->GetFeature(j, &feature))) return FALSE;
      if (view) view->DeleteAnnForDatumFeat(As<IAPElement>(feature));
      if (FAILED(m_spCurrentDatum->RemoveFeatureByIndex(j))) return FALSE;
    }
    std::vector<CComPtr<IAPFeature>> features;
    features.swap(m_collectedFeatures);
    for (auto& f : features)
      if (FAILED(m_spCurrentDatum->AddFeature(f))) return FALSE;
    if (FAILED(WriteTargetNumbers(m_spCurrentDatum, true))) return FALSE;
    if (!datumElement || FAILED(datumElement->SetName(m_strLabel))) return FALSE;
  }
  FillDatumList();
  if (!m_bLibraryMode) {
    OnClear();
  } else {
    // The library counterpart of OnClear: there are no feature rows to empty, and Add stays
    // available.
    m_btnModify.EnableWindow(FALSE);
    m_btnRemove.EnableWindow(FALSE);
    m_btnAdd.EnableWindow(TRUE);
    m_strCurrentLabel.Empty();
    m_edtLabel.SetWindowText("");
    m_edtLabel.EnableWindow(FALSE);
    int mark = m_lstDatums.GetSelectionMark();
    if (mark >= 0) m_lstDatums.SetItemState(mark, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_lstDatums.SetSelectionMark(-1);
    UpdateData(FALSE);
  }
  m_spCurrentDatum = nullptr;
  return TRUE;
}

void CDatumsPage::OnRemove() {
  int row = m_lstDatums.GetSelectionMark();
  if (row < 0 || row >= m_lstDatums.GetItemCount()) return;
  // RemoveDatum insists on the marked row, so it has to run before OnClear resets the mark; row
  // keeps the index for the steps below.
  if (!RemoveDatum(row)) {
    AfxMessageBox("Failed to remove the datum", MB_OK);
    return;
  }
  if (!m_bLibraryMode) OnClear();
  // Compared while the row still holds its datum; DeleteDatumRow takes the pointer away.
  if (m_spCurrentDatum.p == RowDatum(row)) m_spCurrentDatum = nullptr;
  DeleteDatumRow(row);
  // Outside library mode OnClear has already taken the mark away, so this serves library mode.
  int mark = m_lstDatums.GetSelectionMark();
  if (mark >= 0) {
    m_lstDatums.SetItemState(mark, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_lstDatums.SetSelectionMark(-1);
  }
}

// Takes the datum out of the model but leaves its row, whose reference keeps the datum alive until
// DeleteDatumRow. RemoveDatumFromDrfs goes first, while the datum still has its features and
// belongs to the part.
BOOL CDatumsPage::RemoveDatum(int row) {
  if (row != m_lstDatums.GetSelectionMark()) return FALSE;
  IAPDatum* datum = RowDatum(row);
  if (!datum || !m_pPart || !StoreTargetPresent(m_pPartElement, nullptr)) return FALSE;
  if (FAILED(RemoveDatumFromDrfs(m_pPart, datum))) return FALSE;
  if (!m_bLibraryMode && m_pTreeCtrl) m_pTreeCtrl->ShowDatumAnnotations(PartItem(), FALSE);
  int features = 0;
  if (FAILED(datum->GetNumFeatures(&features))) return FALSE;
  // The remaining features move up after a removal, so index 0 is taken each time.
  for (int j = 0; j < features; ++j)
    if (FAILED(datum->RemoveFeatureByIndex(0))) return FALSE;
  if (FAILED(m_pPart->RemoveDatum(datum))) return FALSE;
  if (!m_bLibraryMode) {
    if (m_pTreeCtrl) m_pTreeCtrl->ShowDatumAnnotations(PartItem(), TRUE);
    m_collectedFeatures.clear();
  }
  return TRUE;
}

// ---- normals, validation, apply ----

void CDatumsPage::OnShowNormals() { ShowNormals(TRUE); }
void CDatumsPage::OnHideNormals() { ShowNormals(FALSE); }

void CDatumsPage::ShowNormals(BOOL show) {
  if (!m_pPart || !m_lstDatums.m_hWnd) return;
  CComPtr<IQXProcessDefMgr4> mgr = As<IQXProcessDefMgr4>(m_spDefMgr);
  if (!mgr) return;
  // The part's datums, as the rows list them: after Apply the rows no
  // longer hold theirs, and the sheet hides the normals after its Apply.
  int datums = 0;
  if (FAILED(m_pPart->GetNumDatums(&datums))) return;
  for (int r = 0; r < datums; ++r) {
    CComPtr<IAPDatum> datum;
    int count = 0;
    if (FAILED(m_pPart->GetDatum(r, &datum)) || !datum || FAILED(datum->GetNumFeatures(&count))) return;
    for (int j = 0; j < count; ++j) {
      CComPtr<IAPFeature> feature;
      if (FAILED(datum->GetFeature(j, &feature))) return;
      CComPtr<IAPElement> element = As<IAPElement>(feature);
      // Comes before hiding a normal as well as before showing one.
      if (FAILED(mgr->MakeElementVisible(element, 0))) return;
      if (show)
        mgr->ShowNormal(element);
      else
        mgr->HideNormal(element);
    }
  }
  if (m_pTreeCtrl) m_pTreeCtrl->SetKindVisibility(PartItem(), 1, 1, 0, 0, 0, 0, 0, TRUE);
}

// Finds the datum by pointer, not by label. If the part holds B and then A, the list shows A in
// row 0 while its model index is 1. The result is -1 when the datum is not in the part or the
// count cannot be read.
int CDatumsPage::ModelIndexOf(IAPDatum* datum) const {
  int count = 0;
  if (!m_pPart || FAILED(m_pPart->GetNumDatums(&count))) return -1;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> d;
    if (SUCCEEDED(m_pPart->GetDatum(i, &d)) && d.p == datum) return i;
  }
  return -1;
}

void CDatumsPage::OnValidate() {
  if (m_lstDatums.GetItemCount() == 0 || !m_pPart) return;
  CComPtr<IProcessValidator2> validator;
  CComPtr<IAPPointerList> errors;
  if (FAILED(QORCoCreateInstance(CLSID_ProcessValidator, nullptr, CLSCTX_INPROC_SERVER, IID_IProcessValidator2,
                                 reinterpret_cast<void**>(&validator))) ||
      !validator ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&errors))) ||
      !errors)
    return;
  // The validated datums share one error list; this flag only records that at least one result was
  // nonzero.
  bool marked = false;
  for (int r = 0; r < m_lstDatums.GetItemCount(); ++r) {
    IAPDatum* datum = RowDatum(r);
    int features = 0;
    if (!datum || FAILED(datum->GetNumFeatures(&features))) return;
    if (features == 0) continue;
    // The validator numbers datums in model order, not in the list's.
    int index = ModelIndexOf(datum);
    long result = 0;
    if (index < 0 || FAILED(validator->ValidateDatum(m_pPart, index, &result, errors))) return;
    if (result) marked = true;
  }
  if (!marked) {
    AfxMessageBox("Validation Completed: Successful ", MB_OK);
    return;
  }
  CString report = "The follow errors have occurred: \n\n";
  int n = 0;
  errors->GetLength(&n);
  for (int i = 0; i < n; ++i) {
    CComPtr<IValidationError> error;
    CComPtr<IAPElement> element;
    long kind = 0;
    char text[256] = {};
    // The first entry that cannot be read ends the report with a notice; texts read before it are
    // kept.
    if (FAILED(errors->GetElement(i, IID_IValidationError, reinterpret_cast<void**>(&error))) || !error ||
        FAILED(error->GetError(&element, &kind, text, sizeof text))) {
      report += "Can not retreive validation messages.\n";
      break;
    }
    report += text;
    report += "\n";
  }
  ::MessageBox(nullptr, report, "Validation Error", MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
}

// Shared by Apply and the closing of the page. The datum references go in either case; without a
// part element there is nothing in the tree or view to refresh.
void CDatumsPage::ReleaseAndRefreshView() {
  ReleaseDatumRows();
  if (!m_pPartElement) return;
  RefreshDatumAnnotations();
  if (m_pTreeCtrl) {
    HTREEITEM item = PartItem();
    m_pTreeCtrl->ShowElement(item, FALSE);
    m_pTreeCtrl->ShowElement(item, TRUE);
  }
  if (IProcessViewManager* view = m_nodeData.m_pView) {
    view->ShowPDocElementAnn(m_pPartElement);
    view->HighlightPDocElementAnn(m_pPartElement, 1);
  }
}

// Add, Modify and Remove have already written to the model, so nothing is stored here: the page
// gives up its datum references and redraws.
BOOL CDatumsPage::OnApply() {
  ReleaseAndRefreshView();
  return CPropertyPage::OnApply();
}

BOOL CDatumsPage::DestroyWindow() {
  // The watch was started with this window's handle, so it ends first. The rows are released while
  // the list still has its window.
  m_watch.Stop();
  ReleaseAndRefreshView();
  return CPropertyPage::DestroyWindow();
}
