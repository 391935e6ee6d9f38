#pragma once
// The "Feature Control Frame" page of the feature sheets. Until the frame
// editor is built it keeps what its sheet tells it (mode, read-only flag,
// owner), asks for no re-layout and refuses to pass a frame it cannot show.
#include <functional>

#include "afx/propsheet.h"

class CFcfModel;

class CFeatFCFPage : public CPropertyPage {
  DECLARE_DYNCREATE(CFeatFCFPage)

 public:
  CFeatFCFPage();
  ~CFeatFCFPage() override;

  // The sheet's mode (0 edit, 1 create, 2 the document's default).
  void SetFcfModel(int mode) { m_nMode = mode; }
  // The owning sheet and how to reach its frame model (none for a sheet
  // without frames).
  void SetOwner(CPropertySheet* owner, std::function<CFcfModel*()> model);
  void SetReadOnly(BYTE readOnly) { m_bReadOnly = readOnly; }
  BYTE IsReadOnly() const { return m_bReadOnly; }
  // The sheet's re-layout hooks while this page is in front.
  void PositionForFrameType(CFcfModel* model);
  void GetFrameTypeOffsets(CFcfModel* model, int* dx, int* dy) const;
  void ClearCurrentFrame();
  // 1 when the frame being edited passes; else 0 with the reasons appended.
  int ValidateFrames(CString* errors);

  int m_nMode = 0;
  BYTE m_bReadOnly = 0;
  CPropertySheet* m_pOwner = nullptr;  // not owned

 private:
  std::function<CFcfModel*()> m_model;
};
