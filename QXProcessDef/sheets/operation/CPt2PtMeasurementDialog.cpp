/*
 * Loads a measurement record into the measurement and notes pages, and on OK checks the input,
 * copies it back into the record and stores that to the model. Both constructors create the record
 * first and then share Build, which resolves the stored feature names to the features themselves.
 * From then on the page works with features, and names are produced afresh just before storing.
 * The sheet registers its window with the manager while open and deletes itself once the window is
 * destroyed.
 */
#include "sheets/operation/CPt2PtMeasurementDialog.h"

#include "afx/app.h"
#include "afx/msg.h"
#include "common/ComObjects.h"
#include "model/ModelLookup.h"
#include "sheets/SheetStoreTarget.h"

IMPLEMENT_DYNAMIC(CPt2PtMeasurementDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CPt2PtMeasurementDialog, CPropertySheet)
ON_WM_CLOSE()
ON_COMMAND(ID_APPLY_NOW, OnApplyCommand)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
using qx::As;

constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;

// Features may be picked anywhere in the assembly the measurement belongs
// to: the parent when it is one, else the nearest assembly above it.
CComPtr<IAPNode> AssemblyAt(IAPDocument* document, IAPNode* node) {
  CComPtr<IAPNode> at = node;
  // A node that is itself an assembly is returned at once. If the walk runs out of parents the
  // result is null, and Build then stops before computing the nominal.
  while (at && !As<IAPAssembly>(at.p)) {
    CComPtr<IAPNode> up;
    if (FAILED(document->GetParent(at, 0, &up))) up.Release();
    at = up;
  }
  return at;
}
}  // namespace

CPt2PtMeasurementDialog::CPt2PtMeasurementDialog(IAPElement* element, int insertAfter, int mode, int decimalPlaces,
                                                 IProcessViewManager* view, IQXProcessDefMgr* manager,
                                                 IAPElement* parent, const char* caption, CWnd* parentWindow,
                                                 UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWindow, selectPage) {
  // Must exist before Build, which passes the page a raw pointer to it and reads the texts and
  // values from it.
  m_record = std::make_unique<CMeasurementOpData>(mode, insertAfter, element, view, parent);
  Build(decimalPlaces, view, manager, element, parent, insertAfter);
}

CPt2PtMeasurementDialog::CPt2PtMeasurementDialog(IAPElement* element, int insertAfter, int mode, int decimalPlaces,
                                                 IProcessViewManager* view, IQXProcessDefMgr* manager,
                                                 IAPElement* parent, IAPElement* group, int groupInsertAfter,
                                                 const char* caption, CWnd* parentWindow, UINT selectPage)
    : CPropertySheet(caption ? caption : "", parentWindow, selectPage) {
  m_record = std::make_unique<CMeasurementOpData>(mode, insertAfter, element, view, parent, group, groupInsertAfter);
  Build(decimalPlaces, view, manager, element, parent, insertAfter);
}

// Runs before any window exists, so it sets members only and the first exchange shows them. Any
// failed read returns early and leaves the remaining page members at their defaults.
void CPt2PtMeasurementDialog::Build(int decimalPlaces, IProcessViewManager* view, IQXProcessDefMgr* manager,
                                    IAPElement* element, IAPElement* parent, int /*insertAfter*/) {
  AddPage(&m_measurementPage);
  AddPage(&m_notesPage);
  m_manager = manager;
  CPt2PtMeasurementPage& page = m_measurementPage;
  page.m_view = view;
  page.m_manager = manager;
  page.m_decimalPlaces = decimalPlaces;
  page.m_record = m_record.get();
  SetTitle("Measurement Operation Properties");
  if (FAILED(m_record->GetTexts(&page.m_name, &page.m_description, &m_notesPage.m_strNotes))) return;
  CString from[CMeasurementOpData::kMaxNames], to[CMeasurementOpData::kMaxNames];
  int limitsSpecified = 0, isRelative = 0;
  if (FAILED(m_record->GetValues(from, to, &page.m_nominal, &limitsSpecified, &isRelative, &page.m_direction[0],
                                 &page.m_direction[1], &page.m_direction[2], &page.m_heldLowLimit,
                                 &page.m_heldHighLimit, &page.m_kind, &page.m_axis)))
    return;
  page.m_limitsSpecified = limitsSpecified ? TRUE : FALSE;
  page.m_element = element;
  page.m_parent = parent;
  CComPtr<IAPDocument> document;
  if (FAILED(m_record->GetProcessDocument(&document))) return;
  // The names were read from the features a moment ago: they find them.
  // From here on each slot holds its feature, whatever it is named later.
  const CString* names[6] = {&from[0], &from[1], &from[2], &to[0], &to[1], &to[2]};
  // Slots 0 to 2 are the FROM features and 3 to 5 the TO features. A name that is empty or finds
  // no node leaves its slot empty.
  for (int s = 0; s < 6; ++s) {
    CComPtr<IAPNode> feature;
    if (!names[s]->IsEmpty() && SUCCEEDED(document->GetNodeWithCompoundName(*names[s], &feature)) && feature)
      page.SetSlot(s, feature);
  }
  CComPtr<IAPNode> parentNode = As<IAPNode>(parent);
  if (!parentNode) return;
  page.m_pickAssembly = AssemblyAt(document, parentNode);
  if (!page.m_pickAssembly) return;
  // Comes after the slots, kind, axis and direction are set, since the nominal is worked out from
  // the page's state.
  page.ComputeNominal();
  // The page stores the radio index, where 0 is relative, so the record's flag is inverted: flag 1
  // gives index 0, flag 0 gives index 1. OnApply maps it back.
  page.m_heldLimitKind = isRelative == 0 ? 1 : 0;
}

// Unregisters by the saved handle because the window is already gone when the sheet deletes
// itself. The handle is set only after a successful registration, so a failed one is not undone
// here.
CPt2PtMeasurementDialog::~CPt2PtMeasurementDialog() {
  m_record.reset();
  if (m_registered && m_manager) m_manager->UnregisterModeless(m_registered);
}

BOOL CPt2PtMeasurementDialog::OnInitDialog() {
  // Cleared around the base start-up, which would drop the button row.
  m_bModeless = FALSE;
  BOOL result = CPropertySheet::OnInitDialog();
  // Restored because the sheet really is modeless, and EndDialog relies on this flag to destroy
  // the window directly.
  m_bModeless = TRUE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->ShowWindow(SW_HIDE);
  SetActivePage(0);
  if (m_manager && SUCCEEDED(m_manager->RegisterModeless(m_hWnd, TRUE))) m_registered = m_hWnd;
  return result;
}

// Refreshes the slot texts before the box, so the page already marks the lost feature when the
// user reads the message. For example, slot 4 is reported as a TO feature, slot 2 as a FROM
// feature.
bool CPt2PtMeasurementDialog::SlotsPresent() {
  CPt2PtMeasurementPage& page = m_measurementPage;
  const int left = page.LeftSlot();
  if (left < 0) return true;
  page.ShowSlotNames();
  CString name, text;
  if (FAILED(ReadElementName(As<IAPElement>(page.SlotFeature(left)), &name))) name.Empty();
  text.Format("The %s feature %s is no longer in the document. Pick another feature.", left < 3 ? "FROM" : "TO",
              name.GetString());
  ::MessageBox(nullptr, text, "Error", kBox);
  return false;
}

// The checks run before the record is touched: the store target, the held features, the page's own
// validation, then the pages' apply. Any refusal returns FALSE and keeps the sheet open.
BOOL CPt2PtMeasurementDialog::OnApply() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPt2PtMeasurementPage& page = m_measurementPage;
  if (!qx::sheets::StoreTargetPresent(*m_record, m_record->m_mode) || !SlotsPresent()) return FALSE;
  if (page.Validate(TRUE) != 1) return FALSE;
  if (!DefaultApply()) return FALSE;
  if (FAILED(m_record->SetTexts(page.m_name, page.m_description, m_notesPage.m_strNotes))) return FALSE;
  // With limits switched off the page's limit fields show zeros, so the held values are written
  // instead and the record does not lose its limits.
  double low = page.m_heldLowLimit, high = page.m_heldHighLimit;
  int limitKind = page.m_heldLimitKind;
  if (page.m_limitsSpecified) {
    low = page.m_lowLimit;
    high = page.m_highLimit;
    limitKind = page.m_limitKind;
  }
  // Neither kind chosen: the record keeps the flag it had.
  const int isRelative = limitKind == 0 ? 1 : limitKind == 1 ? 0 : m_record->m_isRelative;
  // The features held, by the names the document gives them now: the store
  // finds them by these at once.
  page.ShowSlotNames();
  CString from[CMeasurementOpData::kMaxNames], to[CMeasurementOpData::kMaxNames];
  from[0] = page.m_from1;
  from[1] = page.m_from2;
  from[2] = page.m_from3;
  to[0] = page.m_to1;
  to[1] = page.m_to2;
  to[2] = page.m_to3;
  if (FAILED(m_record->SetValues(from, to, page.m_nominal, page.m_limitsSpecified ? 1 : 0, isRelative,
                                 page.m_direction[0], page.m_direction[1], page.m_direction[2], low, high,
                                 page.m_kind, page.m_axis)))
    return FALSE;
  if (FAILED(m_record->StoreToModel())) {
    // Kept open with the input; the store put back what it had written.
    ::MessageBox(nullptr, "Failure to write the Measurement Operation to the document.", "Error", kBox);
    return FALSE;
  }
  return TRUE;
}

void CPt2PtMeasurementDialog::OnApplyCommand() { OnApply(); }

void CPt2PtMeasurementDialog::OnOK() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // OnApply repeats these checks; doing them here first reports a lost feature before the exchange
  // can complain about a field.
  if (!qx::sheets::StoreTargetPresent(*m_record, m_record->m_mode) || !SlotsPresent()) return;
  // Validate judges the members, not the controls, so the typed values must be read in before
  // OnApply.
  if (m_measurementPage.m_hWnd && !m_measurementPage.UpdateData(TRUE)) return;
  // Must stay the last statement: ending the dialog destroys the window, and the sheet object goes
  // with it.
  if (OnApply()) EndDialog(IDOK);
}

void CPt2PtMeasurementDialog::OnCancel() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  EndDialog(IDCANCEL);
}

void CPt2PtMeasurementDialog::OnClose() { EndDialog(IDCANCEL); }

// The sheet has to be created with new. Nothing may touch a member after the delete.
void CPt2PtMeasurementDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPropertySheet::PostNcDestroy();
  delete this;
}
