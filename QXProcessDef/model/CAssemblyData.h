#pragma once
// The record of an assembly node: its three texts, edited in place or
// created under the parent.
#include "model/CNodeData.h"

class CAssemblyData : public CNodeData {
 public:
  CAssemblyData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent);

  HRESULT SetTexts(CString name, CString description, CString notes);

  // Edit: the element's texts, E_FAIL at the first failing read; create:
  // "Assembly" with empty texts.
  HRESULT LoadFromModel();
  // Edit: rewritten at its place; create: appended under the parent. A
  // failing store leaves the model as it was.
  HRESULT StoreToModel();

  int m_nMode;
};
