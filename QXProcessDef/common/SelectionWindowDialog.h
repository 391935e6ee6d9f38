#pragma once
// "Selection Window": the user ticks items of a list (one by one, all,
// none, or by a wildcard pattern), up to three report types, and whether
// the result goes to a file and to the printer. The caller's arrays are
// edited in place and must outlive the dialog; the dialog owns none of them.
#include "afx/commctrl.h"
#include "afx/controls.h"
#include "afx/dialog.h"
#include "afx/imagelist.h"
#include "afx/resources.h"
#include "com/hresult.h"

namespace qx::common {
inline constexpr UINT IDD_SELECTION_WINDOW = 372;
inline constexpr UINT IDI_ITEM_CHECKED = 563;
inline constexpr UINT IDI_ITEM_UNCHECKED = 374;
inline constexpr int IDC_MATCH_PATTERN = 544;
inline constexpr int IDC_DESCRIPTION = 546;
inline constexpr int IDC_OPTION1 = 547;
inline constexpr int IDC_OPTION2 = 548;
inline constexpr int IDC_OPTION3 = 549;
inline constexpr int IDC_ITEM_LIST = 550;
inline constexpr int IDC_SAVE_REPORTS = 559;
inline constexpr int IDC_NONE = 560;
inline constexpr int IDC_SELECT_ALL = 561;
inline constexpr int IDC_MATCH = 562;
inline constexpr int IDC_PRINT_REPORTS = 563;

// Adds the template and its two icons to a module's resource set.
void AddSelectionWindowResources(qx::afx::ResourceSet& set);
}  // namespace qx::common

class CSelectionWindowDialog : public CDialog {
 public:
  explicit CSelectionWindowDialog(CWnd* parent = nullptr);

  // Keeps the arrays only when count is above 0. kindFlags: 1 ticked, 0
  // not, -1 not available (its box disabled; it comes back as 0 on OK).
  void SetReportOptions(int count, const char* const* names, const char* const* descriptions, BYTE* selected,
                        int kindCount, const char* const* kindNames, int* kindFlags);
  // The "Save To File" and "Print" ticks (0 or 1); the first two arguments
  // are not used: states and kind flags were written in place.
  HRESULT GetResult(BYTE* selected, int* kindFlags, int* saveToFile, int* print);
  // Image i shows the state of item i (also after the window closed).
  const CImageList& Images() const { return m_images; }

  CListCtrl m_list;
  CEdit m_description;
  CButton m_options[3];
  CButton m_saveBox;
  CButton m_printBox;
  int m_optionTicks[3] = {0, 0, 0};
  CString m_descriptionText = "Description";
  CString m_pattern;
  int m_saveToFile = 0;
  int m_print = 1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnMatch();
  void OnNone();
  void OnSelectAll();
  void OnItemClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // Image i shows item i's state.
  void ShowState(int item);

  int m_count = 0;
  const char* const* m_names = nullptr;
  const char* const* m_descriptions = nullptr;
  BYTE* m_selected = nullptr;
  int m_kindCount = 0;
  const char* const* m_kindNames = nullptr;
  int* m_kindFlags = nullptr;
  CImageList m_images;
  HICON m_checkedIcon = nullptr;
  HICON m_uncheckedIcon = nullptr;
};
