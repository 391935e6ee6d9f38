#pragma once
// The record of a measurement group: its texts and its member operations in
// order, edited in place or created under the parent. Either way the store
// puts the group after the parent's child at the insert position.
#include <vector>

#include "model/CNodeData.h"

struct IAPMeasurementOperation;
struct IAPPointerList;

class CGroupMeasurementData : public CNodeData {
 public:
  CGroupMeasurementData(int mode, int insertAfter, IAPElement* element, IProcessViewManager* view,
                        IAPElement* parent);
  ~CGroupMeasurementData();

  HRESULT SetTexts(CString name, CString description, CString notes);
  HRESULT GetTexts(CString* name, CString* description, CString* notes) const;
  // Replaces the members by the list's operations, in list order; E_FAIL at
  // the first unreadable entry, the ones before it kept.
  HRESULT SetMembers(IAPPointerList* operations);
  // Appends the members, in order.
  HRESULT GetMembers(IAPPointerList* out) const;

  // Edit: texts and members of the group (S_FALSE with the name and
  // description only when the element is no node); create: "Group", no
  // members; any other mode changes nothing.
  HRESULT LoadFromModel();
  // The model group gets exactly the members, in order. A failing store
  // leaves the model as it was: the group at its place with its former
  // members, or no new group.
  HRESULT StoreToModel();

  int m_nMode;
  int m_nInsertAfter;
  // Not counted: the document holds the operations.
  std::vector<IAPMeasurementOperation*> m_members;
};
