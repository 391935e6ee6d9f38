// Taking the object or target from the process tree under the mating rules.
#include <array>

#include "afx/msg.h"
#include "sheets/operation/AsmOpSupport.h"
#include "sheets/operation/CAsmOpConstraintPage.h"

using namespace qx::sheets::asmop;

namespace {
using Test = bool (*)(IUnknown*);
// Gives the Answers check for one interface a short name, so the tables below read as lists of
// feature kinds.
template <class I>
constexpr Test Is = &Answers<I>;

// One mating rule. A row applies when the feature in the other field passes the first test; the
// candidate then needs to pass at least one test in accept, and otherwise message is shown.
struct Row {
  Test other;                // the other field's feature answers this
  std::vector<Test> accept;  // the candidate must answer one of these
  const char* message;
};

// The kinds allowed while the other field is still empty. IAPGeneralSurfaceFeature is left out, so
// a feature answering only that is refused from the tree, although OnFeaturePicked has a code for
// it.
const std::vector<Test>& Listed() {
  static const std::vector<Test> all{Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPHoleFeature>,
                                     Is<IAPTaperedHoleFeature>, Is<IAPTabFeature>, Is<IAPSlotFeature>,
                                     Is<IAPPlaneFeature>, Is<IAPPointFeature>};
  return all;
}

// Object button: rows by the current target, in the order it is asked.
const std::vector<Row>& ObjectRows() {
  // The first row that matches the target decides, so row order counts for a feature that answers
  // several interfaces. The pairs are symmetric: a pin accepts a slot and a slot accepts a pin. A
  // change to one pair therefore touches both kinds' rows here and in TargetRows, along with their
  // messages.
  static const std::vector<Row> rows{
      {Is<IAPPinFeature>, {Is<IAPPlaneFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>, Is<IAPSlotFeature>},
       "The selected feature must be a plane, hole, tapered hole, or slot. \n"},
      {Is<IAPHoleFeature>,
       {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>,
        Is<IAPSlotFeature>},
       "The selected feature must be a pin, tapered pin, hole, tapered hole, or slot. \n"},
      {Is<IAPTaperedPinFeature>,
       {Is<IAPPlaneFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>, Is<IAPSlotFeature>},
       "The selected feature must be a plane, hole, tapered hole, or slot. \n"},
      {Is<IAPTaperedHoleFeature>,
       {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>,
        Is<IAPSlotFeature>},
       "The selected feature must be a pin, tapered pin, hole, tapered hole, or slot. \n"},
      {Is<IAPTabFeature>, {Is<IAPSlotFeature>}, "The selected feature must be a slot. \n"},
      {Is<IAPSlotFeature>,
       {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>,
        Is<IAPTabFeature>},
       "The selected feature must be a pin, tapered pin, hole, tapered hole, or tab. \n"},
      {Is<IAPPlaneFeature>, {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPPlaneFeature>, Is<IAPPointFeature>},
       "The selected feature must be a pin, tapered pin, plane, or point. \n"},
      {Is<IAPPointFeature>, {Is<IAPPlaneFeature>, Is<IAPPointFeature>},
       "The selected feature must be a plane, or point. \n"},
  };
  return rows;
}

// Target button: rows by the current object, in the order it is asked.
const std::vector<Row>& TargetRows() {
  // Allows the same pairs as ObjectRows. The tapered rows come last here, after plane and point,
  // and some messages list the kinds in another order.
  static const std::vector<Row> rows{
      {Is<IAPPinFeature>, {Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>, Is<IAPSlotFeature>, Is<IAPPlaneFeature>},
       "The selected feature must be a hole, tapered hole, slot, or plane. \n"},
      {Is<IAPHoleFeature>,
       {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>,
        Is<IAPSlotFeature>},
       "The selected feature must be a pin, tapered pin, hole, tapered hole,  or slot. \n"},
      {Is<IAPTabFeature>, {Is<IAPSlotFeature>}, "The selected feature must be a slot. \n"},
      {Is<IAPSlotFeature>,
       {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPTabFeature>, Is<IAPHoleFeature>,
        Is<IAPTaperedHoleFeature>},
       "The selected feature must be a pin, tapered pin, tab, hole or tapered hole. \n"},
      {Is<IAPPlaneFeature>, {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPPlaneFeature>, Is<IAPPointFeature>},
       "The selected feature must be a pin, tapered pin, plane or point. \n"},
      {Is<IAPPointFeature>, {Is<IAPPlaneFeature>, Is<IAPPointFeature>},
       "The selected feature must be a plane or point. \n"},
      {Is<IAPTaperedPinFeature>,
       {Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>, Is<IAPSlotFeature>, Is<IAPPlaneFeature>},
       "The selected feature must be a hole, tapered hole, slot, or plane. \n"},
      {Is<IAPTaperedHoleFeature>,
       {Is<IAPPinFeature>, Is<IAPTaperedPinFeature>, Is<IAPHoleFeature>, Is<IAPTaperedHoleFeature>,
        Is<IAPSlotFeature>},
       "The selected feature must be a pin, tapered pin, hole, tapered hole,  or slot. \n"},
  };
  return rows;
}

bool AnswersAny(IUnknown* p, const std::vector<Test>& tests) {
  for (Test t : tests)
    if (t(p)) return true;
  return false;
}

void Refuse(const char* message) {
  CString text = "The follow error has occurred: \n\n";
  text += message;
  ::MessageBox(nullptr, text, "Error", MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK);
}
}  // namespace

// Checks the feature selected in the process tree against the field on the other side, then hands
// it to OnFeaturePicked as if it had been picked. Nothing selected, or a selection that is not a
// node, ends it silently.
void CAsmOpConstraintPage::FromTree(int end) {
  CComPtr<IAPElement> selected;
  if (!m_pManager || FAILED(m_pManager->GetSelectedElement(&selected)) || !selected) return;
  CComPtr<IAPNode> candidate = As<IAPNode>(selected);
  if (!candidate) return;
  // Has to be set before OnFeaturePicked, which stores the feature into the end this names.
  m_nPickEnd = end;
  // The other end counts as empty by its shown text, not by its node: after set-up the node
  // members can hold the last row's features while nothing has been picked.
  const bool otherEmpty = end == 0 ? m_strTarget.IsEmpty() : m_strObject.IsEmpty();
  if (otherEmpty) {
    if (!AnswersAny(candidate, Listed())) {
      Refuse(end == 0 ? "The selected feature must be a pin, tapered pin, hole, tapered hole, tab, slot, plane or "
                        "point. \n"
                      : "The selected feature must be a pin, tapered pin, hole, tapered hole,  tab, slot, plane, or "
                        "point. \n");
      return;
    }
  } else {
    if (!Document(m_pView)) return;
    IAPNode* other = end == 0 ? m_pTargetNode.p : m_pObjectNode.p;
    // The first row the other feature answers; none lets anything through.
    for (const Row& row : end == 0 ? ObjectRows() : TargetRows()) {
      // With a plain tab as target and a hole as candidate, the pin, hole and tapered rows are
      // passed over, the tab row applies, and the hole is refused because only a slot is accepted.
      // A null other skips every row.
      if (!other || !row.other(other)) continue;
      if (!AnswersAny(candidate, row.accept)) {
        Refuse(row.message);
        return;
      }
      break;
    }
  }
  // The parent assembly test is still to come in there, so passing the mating rules alone does not
  // fill the field.
  OnFeaturePicked(selected);
}

void CAsmOpConstraintPage::OnObjectFromTree() { FromTree(0); }

void CAsmOpConstraintPage::OnTargetFromTree() { FromTree(1); }
