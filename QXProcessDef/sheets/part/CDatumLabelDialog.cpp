/*
 * Keeps a datum label valid while it is typed and refuses a blank one on OK. Each change is
 * capitalised, cut to two characters and checked for a permitted letter.
 */
#include "sheets/part/CDatumLabelDialog.h"

#include <cstring>

#include "afx/commdlg.h"
#include "afx/controls.h"
#include "sheets/part/DatumResources.h"

namespace {
// The alphabet without I, O and Q.
constexpr char kLabelLetters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";

// One permitted letter is enough: "A1" passes, "IO" does not. The zero test is needed because
// strchr also finds the terminator.
bool HasLabelLetter(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] != '\0' && std::strchr(kLabelLetters, text[i])) return true;
  return false;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDatumLabelDialog, CDialog)
ON_EN_CHANGE(qx::sheets::IDC_DATUM_LABEL_EDIT, OnChangeLabel)
END_MESSAGE_MAP()

CDatumLabelDialog::CDatumLabelDialog(CWnd* parent) : CDialog(IDD, parent) {}

void CDatumLabelDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, qx::sheets::IDC_DATUM_LABEL_EDIT, m_strLabel);
  DDV_MaxChars(dx, m_strLabel, 2);
}

void CDatumLabelDialog::OnChangeLabel() {
  // The edit converts typed text to capitals.
  CWnd* edit = GetDlgItem(qx::sheets::IDC_DATUM_LABEL_EDIT);
  if (edit) {
    CString typed;
    edit->GetWindowText(typed);
    CString upper = typed;
    upper.MakeUpper();
    if (upper.GetLength() > 2) upper = upper.Left(2);
    // Writing the text raises the change notification again; the comparison stops that after one
    // extra pass.
    if (upper != typed) edit->SetWindowText(upper);
  }
  if (!UpdateData(TRUE)) return;
  if (!m_strLabel.IsEmpty() && !HasLabelLetter(m_strLabel)) {
    AfxMessageBox("Invalid label", MB_OK);
    m_strLabel.Empty();
    if (edit) edit->SetWindowText("");
  }
}

void CDatumLabelDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  CString trimmed = m_strLabel;
  trimmed.TrimLeft();
  if (trimmed.IsEmpty()) {
    AfxMessageBox("Cannot have a blank label", MB_OK);
    return;
  }
  CDialog::OnOK();
}
