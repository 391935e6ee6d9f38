#pragma once
// The "Pattern" page of the pattern sheet: name, description and the kind of
// the member features. A stored pattern's kind cannot be changed here.
#include "afx/propsheet.h"

class CPatternPage : public CPropertyPage {
  DECLARE_DYNCREATE(CPatternPage)

 public:
  CPatternPage();
  ~CPatternPage() override;

  BOOL OnInitDialog() override;

  CString m_strDescription;
  CString m_strName;
  int m_nMemberType = -1;  // 0 Hole, 1 Pin, 2 Slot, 3 Tab, -1 none

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnHole() {}
  void OnPin() {}
  void OnSlot() {}
  void OnTab() {}
  DECLARE_MESSAGE_MAP()
};
