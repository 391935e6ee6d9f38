/*
 * Holds one measurement as a record between the process model and its editor. Construction reads
 * the model, SetValues and GetValues exchange the values with the record alone, and StoreToModel
 * writes the whole record back. Features are kept as compound names and become model features only
 * during a store. An edit takes the existing node out of its container, changes it and puts it
 * back; otherwise a new node is built. Both run under a rollback object whose destructor undoes
 * the recorded steps unless the store reached its end.
 */
#include "measurement/CMeasurementOpData.h"

#include <utility>
#include <vector>

#include "com/bstr.h"
#include "common/ComObjects.h"
#include "model/ModelLookup.h"
#include "model/QXRecordMode.h"

namespace {
using qx::As;

// The names of one side up to the first empty one, as features.
HRESULT ResolveSide(IAPDocument* document, const CMeasurementOpData::Names& names,
                    std::vector<CComPtr<IAPFeature>>* out) {
  // An empty name ends the side, so a name after a gap is not looked at: "A", "", "C" gives only
  // A. A side with no names succeeds with nothing added. On failure the features found so far stay
  // in out, and the caller drops them.
  for (const CString& name : names) {
    if (name.IsEmpty()) break;
    CComPtr<IAPNode> node;
    if (FAILED(document->GetNodeWithCompoundName(name, &node)) || !node) return E_FAIL;
    CComPtr<IAPFeature> feature = As<IAPFeature>(node.p);
    if (!feature) return E_FAIL;
    out->push_back(feature);
  }
  return S_OK;
}

// The measurement values as the model holds them, to put back after a
// failed edit.
struct StoredValues {
  APMeasureType type = AP_MEASURE_UNKNOWN;
  double direction[3] = {0, 0, 0};
  double low = 0, high = 0;
  long relative = 0, limitsSpecified = 0, active = 1;

  // The activity is on a separate interface that a node may lack. With op null it is skipped here
  // and in Write alike.
  void Read(IAPMeasurementOperation4* m, IAPOperation2* op) {
    m->GetMeasurementType(&type);
    m->GetMeasurementDirection(direction);
    m->GetLowDesignLimit(&low);
    m->GetHighDesignLimit(&high);
    m->GetIsRelative(&relative);
    m->GetLimitsSpecified(&limitsSpecified);
    if (op) op->GetActive(&active);
  }
  void Write(IAPMeasurementOperation4* m, IAPOperation2* op) const {
    m->SetMeasurementType(type);
    m->SetMeasurementDirection(direction[0], direction[1], direction[2]);
    m->SetLowDesignLimit(low);
    m->SetHighDesignLimit(high);
    m->SetIsRelative(relative);
    m->SetLimitsSpecified(limitsSpecified);
    if (op) op->SetActive(active);
  }
};

// Undoes a store that did not finish: a new node is deleted; an edited node
// leaves wherever it was put, gets its old constraint, texts and values
// back and returns to its old place.
class StoreRollback {
 public:
  // Starts with nothing to undo. The store fills in the fields as its steps succeed, and the
  // destructor acts only on those that are set, so a return at any point undoes just what had been
  // done.
  explicit StoreRollback(IAPDocument* document) : m_document(document) {}
  ~StoreRollback() {
    if (m_committed) return;
    // A created node had no earlier state, so deleting it is the whole undo and the restoring
    // steps below are for edits only.
    if (m_created) {
      if (m_node) m_document->DeleteNodeFromProcess(m_node);
      return;
    }
    // The node must leave its new place before it is put back, or it would be a child already when
    // InsertChild runs at the end.
    if (m_placedIn) m_document->RemoveChild(m_placedIn, m_node);
    if (m_operation) {
      // Either constraint may be missing: the new one when the store failed before adding it, the
      // old one when the operation had none. The new one goes first, so that the old one is again
      // at index 0, where load and store look for it.
      if (m_newConstraint) m_operation->RemoveConstraint(m_newConstraint);
      if (m_oldConstraint) m_operation->AddConstraint(m_oldConstraint);
    }
    if (m_textsTaken) {
      m_element->SetName(m_name);
      m_element->SetDescription(m_description);
      m_node->SetNote(m_note);
    }
    if (m_valuesTaken) m_values.Write(m_measurement, m_active);
    // InsertChild takes the position to insert after, so the old index is lowered by one: a child
    // found at 3 goes back after 2, and the first child, at 0, goes after -1. This comes last, so
    // the node returns with its old content.
    if (m_detachedFrom) m_document->InsertChild(m_detachedFrom, m_node, m_index - 1);
  }

  CComPtr<IAPDocument> m_document;
  CComPtr<IAPNode> m_node;
  CComPtr<IAPElement> m_element;
  bool m_created = false;
  // Set only once the removal has succeeded; while it is null the node is still in its place and
  // must not be inserted again.
  CComPtr<IAPNode> m_detachedFrom;
  int m_index = -1;
  CComPtr<IAPNode> m_placedIn;
  CComPtr<IAPOperation> m_operation;
  CComPtr<IAPConstraint> m_oldConstraint;
  CComPtr<IAPConstraint> m_newConstraint;
  bool m_textsTaken = false;
  CString m_name, m_description, m_note;
  bool m_valuesTaken = false;
  StoredValues m_values;
  CComPtr<IAPMeasurementOperation4> m_measurement;
  CComPtr<IAPOperation2> m_active;
  bool m_committed = false;
};

}  // namespace

// Gives the model type for a record's kind, or false with type untouched for a kind that has none,
// which makes StoreToModel fail before it changes anything. The axis matters for a point only.
bool CMeasurementOpData::TypeOfKind(int kind, int axis, APMeasureType* type) {
  switch (kind) {
    case QX_MEAS_POINT:
      // The three coordinate types must be consecutive in the enumeration: axis 0 gives X, and
      // axis 2 gives XCOORD + 2, which is Z.
      if (axis < 0 || axis > 2) return false;
      *type = static_cast<APMeasureType>(AP_MEASURE_XCOORD + axis);
      return true;
    case QX_MEAS_POINT_TO_POINT: *type = AP_MEASURE_ABSDISTANCE; return true;
    case QX_MEAS_GAP_FLUSH: *type = AP_MEASURE_GAPFLUSH; return true;
    case QX_MEAS_ANGLE: *type = AP_MEASURE_ANGLE; return true;
    case QX_MEAS_POINT_TO_LINE: *type = AP_MEASURE_PT2LINE; return true;
    case QX_MEAS_POINT_TO_PLANE: *type = AP_MEASURE_PT2PLANE; return true;
    case QX_MEAS_MIN_VIRT_CLEAR: *type = AP_MEASURE_MIN_VIRTCLEARANCE; return true;
    case QX_MEAS_MAX_VIRT_CLEAR: *type = AP_MEASURE_MAX_VIRTCLEARANCE; return true;
    case QX_MEAS_VIRTUAL_SIZE: *type = AP_MEASURE_VIRTSIZE; return true;
    default: return false;
  }
}

// The reverse of TypeOfKind, used when loading. The axis is written for the coordinate types only
// and otherwise keeps its value. An unlisted type becomes QX_MEAS_NONE, which TypeOfKind refuses,
// so such a record cannot be stored until a kind is set.
void CMeasurementOpData::KindOfType(APMeasureType type, int* kind, int* axis) {
  switch (type) {
    case AP_MEASURE_XCOORD: case AP_MEASURE_YCOORD: case AP_MEASURE_ZCOORD:
      *kind = QX_MEAS_POINT;
      *axis = type - AP_MEASURE_XCOORD;
      return;
    case AP_MEASURE_ABSDISTANCE: *kind = QX_MEAS_POINT_TO_POINT; return;
    case AP_MEASURE_GAPFLUSH: *kind = QX_MEAS_GAP_FLUSH; return;
    case AP_MEASURE_ANGLE: *kind = QX_MEAS_ANGLE; return;
    case AP_MEASURE_PT2LINE: *kind = QX_MEAS_POINT_TO_LINE; return;
    case AP_MEASURE_PT2PLANE: *kind = QX_MEAS_POINT_TO_PLANE; return;
    case AP_MEASURE_MIN_VIRTCLEARANCE: *kind = QX_MEAS_MIN_VIRT_CLEAR; return;
    case AP_MEASURE_MAX_VIRTCLEARANCE: *kind = QX_MEAS_MAX_VIRT_CLEAR; return;
    case AP_MEASURE_VIRTSIZE: *kind = QX_MEAS_VIRTUAL_SIZE; return;
    default: *kind = QX_MEAS_NONE; return;
  }
}

CMeasurementOpData::CMeasurementOpData(int mode, int insertAfter, IAPElement* element, IProcessViewManager* view,
                                       IAPElement* parent)
    : CNodeData(0, element, view, parent), m_mode(mode), m_insertAfter(insertAfter) {
  LoadFromModel();
}

// For a measurement that belongs to a group. The parent is still needed beside the group:
// StoreToModel puts the node into the group at groupInsertAfter but fails when the parent is no
// node.
CMeasurementOpData::CMeasurementOpData(int mode, int insertAfter, IAPElement* element, IProcessViewManager* view,
                                       IAPElement* parent, IAPElement* group, int groupInsertAfter)
    : CNodeData(0, element, view, parent),
      m_mode(mode),
      m_insertAfter(insertAfter),
      m_groupInsertAfter(groupInsertAfter),
      m_group(group) {
  LoadFromModel();
}

CMeasurementOpData::~CMeasurementOpData() = default;

// Stops at the first text that is refused; those set before it stay set.
HRESULT CMeasurementOpData::SetTexts(CString name, CString description, CString notes) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  return S_OK;
}

HRESULT CMeasurementOpData::GetTexts(CString* name, CString* description, CString* notes) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes))) return E_FAIL;
  return S_OK;
}

// Copies without checking. A wrong kind, axis or feature name shows only when StoreToModel fails.
HRESULT CMeasurementOpData::SetValues(const CString fromNames[kMaxNames], const CString toNames[kMaxNames],
                                      double nominal, int limitsSpecified, int isRelative, double dirX, double dirY,
                                      double dirZ, double lowLimit, double highLimit, int kind, int axis) {
  for (int i = 0; i < kMaxNames; ++i) {
    m_fromNames[static_cast<size_t>(i)] = fromNames[i];
    m_toNames[static_cast<size_t>(i)] = toNames[i];
  }
  m_nominal = nominal;
  m_limitsSpecified = limitsSpecified;
  m_isRelative = isRelative;
  m_direction[0] = dirX;
  m_direction[1] = dirY;
  m_direction[2] = dirZ;
  m_lowLimit = lowLimit;
  m_highLimit = highLimit;
  m_kind = kind;
  m_axis = axis;
  return S_OK;
}

// Every pointer is written without a test, so the caller must pass all of them.
HRESULT CMeasurementOpData::GetValues(CString fromNames[kMaxNames], CString toNames[kMaxNames], double* nominal,
                                      int* limitsSpecified, int* isRelative, double* dirX, double* dirY,
                                      double* dirZ, double* lowLimit, double* highLimit, int* kind,
                                      int* axis) const {
  for (int i = 0; i < kMaxNames; ++i) {
    fromNames[i] = m_fromNames[static_cast<size_t>(i)];
    toNames[i] = m_toNames[static_cast<size_t>(i)];
  }
  *nominal = m_nominal;
  *limitsSpecified = m_limitsSpecified;
  *isRelative = m_isRelative;
  *dirX = m_direction[0];
  *dirY = m_direction[1];
  *dirZ = m_direction[2];
  *lowLimit = m_lowLimit;
  *highLimit = m_highLimit;
  *kind = m_kind;
  *axis = m_axis;
  return S_OK;
}

// S_OK means the record is complete, S_FALSE that the texts and values are there but feature names
// are missing or cut short, and E_FAIL that something essential was absent. Outside edit mode
// nothing is read from the model: creation gets its default name and limits of -0.1 to 0.1, and
// other modes keep the members as they are.
HRESULT CMeasurementOpData::LoadFromModel() {
  if (m_mode != QX_RECORD_EDIT) {
    if (m_mode == QX_RECORD_CREATE) {
      m_name = "Measurement";
      m_description.Empty();
      m_lowLimit = -0.1;
      m_highLimit = 0.1;
      m_isRelative = 1;
    }
    return S_OK;
  }
  if (!m_pElement) return E_FAIL;
  if (HRESULT hr = LoadTexts(S_FALSE); hr != S_OK) return hr;

  CComPtr<IAPMeasurementOperation> measurement = As<IAPMeasurementOperation>(m_pElement.p);
  if (!measurement) return E_FAIL;
  APMeasureType type = AP_MEASURE_UNKNOWN;
  if (SUCCEEDED(measurement->GetMeasurementType(&type))) KindOfType(type, &m_kind, &m_axis);
  double direction[3] = {0, 0, 0};
  if (SUCCEEDED(measurement->GetMeasurementDirection(direction)))
    for (int i = 0; i < 3; ++i) m_direction[i] = direction[i];
  CComPtr<IAPMeasurementOperation4> measurement4 = As<IAPMeasurementOperation4>(measurement.p);
  if (!measurement4) return E_FAIL;
  long flag = 0;
  if (SUCCEEDED(measurement4->GetLimitsSpecified(&flag))) m_limitsSpecified = flag ? 1 : 0;
  double value = 0;
  if (SUCCEEDED(measurement->GetLowDesignLimit(&value))) m_lowLimit = value;
  if (SUCCEEDED(measurement->GetHighDesignLimit(&value))) m_highLimit = value;
  // The nominal does not come from the model; a loaded record starts with zero.
  m_nominal = 0.0;
  if (SUCCEEDED(measurement->GetIsRelative(&flag))) m_isRelative = flag ? 1 : 0;

  // The features hang on the operation's first constraint, so an operation without one cannot be
  // loaded.
  CComPtr<IAPOperation> operation = As<IAPOperation>(m_pElement.p);
  int constraints = 0;
  if (!operation || FAILED(operation->GetNumConstraints(&constraints)) || constraints < 1) return E_FAIL;
  CComPtr<IAPConstraint> constraint;
  int objects = 0, targets = 0;
  if (FAILED(operation->GetConstraint(0, &constraint)) || !constraint ||
      FAILED(constraint->GetNumObjectFeatures(&objects)) || FAILED(constraint->GetNumTargetFeatures(&targets)))
    return S_FALSE;
  CComPtr<IAPDocument> document;
  if (FAILED(GetProcessDocument(&document))) return S_FALSE;

  // Reads one side into names, object choosing FROM or TO. Features beyond kMaxNames are passed
  // over, which the last line of the load reports as S_FALSE. On false the names already read stay
  // in the record.
  auto readSide = [&](int count, bool object, Names& names) {
    for (int i = 0; i < count && i < kMaxNames; ++i) {
      CComPtr<IAPFeature> feature;
      HRESULT hr = object ? constraint->GetObjectFeature(i, &feature) : constraint->GetTargetFeature(i, &feature);
      CComPtr<IAPNode> node = As<IAPNode>(feature.p);
      char* name = nullptr;
      if (FAILED(hr) || !node || FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return false;
      names[static_cast<size_t>(i)] = CString(name);
      // The name is allocated for the caller, so it is released once the CString has its copy.
      CoTaskMemFree(name);
    }
    return true;
  };
  if (!readSide(objects, true, m_fromNames) || !readSide(targets, false, m_toNames)) return S_FALSE;
  // The model holds a point's feature as its target too; the record shows
  // it on the FROM side only.
  if (m_kind == QX_MEAS_POINT) m_toNames[0].Empty();
  return objects > kMaxNames || targets > kMaxNames ? S_FALSE : S_OK;
}

HRESULT CMeasurementOpData::StoreToModel() {
  CComPtr<IAPDocument> document;
  if (FAILED(GetProcessDocument(&document))) return E_FAIL;
  APMeasureType type = AP_MEASURE_UNKNOWN;
  if (!TypeOfKind(m_kind, m_axis, &type)) return E_FAIL;
  Names toNames = m_toNames;
  // Puts back what the load hides: a point's own feature is its target as well. The change is made
  // on a copy, so the record still shows the feature on the FROM side only.
  if (m_kind == QX_MEAS_POINT) toNames[0] = m_fromNames[0];

  // Everything that can fail without touching the tree comes first.
  std::vector<CComPtr<IAPFeature>> from, to;
  if (FAILED(ResolveSide(document, m_fromNames, &from)) || FAILED(ResolveSide(document, toNames, &to)))
    return E_FAIL;
  CComPtr<IAPNode> container = As<IAPNode>(InGroup() ? m_group.p : m_pParent.p);
  if (!container) return E_FAIL;
  // Nothing is written into a subtree that left the document.
  if (!IsNodeInDocument(document, container) ||
      (m_mode == QX_RECORD_EDIT && !IsNodeInDocument(document, As<IAPNode>(m_pElement.p))))
    return E_FAIL;
  // The constraint is completed while it belongs to no operation, so a feature it refuses ends the
  // store with the node unchanged.
  CComPtr<IAPConstraint> constraint;
  if (FAILED(document->CreateProcessElement(CLSID_APConstraint, IID_IAPConstraint,
                                            reinterpret_cast<void**>(&constraint))) ||
      !constraint)
    return E_FAIL;
  for (IAPFeature* f : from)
    if (FAILED(constraint->AddObjectFeature(f))) return E_FAIL;
  for (IAPFeature* f : to)
    if (FAILED(constraint->AddTargetFeature(f))) return E_FAIL;

  // From here on, each return before the commit runs the rollback. Each of its fields must
  // therefore be set right after the step it undoes, not before.
  StoreRollback rollback(document);
  CComPtr<IAPNode> node;
  if (m_mode == QX_RECORD_EDIT) {
    node = As<IAPNode>(m_pElement.p);
    CComPtr<IAPOperation> operation = As<IAPOperation>(m_pElement.p);
    CComPtr<IAPMeasurementOperation4> measurement = As<IAPMeasurementOperation4>(m_pElement.p);
    if (!node || !operation || !measurement) return E_FAIL;
    rollback.m_node = node;
    rollback.m_element = m_pElement;
    // The old texts and values are read before the first change, since the writes further down
    // overwrite them in the same element.
    if (FAILED(ReadElementName(m_pElement, &rollback.m_name)) ||
        FAILED(ReadElementDescription(m_pElement, &rollback.m_description)) ||
        FAILED(ReadNodeNote(node, &rollback.m_note)))
      return E_FAIL;
    rollback.m_textsTaken = true;
    rollback.m_measurement = measurement;
    rollback.m_active = As<IAPOperation2>(m_pElement.p);
    rollback.m_values.Read(measurement, rollback.m_active);
    rollback.m_valuesTaken = true;
    // The index must be taken before the removal, for afterwards the node has no place to ask for.
    // A node that is not a child of the container fails here without having been moved.
    int index = -1;
    if (FAILED(container->FindChild(node, &index)) || index < 0 ||
        FAILED(document->RemoveChild(container, node)))
      return E_FAIL;
    rollback.m_detachedFrom = container;
    rollback.m_index = index;
    rollback.m_operation = operation;
    int count = 0;
    if (FAILED(operation->GetNumConstraints(&count))) return E_FAIL;
    if (count != 0) {
      CComPtr<IAPConstraint> old;
      if (FAILED(operation->GetConstraint(0, &old)) || !old) return E_FAIL;
      // Only the first constraint is replaced, the same one the load reads.
      operation->RemoveConstraint(old);
      rollback.m_oldConstraint = old;
    }
  } else {
    if (FAILED(document->CreateProcessElement(CLSID_APMeasurementOperation, IID_IAPNode,
                                              reinterpret_cast<void**>(&node))) ||
        !node)
      return E_FAIL;
    rollback.m_created = true;
    rollback.m_node = node;
  }
  CComPtr<IAPElement> element = As<IAPElement>(node.p);
  if (!element) return E_FAIL;

  if (FAILED(node->SetNote(m_notes))) return E_FAIL;
  CComPtr<IAPOperation> operation = As<IAPOperation>(node.p);
  if (!operation || FAILED(element->SetName(m_name)) || FAILED(element->SetDescription(m_description)))
    return E_FAIL;
  if (FAILED(operation->AddConstraint(constraint))) return E_FAIL;
  rollback.m_operation = operation;
  rollback.m_newConstraint = constraint;

  CComPtr<IAPMeasurementOperation> measurement = As<IAPMeasurementOperation>(node.p);
  if (!measurement) return E_FAIL;
  measurement->SetMeasurementType(type);
  measurement->SetMeasurementDirection(m_direction[0], m_direction[1], m_direction[2]);
  CComPtr<IAPMeasurementOperation4> measurement4 = As<IAPMeasurementOperation4>(measurement.p);
  if (!measurement4) return E_FAIL;
  measurement4->SetLimitsSpecified(m_limitsSpecified);
  measurement->SetLowDesignLimit(m_lowLimit);
  measurement->SetHighDesignLimit(m_highLimit);
  measurement->SetIsRelative(m_isRelative);
  // These two interfaces are optional: a node that lacks one is stored without that setting.
  if (CComPtr<IAPOperation3> op3 = As<IAPOperation3>(measurement.p)) op3->SetActivationFlag(0);
  if (CComPtr<IAPOperation2> op2 = As<IAPOperation2>(measurement.p)) op2->SetActive(TRUE);

  if (!As<IAPNode>(m_pParent.p)) return E_FAIL;
  // An edited node is out of the container by now, so the position counts the children without it.
  // The group and the parent each have their own position.
  if (FAILED(document->InsertChild(container, node, InGroup() ? m_groupInsertAfter : m_insertAfter)))
    return E_FAIL;
  rollback.m_placedIn = container;
  if (m_pView) {
    // An edit keeps what the view shows: the views gave the measurement its
    // annotation back with its place only where it was shown.
    LONG annotated = 1;
    // A new measurement always gets its annotation, hence the 1 above; for an edit the view is
    // asked. A view that fails here fails the store, and the rollback takes the node out again.
    if (m_mode == QX_RECORD_EDIT && FAILED(m_pView->IsCreatedPDocElementAnn(element, &annotated))) return E_FAIL;
    if (annotated &&
        (FAILED(m_pView->CreatePDocElementAnn(element)) || FAILED(m_pView->ShowPDocElementAnn(element))))
      return E_FAIL;
  }
  rollback.m_committed = true;
  // The record now stands for the stored node, so a further StoreToModel edits that node instead
  // of creating a second one.
  m_pElement = element;
  m_mode = QX_RECORD_EDIT;
  return S_OK;
}
