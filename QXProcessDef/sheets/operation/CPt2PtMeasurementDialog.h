#pragma once
// "Measurement Operation Properties": the measurement page and the notes
// page over a measurement operation's record. Runs modeless with OK and
// Cancel (no Apply); OK validates, stores and closes, and a failed check or
// store keeps the sheet open with the input (a failed store says so). Deletes itself when its window
// is gone.
#include <memory>

#include "measurement/CMeasurementOpData.h"
#include "sheets/operation/COperationNotesPage.h"
#include "sheets/operation/CPt2PtMeasurementPage.h"

class CPt2PtMeasurementDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CPt2PtMeasurementDialog)

 public:
  CPt2PtMeasurementDialog(IAPElement* element, int insertAfter, int mode, int decimalPlaces,
                          IProcessViewManager* view, IQXProcessDefMgr* manager, IAPElement* parent,
                          const char* caption, CWnd* parentWindow, UINT selectPage);
  // For a measurement that lives in a group node.
  CPt2PtMeasurementDialog(IAPElement* element, int insertAfter, int mode, int decimalPlaces,
                          IProcessViewManager* view, IQXProcessDefMgr* manager, IAPElement* parent,
                          IAPElement* group, int groupInsertAfter, const char* caption, CWnd* parentWindow,
                          UINT selectPage);
  ~CPt2PtMeasurementDialog() override;

  BOOL OnInitDialog() override;
  // TRUE when stored.
  BOOL OnApply();

  CPt2PtMeasurementPage m_measurementPage;
  COperationNotesPage m_notesPage;
  std::unique_ptr<CMeasurementOpData> m_record;
  CComPtr<IQXProcessDefMgr> m_manager;

 protected:
  void PostNcDestroy() override;
  void OnClose();
  void OnApplyCommand();
  void OnOK();
  void OnCancel();
  DECLARE_MESSAGE_MAP()

 private:
  // Every slot's feature still stands in the document; else says which
  // left.
  bool SlotsPresent();
  void Build(int decimalPlaces, IProcessViewManager* view, IQXProcessDefMgr* manager, IAPElement* element,
             IAPElement* parent, int insertAfter);
  HWND m_registered = nullptr;
};
