#pragma once
// The "Part" page of the part sheet: name, description and the link to the
// part's JT file, chosen through a file browser.
#include "afx/propsheet.h"

class CPartInfoPage : public CPropertyPage {
  DECLARE_DYNCREATE(CPartInfoPage)

 public:
  CPartInfoPage();
  ~CPartInfoPage() override;

  CString m_strDescription;
  CString m_strLinkFile;
  CString m_strName;
  int m_bLinkToJt = 0;
  BYTE m_bInLibrary = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnFileBrowser();
  DECLARE_MESSAGE_MAP()
};
