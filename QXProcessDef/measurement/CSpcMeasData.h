#pragma once
// What the properties of an SPC measurement node show: its quality-data
// file, where the model finds it, and its measurement name.
#include "afx/cstring.h"
#include "model/CNodeData.h"

class CSpcMeasData : public CNodeData {
 public:
  // Loads at once; the element is kept without a reference.
  explicit CSpcMeasData(IAPElement* element);

  // 0 on success; 1 when the element is no node, 2 when no SPC measurement.
  int LoadFromModel();
  HRESULT GetFileAndName(CString* xmlFileName, CString* spcMeasName) const;

  IAPElement* m_element;
  CString m_xmlFileName;
  CString m_spcMeasName;
};
