#pragma once
// Creates one SPC measurement node under a part or an assembly.
#include "afx/cstring.h"
#include "model/CNodeData.h"

class CSpcMeasSetData : public CNodeData {
 public:
  CSpcMeasSetData(IAPElement* element, IProcessViewManager* view, IAPElement* parent, CString xmlFileName,
                  CString spcMeasName);

  // Kind 1 takes values 0 to 2 as the first anchor, kind 2 all six.
  void SetTypeAndAnchors(const double values[6], int measType, int anchorKind);
  // S_OK, or E_FAIL with no node left in the document.
  HRESULT StoreToModel();

  double m_firstAnchor[3] = {0, 0, 0};
  double m_secondAnchor[3] = {0, 0, 0};
  CComPtr<IAPElement> m_parent;
  CString m_xmlFileName;
  CString m_spcMeasName;
  CString m_elementName;
  int m_measType = 0;
  int m_anchorKind = 0;

 private:
  HRESULT Fill(IAPDocument* document, IAPNode* node);
};
