#pragma once
// The "Notes" page of the feature sheets and of the node sheets that share
// it: free text the owning sheet puts in and reads back.
#include "afx/propsheet.h"

class CFeatNotesPage : public CPropertyPage {
  DECLARE_DYNCREATE(CFeatNotesPage)

 public:
  CFeatNotesPage();
  ~CFeatNotesPage() override;

  CString m_strNotes;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
