#pragma once
// "SPC Measurement Properties": the node's file and measurement name, read
// only; closing changes nothing.
#include <memory>

#include "afx/dialog.h"
#include "measurement/CSpcMeasData.h"

class CSpcMeasPropertiesDialog : public CDialog {
 public:
  CSpcMeasPropertiesDialog(IAPElement* element, CWnd* parent = nullptr);
  ~CSpcMeasPropertiesDialog() override;

  CString m_spcMeasName;
  CString m_xmlFileName;
  IAPElement* m_element;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  std::unique_ptr<CSpcMeasData> m_record;
};
