/*
 * Edits one custom operation's record, m_pData, through a chain of choices: a set name is resolved
 * to a server, the server lists its extensions, and the chosen extension supplies the labels of
 * the entry rows. Selecting a row copies it into the Label and Value fields, and Add, Modify or
 * Clear writes it back through PutRow to both the list and the record. The list holds references
 * first and values after them, so m_nReferenceCount decides what a row index means. m_pValueTarget
 * carries the element behind a reference's text and has to change together with m_strValue.
 */
#include "sheets/operation/CCustomPage.h"

#include "afx/msg.h"
#include "model/ModelLookup.h"
#include "sheets/SheetStoreTarget.h"
#include "procmodel/procmodel.h"
#include "sheets/operation/CustomOpServer.h"
#include "sheets/operation/CustomPageResources.h"

using namespace qx::sheets::custom;

IMPLEMENT_DYNCREATE(CCustomPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CCustomPage, CPropertyPage)
ON_MESSAGE(QX_WM_DOCUMENT_CHANGED, OnDocumentChanged)
ON_EN_SETFOCUS(IDC_EXTENSION_SET, OnSetFocusExtensionSet)
ON_EN_KILLFOCUS(IDC_EXTENSION_SET, OnKillFocusExtensionSet)
ON_LBN_SELCHANGE(IDC_EXTENSIONS, OnSelChangeExtension)
ON_LBN_DBLCLK(IDC_EXTENSIONS, OnDblClkExtension)
ON_LBN_SELCHANGE(IDC_ENTRIES, OnSelChangeEntry)
ON_LBN_DBLCLK(IDC_ENTRIES, OnDblClkEntry)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_BN_CLICKED(IDC_PICK, OnPickFeature)
ON_BN_CLICKED(IDC_TREE, OnTakeTreeSelection)
ON_BN_CLICKED(IDC_VALIDATE, OnValidate)
ON_EN_SETFOCUS(IDC_LSL, OnSetFocusLower)
ON_EN_SETFOCUS(IDC_USL, OnSetFocusUpper)
ON_EN_KILLFOCUS(IDC_LSL, OnKillFocusLower)
ON_EN_KILLFOCUS(IDC_USL, OnKillFocusUpper)
ON_EN_SETFOCUS(IDC_NAME, OnSetFocusName)
ON_EN_SETFOCUS(IDC_DESCRIPTION, OnSetFocusDescription)
ON_EN_KILLFOCUS(IDC_NAME, OnKillFocusName)
ON_EN_KILLFOCUS(IDC_DESCRIPTION, OnKillFocusDescription)
ON_EN_CHANGE(IDC_NAME, OnChange)
ON_EN_CHANGE(IDC_DESCRIPTION, OnChange)
ON_EN_CHANGE(IDC_EXTENSION_SET, OnChange)
ON_EN_CHANGE(IDC_LSL, OnChange)
ON_EN_CHANGE(IDC_USL, OnChange)
END_MESSAGE_MAP()

namespace {
// The boxes are shown without an owner window; MB_TASKMODAL is what then blocks the thread's other
// top-level windows.
constexpr UINT kBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL;
constexpr UINT kPickBitmap = 288;
constexpr UINT kTreeBitmap = 371;
}  // namespace

// The page starts without its record. m_pData, m_pView and m_pManager have to be assigned before
// the window is created, or OnInitDialog stops early. m_pData is a plain pointer that this class
// does not delete, so the record must outlive the page.
CCustomPage::CCustomPage() : CPropertyPage(IDD_CUSTOM_PAGE) {}

CCustomPage::~CCustomPage() = default;

LRESULT CCustomPage::OnDocumentChanged(WPARAM, LPARAM) {
  m_watch.Taken();
  ShowReferenceNames();
  return 0;
}

// Row i of the list is reference i of the record, so a renamed target is replaced in both at the
// same index. Rows without a target, or whose name is unchanged, are left alone. The page is not
// marked changed, since only the display name differs and the target stays the same.
void CCustomPage::ShowReferenceNames() {
  CComPtr<IAPDocument> document = Document();
  CListBox* entries = List(IDC_ENTRIES);
  if (!document || !entries || !m_pData) return;
  auto nameOf = [&](IAPElement* target, CString* name) {
    CComQIPtr<IAPNode> node(target);
    if (!node) return false;
    if (HasLeftDocument(document, node)) {
      if (FAILED(ReadElementName(target, name))) return false;
      *name += qx::sheets::kMissingMark;
      return true;
    }
    char* compound = nullptr;
    if (FAILED(document->GetCompoundNameForNode2(node, &compound)) || !compound) return false;
    *name = CString(compound);
    // The compound name is allocated for the caller, who has to free it once it is copied.
    CoTaskMemFree(compound);
    return true;
  };
  int references = 0;
  m_pData->GetNumReferenceEntries(&references);
  const int selected = entries->GetCurSel();
  for (int i = 0; i < references && i < entries->GetCount(); ++i) {
    CComPtr<IAPElement> target = m_pData->GetReferenceTarget(i);
    CString label, text, name;
    if (!target || FAILED(m_pData->GetReferenceEntry(i, &label, &text)) || !nameOf(target, &name) || name == text)
      continue;
    m_pData->SetReferenceEntry(i, label, name, target);
    entries->DeleteString(static_cast<UINT>(i));
    entries->InsertString(i, EntryRow(label, name));
  }
  // Deleting the selected row drops the selection, so it is put back for the entry being edited.
  if (selected >= 0) entries->SetCurSel(selected);
  CString name;
  if (m_pValueTarget && nameOf(m_pValueTarget, &name)) {
    m_strValue = name;
    // Sets this one control instead of calling UpdateData(FALSE), which would overwrite text typed
    // in the other fields but not yet read.
    SetDlgItemText(IDC_VALUE, name);
  }
}

// Stops at the first reference whose target has left, so one box appears at a time. An entry
// without a target counts as present, and so does a page without a record. With label Datum and
// element Pin1 the box begins "The reference Datum uses Pin1".
BOOL CCustomPage::ReferencesPresent() {
  int references = 0;
  if (!m_pData) return TRUE;
  m_pData->GetNumReferenceEntries(&references);
  for (int i = 0; i < references; ++i) {
    CComPtr<IAPElement> target = m_pData->GetReferenceTarget(i);
    if (!target || !HasElementLeftDocument(target)) continue;
    CString label, text, name;
    m_pData->GetReferenceEntry(i, &label, &text);
    if (FAILED(ReadElementName(target, &name))) name.Empty();
    text.Format("The reference %s uses %s, which is no longer in the document. Pick another element.",
                label.GetString(), name.GetString());
    ::MessageBox(nullptr, text, "Error", kBox);
    return FALSE;
  }
  return TRUE;
}

void CCustomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
  DDX_Text(dx, IDC_NAME, m_strName);
  DDX_Text(dx, IDC_EXTENSION_SET, m_strExtensionSet);
  DDX_Text(dx, IDC_LABEL, m_strLabel);
  DDX_Text(dx, IDC_VALUE, m_strValue);
  DDX_Text(dx, IDC_STATUS, m_strStatus);
  DDX_Text(dx, IDC_LSL, m_dLowerLimit);
  DDX_Text(dx, IDC_USL, m_dUpperLimit);
  DDX_Text(dx, IDC_NOMINAL, m_dNominal);
  DDX_Check(dx, IDC_RELATIVE, m_bRelative);
  DDX_Check(dx, IDC_ABSOLUTE, m_bAbsolute);
  // The selected rows are read only: writing them back would select again.
  if (dx->m_bSaveAndValidate) {
    DDX_LBString(dx, IDC_EXTENSIONS, m_strSelExtension);
    DDX_LBString(dx, IDC_ENTRIES, m_strSelEntry);
  }
}

CListBox* CCustomPage::List(int id) { return static_cast<CListBox*>(GetDlgItem(id)); }

// 0 when there is no record or the record gives no kind.
int CCustomPage::Kind() {
  int kind = 0;
  if (m_pData) m_pData->GetKind(&kind);
  return kind;
}

int CCustomPage::ExtensionRowCount() {
  CListBox* list = List(IDC_EXTENSIONS);
  return list ? list->GetCount() : 0;
}

int CCustomPage::EntryRowCount() {
  CListBox* list = List(IDC_ENTRIES);
  return list ? list->GetCount() : 0;
}

void CCustomPage::EnableReferenceButtons(BOOL enable) {
  if (CWnd* w = GetDlgItem(IDC_PICK)) w->EnableWindow(enable);
  if (CWnd* w = GetDlgItem(IDC_TREE)) w->EnableWindow(enable);
}

// Null on any failure, so callers test the result before using it.
CComPtr<IAPDocument> CCustomPage::Document() {
  CComPtr<IProcessDocManager> docs;
  CComPtr<IAPDocument> document;
  if (!m_pView || FAILED(m_pView->GetProcessDoc(&docs)) || !docs || FAILED(docs->GetAPDocInterface(&document)))
    document.Release();
  return document;
}

// Loads the record into the members and the rows into the lists; the members reach the controls at
// the UpdateData(FALSE) near the end. No server is created here, so an existing operation can be
// shown without one.
BOOL CCustomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  UpdateData(TRUE);
  if (!m_pData) return FALSE;
  // The limit controls are only hidden: DoDataExchange still moves their values.
  if (Kind() == CCustomOpData::kAssembly) {
    for (int id : {IDC_LSL, IDC_USL, IDC_NOMINAL, IDC_RELATIVE, IDC_ABSOLUTE, IDC_NOMINAL_LABEL, IDC_LSL_LABEL,
                   IDC_USL_LABEL, IDC_LIMITS_GROUP})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  }
  int relative = 0;
  if (FAILED(m_pData->GetTexts(&m_strName, &m_strDescription, &m_strExtensionSet, &m_strExtension, &m_dLowerLimit,
                               &m_dUpperLimit, &relative, &m_strStatus)))
    return FALSE;
  m_bRelative = relative;
  // One stored flag drives both check boxes: relative 1 gives 1 and 0, relative 0 gives 0 and 1.
  m_bAbsolute = !relative;
  m_bmpPick.LoadBitmap(kPickBitmap);
  m_bmpTree.LoadBitmap(kTreeBitmap);
  if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_PICK))) b->SetBitmap(static_cast<HBITMAP>(m_bmpPick.GetSafeHandle()));
  if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_TREE))) b->SetBitmap(static_cast<HBITMAP>(m_bmpTree.GetSafeHandle()));
  // No entry is selected yet; LoadSelectedEntry enables the buttons once a reference row is.
  EnableReferenceButtons(FALSE);
  CListBox* extensions = List(IDC_EXTENSIONS);
  CListBox* entries = List(IDC_ENTRIES);
  if (!extensions || !entries) return TRUE;
  // Lists just the stored extension, not everything the server offers; that list comes from
  // LookUpExtensionSet.
  if (!m_strExtension.IsEmpty() && extensions->InsertString(0, m_strExtension) < 0) return TRUE;
  // The server of an existing operation cannot be changed.
  if (!m_strExtensionSet.IsEmpty())
    if (CWnd* w = GetDlgItem(IDC_EXTENSION_SET)) w->EnableWindow(FALSE);
  int references = 0, values = 0;
  m_pData->GetNumReferenceEntries(&references);
  m_pData->GetNumValueEntries(&values);
  CString label, text;
  for (int i = 0; i < references; ++i)
    if (FAILED(m_pData->GetReferenceEntry(i, &label, &text)) || entries->InsertString(i, EntryRow(label, text)) < 0)
      return TRUE;
  // Values follow the references: with 2 references and 3 values, the references take rows 0 and 1
  // and the values rows 2 to 4.
  for (int j = 0; j < values; ++j)
    if (FAILED(m_pData->GetValueEntry(j, &label, &text)) ||
        entries->InsertString(references + j, EntryRow(label, text)) < 0)
      return TRUE;
  WidenExtent(entries);
  m_watch.Start(Document(), m_hWnd);
  UpdateData(FALSE);
  return TRUE;
}

// Runs when the set name edit loses the focus. It turns the name into a server, kept in
// m_pExtensionSet for ShowExtensionEntries, and refills the extension list for the record's kind.
HRESULT CCustomPage::LookUpExtensionSet() {
  UpdateData(TRUE);
  CLSID clsid;
  if (FAILED(ResolveSet(m_strExtensionSet, &clsid))) {
    // The box takes the focus while m_bFocusExtensionSet is still set. Without this flag, a focus
    // loss arriving meanwhile would start a second lookup and a second box.
    m_bInLookupError = 1;
    ::MessageBox(nullptr, "Extension Set Name does not exist: \n\n", "Error", kBox);
    m_bInLookupError = 0;
    return E_FAIL;
  }
  if (FAILED(CreateServer(clsid, m_pExtensionSet))) return E_FAIL;
  std::vector<CString> names;
  if (FAILED(ListExtensions(m_pExtensionSet, Kind(), &names))) return S_OK;
  CListBox* extensions = List(IDC_EXTENSIONS);
  if (!extensions) return S_FALSE;
  extensions->ResetContent();
  m_nExtensionCount = static_cast<int>(names.size());
  for (int i = 0; i < m_nExtensionCount; ++i)
    if (extensions->InsertString(i, names[static_cast<size_t>(i)]) < 0) return S_FALSE;
  // Reached only after the extensions are listed, so a name that failed can still be corrected.
  // From here on the set is fixed.
  if (CWnd* w = GetDlgItem(IDC_EXTENSION_SET)) w->EnableWindow(FALSE);
  UpdateData(FALSE);
  return S_OK;
}

// Rebuilds the entry rows for the selected extension, in the list and in the record alike. With
// nothing selected it returns S_FALSE and leaves the rows alone. The record's entries are cleared
// only after the server has supplied the new labels.
HRESULT CCustomPage::ShowExtensionEntries() {
  UpdateData(TRUE);
  CListBox* extensions = List(IDC_EXTENSIONS);
  CListBox* entries = List(IDC_ENTRIES);
  if (!extensions || !entries) return S_FALSE;
  const int selected = extensions->GetCurSel();
  if (selected < 0) return S_FALSE;
  // From the last row down, so the indexes still to be deleted do not shift.
  for (int i = entries->GetCount() - 1; i >= 0; --i) entries->DeleteString(static_cast<UINT>(i));
  m_nSelEntry = -1;
  UpdateData(FALSE);
  CString name;
  if (extensions->GetText(selected, name) == LB_ERR) return S_FALSE;
  m_bstrExtension = CComBSTR(std::u16string_view(TrimmedId(name)));
  m_nReferenceCount = 0;
  m_nValueCount = 0;
  // An existing operation was opened without a server, so it is created at the first choice of an
  // extension.
  if (!m_pExtensionSet) {
    CLSID clsid;
    if (FAILED(ResolveSet(m_strExtensionSet, &clsid)) || FAILED(CreateServer(clsid, m_pExtensionSet)))
      return E_FAIL;
  }
  std::vector<CString> references, values;
  if (FAILED(ExtensionInputs(m_pExtensionSet, Kind(), m_bstrExtension, &references, &values))) return E_FAIL;
  m_nReferenceCount = static_cast<int>(references.size());
  m_nValueCount = static_cast<int>(values.size());
  // Keeps the trimmed id the server was asked with, not the row's text.
  m_strExtension = CString(qx::ToUtf8(qx::View(m_bstrExtension)));
  // Choosing again, the same extension too, starts every entry afresh.
  SetModified(TRUE);
  m_pData->ClearReferenceEntries();
  for (int i = 0; i < m_nReferenceCount; ++i) {
    const CString& label = references[static_cast<size_t>(i)];
    if (entries->InsertString(i, EntryRow(label, CString())) < 0) return S_FALSE;
    m_pData->SetReferenceEntry(i, label, CString());
  }
  m_pData->ClearValueEntries();
  for (int j = 0; j < m_nValueCount; ++j) {
    const CString& label = values[static_cast<size_t>(j)];
    // The list index is offset by the references, while the record counts values from 0.
    if (entries->InsertString(m_nReferenceCount + j, EntryRow(label, CString())) < 0) return S_FALSE;
    m_pData->SetValueEntry(j, label, CString());
  }
  WidenExtent(entries);
  return S_OK;
}

// Copies the selected row into the Label and Value fields and sets the controls for its type. A
// reference's Value is read-only, because its text has to come from an element that is picked or
// taken from the tree; a value is typed, so it gets the focus.
HRESULT CCustomPage::LoadSelectedEntry() {
  // Reads the fields first, since UpdateData(FALSE) below writes all of them and would otherwise
  // undo what was typed elsewhere on the page.
  UpdateData(TRUE);
  CListBox* entries = List(IDC_ENTRIES);
  m_nSelEntry = entries ? entries->GetCurSel() : -1;
  if (m_nSelEntry < 0) return S_FALSE;
  // Still 0 when the rows came from OnInitDialog, which does not set it. EditedRow and PutRow rely
  // on the count, so it is fetched before any row can be edited.
  if (m_nReferenceCount == 0) m_pData->GetNumReferenceEntries(&m_nReferenceCount);
  const bool reference = m_nSelEntry < m_nReferenceCount;
  EnableReferenceButtons(reference);
  auto* value = static_cast<CEdit*>(GetDlgItem(IDC_VALUE));
  if (value) value->SetReadOnly(reference);
  CString row;
  entries->GetText(m_nSelEntry, row);
  SplitEntryRow(row, &m_strLabel, &m_strValue);
  m_pValueTarget = reference ? m_pData->GetReferenceTarget(m_nSelEntry) : nullptr;
  UpdateData(FALSE);
  if (!reference && value) GotoDlgCtrl(value);
  // A target that left the document is not shown again.
  if (reference && !m_strValue.IsEmpty()) {
    if (!m_pValueTarget || !IsElementInDocument(m_pValueTarget) ||
        FAILED(m_pView->HighlightPDocElementAnn(m_pValueTarget, 1)))
      return E_FAIL;
  }
  return S_OK;
}

HRESULT CCustomPage::Unhighlight() {
  if (!m_pValueTarget || FAILED(m_pView->HighlightPDocElementAnn(m_pValueTarget, 0))) return E_FAIL;
  return S_OK;
}

// The selected row after the fields are read and a reference's element is
// back to normal display; -1 (with *hr) when there is nothing to do.
int CCustomPage::EditedRow(HRESULT* hr) {
  UpdateData(TRUE);
  CListBox* entries = List(IDC_ENTRIES);
  const int row = entries ? entries->GetCurSel() : -1;
  *hr = S_FALSE;
  if (row < 0) return -1;
  // A filled reference is highlighted while it is edited. If that cannot be turned off, the edit
  // stops here and neither the list nor the record changes.
  if (row < m_nReferenceCount && !m_strValue.IsEmpty() && FAILED(Unhighlight())) {
    *hr = E_FAIL;
    return -1;
  }
  *hr = S_OK;
  return row;
}

// Keeps the list row and the record entry in step. The new row is not selected, so EditedRow gives
// -1 until the user selects a row again.
HRESULT CCustomPage::PutRow(int row, const CString& label, const CString& text, IAPElement* target) {
  CListBox* entries = List(IDC_ENTRIES);
  SetModified(TRUE);
  entries->DeleteString(static_cast<UINT>(row));
  if (entries->InsertString(row, EntryRow(label, text)) < 0) return S_FALSE;
  // With 2 references, row 1 is reference 1 and row 4 is value 2.
  if (row < m_nReferenceCount)
    m_pData->SetReferenceEntry(row, label, text, target);
  else
    m_pData->SetValueEntry(row - m_nReferenceCount, label, text);
  return S_OK;
}

HRESULT CCustomPage::StoreEditedEntry() {
  HRESULT hr = S_OK;
  const int row = EditedRow(&hr);
  if (row < 0) return hr;
  // An empty text drops the target too, so a reference does not keep an element it no longer
  // shows. The test is against S_OK because PutRow's S_FALSE must also stop here, and FAILED would
  // let it through.
  if ((hr = PutRow(row, m_strLabel, m_strValue, m_strValue.IsEmpty() ? nullptr : m_pValueTarget.p)) != S_OK)
    return hr;
  // Back to the state with no reference selected: buttons off and Value open for typing.
  if (row < m_nReferenceCount) {
    EnableReferenceButtons(FALSE);
    if (auto* value = static_cast<CEdit*>(GetDlgItem(IDC_VALUE))) value->SetReadOnly(FALSE);
  }
  return S_OK;
}

HRESULT CCustomPage::ClearSelectedEntry() {
  HRESULT hr = S_OK;
  const int row = EditedRow(&hr);
  if (row < 0) return hr;
  CString text, label, old;
  List(IDC_ENTRIES)->GetText(row, text);
  // The label comes from the row, not from the Label field, which may have been edited. Only the
  // text and the target are cleared; the row itself stays.
  SplitEntryRow(text, &label, &old);
  return PutRow(row, label, CString());
}

// Text and target are emptied together, or the next edited reference could be stored with this
// one's element. UpdateData(FALSE) keeps the other fields intact because EditedRow has just read
// them.
void CCustomPage::AfterEdit() {
  m_strValue.Empty();
  m_pValueTarget.Release();
  m_strLabel.Empty();
  UpdateData(FALSE);
  if (CListBox* entries = List(IDC_ENTRIES)) GotoDlgCtrl(entries);
}

// Adds no row: the extension's inputs fix the rows, so this fills in the selected one, as Modify
// does.
void CCustomPage::OnAdd() {
  StoreEditedEntry();
  AfterEdit();
  WidenExtent(List(IDC_ENTRIES));
}

void CCustomPage::OnModify() { OnAdd(); }

void CCustomPage::OnClear() {
  ClearSelectedEntry();
  AfterEdit();
}

void CCustomPage::OnPickFeature() {
  // Pins, holes, tabs, slots, planes, points, tapered pins and holes.
  int types[] = {50, 51, 52, 53, 54, 55, 59, 60};
  // The count has to match the array's length. The picked element arrives later in
  // OnFeaturePicked.
  StartFeaturePick(types, 8, m_pView);
}

// Puts the element into the Value field only; the row and the record change when the user presses
// Add or Modify. The pick ends once an element has been accepted, so one that is null or has no
// name leaves it running.
void CCustomPage::OnFeaturePicked(IAPElement* picked) {
  if (!picked) return;
  UpdateData(TRUE);
  CComPtr<IAPDocument> document = Document();
  CComPtr<IAPNode> node;
  char* name = nullptr;
  if (!document || FAILED(picked->QueryInterface(IID_IAPNode, reinterpret_cast<void**>(&node))) ||
      FAILED(document->GetCompoundNameForNode2(node, &name)) || !name)
    return;
  m_strValue = CString(name);
  m_pValueTarget = picked;
  CoTaskMemFree(name);
  UpdateData(FALSE);
  if (m_spFeaturePickActor) {
    m_spFeaturePickActor->EndPick();
    m_spFeaturePickActor.Release();
  }
}

// Like a pick, fills only the Value field and its target. With nothing selected in the tree it
// returns S_OK and changes nothing.
HRESULT CCustomPage::TakeTreeSelection() {
  UpdateData(TRUE);
  CComPtr<IAPElement> selected;
  if (!m_pManager || FAILED(m_pManager->GetSelectedElement(&selected)) || !selected) return S_OK;
  if (IsOperationItself(selected)) {
    m_strValue.Empty();
    m_pValueTarget.Release();
    UpdateData(FALSE);
    ::MessageBox(nullptr, "Custom operation can not refer to itself. \n", "Error", kBox);
    CListBox* entries = List(IDC_ENTRIES);
    const int row = entries ? entries->GetCurSel() : -1;
    if (row < 0) return S_FALSE;
    CString text, label, rest;
    entries->GetText(row, text);
    SplitEntryRow(text, &label, &rest);
    // After the refusal the Label field shows the row's own label again, ready for another choice.
    m_strLabel = label;
    UpdateData(FALSE);
    return S_OK;
  }
  CComPtr<IAPDocument> document = Document();
  CComPtr<IAPNode> node;
  char* name = nullptr;
  if (!document || FAILED(selected->QueryInterface(IID_IAPNode, reinterpret_cast<void**>(&node))) ||
      FAILED(document->GetCompoundNameForNode2(node, &name)) || !name)
    return E_FAIL;
  m_strValue = CString(name);
  m_pValueTarget = selected;
  CoTaskMemFree(name);
  UpdateData(FALSE);
  return S_OK;
}

// Compares interface pointers, not names, so another element with the same name is accepted. Null
// is not the operation.
bool CCustomPage::IsOperationItself(IAPElement* element) const {
  return element && (element == m_pData->m_pOpenedElement.p || element == m_pData->m_pElement.p);
}

void CCustomPage::OnTakeTreeSelection() { TakeTreeSelection(); }

void CCustomPage::OnValidate() {}

// Lets pending edits be handled as if the user had left the field. SendMessage returns after the
// focus has moved, so the kill-focus handler has already run, including a set lookup and its box.
// At most one edit is handled per call.
BOOL CCustomPage::CommitFocusedEdit() {
  const BYTE flags[] = {m_bFocusExtensionSet, m_bFocusName, m_bFocusDescription, m_bFocusUpper, m_bFocusLower};
  // Same order as flags: index i pairs a flag with its control, and the first one set wins.
  const int ids[] = {IDC_EXTENSION_SET, IDC_NAME, IDC_DESCRIPTION, IDC_USL, IDC_LSL};
  for (size_t i = 0; i < 5; ++i) {
    if (!flags[i]) continue;
    // From that edit on, so its leaving is what gets handled.
    if (CWnd* edit = GetDlgItem(ids[i]); edit && CWnd::GetFocus() != edit) edit->SetFocus();
    SendMessage(WM_NEXTDLGCTL, 0, 0);
    return TRUE;
  }
  return FALSE;
}

void CCustomPage::OnSetFocusExtensionSet() { m_bFocusExtensionSet = 1; }
void CCustomPage::OnKillFocusExtensionSet() {
  // The flag is cleared only after the lookup, so m_bInLookupError is what holds back a nested
  // call.
  if (m_bFocusExtensionSet && !m_bInLookupError) LookUpExtensionSet();
  m_bFocusExtensionSet = 0;
}
void CCustomPage::OnSelChangeExtension() {
  ShowExtensionEntries();
  // The rebuilt list has no selected entry, so there is no reference to pick for.
  EnableReferenceButtons(FALSE);
}
void CCustomPage::OnDblClkExtension() { ShowExtensionEntries(); }
void CCustomPage::OnSelChangeEntry() { LoadSelectedEntry(); }
void CCustomPage::OnDblClkEntry() { LoadSelectedEntry(); }
// Each flag stays set from entering its edit until leaving it; CommitFocusedEdit finds the edit to
// leave by them.
void CCustomPage::OnSetFocusLower() { m_bFocusLower = 1; }
void CCustomPage::OnSetFocusUpper() { m_bFocusUpper = 1; }
void CCustomPage::OnSetFocusName() { m_bFocusName = 1; }
void CCustomPage::OnSetFocusDescription() { m_bFocusDescription = 1; }
void CCustomPage::OnKillFocusLower() {
  UpdateData(TRUE);
  m_bFocusLower = 0;
}
void CCustomPage::OnKillFocusUpper() {
  UpdateData(TRUE);
  m_bFocusUpper = 0;
}
void CCustomPage::OnKillFocusName() {
  UpdateData(TRUE);
  m_bFocusName = 0;
}
void CCustomPage::OnKillFocusDescription() {
  UpdateData(TRUE);
  m_bFocusDescription = 0;
}

// Label and Value are not wired to this: their text counts as a change only when PutRow stores it.
void CCustomPage::OnChange() { SetModified(TRUE); }
