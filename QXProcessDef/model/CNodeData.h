#pragma once
// The record behind every property sheet: the three texts of a process
// element, a node type and where the record works (view, parent, element).
// Record types read and write the fields directly.
#include "afx/cstring.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class CNodeData {
 public:
  CNodeData() = default;
  CNodeData(int nodeType, IAPElement* element, IProcessViewManager* view, IAPElement* parent);
  virtual ~CNodeData() = default;

  HRESULT SetName(CString text);
  HRESULT GetName(CString* out) const;
  HRESULT SetDescription(CString text);
  HRESULT GetDescription(CString* out) const;
  HRESULT SetNotes(CString text);
  HRESULT GetNotes(CString* out) const;
  HRESULT SetNodeType(int type);
  HRESULT GetNodeType(int* out) const;
  HRESULT SetView(IProcessViewManager* view);
  HRESULT SetParent(IAPElement* parent);
  HRESULT SetElement(IAPElement* element);

  // Name, description and notes of the element, read whole. E_FAIL at the
  // first failing call, notANode for an element that is no node (it has no
  // notes); the texts read before it keep their new values.
  HRESULT LoadTexts(HRESULT notANode = E_FAIL);
  // Name and description of the element; E_FAIL at the first failing read
  // (a name read before it keeps its new value).
  HRESULT LoadNameAndDescription();
  // The process document of the view; E_FAIL (and null) without one.
  HRESULT GetProcessDocument(IAPDocument** document) const;

  CString m_name;
  CString m_description;
  CString m_notes;
  int m_nodeType = 0;
  CComPtr<IProcessViewManager> m_pView;
  CComPtr<IAPElement> m_pParent;
  CComPtr<IAPElement> m_pElement;
};
