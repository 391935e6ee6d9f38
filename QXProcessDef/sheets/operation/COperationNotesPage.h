#pragma once
// The "Notes" page of the operation sheets: the node's note, put in and
// read back by the owning sheet. Typing marks the page changed, which
// enables the sheet's Apply.
#include "afx/propsheet.h"

class COperationNotesPage : public CPropertyPage {
  DECLARE_DYNCREATE(COperationNotesPage)

 public:
  COperationNotesPage();
  ~COperationNotesPage() override;

  CString m_strNotes;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnChangeNotes();
  DECLARE_MESSAGE_MAP()
};
