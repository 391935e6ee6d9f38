#pragma once
// The record of a pattern feature: texts, the member kind, a size and three
// geometric tolerances with the size and location/orientation distributions
// (the form distribution never reaches the model).
#include "model/CFeatData.h"

class CPatternData : public CFeatData {
 public:
  CPatternData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent);
  ~CPatternData() override;

  HRESULT SetTexts(CString name, CString description, int memberType, CString notes);
  HRESULT GetTexts(CString* name, CString* description, int* memberType, CString* notes) const;
  HRESULT GetSizeTolerance(CSizeTolerance** out) const;
  HRESULT GetLocationTolerance(CGdtTolerance** out) const;
  // The record owns the object from now on, is its owner and marks it set.
  HRESULT SetSizeTolerance(CSizeTolerance* tolerance);
  HRESULT SetLocationTolerance(CGdtTolerance* tolerance);

  // Edit: E_FAIL at a failing read, S_FALSE for an element that is no node
  // or no pattern; what was read stays. Create: "Pattern" with normal
  // distributions and unset tolerances.
  HRESULT LoadFromModel() override;
  HRESULT StoreToModel() override;
  bool StoresDistribution(Distribution which) const override { return which != kFormDistribution; }

  // Member kind as the page's radio index and as the model's code.
  static int MemberTypeOfCode(int code);
  static int CodeOfMemberType(int memberType);

  int m_nMode;
  int m_nMemberCode = 0;
  int m_nMemberType = -1;
};
