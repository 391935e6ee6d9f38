#pragma once
// The record of an assembly operation: its texts, its place among the
// parent's children and its ordered constraints (object and target features
// by compound name, float, fastener and diameter). Also the first part of
// the kinematic operation's record, which stores the constraints in their
// kinematic form.
#include <functional>
#include <memory>
#include <vector>

#include "model/CConstraintData.h"
#include "model/CNodeData.h"

class CAsmOpData : public CNodeData {
 public:
  CAsmOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view, IAPElement* parent);
  CAsmOpData();
  ~CAsmOpData() override;

  HRESULT SetTexts(CString name, CString description, CString notes);
  HRESULT GetTexts(CString* name, CString* description, CString* notes) const;
  HRESULT GetNumConstraints(int* count) const;
  HRESULT AddConstraint(CString object, CString target, int isFloat, int fastener, double fastenerDiameter);
  // Before position index; index equal to the count appends. E_FAIL outside 0 to count.
  HRESULT InsertConstraint(int index, CString object, CString target, int isFloat, int fastener,
                           double fastenerDiameter);
  // E_FAIL outside 0 to count - 1, nothing written then.
  HRESULT GetConstraint(int index, CString* object, CString* target, int* isFloat, int* fastener,
                        double* fastenerDiameter) const;
  HRESULT ClearConstraints();
  // The features an end of entry index was read with when the model gave it
  // no one name (none, or several); a store puts them back while the end
  // has no name. E_FAIL outside 0 to count - 1.
  HRESULT GetFeaturesAsRead(int index, bool object, CConstraintData::Features* out) const;
  HRESULT SetFeaturesAsRead(int index, bool object, CConstraintData::Features features);

  // Edit: texts, then the constraints; S_FALSE for an element that is no
  // assembly operation (its texts kept), E_FAIL at a failing text read.
  HRESULT LoadFromModel();
  // Every compound name is resolved before the model changes; a failure
  // after that puts back the old constraints and the node's place (or
  // deletes the new node) and answers E_FAIL.
  HRESULT StoreToModel();

  int m_nMode = 0;
  int m_nInsertAfter = -1;
  std::vector<std::unique_ptr<CConstraintData>> m_constraints;

 protected:
  // Appends one entry, given its object and target names.
  using ConstraintAppender = std::function<HRESULT(CString object, CString target)>;
  // Reads one model constraint's own fields, and gives what appends them as
  // an entry once the names are read (the record's AddConstraint); the
  // HRESULT to end the load with on failure.
  using ConstraintReader = std::function<HRESULT(IAPConstraint*, ConstraintAppender*)>;
  // Writes one entry's own fields onto a new model constraint.
  using ConstraintWriter = std::function<HRESULT(const CConstraintData&, IAPConstraint*)>;
  HRESULT LoadOperation(REFIID kindInterface, const ConstraintReader& read);
  HRESULT StoreOperation(REFCLSID operationClass, const ConstraintWriter& write);
  HRESULT InsertEntry(int index, std::unique_ptr<CConstraintData> entry);
  const CConstraintData* Entry(int index) const;
};
