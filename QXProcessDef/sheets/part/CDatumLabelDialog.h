#pragma once
// Asks for the label of one datum of a tolerance-library feature group,
// where nothing is picked. The caller reads m_strLabel after IDOK.
#include "afx/dialog.h"

class CDatumLabelDialog : public CDialog {
 public:
  enum { IDD = 432 };

  explicit CDatumLabelDialog(CWnd* parent = nullptr);

  CString m_strLabel;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnChangeLabel();

  DECLARE_MESSAGE_MAP()
};
