#pragma once
// The modal list of the process features about to lose their link to the
// library (sorted by the list box); OK approves, anything else does not.
#include <string>
#include <vector>

#include "afx/controls.h"
#include "afx/dialog.h"

class CTolLibSeveranceDialog : public CDialog {
 public:
  static constexpr UINT IDD = 416;

  CTolLibSeveranceDialog(const std::vector<std::string>& featureNames, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  CListBox m_featureList;
  std::vector<std::string> m_featureNames;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
