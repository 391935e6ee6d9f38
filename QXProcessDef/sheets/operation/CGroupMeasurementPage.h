#pragma once
// The group page of the measurement group sheet: name, description, and
// two sorted multiple-selection lists, the parent's measurement operations
// that can join (413) and the group's members (475). Each entry carries its
// operation.
#include <vector>

#include "afx/controls.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class CGroupMeasurementPage : public CPropertyPage {
  DECLARE_DYNCREATE(CGroupMeasurementPage)

 public:
  CGroupMeasurementPage();
  ~CGroupMeasurementPage() override;

  // Appends the list's operations to the members the lists start from.
  BOOL SetMembers(IAPPointerList* members);
  // Appends the operations of list 475, first entry to last.
  BOOL GetMembers(IAPPointerList* out);
  // Two or more members.
  BOOL IsGroupValid();
  // Every member still stands in the document; else the box that names
  // the first that left.
  BOOL MembersPresent();

  CString m_strDescription;
  CString m_strName;
  CComPtr<IAPElement> m_pParent;
  CComPtr<IProcessViewManager> m_pView;
  std::vector<IAPMeasurementOperation*> m_members;  // not counted

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnAdd();
  void OnRemove();
  DECLARE_MESSAGE_MAP()

 private:
  CListBox* List(int id);
  // Moves the selected entries of one list to the other.
  void Move(int from, int to);
  // Adds an entry with its operation attached where the sort placed it.
  static bool AddEntry(CListBox* list, const CString& text, IAPMeasurementOperation* operation);
  // Every operation an entry carries, held while the page lives: one
  // deleted meanwhile is still there to be named.
  std::vector<CComPtr<IAPMeasurementOperation>> m_listed;
};
