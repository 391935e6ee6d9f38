#pragma once
// "Results of GD&T Analysis": the lines of an analysis report, in report
// order, with "Save to File". The list stays the caller's; the dialog never
// changes it and must not outlive it.
#include <string>

#include "afx/controls.h"
#include "afx/dialog.h"
#include "afx/resources.h"
#include "files/atomic_file.h"

struct Kc_StrList;

namespace qx::tolerance {
inline constexpr UINT IDD_GDT_RESULTS = 403;
inline constexpr int IDC_GDT_SAVE_TO_FILE = 653;
inline constexpr int IDC_GDT_RESULTS_LIST = 654;

// Adds the dialog's template to a module's resource set.
void AddGdtResultsResources(qx::afx::ResourceSet& set);

// Writes every line of the list, each ended by a newline, to path through a
// temporary file in the same folder that then replaces path, so a failure
// leaves an earlier file whole and no partial one. chosen is the target as
// it was when its name was chosen (qx::ChosenTarget): a file made or
// changed there since is replaced only when the person says so. False on
// any failure, with its reason, and with an empty reason when the person
// kept that file (nothing is left behind then).
bool SaveLinesToFile(const Kc_StrList* lines, const std::string& path, const qx::files::FileIdentity& chosen,
                     std::string* reason);
}  // namespace qx::tolerance

class CGdtResultsDialog : public CDialog {
 public:
  explicit CGdtResultsDialog(Kc_StrList* lines, CWnd* parent = nullptr);
  ~CGdtResultsDialog() override;

  CListBox m_list;
  Kc_StrList* m_pResults = nullptr;  // not owned; null after OK

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // FALSE when a line cannot be read; the lines before it stay shown.
  BOOL OnInitDialog() override;
  void OnOK() override;
  // Asks for a file and writes the lines there; a failure shows an "Error"
  // box and leaves any earlier file as it was.
  void OnSaveToFile();
  DECLARE_MESSAGE_MAP()
};
