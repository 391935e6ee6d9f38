// Editing and document input/output of the process tree control: the
// parent/child rule with unique names, save and the document preferences
// (node creation, dialogs, clipboard and documents live in tree/).
// Commands of this area that are not built yet say so and fail.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "afx/commdlg.h"
#include "com/bstr.h"
#include "common/ComObjects.h"
#include "core/QXChildRule.h"
#include "core/QXTreeText.h"
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "model/CDeleteEdit.h"
#include "model/CutNodeSave.h"
#include "model/ElementRename.h"
#include "model/JtImport.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/HeldPreferences.h"

namespace {
using qx::As;

constexpr UINT kBoxWarning = 0x2030;

// The first root of the document, or null.
CComPtr<IAPNode> ProcessRoot(IAPDocument* document) {
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  int length = 0;
  CComPtr<IAPNode> root;
  if (!document || !roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length)) || length < 1)
    return nullptr;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root)))) return nullptr;
  return root;
}

// A preference the document brings is taken as its page takes an entry:
// outside the page's range the value kept stays, and the value refused is
// added to the lines the person is shown.
bool Refuses(const qx::simulation::DocumentPreference& row, double value, double kept, std::string& refused) {
  if (row.Holds(value)) return false;
  refused += std::string("\n") + row.label + " " + row.access->Figure(value) + " is outside " +
             qx::simulation::Figure(row.lo) + " to " + qx::simulation::Figure(row.hi) + ": " +
             row.access->Figure(kept) + " is used.";
  return true;
}
}  // namespace

BOOL CQXProcessTreeCtrl::GetNodeCategory(long itemType, long* category) const {
  if (!category) return FALSE;
  *category = qxitem::kCategoryInvalid;
  if (!m_ownerView) return FALSE;
  if (CQXProcessTreeView::IsFeatureType(itemType)) *category = qxitem::kCategoryFeature;
  else if (CQXProcessTreeView::IsToleranceType(itemType)) *category = qxitem::kCategoryTolerance;
  else if (CQXProcessTreeView::IsMeasurementType(itemType)) *category = qxitem::kCategoryMeasurementOp;
  else if (CQXProcessTreeView::IsPartType(itemType)) *category = qxitem::kCategoryPart;
  else if (itemType == 1 || itemType == 2 || itemType == 6 || itemType == 10 || itemType == 11 || itemType == 12 ||
           itemType == 14 || itemType == 15)
    *category = itemType;
  return TRUE;
}

BOOL CQXProcessTreeCtrl::IsChildTypeAllowed(long parentType, long childType) const {
  if (!m_ownerView) return FALSE;
  return qx::childrule::Allowed(qx::childrule::kProcessTree, parentType, childType) ? TRUE : FALSE;
}

// The texts of a parent's children are indexed on the first question about
// that parent and kept in step from then on, so a fill pays nothing for it
// and repeated questions do not rescan the siblings.
QXChildNames& CQXProcessTreeCtrl::ChildNames(HTREEITEM parentItem) const {
  auto [it, made] = m_childNames.try_emplace(parentItem);
  if (made)
    for (HTREEITEM child = GetChildItem(parentItem); child; child = GetNextSiblingItem(child))
      it->second.Add(NameHash(GetItemText(child)), child);
  return it->second;
}

void CQXProcessTreeCtrl::ExpectChildren(HTREEITEM parentItem, int count) {
  if (parentItem && count > 0) ChildNames(parentItem).Reserve(static_cast<size_t>(count));
}

BOOL CQXProcessTreeCtrl::IsChildNameUnique(HTREEITEM parentItem, const std::string& name) const {
  if (!parentItem) return FALSE;
  QXChildNames& names = ChildNames(parentItem);
  const size_t hash = NameHash(name.c_str());
  const QXChildNames::Hit hit = names.Find(hash);
  if (hit.count == 0) return TRUE;
  if (hit.witness && GetParentItem(hit.witness) == parentItem &&
      name == static_cast<const char*>(GetItemText(hit.witness)))
    return FALSE;
  // No child known to carry the text (its witness went, or two texts share
  // a hash): the siblings decide, and the one found is remembered.
  for (HTREEITEM child = GetChildItem(parentItem); child; child = GetNextSiblingItem(child)) {
    if (name == static_cast<const char*>(GetItemText(child))) {
      names.SetWitness(hash, child);
      return FALSE;
    }
  }
  return TRUE;
}

// Names are held whole; the suffix always goes on the name as passed in,
// and the lowest free one is taken. The run of suffixes already found taken
// is skipped, which a removal forgets.
BOOL CQXProcessTreeCtrl::MakeUniqueName(HTREEITEM parentItem, std::string& name) {
  if (!parentItem) return FALSE;
  // An unnamed element stays unnamed: it is shown by its kind.
  if (name.empty() || IsChildNameUnique(parentItem, name)) return TRUE;
  QXChildNames& names = ChildNames(parentItem);
  for (long n = names.TakenSuffixes(name) + 1;; ++n) {
    std::string candidate = name + "_" + std::to_string(n);
    if (IsChildNameUnique(parentItem, candidate)) {
      name = candidate;
      return TRUE;
    }
    names.NoteTakenSuffix(name, n);
  }
}

BOOL CQXProcessTreeCtrl::CheckChildRule(HTREEITEM parentItem, IAPElement* child, std::string& message) {
  return CheckChildRule(parentItem, child, message, nullptr, nullptr);
}

BOOL CQXProcessTreeCtrl::CheckChildRule(HTREEITEM parentItem, IAPElement* child, std::string& message,
                                        const long* knownType, std::optional<std::string>* keptName) {
  if (!parentItem) return TRUE;
  if (!child) return FALSE;
  message.clear();
  QXTreeItemData* parent = ItemData(parentItem);
  if (!parent || !parent->element) return FALSE;
  std::string name;
  if (!qx::frame::ReadElementName(child, name)) return FALSE;
  const std::string before = name;
  MakeUniqueName(parentItem, name);
  if (name != before && FAILED(qx::model::RenameElement(child, name))) return FALSE;
  if (keptName && name == before) *keptName = name;
  if (!m_ownerView) return FALSE;
  long childType = qxitem::kInvalid;
  if (knownType) childType = *knownType;
  else CQXProcessTreeView::GetItemType(child, &childType);
  if (IsChildTypeAllowed(parent->type, childType)) return TRUE;
  long childCategory = qxitem::kCategoryInvalid, parentCategory = qxitem::kCategoryInvalid;
  GetNodeCategory(childType, &childCategory);
  GetNodeCategory(parent->type, &parentCategory);
  message = "Cannot add " + name + ". A " + QXNodeTypeNames[childCategory] + " cannot be a child of a " +
            QXNodeTypeNames[parentCategory] + " ";
  if (CComPtr<IAPNode> node = As<IAPNode>(child)) m_rejectedNodes.emplace_back(node);
  return FALSE;
}

CComPtr<IAPNode> CQXProcessTreeCtrl::ProcessRoot() const { return ::ProcessRoot(m_document); }

// The refused nodes stay in the document: only the list is emptied.
void CQXProcessTreeCtrl::DeleteRejectedNodes() { m_rejectedNodes.clear(); }

HRESULT CQXProcessTreeCtrl::LoadPreferences() {
  if (!m_document) return E_FAIL;
  CComPtr<IAPNode> root = ProcessRoot();
  if (!As<IAPElement3>(As<IAPElement>(root.p).p)) return S_OK;
  std::string refused;
  bool runRefused = false;
  for (const qx::simulation::DocumentPreference& row : qx::simulation::kDocumentPreferences) {
    if (row.access->KeptOnRoot()) {
      // Replaced on the root by the default, as the page's OK would keep it.
      double value = 0;
      if (!row.Bounded() || FAILED(ReadRoot(row, &value)) || !Refuses(row, value, row.fallback, refused)) continue;
      WriteRoot(row, row.fallback);
    } else {
      qx::simulation::PreferenceValue value;
      if (row.access->Load(root, value) != S_OK) continue;
      const double* number = std::get_if<double>(&value);
      if (row.Bounded() && number && Refuses(row, *number, std::get<double>((*m_preferences)[row]), refused)) {
        runRefused |= row.readByRun;
        continue;
      }
      (*m_preferences)[row] = std::move(value);
    }
  }
  if (refused.empty()) return S_OK;
  // One Warning lists what was refused; a refused value the run reads goes
  // onto the root at once, so that the run reads what the pages show.
  const std::string text = "The document's preferences hold values the preference pages do not take:" + refused;
  ::MessageBox(nullptr, text.c_str(), "Warning", kBoxWarning);
  if (!runRefused) return S_OK;
  StoreRunPreferences();
  return S_FALSE;
}

HRESULT CQXProcessTreeCtrl::StorePreferences() { return StorePreferencesOn(ProcessRoot()); }

HRESULT CQXProcessTreeCtrl::StorePreferencesOn(IAPNode* root) {
  for (const qx::simulation::DocumentPreference& row : qx::simulation::kDocumentPreferences)
    if (!row.access->KeptOnRoot()) row.access->Store(root, (*m_preferences)[row]);
  return S_OK;
}

void CQXProcessTreeCtrl::StoreRunPreferences() {
  CComPtr<IAPNode> root = ProcessRoot();
  for (const qx::simulation::DocumentPreference& row : qx::simulation::kDocumentPreferences)
    if (row.readByRun && !row.access->KeptOnRoot()) row.access->Store(root, (*m_preferences)[row]);
}

namespace {
// Yes and No, No the default: nothing is replaced by a key pressed in haste.
constexpr UINT kBoxReplace = 0x2134;

// Titles the window of the 3-D view with the saved path, through the
// running host frame.
HRESULT TitleViewWindow(IJWObjectBroker* broker, ULONG view3D, const std::string& path) {
  ULONG count = 1;
  ULONG frameHandle = 0;
  if (FAILED(broker->EnumRunningObjectsByClass(CLSID_JWFrame, &count, &frameHandle)) || count == 0) return E_FAIL;
  CComPtr<IJWFrameBroker> frame;
  CComPtr<IJWSecondaryWindow> window;
  if (FAILED(broker->GetInterface(frameHandle, IID_IJWFrameBroker, reinterpret_cast<void**>(&frame))) || !frame ||
      FAILED(broker->GetInterface(view3D, IID_IJWSecondaryWindow, reinterpret_cast<void**>(&window))) || !window)
    return E_FAIL;
  ULONG viewHandle = 0;
  if (FAILED(window->GetViewHandle(&viewHandle))) return E_FAIL;
  // The host takes the title as wide text.
  const std::u16string title = qx::ToWide(path);
  return FAILED(frame->SetTitle(viewHandle, title.c_str())) ? E_FAIL : S_OK;
}

// Another view or program wrote the file since this document was read or
// saved: replacing it loses what they wrote, so the user decides.
bool AskToReplaceChangedFile(const std::string& path) {
  const std::string question =
      path + " has been changed since this document was read or last saved.\nDo you want to replace it?";
  return ::MessageBox(nullptr, question.c_str(), "Warning", kBoxReplace) == IDYES;
}

// The same question at the save's last look, just before the file is
// replaced: a change made after the first look is asked about there.
class ReplaceQuestion final : public IAPReplaceQuestion {
 public:
  BOOL ReplaceChangedFile(const char* path) override { return AskToReplaceChangedFile(path) ? TRUE : FALSE; }
};

}  // namespace

// S_OK when the file is written, S_FALSE when the user cancelled, E_FAIL
// otherwise. A failure before the file is written is told to the user;
// one after it (the view's path or title) is only reported. The document
// is changed only after the user has chosen to save: a cancelled dialog
// leaves every root in place.
HRESULT CQXProcessTreeCtrl::OnSave(BOOL closing) {
  // The memory kept for the save is the save's, and kept again after it,
  // however it ends.
  m_saveRoom.Lend();
  struct KeepAgain {
    CQXProcessTreeCtrl& tree;
    ~KeepAgain() { tree.TryKeepRoomToSave(); }
  } keepAgain{*this};
  auto unable = [](const std::string& why = std::string()) {
    const std::string text = "Unable to save the process document." + (why.empty() ? std::string() : "\n" + why);
    ::MessageBox(nullptr, text.c_str(), "Warning", kBoxWarning);
    return E_FAIL;
  };
  if (!m_document) return unable();
  int hasModel = 0, sims = 0, hlm = 0;
  CheckSimModelState(&hasModel, &sims, &hlm);
  // Results whose question could not be answered are saved as kept, still
  // in question.
  const bool ofThisProcess = hasModel || !m_storedResults.InQuestion();
  // What could be stored is kept; the user is told of the rest and the
  // document is saved all the same.
  if (hasModel && FAILED(StoreResultsIfAvailable()))
    ::MessageBox(nullptr, "Some simulation results could not be stored.", "Warning", kBoxWarning);
  StorePreferences();
  // The results now stored, the model's or those that still held, are of
  // the process as it stands, with its preferences.
  if (ofThisProcess) TakeStoredResultsAsHolding();
  QXReferenceMap losing;
  if (ClipboardNode()) {
    if (::MessageBox(nullptr, "Continuing with this operation will cause \nloss of the previously cut item.",
                     "Save Before Paste", 0x2031) == IDCANCEL)
      return S_FALSE;
    // A copy stays in the slot, and with it what kind of node it is; a cut
    // node is lost once the file is written. A search that fails is no
    // answer of the user's: the save says why it stops.
    std::string why;
    const HRESULT confirmed = ConfirmLosingCutNode(&losing, &why);
    if (FAILED(confirmed))
      return unable("What refers to the cut item cannot be found: " + why);
    if (confirmed != S_OK) return S_FALSE;
  }
  if (!m_ownerView) return unable();
  HRESULT ended = closing ? m_ownerView->NotifyAnimationFreeSim() : m_ownerView->NotifyAnimationCleanUp(0);
  if (FAILED(ended)) return unable();

  CFileDialog dialog(FALSE, "pdo", nullptr, 6, "Process Document (*.pdo)|*.pdo||", nullptr);
  if (dialog.DoModal() != IDOK) return S_FALSE;
  std::string path = static_cast<const char*>(dialog.GetPathName());
  if (path.empty()) return S_FALSE;
  // Asked before anything of the document changes; asked again at the
  // save's last look when the file changes after this.
  long changed = 0;
  CComPtr<IAPDocument3> document3 = As<IAPDocument3>(m_document.p);
  if (document3 && SUCCEEDED(document3->IsFileChangedSince(path.c_str(), &changed)) && changed &&
      !AskToReplaceChangedFile(path))
    return S_FALSE;

  CComPtr<IJWObjectBroker> broker;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView->GetObjectBroker(&broker) || !m_ownerView->GetProcessView(&view)) return unable();
  // Only the title needs it: a view without one is still saved.
  ULONG view3D = 0;
  const bool haveView3D = SUCCEEDED(view->Get3DViewHandle(&view3D));

  // Only the process root is saved.
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  if (!roots || FAILED(m_document->GetRoots(roots))) return unable();
  int length = 0;
  if (FAILED(roots->GetLength(&length))) return unable();
  std::vector<CComPtr<IAPElement>> extras;
  for (int i = 1; i < length; ++i) {
    CComPtr<IAPElement> extra;
    if (FAILED(roots->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&extra))) || !extra) return unable();
    extras.push_back(extra);
  }
  if (FAILED(CDeleteEdit::Remove(m_document, extras))) return unable();

  if (FAILED(JtImport::StoreSearchPath(m_document, m_jtSearchPath)))
    ::MessageBox(nullptr, "Unable to save the search path.", "Warning", kBoxWarning);
  // A cut node is lost only once a file without it is written; what the
  // document's listeners make of the loss goes into the file after that.
  // The file gets the document as it will be once the cut node is lost
  // (model/CutNodeSave): the document itself loses it only after that.
  ReplaceQuestion question;
  if (ClipboardNode() && !CopyFlag()) {
    std::string why;
    if (const HRESULT hr = qx::model::SaveLosingNode(m_document, ClipboardNode(), losing, path, &question, &why);
        FAILED(hr))
      return hr == E_ABORT ? S_FALSE : unable(why);
    if (!ReleaseClipboardNode()) return E_FAIL;
  }
  if (const HRESULT hr = document3 ? document3->SaveAsking(path.c_str(), &question) : m_document->Save(path.c_str());
      FAILED(hr))
    return hr == E_ABORT ? S_FALSE : unable(qx::model::LastSaveFailure(m_document));
  if (ofThisProcess) TakeStoredResultsAsHolding();
  TakeDocumentAsWritten();

  // Written. Each step after this is tried whatever the one before it did.
  HRESULT result = S_OK;
  CComPtr<IProcessViewManager4> view4 = As<IProcessViewManager4>(view.p);
  if (!view4 || FAILED(view4->SetDocumentPath(path.c_str()))) result = E_FAIL;
  if (!haveView3D || FAILED(TitleViewWindow(broker, view3D, path))) result = E_FAIL;
  if (closing && FAILED(m_ownerView->NotifyAnimationCleanUp(1))) result = E_FAIL;
  // A closing view's path and title go with it: what counts is the file.
  return closing ? S_OK : result;
}

// --- Commands of this area not built yet ---

BOOL CQXProcessTreeCtrl::ShowScanPoints(IAPElement* part, BOOL show) {
  CComPtr<IProcessViewManager> view;
  if (!m_document || !m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  CComPtr<IAPNode> node = As<IAPNode>(part);
  int count = 0;
  if (!node || FAILED(m_document->GetNumChildren(node, &count))) return FALSE;
  CComPtr<IProcessViewManager6> view6 = As<IProcessViewManager6>(view.p);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) return TRUE;
    CComPtr<IAPElement> element = As<IAPElement>(child.p);
    if (!element) return TRUE;
    CComPtr<IAPPointFeature2> point = As<IAPPointFeature2>(child.p);
    long scan = 0;
    if (!point || FAILED(point->IsScanPoint(&scan)) || scan != 1) continue;
    if (show) {
      view->DeletePDocElementAnn(element);
      const ScanPointPrefs p = GetScanPointPrefs();
      if (view6) view6->DisplayScanPoint(element, p.shape, p.size, ScanPointColours(p).data());
      view->ShowPDocElementAnn(element);
    } else {
      LONG created = 0;
      if (SUCCEEDED(view->IsCreatedPDocElementAnn(element, &created)) && created) view->NoShowPDocElementAnn(element);
    }
  }
  return TRUE;
}
