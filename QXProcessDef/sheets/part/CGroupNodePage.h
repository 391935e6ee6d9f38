#pragma once
// The "Group Node" page of the group node sheet: the node's name and
// description.
#include "afx/propsheet.h"

class CGroupNodePage : public CPropertyPage {
  DECLARE_DYNCREATE(CGroupNodePage)

 public:
  CGroupNodePage();
  ~CGroupNodePage() override;

  CString m_strName;
  CString m_strDescription;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
