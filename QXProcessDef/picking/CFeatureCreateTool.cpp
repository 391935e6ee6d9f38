/*
 * Creates and edits features from picks in the view. HandleMenuCommand turns a button into a mode
 * switch or a run, StartPickForCommand starts the pick, and OnJtPickResult gathers the values one
 * at a time in a pending data object, which StorePending writes to the model once the feature has
 * all its results. Edit Feature picks a feature first and then takes the same path with
 * m_spEditedElement set. kElementMode in m_nActiveCommand and m_nPickCommand means that no run is
 * on.
 */
#include "picking/CFeatureCreateTool.h"

#include "afx/wnd.h"
#include "core/Answers.h"
#include "core/CommandTrace.h"
#include "jt/JtBrep.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatPointData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model/ModelLookup.h"
#include "procmodel/document.h"
#include "procmodel/features.h"
#include "procmodel/nodes.h"

namespace {

using qx::Answers;

constexpr UINT kBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL;
constexpr const char* kLocationPrompt = "Pick a location at which to create the feature";
constexpr const char* kNoParentPrompt = "Select a part or a feature to hold the new feature";

struct CreateRow {
  int command;
  int derivePickType;
  const char* derivePrompt;
  // Said when the view takes the run's pick away: the button that starts it again.
  const char* endedPrompt;
};

// RowOf searches this table, and an id without a row is no create command. A new kind needs a row
// here, its cases in EnsurePending, Apply and StorePending, and the right count in
// ResultsPerFeature.
constexpr CreateRow kCreates[] = {
    {CFeatureCreateTool::kCreatePin, 10, "Select a cylindrical surface or a slot feature from which to derive the pin",
     "Pin creation ended. Choose Pin to pick again."},
    {CFeatureCreateTool::kCreateHole, 11,
     "Select a cylindrical surface or a slot feature from which to derive the hole",
     "Hole creation ended. Choose Hole to pick again."},
    {CFeatureCreateTool::kCreatePlane, 12, "Select a planar surface from which to derive the plane",
     "Plane creation ended. Choose Plane to pick again."},
    {CFeatureCreateTool::kCreatePoint, 15, "Select a point", "Point creation ended. Choose Point to pick again."},
    {CFeatureCreateTool::kCreateSlot, 13,
     "Select a cylindrical surface or a slot/tab feature from which to derive the slot",
     "Slot creation ended. Choose Slot to pick again."},
    {CFeatureCreateTool::kCreateTab, 14, "Select a slot/tab feature from which to derive the tab",
     "Tab creation ended. Choose Tab to pick again."},
};
constexpr const char* kEditEndedPrompt = "Edit Feature ended. Choose Edit Feature to pick again.";

const CreateRow* RowOf(int command) {
  for (const CreateRow& r : kCreates)
    if (r.command == command) return &r;
  return nullptr;
}

// The first parent of an element's node, as an element.
CComPtr<IAPElement> ParentOf(IAPElement* element) {
  // Null when the element is no node or has no parent, which is what ends the climb in
  // ChooseParent.
  CComQIPtr<IAPNode> node(element);
  CComPtr<IAPNode> parent;
  if (!node || FAILED(node->GetParent(0, &parent)) || !parent) return nullptr;
  return CComQIPtr<IAPElement>(parent.p);
}

constexpr double kPi = 3.141592653589;

}  // namespace

CFeatureCreateTool::CFeatureCreateTool(IQXProcessDefMgr* owner, IProcessViewManager* view)
    : m_spView(view), m_pOwner(owner) {}

CFeatureCreateTool::~CFeatureCreateTool() = default;

bool CFeatureCreateTool::IsCreateCommand(int commandId) { return RowOf(commandId) != nullptr; }

int CFeatureCreateTool::PickTypeOf(int commandId, bool deriveMode) {
  const CreateRow* row = RowOf(commandId);
  if (!row) return 0;
  // Location mode uses the point's pick type for every kind, since a place and a direction are all
  // it takes from the pick.
  return deriveMode ? row->derivePickType : 15;
}

bool CFeatureCreateTool::HasPending() const { return m_pPin || m_pHole || m_pPoint || m_pPlane || m_pSlot || m_pTab; }

// EnsurePending makes only the object of m_nPickCommand, and a change of that command goes with a
// discard, so at most one of these is set at a time.
void CFeatureCreateTool::DiscardPending() {
  m_pPin.reset();
  m_pHole.reset();
  m_pPoint.reset();
  m_pPlane.reset();
  m_pSlot.reset();
  m_pTab.reset();
}

HRESULT CFeatureCreateTool::SetStatus(const char* text) {
  return m_pOwner && SUCCEEDED(m_pOwner->SetStatusLineText(text)) ? S_OK : E_FAIL;
}

HRESULT CFeatureCreateTool::UpdateUIHandler(int commandId, int* flags) {
  qx::frame::TraceCommand(m_pOwner, "CFeatureCreateTool", "Update", commandId);
  if (!flags || !m_pOwner) return E_FAIL;
  CComPtr<IQXProcessDefMgr6> owner6;
  if (FAILED(m_pOwner->QueryInterface(IID_IQXProcessDefMgr6, reinterpret_cast<void**>(&owner6))) || !owner6)
    return E_FAIL;
  int shown = 0;
  owner6->isTolLibChecked(&shown);
  // Taken from the owner at each update, so that the toggle in HandleMenuCommand starts from the
  // state last read there.
  m_bTolLibShown = shown == 1 ? 1 : 0;
  if (commandId == kElementMode) {
    *flags |= 0x01 | (m_bElementMode ? 0x10 : 0);
    return S_OK;
  }
  if (commandId == kToleranceLibrary) {
    *flags |= 0x01 | (m_bTolLibShown ? 0x10 : 0);
    return S_OK;
  }
  // Outside element mode the flags of the create, derive and edit buttons stay as the caller
  // passed them.
  if (!m_bElementMode) return S_OK;
  if (IsCreateCommand(commandId)) {
    *flags |= 0x01 | (m_nActiveCommand == commandId && !m_spEditedElement ? 0x10 : 0);
  } else if (commandId == kDeriveMode) {
    *flags |= 0x01 | (m_bDeriveMode ? 0x10 : 0);
  } else if (commandId == kEditFeature) {
    // An edit keeps kEditFeature as the active command while m_nPickCommand holds the create
    // command of the picked kind, so Edit Feature stays marked through both of its picks.
    const bool marked = m_nActiveCommand != kElementMode && (m_nActiveCommand == kEditFeature || m_spEditedElement);
    *flags |= 0x01 | (marked ? 0x10 : 0);
  }
  return S_OK;
}

HRESULT CFeatureCreateTool::HandleMenuCommand(int commandId) {
  qx::frame::TraceCommand(m_pOwner, "CFeatureCreateTool", "Handle", commandId);
  m_nResultCount = 0;
  m_nPickCommand = kElementMode;
  // A run that stopped part-way leaves nothing for the next one to finish.
  DiscardPending();
  if (m_spFeaturePickActor) m_spFeaturePickActor->EndPick();
  if (m_spJtPickActor) m_spJtPickActor->EndPick();
  // Any other command gives up the edit, so that a create command chosen next builds a new feature
  // instead of storing into the picked one.
  if (m_nActiveCommand == kEditFeature && commandId != kEditFeature) m_spEditedElement.Release();

  if (commandId == kToleranceLibrary) {
    m_bTolLibShown = !m_bTolLibShown;
    CComPtr<IQXProcessDefMgr6> owner6;
    if (!m_pOwner || FAILED(m_pOwner->QueryInterface(IID_IQXProcessDefMgr6, reinterpret_cast<void**>(&owner6))) ||
        !owner6)
      return E_FAIL;
    owner6->SetTolLibCheck(m_bTolLibShown ? 1 : 0);
    return S_OK;
  }
  if (commandId == kElementMode) {
    if (m_bElementMode) {
      m_bElementMode = 0;
      // Leaving the mode lets go of both actors, where other commands only end their picks.
      // Entering it starts no pick until a command comes.
      m_spJtPickActor.Release();
      m_spFeaturePickActor.Release();
    } else {
      m_bElementMode = 1;
    }
    m_nActiveCommand = kElementMode;
    return SetStatus(" ");
  }
  // The derive switch is no run of its own: the active command stays and its pick starts again.
  // With Pin active, the pick type changes from 15 to 10, or back.
  if (commandId == kDeriveMode)
    m_bDeriveMode = !m_bDeriveMode;
  else
    m_nActiveCommand = commandId;

  if (m_nActiveCommand == kEditFeature) {
    // Values of QXFeatureType; point subfeatures, general surfaces and patterns (56 to 58) are not
    // offered.
    int types[] = {50, 51, 52, 53, 54, 55, 59, 60};
    StartFeaturePick(types, 8, m_spView);
    return SetStatus("Pick a feature to edit");
  }
  return StartPickForCommand(m_nActiveCommand);
}

// OnFeaturePicked calls this without going through HandleMenuCommand, so it clears the count, the
// pending data and the picks itself. It leaves m_nActiveCommand alone when the command has a row.
HRESULT CFeatureCreateTool::StartPickForCommand(int commandId) {
  m_nResultCount = 0;
  DiscardPending();
  if (m_spFeaturePickActor) m_spFeaturePickActor->EndPick();
  if (m_spJtPickActor) m_spJtPickActor->EndPick();
  m_nPickCommand = commandId;
  if (const CreateRow* row = RowOf(commandId)) {
    // The element the run starts on is held, to tell the person when it leaves.
    m_spRunSelection.Release();
    // An edit already holds its element, so the selection is remembered only for a creation.
    if (!m_spEditedElement && m_pOwner && FAILED(m_pOwner->GetSelectedElement(&m_spRunSelection)))
      m_spRunSelection.Release();
    if (!StartJtPick(PickTypeOf(commandId, m_bDeriveMode != 0), m_spView)) return E_FAIL;
    return SetStatus(m_bDeriveMode ? row->derivePrompt : kLocationPrompt);
  }
  // Reached, for one, when derive mode is switched with no command active: there is nothing to
  // pick.
  m_spJtPickActor.Release();
  m_nActiveCommand = m_nPickCommand = kElementMode;
  return S_OK;
}

// Sets m_spParent at the first result of a feature; false means that nothing may be built from it.
bool CFeatureCreateTool::ChooseParent() {
  m_spParent.Release();
  if (m_spEditedElement) {
    // An edited feature stays where it is, under its own parent.
    m_spParent = ParentOf(m_spEditedElement);
    return m_spParent != nullptr;
  }
  if (!m_pOwner) return false;
  CComPtr<IAPElement> selected;
  if (FAILED(m_pOwner->GetSelectedElement(&selected)) || !selected) {
    // The element the run was on left, and its tree item with it.
    if (m_spRunSelection && HasElementLeftDocument(m_spRunSelection)) {
      EndRunOnLeft(m_spRunSelection);
      return false;
    }
    SetStatus(kNoParentPrompt);
    return false;
  }
  // Renewed for each feature: the pick goes on after a store, and the selection may have changed
  // since.
  m_spRunSelection = selected;
  // Only a part or a feature can hold a feature: with the process root, an
  // assembly or an operation selected there is no parent, and nothing is built.
  const bool feature = Answers<IAPFeature>(selected);
  if (!feature && !Answers<IAPPart>(selected)) {
    SetStatus(kNoParentPrompt);
    return false;
  }
  // With a hole selected, a new point goes under the hole itself, while a new pin goes into the
  // part above it. A selected part takes either directly.
  if (m_nActiveCommand == kCreatePoint || !feature) {
    m_spParent = selected;
    return true;
  }
  // A feature selected: the new one goes into the part above it.
  CComPtr<IAPElement> e;
  if (FAILED(m_pOwner->GetParentOfSelectedElement(&e))) return false;
  while (e && !Answers<IAPPart>(e)) e = ParentOf(e);
  // Null when the climb found no part, and the result is then refused.
  m_spParent = e;
  return m_spParent != nullptr;
}

bool CFeatureCreateTool::IsTapered() {
  CComQIPtr<IJtPickActor2> actor(m_spJtPickActor.p);
  LONG flag = 0;
  // An actor without the second interface counts as not tapered.
  return actor && SUCCEEDED(actor->GetIsTaperFeature(&flag)) && flag == 1;
}

// Makes the data object at the first result that gets here and keeps it for the later ones, so
// that their values gather in one place. ChooseParent must have run, as the object takes
// m_spParent when it is made.
bool CFeatureCreateTool::EnsurePending(bool tapered) {
  // The values of QXRecordMode: 0 edits the given element, 1 creates a new one under the parent.
  const int mode = m_spEditedElement ? 0 : 1;
  IAPElement* element = m_spEditedElement ? m_spEditedElement.p : nullptr;
  switch (m_nPickCommand) {
    case kCreatePin:
      if (!m_pPin) {
        m_pPin = std::make_unique<CFeatPinData>(mode, element, m_spView, m_spParent, 0, nullptr);
        m_pPin->SetKind(tapered ? 10 : 1);
        if (tapered) m_pPin->SetTaperFromPick(1);
      }
      return true;
    case kCreateHole:
      if (!m_pHole) {
        m_pHole = std::make_unique<CFeatHoleData>(mode, element, m_spView, m_spParent, 0, nullptr);
        m_pHole->SetKind(tapered ? 11 : 2);
        if (tapered) m_pHole->SetTaperFromPick(1);
      }
      return true;
    case kCreatePlane:
      if (!m_pPlane) m_pPlane = std::make_unique<CFeatPlaneData>(mode, element, m_spView, m_spParent, 0, nullptr);
      return true;
    case kCreatePoint:
      if (!m_pPoint) m_pPoint = std::make_unique<CFeatPointData>(mode, element, m_spView, m_spParent, 0, nullptr);
      return true;
    case kCreateSlot:
      if (!m_pSlot) m_pSlot = std::make_unique<CFeatSlotData>(mode, element, m_spView, m_spParent, 0, nullptr);
      return true;
    case kCreateTab:
      if (!m_pTab) m_pTab = std::make_unique<CFeatTabData>(mode, element, m_spView, m_spParent, 0, nullptr);
      return true;
    default:
      return false;
  }
}

// Writes one result into the pending object, which EnsurePending must have made: the pointers are
// not tested here. The type tells what v holds: three numbers for types 1 to 3, a single one for
// sizes and angles. A type the kind has no use for is passed over, though OnJtPickResult has
// counted it.
void CFeatureCreateTool::Apply(int type, const double* v) {
  const bool location = !m_bDeriveMode;
  // In location mode a picked direction of (0, 0, 1) becomes (0, 0, -1), into the face; derive
  // mode takes it as it comes.
  const double s = location ? -1.0 : 1.0;  // picked directions point out of the face
  switch (m_nPickCommand) {
    case kCreatePin:
    case kCreateHole: {
      CFeatAxisData* f = m_nPickCommand == kCreatePin ? static_cast<CFeatAxisData*>(m_pPin.get()) : m_pHole.get();
      if (type == 1) f->SetAnchor(v[0], v[1], v[2]);
      if (type == 2) f->SetDirection(s * v[0], s * v[1], s * v[2]);
      if (type == 4) f->SetDiameter(v[0]);
      if (type == 6) f->SetHeight(v[0]);
      if (type == 17) f->SetTaperFromPick(1), f->SetHeight2(v[0]);
      // Radians to degrees: 0.5236 becomes about 30.
      if (type == 18) f->SetTaperFromPick(1), f->SetTaperAngle(v[0] * 180 / kPi);
      break;
    }
    case kCreatePlane:
      // A located plane keeps the direction as picked, without the sign used for the other kinds.
      // In derive mode the point and direction are passed over and the face of type 12 is used.
      if (type == 1 && location) m_pPlane->SetAnchor(v[0], v[1], v[2]);
      if (type == 2 && location) m_pPlane->SetDirection(v[0], v[1], v[2]);
      // For this type the pointer is the face itself, not an array of numbers, and must not be
      // read as doubles.
      if (type == 12) m_pPlane->SetJtBrep(reinterpret_cast<JtBrep*>(const_cast<double*>(v)));
      break;
    case kCreatePoint:
      if (type == 1) m_pPoint->SetAnchor(v[0], v[1], v[2]);
      if (type == 2) m_pPoint->SetDirection(s * v[0], s * v[1], s * v[2]);
      break;
    case kCreateSlot:
    case kCreateTab: {
      CFeatElongatedData* f =
          m_nPickCommand == kCreateSlot ? static_cast<CFeatElongatedData*>(m_pSlot.get()) : m_pTab.get();
      if (type == 1) f->SetAnchor(v[0], v[1], v[2]);
      if (type == 2) f->SetDirection(s * v[0], s * v[1], s * v[2]);
      if (type == 3) f->SetLengthDirection(v[0], v[1], v[2]);
      if (type == 4) f->SetWidth(v[0]);
      if (type == 5) f->SetMajorDiameter(v[0]);
      if (type == 6) f->SetDepth(v[0]);
      break;
    }
    default:
      break;
  }
}

// Counts every result of one feature, those Apply passes over included. It must match what the
// pick delivers: too low stores a feature half filled, too high mixes in values of the next. A
// derived pin takes 4 (types 1, 2, 4 and 6), a tapered one also 17 and 18, which makes 6.
int CFeatureCreateTool::ResultsPerFeature(bool tapered) const {
  if (!m_bDeriveMode) return 2;
  switch (m_nPickCommand) {
    case kCreatePin:
    case kCreateHole: return tapered ? 6 : 4;
    case kCreatePlane: return 5;
    case kCreatePoint: return 2;
    default: return 6;
  }
}

// Only stores; the caller discards the object whether the store worked or not.
HRESULT CFeatureCreateTool::StorePending() {
  CFeatData* f = nullptr;
  switch (m_nPickCommand) {
    case kCreatePin: f = m_pPin.get(); break;
    case kCreateHole: f = m_pHole.get(); break;
    case kCreatePlane: f = m_pPlane.get(); break;
    case kCreatePoint: f = m_pPoint.get(); break;
    case kCreateSlot: f = m_pSlot.get(); break;
    case kCreateTab: f = m_pTab.get(); break;
    default: return E_FAIL;
  }
  return f ? f->StoreToModel() : E_FAIL;
}

// False once a held element has left the document, with the run already ended. At the first result
// m_spParent is still the previous feature's and about to be replaced, so it is checked from the
// second on; the edited element is checked each time.
bool CFeatureCreateTool::HeldElementsPresent() {
  // A parent chosen for an earlier result of the feature, or the feature
  // being edited.
  IAPElement* held[] = {m_nResultCount > 1 ? m_spParent.p : nullptr, m_spEditedElement.p};
  for (IAPElement* element : held)
    if (element && HasElementLeftDocument(element)) {
      EndRunOnLeft(element);
      return false;
    }
  return true;
}

void CFeatureCreateTool::EndRunOnLeft(IAPElement* element) {
  // A reference of its own: the caller's pointer comes from a member that is released below, while
  // the message still needs the element.
  const CComPtr<IAPElement> left(element);
  const bool editing = m_spEditedElement != nullptr;
  // Looked up before m_nActiveCommand is reset, for the prompt at the end.
  const CreateRow* row = RowOf(m_nActiveCommand);
  DiscardPending();
  m_nResultCount = 0;
  m_spParent.Release();
  m_spRunSelection.Release();
  if (m_spJtPickActor) m_spJtPickActor->EndPick();
  // Set before the person is told, so that a result arriving meanwhile is dropped at the top of
  // OnJtPickResult.
  m_nPickCommand = kElementMode;
  if (editing) {
    SayElementLeft(left, "Nothing was made: pick the feature to edit again.");
    // HandleMenuCommand keeps the element when the command is kEditFeature, so it has to be
    // released before the new pick starts.
    m_spEditedElement.Release();
    HandleMenuCommand(kEditFeature);
    return;
  }
  m_nActiveCommand = kElementMode;
  SayElementLeft(left, "Nothing was made.");
  SetStatus(row ? row->endedPrompt : " ");
}

// Takes one value of the running pick. The first result of a feature settles the parent, each one
// goes into the pending object, and the last one stores it.
void CFeatureCreateTool::OnJtPickResult(int resultType, double* values) {
  // Results of a pick the run ended in the middle of.
  if (m_nPickCommand == kElementMode) return;
  ++m_nResultCount;
  if (!HeldElementsPresent()) return;
  if (m_nResultCount == 1 && !ChooseParent()) {
    // Back to 0, so that the next result counts as a first one and asks for a parent again.
    m_nResultCount = 0;
    DiscardPending();
    return;
  }
  if (!IsCreateCommand(m_nPickCommand) || !values) return;
  if (m_nPickCommand == kCreatePoint && !m_pPoint && Answers<IAPFeature>(m_spParent) &&
      Answers<IAPPointFeature>(m_spParent)) {
    // No point is built under a point.
    m_nResultCount = 0;
    return;
  }
  const bool axial = m_nPickCommand == kCreatePin || m_nPickCommand == kCreateHole;
  const bool tapered = axial && IsTapered();
  if (!EnsurePending(tapered)) return;
  Apply(resultType, values);
  // For a straight derived pin the first three results return here and the fourth goes on to the
  // store.
  if (m_nResultCount != ResultsPerFeature(tapered)) return;

  const HRESULT stored = StorePending();
  // Cleared before the outcome is looked at, so that the next result starts a new feature even
  // after a failed store. An edit whose store failed keeps its element and can be picked for
  // again.
  DiscardPending();
  m_nResultCount = 0;
  if (FAILED(stored)) {
    ::MessageBox(nullptr, "The feature could not be stored.", "Error", kBox);
    return;
  }
  // A stored edit goes back to picking a feature; a creation stays in its pick, ready for another
  // of the same kind.
  if (m_spEditedElement) {
    m_spEditedElement.Release();
    HandleMenuCommand(kEditFeature);
  }
}

void CFeatureCreateTool::OnFeaturePicked(IAPElement* element) {
  // Drops a pick that comes after the person has moved on to another command.
  if (m_nActiveCommand != kEditFeature) return;
  if (m_spFeaturePickActor) m_spFeaturePickActor->EndPick();
  struct Kind {
    const IID* iid;
    int command;
  };
  // Tried in this order; the first interface the element answers decides which create command's
  // pick supplies the new values.
  const Kind kinds[] = {{&IID_IAPPinFeature, kCreatePin},     {&IID_IAPHoleFeature, kCreateHole},
                        {&IID_IAPSlotFeature, kCreateSlot},   {&IID_IAPPlaneFeature, kCreatePlane},
                        {&IID_IAPPointFeature, kCreatePoint}, {&IID_IAPTabFeature, kCreateTab}};
  for (const Kind& k : kinds) {
    CComPtr<IUnknown> answer;
    if (element && SUCCEEDED(element->QueryInterface(*k.iid, reinterpret_cast<void**>(&answer))) && answer) {
      // Set before the pick starts: StartPickForCommand, ChooseParent and EnsurePending all tell
      // an edit from a creation by it.
      m_spEditedElement = element;
      StartPickForCommand(k.command);
      return;
    }
  }
  ::MessageBox(nullptr, "The selected element cannot be edited.", "Warning", kBox);
}

// The view took the pick away (another window asked for it): the run ends,
// and only the person's command starts it again; the status line says so.
void CFeatureCreateTool::OnFeaturePickEnded() {
  const CreateRow* row = RowOf(m_nActiveCommand);
  // Chosen before the reset below. Edit Feature has no row in the table, so its prompt is tested
  // for first.
  const char* ended = m_nActiveCommand == kEditFeature ? kEditEndedPrompt : row ? row->endedPrompt : " ";
  m_nActiveCommand = m_nPickCommand = kElementMode;
  m_spEditedElement.Release();
  m_spRunSelection.Release();
  DiscardPending();
  SetStatus(ended);
}

// Losing either pick ends the whole run. In an edit the active command is still kEditFeature, so
// the status line names Edit Feature here too.
void CFeatureCreateTool::OnJtPickEnded() { OnFeaturePickEnded(); }
