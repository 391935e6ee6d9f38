#pragma once
// "SPC Measurement": lists the measurements of a quality-data file that fit
// the parent (every one under a part, the value measurements under an
// assembly) and creates a node for each selected one, then says what the
// file's subgroups give the evaluation of them that it leaves out.
#include <vector>

#include "afx/controls.h"
#include "afx/dialog.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "measurement/SpcSaxHandler.h"

class CSpcMeasurementDialog : public CDialog {
 public:
  // element and create are not used: the dialog only ever creates.
  CSpcMeasurementDialog(IAPElement* element, int create, IProcessViewManager* view, IQXProcessDefMgr* manager,
                        IAPElement* parent, CWnd* parentWindow = nullptr);
  ~CSpcMeasurementDialog() override;

  // Reads xmlFileName into the list; 1 when it could not be read (the
  // reasons shown in an "Error" box, the list left empty), else 0.
  int ParseFile();

  CString m_xmlFileName;
  CListBox m_list;
  int m_measurementCount = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  void OnSelectAll();
  void OnDeselectAll();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableSelectionButtons(BOOL enable);
  // The import refused: the measurement at index of the reader, listed as
  // name, has a point its part's placement takes past the finite numbers.
  void SayUnmapped(int index, const CString& name);
  // After the import: a notice of what the evaluation leaves out of the
  // values of the measurements the list items chose, the first few named.
  void SayLeftOut(const std::vector<int>& items);

  CComPtr<IProcessViewManager> m_view;
  CComPtr<IAPElement> m_parent;
  CComPtr<IQXProcessDefMgr> m_manager;
  CSpcSaxHandler m_reader;
  // The file last chosen, when it could not be opened at all: an OK then
  // reads none, and fails the command; a later choice that reads clears it.
  bool m_unopened = false;
  // The same for the file last chosen when memory ran out reading it.
  bool m_outOfMemory = false;
};
