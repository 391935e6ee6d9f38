/*
 * Adapts the assembly operation's record to constraints that carry a kinematic type, a dimension
 * and a weight. Loading and storing are left to the inherited LoadOperation and StoreOperation,
 * while the lambdas given to them move only the kinematic values through IAPConstraint2. On a load
 * those values are read first, and the entry is added when the appender is called with the object
 * and target texts.
 */
#include "model/CKinematicAsmOpData.h"

#include <utility>

#include "model/QXRecordMode.h"

CKinematicAsmOpData::CKinematicAsmOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view,
                                         IAPElement* parent) {
  // The base is default-constructed, so its fields are filled here one by one. The mode has to be
  // set before LoadFromModel, which branches on it.
  SetNodeType(0);
  SetView(view);
  SetParent(parent);
  SetElement(element);
  m_nMode = mode;
  m_nInsertAfter = insertAfter;
  LoadFromModel();
}

CKinematicAsmOpData::~CKinematicAsmOpData() = default;

HRESULT CKinematicAsmOpData::AddConstraint(CString object, CString target, int type, double dimension, int weight) {
  // Inserting at the current count appends: with two entries the new one goes in at index 2.
  return InsertConstraint(static_cast<int>(m_constraints.size()), std::move(object), std::move(target), type,
                          dimension, weight);
}

HRESULT CKinematicAsmOpData::InsertConstraint(int index, CString object, CString target, int type, double dimension,
                                              int weight) {
  return InsertEntry(index,
                     std::make_unique<CConstraintData>(std::move(object), std::move(target), type, dimension, weight));
}

HRESULT CKinematicAsmOpData::GetConstraint(int index, CString* object, CString* target, int* type, double* dimension,
                                           int* weight) const {
  const CConstraintData* c = Entry(index);
  // Without an entry the outputs are left as they were.
  if (!c) return E_FAIL;
  c->GetObject(object);
  c->GetTarget(target);
  c->GetConstraintType(type);
  c->GetDimension(dimension);
  c->GetWeight(weight);
  return S_OK;
}

HRESULT CKinematicAsmOpData::LoadFromModel() {
  if (m_nMode == QX_RECORD_CREATE) {
    m_name = "KinematicAssemblyOperation";
    m_description.Empty();
    m_constraints.clear();
    return S_OK;
  }
  if (m_nMode != QX_RECORD_EDIT) return S_OK;
  return LoadOperation(IID_IAPKinematicAssemblyOperation, [this](IAPConstraint* c, ConstraintAppender* append) {
    CComQIPtr<IAPConstraint2> kinematic(c);
    if (!kinematic) return E_FAIL;
    // A value that cannot be read gives S_FALSE and leaves the appender unset, which keeps this
    // case apart from the E_FAIL of a missing interface.
    int type = 0, weight = 0;
    double dimension = 0.0;
    if (FAILED(kinematic->GetKinematicType(&type)) || FAILED(kinematic->GetDimension(&dimension)) ||
        FAILED(kinematic->GetWeight(&weight)))
      return S_FALSE;
    *append = [this, type, dimension, weight](CString object, CString target) {
      // The three values are captured by copy, since the locals are gone once the outer lambda has
      // returned and the appender is called.
      return AddConstraint(std::move(object), std::move(target), type, dimension, weight);
    };
    return S_OK;
  });
}

HRESULT CKinematicAsmOpData::StoreToModel() {
  return StoreOperation(CLSID_APKinematicAssemblyOperation, [](const CConstraintData& entry, IAPConstraint* c) {
    int type = 0, weight = 0;
    double dimension = 0.0;
    entry.GetConstraintType(&type);
    entry.GetDimension(&dimension);
    entry.GetWeight(&weight);
    CComQIPtr<IAPConstraint2> kinematic(c);
    if (!kinematic || FAILED(kinematic->SetKinematicType(type)) || FAILED(kinematic->SetDimension(dimension)) ||
        FAILED(kinematic->SetWeight(weight)))
      return E_FAIL;
    return S_OK;
  });
}
