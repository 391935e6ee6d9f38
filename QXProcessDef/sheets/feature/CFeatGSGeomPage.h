#pragma once
// The "Geometry" page of the general-surface sheet: name (edit 387),
// description and the surface's B-rep, made of faces picked in the view.
// A picked face replaces the held B-rep, or with "Add" is appended to it;
// "Remove Brep" makes the sheet store none. No library choice.
#include "afx/dc.h"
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

  // Type 16 passes the picked face's B-rep in place of the values; any
  // result with "Add" off lets the held B-rep go first.
  void OnJtPickResult(int resultType, double* values) override;

  CString m_strName;            // edit 387
  CString m_strDescription;     // edit 202
  int m_bAddBrep = 0;           // check 388
  int m_bRemoveBrep = 0;        // check 389
  JtBrep* m_pPickedBrep = nullptr;  // one reference held while set
  CString m_strUnreadFaces;         // static 397: faces the document could not read
  // The held B-rep came from a pick on this page; one the sheet gave is
  // the stored feature's own and is copied before a face is added to it.
  bool m_bOwnsBrep = false;
  CComPtr<IProcessViewManager> m_spView;
  CBitmap m_bmpPick;            // 286 on button 211

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnPickBrep();
  void OnAddBrep();
  void OnRemoveBrep();
  DECLARE_MESSAGE_MAP()

 private:
  void ReleaseBrep();
  // Appends the first face of added to the held B-rep, to a copy of it
  // first when the B-rep is the feature's. A face that cannot be added is
  // said and leaves the held B-rep as it was.
  void AppendFace(JtBrep* added);
};
