#pragma once
// "Process Document Preferences": the modeless sheet of the document-wide
// settings of one process view, on six pages. It holds no values of its
// own: each page loads from the process tree control when first shown and
// applies on OK; only pages shown take part. Keeps OK and Cancel although
// modeless, hides Apply, registers its window with the manager, and
// deletes itself when its window is gone.
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "simulation/CAnnotationPreferencesDialog.h"
#include "simulation/CGlobalFiltersDialog.h"
#include "simulation/CGlobalGeneralDialog.h"
#include "simulation/CGlobalSimPrefsPage.h"
#include "simulation/CScanPointPreferencesDialog.h"
#include "simulation/CTableAnnotationDialog.h"

class CQXProcessTreeCtrl;

// Page indices, in tab order.
enum PreferencePage {
  kPreferenceGeneral = 0,
  kPreferenceFilters = 1,
  kPreferenceSimulation = 2,
  kPreferenceResults = 3,
  kPreferenceTableAnnotation = 4,
  kPreferencePointCloud = 5,
};

class CGlobalPreferenceDialog : public CPropertySheet {
  DECLARE_DYNAMIC(CGlobalPreferenceDialog)

 public:
  // The caption is replaced by the sheet's own title.
  CGlobalPreferenceDialog(IProcessViewManager* view, IQXProcessDefMgr* manager, CQXProcessTreeCtrl* tree,
                          const char* caption, CWnd* parent, UINT startPage);
  ~CGlobalPreferenceDialog() override;

  // Constructs the sheet and creates its window modeless; null when that
  // fails (nothing is left behind).
  static CGlobalPreferenceDialog* Open(IProcessViewManager* view, IQXProcessDefMgr* manager,
                                       CQXProcessTreeCtrl* tree, CWnd* parent, UINT startPage);

  BOOL OnInitDialog() override;

  CGlobalGeneralDialog m_generalPage;
  CGlobalFiltersDialog m_filtersPage;
  CGlobalSimPrefsPage m_simulationPage;
  CAnnotationPreferencesDialog m_resultsPage;
  CTableAnnotationDialog m_tableAnnotationPage;
  CScanPointPreferencesDialog m_pointCloudPage;

 protected:
  // The displayed pages apply in the order Filters, General, Simulation,
  // Results, Table Annotation, Point Cloud; then the tree control's
  // preferences are stored when the Simulation page asks for it. A value a
  // page refuses (its message said) applies nothing and keeps the sheet
  // open on that page.
  void OnApplyNow();
  void OnOK();
  void OnCancel();
  void OnClose();
  void PostNcDestroy() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  // False when a displayed page refuses its values.
  bool TakesEveryPage();
  bool ApplyPages();

  CComPtr<IQXProcessDefMgr> m_manager;
  CQXProcessTreeCtrl* m_tree = nullptr;
  HWND m_registered = nullptr;
  bool* m_deleted = nullptr;  // set while Open waits on the creation
};
