// Choosing the page's features: the per-type rules of each slot, the pick
// buttons, the tree-selection buttons and the picked element itself.
#include "afx/msg.h"
#include "common/ComObjects.h"
#include "measurement/CMeasurementOpData.h"
#include "picking/CFeaturePickActor.h"
#include "sheets/operation/CPt2PtMeasurementPage.h"

namespace {
constexpr UINT kBox = MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK;

using qx::As;

// Each list pairs with a prompt and a refusal line in RuleFor, so a change to the codes here needs
// those texts changed with it. A pick hands the list to StartFeaturePick; a tree selection is
// tested against it by AcceptedType.
const std::vector<int> kPoint{55};
const std::vector<int> kVector{55, 50, 59, 51, 60, 54};
const std::vector<int> kLine{55, 50, 59, 51, 60};
const std::vector<int> kPointOrPlane{55, 54};
const std::vector<int> kPinOrHole{50, 51};
const std::vector<int> kPin{50};
const std::vector<int> kHole{51};

constexpr const char* kLineA = "The selected feature must be a point. \n";
constexpr const char* kLineB = "The selected feature must be a point, pin, tapered pin, hole, tapered hole or plane. \n";
constexpr const char* kLineC = "The selected feature must be a point, pin, tapered pin, hole or tapered hole. \n";
constexpr const char* kLineD = "The selected feature must be a point or plane. \n";
constexpr const char* kLineE = "The selected feature must be a pin or hole (not tapered). \n";
constexpr const char* kLineF = "The selected feature must be a hole (not tapered). \n";
constexpr const char* kLineG = "The selected feature must be a pin (not tapered). \n";
constexpr const char* kNoType = "Please select type before picking features.";
constexpr const char* kNotPinOrHole = "The object feature must be a pin or a hole (not tapered).";
constexpr const char* kPointPrompt = "Pick measurement point";
}  // namespace

// Asks the feature for its interfaces instead of reading a type code. The pin is tested first, so
// a feature answering to both would count as a pin.
int CPt2PtMeasurementPage::ClassifySlot(int slot) const {
  IAPNode* feature = SlotFeature(slot);
  if (!feature) return 0;
  if (As<IAPPinFeature>(feature)) return 1;
  if (As<IAPHoleFeature>(feature)) return 2;
  return 3;
}

// Worked out afresh on each call, because the answer depends on m_kind and, for a virtual
// clearance, on what the opposite slot holds at that moment. Either refusal is set or the codes
// and texts are, so callers must test refusal before they use codes.
CPt2PtMeasurementPage::SlotRule CPt2PtMeasurementPage::RuleFor(int slot) {
  SlotRule r;
  auto take = [&](const std::vector<int>& codes, const char* prompt, const char* line) {
    r.codes = codes;
    r.prompt = prompt;
    r.treeLine = line;
  };
  auto refuse = [&](const char* text, const char* caption) {
    r.refusal = text;
    r.caption = caption;
  };
  const bool from = slot < 3;
  const char* caption = from ? "Warning" : "Error";
  // Relies on QX_MEAS_POINT being the lowest kind and QX_MEAS_MAX_VIRT_CLEAR the highest. Without
  // this clamp a larger value would pass the >= test in case 0 and be treated as a clearance.
  const int kind = m_kind >= QX_MEAS_POINT && m_kind <= QX_MEAS_MAX_VIRT_CLEAR ? m_kind : -1;
  auto clearance = [&]() {
    // A clearance needs one pin and one hole, in either order, so the opposite slot decides. With
    // a pin in From 1, asking for To 1 classifies slot 0 as 1 and leaves only kHole; with the
    // opposite slot empty, both are accepted.
    switch (ClassifySlot(from ? 3 : 0)) {
      case 0: take(kPinOrHole, "Pick a pin or hole feature (not tapered)", kLineE); break;
      case 1: take(kHole, "Pick a hole feature (not tapered)", kLineF); break;
      case 2: take(kPin, "Pick a pin feature (not tapered)", kLineG); break;
      default: refuse(kNotPinOrHole, caption); break;
    }
  };
  switch (slot) {
    // The order of these tests matters: no type is refused first, the angle and the clearances are
    // taken out next, and the last branch gives every remaining kind a single point.
    case 0:
      if (kind == -1) refuse(kNoType, caption);
      else if (kind == QX_MEAS_ANGLE) take(kVector, "Pick a point, pin, tapered pin, hole, tapered hole or plane", kLineB);
      else if (kind >= QX_MEAS_MIN_VIRT_CLEAR) clearance();
      else take(kPoint, kPointPrompt, kLineA);
      break;
    case 1:
      if (kind == QX_MEAS_ANGLE) take(kPoint, kPointPrompt, kLineA);
      else refuse("No need to pick 2nd object feature.", caption);
      break;
    case 2:
      refuse("No need to pick 3rd object feature.", caption);
      break;
    case 3:
      switch (kind) {
        case QX_MEAS_POINT_TO_POINT: case QX_MEAS_GAP_FLUSH: take(kPoint, kPointPrompt, kLineA); break;
        case QX_MEAS_ANGLE:
          take(kVector, "Pick a point, pin, tapered pin, hole, tapered hole, or plane feature", kLineB);
          break;
        case QX_MEAS_POINT_TO_LINE: take(kLine, "Pick a point, pin, tapered pin, hole, or hole feature", kLineC); break;
        case QX_MEAS_POINT_TO_PLANE: take(kPointOrPlane, "Pick a point or plane feature", kLineD); break;
        case QX_MEAS_MIN_VIRT_CLEAR: case QX_MEAS_MAX_VIRT_CLEAR: clearance(); break;
        default: refuse(kNoType, caption); break;
      }
      break;
    case 4:
      if (kind == QX_MEAS_ANGLE || kind == QX_MEAS_POINT_TO_LINE || kind == QX_MEAS_POINT_TO_PLANE)
        take(kPoint, kPointPrompt, kLineA);
      else
        refuse("No need to pick 2nd target.", caption);
      break;
    default:
      if (kind == QX_MEAS_POINT_TO_PLANE) take(kPoint, kPointPrompt, kLineA);
      else refuse("No need to pick 3rd target.", caption);
      break;
  }
  return r;
}

void CPt2PtMeasurementPage::OnPickSlot(int slot) {
  // From 3 never takes a feature: no actor for it.
  if (slot == 2) {
    ::MessageBox(nullptr, "No need to pick 3rd object feature.", "Warning", kBox);
    return;
  }
  // The running pick ends before the rule is looked at, so a click that is then refused still
  // cancels the earlier pick.
  if (m_spFeaturePickActor) {
    m_spFeaturePickActor->EndPick();
    m_spFeaturePickActor.Release();
  }
  const SlotRule rule = RuleFor(slot);
  if (rule.refusal) {
    ::MessageBox(nullptr, rule.refusal, rule.caption, kBox);
    return;
  }
  std::vector<int> codes = rule.codes;
  if (!StartFeaturePick(codes.data(), static_cast<int>(codes.size()), m_view)) return;
  if (!m_manager || FAILED(m_manager->SetStatusLineText(rule.prompt))) return;
  m_pickSlot = slot;
}

// Unlike a pick, this finishes at once. With nothing selected, or a selection that is not a node,
// it returns without a message.
void CPt2PtMeasurementPage::OnSelectSlot(int slot) {
  CComPtr<IAPElement> selected;
  if (!m_manager || FAILED(m_manager->GetSelectedElement(&selected)) || !selected || !As<IAPNode>(selected.p))
    return;
  const SlotRule rule = RuleFor(slot);
  if (rule.refusal) {
    ::MessageBox(nullptr, rule.refusal, rule.caption, kBox);
    return;
  }
  // No pick actor has filtered a tree selection by type, so the codes are checked here.
  if (CFeaturePickActor::AcceptedType(selected, rule.codes) == 0) {
    const CString text = CString("The follow error has occurred: \n\n") + rule.treeLine;
    ::MessageBox(nullptr, text, "Error", kBox);
    return;
  }
  // OnFeaturePicked reads the slot from m_pickSlot, so it must be set before the call. Going
  // through that handler gives a tree selection the same assembly test and refresh as a pick in
  // the view.
  m_pickSlot = slot;
  OnFeaturePicked(selected);
}

void CPt2PtMeasurementPage::OnFeaturePicked(IAPElement* picked) {
  // Must come first: WriteControls at the end rewrites the controls from the members, and edits
  // not yet read would be lost.
  ReadControls();
  if (!picked) return;
  int inside = 0;
  // A test that could not be made drops the pick silently; only a definite "outside" shows the
  // box.
  if (!IsInPickAssembly(picked, &inside)) return;
  if (!inside) {
    ::MessageBox(nullptr, "Pick a feature within parent assembly - Select Arrow before picking.", "Error", kBox);
    return;
  }
  // Both interfaces are required: the slot stores an IAPNode, while ComputeNominal works on the
  // IAPFeature of what the slot holds.
  CComPtr<IAPNode> node = As<IAPNode>(picked);
  if (!node || !As<IAPFeature>(picked)) return;
  const int slot = m_pickSlot >= 0 && m_pickSlot < 6 ? m_pickSlot : 0;
  // The order counts: ComputeNominal reads the slots, so the new feature goes in first, and
  // WriteControls comes last because UpdateControls exchanges no data and the new nominal must
  // still reach the dialog.
  SetSlot(slot, node);
  ComputeNominal();
  UpdateControls();
  WriteControls();
}

// Lists the elements under m_pickAssembly and looks for the picked one among them. The return
// value and *inside must be read separately, since *inside is also 0 when the test failed.
int CPt2PtMeasurementPage::IsInPickAssembly(IAPElement* picked, int* inside) {
  *inside = 0;
  CComPtr<IAPUtilities> utilities;
  CComPtr<IAPPointerList> list;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&list))) ||
      !list)
    return 0;
  // Having no pick assembly counts as a failed test, not as outside.
  if (!m_pickAssembly || FAILED(utilities->GetElementsUnderNode(m_pickAssembly, list, 0, 1))) return 0;
  long found = 0;
  int index = -1;
  if (FAILED(utilities->FindElementInList(list, picked, &found, &index))) return 0;
  *inside = found ? 1 : 0;
  return 1;
}
