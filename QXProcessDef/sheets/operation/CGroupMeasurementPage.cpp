/*
 * Lets the user sort measurement operations between two list boxes, those that could join a group
 * and those that are in it. SetMembers supplies the starting members and has to run before the
 * page opens, since OnInitDialog fills both lists from them. From then on the list boxes hold the
 * state: Move shifts entries between them, and GetMembers, IsGroupValid and MembersPresent read
 * the member list, not m_members. Entries carry plain pointers as item data, and m_listed holds
 * the references that keep those pointers valid.
 */
#include "sheets/operation/CGroupMeasurementPage.h"

#include <algorithm>

#include "afx/msg.h"
#include "com/bstr.h"
#include "common/ComObjects.h"
#include "model/ModelLookup.h"
#include "sheets/SheetResources.h"

IMPLEMENT_DYNCREATE(CGroupMeasurementPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CGroupMeasurementPage, CPropertyPage)
ON_BN_CLICKED(qx::sheets::IDC_GROUP_ADD, OnAdd)
ON_BN_CLICKED(qx::sheets::IDC_GROUP_REMOVE, OnRemove)
END_MESSAGE_MAP()

namespace {

// The pointer comes back without a reference of its own, and the index must be that of an existing
// entry.
IAPMeasurementOperation* OperationOf(CListBox* list, int index) {
  return reinterpret_cast<IAPMeasurementOperation*>(list->GetItemData(index));
}

}  // namespace

CGroupMeasurementPage::CGroupMeasurementPage() : CPropertyPage(qx::sheets::IDD_GROUP_MEASUREMENT) {}

CGroupMeasurementPage::~CGroupMeasurementPage() = default;

void CGroupMeasurementPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_NODE_DESCRIPTION, m_strDescription);
  DDX_Text(dx, qx::sheets::IDC_NODE_NAME, m_strName);
}

CListBox* CGroupMeasurementPage::List(int id) { return static_cast<CListBox*>(GetDlgItem(id)); }

// Adds to m_members without clearing it, and a failure part way leaves the operations appended so
// far in place. Calling it after OnInitDialog would not change the lists on screen.
BOOL CGroupMeasurementPage::SetMembers(IAPPointerList* members) {
  int length = 0;
  if (!members || FAILED(members->GetLength(&length))) return FALSE;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPMeasurementOperation> operation;
    if (FAILED(members->GetElement(i, IID_IAPMeasurementOperation, reinterpret_cast<void**>(&operation))) ||
        !operation)
      return FALSE;
    m_members.push_back(operation);
  }
  return TRUE;
}

BOOL CGroupMeasurementPage::GetMembers(IAPPointerList* out) {
  CListBox* list = List(qx::sheets::IDC_GROUP_MEMBERS);
  if (!list || !out) return FALSE;
  int count = list->GetCount();
  if (count == LB_ERR) return FALSE;
  for (int i = 0; i < count; ++i)
    if (FAILED(out->AppendElement(OperationOf(list, i)))) return FALSE;
  return TRUE;
}

BOOL CGroupMeasurementPage::IsGroupValid() {
  CListBox* list = List(qx::sheets::IDC_GROUP_MEMBERS);
  // LB_ERR is -1, so a failed count is refused just like an empty list or a single member.
  return list && list->GetCount() > 1;
}

bool CGroupMeasurementPage::AddEntry(CListBox* list, const CString& text, IAPMeasurementOperation* operation) {
  int index = list->AddString(text);
  // AddString reports failure as LB_ERR (-1) or LB_ERRSPACE (-2), and the sign test catches both.
  if (index < 0) return false;
  return list->SetItemData(index, reinterpret_cast<DWORD_PTR>(operation)) != LB_ERR;
}

BOOL CGroupMeasurementPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CListBox* choice = List(qx::sheets::IDC_GROUP_CHOICE);
  CListBox* members = List(qx::sheets::IDC_GROUP_MEMBERS);
  CComQIPtr<IAPNode> parent(m_pParent.p);
  CComPtr<IAPUtilities> utilities;
  CComPtr<IAPPointerList> found = qx::NewPointerList();
  if (!choice || !members || !parent || !found ||
      FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities || FAILED(utilities->GetElementsByInterface(parent, IID_IAPMeasurementOperation, found)))
    return FALSE;
  // What can join: the operations under the parent that are no member,
  // compared by identity.
  std::vector<CComPtr<IAPMeasurementOperation>> candidates;
  int length = 0;
  if (FAILED(found->GetLength(&length))) return FALSE;
  for (int i = 0; i < length; ++i) {
    CComPtr<IAPMeasurementOperation> operation;
    if (FAILED(found->GetElement(i, IID_IAPMeasurementOperation, reinterpret_cast<void**>(&operation))) ||
        !operation)
      return FALSE;
    // An operation that is already a member is left out here, so it does not appear in both lists.
    // With A, B and C under the parent and B a member, the candidates are A and C.
    if (std::find(m_members.begin(), m_members.end(), operation.p) == m_members.end())
      candidates.push_back(operation);
  }
  CComPtr<IProcessDocManager> manager;
  CComPtr<IAPDocument> document;
  if (!m_pView || FAILED(m_pView->GetProcessDoc(&manager)) || !manager ||
      FAILED(manager->GetAPDocInterface(&document)) || !document)
    return FALSE;
  auto add = [&](CListBox* list, IAPMeasurementOperation* operation) {
    CComQIPtr<IAPNode> node(operation);
    char* name = nullptr;
    if (!node || FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return false;
    CString text(name);
    // The name was handed over as task memory; the CString has its own copy by now, so the buffer
    // is freed before the entry is added.
    CoTaskMemFree(name);
    return AddEntry(list, text, operation);
  };
  // Filled before the list boxes, so each pointer that becomes item data already has a counted
  // reference behind it. Candidates and members are both held, because an entry may later move
  // either way.
  m_listed.assign(candidates.begin(), candidates.end());
  m_listed.insert(m_listed.end(), m_members.begin(), m_members.end());
  for (const auto& operation : candidates)
    if (!add(choice, operation)) return FALSE;
  for (IAPMeasurementOperation* operation : m_members)
    if (!add(members, operation)) return FALSE;
  return TRUE;
}

BOOL CGroupMeasurementPage::MembersPresent() {
  CListBox* list = List(qx::sheets::IDC_GROUP_MEMBERS);
  // Without the list, or with a count of LB_ERR, the loop does not run and the check passes;
  // IsGroupValid is what refuses those cases.
  const int count = list ? list->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    CComQIPtr<IAPElement> member(OperationOf(list, i));
    if (!member || !HasElementLeftDocument(member)) continue;
    CString name, text;
    if (FAILED(ReadElementName(member, &name))) name.Empty();
    text.Format("The member %s is no longer in the document. Remove it from the group.", name.GetString());
    ::MessageBox(nullptr, text, "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return FALSE;
  }
  return TRUE;
}

// Works in two passes: the selected entries are first read and taken out of the source, then added
// to the target. The indices are in ascending order, so each one shifts down by the number already
// deleted. With 1, 3 and 4 selected, the deletions are at 1, then 3 - 1 = 2, then 4 - 2 = 2.
void CGroupMeasurementPage::Move(int from, int to) {
  CListBox* source = List(from);
  CListBox* target = List(to);
  if (!source || !target) return;
  int count = source->GetSelCount();
  if (count == LB_ERR || count <= 0) return;
  std::vector<int> selected(static_cast<size_t>(count));
  if (source->GetSelItems(count, selected.data()) == LB_ERR) return;
  struct Taken {
    CString text;
    IAPMeasurementOperation* operation;
  };
  std::vector<Taken> taken;
  for (int k = 0; k < count; ++k) {
    // The k entries before it are gone already.
    int index = selected[static_cast<size_t>(k)] - k;
    Taken t{CString(), nullptr};
    if (source->GetText(index, t.text) == LB_ERR) return;
    // The text and the operation have to be read before DeleteString, which drops both along with
    // the entry.
    t.operation = OperationOf(source, index);
    if (source->DeleteString(static_cast<UINT>(index)) == LB_ERR) return;
    taken.push_back(t);
  }
  for (const Taken& t : taken)
    if (!AddEntry(target, t.text, t.operation)) return;
}

void CGroupMeasurementPage::OnAdd() { Move(qx::sheets::IDC_GROUP_CHOICE, qx::sheets::IDC_GROUP_MEMBERS); }

void CGroupMeasurementPage::OnRemove() { Move(qx::sheets::IDC_GROUP_MEMBERS, qx::sheets::IDC_GROUP_CHOICE); }
