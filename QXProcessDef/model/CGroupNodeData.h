#pragma once
// The record of a group node: its three texts, edited in place or created
// under the parent.
#include "model/CNodeData.h"

class CGroupNodeData : public CNodeData {
 public:
  CGroupNodeData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent);

  HRESULT SetTexts(CString name, CString description, CString notes);
  HRESULT GetTexts(CString* name, CString* description, CString* notes) const;

  // Edit: the element's texts; create: "GroupNode" with empty texts; any
  // other mode changes nothing.
  HRESULT LoadFromModel();
  // Edit: rewritten at its place; create: appended under the parent. A
  // failing store leaves the model as it was (and no new node).
  HRESULT StoreToModel();

  int m_nMode;
};
