#pragma once
// The "Assembly" page of the assembly sheet: the node's name and
// description.
#include "afx/propsheet.h"

class CAssemblyInfoPage : public CPropertyPage {
  DECLARE_DYNCREATE(CAssemblyInfoPage)

 public:
  CAssemblyInfoPage();
  ~CAssemblyInfoPage() override;

  CString m_strDescription;
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
