#pragma once
// Four small modal dialogs of one design: a list box filled with lines the
// caller prepared, its horizontal extent as wide as the widest line.
//   CConfirmDialog          "Are you sure?": the elements an edit affects,
//                           with "Save To File"; in its four-button mode
//                           "Yes To All", "Yes", "No" and Cancel.
//   CValidationErrorsDialog "Validation Errors".
//   CMessageListDialog      "Message": a report of lines it holds itself.
//   CErrorListDialog        "ERROR": a list of errors.
// None owns the caller's lines; all are destroyed by their creator after
// DoModal.
#include <string>
#include <vector>

#include "afx/controls.h"
#include "afx/dialog.h"
#include "afx/resources.h"

namespace qx::common {
inline constexpr UINT IDD_CONFIRM = 324;
inline constexpr UINT IDD_VALIDATION_ERRORS = 379;
inline constexpr UINT IDD_MESSAGE_LIST = 355;
inline constexpr UINT IDD_ERROR_LIST = 402;
inline constexpr int IDC_CONFIRM_LIST = 412;
inline constexpr int IDC_VALIDATION_LIST = 551;
inline constexpr int IDC_MESSAGE_LIST = 496;
inline constexpr int IDC_ERROR_LIST = 204;
inline constexpr int IDC_SAVE_TO_FILE = 370;
inline constexpr int IDC_NO = 376;
inline constexpr int IDC_YES_TO_ALL = 377;

// Adds the four dialog templates to a module's resource set.
void AddMessageListResources(qx::afx::ResourceSet& set);
}  // namespace qx::common

class CConfirmDialog : public CDialog {
 public:
  // Choices: the button that closed the dialog.
  enum { kYesToAll = 1, kYes = 2, kNo = 3, kCancel = 4 };

  CConfirmDialog(const char* const* lines, int count, CWnd* parent = nullptr);
  CConfirmDialog(int mode, const char* const* lines, int count, CWnd* parent = nullptr);

  int GetChoice() const { return m_nChoice; }

  BOOL m_bAccepted = FALSE;
  CListBox m_list;
  const char* const* m_ppLines = nullptr;
  int m_nLineCount = 0;
  bool m_bYesNoMode = false;
  int m_nChoice = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnSaveToFile();
  void OnNo();
  void OnYesToAll();
  DECLARE_MESSAGE_MAP()
};

// The shared design of the plain lists: the caller's lines in a list box;
// "Close" (IDOK) sets m_bAccepted.
class CLineListDialog : public CDialog {
 public:
  CLineListDialog(UINT templateId, int listId, const char* const* lines, int count, CWnd* parent);

  BOOL m_bAccepted = FALSE;
  CListBox m_list;
  const char* const* m_ppLines = nullptr;
  int m_nLineCount = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  int m_listId;
};

class CValidationErrorsDialog : public CLineListDialog {
 public:
  CValidationErrorsDialog(const char* const* lines, int count, CWnd* parent = nullptr);
};

// Holds its lines whole (no length or count limit); an owner may fill
// m_lines itself before DoModal.
class CMessageListDialog : public CDialog {
 public:
  explicit CMessageListDialog(CWnd* parent = nullptr);
  CMessageListDialog(std::vector<std::string> lines, CWnd* parent = nullptr);

  std::vector<std::string> m_lines;

 protected:
  BOOL OnInitDialog() override;
};

class CErrorListDialog : public CLineListDialog {
 public:
  explicit CErrorListDialog(CWnd* parent = nullptr);
  CErrorListDialog(const char* const* lines, int count, CWnd* parent = nullptr);
};
