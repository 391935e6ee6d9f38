#pragma once
// The modeless list of simulation problems. Nobody keeps it: it deletes
// itself when its window goes, and closing it destroys the window.
#include <string>
#include <vector>

#include "common/MessageListDialogs.h"

class CSimulationReportDialog : public CMessageListDialog {
 public:
  explicit CSimulationReportDialog(std::vector<std::string> lines) : CMessageListDialog(std::move(lines), nullptr) {}
  ~CSimulationReportDialog() override;

  // Creates the window; on failure the object is deleted and false returned.
  static bool Show(std::vector<std::string> lines);

 protected:
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted = nullptr;  // set while Show waits on the creation
};
