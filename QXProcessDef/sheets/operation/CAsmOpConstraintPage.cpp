// Set-up of the constraint page and the pick callback.
#include "sheets/operation/CAsmOpConstraintPage.h"

#include <array>
#include <cstdio>
#include <utility>

#include "afx/msg.h"
#include "com/creation.h"
#include "common/DecimalNumber.h"
#include "sheets/operation/AsmOpResources.h"
#include "sheets/operation/AsmOpSupport.h"

using namespace qx::sheets::asmop;

IMPLEMENT_DYNCREATE(CAsmOpConstraintPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CAsmOpConstraintPage, CPropertyPage)
ON_WM_SHOWWINDOW()
ON_MESSAGE(QX_WM_DOCUMENT_CHANGED, OnDocumentChanged)
ON_BN_CLICKED(IDC_PICK_OBJECT, OnPickObject)
ON_BN_CLICKED(IDC_PICK_TARGET, OnPickTarget)
ON_BN_CLICKED(IDC_FASTENER, OnFastener)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_LBN_SELCHANGE(IDC_CONSTRAINTS, OnSelchangeConstraintList)
ON_LBN_DBLCLK(IDC_CONSTRAINTS, OnDblclkConstraintList)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_MOVE_UP, OnMoveUp)
ON_BN_CLICKED(IDC_MOVE_DOWN, OnMoveDown)
ON_EN_KILLFOCUS(IDC_NAME, OnKillfocusName)
ON_BN_CLICKED(IDC_VALIDATE, OnValidate)
ON_BN_CLICKED(IDC_OBJECT_FROM_TREE, OnObjectFromTree)
ON_BN_CLICKED(IDC_TARGET_FROM_TREE, OnTargetFromTree)
ON_BN_CLICKED(IDC_LONG_NAMES, OnLongNames)
ON_BN_CLICKED(IDC_SHORT_NAMES, OnShortNames)
ON_BN_CLICKED(IDC_SHOW_NORMALS, OnShowNormals)
ON_BN_CLICKED(IDC_HIDE_NORMALS, OnHideNormals)
ON_BN_CLICKED(IDC_FLOAT, OnFloat)
END_MESSAGE_MAP()

CAsmOpConstraintPage::CAsmOpConstraintPage() : CPropertyPage(IDD_ASMOP_CONSTRAINTS) {}

CAsmOpConstraintPage::~CAsmOpConstraintPage() = default;

// Refreshes what the page shows after a change in the document. The selected index is taken before
// the refill and put back by position, so the same row stays selected as long as the refill keeps
// the row order.
LRESULT CAsmOpConstraintPage::OnDocumentChanged(WPARAM, LPARAM) {
  m_watch.Taken();
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS));
  const int selected = list ? list->GetCurSel() : LB_ERR;
  FillConstraintList(list);
  if (list && selected != LB_ERR) list->SetCurSel(selected);
  FollowCurrentNames(this, Document(m_pView), m_nNameFormat, m_pObjectNode, m_pTargetNode, &m_strObject,
                     &m_strTarget);
  return 0;
}

void CAsmOpConstraintPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    DDX_LBString(dx, IDC_CONSTRAINTS, m_strSelected);
  } else if (!m_strSelected.IsEmpty()) {
    // The first line beginning with the old text; none leaves the selection.
    if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS))) {
      const int line = list->FindString(-1, m_strSelected);
      if (line != LB_ERR) list->SetCurSel(line);
    }
  }
  DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
  DDX_Check(dx, IDC_FLOAT, m_bFloat);
  DDX_Text(dx, IDC_NAME, m_strName);
  DDX_Text(dx, IDC_OBJECT, m_strObject);
  DDX_Text(dx, IDC_TARGET, m_strTarget);
  DDX_Text(dx, IDC_STATUS, m_strStatus);
  DDX_Check(dx, IDC_FASTENER, m_bFastener);
  DDX_Text(dx, IDC_DIAMETER, m_dFastenerDiameter);
  DDX_Text(dx, IDC_MOVED_OBJECT, m_strMovedObject);
  // 0 stands for long names and 1, the starting value, for short ones; OnFeaturePicked chooses the
  // text it shows by this.
  DDX_Radio(dx, IDC_LONG_NAMES, m_nNameFormat);
}

void CAsmOpConstraintPage::OnShowWindow(BOOL show, UINT status) { CPropertyPage::OnShowWindow(show, status); }

void CAsmOpConstraintPage::OnOK() { CPropertyPage::OnOK(); }

void CAsmOpConstraintPage::EnableDiameter(BOOL on) {
  if (CWnd* w = GetDlgItem(IDC_DIAMETER_LABEL)) w->EnableWindow(on);
  if (CWnd* w = GetDlgItem(IDC_DIAMETER)) w->EnableWindow(on);
}

// The four vectors run in step with the list rows, so an entry goes into all of them together;
// pushing to one alone would shift its later rows against the others. Either node may be null, for
// an end that did not resolve.
void CAsmOpConstraintPage::AppendRow(IAPNode* object, IAPNode* target, const CString& text, RowAsRead asRead) {
  m_objectNodes.emplace_back(object);
  m_targetNodes.emplace_back(target);
  m_constraintTexts.push_back(text);
  m_rowsAsRead.push_back(std::move(asRead));
}

// Builds the text from the page's current fields, not from arguments, so a caller has to load
// m_bFloat, m_bFastener and m_dFastenerDiameter first. Without a fastener the diameter is written
// as zero: Float on, Fastener off and a leftover 5.0 give "Yes|No|" followed by the text of 0.0.
CString CAsmOpConstraintPage::ConstraintText() const {
  const std::string diameter = qx::FixedText(m_bFastener ? m_dFastenerDiameter : 0.0);
  CString text;
  text.Format("%s|%s|%s", m_bFloat ? "Yes" : "No", m_bFastener ? "Yes" : "No", diameter.c_str());
  return text;
}

// Fills the page from the record in m_pData. A failed read clears m_bSetUpComplete and the set-up
// carries on with what it has, so the page still opens.
BOOL CAsmOpConstraintPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowWindow(SW_RESTORE);
  // Reads the controls before the record's texts are loaded; done after them, it would replace
  // them with what the controls held.
  UpdateData(TRUE);
  m_bmpPick.LoadBitmap(IDB_PICK_ARROW);
  m_bmpTree.LoadBitmap(IDB_TREE_PICK);
  const std::pair<int, CBitmap*> pictures[] = {{IDC_PICK_OBJECT, &m_bmpPick}, {IDC_PICK_TARGET, &m_bmpPick},
                                               {IDC_OBJECT_FROM_TREE, &m_bmpTree}, {IDC_TARGET_FROM_TREE, &m_bmpTree}};
  for (const auto& [id, bitmap] : pictures)
    if (auto* b = static_cast<CButton*>(GetDlgItem(id))) b->SetBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle()));
  // The texts come first so that nothing later can leave them empty.
  if (!m_pData || FAILED(m_pData->GetName(&m_strName)) || FAILED(m_pData->GetDescription(&m_strDescription)))
    m_bSetUpComplete = FALSE;
  m_pObjectElement.Release();
  m_pTargetElement.Release();
  m_nObjectType = m_nTargetType = 0;
  EnableDiameter(FALSE);
  if (CWnd* w = GetDlgItem(IDC_VALIDATE)) w->EnableWindow(FALSE);

  CComPtr<IAPDocument> doc = Document(m_pView);
  int count = 0;
  if (!doc || !m_pData || FAILED(m_pData->GetNumConstraints(&count))) {
    m_bSetUpComplete = FALSE;
    count = 0;
  }
  for (int i = 0; i < count; ++i) {
    CString object, target;
    int isFloat = 0, fastener = 0;
    double diameter = 0.0;
    // Rows read before the failure stay in the list; the ones after it are not tried.
    if (FAILED(m_pData->GetConstraint(i, &object, &target, &isFloat, &fastener, &diameter))) {
      m_bSetUpComplete = FALSE;
      break;
    }
    // ConstraintText works on the page's fields, so each row passes through them; they are cleared
    // again after the loop.
    m_bFloat = isFloat;
    m_bFastener = fastener;
    m_dFastenerDiameter = diameter;
    const CString text = ConstraintText();
    // A feature gone from the document keeps its row under its stored
    // name, so that a store refuses rather than drops it; an end without
    // one feature keeps what it had.
    RowAsRead read;
    read.text = text;
    read.diameter = diameter;
    read.ends[0].name = object;
    read.ends[1].name = target;
    CComPtr<IAPNode> objectNode, targetNode;
    if (object.IsEmpty() || FAILED(doc->GetNodeWithCompoundName(object, &objectNode))) objectNode.Release();
    if (target.IsEmpty() || FAILED(doc->GetNodeWithCompoundName(target, &targetNode))) targetNode.Release();
    // Features are fetched only for an end whose name is empty; a named end is looked up by its
    // compound name instead.
    if ((object.IsEmpty() && FAILED(m_pData->GetFeaturesAsRead(i, true, &read.ends[0].features))) ||
        (target.IsEmpty() && FAILED(m_pData->GetFeaturesAsRead(i, false, &read.ends[1].features))))
      m_bSetUpComplete = FALSE;
    AppendRow(objectNode, targetNode, text, std::move(read));
    // Overwritten on each pass, so after the loop they hold the last row's nodes, null where that
    // row did not resolve.
    m_pObjectNode = objectNode;
    m_pTargetNode = targetNode;
  }
  m_bFloat = m_bFastener = FALSE;
  m_dFastenerDiameter = 0.0;
  if (!FillConstraintList(static_cast<CListBox*>(GetDlgItem(IDC_CONSTRAINTS)))) m_bSetUpComplete = FALSE;

  CComPtr<IAPNode> node;
  IAPElement* element = m_pData ? m_pData->m_pElement.p : nullptr;
  if (element && !(node = As<IAPNode>(element))) m_bSetUpComplete = FALSE;
  UpdateData(FALSE);
  m_watch.Start(doc, m_hWnd);
  CString compound;
  // The moved object's name is extra information: if a step here fails, the line stays as it was
  // and the set-up is not marked incomplete for it.
  if (node && doc && LongName(doc, node, &compound)) {
    CComPtr<IAPUtilities> utilities;
    QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                        reinterpret_cast<void**>(&utilities));
    CComPtr<IAPAssemblyOperation> operation = As<IAPAssemblyOperation>(node);
    CComPtr<IAPGeometryNode> moved;
    CString name;
    if (utilities && operation && SUCCEEDED(utilities->GetMovedObject(operation, &moved)) && moved &&
        ReadName(As<IAPElement>(moved), &name))
      m_strMovedObject.Format("%s %s", "Object being moved:", static_cast<const char*>(name));
  }
  UpdateData(FALSE);
  return TRUE;
}

// Takes a feature for the end given by m_nPickEnd, 0 for the object and otherwise the target,
// which has to be set before the call. The feature's node, type code and name are kept, then Float
// and Fastener are proposed from the two codes.
void CAsmOpConstraintPage::OnFeaturePicked(IAPElement* picked) {
  if (!picked) return;
  BOOL inside = FALSE;
  if (!IsInParentAssembly(picked, &inside)) return;
  if (!inside) {
    ::MessageBox(nullptr, "Pick a feature within parent assembly - Select Arrow before picking.", "Error",
                 MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  // Brings typed input into the members first, since the UpdateData(FALSE) below writes every
  // exchanged field back to the controls.
  UpdateData(TRUE);
  CComPtr<IAPDocument> doc = Document(m_pView);
  CComPtr<IAPNode> node = As<IAPNode>(picked);
  if (!doc || !node) return;
  (m_nPickEnd == 0 ? m_pObjectNode : m_pTargetNode) = node;

  // Every interface answered overwrites the code: the last one wins.
  static const std::array<std::pair<bool (*)(IUnknown*), int>, 9> kTypes{{
      {Answers<IAPPinFeature>, 50},
      {Answers<IAPHoleFeature>, 51},
      {Answers<IAPTabFeature>, 52},
      {Answers<IAPSlotFeature>, 53},
      {Answers<IAPPlaneFeature>, 54},
      {Answers<IAPPointFeature>, 55},
      {Answers<IAPGeneralSurfaceFeature>, 57},
      {Answers<IAPTaperedPinFeature>, 59},
      {Answers<IAPTaperedHoleFeature>, 60},
  }};
  // A feature answering both IAPPinFeature and IAPTaperedPinFeature gets 50 first and ends with
  // 59, so the table's order matters. One that answers none keeps 0, which counts as no type
  // below.
  int code = 0;
  for (const auto& [answers, value] : kTypes)
    if (answers(picked)) code = value;

  CString longName, shortName;
  if (!LongName(doc, node, &longName)) return;
  GetShortName(node, &shortName);
  const CString& shown = m_nNameFormat == 0 ? longName : shortName;
  if (m_nPickEnd == 0) {
    m_strObject = shown;
    m_nObjectType = code;
    m_pObjectElement = picked;
  } else {
    m_strTarget = shown;
    m_nTargetType = code;
    m_pTargetElement = picked;
  }
  // Both flags stay off until each end has a type code: after picking only an object with code 50,
  // the target's 0 keeps FloatFastenerFor from being asked.
  m_bFloat = m_bFastener = FALSE;
  if (m_nObjectType != 0 && m_nTargetType != 0) {
    const auto [isFloat, fastener] = FloatFastenerFor(m_nObjectType, m_nTargetType);
    m_bFloat = isFloat;
    m_bFastener = fastener;
  }
  UpdateData(FALSE);
  UpdateData(TRUE);
  // Setting a check box from code sends no click, so its handler is called by hand once the new
  // state is in both the control and the member.
  OnFastener();
  UpdateData(FALSE);
}
