#pragma once
// "Pattern": a pattern feature's texts and member kind, its size tolerance,
// up to three frames and its distributions. Runs modeless with OK and
// Cancel, re-lays out its buttons for the page in front, and deletes itself
// when its window is gone.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "afx/controls.h"
#include "afx/dc.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "model/CPatternData.h"
#include "sheets/SheetButtonLayout.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "sheets/feature/CFeatNotesPage.h"
#include "sheets/feature/QXFcfToleranceValues.h"
#include "sheets/part/CPatternPage.h"
#include "sheets/part/PatternFrameRoutes.h"
#include "sheets/variation/CTolDistPage.h"
#include "sheets/variation/CTolSizePage.h"
#include "tolerance/CFcfModel.h"

class CGdtTolerance;

class CPatternDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CPatternDialog)

 public:
  static constexpr int kFramePage = 2;
  static constexpr int kDefaultDx = -290;
  static constexpr int kDefaultDy = -15;

  CPatternDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                 IAPElement* parent, const char* caption, CWnd* parentWindow, UINT firstPage);
  ~CPatternDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // The frame page's calls on its owner.
  void RelayoutButtons();
  CFcfModel* GetFcfModel() const { return m_pFcfModel.get(); }
  BOOL GetOwnerFlag() const { return FALSE; }
  // The sheet keeps Clear All as start-up and page changes left it.
  void EnableClearAll(BOOL) {}

  void RememberLayout();
  void LoadFcfModel();
  void SaveFcfModel();
  // Row 1 to 3 shows a tolerance as loaded and the page has not changed it:
  // OK keeps it as loaded.
  bool RowKept(int row);
  // The tolerance an untouched row holds as loaded, for the frame checks;
  // null for a touched row.
  const QXFcfToleranceValues* RowAsRead(int row);
  // The frame page's questions about the rows as loaded (see CFeatSheet).
  const QXFcfToleranceValues* RowCharacteristicAsRead(int row);
  CFcfModel::RowState::Change RowChangeBesidesCharacteristic(int row);
  std::vector<int> CategoriesNotShown() const;
  bool CompositeAsRead() const { return m_frameShown[1] == 1; }
  HRESULT Validate();

  CPatternPage m_patternPage;
  CTolSizePage m_sizePage;
  CFeatFCFPage m_fcfPage;
  CTolDistPage m_distPage;
  CFeatNotesPage m_notesPage;
  CComPtr<IQXProcessDefMgr> m_pManager;
  std::unique_ptr<CPatternData> m_pData;
  int m_nMode;
  CString m_strErrors;
  std::unique_ptr<CFcfModel> m_pFcfModel;
  CButton m_btnClearAll;
  CFont m_font;
  QXSheetButtonLayout m_layout;  // set once by RememberLayout
  // The slot each row was shown from at load; a row shown from a slot goes
  // back there unless the positional layout moved it up into a freed slot.
  std::array<int, 3> m_rowSlots{-1, -1, -1};
  // What each row was loaded from (values and model tolerance) and showed
  // then.
  std::array<QXFcfToleranceValues, 3> m_rowLoaded;
  std::array<CComPtr<IAPTolerance>, 3> m_rowElements;
  std::array<CFcfModel::RowState, 3> m_rowShown;
  // The frame kind as loaded (569, 570).
  std::array<int, 2> m_frameShown{};
  // The three slots as loaded, with their model tolerances.
  std::array<std::pair<CComPtr<IAPTolerance>, QXFcfToleranceValues>, 3> m_slotsLoaded;

 protected:
  void PostNcDestroy() override;
  void OnClose();
  void OnApplyNow();
  void OnOK();
  void OnCancel();
  void OnClearAll();
  void OnAddFrame();
  void OnRedisplayFrame();
  LRESULT OnRelayoutButtons(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void FillSizePage();
  void FillDistributionPage();
  void WriteSizeAndDistributions();
  void ShowInRow(int row, const CGdtTolerance& tolerance, bool resetSelections);
  void ReadRow(int row, CGdtTolerance& slot);
  // In use as loaded and shown by no row: kept whatever the frame.
  bool SlotNotShown(int slot) const;
  CGdtTolerance* SlotTolerance(int slot) const;

  HWND m_registered = nullptr;
};
