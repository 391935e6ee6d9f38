/*
 * Turns features picked in the process view into measurement operations, with one toolbar command
 * per measurement type. A type command empties the construction and starts a feature pick.
 * OnFeaturePicked then checks each pick and passes it to Advance, which stores the feature and
 * re-arms the same pick actor with the codes the next step accepts. Gap/flush adds a JT pick for
 * its direction after its two points. A complete sequence ends in Ready, which finds the assembly
 * and position, stores a CMeasurementOpData and restarts the same type. The steps share the pick
 * counts, the FROM/TO phase flag and, for each side, a name array and a feature vector that match
 * index by index.
 */
#include "measurement/CMeasurementTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "afx/wnd.h"
#include "com/bstr.h"
#include "common/ComObjects.h"
#include "core/CommandTrace.h"
#include "host/processview.h"
#include "model/ModelLookup.h"

namespace {
using qx::As;

// The boxes are shown without an owner window, so MB_TASKMODAL is what keeps the user from working
// in the thread's other top-level windows until the box is closed.
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;
// Direction components below this count as zero.
constexpr double kTinyComponent = 1e-20;

// Each list holds the feature codes one pick step accepts. Advance changes the list from step to
// step, so a feature that doesn't fit the step need not be sorted out there.
const std::vector<int> kPoint{55};
const std::vector<int> kPin{50};
const std::vector<int> kHole{51};
const std::vector<int> kPinOrHole{50, 51};
const std::vector<int> kPointOrPlane{55, 54};
const std::vector<int> kLineFeatures{55, 50, 59, 51, 60};
const std::vector<int> kVectorFeatures{55, 50, 59, 51, 60, 54};

constexpr const char* kDirectionPrompt = "Pick Direction Vector Feature: Point, Pin or hole";

// Used both when a type command starts and when Restart goes back to the first step, so it must
// stay in step with StartingPrompt. The returned reference is to a list at namespace scope and
// stays valid after the call.
const std::vector<int>& StartingList(int command) {
  switch (command) {
    case CMeasurementTool::kAngle: return kVectorFeatures;
    case CMeasurementTool::kVirtualClearance: return kPinOrHole;
    default: return kPoint;
  }
}

const char* StartingPrompt(int command) {
  switch (command) {
    case CMeasurementTool::kPointXyz: return "Pick measurement point";
    case CMeasurementTool::kAngle: return "Pick FROM feature: plane, pin, hole or first point of vector";
    case CMeasurementTool::kVirtualClearance: return "Pick FROM feature: pin or hole";
    default: return "Pick FROM feature: point";
  }
}

// A type's button, named when the view takes its pick away; null for none.
const char* TypeName(int command) {
  switch (command) {
    case CMeasurementTool::kPointXyz: return "Point XYZ";
    case CMeasurementTool::kAbsoluteDistance: return "Absolute Distance";
    case CMeasurementTool::kGapFlush: return "Gap/Flush";
    case CMeasurementTool::kAngle: return "Angle";
    case CMeasurementTool::kPointToLine: return "Point to Line";
    case CMeasurementTool::kPointToPlane: return "Point to Plane";
    case CMeasurementTool::kVirtualClearance: return "Virtual Clearance";
    default: return nullptr;
  }
}

// Virtual clearance falls to the default and is created as the minimum kind.
int KindOfCommand(int command) {
  switch (command) {
    case CMeasurementTool::kPointXyz: return QX_MEAS_POINT;
    case CMeasurementTool::kAbsoluteDistance: return QX_MEAS_POINT_TO_POINT;
    case CMeasurementTool::kGapFlush: return QX_MEAS_GAP_FLUSH;
    case CMeasurementTool::kAngle: return QX_MEAS_ANGLE;
    case CMeasurementTool::kPointToLine: return QX_MEAS_POINT_TO_LINE;
    case CMeasurementTool::kPointToPlane: return QX_MEAS_POINT_TO_PLANE;
    default: return QX_MEAS_MIN_VIRT_CLEAR;
  }
}

bool IsPartOrAssembly(IUnknown* node) { return As<IAPPart>(node) || As<IAPAssembly>(node); }

// Follows parent 0 only. A failed call gives null, which is what ends the loops that climb the
// tree.
CComPtr<IAPNode> FirstParent(IAPDocument* document, IAPNode* node) {
  CComPtr<IAPNode> parent;
  if (FAILED(document->GetParent(node, 0, &parent))) parent.Release();
  return parent;
}

// True only for a real index, so callers can keep -1 for "this is the common node itself".
bool ChildIndex(IAPNode* parent, IAPNode* child, int* index) {
  *index = -1;
  return SUCCEEDED(parent->FindChild(child, index)) && *index >= 0;
}

// Both sides are asked for the same interface first, because pointers to different interfaces of
// one object may differ.
bool SameElement(IUnknown* a, IUnknown* b) { return As<IAPElement>(a).p == As<IAPElement>(b).p; }

// The position after folding one more branch in: a branch index of -1 is
// the common node itself, which adds nothing.
int Fold(int position, int a, int b) {
  // With position 2, a = -1 and b = 5 the common node is unchanged, so both positions count among
  // its children and the result is 5. With position 7, a = 1 and b = 4 the common node is a higher
  // one; the 7 counted children of the lower node and is dropped, which gives 4.
  if (a == -1) return std::max(position, b);
  if (b == -1) return std::max(position, a);
  return std::max(a, b);
}

}  // namespace

CMeasurementTool::CMeasurementTool(IQXProcessDefMgr* owner, IProcessViewManager* view)
    : m_view(view), m_owner(owner) {}

CMeasurementTool::~CMeasurementTool() = default;

bool CMeasurementTool::IsTypeCommand(int commandId) {
  switch (commandId) {
    case kPointXyz: case kAbsoluteDistance: case kGapFlush: case kAngle: case kPointToLine: case kVirtualClearance:
    case kPointToPlane:
      return true;
    default:
      return false;
  }
}

HRESULT CMeasurementTool::UpdateUIHandler(int commandId, int* flags) {
  qx::frame::TraceCommand(m_owner, "CMeasurementTool", "Update", commandId);
  if (!flags) return E_POINTER;
  if (commandId == kMeasurementMode) {
    *flags |= 0x01;
    // Bits are only ORed in, so the caller has to pass flags that start clear. With the mode off,
    // a type command gets neither bit.
    if (m_active == 1) *flags |= 0x10;
  } else if (IsTypeCommand(commandId) && m_active == 1) {
    *flags |= 0x01;
    if (commandId == m_currentCommand) *flags |= 0x10;
  }
  return S_OK;
}

HRESULT CMeasurementTool::HandleMenuCommand(int commandId) {
  qx::frame::TraceCommand(m_owner, "CMeasurementTool", "Handle", commandId);
  // Set before anything else, since the pick callbacks choose their step by it. After the mode
  // toggle it holds no type, so no type button is checked.
  m_currentCommand = commandId;
  ResetConstruction();
  if (commandId == kMeasurementMode) {
    if (m_active == 1) {
      m_active = 0;
      EndPicks();
    } else {
      m_active = 1;
    }
    // The blank text replaces a pick prompt that no longer applies.
    return Prompt(" ");
  }
  if (IsTypeCommand(commandId)) {
    // A direction pick left from gap/flush would answer the new type.
    if (m_spJtPickActor) {
      m_spJtPickActor->EndPick();
      m_spJtPickActor.Release();
    }
    // A pick that doesn't start leaves the status line as it was and still returns S_OK; E_FAIL is
    // kept for a failing prompt.
    if (!StartPick(StartingList(commandId))) return S_OK;
    return Prompt(StartingPrompt(commandId));
  }
  EndPicks();
  return S_OK;
}

void CMeasurementTool::OnFeaturePicked(IAPElement* element) {
  // Counted first; every refusal below takes the count back, so the
  // sequence waits for another pick in the same place.
  ++m_pickCount;
  // The side is chosen once, from the phase before Advance can change it, so that refuse takes
  // back the same counter that was raised here.
  int& sideCount = m_pickingTo == 0 ? m_fromCount : m_toCount;
  ++sideCount;
  auto refuse = [&] {
    --m_pickCount;
    --sideCount;
  };
  CComPtr<IAPDocument> document;
  CComPtr<IAPNode> node = As<IAPNode>(element);
  // A feature needs both a document and a node interface, since its compound name is read from the
  // document by node.
  if (!element || FAILED(element->GetDocument(&document)) || !document || !node) return refuse();
  char* text = nullptr;
  if (FAILED(document->GetCompoundNameForNode2(node, &text)) || !text) return refuse();
  const CString name(text);
  // The document hands over the text in COM task memory, so it is copied first and then freed
  // here.
  CoTaskMemFree(text);
  // What was picked before is held by itself: one that left the document
  // ends the construction, and the others go by the names they have now.
  if (!HeldFeaturesPresent()) {
    refuse();
    return Restart();
  }
  // The names are refreshed before the duplicate test because that test compares names: a held
  // feature renamed since its pick would otherwise not be recognised when picked again.
  ReadHeldNames();
  int used = 0;
  IsFeatureNameUsed(name, &used);
  if (used) {
    refuse();
    ::MessageBox(nullptr, "Feature is already used in measurement, please select another.", "Error", kBox);
    return;
  }
  CComPtr<IAPFeature> feature = As<IAPFeature>(element);
  if (!feature) return refuse();
  // A pick that arrives while no type is current has no sequence to join, so the construction is
  // emptied.
  if (!IsTypeCommand(m_currentCommand)) {
    ResetConstruction();
    return;
  }
  Advance(name, feature);
}

// Runs after the counts were raised, so the first pick of a sequence sees m_pickCount 1 and the
// first TO pick sees m_toCount 1. Each branch either re-arms the pick for another feature or ends
// in Ready.
void CMeasurementTool::Advance(const CString& name, IAPFeature* feature) {
  // The phase changes only once the pick is armed again; if that fails, the phase and the prompt
  // stay as they were.
  auto waitForTo = [&](const std::vector<int>& codes, const char* prompt) {
    if (!Rearm(codes)) return;
    m_pickingTo = 1;
    Prompt(prompt);
  };
  // Asks for another feature of the same side, so the phase is left alone.
  auto more = [&](const std::vector<int>& codes, const char* prompt) {
    if (Rearm(codes)) Prompt(prompt);
  };
  switch (m_currentCommand) {
    case kPointXyz:
      AddFrom(name, feature);
      return Ready();
    case kAbsoluteDistance:
    case kGapFlush:
      if (m_pickCount == 1) {
        AddFrom(name, feature);
        return waitForTo(kPoint, "Pick TO feature: point");
      }
      // The two points are picks 1 and 2. A further feature pick adds nothing, as gap/flush is
      // then waiting for its direction.
      if (m_pickCount != 2) return;
      AddTo(name, feature);
      if (m_currentCommand == kAbsoluteDistance) return Ready();
      // The feature pick is ended but its actor is kept, because Restart re-arms that same actor
      // once the direction is in.
      if (m_spFeaturePickActor) m_spFeaturePickActor->EndPick();
      if (!StartJtPick(2, m_view)) return;
      Prompt(kDirectionPrompt);
      return;
    case kAngle:
      if (m_pickCount == 1) {
        AddFrom(name, feature);
        // A point gives only one end of a vector, so a second one is needed; a plane, pin or hole
        // stands alone. Plane to plane therefore takes two picks and four single points take four.
        if (IsPoint(m_fromFeatures)) return more(kPoint, "Pick FROM feature: second point of vector");
        return waitForTo(kVectorFeatures, "Pick TO feature: plane, pin, hole or first point of vector");
      }
      // Only the second point of a FROM vector gets here: the phase is still FROM and two picks
      // were counted for it.
      if (m_pickingTo == 0 && m_fromCount == 2) {
        AddFrom(name, feature);
        return waitForTo(kVectorFeatures, "Pick TO feature: plane, pin, hole or first point of vector");
      }
      AddTo(name, feature);
      if (m_toCount == 1 && IsPoint(m_toFeatures)) return more(kPoint, "Pick TO feature: 2nd point of vector");
      return Ready();
    case kPointToLine:
      if (m_pickCount == 1) {
        AddFrom(name, feature);
        return waitForTo(kLineFeatures, "Pick TO feature: Pin, Hole or 1st point of line");
      }
      AddTo(name, feature);
      if (m_toCount == 1 && IsPoint(m_toFeatures)) return more(kPoint, "Pick TO feature: 2nd point of line");
      return Ready();
    case kPointToPlane:
      if (m_pickCount == 1) {
        AddFrom(name, feature);
        return waitForTo(kPointOrPlane, "Pick TO feature: plane or first point of plane");
      }
      AddTo(name, feature);
      // A plane completes the side at once and skips both tests. A point leads to counts 1, 2 and
      // 3, and only the third goes on to Ready.
      if (m_toCount == 1 && IsPoint(m_toFeatures)) return more(kPoint, "Pick TO feature: 2nd point of plane");
      if (m_toCount == 2) return more(kPoint, "Pick TO feature: 3rd point of plane");
      return Ready();
    case kVirtualClearance:
      if (m_pickCount == 1) {
        AddFrom(name, feature);
        // A clearance pairs a pin with a hole, so the next list is the opposite of what was picked
        // first.
        if (As<IAPPinFeature>(m_fromFeatures[0].p)) return waitForTo(kHole, "Pick TO feature: hole");
        return waitForTo(kPin, "Pick TO feature: pin");
      }
      if (m_toCount != 1) return;
      AddTo(name, feature);
      return Ready();
    default:
      return;
  }
}

void CMeasurementTool::OnJtPickResult(int resultType, double* values) {
  if (m_currentCommand != kGapFlush) return;
  // A direction nobody picked (another result, a zero vector) or one with
  // no points to measure between is refused; the direction pick goes on.
  const bool zero = values && std::all_of(values, values + 3, [](double v) { return std::fabs(v) < kTinyComponent; });
  if (resultType != 2 || !values || zero || m_fromFeatures.empty() || m_toFeatures.empty()) {
    Prompt(kDirectionPrompt);
    return;
  }
  ++m_pickCount;
  double length = 0;
  for (int i = 0; i < 3; ++i) {
    // Tiny components are raised to 1e-20 rather than left at zero, and the result is scaled to
    // unit length. For example, (0, 0, 2) has length 2 and becomes (5e-21, 5e-21, 1). The zero
    // vector was refused above, so the length is never that of the tiny values alone.
    m_direction[i] = std::fabs(values[i]) < kTinyComponent ? kTinyComponent : values[i];
    length += m_direction[i] * m_direction[i];
  }
  length = std::sqrt(length);
  for (double& c : m_direction) c /= length;
  // The direction pick has to end before Ready, which arms the feature pick again for the next
  // measurement.
  if (!m_spJtPickActor || FAILED(m_spJtPickActor->EndPick())) return;
  Ready();
}

// The view took the pick away (another window asked for it): the mode goes
// off, and the status line says how the type comes back.
void CMeasurementTool::OnFeaturePickEnded() {
  // Read before m_currentCommand is overwritten, since the message needs the type that was
  // interrupted.
  const char* type = TypeName(m_currentCommand);
  m_currentCommand = kMeasurementMode;
  m_active = 0;
  if (!type) {
    Prompt(" ");
    return;
  }
  const std::string name(type);
  Prompt((name + " measurement ended. Choose KYT Measurement, then " + name + ", to pick again.").c_str());
}

void CMeasurementTool::OnJtPickEnded() { OnFeaturePickEnded(); }

// The answer is in *used; the return value is true either way.
bool CMeasurementTool::IsFeatureNameUsed(const char* name, int* used) const {
  *used = 0;
  for (const auto* names : {&m_fromNames, &m_toNames})
    for (const CString& n : *names)
      if (n == name) {
        *used = 1;
        return true;
      }
  return true;
}

void CMeasurementTool::Ready() {
  // Never a measurement with an empty required side.
  const bool complete =
      !m_fromFeatures.empty() && (m_currentCommand == kPointXyz || !m_toFeatures.empty());
  // HeldFeaturesPresent shows its own box, so nothing more is said before the sequence starts
  // over.
  if (!complete || !HeldFeaturesPresent()) return Restart();
  // The record finds the features by these names at once.
  ReadHeldNames();
  CComPtr<IAPElement> parent;
  int insertAfter = -1;
  HRESULT hr = FindMeasurementParent(&parent, &insertAfter) ? S_OK : E_FAIL;
  if (SUCCEEDED(hr)) {
    auto record = std::make_unique<CMeasurementOpData>(1, insertAfter, nullptr, m_view, parent);
    const bool point = m_currentCommand == kPointXyz;
    const bool gap = m_currentCommand == kGapFlush;
    const double* d = gap ? m_direction : nullptr;
    // Point XYZ has no TO side, so its FROM names are passed for both, and it takes axis 0 because
    // its kind has no model type without an axis. Only gap/flush passes a direction. The limits
    // start at -0.1 and 0.1 around a nominal of 0. Both name arrays have the fixed 25 entries
    // SetValues expects, with unused ones empty.
    hr = record->SetValues(m_fromNames.data(), point ? m_fromNames.data() : m_toNames.data(), 0.0, 1, 1,
                           d ? d[0] : 0.0, d ? d[1] : 0.0, d ? d[2] : 0.0, -0.1, 0.1, KindOfCommand(m_currentCommand),
                           point ? 0 : -1);
    if (SUCCEEDED(hr)) hr = record->StoreToModel();
  }
  // A failed store leaves the document as it was, so success and failure can both go on to the
  // same restart.
  if (FAILED(hr)) ::MessageBox(nullptr, "The measurement could not be created.", "Error", kBox);
  Restart();
}

void CMeasurementTool::Restart() {
  // Empties the construction but keeps the command, so the user can make several measurements of
  // one type in a row.
  ResetConstruction();
  if (m_currentCommand == kGapFlush && m_spJtPickActor) m_spJtPickActor->EndPick();
  if (!Rearm(StartingList(m_currentCommand))) return;
  m_pickingTo = 0;
  Prompt(StartingPrompt(m_currentCommand));
}

bool CMeasurementTool::FindMeasurementParent(IAPElement** parent, int* insertAfter) {
  *parent = nullptr;
  *insertAfter = -1;
  if (m_fromFeatures.empty()) return false;
  CComPtr<IAPDocument> document = Document();
  if (!document) return false;
  // Reduces one side to a single ancestor and a child position in it. The ancestor starts as the
  // side's first feature, so the loop begins at the second; a side of one feature keeps that
  // feature and position 0.
  auto foldSide = [&](const std::vector<CComPtr<IAPFeature>>& side, CComPtr<IAPElement>& ancestor, int& position) {
    for (size_t i = 1; i < side.size(); ++i) {
      if (SameElement(side[i], ancestor)) continue;
      CComPtr<IAPElement> common;
      int a = 0, b = 0;
      if (!FindCommonAncestor(ancestor, As<IAPElement>(side[i].p), &common, &a, &b)) return false;
      position = Fold(position, a, b);
      ancestor = common;
    }
    return true;
  };
  CComPtr<IAPElement> fromAncestor = As<IAPElement>(m_fromFeatures[0].p);
  int fromPosition = 0;
  if (!fromAncestor || !foldSide(m_fromFeatures, fromAncestor, fromPosition)) return false;
  // Without a TO side the FROM ancestor is used for both, which leads to the branch for equal
  // ancestors below.
  CComPtr<IAPElement> toAncestor = m_toFeatures.empty() ? fromAncestor : As<IAPElement>(m_toFeatures[0].p);
  int toPosition = 0;
  if (!toAncestor || !foldSide(m_toFeatures, toAncestor, toPosition)) return false;

  CComPtr<IAPElement> found;
  int position = 0;
  if (fromAncestor.p != toAncestor.p) {
    int a = 0, b = 0;
    if (!FindCommonAncestor(fromAncestor, toAncestor, &found, &a, &b)) return false;
    // Works like Fold, but each side brings its own position. If the FROM ancestor is itself the
    // common node, at position 3, and the TO branch is child 5, the result is 5. When neither is
    // the common node, both old positions belong to lower nodes and only the branch indices count.
    position = a == -1 ? std::max(fromPosition, b) : b == -1 ? std::max(toPosition, a) : std::max(a, b);
  } else if (As<IAPAssembly>(fromAncestor.p)) {
    found = fromAncestor;
    position = std::max(fromPosition, toPosition);
  } else {
    // Both sides met in a node that is not an assembly, as with the single feature of Point XYZ.
    // The climb stops at the nearest assembly and takes the index of the branch it came from: a
    // feature in a part that is child 4 gives position 4.
    CComPtr<IAPNode> node = As<IAPNode>(fromAncestor.p);
    while (node) {
      CComPtr<IAPNode> up = FirstParent(document, node);
      if (!up) return false;
      if (As<IAPAssembly>(up.p)) {
        if (!ChildIndex(up, node, &position)) return false;
        found = As<IAPElement>(up.p);
        break;
      }
      node = up;
    }
    if (!found) return false;
  }
  CComPtr<IAPNode> parentNode = As<IAPNode>(found.p);
  int count = 0;
  if (!parentNode || FAILED(parentNode->GetNumChildren(&count))) return false;
  // The new node goes after everything that follows the position up to the next part or assembly.
  // With children part, part, measurement, part and position 1, the scan stops at child 3 and
  // gives 2, behind the existing measurement. With no later part or assembly it goes last.
  int after = count - 1;
  for (int i = position + 1; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(parentNode->GetChild(i, &child)) || !child) return false;
    if (IsPartOrAssembly(child)) {
      after = i - 1;
      break;
    }
  }
  *insertAfter = after;
  *parent = found.Detach();
  return true;
}

bool CMeasurementTool::FindCommonAncestor(IAPElement* a, IAPElement* b, IAPElement** common, int* indexA,
                                          int* indexB) {
  *common = nullptr;
  CComPtr<IAPDocument> document;
  CComPtr<IAPNode> nodeA = As<IAPNode>(a), nodeB = As<IAPNode>(b);
  if (!a || FAILED(a->GetDocument(&document)) || !document || !nodeA || !nodeB) return false;
  // A part or assembly is its own owner. Anything else climbs to the nearest part, passing over
  // other nodes, and gives null when there is none above it.
  auto owner = [&](CComPtr<IAPNode> node) -> CComPtr<IAPNode> {
    if (IsPartOrAssembly(node)) return node;
    while (node) {
      node = FirstParent(document, node);
      if (node && As<IAPPart>(node.p)) return node;
    }
    return nullptr;
  };
  // The path runs from the owner itself up to the root, so entry k - 1 is the child through which
  // entry k was reached.
  auto path = [&](CComPtr<IAPNode> node) {
    std::vector<CComPtr<IAPNode>> p;
    for (; node; node = FirstParent(document, node)) p.push_back(node);
    return p;
  };
  CComPtr<IAPNode> ownerA = owner(nodeA), ownerB = owner(nodeB);
  if (!ownerA || !ownerB) return false;
  const std::vector<CComPtr<IAPNode>> pathA = path(ownerA), pathB = path(ownerB);
  // Both paths go upwards, so the first match is the lowest shared node. For paths P1, Sub, Root
  // and P2, Root the match is at i = 2 and j = 1, and the indices are those of Sub and P2 under
  // Root.
  for (size_t i = 0; i < pathA.size(); ++i) {
    for (size_t j = 0; j < pathB.size(); ++j) {
      if (pathA[i].p != pathB[j].p) continue;
      CComPtr<IAPNode> found;
      if (i == 0 && j == 0) {
        // Both features have the same owner, so the node above it is taken, with the owner's index
        // for both sides. An owner that is the root has nothing above it and is used itself, with
        // its last child as the index.
        if (pathA.size() > 1) {
          found = pathA[1];
          if (!ChildIndex(found, pathA[0], indexA)) return false;
        } else {
          found = pathA[0];
          int n = 0;
          if (FAILED(found->GetNumChildren(&n))) return false;
          *indexA = n - 1;
        }
        *indexB = *indexA;
      } else if (i == 0) {
        found = pathA[0];
        *indexA = -1;
        if (!ChildIndex(pathB[j], pathB[j - 1], indexB)) return false;
      } else if (j == 0) {
        found = pathA[i];
        *indexB = -1;
        if (!ChildIndex(pathA[i], pathA[i - 1], indexA)) return false;
      } else {
        found = pathA[i];
        if (!ChildIndex(found, pathA[i - 1], indexA) || !ChildIndex(found, pathB[j - 1], indexB)) return false;
      }
      CComPtr<IAPElement> element = As<IAPElement>(found.p);
      if (!element) return false;
      *common = element.Detach();
      return true;
    }
  }
  return false;
}

// Leaves the command, the mode, the direction and the pick actors alone, so that Restart can carry
// on with the same type.
void CMeasurementTool::ResetConstruction() {
  m_pickingTo = 0;
  m_pickCount = m_fromCount = m_toCount = 0;
  m_fromFeatures.clear();
  m_toFeatures.clear();
  for (CString& n : m_fromNames) n.Empty();
  for (CString& n : m_toNames) n.Empty();
}

// Each actor is ended before it is released. Rearm then returns false until a new feature pick has
// been started.
void CMeasurementTool::EndPicks() {
  if (m_spFeaturePickActor) {
    m_spFeaturePickActor->EndPick();
    m_spFeaturePickActor.Release();
  }
  if (m_spJtPickActor) {
    m_spJtPickActor->EndPick();
    m_spJtPickActor.Release();
  }
}

bool CMeasurementTool::StartPick(const std::vector<int>& codes) {
  // The call gets a copy, so the shared constant lists cannot change whatever is done with the
  // array.
  std::vector<int> copy = codes;
  return StartFeaturePick(copy.data(), static_cast<int>(copy.size()), m_view) == 1;
}

bool CMeasurementTool::Rearm(const std::vector<int>& codes) {
  // Needs the actor of a pick started earlier; it never creates one.
  if (!m_spFeaturePickActor) return false;
  std::vector<int> copy = codes;
  return SUCCEEDED(m_spFeaturePickActor->DoPick(copy.data(), static_cast<int>(copy.size())));
}

HRESULT CMeasurementTool::Prompt(const char* text) {
  if (!m_owner || FAILED(m_owner->SetStatusLineText(text))) return E_FAIL;
  return S_OK;
}

void CMeasurementTool::AddFrom(const CString& name, IAPFeature* feature) {
  const size_t at = m_fromFeatures.size();
  // The name and the feature are added together or not at all, which keeps both at the same index
  // for ReadHeldNames. A feature beyond the 25 places is dropped.
  if (at >= m_fromNames.size()) return;
  m_fromNames[at] = name;
  m_fromFeatures.emplace_back(feature);
}

void CMeasurementTool::AddTo(const CString& name, IAPFeature* feature) {
  const size_t at = m_toFeatures.size();
  if (at >= m_toNames.size()) return;
  m_toNames[at] = name;
  m_toFeatures.emplace_back(feature);
}

bool CMeasurementTool::HeldFeaturesPresent() const {
  for (const auto* side : {&m_fromFeatures, &m_toFeatures})
    for (const CComPtr<IAPFeature>& feature : *side) {
      CComPtr<IAPElement> element = As<IAPElement>(feature.p);
      if (!HasElementLeftDocument(element)) continue;
      // Stops at the first feature that is gone, so the user sees one box even when several have
      // left.
      SayElementLeft(element, "Nothing was made: pick the measurement's features again.");
      return false;
    }
  return true;
}

void CMeasurementTool::ReadHeldNames() {
  CComPtr<IAPDocument> document = Document();
  // Without a document the names stay as they were read at the picks.
  if (!document) return;
  auto readSide = [&](const std::vector<CComPtr<IAPFeature>>& side, CMeasurementOpData::Names& names) {
    for (size_t i = 0; i < side.size() && i < names.size(); ++i) {
      CComPtr<IAPNode> node = As<IAPNode>(side[i].p);
      char* text = nullptr;
      // A name the model cannot give keeps the one it had.
      if (!node || FAILED(document->GetCompoundNameForNode2(node, &text)) || !text) continue;
      names[i] = CString(text);
      CoTaskMemFree(text);
    }
  };
  readSide(m_fromFeatures, m_fromNames);
  readSide(m_toFeatures, m_toNames);
}

bool CMeasurementTool::IsPoint(const std::vector<CComPtr<IAPFeature>>& side) const {
  // Looks at the first feature only, since that one decides whether the side needs more points.
  return !side.empty() && As<IAPPointFeature>(side[0].p);
}

CComPtr<IAPDocument> CMeasurementTool::Document() const {
  CComPtr<IProcessDocManager> docs;
  CComPtr<IAPDocument> document;
  // Any failure on the way gives null, which callers have to test.
  if (!m_view || FAILED(m_view->GetProcessDoc(&docs)) || !docs || FAILED(docs->GetAPDocInterface(&document)))
    document.Release();
  return document;
}
