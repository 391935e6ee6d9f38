#pragma once
// The "Geometry" page of the general-surface sheet: name (edit 387) and
// description; no library choice. The held B-rep is filled and read by
// the sheet.
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "picking/CPickListener.h"

class JtBrep;
struct IProcessViewManager;

class CFeatGSGeomPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNCREATE(CFeatGSGeomPage)

 public:
  CFeatGSGeomPage();
  ~CFeatGSGeomPage() override;

  CString m_strName;            // edit 387
  CString m_strDescription;     // edit 202
  int m_bAddBrep = 0;           // check 388
  int m_bRemoveBrep = 0;        // check 389
  JtBrep* m_pPickedBrep = nullptr;  // one reference held while set
  CComPtr<IProcessViewManager> m_spView;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
