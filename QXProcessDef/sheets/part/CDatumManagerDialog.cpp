/*
 * Manages the datums of one part in a modeless window. Create, Modify and Delete only choose a
 * pending action and unlock the controls it needs; ApplyDatum carries it out, on Apply or on OK.
 * Picked features collect in m_pickList until then, each tested against the first pick on arrival
 * and for membership of the part again when used. m_highlightList remembers what is lit in the
 * view so that the next selection can turn it off. The library form works on labels alone, without
 * picking, tree or view updates.
 */
#include "sheets/part/CDatumManagerDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "com/creation.h"
#include "core/IQXTreeControl.h"
#include "core/QXTreeItemTypes.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/part/DatumGeometry.h"
#include "sheets/part/DatumResources.h"
#include "sheets/variation/CTolDialog.h"

using namespace qx::sheets;

namespace {
constexpr int kPickTypes[] = {50, 51, 52, 53, 54, 57, 59, 60};
}  // namespace

BEGIN_MESSAGE_MAP(CDatumManagerDialog, CDialog)
ON_BN_CLICKED(IDC_DM_PICK, OnPickFeatures)
ON_BN_CLICKED(IDC_DM_APPLY, OnApplyDatum)
ON_BN_CLICKED(IDC_DM_CREATE, OnCreateDatum)
ON_BN_CLICKED(IDC_DM_DELETE, OnDeleteDatum)
ON_BN_CLICKED(IDC_DM_MODIFY, OnModifyDatum)
ON_LBN_DBLCLK(IDC_DM_LIST, OnDblclkDatumList)
ON_LBN_SELCHANGE(IDC_DM_LIST, OnSelchangeDatumList)
ON_EN_KILLFOCUS(IDC_DM_LABEL, OnKillfocusLabel)
END_MESSAGE_MAP()

CDatumManagerDialog::CDatumManagerDialog(IAPPart* part, CTolDialog* variationSheet, CWnd* parent,
                                         IQXTreeControl* tree)
    : CDialog(IDD, parent), m_pParentWnd(parent), m_pPart(part), m_pTreeCtrl(tree), m_pVariationSheet(variationSheet) {
  m_pPartElement = As<IAPElement>(part);
}

// The library form has no variation sheet and no tree, so code shared by both forms has to allow
// for null in each.
CDatumManagerDialog::CDatumManagerDialog(IAPPart* part, CWnd* parent)
    : CDatumManagerDialog(part, nullptr, parent, nullptr) {
  m_bLibraryForm = 1;
}

CDatumManagerDialog::~CDatumManagerDialog() = default;

void CDatumManagerDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_DM_LABEL, m_strLabel);
  DDX_LBString(dx, IDC_DM_LIST, m_strSelectedLabel);
}

void CDatumManagerDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The window owns its object: create it with new, and use nothing of it after the window is
  // destroyed.
  delete this;
}

// Without a part or its document the base start-up is skipped and the list stays unfilled.
// Otherwise Pick and the label edit start locked in both forms, because they mean something only
// once an action has been chosen.
BOOL CDatumManagerDialog::OnInitDialog() {
  if (!m_pPart) return TRUE;
  CComPtr<IAPElement> element = As<IAPElement>(m_pPart);
  if (!element || FAILED(element->GetDocument(&m_pDocument)) || !m_pDocument) return TRUE;
  CDialog::OnInitDialog();
  if (m_bLibraryForm) {
    if (CWnd* b = GetDlgItem(IDC_DM_PICK)) b->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_DM_MODIFY)) b->EnableWindow(FALSE);
  } else {
    m_bmpPick.LoadBitmap(IDB_PICK_ARROW);
    if (CWnd* b = GetDlgItem(IDC_DM_PICK)) b->EnableWindow(FALSE);
  }
  if (CWnd* e = GetDlgItem(IDC_DM_LABEL)) e->EnableWindow(FALSE);
  FillDatumList();
  return TRUE;
}

// OnSelchangeDatumList uses the row number as the datum's index in the part, so the rows have to
// keep the part's own order; a sorted list would select the wrong datum.
HRESULT CDatumManagerDialog::FillDatumList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DM_LIST));
  if (!list || !m_pPart) return E_FAIL;
  list->ResetContent();
  return ForEachDatumName(m_pPart, [list](const CString& name) { list->AddString(name); });
}

HTREEITEM CDatumManagerDialog::PartItem() const {
  if (!m_pTreeCtrl || !m_pPartElement) return nullptr;
  // The starting value 16 is what the search uses if GetItemType does not set a type, since its
  // result is not checked.
  long type = 16;
  qxitem::GetItemType(m_pPartElement, &type);
  return m_pTreeCtrl->FindItem(type, m_pPartElement);
}

// Does nothing in the library form or without a tree, so callers need no test of their own.
void CDatumManagerDialog::ShowAnnotations(BOOL show) {
  if (m_pTreeCtrl && !m_bLibraryForm) m_pTreeCtrl->ShowDatumAnnotations(PartItem(), show);
}

// ---- actions ----

void CDatumManagerDialog::OnCreateDatum() {
  // Nothing is created yet. The label edit opens in both forms, but only the full form unlocks
  // Pick; the library form moves the focus to the edit instead.
  m_nAction = kCreate;
  CWnd* edit = GetDlgItem(IDC_DM_LABEL);
  if (edit) edit->EnableWindow(TRUE);
  if (m_bLibraryForm) {
    if (edit) edit->SetFocus();
  } else if (CWnd* b = GetDlgItem(IDC_DM_PICK)) {
    b->EnableWindow(TRUE);
  }
}

void CDatumManagerDialog::OnModifyDatum() {
  if (m_bLibraryForm) return;
  // The label edit stays locked because a modification replaces features only; the datum is found
  // by the label selected in the list.
  m_nAction = kModify;
  if (CWnd* b = GetDlgItem(IDC_DM_PICK)) b->EnableWindow(TRUE);
  if (CWnd* e = GetDlgItem(IDC_DM_LABEL)) e->EnableWindow(FALSE);
}

void CDatumManagerDialog::OnDeleteDatum() {
  // Only marks the deletion as pending; the datum stays in the part until ApplyDatum runs.
  m_nAction = kDelete;
  if (CWnd* b = GetDlgItem(IDC_DM_PICK)) b->EnableWindow(FALSE);
  if (CWnd* e = GetDlgItem(IDC_DM_LABEL)) e->EnableWindow(FALSE);
}

// Refuses more than three characters or a label already listed: "ABCD" is always refused, "ABC"
// only if it is in the list. The comparison respects case. An empty label passes here, so that
// leaving an empty edit is harmless; ApplyDatum catches it.
bool CDatumManagerDialog::LabelRefused(const CString& label) {
  if (label.GetLength() > 3) return true;
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DM_LIST));
  for (int i = 0; list && i < list->GetCount(); ++i) {
    CString entry;
    list->GetText(i, entry);
    if (entry == label) return true;
  }
  return false;
}

void CDatumManagerDialog::OnKillfocusLabel() {
  CWnd* edit = GetDlgItem(IDC_DM_LABEL);
  if (!edit) return;
  CString text;
  edit->GetWindowText(text);
  if (!LabelRefused(text)) return;
  edit->SetWindowText("");
  SetFocus();
}

void CDatumManagerDialog::OnCancel() {
  // Escape and the close box too: the window stays.
  m_nAction = kNone;
  // Dropping the picks along with the action keeps them from ending up in the next datum that is
  // created.
  m_pickList.clear();
}

void CDatumManagerDialog::OnApplyDatum() { ApplyDatum(); }

bool CDatumManagerDialog::IsFeatureOfPart(IAPFeature* feature) const {
  return qx::sheets::IsFeatureOfPart(m_pDocument, m_pPart, feature);
}

// Deletes the datum whose name matches the selected label. Finding none counts as success, so the
// caller goes on to reset the dialog; false means that a model call failed.
bool CDatumManagerDialog::RemoveSelectedDatum() {
  int count = 0;
  if (FAILED(m_pPart->GetNumDatums(&count))) return false;
  CComPtr<IAPDatum> datum;
  for (int i = 0; i < count && !datum; ++i) {
    CComPtr<IAPDatum> d;
    CString name;
    if (FAILED(m_pPart->GetDatum(i, &d)) || !ReadElementName(d, &name)) return false;
    if (name == m_strSelectedLabel) datum = d;
  }
  if (!datum) return true;
  // The reference frames let go of the datum before the part does. In the other order a frame
  // could still refer to a datum that the part no longer has.
  if (FAILED(RemoveDatumFromDrfs(m_pPart, datum))) return false;
  // The annotations are hidden while the datum still exists and shown again once it is gone, so
  // that its own annotation is not left behind.
  ShowAnnotations(FALSE);
  if (FAILED(m_pPart->RemoveDatum(datum))) return false;
  ShowAnnotations(TRUE);
  if (m_pTreeCtrl && !m_bLibraryForm) {
    HTREEITEM item = PartItem();
    CWaitCursor first;
    // The two calls belong together and in this order: the fourth argument is 0 in the first and 1
    // in the second.
    m_pTreeCtrl->SetKindVisibility(item, -1, -1, 0, -1, -1, -1, -1, TRUE);
    first.Restore();
    CWaitCursor second;
    m_pTreeCtrl->SetKindVisibility(item, -1, 1, 1, -1, -1, -1, -1, TRUE);
    second.Restore();
  }
  return true;
}

// Carries out the pending action. A missing label gives S_FALSE and a failure E_FAIL, both before
// the reset at the end, so the action stays pending and can be applied again. With no action
// pending it only refreshes the list and the controls.
HRESULT CDatumManagerDialog::ApplyDatum() {
  UpdateData(TRUE);
  if (!m_pPart || !m_pDocument) return E_FAIL;
  // Datums go to a part that still stands in the document.
  if (!qx::sheets::StoreTargetPresent(m_pPartElement, nullptr)) return E_FAIL;
  if (m_nAction == kCreate) {
    // Enter applies without leaving the edit: the same check as on leaving.
    if (LabelRefused(m_strLabel)) m_strLabel.Empty();
    // A refused label was emptied just above, so a duplicate or overlong one ends in the same
    // message as a missing one.
    if (m_strLabel.IsEmpty()) {
      ::MessageBox(nullptr, "A Datum Label must be specified", "Missing Datum Label",
                   MB_OK | MB_TASKMODAL | MB_ICONSTOP);
      return S_FALSE;
    }
    CComPtr<IAPDatum> datum;
    // The new datum stays outside the part until its features and name are set; AddDatum comes
    // last, so a failure before it leaves the part's datum list as it was.
    if (FAILED(m_pDocument->CreateProcessElement(CLSID_APDatum, IID_IAPDatum, reinterpret_cast<void**>(&datum))) ||
        !datum)
      return E_FAIL;
    if (!m_bLibraryForm) {
      while (!m_pickList.empty()) {
        CComPtr<IAPFeature> f = m_pickList.front();
        // Each pick leaves the list before it is tested, so a skipped or failed one is not tried
        // again.
        m_pickList.erase(m_pickList.begin());
        if (!IsFeatureOfPart(f)) continue;  // moved or deleted since the pick
        if (FAILED(datum->AddFeature(f))) return E_FAIL;
        m_highlightList.push_back(As<IAPElement>(f));
      }
    }
    CComPtr<IAPElement> e = As<IAPElement>(datum);
    if (!e || FAILED(e->SetName(m_strLabel)) || FAILED(m_pPart->AddDatum(datum))) return E_FAIL;
  } else if (m_nAction == kModify && !m_bLibraryForm) {
    ShowAnnotations(FALSE);
    int count = 0;
    if (FAILED(m_pPart->GetNumDatums(&count))) return E_FAIL;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDatum> d;
      CString name;
      if (FAILED(m_pPart->GetDatum(i, &d)) || !ReadElementName(d, &name)) return E_FAIL;
      if (name != m_strSelectedLabel) continue;
      int features = 0;
      if (FAILED(d->GetNumFeatures(&features))) return E_FAIL;
      // Counts down because a removal shifts the later indexes: three features go as 2, 1, 0.
      // Counting up would skip one after each removal.
      for (int j = features - 1; j >= 0; --j)
        if (FAILED(d->RemoveFeatureByIndex(j))) return E_FAIL;
      std::vector<CComPtr<IAPFeature>> picks;
      // The swap empties the member list, so the picks serve this one change. They replace the old
      // features entirely; with no picks the datum ends up without features.
      picks.swap(m_pickList);
      for (auto& f : picks)
        if (IsFeatureOfPart(f) && FAILED(d->AddFeature(f))) return E_FAIL;
      break;
    }
  } else if (m_nAction == kDelete) {
    if (!RemoveSelectedDatum()) return E_FAIL;
  }
  FillDatumList();
  m_nAction = kNone;
  m_strLabel.Empty();
  if (CWnd* e = GetDlgItem(IDC_DM_LABEL)) {
    e->SetWindowText("");
    e->EnableWindow(FALSE);
  }
  if (!m_bLibraryForm) {
    if (CWnd* b = GetDlgItem(IDC_DM_PICK)) b->EnableWindow(FALSE);
    // Off and on again makes the view rebuild the annotations from the changed datums.
    ShowAnnotations(FALSE);
    ShowAnnotations(TRUE);
  }
  return S_OK;
}

void CDatumManagerDialog::RefreshVariationSheet() {
  if (m_pVariationSheet) m_pVariationSheet->RefreshDatumLists();
}

// A pending action is applied before the variation sheet refreshes its datum lists, so that the
// sheet sees the result. DestroyWindow stands last because it leads to PostNcDestroy, which
// deletes this object.
void CDatumManagerDialog::OnOK() {
  if (m_nAction != kNone) ApplyDatum();
  if (m_pVariationSheet) RefreshVariationSheet();
  m_highlightList.clear();
  if (m_pTreeCtrl && !m_bLibraryForm) {
    ShowAnnotations(FALSE);
    ShowAnnotations(TRUE);
  }
  DestroyWindow();
}

// ---- the datum list ----

void CDatumManagerDialog::OnDblclkDatumList() { OnSelchangeDatumList(); }

// Lights up the features of the selected datum in the view. The library form has nothing to show
// and returns at once.
void CDatumManagerDialog::OnSelchangeDatumList() {
  if (m_bLibraryForm || !m_pPart) return;
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DM_LIST));
  int index = list ? list->GetCurSel() : -1;
  int count = 0;
  if (index < 0 || FAILED(m_pPart->GetNumDatums(&count)) || index >= count) return;
  CComPtr<IAPDatum> datum;
  int features = 0;
  if (FAILED(m_pPart->GetDatum(index, &datum)) || !datum || FAILED(datum->GetNumFeatures(&features))) return;
  // A datum created without picks ends here, and the features lit for an earlier selection stay
  // lit.
  if (features == 0) {
    ::MessageBox(nullptr, "This datum does not reference any features", "Placeholder Datum",
                 MB_OK | MB_TASKMODAL | MB_ICONINFORMATION);
    return;
  }
  IProcessViewManager* view = m_nodeData.m_pView;
  // The previous features are turned off before the list is cleared, since the list is the only
  // record here of what was lit.
  for (auto& e : m_highlightList)
    if (view) view->HighlightPDocElementAnn(e, 0);
  m_highlightList.clear();
  for (int j = 0; j < features; ++j) {
    CComPtr<IAPFeature> f;
    if (FAILED(datum->GetFeature(j, &f))) return;
    CComPtr<IAPElement> e = As<IAPElement>(f);
    if (view) view->HighlightPDocElementAnn(e, 1);
    m_highlightList.push_back(e);
  }
}

// ---- picking ----

void CDatumManagerDialog::OnPickFeatures() {
  if (m_bLibraryForm) return;
  // The pick gets a local, writable copy, so the shared table stays constant.
  int types[std::size(kPickTypes)];
  std::copy(std::begin(kPickTypes), std::end(kPickTypes), types);
  StartFeaturePick(types, static_cast<int>(std::size(types)), m_nodeData.m_pView);
}

// Protects a datum that serves as primary datum of a pattern tolerance: it may only get planar
// features. It walks the tolerances of every pattern feature under the part and looks for a frame
// of kind 2 or 3 whose primary datum has the selected label. True means refuse, and a failed model
// read mostly refuses as well, because the rule could then not be checked.
bool CDatumManagerDialog::PatternPrimaryRefuses(IAPFeature* picked) {
  CComPtr<IAPNode> partNode = As<IAPNode>(m_pPart);
  CComPtr<IAPUtilities> utilities;
  CComPtr<IAPPointerList> patterns;
  if (!partNode ||
      FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&patterns))) ||
      FAILED(utilities->GetElementsByInterface(partNode, IID_IAPPatternFeature, patterns)))
    return true;
  int n = 0;
  if (FAILED(patterns->GetLength(&n))) return true;
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPFeature> pattern;
    if (FAILED(patterns->GetElement(i, IID_IAPFeature, reinterpret_cast<void**>(&pattern))) || !pattern) return true;
    int tolerances = 0;
    if (FAILED(pattern->GetNumTolerances(&tolerances))) return true;
    for (int t = 0; t < tolerances; ++t) {
      CComPtr<IAPTolerance> tolerance;
      if (FAILED(pattern->GetTolerance(t, &tolerance))) return true;
      // A tolerance without the newer interface keeps kind 1 and is passed over by the test below.
      int kind = 1;
      if (CComPtr<IAPGdtTolerance2> g2 = As<IAPGdtTolerance2>(tolerance)) g2->GetFrameKind(&kind);
      if (kind != 2 && kind != 3) continue;
      CComPtr<IAPGdtTolerance> gdt = As<IAPGdtTolerance>(tolerance);
      CComPtr<IAPDrf> drf;
      CComPtr<IAPDatum> primary;
      int modifier = 0;
      if (!gdt || FAILED(gdt->GetDrf(&drf)) || !drf || FAILED(drf->GetPrimaryDatum(0, &primary, &modifier)) ||
          !primary)
        continue;
      CString name;
      if (!ReadElementName(primary, &name)) return true;
      // Brings m_strSelectedLabel up to date, as the user may have changed the list selection
      // since the last exchange.
      UpdateData(TRUE);
      if (m_strSelectedLabel != name) continue;
      int type = 0;
      if (!DatumFeatureType(picked, &type)) return true;
      // Type 5 is the planar type that the message below asks for, so such a pick passes this
      // tolerance and the search goes on.
      if (type == 5) continue;
      ::MessageBox(nullptr,
                   "This datum is used as a primary datum in a composite or multi-segment pattern, so it must be a "
                   "planar feature: Ignored",
                   "Warning", MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION);
      // An Apply then gives the datum its own features back, once each.
      m_pickList.clear();
      int features = 0;
      if (FAILED(primary->GetNumFeatures(&features))) return true;
      for (int j = 0; j < features; ++j) {
        CComPtr<IAPFeature> f;
        if (FAILED(primary->GetFeature(j, &f))) return true;
        // Refills the pick list with the datum's present features, so that a later Modify, which
        // first removes them all, puts the same ones back.
        m_pickList.push_back(f);
      }
      return true;
    }
  }
  return false;
}

// Takes one pick through a chain of tests: it must be a feature directly under this part, not
// picked before, and compatible with the first pick. Only an accepted pick starts the next one; a
// refusal ends the picking, but the earlier picks stay unless PatternPrimaryRefuses replaces them.
void CDatumManagerDialog::OnFeaturePicked(IAPElement* picked) {
  if (m_bLibraryForm || !picked) return;
  IProcessViewManager* view = m_nodeData.m_pView;
  CComPtr<IProcessDocManager> docManager;
  CComPtr<IAPDocument> document;
  if (!view || FAILED(view->GetProcessDoc(&docManager)) || !docManager ||
      FAILED(docManager->GetAPDocInterface(&document)) || !document)
    return;
  CComPtr<IAPFeature> feature = As<IAPFeature>(picked);
  CComPtr<IAPNode> node = As<IAPNode>(feature);
  CComPtr<IAPNode> parent;
  // Only the immediate parent counts. A feature inside a pattern has the pattern as its parent,
  // not the part, and is refused by the next test.
  if (!feature || !node || FAILED(document->GetParent(node, 0, &parent)) || !parent) return;
  CComPtr<IAPPart> part = As<IAPPart>(parent);
  if (!part) {
    AfxMessageBox(" Datum Feature may not be Pattern Subfeature: Ignored", MB_OK);
    return;
  }
  if (part.p != m_pPart.p) {
    AfxMessageBox(" Datum Feature not in same Part: Ignored", MB_OK);
    return;
  }
  for (auto& f : m_pickList)
    if (f.p == feature.p) return;  // picked already
  // The first pick sets the standard and needs no partner. Later ones are compared with it alone,
  // not with each other.
  if (!m_pickList.empty()) {
    int t = 0, t0 = 0;
    if (!DatumFeatureType(feature, &t)) return;
    bool typeRefused = true, geometryRefused = true;
    // Only types 1, 2, 5 and 10 can share a datum, and only with their own type: a 5 after a 5
    // goes on to the geometry test, a 5 after a 1 is refused.
    if (t == 1 || t == 2 || t == 5 || t == 10) {
      if (!DatumFeatureType(m_pickList.front(), &t0)) return;
      if (t0 == t) typeRefused = false;
    }
    if (!typeRefused) {
      if (t == 5) {
        CKYTVector a, b;
        if (!DatumNormal(feature, 5, &a) || !DatumNormal(m_pickList.front(), 5, &b)) return;
        double degrees = 0;
        if (FAILED(a.GetAngle(b, &degrees))) return;
        // Planes may differ by up to 45 degrees, the limit included: normals 30 degrees apart
        // pass, 60 degrees apart do not.
        geometryRefused = degrees > 45.0;
      } else {
        CKYTLine a, b;
        if (!DatumAxis(feature, t, &a) || !DatumAxis(m_pickList.front(), t, &b)) return;
        bool coincident = false, parallel = false;
        if (FAILED(a.IsCoincident(b, &coincident)) || FAILED(a.IsParallel(b, &parallel))) return;
        // Axes need only one of the two: parallel ones pass even if they lie apart, and only a
        // pair that is neither is refused.
        geometryRefused = !coincident && !parallel;
      }
    }
    // Covers both refusals, because geometryRefused keeps its starting value of true when the type
    // test fails; typeRefused then picks the message.
    if (geometryRefused) {
      AfxMessageBox(typeRefused ? " Incorrect Feature Type for Multiple Feature Datum: Ignored"
                                : " Incorrect Feature Geometry for Multiple Feature Datum: Ignored",
                    MB_OK);
      return;
    }
  }
  // Only Modify needs this test, as a datum still to be created cannot yet be the primary datum of
  // a pattern. It runs before the push because a refusal rewrites the pick list.
  if (m_nAction == kModify && PatternPrimaryRefuses(feature)) return;
  m_pickList.push_back(feature);
  // The actor holds itself through the callback, so a new pick is safe here.
  OnPickFeatures();
}
