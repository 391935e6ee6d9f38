#pragma once
// The record of a kinematic assembly operation: the assembly operation's
// record with its constraints in the kinematic form (type, dimension,
// weight).
#include "model/CAsmOpData.h"

class CKinematicAsmOpData : public CAsmOpData {
 public:
  CKinematicAsmOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view,
                      IAPElement* parent);
  ~CKinematicAsmOpData() override;

  HRESULT AddConstraint(CString object, CString target, int type, double dimension, int weight);
  HRESULT InsertConstraint(int index, CString object, CString target, int type, double dimension, int weight);
  HRESULT GetConstraint(int index, CString* object, CString* target, int* type, double* dimension,
                        int* weight) const;

  // As the assembly operation's, but a constraint without the kinematic
  // interface ends the load with E_FAIL.
  HRESULT LoadFromModel();
  HRESULT StoreToModel();
};
