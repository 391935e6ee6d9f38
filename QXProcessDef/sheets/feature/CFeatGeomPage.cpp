/*
 * Keeps a geometry page's group list, class list and radios in step with the tolerance library
 * document and the owner's stored link. InitLibraryChoice gets the document from m_spView, which
 * must be set before the page opens; ShowLink then turns the link into members, shows them,
 * records them in m_choiceShown and starts listening. A library event travels from Notify as a
 * posted message to FollowLibrary, which rebuilds the lists. A class the person picks goes to the
 * owner through OwnerApplyLibraryEntry. Comparing the members with m_choiceShown tells whether the
 * person has changed the choice since it was last shown.
 */
#include "sheets/feature/CFeatGeomPage.h"

#include <cstring>

#include "afx/msg.h"
#include "com/object.h"
#include "common/ComObjects.h"
#include "common/CFeatureListHelper.h"
#include "host/processview.h"
#include "model/ModelLookup.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/FeaturePageResources.h"

using namespace qx::sheets;

IMPLEMENT_DYNAMIC(CFeatGeomPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CFeatGeomPage, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_LIB_GROUP, OnSelChangeGroup)
  ON_CBN_SELCHANGE(IDC_LIB_CLASS, OnSelChangeClass)
  ON_BN_CLICKED(IDC_LIB_USE, OnUseLibrary)
  ON_BN_CLICKED(IDC_LIB_DO_NOT_USE, OnDoNotUseLibrary)
  ON_CBN_EDITUPDATE(IDC_LIB_GROUP, OnEditUpdateGroup)
  ON_CBN_EDITUPDATE(IDC_LIB_CLASS, OnEditUpdateClass)
  ON_MESSAGE(QX_WM_LIBRARY_CHANGED, OnLibraryChanged)
END_MESSAGE_MAP()

namespace {

// A null list, a failed call and a negative count give 0, so loops bounded by this run no times.
int Length(IAPPointerList* list) {
  int n = 0;
  return list && SUCCEEDED(list->GetLength(&n)) && n > 0 ? n : 0;
}

// The element's whole name; false when it cannot be read.
bool NameOf(IUnknown* object, CString* name) {
  CComQIPtr<IAPElement> element(object);
  return element && SUCCEEDED(ReadElementName(element, name));
}

}  // namespace

CFeatGeomPage::CFeatGeomPage(UINT templateId, int featureType)
    : CPropertyPage(templateId), m_nFeatureType(featureType) {}

// The document may hold the forwarder longer than the page lives, so its pointer back to the page
// has to be cleared here.
CFeatGeomPage::~CFeatGeomPage() { StopListening(); }

void CFeatGeomPage::ListenToLibrary() {
  // ShowLink comes here each time it runs; a registration already made is kept, so one event is
  // not delivered twice.
  if (m_libraryEvents || !m_spLibraryDoc) return;
  CComPtr<TolLibEventForwarder<CFeatGeomPage>> events = qx::MakeObject<TolLibEventForwarder<CFeatGeomPage>>();
  if (!events) return;
  events->m_target = this;
  // Kept only after a successful registration: a non-null m_libraryEvents is what StopListening
  // takes as the sign that there is something to unregister.
  if (SUCCEEDED(m_spLibraryDoc->RegisterEventSink(events))) m_libraryEvents = events;
  else events->m_target = nullptr;
}

void CFeatGeomPage::StopListening() {
  if (!m_libraryEvents) return;
  // Cleared before the document is called, so the page is out of reach even if unregistering
  // throws.
  m_libraryEvents->m_target = nullptr;
  // A document that throws (out of memory) keeps a forwarder that no
  // longer calls back.
  try {
    if (m_spLibraryDoc) m_spLibraryDoc->UnregisterEventSink(m_libraryEvents);
  } catch (...) {
  }
  m_libraryEvents.Release();
}

// Read once the change is over, not from inside it: an Open or a Clear
// removes and adds many elements in one command.
HRESULT CFeatGeomPage::Notify(unsigned short event, IAPElement*, unsigned long length, const unsigned char* message) {
  // A change counts as a renaming only when its message starts with IID_IAPElement. The length is
  // tested first, so the comparison never reads past a shorter message.
  const bool renamed = event == AP_EVENT_CHANGED && message && length >= sizeof(IID) &&
                       std::memcmp(message, &IID_IAPElement, sizeof(IID)) == 0;
  if (event != AP_EVENT_ADDED && event != AP_EVENT_REMOVED && event != AP_EVENT_DELETED && !renamed) return S_OK;
  // One posted refresh serves a whole burst: if a command removes 50 elements, the first event
  // posts and the other 49 return here. Without a window there is nobody to post to, and the flag
  // stays clear.
  if (m_libraryRefreshPending || !GetSafeHwnd()) return S_OK;
  m_libraryRefreshPending = true;
  PostMessage(QX_WM_LIBRARY_CHANGED, 0, 0);
  return S_OK;
}

LRESULT CFeatGeomPage::OnLibraryChanged(WPARAM, LPARAM) {
  // Cleared before the refresh, so an event that arrives while the lists are being rebuilt can
  // post another one.
  m_libraryRefreshPending = false;
  FollowLibrary();
  return 0;
}

// Climbs from the element through GetParent until it meets the first root. The element itself is
// tested first, so the root counts as inside. A failed call gives false, which callers treat like
// an element that has left.
bool CFeatGeomPage::InLibrary(IUnknown* object) const {
  CComPtr<IAPNode> node = CComQIPtr<IAPNode>(object).p;
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  CComPtr<IAPNode> root;
  if (!node || !roots || !m_spLibraryDoc || FAILED(m_spLibraryDoc->GetRoots(roots)) || Length(roots) == 0 ||
      FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root)
    return false;
  // Bounded as the document bounds its depth.
  for (int depth = 0; node && depth <= 1000; ++depth) {
    // Compares COM identity, not pointer values, since two interface pointers to one object may
    // differ.
    if (node.IsEqualObject(root)) return true;
    CComPtr<IAPNode> parent;
    if (FAILED(m_spLibraryDoc->GetParent(node, 0, &parent))) return false;
    node = parent;
  }
  return false;
}

// The refresh is posted, so a list can still offer an entry that has just left the library.
// Handlers call this before they use a pick, and return at once when it is true because the page
// has been rebuilt by then.
bool CFeatGeomPage::RefusedAsGone(IUnknown* element, const char* what, const CString& name) {
  if (InLibrary(element)) return false;
  // Formatted before anything else runs: name may refer to m_strGroup or m_strClass, which
  // FollowLibrary can empty.
  CString text;
  text.Format("The %s \"%s\" is no longer in the tolerance library.", what, name.GetString());
  ::MessageBox(nullptr, text.GetString(), "Warning", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
  FollowLibrary();
  return true;
}

// Writes three controls through an exchange of its own, because UpdateData(FALSE) would also
// overwrite text typed elsewhere but not yet read. Outside UpdateData nothing else catches the
// exception a failed exchange throws, hence the handler.
void CFeatGeomPage::ShowLibraryChoice() {
  CDataExchange dx(this, FALSE);
  try {
    DDX_CBString(&dx, IDC_LIB_GROUP, m_strGroup);
    DDX_CBString(&dx, IDC_LIB_CLASS, m_strClass);
    DDX_Radio(&dx, IDC_LIB_USE, m_nLibraryChoice);
  } catch (const CUserException&) {
  }
}

// Call it after the members have their final values. The snapshot holds a reference to the class,
// so the later identity test cannot be fooled by a new object at the same address.
void CFeatGeomPage::TakeChoiceShown() {
  m_choiceShown = {m_nLibraryChoice, m_spLibraryClass, m_strGroup, m_strClass};
}

bool CFeatGeomPage::ChoiceAsShown() const {
  const ChoiceShown& shown = m_choiceShown;
  return m_nLibraryChoice == shown.choice && m_spLibraryClass.IsEqualObject(shown.libraryClass) &&
         m_strGroup == shown.group && m_strClass == shown.name;
}

// A person's own pick makes ChoiceAsShown false, and the changed link is then left unshown. A
// locked page is not touched, since its controls are blank and disabled.
bool CFeatGeomPage::FollowLink() {
  if (!GetSafeHwnd() || !m_spLibraryDoc || OwnerLocksLibrary() || !ChoiceAsShown()) return false;
  ShowLink(false);
  return true;
}

void CFeatGeomPage::FollowLibrary() {
  if (!GetSafeHwnd() || !m_spLibraryDoc || OwnerLocksLibrary()) return;
  if (!m_spUtilities) m_spUtilities = qx::NewUtilities();
  // A library that cannot be read ends the refresh with choice and lists as they were. An empty
  // one passes with a null root, so the steps below empty the lists.
  if (!m_spUtilities || !TakeLibraryRoot()) return;
  // What the library does to the choice is no change of the person's.
  const bool asShown = ChoiceAsShown();
  if (m_spLibraryClass && !InLibrary(m_spLibraryClass)) {
    // Its id may name another class now: the link it would store is gone.
    // The pages keep the values it gave until a class or none is chosen.
    m_spLibraryClass.Release();
    m_strClass.Empty();
    m_nLibraryChoice = 1;
  } else if (m_spLibraryClass) {
    // Renamed, or moved to another group, it is shown as it is.
    CString name;
    // If the name cannot be read, the text shown so far stays.
    if (NameOf(m_spLibraryClass, &name)) m_strClass = name;
    CComQIPtr<IAPNode> classNode(m_spLibraryClass.p);
    CComPtr<IAPNode> group;
    if (classNode && SUCCEEDED(m_spLibraryDoc->GetParent(classNode, 0, &group)) && NameOf(group, &name))
      m_strGroup = name;
  }
  // A class that left and came back (a Cut and a Paste, an Open of its file
  // again) is the feature's class again while the person has not chosen:
  // the choice shows the link as the document holds it.
  if (asShown && !m_spLibraryClass && ShowLinkedClass()) return;
  // The order matters: FindGroupNode searches the list that FillGroups has just read, and
  // FillClasses only appends, so the Class combo is emptied before it.
  FillGroups();
  if (CComboBox* classes = Combo(IDC_LIB_CLASS)) classes->ResetContent();
  CComPtr<IAPNode> group;
  bool found = false;
  if (m_spLibraryRoot && FindGroupNode(&group, &found)) {
    FillClasses(group);
  } else if (!found) {
    // Reached only when no group has the name. A group that was found but gives no node keeps its
    // text, and a class still chosen keeps its name.
    m_strGroup.Empty();
    if (!m_spLibraryClass) m_strClass.Empty();
  }
  ShowLibraryChoice();
  // After a person's own pick the old snapshot stays, so the choice goes on counting as changed
  // and FollowLink leaves it alone.
  if (asShown) TakeChoiceShown();
}

HRESULT CFeatGeomPage::GetLibraryEntry(IUnknown** out) {
  if (!out) return E_POINTER;
  *out = m_spLibraryClass.p;
  if (*out) (*out)->AddRef();
  return S_OK;
}

// Null when the control does not exist, so callers test it. The cast is unchecked: the id must be
// that of a combo box.
CComboBox* CFeatGeomPage::Combo(int id) { return static_cast<CComboBox*>(GetDlgItem(id)); }

void CFeatGeomPage::ExchangeFrame(CDataExchange* dx) {
  DDX_Text(dx, IDC_GEOM_NAME, m_strName);
  DDX_Text(dx, IDC_GEOM_DESCRIPTION, m_strDescription);
  DDX_CBString(dx, IDC_LIB_GROUP, m_strGroup);
  DDX_CBString(dx, IDC_LIB_CLASS, m_strClass);
  DDX_Radio(dx, IDC_LIB_USE, m_nLibraryChoice);
}

void CFeatGeomPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeFrame(dx);
}

BOOL CFeatGeomPage::OnInitDialog() {
  // The base start-up comes first; the library part then fills or disables the controls.
  CPropertyPage::OnInitDialog();
  InitLibraryChoice();
  return TRUE;
}

// False means the library could not be read. An empty library is a success with a null
// m_spLibraryRoot, so callers test the root separately.
bool CFeatGeomPage::TakeLibraryRoot() {
  m_spLibraryRoot.Release();
  CComPtr<IAPPointerList> roots = qx::NewPointerList();
  if (!roots || !m_spLibraryDoc || FAILED(m_spLibraryDoc->GetRoots(roots))) return false;
  if (Length(roots) == 0) return true;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&m_spLibraryRoot))) || !m_spLibraryRoot) {
    m_spLibraryRoot.Release();
    return false;
  }
  return true;
}

void CFeatGeomPage::FillGroups() {
  CComPtr<IAPPointerList> groups = qx::NewPointerList();
  if (!groups) return;
  // Replaced even when there is no root, so that groups of an earlier read cannot be found by
  // FindGroupNode.
  m_spGroups = groups;
  if (m_spUtilities && m_spLibraryRoot) m_spUtilities->GetElementsByInterface(m_spLibraryRoot, IID_IAPPart, m_spGroups);
  CComboBox* combo = Combo(IDC_LIB_GROUP);
  if (!combo) return;
  combo->ResetContent();
  const int n = Length(m_spGroups);
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPElement> group;
    CString name;
    // A group without a readable name is left out of the combo but stays in m_spGroups. If the
    // second of three is unreadable, combo row 1 is list element 2, which is why groups are looked
    // up by name and not by row.
    if (FAILED(m_spGroups->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&group))) || !NameOf(group, &name))
      continue;
    // Appended, so the list keeps the library's order despite the sort style.
    combo->InsertString(-1, name);
  }
  CFeatureListHelper::FitComboDropWidth(combo);
}

// The two results tell three cases apart: true with a node, false with found set (the group exists
// but gives no node), and false with found clear (no such name).
bool CFeatGeomPage::FindGroupNode(IAPNode** node, bool* found) {
  *node = nullptr;
  *found = false;
  const int n = Length(m_spGroups);
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPElement> group;
    CString name;
    if (FAILED(m_spGroups->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&group))) || !NameOf(group, &name))
      continue;
    if (name != m_strGroup) continue;
    *found = true;
    CComQIPtr<IAPNode> asNode(group.p);
    if (!asNode) return false;
    *node = asNode.Detach();
    return true;
  }
  return false;
}

// Does not empty the combo first; callers do, or entries would appear twice.
void CFeatGeomPage::FillClasses(IAPNode* group) {
  CComboBox* combo = Combo(IDC_LIB_CLASS);
  CComPtr<IAPPointerList> features = qx::NewPointerList();
  if (!combo || !group || !features || !m_spUtilities || FAILED(m_spUtilities->GetChildFeatures(group, features)))
    return;
  const int n = Length(features);
  for (int i = 0; i < n; ++i) {
    CComPtr<IUnknown> feature;
    CString name;
    // Asking for the page's own interface is the filter: a feature of another type fails the
    // request and is skipped.
    if (FAILED(features->GetElement(i, PageFeatureIid(), reinterpret_cast<void**>(&feature))) || !feature ||
        !NameOf(feature, &name))
      continue;
    combo->InsertString(-1, name);
  }
  CFeatureListHelper::FitComboDropWidth(combo);
}

// Without a view or a library document m_spLibraryDoc stays null, and FollowLink and FollowLibrary
// then return at once.
void CFeatGeomPage::InitLibraryChoice() {
  m_spLibraryDoc.Release();
  if (!m_spView) return;
  CComPtr<IProcessDocManager> manager;
  if (FAILED(m_spView->GetProcessDoc(&manager)) || !manager) return;
  CComQIPtr<IProcessDocManager2> manager2(manager.p);
  if (!manager2 || FAILED(manager2->GetToleranceLibraryDocument(&m_spLibraryDoc)) || !m_spLibraryDoc) {
    m_spLibraryDoc.Release();
    return;
  }

  // A locked page never reaches ShowLink, so it does not listen to the library either. The value
  // -1 leaves both radios unchecked.
  if (OwnerLocksLibrary()) {
    m_strGroup.Empty();
    m_strClass.Empty();
    for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS})
      if (CComboBox* combo = Combo(id)) combo->ResetContent();
    m_nLibraryChoice = -1;
    UpdateData(FALSE);
    for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS, IDC_LIB_USE, IDC_LIB_DO_NOT_USE})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    return;
  }

  ShowLink(true);
}

bool CFeatGeomPage::ShowLinkedClass() {
  int linked = 0;
  int libraryId = 0;
  if (!OwnerLibraryLink(&linked, &libraryId) || !linked) return false;
  // FillLibraryChoices may change these members before it gives up, so they are saved. The class
  // needs no copy, since the caller comes here only when none is chosen.
  const CString group = m_strGroup, name = m_strClass;
  const int choice = m_nLibraryChoice;
  // The second test is needed because an empty library makes FillLibraryChoices return true
  // without choosing a class.
  if (!FillLibraryChoices(libraryId) || !m_spLibraryClass) {
    m_spLibraryClass.Release();
    m_strGroup = group;
    m_strClass = name;
    m_nLibraryChoice = choice;
    return false;
  }
  ShowLibraryChoice();
  TakeChoiceShown();
  return true;
}

void CFeatGeomPage::ShowLink(bool wholePage) {
  m_spLibraryClass.Release();
  int linked = 0;
  int libraryId = 0;
  const bool found = OwnerLibraryLink(&linked, &libraryId) && linked && FillLibraryChoices(libraryId);
  if (!found) {
    m_spLibraryClass.Release();
    m_strGroup.Empty();
    if (linked) {
      // A link the view's library has no class for is said, not left
      // blank; the link itself stays until another class or none is chosen.
      m_nLibraryChoice = 0;
      // With a link to id 7 and no matching class, Class reads "(class 7 is not in the library)",
      // the radio stands at use, and m_spLibraryClass stays null.
      m_strClass.Format("(class %d is not in the library)", libraryId);
    } else {
      m_nLibraryChoice = 1;
      m_strClass.Empty();
    }
    if (CComboBox* classes = Combo(IDC_LIB_CLASS)) classes->ResetContent();
  }
  if (wholePage)
    UpdateData(FALSE);
  else
    ShowLibraryChoice();
  // Taken once the members are final, so the page's own display is not mistaken for a person's
  // change.
  TakeChoiceShown();
  ListenToLibrary();
  // A found class had its lists filled on the way. Otherwise the groups are still read here, so
  // that the person has something to choose from.
  if (found) return;
  m_spUtilities = qx::NewUtilities();
  if (!m_spUtilities || !TakeLibraryRoot() || !m_spLibraryRoot) return;
  FillGroups();
}

// Searches the features below the root for the first one whose id and feature type both fit, then
// fills the lists around it.
bool CFeatGeomPage::FillLibraryChoices(int libraryId) {
  if (!m_spLibraryDoc) return false;
  if (!TakeLibraryRoot()) return false;
  if (!m_spLibraryRoot) return true;
  m_spUtilities = qx::NewUtilities();
  CComPtr<IAPPointerList> all = qx::NewPointerList();
  if (!m_spUtilities || !all) return false;
  if (FAILED(m_spUtilities->GetElementsByInterface(m_spLibraryRoot, IID_IAPFeature, all))) return false;

  CComPtr<IAPFeature3> match;
  const int n = Length(all);
  for (int i = 0; i < n && !match; ++i) {
    CComPtr<IAPFeature3> feature;
    if (FAILED(all->GetElement(i, IID_IAPFeature3, reinterpret_cast<void**>(&feature))) || !feature) continue;
    long flag = 0;
    int id = 0;
    int type = 0;
    if (FAILED(feature->GetLibraryLink(&flag, &id)) || id != libraryId) continue;
    // The id alone does not decide: a class with the right id but another feature type is passed
    // over and the search goes on.
    if (FAILED(m_spUtilities->GetFeatureType(feature, &type)) || type != m_nFeatureType) continue;
    match = feature;
  }
  if (!match) return false;

  CComPtr<IUnknown> typed;
  CString className;
  // Interface and name are both obtained before a member is changed, so a failure here leaves the
  // choice untouched.
  if (FAILED(match->QueryInterface(PageFeatureIid(), reinterpret_cast<void**>(&typed))) || !typed ||
      !NameOf(match, &className))
    return false;
  m_spLibraryClass = typed;
  m_strClass = className;

  CComQIPtr<IAPNode> classNode(match.p);
  CComPtr<IAPNode> parent;
  if (!classNode || FAILED(m_spLibraryDoc->GetParent(classNode, 0, &parent)) || !parent) return true;
  CComQIPtr<IAPElement> parentElement(parent.p);
  if (!parentElement) return true;
  CString groupName;
  if (FAILED(ReadElementName(parentElement, &groupName))) return false;
  // Must be set before the lists are filled, because FindGroupNode looks for this name.
  m_strGroup = groupName;

  FillGroups();
  if (CComboBox* combo = Combo(IDC_LIB_CLASS)) combo->ResetContent();
  if (m_spLibraryRoot) {
    CComPtr<IAPNode> group;
    bool found = false;
    if (FindGroupNode(&group, &found)) FillClasses(group);
  }
  m_nLibraryChoice = 0;
  return true;
}

void CFeatGeomPage::OnSelChangeGroup() {
  UpdateData(TRUE);
  CComboBox* groups = Combo(IDC_LIB_GROUP);
  const int selected = groups ? groups->GetCurSel() : CB_ERR;
  if (selected == CB_ERR) return;
  // Taken from the list because the edit part may still hold the old text when the selection
  // message arrives. It follows UpdateData(TRUE), which would otherwise overwrite it.
  groups->GetLBText(selected, m_strGroup);
  // The class shown belonged to the previous group.
  m_strClass.Empty();
  if (CComboBox* classes = Combo(IDC_LIB_CLASS)) classes->ResetContent();
  if (m_spLibraryRoot) {
    CComPtr<IAPNode> group;
    bool found = false;
    if (!FindGroupNode(&group, &found) && found) return;
    if (group && RefusedAsGone(group, "group", m_strGroup)) return;
    if (group) FillClasses(group);
  }
  // The sheet is not told: the pages stay as they are until a class is
  // chosen or the library is given up.
  m_nLibraryChoice = 1;
  UpdateData(FALSE);
}

void CFeatGeomPage::OnSelChangeClass() {
  CComboBox* classes = Combo(IDC_LIB_CLASS);
  const int selected = classes ? classes->GetCurSel() : CB_ERR;
  if (selected == CB_ERR) return;
  // What the person typed elsewhere on the page is kept: the controls are
  // shown again from the members below.
  UpdateData(TRUE);
  // Read from the list after UpdateData(TRUE), for the same reason as in OnSelChangeGroup.
  classes->GetLBText(selected, m_strClass);
  if (!m_strClass.IsEmpty()) m_nLibraryChoice = 0;

  // Only a class of the page's own type counts: a class of another type
  // with the same name is never handed on, nor is the previous one.
  CComPtr<IUnknown> chosen;
  if (m_spLibraryRoot) {
    CComPtr<IAPNode> group;
    bool found = false;
    if (!FindGroupNode(&group, &found) && found) return;
    CComPtr<IAPPointerList> features = qx::NewPointerList();
    // The group's features are read anew, not taken from the combo, so the name is matched against
    // what the library holds now.
    if (group && features && m_spUtilities && SUCCEEDED(m_spUtilities->GetChildFeatures(group, features))) {
      const int n = Length(features);
      for (int i = 0; i < n && !chosen; ++i) {
        CComPtr<IUnknown> feature;
        CString name;
        if (FAILED(features->GetElement(i, PageFeatureIid(), reinterpret_cast<void**>(&feature))) || !feature ||
            !NameOf(feature, &name) || name != m_strClass)
          continue;
        chosen = feature;
      }
    }
  }
  if (chosen && RefusedAsGone(chosen, "class", m_strClass)) return;
  if (!chosen) {
    m_spLibraryClass.Release();
    m_nLibraryChoice = 1;
    UpdateData(FALSE);
    return;
  }
  m_spLibraryClass = chosen;
  // The page redraws from its members only when there is no sheet to take the class.
  if (!OwnerApplyLibraryEntry(m_spLibraryClass)) UpdateData(FALSE);
}

void CFeatGeomPage::OnUseLibrary() {
  UpdateData(TRUE);
  if (m_strGroup.IsEmpty() || m_strClass.IsEmpty()) {
    ::MessageBox(nullptr, "Please choose Group and Class first.\nThen this button will be automatically checked.",
                 "Warning", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    // The click has already moved the radio, so it is set back until both texts are there. The
    // owner is not called here; OnSelChangeClass hands the class over.
    m_nLibraryChoice = 1;
  } else {
    m_nLibraryChoice = 0;
  }
  UpdateData(FALSE);
}

void CFeatGeomPage::OnDoNotUseLibrary() {
  UpdateData(TRUE);
  m_strGroup.Empty();
  m_strClass.Empty();
  if (CComboBox* classes = Combo(IDC_LIB_CLASS)) classes->ResetContent();
  // A null entry tells the owner that no class is used. The Group list stays filled, so a group
  // can be picked again.
  if (!OwnerApplyLibraryEntry(nullptr)) UpdateData(FALSE);
}

void CFeatGeomPage::UndoComboTyping() {
  // Only the typing in Group or Class is undone; the other fields keep
  // what was typed there.
  const CString group = m_strGroup;
  const CString cls = m_strClass;
  // This also reads the typed combo text into both members, so the saved copies are put back
  // before the controls are written.
  UpdateData(TRUE);
  m_strGroup = group;
  m_strClass = cls;
  UpdateData(FALSE);
}

void CFeatGeomPage::OnEditUpdateGroup() { UndoComboTyping(); }

void CFeatGeomPage::OnEditUpdateClass() { UndoComboTyping(); }
