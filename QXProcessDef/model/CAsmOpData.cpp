/*
 * Carries an operation between the model and an editable record. LoadOperation turns the model's
 * constraints into entries of m_constraints, and StoreOperation builds new model constraints from
 * those entries; callbacks handle the fields that depend on the kind of operation, and
 * LoadFromModel and StoreToModel supply them for the assembly kind. An end with exactly one
 * feature travels as a compound name, any other end as the feature pointers themselves. During a
 * store ConstraintRollback guards the constraint list and CRecordStore the node, and both are
 * committed only after the last step that can fail.
 */
#include "model/CAsmOpData.h"

#include <string>
#include <tuple>
#include <utility>

#include "com/bstr.h"
#include "model/CRecordStore.h"
#include "model/ModelLookup.h"
#include "model/QXRecordMode.h"

namespace {

constexpr int kFloatType = 1;
constexpr int kFixedType = 2;

// The features of one end of a constraint, in order.
HRESULT EndFeatures(int count, IAPConstraint* constraint, bool object, CConstraintData::Features* out) {
  out->clear();
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature> feature;
    HRESULT hr = object ? constraint->GetObjectFeature(i, &feature) : constraint->GetTargetFeature(i, &feature);
    if (FAILED(hr) || !feature) return E_FAIL;
    out->push_back(feature);
  }
  return S_OK;
}

// The compound name of a constraint's feature when it has exactly one.
HRESULT OnlyFeatureName(IAPDocument* document, int count, IAPConstraint* constraint, bool object, CString* out) {
  // An empty name with S_OK stands for none or several features; LoadOperation then keeps the
  // features themselves.
  out->Empty();
  if (count != 1) return S_OK;
  CComPtr<IAPFeature> feature;
  HRESULT hr = object ? constraint->GetObjectFeature(0, &feature) : constraint->GetTargetFeature(0, &feature);
  // A null feature gives a null node here, so the one test below covers both a missing feature and
  // one that is no node.
  CComQIPtr<IAPNode> node(feature.p);
  if (FAILED(hr) || !node) return E_FAIL;
  char* name = nullptr;
  if (FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return E_FAIL;
  *out = CString(name);
  // The name comes from the COM task allocator and belongs to the caller, so it is freed once the
  // CString has its copy.
  CoTaskMemFree(name);
  return S_OK;
}

HRESULT ResolveFeature(IAPDocument* document, const CString& name, CComPtr<IAPFeature>& feature) {
  if (name.IsEmpty()) return S_OK;
  CComPtr<IAPNode> node;
  if (FAILED(document->GetNodeWithCompoundName(name, &node)) || !node) return E_FAIL;
  // A name may lead to a node that is no feature; the query then leaves null and the lookup fails.
  feature = CComQIPtr<IAPFeature>(node.p);
  return feature ? S_OK : E_FAIL;
}

// While a store runs: the operation's old constraints, held in order, and
// the new ones made so far. Unless committed, the operation gets its old
// list back and the new constraints let go of their features.
class ConstraintRollback {
 public:
  // The order matters: the new constraints drop their features, the operation's list is emptied,
  // and only then are the old ones appended. With A and B held and N already added, the list goes
  // from N to empty to A, B. Indexes run downwards so that a removal does not shift those still to
  // come. Failures are passed over, as a destructor has no result to give.
  ~ConstraintRollback() {
    if (m_committed) return;
    for (IAPConstraint* c : m_made) {
      int n = 0;
      if (SUCCEEDED(c->GetNumObjectFeatures(&n)))
        while (n-- > 0) c->RemoveObjectFeatureByIndex(n);
      if (SUCCEEDED(c->GetNumTargetFeatures(&n)))
        while (n-- > 0) c->RemoveTargetFeatureByIndex(n);
    }
    // Null means no operation was taken over yet, so its list was not touched and must stay as it
    // is.
    if (!m_operation) return;
    int count = 0;
    if (SUCCEEDED(m_operation->GetNumConstraints(&count)))
      while (count-- > 0) m_operation->RemoveConstraintByIndex(count);
    for (IAPConstraint* c : m_old) m_operation->AddConstraint(c);
  }
  // Takes every constraint off the operation, keeping them.
  HRESULT TakeOff(IAPOperation* operation) {
    int count = 0;
    if (FAILED(operation->GetNumConstraints(&count))) return E_FAIL;
    // All constraints are read into a local list before the first removal. If a read fails,
    // m_operation is still null and the destructor leaves the operation alone.
    std::vector<CComPtr<IAPConstraint>> old(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      if (FAILED(operation->GetConstraint(i, &old[static_cast<size_t>(i)]))) return E_FAIL;
    // Set before the first removal, so that a removal failing halfway is undone too: the
    // destructor clears what remains and adds the full list back.
    m_operation = operation;
    m_old = std::move(old);
    for (int i = count - 1; i >= 0; --i) {
      if (FAILED(operation->RemoveConstraintByIndex(i))) return E_FAIL;
    }
    return S_OK;
  }
  void Made(IAPConstraint* constraint) { m_made.emplace_back(constraint); }
  // Meant for an operation that had nothing taken off, as on creation: m_old is empty then and a
  // rollback just empties the list. After TakeOff it changes nothing.
  void Watch(IAPOperation* operation) {
    if (!m_operation) m_operation = operation;
  }
  void Commit() { m_committed = true; }

 private:
  CComPtr<IAPOperation> m_operation;
  std::vector<CComPtr<IAPConstraint>> m_old;
  std::vector<CComPtr<IAPConstraint>> m_made;
  bool m_committed = false;
};

}  // namespace

CAsmOpData::CAsmOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view, IAPElement* parent)
    : CNodeData(0, element, view, parent), m_nMode(mode), m_nInsertAfter(insertAfter) {
  // The constructor cannot return the load's result. A caller who needs it can call LoadFromModel
  // again, since a load clears the entries first.
  LoadFromModel();
}

CAsmOpData::CAsmOpData() = default;
CAsmOpData::~CAsmOpData() = default;

HRESULT CAsmOpData::SetTexts(CString name, CString description, CString notes) {
  if (FAILED(SetName(std::move(name))) || FAILED(SetDescription(std::move(description))) ||
      FAILED(SetNotes(std::move(notes))))
    return E_FAIL;
  return S_OK;
}

HRESULT CAsmOpData::GetTexts(CString* name, CString* description, CString* notes) const {
  if (FAILED(GetName(name)) || FAILED(GetDescription(description)) || FAILED(GetNotes(notes))) return E_FAIL;
  return S_OK;
}

HRESULT CAsmOpData::GetNumConstraints(int* count) const {
  if (!count) return E_POINTER;
  *count = static_cast<int>(m_constraints.size());
  return S_OK;
}

HRESULT CAsmOpData::InsertEntry(int index, std::unique_ptr<CConstraintData> entry) {
  if (index < 0 || index > static_cast<int>(m_constraints.size())) return E_FAIL;
  m_constraints.insert(m_constraints.begin() + index, std::move(entry));
  return S_OK;
}

// The pointer is borrowed. Entries are held by unique_ptr, so it survives the insertion of others
// but not ClearConstraints or a new load.
const CConstraintData* CAsmOpData::Entry(int index) const {
  if (index < 0 || index >= static_cast<int>(m_constraints.size())) return nullptr;
  return m_constraints[static_cast<size_t>(index)].get();
}

HRESULT CAsmOpData::AddConstraint(CString object, CString target, int isFloat, int fastener,
                                  double fastenerDiameter) {
  return InsertConstraint(static_cast<int>(m_constraints.size()), std::move(object), std::move(target), isFloat,
                          fastener, fastenerDiameter);
}

HRESULT CAsmOpData::InsertConstraint(int index, CString object, CString target, int isFloat, int fastener,
                                     double fastenerDiameter) {
  return InsertEntry(index, std::make_unique<CConstraintData>(std::move(object), std::move(target), isFloat, fastener,
                                                              fastenerDiameter));
}

HRESULT CAsmOpData::GetConstraint(int index, CString* object, CString* target, int* isFloat, int* fastener,
                                  double* fastenerDiameter) const {
  const CConstraintData* c = Entry(index);
  if (!c) return E_FAIL;
  c->GetObject(object);
  c->GetTarget(target);
  c->GetFloat(isFloat);
  c->GetFastener(fastener);
  c->GetFastenerDiameter(fastenerDiameter);
  return S_OK;
}

HRESULT CAsmOpData::ClearConstraints() {
  m_constraints.clear();
  return S_OK;
}

HRESULT CAsmOpData::LoadOperation(REFIID kindInterface, const ConstraintReader& read) {
  m_constraints.clear();
  // Compared with S_OK because S_FALSE counts as success for FAILED, yet must end the load as
  // well.
  if (HRESULT hr = LoadTexts(S_FALSE); hr != S_OK) return hr;

  CComQIPtr<IAPOperation> operation(m_pElement.p);
  int count = 0;
  if (!operation || FAILED(operation->GetNumConstraints(&count))) return S_FALSE;
  CComPtr<IUnknown> kind;
  // Only the success of this query counts: it tells whether the element is of the wanted kind. The
  // pointer itself is not used further.
  if (FAILED(m_pElement->QueryInterface(kindInterface, reinterpret_cast<void**>(&kind))) || !kind) return S_FALSE;

  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> constraint;
    int objects = 0, targets = 0;
    if (FAILED(operation->GetConstraint(i, &constraint)) || !constraint ||
        FAILED(constraint->GetNumObjectFeatures(&objects)) || FAILED(constraint->GetNumTargetFeatures(&targets)))
      return S_FALSE;
    ConstraintAppender append;
    // The reader runs before the names are known, so it hands back a function that adds the entry
    // later. A constraint whose names or features cannot be read thus leaves no half-filled entry,
    // while the entries before it stay.
    if (HRESULT hr = read(constraint, &append); hr != S_OK) return hr;
    CComPtr<IAPDocument> document;
    if (FAILED(GetProcessDocument(&document))) return S_FALSE;
    CString object, target;
    if (FAILED(OnlyFeatureName(document, objects, constraint, true, &object)) ||
        FAILED(OnlyFeatureName(document, targets, constraint, false, &target)))
      return S_FALSE;
    // An end without one name keeps what it had, so that storing the entry
    // unchanged gives the constraint back as it was.
    CConstraintData::Features objectFeatures, targetFeatures;
    // With two object features and one target feature, the object name is empty and objectFeatures
    // holds both, while the target has its name and targetFeatures stays empty.
    if ((objects != 1 && FAILED(EndFeatures(objects, constraint, true, &objectFeatures))) ||
        (targets != 1 && FAILED(EndFeatures(targets, constraint, false, &targetFeatures))))
      return S_FALSE;
    if (FAILED(append(std::move(object), std::move(target)))) return S_FALSE;
    // Relies on the appender having added its entry at the end of m_constraints; one inserting
    // elsewhere would give the features to the wrong entry.
    m_constraints.back()->SetFeaturesAsRead(true, std::move(objectFeatures));
    m_constraints.back()->SetFeaturesAsRead(false, std::move(targetFeatures));
  }
  return S_OK;
}

HRESULT CAsmOpData::GetFeaturesAsRead(int index, bool object, CConstraintData::Features* out) const {
  const CConstraintData* c = Entry(index);
  if (!c || !out) return E_FAIL;
  *out = c->FeaturesAsRead(object);
  return S_OK;
}

HRESULT CAsmOpData::SetFeaturesAsRead(int index, bool object, CConstraintData::Features features) {
  if (index < 0 || index >= static_cast<int>(m_constraints.size())) return E_FAIL;
  m_constraints[static_cast<size_t>(index)]->SetFeaturesAsRead(object, std::move(features));
  return S_OK;
}

HRESULT CAsmOpData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = "AssemblyOperation";
    m_description.Empty();
    m_constraints.clear();
    return S_OK;
  }
  // A mode that is neither create nor edit reads nothing and still answers S_OK.
  if (m_nMode != QX_RECORD_EDIT) return S_OK;
  return LoadOperation(IID_IAPAssemblyOperation, [this](IAPConstraint* c, ConstraintAppender* append) {
    int type = 0;
    long valueSet = 0;
    double diameter = 0.0;
    if (FAILED(c->GetConstraintType(&type)) || FAILED(c->IsValueSet(&valueSet))) return S_FALSE;
    // The value is read only when set. Type 1 with value 6.5 gives float 1, fastener 1, diameter
    // 6.5; without a value, fastener and diameter are 0.
    if (valueSet && FAILED(c->GetValue(&diameter))) return S_FALSE;
    const int isFloat = type == kFloatType ? 1 : 0, fastener = valueSet ? 1 : 0;
    *append = [this, isFloat, fastener, diameter](CString object, CString target) {
      return AddConstraint(std::move(object), std::move(target), isFloat, fastener, diameter);
    };
    return S_OK;
  });
}

HRESULT CAsmOpData::StoreOperation(REFCLSID operationClass, const ConstraintWriter& write) {
  CComPtr<IAPDocument> document;
  if (FAILED(GetProcessDocument(&document))) return E_FAIL;
  // Every feature first: a stale name fails the store before anything changes.
  struct Ends {
    CConstraintData::Features object, target;
  };
  // Runs parallel to m_constraints: the second loop takes the features for entry i from ends[i].
  std::vector<Ends> ends(m_constraints.size());
  for (size_t i = 0; i < m_constraints.size(); ++i) {
    CString object, target;
    m_constraints[i]->GetObject(&object);
    m_constraints[i]->GetTarget(&target);
    // One pass for each end. The tuples hold pointers, so writing through out fills ends[i]
    // directly.
    for (auto [name, isObject, out] : {std::tuple{&object, true, &ends[i].object}, {&target, false, &ends[i].target}}) {
      // A name takes precedence: an end read with three features and given a name since is stored
      // with the one named feature.
      if (name->IsEmpty()) {
        *out = m_constraints[i]->FeaturesAsRead(isObject);
        continue;
      }
      CComPtr<IAPFeature> feature;
      if (FAILED(ResolveFeature(document, *name, feature))) return E_FAIL;
      out->push_back(feature);
    }
  }

  // Any mode but edit is stored as a creation.
  CRecordStore store(*this, m_nMode == QX_RECORD_EDIT ? QX_RECORD_EDIT : QX_RECORD_CREATE, operationClass);
  store.SetDocument(document);
  // Declared after store and so destroyed before it: on a failure the constraints are put back
  // while the store has not yet undone its work on the node.
  ConstraintRollback rollback;
  if (FAILED(store.Begin())) return E_FAIL;
  IAPNode* node = store.Node();
  IAPElement* element = store.Element();
  CComQIPtr<IAPOperation> operation(element);
  if (m_nMode == QX_RECORD_EDIT) {
    if (!operation || FAILED(rollback.TakeOff(operation))) return E_FAIL;
  }
  // An edit has checked the operation above; here the test catches a created element that is no
  // operation.
  if (FAILED(node->SetNote(m_notes)) || !operation) return E_FAIL;
  rollback.Watch(operation);
  if (FAILED(element->SetName(m_name)) || FAILED(element->SetDescription(m_description))) return E_FAIL;

  for (size_t i = 0; i < m_constraints.size(); ++i) {
    CComPtr<IAPConstraint> constraint;
    if (FAILED(document->CreateProcessElement(CLSID_APConstraint, IID_IAPConstraint,
                                              reinterpret_cast<void**>(&constraint))) ||
        !constraint)
      return E_FAIL;
    // Registered before it is given a feature, so that a failure at any later step makes it let go
    // of those it has.
    rollback.Made(constraint);
    for (IAPFeature* feature : ends[i].object)
      if (FAILED(constraint->AddObjectFeature(feature))) return E_FAIL;
    for (IAPFeature* feature : ends[i].target)
      if (FAILED(constraint->AddTargetFeature(feature))) return E_FAIL;
    if (FAILED(write(*m_constraints[i], constraint))) return E_FAIL;
    if (FAILED(operation->AddConstraint(constraint))) return E_FAIL;
  }
  // The last step that can fail. Committing either guard earlier would leave its part of the
  // change standing if the placing failed.
  if (FAILED(store.PlaceCreationAfter(m_nInsertAfter))) return E_FAIL;
  rollback.Commit();
  store.Commit();
  return S_OK;
}

HRESULT CAsmOpData::StoreToModel() {
  return StoreOperation(CLSID_APAssemblyOperation, [](const CConstraintData& entry, IAPConstraint* c) {
    int isFloat = 0;
    double diameter = 0.0;
    entry.GetFloat(&isFloat);
    entry.GetFastenerDiameter(&diameter);
    if (FAILED(c->SetConstraintType(isFloat == 1 ? kFloatType : kFixedType))) return E_FAIL;
    // The diameter alone decides whether a value is written, not the fastener flag; at 0 or below
    // SetValue is not called.
    if (diameter > 0.0 && FAILED(c->SetValue(diameter))) return E_FAIL;
    return S_OK;
  });
}
