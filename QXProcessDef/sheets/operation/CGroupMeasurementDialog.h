#pragma once
// "Measurement Group Properties": a measurement group's texts, notes and
// member operations, edited in place or for a new group under the parent.
// Runs modeless with OK and Cancel; OK stores a group of two or more
// members. Deletes itself when its window is gone.
#include <memory>

#include "model/CGroupMeasurementData.h"
#include "sheets/operation/CGroupMeasurementPage.h"
#include "sheets/operation/COperationNotesPage.h"

class CGroupMeasurementDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CGroupMeasurementDialog)

 public:
  CGroupMeasurementDialog(IAPElement* element, int insertAfter, int mode, IProcessViewManager* view,
                          IAPElement* parent, const char* caption, CWnd* parentWindow, UINT selectPage);
  ~CGroupMeasurementDialog() override;

  BOOL OnInitDialog() override;
  // TRUE when stored.
  BOOL OnApplyNow();

  CGroupMeasurementPage m_groupPage;
  COperationNotesPage m_notesPage;
  std::unique_ptr<CGroupMeasurementData> m_record;

 protected:
  void PostNcDestroy() override;
  void OnClose();
  void OnApplyCommand();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()
};
